#pragma once

#include "app/model/UpdateType.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtWidgets/QWidget>

class AudioFile;
class ModelUpdateOperation;
class QRadioButton;
class TaggingPreviewTableWidget;

// The preview of what a prepared update does to the album covers: one row per file, one column per
// cover slot (picture types as often as the most covers of that type any file has before or after),
// thumbnails old or new, changed slots highlighted; and the choice of how new covers are merged with
// the existing ones. The owner sets the operation and the files and calls setupGui.
class ArtworkTaggingPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ArtworkTaggingPreviewWidget(QWidget* parent = nullptr);

    // The update type of the first checked button; None when none is.
    UpdateType updateType() const;
    // Counts the covers per picture type into counts, keeping the larger count of each type.
    static void countArtworkTypes(QMap<ArtworkTagType, int>& counts, QList<ArtworkTagItem const*> const& covers);

    QList<AudioFile const*> audioFiles;
    ModelUpdateOperation const* operation = nullptr;
    QRadioButton* updateAlwaysButton = nullptr;
    QRadioButton* updateIfBetterButton = nullptr;
    QRadioButton* updateIfEmptyButton = nullptr;
    QRadioButton* keepExistingAddNewButton = nullptr;
    QList<ArtworkTagType> columnTypes;
    TaggingPreviewTableWidget* previewTable = nullptr;

public slots:
    // Rebuilds the columns and the file column, then fills the cells.
    void setupGui();
    void updateGui();

private:
    QList<ArtworkTagItem const*> covers(AudioFile const* file, bool updated) const;

    static constexpr unsigned int howToUpdateCoversId = 0xf36682e4;
    static constexpr unsigned int updateAlwaysId = 0x7c8c0b53;
    static constexpr unsigned int updateIfBetterId = 0x5b184706;
    static constexpr unsigned int updateIfEmptyId = 0xdb372b1c;
    static constexpr unsigned int keepAndAddId = 0xd93af745;
    static constexpr unsigned int fileId = 0x2e108a13;
};
