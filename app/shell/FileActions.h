#pragma once

#include "app/shell/common/ActionTree.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class AudioFile;
class QAction;

// The command tree "file": adding files and folders, saving, the organising commands, removing
// files from the program, opening a file in the file manager or the music player, and the file
// properties.
class FileActions : public ActionTree
{
    Q_OBJECT

public:
    explicit FileActions(QObject* parent);
    ~FileActions() override;

    void updateActions() override;

    static QAction* addFileAction();
    static QAction* addFolderAction();
    static QAction* addSubfolderAction();
    static QAction* saveAction();
    static QAction* saveAllAction();
    // The automatic tagger over the selection, shown by the file commands and by the tools; it
    // runs its command itself.
    static QAction* autoTaggerAction();
    static QAction* moveToLibraryAction();
    static QAction* copyToLibraryAction();
    static QAction* removeAction();
    static QAction* removeAllAction();
    static QAction* openInFileManagerAction();
    static QAction* openInMusicPlayerAction();
    static QAction* showPropertiesAction();

    // A folder dialog starting in the last browsing folder; the chosen folder (stored as the last
    // browsing folder) or an empty text.
    static QString pickFolder(QString const& caption);
    // Saves the changed tags of the files; false when saving failed or is not possible.
    static bool saveFiles(QList<AudioFile const*> const& files, bool successDialog);
    // Copies (false) or moves (true) the selected files into a library through its wizard; asks
    // for a first library when there is none.
    static void addToLibrary(bool move);
    // The question whether to set up a first library, and the error when it cannot be saved.
    inline static unsigned int const firstLibraryQuestionId = 0x59608ba1;
    inline static unsigned int const librarySaveFailedId = 0x84499ad0;
    // Applies the edit still open in a tag editor dock or a table cell (before saving or closing).
    static void finishPendingEdits();
    // Removes the files from the table with one undoable operation.
    static void removeFiles(QList<AudioFile const*> const& files);
    // The filter of the add-files dialog: every suffix of every supported audio stream type.
    static QString audioFileFilter();
    // The files of the main window's current selection, and all files in the model.
    static QList<AudioFile const*> selectedFiles();
    static QList<AudioFile const*> allFiles();

public slots:
    void onAddFile();
    void onAddFolder();
    void onAddSubfolder();
    void onSave();
    void onSaveAll();
    void onMoveToLibrary();
    void onCopyToLibrary();
    void onRemove();
    void onRemoveAll();
    void onOpenInFileManager();
    void onOpenInMusicPlayer();
    void onShowProperties();

private:
    static constexpr unsigned int fileId = 0x2e108a13;
    static constexpr unsigned int addId = 0xd8b51ed0;
    static constexpr unsigned int saveId = 0xf4513afa;
    static constexpr unsigned int organizeId = 0x1e1cd595;
    static constexpr unsigned int removeId = 0xe0199b15;
    static constexpr unsigned int openInId = 0x6a7ea427;
    static constexpr unsigned int propertiesId = 0x7952b989;
    static constexpr unsigned int moveToDestinationFolderId = 0x6ccf6779;
    static constexpr unsigned int copyToDestinationFolderId = 0x872b697d;
    static constexpr unsigned int audioFilesId = 0x7c184a0b;
    static constexpr unsigned int removeFromProgramId = 0xfbf87cc3;
    static constexpr unsigned int addFilesId = 0x763fa3cc;
    static constexpr unsigned int addFolderId = 0x088b6e2d;
    static constexpr unsigned int addFolderWithSubfoldersId = 0x28b3418e;
    static constexpr unsigned int moveId = 0xba0bca83;
    static constexpr unsigned int copyId = 0x2e8d735f;
    static constexpr unsigned int filesRemovedId = 0x14a5ba24;
    static constexpr unsigned int removeSelectedQuestionId = 0xc9fb5c98;
    static constexpr unsigned int removeAllQuestionId = 0x5571210e;
    static constexpr unsigned int showInFileManagerFailedId = 0xb74fa194;
    static constexpr unsigned int openInMusicPlayerFailedId = 0x3f32e5db;
};
