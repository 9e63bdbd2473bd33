/*
 * Shows the tag values of a prepared ModelUpdateOperation in a table before the update is applied;
 * the operation is only read. prepareTable builds the grid from audioFiles and dataTypes, and
 * updateGui then walks the same two lists by index to fill the cells, so prepareTable has to run
 * again after either list changes. A change in the update set selector or in the table's own
 * options runs updateGui again, which rewrites values and backgrounds inside the existing grid.
 */
#include "app/tools/TaggingPreviewWidget.h"

#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/UpdateSet.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/tools/TaggingPreviewTableWidget.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Reads the tag stored under AudioTagType::All. A file without that tag gives an empty list, which
// ends up as an empty cell.
QList<TagItem const*> currentItems(AudioFile const* file, TagItemType type)
{
    QList<TagItem const*> items;
    AudioTag const* tag = file->tags().value(AudioTagType::All);
    if (tag) {
        for (TagItem const* item : tag->tagItems(type))
            items.append(item);
    }
    return items;
}

} // namespace

TaggingPreviewWidget::TaggingPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* box = new QGroupBox(UiString(updateTagsId).toString(true), this);
    auto* boxLayout = new QVBoxLayout(box);
    updateSetSelector = new UpdateSetSelectorWidget(true, ShowUpdateTypes, NonTextItems, box);
    // A manual choice picks among the tag fields: only they are updated.
    updateSetSelector->treeView->setDataTypes(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory));
    boxLayout->addWidget(updateSetSelector);
    layout->addWidget(box);
    previewTable = new TaggingPreviewTableWidget(this);
    layout->addWidget(previewTable, 1);
    // Connected after both children are built and set up. A signal that arrives before the owner
    // has set an operation does no harm, since updateGui returns at once.
    connect(updateSetSelector, &UpdateSetSelectorWidget::selectionChanged, this, &TaggingPreviewWidget::updateGui);
    connect(previewTable, &TaggingPreviewTableWidget::previewChanged, this, &TaggingPreviewWidget::updateGui);
}

void TaggingPreviewWidget::prepareTable()
{
    ExtTableWidget* table = previewTable->table;
    // clear() removes items and header labels but keeps the table's dimensions, so both counts are
    // set again below.
    table->clear();
    table->setRowCount(audioFiles.size());
    // Column 0 holds the file name, so the data type at index i sits in column i + 1; updateGui
    // relies on the same shift.
    table->setColumnCount(dataTypes.size() + 1);
    QStringList labels{UiString(fileId).toString(true)};
    for (ModelDataType const& type : dataTypes)
        labels.append(toUiString(type).toString(true));
    table->setHorizontalHeaderLabels(labels);
    for (int row = 0; row < audioFiles.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(IconProvider::icon("audioFile"),
                                                    QFileInfo(audioFiles[row]->path()).fileName()));
}

void TaggingPreviewWidget::updateGui()
{
    if (!operation)
        return;
    AudioFileSelection const modified = operation->modifiedSelection();
    UpdateSet const set = updateSetSelector->selectedUpdateSet();
    QBrush const brush(QColor(Settings::stringValue(BrindletuneAppSettings::modifiedColorSetting)));
    bool const showUpdated = previewTable->showUpdatedButton->isChecked();
    bool const highlight = previewTable->highlightButton->isChecked();
    ExtTableWidget* table = previewTable->table;

    for (int row = 0; row < audioFiles.size(); ++row) {
        AudioFile const* file = audioFiles[row];
        AudioFileSelection::DataTypeSet const changedTypes = modified.selectedDataTypeSet(file);
        // A file without an entry in the operation has no old or new items there, so its cells
        // show the current tag and are not highlighted.
        bool const held = operation->hasEntry(file);
        for (int column = 0; column < dataTypes.size(); ++column) {
            ModelDataType const& type = dataTypes[column];
            QVariant value;
            QVariant background;
            if (type.isTagItem()) {
                auto const itemType = static_cast<TagItemType>(type.type);
                // A set with id 0 sets no limits: each type the operation changes is previewed
                // with UpdateAlways. With another set, a type missing from updateTypes keeps its
                // old value.
                UpdateType const updateType =
                    set.id == 0 ? UpdateType::UpdateAlways : set.updateTypes.value(type, UpdateType::None);
                QList<TagItem const*> items;
                bool changes = false;
                if (held) {
                    QList<TagItem const*> const old = operation->oldTagItems(file, itemType);
                    QList<TagItem const*> preview;
                    if (changedTypes.contains(type) && (set.id == 0 || set.updateTypes.contains(type))) {
                        preview = operation->previewTagItems(file, itemType, updateType);
                        // The values are compared, so a type that the operation touches but leaves
                        // equal does not count as a change.
                        changes = !TagItem::areEqual(old, preview);
                    }
                    items = showUpdated && changes ? preview : old;
                } else {
                    items = currentItems(file, itemType);
                }
                // A cell shows just the first item of its type, even when a later one is what
                // differs; the comparison above covers the whole list.
                if (!items.isEmpty())
                    value = ModelDataProvider::data(items.first(), Qt::DisplayRole);
                if (highlight && changes)
                    background = brush;
            }
            // Items are created on the first pass after prepareTable and reused on later ones.
            QTableWidgetItem* item = table->item(row, column + 1);
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(row, column + 1, item);
            }
            item->setData(Qt::DisplayRole, value);
            // Written even when the background is an invalid QVariant: that removes the highlight
            // left by an earlier pass.
            item->setData(Qt::BackgroundRole, background);
        }
    }
    LayoutUtil::resizeColumnsToContents(table);
}
