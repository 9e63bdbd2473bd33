/*
 * Edits a list of columns and stores it as names in consecutive entries of one key. The list
 * widget holds the only copy of the selection: readSetting fills it from the names, and
 * writeSetting turns its types back into names in the same order.
 */
#include "app/settings/ColumnsSettingEditorWidget.h"

#include "app/model/ModelDataTypeNames.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/LayoutUtil.h"

ColumnsSettingEditorWidget::ColumnsSettingEditorWidget(QString const& key, QWidget* parent)
    : SettingEditorWidget(key, parent)
{
    listWidget = new ModelDataTypeListWidget(this);
    listWidget->setAvailableDataTypes(ModelDataType::allDataTypes());
    listWidget->setDataTypeModelFlags(NonTextItems);
    setLayout(LayoutUtil::wrapWidget(listWidget));
    // Qt calls connected slots in the order of connection, so selectedColumnsChanged goes out
    // before valueChanged.
    connect(listWidget, &ModelDataTypeListWidget::selectedDataTypesChanged, this,
            &ColumnsSettingEditorWidget::selectedColumnsChanged);
    connect(listWidget, &ModelDataTypeListWidget::selectedDataTypesChanged, this, &SettingEditorWidget::valueChanged);
}

void ColumnsSettingEditorWidget::readSetting()
{
    QList<ModelDataType> types;
    int const n = Settings::count(key());
    for (int i = 0; i < n; ++i) {
        ModelDataType const type = ModelDataTypeNames::modelDataTypeFromName(Settings::stringValue(key(), i));
        // Unknown names are dropped; the next write leaves them out.
        if (type.isValid())
            types.append(type);
    }
    listWidget->setDataTypes(types);
}

void ColumnsSettingEditorWidget::writeSetting() const
{
    // Old entries go first; otherwise a list cut from five columns to three would keep two old
    // names at its end.
    Settings::remove(key());
    QMap<ModelDataType, QString> const& names = ModelDataTypeNames::nameForModelDataTypeMap();
    int index = 0;
    for (ModelDataType const& type : listWidget->dataTypes()) {
        QString const name = names.value(type);
        // The index grows only when a name is written, so a type without a name leaves no gap: of
        // three types with the second unnamed, the others get 0 and 1.
        if (!name.isEmpty())
            Settings::setValue(key(), name, index++);
    }
}
