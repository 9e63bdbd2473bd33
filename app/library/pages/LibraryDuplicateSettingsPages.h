/*
 * Edits how one MusicLibrary treats duplicates, on two pages that get the library pointer from
 * their base class. The base class's load() runs createEditorWidgets and then readSettings, a
 * single time per page, so the library's values go into widgets that already exist. On OK, the
 * editor dialog first settles the root folder and then calls writeSettings on the loaded pages; a
 * page that was not opened leaves its part of the library alone. The action page also follows the
 * root path being typed on the general page.
 */
#pragma once

#include "app/library/MusicLibrary.h"
#include "app/library/pages/LibraryEditorDialogPage.h"

#include <QtCore/QList>

class ExtLineEdit;
class ExtRadioButton;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QToolButton;

// What happens to the files that lose a duplicate resolution, and the folder they go to.
class LibraryDuplicateActionSettingsPage : public LibraryEditorDialogPage
{
    Q_OBJECT

public:
    LibraryDuplicateActionSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);

    void createEditorWidgets() override;
    void readSettings() override;
    // Const for the page, yet it can change the library, because library() hands out a non-const
    // pointer. It is not reached when moving the library's files failed or was canceled.
    void writeSettings() const override;
    InputStatus inputStatus() const override;

    // A line of the folder block: the indentation, a folder icon and the widget.
    QHBoxLayout* createFolderIconLine(int indent, QWidget* widget);

    QList<ExtRadioButton*> const& actionChoices() const { return _actionChoices; }
    QLabel* rootLabel() const { return _rootLabel; }
    ExtLineEdit* subfolderEdit() const { return _subfolderEdit; }
    QString rootPath() const { return _rootPath; }

public slots:
    void updateGui();
    // Connected by connectLibraryRootPath when the dialog is built, so it can be called before
    // load() while the widget pointers are still null. The general page emits on edits of the name
    // as well as the path, but only while the path is absolute, so repeated equal values are
    // normal.
    void onRootPathChanged(QString const& rootPath);

private:
    // The value of the checked choice; -1 when none is checked.
    int checkedAction() const;
    QString subfolderText() const;

    // May differ from the library's rootPath: the typed root is stored there only after
    // commitRootPath succeeds.
    QString _rootPath;
    QList<ExtRadioButton*> _actionChoices;
    QLabel* _rootLabel = nullptr;
    ExtLineEdit* _subfolderEdit = nullptr;

    static constexpr unsigned int duplicateActionId = 0x16ce7a27;
    static constexpr unsigned int leaveDuplicatesId = 0x0880cb2a;
    static constexpr unsigned int moveDuplicatesAsTheyAreId = 0xd54a8929;
    static constexpr unsigned int moveDuplicatesOrganizedId = 0x392b9a7e;
    static constexpr unsigned int deleteDuplicatesId = 0x246c4082;
    static constexpr unsigned int duplicateActionDescriptionId = 0x7780fe9d;
    static constexpr unsigned int duplicateFolderId = 0x16c506d7;
    static constexpr unsigned int duplicateFolderDescriptionId = 0xb14328c8;
    // Same id as the general page's error for an empty storage location, so both refer to one
    // text.
    static constexpr unsigned int enterPathId = 0xe7cca2ee;
    static constexpr unsigned int pathNotRelativeId = 0x3a4adc90;
    // The duplicate folder is the one where the library keeps the files it is replacing.
    static constexpr unsigned int setAsideFolderId = 0xd9cf1c7e;
    static constexpr unsigned int deletionWarningId = 0xb5c8dcf9;
};

// The ordered conditions that choose the kept file of a set of duplicates.
class LibraryDuplicateResolutionSettingsPage : public LibraryEditorDialogPage
{
    Q_OBJECT

public:
    LibraryDuplicateResolutionSettingsPage(MusicLibrary* library, QWidget* parent = nullptr);

    void createEditorWidgets() override;
    void readSettings() override;
    void writeSettings() const override;

    QString conditionText(int index) const;
    void showConditions();

    // Order matters here, as the up and down buttons suggest; an index passed to conditionText
    // counts from 0 in this list.
    QList<DuplicateResolutionCondition> conditions;
    QListWidget* conditionList() const { return _conditionList; }
    QToolButton* addButton() const { return _addButton; }
    QToolButton* removeButton() const { return _removeButton; }
    QToolButton* upButton() const { return _upButton; }
    QToolButton* downButton() const { return _downButton; }

public slots:
    void updateGui();
    void onAddButtonClicked();
    void onRemoveButtonClicked();
    void onUpButtonClicked();
    void onDownButtonClicked();

private:
    QListWidget* _conditionList = nullptr;
    QToolButton* _addButton = nullptr;
    QToolButton* _removeButton = nullptr;
    QToolButton* _upButton = nullptr;
    QToolButton* _downButton = nullptr;

    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int removeId = 0x176e1fa1;
    static constexpr unsigned int upId = 0xecf7101c;
    static constexpr unsigned int downId = 0x26040844;
    // The editor dialog uses the same id to set this page's title.
    static constexpr unsigned int duplicateResolutionId = 0x1d8355b1;
    static constexpr unsigned int duplicateResolutionDescriptionId = 0x01a71c76;
    static constexpr unsigned int keepFileWhereId = 0xcc72e9ed;
    static constexpr unsigned int smallerId = 0xe87573b5;
    static constexpr unsigned int largerId = 0xc4ae2098;
    static constexpr unsigned int closerId = 0x386313b0;
    static constexpr unsigned int priorityId = 0xe659e18a;
};
