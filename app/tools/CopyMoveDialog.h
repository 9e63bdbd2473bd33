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
};
