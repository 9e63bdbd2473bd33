/*
 * Runs the involved people editor over two files at once, with credits written as short strings so
 * that one data row can state the files before, the user's steps and the files after. creditedFile
 * builds a file from such a string and credits reads it back, so the two must stay exact inverses
 * or the comparisons mean nothing. edits loads both files, replays the steps through act and
 * checks the pending flag; only then does accept fill an operation, which the queue applies and
 * later undoes. tableTexts checks fixed texts and factory flags without loading a file.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/InvolvedPeopleListTagEditorWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "facetkit/itemviews/TableEditorWidget.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "tests/app/editors/EditorFixture.h"

#include <QtTest/QtTest>
#include <QtWidgets/QTabWidget>

using namespace EditorFixture;

namespace {

using Person = InvolvedPeopleListTagItem::InvolvedPerson;

// "M:name:role" for a musician, "O:name:role" for anyone else, joined by ","; "-" for a file
// without credits.
AudioFile* creditedFile(QString const& path, QString const& credits, QObject* owner)
{
    // Such a file still gets a title, so it has a tag item but no credits item. That differs from
    // an item with no people, which an empty string would give.
    if (credits == QLatin1String("-"))
        return file(path, {{TagItemType::Title, QStringLiteral("t")}}, owner);
    auto* item = new InvolvedPeopleListTagItem;
    for (QString const& credit : credits.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Empty parts are kept here, unlike in the outer split: "M::bass" gives "M", "" and
        // "bass", so the role stays at index 2.
        QStringList const parts = credit.split(QLatin1Char(':'));
        Person person;
        // value() gives an empty string past the end, so a credit cut short, such as "M:Paul",
        // gets an empty role and reads nothing out of range.
        person.musician = parts.value(0) == QLatin1String("M");
        person.name = parts.value(1);
        person.role = parts.value(2);
        item->people.append(person);
    }
    return fileWithItems(path, {item}, owner);
}

// Writes the people in stored order, so a changed order fails a comparison. A file without a tag
// and one without the item both give "-", while an item with no people gives an empty string; "-"
// therefore shows that the item itself is gone.
QString credits(AudioFile const* file)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    QList<TagItem*> const items = tag ? tag->tagItems(TagItemType::InvolvedPeopleList) : QList<TagItem*>();
    if (items.isEmpty())
        return QStringLiteral("-");
    QStringList parts;
    for (Person const& person : static_cast<InvolvedPeopleListTagItem const*>(items.first())->people)
        parts.append(QStringLiteral("%1:%2:%3").arg(person.musician ? "M" : "O", person.name, person.role));
    return parts.join(QLatin1Char(','));
}

// Does what the user does in the tables: "name0=x" / "role0=x" type into a musicians cell,
// "other0=x" into the first cell of the other people's row, "removeAll" empties both tables,
// "add" adds an empty musicians row, "addBlanks" one holding blanks, "up1" moves musicians row 1
// up; steps joined by ";".
void act(InvolvedPeopleListTagEditorWidget* editor, QString const& steps)
{
    TableEditorWidget* musicians = editor->musiciansTable();
    for (QString const& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Takes all that follows the first "=": "name0=Paul" gives "Paul", and "name0=" would
        // clear the cell. The row is the single character after the word, so rows 0 to 9 can be
        // reached.
        QString const value = step.section(QLatin1Char('='), 1);
        if (step.startsWith(QLatin1String("name")))
            musicians->setData(step.mid(4, 1).toInt(), 0, value);
        else if (step.startsWith(QLatin1String("role")))
            musicians->setData(step.mid(4, 1).toInt(), 1, value);
        else if (step.startsWith(QLatin1String("other")))
            editor->otherPeopleTable()->setData(step.mid(5, 1).toInt(), 0, value);
        else if (step == QLatin1String("removeAll")) {
            for (TableEditorWidget* table : {musicians, editor->otherPeopleTable()}) {
                // Ends only when the table has no rows left, so each click must really remove one.
                // The current cell is set again each time because the row that held it has gone.
                while (table->table()->rowCount() > 0) {
                    table->table()->setCurrentCell(0, 0);
                    table->onRemoveButtonClicked();
                }
            }
        } else if (step == QLatin1String("add")) {
            musicians->onAddButtonClicked();
        } else if (step == QLatin1String("addBlanks")) {
            musicians->onAddButtonClicked();
            // The added row is expected at the end of the table. Its cells hold blanks and not
            // empty text, so a plain test for empty strings would keep the row.
            int const row = musicians->table()->rowCount() - 1;
            musicians->setData(row, 0, QStringLiteral("  "));
            musicians->setData(row, 1, QStringLiteral(" "));
        } else if (step == QLatin1String("up1")) {
            musicians->table()->setCurrentCell(1, 0);
            musicians->onUpButtonClicked();
        } else {
            // Aborts the run, because a misspelt step that did nothing would let the rows pass
            // that expect no change.
            qFatal("unknown step");
        }
    }
}

} // namespace

// The involved people editor over two files: what the tables show, and what each file gets when
// the edit is applied.
class TestInvolvedPeopleEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useEnglishTexts(); }

    // Two empty strings in shownRow0 mean a row that exists but shows nothing, as the files differ
    // there; an empty list skips the check. With pending false nothing is applied, so newA and
    // newB must then equal a and b.
    void edits_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QStringList>("shownRow0"); // name and role of the first musicians row
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("newA");
        QTest::addColumn<QString>("newB");

        // A file without credits gets none from an edit that leaves the table as it was.
        QTest::newRow("untouched, one file without credits")
            << "M:John:guitar" << "-" << QStringList{"", ""} << "" << false << "M:John:guitar" << "-";
        // Only the typed cell is written. The first file keeps its own guitar, while the second,
        // which had no row 0, gains a musician with that name and an empty role.
        QTest::newRow("name typed over differing files")
            << "M:John:guitar" << "-" << QStringList{"", ""} << "name0=Paul" << true << "M:Paul:guitar" << "M:Paul:";
        QTest::newRow("shared instrument changed")
            << "M:John:guitar" << "M:John:guitar" << QStringList{"John", "guitar"} << "role0=bass" << true
            << "M:John:bass" << "M:John:bass";
        // The item goes as a whole, from both files: the result is "-" and not the empty string of
        // an item without people.
        QTest::newRow("all rows removed")
            << "M:John:guitar,O:Ann:producer" << "M:Kim:drums" << QStringList{"", ""} << "removeAll" << true << "-"
            << "-";
        QTest::newRow("empty and blank added rows dropped")
            << "M:John:guitar" << "M:John:guitar" << QStringList{"John", "guitar"} << "add;addBlanks" << false
            << "M:John:guitar" << "M:John:guitar";
        // Two tables cannot show that Ann comes before John, so this order survives only as long
        // as an untouched editor reports no change.
        QTest::newRow("untouched mixed order stays")
            << "O:Ann:producer,M:John:guitar" << "-" << QStringList{"", ""} << "" << false
            << "O:Ann:producer,M:John:guitar" << "-";
        // Any change writes the musicians table before the other people, so John moves ahead of
        // Ann. The second file had no musician and gets one without a name, "M::bass", ahead of
        // its own Ann.
        QTest::newRow("a change puts the musicians first")
            << "O:Ann:producer,M:John:guitar" << "O:Ann:producer" << QStringList{"", ""} << "role0=bass" << true
            << "M:John:bass,O:Ann:producer" << "M::bass,O:Ann:producer";
        // No file has a musician, so the first musicians row is not checked. The shared name goes
        // to both files, but each keeps its own role.
        QTest::newRow("other people typed")
            << "O:Ann:producer" << "O:Bo:mixing" << QStringList{} << "other0=Cy" << true << "O:Cy:producer"
            << "O:Cy:mixing";
        // The move is carried out in each file by row, so Ringo, whose row 2 exists only in the
        // second file, keeps his place.
        QTest::newRow("moved row swaps the musicians where both exist")
            << "M:John:guitar,M:Paul:bass" << "M:John:guitar,M:Paul:bass,M:Ringo:drums"
            << QStringList{"John", "guitar"} << "up1" << true << "M:Paul:bass,M:John:guitar"
            << "M:Paul:bass,M:John:guitar,M:Ringo:drums";
    }

    void edits()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QStringList, shownRow0);
        QFETCH(QString, steps);
        QFETCH(bool, pending);
        QFETCH(QString, newA);
        QFETCH(QString, newB);

        // Locals are destroyed in reverse order: the window with the editor goes first and the
        // owner passed to the files last.
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* fileA = creditedFile(QStringLiteral("/m/a.mp3"), a, &owner);
        AudioFile* fileB = creditedFile(QStringLiteral("/m/b.mp3"), b, &owner);
        QWidget window;
        auto* editor = qobject_cast<InvolvedPeopleListTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::InvolvedPeopleList, TagEditorType::FirstValue, &window));
        QVERIFY(editor);
        editor->setSelection(cells(&model, {fileA, fileB}, TagItemType::InvolvedPeopleList));
        TableEditorWidget* musicians = editor->musiciansTable();
        if (!shownRow0.isEmpty()) {
            QVERIFY(musicians->table()->rowCount() > 0);
            QCOMPARE(musicians->data(0, 0).toString(), shownRow0.at(0));
            QCOMPARE(musicians->data(0, 1).toString(), shownRow0.at(1));
            // A cell where the files differ shows no value of either.
            QCOMPARE(musicians->data(0, 0).isValid(), !shownRow0.at(0).isEmpty());
        }

        act(editor, steps);
        QCOMPARE(editor->hasPendingChanges(), pending);
        if (pending) {
            // This parent dies at the end of the block, yet the undo below still needs the
            // operation, so the queue must not depend on it.
            QObject parent;
            auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
            editor->accept(operation);
            queue.apply(operation);
        }
        QCOMPARE(credits(fileA), newA);
        QCOMPARE(credits(fileB), newB);
        // Undo must bring back the exact strings, order included. In the row that types Paul, the
        // second file goes from "M:Paul:" back to "-".
        if (pending) {
            queue.undo();
            QCOMPARE(credits(fileA), a);
            QCOMPARE(credits(fileB), b);
        }
    }

    void tableTexts()
    {
        // No selection is set, so the headers have to be there as soon as the editor is created.
        QWidget window;
        auto* editor = qobject_cast<InvolvedPeopleListTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::InvolvedPeopleList, TagEditorType::FirstValue, &window));
        QVERIFY(editor);
        // Neither a cell nor a dock editor.
        QVERIFY(!TagEditorWidget::findFactory(TagItemType::InvolvedPeopleList)->supportsInPlace);
        QVERIFY(!TagEditorWidget::findFactory(TagItemType::InvolvedPeopleList)->supportsDock);
        ExtTableWidget* table = editor->musiciansTable()->table();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Musician name"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Played instrument"));
        table = editor->otherPeopleTable()->table();
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Person name"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Job or role"));
        // The people page of "edit entire tags" gets its tab of credits.
        MultiTagEditorWidget people;
        people.addCategory(TagItemCategory::People);
        QStringList tabs;
        // The titles are collected first so that a failure prints the tabs that were found.
        for (int i = 0; i < people.tabWidget()->count(); ++i)
            tabs.append(people.tabWidget()->tabText(i));
        QVERIFY2(tabs.contains(QStringLiteral("Musicians and other people")), qPrintable(tabs.join(", ")));
    }
};

BRINDLE_TEST(TestInvolvedPeopleEditor)
#include "TestInvolvedPeopleEditor.moc"
