/*
 * Runs the shared command functions against a small in-memory table and compares the tags, the
 * undo stack and the texts they leave. Table builds the files and hands them to the model and the
 * tracker; a test then selects cells or applies edits. deleteTags and revertTags get just a
 * context, so what they act on is the selection and queue held by Table's window. The other tests
 * call functions that need no table: the internet access question with scripted answers, and the
 * version and date rules with fixed values. Most tests take their cases from a matching _data
 * slot.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/model/OperationQueue.h"
#include "app/shell/CommonActionCode.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtTest/QtTest>

namespace {

using Context = CommonActionCode::Context;

ModelDataType tagColumn(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

ModelDataType const fileName = ModelDataType::fileAttribute(int(FileAttributeType::FileName));

// The values of the field joined by '|', "-" without one, "<no tag>" without a tag.
QString text(AudioFile const* file, TagItemType type)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    if (!tag)
        return QStringLiteral("<no tag>");
    // contains() is asked first, so a field that is absent gives "-" while one holding an empty
    // value gives an empty string. Two values "x" and "y" come out as "x|y".
    return tag->contains(type) ? tag->tagStrings(type).join(QLatin1Char('|')) : QStringLiteral("-");
}

// Puts three fields into one string so that a single comparison covers them: file 0 of a new table
// gives "t0/a0/b0", and "-/a0/b0" once its title is deleted.
QString row(AudioFile const* file)
{
    return text(file, TagItemType::Title) + QLatin1Char('/') + text(file, TagItemType::Artist) + QLatin1Char('/')
        + text(file, TagItemType::Album);
}

// The main window as the commands see it: a table of files with a title, an artist and an album
// ("t<i>", "a<i>", "b<i>"), all loaded and saved, its queue, tracker and selection.
struct Table
{
    explicit Table(int count)
        : window({fileName, tagColumn(TagItemType::Title), tagColumn(TagItemType::Artist),
                  tagColumn(TagItemType::Album), tagColumn(TagItemType::Genre)})
    {
        // With i = 1 this makes /music/1.flac with "t1", "a1" and "b1". The genre is left unset
        // although the window has a column for it, which gives revertTags() a field that the saved
        // tag lacks.
        for (int i = 0; i < count; ++i) {
            auto* file = new AudioFile(QStringLiteral("/music/%1.flac").arg(i));
            auto* tag = new AudioTag();
            tag->setTagValue(TagItemType::Title, QStringLiteral("t%1").arg(i), 0);
            tag->setTagValue(TagItemType::Artist, QStringLiteral("a%1").arg(i), 0);
            tag->setTagValue(TagItemType::Album, QStringLiteral("b%1").arg(i), 0);
            file->setTag(tag, AudioTagType::All);
            files.append(file);
        }
        // As a load leaves them: in the store, no step in the history, their tags the saved ones.
        window.modelData()->insert(files);
        // The tracker is told after setTag(), so the state it keeps as saved includes the three
        // values. revertTags() depends on this when it expects "a0" and "b0" back.
        for (AudioFile* file : files)
            window.changeTracker()->onAudioFileLoaded(file);
    }

    // Selects the cells of the files in the columns.
    void select(QList<AudioFile const*> const& cells, QList<ModelDataType> const& types)
    {
        // The selection is built against the window's own file model and then handed to the
        // window, because the commands under test are given no cells themselves.
        AudioFileSelection selection(window.fileModel());
        selection.unite(cells, types);
        window.select(selection);
    }

    // Sets the title of the file through an applied operation, as an edit does.
    void editTitle(AudioFile* file, QString const& title)
    {
        AudioFileSelection cell(window.fileModel());
        cell.unite(file, tagColumn(TagItemType::Title));
        auto* operation = new ModelUpdateOperation(cell);
        // The value goes into the operation's tag, not into the file; the file changes when the
        // queue applies the operation. Fields not set here keep their values, as the untouched
        // "b0" in revertTags() shows.
        operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
        window.operationQueue()->apply(operation);
    }

    // Declared before files and so destroyed after it. The list holds plain pointers and deletes
    // nothing itself.
    TestMainWindowServices window;
    QList<AudioFile*> files;
};

} // namespace

// The command code the edit, file and tools commands share.
class TestCommonActionCode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare English texts such as "cut selection", so the translations are created
        // for a fixed locale before the first test runs.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    // Cut and Selection must leave the same tags and differ in the undo description. EntireTag
    // clears the artist and album too, although just file name and title cells are selected. The
    // third file is unselected and must keep "t2/a2/b2" in each row.
    void deleteTags_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("description");
        QTest::newRow("cut") << int(Context::Cut) << "-/a0/b0;-/a1/b1;t2/a2/b2" << "cut selection";
        QTest::newRow("selection") << int(Context::Selection) << "-/a0/b0;-/a1/b1;t2/a2/b2"
                                   << "delete currently selected tags";
        QTest::newRow("entire tags") << int(Context::EntireTag) << "-/-/-;-/-/-;t2/a2/b2" << "delete entire tags";
    }

    // The file name and title cells of two files are selected: the file names are left alone.
    void deleteTags()
    {
        QFETCH(int, context);
        QFETCH(QString, rows);
        QFETCH(QString, description);

        Table table(3);
        OperationQueue* queue = table.window.operationQueue();
        table.select({table.files.at(0), table.files.at(1)}, {fileName, tagColumn(TagItemType::Title)});
        CommonActionCode::deleteTags(Context(context));

        QStringList actual;
        for (AudioFile const* file : qAsConst(table.files))
            actual.append(row(file));
        QCOMPARE(actual.join(QLatin1Char(';')), rows);
        QCOMPARE(table.files.at(0)->path(), QStringLiteral("/music/0.flac"));
        // Both files are changed in one step, so the single undo() below has to bring both back.
        // The second file is checked afterwards, to show that undo reaches past the first.
        QCOMPARE(queue->undoStack().size(), 1);
        QCOMPARE(queue->lastUndoOperation()->description(), description);
        queue->undo();
        QCOMPARE(row(table.files.at(1)), QStringLiteral("t1/a1/b1"));
    }

    // Revert goes back to the tag of the last save, not of the first load; a field the saved tag
    // lacks is removed.
    void revertTags()
    {
        Table table(2);
        OperationQueue* queue = table.window.operationQueue();
        ModifiedSelectionTracker* tracker = table.window.changeTracker();
        AudioFile* file = table.files.at(0);
        table.editTitle(file, QStringLiteral("first edit"));
        // From here the saved title is "first edit". A revert that still aimed at the loaded state
        // would give "t0" instead.
        tracker->onAudioFilesSaved({file});
        table.editTitle(file, QStringLiteral("second edit"));
        // The operation starts with an empty selection; newAudioTag(file) is what brings the file
        // into it. Genre and artist change together in one undo step.
        auto* more = new ModelUpdateOperation(AudioFileSelection(table.window.fileModel()));
        more->newAudioTag(file)->setTagValue(TagItemType::Genre, QStringLiteral("Ska"), 0);
        more->newAudioTag(file)->setTagValue(TagItemType::Artist, QStringLiteral("changed"), 0);
        queue->apply(more);

        // The artist column is left out on purpose: the title goes from "second edit" to "first
        // edit", the genre disappears, and the artist must stay "changed".
        table.select({file}, {tagColumn(TagItemType::Genre), tagColumn(TagItemType::Title)});
        CommonActionCode::revertTags(Context::Selection);
        QCOMPARE(row(file), QStringLiteral("first edit/changed/b0"));
        QVERIFY(!file->tag(AudioTagType::All)->contains(TagItemType::Genre));
        QCOMPARE(queue->lastUndoOperation()->description(), QStringLiteral("revert selected changes"));

        // The selection is still the genre and title cells, yet the artist returns to "a0": this
        // context goes by the files and not by the selected columns.
        CommonActionCode::revertTags(Context::EntireTag);
        QCOMPARE(row(file), QStringLiteral("first edit/a0/b0"));
        QCOMPARE(queue->lastUndoOperation()->description(), QStringLiteral("revert all tag changes"));
        QVERIFY(AudioTag::differentTagItemTypes(file->tag(AudioTagType::All), tracker->savedTag(file)).isEmpty());

        // Without a saved tag the reverted tag is empty.
        tracker->onAudioFileAboutToBeDeleted(file);
        // The notice above went to the tracker alone, so the file itself is still there to be
        // reverted. The expected "-/-/-" rather than "<no tag>" means it keeps a tag that has no
        // fields.
        CommonActionCode::revertTags(Context::EntireTag);
        QCOMPARE(row(file), QStringLiteral("-/-/-"));
    }

    // NoButton marks the row in which no answer is queued because no question is expected.
    // Answering Yes opens the settings page but the result stays false, since the setting is still
    // off at that moment.
    void internetAccess_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("pagesOpened");
        QTest::newRow("allowed") << true << int(QMessageBox::NoButton) << true << 0 << QStringList();
        QTest::newRow("off, yes opens the page and still refuses")
            << false << int(QMessageBox::Yes) << false << 1 << QStringList{"internetAccess"};
        QTest::newRow("off, no") << false << int(QMessageBox::No) << false << 1 << QStringList();
    }

    void internetAccess()
    {
        QFETCH(bool, allowed);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(int, questions);
        QFETCH(QStringList, pagesOpened);

        // The old setting is put back, and the page opener reset, before the first comparison. A
        // failing QCOMPARE returns from the function at once and would otherwise leave both
        // changed for later tests.
        bool const before = Settings::boolValue(QStringLiteral("internetAccess"));
        Settings::setValue(QStringLiteral("internetAccess"), allowed);
        ScriptedUserPrompt prompt;
        if (answer != QMessageBox::NoButton)
            prompt.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
        QStringList opened;
        // The lambda refers to the local list, so it must not stay installed after this function
        // ends.
        CommonActionCode::internetAccessPageOpener = [&opened](QWidget*, QString const& page) { opened.append(page); };
        bool const actual = CommonActionCode::checkInternetAccess();
        CommonActionCode::internetAccessPageOpener = nullptr;
        Settings::setValue(QStringLiteral("internetAccess"), before);

        QCOMPARE(actual, result);
        QCOMPARE(prompt.requestsOf(QStringLiteral("message")).size(), questions);
        if (questions) {
            // Calling first() needs a non-empty list; the comparison of the count above has
            // already returned if the question is missing.
            ScriptedUserPrompt::Request const question = prompt.requestsOf(QStringLiteral("message")).first();
            QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
            QVERIFY(question.text.startsWith(QStringLiteral("You must enable internet access")));
        }
        QCOMPARE(opened, pagesOpened);
    }

    // Seven days is the limit: six are too few, seven are enough. The last two rows show that 30
    // days do not help when either switch is off.
    void versionCheckDue_data()
    {
        QTest::addColumn<qint64>("daysSince");
        QTest::addColumn<bool>("internetAccess");
        QTest::addColumn<bool>("versionCheck");
        QTest::addColumn<bool>("due");
        QTest::newRow("six days") << qint64(6) << true << true << false;
        QTest::newRow("seven days") << qint64(7) << true << true << true;
        QTest::newRow("never checked") << qint64(20000) << true << true << true;
        QTest::newRow("no internet access") << qint64(30) << false << true << false;
        QTest::newRow("check off") << qint64(30) << true << false << false;
    }

    void versionCheckDue()
    {
        QFETCH(qint64, daysSince);
        QFETCH(bool, internetAccess);
        QFETCH(bool, versionCheck);
        QFETCH(bool, due);
        // One minute before midnight must still count as the same day: the result is the number of
        // whole days since 1 January 1970 in UTC, here 20804.
        qint64 const today = CommonActionCode::dayOf(QDateTime(QDate(2026, 12, 17), QTime(23, 59), Qt::UTC).toMSecsSinceEpoch());
        QCOMPARE(today, qint64(20804));
        // The day of the last check is derived from the gap: six days give 20798, which is not
        // due, and seven give 20797, which is.
        QCOMPARE(CommonActionCode::isVersionCheckDue(today, today - daysSince, internetAccess, versionCheck), due);
    }

    // The released version is compared with 2.3.10, most significant part first. That is why
    // 2.2.99 is older despite its patch number, and 1.9.9 is older despite its minor number.
    void newerVersion_data()
    {
        QTest::addColumn<QString>("released");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << "2.3.11" << true;
        QTest::newRow("minor") << "2.4.0" << true;
        QTest::newRow("major") << "3.0.0" << true;
        QTest::newRow("same") << "2.3.10" << false;
        QTest::newRow("older minor, higher patch") << "2.2.99" << false;
        QTest::newRow("older major") << "1.9.9" << false;
        QTest::newRow("an answer without a version") << "" << false;
    }

    void newerVersion()
    {
        QFETCH(QString, released);
        QFETCH(bool, newer);
        QCOMPARE(CommonActionCode::isNewerVersion(VersionInfo(released), VersionInfo(2, 3, 10)), newer);
    }

    void releaseDateText()
    {
        // Both locales are passed in explicitly, so the expected texts do not depend on the
        // machine's own locale.
        QDate const date(2026, 12, 17);
        QCOMPARE(CommonActionCode::releaseDateText(date, QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("December 17, 2026"));
        QCOMPARE(CommonActionCode::releaseDateText(date, QLocale(QLocale::German, QLocale::Germany)),
                 QStringLiteral("17. Dezember 2026"));
    }
};

// The test class carries Q_OBJECT and is defined in a .cpp file, so its moc file is included here,
// after the class it refers to.
BRINDLE_TEST(TestCommonActionCode)
#include "TestCommonActionCode.moc"
