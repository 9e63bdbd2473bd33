/*
 * Checks AudioFileSelection, which holds a set of (file, data type) cells in two maps, one keyed
 * by file and one by data type. Fixed cases cover unite, subtract, the model pointer and the
 * iterator. A long random run then applies the same change to a selection and to a plain std::set
 * of cells and compares the two after each step. The helper cellsOf() reads both maps and reports
 * a fault when they disagree, so the comparison also guards the link between them. The selections
 * refer to the files by pointer, and the test object owns those files.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "tests/app/model/RecordingModel.h"
#include "tests/support/ModelColumns.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<AudioFile const*, ModelDataType>;
using CellSet = std::set<Cell>;

using ModelColumns::title;
using ModelColumns::artist;
using ModelColumns::fileName;

// The cells as the file map holds them, checked against the type map: both must name the same
// cells and hold no empty set.
CellSet cellsOf(AudioFileSelection const& selection, QString* fault)
{
    // Collecting each map into its own ordered set makes the comparison independent of the order
    // in which the maps are walked.
    CellSet byFile, byType;
    for (auto it = selection.filesToTypes().constBegin(); it != selection.filesToTypes().constEnd(); ++it) {
        // An emptied set must leave the map together with its key; otherwise audioFiles() or
        // dataTypes() could name a key without cells. The fault goes out through the pointer, and
        // the cells are still returned.
        if (it.value().isEmpty())
            *fault = QStringLiteral("empty data type set");
        for (ModelDataType const& type : it.value())
            byFile.insert({it.key(), type});
    }
    for (auto it = selection.typesToFiles().constBegin(); it != selection.typesToFiles().constEnd(); ++it) {
        if (it.value().isEmpty())
            *fault = QStringLiteral("empty file set");
        for (AudioFile const* file : it.value())
            byType.insert({file, it.key()});
    }
    // A later fault overwrites an earlier one, which is enough because callers only ask whether
    // the text is empty.
    if (byFile != byType)
        *fault = QStringLiteral("the two maps differ");
    return byFile;
}

} // namespace

// Sets of table cells kept as two maps: what changes them, how they are walked.
class TestAudioFileSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (int i = 0; i < 6; ++i)
            _files.emplace_back(new AudioFile(QStringLiteral("/music/%1.mp3").arg(i)));
    }

    void uniteAbsorbsEmptyListsAndDuplicates()
    {
        AudioFileSelection selection;
        // A cell needs both a file and a data type, so a list of either kind paired with an empty
        // list adds nothing, not even a key.
        selection.unite(QList<AudioFile const*>{}, QList<ModelDataType>{title});
        selection.unite(QList<AudioFile const*>{file(0)}, QList<ModelDataType>{});
        QVERIFY(selection.isEmpty());
        QVERIFY(selection.filesToTypes().isEmpty());
        // Six pairs are passed here but they name two cells, (0, title) and (1, title); the single
        // unite after it repeats the second of them.
        selection.unite({file(0), file(0), file(1)}, {title, title});
        selection.unite(file(1), title);
        QCOMPARE(selection.cellCount(), 2);
        QCOMPARE(selection.dataTypes(), QList<ModelDataType>{title});
        QVERIFY(selection.contains(file(1), title));
        QVERIFY(!selection.contains(file(1), artist));
    }

    void subtractCases()
    {
        AudioFileSelection selection;
        selection.unite({file(0), file(1)}, {title});
        selection.unite(file(0), artist);

        // File 5 was never selected, so the cells (0, title), (1, title) and (0, artist) stay.
        selection.subtract(file(5));
        QCOMPARE(selection.cellCount(), 3);
        selection.subtract(file(0));
        // artist had only file 0
        QCOMPARE(selection.dataTypes(), QList<ModelDataType>{title});
        QCOMPARE(selection.audioFiles(), QList<AudioFile const*>{file(1)});

        // The operand shares the title data type with the selection but not the file. Subtracting
        // must compare whole cells, not data types alone, so the one remaining cell stays.
        AudioFileSelection notSelected;
        notSelected.unite({file(2)}, {title, artist});
        selection.subtract(notSelected);
        QCOMPARE(selection.cellCount(), 1);

        AudioFileSelection const copy = selection;
        selection.subtract(copy);
        QVERIFY(selection.isEmpty());
        QCOMPARE(copy.cellCount(), 1); // the copy kept its cells when the original changed
    }

    void subtractDataType()
    {
        AudioFileSelection selection;
        // Four cells plus (2, artist) make five. Removing artist takes three of them, and file 2,
        // which had no other data type, must vanish from the file map as well.
        selection.unite({file(0), file(1)}, {title, artist});
        selection.unite(file(2), artist);
        selection.subtract(artist);
        QCOMPARE(selection.dataTypes(), QList<ModelDataType>{title});
        QVERIFY(!selection.contains(file(2)));
        QCOMPARE(selection.cellCount(), 2);
    }

    // An empty selection takes the cells of another but keeps its own model.
    void uniteKeepsTheModel()
    {
        RecordingModel a, b;
        AudioFileSelection onA(&a), onB(&b);
        onB.unite({file(0)}, {title, fileName});
        onA.unite(onB);
        // The model stays that of the selection being changed, although its cells came from one
        // made for another model. Neither the later unite on onA nor clear() may touch onB or the
        // model pointer.
        QCOMPARE(onA.model(), static_cast<IAudioFileModel*>(&a));
        QCOMPARE(onA.cellCount(), 2);
        onA.unite(file(1), artist);
        QCOMPARE(onB.cellCount(), 2);
        onA.clear();
        QVERIFY(onA.isEmpty());
        QCOMPARE(onA.model(), static_cast<IAudioFileModel*>(&a));
    }

    void iteratorOrders()
    {
        AudioFileSelection selection;
        // On an empty selection both kinds of walk must end at once.
        QVERIFY(!AudioFileSelection::Iterator(selection).hasNextAudioFile());
        QVERIFY(!AudioFileSelection::Iterator(selection).hasNextDataType());

        selection.unite({file(1), file(0)}, {artist, title});
        // The kind of step taken first decides the outer level. Here files are the outer level and
        // the data types of the current file the inner one; below it is the other way round.
        AudioFileSelection::Iterator it(selection);
        selection.unite(file(2), fileName); // not seen by the iterator made before

        // File by file, in identity order.
        QList<AudioFile const*> files;
        int cells = 0;
        while (it.hasNextAudioFile()) {
            files << it.nextAudioFile();
            QSet<ModelDataType> types;
            // The inner loop must run to its end for each file: hasNextDataType() turning false
            // means that this file is done, not the whole walk.
            while (it.hasNextDataType())
                types << it.nextDataType();
            QCOMPARE(types, (QSet<ModelDataType>{title, artist}));
            cells += types.size();
        }
        QCOMPARE(cells, 4);
        // Identity order is the order of the pointers, which need not follow the order in which
        // the files were created, so the expected list is sorted the same way.
        QList<AudioFile const*> sorted{file(0), file(1)};
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(files, sorted);

        // Data type by data type, in data-type order.
        AudioFileSelection::Iterator byType(selection);
        QList<ModelDataType> types;
        while (byType.hasNextDataType()) {
            types << byType.nextDataType();
            int count = 0;
            while (byType.hasNextAudioFile()) {
                byType.nextAudioFile();
                ++count;
            }
            // This iterator was made after file 2 was added, so it sees three data types: title
            // and artist with files 0 and 1, and fileName with file 2 alone.
            QCOMPARE(count, types.last() == fileName ? 1 : 2);
        }
        QCOMPARE(types, (QList<ModelDataType>{artist, title, fileName}));

        // Backwards over the outer map.
        byType.toBack();
        QVERIFY(byType.hasPreviousDataType());
        QCOMPARE(byType.previousDataType(), fileName);
        QCOMPARE(byType.previousAudioFile(), file(2));
        QVERIFY(!byType.hasPreviousAudioFile());
    }

    // Random unite, subtract and intersect against a plain set of cells: both maps always name
    // the same cells, which are the reference's.
    void randomChangesKeepBothMapsConsistent()
    {
        // A fixed seed repeats the same sequence in each run, so the round, step and kind named in
        // a failure can be reproduced.
        QRandomGenerator random(20240611);
        QList<ModelDataType> const types{title, artist, fileName, ModelDataType::audioAttribute(3)};
        // Builds a selection and fills the caller's reference set with the same cells. Zero to
        // three blocks are united, each of them files times data types; a block or the whole
        // result may be empty, which tests those operands too.
        auto randomSelection = [&](CellSet& cells) {
            AudioFileSelection selection;
            int const steps = random.bounded(4);
            for (int i = 0; i < steps; ++i) {
                QList<AudioFile const*> fs;
                QList<ModelDataType> ts;
                // Each file has a chance of one in three and each data type of one in two, so
                // operands overlap often without being equal.
                for (int f = 0; f < int(_files.size()); ++f)
                    if (random.bounded(3) == 0)
                        fs << file(f);
                for (ModelDataType const& t : types)
                    if (random.bounded(2) == 0)
                        ts << t;
                selection.unite(fs, ts);
                for (AudioFile const* f : fs)
                    for (ModelDataType const& t : ts)
                        cells.insert({f, t});
            }
            return selection;
        };

        for (int round = 0; round < 300; ++round) {
            CellSet expected;
            AudioFileSelection selection = randomSelection(expected);
            for (int step = 0; step < 12; ++step) {
                CellSet other;
                AudioFileSelection const operand = randomSelection(other);
                AudioFileSelection const before = selection; // shares the maps until the change
                // Kinds 0 to 4 have their own case and 5 falls to the default.
                int const kind = random.bounded(6);
                CellSet next;
                switch (kind) {
                case 0:
                    selection.unite(operand);
                    // The std::set algorithms need sorted input, which the ordered sets give.
                    // Inserting into a separate set keeps the old cells in "expected" for the
                    // check of "before" below.
                    std::set_union(expected.begin(), expected.end(), other.begin(), other.end(),
                                   std::inserter(next, next.end()));
                    break;
                case 1:
                    selection.subtract(operand);
                    std::set_difference(expected.begin(), expected.end(), other.begin(), other.end(),
                                        std::inserter(next, next.end()));
                    break;
                case 2:
                    selection.intersect(operand);
                    std::set_intersection(expected.begin(), expected.end(), other.begin(), other.end(),
                                          std::inserter(next, next.end()));
                    break;
                case 3: {
                    AudioFile const* f = file(random.bounded(int(_files.size())));
                    selection.subtract(f);
                    // The reference for subtracting one file is rebuilt by filtering, without
                    // relying on the maps under test.
                    for (Cell const& cell : expected)
                        if (cell.first != f)
                            next.insert(cell);
                    break;
                }
                case 4: {
                    ModelDataType const t = types.at(random.bounded(types.size()));
                    selection.subtract(t);
                    for (Cell const& cell : expected)
                        if (cell.second != t)
                            next.insert(cell);
                    break;
                }
                default: {
                    // With itself, through a copy that shares its sets.
                    AudioFileSelection const self = selection;
                    // Intersecting with itself must keep the cells. After subtracting itself
                    // nothing may remain, so "next" is left empty in that branch. Both would fail
                    // if a set were changed while it is being walked through the copy.
                    if (random.bounded(2) == 0) {
                        selection.intersect(self);
                        next = expected;
                    } else {
                        selection.subtract(self);
                    }
                    break;
                }
                }
                QString fault;
                CellSet const actual = cellsOf(selection, &fault);
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
                QVERIFY2(actual == next, qPrintable(QStringLiteral("round %1 step %2 kind %3").arg(round).arg(step).arg(kind)));
                QCOMPARE(selection.cellCount(), int(next.size()));
                QString beforeFault;
                // The copy taken before the change must still hold the old cells, which shows that
                // the change detached the shared maps. This has to come before "expected" moves on
                // to the new cells.
                QVERIFY(cellsOf(before, &beforeFault) == expected);
                expected = next;
            }
        }
    }

private:
    // Lends the pointer without giving up ownership. An index out of range, even a negative one
    // after the cast, makes at() throw.
    AudioFile const* file(int i) const { return _files.at(size_t(i)).get(); }

    // Owns the files whose addresses the selections use as keys, so it must outlive them. Growing
    // the vector moves only the unique_ptrs, and the addresses stay valid.
    std::vector<std::unique_ptr<AudioFile>> _files;
};

BRINDLE_TEST(TestAudioFileSelection)
#include "TestAudioFileSelection.moc"
