#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QList>
#include <QtWidgets/QListWidget>

class MusicLibrary;
class QToolButton;

// The configured libraries, one row each in ascending id order, the default one marked.
class LibraryListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit LibraryListWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void refreshMusicLibraries();
    // The library of the current row; null without one.
    MusicLibrary* currentLibrary() const;

    QList<MusicLibrary*> libraries;

    static constexpr unsigned int defaultMarkId = 0xc4775a38;
};

// The list of libraries with add, edit, remove and set-as-default; every change is saved at once.
class LibraryListSettingEditorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryListSettingEditorWidget(QWidget* parent = nullptr);

    // Writes the settings file; a failure is shown, the change stays in memory.
    void saveSettings();

    LibraryListWidget* listWidget = nullptr;
    QToolButton* addButton = nullptr;
    QToolButton* editButton = nullptr;
    QToolButton* removeButton = nullptr;
    QToolButton* toggleDefaultButton = nullptr;

    static constexpr unsigned int saveFailedId = 0x7660f9e5;

public slots:
    void updateGui();
    void onAddButtonClicked();
    void onEditButtonClicked();
    void onRemoveButtonClicked();
    void onToggleDefaultButtonClicked();

private:
    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int editId = 0x0559d66d;
    static constexpr unsigned int removeId = 0x176e1fa1;
    static constexpr unsigned int setDefaultId = 0x97cc3810;
    static constexpr unsigned int removeQuestionId = 0x5ac9fa9d;
};

// The dialog of the configured libraries; it has nothing to cancel.
class LibraryConfigDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit LibraryConfigDialog(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    LibraryListSettingEditorWidget* editorWidget = nullptr;

private:
    static constexpr unsigned int titleId = 0x590caae0;
    static constexpr unsigned int closeId = 0x308f19fb;
    static constexpr unsigned int introductionId = 0x6a1eb863;
    static constexpr unsigned int editHintId = 0x3cb4b594;
};
