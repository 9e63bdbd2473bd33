#include "tests/support/TestSupport.h"

#include "app/editors/TagEditorDetailsDialog.h"
#include "facetkit/widgets/LanguageComboBox.h"
#include "tests/app/editors/EditorFixture.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

using namespace EditorFixture;

namespace {

// The invalid QVariant marks Description as differing between the files, while Language carries a
// value they share.
TagEditorDetails differingDescription()
{
    return {{TagEditorDetail::Description, QVariant()}, {TagEditorDetail::Language, QStringLiteral("eng")}};
}

} // namespace

// The details dialog: which details it returns, and its notice when some files have no value.
class TestTagEditorDetailsDialog : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare visible texts literally, so the English ones must be in place before the
    // first dialog is built.
    void initTestCase() { useEnglishTexts(); }

    // A differing description is shown as "different" and left out unless edited.
    void differingDetailIsLeftOut()
    {
        TagEditorDetailsDialog dialog(differingDescription(), TagItemType::Comment, 2, 2);
        auto const* description = dialog.inputLines().at(0);
        auto const* language = dialog.inputLines().at(1);
        QVERIFY(!description->isUniform);
        QVERIFY(!description->editor->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit*>(description->editor)->text(), QStringLiteral("different"));
        // isHidden() is asked because isVisible() would be false for any widget of a dialog that
        // is not shown.
        QVERIFY(!description->editButton->isHidden());
        auto const* combo = qobject_cast<LanguageComboBox*>(language->editor);
        QCOMPARE(combo->currentData().toInt(), int(QLocale::English));
        // The key is absent, not present with an invalid value; that is how a caller tells "leave
        // alone" from "write empty".
        QCOMPARE(dialog.details(), (TagEditorDetails{{TagEditorDetail::Language, QStringLiteral("eng")}}));
        QVERIFY(dialog.inputStatus().notifications.isEmpty());
    }

    // Edit gives an empty value to write; undo returns to "different".
    void editAndUndo()
    {
        TagEditorDetailsDialog dialog(differingDescription(), TagItemType::Comment, 2, 2);
        auto const* description = dialog.inputLines().at(0);
        description->editButton->click();
        QVERIFY(description->isUniform);
        QVERIFY(!description->undoButton->isHidden());
        // After the click the detail is part of the result even though nothing was typed: an empty
        // text counts as a value to write.
        QCOMPARE(dialog.details().value(TagEditorDetail::Description), QVariant(QString()));
        qobject_cast<QLineEdit*>(description->editor)->setText(QStringLiteral("liner notes"));
        QCOMPARE(dialog.details().value(TagEditorDetail::Description), QVariant(QStringLiteral("liner notes")));
        description->undoButton->click();
        QVERIFY(!description->isUniform);
        QVERIFY(!dialog.details().contains(TagEditorDetail::Description));
    }

    // Two of three files have the value: an information notice, and the dialog still accepts.
    void noticeWhenSomeFilesHaveNoValue()
    {
        TagEditorDetailsDialog dialog(differingDescription(), TagItemType::Comment, 2, 3);
        CommonDialogPage::InputStatus const status = dialog.inputStatus();
        QVERIFY(status.acceptable);
        QCOMPARE(status.notifications.size(), 1);
        QCOMPARE(status.notifications.at(0).type, MessageType::Info);
        // 3 - 2 = 1 file is left out, hence the singular "the other one doesn't".
        QCOMPARE(status.notifications.at(0).text,
                 QStringLiteral("Only 2 out of the selected 3 files will be updated, as the other one doesn't have any comment."));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Comment properties"));
    }
};

BRINDLE_TEST(TestTagEditorDetailsDialog)
#include "TestTagEditorDetailsDialog.moc"
