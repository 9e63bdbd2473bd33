/*
 * Exercises the library settings pages and the dialog for duplicate resolution conditions through
 * their own widgets, and checks what they show, refuse and store. A page test prepares an
 * FsMusicLibrary, gives the page a pointer to it and calls load(); it then edits widgets and looks
 * at inputStatus(), or at the library after writeSettings(). The dialog tests pick a data type,
 * fill in the matching editor, press OK and read the resulting condition. Slots ending in _data
 * supply rows, and Qt Test runs the slot of the same name once per row. Messages are compared by
 * their translated text, so the expected texts are built from UiString in the current language.
 */
#include "tests/support/TestSupport.h"

#include "app/library/MusicLibrary.h"
#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"
#include "basalkit/messages/UiString.h"
#include "app/library/pages/LibraryRenamingSettingsPages.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "basalkit/common/PartialDateTime.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/DateTimeEditor.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeView>

#include <algorithm>

namespace {

// A page that counts how often it builds and reads.
class CountingPage : public LibraryEditorDialogPage
{
public:
    using LibraryEditorDialogPage::LibraryEditorDialogPage;
    int created = 0;
    int read = 0;
    // Holds what isLoaded() returned while the widgets were being built, a moment that can't be
    // observed from outside the page.
    bool loadedWhileCreating = false;
    void createEditorWidgets() override
    {
        ++created;
        loadedWhileCreating = isLoaded();
    }
    void readSettings() override { ++read; }
    void writeSettings() const override {}
};

// Keeps the order of the notifications, so a caller can compare the whole list as well as search
// it.
QStringList texts(CommonDialogPage::InputStatus const& status)
{
    QStringList result;
    for (UserNotification const& notification : status.notifications)
        result.append(notification.text);
    return result;
}

// Searches column 0 depth first, testing a row before its children, and returns the first match or
// an invalid index. Rows that carry no data type, such as headings, never match but are still
// descended into.
QModelIndex indexOf(QAbstractItemModel const* model, QModelIndex const& parent, ModelDataType const& type)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        QVariant const value = index.data(Qt::UserRole);
        // The type is checked first because value() on a variant of another type gives a
        // default-constructed ModelDataType, which could equal the one sought.
        if (value.userType() == qMetaTypeId<ModelDataType>() && value.value<ModelDataType>() == type)
            return index;
        QModelIndex const below = indexOf(model, index, type);
        if (below.isValid())
            return below;
    }
    return {};
}

// Chooses the data type in the box as a click in its popup does.
void chooseDataType(ModelDataTypeComboBox* box, ModelDataType const& type)
{
    QModelIndex const index = indexOf(box->model(), QModelIndex(), type);
    // A failing QVERIFY returns from this helper only. The calling test goes on with the old
    // choice and may report further failures that merely follow from this one.
    QVERIFY(index.isValid());
    box->setCurrentModelIndex(index);
    // In Qt, activated() reports a choice made by the user and isn't sent when code changes the
    // index, so it is emitted by hand for the slots that wait for it.
    emit box->activated(box->currentIndex());
}

} // namespace

class TestLibraryPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // Qt Test calls this before each test function and again before each data row, so a row can't
    // see settings left behind by an earlier one.
    void init() { LibraryTestUtil::resetSettings(); }

    // The second load() must do nothing: both counters stay at 1. A repeated build would create
    // the widgets twice, and a repeated read would overwrite edits.
    void aPageLoadsOnce()
    {
        FsMusicLibrary library;
        CountingPage page(&library);
        QVERIFY(!page.isLoaded());
        page.load();
        page.load();
        QVERIFY(page.isLoaded());
        // The page must already count as loaded while it creates its widgets, so code that runs
        // during creation sees isLoaded() as true.
        QVERIFY(page.loadedWhileCreating);
        QCOMPARE(page.created, 1);
        QCOMPARE(page.read, 1);
    }

    void renamingPageRoundTrip()
    {
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        library.rootPath = QStringLiteral("/music/lib");
        // A copy, because writeSettings() changes the library's pattern further down and the
        // original is needed for comparison.
        NamingPattern const before = library.singleArtistAlbumsPattern;
        LibraryAlbumRenamingSettingsPage page(&library);
        // A root change before loading is what the page shows once loaded.
        page.onRootPathChanged(QStringLiteral("/music/new"));
        page.load();
        // The editor's root is the library root joined with the pattern's subfolder: "/music/new"
        // and the default "Artists" give "/music/new/Artists". The library itself still holds
        // "/music/lib", so the path passed before loading takes precedence.
        QCOMPARE(page.folderPatternEditor()->rootPath(), QStringLiteral("/music/new/Artists"));
        QVERIFY(page.subfolderCheckBox()->isChecked());
        QVERIFY(page.pattern() == before);
        page.onRootPathChanged(QStringLiteral("/elsewhere"));
        QCOMPARE(page.folderPatternEditor()->rootPath(), QStringLiteral("/elsewhere/Artists"));

        page.subfolderEdit()->setText(QStringLiteral("Artists\\Rock"));
        // QLineEdit sends textEdited() only for typing, not for setText(), so the signal is
        // emitted here to make the page take up the new text.
        emit page.subfolderEdit()->textEdited(page.subfolderEdit()->text());
        // The backslash is turned into a slash both in the path shown and in the subfolder stored
        // below.
        QCOMPARE(page.folderPatternEditor()->rootPath(), QStringLiteral("/elsewhere/Artists/Rock"));
        page.writeSettings();
        QCOMPARE(library.singleArtistAlbumsPattern.subfolderPath, QStringLiteral("Artists/Rock"));
        // Editing the subfolder must leave the folder pattern itself untouched.
        QVERIFY(library.singleArtistAlbumsPattern.folder == before.folder);
    }

    void renamingPageInput_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<bool>("acceptable");
        // The id of the message that must appear, or 0 when the row expects none in particular.
        QTest::addColumn<unsigned int>("error");
        QTest::newRow("plain") << true << QStringLiteral("Artists") << true << 0u;
        // Two spaces count as empty, so blanks don't pass as a folder name.
        QTest::newRow("empty") << true << QStringLiteral("  ") << false << 0xe7cca2eeu;
        QTest::newRow("absolute") << true << QStringLiteral("/x") << false << 0x3a4adc90u;
        QTest::newRow("parent folder") << true << QStringLiteral("../x") << false
                                       << LibraryRenamingSettingsPage::parentFolderInPathId;
        // Read with slashes this is a/../../x: one step down into a, two steps up, which ends at
        // ../x, above the root, although the text doesn't begin with "..".
        QTest::newRow("parent folder inside") << true << QStringLiteral("a\\..\\..\\x") << false
                                              << LibraryRenamingSettingsPage::parentFolderInPathId;
        // The same text as in the refused row above, accepted here because the unchecked box takes
        // the edit out of use.
        QTest::newRow("unchecked, edit ignored") << false << QStringLiteral("../x") << true << 0u;
    }

    void renamingPageInput()
    {
        QFETCH(bool, checked);
        QFETCH(QString, subfolder);
        QFETCH(bool, acceptable);
        QFETCH(unsigned int, error);
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        LibraryTracksRenamingSettingsPage page(&library);
        page.load();
        page.subfolderCheckBox()->setChecked(checked);
        page.subfolderEdit()->setText(subfolder);
        page.updateGui();
        QCOMPARE(page.subfolderEdit()->isEnabled(), checked);
        CommonDialogPage::InputStatus const status = page.inputStatus();
        QCOMPARE(status.acceptable, acceptable);
        if (error)
            QVERIFY(texts(status).contains(UiString(error).toString(true)));
        // With the box unchecked the pattern has no subfolder, even though the edit still contains
        // text.
        if (!checked)
            QCOMPARE(page.pattern().subfolderPath, QString());
        // A library already stored is told that its files stay as they are.
        QVERIFY(!texts(status).contains(UiString(0xaf2cf222).toString(true)));
        // Setting an id is what makes the library count as stored. The page sees the change at its
        // next inputStatus() without being loaded again.
        library.id = 3;
        QVERIFY(texts(page.inputStatus()).contains(UiString(0xaf2cf222).toString(true)));
    }

    // A pattern that names no file, or does not parse, makes the library plan nothing: the page
    // refuses it with the reason.
    void patternsThatNameNothingAreRefused_data()
    {
        QTest::addColumn<QList<QStringList>>("fileLevels");
        QTest::addColumn<QList<QStringList>>("folderLevels");
        QTest::addColumn<bool>("acceptable");
        QTest::addColumn<QString>("error");
        using Levels = QList<QStringList>;
        Levels const folders{{QStringLiteral("%artist%")}};
        // The parser's message: "%1 at position %2".
        QString const unclosed = UiString(0xf54c9386).toString(false).section(QStringLiteral("%1"), 1).section(QStringLiteral("%2"), 0, 0);
        // A blank first level is refused even though the second level holds a usable title
        // pattern.
        QTest::newRow("empty first file level")
            << Levels{{QStringLiteral("  ")}, {QStringLiteral("%title%")}} << folders << false << UiString(0x9a72a9a0).toString(true);
        // The closing parenthesis of $num( is missing; the valid row below has the same script
        // with it in place.
        QTest::newRow("open function in the file name")
            << Levels{{QStringLiteral("$num(%trackNumber%,2 - %title%")}} << folders << false << unclosed;
        QTest::newRow("open function in a folder level")
            << Levels{{QStringLiteral("%title%")}} << Levels{{QStringLiteral("%artist%")}, {QStringLiteral("$if(%album%")}}
            << false << unclosed;
        QTest::newRow("valid scripts") << Levels{{QStringLiteral("$num(%trackNumber%,2) - %title%")}} << folders << true
                                       << QString();
        // Only the first level of a file pattern names the file.
        QTest::newRow("a second file level is not read")
            << Levels{{QStringLiteral("%title%")}, {QStringLiteral("$num(")}} << folders << true << QString();
    }

    void patternsThatNameNothingAreRefused()
    {
        QFETCH(QList<QStringList>, fileLevels);
        QFETCH(QList<QStringList>, folderLevels);
        QFETCH(bool, acceptable);
        QFETCH(QString, error);
        FsMusicLibrary library;
        library.restoreDefaultSettings();
        // The patterns go into the library before load(), since that is when the page reads them.
        library.variousArtistAlbumsPattern.file = {false, fileLevels};
        library.variousArtistAlbumsPattern.folder = {false, folderLevels};
        LibraryCompilationRenamingSettingsPage page(&library);
        page.load();
        CommonDialogPage::InputStatus const status = page.inputStatus();
        QCOMPARE(status.acceptable, acceptable);
        if (!error.isEmpty()) {
            QStringList const shown = texts(status);
            // Looks for a part of the text rather than an equal one, because the parser rows
            // expect only a fragment. On failure, the messages actually shown are printed,
            // separated by "|".
            QVERIFY2(std::any_of(shown.begin(), shown.end(), [&](QString const& text) { return text.contains(error); }),
                     qPrintable(shown.join(QLatin1Char('|'))));
        }
    }

    void taggingPage()
    {
        FsMusicLibrary library;
        library.retagFiles = false;
        LibraryTaggingSettingsPage page(&library);
        page.load();
        QVERIFY(!page.retagCheckBox()->isChecked());
        QCOMPARE(page.inputStatus().notifications.size(), 1);
        page.retagCheckBox()->click();
        page.writeSettings();
        QVERIFY(library.retagFiles);
        library.id = 1;
        // One notification was shown at first; with retagging switched on and the library stored
        // there are two.
        QCOMPARE(page.inputStatus().notifications.size(), 2);
    }

    void conditionEditor_data()
    {
        QTest::addColumn<ModelDataType>("type");
        // Tells whether the type can be compared with a preferred value. Rows with false offer
        // only smaller and larger, so their editor and unit stay empty.
        QTest::addColumn<bool>("closerOffered");
        // The class name of the expected editor, compared with what the meta object reports, so
        // renaming one of these widgets means changing the rows too.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("unit");
        QTest::newRow("rating") << ModelDataType::tagItem(87) << false << QString() << QString();
        QTest::newRow("album cover") << ModelDataType::tagItem(16) << false << QString() << QString();
        QTest::newRow("file size") << ModelDataType::fileAttribute(8) << true << QStringLiteral("ByteSizeEditor") << QString();
        QTest::newRow("bitrate") << ModelDataType::audioAttribute(1) << true << QStringLiteral("ExtSpinBox")
                                 << UiString(0x567aaa79).toString(false);
        QTest::newRow("channels") << ModelDataType::audioAttribute(0) << true << QStringLiteral("ExtSpinBox") << QString();
        QTest::newRow("release date") << ModelDataType::tagItem(94) << true << QStringLiteral("DateTimeEditor") << QString();
    }

    void conditionEditor()
    {
        QFETCH(ModelDataType, type);
        QFETCH(bool, closerOffered);
        QFETCH(QString, editor);
        QFETCH(QString, unit);
        DuplicateResolutionConditionEditorDialog dialog;
        // Must come before the visibility checks: a child of a hidden window reports isVisible()
        // as false whatever its own state.
        dialog.show();
        QCOMPARE(DuplicateResolutionConditionEditorDialog::conditionTypes().size(), 17);
        // Nothing chosen: only the request to choose, no choice, no OK.
        QCOMPARE(texts(dialog.inputStatus()), QStringList{UiString(0x7ce90cb8).toString(true)});
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(!dialog.smallerChoice()->isVisible());

        // Closer is checked before a type is chosen, so that a type without that choice has to
        // move the selection. For the rating row closer disappears and smaller becomes checked;
        // for the file size row closer stays.
        dialog.closerChoice()->setChecked(true);
        chooseDataType(dialog.dataTypeBox(), type);
        QCOMPARE(dialog.dataTypeBox()->currentDataType(), type);
        QVERIFY(dialog.okButton->isEnabled());
        QVERIFY(dialog.smallerChoice()->isVisible());
        QCOMPARE(dialog.closerChoice()->isVisible(), closerOffered);
        QCOMPARE(dialog.smallerChoice()->isChecked(), !closerOffered);
        QCOMPARE(dialog.valueStack()->isVisible(), closerOffered);
        if (closerOffered) {
            QCOMPARE(QString::fromLatin1(dialog.valueStack()->currentWidget()->metaObject()->className()), editor);
            QCOMPARE(dialog.unitLabel()->isVisible(), !unit.isEmpty());
            QCOMPARE(dialog.unitLabel()->text(), unit);
        }
        if (editor == QLatin1String("DateTimeEditor"))
            {
            dialog.activateWindow();
            // Key events are meant for the focused editor, and a widget gets keyboard focus only
            // in an active window, hence the wait before setFocus().
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.dateEditor()->setFocus();
            dialog.dateEditor()->setCursorPosition(0);
            // Only the year is typed, from cursor position 0. The result must be a partial date,
            // with year 1999 and month -1 for the part left open.
            QTest::keyClicks(dialog.dateEditor(), QStringLiteral("1999"));
        }
        else if (editor == QLatin1String("ExtSpinBox"))
            dialog.numberEditor()->setValue(320);
        else if (!editor.isEmpty())
            dialog.byteSizeEditor()->setBytes(2048);
        dialog.okButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.condition.dataType, type);
        // The stored type is 0 for smaller, 1 for larger and 2 for closer; the value 1 is covered
        // by smallerOrLargerStoresNoValue().
        QCOMPARE(dialog.condition.type, closerOffered ? 2 : 0);
        if (editor == QLatin1String("DateTimeEditor")) {
            PartialDateTime const date = dialog.condition.preferredValue.value<PartialDateTime>();
            QCOMPARE(date.year, 1999);
            QCOMPARE(date.month, -1);
        } else if (editor == QLatin1String("ExtSpinBox")) {
            QCOMPARE(dialog.condition.preferredValue.toInt(), 320);
        } else if (!editor.isEmpty()) {
            QCOMPARE(dialog.condition.preferredValue.toInt(), 2048);
        } else {
            // Without a preferred value the condition holds the number 0, not an invalid QVariant.
            QCOMPARE(dialog.condition.preferredValue, QVariant(0));
        }
    }

    void smallerOrLargerStoresNoValue()
    {
        DuplicateResolutionConditionEditorDialog dialog;
        dialog.show();
        chooseDataType(dialog.dataTypeBox(), ModelDataType::audioAttribute(1));
        QVERIFY(dialog.unitLabel()->isVisible());
        // Going from bitrate to channels keeps the same kind of number editor but must hide the
        // unit, as channels have none.
        chooseDataType(dialog.dataTypeBox(), ModelDataType::audioAttribute(0));
        QVERIFY(!dialog.unitLabel()->isVisible());
        // The 5 is entered and then larger is chosen, which disables the editors. The number must
        // not reach the condition, where 0 is expected.
        dialog.numberEditor()->setValue(5);
        dialog.largerChoice()->click();
        QVERIFY(!dialog.valueStack()->isEnabled());
        dialog.okButton->click();
        QCOMPARE(dialog.condition.type, 1);
        QCOMPARE(dialog.condition.preferredValue, QVariant(0));
    }

    // The dialog is as wide as its content, which is narrower than its German title: wide enough
    // for a title bar to show the whole title beside its buttons.
    void conditionEditorFitsItsTitle_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::newRow("English") << QLocale::English;
        QTest::newRow("German") << QLocale::German;
    }
    void conditionEditorFitsItsTitle()
    {
        QFETCH(QLocale::Language, language);
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        // The language is switched before the dialog is built, so that its title comes from the
        // new translations.
        UiString::createTranslations_E(QLocale(language, language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates),
                                       english);
        // The translations are global to the program, and a failing check returns early, so a
        // scope guard restores English on every way out. It is declared before the dialog and
        // therefore runs after the dialog is destroyed.
        auto const restore = qScopeGuard([&english] { UiString::createTranslations_E(english, english); });
        DuplicateResolutionConditionEditorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Makes sure the German texts are really in use; with an English title the width check
        // below would prove nothing about the long one.
        if (language == QLocale::German)
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Bedingung zur Auflösung von Duplikaten hinzufügen"));
        QFont bold = dialog.font();
        bold.setBold(true);
        // The title is measured in bold, usually the wider form, and titleBarReserve is added for
        // the rest of the title bar.
        QVERIFY2(dialog.width() >= QFontMetrics(bold).horizontalAdvance(dialog.windowTitle())
                                       + DuplicateResolutionConditionEditorDialog::titleBarReserve,
                 qPrintable(QString::number(dialog.width())));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
BRINDLE_TEST(TestLibraryPages)
#include "TestLibraryPages.moc"
