#pragma once

#include <QtCore/QHash>
#include <QtGui/QStandardItemModel>

class DbAlbum;
class DbTrack;

// One release of the online database as a tree for item views: the release, its media and their
// tracks, with track number, title, artist and duration columns; optionally an empty first row
// that stands for no track. Built once; never changes afterwards.
class DbAlbumModel : public QStandardItemModel
{
    Q_OBJECT

public:
    // The release may be null; it is not owned and must outlive the model.
    DbAlbumModel(DbAlbum const* album, bool withEmptyRow, QObject* parent = nullptr);

    DbAlbum const* album;
    // The title item of each track; the null track maps to the empty row's item.
    QHash<DbTrack const*, QStandardItem*> itemForTrack;
    QHash<QStandardItem*, DbTrack const*> trackForItem;

    inline static unsigned int const mediumId = 0xe4b60039;

private:
    void createModel(bool withEmptyRow);
    // The first item followed by empty ones up to the column count, all with the flags.
    QList<QStandardItem*> createRow(QStandardItem* first, Qt::ItemFlags flags) const;

    static constexpr unsigned int durationId = 0xf7258b92;
};
