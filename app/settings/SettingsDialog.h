#pragma once

#include "facetkit/dialogs/TreeViewDialog.h"

#include <QtCore/QLocale>
#include <QtXml/QDomDocument>

class CommonDialogSettingsPage;
class InternetAccessSettingsPage;
class QAction;
class QPushButton;

// The dialog of the user settings: a tree of 31 pages, each settings page made when it is first
// shown. Edits change the settings document only when the dialog is accepted, which saves it to
// the settings file; cancelling puts back the document as it was when the dialog opened (the
// update sets that their own dialog saved meanwhile excepted). Defaults can be restored for one
// page or for all, and the settings can be imported from and exported to a file.
class SettingsDialog : public TreeViewDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason) override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // Writes the editors of every loaded settings page into the settings document.
    void writeSettings();
    // Every settings page of the dialog.
    QList<CommonDialogSettingsPage*> settingsPages() const;

    // Runs the dialog modally over the main window, at the page of the identifier (none: the first
    // page), once the event loop is back from the command that asks: that command may sit in a
    // menu or ribbon which the accepted settings replace. Does nothing while the dialog is open.
    static void openFromCommand(QString const& pageId = QString());

    InternetAccessSettingsPage* internetAccessPage = nullptr;
    QPushButton* restoreDefaultsButton = nullptr;
    QPushButton* importExportButton = nullptr;
    QAction* restorePageDefaultsAction = nullptr;
    QAction* restoreAllDefaultsAction = nullptr;
    QAction* importAction = nullptr;
    QAction* exportAction = nullptr;

public slots:
    void onRestorePageDefaults();
    void onRestoreAllDefaults();
    void onImportSettings();
    void onExportSettings();
    void accept() override;
    void reject() override;

private:
    // The main window when there is one, else this dialog; and its title.
    QWidget* messageParent();
    QString messageTitle();
    // Each editor of the page shows its key's default again.
    static void restoreDefaults(CommonDialogSettingsPage* page);
    // After the document was replaced: the update sets and the loaded pages read it again.
    void settingsReplaced();

    QLocale const _guiLocaleAtConstruction;
    QDomDocument const _settingsAtOpening;
    int const _updateSetSavesAtOpening;
};
