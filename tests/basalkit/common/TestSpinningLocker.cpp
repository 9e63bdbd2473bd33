/*
 * Checks that the locker keeps threads out of each other's sections and can release its mutex
 * before its scope ends. A template runs one counting load on a plain or a recursive mutex, with
 * the data rows choosing kind, section length, nesting and rounds. The count matches threads times
 * rounds only when no addition was lost.
 */
#include "basalkit/common/SpinningLocker.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QMutex>
#include <QtCore/QRecursiveMutex>
#include <QtTest/QtTest>
#include <thread>
#include <vector>

namespace {

// Several threads add to a plain counter under the locker; a lost update shows a second thread
// inside. Long sections outlast the spin, so those threads also wait in the blocking lock.
template <typename Mutex>
int countUnderLock(int threads, int rounds, int sectionLength, bool nested)
{
    Mutex mutex;
    int counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int r = 0; r < rounds; ++r) {
                SpinningLocker<Mutex> locker(&mutex);
                // A second lock by the owner would deadlock a QMutex, so the nested branch is
                // compiled for the recursive mutex alone.
                if constexpr (std::is_same_v<Mutex, QRecursiveMutex>) {
                    if (nested) {
                        SpinningLocker<Mutex> again(&mutex);
                        again.unlock();
                    }
                }
                // Reading and writing are split around the delay: two threads inside together
                // could both read 5 and both write 6, losing one.
                int const seen = counter;
                // The volatile counter stops the compiler from removing the empty loop.
                for (volatile int i = 0; i < sectionLength; ++i) {
                }
                counter = seen + 1;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    return counter;
}

} // namespace

class TestSpinningLocker : public QObject
{
    Q_OBJECT

private slots:
    void excludesOtherThreads_data();
    void excludesOtherThreads();
    void unlockReleasesEarly();
};

void TestSpinningLocker::excludesOtherThreads_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<int>("sectionLength");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<int>("rounds");
    QTest::newRow("mutex, short sections") << false << 0 << false << 20000;
    QTest::newRow("mutex, sections longer than the spin") << false << 200000 << false << 100;
    QTest::newRow("recursive, nested") << true << 0 << true << 20000;
    QTest::newRow("recursive, sections longer than the spin") << true << 200000 << true << 100;
}

void TestSpinningLocker::excludesOtherThreads()
{
    QFETCH(bool, recursive);
    QFETCH(int, sectionLength);
    QFETCH(bool, nested);
    QFETCH(int, rounds);
    int const threads = 4;
    int const counted = recursive ? countUnderLock<QRecursiveMutex>(threads, rounds, sectionLength, nested)
                                  : countUnderLock<QMutex>(threads, rounds, sectionLength, nested);
    // For example 4 * 20000 = 80000 for short sections.
    QCOMPARE(counted, threads * rounds);
}

void TestSpinningLocker::unlockReleasesEarly()
{
    QMutex mutex;
    {
        SpinningLocker<QMutex> locker(&mutex);
        // tryLock() fails at once here, where lock() would hang on its own thread.
        QVERIFY(!mutex.tryLock());
        locker.unlock();
        QVERIFY(mutex.tryLock());
        mutex.unlock();
    }
    // The locker that let go early does not unlock again at its end.
    QVERIFY(mutex.tryLock());
    mutex.unlock();
}

BRINDLE_TEST(TestSpinningLocker)
#include "TestSpinningLocker.moc"
