/*
 * Drives real tag editors over files built in memory and checks what ends up in their tags. Most
 * tests follow one path: create an editor for a field, give it a selection of cells, change its
 * line widgets or click their buttons, then let it fill a ModelUpdateOperation that an
 * OperationQueue applies. Data travels from tag to line widget on setSelection() and back only
 * through that operation, so a test can compare the tags before and after it. The state of each
 * line, uniform or differing, decides whether its content is written. Helpers at the top cover the
 * steps that the tests repeat.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/common/PartialDateTime.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/app/editors/EditorFixture.h"

#include <QtTest/QtTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using namespace EditorFixture;

namespace {

using Values = QList<QPair<TagItemType, QVariant>>;

// Applies the editor's edit as its owners do; false when it had nothing to apply.
bool applyEdit(TagEditorWidget* editor, OperationQueue& queue)
{
    // Without pending changes no operation is made, so the queue's history stays untouched and the
    // caller can check that nothing was written.
    if (!editor->hasPendingChanges())
        return false;
    QObject parent;
    // The undo in allValuesWriteEditedPositionsOnly() relies on the operation outliving this
    // function, and with it the local parent.
    auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
    // This has to come before apply(): the queue carries out what the editor has put into the
    // operation by then.
    editor->accept(operation);
    queue.apply(operation);
    return true;
}

LineTagEditorWidget* lineEditor(TagItemType type, TagEditorType editorType, QWidget* parent)
{
    // create() returns null for some pairs of field and editor type, as create_data() lists, and
    // the cast gives null for an editor without lines. Both end in qFatal(), so callers use the
    // result unchecked.
    auto* editor = qobject_cast<LineTagEditorWidget*>(TagEditorWidget::create(type, editorType, parent));
    if (!editor)
        qFatal("no line editor");
    return editor;
}

QLineEdit* lineEdit(LineTagEditorWidget* editor, int line)
{
    // The result is null when the line's widget is of another kind, such as the genre combo box,
    // so this is for plain text fields. It looks the line up anew on each call because loading a
    // selection or ending an edit can change the lines.
    return qobject_cast<QLineEdit*>(editor->inputLines().at(line)->editor);
}

void finishEdit(TagEditorWidget* editor)
{
    // sendEvent() delivers before it returns, which is why the event may live on the stack and why
    // callers can check the lines right after this function.
    QEvent event(QEvent::Type(TagEditorWidget::eventTypeEditingFinished()));
    QCoreApplication::sendEvent(editor, &event);
}

} // namespace

// The editor framework and the line editors: which values an editor loads, shows as "different"
// and writes back, and where the new values land in each file's tag.
class TestTagEditorWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useEnglishTexts(); }

    void create_data()
    {
        // Enum values travel as int, so the enums need not be registered as meta types for the
        // test columns. An empty editorClass means that create() must return null.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("editorType");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("title in the dock") << int(TagItemType::Title) << int(TagEditorType::FirstValue)
                                           << "StringTagEditorWidget";
        QTest::newRow("title as cover dock") << int(TagItemType::Title) << int(TagEditorType::Dock) << "";
        QTest::newRow("cover in a cell") << int(TagItemType::Artwork) << int(TagEditorType::InPlace) << "";
        QTest::newRow("rating in a cell") << int(TagItemType::Rating) << int(TagEditorType::InPlace) << "";
        QTest::newRow("rating") << int(TagItemType::Rating) << int(TagEditorType::FirstValue)
                                << "RatingTagEditorWidget";
        QTest::newRow("genre in a cell") << int(TagItemType::Genre) << int(TagEditorType::InPlace)
                                         << "GenreTagEditorWidget";
        QTest::newRow("track number") << int(TagItemType::TrackNumber) << int(TagEditorType::FirstValue)
                                      << "IntegerTagEditorWidget";
        QTest::newRow("podcast flag") << int(TagItemType::IsPodcast) << int(TagEditorType::InPlace)
                                      << "BooleanTagEditorWidget";
        QTest::newRow("release date") << int(TagItemType::ReleaseDate) << int(TagEditorType::AllValues)
                                      << "DateTimeTagEditorWidget";
        QTest::newRow("comment") << int(TagItemType::Comment) << int(TagEditorType::InPlace)
                                 << "CommentTagEditorWidget";
        QTest::newRow("language") << int(TagItemType::Language) << int(TagEditorType::AllValues)
                                  << "LanguageTagEditorWidget";
        QTest::newRow("volume adjustment (no editor)") << int(TagItemType::VolumeAdjustment)
                                                       << int(TagEditorType::FirstValue) << "";
    }

    // The registries and the editor types each factory allows.
    void create()
    {
        QFETCH(int, type);
        QFETCH(int, editorType);
        QFETCH(QString, editorClass);
        // The editor becomes a child of this widget and is deleted with it at the end of the row.
        QWidget parent;
        TagEditorWidget* editor = TagEditorWidget::create(TagItemType(type), TagEditorType(editorType), &parent);
        // A missing editor gives a null QString, which compares equal to the empty text in the
        // table, so one comparison covers both outcomes.
        QCOMPARE(editor ? QString::fromLatin1(editor->metaObject()->className()) : QString(), editorClass);
        if (editor) {
            QCOMPARE(editor->parent(), &parent);
            // No selection has been set yet, and an editor without files must not take input.
            QVERIFY(!editor->isEnabled());
        }
    }

    // FirstValue replaces the first value; the others keep their order after it, and the other
    // fields keep theirs.
    void firstValueReplacesOnlyTheFirst()
    {
        // Declared first, so destroyed last: the window with its editor, the queue and the model
        // are gone before the owner of the files. Keep this order in new tests, since editor and
        // history refer to the files.
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        // The album sits between a1 and a2 on purpose, so that a change in the order of the items
        // shows up below.
        AudioFile* a = file("/m/a.mp3",
                            Values{{TagItemType::Title, "t"}, {TagItemType::Artist, "a1"},
                                   {TagItemType::Album, "al"}, {TagItemType::Artist, "a2"},
                                   {TagItemType::Artist, "a3"}},
                            &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Artist, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a}, TagItemType::Artist));
        QCOMPARE(lineEdit(editor, 0)->text(), QStringLiteral("a1"));
        lineEdit(editor, 0)->setText(QStringLiteral("x"));
        QVERIFY(applyEdit(editor, queue));
        QCOMPARE(texts(a, TagItemType::Artist), (QStringList{"x", "a2", "a3"}));
        // The last three entries are the artists: they now stand together behind title and album,
        // although the album was given between a1 and a2. Title and album keep their order
        // relative to each other.
        QCOMPARE(itemOrder(a), (QList<int>{104, 1, 11, 11, 11}));
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"t"});
    }

    // A [a1, a2] and B [b1]: the first position made editable and set to x gives A [x, a2] and
    // B [x]; B gains no second value.
    void allValuesWriteEditedPositionsOnly()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Artist, "a1"}, {TagItemType::Artist, "a2"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Artist, "b1"}}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Artist, TagEditorType::AllValues, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Artist));
        // The number of lines follows the file with the most values: A has two artists and B one,
        // which gives two lines.
        QCOMPARE(editor->inputLines().size(), 2);
        for (int line = 0; line < 2; ++line) {
            QVERIFY(!editor->isUniform(line));
            QVERIFY(!lineEdit(editor, line)->isEnabled());
            QCOMPARE(lineEdit(editor, line)->text(), QStringLiteral("different"));
            QVERIFY(!editor->inputLines().at(line)->editButton->isHidden());
        }
        // The word "different" in the fields is display only and must not count as typed text.
        QVERIFY(!editor->hasPendingChanges());
        editor->inputLines().at(0)->editButton->click();
        QVERIFY(lineEdit(editor, 0)->isEnabled());
        // The word is cleared on edit; otherwise it would be written to the files as an artist.
        QVERIFY(lineEdit(editor, 0)->text().isEmpty());
        lineEdit(editor, 0)->setText(QStringLiteral("x"));
        QVERIFY(applyEdit(editor, queue));
        QCOMPARE(texts(a, TagItemType::Artist), (QStringList{"x", "a2"}));
        QCOMPARE(texts(b, TagItemType::Artist), (QStringList{"x"}));
        // One undo step restores both files, because a single operation covered the whole
        // selection.
        queue.undo();
        QCOMPARE(texts(a, TagItemType::Artist), (QStringList{"a1", "a2"}));
        QCOMPARE(texts(b, TagItemType::Artist), (QStringList{"b1"}));
    }

    // Files without the field: no positions are loaded, one empty line is shown, and a value
    // typed there goes to the end of each tag; nothing is removed.
    void allValuesOverFilesWithoutTheField()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "t"}, {TagItemType::Album, "al"}}, &owner);
        AudioFile* b = file("/m/b.mp3", {}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Genre, TagEditorType::AllValues, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Genre));
        QCOMPARE(editor->inputLines().size(), 1);
        // No value in any file counts as agreement, so the empty line can be typed into without
        // pressing edit first.
        QVERIFY(editor->isUniform(0));
        QVERIFY(!editor->hasPendingChanges());
        // Genre lines use an editable combo box, so the text is set through setEditText() and
        // lineEdit() would not work here.
        auto* combo = qobject_cast<QComboBox*>(editor->inputLines().at(0)->editor);
        combo->setEditText(QStringLiteral("Ambient"));
        QVERIFY(applyEdit(editor, queue));
        QCOMPARE(texts(a, TagItemType::Genre), (QStringList{"Ambient"}));
        // The new item comes after the two that were there, whose order is unchanged.
        QCOMPARE(itemOrder(a), (QList<int>{104, 1, 48}));
        QCOMPARE(texts(b, TagItemType::Genre), (QStringList{"Ambient"}));
    }

    void differingValues_data()
    {
        QTest::addColumn<bool>("pressEdit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titleA");
        QTest::addColumn<QStringList>("titleB");
        // The typed column is not used in this row, since the test types only after pressing edit.
        QTest::newRow("left alone") << false << "" << QStringList{"A"} << QStringList{"B"};
        QTest::newRow("edited to C") << true << "C" << QStringList{"C"} << QStringList{"C"};
        // Pressing edit and typing nothing is an edit in its own right: both titles are removed,
        // unlike in the first row, where they stay.
        QTest::newRow("edited, left empty") << true << "" << QStringList() << QStringList();
    }

    // Two titles A and B: "different" until edit is pressed; then the typed text, or nothing,
    // goes to both files.
    void differingValues()
    {
        QFETCH(bool, pressEdit);
        QFETCH(QString, typed);
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Title, "B"}}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Title, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Title));
        if (pressEdit) {
            editor->inputLines().at(0)->editButton->click();
            QVERIFY(!editor->inputLines().at(0)->undoButton->isHidden());
            lineEdit(editor, 0)->setText(typed);
        }
        // Ending the edit on an untouched differing line must not turn it into a change, which the
        // first row checks.
        finishEdit(editor);
        // Pending changes depend on the edit button alone here, not on the text: the row that
        // leaves the field empty must return true as well.
        QCOMPARE(applyEdit(editor, queue), pressEdit);
        QTEST(texts(a, TagItemType::Title), "titleA");
        QTEST(texts(b, TagItemType::Title), "titleB");
    }

    // Undo after edit returns the line to "different"; nothing is written then.
    void undoReturnsToDifferent()
    {
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Title, "B"}}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Title, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Title));
        editor->inputLines().at(0)->editButton->click();
        lineEdit(editor, 0)->setText(QStringLiteral("C"));
        editor->inputLines().at(0)->undoButton->click();
        QCOMPARE(lineEdit(editor, 0)->text(), QStringLiteral("different"));
        // Undo drops the typed C and also the claim on the line, so A and B would both keep their
        // titles.
        QVERIFY(!editor->hasPendingChanges());
    }

    // A value the files share: emptying it removes it from every file; the files' own items are
    // never changed before the operation is applied.
    void emptyingAUniformValue()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Album, "Same"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Album, "Same"}}, &owner);
        // The pointer is kept to check identity later, in addition to the text.
        TagItem const* ownItem = a->tag(AudioTagType::All)->tagItem(TagItemType::Album);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Album, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Album));
        QCOMPARE(lineEdit(editor, 0)->text(), QStringLiteral("Same"));
        QVERIFY(!editor->hasPendingChanges());
        lineEdit(editor, 0)->setText(QStringLiteral("Other"));
        QVERIFY(editor->hasPendingChanges());
        // Both checks are needed: the same pointer shows that the item was not replaced, and the
        // same text shows that the editor did not write into it while holding "Other".
        QCOMPARE(a->tag(AudioTagType::All)->tagItem(TagItemType::Album), ownItem);
        QCOMPARE(texts(a, TagItemType::Album), QStringList{"Same"});
        // The field goes from "Other" to empty before anything is applied, so only its last state
        // may reach the files.
        lineEdit(editor, 0)->clear();
        QVERIFY(applyEdit(editor, queue));
        // The value is gone from the tag's list of texts; an empty string left behind would give a
        // list of one entry and fail.
        QCOMPARE(texts(a, TagItemType::Album), QStringList());
        QCOMPARE(texts(b, TagItemType::Album), QStringList());
    }

    // Lines of an AllValues editor when the edit ends: an added line left empty goes, a differing
    // line made editable and left empty stays and clears that value, the first line always stays.
    void emptyLinesAtTheEndOfAnEdit()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Artist, "x"}, {TagItemType::Artist, "a2"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Artist, "x"}, {TagItemType::Artist, "b2"}}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Artist, TagEditorType::AllValues, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Artist));
        // Position 0 is x in both files, position 1 is a2 against b2, so the test starts with one
        // uniform and one differing line.
        QVERIFY(editor->isUniform(0));
        QVERIFY(!editor->isUniform(1));
        editor->addButton()->click();
        // Two loaded lines plus the added one, which is left empty at index 2.
        QCOMPARE(editor->inputLines().size(), 3);
        // This line is now empty like the added one, but it stands for existing values a2 and b2,
        // so it must survive the end of the edit to clear them.
        editor->inputLines().at(1)->editButton->click();
        finishEdit(editor);
        QCOMPARE(editor->inputLines().size(), 2);
        QVERIFY(applyEdit(editor, queue));
        QCOMPARE(texts(a, TagItemType::Artist), QStringList{"x"});
        QCOMPARE(texts(b, TagItemType::Artist), QStringList{"x"});

        // The first line, emptied, stays.
        editor->setSelection(cells(&model, {a, b}, TagItemType::Artist));
        // The reload found just x in each file, so this is the sole line. An editor without lines
        // would leave the user nowhere to type.
        lineEdit(editor, 0)->clear();
        finishEdit(editor);
        QCOMPARE(editor->inputLines().size(), 1);
    }

    // Add while a shared line is empty only points at that line.
    void addPointsAtAnEmptyLine()
    {
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "t"}}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Artist, TagEditorType::AllValues, &window);
        editor->setSelection(cells(&model, {a}, TagItemType::Artist));
        // The file has a title but no artist, so the editor already offers one empty line and the
        // click must not add another.
        editor->addButton()->click();
        QCOMPARE(editor->inputLines().size(), 1);
        lineEdit(editor, 0)->setText(QStringLiteral("y"));
        // With y in the first line there is no empty line to point at, so this time the click does
        // add one.
        editor->addButton()->click();
        QCOMPARE(editor->inputLines().size(), 2);
        QVERIFY(editor->inputLines().at(1)->removeButton);
    }

    // In a table cell: no add, remove or details buttons.
    void inPlaceEditorHasNoLineButtons()
    {
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Comment, TagEditorType::InPlace, &window);
        // No selection is set in this test: an editor has its first line from creation on.
        QCOMPARE(editor->inputLines().size(), 1);
        // In a cell these buttons do not exist at all, so code that handles lines has to check the
        // pointers before using them.
        QVERIFY(!editor->addButton());
        QVERIFY(!editor->inputLines().at(0)->removeButton);
        QVERIFY(!editor->inputLines().at(0)->detailsButton);
        LineTagEditorWidget* dock = lineEditor(TagItemType::Comment, TagEditorType::AllValues, &window);
        QVERIFY(dock->inputLines().at(0)->detailsButton);
        // The window is never shown, so isVisible() would be false for each button; isHidden()
        // tells the button's own state.
        QVERIFY(!dock->inputLines().at(0)->detailsButton->isHidden());
        LineTagEditorWidget* title = lineEditor(TagItemType::Title, TagEditorType::FirstValue, &window);
        // Outside a cell the details button exists for a title too, but is hidden, so a null check
        // alone does not tell whether a field has details.
        QVERIFY(title->inputLines().at(0)->detailsButton->isHidden());
    }

    void uniformState_data()
    {
        QTest::addColumn<int>("maximumWidth");
        QTest::addColumn<QString>("shown");
        // The rows sit around the limit: a maximum width of 99 still gives an empty field, and 100
        // is the first that shows the word.
        QTest::newRow("80 px") << 80 << "";
        QTest::newRow("99 px") << 99 << "";
        QTest::newRow("100 px") << 100 << "different";
    }

    // Narrow fields show an empty field instead of the word; both are disabled.
    void uniformState()
    {
        QFETCH(int, maximumWidth);
        QLineEdit edit;
        edit.setText(QStringLiteral("old"));
        // The width must be set before the state changes, because the text is chosen during that
        // call.
        edit.setMaximumWidth(maximumWidth);
        TagEditorWidget::setWidgetUniformState(&edit, false);
        QTEST(edit.text(), "shown");
        QVERIFY(!edit.isEnabled());
        TagEditorWidget::setWidgetUniformState(&edit, true);
        // Neither "old" nor the word comes back. A caller that makes a widget uniform again has to
        // fill in the value itself afterwards.
        QVERIFY(edit.text().isEmpty());
        QVERIFY(edit.isEnabled());
    }

    void untouchedValuesStay_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        PartialDateTime withMilliseconds;
        withMilliseconds.year = 2021;
        withMilliseconds.setMonth(3);
        withMilliseconds.setDay(4);
        withMilliseconds.hour = 5;
        withMilliseconds.minute = 6;
        withMilliseconds.second = 7;
        // A field that dropped the 800 ms would read back 05:06:07, and comparing that with the
        // stored value would look like an edit.
        withMilliseconds.msec = 800;
        // The rows hold values that a trip through a widget could alter or take for empty: 0 and
        // false are real values, blanks would vanish with trimming, and a capital could be lost
        // when matched against a list of choices.
        QTest::newRow("integer 0") << int(TagItemType::Bpm) << QVariant(0);
        QTest::newRow("text of blanks") << int(TagItemType::Title) << QVariant(QStringLiteral("   "));
        QTest::newRow("date with milliseconds") << int(TagItemType::RecordingDate)
                                                << QVariant::fromValue(withMilliseconds);
        QTest::newRow("status with a capital") << int(TagItemType::ReleaseStatus)
                                               << QVariant(QStringLiteral("Official"));
        QTest::newRow("genre") << int(TagItemType::Genre) << QVariant(QStringLiteral("rock"));
        QTest::newRow("false") << int(TagItemType::IsPodcast) << QVariant(false);
    }

    // Entering and leaving a line writes nothing, also where the widget cannot show the value as
    // it is stored.
    void untouchedValuesStay()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType(type), value}}, &owner);
        QWidget window;
        auto* editor = lineEditor(TagItemType(type), TagEditorType::FirstValue, &window);
        // Focus changes take effect only in a window that is shown and active, so the window comes
        // up before the field is focused.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        editor->setSelection(cells(&model, {a}, TagItemType(type)));
        QWidget* field = editor->inputLines().at(0)->editor;
        field->setFocus();
        // Lets whatever gaining focus has set off run before the field loses focus again; the
        // second call does the same for leaving it.
        QApplication::processEvents();
        field->clearFocus();
        QApplication::processEvents();
        // Leaving the field and ending the edit are separate triggers, so both are played through
        // before the check.
        finishEdit(editor);
        QVERIFY(!editor->hasPendingChanges());
    }

    // Files that have no combined tag: nothing is pending, and a typed value makes one.
    void filesWithoutTag()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", {}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Title, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a}, TagItemType::Title));
        // A missing tag must read as "no value", equal to the empty line, and not as a difference
        // waiting to be written.
        QVERIFY(!editor->hasPendingChanges());
        lineEdit(editor, 0)->setText(QStringLiteral("New"));
        // The tag comes into being through the applied operation, so merely selecting such a file
        // does not give it one.
        QVERIFY(applyEdit(editor, queue));
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"New"});
    }

    // The folder all selected files share, or none.
    void uniformFolderPath()
    {
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/x/a.mp3", {}, &owner);
        AudioFile* b = file("/m/x/b.mp3", {}, &owner);
        AudioFile* c = file("/m/y/c.mp3", {}, &owner);
        QWidget window;
        LineTagEditorWidget* editor = lineEditor(TagItemType::Title, TagEditorType::FirstValue, &window);
        editor->setSelection(cells(&model, {a, b}, TagItemType::Title));
        // The path comes without a trailing slash.
        QCOMPARE(editor->uniformFolderPath(), QStringLiteral("/m/x"));
        editor->setSelection(cells(&model, {a, b, c}, TagItemType::Title));
        // One file in another folder is enough for a null result: the common parent /m is not
        // offered instead.
        QCOMPARE(editor->uniformFolderPath(), QString());
    }
};

BRINDLE_TEST(TestTagEditorWidget)
#include "TestTagEditorWidget.moc"
