/*
 * Checks how a search walks the table and keeps its list of hits. A SearchScope turns a choice of
 * files and data types into a bit per cell, numbered row by row; SearchQuery::findAll() runs over
 * those cells and fills a SearchResult with entries. Scopes are set, then refreshed, then read,
 * and after a new sort order the scope has to be refreshed before the result, which takes its
 * order from it. The fixture's table has four files and four columns: file name, title, artist and
 * track number. Cells appear in the expectations as "row,column".
 */
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "app/script/SearchScope.h"
#include "tests/app/script/SearchFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>

namespace {

using F = SearchFixture;

// The cells of a scope as "row,column" in position order.
QStringList cellList(SearchScope const& scope)
{
    QStringList cells;
    // A position is row * m + column, so with four columns position 13 is "3,1". Without columns
    // the loop must not be entered, since m is the divisor.
    int const m = scope.columns.size();
    for (int p = scope.nextCell(-1); p >= 0; p = scope.nextCell(p))
        cells.append(QStringLiteral("%1,%2").arg(p / m).arg(p % m));
    return cells;
}

// Maps each entry back to its cell, in the order of the list. An entry whose file or data type the
// scope does not know has index -1 and would appear as "0,-1", which fails the comparison.
QStringList entryList(SearchResult const* result, SearchScope const& scope)
{
    QStringList cells;
    int const m = scope.columns.size();
    for (SearchResultEntry const* entry : result->entries) {
        int const p = scope.indexOf(entry->audioFile, entry->dataType);
        cells.append(QStringLiteral("%1,%2").arg(p / m).arg(p % m));
    }
    return cells;
}

} // namespace

class TestSearchEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // The cells of each kind of scope, in table order; cells of data types that are not columns never count.
    void scopeCells_data()
    {
        QTest::addColumn<int>("scopeType");
        QTest::addColumn<QList<ModelDataType>>("types");
        QTest::addColumn<QString>("cells");
        // Genre is not a column of the fixture's table, so it has no cell and must drop out
        // wherever it is asked for.
        QList<ModelDataType> const genre{ModelDataType::tagItem(int(TagItemType::Genre))};
        // An empty list of types stands for every column.
        QTest::newRow("all files, all columns") << 1 << QList<ModelDataType>() << "0,0 0,1 0,2 0,3 1,0 1,1 1,2 1,3 2,0 2,1 2,2 2,3 3,0 3,1 3,2 3,3";
        QTest::newRow("all files, title and a hidden type") << 1 << (QList<ModelDataType>{F::title()} + genre) << "0,1 1,1 2,1 3,1";
        QTest::newRow("displayed files, artist") << 2 << QList<ModelDataType>{F::artist()} << "0,2 1,2 2,2 3,2";
        // The selection supplies the files and the list supplies the columns: the selected artist
        // cell of row 1 does not bring in column 2.
        QTest::newRow("selected files b, d") << 3 << QList<ModelDataType>{F::title(), F::trackNumber()} << "1,1 1,3 3,1 3,3";
        // Here the selected cells themselves count; the selected genre of row 3 has no column and
        // is left out.
        QTest::newRow("selected cells") << 4 << QList<ModelDataType>() << "1,2 3,1";
        QTest::newRow("no scope") << 0 << QList<ModelDataType>() << "";
        QTest::newRow("unknown scope") << 7 << QList<ModelDataType>() << "";
    }

    void scopeCells()
    {
        QFETCH(int, scopeType);
        QFETCH(QList<ModelDataType>, types);
        QFETCH(QString, cells);
        F f;
        AudioFileSelection selection(f.model());
        selection.unite(f.files.at(1), F::artist());
        selection.unite(f.files.at(3), F::title());
        selection.unite(f.files.at(3), ModelDataType::tagItem(int(TagItemType::Genre)));
        SearchScope scope(f.model());
        // Types 0 and 7 have no setter and are written straight into the field, so that refresh()
        // meets a type that selects nothing.
        switch (scopeType) {
        case 1: scope.setScopeToAllFiles(types); break;
        case 2: scope.setScopeToDisplayedFiles(types); break;
        case 3: scope.setScopeToSelectedFiles(selection, types); break;
        case 4: scope.setScopeToSelection(selection); break;
        default: scope.scopeType = scopeType;
        }
        scope.refresh();
        QCOMPARE(cellList(scope).join(QLatin1Char(' ')), cells);
        // Refreshing leaves the position in front of the first cell, where next() can start.
        QCOMPARE(scope.position, -1);
    }

    // Positions run through the displayed rows, then through the loaded files that are not shown.
    void positionsAndStepping()
    {
        F f;
        QVERIFY(f.window.modelData()->setPath({AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Mira Quill")}));
        SearchScope scope(f.model());
        scope.setScopeToDisplayedFiles({F::title()});
        scope.refresh();
        // The path shows two of the four files, but the scope numbers all four: rows 0 and 1 are
        // the displayed ones.
        QCOMPARE(scope.files.size(), 4);
        QCOMPARE(scope.files.mid(0, 2), (QList<AudioFile const*>{f.files.at(1), f.files.at(3)}));
        QCOMPARE(cellList(scope), (QStringList{QStringLiteral("0,1"), QStringLiteral("1,1")}));
        // Row 1 of the scope, though the file is the fourth one loaded: 1 * 4 + 1 = 5.
        QCOMPARE(scope.indexOf(f.files.at(3), F::title()), 5);
        // A file that is not shown still has a position, behind the displayed rows. The order
        // among such files is left open.
        QCOMPARE(scope.indexOf(f.files.at(0), F::title()) / 4 >= 2, true);
        QCOMPARE(scope.indexOf(f.files.at(0), ModelDataType::tagItem(int(TagItemType::Genre))), -1);

        QVERIFY(scope.hasNext());
        QVERIFY(!scope.hasPrevious());
        // From -1 to the first cell, the title in row 0.
        scope.next();
        QCOMPARE(scope.position, 1);
        QCOMPARE(scope.currentAudioFile(), f.files.at(1));
        QCOMPARE(scope.currentDataType(), F::title());
        QCOMPARE(scope.currentText(), QStringLiteral("9/12"));
        // First to 5, then to 16, one past the last of 4 * 4 positions. There is no file and no
        // data type there, and a further next() stays put.
        scope.next();
        scope.next();
        QCOMPARE(scope.position, 16);
        QVERIFY(!scope.currentAudioFile());
        QCOMPARE(scope.currentDataType(), ModelDataType());
        scope.next();
        QCOMPARE(scope.position, 16);
        // The way back mirrors this: 16 to 5, 5 to 1, and then -1, in front of the first cell.
        scope.previous();
        QCOMPARE(scope.position, 5);
        scope.previous();
        scope.previous();
        QCOMPARE(scope.position, -1);
        scope.setCurrent(f.files.at(2), F::artist());
        QVERIFY(!scope.currentAudioFile()); // a pair of the tables, not a cell of the scope
    }

    // Backward and forward scans over long runs of clear bits and across byte boundaries.
    void bitScans()
    {
        // The bits are set by hand, so the scans are tested without a model or refresh().
        SearchScope scope;
        scope.cells.resize(70);
        // 7 and 8 lie on both sides of a byte boundary, 33 has clear bits all around it, and 69 is
        // the last bit of a ninth byte that is not full.
        for (int p : {0, 7, 8, 33, 69})
            scope.cells.setBit(p);
        QList<int> forward, backward;
        for (int p = scope.nextCell(-1); p >= 0; p = scope.nextCell(p))
            forward.append(p);
        for (int p = scope.previousCell(70); p >= 0; p = scope.previousCell(p))
            backward.append(p);
        QCOMPARE(forward, (QList<int>{0, 7, 8, 33, 69}));
        QCOMPARE(backward, (QList<int>{69, 33, 8, 7, 0}));
        // A start far beyond the end is brought back into range and still finds the last set bit.
        QCOMPARE(scope.previousCell(1000), 69);
    }

    void emptyScopes()
    {
        // Files without columns here, columns without files below: neither has a cell, so
        // findAll() returns 0 and does not move the position.
        F noColumns(true, {});
        SearchQuery* query = noColumns.query(QStringLiteral("a"));
        QCOMPARE(query->findAll(), 0);
        QCOMPARE(query->scope.position, -1);
        delete query;

        F noFiles(false);
        query = noFiles.query(QStringLiteral("a"));
        QCOMPARE(query->findAll(), 0);
        delete query;
    }

    // findAll lists every match in table order, an integer finds numbers only, and a new sort
    // order re-sorts the list keeping the current entry.
    void findAll_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("entries");
        QTest::newRow("contains fern") << QVariant(QRegularExpression(QStringLiteral("fern"), QRegularExpression::CaseInsensitiveOption)) << int(SearchQueryComparisonOperator::Contains) << "0,1 3,1";
        // Matches lower case only. The titles hold no "a"; the hits are one file name and the four
        // artists.
        QTest::newRow("contains a") << QVariant(QRegularExpression(QStringLiteral("a"))) << int(SearchQueryComparisonOperator::Contains) << "0,0 0,2 1,2 2,2 3,2";
        // Row 1 has the title "9/12", which must not count as the number 9. Row 3 is in neither of
        // the two integer lists.
        QTest::newRow("integer below 10") << QVariant(qint64(10)) << int(SearchQueryComparisonOperator::LessThan) << "0,3 2,3";
        QTest::newRow("integer above 10") << QVariant(qint64(10)) << int(SearchQueryComparisonOperator::GreaterThan) << "1,3";
    }

    void findAll()
    {
        QFETCH(QVariant, value);
        QFETCH(int, op);
        QFETCH(QString, entries);
        F f;
        SearchScope scope(f.model());
        scope.setScopeToAllFiles({});
        scope.refresh();
        // The type of the value picks the constructor, for an expression or for an integer.
        std::unique_ptr<SearchQuery> query(value.userType() == QMetaType::QRegularExpression
            ? new SearchQuery(value.toRegularExpression(), scope, SearchQueryComparisonOperator(op))
            : new SearchQuery(value.toLongLong(), scope, SearchQueryComparisonOperator(op)));
        int const count = query->findAll();
        QStringList const expected = entries.split(QLatin1Char(' '));
        QCOMPARE(count, expected.size());
        QCOMPARE(entryList(query->result, query->scope), expected);
        // The search ends on the last cell, 3 * 4 + 3, not one past it.
        QCOMPARE(query->scope.position, 15);
        QCOMPARE(query->result->audioFileSelection().cellCount(), count);

        // Sorted the other way round, the entries follow and the last one stays current.
        query->result->currentIndex = count - 1;
        // Entries are compared by address: the refresh must reorder the existing objects, not make
        // new ones.
        SearchResultEntry const* last = query->result->entries.last();
        f.window.proxyModel()->sort(0, Qt::DescendingOrder);
        query->scope.refresh();
        query->result->refresh(query->scope);
        QCOMPARE(query->result->entries.first(), last);
        QCOMPARE(query->result->currentIndex, 0);

        QPointer<SearchResult> first = query->result;
        query->findAll();
        // A second findAll() deletes the first result, so a pointer to it must not be kept across
        // the call.
        QVERIFY(first.isNull());
        QCOMPARE(query->result->entries.size(), count);
    }

    // Only tag fields can take a replacement.
    void replaceResult()
    {
        F f;
        std::unique_ptr<SearchQuery> query(f.query(QStringLiteral("e"), {F::fileName(), F::title()}));
        query->setReplaceText(QStringLiteral("E"), false);
        // "Blue Fern" holds two matches but makes one entry; the replacement below changes both of
        // them.
        QCOMPARE(query->findAll(), 3); // "Blue Fern", "Green" and "fern"; no file name holds an "e"
        // The operation only collects the new tags and is never applied here; the new title is
        // read from the operation itself.
        ModelUpdateOperation operation{AudioFileSelection(f.model())};
        for (SearchResultEntry const* entry : query->result->entries)
            QVERIFY(query->replaceResult(entry, &operation));
        QCOMPARE(operation.newAudioTag(f.files.at(0))->tagString(TagItemType::Title), QStringLiteral("BluE FErn"));

        std::unique_ptr<SearchQuery> names(f.query(QStringLiteral("mp3"), {F::fileName()}));
        names->setReplaceText(QStringLiteral("ogg"), false);
        QCOMPARE(names->findAll(), 4);
        // All four names match, yet replaceResult() refuses each of them and leaves no entry in
        // the operation.
        ModelUpdateOperation untouched{AudioFileSelection(f.model())};
        for (SearchResultEntry const* entry : names->result->entries)
            QVERIFY(!names->replaceResult(entry, &untouched));
        QVERIFY(!untouched.hasEntry(f.files.at(0)));
        QVERIFY(!names->replaceResult(nullptr, &untouched));
    }

    // Removing entries keeps the current one current and the cell selection in step.
    void removeEntries()
    {
        F f;
        std::unique_ptr<SearchQuery> query(f.query(QStringLiteral("a")));
        QCOMPARE(query->findAll(), 5); // a.mp3 and the four artists
        SearchResult* result = query->result;
        // The entry at 3 moves to 2 when the one before it is removed, so currentIndex has to move
        // along. Index 99 lies past the end and changes nothing.
        result->currentIndex = 3;
        SearchResultEntry const* current = result->entries.at(3);
        result->removeResultEntry(2);
        result->removeResultEntry(99);
        QCOMPARE(result->entries.at(result->currentIndex), current);
        QCOMPARE(result->audioFileSelection().cellCount(), 4);
        // Removes by file: the artist of row 3 is the one entry left for it, and a second call
        // finds none.
        QCOMPARE(result->removeResultEntries(f.files.at(3)), 1);
        QCOMPARE(result->removeResultEntries(f.files.at(3)), 0);
        QCOMPARE(result->audioFileSelection().cellCount(), 3);
        QVERIFY(!result->audioFileSelection().contains(f.files.at(3)));
    }
};

BRINDLE_TEST(TestSearchEngine)
#include "TestSearchEngine.moc"
