#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QTimer>

class AudioFile;
class FilePatternEditorWidget;
class FileSystemPreviewWidget;

// Renames the selected files inside their folders to names made from a file name pattern. The
// preview shows the names OK gives (conflicts numbered and highlighted); nothing is renamed
// before OK, and the renaming is one undoable operation of the queue.
class RenameDialog : public CommonDialog
{
    Q_OBJECT

public:
    inline static QString const patternSetting = QStringLiteral("renameDialog/pattern");

    explicit RenameDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // The pattern as one tag script.
    QString fileNamePatternString() const;
    // Fills the target paths and the conflicting paths for the current selection; throws when
    // the pattern does not parse or its evaluation throws.
    void updateTargetFilePaths_E();

    // The files of the current selection in table order.
    static QList<AudioFile const*> selectedFiles();
    // The object of the file once it is moved to the target: the tags cloned, the attributes read
    // before kept (moving does not change the audio), owned by owner.
    static AudioFile* movedFile(AudioFile const* file, QString const& target, QObject* owner);
    // Half the primary screen, width 1200..1920, height 800..1080.
    static QSize preferredSize();

    FilePatternEditorWidget* patternEditor = nullptr;
    FileSystemPreviewWidget* previewWidget = nullptr;
    QTimer previewTimer;
    // The files of the last computation, in table order, and their targets.
    QList<AudioFile const*> previewFiles;
    QHash<AudioFile const*, QString> targetPaths;
    QSet<QString> conflictingPaths;
    // Files of the last computation that the pattern gave no name: they keep theirs.
    int unnamedFileCount = 0;

public slots:
    void updateGui();
    void updatePreview();
    void accept() override;

private:
    static constexpr unsigned int renameAudioFilesId = 0xe87de5bc;
    static constexpr unsigned int fileNamePatternId = 0x0e56f336;
    static constexpr unsigned int enterPatternId = 0x0d2375e1;
    static constexpr unsigned int previewId = 0x1c38b2fb;
    static constexpr unsigned int emptyPatternId = 0x9a72a9a0;
    static constexpr unsigned int nameConflictId = 0x2aeb80de;
    static constexpr unsigned int unnamedFilesId = 0x6c0b3e5a;
    static constexpr unsigned int useLibraryHintId = 0x393c981c;
    static constexpr unsigned int moveId = 0xba0bca83;
    static constexpr unsigned int moveToDestinationFolderId = 0x6ccf6779;
    static constexpr unsigned int renameFailedId = 0x9bdf60e1;
    static constexpr unsigned int settingsSaveFailedId = 0x851a9c3d;
    static constexpr unsigned int renameFilesId = 0xd64ae9ad;
    static constexpr unsigned int renameProblemsId = 0x0cc6fcc5;
    static constexpr unsigned int renamedId = 0x3742e478;
};
