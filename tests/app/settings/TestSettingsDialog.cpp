/*
 * Drives a real SettingsDialog through its pages, editors and actions, and checks what ends up in
 * the in-memory settings, in the settings file and in the messages to the user. A test typically
 * seeds settings, builds the dialog, reaches an editor through the helpers below, clicks it, and
 * then ends with accept() or reject(). The in-memory settings and the settings file are shared by
 * all tests, so they are reset before each one, and seeding must come before the dialog is built.
 * Prompts are answered from queues that must be filled before the action that asks.
 */
#include "app/model/UpdateSet.h"
#include "app/settings/ArtworkDownloadSettingsPage.h"
#include "app/settings/ArtworkResizingSettingsPage.h"
#include "app/settings/AutoTaggerArtistNameSettingsPage.h"
#include "app/settings/AutoTaggerChangedTagsSettingsPage.h"
#include "app/settings/ColumnsSettingEditorWidget.h"
#include "app/settings/InternetAccessSettingsPage.h"
#include "app/settings/SettingsDialog.h"
#include "app/shell/common/UpdateSetConfigDialog.h"
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/settings/UpdateSetSettingEditorWidget.h"
#include "app/settings/UserInterfaceColumnsSettingsPage.h"
#include "app/settings/UserInterfaceLanguageSettingsPage.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtRadioButton.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "tests/app/settings/SettingsTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedLayout>

namespace {

using SettingsTestUtil::configFile;
using SettingsTestUtil::userDocument;

// Finds a page by its class rather than by identifier, walking the keys of the dialog's page
// index. The result is null when no page has that class; callers use it unchecked, so asking for
// an absent page crashes the test instead of failing it. The page returned may not be loaded yet.
template <typename Page>
Page* pageOf(SettingsDialog& dialog)
{
    for (CommonDialogPage* page : dialog.pageIndexes.keys()) {
        if (auto* found = qobject_cast<Page*>(page))
            return found;
    }
    return nullptr;
}

// Loads the page before looking up the editor, because the dialog loads pages lazily and a test
// may reach a page that was never shown. The key is the settings path, such as "internetAccess" or
// "identification/updateSet". An editor of another class than the one asked for gives null.
template <typename Editor>
Editor* editorOf(CommonDialogSettingsPage* page, QString const& key)
{
    page->load();
    return qobject_cast<Editor*>(SettingsTestUtil::editorOf(page, key));
}

// Whether the widgets of the editor's block (title, description, editor) are enabled.
bool blockEnabled(QWidget const* editor)
{
    // The search starts at the top layout of the editor's parent, so the parent must have one.
    QLayout* block = LayoutUtil::parentLayout(editor, editor->parentWidget()->layout());
    bool enabled = true;
    for (int i = 0; block && i < block->count(); ++i) {
        // Spacers and nested layouts have no widget and are skipped. isEnabled() is also false
        // when an ancestor is disabled, so on a disabled page every block counts as disabled,
        // whatever its own state.
        if (QWidget* widget = block->itemAt(i)->widget())
            enabled = enabled && widget->isEnabled();
    }
    // Without a block the answer is false, so a negated check also passes when the editor was not
    // found in the layout.
    return block && enabled;
}

// Only the XML declaration is added; the body is written unchecked, which lets the import test
// write malformed documents with it.
void writeSettingsFile(QString const& path, QByteArray const& body)
{
    TestSupport::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body + "\n");
}

// Returns the text of the latest "exec" request, so after several actions it describes the last
// one. With no such request it returns an empty string, and a contains() check then fails normally
// instead of reading past an empty list.
QString lastExecText(ScriptedUserPrompt const& prompt)
{
    QList<ScriptedUserPrompt::Request> const execs = prompt.requestsOf(QStringLiteral("exec"));
    return execs.isEmpty() ? QString() : execs.last().text;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each function with its "_data" twin where
// there is one. The home is created once and kept for the whole run, while the settings are reset
// for every test.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestUtil::TestHome> _home;

private slots:
    void initTestCase() { _home = std::make_unique<SettingsTestUtil::TestHome>(); }
    void cleanupTestCase() { _home.reset(); }
    // Qt Test calls this before every test function and again before every data row, so rows do
    // not see each other's settings. Some tests rely on the reset leaving no settings file behind,
    // such as the export test and the row without a file.
    void init() { SettingsTestUtil::resetSettings(); }

    void pageTree()
    {
        // The numbers must add up: 27 pages with settings and 4 pure navigation pages make the 31
        // indexed pages. Adding or removing a page means changing them together.
        SettingsDialog dialog;
        QCOMPARE(dialog.topLevelPages().size(), 6);
        QCOMPARE(dialog.pageIndexes.size(), 31);
        QCOMPARE(dialog.settingsPages().size(), 27);
        int groups = 0;
        for (CommonDialogPage* page : dialog.pageIndexes.keys())
            groups += qobject_cast<CommonDialogNavigationPage*>(page) ? 1 : 0;
        QCOMPARE(groups, 4);
        QCOMPARE(dialog.currentPage(), dialog.internetAccessPage);
        // Walks the whole tree, not only its top level; each item that has children must start
        // expanded.
        QTreeWidgetItemIterator it(dialog.navigationTree);
        for (; *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        // Only the first page is loaded.
        int loaded = 0;
        for (CommonDialogSettingsPage* page : dialog.settingsPages())
            loaded += page->isLoaded() ? 1 : 0;
        QCOMPARE(loaded, 1);

        // An unknown identifier must leave the current page as it is.
        dialog.setCurrentPageId(QStringLiteral("noSuchPage"));
        QCOMPARE(dialog.currentPage(), dialog.internetAccessPage);
        // For these child pages, the identifier, the selected tree item and its parent must all
        // agree, which shows that the tree selection follows a page change made in code.
        for (QString const id : {"userInterfaceLanguage", "userInterfaceColumns", "userInterfaceColors"}) {
            dialog.setCurrentPageId(id);
            QCOMPARE(dialog.currentPage()->identifier, id);
            QTreeWidgetItem const* item = dialog.navigationTree->currentItem();
            QCOMPARE(item->text(0), dialog.currentPage()->title());
            QCOMPARE(item->parent()->text(0), QStringLiteral("User interface settings"));
            QVERIFY(dialog.restorePageDefaultsAction->isEnabled());
        }
        // The action was enabled for the pages above and must be switched off for this one, so its
        // state has to be updated on each page change.
        dialog.setCurrentPage(dialog.topLevelPages()[1]);
        QVERIFY(!dialog.restorePageDefaultsAction->isEnabled());
    }

    // A page link in a description shows that page.
    void linksShowPages()
    {
        SettingsDialog dialog;
        dialog.setCurrentPageId(AutoTaggerArtistNameSettingsPage::id);
        auto* page = pageOf<AutoTaggerArtistNameSettingsPage>(dialog);
        // The signal is emitted directly in place of a click on the link, so the test covers the
        // dialog's connection to the page and not the rendering of the description.
        emit page->pageIdLinkActivated(QStringLiteral("autoTaggerLocalization"));
        QCOMPARE(dialog.currentPage()->identifier, QStringLiteral("autoTaggerLocalization"));
    }

    // The click turns internetAccess from its default true to false. The new value must then be
    // both in memory and in the file, because accept() stores the editors' values and saves them.
    void okSavesTheFile()
    {
        SettingsDialog dialog;
        auto* access = editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "internetAccess");
        access->checkBox->click();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("false"));
        QVERIFY(TestSupport::readFile(configFile()).contains("<internetAccess>false</internetAccess>"));
    }

    // A save that fails leaves the file as it was, says so and keeps the dialog open.
    void failedSaveKeepsTheFile()
    {
        // The failure is forced with the immutable file attribute, which stops even the file's
        // owner from changing or replacing it. Setting it needs a file system that supports it and
        // sufficient privileges; otherwise the check of the exit code below fails the test.
        if (TestSupport::findProgram(QStringLiteral("chattr")).isEmpty())
            QSKIP("chattr is missing");
        writeSettingsFile(configFile(), "<settings version=\"1\"><versionCheck>false</versionCheck></settings>");
        Settings::load_E(configFile());
        QByteArray const before = TestSupport::readFile(configFile());
        QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), configFile()}), 0);
        // QCOMPARE and QVERIFY return from the function when they fail, so the attribute is
        // cleared by a scope guard. Without it a failed check would leave a locked file that the
        // following tests could not replace. The guard is created only after the lock succeeded.
        auto const unlock = qScopeGuard([] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), configFile()}); });

        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        // The dialog must be visible first, or the later check that it stayed open would prove
        // nothing.
        dialog.show();
        editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "internetAccess")->checkBox->click();
        dialog.accept();
        QVERIFY(dialog.isVisible());
        // Rejected is the result a QDialog has before it is finished, so here it means that
        // accept() did not complete.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(lastExecText(prompt).contains(QStringLiteral("Failed to save the settings.")));
        QCOMPARE(TestSupport::readFile(configFile()), before);
        // After the failed save the edit is still held in memory, so the user can try again. Only
        // reject() takes it back, to the default true, since the file sets no value for
        // internetAccess.
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("false"));
        dialog.reject();
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("true"));
    }

    // Edits, restored defaults and an import are all undone, in memory and on disk; it works
    // without a settings file too.
    void cancelPutsEverythingBack_data()
    {
        // The two rows differ in whether a settings file exists before the dialog opens. In the
        // second one, cancelling must not leave a new file behind.
        QTest::addColumn<bool>("withFile");
        QTest::newRow("with a settings file") << true;
        QTest::newRow("first run, no file") << false;
    }

    void cancelPutsEverythingBack()
    {
        QFETCH(bool, withFile);
        if (withFile) {
            // One top-level and one nested value differ from the defaults, so the restore has to
            // bring back both kinds.
            writeSettingsFile(configFile(), "<settings version=\"1\"><versionCheck>false</versionCheck>"
                                            "<colors><modified>#010203</modified></colors></settings>");
            Settings::load_E(configFile());
        }
        // Both snapshots are taken before the dialog is built, so they hold the state that Cancel
        // has to reproduce exactly.
        QByteArray const file = TestSupport::readFile(configFile());
        QByteArray const memory = userDocument();
        QString const imported = QDir(_home->path()).filePath(QStringLiteral("imported.xml"));
        writeSettingsFile(imported, "<settings version=\"1\"><internetAccess>false</internetAccess></settings>");

        ScriptedUserPrompt prompt;
        {
            // The inner scope destroys the dialog before the comparisons, so whatever its
            // destructor does is covered too.
            SettingsDialog dialog;
            editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "versionCheck")->checkBox->click();
            // Restoring all defaults asks once for confirmation, and the answer must already be
            // queued because the call does not return until it has been given.
            prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            dialog.onRestoreAllDefaults();
            // An import first asks for the file and then shows a warning, so it uses one path
            // answer and one button answer.
            prompt.pathAnswers.enqueue({imported});
            prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            dialog.onImportSettings();
            // Proves that the import really changed the settings; otherwise the comparisons after
            // Cancel could pass without anything to undo.
            QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("false"));
            dialog.reject();
        }
        QCOMPARE(userDocument(), memory);
        QCOMPARE(TestSupport::readFile(configFile()), file);
        // Checks existence separately from content, so that a file created during the first-run
        // row is noticed.
        QCOMPARE(QFile::exists(configFile()), withFile);
    }

    // Update sets saved by their own dialog stay saved after Cancel; the other edits do not.
    void cancelKeepsSavedUpdateSets()
    {
        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "versionCheck")->checkBox->click();
        // Moves the unsaved edit into the in-memory settings, so that the save made by the update
        // set dialog writes it to the file as well.
        dialog.writeSettings();
        // Stands in for the user while the nested dialog runs: it adds a set, accepts the dialog
        // for real and hands back its result. Any other dialog is rejected.
        prompt.dialogHandler = [](QDialog* shown) {
            auto* config = qobject_cast<UpdateSetConfigDialog*>(shown);
            if (!config)
                return int(QDialog::Rejected);
            config->listEditor->sets.append(UpdateSet(-1, QStringLiteral("Mine"),
                                                      {{ModelDataType::tagItem(104), UpdateType::UpdateAlways}}));
            config->accept();
            return config->result();
        };
        auto* changedTags = pageOf<AutoTaggerChangedTagsSettingsPage>(dialog);
        dialog.setCurrentPage(changedTags);
        auto* editor = editorOf<UpdateSetSettingEditorWidget>(changedTags, "identification/updateSet");
        editor->selector->onConfigureLinkClicked();
        // The list now shows the set that was there before plus "Mine", so the selector has
        // refreshed itself after the nested dialog.
        QCOMPARE(editor->selector->listWidget->count(), 2);
        // The nested save wrote the pending edit of the outer dialog too. This is the state that
        // reject() must untangle: it has to keep "Mine" but remove versionCheck from the file
        // again.
        QVERIFY(TestSupport::readFile(configFile()).contains("<versionCheck>false</versionCheck>"));
        dialog.reject();
        QByteArray const file = TestSupport::readFile(configFile());
        QVERIFY(file.contains("Mine"));
        QVERIFY(!file.contains("versionCheck"));
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), QStringLiteral("true"));
        QCOMPARE(UpdateSet::updateSetMap().size(), 2);
    }

    // "Restore defaults" of one page, then OK, writes that page's defaults and nothing else.
    void restorePageDefaults()
    {
        // Two of the values belong to the internet access page and the colour belongs to another
        // one, so the test can tell restoring one page from restoring all.
        writeSettingsFile(configFile(), "<settings version=\"1\"><internetAccess>false</internetAccess>"
                                        "<versionCheck>false</versionCheck><colors><deleted>#000000</deleted></colors>"
                                        "</settings>");
        Settings::load_E(configFile());
        SettingsDialog dialog;
        // Acts on the current page, which is the internet access page in a newly opened dialog.
        // Only the editors need to change here; accept() then stores the defaults.
        dialog.onRestorePageDefaults();
        QVERIFY(editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "internetAccess")->checkBox->isChecked());
        dialog.accept();
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("true"));
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), QStringLiteral("true"));
        QCOMPARE(Settings::stringValue(QStringLiteral("colors/deleted")), QStringLiteral("#000000"));
    }

    void restoreAllDefaultsAsksFirst()
    {
        // One of these keys is edited by a page and the other is not. Restoring all defaults must
        // reset versionCheck to true but leave libraries/nextId at 3, as it is no setting of a
        // page.
        QVERIFY(Settings::setValue(QStringLiteral("versionCheck"), QStringLiteral("false")));
        QVERIFY(Settings::setValue(QStringLiteral("libraries/nextId"), QStringLiteral("3")));
        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        dialog.onRestoreAllDefaults();
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), QStringLiteral("false"));
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        dialog.onRestoreAllDefaults();
        // Restoring everything has to load the pages that were never shown, since their editors
        // hold the defaults to be restored only once they are loaded.
        for (CommonDialogSettingsPage* page : dialog.settingsPages())
            QVERIFY(page->isLoaded());
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), QStringLiteral("true"));
        QCOMPARE(Settings::stringValue(QStringLiteral("libraries/nextId")), QStringLiteral("3"));
    }

    void import_data()
    {
        // The versionCheck and internetAccess columns hold the values expected after the import.
        // Every row starts from versionCheck false and internetAccess true, so a refused import
        // must leave exactly that pair.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("answer"); // the answer to the warning
        QTest::addColumn<QString>("versionCheck");
        QTest::addColumn<QString>("internetAccess");
        QTest::addColumn<QString>("logged");
        // A key the file lacks goes back to its default instead of keeping its current value:
        // versionCheck changes from false to true although the file does not mention it.
        QTest::newRow("lacking most keys")
            << QByteArray("<settings version=\"1\"><internetAccess>false</internetAccess></settings>")
            << int(QMessageBox::Yes) << "true" << "false" << "Successfully imported settings";
        // Well-formed XML with a different root element must be refused, even though it contains a
        // known key.
        QTest::newRow("not a settings document")
            << QByteArray("<library><internetAccess>false</internetAccess></library>") << int(QMessageBox::Yes)
            << "false" << "true" << "Failed to import the settings";
        QTest::newRow("no well-formed XML") << QByteArray("<settings>") << int(QMessageBox::Yes) << "false" << "true"
                                            << "Failed to import the settings";
        // The document itself would be acceptable, so only the answer stops the import. No message
        // is expected then, which the last column marks by being empty.
        QTest::newRow("answered No") << QByteArray("<settings/>") << int(QMessageBox::No) << "false" << "true"
                                     << QString();
    }

    void import()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, answer);
        QFETCH(QString, versionCheck);
        QFETCH(QString, internetAccess);
        QFETCH(QString, logged);
        // Set to the opposite of its default, so that a reset to the default and an untouched
        // value can be told apart.
        QVERIFY(Settings::setValue(QStringLiteral("versionCheck"), QStringLiteral("false")));
        QString const path = QDir(_home->path()).filePath(QStringLiteral("import.xml"));
        writeSettingsFile(path, file);
        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        // Fetching the editor before the import also loads its page. The same widget is checked
        // again afterwards, which shows that loaded pages are refreshed.
        auto* check = editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "versionCheck");
        QVERIFY(!check->checkBox->isChecked());
        prompt.pathAnswers.enqueue({path});
        prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        dialog.onImportSettings();
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), versionCheck);
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), internetAccess);
        // The loaded page shows the imported values.
        QCOMPARE(check->checkBox->isChecked(), versionCheck == QLatin1String("true"));
        if (logged.isEmpty())
            QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 0);
        else
            QVERIFY(lastExecText(prompt).contains(logged));
        // The file is asked for before the warning, so this request exists in every row, including
        // the one answered No.
        QCOMPARE(prompt.requestsOf(QStringLiteral("openFileName")).first().filter,
                 QStringLiteral("Settings file (*.xml)"));
    }

    // The export holds the values the pages show, before OK; the settings file is untouched.
    void exportHoldsEditedValues()
    {
        QString const path = QDir(_home->path()).filePath(QStringLiteral("export.xml"));
        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        // The edit is neither accepted nor written by the test, so the export itself has to
        // collect the editors' values.
        editorOf<BooleanSettingEditorWidget>(dialog.internetAccessPage, "versionCheck")->checkBox->click();
        prompt.pathAnswers.enqueue({path});
        dialog.onExportSettings();
        QVERIFY(lastExecText(prompt).contains(QStringLiteral("Successfully exported settings")));
        QVERIFY(TestSupport::readFile(path).contains("<versionCheck>false</versionCheck>"));
        // The reset left no settings file, so one found here would have been created by the
        // export.
        QVERIFY(!QFile::exists(configFile()));
        // The parent folders do not exist, so the file cannot be created and the export must
        // report the failure.
        prompt.pathAnswers.enqueue({QDir(_home->path()).filePath(QStringLiteral("no/such/folder/x.xml"))});
        dialog.onExportSettings();
        QVERIFY(lastExecText(prompt).contains(QStringLiteral("Failed to export the settings")));
    }

    void restartNoticeAfterALanguageChange_data()
    {
        QTest::addColumn<QString>("language");
        // The number of "message" requests expected after OK.
        QTest::addColumn<int>("notices");
        QTest::newRow("changed") << "de" << 1;
        QTest::newRow("unchanged") << "" << 0;
    }

    void restartNoticeAfterALanguageChange()
    {
        QFETCH(QString, language);
        QFETCH(int, notices);
        ScriptedUserPrompt prompt;
        SettingsDialog dialog;
        dialog.setCurrentPageId(UserInterfaceLanguageSettingsPage::id);
        // The hint in the dialog is shown as soon as the page opens, before any change; the
        // separate message after OK depends on a real change.
        QVERIFY(dialog.notificationLabel->text().contains(QStringLiteral("must be restarted")));
        auto* editor =
            editorOf<EnumSettingEditorWidget>(qobject_cast<CommonDialogSettingsPage*>(dialog.currentPage()), "locale");
        QVERIFY(editor);
        QCOMPARE(editor->selectedValues(), QList<QVariant>{QString()});
        // The button is found by the value it stores and not by its caption or position, so
        // translated or reordered languages do not break the test.
        for (ExtRadioButton* button : editor->radioButtons) {
            if (button->property("value").toString() == language)
                button->click();
        }
        dialog.accept();
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), notices);
        if (notices)
            QVERIFY(prompt.requestsOf(QStringLiteral("message")).first().text.contains(QStringLiteral("restarted")));
    }

    void artistNameBlocks()
    {
        SettingsDialog dialog;
        auto* page = pageOf<AutoTaggerArtistNameSettingsPage>(dialog);
        dialog.setCurrentPage(page);
        // Clicks the radio button that stores the value. A value without a button is ignored
        // silently, so the checks that follow have to prove the effect.
        auto const pick = [](EnumSettingEditorWidget* editor, int value) {
            for (ExtRadioButton* button : editor->radioButtons) {
                if (button->property("value").toInt() == value)
                    button->click();
            }
        };
        // The three localization blocks depend on both format editors together. They stay enabled
        // when the artist name format becomes 2, go off once the sortable format is 3 as well, and
        // come back when the artist name format changes to 1. The block for contributing artists
        // is not affected by the combination that disables the others.
        QVERIFY(blockEnabled(page->localizeArtistNamesEditor));
        pick(page->artistNameFormatEditor, 2);
        QVERIFY(blockEnabled(page->localizeArtistNamesEditor));
        pick(page->sortableArtistNameFormatEditor, 3);
        // The casts give the list elements one common type, which a braced list in a range-based
        // for loop needs.
        for (QWidget* editor : {static_cast<QWidget*>(page->localizeArtistNamesEditor),
                                static_cast<QWidget*>(page->localizeSpecialArtistNamesEditor),
                                static_cast<QWidget*>(page->standardizeArtistNameChangesEditor)})
            QVERIFY(!blockEnabled(editor));
        QVERIFY(blockEnabled(page->removeContributingArtistsEditor));
        pick(page->artistNameFormatEditor, 1);
        QVERIFY(blockEnabled(page->standardizeArtistNameChangesEditor));
    }

    // A stored format the editor does not offer selects nothing and counts as 0.
    void unofferedSortableFormat()
    {
        // The sortable format 2 has no radio button, so nothing is selected and the page treats it
        // as 0. Together with the artist name format 3 this must disable the localization block.
        QVERIFY(Settings::setValue(QStringLiteral("identification/sortableArtistNameFormat"), QStringLiteral("2")));
        QVERIFY(Settings::setValue(QStringLiteral("identification/artistNameFormat"), QStringLiteral("3")));
        SettingsDialog dialog;
        auto* page = pageOf<AutoTaggerArtistNameSettingsPage>(dialog);
        dialog.setCurrentPage(page);
        QVERIFY(page->sortableArtistNameFormatEditor->selectedValues().isEmpty());
        QVERIFY(!blockEnabled(page->localizeArtistNamesEditor));
    }

    void versionCheckFollowsInternetAccess()
    {
        QVERIFY(Settings::setValue(QStringLiteral("internetAccess"), QStringLiteral("false")));
        SettingsDialog dialog;
        InternetAccessSettingsPage* page = dialog.internetAccessPage;
        QVERIFY(!page->internetAccessEditor->checkBox->isChecked());
        QVERIFY(!blockEnabled(page->versionCheckEditor));
        // Switching internet access off disables the dependent editor but must not change its
        // value.
        QVERIFY(page->versionCheckEditor->checkBox->isChecked());
        page->internetAccessEditor->checkBox->click();
        QVERIFY(blockEnabled(page->versionCheckEditor));
        // The second click returns to the state with access off, so the save happens while
        // versionCheck is disabled. Its value true must still be stored, not replaced by false.
        page->internetAccessEditor->checkBox->click();
        dialog.accept();
        QCOMPARE(Settings::stringValue(QStringLiteral("internetAccess")), QStringLiteral("false"));
        QCOMPARE(Settings::stringValue(QStringLiteral("versionCheck")), QStringLiteral("true"));
    }

    void downloadPageNeedsInternetAccess()
    {
        QVERIFY(Settings::setValue(QStringLiteral("internetAccess"), QStringLiteral("false")));
        SettingsDialog dialog;
        dialog.setCurrentPageId(ArtworkDownloadSettingsPage::id);
        auto* page = pageOf<ArtworkDownloadSettingsPage>(dialog);
        QVERIFY(!page->isEnabled());
        // A page that is unavailable does not make the settings invalid, so OK stays usable. The
        // notification links to the page where access can be switched on.
        QVERIFY(dialog.okButton->isEnabled());
        QVERIFY(dialog.notificationLabel->text().contains(QStringLiteral("href='internetAccess'")));

        dialog.setCurrentPageId(InternetAccessSettingsPage::id);
        // The new value exists only in the editor at this point. Returning to the download page
        // must pick it up without OK having been pressed.
        dialog.internetAccessPage->internetAccessEditor->checkBox->click();
        dialog.setCurrentPageId(ArtworkDownloadSettingsPage::id);
        QVERIFY(page->isEnabled());
        QVERIFY(!dialog.notificationLabel->text().contains(QStringLiteral("internetAccess")));
        // Types follow the download switch (a disabled page takes no clicks, so only now).
        QVERIFY(!blockEnabled(page->typesEditor));
        page->downloadEditor->checkBox->click();
        QVERIFY(blockEnabled(page->typesEditor));
    }

    void downloadTypesOrder()
    {
        SettingsDialog dialog;
        auto* page = pageOf<ArtworkDownloadSettingsPage>(dialog);
        // The page is never shown in this test, so it is loaded by hand; accept() still has to
        // save its changes.
        page->load();
        QCOMPARE(page->typesEditor->checkBoxes.size(), 13);
        QCOMPARE(page->typesEditor->checkBoxes.last()->text(), QStringLiteral("Other"));
        QCOMPARE(page->typesEditor->selectedValues(), (QList<QVariant>{1, 2}));
        // The types take clicks only while downloading is on.
        page->downloadEditor->checkBox->click();
        // The selection starts as 1 and 2. This click removes 2 and the next one adds "Other",
        // whose value is 8 although it is the thirteenth box, so "1,8" is stored: values, not
        // positions.
        page->typesEditor->checkBoxes[1]->click();
        page->typesEditor->checkBoxes.last()->click();
        dialog.accept();
        QCOMPARE(Settings::stringValue(QStringLiteral("artwork/download/types")), QStringLiteral("1,8"));
    }

    void distortChoiceFollowsSquaring()
    {
        SettingsDialog dialog;
        auto* page = pageOf<ArtworkResizingSettingsPage>(dialog);
        dialog.setCurrentPage(page);
        QVERIFY(page->forceSquareEditor->checkBox->isChecked());
        QVERIFY(blockEnabled(page->distortEditor));
        // The choice has to be made before squaring is switched off, because a disabled button
        // ignores click(). The save must then keep true although the editor is disabled by that
        // time.
        page->distortEditor->radioButtons.first()->click();
        page->forceSquareEditor->checkBox->click();
        QVERIFY(!blockEnabled(page->distortEditor));
        dialog.accept();
        QCOMPARE(Settings::stringValue(QStringLiteral("artwork/size/distort")), QStringLiteral("true"));
        QVERIFY(Settings::boolValue(QStringLiteral("artwork/size/distort")));
    }

    // Without the file name column OK is disabled, also while another page is shown.
    void fileNameColumnIsRequired()
    {
        SettingsDialog dialog;
        dialog.setCurrentPageId(UserInterfaceColumnsSettingsPage::id);
        auto* page = pageOf<UserInterfaceColumnsSettingsPage>(dialog);
        ModelDataTypeListWidget* list = page->columnsEditor->listWidget;
        QVERIFY(dialog.okButton->isEnabled());
        QList<ModelDataType> types = list->dataTypes();
        // The file name column comes first in the default list; taking it out leaves the other
        // columns in their order.
        ModelDataType const fileName = types.takeFirst();
        list->setDataTypes(types);
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(dialog.notificationLabel->text().contains(QStringLiteral("file name column must always be visible")));
        // OK belongs to the whole dialog, so leaving the invalid page must not enable it again.
        dialog.setCurrentPageId(InternetAccessSettingsPage::id);
        QVERIFY(!dialog.okButton->isEnabled());
        // The column is put back at the end, which shows that its presence matters and not its
        // position. OK must recover at once, while the columns page is still hidden.
        list->setDataTypes(types + QList<ModelDataType>{fileName});
        QVERIFY(dialog.okButton->isEnabled());
    }
};

// The test class is defined in a source file and uses Q_OBJECT, so the generated moc code has to
// be included after the class definition.
BRINDLE_TEST(TestSettingsDialog)
#include "TestSettingsDialog.moc"
