#pragma once

#include "app/library/pages/LibraryEditorDialogPage.h"
#include "facetkit/dialogs/TreeViewDialog.h"

class ExtLineEdit;
class LibraryRelocationThread;
class QLabel;
class QRadioButton;
class QToolButton;

// The name and the storage location of a library. When the location of a stored library that
// holds files changes, it asks whether the files move along; moving them relocates the library.
class LibraryGeneralSettingsPage : public LibraryEditorDialogPage
{
    Q_OBJECT

public:
    LibraryGeneralSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);

    void createEditorWidgets() override;
    void readSettings() override;
    // The name, and the new root once commitRootPath succeeded; nothing else: the move of the
    // files and the making of the folder are the step OK takes first (commitRootPath).
    void writeSettings() const override;
    InputStatus inputStatus() const override;

    QString newRootPath() const;
    bool pathHasChanged() const;
    // Whether the move question is offered, as updateGui last decided.
    bool moveQuestionOffered() const { return _moveOffered; }

    // Makes the new root real before anything is written, as the first step of OK in the editor
    // and at the end of the wizards: moves the files there when the user chose so (modified
    // loaded files below the old root are saved first; the rows follow the move; the library's
    // root in the settings file names the new root at once), else creates the folder. False, after
    // showing what went wrong, when that failed or the user stopped it: the library keeps its
    // root; the wizards stay open, the editor closes unless the move failed.
    bool commitRootPath();
    // Whether the last commitRootPath failed because the folder could not be made (it showed why).
    bool rootCreationFailed() const { return _creationFailed; }

    ExtLineEdit* nameEdit() const { return _nameEdit; }
    ExtLineEdit* rootPathEdit() const { return _rootPathEdit; }
    QToolButton* browseButton() const { return _browseButton; }
    QRadioButton* moveChoice() const { return _moveChoice; }
    QLabel* folderLabel() const { return _folderLabel; }
    QRadioButton* keepChoice() const { return _keepChoice; }

    // Error: the storage location or one of its parents is a file.
    static constexpr unsigned int pathNamesFileId = 0x5b86b125;
    // "There are %1 audio files with unsaved changes in the old folder...", a counted text: the
    // question before the files below the old root move.
    static constexpr unsigned int unsavedInOldFolderId = 0xbb104dc1;

    // Makes the next relocation fail before its first file; for tests.
    inline static bool failRelocationForTests = false;

signals:
    void rootPathChanged(QString const& rootPath);

public slots:
    void updateGui();
    void onBrowseButtonClicked();

private:
    bool relocate(QString const& oldRoot, QString const& newRoot);

    ExtLineEdit* _nameEdit = nullptr;
    ExtLineEdit* _rootPathEdit = nullptr;
    QToolButton* _browseButton = nullptr;
    QRadioButton* _moveChoice = nullptr;
    QLabel* _folderLabel = nullptr;
    QRadioButton* _keepChoice = nullptr;
    bool _moveOffered = false;
    bool _committed = false;
    bool _creationFailed = false;
    QString _committedRoot;

    static constexpr unsigned int newLibraryTitleId = 0xe38faa7f;
    static constexpr unsigned int generalTitleId = 0x9fcdc338;
    static constexpr unsigned int nameId = 0x5f74acb1;
    static constexpr unsigned int nameDescriptionId = 0x55d21839;
    static constexpr unsigned int browseId = 0xaa03fdcf;
    static constexpr unsigned int moveFilesId = 0x882894bc;
    static constexpr unsigned int keepFilesId = 0x68c5fdc1;
    static constexpr unsigned int storageLocationId = 0xf43d0fa7;
    static constexpr unsigned int storageLocationDescriptionId = 0x593274c7;
    static constexpr unsigned int oldAndNewFolderId = 0x01d0480e;
    static constexpr unsigned int enterNameId = 0xc0bfc065;
    static constexpr unsigned int enterPathId = 0xe7cca2ee;
    static constexpr unsigned int pathNotAbsoluteId = 0xa715f27f;
    static constexpr unsigned int folderWillBeCreatedId = 0x28c040b1;
    static constexpr unsigned int folderNotEmptyId = 0x5e7a139d;
    static constexpr unsigned int otherAppsHintId = 0xb34ceeec;
};

// Edits one library in a tree of pages: name and location, the three naming patterns, re-tagging
// and the duplicate settings. Only accept() writes, and only the pages that were shown.
class LibraryEditorDialog : public TreeViewDialog
{
    Q_OBJECT

public:
    LibraryEditorDialog(MusicLibrary* library, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    inline static QString const renamingPageId = QStringLiteral("renamingPage");

    MusicLibrary* library() const { return _library; }
    LibraryGeneralSettingsPage* generalPage() const { return _generalPage; }

public slots:
    void accept() override;

private:
    MusicLibrary* _library;
    LibraryGeneralSettingsPage* _generalPage = nullptr;

    static constexpr unsigned int titleId = 0x427a6c9b;
    static constexpr unsigned int renamingId = 0x228ddb01;
    static constexpr unsigned int taggingId = 0x29dd7b0e;
    static constexpr unsigned int duplicatesId = 0x5c9baa06;
    static constexpr unsigned int duplicateResolutionId = 0x1d8355b1;
};

// Connects the root path of the general page to the pages that show it.
void connectLibraryRootPath(LibraryGeneralSettingsPage* general, QList<CommonDialogPage*> const& pages);
