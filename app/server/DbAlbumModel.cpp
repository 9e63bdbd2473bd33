/*
 * Builds a tree of an album with four columns: an optional empty row, then the release, its media
 * and their tracks. While building, it fills two maps that link tracks and items in both
 * directions, so neither side has to be searched for in the tree. Tracks are kept as pointers into
 * the album, which therefore has to outlive their use.
 */
#include "app/server/DbAlbumModel.h"

#include "app/server/DbRecords.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TagItemType.h"

DbAlbumModel::DbAlbumModel(DbAlbum const* album, bool withEmptyRow, QObject* parent)
    : QStandardItemModel(parent)
    , album(album)
{
    createModel(withEmptyRow);
}

QList<QStandardItem*> DbAlbumModel::createRow(QStandardItem* first, Qt::ItemFlags flags) const
{
    QList<QStandardItem*> row{first};
    while (row.size() < columnCount())
        row << new QStandardItem;
    for (QStandardItem* item : row)
        item->setFlags(flags);
    return row;
}

void DbAlbumModel::createModel(bool withEmptyRow)
{
    // Must come before the first createRow, which pads a row up to columnCount().
    setColumnCount(4);
    setHorizontalHeaderLabels({toUiString(TagItemType::TrackNumber).toString(true),
                               toUiString(TagItemType::Title).toString(true),
                               toUiString(TagItemType::Artist).toString(true), UiString(durationId).toString(true)});

    if (withEmptyRow) {
        auto* empty = new QStandardItem;
        appendRow(createRow(empty, Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        // The null track stands for this row in both maps. The mapped item is in column 0 here,
        // but in the title column for real tracks.
        itemForTrack.insert(nullptr, empty);
        trackForItem.insert(empty, nullptr);
    }
    // A null album leaves just the headers and, if asked for, the empty row.
    if (!album)
        return;

    auto* release = new QStandardItem(IconProvider::icon("disc"), album->name);
    // Enabled but not selectable, like the media rows below, so that a user can pick only tracks
    // or the empty row.
    appendRow(createRow(release, Qt::ItemIsEnabled));
    for (DbMedium const* medium : album->media) {
        QString const format = medium->format == DbMediumFormat::Unknown ? UiString(mediumId).toString(true)
                                                                         : toUiString(medium->format).toString(true);
        QString const suffix = medium->name.isEmpty() ? QString() : QStringLiteral(": ") + medium->name;
        // With the format text "CD", position 2 and the name "Live" this gives "CD 2: Live";
        // without a name, "CD 2".
        QString const text =
            UiString(QStringLiteral("%1 %2%3")).arg(format).arg(qlonglong(medium->position)).arg(suffix).toString(true);
        auto* mediumItem = new QStandardItem(IconProvider::icon("disc"), text);
        release->appendRow(createRow(mediumItem, Qt::ItemIsEnabled));
        for (DbTrack const* track : medium->tracks) {
            auto* title = new QStandardItem(track->title);
            // Track rows bypass createRow and keep the default flags of QStandardItem, which
            // include being selectable. A length of 0 is shown as a blank cell.
            QList<QStandardItem*> const row{
                new QStandardItem(IconProvider::icon("music"), QString::number(track->position)), title,
                new QStandardItem(IconProvider::icon("user"), track->artistCredit),
                new QStandardItem(track->length != 0 ? UiString::fromDuration(track->length, false).toString(false)
                                                     : QString())};
            mediumItem->appendRow(row);
            // Only the title item is mapped, so a lookup that starts from another cell of the row
            // must first move to the title column.
            itemForTrack.insert(track, title);
            trackForItem.insert(title, track);
        }
    }
}
