#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class ArtworkTagEditorWidget;
class ExtLineEdit;
class QRadioButton;
class QToolButton;

// Chooses where the album cover at the editor's current position is kept: embedded in the tags of
// each audio file, or in an image file beside it under one common name (or, when the files differ,
// left as it is). The name must lead to an image file inside each audio file's folder, and no two
// different covers may meet in one file. Writes nothing itself: the linked files are written when
// the tags are saved.
class ArtworkStorageDialog : public CommonDialog
{
    Q_OBJECT

public:
    enum StorageMode : int { Mixed = 0, Embedded = 1, External = 2 };

    explicit ArtworkStorageDialog(ArtworkTagEditorWidget* editor);

    CommonDialogPage::InputStatus inputStatus() const override;

    // Builds, runs and deletes the dialog for the editor's current position; an accepted run ends
    // the editor's edit.
    static void run(ArtworkTagEditorWidget* editor);

    int storageMode() const { return _storageMode; }
    QString const& commonSuffix() const { return _commonSuffix; }
    QRadioButton* keepButton() const { return _keepButton; }
    QRadioButton* embeddedButton() const { return _embeddedButton; }
    QRadioButton* externalButton() const { return _externalButton; }
    ExtLineEdit* nameField() const { return _nameField; }
    QToolButton* browseButton() const { return _browseButton; }
    QToolButton* editButton() const { return _editButton; }
    QToolButton* undoButton() const { return _undoButton; }

public slots:
    void updateGui();
    void onEditUndoButtonClicked();
    void onBrowseButtonClicked();
    void accept() override;

private:
    // From the covers at the editor's current position: how they are kept, their common image
    // format, whether they are all equal and whether two different ones would meet in a folder.
    void readCovers();
    // The choices, the name field with its buttons, and their connections.
    void buildControls();
    // Checks the choice of how the covers are kept now, with their common name when linked.
    void checkCurrentPlace();
    // Whether one common name is being edited (the field is not "different").
    bool isEditingName() const;
    // The typed name as it will be stored: '/' separators, the common suffix added when missing.
    QString effectiveName() const;

    ArtworkTagEditorWidget* _editor;
    int _storageMode = Embedded;
    QString _commonSuffix;
    bool _allCoversEqual = true;
    bool _noFolderConflict = true;
    QRadioButton* _keepButton = nullptr;
    QRadioButton* _embeddedButton = nullptr;
    QRadioButton* _externalButton = nullptr;
    ExtLineEdit* _nameField = nullptr;
    QToolButton* _browseButton = nullptr;
    QToolButton* _editButton = nullptr;
    QToolButton* _undoButton = nullptr;
};
