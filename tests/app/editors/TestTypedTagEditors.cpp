/*
 * Takes single tag editors from a stored value to the shown field and back. A Bench builds files
 * from lists of tag values, creates the editor for one tag type and editor type, and selects that
 * tag's cells; a test then changes the field widget, calls apply() and reads the stored item back.
 * The edit travels as a ModelUpdateOperation through the bench's queue, so a test sees what a file
 * holds after a write, not just what the field shows. A test that goes on using the same field
 * after a write sets the selection again first. Two tests build their files from ready-made tag
 * items, because value pairs do not carry a locale or a comment's details.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/RatingWidget.h"
#include "app/editors/TagEditorDetailsDialog.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/common/PartialDateTime.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ValidatedInputComboBox.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/app/editors/EditorFixture.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QStringListModel>
#include <QtTest/QtTest>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

using namespace EditorFixture;

namespace {

using Values = QList<QPair<TagItemType, QVariant>>;

// One editor over files of the test, applied through a queue as the docks do.
struct Bench
{
    // Handed to file() as the owner of the test files. It is declared first and so destroyed last:
    // whatever hangs on it outlives the window, the queue and the model.
    QObject owner;
    EditorTestModel model;
    OperationQueue queue;
    // Given to the editor as its parent, which is why editor is a plain pointer that is not
    // deleted here. The window is not shown; the tests work on the widgets through setters,
    // click() and simulated mouse events.
    QWidget window;
    LineTagEditorWidget* editor = nullptr;
    QList<AudioFile*> files;

    // Each entry of fileValues becomes one file, with the paths /m/0.mp3, /m/1.mp3 and so on. An
    // empty list gives no files and an empty selection, which commentDetails uses to put in its
    // own file later.
    Bench(TagItemType type, TagEditorType editorType, QList<Values> const& fileValues)
    {
        int n = 0;
        for (Values const& values : fileValues)
            files.append(file(QStringLiteral("/m/%1.mp3").arg(n++), values, &owner));
        editor = qobject_cast<LineTagEditorWidget*>(TagEditorWidget::create(type, editorType, &window));
        // A QVERIFY here would only leave the constructor, and the test would carry on with a null
        // editor, so the run is ended instead.
        if (!editor)
            qFatal("no line editor");
        editor->setSelection(cells(&model, files, type));
    }

    // Returned as a plain QWidget; the tests cast it to the class they expect. The line must
    // exist, as at() does not accept an index out of range.
    QWidget* field(int line = 0) const { return editor->inputLines().at(line)->editor; }

    // Returns false and leaves the files alone when the editor reports no change, so
    // QVERIFY(apply()) also checks that the edit was noticed. The parent object lives only in this
    // function, so the queue must be done with the operation when queue.apply() returns; the tests
    // read the result straight afterwards.
    bool apply()
    {
        if (!editor->hasPendingChanges())
            return false;
        QObject parent;
        auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
        editor->accept(operation);
        queue.apply(operation);
        return true;
    }

    // Null both when the file has no tag and when its tag lacks this item, so a removed value is
    // checked with QVERIFY(!item(...)) either way.
    TagItem const* item(int fileIndex, TagItemType type) const
    {
        AudioTag const* tag = files.at(fileIndex)->tag(AudioTagType::All);
        return tag ? tag->tagItem(type) : nullptr;
    }
};

// No completer and an empty one both give an empty list. A completer over another kind of model
// gives one marker text, so that a comparison fails visibly instead of looking like an empty list.
QStringList completions(QLineEdit const* edit)
{
    if (!edit->completer())
        return {};
    auto const* model = qobject_cast<QStringListModel const*>(edit->completer()->model());
    return model ? model->stringList() : QStringList{"<other model>"};
}

} // namespace

// Every typed editor: what it shows of a stored value and what it writes back.
class TestTypedTagEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useEnglishTexts(); }

    void stringKeepsBlanksAndClearsOnBlanksOnly()
    {
        Bench bench(TagItemType::Title, TagEditorType::FirstValue, {{{TagItemType::Title, "Old"}}});
        auto* edit = qobject_cast<QLineEdit*>(bench.field());
        edit->setText(QStringLiteral("  padded "));
        QVERIFY(bench.apply());
        QCOMPARE(bench.item(0, TagItemType::Title)->toString(QString()), QStringLiteral("  padded "));
        // The field pointer is used again after this call, so the test relies on setSelection()
        // keeping the same line widget.
        bench.editor->setSelection(cells(&bench.model, bench.files, TagItemType::Title));
        edit->setText(QStringLiteral("   "));
        QVERIFY(bench.apply());
        QVERIFY(!bench.item(0, TagItemType::Title));
    }

    // Rock, rock and Pop: once made editable the line is empty and completes Pop and Rock, the
    // first of two texts with equal letters, without regard to case.
    void stringCompleterOverDifferingValues()
    {
        // Three files with three spellings, so the values differ and the line has no completer
        // until its edit button is clicked.
        Bench bench(TagItemType::Mood, TagEditorType::FirstValue,
                    {{{TagItemType::Mood, "Rock"}}, {{TagItemType::Mood, "rock"}}, {{TagItemType::Mood, "Pop"}}});
        auto* edit = qobject_cast<QLineEdit*>(bench.field());
        QVERIFY(!edit->completer());
        bench.editor->inputLines().at(0)->editButton->click();
        QVERIFY(edit->text().isEmpty());
        QStringList const offered = completions(edit);
        // "Rock" and "rock" count as one, which leaves two entries out of three values. Either
        // spelling of the pair passes below.
        QCOMPARE(offered.size(), 2);
        QVERIFY(offered.contains(QStringLiteral("Pop")));
        QCOMPARE(offered.contains(QStringLiteral("Rock")) || offered.contains(QStringLiteral("rock")), true);
        QCOMPARE(edit->completer()->caseSensitivity(), Qt::CaseInsensitive);
    }

    // In a table cell a comment of two lines shows U+23CE between them, and U+23CE typed there
    // is stored as a line feed. In the dock it is a plain text field.
    void multiLineText()
    {
        Bench cell(TagItemType::Comment, TagEditorType::InPlace,
                   {{{TagItemType::Comment, QStringLiteral("one\ntwo")}}});
        auto* edit = qobject_cast<QLineEdit*>(cell.field());
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("one\u23cetwo"));
        edit->setText(QStringLiteral("a\u23ceb"));
        QVERIFY(cell.apply());
        QCOMPARE(cell.item(0, TagItemType::Comment)->toString(QString()), QStringLiteral("a\nb"));

        // The same tag and value with another editor type: QPlainTextEdit holds real line feeds,
        // so nothing is replaced in the shown text.
        Bench dock(TagItemType::Comment, TagEditorType::AllValues,
                   {{{TagItemType::Comment, QStringLiteral("one\ntwo")}}});
        auto* text = qobject_cast<QPlainTextEdit*>(dock.field());
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QStringLiteral("one\ntwo"));
    }

    // In a table cell a pick from the list ends the edit, closing it without a pick abandons it.
    void booleanInACell()
    {
        // The entries are 0 for no value, 1 for true and 2 for false: the stored true shows index
        // 1, picking 2 stores false, and picking 0 at the end removes the item.
        Bench bench(TagItemType::IsPodcast, TagEditorType::InPlace, {{{TagItemType::IsPodcast, true}}});
        auto* combo = qobject_cast<ExtComboBox*>(bench.field());
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(combo->itemText(2), QStringLiteral("No"));
        QSignalSpy finished(bench.editor, &TagEditorWidget::editingFinished);
        QSignalSpy canceled(bench.editor, &TagEditorWidget::editingCanceled);
        combo->setCurrentIndex(2);
        // No popup is opened; the signal is emitted by hand to stand for the list closing. Its
        // argument tells whether an entry was picked: true must finish the edit, false further
        // down must cancel it.
        emit combo->popupHidden(true);
        QCOMPARE(finished.count(), 1);
        QVERIFY(bench.apply());
        QCOMPARE(bench.item(0, TagItemType::IsPodcast)->toVariant(), QVariant(false));
        emit combo->popupHidden(false);
        QCOMPARE(canceled.count(), 1);
        bench.editor->setSelection(cells(&bench.model, bench.files, TagItemType::IsPodcast));
        combo->setCurrentIndex(0);
        QVERIFY(bench.apply());
        QVERIFY(!bench.item(0, TagItemType::IsPodcast));
    }

    // An empty stored list means that the value is gone. QSpinBox clamps what setValue() gets to
    // its range, so with a lower bound of 0 the entered -5 becomes 0 and removes the value like
    // the row before it.
    void integer_data()
    {
        QTest::addColumn<int>("entered");
        QTest::addColumn<QStringList>("stored");
        // The largest int. A QSpinBox goes up to 99 unless its range is widened, so this row fails
        // if the editor leaves the default maximum.
        QTest::newRow("largest") << 2147483647 << QStringList{"2147483647"};
        QTest::newRow("zero removes") << 0 << QStringList();
        QTest::newRow("below zero is refused") << -5 << QStringList();
    }

    void integer()
    {
        QFETCH(int, entered);
        // The start value 120 differs from every row's input, so each row is a real change and
        // apply() returns true.
        Bench bench(TagItemType::Bpm, TagEditorType::FirstValue, {{{TagItemType::Bpm, 120}}});
        auto* spin = qobject_cast<QSpinBox*>(bench.field());
        QCOMPARE(spin->value(), 120);
        spin->setValue(entered);
        QVERIFY(bench.apply());
        QTEST(texts(bench.files.at(0), TagItemType::Bpm), "stored");
    }

    // A year and a month store these two fields; an emptied editor removes the value.
    void partialDates()
    {
        // The file has a title but no date, so the editor starts empty on a file that does have a
        // tag.
        Bench bench(TagItemType::ReleaseDate, TagEditorType::FirstValue, {{{TagItemType::Title, "t"}}});
        auto* edit = qobject_cast<QLineEdit*>(bench.field());
        edit->setText(QStringLiteral("2023-05"));
        QVERIFY(bench.apply());
        auto const* date = dynamic_cast<DateTimeTagItem const*>(bench.item(0, TagItemType::ReleaseDate));
        QVERIFY(date);
        QCOMPARE(date->value().year, 2023);
        QCOMPARE(date->value().month, 5);
        // -1 marks a field that was not entered: "2023-05" gives year 2023, month 5, and no day or
        // hour. The text shown again below must therefore not gain a day.
        QCOMPARE(date->value().day, -1);
        QCOMPARE(date->value().hour, -1);
        bench.editor->setSelection(cells(&bench.model, bench.files, TagItemType::ReleaseDate));
        QCOMPARE(edit->text(), QStringLiteral("2023-05"));
        edit->clear();
        QVERIFY(bench.apply());
        QVERIFY(!bench.item(0, TagItemType::ReleaseDate));
    }

    // The star column counts from 0, and with five stars the rating is star / 4: index 3 gives
    // 0.75 and index 4 gives 1.0. Index 0 stores a rating of 0.0, which is not the same as
    // removing the item.
    void ratingStars_data()
    {
        QTest::addColumn<int>("star");
        QTest::addColumn<double>("rating");
        QTest::newRow("first") << 0 << 0.0;
        QTest::newRow("fourth") << 3 << 0.75;
        QTest::newRow("fifth") << 4 << 1.0;
    }

    // A click on a star stores its rating; a stored rating shows (n - 1) x rating + 1 stars.
    void ratingStars()
    {
        QFETCH(int, star);
        QFETCH(double, rating);
        Bench bench(TagItemType::Rating, TagEditorType::FirstValue, {{{TagItemType::Rating, 0.3}}});
        auto* stars = qobject_cast<RatingWidget*>(bench.field());
        // 4 x 0.3 + 1 = 2.2, which shows as two full stars.
        QCOMPARE(stars->fullStarCount(), 2);
        QTest::mouseClick(stars->starLabels().at(star), Qt::LeftButton);
        QCOMPARE(stars->fullStarCount(), star + 1);
        QVERIFY(bench.apply());
        QCOMPARE(bench.item(0, TagItemType::Rating)->toVariant().toDouble(), rating);
    }

    // The remove button clears the rating; differing ratings show no star until one is clicked.
    void ratingRemovedAndDiffering()
    {
        Bench bench(TagItemType::Rating, TagEditorType::FirstValue, {{{TagItemType::Rating, 0.5}}});
        QCOMPARE(bench.editor->inputLines().at(0)->customButtons.size(), 1);
        qobject_cast<QToolButton*>(bench.editor->inputLines().at(0)->customButtons.at(0))->click();
        QVERIFY(bench.apply());
        QVERIFY(!bench.item(0, TagItemType::Rating));

        Bench differing(TagItemType::Rating, TagEditorType::FirstValue,
                        {{{TagItemType::Rating, 0.5}}, {{TagItemType::Rating, 1.0}}});
        auto* stars = qobject_cast<RatingWidget*>(differing.field());
        QVERIFY(!stars->isEnabled());
        QCOMPARE(stars->fullStarCount(), 0);
        differing.editor->inputLines().at(0)->editButton->click();
        // Unlocking the line does not choose a value. Having no rating differs from a rating of
        // 0.0, which would show one star.
        QVERIFY(!stars->hasRating());
        QTest::mouseClick(stars->starLabels().at(1), Qt::LeftButton);
        QVERIFY(differing.apply());
        // Index 1 gives 1 / 4 = 0.25. The second file is checked, which held 1.0, to show that the
        // write reaches beyond the first file.
        QCOMPARE(differing.item(1, TagItemType::Rating)->toVariant().toDouble(), 0.25);
    }

    // The type travels as int and is cast back in the test, so the enum needs no metatype for the
    // column. A shownIndex of -1 means that no entry is selected. The genre list then still shows
    // the stored text because it can be typed in, while the release status, which cannot, shows
    // nothing.
    void choiceLists_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("genre of the list") << int(TagItemType::Genre) << "Rock" << 0 << "Rock";
        QTest::newRow("genre differing in case") << int(TagItemType::Genre) << "rock" << -1 << "rock";
        QTest::newRow("status of the list") << int(TagItemType::ReleaseStatus) << "official" << 1 << "official";
        QTest::newRow("status with a capital") << int(TagItemType::ReleaseStatus) << "Official" << -1 << "";
        QTest::newRow("media type") << int(TagItemType::MediaType) << "CD" << 2 << "CD";
    }

    // Stored texts are matched against the entries by case.
    void choiceLists()
    {
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(int, shownIndex);
        QFETCH(QString, shownText);
        Bench bench(TagItemType(type), TagEditorType::FirstValue, {{{TagItemType(type), stored}}});
        auto* combo = qobject_cast<QComboBox*>(bench.field());
        // For 0 or more, an entry with the expected text must be selected, whatever its position;
        // for -1, none may be.
        if (shownIndex >= 0)
            QCOMPARE(combo->itemText(combo->currentIndex()), shownText);
        else
            QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), shownText);
        // Showing a value must not count as an edit, even when no entry matches it; otherwise
        // "Official" would be overwritten without anyone touching the line.
        QVERIFY(!bench.editor->hasPendingChanges());
    }

    // A typed genre is stored as typed; the empty release status removes the value.
    void choiceWrites()
    {
        Bench genre(TagItemType::Genre, TagEditorType::FirstValue, {{{TagItemType::Genre, "Rock"}}});
        // setEditText() changes only the text and leaves the current index on "Rock", so the
        // editor has to write the text and not the selected entry.
        qobject_cast<QComboBox*>(genre.field())->setEditText(QStringLiteral("Sea shanty"));
        QVERIFY(genre.apply());
        QCOMPARE(genre.item(0, TagItemType::Genre)->toString(QString()), QStringLiteral("Sea shanty"));

        Bench status(TagItemType::ReleaseStatus, TagEditorType::FirstValue,
                     {{{TagItemType::ReleaseStatus, "official"}}});
        auto* combo = qobject_cast<QComboBox*>(status.field());
        QVERIFY(!combo->isEditable());
        combo->setCurrentIndex(0);
        QVERIFY(status.apply());
        QVERIFY(!status.item(0, TagItemType::ReleaseStatus));

        // Two differing values: after the edit button no entry is selected, and the pick must
        // replace the value in the second file as well.
        Bench media(TagItemType::MediaType, TagEditorType::FirstValue,
                    {{{TagItemType::MediaType, "Vinyl"}}, {{TagItemType::MediaType, "DVD"}}});
        media.editor->inputLines().at(0)->editButton->click();
        auto* mediaCombo = qobject_cast<QComboBox*>(media.field());
        QCOMPARE(mediaCombo->currentIndex(), -1);
        mediaCombo->setCurrentIndex(mediaCombo->findText(QStringLiteral("CD")));
        QVERIFY(media.apply());
        QCOMPARE(texts(media.files.at(1), TagItemType::MediaType), QStringList{"CD"});
    }

    // Locale kinds store QLocale values: a picked language reaches every file; the value C shows
    // no entry and is kept while the line is left alone.
    void localeKinds()
    {
        // Both files hold the same value, so the line can be used without a click on the edit
        // button, although no entry matches C.
        QObject owner;
        AudioFile* c = fileWithItems(QStringLiteral("/m/c.mp3"), {new LanguageTagItem(QLocale::C)}, &owner);
        AudioFile* d = fileWithItems(QStringLiteral("/m/d.mp3"), {new LanguageTagItem(QLocale::C)}, &owner);
        EditorTestModel model;
        OperationQueue queue;
        QWidget window;
        auto* editor = qobject_cast<LineTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Language, TagEditorType::AllValues, &window));
        editor->setSelection(cells(&model, {c, d}, TagItemType::Language));
        auto* combo = qobject_cast<ValidatedInputComboBox*>(editor->inputLines().at(0)->editor);
        QVERIFY(combo);
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!editor->hasPendingChanges());
        // The entries carry the QLocale enum value as an int in their item data, so the lookup
        // does not depend on translated language names.
        combo->setCurrentIndex(combo->findData(int(QLocale::German)));
        QVERIFY(editor->hasPendingChanges());
        QObject parent;
        auto* operation = new ModelUpdateOperation(editor->selection(), &parent);
        editor->accept(operation);
        queue.apply(operation);
        for (AudioFile* file : {c, d}) {
            auto const* item = dynamic_cast<LanguageTagItem const*>(file->tag(AudioTagType::All)->tagItem(TagItemType::Language));
            QCOMPARE(item->language, QLocale::German);
            // "deu" is the terminology code of ISO 639-2; the bibliographic code for German would
            // be "ger".
            QCOMPARE(item->toString(LanguageTagItem::iso639Part2T), QStringLiteral("deu"));
        }

        Bench country(TagItemType::ReleaseCountry, TagEditorType::FirstValue, {{{TagItemType::Title, "t"}}});
        auto* countries = qobject_cast<ValidatedInputComboBox*>(country.field());
        countries->setCurrentIndex(countries->findData(int(QLocale::Norway)));
        QVERIFY(country.apply());
        auto const* stored = dynamic_cast<ReleaseCountryTagItem const*>(country.item(0, TagItemType::ReleaseCountry));
        QVERIFY(stored);
        QCOMPARE(stored->country, QLocale::Norway);
    }

    // The comment's details: the dialog shows the language code of the stored comment, and a code
    // entered there is stored as the language.
    void commentDetails()
    {
        ScriptedUserPrompt prompt;
        // Starts without files, since the comment needs a description and a language that a value
        // pair does not carry. The file is put in and selected below.
        Bench bench(TagItemType::Comment, TagEditorType::AllValues, {});
        QObject owner;
        AudioFile* a = fileWithItems(QStringLiteral("/m/a.mp3"),
                                     {new CommentTagItem(QStringLiteral("text"), QStringLiteral("desc"), QLocale::English)},
                                     &owner);
        bench.files = {a};
        bench.editor->setSelection(cells(&bench.model, {a}, TagItemType::Comment));
        QMap<TagEditorDetail, QVariant> shown;
        prompt.dialogHandler = [&shown](QDialog* dialog) {
            auto* details = qobject_cast<TagEditorDetailsDialog*>(dialog);
            for (auto const* line : details->inputLines())
                shown.insert(line->detail, line->value);
            auto* language = qobject_cast<QComboBox*>(details->inputLines().at(1)->editor);
            language->setCurrentIndex(language->findData(int(QLocale::German)));
            return int(QDialog::Accepted);
        };
        QSignalSpy finished(bench.editor, &TagEditorWidget::editingFinished);
        bench.editor->inputLines().at(0)->detailsButton->click();
        // Confirming the dialog counts as one finished edit of the comment editor.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(shown.value(TagEditorDetail::Description).toString(), QStringLiteral("desc"));
        QCOMPARE(shown.value(TagEditorDetail::Language).toString(), QStringLiteral("eng"));
        QVERIFY(bench.apply());
        auto const* comment = dynamic_cast<CommentTagItem const*>(bench.item(0, TagItemType::Comment));
        // Only the language may change; the description and the text must come through the write
        // as they were.
        QCOMPARE(comment->language, QLocale::German);
        QCOMPARE(comment->description, QStringLiteral("desc"));
        QCOMPARE(comment->toString(QString()), QStringLiteral("text"));
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output has to be included here, after the class
// is defined.
BRINDLE_TEST(TestTypedTagEditors)
#include "TestTypedTagEditors.moc"
