/*
 * Drives the library editor, the list dialog, the settings pages and the two wizards through their
 * own widgets, then checks what reached the library object, the settings and the disk. Tests that
 * expect a modal dialog put a ScriptedUserPrompt in place first, which answers it from a handler
 * or a queue of buttons and records it for later checks. Settings and the library registry are
 * global to the process, so init() resets them and deletes the settings file before each test row.
 * Folders live in a temporary directory made by the test itself. Where a root must turn out
 * impossible to create, a plain file or an immutable folder stands in the way.
 */
#include "tests/support/TestSupport.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/library/pages/AddNewLibraryWizard.h"
#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"
#include "app/library/pages/LibraryConfigDialog.h"
#include "app/library/pages/LibraryDuplicateSettingsPages.h"
#include "app/library/pages/LibraryEditorDialog.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/library/pages/StartupWizard.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ImageHandler.h"
#include "app/settings/ImageSizeSettingEditorWidget.h"
#include "app/shell/common/LegalInfoDialog.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/io/FileSystemCase.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/dialogs/CommonDialogNavigationPage.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtRadioButton.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include <memory>


namespace {

// Keeps the order of the notifications, so a comparison with an expected list checks their number
// and sequence as well as their wording.
QStringList notificationTexts(CommonDialogPage::InputStatus const& status)
{
    QStringList texts;
    for (UserNotification const& notification : status.notifications)
        texts.append(notification.text);
    return texts;
}

// Passes the same flag to toString() as the expected texts with arguments further down do, so both
// kinds of expectation are rendered alike before they are compared with what a page shows.
QString uiText(unsigned int id)
{
    return UiString(id).toString(true);
}

// A stored library below the folder, with a file in its root when filled.
MusicLibrary* storedLibrary(QString const& root, bool filled)
{
    // Returned as a bare pointer that no caller here deletes. After writeToSettings() the object
    // can be reached through the registry: libraryListSaveFails() gets this very pointer back from
    // MusicLibrary::defaultLibrary().
    auto* library = new FsMusicLibrary();
    library->restoreDefaultSettings();
    library->name = QStringLiteral("Stored");
    library->rootPath = root;
    // The root is made even when the library is not to be filled, so an unfilled library has an
    // empty folder. A test that needs a missing folder removes it again itself.
    QDir().mkpath(root);
    if (filled) {
        QDir().mkpath(root + QStringLiteral("/Artists/A"));
        TestSupport::writeFile(root + QStringLiteral("/Artists/A/song.mp3"), "music");
    }
    // Comes last, once the name and root are set, because the dialogs under test work on a library
    // that the settings already hold.
    library->writeToSettings();
    return library;
}

// Makes a file immutable while it lives (needs the right to; tests skip otherwise).
struct ImmutableFile
{
    QString path;
    bool made = false;
    explicit ImmutableFile(QString const& file)
        : path(file)
    {
        // QProcess::execute() gives a negative value when the program cannot be started, so a
        // system without chattr leaves made false in the same way as a refused call does. Callers
        // look at made and skip the test.
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    // Takes the flag off again, but just when the constructor set it. An immutable folder cannot
    // be deleted, so an object of this type is declared after the QTemporaryDir it lies in: locals
    // are destroyed in reverse order, and the flag is gone before the directory is cleaned up.
    ~ImmutableFile()
    {
        if (made)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once for each row and reads the
// columns with QFETCH. Column names and types must match between the two.
class TestLibraryDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Path of the settings file inside the temporary home, set once in initTestCase(). Tests read
    // the file to see what was really saved, and some take its absence as proof that nothing was.
    QString _config;

private slots:
    void initTestCase()
    {
        // The home is switched before initProgram(), so whatever the initialisation looks up from
        // the home directory finds the temporary one.
        _config = AppTestUtil::useTemporaryHome();
        AppTestUtil::initProgram();
    }

    void init()
    {
        // Runs before each test function and each data row. The settings in memory and the file
        // are separate, so both are cleared; remove() simply returns false when there is no file
        // yet.
        LibraryTestUtil::resetSettings();
        QFile::remove(_config);
    }

    void duplicateActionPage_data()
    {
        // "stored" is the strategy the library has before the page loads, "choose" the index of
        // the button to click (-1 clicks none), and "written" the strategy expected after
        // writeSettings(). A notice of 0 means that the page must say nothing.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<unsigned int>("notice");
        QTest::addColumn<int>("written");
        QTest::newRow("leave") << 1 << 0 << QString() << true << 0u << 0;
        QTest::newRow("folder") << 0 << 1 << QStringLiteral("Dups\\Old") << true << 0u << 1;
        // The folder is two blanks, not an empty string, so the test does type it into the field.
        // It counts as empty once trimmed and is refused. The strategy is still expected as 2,
        // because the test calls writeSettings() whatever the input status says.
        QTest::newRow("organised, empty folder") << 1 << 2 << QStringLiteral("  ") << false << 0xe7cca2eeu << 2;
        QTest::newRow("absolute folder") << 1 << 1 << QStringLiteral("/x") << false << 0x3a4adc90u << 1;
        QTest::newRow("parent folder") << 1 << 1 << QStringLiteral("../x") << false << 0x5d2e8b71u << 1;
        // The root itself: the duplicates would stand among the library's files.
        QTest::newRow("the root, organised") << 1 << 2 << QStringLiteral(".") << false << 0x5d2e8b71u << 2;
        QTest::newRow("the root with a slash") << 1 << 1 << QStringLiteral("./") << false << 0x5d2e8b71u << 1;
        QTest::newRow("a folder below the root") << 1 << 1 << QStringLiteral("./Dups") << true << 0u << 1;
        // Where the library keeps the files it is replacing: every duplicate would be refused.
        QTest::newRow("the set-aside folder") << 1 << 2 << QStringLiteral(".Brindletune-Aside\\Dups") << false
                                              << 0xd9cf1c7eu << 2;
        QTest::newRow("a folder of a similar name") << 1 << 1 << QStringLiteral(".brindletune-aside2") << true << 0u
                                                    << 1;
        QTest::newRow("delete warns") << 1 << 3 << QString() << true << 0xb5c8dcf9u << 3;
        // 9 matches none of the buttons and the test clicks none, so the page is left without a
        // choice. Writing it back is expected to give 4, not the 9 that was stored.
        QTest::newRow("stored outside 0-3") << 9 << -1 << QStringLiteral("Dups") << true << 0u << 4;
    }

    void duplicateActionPage()
    {
        QFETCH(int, stored);
        QFETCH(int, choose);
        QFETCH(QString, folder);
        QFETCH(bool, acceptable);
        QFETCH(unsigned int, notice);
        QFETCH(int, written);
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = QStringLiteral("/music/lib");
        library.duplicateResolutionStrategy = stored;
        LibraryDuplicateActionSettingsPage page(&library);
        // The page is told of a root that differs from library.rootPath, as happens when the user
        // has typed a new one on another page. The label must show /music/new although the library
        // still says /music/lib.
        page.onRootPathChanged(QStringLiteral("/music/new"));
        page.load();
        QCOMPARE(page.rootLabel()->text(), QDir::toNativeSeparators(QStringLiteral("/music/new")));
        if (choose >= 0)
            page.actionChoices().at(choose)->click();
        else
            QVERIFY(!page.subfolderEdit()->isEnabled());
        // Compares each button's own "value" property with the index that was clicked, which also
        // ties the order of the buttons to the stored numbers. With choose at -1 no value matches,
        // so no button may be checked.
        for (ExtRadioButton* choice : page.actionChoices())
            QCOMPARE(choice->isChecked(), choice->property("value").toInt() == choose);
        QCOMPARE(page.subfolderEdit()->isEnabled(), choose == 1 || choose == 2);
        // setText() also works on a disabled field. The row with strategy 9 relies on that: its
        // folder field is closed, yet "Dups" is put in and must come back from writeSettings().
        if (!folder.isEmpty())
            page.subfolderEdit()->setText(folder);
        CommonDialogPage::InputStatus const status = page.inputStatus();
        QCOMPARE(status.acceptable, acceptable);
        // The whole list is compared, so a second, unexpected notice fails the row just as a
        // missing one does.
        if (notice)
            QCOMPARE(notificationTexts(status), QStringList{uiText(notice)});
        else
            QVERIFY(status.notifications.isEmpty());
        page.writeSettings();
        QCOMPARE(library.duplicateResolutionStrategy, written);
        // The path is stored trimmed and with forward slashes: a typed Dups\Old is expected as
        // Dups/Old, and the row of two blanks gives an empty path.
        if (!folder.isEmpty())
            QCOMPARE(library.duplicateSubfolderPath, FileSystem::toSlashSeparators(folder.trimmed()));
    }

    void resolutionPage()
    {
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        // The rest of the test counts on starting with exactly one condition, so a change of the
        // defaults is reported here instead of in the row checks further down.
        QCOMPARE(library.duplicateResolutionConditions.size(), 1);
        LibraryDuplicateResolutionSettingsPage page(&library);
        page.load();
        QCOMPARE(page.conditionList()->count(), 1);
        QCOMPARE(page.conditionList()->item(0)->text(), QStringLiteral("Priority 1: Keep file where file size is larger"));
        QVERIFY(!page.removeButton()->isEnabled());
        QVERIFY(page.addButton()->isEnabled());

        // The add button opens the condition editor; its condition goes last and is selected.
        ScriptedUserPrompt prompt;
        QString opened;
        // Called while the click on the add button is still running, in place of a dialog waiting
        // for a user. The class name is recorded first, so that a wrong dialog is turned down here
        // and then reported by name in the comparison after the click.
        prompt.dialogHandler = [&opened](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            auto* editor = qobject_cast<DuplicateResolutionConditionEditorDialog*>(dialog);
            if (!editor)
                return int(QDialog::Rejected);
            // Set directly on the editor instead of through its widgets. KeepSmaller differs from
            // the default condition, which keeps the larger file, and that difference is what lets
            // the later checks tell the two rows apart.
            editor->condition = {ModelDataType::audioAttribute(1), DuplicateResolutionCondition::KeepSmaller, QVariant(0)};
            return int(QDialog::Accepted);
        };
        page.addButton()->click();
        QCOMPARE(opened, QStringLiteral("DuplicateResolutionConditionEditorDialog"));
        QCOMPARE(page.conditionList()->count(), 2);
        QCOMPARE(page.conditionList()->currentRow(), 1);
        QVERIFY(page.upButton()->isEnabled());
        QVERIFY(!page.downButton()->isEnabled());
        // The rows go from larger, smaller to smaller, larger, and the selection travels with the
        // moved row from 1 to 0. The "Priority n" prefix belongs to the position, so both texts
        // are renumbered. The move down below restores the first order.
        page.upButton()->click();
        QCOMPARE(page.conditionList()->currentRow(), 0);
        QVERIFY(page.conditionList()->item(0)->text().startsWith(QStringLiteral("Priority 1: ")));
        QVERIFY(page.conditionList()->item(0)->text().contains(QStringLiteral("smaller")));
        QVERIFY(page.conditionList()->item(1)->text().startsWith(QStringLiteral("Priority 2: ")));
        page.downButton()->click();
        QCOMPARE(page.conditionList()->currentRow(), 1);
        // After the move down, row 0 is the default condition again. Removing it leaves just the
        // added one, and no row is selected afterwards, so the three buttons that act on a row
        // must be disabled.
        page.conditionList()->setCurrentRow(0);
        page.removeButton()->click();
        QCOMPARE(page.conditionList()->count(), 1);
        QCOMPARE(page.conditionList()->currentRow(), -1);
        QVERIFY(!page.removeButton()->isEnabled() && !page.upButton()->isEnabled() && !page.downButton()->isEnabled());
        // Nothing reaches the library before the host accepts.
        QCOMPARE(library.duplicateResolutionConditions.size(), 1);
        // The count is 1 both before and after writing, since one condition was added and one
        // removed. The type check that follows is what proves the page's list replaced the
        // library's.
        page.writeSettings();
        QCOMPARE(library.duplicateResolutionConditions.size(), 1);
        QCOMPARE(library.duplicateResolutionConditions.first().type, int(DuplicateResolutionCondition::KeepSmaller));
    }

    void generalPageInput_data()
    {
        // "stored" decides whether the library has an id already. In "path" the text <dir> stands
        // for the temporary directory, which does not exist yet when the table is built. "notices"
        // lists ids in the order the page must show them.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QList<unsigned int>>("notices");
        QString const full = QStringLiteral("<dir>/full");
        // The rows for a new library carry 0xb34ceeec as their last notice and the rows for a
        // stored one do not. Having a notice does not by itself make the input unacceptable, as
        // this row shows.
        QTest::newRow("new library, missing folder")
            << false << QStringLiteral("Lib") << QStringLiteral("<dir>/missing") << true
            << QList<unsigned int>{0x28c040b1, 0xb34ceeec};
        // A refused name does not end the check: the notice about the missing folder is still
        // expected after the one about the name.
        QTest::newRow("empty name") << true << QStringLiteral("  ") << QStringLiteral("<dir>/missing") << false
                                    << QList<unsigned int>{0xc0bfc065, 0x28c040b1};
        QTest::newRow("empty path") << true << QStringLiteral("Lib") << QString() << false
                                    << QList<unsigned int>{0xe7cca2ee};
        QTest::newRow("relative") << true << QStringLiteral("Lib") << QStringLiteral("music\\lib") << false
                                  << QList<unsigned int>{0xa715f27f};
        QTest::newRow("full folder warns") << true << QStringLiteral("Lib") << full << true
                                           << QList<unsigned int>{0x5e7a139d};
        QTest::newRow("backslashes") << true << QStringLiteral("Lib") << QStringLiteral("<dir>\\missing") << true
                                     << QList<unsigned int>{0x28c040b1};
        // No folder can be made where a file stands: said at once, not at the end of a wizard.
        QTest::newRow("new library, a file") << false << QStringLiteral("Lib") << QStringLiteral("<dir>/full/x") << false
                                             << QList<unsigned int>{LibraryGeneralSettingsPage::pathNamesFileId, 0xb34ceeec};
        QTest::newRow("new library, below a file")
            << false << QStringLiteral("Lib") << QStringLiteral("<dir>/full/x/lib") << false
            << QList<unsigned int>{LibraryGeneralSettingsPage::pathNamesFileId, 0xb34ceeec};
        QTest::newRow("stored, moved onto a file") << true << QStringLiteral("Lib") << QStringLiteral("<dir>/full/x")
                                                   << false << QList<unsigned int>{LibraryGeneralSettingsPage::pathNamesFileId};
    }

    void generalPageInput()
    {
        QFETCH(bool, stored);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, acceptable);
        QFETCH(QList<unsigned int>, notices);
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("full")));
        TestSupport::writeFile(dir.filePath(QStringLiteral("full/x")), "x");
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = dir.filePath(QStringLiteral("lib"));
        // An id of -1 marks a library that is not registered; 5 merely serves as the id of one
        // that is. The page picks its title by this, and the title is checked even before load().
        library.id = stored ? 5 : -1;
        LibraryGeneralSettingsPage page(&library);
        QCOMPARE(page.title(), uiText(stored ? 0x9fcdc338 : 0xe38faa7f));
        page.load();
        QString typed = path;
        typed.replace(QStringLiteral("<dir>"), dir.path());
        page.nameEdit()->setText(name);
        page.rootPathEdit()->setText(typed);
        // The page must leave the text as typed, for instance with the backslash of the
        // "backslashes" row, and convert it just for its own use.
        QCOMPARE(page.rootPathEdit()->text(), typed);
        CommonDialogPage::InputStatus const status = page.inputStatus();
        QCOMPARE(status.acceptable, acceptable);
        QStringList expected;
        // One notice takes an argument, the file that is in the way. Expected is that file and not
        // the typed path: for <dir>/full/x/lib the page must still name <dir>/full/x.
        for (unsigned int id : notices) {
            expected.append(id == LibraryGeneralSettingsPage::pathNamesFileId
                                ? UiString(id).arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("full/x")))).toString(true)
                                : uiText(id));
        }
        QCOMPARE(notificationTexts(status), expected);
        // The old root, <dir>/lib, was never created here, so there are no files to move and the
        // question must stay away even in rows that change the root.
        QVERIFY(!page.moveQuestionOffered());
    }

    // The root is the folder as typed when one of that name exists, blanks at its ends included;
    // blanks around a path that names no folder yet are no part of the folder to be made.
    void rootPathAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("root");
        QTest::newRow("plain") << QStringLiteral("<dir>/lib") << QStringLiteral("<dir>/lib");
        QTest::newRow("blanks around a new folder") << QStringLiteral("  <dir>/new lib ") << QStringLiteral("<dir>/new lib");
        // The folder "Album " exists under that exact name, so its trailing blank is part of the
        // name and must survive.
        QTest::newRow("a folder ending in a blank") << QStringLiteral("<dir>/Album ") << QStringLiteral("<dir>/Album ");
        QTest::newRow("a folder beginning with a blank") << QStringLiteral("<dir>/ Album")
                                                         << QStringLiteral("<dir>/ Album");
        // Both rules meet here. "Album " exists and keeps its blank, while "new " names nothing
        // yet and loses the one at the end of the path, which gives "<dir>/Album /new".
        QTest::newRow("inside a folder ending in a blank")
            << QStringLiteral("<dir>/Album /new ") << QStringLiteral("<dir>/Album /new");
    }

    void rootPathAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, root);
        QTemporaryDir dir;
        // Both folders must exist before the path is typed, because the expected root depends on
        // what is on the disk at that moment.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Album "))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral(" Album"))));
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = dir.filePath(QStringLiteral("lib"));
        LibraryGeneralSettingsPage page(&library);
        page.load();
        // replace() changes the string in place and returns it. QFETCH has copied the value out of
        // the table, so the row itself keeps its <dir> marker.
        page.rootPathEdit()->setText(typed.replace(QStringLiteral("<dir>"), dir.path()));
        QCOMPARE(page.newRootPath(), root.replace(QStringLiteral("<dir>"), dir.path()));
    }

    // A stored library whose unchanged root cannot be made (its drive is away) keeps it, and the
    // other edits are written all the same; so does one whose new root cannot be made.
    void editorClosesWhenTheRootCannotBeMade_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("unchanged root") << false;
        QTest::newRow("new root") << true;
    }

    void editorClosesWhenTheRootCannotBeMade()
    {
        QFETCH(bool, changed);
        QTemporaryDir dir;
        QString const root = dir.filePath(QStringLiteral("drive/lib"));
        MusicLibrary* library = storedLibrary(root, false);
        QString target = root;
        // Held by pointer because just one of the two rows locks a folder. It is declared after
        // dir, so the immutable flag is lifted before the temporary directory is removed.
        std::unique_ptr<ImmutableFile> locked;
        if (changed) {
            QDir().mkpath(dir.filePath(QStringLiteral("locked")));
            target = dir.filePath(QStringLiteral("locked/lib"));
            if (!TestSupport::runningAsRoot())
                QSKIP("needs root rights to make a folder immutable");
            // With the flag set on a folder no entry can be made in it, not even by root, so
            // creating locked/lib fails although nothing stands at that path.
            locked = std::make_unique<ImmutableFile>(dir.filePath(QStringLiteral("locked")));
            if (!locked->made)
                QSKIP("the folder cannot be made immutable here");
        } else {
            // The drive is away; a file stands where its folder was.
            QDir(dir.filePath(QStringLiteral("drive"))).removeRecursively();
            // A folder cannot be made below a plain file, so creating drive/lib fails for any
            // user, and this row needs no special rights.
            TestSupport::writeFile(dir.filePath(QStringLiteral("drive")), "not a folder");
        }
        ScriptedUserPrompt prompt;
        LibraryEditorDialog dialog(library);
        dialog.show();
        dialog.generalPage()->nameEdit()->setText(QStringLiteral("Renamed"));
        dialog.generalPage()->rootPathEdit()->setText(target);
        // In the unchanged row the root now lies below a file. generalPageInput() shows such a
        // path being refused when the root is changed to it, but a root left as it was must not
        // hold OK back.
        QVERIFY(dialog.okButton->isEnabled());
        dialog.okButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The failure is reported in one log dialog, and the editor closes as accepted all the
        // same. The new name is kept, while the root stays the old one in both rows, so the target
        // that could not be made is not taken over.
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).first().dialogClass, QStringLiteral("LogMessageDialog"));
        QCOMPARE(library->name, QStringLiteral("Renamed"));
        QCOMPARE(library->rootPath, root);
    }

    // An advanced pattern typed with a syntax error holds OK back, with the parser's reason.
    void editorWaitsForAPatternThatParses()
    {
        QTemporaryDir dir;
        MusicLibrary* library = storedLibrary(dir.filePath(QStringLiteral("lib")), false);
        // A copy, not a reference, since OK writes into the library's own pattern and the folder
        // part is compared with its former state at the end.
        NamingPattern const before = library->singleArtistAlbumsPattern;
        LibraryEditorDialog dialog(library);
        dialog.show();
        auto* album = dialog.findChild<LibraryAlbumRenamingSettingsPage*>();
        // Pages are loaded when they are shown, and pages never shown are not written, as
        // editorWritesShownPagesOnly() checks. The page is therefore opened before its widgets are
        // used.
        dialog.showPage(album, CommonDialogPage::Direct);
        auto* file = album->findChild<FilePatternEditorWidget*>();
        QVERIFY(file);
        file->advancedRadioButton()->click();
        QVERIFY(file->advancedRadioButton()->isChecked());
        ContentAssistLineEdit* edit = file->advancedEditor()->lineEdits().first();
        // With the whole text selected, the first key typed replaces the old pattern. The new one
        // lacks the bracket that closes $num(.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("$num(%trackNumber%,2 - %title%"));
        // QTRY_VERIFY keeps the event loop running and tries again until a time limit, so the test
        // does not depend on whether the button changes at once or a little later.
        QTRY_VERIFY(!dialog.okButton->isEnabled());
        QVERIFY(dialog.notificationLabel->text().contains(QStringLiteral("position")));
        // Puts the caret right behind the 2, at position 20, so that the single bracket typed next
        // completes the pattern to "$num(%trackNumber%,2) - %title%".
        edit->setCursorPosition(QStringLiteral("$num(%trackNumber%,2").size());
        QTest::keyClicks(edit, QStringLiteral(")"));
        QTRY_VERIFY(dialog.okButton->isEnabled());
        dialog.okButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(library->singleArtistAlbumsPattern.file.levels,
                 (QList<QStringList>{{QStringLiteral("$num(%trackNumber%,2) - %title%")}}));
        // The edit touched the file part alone, so the folder part of the same pattern must come
        // through OK unchanged.
        QVERIFY(library->singleArtistAlbumsPattern.folder == before.folder);
    }

    void moveQuestion_data()
    {
        // "oldState" says what is left at the old root, and "caseSensitivity" is -1 to keep the
        // file system's own behaviour or a Qt::CaseSensitivity value to force one. Moving is
        // offered just when the old folder holds files and the new path is a different folder: LIB
        // differs from lib where case counts and is the same folder where it does not.
        QTest::addColumn<QString>("oldState");
        QTest::addColumn<QString>("newRoot");
        QTest::addColumn<int>("caseSensitivity");
        QTest::addColumn<bool>("offered");
        QTest::newRow("files, moved") << QStringLiteral("filled") << QStringLiteral("moved") << -1 << true;
        QTest::newRow("empty old folder") << QStringLiteral("empty") << QStringLiteral("moved") << -1 << false;
        QTest::newRow("missing old folder") << QStringLiteral("missing") << QStringLiteral("moved") << -1 << false;
        QTest::newRow("case, sensitive") << QStringLiteral("filled") << QStringLiteral("LIB") << int(Qt::CaseSensitive)
                                         << true;
        QTest::newRow("case, insensitive") << QStringLiteral("filled") << QStringLiteral("LIB")
                                           << int(Qt::CaseInsensitive) << false;
        QTest::newRow("name only") << QStringLiteral("filled") << QStringLiteral("lib") << -1 << false;
    }

    void moveQuestion()
    {
        QFETCH(QString, oldState);
        QFETCH(QString, newRoot);
        QFETCH(int, caseSensitivity);
        QFETCH(bool, offered);
        QTemporaryDir dir;
        QString const root = dir.filePath(QStringLiteral("lib"));
        MusicLibrary* library = storedLibrary(root, oldState == QLatin1String("filled"));
        if (oldState == QLatin1String("missing"))
            QDir(root).removeRecursively();
        // Qt::CaseInsensitive is 0 and Qt::CaseSensitive is 1, so -1 is free to mean that nothing
        // is overridden.
        if (caseSensitivity >= 0)
            FileSystemCase::overrideCaseSensitivity(caseSensitivity);
        LibraryEditorDialog dialog(library);
        LibraryGeneralSettingsPage* page = dialog.generalPage();
        QVERIFY(page->isLoaded());
        page->rootPathEdit()->setText(dir.filePath(newRoot));
        // The override is global and is taken back before the comparisons that follow, because a
        // failed QCOMPARE leaves the function at once and would carry it into later tests.
        if (caseSensitivity >= 0)
            FileSystemCase::overrideCaseSensitivity(-1);
        QCOMPARE(page->moveQuestionOffered(), offered);
        // isVisible() is false for a widget whose window is hidden, so the dialog has to be shown
        // before the choices can be checked.
        dialog.show();
        QCOMPARE(page->moveChoice()->isVisible(), offered);
        QCOMPARE(page->keepChoice()->isVisible(), offered);
        if (offered) {
            QVERIFY(page->moveChoice()->isChecked());
            // The label may break after each separator; its text reads as the two folders.
            QCOMPARE(page->folderLabel()->text().remove(QChar(0x200b)),
                     QStringLiteral("Old folder: %1\nNew folder: %2")
                         .arg(QDir::toNativeSeparators(root), QDir::toNativeSeparators(dir.filePath(newRoot))));
        }
    }

    // Old and new folders far wider than a screen break between their folders: the editor's least
    // width does not follow them, so its buttons stay on the screen.
    void moveQuestionWithLongFolders()
    {
        QTemporaryDir dir;
        QString root = dir.filePath(QStringLiteral("lib"));
        // Each turn adds 28 characters, so the path ends up at least 400 and at most 427 long.
        // Many short folders are used instead of one long name because file systems limit the
        // length of a single name, and because the text is to break between folders.
        while (root.size() < 400)
            root += QStringLiteral("/SortedMusicOfTheWholeFamily");
        // Filled, since an empty old folder would not bring up the question and its label.
        MusicLibrary* library = storedLibrary(root, true);
        LibraryEditorDialog dialog(library);
        LibraryGeneralSettingsPage* page = dialog.generalPage();
        QVERIFY(page->isLoaded());
        page->rootPathEdit()->setText(root + QStringLiteral("Moved"));
        QVERIFY(page->moveQuestionOffered());
        dialog.show();
        QVERIFY(page->folderLabel()->isVisible());
        int const pathWidth = QFontMetrics(page->folderLabel()->font()).horizontalAdvance(root);
        // A label that could not break would need at least the width of the whole path. A least
        // width under half of that shows that the long text does not set the size of the dialog.
        QVERIFY2(dialog.minimumSizeHint().width() < pathWidth / 2,
                 qPrintable(QStringLiteral("%1 for a path of %2").arg(dialog.minimumSizeHint().width()).arg(pathWidth)));
    }

    void editorRelocates_data()
    {
        // "fail" is the expected outcome and "unfinished" one of its two causes. The last row sets
        // both, because a record left by another relocation must stop the new one without any
        // injected failure.
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("unfinished");
        QTest::newRow("move") << false << false << false;
        QTest::newRow("keep") << true << false << false;
        QTest::newRow("move fails") << false << true << false;
        QTest::newRow("another relocation unfinished") << false << true << true;
    }

    void editorRelocates()
    {
        QFETCH(bool, keep);
        QFETCH(bool, fail);
        QFETCH(bool, unfinished);
        QTemporaryDir dir;
        QString const root = dir.filePath(QStringLiteral("lib"));
        QString const target = dir.filePath(QStringLiteral("target"));
        MusicLibrary* library = storedLibrary(root, true);
        // An existing target: the files go entry by entry, where the test can make the move fail.
        QDir().mkpath(target);
        // The record of a relocation that is not finished, which the new one must not replace.
        QString const journal = LibraryRelocationJournal::pathBeside(BrindletuneAppSettings::configFile());
        // Kept as exact bytes, because the test compares the file with them at the end to show
        // that the record was neither replaced nor rewritten.
        QByteArray const record = "<relocation><library>7</library><oldRoot>/a</oldRoot><newRoot>/b</newRoot>"
                                  "<strategy>wholeFolder</strategy><step>moving</step></relocation>";
        if (unfinished) {
            QDir().mkpath(QFileInfo(journal).path());
            TestSupport::writeFile(journal, record);
        }
        // A failed check returns early, so the record is removed by a guard and not by a last
        // statement. Left behind, it would stop relocations in later tests.
        auto const dropJournal = qScopeGuard([&journal] { QFile::remove(journal); });
        ScriptedUserPrompt prompt;
        LibraryEditorDialog dialog(library);
        dialog.generalPage()->nameEdit()->setText(QStringLiteral("Renamed"));
        dialog.generalPage()->rootPathEdit()->setText(target);
        QVERIFY(dialog.generalPage()->moveQuestionOffered());
        if (keep)
            dialog.generalPage()->keepChoice()->setChecked(true);
        // The flag is static and so outlives the dialog; it is set just around accept(). It stays
        // off in the "unfinished" row, so that the failure seen there can come from the record
        // alone.
        LibraryGeneralSettingsPage::failRelocationForTests = fail && !unfinished;
        dialog.accept();
        LibraryGeneralSettingsPage::failRelocationForTests = false;
        QCOMPARE(dialog.result() == QDialog::Accepted, !fail);
        // "move" takes the song to the target and "keep" leaves it in the old folder, yet both
        // change rootPath to the target. A failure leaves the song and rootPath where they were.
        // Checking both places also catches a file that was copied and not moved.
        bool const moved = !keep && !fail;
        QCOMPARE(QFileInfo::exists(target + QStringLiteral("/Artists/A/song.mp3")), moved);
        QCOMPARE(QFileInfo::exists(root + QStringLiteral("/Artists/A/song.mp3")), !moved);
        QCOMPARE(library->rootPath, fail ? root : target);
        // A failed move shows its log, and nothing of the dialog was written.
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), fail ? 1 : 0);
        QCOMPARE(library->name, fail ? QStringLiteral("Stored") : QStringLiteral("Renamed"));
        if (fail) {
            // Its headline is what went wrong, not the line that says what was put back.
            unsigned int const failure = unfinished ? LibraryRelocationThread::unfinishedRecordId
                                                    : LibraryRelocationThread::injectedFailureId;
            QString const headline = prompt.requestsOf(QStringLiteral("exec")).first().text;
            QVERIFY2(headline.startsWith(QStringLiteral("<p>") + UiString::message(failure, {QDir::toNativeSeparators(journal)}).toHtmlEscaped()),
                     qPrintable(headline));
        }
        // When no record was written both sides are empty and the line checks nothing. In the
        // "unfinished" row the file must hold the same bytes as before.
        QCOMPARE(unfinished ? TestSupport::readFile(journal) : QByteArray(), unfinished ? record : QByteArray());
    }

    void editorWritesShownPagesOnly()
    {
        QTemporaryDir dir;
        MusicLibrary* library = storedLibrary(dir.filePath(QStringLiteral("lib")), false);
        // storedLibrary() has made the root, so it is removed to let the check after accept() show
        // that the editor creates it again.
        QDir(library->rootPath).removeRecursively();
        // These two values belong to pages that are not opened. They are set on the library before
        // the dialog is built, so a page written without having been loaded would replace them
        // with the state of its blank widgets. 3 is also not the default strategy, which
        // newLibraryWizard() shows to be 1.
        library->retagFiles = false;
        library->duplicateResolutionStrategy = 3;
        LibraryEditorDialog dialog(library);
        dialog.setCurrentPageId(LibraryEditorDialog::renamingPageId);
        QCOMPARE(dialog.currentPage()->title(), uiText(0x228ddb01));
        auto* album = dialog.findChild<LibraryAlbumRenamingSettingsPage*>();
        QVERIFY(!album->isLoaded());
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The general page, loaded while the dialog was built, made sure the root exists.
        QVERIFY(QFileInfo(library->rootPath).isDir());
        QVERIFY(!library->retagFiles);
        QCOMPARE(library->duplicateResolutionStrategy, 3);
    }

    void newLibraryWizard_data()
    {
        // "configure" goes through the detail pages and edits them. "backToDefaults" then walks
        // back and picks the defaults after all, which must undo edits already made.
        QTest::addColumn<bool>("configure");
        QTest::addColumn<bool>("backToDefaults");
        QTest::newRow("defaults") << false << false;
        QTest::newRow("configured") << true << false;
        QTest::newRow("configured, then defaults") << true << true;
    }

    void newLibraryWizard()
    {
        QFETCH(bool, configure);
        QFETCH(bool, backToDefaults);
        QTemporaryDir dir;
        // Neither new nor new/lib exists, so the wizard has to make both levels when it finishes.
        QString const root = dir.filePath(QStringLiteral("new/lib"));
        AddNewLibraryWizard wizard;
        wizard.show();
        // QCOMPARE wants both sides to have the same type, hence the casts of the page members to
        // CommonDialogPage in the wizard tests.
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.startPage));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.generalPage));
        wizard.generalPage->nameEdit()->setText(QStringLiteral("Mine"));
        wizard.generalPage->rootPathEdit()->setText(root);
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.configPage));
        if (configure) {
            wizard.configPage->configureButton->setChecked(true);
            wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.albumRenamingPage));
            // The renaming page follows the root typed on the general page.
            QCOMPARE(wizard.albumRenamingPage->rootPath(), root);
            wizard.albumRenamingPage->subfolderEdit()->setText(QStringLiteral("Edited"));
            // Three clicks lead from the album page past two more pages to the one for duplicates.
            // Going back below takes four, as one more is needed to reach configPage.
            for (int i = 0; i < 3; ++i)
                wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.duplicateActionPage));
            wizard.duplicateActionPage->actionChoices().at(0)->click();
            wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.finishPage));
            // Back from the last page must return to the page the user came from: the duplicate
            // page here, configPage in the branch that takes the defaults.
            wizard.backButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.duplicateActionPage));
            if (backToDefaults) {
                for (int i = 0; i < 4; ++i)
                    wizard.backButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.configPage));
                wizard.configPage->useDefaultsButton->setChecked(true);
            }
            wizard.nextButton->click();
        } else {
            wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.finishPage));
            wizard.backButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.configPage));
            wizard.nextButton->click();
        }
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.finishPage));
        QVERIFY(wizard.okButton->isVisible());
        wizard.okButton->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        FsMusicLibrary* library = wizard.library;
        QCOMPARE(library->name, QStringLiteral("Mine"));
        QCOMPARE(library->rootPath, root);
        QVERIFY(QFileInfo(root).isDir());
        bool const edited = configure && !backToDefaults;
        // Edits count just when the configured path is the one finished. After a change back to
        // the defaults, "Edited" and strategy 0 give way to "Artists" and 1, although the pages
        // were filled in.
        QCOMPARE(library->singleArtistAlbumsPattern.subfolderPath, edited ? QStringLiteral("Edited") : QStringLiteral("Artists"));
        QCOMPARE(library->duplicateResolutionStrategy, edited ? 0 : 1);
        // Nothing is registered by the wizard itself.
        QCOMPARE(library->id, -1);
        QVERIFY(MusicLibrary::libraryMap().isEmpty());
    }

    void newLibraryWizardRejected()
    {
        ScriptedUserPrompt prompt;
        {
            AddNewLibraryWizard wizard;
            wizard.show();
            wizard.nextButton->click();
            wizard.generalPage->nameEdit()->setText(QStringLiteral("Kept"));
            // The answer is queued before reject(), because the question is asked and answered
            // inside that call. No keeps the wizard open with its input, and Yes closes it.
            prompt.buttonAnswers.enqueue(QMessageBox::No);
            wizard.reject();
            QVERIFY(wizard.isVisible());
            QCOMPARE(wizard.generalPage->nameEdit()->text(), QStringLiteral("Kept"));
            prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            wizard.reject();
            QVERIFY(!wizard.isVisible());
        }
        // Looked at after the wizard is destroyed, so the checks would also catch something
        // written while it is torn down. init() removed the settings file, which means that its
        // absence shows nothing was saved.
        QVERIFY(MusicLibrary::libraryMap().isEmpty());
        QCOMPARE(Settings::count(MusicLibrary::librariesSetting), 0);
        QVERIFY(!QFileInfo::exists(_config));
    }

    // Both wizards say at once that a file stands where the storage location would be, and
    // Next waits until the path is one a folder can be made at.
    void wizardsRefuseAFileAsTheRoot_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<QString>("path");
        QTest::newRow("new library, the file") << false << QStringLiteral("file");
        QTest::newRow("new library, below the file") << false << QStringLiteral("file/lib");
        QTest::newRow("start-up, the file") << true << QStringLiteral("file");
    }

    void wizardsRefuseAFileAsTheRoot()
    {
        QFETCH(bool, startup);
        QFETCH(QString, path);
        QTemporaryDir dir;
        TestSupport::writeFile(dir.filePath(QStringLiteral("file")), "not a folder");
        ScriptedUserPrompt prompt;
        // The two wizards share the base class but each has a generalPage of its own, so the page
        // is picked up while the concrete type is still known. It is used just as long as the
        // wizard lives.
        std::unique_ptr<WizardDialog> wizard;
        LibraryGeneralSettingsPage* general = nullptr;
        if (startup) {
            auto* made = new StartupWizard();
            wizard.reset(made);
            general = made->generalPage;
        } else {
            auto* made = new AddNewLibraryWizard();
            wizard.reset(made);
            general = made->generalPage;
        }
        wizard->show();
        // The wizards have a different number of pages before the general one: one click is enough
        // in AddNewLibraryWizard, while StartupWizard needs three. The second condition ends the
        // loop when Next is disabled, and the comparison below then reports the page it stopped
        // on.
        while (wizard->currentPage() != general && wizard->nextButton->isEnabled())
            wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), static_cast<CommonDialogPage*>(general));
        general->rootPathEdit()->clear();
        // Typed key by key, as a user would enter it, after clearing the suggested path. The
        // wizard has to notice the file without Next being clicked.
        QTest::keyClicks(general->rootPathEdit(), dir.filePath(path));
        QTRY_VERIFY(!wizard->nextButton->isEnabled());
        // The notice names the file that is in the way, so for file/lib the expected path is still
        // the one ending in file.
        QString const said = UiString(LibraryGeneralSettingsPage::pathNamesFileId)
                                 .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("file"))))
                                 .toString(true);
        // The label may hold the sentence as plain text or escaped for HTML, which matters when
        // the path has characters such as &. Either form is accepted.
        QVERIFY2(wizard->notificationLabel->text().contains(said.toHtmlEscaped()) || wizard->notificationLabel->text().contains(said),
                 qPrintable(wizard->notificationLabel->text()));
        // click() does nothing on a disabled button, so the wizard has to stay on the page.
        wizard->nextButton->click();
        QCOMPARE(wizard->currentPage(), static_cast<CommonDialogPage*>(general));
        general->rootPathEdit()->setText(dir.filePath(QStringLiteral("music")));
        QTRY_VERIFY(wizard->nextButton->isEnabled());
        wizard->nextButton->click();
        QVERIFY(wizard->currentPage() != general);
        // The problem was told on the page itself; no modal dialog may have appeared at any point.
        QVERIFY(prompt.requestsOf(QStringLiteral("exec")).isEmpty());
    }

    // A root that turns out not to be makeable only at the end keeps the wizard on the page.
    void newLibraryRootThatCannotBeMade()
    {
        if (!TestSupport::runningAsRoot())
            QSKIP("needs root rights to make a folder immutable");
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("locked")));
        ImmutableFile locked(dir.filePath(QStringLiteral("locked")));
        if (!locked.made)
            QSKIP("the folder cannot be made immutable here");
        ScriptedUserPrompt prompt;
        AddNewLibraryWizard wizard;
        wizard.show();
        wizard.nextButton->click();
        // Nothing stands at locked/lib, so the page has no reason to refuse it. That the folder
        // cannot be made shows just when creation is tried, which happens on OK. The two clicks on
        // Next that follow lead through configPage to the last page.
        wizard.generalPage->rootPathEdit()->setText(dir.filePath(QStringLiteral("locked/lib")));
        wizard.nextButton->click();
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.finishPage));
        wizard.okButton->click();
        // OK must neither close the wizard nor leave the user on the last page. It returns to the
        // page where the path can be changed, after one log dialog, and the library does not take
        // over the root that failed.
        QVERIFY(wizard.isVisible());
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.generalPage));
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).first().dialogClass, QStringLiteral("LogMessageDialog"));
        QVERIFY(wizard.library->rootPath != dir.filePath(QStringLiteral("locked/lib")));
    }

    void libraryList()
    {
        QTemporaryDir dir;
        ScriptedUserPrompt prompt;
        LibraryConfigDialog dialog;
        LibraryListSettingEditorWidget* editor = dialog.editorWidget;
        // The dialog is never shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() tells whether the button would appear once the dialog is shown.
        QVERIFY(!dialog.cancelButton->isVisibleTo(&dialog));
        QCOMPARE(editor->listWidget->count(), 0);
        QVERIFY(editor->addButton->isEnabled());
        QVERIFY(!editor->editButton->isEnabled() && !editor->removeButton->isEnabled()
                && !editor->toggleDefaultButton->isEnabled());

        int made = 0;
        // Plays the user for each wizard that the add button opens: it jumps to the general page,
        // fills it in and accepts, leaving the other pages at their defaults. Returning the
        // wizard's own result means that a refused accept() is not passed on as success.
        prompt.dialogHandler = [&](QDialog* shown) {
            auto* wizard = qobject_cast<AddNewLibraryWizard*>(shown);
            if (!wizard)
                return int(QDialog::Rejected);
            ++made;
            wizard->showPage(wizard->generalPage, CommonDialogPage::Next);
            wizard->generalPage->nameEdit()->setText(QStringLiteral("Lib %1").arg(made));
            wizard->generalPage->rootPathEdit()->setText(dir.filePath(QStringLiteral("lib%1").arg(made)));
            wizard->accept();
            return wizard->result();
        };
        // Each click adds one library, and the newest becomes the current row. "Lib 2" must be in
        // the file already, although the list dialog itself has not been closed.
        editor->addButton->click();
        editor->addButton->click();
        QCOMPARE(editor->listWidget->count(), 2);
        QCOMPARE(editor->listWidget->currentRow(), 1);
        QCOMPARE(Settings::count(MusicLibrary::librariesSetting), 2);
        QVERIFY(TestSupport::readFile(_config).contains("Lib 2"));

        // The default toggle moves the mark and takes it away again.
        editor->listWidget->setCurrentRow(0);
        // The button acts on the current row. Lib 1 gets the mark, then Lib 2 takes it over, then
        // a second click on Lib 2 removes the setting altogether. The last click marks Lib 2 once
        // more, because the part on removing needs a default library to remove.
        editor->toggleDefaultButton->click();
        QVERIFY(editor->toggleDefaultButton->isChecked());
        QCOMPARE(editor->listWidget->item(0)->text(), QStringLiteral("Lib 1 (default)"));
        editor->listWidget->setCurrentRow(1);
        QVERIFY(!editor->toggleDefaultButton->isChecked());
        editor->toggleDefaultButton->click();
        QCOMPARE(editor->listWidget->item(0)->text(), QStringLiteral("Lib 1"));
        QCOMPARE(editor->listWidget->item(1)->text(), QStringLiteral("Lib 2 (default)"));
        editor->toggleDefaultButton->click();
        QCOMPARE(Settings::count(MusicLibrary::librariesDefaultLibrarySetting), 0);
        editor->toggleDefaultButton->click();

        // Removing asks; No keeps everything, Yes takes only the entry, the folder stays.
        QByteArray const saved = TestSupport::readFile(_config);
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        // The question is answered No, and comparing the whole file shows that not just the list
        // but the saved settings too are unchanged.
        editor->removeButton->click();
        QCOMPARE(editor->listWidget->count(), 2);
        QCOMPARE(TestSupport::readFile(_config), saved);
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        editor->removeButton->click();
        QCOMPARE(editor->listWidget->count(), 1);
        QCOMPARE(editor->listWidget->currentRow(), 0);
        QCOMPARE(Settings::count(MusicLibrary::librariesSetting), 1);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("lib2"))).isDir());
        // The removed default leaves its key; no row is marked.
        QCOMPARE(Settings::count(MusicLibrary::librariesDefaultLibrarySetting), 1);
        QCOMPARE(editor->listWidget->item(0)->text(), QStringLiteral("Lib 1"));
    }

    void libraryListSaveFails()
    {
        QTemporaryDir dir;
        MusicLibrary* library = storedLibrary(dir.filePath(QStringLiteral("lib")), false);
        // init() deleted the settings file, and it has to exist before it can be made immutable.
        // Saving it first also puts the stored library into it.
        Settings::save_E(_config);
        ImmutableFile immutable(_config);
        if (!immutable.made)
            QSKIP("the settings file cannot be made immutable here");
        ScriptedUserPrompt prompt;
        LibraryConfigDialog dialog;
        // No row is selected beforehand: with a single library the button must work as soon as the
        // dialog is built. The click changes the setting and tries to save, which fails on the
        // immutable file and brings up one log dialog.
        dialog.editorWidget->toggleDefaultButton->click();
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).first().dialogClass, QStringLiteral("LogMessageDialog"));
        // Memory keeps the change.
        QCOMPARE(MusicLibrary::defaultLibrary(), library);
    }

    void startupWizardPaths_data()
    {
        // Chooses the way through the wizard: "none" creates no library, "defaults" skips the
        // detail pages and "configure" goes through them. On each way the test also steps back
        // from the success page, which must lead to the page it came from.
        QTest::addColumn<QString>("path");
        QTest::newRow("don't create") << QStringLiteral("none");
        QTest::newRow("defaults") << QStringLiteral("defaults");
        QTest::newRow("configured") << QStringLiteral("configure");
    }

    void startupWizardPaths()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        QString const root = dir.filePath(QStringLiteral("music"));
        ScriptedUserPrompt prompt;
        StartupWizard wizard;
        wizard.show();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.startPage));
        QVERIFY(!wizard.backButton->isVisible());
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.artworkPage));
        // The notice follows the box at once.
        QCOMPARE(notificationTexts(wizard.artworkPage->inputStatus()), QStringList{uiText(0x1f7a8e55)});
        // The input status is read before and after the click without leaving the page, so the
        // notice has to come from the state of the box and not from a saved setting.
        wizard.artworkPage->downloadEditor->checkBox->click();
        QCOMPARE(notificationTexts(wizard.artworkPage->inputStatus()), QStringList{uiText(0x065dc614)});
        wizard.artworkPage->sizeEditor->largeButton->click();
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.libraryStartPage));
        if (path == QLatin1String("none")) {
            wizard.libraryStartPage->dontCreateButton->setChecked(true);
            wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.successPage));
            wizard.backButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.libraryStartPage));
            wizard.nextButton->click();
        } else {
            wizard.nextButton->click();
            wizard.generalPage->rootPathEdit()->setText(root);
            wizard.nextButton->click();
            QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.configPage));
            if (path == QLatin1String("configure")) {
                wizard.configPage->configureButton->setChecked(true);
                // One click leaves configPage and three more reach the page for duplicates, the
                // same distance as in newLibraryWizard().
                for (int i = 0; i < 4; ++i)
                    wizard.nextButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.duplicateActionPage));
                wizard.duplicateActionPage->actionChoices().at(3)->click();
                wizard.nextButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.successPage));
                wizard.backButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.duplicateActionPage));
            } else {
                wizard.nextButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.successPage));
                wizard.backButton->click();
                QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.configPage));
            }
            wizard.nextButton->click();
        }
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.successPage));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), static_cast<CommonDialogPage*>(wizard.quickStartPage));
        QVERIFY(wizard.okButton->isVisible());
        wizard.okButton->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        // Throws away what is in memory and reads the file again, so the checks below see what was
        // saved and not what the wizard left behind. The order matters: the cache would still
        // answer with old values if it were kept, and the registry builds its libraries from the
        // settings, so it is rebuilt last.
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        Settings::_cache.clear();
        Settings::load_E(_config);
        MusicLibraryRegistry::rebuild();
        QVERIFY(!Settings::boolValue(BrindletuneAppSettings::firstStartSetting));
        QVERIFY(Settings::boolValue(ImageHandler::downloadArtworkSetting));
        // 1000 is the size stored for the large button clicked on the artwork page.
        QCOMPARE(Settings::intValue(ImageHandler::preferredArtworkSizeSetting), 1000);
        QCOMPARE(MusicLibrary::libraryMap().size(), path == QLatin1String("none") ? 0 : 1);
        if (path != QLatin1String("none")) {
            MusicLibrary* library = MusicLibrary::libraryMap().first();
            QCOMPARE(library->rootPath, root);
            // The configured way clicked choice 3, and the defaults give 1. Neither way makes the
            // new library the default one, as the next check shows.
            QCOMPARE(library->duplicateResolutionStrategy, path == QLatin1String("configure") ? 3 : 1);
            QVERIFY(!MusicLibrary::defaultLibrary());
        }
    }

    void startupWizardCanceled()
    {
        ScriptedUserPrompt prompt;
        StartupWizard wizard;
        wizard.show();
        wizard.nextButton->click();
        wizard.artworkPage->downloadEditor->checkBox->click();
        // A No must leave the wizard open with the box still ticked and nothing on the disk. The
        // Yes further down closes it, and that writes the file.
        prompt.buttonAnswers.enqueue(QMessageBox::No);
        wizard.reject();
        QVERIFY(wizard.isVisible());
        QVERIFY(wizard.artworkPage->downloadEditor->checkBox->isChecked());
        QVERIFY(!QFileInfo::exists(_config));
        prompt.buttonAnswers.enqueue(QMessageBox::Yes);
        wizard.reject();
        QVERIFY(!wizard.isVisible());
        // Only "firstStart" reached the file.
        QByteArray const written = TestSupport::readFile(_config);
        // Cancelling records that the first start is over, so the wizard need not come up as new
        // again. The ticked artwork box was given up with the rest and must not appear in the
        // file.
        QVERIFY(written.contains("<firstStart>false</firstStart>"));
        QVERIFY(!written.contains("artwork"));
        QVERIFY(!written.contains("libraries"));
    }

    // The welcome page calls it the first start only then; the wizard opened again after the first
    // start was skipped greets without that claim.
    void startupWizardGreeting()
    {
        ScriptedUserPrompt prompt;
        // Builds a fresh wizard for each call, since the greeting depends on the settings at the
        // time it is made. The texts of the page's labels are joined, so the checks do not depend
        // on which label holds which sentence.
        auto const greeting = [] {
            StartupWizard wizard;
            QStringList texts;
            for (QLabel const* label : wizard.startPage->findChildren<QLabel*>())
                texts << label->text();
            return texts.join(QLatin1Char('\n'));
        };
        QString const first = greeting();
        {
            // Cancelling this wizard is what ends the first start, as startupWizardCanceled()
            // checks. The greeting read afterwards is therefore the one for a later start.
            StartupWizard wizard;
            wizard.show();
            prompt.buttonAnswers.enqueue(QMessageBox::Yes);
            wizard.reject();
        }
        QString const again = greeting();
        for (QString const& text : {first, again}) {
            QVERIFY(text.contains(uiText(0x89cb5c68)));
            QVERIFY(text.contains(QCoreApplication::applicationName()));
        }
        // The two sentences exclude each other, so each greeting is checked for the one it must
        // have and for the one it must not have.
        QVERIFY(first.contains(uiText(0x4bb7225f)));
        QVERIFY(!first.contains(uiText(0x105d96c7)));
        QVERIFY(again.contains(uiText(0x105d96c7)));
        QVERIFY(!again.contains(uiText(0x4bb7225f)));
    }

    void startupWizardLegalLink()
    {
        ScriptedUserPrompt prompt;
        StartupWizardArtworkPage page;
        // A link that is not the page's own must open nothing. Checking this first also makes sure
        // that the single dialog counted afterwards belongs to linkId.
        page.onLinkActivated(QStringLiteral("https://example.invalid/"));
        QVERIFY(prompt.requestsOf(QStringLiteral("exec")).isEmpty());
        page.onLinkActivated(LegalInfoDialog::linkId);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).first().dialogClass, QStringLiteral("LegalInfoDialog"));
        QVERIFY(page.findChildren<QLabel*>().size() > 2);
        // Calling the slot directly would work even if no text offered the link, so this looks for
        // at least one label that contains it.
        bool linked = false;
        for (QLabel* label : page.findChildren<QLabel*>())
            linked = linked || label->text().contains(LegalInfoDialog::linkId);
        QVERIFY(linked);
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the output of moc has to be included
// here, after the class, for its slots to be found and linked.
BRINDLE_TEST(TestLibraryDialogs)
#include "TestLibraryDialogs.moc"
