/*
 * Drives the rename pattern editors without a user and checks what they show, which pattern they
 * give back and how often they announce a change. The helpers turn editor state into plain lists:
 * button tooltips, indentation widths and the scripts in a row's combo boxes, so that one QCOMPARE
 * can cover a whole row. The advanced editor is fed through its line edits, the simple one through
 * pick(), which acts out a choice in a combo box popup. Later tests cover the file and folder
 * widgets that hold one editor of each kind and pass patterns between them. Signal spies are
 * created or cleared just before the step they count, because setting up rows also emits.
 */
#include "tests/support/TestSupport.h"

#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtTest/QtTest>
#include "facetkit/widgets/IContentAssistPopup.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

namespace {

// Layout items without a widget, such as spacers, give a null widget; qobject_cast turns null into
// null, so they are skipped like widgets of other types.
QList<QToolButton*> buttonsOf(PatternEditorWidget::EditorLine const& line)
{
    QList<QToolButton*> buttons;
    for (int i = 0; i < line.rightLayout->count(); ++i) {
        if (auto* button = qobject_cast<QToolButton*>(line.rightLayout->itemAt(i)->widget()))
            buttons.append(button);
    }
    return buttons;
}

// Gives an empty string unless the line has exactly one button, so comparing with a tooltip also
// checks that no second button is there.
QString toolTipOf(PatternEditorWidget::EditorLine const& line)
{
    QList<QToolButton*> const buttons = buttonsOf(line);
    return buttons.size() == 1 ? buttons.first()->toolTip() : QString();
}

// Reads the size hint of the spacers and not laid-out geometry, so it works on an editor that was
// not shown.
QList<int> indentations(PatternEditorWidget const* editor)
{
    QList<int> result;
    for (PatternEditorWidget::EditorLine const& line : editor->lines())
        result.append(line.indentationSpacer->sizeHint().width());
    return result;
}

// An empty box adds an empty string, so the result also shows where in the chain the empty boxes
// stand.
QStringList scripts(QList<ModelDataTypeComboBox*> const& chain)
{
    QStringList result;
    for (ModelDataTypeComboBox const* box : chain)
        result.append(box->currentTagScript());
    return result;
}

// Picks the catalogue entry of the script in the combo box as a click in its popup does.
void pick(ModelDataTypeComboBox* box, QString const& script)
{
    // An empty script stands for the entry in row 0, the "[empty]" choice; any other script is
    // looked up in the catalogue.
    QModelIndex const index = script.isEmpty() ? box->dataTypeModel()->index(0, 0)
                                               : box->dataTypeModel()->indexForTagScript(script);
    // QVERIFY2 returns from this helper only. With an unknown script the failure is recorded, but
    // the calling test runs on with the box unchanged.
    QVERIFY2(index.isValid(), qPrintable(script));
    // The popup closes before the index changes, so an editor that watches for a dismissed popup
    // sees the hide first and must still honour the choice that follows in the same pass.
    box->showPopup();
    box->hidePopup();
    box->setCurrentModelIndex(index);
    // QComboBox emits activated for user interaction, not for an index set from code, so the
    // signal is sent by hand.
    emit box->activated(box->currentIndex());
}

// The flag true marks a simple pattern. The outer list has one entry per row, that is per folder
// level; the inner list holds the parts of that row, one per combo box.
BasicNamingPattern simple(QList<QStringList> const& levels)
{
    return BasicNamingPattern{true, levels};
}

// The flag false marks an advanced pattern, whose rows normally hold a single part: the whole text
// of the line edit.
BasicNamingPattern advanced(QList<QStringList> const& levels)
{
    return BasicNamingPattern{false, levels};
}

} // namespace

// Each test builds its own editor on the stack, so no widget state passes from one test to the
// next. QtTest runs initTestCase once before the others and calls a slot ending in _data to fill
// the table for the slot of the same name.
class TestPatternEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // Constructed with false, the editor is limited to one row: a second addRow() gives null and
    // must not emit patternChanged.
    void singleRowEditor()
    {
        AdvancedPatternEditorWidget editor(false);
        QSignalSpy changed(&editor, &PatternEditorWidget::patternChanged);
        QVERIFY(editor.addRow() != nullptr);
        QCOMPARE(changed.count(), 1);
        QVERIFY(editor.addRow() == nullptr);
        QCOMPARE(changed.count(), 1);
        // Row counts outside the limit are clamped: 3 and 0 both end at one row.
        editor.setRowCount(3);
        QCOMPARE(editor.lines().size(), 1);
        QVERIFY(buttonsOf(editor.lines().first()).isEmpty());
        editor.setRowCount(0);
        QCOMPARE(editor.lines().size(), 1);
        QCOMPARE(editor.lineEdits().size(), 1);
    }

    // The destination row comes first; the first pattern row carries "add", later ones "remove",
    // and indentation counts every line.
    void folderRowsAndIndentation()
    {
        // With true the destination is editable, which brings the "Browse" button on the first
        // line.
        FolderPatternEditorWidget folder(true, nullptr);
        // The casts give both pointers one common type, which the braced list needs to be deduced.
        for (PatternEditorWidget* editor :
             {static_cast<PatternEditorWidget*>(folder.simpleEditor()),
              static_cast<PatternEditorWidget*>(folder.advancedEditor())}) {
            QCOMPARE(editor->lines().size(), 2);
            QVERIFY(editor->lines()[0].widgetRow);
            QCOMPARE(toolTipOf(editor->lines()[0]), QStringLiteral("Browse"));
            QCOMPARE(toolTipOf(editor->lines()[1]), QStringLiteral("Add"));
            // The widget is not shown here, so isVisible() would be false for every child;
            // isHidden() tells whether the icon itself was hidden.
            QVERIFY(!editor->lines()[0].iconLabel->isHidden());
        }
        // lineEdits() holds pattern rows only while lines() starts with the destination, so
        // lineEdits()[1] sits on lines()[2].
        AdvancedPatternEditorWidget* editor = folder.advancedEditor();
        editor->lineEdits()[0]->setText(QStringLiteral("%artist%"));
        editor->onAddButtonClicked();
        editor->lineEdits()[1]->setText(QStringLiteral("%album%"));
        editor->onAddButtonClicked();
        QCOMPARE(toolTipOf(editor->lines()[2]), QStringLiteral("Remove"));
        // Four lines now: the destination, "%artist%", "%album%" and a blank row. Each is 14
        // pixels further in than the one above, so the fourth stands at 3 * 14 = 42.
        QCOMPARE(indentations(editor), (QList<int>{0, 14, 28, 42}));

        // Removing the middle level shifts the one below up at once.
        buttonsOf(editor->lines()[2]).first()->click();
        QCOMPARE(editor->lines().size(), 3);
        QCOMPARE(indentations(editor), (QList<int>{0, 14, 28}));
        // The row left below "%artist%" is blank and gives no folder level.
        QCOMPARE(editor->pattern(), advanced({{"%artist%"}}));
    }

    // The add button refuses to open a further row while the present one is blank, and a refused
    // click emits nothing.
    void addButtonRefused()
    {
        AdvancedPatternEditorWidget editor(true);
        editor.addRow();
        // Spaces alone count as blank, while " x" below is enough for a new row.
        editor.lineEdits()[0]->setText(QStringLiteral("   "));
        QSignalSpy changed(&editor, &PatternEditorWidget::patternChanged);
        editor.onAddButtonClicked();
        QCOMPARE(editor.lines().size(), 1);
        QCOMPARE(changed.count(), 0);
        editor.lineEdits()[0]->setText(QStringLiteral(" x"));
        editor.onAddButtonClicked();
        QCOMPARE(editor.lines().size(), 2);

        // In the simple editor a row whose only box is empty counts as blank too.
        SimplePatternEditorWidget simpleEditor(true);
        simpleEditor.addRow();
        QSignalSpy simpleChanged(&simpleEditor, &PatternEditorWidget::patternChanged);
        simpleEditor.onAddButtonClicked();
        QCOMPARE(simpleEditor.lines().size(), 1);
        QCOMPARE(simpleChanged.count(), 0);
    }

    void advancedPattern()
    {
        AdvancedPatternEditorWidget editor(true);
        editor.addRow();
        QCOMPARE(editor.lineEdits()[0]->placeholderText(), QStringLiteral("Enter name pattern"));
        QCOMPARE(editor.pattern(), advanced({}));
        QSignalSpy changed(&editor, &PatternEditorWidget::patternChanged);
        QTest::keyClick(editor.lineEdits()[0], Qt::Key_A);
        QCOMPARE(changed.count(), 1);
        // The outer spaces must survive in the pattern: blankness is tested on the content, but
        // the text itself is not trimmed. The second row holds only spaces and is left out.
        editor.lineEdits()[0]->setText(QStringLiteral(" %artist% "));
        editor.addRow();
        editor.lineEdits()[1]->setText(QStringLiteral("  "));
        QCOMPARE(editor.pattern(), advanced({{" %artist% "}}));

        // The edits above have emitted as well; without the clear the count below would include
        // them.
        changed.clear();
        // The three parts of the first row are joined into one text, "$num(%trackNumber%,2)" + " -
        // " + "%title%". Filling three rows must still emit a single change.
        editor.setPattern(simple({{"$num(%trackNumber%,2)", " - ", "%title%"}, {"%album%"}, {"%year%"}}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editor.lineEdits().size(), 3);
        QCOMPARE(editor.lineEdits()[0]->text(), QStringLiteral("$num(%trackNumber%,2) - %title%"));
        QCOMPARE(QString::fromLatin1(editor.lineEdits()[0]->contentAssistPopup()->view()->metaObject()->className()),
                 QStringLiteral("TagScriptPopup"));
        // An empty pattern leaves one blank row to type into, not zero rows.
        editor.setPattern(advanced({}));
        QCOMPARE(editor.lineEdits().size(), 1);
        QVERIFY(editor.lineEdits()[0]->text().isEmpty());
    }

    void simpleFreshEditor()
    {
        SimplePatternEditorWidget editor(true);
        editor.addRow();
        // Needed for the hint check: a child reports isVisible() only when its parents are shown.
        editor.show();
        QCOMPARE(editor.chains().size(), 1);
        QCOMPARE(scripts(editor.chains()[0]), QStringList{QString()});
        QVERIFY(editor.hintLabel()->isVisible());
        QCOMPARE(editor.hintLabel()->text(), QStringLiteral("Select name pattern"));
        QCOMPARE(editor.pattern(), simple({}));
    }

    // A field picked in the trailing box brings " - " and an open popup; dismissing it takes the
    // " - " back; a second field keeps it.
    void simpleAutomaticSeparator()
    {
        SimplePatternEditorWidget editor(true);
        editor.addRow();
        editor.show();
        QSignalSpy changed(&editor, &PatternEditorWidget::patternChanged);
        pick(editor.chains()[0].last(), QStringLiteral("%artist%"));
        // The picked field and the separator added with it count as one change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scripts(editor.chains()[0]), (QStringList{"%artist%", " - ", QString()}));
        QVERIFY(editor.chains()[0].last()->view()->isVisible());
        QVERIFY(!editor.hintLabel()->isVisible());

        // The editor reacts to the dismissal later, from the event loop, so the check has to poll.
        // Taking the separator back is a change of its own, the second one.
        editor.chains()[0].last()->hidePopup();
        QTRY_COMPARE(scripts(editor.chains()[0]), (QStringList{"%artist%", QString()}));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(editor.pattern(), simple({{"%artist%"}}));

        // A separator picked by hand brings a new empty box but no further " - ".
        pick(editor.chains()[0].last(), QStringLiteral(" - "));
        QCOMPARE(scripts(editor.chains()[0]), (QStringList{"%artist%", " - ", QString()}));
        pick(editor.chains()[0].last(), QStringLiteral("%title%"));
        // Runs pending events, so a late reaction to the popup closed inside pick() would show
        // here. The new " - " must stay as long as the popup of the box after it is open.
        QTest::qWait(0);
        QCOMPARE(editor.pattern(), simple({{"%artist%", " - ", "%title%", " - "}}));
        // Only the trailing " - " goes; the one between the two fields is followed by "%title%"
        // and stays.
        editor.chains()[0].last()->hidePopup();
        QTRY_COMPARE(editor.pattern(), simple({{"%artist%", " - ", "%title%"}}));

        // "[empty]" before the trailing box removes that box; further left it stays empty.
        pick(editor.chains()[0][2], QString());
        // Emptying the third of four boxes would leave two empty ones at the end, so the chain
        // shrinks to three.
        QTest::qWait(0);
        QCOMPARE(scripts(editor.chains()[0]), (QStringList{"%artist%", " - ", QString()}));
        pick(editor.chains()[0][0], QString());
        QTest::qWait(0);
        QCOMPARE(scripts(editor.chains()[0]), (QStringList{QString(), " - ", QString()}));
        // Empty boxes give no part, so of the three boxes only " - " reaches the pattern.
        QCOMPARE(editor.pattern(), simple({{" - "}}));
    }

    void simpleSetPattern_data()
    {
        // For each row "boxes" lists what the combo boxes show, including the empty trailing one,
        // while "result" is what pattern() gives back without the empty ones.
        QTest::addColumn<BasicNamingPattern>("given");
        QTest::addColumn<QList<QStringList>>("boxes");
        QTest::addColumn<BasicNamingPattern>("result");
        QTest::newRow("catalogue parts") << simple({{"%artist%", " - ", "%title%"}})
                                         << QList<QStringList>{{"%artist%", " - ", "%title%", ""}}
                                         << simple({{"%artist%", " - ", "%title%"}});
        QTest::newRow("unknown part at the end dropped")
            << advanced({{"%artist%", "$upper(x)"}}) << QList<QStringList>{{"%artist%", ""}} << simple({{"%artist%"}});
        // The box of the unknown part keeps its place but is empty, so the fields around it meet
        // in the result with nothing between them.
        QTest::newRow("unknown part in the middle left empty")
            << simple({{"%artist%", "x y", "%title%"}}) << QList<QStringList>{{"%artist%", "", "%title%", ""}}
            << simple({{"%artist%", "%title%"}});
        // An advanced row is one part, and this one matches no catalogue entry as a whole. Its row
        // shows just the empty trailing box and is skipped in the result, so "%album%" becomes the
        // only level.
        QTest::newRow("whole advanced row") << advanced({{"$num(%trackNumber%,2) - %title%"}, {"%album%"}})
                                            << QList<QStringList>{{""}, {"%album%", ""}} << simple({{"%album%"}});
    }

    void simpleSetPattern()
    {
        QFETCH(BasicNamingPattern, given);
        QFETCH(QList<QStringList>, boxes);
        QFETCH(BasicNamingPattern, result);
        SimplePatternEditorWidget editor(true);
        editor.addRow();
        // Created after addRow(), so only the single change from setPattern() is counted.
        QSignalSpy changed(&editor, &PatternEditorWidget::patternChanged);
        editor.setPattern(given);
        QCOMPARE(changed.count(), 1);
        QList<QStringList> shown;
        for (auto const& chain : editor.chains())
            shown.append(scripts(chain));
        QCOMPARE(shown, boxes);
        QCOMPARE(editor.pattern(), result);
    }

    void simpleHintFollowsRows()
    {
        SimplePatternEditorWidget editor(true);
        editor.show();
        editor.setPattern(simple({{"%artist%"}, {"%album%"}}));
        QVERIFY(!editor.hintLabel()->isVisible());
        // The second row's remove button leaves one row; emptying it shows the hint again.
        buttonsOf(editor.lines()[1]).first()->click();
        pick(editor.chains()[0][0], QString());
        QTest::qWait(0);
        QVERIFY(editor.hintLabel()->isVisible());
        QCOMPARE(editor.pattern(), simple({}));
    }

    void fileEditor()
    {
        FilePatternEditorWidget editor;
        for (PatternEditorWidget* inner : {static_cast<PatternEditorWidget*>(editor.simpleEditor()),
                                           static_cast<PatternEditorWidget*>(editor.advancedEditor())}) {
            QCOMPARE(inner->lines().size(), 1);
            // A file name has one level only, so neither inner editor offers buttons to add or
            // remove rows.
            QVERIFY(buttonsOf(inner->lines()[0]).isEmpty());
            QVERIFY(!inner->lines()[0].iconLabel->pixmap(Qt::ReturnByValue).isNull());
        }
    }

    // Both inner editors are filled by setPattern(), but the checked radio button decides which
    // one is shown and which one pattern() reads.
    void combinedModes()
    {
        FilePatternEditorWidget editor;
        editor.show();
        QSignalSpy changed(&editor, &CombinedPatternEditorWidget::patternChanged);
        editor.setPattern(simple({{"%artist%", " - ", "%title%"}}));
        QCOMPARE(changed.count(), 1);
        QVERIFY(editor.simpleRadioButton()->isChecked());
        QVERIFY(editor.simpleEditor()->isVisible());
        QVERIFY(!editor.advancedEditor()->isVisible());
        QCOMPARE(editor.advancedEditor()->lineEdits()[0]->text(), QStringLiteral("%artist% - %title%"));

        // Switching the mode changes the pattern in force, so it emits, although the text was
        // already in the advanced editor. The simple editor keeps its parts.
        editor.advancedRadioButton()->click();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(editor.pattern(), advanced({{"%artist% - %title%"}}));
        QVERIFY(editor.advancedEditor()->isVisible());
        QCOMPARE(editor.simpleEditor()->pattern(), simple({{"%artist%", " - ", "%title%"}}));

        // The joined text is no catalogue entry, so the simple editor ends up empty instead of
        // keeping its former parts.
        editor.setPattern(advanced({{"%artist% - %title%"}}));
        QVERIFY(editor.advancedRadioButton()->isChecked());
        QCOMPARE(editor.simpleEditor()->pattern(), simple({}));
    }

    void folderDestination()
    {
        ScriptedUserPrompt prompt;
        FolderPatternEditorWidget editor(true, nullptr);
        QSignalSpy changed(&editor, &CombinedPatternEditorWidget::patternChanged);
        editor.setRootPath(QStringLiteral("/music/in"));
        // A root path set from code is not announced; typing and browsing are.
        QCOMPARE(changed.count(), 0);
        // Each inner editor has its own destination field, and a change in one must appear in the
        // other.
        QCOMPARE(editor.rootLineEdits().size(), 2);
        QCOMPARE(editor.rootLineEdits()[1]->text(), QStringLiteral("/music/in"));

        editor.rootLineEdits()[0]->clear();
        // Two keys are typed and two changes expected, so clear() adds none. rootPath() turns the
        // backslash into "/", while the other field shows the text as typed.
        QTest::keyClicks(editor.rootLineEdits()[0], QStringLiteral("\\a"));
        QCOMPARE(editor.rootPath(), QStringLiteral("/a"));
        QCOMPARE(editor.rootLineEdits()[1]->text(), QStringLiteral("\\a"));
        QCOMPARE(changed.count(), 2);

        // A cancelled chooser changes nothing; a chosen folder is taken.
        changed.clear();
        // With no answer queued the scripted prompt acts like a cancelled chooser.
        editor.onBrowseButtonClicked();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(editor.rootPath(), QStringLiteral("/a"));
        prompt.pathAnswers.enqueue({QStringLiteral("/b/c")});
        editor.onBrowseButtonClicked();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(editor.rootPath(), QStringLiteral("/b/c"));
        QCOMPARE(editor.rootLineEdits()[1]->text(), QStringLiteral("/b/c"));
        // The chooser has to start in the current destination; the first request was made while
        // that was "/a".
        QCOMPARE(prompt.requestsOf(QStringLiteral("existingDirectory")).first().dir, QStringLiteral("/a"));

        // With false the destination is shown in labels, one per inner editor, and there is no
        // field to edit.
        FolderPatternEditorWidget readOnly(false, nullptr);
        readOnly.setRootPath(QStringLiteral("/lib"));
        QCOMPARE(readOnly.rootLabels().size(), 2);
        QCOMPARE(readOnly.rootLabels()[0]->text(), QStringLiteral("/lib"));
        QVERIFY(readOnly.rootLineEdits().isEmpty());
    }
};

BRINDLE_TEST(TestPatternEditors)
#include "TestPatternEditors.moc"
