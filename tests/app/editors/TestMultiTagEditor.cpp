/*
 * Checks the multi-tag editor by itself and then the hosts that record its edits. Values go from
 * the audio files through an AudioFileSelection into the editors, then through a host into the
 * OperationQueue, and are read from the files again after apply, undo or redo. The dialogs record
 * on accept, with the edits of all pages in one operation, while the dock records whenever an
 * editor signals editingFinished. Editors may be made late, on load, on showing a tab or on
 * request, so several tests fix the moment at which they appear.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/MultiTagEditorDialog.h"
#include "app/editors/MultiTagEditorDialogPage.h"
#include "app/editors/MultiTagEditorDockWidget.h"
#include "app/editors/MultiTagEditorWidget.h"
#include "app/editors/SingleTagEditorDialog.h"
#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/TagItem.h"
#include "tests/app/editors/EditorFixture.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtTest/QtTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

using namespace EditorFixture;

namespace {

using Values = QList<QPair<TagItemType, QVariant>>;

// Gives the first editor of that type, or null if the list has none. Callers that use the result
// unchecked rely on the category having the field.
TagEditorWidget* editorOf(QList<TagEditorWidget*> const& editors, TagItemType type)
{
    for (TagEditorWidget* editor : editors) {
        if (editor->tagItemType() == type)
            return editor;
    }
    return nullptr;
}

// Works only for a line editor with at least one input line, as the static_cast checks nothing.
// The result is null when the first line is edited by something other than a QLineEdit, such as a
// spin box.
QLineEdit* field(TagEditorWidget* editor)
{
    return qobject_cast<QLineEdit*>(static_cast<LineTagEditorWidget*>(editor)->inputLines().at(0)->editor);
}

// The grid row of the form that holds the editor, and the widgets of that row's box in order.
QStringList rowOf(QGridLayout* form, TagEditorWidget* editor)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        // The editors sit in box layouts in column 1. An empty cell, a plain widget or a box
        // without this editor is passed over.
        QLayoutItem* item = form->itemAtPosition(row, 1);
        auto* box = item ? item->layout() : nullptr;
        if (!box || box->indexOf(editor) < 0)
            continue;
        // The row number comes first, then labels as their text and editors as the number of their
        // type, as in "108", "of", "106" for the track. Callers that don't care about the row drop
        // it with mid(1).
        QStringList parts{QString::number(row)};
        for (int i = 0; i < box->count(); ++i) {
            // A spacer has no widget; both casts then give null and it adds nothing to the list.
            QWidget* widget = box->itemAt(i)->widget();
            if (auto* label = qobject_cast<QLabel*>(widget))
                parts << label->text();
            else if (auto* tagEditor = qobject_cast<TagEditorWidget*>(widget))
                parts << QString::number(int(tagEditor->tagItemType()));
        }
        return parts;
    }
    // An editor in no row gives an empty list, so first() on the result needs an editor that is
    // known to be in the form.
    return {};
}

} // namespace

// The multi-tag editor of the dock and the dialog, and the hosts that turn edits into undo steps.
class TestMultiTagEditor : public QObject
{
    Q_OBJECT

    TestMainWindowServices services;

private slots:
    void initTestCase()
    {
        useEnglishTexts();
        // Must be in place before the dock is tested, as its calls to update the actions are
        // counted on this object.
        IMainWindowServices::install(&services);
    }

    // The services are a member of the test object, so the global pointer is cleared before that
    // object is destroyed.
    void cleanupTestCase() { IMainWindowServices::install(nullptr); }

    // Basic tags: one form from grid row 1 under an empty row; a count joins its number's row
    // after "of"; button columns of one category end at the same edge.
    void basicTagsForm()
    {
        MultiTagEditorWidget widget;
        widget.addCategory(TagItemCategory::BasicTags);
        QCOMPARE(widget.tabWidget()->count(), 1);
        QCOMPARE(widget.tabWidget()->tabText(0), QStringLiteral("Basic tags"));
        // The tab page is a scroll area, and the form is the layout of the widget inside it.
        auto* form = qobject_cast<QGridLayout*>(
            qobject_cast<QScrollArea*>(widget.tabWidget()->widget(0))->widget()->layout());
        QVERIFY(form);
        // Row 0 is only a gap of 20 pixels with nothing in column 1. The first editor is therefore
        // expected in row 1, which is checked further down.
        QCOMPARE(form->rowMinimumHeight(0), 20);
        QVERIFY(!form->itemAtPosition(0, 1));
        QList<TagEditorWidget*> const editors = widget.categoryTagEditorWidgets().value(TagItemCategory::BasicTags);
        TagEditorWidget* trackNumber = editorOf(editors, TagItemType::TrackNumber);
        TagEditorWidget* trackCount = editorOf(editors, TagItemType::TrackCount);
        QVERIFY(trackNumber && trackCount);
        QStringList const row = rowOf(form, trackNumber);
        // The numbers are the int values of the two editors' types, so renumbering TagItemType
        // changes what is expected here.
        QCOMPARE(row.mid(1), (QStringList{"108", "of", "106"}));
        TagEditorWidget* discCount = editorOf(editors, TagItemType::DiscCount);
        // The disc fields are checked only if the category has them. The search starts from the
        // count this time, which works because either editor of a box finds the row.
        if (discCount)
            QCOMPARE(rowOf(form, discCount).mid(1), (QStringList{"30", "of", "28"}));
        QCOMPARE(rowOf(form, editors.first()).first(), QStringLiteral("1"));
        QCOMPARE(editorOf(editors, TagItemType::Artist)->editorType(), TagEditorType::AllValues);
        QCOMPARE(editorOf(editors, TagItemType::Title)->editorType(), TagEditorType::FirstValue);

        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}}, &owner);
        AudioFileSelection selection(&model);
        // Every basic field gets a cell of the file, though only the title has a value, so the
        // other editors are loaded with empty fields.
        for (TagItemType type : TagItem::byCategory(TagItemCategory::BasicTags))
            selection.unite(a, ModelDataType::tagItem(int(type)));
        widget.resize(600, 800);
        widget.show();
        widget.setSelection(selection);
        QApplication::processEvents();
        auto* title = static_cast<LineTagEditorWidget*>(editorOf(editors, TagItemType::Title));
        auto* artist = static_cast<LineTagEditorWidget*>(editorOf(editors, TagItemType::Artist));
        QCOMPARE(title->gridLayout()->columnMinimumWidth(1), artist->gridLayout()->columnMinimumWidth(1));
        // Two columns of width zero would pass the comparison above as well, so a real width is
        // asked for.
        QVERIFY(title->gridLayout()->columnMinimumWidth(1) > 0);
        QVERIFY(!title->inputLines().at(0)->label->isHidden());
        // Each editor has its own coordinates, so the right edge of its field is shifted by the
        // editor's own left offset in the widget before comparing. The check is retried because
        // the layout may settle only after further events.
        QTRY_COMPARE(title->inputLines().at(0)->editor->geometry().right()
                         + title->mapTo(&widget, QPoint(0, 0)).x(),
                     artist->inputLines().at(0)->editor->geometry().right()
                         + artist->mapTo(&widget, QPoint(0, 0)).x());
    }

    // Values that differ bring the "different" text and the edit buttons: the form's tab widens
    // with them, so that the number fields beside "of" still show the whole text.
    void differentValuesWidenTheForm()
    {
        MultiTagEditorWidget widget;
        widget.addCategory(TagItemCategory::BasicTags);
        auto* tab = qobject_cast<QScrollArea*>(widget.tabWidget()->widget(0));
        // Measured before any selection is set, so the growth checked later comes from the loaded
        // values.
        int const narrow = tab->minimumWidth();
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}, {TagItemType::TrackNumber, 1}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Title, "B"}, {TagItemType::TrackNumber, 2}}, &owner);
        AudioFileSelection selection(&model);
        for (TagItemType type : TagItem::byCategory(TagItemCategory::BasicTags)) {
            selection.unite(a, ModelDataType::tagItem(int(type)));
            selection.unite(b, ModelDataType::tagItem(int(type)));
        }
        widget.show();
        // Shrinks the window to its minimum before the values arrive, so no spare width can hide a
        // field that is too narrow.
        widget.resize(widget.minimumSizeHint());
        widget.setSelection(selection);
        QTRY_VERIFY(tab->minimumWidth() > narrow);
        auto* number = editorOf(widget.categoryTagEditorWidgets().value(TagItemCategory::BasicTags),
                                TagItemType::TrackNumber)->findChild<QSpinBox*>();
        // A spin box shows its special text in place of its lowest value; that the text is set
        // shows that the field is displaying the differing numbers 1 and 2 as a notice.
        QVERIFY(number && !number->specialValueText().isEmpty());
        // The size hint of a spin box takes its special text into account, so a field at least
        // this wide shows the text in full.
        QTRY_VERIFY(number->width() >= number->minimumSizeHint().width());
    }

    // Fields that need the room get a tab of their own, after or before the form as they come.
    void dedicatedTabs()
    {
        MultiTagEditorWidget widget;
        widget.addCategory(TagItemCategory::UserDefinedTags);
        QStringList titles;
        for (int i = 0; i < widget.tabWidget()->count(); ++i)
            titles << widget.tabWidget()->tabText(i);
        QVERIFY(titles.contains(QStringLiteral("User defined text")));
        QVERIFY(!titles.contains(QStringLiteral("User defined tags"))); // no form: every field has its own tab
        MultiTagEditorWidget people;
        people.addCategory(TagItemCategory::People);
        // This category has a form, which comes first here, as well as tabs for single fields.
        QCOMPARE(people.tabWidget()->tabText(0), QStringLiteral("People"));
    }

    // Edits on two pages are one operation; undo restores both. Cancel and an unchanged accept
    // record nothing; pages never opened add nothing.
    void dialogAppliesOneOperation()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}, {TagItemType::Mood, "calm"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Title, "B"}, {TagItemType::Mood, "calm"}}, &owner);
        AudioFileSelection selection(&model);
        QList<ModelDataType> types;
        // Both files get a cell for each type number from 0 to 125, so the pages find the cells of
        // their fields in the selection.
        for (int type = 0; type < 126; ++type)
            types.append(ModelDataType::tagItem(type));
        selection.unite({a, b}, types);

        {
            MultiTagEditorDialog dialog(selection, &queue);
            QCOMPARE(dialog.topLevelPages().size(), 18);
            dialog.reject();
            MultiTagEditorDialog unchanged(selection, &queue);
            // The dialog is never shown, so the page is loaded by hand. Without this the accept
            // below would run with no editors and prove nothing about unchanged ones.
            unchanged.topLevelPages().at(0)->load();
            unchanged.accept();
            QCOMPARE(queue.undoStack().size(), 0);
        }

        MultiTagEditorDialog dialog(selection, &queue);
        dialog.topLevelPages().at(0)->load();
        dialog.topLevelPages().at(1)->load();
        // The editor widgets come in the order of the pages, so indexes 0 and 1 belong to the two
        // pages just loaded.
        MultiTagEditorWidget* basic = dialog.multiTagEditorWidgets().at(0);
        MultiTagEditorWidget* supplementary = dialog.multiTagEditorWidgets().at(1);
        // The third page was not loaded and has no editors, so the accept below also has to cope
        // with pages in that state.
        QVERIFY(dialog.multiTagEditorWidgets().at(2)->tagEditorWidgets().isEmpty());
        auto* title = static_cast<LineTagEditorWidget*>(editorOf(basic->tagEditorWidgets(), TagItemType::Title));
        // The titles "A" and "B" differ, so the edit button has to be clicked before typing. The
        // mood is "calm" in both files and can be typed over at once.
        title->inputLines().at(0)->editButton->click();
        field(title)->setText(QStringLiteral("Both"));
        TagEditorWidget* mood = editorOf(supplementary->tagEditorWidgets(), TagItemType::Mood);
        QVERIFY(mood);
        field(mood)->setText(QStringLiteral("bright"));
        dialog.accept();
        // Two fields on two pages in two files still make a single undo step.
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"Both"});
        QCOMPARE(texts(b, TagItemType::Mood), QStringList{"bright"});
        auto const* operation = qobject_cast<ModelUpdateOperation const*>(queue.undoStack().first());
        QVERIFY(operation->selectOnApply());
        // One undo must return each file's own title, "A" and "B", and not one common value, along
        // with the mood from the other page.
        queue.undo();
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"A"});
        QCOMPARE(texts(b, TagItemType::Title), QStringList{"B"});
        QCOMPARE(texts(a, TagItemType::Mood), QStringList{"calm"});
    }

    // A category whose tab waits to be shown: its tab is there from the start; its editors are
    // made when the tab is first shown, loaded with the cells loaded before, or when the editors
    // are asked for.
    void categoryMadeWhenShown_data()
    {
        // The row picks only what causes the editors to be made; both ways must end with the same
        // loaded editors.
        QTest::addColumn<bool>("byShowing");
        QTest::newRow("tab shown") << true;
        QTest::newRow("editors asked for") << false;
    }

    void categoryMadeWhenShown()
    {
        QFETCH(bool, byShowing);
        QObject owner;
        EditorTestModel model;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Mood, "calm"}, {TagItemType::Title, "A"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Mood, "calm"}, {TagItemType::Title, "B"}}, &owner);
        MultiTagEditorWidget widget;
        widget.addCategory(TagItemCategory::BasicTags);
        widget.addCategoryWhenShown(TagItemCategory::SupplementaryTags);
        QCOMPARE(widget.tabWidget()->count(), 2);
        QCOMPARE(widget.tabWidget()->tabText(1), QStringLiteral("Supplementary tags"));
        // Counted with findChildren, because asking the widget for a category's editors is itself
        // something that makes them. This is the base for telling whether any were added.
        int const basicEditors = widget.findChildren<TagEditorWidget*>().size();
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        AudioFileSelection selection = cells(&model, {a, b}, TagItemType::Mood);
        selection.unite(cells(&model, {a, b}, TagItemType::Title));
        widget.setSelection(selection);
        // Setting the selection must not make the waiting editors; the cells have to be kept for
        // them until later.
        QCOMPARE(widget.findChildren<TagEditorWidget*>().size(), basicEditors);
        if (byShowing) {
            widget.tabWidget()->setCurrentIndex(1);
            QCOMPARE(widget.findChildren<TagEditorWidget*>().size() > basicEditors, true);
        }
        // In the row without showing, this request is what makes the editors. In the other row
        // they exist already and are only looked up.
        TagEditorWidget* mood = editorOf(widget.categoryTagEditorWidgets().value(TagItemCategory::SupplementaryTags),
                                         TagItemType::Mood);
        QVERIFY(mood);
        // The selection was set before this editor existed, so finding both files here proves that
        // the kept cells were handed on.
        QCOMPARE(mood->selection().audioFiles().size(), 2);
        QCOMPARE(field(mood)->text(), QStringLiteral("calm"));
        QVERIFY(widget.tagEditorWidgets().contains(mood));
        // The editors fill the tab that was waiting; a second tab beside it would raise the count
        // to 3.
        QCOMPARE(widget.tabWidget()->count(), 2);
        // Only in this row is the tab the current one. When the editors were merely asked for, the
        // field stays behind the first tab.
        if (byShowing)
            QTRY_VERIFY(field(mood)->isVisible());
        // Loaded with the others from now on.
        AudioFileSelection const one = cells(&model, {a}, TagItemType::Mood);
        widget.setSelection(one);
        QCOMPARE(mood->selection().audioFiles().size(), 1);
    }

    // The dock: each finished edit is one undo step, an edit without change none; showing or
    // hiding it refreshes the commands.
    void dockRecordsOneStepPerEdit()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}, {TagItemType::Album, "X"}}, &owner);
        MultiTagEditorDockWidget dock(&queue);
        AudioFileSelection selection(&model);
        for (TagItemType type : {TagItemType::Title, TagItemType::Album})
            selection.unite(a, ModelDataType::tagItem(int(type)));
        dock.editorWidget()->setSelection(selection);
        TagEditorWidget* title = editorOf(dock.editorWidget()->tagEditorWidgets(), TagItemType::Title);
        TagEditorWidget* album = editorOf(dock.editorWidget()->tagEditorWidgets(), TagItemType::Album);
        // The signal is sent by hand, since setText() on a line edit does not send it. This first
        // one comes without a change and must leave the stack empty.
        emit title->editingFinished(title);
        QCOMPARE(queue.undoStack().size(), 0);
        field(title)->setText(QStringLiteral("A2"));
        emit title->editingFinished(title);
        // Loads the editors again from the file, whose title is now "A2", before the second field
        // is edited.
        dock.editorWidget()->setSelection(selection);
        field(album)->setText(QStringLiteral("X2"));
        emit album->editingFinished(album);
        QCOMPARE(queue.undoStack().size(), 2);
        QCOMPARE(texts(a, TagItemType::Album), QStringList{"X2"});
        // Takes back the album alone. The title keeps "A2", which shows that the two edits were
        // recorded as separate steps.
        queue.undo();
        QCOMPARE(texts(a, TagItemType::Album), QStringList{"X"});
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"A2"});
        queue.redo();
        QCOMPARE(texts(a, TagItemType::Album), QStringList{"X2"});

        // Earlier actions may have counted already, so only the difference is checked: one update
        // for showing the dock and one for hiding it.
        int const before = services.updateActionsCount();
        dock.setVisible(true);
        dock.setVisible(false);
        QCOMPARE(services.updateActionsCount(), before + 2);
    }

    // The window hands the dock its selection again after updates: the same cells, with no file
    // changed, leave what is typed in the dock's editors, and the finished edit applies it.
    void dockKeepsAnEditWhenItsCellsComeAgain()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Album, "X"}}, &owner);
        AudioFile* b = file("/m/b.mp3", Values{{TagItemType::Album, "Y"}}, &owner);
        MultiTagEditorDockWidget dock(&queue);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        AudioFileSelection const selection = cells(&model, {a, b}, TagItemType::Album);
        dock.setSelection(selection);
        auto* album = static_cast<LineTagEditorWidget*>(
            editorOf(dock.editorWidget()->tagEditorWidgets(), TagItemType::Album));
        // The dock may pass its selection on later, so the test waits until the editor has both
        // files before it clicks.
        QTRY_COMPARE(album->selection().audioFiles().size(), 2);
        // The albums "X" and "Y" differ, so the field must be opened for editing before text is
        // set.
        QTest::mouseClick(album->inputLines().at(0)->editButton, Qt::LeftButton);
        field(album)->setText(QStringLiteral("Z"));
        // The same cells again, with "Z" typed but not applied. Events are processed next so that
        // a delayed reload would have happened before the text is checked.
        dock.setSelection(selection);
        QCoreApplication::processEvents();
        QCOMPARE(field(album)->text(), QStringLiteral("Z"));
        // The kept text must still count as an edit after the repeated selection, and it reaches
        // both files in one step.
        emit album->editingFinished(album);
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(texts(a, TagItemType::Album), QStringList{"Z"});
        QCOMPARE(texts(b, TagItemType::Album), QStringList{"Z"});
    }

    // The single-column dialog: OK applies under the operation's own name; without a change
    // nothing is recorded.
    void singleColumnDialog()
    {
        QObject owner;
        EditorTestModel model;
        OperationQueue queue;
        AudioFile* a = file("/m/a.mp3", Values{{TagItemType::Title, "A"}}, &owner);
        SingleTagEditorDialog unchanged(&queue);
        // The dialog is given as parent when the editor is created, so each editor belongs to the
        // dialog that shows it.
        unchanged.setEditor(TagEditorWidget::create(TagItemType::Title, TagEditorType::FirstValue, &unchanged));
        unchanged.editor()->setSelection(cells(&model, {a}, TagItemType::Title));
        unchanged.accept();
        QCOMPARE(queue.undoStack().size(), 0);

        SingleTagEditorDialog dialog(&queue);
        dialog.setEditor(TagEditorWidget::create(TagItemType::Title, TagEditorType::FirstValue, &dialog));
        dialog.editor()->setSelection(cells(&model, {a}, TagItemType::Title));
        // Puts a description on the editor's values that must not turn up in the undo stack.
        dialog.editor()->values().setDescription(QStringLiteral("a command's own text"));
        field(dialog.editor())->setText(QStringLiteral("B"));
        dialog.accept();
        QCOMPARE(queue.undoStack().size(), 1);
        // The exact name is left open: it only has to differ from the text set above and, by the
        // next check, not be empty.
        QVERIFY(queue.undoStack().first()->description() != QStringLiteral("a command's own text"));
        QVERIFY(!queue.undoStack().first()->description().isEmpty());
        QCOMPARE(texts(a, TagItemType::Title), QStringList{"B"});
    }
};

BRINDLE_TEST(TestMultiTagEditor)
#include "TestMultiTagEditor.moc"
