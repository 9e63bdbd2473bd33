/*
 * Runs the paste and swap operations of CellPaste on a small grid model and compares the resulting
 * table as one line of text. Each row of paste_data() gives clipboard content, a selection, the
 * expected table and the expected log ids. The paste is built by pasteOperation_E(), which throws
 * when the target is unusable, and is then applied through an OperationQueue, so the same run also
 * checks undo. The failure cases only build the operation and check that the table is untouched.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/ExtMimeData.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/model/VariantMimeDataEntry.h"
#include "app/model/CellPaste.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/model/GridTestModel.h"

#include <QtTest/QtTest>

namespace {

using Cells = QList<QPair<int, int>>;

ModelDataType tagType(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

// Columns: file name, title, artist, album.
QList<ModelDataType> tableColumns()
{
    // The position in this list is the column number used in the test data: 0 is the file name, 1
    // to 3 are the tag columns.
    return {ModelDataType::fileAttribute(int(FileAttributeType::FileName)), tagType(TagItemType::Title),
            tagType(TagItemType::Artist), tagType(TagItemType::Album)};
}

// Each row as "title/artist/album", rows joined by ';'.
QString tableText(GridTestModel const& model)
{
    // The file name column is left out, so column 1 of the grid is the first text of each row
    // here.
    QStringList rows;
    for (AudioFile const* file : model.files()) {
        rows.append(GridTestModel::text(file, TagItemType::Title) + QLatin1Char('/')
                    + GridTestModel::text(file, TagItemType::Artist) + QLatin1Char('/')
                    + GridTestModel::text(file, TagItemType::Album));
    }
    return rows.join(QLatin1Char(';'));
}

// Clipboard data of another program: tab-separated text.
MimeDataEntry* textClipboard(QString const& text, QObject* parent)
{
    QMimeData data;
    data.setText(text);
    return ExtMimeData::fromMimeData_E(&data, parent)->root();
}

// A 1 x 2 grid of the program's own copy whose second slot is empty.
MimeDataEntry* gridWithEmptySlot(QObject* parent)
{
    // Only slot 0 gets a child. Slot 1 stays without one, a case kept apart from a slot that holds
    // an empty text.
    auto* root = new MimeDataEntry(1, 2, parent);
    root->setChild(0, new VariantMimeDataEntry(QStringLiteral("E"), ModelDataProvider::NoHint));
    return root;
}

QList<unsigned int> ids(BufferedLogger const& logger)
{
    // The ids keep their order and their repeats, so comparing them also shows a message logged
    // twice or too early.
    QList<unsigned int> result;
    for (LogEvent const& event : logger.events())
        result.append(event.id());
    return result;
}

} // namespace

// Paste tiles clipboard data over the selected cells; swap exchanges two tag fields.
class TestCellPaste : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected descriptions, such as "paste selection", are English, so the texts must be
        // loaded before an operation is asked for one.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clipboard"); // "<empty slot>" for the grid with an empty slot
        QTest::addColumn<Cells>("selected"); // single cells (row, column), or
        QTest::addColumn<QRect>("rect"); // one rectangle (x = column, y = row) when not null
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<unsigned int>>("logged");

        // A single value goes into each selected cell, so the selection need not form a rectangle.
        QTest::newRow("one value into five scattered cells")
            << "X" << Cells{{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 2}} << QRect()
            << "X/a0/b0;t1/X/b1;t2/a2/X;X/a3/b3;t4/X/b4" << QList<unsigned int>{};
        // The one cell is the upper left corner: p and q go to row 1, columns 1 and 2, and r and s
        // to the row below.
        QTest::newRow("2 x 2 into one cell grows the target")
            << "p\tq\nr\ts" << Cells{{1, 1}} << QRect() << "t0/a0/b0;p/q/b1;r/s/b2;t3/a3/b3;t4/a4/b4"
            << QList<unsigned int>{};
        // Cell (4, 3) is the last row and column, so only p fits; q, r and s are dropped without a
        // message.
        QTest::newRow("2 x 2 cut at the last row and column")
            << "p\tq\nr\ts" << Cells{{4, 3}} << QRect() << "t0/a0/b0;t1/a1/b1;t2/a2/b2;t3/a3/b3;t4/a4/p"
            << QList<unsigned int>{};
        // The line end after "2" must not count as a third row. Rows 0 to 4 of column 1 then get
        // 1, 2, 1, 2, 1.
        QTest::newRow("two rows into five rows repeat down")
            << "1\n2\n" << Cells{} << QRect(1, 0, 1, 5) << "1/a0/b0;2/a1/b1;1/a2/b2;2/a3/b3;1/a4/b4"
            << QList<unsigned int>{};
        QTest::newRow("one column repeats to the right")
            << "u\nv" << Cells{} << QRect(1, 0, 3, 2) << "u/u/u;v/v/v;t2/a2/b2;t3/a3/b3;t4/a4/b4"
            << QList<unsigned int>{};
        QTest::newRow("a larger target is kept, not shrunk")
            << "k" << Cells{} << QRect(2, 1, 2, 2) << "t0/a0/b0;t1/k/k;t2/k/k;t3/a3/b3;t4/a4/b4"
            << QList<unsigned int>{};
        // Two file name cells are selected, yet the first id is expected once. The title cell in
        // row 1 still gets its value.
        QTest::newRow("file name column warned once, tag columns pasted")
            << "N" << Cells{{0, 0}, {2, 0}, {1, 1}} << QRect() << "t0/a0/b0;N/a1/b1;t2/a2/b2;t3/a3/b3;t4/a4/b4"
            << QList<unsigned int>{0xbe02c946, 0x85744372};
        // The target grows from one cell to two: E goes to the title, and the empty slot removes
        // the artist, which the table shows as "-".
        QTest::newRow("an empty slot clears its cell")
            << "<empty slot>" << Cells{{0, 1}} << QRect() << "E/-/b0;t1/a1/b1;t2/a2/b2;t3/a3/b3;t4/a4/b4"
            << QList<unsigned int>{};
    }

    void paste()
    {
        QFETCH(QString, clipboard);
        QFETCH(Cells, selected);
        QFETCH(QRect, rect);
        QFETCH(QString, table);
        QFETCH(QList<unsigned int>, logged);

        // Passed on for the files and the clipboard entries. Declared first, it is destroyed after
        // the model and the queue that use them.
        QObject owner;
        GridTestModel model(GridTestModel::makeFiles(5, &owner), tableColumns());
        MimeDataEntry* root
            = clipboard == QLatin1String("<empty slot>") ? gridWithEmptySlot(&owner) : textClipboard(clipboard, &owner);
        // An unset QRect is null and means that the cell list applies. QRect's bottom and right
        // are inclusive: QRect(1, 0, 1, 5) gives rows 0 to 4 of column 1.
        QItemSelection const selection
            = rect.isNull() ? model.cells(selected) : model.rect(rect.top(), rect.left(), rect.bottom(), rect.right());
        OperationQueue queue;
        BufferedLogger logger;
        logger.setEnabled(true);
        queue.apply(CellPaste::pasteOperation_E(&model, selection, root, nullptr));
        logger.setEnabled(false);
        QCOMPARE(tableText(model), table);
        QCOMPARE(ids(logger), logged);

        // One step, described as a paste, that selects what it changed and undoes in one go.
        QCOMPARE(queue.undoStack().size(), 1);
        QCOMPARE(queue.lastUndoOperation()->description(), QStringLiteral("paste selection"));
        QVERIFY(!model.lastSelected.isEmpty());
        // The cast relies on a paste being a ModelUpdateOperation; another operation type here
        // would make it invalid.
        QCOMPARE(model.lastSelected.filesToTypes(),
                 static_cast<ModelUpdateOperation*>(queue.lastUndoOperation())->modifiedSelection().filesToTypes());
        queue.undo();
        QCOMPARE(tableText(model), QStringLiteral("t0/a0/b0;t1/a1/b1;t2/a2/b2;t3/a3/b3;t4/a4/b4"));
    }

    void pasteFailures_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<Cells>("selected");
        QTest::addColumn<unsigned int>("error");
        QTest::addColumn<QList<unsigned int>>("logged");

        // Scattered cells accept one value, but a block of two has no clear place in them, so this
        // is an error instead of a partial paste.
        QTest::newRow("block into a selection that is not rectangular")
            << "p\tq" << Cells{{0, 1}, {2, 2}} << 0xaed23169u << QList<unsigned int>{0xaed23169};
        // The file name id is logged first. As no other cell is left to paste into, the error
        // follows, the same one as for an empty selection.
        QTest::newRow("only the file name column") << "N" << Cells{{0, 0}, {1, 0}} << 0x42a381ceu
                                                   << QList<unsigned int>{0xbe02c946, 0x42a381ce};
        QTest::newRow("no cells selected") << "N" << Cells{} << 0x42a381ceu << QList<unsigned int>{0x42a381ce};
    }

    void pasteFailures()
    {
        QFETCH(QString, clipboard);
        QFETCH(Cells, selected);
        QFETCH(unsigned int, error);
        QFETCH(QList<unsigned int>, logged);

        QObject owner;
        GridTestModel model(GridTestModel::makeFiles(3, &owner), tableColumns());
        BufferedLogger logger;
        logger.setEnabled(true);
        // Stays 0 when nothing is thrown, so a missing exception fails the comparison with the
        // expected id.
        unsigned int thrown = 0;
        try {
            CellPaste::pasteOperation_E(&model, model.cells(selected), textClipboard(clipboard, &owner), &owner);
        } catch (Exception const& e) {
            thrown = e.id();
        }
        logger.setEnabled(false);
        QCOMPARE(thrown, error);
        QCOMPARE(ids(logger), logged);
        QCOMPARE(tableText(model), QStringLiteral("t0/a0/b0;t1/a1/b1;t2/a2/b2"));
    }

    // Swapping the title with the artist for three files; a text a number field cannot hold is
    // dropped.
    void swap()
    {
        QObject owner;
        GridTestModel model(GridTestModel::makeFiles(3, &owner), tableColumns());
        AudioFileSelection selection(&model);
        // Only title cells are selected. The swap takes the files from them and changes the artist
        // as well.
        selection.unite({model.files().begin(), model.files().end()}, {tagType(TagItemType::Title)});
        OperationQueue queue;
        queue.apply(CellPaste::swapOperation(selection, TagItemType::Title, TagItemType::Artist, nullptr));
        QCOMPARE(tableText(model), QStringLiteral("a0/t0/b0;a1/t1/b1;a2/t2/b2"));
        QCOMPARE(queue.lastUndoOperation()->description(), QStringLiteral("swap title with artist for 3 audio files"));
        QVERIFY(!model.lastSelected.isEmpty());
        queue.undo();
        QCOMPARE(tableText(model), QStringLiteral("t0/a0/b0;t1/a1/b1;t2/a2/b2"));

        AudioFile* first = model.files().first();
        // Set directly on the tag and not through the queue. The swap then moves 7 into the title,
        // while "t0" is no number, so the track number ends up empty and reads "-".
        GridTestModel::tagOf(first)->setTagValue(TagItemType::TrackNumber, 7, 0);
        AudioFileSelection one(&model);
        one.unite(first, tagType(TagItemType::Title));
        queue.apply(CellPaste::swapOperation(one, TagItemType::Title, TagItemType::TrackNumber, nullptr));
        QCOMPARE(GridTestModel::text(first, TagItemType::Title), QStringLiteral("7"));
        QCOMPARE(GridTestModel::text(first, TagItemType::TrackNumber), QStringLiteral("-"));
    }
};

BRINDLE_TEST(TestCellPaste)
#include "TestCellPaste.moc"
