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
    void onRootPathChanged(QString const& rootPath);

private:
    // The value of the checked choice; -1 when none is checked.
    int checkedAction() const;
    QString subfolderText() const;

    QString _rootPath;
    QList<ExtRadioButton*> _actionChoices;
    QLabel* _rootLabel = nullptr;
    ExtLineEdit* _subfolderEdit = nullptr;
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
};
