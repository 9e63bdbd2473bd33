/*
 * Exercises three dialogs: one that leads through pages by a navigation tree, one that displays
 * plain text, and one that shows a hint with a check box. The tree dialog is given pages whose
 * title, status and size the test chooses; it is then driven through page calls, its tree or its
 * buttons, and the outcome is read from its widgets and from the records the pages keep. Tests
 * that need a dialog build their own, so no state carries over. The size rules are static
 * functions and are checked from tables without opening a window.
 */
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "facetkit/dialogs/TextDialog.h"
#include "facetkit/dialogs/TreeViewDialog.h"
#include "facetkit/widgets/ExtTreeWidget.h"
#include "tests/facetkit/dialogs/DialogTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Differs from its base only in reporting itself as tabbed. decoration() relies on this: such a
// page must land in the page stack as it is, while others get a tab widget and a scroll area
// around them.
class TabbedPage : public StatusPage
{
public:
    using StatusPage::StatusPage;
    bool isTabbed() const override { return true; }
};

// A page holding one widget of the given wish and least size.
StatusPage* contentPage(QString const& title, QSize hint, QSize least = QSize(10, 10))
{
    // The page has no parent until a dialog takes it. Its layout passes the widget's hint and
    // least size on to the page and adds the layout margins, so the page asks for slightly more
    // than the given sizes.
    auto* page = new StatusPage(title);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new HintedWidget(hint, least));
    return page;
}

// The iterator visits a parent before its children and goes down before it goes on, so a flat list
// is enough to check the order of a nested tree.
QStringList itemTitles(QTreeWidget const* tree)
{
    QStringList titles;
    // The iterator accepts only a non-const tree; the cast is harmless because the loop does
    // nothing but read texts.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        titles << (*it)->text(0);
    return titles;
}

} // namespace

// Qt Test finds the private slots through the meta-object. As the class is declared in a source
// file, the .moc include at the end is needed to supply it.
class TestTreeViewDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the other slots, because some of them compare English texts, such as
        // the window title in hintDialog().
        loadEnglishTexts();
    }

    // The tree lists every page in order, expanded, and shows the first page at once.
    void tree()
    {
        TreeViewDialog dialog;
        auto* a = new StatusPage("A");
        auto* a1 = new StatusPage("A1");
        auto* a2 = new StatusPage("A2");
        auto* b = new StatusPage("B");
        a->childPages << a1 << a2;
        dialog.setTopLevelPages({a, b});
        QCOMPARE(itemTitles(dialog.navigationTree), (QStringList{"A", "A1", "A2", "B"}));
        // Needs its own check: the iterator behind itemTitles() also visits the children of
        // collapsed items.
        QVERIFY(dialog.navigationTree->topLevelItem(0)->isExpanded());
        QCOMPARE(dialog.currentPage(), a);
        // No page was asked for so far, so this one load and one update come from
        // setTopLevelPages() itself.
        QCOMPARE(a->loads, 1);
        QCOMPARE(a->updates.size(), 1);

        // The tree follows a page shown by a link, without showing it twice.
        dialog.setCurrentPageId("A2");
        QCOMPARE(dialog.navigationTree->currentItem()->text(0), QStringLiteral("A2"));
        // Moving the tree's current item is also how a user picks a page, as the next step does. A
        // count of 1 proves that the tree's following of the link does not come back as a second
        // showing.
        QCOMPARE(a2->updates.size(), 1);
        dialog.navigationTree->setCurrentItem(dialog.navigationTree->topLevelItem(1));
        QCOMPARE(dialog.currentPage(), b);
        // Comparing the whole list checks both the reason and that there was exactly one update.
        QCOMPARE(b->updates, QList<CommonDialogPage::UpdateReason>{CommonDialogPage::Direct});
    }

    // The tree is wide enough for its longest entry beside its indentation: no title is cut.
    void treeFitsItsLongestTitle()
    {
        TreeViewDialog dialog;
        auto* a = new StatusPage("A");
        auto* nested = new StatusPage("Naming patterns for compilations of various artists");
        a->childPages << new StatusPage("A1");
        // The long title sits on the third level, so its indentation adds to the width that the
        // tree has to offer.
        a->childPages.first()->childPages << nested;
        dialog.setTopLevelPages({a, new StatusPage("B")});
        dialog.resize(600, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget* tree = dialog.navigationTree;
        // Makes sure the title really is too long for the usual width; otherwise the loop below
        // would pass without any widening.
        QCOMPARE(tree->minimumWidth() > TreeViewDialog::navigationTreeWidth, true);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // The rectangle starts after the indentation, so its width is what is left for the
            // text. QRect::right() is the last pixel inside: a cell from 0 with width 100 ends at
            // 99 and still fits a viewport of 100.
            QRect const cell = tree->visualItemRect(*it);
            int const needed = tree->fontMetrics().horizontalAdvance((*it)->text(0));
            QVERIFY2(cell.width() >= needed && cell.right() < tree->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 of %3").arg((*it)->text(0)).arg(cell.width()).arg(needed)));
        }
    }

    // A page that would like more room than the dialog has (a table of many columns and rows)
    // makes the dialog grow to it within the screen (here the offscreen screen of 800 x 600),
    // the room going to the page while the tree keeps the width of its longest entry. A page
    // larger than the screen scrolls, and the dialog stays on the screen.
    void pagesGetTheRoomOfTheScreen()
    {
        TreeViewDialog dialog;
        QSize const wish(420, 400);
        StatusPage* wide = contentPage(QStringLiteral("Wide"), wish);
        StatusPage* huge = contentPage(QStringLiteral("Huge"), QSize(300, 2000), QSize(300, 2000));
        // The small page comes first and is the one shown on opening, so the dialog has no reason
        // yet to be larger than the size set next.
        dialog.setTopLevelPages({new StatusPage(QStringLiteral("Small")), wide, huge});
        // With a height of 300 the dialog cannot hold the wished 400, so it has to grow for the
        // wide page.
        dialog.resize(500, 300);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QRect const available = dialog.screen()->availableGeometry();

        dialog.showPage(wide, CommonDialogPage::Direct);
        // Polls, since the new size reaches the page only through layout and resize events.
        QTRY_VERIFY2(wide->width() >= wish.width() && wide->height() >= wish.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(wide->width()).arg(wide->height())));
        QTreeWidget const* tree = dialog.navigationTree;
        QVERIFY(tree->width() <= qMax(tree->minimumWidth(), tree->sizeHint().width()));
        QVERIFY(available.contains(dialog.frameGeometry()));

        dialog.showPage(huge, CommonDialogPage::Direct);
        // A scroll area's widget is a child of its viewport, and the viewport is a child of the
        // area, hence two steps up.
        auto* area = qobject_cast<QScrollArea*>(huge->parentWidget()->parentWidget());
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // The vertical bar takes some width from the viewport; the page must still fit beside it
        // without scrolling sideways.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QVERIFY(available.contains(dialog.frameGeometry()));
    }

    // Errors of loaded pages that are not shown are named by their page; their warnings are not
    // shown; their unacceptable input keeps OK disabled.
    void otherPagesStatus()
    {
        TreeViewDialog dialog;
        auto* a = new StatusPage("A");
        auto* b = new StatusPage("B");
        auto* c = new StatusPage("C");
        dialog.setTopLevelPages({a, b, c});
        b->status = {{{MessageType::Error, "no such folder"}, {MessageType::Warning, "slow"}}, false};
        c->status = {{{MessageType::Error, "never looked at"}}, false};
        a->status = {{{MessageType::Info, "all fine here"}}, true};
        // Showing B once gets it loaded, then A becomes the current page. C is never shown, so its
        // error must not turn up.
        dialog.showPage(b, CommonDialogPage::Direct);
        dialog.showPage(a, CommonDialogPage::Direct);
        CommonDialogPage::InputStatus const status = dialog.inputStatus();
        // The current page's own messages come first and unprefixed, whatever their type. Of B's
        // two messages only the error follows, with "B: " before it.
        QCOMPARE(status.notifications,
                 (QList<UserNotification>{{MessageType::Info, "all fine here"},
                                          {MessageType::Error, "B: no such folder"}}));
        QVERIFY(!status.acceptable);
        QVERIFY(!dialog.okButton->isEnabled());
        QVERIFY(!dialog.notificationLabel->text().contains("slow"));
        QVERIFY(!dialog.notificationLabel->text().contains("never looked at"));
    }

    void decoration()
    {
        TreeViewDialog dialog;
        auto* plain = new StatusPage("Plain");
        auto* tabbed = new TabbedPage("Tabbed");
        dialog.setTopLevelPages({plain, tabbed});
        // An untabbed page is nested as tab widget, scroll area, page, and the tab carries the
        // page's title.
        auto* tabs = qobject_cast<QTabWidget*>(dialog.pageStack->widget(0));
        QVERIFY(tabs);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Plain"));
        auto* area = qobject_cast<QScrollArea*>(tabs->widget(0));
        QVERIFY(area && area->widgetResizable());
        QCOMPARE(area->widget(), plain);
        QCOMPARE(dialog.pageStack->widget(1), tabbed);

        // Kept pages are wrapped anew, their old wrappers go.
        QPointer<QTabWidget> oldTabs = tabs;
        dialog.setTopLevelPages({plain});
        QVERIFY(!oldTabs);
        QCOMPARE(qobject_cast<QScrollArea*>(qobject_cast<QTabWidget*>(dialog.pageStack->widget(0))->widget(0))->widget(),
                 plain);
    }

    // The sizes fit three quarters of the screen, held between 1200 x 800 and 1920 x 1350. For
    // 1920 x 1080 that gives 1440 x 810; for 1366 x 768 both sides fall short and the lower bound
    // applies, as it does without a screen.
    void sizeHint_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("hint");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1440, 810);
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1200, 800);
        QTest::newRow("3840x2160") << QSize(3840, 2160) << QSize(1920, 1350);
        QTest::newRow("no screen") << QSize() << QSize(1200, 800);
    }

    void sizeHint()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, hint);
        QCOMPARE(TreeViewDialog::sizeHintForScreen(screen), hint);
    }

    // The sizes fit half of the available area, at most 1000 x 700. 2560 x 1400 halves to 1280 x
    // 700, so only the width is cut; 727 halves to 363.5 and is rounded up to 364.
    void textAreaSize_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("1920x1040") << QSize(1920, 1040) << QSize(960, 520);
        QTest::newRow("2560x1400") << QSize(2560, 1400) << QSize(1000, 700);
        QTest::newRow("1366x727") << QSize(1366, 727) << QSize(683, 364);
    }

    void textAreaSize()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, minimum);
        QCOMPARE(TextDialog::textAreaMinimumSize(available), minimum);
    }

    void textDialog_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("OK") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }

    // A read-only viewer without cancel button; OK, Escape and the close button close it.
    void textDialog()
    {
        QFETCH(int, how);
        // The angle brackets and the ampersand would be lost or changed if the text were taken as
        // markup.
        TextDialog dialog("first line\n<second> & last");
        // isHidden() is used because the dialog is not shown yet: isVisible() would be false for
        // each of its buttons, hidden on purpose or not.
        QVERIFY(dialog.cancelButton->isHidden());
        QCOMPARE(dialog.textEdit->toPlainText(), QStringLiteral("first line\n<second> & last"));
        QVERIFY(!(dialog.textEdit->textInteractionFlags() & Qt::TextEditable));
        QSize const expected =
            TextDialog::textAreaMinimumSize(QGuiApplication::primaryScreen()->availableGeometry().size());
        QCOMPARE(dialog.textEdit->minimumSize(), expected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (how == 0)
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
    }

    void hintDialog()
    {
        DidYouKnowDialog dialog;
        dialog.label->setText("<b>Hint</b> text");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Did you know?"));
        QCOMPARE(dialog.checkBox->text(), QStringLiteral("Don't show this message again"));
        QVERIFY(!dialog.checkBox->isChecked());
        // The result is the opposite of the check box: unchecked means the hint is wanted again.
        QVERIFY(dialog.showThisAgain());
        QVERIFY(dialog.cancelButton->isHidden());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Equal least and greatest sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        dialog.checkBox->click();
        QVERIFY(!dialog.showThisAgain());
    }
};

BRINDLE_TEST(TestTreeViewDialog)
#include "TestTreeViewDialog.moc"
