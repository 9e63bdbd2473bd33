/*
 * Checks lazily made statics: a constant requested by eight threads at once, and a variable whose
 * first make throws. Counters in the make functions show how often they ran.
 */
#include "basalkit/common/Static.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QStringList>
#include <QtTest/QtTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> tableBuilds{0};

QStringList const& slowTable()
{
    return Static::constant([] {
        ++tableBuilds;
        // The pause keeps the first build running while other threads arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return QStringList{QStringLiteral("a"), QStringLiteral("b")};
    });
}

int throwingAttempts = 0;

int& flakyValue()
{
    return Static::variable([] {
        // Attempt 1 throws, attempt 2 yields 42, and later calls do not run this again, so the
        // counter stays at 2.
        if (++throwingAttempts == 1)
            throw 1;
        return 42;
    });
}

} // namespace

class TestStatic : public QObject
{
    Q_OBJECT

private slots:
    void constantIsBuiltOnceAcrossThreads()
    {
        // Sized up front, so each thread writes its own element and nothing reallocates.
        std::vector<QStringList const*> seen(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &slowTable(); });
        for (auto& t : threads)
            t.join();
        QCOMPARE(tableBuilds.load(), 1);
        for (auto const* p : seen)
            QCOMPARE(p, seen.front());
        QCOMPARE(slowTable().size(), 2);
    }

    void failedMakeIsRetried()
    {
        bool threw = false;
        try {
            flakyValue();
        } catch (int) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(flakyValue(), 42);
        flakyValue() = 7;
        QCOMPARE(flakyValue(), 7);
        QCOMPARE(throwingAttempts, 2);
    }
};

BRINDLE_TEST(TestStatic)
#include "TestStatic.moc"
