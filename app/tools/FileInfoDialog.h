#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "quillkit/model/AudioTagType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>

class AudioFile;
class AudioTag;
class QLabel;
class QListWidget;

// Shows what the selected files have in common: their file and audio properties (totals and an
// average where they differ) and, per tag format present, where its blocks lie and their version
// and flags. It only displays; its one button is OK.
class FileInfoDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit FileInfoDialog(AudioFileSelection const& selection, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags());

    // The text of a summed duration: as a single file's duration is shown, also beyond the 24
    // days that fit into 32 bits of milliseconds.
    static QString totalDurationText(qint64 milliseconds);

    AudioFileSelection selection;
    QMap<AudioTagType, QList<AudioTag const*>> tagsByType;
    QListWidget* tagListWidget = nullptr;
    QList<ModelDataType> fileInfoTypes;
    QList<QLabel*> fileInfoLabels;
    QList<QLabel*> tagInfoLabels;

public slots:
    // Fills the tag property rows for the tag type chosen in the list.
    void onSelectedTagChanged();

private:
    void displayData();
    QList<AudioFile const*> audioFiles() const;
    // The file's tags by format as they are on disk when the dialog opens.
    QMap<AudioTagType, AudioTag*> const& currentTags(AudioFile const* file);

    // The files read again, by the model's file (null where reading failed); children.
    QHash<AudioFile const*, AudioFile*> readFiles;

    static constexpr unsigned int titleId = 0xddb38a48;
    static constexpr unsigned int fileInformationId = 0xf4830420;
    static constexpr unsigned int tagPropertiesId = 0x1261d038;
    static constexpr unsigned int tagInformationId = 0xfdc51685;
    static constexpr unsigned int differentId = 0x82ffd30f;
    static constexpr unsigned int unknownId = 0x9b9fc2ba;
    static constexpr unsigned int totalId = 0x44937e93;
    static constexpr unsigned int averageId = 0x40570310;
    static constexpr unsigned int someFilesId = 0x0661b583;
    static constexpr unsigned int allFilesId = 0x49b941cd;
    static constexpr unsigned int noTagsId = 0xe2b19267;
};
