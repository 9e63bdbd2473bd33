/*
 * Drives SearchHandler the way a user would: set a query, then find, step, replace or remove, and
 * look at the current cell, the messages, the undo stack and the signals. Without a result list a
 * step walks the table from its current cell; after findAll() it moves through the list instead.
 * The tests also change the table behind the handler's back by sorting, editing, browsing and
 * deleting files, and check that the list follows. The fixture's window records message requests
 * instead of the test having to answer them.
 */
#include "app/model/AudioFileProxyModel.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/script/SearchHandler.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "tests/app/script/SearchFixture.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

using F = SearchFixture;

// The handler as the main window wires it.
struct Handler
{
    // Tests declare the Handler after the fixture, so it is destroyed before the model and the
    // operation queue it was built with.
    SearchHandler handler;
    explicit Handler(F& f)
        : handler(f.model(), f.window.operationQueue())
    {
        // Passes the proxy model's changes on to the handler.
        QObject::connect(f.window.proxyModel(), &AudioFileProxyModel::modelChanged, &handler,
                         &SearchHandler::onModelChanged);
        f.window.setSearchHandler(&handler);
    }
    // Lets a test write h->findNext(); the spies need the object itself and take &h.handler.
    SearchHandler* operator->() { return &handler; }
};

// The message quotes the search term, so it fits only queries for "fern".
QString const noMatch = QStringLiteral("No match found for 'fern'.");

} // namespace

class TestSearchHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // Stepping without a list walks the table from its current cell; "fern" lies in rows 0 and 3
    // of the title column, "green" only in row 2.
    void step_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("expected");
        QTest::newRow("forward") << "fern" << "0,1" << true << false << "3,1";
        // The walk goes by cell, not by row: from "0,2" the match at "0,1" lies behind, so the
        // next one is in row 3.
        QTest::newRow("forward from another column") << "fern" << "0,2" << true << false << "3,1";
        QTest::newRow("forward past the last") << "fern" << "3,1" << true << false << "message";
        QTest::newRow("forward wraps") << "fern" << "3,1" << true << true << "0,1";
        QTest::newRow("backward") << "fern" << "3,1" << false << false << "0,1";
        QTest::newRow("backward past the first") << "fern" << "0,1" << false << false << "message";
        QTest::newRow("backward wraps") << "fern" << "0,1" << false << true << "3,1";
        // With wrap the search may come back to the cell it started from, which then counts as
        // found.
        QTest::newRow("only match, wrap") << "green" << "2,1" << true << true << "2,1";
        QTest::newRow("only match, no wrap") << "green" << "2,1" << true << false << "message";
        // Without a current cell the search must look at the top-left cell too and not start
        // behind it.
        QTest::newRow("no current cell: top-left first") << "a\\.mp3" << "-" << true << false << "0,0";
        QTest::newRow("no current cell: then onwards") << "fern" << "-" << true << false << "0,1";
    }

    void step()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, start);
        QFETCH(bool, forward);
        QFETCH(bool, wrap);
        QFETCH(QString, expected);
        F f;
        Handler h(f);
        // "-" leaves the table without a current cell.
        if (start != QLatin1String("-"))
            f.setCurrent(start.section(QLatin1Char(','), 0, 0).toInt(), start.section(QLatin1Char(','), 1).toInt());
        // File names are in column 0, so this one pattern is searched in every column and the
        // others in titles only.
        SearchQuery* query = f.query(pattern, pattern == QLatin1String("a\\.mp3") ? QList<ModelDataType>() : QList<ModelDataType>{F::title()});
        query->wrapSearch = wrap;
        h->setQuery(query);
        h->findPreviousOrNext(forward);
        if (expected == QLatin1String("message")) {
            // A failed step shows exactly one message, and it quotes the pattern as written.
            QCOMPARE(f.window.requestsOf(QStringLiteral("information")).size(), 1);
            QCOMPARE(f.window.requests.first().text, QStringLiteral("No match found for '%1'.").arg(pattern));
        } else {
            // A successful step is silent and leaves just the found cell selected.
            QCOMPARE(f.window.requests.size(), 0);
            QCOMPARE(f.current(), expected);
            QCOMPARE(f.window.currentSelection().cellCount(), 1);
        }
    }

    void stepInEmptyTable()
    {
        F f(false);
        Handler h(f);
        // There is no cell to start from; the step must end in the usual message.
        h->setQuery(f.query(QStringLiteral("fern")));
        h->findNext();
        QCOMPARE(f.window.requests.size(), 1);
        QCOMPARE(f.window.requests.first().text, noMatch);
    }

    // Through a list: without wrap the ends are selected again, without a message.
    void stepThroughList()
    {
        F f;
        Handler h(f);
        h->setQuery(f.query(QStringLiteral("fern"), {F::title()}));
        // The spies are set up before findAll(), which has to announce the new list exactly once.
        QSignalSpy changed(&h.handler, &SearchHandler::queryChanged);
        QSignalSpy index(&h.handler, &SearchHandler::resultIndexChanged);
        QCOMPARE(h->findAll(), 2);
        QCOMPARE(changed.count(), 1);
        QStringList cells;
        // Three steps through two entries: the third stays on "3,1". The two steps back then end
        // on "0,1" in the same way.
        for (int i = 0; i < 3; ++i) {
            h->findNext();
            cells.append(f.current());
        }
        for (int i = 0; i < 2; ++i) {
            h->findPrevious();
            cells.append(f.current());
        }
        QCOMPARE(cells, (QStringList{"0,1", "3,1", "3,1", "0,1", "0,1"}));
        // The steps that stay at an end send the signal as well, so five steps make five signals.
        QCOMPARE(index.count(), 5);
        QCOMPARE(index.last().first().toInt(), 0);
        // Wrap is read at each step, so it can be switched on while a list is in use: from entry 0
        // back to the last, and on to the first again.
        h->query->wrapSearch = true;
        h->findPrevious();
        QCOMPARE(f.current(), QStringLiteral("3,1"));
        h->findNext();
        QCOMPARE(f.current(), QStringLiteral("0,1"));
        QCOMPARE(f.window.requests.size(), 0);
    }

    // A match of a file that the browsing path hides: every file is shown first.
    void matchOutsideBrowsingPath()
    {
        F f;
        Handler h(f);
        QVERIFY(f.window.modelData()->setPath({AudioFileModelData::pathPrefix, QStringLiteral("tracks"), QStringLiteral("Ana Harrow")}));
        // The path hides row 3, yet findAll() still lists its match, behind that of the displayed
        // file.
        QCOMPARE(f.model()->rows().size(), 2);
        h->setQuery(f.query(QStringLiteral("fern"), {F::title()}));
        QCOMPARE(h->findAll(), 2);
        QCOMPARE(h->query->result->entries.last()->audioFile, f.files.at(3));
        // The first step reaches the displayed match; the second needs the hidden file and resets
        // the path to its prefix.
        h->findNext();
        h->findNext();
        QCOMPARE(f.window.modelData()->path(), QStringList{AudioFileModelData::pathPrefix});
        QCOMPARE(f.model()->rows().size(), 4);
        // Asks the model which file and data type the current index stands for, so the check does
        // not rest on a row number that changes with the path.
        QModelIndex const current = f.window.tableSelectionModel()->currentIndex();
        QCOMPARE(f.model()->audioFile(current), f.files.at(3));
        QCOMPARE(f.model()->dataType(current), F::title());
    }

    // A new sort order re-sorts the list; the same entry stays current.
    void newSortOrderKeepsCurrentEntry()
    {
        F f;
        Handler h(f);
        h->setQuery(f.query(QStringLiteral("fern"), {F::title()}));
        h->findAll();
        h->findNext();
        SearchResultEntry const* current = h->query->result->entries.at(0);
        QSignalSpy changed(&h.handler, &SearchHandler::queryChanged);
        QSignalSpy index(&h.handler, &SearchHandler::resultIndexChanged);
        // Sorting alone has to be enough: nothing here refreshes the scope or the list by hand.
        // The entry of the first file moves from index 0 to 1, and the signal carries the new
        // index.
        f.window.proxyModel()->sort(0, Qt::DescendingOrder);
        // How many signals one sort causes is left open.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(h->query->result->entries.at(1), current);
        QCOMPARE(h->query->result->currentIndex, 1);
        QCOMPARE(index.last().first().toInt(), 1);
    }

    // Replace-all is one undoable step, replaces what the cells hold now and ends the search.
    void replaceAll()
    {
        F f;
        Handler h(f);
        SearchQuery* query = f.query(QStringLiteral("fern"), {F::title(), F::artist()});
        query->setReplaceText(QStringLiteral("Moss"), false);
        h->setQuery(query);
        QCOMPARE(h->findAll(), 2);
        f.setTitle(3, QStringLiteral("Oak")); // edited after the find: no longer a match
        // Taken after the edit, which may be a step of its own, so that the difference is what
        // replaceAll() adds.
        int const undoSteps = f.window.operationQueue()->undoStack().size();
        QSignalSpy changed(&h.handler, &SearchHandler::queryChanged);
        // One of the two listed cells still matches, and the return value counts replacements, not
        // entries.
        QCOMPARE(h->replaceAll(), 1);
        // The handler has dropped its query, so the local pointer must not be used from here on.
        QVERIFY(!h->query);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(f.text(0, F::title()), QStringLiteral("Blue Moss"));
        QCOMPARE(f.text(3, F::title()), QStringLiteral("Oak"));
        QCOMPARE(f.window.operationQueue()->undoStack().size(), undoSteps + 1);
        QCOMPARE(f.window.operationQueue()->lastUndoOperation()->description(), QStringLiteral("replace text"));
        // One undo takes back the replacement but not the earlier edit of row 3.
        f.window.operationQueue()->undo();
        QCOMPARE(f.text(0, F::title()), QStringLiteral("Blue Fern"));
        QCOMPARE(f.text(3, F::title()), QStringLiteral("Oak"));

        // Without a list the matches are found first; every one of them in a file attribute:
        // nothing is applied, and the search ends all the same.
        SearchQuery* names = f.query(QStringLiteral("mp3"), {F::fileName()});
        names->setReplaceText(QStringLiteral("ogg"), false);
        // findAll() is not called here: replaceAll() has to make the list itself.
        h->setQuery(names);
        int const steps = f.window.operationQueue()->undoStack().size();
        QCOMPARE(h->replaceAll(), 0);
        QVERIFY(!h->query);
        QCOMPARE(f.window.operationQueue()->undoStack().size(), steps);
        // A query that does not replace stays.
        h->setQuery(f.query(QStringLiteral("fern")));
        // Without setReplaceText() there is nothing to carry out, so the search is not ended
        // either.
        QCOMPARE(h->replaceAll(), 0);
        QVERIFY(h->query);
    }

    // Replacing at the current cell, then stepping on; a cell outside the scope is left alone.
    void replaceAtCurrentCell()
    {
        F f;
        Handler h(f);
        SearchQuery* query = f.query(QStringLiteral("fern"), {F::title()});
        query->setReplaceText(QStringLiteral("Moss"), false);
        h->setQuery(query);
        f.setCurrent(0, 2); // artist: not searched
        // The title of row 0 lies before the current cell, so it is neither replaced nor visited;
        // the step goes on to "3,1".
        h->replaceNext();
        QCOMPARE(f.text(0, F::title()), QStringLiteral("Blue Fern"));
        QCOMPARE(f.current(), QStringLiteral("3,1"));
        int const steps = f.window.operationQueue()->undoStack().size();
        // Now the current cell is a match: it is replaced as one undo step, and the search for the
        // next one runs off the end.
        h->replaceNext();
        QCOMPARE(f.text(3, F::title()), QStringLiteral("Moss"));
        QCOMPARE(f.window.operationQueue()->undoStack().size(), steps + 1);
        QCOMPARE(f.window.requests.size(), 1); // no further match below
        QCOMPARE(f.window.requests.first().text, noMatch);
    }

    // A file deleted while a list names it leaves the list first.
    void deletedFileLeavesResult()
    {
        F f;
        Handler h(f);
        h->setQuery(f.query(QStringLiteral("fern"), {F::title()}));
        QCOMPARE(h->findAll(), 2);
        // The queue takes over the operation; the test never deletes it.
        auto* remove = new ModelRemoveOperation(AudioFileSelection(f.model()));
        remove->setAudioFiles({f.files.at(3)});
        f.window.operationQueue()->apply(remove);
        // Set up after the removal, so the signal counted below comes from the deletion alone.
        QSignalSpy changed(&h.handler, &SearchHandler::queryChanged);
        // Applying the removal keeps the file alive for an undo. The QPointer turns null once the
        // object is really gone.
        QPointer<AudioFile> deleted = f.files.at(3);
        f.window.operationQueue()->clear(); // nothing refers to the file any more: it is deleted
        QVERIFY(deleted.isNull());
        QCOMPARE(h->query->result->entries.size(), 1);
        QCOMPARE(changed.count(), 1);
        // The list has a single entry left; the second step stays on it and does not reach for the
        // deleted file.
        h->findNext();
        h->findNext();
        QCOMPARE(f.current(), QStringLiteral("0,1"));
    }

    void removeResults()
    {
        F f;
        Handler h(f);
        h->setQuery(f.query(QStringLiteral("a")));
        QCOMPARE(h->findAll(), 5);
        SearchResultEntry const* kept = h->query->result->entries.at(1);
        QSignalSpy changed(&h.handler, &SearchHandler::queryChanged);
        // The numbers refer to the list as it was before the call: 0, 2 and 4 go, 1 and 3 stay.
        // The repeated 2 and the 9 past the end have no effect. Removing them one by one in this
        // order would shift the later ones.
        h->removeResults({0, 4, 2, 9, 2});
        QCOMPARE(h->query->result->entries.size(), 2);
        QCOMPARE(h->query->result->entries.at(0), kept);
        QCOMPARE(changed.count(), 1);
        // Nothing is removed, so no signal is sent.
        h->removeResults({7});
        QCOMPARE(changed.count(), 1);
    }
};

BRINDLE_TEST(TestSearchHandler)
#include "TestSearchHandler.moc"
