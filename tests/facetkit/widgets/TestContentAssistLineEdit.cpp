/*
 * Drives a line edit with a proposal popup through real key, mouse and focus events, and checks
 * its placement and row counting directly. ProposalList plays the popup: it records the text and
 * cursor it was asked about, offers whatever rows the test put in, and reports a fixed range to
 * replace. init() builds a fresh window for each test and data row, and cleanup() deletes it.
 * While the popup is open the tests send keys to the list, and the line edit is expected to
 * receive what the list does not use.
 */
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/IContentAssistPopup.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// A list of proposals that records what it was asked and replaces a fixed range.
class ProposalList : public QListView, public IContentAssistPopup
{
public:
    ProposalList()
    {
        // Members are constructed before this body runs, so the model is ready. setModel() takes
        // no ownership; the model belongs to this object.
        setModel(&proposals);
    }

    QAbstractItemView* view() override { return this; }
    // The text to insert is read from this role and not from the displayed text, so add() has to
    // fill it.
    int role() const override { return Qt::UserRole; }
    // Only records the request and leaves the rows alone, so each test decides exactly what is
    // offered. The call counter shows whether the popup was asked again.
    void contentAssist(QString const& text, int cursorPosition) override
    {
        askedText = text;
        askedCursor = cursorPosition;
        ++calls;
    }
    int replaceStartPos() const override { return start; }
    int replaceLength() const override { return length; }

    // A proposal inserting its text, or a group row that cannot be picked.
    void add(QString const& text, bool selectable = true, QString const& tip = QString())
    {
        auto* item = new QStandardItem(text);
        item->setData(text, Qt::UserRole);
        item->setToolTip(tip);
        // Leaving out ItemIsSelectable makes a group heading: enabled, so not greyed, but not to
        // be picked.
        if (!selectable)
            item->setFlags(Qt::ItemIsEnabled);
        // The model takes ownership of the item.
        proposals.appendRow(item);
    }

    QStandardItemModel proposals;
    QString askedText;
    int askedCursor = -1;
    int calls = 0;
    // With start and length both 0 a pick inserts at the beginning of the text and replaces
    // nothing.
    int start = 0;
    int length = 0;
};

// The tip window is looked up by class name among the top-level widgets, so its class needs no
// declaration here. Gives null until the tip has been made.
QLabel* tipLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ContentTipLabel"))
            return static_cast<QLabel*>(widget);
    }
    return nullptr;
}

} // namespace

class TestContentAssistLineEdit : public QObject
{
    Q_OBJECT

private:
    // Only the window is deleted explicitly. The edit is its child and the list a child of the
    // edit, so all three pointers are valid from init() to cleanup() only.
    QWidget* window = nullptr;
    ContentAssistLineEdit* edit = nullptr;
    ProposalList* list = nullptr;

private slots:
    void init()
    {
        window = new QWidget;
        window->setGeometry(0, 0, 400, 60);
        auto* layout = new QVBoxLayout(window);
        // A second field to hold the focus, so that the edit starts without it and each test can
        // choose when it arrives.
        auto* other = new QLineEdit(window);
        layout->addWidget(other);
        edit = new ContentAssistLineEdit(window);
        layout->addWidget(edit);
        list = new ProposalList;
        for (QString const& name : {QStringLiteral("%artist%"), QStringLiteral("%album%"), QStringLiteral("%title%")})
            list->add(name);
        edit->setContentAssistPopup(list);
        // The edit has become the popup's parent, which is why cleanup() need not delete the list.
        QCOMPARE(list->parentWidget(), edit);
        window->show();
        // Focus changes and key handling need an active window, so the test waits for it before it
        // sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(window));
        other->setFocus();
    }

    void cleanup()
    {
        delete window;
        window = nullptr;
    }

    void openedByKeyAndFocus()
    {
        edit->setText(QStringLiteral("abc"));
        edit->setFocus();
        QVERIFY(!list->isVisible());  // focus on a filled field opens nothing
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(list->isVisible());
        QCOMPARE(list->askedText, QStringLiteral("abc"));
        // The space of the shortcut must not end up in the text.
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!list->isVisible());

        edit->clear();
        // findChild() gives the plain field here, which init() creates before the edit. The focus
        // has to leave first, as only its arrival in an empty field opens the list.
        window->findChild<QLineEdit*>()->setFocus();
        edit->setFocus();
        // Waits, because the list may open only after the event loop has run.
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape);

        // No proposals: nothing opens.
        list->proposals.clear();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!list->isVisible());
    }

    void heightOfLongLists()
    {
        // With the three from init() this makes 50 rows, well over the 20 that the height is
        // limited to below.
        for (int i = 0; i < 47; ++i)
            list->add(QStringLiteral("%field%1%").arg(i));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(list->isVisible());
        QCOMPARE(list->height(), 20 * list->sizeHintForRow(0) + 6);
        QVERIFY(list->geometry().top() >= edit->mapToGlobal(QPoint(0, 0)).y());
    }

    void rowsOfATwoColumnTree()
    {
        QTreeWidget tree;
        tree.setColumnCount(2);
        for (int children : {5, 2}) {
            auto* group = new QTreeWidgetItem(&tree, {QStringLiteral("group"), QStringLiteral("description")});
            for (int i = 0; i < children; ++i)
                new QTreeWidgetItem(group, {QStringLiteral("field"), QStringLiteral("description")});
        }
        // Two groups with five and two children give 2 + 5 + 2 = 9. Rows are counted once, not per
        // column, which would give 18.
        QCOMPARE(edit->totalRowCount(tree.model(), QModelIndex()), 9);
    }

    void placement_data()
    {
        QTest::addColumn<int>("anchorY");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("placedHeight");
        // A screen of 600 rows, a line edit 20 pixels high.
        QTest::newRow("below") << 100 << 200 << 100 << 200;
        // 500 + 200 passes the 600 rows of the screen, while 480 are free above the field. In both
        // rows that open upwards the list ends 3 pixels below the field's top: 282 + 201 = 483 =
        // 500 - 20 + 3.
        QTest::newRow("above when it fits there") << 500 << 200 << 282 << 201;
        // 400 fits on neither side. Below there are 600 - 300 = 300 rows, above 300 - 20 = 280, so
        // it opens below and is cut to 300.
        QTest::newRow("below, cut, more room there") << 300 << 400 << 300 << 300;
        // Above there are 380 rows against 200 below, so it starts at the top of the screen and is
        // cut to 400 - 20 + 3 = 383.
        QTest::newRow("above, cut") << 400 << 500 << 0 << 383;
    }

    void placement()
    {
        QFETCH(int, anchorY);
        QFETCH(int, height);
        QFETCH(int, top);
        QFETCH(int, placedHeight);
        QPair<int, int> const placed = ContentAssistLineEdit::popupPlacement(anchorY, height, 20, QRect(0, 0, 800, 600));
        QCOMPARE(placed.first, top);
        QCOMPARE(placed.second, placedHeight);
    }

    void pickReplacesRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        // In "abc %ar% def" the range from 4 with length 4 is "%ar%". The cursor ends behind the
        // seven inserted characters, at 4 + 7 = 11; with length 0 the old text simply follows it.
        QTest::newRow("replace") << 4 << 4 << "abc %album% def" << 11;
        QTest::newRow("insert") << 4 << 0 << "abc %album%%ar% def" << 11;
    }

    void pickReplacesRange()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        edit->setText(QStringLiteral("abc %ar% def"));
        edit->setFocus();
        list->start = start;
        list->length = length;
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        // No row is current when the list opens, so the first Down goes to row 0 and the second to
        // row 1, "%album%".
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        int const calls = list->calls;
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), cursor);
        QCOMPARE(list->calls, calls);  // the pick does not reopen the list
    }

    void keysSkipGroupsAndWrap()
    {
        list->proposals.clear();
        list->add(QStringLiteral("Artists"), false);
        list->add(QStringLiteral("%artist%"));
        list->add(QStringLiteral("%albumartist%"));
        list->add(QStringLiteral("Titles"), false);
        list->add(QStringLiteral("%title%"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        // The list opens without a current row, so nothing is preselected.
        QVERIFY(!list->currentIndex().isValid());

        QList<int> rows;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
            rows << (list->currentIndex().isValid() ? list->currentIndex().row() : -1);
        }
        // Rows 0 and 3 are headings and are skipped. After the last row comes a stop with no
        // current row, then the first proposal again.
        QCOMPARE(rows, (QList<int>{1, 2, 4, -1, 1}));
        // The same ring backwards: from row 1 to no row, then to row 4.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().isValid() ? list->currentIndex().row() : -1, -1);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 4);
    }

    void typingGoesToTheLineEdit()
    {
        edit->setAutoTrigger(true);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        int calls = list->calls;
        QTest::keyClicks(list, QStringLiteral("%a"));
        QCOMPARE(edit->text(), QStringLiteral("%a"));
        // One request for each typed character, counted from after the list was opened.
        QCOMPARE(list->calls, calls + 2);
        QCOMPARE(list->askedText, QStringLiteral("%a"));
        QVERIFY(list->isVisible());

        // Moving the cursor refreshes the proposals too.
        calls = list->calls;
        // The cursor stands at 2 after "%a"; Left moves it to 1, and the popup is asked again with
        // that position.
        QTest::keyClick(list, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        QCOMPARE(list->calls, calls + 1);
        QCOMPARE(list->askedCursor, 1);
    }

    void clickOutsideCloses()
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(list->isVisible());
        // The point is relative to the list and lies above and left of it. The open popup still
        // gets the click, as it would with the mouse grabbed.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(!list->isVisible());
        QVERIFY(edit->hasFocus());

        // A click on a proposal picks it.
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        // Asked only once the list is open, when its rows are laid out. The rectangle is in
        // viewport coordinates, so the click goes to the viewport.
        QRect const row = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!list->isVisible());
        QCOMPARE(edit->text(), QStringLiteral("%title%"));
    }

    void proposalTips()
    {
        list->proposals.clear();
        list->add(QStringLiteral("%artist%"), true, QStringLiteral("The <b>artist</b> of the track"));
        list->add(QStringLiteral("%album%"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Down);
        QLabel* tip = tipLabel();
        // The label is shared and reused, so this pointer serves for the rest of the test while
        // the tip hides and shows again.
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("The <b>artist</b> of the track"));
        // The tip starts at the right edge of the list, beside the proposals.
        QCOMPARE(tip->x(), list->mapToGlobal(QPoint(list->width(), 0)).x());

        QTest::keyClick(list, Qt::Key_Down);
        // The second proposal has no tip, so the one of the first must not stay open.
        QVERIFY(!tip->isVisible());

        // The tip does not take Return: the proposal is picked.
        QTest::keyClick(list, Qt::Key_Up);
        QVERIFY(tip->isVisible());
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("%artist%"));
        QVERIFY(!tip->isVisible());
    }

    void replacedPopupIsDeleted()
    {
        // The edit owns its popup, and the QPointer turning null shows that a replaced one is
        // deleted.
        QPointer<ProposalList> first = list;
        auto* second = new ProposalList;
        edit->setContentAssistPopup(second);
        QVERIFY(!first);
        QCOMPARE(edit->contentAssistPopup(), second);
        // Setting the same popup again must not treat it as the old one to delete, or the edit
        // would keep a dangling pointer.
        edit->setContentAssistPopup(second);
        QCOMPARE(edit->contentAssistPopup(), second);
        QPointer<ProposalList> guard = second;
        edit->setContentAssistPopup(nullptr);
        QVERIFY(!guard);
        QVERIFY(!edit->contentAssistPopup());
        QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);  // nothing to open, nothing breaks
    }
};

BRINDLE_TEST(TestContentAssistLineEdit)
#include "TestContentAssistLineEdit.moc"
