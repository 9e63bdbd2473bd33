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
    // The buttons of the restore and of the import and export menus, beside OK and Cancel.
    void createRestoreDefaultsButton();
    void createImportExportButton();
    // The navigation pages of the automatic tagger, the album covers, the user interface and the
    // tagging formats with their settings pages.
    CommonDialogPage* createAutoTaggerPages();
    CommonDialogPage* createArtworkPages();
    CommonDialogPage* createUserInterfacePages();
    CommonDialogPage* createTaggingPages();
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

    static constexpr unsigned int titleId = 0x70a00605;
    static constexpr unsigned int restoreDefaultsId = 0x5fed4110;
    static constexpr unsigned int restorePageDefaultsId = 0xa9f75fbd;
    static constexpr unsigned int restoreAllDefaultsId = 0x5fb6994f;
    static constexpr unsigned int importExportId = 0xca6a8863;
    static constexpr unsigned int importSettingsId = 0x6a9a47d0;
    static constexpr unsigned int exportSettingsId = 0xeca075d5;
    static constexpr unsigned int internetAccessId = 0x60a32d92;
    static constexpr unsigned int downloadId = 0x9e74d4f0;
    static constexpr unsigned int reformatCoversId = 0x1ccc6912;
    static constexpr unsigned int imageFormatId = 0x705a7c5b;
    static constexpr unsigned int resizingId = 0x2fe64958;
    static constexpr unsigned int automaticTaggerId = 0xcf939b97;
    static constexpr unsigned int artistNamesId = 0x4a4d4770;
    static constexpr unsigned int albumsId = 0xef09ded6;
    static constexpr unsigned int textCapitalizationId = 0x4d38d594;
    static constexpr unsigned int changedTagsId = 0x5e5102b3;
    static constexpr unsigned int preferredLanguageCountryId = 0x61636dbd;
    static constexpr unsigned int preferredSizeId = 0xf5d40153;
    static constexpr unsigned int userInterfaceId = 0x8fbcd59e;
    static constexpr unsigned int languageId = 0xea109f2f;
    static constexpr unsigned int columnsId = 0xddef22b9;
    static constexpr unsigned int colorsId = 0xa17f20b3;
    static constexpr unsigned int menuStyleId = 0x5067b2ea;
    static constexpr unsigned int audioFilesId = 0x3003f18b;
    static constexpr unsigned int taggingId = 0x29dd7b0e;
    static constexpr unsigned int generalId = 0x9fcdc338;
    static constexpr unsigned int taggingFormatsId = 0x6cbe2404;
    static constexpr unsigned int id3v1Id = 0x3357e1ca;
    static constexpr unsigned int id3v2Id = 0xe12b72f5;
    static constexpr unsigned int vorbisId = 0x41589dae;
    static constexpr unsigned int flacId = 0xa5b22f63;
    static constexpr unsigned int speexId = 0xf0c621c7;
    static constexpr unsigned int asfId = 0x24bdbfae;
    static constexpr unsigned int mp4Id = 0x053f24f9;
    static constexpr unsigned int riffId = 0x942cc5fa;
    static constexpr unsigned int aiffId = 0x8bed42d5;
    static constexpr unsigned int internetAccessNeededId = 0x0fe5ae2e;
    static constexpr unsigned int restoreAllQuestionId = 0x88dad466;
    static constexpr unsigned int settingsFileId = 0x3cdfb7ec;
    static constexpr unsigned int importQuestionId = 0xb41dd1ba;
    static constexpr unsigned int importedId = 0xddfc77ab;
    static constexpr unsigned int importFailedId = 0x42f9205e;
    static constexpr unsigned int exportedId = 0x11463d2a;
    static constexpr unsigned int exportFailedId = 0x60c1e9e9;
    static constexpr unsigned int restartNeededId = 0xb7fcacea;
    static constexpr unsigned int settingsSaveFailedId = 0xa0dbad79;
    static constexpr unsigned int settingsDiscardFailedId = 0xdba3f1f0;
};
