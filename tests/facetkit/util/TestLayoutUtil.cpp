/*
 * Checks the layout and colour helpers: wrapping text to a pixel width, choosing a readable text
 * colour, freezing widgets, emptying layouts and walking up widget and layout trees. The wrapping
 * and colour tests run from data tables; the others build small widget trees on the spot. Where
 * deletion matters, a QPointer is kept on the widget, since it turns null once the widget is gone.
 */
#include "facetkit/util/ColorUtil.h"
#include "facetkit/util/LayoutUtil.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// advance() measures with the same application font that wordWrap() hands to the function under
// test, so the limits in the table are exact to the pixel whatever font the machine has.
class TestLayoutUtil : public QObject
{
    Q_OBJECT

    static int advance(QString const& text) { return QFontMetrics(QApplication::font()).horizontalAdvance(text); }

private slots:
    void wordWrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("expected");
        // A width of 0 means no limit, and the text then comes back untouched, with its double
        // blanks and outer spaces.
        QTest::newRow("no width keeps the text") << "a  b \n c " << 0 << "a  b \n c ";
        QTest::newRow("only spaces") << "    " << 100 << "";
        QTest::newRow("breaks between words") << "alpha beta gamma" << advance("alpha beta") << "alpha beta\ngamma";
        QTest::newRow("a line of exactly the width stays") << "alpha beta" << advance("alpha beta") << "alpha beta";
        // Together with the row above this fixes the limit as inclusive: the full width fits, one
        // pixel less does not.
        QTest::newRow("one pixel less breaks") << "alpha beta" << advance("alpha beta") - 1 << "alpha\nbeta";
        // The hyphen stays at the end of its line, and the rest of the word goes on without a
        // blank. "proof wall" is wider than "sound-", so it breaks once more.
        QTest::newRow("after a hyphen") << "sound-proof wall" << advance("sound-") << "sound-\nproof\nwall";
        // A word wider than the limit is neither cut nor dropped; it overflows on a line of its
        // own.
        QTest::newRow("a long word stands alone")
            << "a extraordinarily b" << advance("a b") << "a\nextraordinarily\nb";
        QTest::newRow("outer blanks dropped") << "  alpha beta  " << advance("alpha") << "alpha\nbeta";
        QTest::newRow("tab ends a word") << "alpha\tbeta" << advance("alpha") << "alpha\nbeta";
        // Each of these letters takes two QChars. The limit is the width of the two letters
        // together, so measuring the halves separately could break the line too early or split a
        // pair.
        QTest::newRow("non-BMP letters count once") << "\U0001D11E\U0001D11E x" << advance("\U0001D11E\U0001D11E")
                                                    << "\U0001D11E\U0001D11E\nx";
    }

    void wordWrap()
    {
        QFETCH(QString, text);
        QFETCH(int, maxWidth);
        QFETCH(QString, expected);
        QCOMPARE(LayoutUtil::wordWrap(text, QFontMetrics(QApplication::font()), maxWidth), expected);
    }

    void textColor_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        // The switch from white to black text lies between grey 127 and 128. Blue gets white text
        // although one of its channels is at 255, so the brightest channel alone cannot decide.
        QTest::newRow("128 grey") << QColor(128, 128, 128) << QColor(Qt::black);
        QTest::newRow("127 grey") << QColor(127, 127, 127) << QColor(Qt::white);
        QTest::newRow("blue") << QColor(0, 0, 255) << QColor(Qt::white);
        QTest::newRow("yellow") << QColor(255, 255, 0) << QColor(Qt::black);
        QTest::newRow("warning rows") << ColorUtil::warningColor << QColor(Qt::black);
    }

    void textColor()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QCOMPARE(ColorUtil::textColor(background), text);
    }

    // A frozen child keeps its visibility once released; windows are left alone.
    void guiLock()
    {
        QWidget window;
        auto* shown = new QLabel("shown", &window);
        auto* hidden = new QLabel("hidden", &window);
        hidden->hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Both children are frozen, though only one was visible, so the release has to tell them
        // apart.
        LayoutUtil::setGuiLock(shown, true);
        LayoutUtil::setGuiLock(hidden, true);
        QVERIFY(!shown->isVisible());
        QVERIFY(!hidden->isVisible());
        LayoutUtil::setGuiLock(shown, false);
        LayoutUtil::setGuiLock(hidden, false);
        QVERIFY(shown->isVisible());
        QVERIFY(!hidden->isVisible());
        // A leftover attribute would keep the label off the screen even after a later show().
        QVERIFY(!hidden->testAttribute(Qt::WA_DontShowOnScreen));

        LayoutUtil::setGuiLock(&window, true);
        QVERIFY(window.isVisible());
        window.hide();
        // The window was hidden by its user in the meantime, and releasing the lock must not bring
        // it back.
        LayoutUtil::setGuiLock(&window, false);
        QVERIFY(!window.isVisible());
    }

    void clearAndRemoveRow()
    {
        QWidget widget;
        auto* grid = new QGridLayout(&widget);
        QPointer<QLabel> a = new QLabel("a");
        QPointer<QLabel> b = new QLabel("b");
        QPointer<QLabel> tall = new QLabel("tall");
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 1, 0);
        // Starts in row 0 and spans two rows, so it also occupies row 1, which is removed below.
        grid->addWidget(tall, 0, 1, 2, 1);
        grid->setRowStretch(1, 3);
        LayoutUtil::removeRow(grid, 1);
        QVERIFY(a);
        QVERIFY(!b);
        QVERIFY(!tall); // it spans the row
        // The stretch of 3 has to go with the row, or a row added there later would inherit it.
        QCOMPARE(grid->rowStretch(1), 0);

        grid->setColumnStretch(0, 2);
        grid->setRowMinimumHeight(0, 40);
        // Without deletion the label leaves the layout but stays a child of the widget, so it can
        // be added again below.
        LayoutUtil::clear(grid, false);
        QCOMPARE(grid->count(), 0);
        QVERIFY(a); // kept without deleteWidgets
        QCOMPARE(grid->columnStretch(0), 0);
        QCOMPARE(grid->rowMinimumHeight(0), 0);

        auto* nested = new QVBoxLayout();
        grid->addLayout(nested, 0, 0);
        nested->addWidget(a);
        // The label sits one level down, in the nested layout, so clearing has to descend to reach
        // it.
        LayoutUtil::clear(grid, true);
        QVERIFY(!a);
    }

    // The main window's own layout is never walked.
    void mainWindowLayout()
    {
        QMainWindow window;
        window.setCentralWidget(new QLabel("central"));
        // The layout does hold the central widget, but it is reported as empty. Clearing it with
        // deletion would otherwise destroy that widget.
        QCOMPARE(LayoutUtil::itemCount(window.layout()), 0);
        LayoutUtil::clear(window.layout(), true);
        QVERIFY(window.centralWidget());
    }

    // Focus proxies count as ancestry, the way a combo box's popup belongs to it; cycles end.
    void ancestry()
    {
        QWidget container;
        auto* inner = new QLabel(&container);
        QWidget popup;
        // The popup has no parent; its only way to the container is through the proxy, from popup
        // to inner to container.
        popup.setFocusProxy(inner);
        QVERIFY(LayoutUtil::isAncestorOf(&container, inner));
        QVERIFY(LayoutUtil::isAncestorOf(&container, &popup));
        // A widget counts as its own ancestor.
        QVERIFY(LayoutUtil::isAncestorOf(&container, &container));
        QWidget other;
        QVERIFY(!LayoutUtil::isAncestorOf(&container, &other));

        QWidget first;
        QWidget second;
        first.setFocusProxy(&second);
        // The walk goes from first to second and ends there, with neither a parent nor a proxy
        // left to follow.
        QVERIFY(!LayoutUtil::isAncestorOf(&container, &first));
    }

    void parentLayout()
    {
        QWidget widget;
        auto* outer = new QVBoxLayout(&widget);
        auto* nested = new QVBoxLayout();
        outer->addLayout(nested);
        auto* button = new QPushButton("x");
        nested->addWidget(button);
        // The answer is the layout that directly holds the button, not the outer one where the
        // search starts.
        QCOMPARE(LayoutUtil::parentLayout(button, outer), nested);
        // The widget a layout is installed on is not an item of it, so nothing is found.
        QCOMPARE(LayoutUtil::parentLayout(&widget, outer), nullptr);
        QCOMPARE(LayoutUtil::parentLayout(button, nullptr), nullptr);
    }
};

BRINDLE_TEST(TestLayoutUtil)
#include "TestLayoutUtil.moc"
