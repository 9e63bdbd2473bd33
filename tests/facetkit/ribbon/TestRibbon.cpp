/*
 * Tests a ribbon from its buttons up to the whole bar. A button wraps an action and settles on a
 * size its icon can fill; a group switches its buttons between full and shrunk sizes; a page
 * shrinks and grows its groups as its width changes; the bar holds the pages, the application
 * button and the quick access actions. Layout, showing and activation depend on the event loop, so
 * tests that need them show a real window and wait for the state before checking it. Shortcuts are
 * tried on pages that are not open, including one whose buttons do not exist yet.
 */
#include "facetkit/ribbon/RibbonBar.h"
#include "facetkit/ribbon/RibbonButton.h"
#include "facetkit/ribbon/RibbonGroup.h"
#include "facetkit/ribbon/RibbonPage.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>

// Qt Test stores the columns of a data table as QVariant, so each enum used in addColumn and
// QFETCH must be known to the meta type system.
Q_DECLARE_METATYPE(RibbonButtonSize)
Q_DECLARE_METATYPE(Qt::ToolButtonStyle)

namespace {

// The icon sizes an action offers: no icon at all, 16 px only, or 16 and 32 px. They decide which
// button sizes are possible.
enum class IconKind { None, Small, SmallAndLarge };

QIcon makeIcon(IconKind kind)
{
    QIcon icon;
    if (kind == IconKind::None)
        return icon;
    // QIcon does not scale a pixmap up beyond its own size, so an icon with only this one cannot
    // fill a 32 px button.
    QPixmap small(16, 16);
    small.fill(Qt::darkBlue);
    icon.addPixmap(small);
    if (kind == IconKind::SmallAndLarge) {
        QPixmap large(32, 32);
        large.fill(Qt::darkBlue);
        icon.addPixmap(large);
    }
    return icon;
}

} // namespace

// The macro specialises a Qt template and has to stand at global scope, hence after the unnamed
// namespace that defines the enum.
Q_DECLARE_METATYPE(IconKind)

class TestRibbon : public QObject
{
    Q_OBJECT

private:
    // A group of the given number of large buttons whose texts are wider than their icons.
    RibbonGroup* makeGroup(QString const& title, int buttons, QObject* actionParent)
    {
        // The group is returned without a parent, so the caller must put it into a page. The
        // actions belong to actionParent and do not depend on the group's lifetime.
        auto* group = new RibbonGroup(title);
        for (int i = 0; i < buttons; ++i) {
            auto* action = new QAction(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Wide command %1").arg(i),
                                       actionParent);
            group->addButton(action);
        }
        return group;
    }

private slots:
    void buttonSizes_data()
    {
        QTest::addColumn<IconKind>("icon");
        QTest::addColumn<RibbonButtonSize>("requested");
        QTest::addColumn<RibbonButtonSize>("shown");
        QTest::addColumn<int>("extent");
        QTest::addColumn<Qt::ToolButtonStyle>("style");

        using S = RibbonButtonSize;
        // Two fallbacks apply: without a 32 px pixmap a large size becomes the small one, and
        // without any icon an icon-only size gains its text, as the button would otherwise show
        // nothing. Here both the size and the style under the icon give way, to 16 px with the
        // text beside it.
        QTest::newRow("no icon, large asked") << IconKind::None << S::LargeWithText << S::SmallWithText << 16
                                              << Qt::ToolButtonTextBesideIcon;
        QTest::newRow("no icon, icon only asked") << IconKind::None << S::SmallIconOnly << S::SmallWithText << 16
                                                  << Qt::ToolButtonTextBesideIcon;
        QTest::newRow("16 px only, large asked") << IconKind::Small << S::LargeWithText << S::SmallWithText << 16
                                                 << Qt::ToolButtonTextBesideIcon;
        // Only the large part of the request fails here. A 16 px icon is enough to stand alone, so
        // the button stays without text.
        QTest::newRow("16 px only, large icon asked") << IconKind::Small << S::LargeIconOnly << S::SmallIconOnly << 16
                                                      << Qt::ToolButtonIconOnly;
        QTest::newRow("32 px, large") << IconKind::SmallAndLarge << S::LargeWithText << S::LargeWithText << 32
                                      << Qt::ToolButtonTextUnderIcon;
        QTest::newRow("32 px, large icon") << IconKind::SmallAndLarge << S::LargeIconOnly << S::LargeIconOnly << 32
                                           << Qt::ToolButtonIconOnly;
        QTest::newRow("32 px, small") << IconKind::SmallAndLarge << S::SmallWithText << S::SmallWithText << 16
                                      << Qt::ToolButtonTextBesideIcon;
    }

    void buttonSizes()
    {
        QFETCH(IconKind, icon);
        QFETCH(RibbonButtonSize, requested);
        QFETCH(RibbonButtonSize, shown);
        QFETCH(int, extent);
        QFETCH(Qt::ToolButtonStyle, style);
        QAction action(makeIcon(icon), QStringLiteral("Save"));
        RibbonButton button(&action, requested);
        QCOMPARE(button.currentSize(), shown);
        // The preferred size is the one after the fallback, not the one requested, so growing a
        // group later cannot bring back a size the icon does not support.
        QCOMPARE(button.preferredSize(), shown);
        QCOMPARE(button.iconSize(), QSize(extent, extent));
        QCOMPARE(button.toolButtonStyle(), style);
        QVERIFY(button.minimumWidth() > 0);
    }

    void textUnderLargeIcon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<int>("fewestLines");
        QTest::addColumn<int>("mostLines");
        QTest::newRow("long text in two lines") << "add folder incl. subfolders" << false << 2 << 2;
        // With no space to break at, the word stays on one line however wide the button gets.
        QTest::newRow("unbreakable word") << "Supercalifragilisticexpialidocious" << false << 1 << 1;
        // The action's two line breaks would give three lines. They are replaced by the button's
        // own wrapping, and whether that needs one or two lines depends on the font.
        QTest::newRow("line breaks of the action replaced") << "a\nb\nc" << false << 1 << 2;
        // A checkable action is left out of the wrapping, so its two breaks survive as three
        // lines.
        QTest::newRow("checkable keeps its text") << "a\nb\nc" << true << 3 << 3;
    }

    void textUnderLargeIcon()
    {
        QFETCH(QString, text);
        QFETCH(bool, checkable);
        QFETCH(int, fewestLines);
        QFETCH(int, mostLines);
        QAction action(makeIcon(IconKind::SmallAndLarge), text);
        action.setCheckable(checkable);
        RibbonButton button(&action, RibbonButtonSize::LargeWithText);
        // Two breaks make three lines, hence the 1 added to the count.
        int const lines = button.text().count(QLatin1Char('\n')) + 1;
        QVERIFY2(lines >= fewestLines && lines <= mostLines, qPrintable(button.text()));
        // A change of the action's text is wrapped again.
        action.setText(QStringLiteral("add folder incl. subfolders"));
        // One break means two lines. Checkable buttons are skipped because their text is not
        // wrapped.
        if (!checkable)
            QCOMPARE(button.text().count(QLatin1Char('\n')), 1);
    }

    void groupShrinksAndGrows()
    {
        // Owns the actions. Declared before the group, it is destroyed after it, so the buttons do
        // not outlive their actions.
        QObject actions;
        RibbonGroup group(QStringLiteral("Edit"));
        auto* large = group.addButton(new QAction(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Wide command"), &actions));
        auto* small = group.addButton(new QAction(makeIcon(IconKind::Small), QStringLiteral("Small command"), &actions));
        auto* bare = group.addButton(new QAction(QStringLiteral("No icon"), &actions));
        int const grownWidth = group.sizeHint().width();
        // The grown width is also the group's maximum and the shrunk width its minimum. The page
        // test relies on this to work out how much room a shrunk group needs to grow.
        QCOMPARE(group.maximumWidth(), grownWidth);
        QVERIFY(group.minimumWidth() < grownWidth);

        // Shrinking takes the text away and keeps the icon extent: the large button stays large
        // and the small one small. The button without an icon keeps its text, having nothing else
        // to show.
        group.shrink();
        QVERIFY(group.isShrunk());
        QCOMPARE(large->currentSize(), RibbonButtonSize::LargeIconOnly);
        QCOMPARE(small->currentSize(), RibbonButtonSize::SmallIconOnly);
        QCOMPARE(bare->currentSize(), RibbonButtonSize::SmallWithText);
        // The preferred sizes are unchanged by shrinking; they are what grow() returns to.
        QCOMPARE(large->preferredSize(), RibbonButtonSize::LargeWithText);
        QCOMPARE(small->preferredSize(), RibbonButtonSize::SmallWithText);
        QCOMPARE(group.sizeHint().width(), group.minimumWidth());

        group.grow();
        QCOMPARE(large->currentSize(), RibbonButtonSize::LargeWithText);
        QCOMPARE(small->currentSize(), RibbonButtonSize::SmallWithText);
        QCOMPARE(group.sizeHint().width(), grownWidth);
    }

    void pageShrinksNarrowestFirst()
    {
        QObject actions;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Without margins the page is as wide as the window, so the widths computed below can go
        // straight to window.resize().
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new RibbonPage(QStringLiteral("Start"));
        // Added as three, one, two, so shrinking by position from either end would pick the wrong
        // group first.
        RibbonGroup* three = makeGroup(QStringLiteral("Three"), 3, &actions);
        RibbonGroup* one = makeGroup(QStringLiteral("One"), 1, &actions);
        RibbonGroup* two = makeGroup(QStringLiteral("Two"), 2, &actions);
        page->addGroup(three);
        page->addGroup(one);
        page->addGroup(two);
        layout->addWidget(page);
        layout->addStretch();
        // With the Ignored policy the window's layout does not hold the page to its size hint, and
        // the window can become narrower than the hint; the page's own minimum width still
        // applies.
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        window.resize(page->sizeHint().width() + 50, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(page->minimumWidth() < page->sizeHint().width());

        // The width a shrunk group would gain by growing: its maximum is the grown width and its
        // hint the present one. For a group that is not shrunk the result is 0.
        auto extra = [](RibbonGroup* group) { return group->maximumWidth() - group->sizeHint().width(); };
        // One pixel too narrow: the narrowest group gives way.
        window.resize(page->sizeHint().width() - 1, 200);
        QTRY_VERIFY(one->isShrunk());
        QVERIFY(!two->isShrunk());
        QVERIFY(!three->isShrunk());

        // Narrower still: the next narrowest.
        window.resize(page->sizeHint().width() - 1, 200);
        QTRY_VERIFY(two->isShrunk());
        QVERIFY(!three->isShrunk());
        // Listed in the order of shrinking. The last entry, two, is the first to grow again.
        QCOMPARE(page->shrunkGroups(), (QVector<RibbonGroup*>{one, two}));

        // Widening grows the group shrunk last, and only when all of its extra width fits.
        int const twoExtra = extra(two);
        window.resize(page->sizeHint().width() + twoExtra - 1, 200);
        // A wait macro would pass at once here, because two is already shrunk. Running the pending
        // events first gives the page its chance to grow the group wrongly.
        QTest::qWait(0);
        QVERIFY(two->isShrunk());
        window.resize(page->sizeHint().width() + twoExtra, 200);
        QTRY_VERIFY(!two->isShrunk());
        QVERIFY(one->isShrunk());
        // By now the page's hint includes two at full width, so only the extra of one has to be
        // added; the 10 pixels are slack.
        window.resize(page->sizeHint().width() + extra(one) + 10, 200);
        QTRY_VERIFY(!one->isShrunk());
        QVERIFY(page->shrunkGroups().isEmpty());
    }

    void toolTip_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("tip");
        // The tip is built from the action: text and shortcut in bold, then its "what's this" text
        // as an indented paragraph.
        QTest::newRow("shortcut and help") << "Ctrl+S" << "Saves the changed files."
                                           << "<b>Save (Ctrl+S)</b><p style='margin-left:10px;'>Saves the changed files.</p>";
        QTest::newRow("text only") << "" << "" << "<b>Save</b>";
    }

    void toolTip()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, help);
        QFETCH(QString, tip);
        QAction action(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Save"));
        action.setShortcut(QKeySequence(shortcut));
        action.setWhatsThis(help);
        RibbonBar bar;
        auto* page = new RibbonPage(QStringLiteral("File"));
        auto* group = new RibbonGroup(QStringLiteral("Files"));
        RibbonButton* button = group->addButton(&action);
        page->addGroup(group);
        bar.addPage(page);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(button->toolTipText(), tip);

        // Sent straight to the button instead of hovering and waiting for the tip delay. The event
        // needs the position both within the button and on the screen.
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QVERIFY(QApplication::sendEvent(button, &event));
        QTRY_COMPARE(QToolTip::text(), tip);
        // The tool tip is shared by the whole application, so it is hidden to keep it out of the
        // next test.
        QToolTip::hideText();
    }

    void shortcutsOfHiddenPages()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new RibbonBar;
        layout->addWidget(bar);
        QAction shown(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Shown"));
        QAction hidden(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Hidden"));
        hidden.setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
        // Each action gets its own page, and the first page stays open. The one with the shortcut
        // therefore has its button on a page that is not visible, where Qt would not react to the
        // shortcut on the button's account alone.
        for (QAction* action : {&shown, &hidden}) {
            auto* page = new RibbonPage(action->text());
            auto* group = new RibbonGroup(action->text());
            group->addButton(action);
            page->addGroup(group);
            bar->addPage(page);
        }
        QCOMPARE(bar->tabWidget()->currentIndex(), 0);
        window.show();
        window.activateWindow();
        // Shortcuts that work within a window need that window to be active, so the key is sent
        // only after this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy triggered(&hidden, &QAction::triggered);
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);
    }

    // A page whose buttons are made when it is first shown: its actions' shortcuts fire from the
    // start; opening it (or asking for its groups) makes its groups, shown and fitted to the page.
    void pageMadeWhenShown()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new RibbonBar;
        layout->addWidget(bar);
        QAction shown(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Shown"));
        QAction later(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Later"));
        later.setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
        auto* first = new RibbonPage(QStringLiteral("First"));
        bar->addPage(first);
        auto* group = new RibbonGroup(QStringLiteral("Group"));
        group->addButton(&shown);
        first->addGroup(group);
        auto* second = new RibbonPage(QStringLiteral("Second"));
        int made = 0;
        // The actions are handed over apart from the maker, which lets their shortcuts work before
        // any button exists. The maker adds the group to the page before filling it, the reverse
        // of the first page, so both orders are covered.
        second->setGroupMaker({&later}, [&made, &later](RibbonPage* page) {
            ++made;
            auto* madeGroup = new RibbonGroup(QStringLiteral("Made"));
            page->addGroup(madeGroup);
            madeGroup->addButton(&later);
        });
        bar->addPage(second);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(made, 0);
        // Asked this way because calling groups() would itself make them and spoil the check.
        QVERIFY(second->hasGroupsToMake());
        QSignalSpy triggered(&later, &QAction::triggered);
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 1);

        bar->tabWidget()->setCurrentIndex(1);
        // Switching the tab runs the maker before setCurrentIndex returns. Only the visibility of
        // the buttons is waited for.
        QCOMPARE(made, 1);
        QVERIFY(!second->hasGroupsToMake());
        QList<RibbonGroup*> const groups = second->groups();
        QCOMPARE(groups.size(), 1);
        QTRY_VERIFY(groups.first()->buttons().first()->isVisible());
        QVERIFY(second->minimumWidth() > 0);
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        // Now that a button holds the action too, one key press must still trigger it once: the
        // count goes from 1 to 2.
        QCOMPARE(triggered.count(), 2);

        // Asked for its groups before it is shown, a page makes them then, once.
        auto* third = new RibbonPage(QStringLiteral("Third"));
        int thirdMade = 0;
        third->setGroupMaker({}, [&thirdMade](RibbonPage* page) {
            ++thirdMade;
            page->addGroup(new RibbonGroup(QStringLiteral("Empty")));
        });
        bar->addPage(third);
        // The page is not the open one, so this call is what makes the group. The second call must
        // return the same single group without running the maker again.
        QCOMPARE(third->groups().size(), 1);
        QCOMPARE(third->groups().size(), 1);
        QCOMPARE(thirdMade, 1);
    }

    void barParts()
    {
        RibbonBar bar;
        QCOMPARE(bar.pageCount(), 0);
        auto* edit = new RibbonPage(QStringLiteral("Edit"));
        auto* file = new RibbonPage(QStringLiteral("File"));
        // Both pages go in at position 0, so the later one pushes the earlier back: File ends at 0
        // and Edit at 1. The tab shows the title with a space on either side.
        QCOMPARE(bar.insertPage(0, edit), 0);
        QCOMPARE(bar.insertPage(0, file), 0);
        QCOMPARE(bar.pageCount(), 2);
        QCOMPARE(bar.tabWidget()->tabText(1), QStringLiteral(" Edit "));
        QCOMPARE(bar.page(0), file);

        bar.setAppButtonText(QStringLiteral("Brindletune"));
        QCOMPARE(bar.appButtonText(), QStringLiteral("Brindletune"));
        QVERIFY(bar.appButtonMenu());
        QCOMPARE(bar.appButton()->geometry().left(), 2);
        QVERIFY(bar.appButton()->width() >= 100);

        QAction save(makeIcon(IconKind::SmallAndLarge), QStringLiteral("Save"));
        bar.addQuickAccessAction(&save);
        auto buttons = bar.quickAccessToolBar()->findChildren<RibbonButton*>();
        QCOMPARE(buttons.size(), 1);
        // The action has a 32 px icon, yet quick access buttons are small and without text. The
        // extent of the tool bar's icons comes from the font's line height instead.
        QCOMPARE(buttons.first()->currentSize(), RibbonButtonSize::SmallIconOnly);
        int const extent = RibbonBar::quickAccessIconExtent(bar.fontMetrics().height());
        QCOMPARE(bar.quickAccessToolBar()->iconSize(), QSize(extent, extent));
    }

    void quickAccessIconExtent_data()
    {
        // The rows sit on both sides of each step, 11 and 12, then 19 and 20, so a limit shifted
        // by one line height fails.
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<int>("extent");
        QTest::newRow("small font") << 11 << 16;
        QTest::newRow("medium font from 12") << 12 << 24;
        QTest::newRow("medium font to 19") << 19 << 24;
        QTest::newRow("large font") << 20 << 32;
    }

    void quickAccessIconExtent()
    {
        QFETCH(int, lineHeight);
        QFETCH(int, extent);
        QCOMPARE(RibbonBar::quickAccessIconExtent(lineHeight), extent);
    }
};

BRINDLE_TEST(TestRibbon)
#include "TestRibbon.moc"
