/*
 * Wraps an update set selector as a setting editor. Reading loads the set stored under the key
 * into the selector, writing stores the selector's current set under the same key, and the widget
 * keeps no copy of its own in between.
 */
#include "app/settings/UpdateSetSettingEditorWidget.h"

#include "app/model/UpdateSet.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "facetkit/util/LayoutUtil.h"

UpdateSetSettingEditorWidget::UpdateSetSettingEditorWidget(QString const& key, ModelDataTypeTreeViewFlags treeFlags,
                                                           DataTypeModelFlags modelFlags, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    selector = new UpdateSetSelectorWidget(true, treeFlags, modelFlags, this);
    setLayout(LayoutUtil::wrapWidget(selector));
    // Passes the selector's signal on as valueChanged, through which users of the base class learn
    // of an edit.
    connect(selector, &UpdateSetSelectorWidget::selectionChanged, this, &SettingEditorWidget::valueChanged);
}

void UpdateSetSettingEditorWidget::readSetting()
{
    selector->setSelectedUpdateSet(UpdateSet::readFromSettings(key()));
}

void UpdateSetSettingEditorWidget::writeSetting() const
{
    // A manual choice with nothing ticked is an inline set without entries.
    UpdateSet::writeToSettings(selector->selectedUpdateSet(), key());
}
