#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

class AudioFile;
class FileSystemPreviewWidget;
class FolderPatternEditorWidget;

// Copies or moves the selected files into a destination folder, below folders a folder name
// pattern makes from their tags; the files keep their names. The preview shows the tree OK
// makes; nothing is written before OK, and the whole copy or move is one undoable operation.
// Whatever the tags hold, no target leaves the destination folder.
class CopyMoveDialog : public CommonDialog
{
    Q_OBJECT

public:
    inline static QString const pathSetting = QStringLiteral("copyMoveDialog/path");
    inline static QString const patternSetting = QStringLiteral("copyMoveDialog/pattern");

    CopyMoveDialog(bool copy, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // The folder pattern as one tag script: every level's parts joined and trimmed, then "/".
    QString folderNamePatternString() const;
    // The target of every selected file: absolute below the destination folder, or relative to
    // it. Fills the conflicting paths (in the same form). Throws when the pattern does not parse,
    // its evaluation throws, the destination is not an absolute folder, or a target would lie
    // outside it.
    QHash<AudioFile const*, QString> targetFilePaths_E(bool absolute);
    // The destination folder, "/"-separated.
    QString destinationFolder() const;

    bool isCopy = true;
    FolderPatternEditorWidget* folderPatternEditor = nullptr;
    FileSystemPreviewWidget* previewWidget = nullptr;
    QTimer previewTimer;
    // The files of the last computation of targets, in table order.
    QList<AudioFile const*> targetFiles;
    QStringList targetPaths;
    QSet<QString> conflictingPaths;

public slots:
    void updateGui();
    void updatePreview();
    void accept() override;

private:
    static constexpr unsigned int copyTitleId = 0xb33c9778;
    static constexpr unsigned int moveTitleId = 0xa3f607ca;
    static constexpr unsigned int folderPatternId = 0x51b70c3c;
    static constexpr unsigned int enterDestinationId = 0xbcb6fcf3;
    static constexpr unsigned int previewId = 0x1c38b2fb;
    static constexpr unsigned int enterPathId = 0xe7cca2ee;
    static constexpr unsigned int pathNotAbsoluteId = 0xa715f27f;
    static constexpr unsigned int targetOutsideId = 0x5e7a2c41;
    static constexpr unsigned int folderWillBeCreatedId = 0x28c040b1;
    static constexpr unsigned int nameConflictId = 0x2aeb80de;
    static constexpr unsigned int useLibraryHintId = 0x393c981c;
    static constexpr unsigned int copyId = 0x2e8d735f;
    static constexpr unsigned int moveId = 0xba0bca83;
    static constexpr unsigned int copyToLibraryId = 0x872b697d;
    static constexpr unsigned int moveToLibraryId = 0x6ccf6779;
    static constexpr unsigned int copyMoveFailedId = 0x9cce734f;
    static constexpr unsigned int copyFilesId = 0x1029544b;
    static constexpr unsigned int moveFilesId = 0x8786021c;
    static constexpr unsigned int copyProblemsId = 0xb5f50bfe;
    static constexpr unsigned int moveProblemsId = 0x1e7e96f6;
    static constexpr unsigned int copiedId = 0x8aa613ec;
    static constexpr unsigned int movedId = 0xc6917e28;
    static constexpr unsigned int settingsSaveFailedId = 0xc3c08298;
};
