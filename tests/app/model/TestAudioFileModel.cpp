/*
 * Drives the table model and its sort proxy over a store of tagged files whose paths do not exist,
 * so that everything shown comes from memory. Data flows from the store to the model and on to the
 * proxy; changes enter either directly through the store or as operations that the queue applies,
 * undoes and redoes. The slots then read the outcome back through cell values, row lists and
 * caught signals, and compare selections as sets and counts of cells. Most slots start from a new
 * fixture, but the highlight colour setting and the lookup for in-place editors outlive it, so the
 * slots that change them put them back.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileBrowsingNode.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/CompoundOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/MimeDataEntry.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/TagItemMimeDataEntry.h"
#include "app/model/VariantMimeDataEntry.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ModelColumns.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QCollator>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>

#include <limits>
#include <memory>

namespace {

using ModelColumns::title;
using ModelColumns::artist;
using ModelColumns::cover;
using ModelColumns::fileSize;
using ModelColumns::fileName;

// The rows and columns of the dataChanged signals caught, one "top,left-bottom,right" each.
QStringList ranges(QSignalSpy const& spy)
{
    QStringList result;
    for (QList<QVariant> const& arguments : spy) {
        QModelIndex const a = arguments.at(0).toModelIndex();
        QModelIndex const b = arguments.at(1).toModelIndex();
        result.append(QStringLiteral("%1,%2-%3,%4").arg(a.row()).arg(a.column()).arg(b.row()).arg(b.column()));
    }
    // Sorted as text, so the result does not depend on the order in which the signals came;
    // expected lists of several ranges have to be written in that text order too.
    result.sort();
    return result;
}

// The cells of a selection as (row, column) pairs.
QSet<QPair<int, int>> cellSet(QItemSelection const& selection)
{
    // A set hides overlaps, since a cell covered by two ranges is stored once. Tests that care
    // about overlaps compare its size with cellCount as well.
    QSet<QPair<int, int>> cells;
    for (QModelIndex const& index : selection.indexes())
        cells.insert(qMakePair(index.row(), index.column()));
    return cells;
}

// Adds up the areas of the ranges, so a cell in two ranges counts twice. Two ranges of 2 by 2
// cells that share one cell give 8 here, while cellSet gives 7.
int cellCount(QItemSelection const& selection)
{
    int count = 0;
    for (QItemSelectionRange const& range : selection)
        count += range.width() * range.height();
    return count;
}

} // namespace

// The file table's item model and its sort proxy: values, flags, headers, highlights and the
// conversions between item selections and cell selections.
class TestAudioFileModel : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // The order of these members matters: the model is built on the address of the store and
        // the proxy on that of the model, and they are destroyed in reverse order, the proxy
        // first.
        AudioFileModelData data;
        // The slots below use these column positions as plain numbers: 0 file name, 1 title, 2
        // artist, 3 cover, 4 file size. Changing the list means changing those numbers and the
        // cell counts that multiply by 5.
        AudioFileModel model{&data, {fileName, title, artist, cover, fileSize}};
        AudioFileProxyModel proxy{&model};
        QList<AudioFile*> files;

        // Three files titled c, a, b (row order as the store lists them).
        Fixture()
        {
            // The titles are out of alphabetical order on purpose of the sort tests: ascending by
            // title gives files 1, 2, 0. The last field of the description is the title, the third
            // the artist.
            for (QString const& name : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")})
                files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(name),
                                                    QStringLiteral("||Ola Brenner||") + name, nullptr));
            data.insert(files);
        }
        OperationQueue queue;
        TestMainWindowServices window; // which the queue's log dialog goes through

        // Looks a file up by its present row in the model, whereas the files list keeps the order
        // of creation. Use this for a position in the table and the list for a file of known
        // title.
        AudioFile const* row(int row) const { return model.rows().at(row); }
        QString text(AudioFile const* file, ModelDataType const& type) const
        {
            // Reads through the model, so it gives the text the table would show, which can be a
            // cached value and differ from what the file's tag holds.
            return model.data(model.index(file, type), Qt::DisplayRole).toString();
        }
        // An update of the file's title, bound to the given model.
        ModelUpdateOperation* retitle(IAudioFileModel* target, AudioFile const* file, QString const& title)
        {
            // The new title goes into a tag held by the operation, and the file keeps its old one
            // until the operation is applied. The result is a raw pointer: pass it to the queue,
            // or delete it after using it directly, as refusals does.
            auto* operation = new ModelUpdateOperation(AudioFileSelection(target));
            operation->newAudioTag(file)->setTagValue(TagItemType::Title, title, 0);
            return operation;
        }
        // Gives an index of the source model; for the proxy it has to go through mapFromSource
        // first.
        QModelIndex cell(AudioFile const* file, ModelDataType const& type) const { return model.index(file, type); }
    };

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
    }

    void itemModelContract()
    {
        Fixture f;
        // The testers listen to the signals of their model and recheck its structure as it
        // changes, so the steps below need few checks of their own. In this reporting mode a
        // broken rule fails the running test.
        QAbstractItemModelTester modelTester(&f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(&f.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Sorting first makes the proxy carry a real row mapping through the insertion, path
        // change, removal and change of columns that follow.
        f.proxy.sort(1, Qt::DescendingOrder);
        f.data.insert(AppTestUtil::taggedFiles({QStringLiteral("Harbour Lights||Ana Harrow||d")}, nullptr));
        // The path narrows the table to the one file by Ana Harrow that was just added.
        QVERIFY(f.data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Ana Harrow")}));
        QCOMPARE(f.proxy.rowCount(), 1);
        // This file is by Ola Brenner and therefore hidden at this moment, so the store removes a
        // file that has no row.
        f.data.remove({f.files.first()});
        QVERIFY(f.data.setPath({AudioFileModelData::pathPrefix}));
        f.model.setColumns({artist, title});
        f.model.setHighlight(AudioFileHighlightType::Selection, f.model.itemSelection(f.model.rows()));
        // Three files at the start, one added and one removed, all of them shown again by the
        // short path.
        QCOMPARE(f.proxy.rowCount(), 3);
    }

    void headerAndFlags()
    {
        Fixture f;
        QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
        QVERIFY(!f.model.headerData(1, Qt::Vertical).isValid());
        QVERIFY(!f.model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QVERIFY(f.model.flags(f.model.index(0, 3)) & Qt::ItemIsEditable); // album cover: a tag field
        QVERIFY(!(f.model.flags(f.model.index(0, 4)) & Qt::ItemIsEditable)); // file size
        // The exact value is compared so that an additional flag would be noticed: 0x20 for
        // enabled, 0x2 for editable and 0x1 for selectable make 0x23. The file name column lacks
        // the editable bit, which leaves 0x21.
        QCOMPARE(int(f.model.flags(f.model.index(0, 1))), 0x23);
        QCOMPARE(int(f.model.flags(f.model.index(0, 0))), 0x21);
        // A cell can carry the editable flag and still offer no value for the edit role.
        QVERIFY(!f.model.data(f.model.index(0, 1), Qt::EditRole).isValid());
        QVERIFY(!f.model.data(QModelIndex()).isValid());

        // The proxy sorts by the comparable form and numbers its rows from 1 in that order.
        f.proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(f.proxy.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QStringList sorted;
        for (AudioFile const* file : f.proxy.rows())
            sorted.append(file->tag(AudioTagType::All)->tagString(TagItemType::Title));
        QCOMPARE(sorted, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // Row 0 of the sorted proxy is the file titled "a", the second one created, so the proxy
        // has to translate its row before it looks up the file.
        QCOMPARE(f.proxy.audioFile(f.proxy.index(0, 1)), f.files.at(1));
        QCOMPARE(f.proxy.dataType(f.proxy.index(0, 2)), artist);
    }

    void setColumns()
    {
        Fixture f;
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&f.model, &AudioFileModel::modelChanged);
        // Setting the columns already in place must not reset the model, because a reset makes
        // attached views drop their selection and current cell.
        f.model.setColumns(f.model.columns());
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 0);
        f.model.setColumns({title});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(f.model.columnCount(), 1);
    }

    void highlightColors()
    {
        Fixture f;
        // The title cell gets two highlights at once, and the artist cell beside it serves as the
        // one without any.
        AudioFile const* file = f.row(0);
        AudioFileSelection both(&f.model);
        both.unite(file, title);
        f.model.setHighlight(AudioFileHighlightType::SearchResult, both);
        f.model.setHighlight(AudioFileHighlightType::Modified, both);
        QModelIndex const cell = f.cell(file, title);
        QColor expected;
        // Two highlights on one cell are averaged channel by channel. Red is (255 + 200) / 2 =
        // 227.5, which eight bits could not hold; working with fractions keeps the expected colour
        // as precise as QColor stores it.
        expected.setRgbF((QColor(0xff, 0xee, 0x80).redF() + QColor(0xc8, 0xff, 0xc8).redF()) / 2,
                         (QColor(0xff, 0xee, 0x80).greenF() + QColor(0xc8, 0xff, 0xc8).greenF()) / 2,
                         (QColor(0xff, 0xee, 0x80).blueF() + QColor(0xc8, 0xff, 0xc8).blueF()) / 2, 1.0);
        QCOMPARE(f.model.data(cell, Qt::BackgroundRole).value<QBrush>().color(), expected);
        // The text colour follows the background: black on this light mix, white on the dark blue
        // further down.
        QCOMPARE(f.model.data(cell, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));

        // One highlight: its colour; selection: the palette's highlight, lightened.
        QModelIndex const other = f.cell(file, artist);
        QVERIFY(!f.model.data(other, Qt::BackgroundRole).isValid());
        QVERIFY(!f.model.data(other, Qt::ForegroundRole).isValid());
        AudioFileSelection one(&f.model);
        one.unite(file, artist);
        f.model.setHighlight(AudioFileHighlightType::Selection, one);
        QCOMPARE(f.model.data(other, Qt::BackgroundRole).value<QBrush>().color(),
                 QGuiApplication::palette().color(QPalette::Current, QPalette::Highlight).lighter(220));

        // Colours come from the settings when they are read, not at every paint.
        Settings::setValue(BrindletuneAppSettings::modifiedColorSetting, QStringLiteral("#000080"));
        // The setting has changed but has not been read again, so the mixed colour is still the
        // old one.
        QCOMPARE(f.model.data(cell, Qt::BackgroundRole).value<QBrush>().color(), expected);
        // Taking the search highlight away leaves the modified colour alone on the cell, so the
        // new setting shows unmixed after the colours are read.
        f.model.setHighlight(AudioFileHighlightType::SearchResult, AudioFileSelection(&f.model));
        f.model.readHighlightColors();
        QCOMPARE(f.model.data(cell, Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0, 0x80));
        QCOMPARE(f.model.data(cell, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        // The setting would outlast this fixture and change the colours that later slots see.
        Settings::remove(BrindletuneAppSettings::modifiedColorSetting);
        f.model.readHighlightColors();
    }

    // The rows of whole files give the ranges the same files' cells in every column give.
    void itemSelectionOfFiles_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("withHidden");
        QTest::newRow("none") << QList<int>{} << false;
        QTest::newRow("one") << QList<int>{1} << false;
        // Rows given out of order: the result has to equal the one made from cells, including the
        // order of its ranges.
        QTest::newRow("with a gap, unordered") << QList<int>{2, 0} << false;
        // Row 1 comes twice but may be covered once only: 3 distinct rows by 5 columns make 15
        // cells, not 20.
        QTest::newRow("all, one twice") << QList<int>{0, 1, 2, 1} << false;
        QTest::newRow("one, and a file not shown") << QList<int>{2} << true;
    }
    void itemSelectionOfFiles()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, withHidden);
        Fixture f;
        QList<AudioFile const*> files;
        for (int row : rows)
            files.append(f.row(row));
        // Not inserted into the store, so the model has no row for it. It has no parent either,
        // hence the smart pointer.
        std::unique_ptr<AudioFile> const hidden(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/x.mp3"), QStringLiteral("-"), nullptr));
        if (withHidden)
            files.append(hidden.get());
        AudioFileSelection cells(&f.model);
        cells.unite(files, f.model.columns());
        QItemSelection const selection = f.model.itemSelection(files);
        // QItemSelection is a list of ranges, so this comparison demands the same ranges in the
        // same order, not just the same cells.
        QCOMPARE(selection, f.model.itemSelection(cells));
        // Counting against the distinct rows shows overlaps, and also that the file without a row
        // added nothing.
        QCOMPARE(cellCount(selection), QSet<int>(rows.constBegin(), rows.constEnd()).size() * f.model.columnCount());
    }

    void highlightRepaints()
    {
        Fixture f;
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        // Two neighbouring rows over all five columns, which must be announced as a single range
        // from 0,0 to 1,4.
        QItemSelection const rows01 = f.model.itemSelection(QList<AudioFile const*>{f.row(0), f.row(1)});
        f.model.setHighlight(AudioFileHighlightType::SearchResult, rows01);
        QCOMPARE(ranges(changed), QStringList{QStringLiteral("0,0-1,4")});
        changed.clear();
        // Setting the same highlight again changes no cell and so must not cause a repaint.
        f.model.setHighlight(AudioFileHighlightType::SearchResult, rows01);
        QCOMPARE(changed.count(), 0);
        // Clearing repaints exactly the cells that were highlighted.
        f.model.setHighlight(AudioFileHighlightType::SearchResult, QItemSelection());
        QCOMPARE(ranges(changed), QStringList{QStringLiteral("0,0-1,4")});
        changed.clear();
        AudioFileSelection cells(&f.model);
        // Two cells far apart must be announced separately. One rectangle around both would also
        // repaint cells whose look has not changed.
        cells.unite(f.row(2), title);
        cells.unite(f.row(0), artist);
        f.model.setHighlight(AudioFileHighlightType::Modified, cells);
        QCOMPARE(ranges(changed), (QStringList{QStringLiteral("0,2-0,2"), QStringLiteral("2,1-2,1")}));
    }

    // Highlights belong to files, not to rows: they follow their files through resets and come
    // back with files that were hidden.
    void highlightsFollowFiles()
    {
        Fixture f;
        AudioFile const* highlighted = f.files.at(1);
        AudioFileSelection cells(&f.model);
        cells.unite(highlighted, title);
        f.model.setHighlight(AudioFileHighlightType::Modified, cells);

        // Enough new files that the highlighted one may move to another row; the loop below
        // therefore finds it by file and checks every row, so a highlight left at the old position
        // would show.
        QList<AudioFile*> const more = AppTestUtil::taggedFiles(AppTestUtil::repeated(6, QStringLiteral("||Mira Quill||x")), nullptr);
        f.data.insert(more);
        for (int row = 0; row < f.model.rowCount(); ++row) {
            bool const expected = f.model.rows().at(row) == highlighted;
            QCOMPARE(f.model.data(f.model.index(row, 1), Qt::BackgroundRole).isValid(), expected);
        }
        // The path now shows Mira Quill's files only. The highlighted file has no row, and its
        // highlight must not pass to the file that took its place.
        QVERIFY(f.data.setPath({AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Mira Quill")}));
        for (int row = 0; row < f.model.rowCount(); ++row)
            QVERIFY(!f.model.data(f.model.index(row, 1), Qt::BackgroundRole).isValid());
        QVERIFY(f.data.setPath({AudioFileModelData::pathPrefix}));
        QVERIFY(f.model.data(f.cell(highlighted, title), Qt::BackgroundRole).isValid());
    }

    void selections()
    {
        Fixture f;
        f.proxy.sort(1, Qt::AscendingOrder); // a, b, c
        QItemSelection proxyCells;
        // Rows 0 and 1 by columns 1 and 2 of the sorted proxy: title and artist of the files "a"
        // and "b", four cells.
        proxyCells.select(f.proxy.index(0, 1), f.proxy.index(1, 2));
        AudioFileSelection const cells = f.proxy.audioFileSelection(proxyCells);
        // A selection made by the proxy names the proxy as its model, not the source model
        // underneath.
        QCOMPARE(cells.model(), static_cast<IAudioFileModel*>(&f.proxy));
        QCOMPARE(cells.cellCount(), 4);
        QVERIFY(cells.contains(f.files.at(1), title));
        QVERIFY(cells.contains(f.files.at(2), artist));
        QVERIFY(!cells.contains(f.files.at(0), title));

        // Back to items: the same cells, in the proxy's rows.
        QItemSelection const back = f.proxy.itemSelection(cells);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().topLeft(), f.proxy.index(0, 1));
        QCOMPARE(back.first().bottomRight(), f.proxy.index(1, 2));

        // Cells of hidden files and of data types that are no column are left out.
        AudioFileSelection wider(&f.model);
        // Cells name files and data types instead of rows, so those collected through the proxy
        // can join a selection bound to the source model.
        wider.unite(cells);
        // The file is shown but Genre is not one of the five columns, so this cell has no index
        // and the count stays at 4.
        wider.unite(f.files.at(0), ModelDataType::tagItem(int(TagItemType::Genre)));
        QCOMPARE(cellCount(f.model.itemSelection(wider)), 4);

        // The proxy's highlight lands on the source cells the proxy shows.
        f.proxy.setHighlight(AudioFileHighlightType::SearchResult, proxyCells);
        QVERIFY(f.model.isHighlighted(AudioFileHighlightType::SearchResult, f.files.at(1), title));
        QVERIFY(!f.model.isHighlighted(AudioFileHighlightType::SearchResult, f.files.at(0), title));

        // The model's wish for a selection reaches the proxy's view in proxy rows.
        QSignalSpy wish(&f.proxy, &AudioFileProxyModel::selectionChanged);
        // The signal is raised by hand for the file titled "c", which stands first among the files
        // created but in row 2 of the sorted proxy. The width of 5 shows that the whole row
        // arrives.
        emit f.model.selectionChanged(f.model.itemSelection(QList<AudioFile const*>{f.files.at(0)}));
        QCOMPARE(wish.count(), 1);
        QItemSelection const wished = wish.first().first().value<QItemSelection>();
        QCOMPARE(wished.size(), 1);
        QCOMPARE(wished.first().top(), 2);
        QCOMPARE(wished.first().width(), 5);

        // The selection still names the removed file. Its two cells have to be skipped, which
        // leaves the two of the file "a".
        f.data.remove({f.files.at(2)});
        QCOMPARE(cellCount(f.model.itemSelection(wider)), 2);
    }

    // Cells of many rows become the same ranges as few rows do: each column's runs of rows, without
    // overlaps, whichever way the rows are put in order.
    void itemSelectionOfManyRows()
    {
        AudioFileModelData data;
        AudioFileModel model{&data, {fileName, title, artist}};
        QStringList descriptions;
        for (int i = 0; i < 300; ++i)
            descriptions.append(QStringLiteral("||Ola Brenner||%1").arg(i));
        data.insert(AppTestUtil::taggedFiles(descriptions, nullptr));
        QList<AudioFile const*> const rows = model.rows();
        QCOMPARE(rows.size(), 300);
        AudioFileSelection cells(&model);
        QSet<QPair<int, int>> expected;
        for (int row = 0; row < rows.size(); ++row) {
            // Gives the title column the runs 0 to 99, 150 to 199 and 201 to 299, so both a wide
            // gap and a gap of a single row have to split a range.
            bool const inTitle = row < 100 || (row >= 150 && row != 200);
            // Every third row, 0 to 297: a hundred runs of one row each, the worst case for
            // joining rows.
            bool const inArtist = row % 3 == 0;
            // One pair of rows and the very last row, which checks that a run reaching the end of
            // the table is closed.
            bool const inName = row == 5 || row == 6 || row == 299;
            for (auto [column, on] : {std::pair{0, inName}, std::pair{1, inTitle}, std::pair{2, inArtist}}) {
                if (on) {
                    cells.unite(rows.at(row), model.columns().at(column));
                    expected.insert(qMakePair(row, column));
                }
            }
        }
        QItemSelection const selection = model.itemSelection(cells);
        QCOMPARE(cellSet(selection), expected);
        // The set above proves that the right cells are covered; the equal count proves that none
        // is covered twice.
        QCOMPARE(cellCount(selection), expected.size());
        // The title column's three runs and the artist column's hundred single rows at most.
        QVERIFY(selection.size() <= 3 + 100 + 3);
    }

    // The proxy maps selections row by row: the cells are those of the per-cell mapping of the
    // base class, in few ranges, also over a sorted and filtered table.
    void proxySelectionMapping_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("sorted") << QString();
        // Keeps titles that do not begin with q, which hides "quiet" and "quill".
        QTest::newRow("sorted and filtered") << QStringLiteral("^[^q]");
    }

    void proxySelectionMapping()
    {
        QFETCH(QString, filter);
        Fixture f;
        QStringList titles;
        // Nine files join the fixture's three, so the proxy shows 12 rows without the filter and
        // 10 with it.
        for (char const* word : {"quiet", "amber", "wire", "echo", "quill", "river", "glass", "night", "copper"})
            titles.append(QStringLiteral("||Ola Brenner||") + QLatin1String(word));
        f.data.insert(AppTestUtil::taggedFiles(titles, nullptr));
        f.proxy.setFilterKeyColumn(1);
        f.proxy.setFilterRegularExpression(filter);
        f.proxy.sort(1, Qt::DescendingOrder);
        int const rows = f.proxy.rowCount();
        // The partial selection below uses rows 1 to 3 and the last row, which must be separate
        // rows for it to consist of two pieces.
        QVERIFY(rows > 4);

        QItemSelection proxyCells;
        proxyCells.select(f.proxy.index(0, 0), f.proxy.index(rows - 1, 4));
        QItemSelection partial;
        partial.select(f.proxy.index(1, 1), f.proxy.index(3, 2));
        partial.select(f.proxy.index(rows - 1, 4), f.proxy.index(rows - 1, 4));
        // The whole table, two pieces apart from each other, and an empty selection, which has to
        // map to an empty one both ways.
        for (QItemSelection const& selection : {proxyCells, partial, QItemSelection()}) {
            QItemSelection const source = f.proxy.mapSelectionToSource(selection);
            // The qualified call goes past any override and runs the mapping of Qt's base class,
            // which serves as the reference. Only cells are compared, since the two may cut them
            // into different ranges.
            QCOMPARE(cellSet(source), cellSet(f.proxy.QAbstractProxyModel::mapSelectionToSource(selection)));
            QItemSelection const back = f.proxy.mapSelectionFromSource(source);
            // Mapping there and back must give the cells it started from.
            QCOMPARE(cellSet(back), cellSet(selection));
            QCOMPARE(cellSet(back), cellSet(f.proxy.QAbstractProxyModel::mapSelectionFromSource(source)));
        }
        // The whole table is one source range when no row is filtered out.
        if (filter.isEmpty())
            QCOMPARE(f.proxy.mapSelectionToSource(proxyCells).size(), 1);
        // Source rows the filter hides map to nothing.
        QItemSelection all;
        // Covers every source row, hidden ones included; what comes back must be just the visible
        // rows by five columns, 50 cells when the filter is on.
        all.select(f.model.index(0, 0), f.model.index(f.model.rowCount() - 1, 4));
        QCOMPARE(cellSet(f.proxy.mapSelectionFromSource(all)).size(), rows * 5);
    }

    void updates_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("bound to the model") << false;
        QTest::newRow("bound to the proxy") << true;
    }

    void updates()
    {
        QFETCH(bool, throughProxy);
        Fixture f;
        // An operation names the model it is bound to. Both the model and the proxy in front of it
        // must be accepted and lead to the same signals of the source model.
        IAudioFileModel* target = throughProxy ? static_cast<IAudioFileModel*>(&f.proxy) : &f.model;
        AudioFile const* file = f.files.at(1);
        // These two reads also fill the cache. Without the second one the later check of the
        // untouched artist cell would find the new value in the tag, not the cached one.
        QCOMPARE(f.text(file, title), QStringLiteral("a"));
        QCOMPARE(f.text(file, artist), QStringLiteral("Ola Brenner"));
        // A change behind the model's back shows only once the cell's cached value is dropped.
        f.files.at(1)->tag(AudioTagType::All)->setTagValue(TagItemType::Artist, QStringLiteral("Ana Harrow"), 0);

        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        QSignalSpy selection(&f.model, &AudioFileModel::selectionChanged);
        QSignalSpy modelChanged(&f.model, &AudioFileModel::modelChanged);
        f.queue.apply(f.retitle(target, file, QStringLiteral("Night Train")));
        QCOMPARE(f.text(file, title), QStringLiteral("Night Train"));
        QCOMPARE(f.text(file, artist), QStringLiteral("Ola Brenner")); // untouched cell: still cached
        QModelIndex const cell = f.cell(file, title);
        // One signal for the title cell alone; a wider range would repaint cells that did not
        // change.
        QCOMPARE(ranges(changed), QStringList{QStringLiteral("%1,1-%1,1").arg(cell.row())});
        QCOMPARE(selection.count(), 0); // not asked to select on apply
        QCOMPARE(modelChanged.count(), 1);

        // Undo puts the old tag back and selects the changed cells; so does redo.
        changed.clear();
        f.queue.undo();
        QCOMPARE(f.text(file, title), QStringLiteral("a"));
        QCOMPARE(selection.count(), 1);
        // The selection must be exactly the one changed cell, even when the update was bound to
        // the proxy.
        QItemSelection const selected = selection.last().first().value<QItemSelection>();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().topLeft(), cell);
        QCOMPARE(selected.first().bottomRight(), cell);
        f.queue.redo();
        QCOMPARE(f.text(file, title), QStringLiteral("Night Train"));
        QCOMPARE(selection.count(), 2);
    }

    // The browsing tree is rebuilt after edits of the fields it files the songs by, and only then.
    void treeFollowsGroupingFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("artist") << int(TagItemType::Artist) << QStringLiteral("tracks/Mira Quill") << true;
        // A change of the album artist rebuilds the tree, yet the song stays under its track
        // artist in this branch. The rebuild thus has to be seen in the signal count, as the node
        // looks the same.
        QTest::newRow("album artist") << int(TagItemType::AlbumArtist) << QStringLiteral("tracks/Ola Brenner") << true;
        QTest::newRow("title") << int(TagItemType::Title) << QStringLiteral("tracks/Ola Brenner") << false;
        QTest::newRow("genre") << int(TagItemType::Genre) << QStringLiteral("tracks/Ola Brenner") << false;
    }

    void treeFollowsGroupingFields()
    {
        QFETCH(int, field);
        QFETCH(QString, node);
        QFETCH(bool, rebuilt);
        Fixture f;
        QSignalSpy treeChanged(&f.data, &AudioFileModelData::dataChanged);
        auto* operation = new ModelUpdateOperation(AudioFileSelection(&f.proxy));
        // Each case writes the same text into a different field, so the field alone decides
        // whether the tree changes.
        operation->newAudioTag(f.files.at(0))->setTagValue(TagItemType(field), QStringLiteral("Mira Quill"), 0);
        f.queue.apply(operation);
        QCOMPARE(treeChanged.count(), rebuilt ? 1 : 0);
        BrowsingNode const* found = f.data.rootNode()->childNode(node.split(QLatin1Char('/')));
        QVERIFY(found);
        // The static cast does no check at run time: it relies on the nodes of this tree being of
        // the derived type that holds the files.
        QVERIFY(static_cast<AudioFileBrowsingNode const*>(found)->audioFiles.contains(f.files.at(0)));
        f.queue.undo();
        // Undo changes the same field back and so needs a rebuild of its own, making two in all.
        // For title and genre the count stays at 0.
        QCOMPARE(treeChanged.count(), rebuilt ? 2 : 0);
        // After the undo no song is by Mira Quill, so her node must be gone as well, not left
        // behind empty.
        QVERIFY(!f.data.rootNode()->childNode({QStringLiteral("tracks"), QStringLiteral("Mira Quill")}));
    }

    // An update of files the path hides shows every file again, so that its cells are seen.
    void updateOfHiddenFiles()
    {
        Fixture f;
        f.data.insert(AppTestUtil::taggedFiles({QStringLiteral("||Mira Quill||x")}, nullptr));
        QStringList const mira{AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Mira Quill")};
        QVERIFY(f.data.setPath(mira));
        QCOMPARE(f.model.rowCount(), 1);
        // The file to be changed is by Ola Brenner and has no row under the present path, so the
        // update has to widen the path before the cell can be shown.
        f.queue.apply(f.retitle(&f.proxy, f.files.at(0), QStringLiteral("shown again")));
        QCOMPARE(f.data.path(), QStringList{AudioFileModelData::pathPrefix});
        QCOMPARE(f.model.rowCount(), 4);
        QCOMPARE(f.text(f.files.at(0), title), QStringLiteral("shown again"));

        // The path is narrowed again so that undo meets the same situation as the first apply did.
        QVERIFY(f.data.setPath(mira));
        QSignalSpy selection(&f.model, &AudioFileModel::selectionChanged);
        f.queue.undo();
        QCOMPARE(f.model.rowCount(), 4);
        QCOMPARE(selection.count(), 1);
        // The expected index is looked up after the undo, when the file has a row again.
        QCOMPARE(selection.first().first().value<QItemSelection>().first().topLeft(), f.cell(f.files.at(0), title));
    }

    void undoToNoTag()
    {
        Fixture f;
        // The description "-" makes a file that has no tag at all, which is not the same as a tag
        // with empty fields.
        AudioFile* untagged = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/u.mp3"), QStringLiteral("-"), nullptr);
        f.data.insert({untagged});
        f.queue.apply(f.retitle(&f.model, untagged, QStringLiteral("given")));
        QCOMPARE(f.text(untagged, title), QStringLiteral("given"));
        f.queue.undo();
        // Applying the edit gave the file a tag. Undo must take it away entirely, since an empty
        // tag left behind would be a change to the file.
        QVERIFY(!untagged->tag(AudioTagType::All));
        QVERIFY(!f.model.data(f.cell(untagged, title)).isValid());
    }

    // Operations built on the data of another table are refused and change nothing.
    void refusals()
    {
        Fixture f;
        AudioFileModelData otherData;
        AudioFileModel otherModel(&otherData, {title});
        // Collects the messages logged from here on, so it has to exist before the first refusal
        // whose id is looked up later.
        BufferedLogger logger;
        // Returns the id of the exception the call throws, or 0 if it throws none, so that an
        // operation wrongly accepted shows up as a plain mismatch of ids.
        auto refusedId = [](auto apply) -> unsigned int {
            try {
                apply();
            } catch (Exception const& e) {
                return e.id();
            }
            return 0;
        };

        // The file belongs to the fixture but the operation is bound to the other table; the
        // binding alone is reason enough to refuse it.
        ModelUpdateOperation* update = f.retitle(&otherModel, f.files.at(0), QStringLiteral("changed"));
        QCOMPARE(refusedId([&] { f.model.update_E(update, OperationApplyType::Apply); }), 0x851bc5a1u);
        QCOMPARE(f.text(f.files.at(0), title), QStringLiteral("c"));
        // The operation went straight to the model and not through the queue, so it is deleted
        // here.
        delete update;

        ModelInsertOperation insert{AudioFileSelection(&otherModel)};
        insert.setAudioFiles(AppTestUtil::taggedFiles({QStringLiteral("-")}, &otherData));
        QCOMPARE(refusedId([&] { f.model.insert_E(&insert, OperationApplyType::Apply); }), 0x611952cbu);
        ModelRemoveOperation remove{AudioFileSelection(&otherModel)};
        remove.setAudioFiles({f.files.at(0)});
        QCOMPARE(refusedId([&] { f.model.remove_E(&remove, OperationApplyType::Apply); }), 0xd536cef5u);
        QCOMPARE(f.model.rowCount(), 3);
        QVERIFY(logger.containsId(0x611952cb) && logger.containsId(0xd536cef5) && logger.containsId(0x851bc5a1));

        // A file that is not the model's is refused before any file changes; the queue shows it.
        AudioFile* stranger = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/s.mp3"), QStringLiteral("||||s"), &otherData);
        // Bound to the right model this time, with a good file first and the foreign one second.
        // If the files were checked one by one while being changed, the first title would already
        // read "changed" when the refusal comes.
        auto* mixed = new ModelUpdateOperation(AudioFileSelection(&f.model));
        mixed->newAudioTag(f.files.at(0))->setTagValue(TagItemType::Title, QStringLiteral("changed"), 0);
        mixed->newAudioTag(stranger)->setTagValue(TagItemType::Title, QStringLiteral("changed"), 0);
        f.queue.apply(mixed);
        QVERIFY(logger.containsId(0x84f6427d));
        QCOMPARE(f.text(f.files.at(0), title), QStringLiteral("c"));
        QCOMPARE(stranger->tag(AudioTagType::All)->tagString(TagItemType::Title), QStringLiteral("s"));
        // One request in total: the refusal that went through the queue was shown, while the three
        // direct calls above opened nothing.
        QCOMPARE(f.window.requests.size(), 1);
    }

    void insertAndRemoveOperations()
    {
        Fixture f;
        // Listens to the proxy although the operations change the store, so the selection has to
        // pass through the source model's signal first.
        QSignalSpy selection(&f.proxy, &AudioFileProxyModel::selectionChanged);
        auto* insert = new ModelInsertOperation(AudioFileSelection(&f.proxy));
        QList<AudioFile*> const added = AppTestUtil::taggedFiles(AppTestUtil::repeated(2, QStringLiteral("||Mira Quill||x")), nullptr);
        insert->setAudioFiles(added);
        f.queue.apply(insert);
        QCOMPARE(f.model.rowCount(), 5);
        QCOMPARE(selection.count(), 1);
        // The two new files over all five columns, 10 cells.
        QCOMPARE(cellCount(selection.last().first().value<QItemSelection>()), 2 * 5);
        f.queue.undo();
        QCOMPARE(f.model.rowCount(), 3);
        QCOMPARE(selection.count(), 1); // undoing an insert selects nothing
        f.queue.redo();
        QCOMPARE(f.model.rowCount(), 5);
        QCOMPARE(selection.count(), 2);

        auto* remove = new ModelRemoveOperation(AudioFileSelection(&f.proxy));
        remove->setAudioFiles(added);
        f.queue.apply(remove);
        QCOMPARE(f.model.rowCount(), 3);
        f.queue.undo();
        QCOMPARE(f.model.rowCount(), 5);
        // The removal and its undo together add one selection to the two made by the insertion and
        // its redo.
        QCOMPARE(selection.count(), 3);
    }

    // Rows with equal sort values stand in the order of their folder paths, then file names,
    // however the store came to list them: after a rename (the file's object replaced), its undo
    // and redo, and an edit of another field, in either sort order.
    void sortTiesKeepTheirOrder_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        // The steps are carried out in order on the same table, and the rows are checked after
        // each one.
        QTest::addColumn<QStringList>("steps");
        QStringList const rename{QStringLiteral("rename"), QStringLiteral("undo"), QStringLiteral("redo")};
        QStringList const edit{QStringLiteral("edit"), QStringLiteral("undo"), QStringLiteral("redo")};
        QTest::newRow("ascending, rename") << Qt::AscendingOrder << rename;
        QTest::newRow("descending, rename") << Qt::DescendingOrder << rename;
        QTest::newRow("ascending, edit") << Qt::AscendingOrder << edit;
        QTest::newRow("descending, edit") << Qt::DescendingOrder << edit;
    }

    void sortTiesKeepTheirOrder()
    {
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, steps);
        AudioFileModelData data;
        AudioFileModel model{&data, {fileName, title, artist}};
        AudioFileProxyModel proxy{&model};
        OperationQueue queue;
        // Chosen so that comparing whole paths would go wrong: a space sorts before a slash, so "a
        // b/0" would come before "a/1", although folder "a" comes before "a b". File names compare
        // as text, which puts b/10 before b/2.
        QStringList const names{"b/2", "a b/1", "a/3", "b/1", "a/1", "c/5", "a/2", "b/10", "a b/0", "c/4"};
        QList<AudioFile*> files;
        for (QString const& name : names) {
            // Two artists, so that the descending order is not the ascending one reversed.
            QString const performer = name.endsWith(QLatin1Char('1')) ? QStringLiteral("Ana Harrow") : QStringLiteral("Ola Brenner");
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(name),
                                                QStringLiteral("||%1||%2").arg(performer, name), nullptr));
        }
        data.insert(files);
        proxy.sort(2, order);
        // The artist groups in the sort order, each by folder, then file name.
        auto expected = [&] {
            // Built anew from the store at each call, so a file that was replaced by the rename is
            // counted and the old one is not.
            QList<AudioFile const*> rows;
            for (AudioFile const* file : data.audioFiles())
                rows.append(file);
            std::sort(rows.begin(), rows.end(), [order](AudioFile const* a, AudioFile const* b) {
                QString const artistA = a->tag(AudioTagType::All)->tagString(TagItemType::Artist);
                QString const artistB = b->tag(AudioTagType::All)->tagString(TagItemType::Artist);
                // The sort order turns round the artists only. Folder and file name below compare
                // upwards in both orders, which is why a reversed list would be wrong.
                if (artistA != artistB)
                    return order == Qt::AscendingOrder ? artistA < artistB : artistB < artistA;
                QFileInfo const infoA(a->path()), infoB(b->path());
                if (infoA.path() != infoB.path())
                    return infoA.path() < infoB.path();
                return infoA.fileName() < infoB.fileName();
            });
            QStringList paths;
            for (AudioFile const* file : rows)
                paths.append(file->path());
            return paths;
        };
        auto shown = [&proxy] {
            QStringList paths;
            for (AudioFile const* file : proxy.rows())
                paths.append(file->path());
            return paths;
        };
        QCOMPARE(shown(), expected());
        AudioFile* renamed = files.at(2); // a/3 becomes b/0
        for (QString const& step : steps) {
            if (step == QLatin1String("rename")) {
                // Removal and insertion travel as one compound, so a single undo brings the old
                // file back and a single redo replaces it again.
                auto* compound = new CompoundOperation;
                auto* remove = new ModelRemoveOperation(AudioFileSelection(&proxy));
                remove->setAudioFiles({renamed});
                auto* insert = new ModelInsertOperation(AudioFileSelection(&proxy));
                insert->setAudioFiles({AppTestUtil::taggedFile(QStringLiteral("/nonexistent/b/0.mp3"),
                                                               QStringLiteral("||Ola Brenner||a/3"), nullptr)});
                compound->addOperation(remove);
                compound->addOperation(insert);
                queue.apply(compound);
            } else if (step == QLatin1String("edit")) {
                // Changes the title of every file at once. The table is sorted by artist, so all
                // rows are updated while none may move.
                auto* operation = new ModelUpdateOperation(AudioFileSelection(&proxy));
                for (AudioFile const* file : data.audioFiles())
                    operation->newAudioTag(file)->setTagValue(TagItemType::Title, QStringLiteral("edited"), 0);
                queue.apply(operation);
            } else if (step == QLatin1String("undo")) {
                queue.undo();
            } else {
                // Every other word counts as a redo, so a new kind of step needs a branch of its
                // own above.
                queue.redo();
            }
            // A rename takes one file out and puts one in, so the number of rows is the same after
            // each step.
            QCOMPARE(proxy.rowCount(), names.size());
            QStringList const rows = shown();
            QVERIFY2(rows == expected(), qPrintable(step + QStringLiteral(": ") + rows.join(QStringLiteral(", "))));
        }
    }

    // Titles sort in the order of the locale's collation, rows of one title (or of titles the
    // collation holds equal) by folder, then file name: unique titles among repeated ones,
    // letter cases and accents, in either order.
    void sortByCollatedTitles_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("ascending") << Qt::AscendingOrder;
        QTest::newRow("descending") << Qt::DescendingOrder;
    }

    void sortByCollatedTitles()
    {
        QFETCH(Qt::SortOrder, order);
        AudioFileModelData data;
        AudioFileModel model{&data, {fileName, title, artist}};
        AudioFileProxyModel proxy{&model};
        // Title and path belong together by position in the two lists. The title "a" occurs at
        // b/3, a/3 and b/10, so these three must stand as a/3, b/10, b/3 in both orders.
        QStringList const titles{"b", "B", QStringLiteral("\u00e1"), "a", "a", QStringLiteral("\u00e4"), "b", "Zeta", "zeta", "a", "Mid"};
        QStringList const paths{"q/2", "a/9", "p/1", "b/3", "a/3", "c/1", "b/2", "z/1", "a/1", "b/10", "m/0"};
        QList<AudioFile*> files;
        for (int i = 0; i < titles.size(); ++i)
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(paths.at(i)),
                                                QStringLiteral("||||") + titles.at(i), nullptr));
        data.insert(files);
        proxy.sort(1, order);
        // The expected order comes from a collator made here instead of a fixed list, because the
        // place of capitals and accents depends on the locale the test runs in.
        QCollator const collator;
        QList<AudioFile const*> expected = AppTestUtil::constFiles(files);
        std::sort(expected.begin(), expected.end(), [&](AudioFile const* a, AudioFile const* b) {
            int const byTitle = collator.compare(a->tag(AudioTagType::All)->tagString(TagItemType::Title),
                                                 b->tag(AudioTagType::All)->tagString(TagItemType::Title));
            // A result of 0 also covers different texts that the collation holds equal; these fall
            // through to the comparison by folder and file name.
            if (byTitle != 0)
                return order == Qt::AscendingOrder ? byTitle < 0 : byTitle > 0;
            QFileInfo const infoA(a->path()), infoB(b->path());
            if (infoA.path() != infoB.path())
                return infoA.path() < infoB.path();
            return infoA.fileName() < infoB.fileName();
        });
        QCOMPARE(proxy.rows(), expected);
    }

    // Numbers sort by value, cells without a number first in ascending order, rows of one number
    // by folder, then file name: many ties, zero and large values, in either order.
    void sortByNumbersWithTies_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("ascending") << Qt::AscendingOrder;
        QTest::newRow("descending") << Qt::DescendingOrder;
    }

    void sortByNumbersWithTies()
    {
        QFETCH(Qt::SortOrder, order);
        ModelDataType const track = ModelDataType::tagItem(int(TagItemType::TrackNumber));
        AudioFileModelData data;
        AudioFileModel model{&data, {fileName, track}};
        AudioFileProxyModel proxy{&model};
        // "-" for a file without a track number.
        QStringList const numbers{"3", "7", "-", "3", "3", "100000", "-", "1", "7", "3", "0", "3"};
        QStringList const paths{"q/2", "a/9", "p/1", "b/3", "a/3", "c/1", "b/2", "z/1", "a/1", "b/10", "m/0", "a b/3"};
        QList<AudioFile*> files;
        for (int i = 0; i < numbers.size(); ++i) {
            AudioFile* file = AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(paths.at(i)),
                                                     QStringLiteral("||||t"), nullptr);
            if (numbers.at(i) != QLatin1String("-"))
                file->tag(AudioTagType::All)->setTagValue(TagItemType::TrackNumber, numbers.at(i).toInt(), 0);
            files.append(file);
        }
        data.insert(files);
        // The sort value has to be an integer. Compared as text, "100000" would come before "3".
        QCOMPARE(model.data(model.index(files.first(), track), Qt::UserRole + 1).userType(), int(QMetaType::Int));
        proxy.sort(1, order);
        QList<AudioFile const*> expected = AppTestUtil::constFiles(files);
        auto const number = [&](AudioFile const* file) {
            QString const text = numbers.at(files.indexOf(const_cast<AudioFile*>(file)));
            // The smallest 64-bit value stands for a missing number, so such files come before
            // zero in ascending order and last in descending order.
            return text == QLatin1String("-") ? std::numeric_limits<qint64>::min() : text.toLongLong();
        };
        std::sort(expected.begin(), expected.end(), [&](AudioFile const* a, AudioFile const* b) {
            if (number(a) != number(b))
                return order == Qt::AscendingOrder ? number(a) < number(b) : number(a) > number(b);
            QFileInfo const infoA(a->path()), infoB(b->path());
            if (infoA.path() != infoB.path())
                return infoA.path() < infoB.path();
            return infoA.fileName() < infoB.fileName();
        });
        QCOMPARE(proxy.rows(), expected);
    }

    // The same item selection gives the files of the rows it covers now: after a sort, a removal
    // and a change of columns, not those it covered before; after an edit of a value, the same.
    void fileSelectionFollowsTheRows()
    {
        Fixture f;
        // Made afresh each time, as a view's selection of the first row is.
        auto const firstRow = [&] { return QItemSelection(f.proxy.index(0, 0), f.proxy.index(0, f.proxy.columnCount() - 1)); };
        // Each call makes a new selection over the first row and asks the proxy again, so an
        // answer remembered from an earlier state of the table would be caught.
        auto const files = [&] { return f.proxy.audioFileSelection(firstRow()).audioFiles(); };
        auto const types = [&] { return f.proxy.audioFileSelection(firstRow()).dataTypes().size(); };
        f.proxy.sort(1, Qt::AscendingOrder); // a, b, c
        QCOMPARE(files(), QList<AudioFile const*>{f.files.at(1)});
        // Renaming "b" to "b2" does not affect the order, so the first row must still give the
        // file "a".
        f.queue.apply(f.retitle(&f.proxy, f.files.at(2), QStringLiteral("b2")));
        QCOMPARE(files(), QList<AudioFile const*>{f.files.at(1)});
        f.proxy.sort(1, Qt::DescendingOrder); // c, b2, a
        QCOMPARE(files(), QList<AudioFile const*>{f.files.at(0)});
        auto* remove = new ModelRemoveOperation(AudioFileSelection(&f.proxy));
        remove->setAudioFiles({f.files.at(0)});
        f.queue.apply(remove);
        // With "c" gone, "b2" moves up to the first row of the descending order.
        QCOMPARE(files(), QList<AudioFile const*>{f.files.at(2)});
        QCOMPARE(types(), 5);
        // The row selection is built from the proxy's column count, so after this it is one cell
        // wide and gives a single data type.
        f.proxy.setColumns({title});
        QCOMPARE(types(), 1);
    }

    void clipboardData()
    {
        Fixture f;
        AudioFile* file = f.files.at(0);
        AudioTag* tag = file->tag(AudioTagType::All);
        // The last argument is the position of the value in the field: the artist from the fixture
        // keeps position 0, so the tag now holds three artists.
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Ana Harrow"), 1);
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Jun Kestrel"), 2);
        QObject owner;
        // Made without a parent, so the smart pointer deletes the entry; the entries below are
        // given an owner instead. The proxy needs an index of its own, hence the mapping.
        std::unique_ptr<MimeDataEntry> const artists(f.proxy.mimeData(f.proxy.mapFromSource(f.cell(file, artist)), nullptr));
        QVERIFY(artists);
        QCOMPARE(artists->rows(), 1);
        // A field with several values becomes one row with a column for each value, here three
        // artists.
        QCOMPARE(artists->columns(), 3);
        auto const* second = qobject_cast<TagItemMimeDataEntry const*>(artists->children().at(1));
        QVERIFY(second);
        QCOMPARE(second->tagItem()->toString(QString()), QStringLiteral("Ana Harrow"));
        QVERIFY(second->tagItem() != tag->tagItem(TagItemType::Artist, 1)); // a copy
        QVERIFY(!f.model.mimeData(f.cell(file, cover), &owner)); // no picture
        QVERIFY(!f.model.mimeData(f.cell(file, fileSize), &owner)); // the file is not there
        auto const* name = qobject_cast<VariantMimeDataEntry*>(f.model.mimeData(f.cell(file, fileName), &owner));
        QVERIFY(name);
        // The bare file name as the cell shows it, without the folder.
        QCOMPARE(name->value().toString(), QStringLiteral("c.mp3"));
        QVERIFY(!f.model.mimeData(QModelIndex(), &owner));
    }

    void inPlaceEditing()
    {
        Fixture f;
        AudioFile* file = f.files.at(0);
        QModelIndex const titleCell = f.cell(file, title);
        // No lookup has been set so far, so not even a tag field can be edited in place.
        QVERIFY(!f.model.isInPlaceEditable(titleCell));
        // An editor lookup that allows titles only.
        AudioFileModel::setInPlaceEditorLookup([](TagItemType type) { return type == TagItemType::Title; });
        // The lookup alone makes the difference for the same cell, and the proxy has to pass the
        // question on to the source model.
        QVERIFY(f.model.isInPlaceEditable(titleCell));
        QVERIFY(f.proxy.isInPlaceEditable(f.proxy.mapFromSource(titleCell)));
        QVERIFY(!f.model.isInPlaceEditable(f.cell(file, artist)));
        QVERIFY(!f.model.isInPlaceEditable(f.cell(file, fileName)));
        // Two titles in one cell are edited in a dialog only.
        file->tag(AudioTagType::All)->setTagValue(TagItemType::Title, QStringLiteral("second"), 1);
        QVERIFY(!f.model.isInPlaceEditable(titleCell));
        // The lookup is shared by all models, so it is cleared again to leave the state that the
        // start of this slot expects.
        AudioFileModel::setInPlaceEditorLookup(nullptr);
    }
};

BRINDLE_TEST(TestAudioFileModel)
#include "TestAudioFileModel.moc"
