#include "basalkit/platform/HugePageHeapGrowth.h"
#include "basalkit/platform/PlatformMemory.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>

#include <cstdlib>

namespace {

using Window = HugePageHeapGrowth::Window;

// The flags of every mapping that overlaps the window, as /proc/self/smaps names them ("hg" marked
// for huge pages, "nh" marked against them).
QList<QByteArrayList> mappingFlags(Window const& window)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QList<QByteArrayList> flags;
    if (!smaps.open(QIODevice::ReadOnly))
        return flags;
    bool overlaps = false;
    for (QByteArray const& line : smaps.readAll().split('\n')) {
        int const dash = line.indexOf('-');
        int const space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool okBegin = false, okEnd = false;
            quintptr const begin = line.left(dash).toULongLong(&okBegin, 16);
            quintptr const end = line.mid(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
            if (okBegin && okEnd)
                overlaps = begin < window.end && end > window.begin;
        } else if (overlaps && line.startsWith("VmFlags:")) {
            flags.append(line.mid(8).simplified().split(' '));
        }
    }
    return flags;
}

} // namespace

class TestHugePageHeapGrowth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program sets the allocator up: a window comes from the heap.
        PlatformMemory::keepFreedMemoryForReuse();
    }

    // A thread keeps 48 MiB of small blocks, more than one window holds, as a reader thread keeps
    // its files: the blocks fill the windows, which are marked while it grows and unmarked after.
    void windowsFollowTheHeapAndAreUnmarkedAfter()
    {
        int const blockBytes = 2048;
        int const blockCount = 24 * 1024;
        std::vector<void*> blocks;
        blocks.reserve(blockCount);
        std::vector<Window> windows;
        int inWindows = 0;
        {
            HugePageHeapGrowth growth(true);
            for (int i = 0; i < blockCount; ++i) {
                blocks.push_back(std::malloc(blockBytes));
                growth.noteBlock(blocks.back());
            }
            windows = growth.windows();
            if (windows.empty()) {
                for (void* block : blocks)
                    std::free(block);
                QSKIP("the allocator serves large blocks apart from small ones (a sanitizer's)");
            }
            QVERIFY(windows.size() >= 2);
            for (void* block : blocks) {
                auto const address = reinterpret_cast<std::uintptr_t>(block);
                for (Window const& window : windows) {
                    if (address >= window.begin && address < window.end) {
                        ++inWindows;
                        break;
                    }
                }
            }
            for (Window const& window : windows) {
                QList<QByteArrayList> const flags = mappingFlags(window);
                QVERIFY(!flags.isEmpty());
                for (QByteArrayList const& mapping : flags)
                    QVERIFY2(mapping.contains("hg"), mapping.join(' ').constData());
            }
        }
        for (Window const& window : windows) {
            for (QByteArrayList const& mapping : mappingFlags(window)) {
                QVERIFY2(!mapping.contains("hg"), mapping.join(' ').constData());
                QVERIFY2(mapping.contains("nh"), mapping.join(' ').constData());
            }
        }
        for (void* block : blocks)
            std::free(block);
        // The blocks before the first window and those beyond a heap's last window are the rest.
        QVERIFY2(inWindows >= blockCount * 9 / 10, QByteArray::number(inWindows).constData());
    }
};

BRINDLE_TEST(TestHugePageHeapGrowth)
#include "TestHugePageHeapGrowth.moc"
