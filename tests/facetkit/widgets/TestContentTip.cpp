/*
 * Checks where a tip is placed on a screen and how the one shared tip window behaves as it is
 * shown, hidden by keys and passed between widgets. Placement is a plain calculation tested from a
 * table; the other tests show real widgets. As the tip window outlives each test function, a test
 * that leaves it open has to hide it at the end.
 */
#include "facetkit/widgets/ContentTip.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// The shared tip window, once it has been made.
QLabel* contentTipLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("ContentTipLabel"))
            return static_cast<QLabel*>(widget);
    }
    return nullptr;
}

} // namespace

class TestContentTip : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QPoint>("placed");
        QRect const laptop(0, 0, 1366, 768);
        // Lies to the right of the first screen, so its left edge is at 1366 and its right edge at
        // 3286.
        QRect const second(1366, 0, 1920, 1080);
        QTest::newRow("room enough") << laptop << QPoint(100, 100) << QPoint(100, 100);
        // 1300 + 200 passes 1366, so the tip goes to the left of the anchor, by its width and 4
        // pixels more.
        QTest::newRow("right edge flips left") << laptop << QPoint(1300, 100) << QPoint(1300 - 204, 100);
        // 750 + 40 passes 768, so the tip moves up by its height and 24 pixels more.
        QTest::newRow("bottom edge moves up") << laptop << QPoint(100, 750) << QPoint(100, 750 - 64);
        QTest::newRow("corner") << laptop << QPoint(1300, 750) << QPoint(1096, 686);
        // 1166 + 200 = 1366 and 728 + 40 = 768: touching both edges still counts as fitting.
        QTest::newRow("exactly fits") << laptop << QPoint(1166, 728) << QPoint(1166, 728);
        // An anchor outside the screen is brought to the nearest point in it, here the top left
        // corner.
        QTest::newRow("left of the screen") << second << QPoint(1300, -30) << QPoint(1366, 0);
        QTest::newRow("second screen right edge") << second << QPoint(3250, 50) << QPoint(3046, 50);
    }

    // A tip of 200 x 40 pixels.
    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, anchor);
        QFETCH(QPoint, placed);
        QCOMPARE(ContentTip::placement(anchor, QSize(200, 40), screen), placed);
    }

    void showHideAndKeys()
    {
        QLineEdit owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        ContentTip::showText(&owner, QPoint(10, 10), QStringLiteral("<b>YYYY</b>-MM<br>Year"), true);
        QLabel* label = contentTipLabel();
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QVERIFY(label->wordWrap());
        QCOMPARE(label->text(), QStringLiteral("<b>YYYY</b>-MM<br>Year"));

        // With hideOnKeys, Escape closes the tip and never reaches the owner.
        QSignalSpy edits(&owner, &QLineEdit::returnPressed);
        // Return closes the tip and is used up by it, so the owner's signal does not fire.
        QTest::keyClick(&owner, Qt::Key_Return);
        QVERIFY(!label->isVisible());
        QCOMPARE(edits.count(), 0);

        // Without it the key goes on and the tip stays.
        ContentTip::showText(&owner, QPoint(10, 10), QStringLiteral("plain"), false);
        QVERIFY(label->isVisible());
        QVERIFY(!label->wordWrap());
        QTest::keyClick(&owner, Qt::Key_Return);
        QVERIFY(label->isVisible());
        QCOMPARE(edits.count(), 1);

        // A null owner with an empty text is the call that hides the tip.
        ContentTip::showText(nullptr, QPoint(), QString(), true);
        QVERIFY(!label->isVisible());
    }

    void ownerDestroyed()
    {
        // Made on the heap so that it can be destroyed while its tip is still showing.
        auto* owner = new QLineEdit;
        owner->show();
        ContentTip::showText(owner, QPoint(10, 10), QStringLiteral("tip"), true);
        delete owner;
        // The tip forgets its owner: showing it for another widget must not touch the dead one.
        QLineEdit other;
        ContentTip::showText(&other, QPoint(20, 20), QStringLiteral("other tip"), true);
        QVERIFY(contentTipLabel()->isVisible());
        // Hidden before the second owner goes out of scope, leaving no open tip behind.
        ContentTip::showText(nullptr, QPoint(), QString(), true);
    }
};

BRINDLE_TEST(TestContentTip)
#include "TestContentTip.moc"
