/*
 * Drives a CompoundOperation with children that write each call into a shared list, so a test can
 * compare the exact order of calls. A child can be told to throw or to refuse an undo. The tests
 * show that a failing child does not keep the others from running, that its error is logged and a
 * summary exception follows, and that the compound deletes the children given to it.
 */
#include "tests/support/TestSupport.h"

#include "app/model/CompoundOperation.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "tests/app/model/ModelTestUtil.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

namespace {

// Records every call in a shared list; can fail and refuse.
class ChildOperation : public Operation
{
public:
    // The list is borrowed and must outlive the operation, which is why the tests declare it
    // before the compound.
    ChildOperation(QString name, QStringList* log)
        : _name(std::move(name))
        , _log(log)
    {
    }

    // Both switches may be changed after the child has been added, since they are read at each
    // call.
    bool fail = false;
    bool undoAllowed = true;

    void apply_E() override { step("apply"); }
    void undo_E() override { step("undo"); }
    void redo_E() override { step("redo"); }
    bool canUndo() const override
    {
        *_log << _name + QStringLiteral(" canUndo");
        return undoAllowed;
    }

private:
    // The call is noted before the throw, so a failing child still appears in the list.
    void step(char const* what)
    {
        *_log << _name + QLatin1Char(' ') + QLatin1String(what);
        if (fail)
            throw Exception(0x4d466f7a);
    }

    QString _name;
    QStringList* _log;
};

} // namespace

// Operations made of operations.
class TestCompoundOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestUtil::useEnglishTexts(); }

    void childrenRunInOrderAndFailuresDoNotStopThem_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<uint>("summary");
        // Undo runs from the last child to the first, because later changes may build on earlier
        // ones; apply and redo run forwards. Each step has its own summary id.
        QTest::newRow("apply") << "apply" << QStringList{"a apply", "b apply", "c apply"} << 0x5f94a363u;
        QTest::newRow("undo") << "undo" << QStringList{"c undo", "b undo", "a undo"} << 0x485ad418u;
        QTest::newRow("redo") << "redo" << QStringList{"a redo", "b redo", "c redo"} << 0x05e5dbeeu;
    }

    void childrenRunInOrderAndFailuresDoNotStopThem()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, order);
        QFETCH(uint, summary);
        QStringList log;
        CompoundOperation compound;
        for (char const* name : {"a", "b", "c"})
            compound.addOperation(new ChildOperation(QLatin1String(name), &log));
        // Failing in the middle shows both sides: in either direction one child has run before the
        // failure and one must still run after it.
        static_cast<ChildOperation*>(compound.operations().at(1))->fail = true;
        BufferedLogger logger;
        bool thrown = false;
        try {
            if (step == QLatin1String("apply"))
                compound.apply_E();
            else if (step == QLatin1String("undo"))
                compound.undo_E();
            else
                compound.redo_E();
        } catch (Exception const& e) {
            // Only the summary id counts. The child's own exception escaping from the compound
            // would leave this false.
            thrown = e.id() == summary;
        }
        QVERIFY(thrown);
        QCOMPARE(log, order);
        // The child's error must not get lost behind the summary, so both ids have to be in the
        // log.
        QVERIFY(logger.containsId(0x4d466f7a));
        QVERIFY(logger.containsId(summary));
    }

    void canUndoStopsAtTheFirstRefusal()
    {
        QStringList log;
        CompoundOperation compound;
        for (char const* name : {"a", "b", "c"})
            compound.addOperation(new ChildOperation(QLatin1String(name), &log));
        QVERIFY(compound.canUndo());
        // The first canUndo() has asked the children already; clearing leaves only the calls of
        // the second one.
        log.clear();
        static_cast<ChildOperation*>(compound.operations().at(1))->undoAllowed = false;
        QVERIFY(!compound.canUndo());
        // b refuses, so c must not be asked any more.
        QCOMPARE(log, (QStringList{"a canUndo", "b canUndo"}));
    }

    void emptyCompoundAndOwnership()
    {
        QStringList log;
        QPointer<Operation> child;
        {
            CompoundOperation empty;
            // With no children the steps must do nothing and not throw, and undo and redo count as
            // possible.
            empty.apply_E();
            empty.undo_E();
            empty.redo_E();
            QVERIFY(empty.canUndo());
            QVERIFY(empty.canRedo());
            // QPointer turns null when its object is deleted, so the check after the block shows
            // that the compound took its child with it.
            child = new ChildOperation(QStringLiteral("a"), &log);
            empty.addOperation(child);
            QCOMPARE(child->parent(), &empty);
        }
        QVERIFY(child.isNull());
    }
};

BRINDLE_TEST(TestCompoundOperation)
#include "TestCompoundOperation.moc"
