/*
 * Compares each file's covers before and after a prepared update and shows the old or the new ones
 * in a table, slot by slot. A click on one of the merge choices runs setupGui(), because the
 * choice can change the number of covers and so the columns; a change of the table's preview
 * options only runs updateGui(), which refills the cells. Both do nothing until an operation is
 * set. The cells depend on columnTypes, so a changed file list or operation needs setupGui()
 * first.
 */
#include "app/tools/ArtworkTaggingPreviewWidget.h"

#include "app/model/AudioFile.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/tools/TaggingPreviewTableWidget.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QList<ArtworkTagItem const*> artworkItems(QList<TagItem const*> const& items)
{
    QList<ArtworkTagItem const*> result;
    for (TagItem const* item : items) {
        if (auto const* artwork = dynamic_cast<ArtworkTagItem const*>(item))
            result.append(artwork);
    }
    return result;
}

// Finds the cover of the given type that has k others of that type before it, or returns null. k
// is counted down only when the type matches: for covers of types A, B, A and a search for A with
// k = 1, the first A lowers k to 0, B is passed over and the third cover is returned.
ArtworkTagItem const* slot(QList<ArtworkTagItem const*> const& covers, ArtworkTagType type, int k)
{
    for (ArtworkTagItem const* cover : covers) {
        if (cover->artworkType == type && k-- == 0)
            return cover;
    }
    return nullptr;
}

} // namespace

ArtworkTaggingPreviewWidget::ArtworkTaggingPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* box = new QGroupBox(UiString(howToUpdateCoversId).toString(true), this);
    auto* boxLayout = new QVBoxLayout(box);
    updateAlwaysButton = new QRadioButton(UiString(updateAlwaysId).toString(true), box);
    updateAlwaysButton->setChecked(true);
    updateIfBetterButton = new QRadioButton(UiString(updateIfBetterId).toString(true), box);
    updateIfEmptyButton = new QRadioButton(UiString(updateIfEmptyId).toString(true), box);
    keepExistingAddNewButton = new QRadioButton(UiString(keepAndAddId).toString(true), box);
    for (QRadioButton* button : {updateAlwaysButton, updateIfBetterButton, updateIfEmptyButton, keepExistingAddNewButton}) {
        boxLayout->addWidget(button);
        connect(button, &QRadioButton::clicked, this, &ArtworkTaggingPreviewWidget::setupGui);
    }
    boxLayout->addStretch();
    layout->addWidget(box);
    previewTable = new TaggingPreviewTableWidget(this);
    previewTable->table->verticalHeader()->setDefaultSectionSize(32);
    layout->addWidget(previewTable, 1);
    connect(previewTable, &TaggingPreviewTableWidget::previewChanged, this, &ArtworkTaggingPreviewWidget::updateGui);
}

UpdateType ArtworkTaggingPreviewWidget::updateType() const
{
    if (updateAlwaysButton->isChecked())
        return UpdateType::UpdateAlways;
    if (updateIfBetterButton->isChecked())
        return UpdateType::UpdateIfBetter;
    if (updateIfEmptyButton->isChecked())
        return UpdateType::UpdateIfEmpty;
    if (keepExistingAddNewButton->isChecked())
        return UpdateType::KeepExistingAddNew;
    return UpdateType::None;
}

void ArtworkTaggingPreviewWidget::countArtworkTypes(QMap<ArtworkTagType, int>& counts,
                                                    QList<ArtworkTagItem const*> const& covers)
{
    // Counted separately first, so that the maximum is taken between lists and nothing is summed:
    // a list with two covers of type A, then one with an A and a B, give A 2 and B 1.
    QMap<ArtworkTagType, int> own;
    for (ArtworkTagItem const* cover : covers)
        ++own[cover->artworkType];
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        counts[it.key()] = qMax(counts.value(it.key(), 0), it.value());
}

QList<ArtworkTagItem const*> ArtworkTaggingPreviewWidget::covers(AudioFile const* file, bool updated) const
{
    // For a file without an entry in the operation, the current covers serve as both old and new,
    // so its cells show no change.
    if (operation && operation->hasEntry(file)) {
        return artworkItems(updated ? operation->previewTagItems(file, TagItemType::Artwork, updateType())
                                    : operation->oldTagItems(file, TagItemType::Artwork));
    }
    QList<TagItem const*> current;
    if (AudioTag const* tag = file->tags().value(AudioTagType::All)) {
        for (TagItem const* item : tag->tagItems(TagItemType::Artwork))
            current.append(item);
    }
    return artworkItems(current);
}

void ArtworkTaggingPreviewWidget::setupGui()
{
    if (!operation)
        return;
    // Old and new covers go into the same maximum: one A before and two after need two A columns,
    // not three.
    QMap<ArtworkTagType, int> counts;
    for (AudioFile const* file : audioFiles) {
        countArtworkTypes(counts, covers(file, false));
        countArtworkTypes(counts, covers(file, true));
    }
    columnTypes.clear();
    for (ArtworkTagType type : ArtworkTagItem::sortedArtworkTagTypes()) {
        for (int i = 0; i < counts.value(type, 0); ++i)
            columnTypes.append(type);
    }
    ExtTableWidget* table = previewTable->table;
    // Removes the items and headings but not the rows and columns, which are sized next.
    // updateGui() then creates the missing cells.
    table->clear();
    table->setRowCount(audioFiles.size());
    // Column 0 is the file, and a last column with an empty heading follows the covers.
    table->setColumnCount(columnTypes.size() + 2);
    QStringList labels{UiString(fileId).toString(true)};
    for (ArtworkTagType type : columnTypes)
        labels.append(toUiString(type).toString(true));
    labels.append(QString());
    table->setHorizontalHeaderLabels(labels);
    for (int row = 0; row < audioFiles.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(IconProvider::icon("audioFile"),
                                                    QFileInfo(FileSystem::cleanPath(audioFiles[row]->path())).fileName()));
    updateGui();
}

void ArtworkTaggingPreviewWidget::updateGui()
{
    if (!operation)
        return;
    QBrush const brush(QColor(Settings::stringValue(BrindletuneAppSettings::modifiedColorSetting)));
    bool const showUpdated = previewTable->showUpdatedButton->isChecked();
    bool const highlight = previewTable->highlightButton->isChecked();
    ExtTableWidget* table = previewTable->table;
    for (int row = 0; row < audioFiles.size(); ++row) {
        QList<ArtworkTagItem const*> const before = covers(audioFiles[row], false);
        QList<ArtworkTagItem const*> const after = covers(audioFiles[row], true);
        for (int column = 0; column < columnTypes.size(); ++column) {
            ArtworkTagType const type = columnTypes[column];
            // The number of earlier columns of the same type picks the cover: for columns A, A, B
            // it is 0, 1, 0.
            int const k = int(std::count(columnTypes.begin(), columnTypes.begin() + column, type));
            ArtworkTagItem const* old = slot(before, type, k);
            ArtworkTagItem const* updated = slot(after, type, k);
            // A slot changes when a cover appears or disappears, or when both exist and are not
            // equal. The same pointer on both sides needs no comparison.
            bool const changes = (old == nullptr) != (updated == nullptr)
                                 || (old && updated && old != updated && !old->isEqual(updated));
            // Null when the chosen side has no cover, for example one that the update removes; the
            // cell is then empty but can still be highlighted.
            ArtworkTagItem const* shown = changes && showUpdated ? updated : old;
            QTableWidgetItem* item = table->item(row, column + 1);
            if (!item) {
                item = new QTableWidgetItem;
                table->setItem(row, column + 1, item);
            }
            // Empty values are set too, since a reused cell may still hold the picture and colour
            // of an earlier fill.
            item->setData(Qt::DisplayRole, shown ? ModelDataProvider::data(shown, Qt::DisplayRole) : QVariant());
            item->setData(Qt::BackgroundRole, highlight && changes ? QVariant(brush) : QVariant());
        }
    }
    LayoutUtil::resizeColumnsToContents(table);
}
