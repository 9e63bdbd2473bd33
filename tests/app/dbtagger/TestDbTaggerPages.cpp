/*
 * Drives the wizard and its pages on records built in memory and checks what they show, preselect
 * and write. A test function gets a fresh main window and prompt from init(), loads its files
 * before it creates a wizard, then fills a lookup thread that is not started and hands it to
 * complete(), which puts the wizard where a finished search would. Functions ending in _data fill
 * the table with which QtTest runs the function of the same name, once per row. Settings outlive a
 * single test, as init() resets only the window and the prompt.
 */
#include "tests/support/TestSupport.h"

#include "app/dbtagger/DbTaggerAssignmentEditing.h"
#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerImageSelectionPage.h"
#include "app/dbtagger/DbTaggerInputPage.h"
#include "app/dbtagger/DbTaggerLookupThread.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/ImageHandler.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/ModelUpdateOperation.h"
#include "facetkit/widgets/LogMessageWidget.h"
#include "app/tools/ArtworkTaggingPreviewWidget.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "app/model/OperationQueue.h"
#include "app/server/DbAlbumModel.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "tests/app/dbtagger/DbTaggerTestRecords.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <memory>

using namespace DbTaggerTestRecords;

namespace {

// "title/disc/track/artist/album" per file; empty fields are left out.
QList<AudioFile*> filesFrom(QStringList const& specs)
{
    // Fields go by position: "Red Sky//2" is a title, no disc and track 2. value() returns an
    // empty string for fields past the end and toInt() turns an empty one into 0, which file()
    // takes as not set. A title can't contain a slash. The files get no owner here, so the caller
    // has to pass them on.
    QList<AudioFile*> files;
    for (QString const& spec : specs) {
        QStringList const f = spec.split(QLatin1Char('/'));
        // The number is the list's size before the append, padded to two digits: the first file is
        // 00.mp3, the second 01.mp3. assignmentMoves() checks for such a name.
        files.append(file(nullptr, QStringLiteral("/nonexistent/%1.mp3").arg(files.size(), 2, 10, QLatin1Char('0')),
                          f.value(0), f.value(1).toInt(), f.value(2).toInt(), f.value(3), f.value(4)));
    }
    return files;
}

// Per file: "disc-track" of its assigned track, or "-".
QString assignment(DbTaggerAssignmentPage const* page)
{
    // assignedTracks has one entry per file in file order, null where the file has no track. Three
    // files of which the last has none give "1-1 1-2 -", so one string compares the whole
    // assignment.
    QStringList parts;
    for (DbTrack const* track : page->assignedTracks)
        parts.append(track ? QStringLiteral("%1-%2").arg(track->medium->position).arg(track->position)
                           : QStringLiteral("-"));
    return parts.join(QLatin1Char(' '));
}

// Encodes a one-coloured picture as PNG in memory. Equal sizes give equal bytes, which
// coverSelection() relies on when it encodes a picture a second time to work out the file size it
// expects in the item's text.
CodedImage pngImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return CodedImage(bytes);
}

// A width of 0 leaves codedImage unset. That stands for a cover the search found but has not
// downloaded, which the page offers through its download link instead of showing it.
DbTaggerCover cover(DbAlbumImageType type, int width, int height, QString const& provider = QStringLiteral("301266ba"),
                    QString const& comment = QString())
{
    DbTaggerCover entry;
    entry.image.type = type;
    entry.image.provider = provider;
    entry.image.comment = comment;
    if (width > 0)
        entry.codedImage = pngImage(width, height);
    return entry;
}

// The texts come in row order, so comparing the result checks the order of the list as well as its
// entries.
QStringList listTexts(QListWidget const* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

} // namespace

// The database tagger's pages on records built here: prefill and acceptance of the search, the
// preselection of artists, releases and covers, the filters, the track assignment with its
// editors, the cover pages and the page flow without a server.
class TestDbTaggerPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestMainWindow> window;
    // Stands in for the user when the tagger opens a dialog: dialogHandler gets the dialog, may
    // operate its widgets, and returns the result code. It has to be set before the step that
    // opens the dialog.
    std::unique_ptr<ScriptedUserPrompt> prompt;

    // A wizard takes its files from the window's selection when it is created, so call this before
    // the constructor; without it wizard.audioFiles is empty, as modes() checks.
    void load(QList<AudioFile*> const& files)
    {
        AppTestUtil::insertAudioFiles(window.get(), files);
        window->selectAll();
        // Clears what the loading may have left in the queue, so that a later undoStack().size()
        // counts only the steps of the wizard.
        window->operationQueue()->clear();
    }

    // A finished search as the lookup thread leaves it.
    static DbTaggerLookupThread* search(DbTaggerWizard* wizard, QString const& artist = QString())
    {
        // The thread is created but not started; tests write its result fields (artists,
        // albumGroups, imageLookupResult, tooManyResults) themselves. Records made for it take it
        // as parent at first.
        return new DbTaggerLookupThread(wizard->lookupMode, artist, QString(), QString(), wizard);
    }
    // Puts the thread in place as the progress page's worker and calls the completion handler
    // directly, so the wizard picks its next page from the results before this returns. Fill the
    // thread first. It may be called again on the same wizard with a new thread, which is how
    // tests check that a second search clears the state of the first.
    static void complete(DbTaggerWizard* wizard, DbTaggerLookupThread* thread)
    {
        wizard->progressPage->workerThread = thread;
        wizard->onProgressCompleted();
    }

private slots:
    // Runs once before the first test function, so both addresses hold for the whole class; a test
    // that changes one has to put it back.
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // Every request fails at once: nothing listens there.
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QStringLiteral("http://127.0.0.1:9/api.php"));
        Settings::setValue(ServerApiCall::testApiUrlSetting, QStringLiteral("http://127.0.0.1:9/api.php"));
    }

    // QtTest calls this before each test function and again before each data row, so no window,
    // selection or undo stack carries over from row to row.
    void init()
    {
        window.reset(new TestMainWindow);
        prompt.reset(new ScriptedUserPrompt);
    }
    // Runs in the reverse order of init(). The wizards are local variables of the test functions
    // and so are already gone when the window they have as parent is deleted.
    void cleanup()
    {
        prompt.reset();
        window.reset();
    }

    // The expected hints are three quarters of the screen, kept between 1200 x 800 and 1920 x
    // 1350. 1920 x 1080 gives 1440 x 810. 1280 x 720 would give 960 x 540 and is raised to the
    // minimum, even though 800 is more than that screen's height. 2002 x 1801 gives 1501.5,
    // rounded to 1502, and 1350.75, which the maximum cuts to 1350.
    void sizeHint_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("hint");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(1440, 810);
        QTest::newRow("1280 x 720") << QSize(1280, 720) << QSize(1200, 800);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160) << QSize(1920, 1350);
        QTest::newRow("1366 x 768, halves up") << QSize(1366, 768) << QSize(1200, 800);
        QTest::newRow("2002 x 1801, halves up") << QSize(2002, 1801) << QSize(1502, 1350);
        // A default QSize is invalid, with -1 for both sides; the minimum is expected for it.
        QTest::newRow("no screen") << QSize() << QSize(1200, 800);
    }
    void sizeHint()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, hint);
        QCOMPARE(DbTaggerWizard::sizeHintForScreen(screen), hint);
    }

    // The mode is the number of the LookupMode value it is cast to, 0 for tags and 1 for covers.
    // The title is a text id, so the check holds in whichever language the texts are shown.
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<unsigned int>("title");
        QTest::addColumn<int>("introLines");
        QTest::newRow("metadata") << 0 << 0xba89e3bcu << 1;
        QTest::newRow("covers") << 1 << 0x04d1c036u << 2;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(unsigned int, title);
        QFETCH(int, introLines);
        DbTaggerWizard wizard(DbTaggerWizard::LookupMode(mode), window->dialogParent());
        QCOMPARE(wizard.windowTitle(), UiString(title).toString(true));
        QVERIFY(!wizard.windowIcon().isNull());
        QVERIFY(wizard.audioFiles.isEmpty());
        QCOMPARE(wizard.currentPage(), wizard.inputPage);
        QCOMPARE(wizard.returnPage, wizard.inputPage);
        QVERIFY(wizard.inputPage->title().isEmpty());
        QCOMPARE(wizard.errorPage->title(), UiString(0xdd36e476).toString(true));
        QVERIFY(!wizard.backButton->isVisible() || wizard.backButton->isHidden());
        // The introduction is found by its place in the page's grid, so moving it there means
        // changing this position too.
        auto* intro = qobject_cast<QLabel*>(wizard.inputPage->gridLayout->itemAtPosition(1, 1)->widget());
        QVERIFY(intro);
        QCOMPARE(intro->text().split(QLatin1Char('\n')).size(), introLines);
        // Next stays off until the texts suffice.
        QVERIFY(!wizard.nextButton->isEnabled());
    }

    // A text is filled in when enough of the files share it: one artist in two of three files is
    // enough, one in each of four is not. The title is filled in only for a single file.
    void inputPrefill_data()
    {
        QTest::addColumn<QStringList>("files"); // title/disc/track/artist/album
        QTest::addColumn<QStringList>("lines"); // artist, album, title
        QTest::newRow("one file") << QStringList{"C///A/B"} << QStringList{"A", "B", "C"};
        // Artist A is in two of three files and wins over B, album X is in all of them, and the
        // title stays empty because there is more than one file.
        QTest::newRow("two of three") << QStringList{"T1///A/X", "T2///A/X", "T3///B/X"} << QStringList{"A", "X", ""};
        QTest::newRow("four different") << QStringList{"///A", "///B", "///C", "///D"} << QStringList{"", "", ""};
        // "////X" is four empty fields and album X, while "///" has no values at all. X and the
        // empty text occur once each, and the empty one wins, so the line stays empty.
        QTest::newRow("tie goes to the empty text") << QStringList{"////X", "///"} << QStringList{"", "", ""};
        QTest::newRow("two titles never") << QStringList{"Same", "Same"} << QStringList{"", "", ""};
    }
    void inputPrefill()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, lines);
        load(filesFrom(files));
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        QCOMPARE(wizard.audioFiles.size(), files.size());
        QStringList const texts{wizard.inputPage->artistLineEdit->text(), wizard.inputPage->albumLineEdit->text(),
                                wizard.inputPage->titleLineEdit->text()};
        QCOMPARE(texts, lines);
    }

    // Tags can be looked up by any one text that is not blank. Covers need an artist together with
    // an album or a title. Text made of spaces counts as empty, so "  " with album B is refused.
    void inputAcceptance_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("metadata, title only") << 0 << QStringList{"", "", "T"} << true;
        QTest::newRow("metadata, blanks") << 0 << QStringList{" ", "  ", ""} << false;
        QTest::newRow("covers, title only") << 1 << QStringList{"", "", "T"} << false;
        QTest::newRow("covers, artist and title") << 1 << QStringList{"A", "", "T"} << true;
        QTest::newRow("covers, blank artist and album") << 1 << QStringList{"  ", "B", ""} << false;
        QTest::newRow("covers, artist only") << 1 << QStringList{"A", "", ""} << false;
    }
    void inputAcceptance()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, texts);
        QFETCH(bool, acceptable);
        DbTaggerWizard wizard(DbTaggerWizard::LookupMode(mode), window->dialogParent());
        DbTaggerInputPage* page = wizard.inputPage;
        page->artistLineEdit->setText(texts[0]);
        page->albumLineEdit->setText(texts[1]);
        page->titleLineEdit->setText(texts[2]);
        QCOMPARE(page->inputStatus().acceptable, acceptable);
        // Setting the texts is enough for the button to follow; nothing else is called in between,
        // so the page has to report its changed status itself.
        QCOMPARE(wizard.nextButton->isEnabled(), acceptable);
    }

    // The artist list and its preselection after a search.
    void artistPreselection_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("artists"); // name:relevance
        QTest::addColumn<bool>("variousGroup");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("current");
        // "All artists" and "Various artists" appear when the search found both a group with an
        // artist and one without. In the next row there is no such second group, and the artist is
        // listed alone.
        QTest::newRow("all artists first") << "" << QStringList{"Ola Brenner:1"} << true
                                           << QStringList{"All artists", "Ola Brenner", "Various artists"}
                                           << "All artists";
        QTest::newRow("one artist, no compilation") << "" << QStringList{"Ola Brenner:1"} << false
                                                    << QStringList{"Ola Brenner"} << "Ola Brenner";
        // The text typed by the user is compared without regard to case, so "alpha" picks Alpha
        // with relevance 5 over Alpha Beta with 90.
        QTest::newRow("name match beats relevance") << "alpha" << QStringList{"Alpha:5", "Alpha Beta:90"} << false
                                                    << QStringList{"Alpha", "Alpha Beta"} << "Alpha";
        // "Gamma" is neither of the two names, so the higher relevance decides: 90 over 5.
        QTest::newRow("no match: relevance") << "Gamma" << QStringList{"Alpha:5", "Alpha Beta:90"} << false
                                             << QStringList{"Alpha", "Alpha Beta"} << "Alpha Beta";
        QTest::newRow("only various artists") << "Gamma" << QStringList{} << true << QStringList{"Various artists"}
                                              << "Various artists";
    }
    void artistPreselection()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, artists);
        QFETCH(bool, variousGroup);
        QFETCH(QStringList, list);
        QFETCH(QString, current);
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.inputPage->artistLineEdit->setText(field);
        DbTaggerLookupThread* thread = search(&wizard, field);
        int id = 1;
        for (QString const& spec : artists) {
            // The records start out as children of the thread; the check at the end of the test
            // expects the groups to have moved to the wizard, so that they can outlive the search.
            DbArtist* record = artist(thread, id++, spec.section(QLatin1Char(':'), 0, 0),
                                      spec.section(QLatin1Char(':'), 1).toInt());
            thread->artists.append(record);
            // id has already been raised by the line that made the artist, so the first artist has
            // id 1 and its group id 102 and the name "Album 2". The group without artists below
            // uses 99 and can't collide with these.
            DbAlbumGroup* g = group(thread, 100 + id, QStringLiteral("Album %1").arg(id), {record});
            release(g, {3});
            thread->albumGroups.append(g);
        }
        if (variousGroup) {
            DbAlbumGroup* g = group(thread, 99, QStringLiteral("Sampler"), {});
            release(g, {3});
            thread->albumGroups.append(g);
        }
        complete(&wizard, thread);
        QCOMPARE(wizard.currentPage(), wizard.selectionPage);
        QListWidget const* listWidget = wizard.selectionPage->artistListWidget;
        QCOMPARE(listTexts(listWidget), list);
        QVERIFY(listWidget->currentItem());
        QCOMPARE(listWidget->currentItem()->text(), current);
        // The records now belong to the wizard.
        for (DbAlbumGroup const* g : wizard.selectionPage->albumGroups)
            QCOMPARE(g->parent(), &wizard);
        QVERIFY(wizard.selectionPage->inputStatus().acceptable);
    }

    // Three ways to end a search with no group to choose from. Too many results have a page of
    // their own; artists without a group count as no result, the same as finding nothing.
    void emptyResults_data()
    {
        QTest::addColumn<bool>("tooMany");
        QTest::addColumn<bool>("artistOnly");
        QTest::newRow("too many") << true << false;
        QTest::newRow("artists but no group") << false << true;
        QTest::newRow("nothing") << false << false;
    }
    void emptyResults()
    {
        QFETCH(bool, tooMany);
        QFETCH(bool, artistOnly);
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        // The album text alone would be enough for Next on the input page, so when the button is
        // off afterwards, the page without results is the reason.
        wizard.inputPage->albumLineEdit->setText(QStringLiteral("Night"));
        DbTaggerLookupThread* thread = search(&wizard);
        thread->tooManyResults = tooMany;
        if (artistOnly)
            thread->artists.append(artist(thread, 1, QStringLiteral("Ola Brenner")));
        complete(&wizard, thread);
        // The two pages are of different classes, and both sides of ?: need one common type, hence
        // the casts to the base class.
        CommonDialogPage* page = tooMany ? static_cast<CommonDialogPage*>(wizard.tooManyResultsPage)
                                         : static_cast<CommonDialogPage*>(wizard.noResultPage);
        QCOMPARE(wizard.currentPage(), page);
        QVERIFY(!wizard.nextButton->isEnabled());
        QCOMPARE(wizard.previousPage(page), wizard.inputPage);
        // A page without results does not become the page to return to; that stays the input page,
        // where the user can change the texts.
        QCOMPARE(wizard.returnPage, wizard.inputPage);
    }

    // A cover search whose covers all failed to download says so, in the singular for one; the
    // next search that finds nothing says "no results" again.
    void coverDeadEnds()
    {
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerNoResultPage* page = wizard.noResultPage;
        DbTaggerLookupThread* failing = search(&wizard);
        // The thread has no cover entries, only a count of those that could not be downloaded.
        // That count is what separates this ending from a search that found nothing.
        failing->imageLookupResult.undownloadableCount = 1;
        complete(&wizard, failing);
        QCOMPARE(wizard.currentPage(), page);
        QCOMPARE(page->title(), UiString(DbTaggerNoResultPage::noCoverDownloadedId).toString(true));
        // Only the beginning is compared, because more text may follow the sentence on failed
        // covers.
        QVERIFY2(page->label->text().startsWith(QStringLiteral("1 album cover could not be downloaded from its website. ")),
                 qPrintable(page->label->text()));
        QVERIFY(!wizard.nextButton->isEnabled());

        // This thread has no entries and no failed covers. The wizard shows the same page object
        // again, so both the title and the label of the first search have to be replaced.
        complete(&wizard, search(&wizard));
        QCOMPARE(wizard.currentPage(), page);
        QCOMPARE(page->title(), UiString(DbTaggerNoResultPage::noResultsId).toString(true));
        QCOMPARE(page->label->text(), UiString(DbTaggerNoResultPage::noResultsHintsId).toString(true));
    }

    // Only some groups are studio albums: the box filters; "various artists" turns it off, an
    // artist brings its state back. All of one kind: the box is hidden.
    void studioFilter()
    {
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        DbArtist* ola = artist(thread, 1, QStringLiteral("Ola Brenner"));
        thread->artists.append(ola);
        // Night Garden is a plain album. Live at Dusk and Sampler have a content type that makes
        // them no studio albums, and Sampler has no artist either, so it is what "various artists"
        // lists.
        thread->albumGroups << group(thread, 10, QStringLiteral("Night Garden"), {ola})
                            << group(thread, 11, QStringLiteral("Live at Dusk"), {ola}, DbAlbumGroupPrimaryType::Album,
                                     {DbAlbumGroupContentType::Live})
                            << group(thread, 12, QStringLiteral("Sampler"), {}, DbAlbumGroupPrimaryType::Album,
                                     {DbAlbumGroupContentType::Compilation});
        for (DbAlbumGroup* g : thread->albumGroups)
            release(g, {4});
        complete(&wizard, thread);
        DbTaggerSelectionPage* page = wizard.selectionPage;
        // isVisibleTo() tells whether the box would show if the page were shown. isVisible() would
        // be false for it in any case, as this wizard is never shown.
        QVERIFY(page->studioAlbumsCheckBox->isVisibleTo(page));
        QVERIFY(page->studioAlbumsCheckBox->isChecked());
        QVERIFY(page->studioAlbumsCheckBox->isEnabled());
        QCOMPARE(page->albumTableWidget->rowCount(), 1);
        QCOMPARE(page->albumTableWidget->item(0, 2)->text(), QStringLiteral("Night Garden"));
        page->studioAlbumsCheckBox->click();
        QCOMPARE(page->albumTableWidget->rowCount(), 3);
        // The box is ticked again before "various artists" is chosen, so there is a ticked state
        // for the page to remember and bring back.
        page->studioAlbumsCheckBox->click();
        page->artistListWidget->setCurrentItem(page->variousArtistsItem);
        QVERIFY(!page->studioAlbumsCheckBox->isEnabled());
        QVERIFY(!page->studioAlbumsCheckBox->isChecked());
        QCOMPARE(page->albumTableWidget->rowCount(), 1);
        QCOMPARE(page->albumTableWidget->item(0, 2)->text(), QStringLiteral("Sampler"));
        // Row 0 is "All artists", so row 1 is Ola Brenner.
        page->artistListWidget->setCurrentRow(1);
        QVERIFY(page->studioAlbumsCheckBox->isEnabled());
        QVERIFY(page->studioAlbumsCheckBox->isChecked());

        DbTaggerLookupThread* second = search(&wizard);
        // Both groups are plain albums, so there is nothing for the box to separate.
        second->albumGroups << group(second, 20, QStringLiteral("One"), {ola}) << group(second, 21, QStringLiteral("Two"), {ola});
        second->artists.append(artist(second, 1, QStringLiteral("Ola Brenner")));
        for (DbAlbumGroup* g : second->albumGroups)
            release(g, {4});
        complete(&wizard, second);
        QVERIFY(!page->studioAlbumsCheckBox->isVisibleTo(page));
        // Hiding is not enough: the box has to be off as well, so that a filter the user can't see
        // does not act on the table.
        QVERIFY(!page->studioAlbumsCheckBox->isChecked());
        QCOMPARE(page->albumTableWidget->rowCount(), 2);
    }

    // Which release of a group is preselected for the number of files.
    void releasePreselection_data()
    {
        // The status is the number of the DbAlbumStatus value it is cast to; "1:5+4" is a release
        // of status 1 with one medium of 5 tracks and one of 4. The rows show the order of the
        // tests: status first, then how well the track count fits the files, then the place in the
        // list.
        QTest::addColumn<int>("files");
        QTest::addColumn<QStringList>("releases"); // status:track counts joined by '+'
        QTest::addColumn<int>("chosen");
        QTest::newRow("one file, equals: the first") << 1 << QStringList{"1:10", "1:10"} << 0;
        QTest::newRow("one file, regular status wins") << 1 << QStringList{"3:10", "1:10"} << 1;
        QTest::newRow("four files, fitting count wins") << 4 << QStringList{"1:6", "1:4"} << 1;
        // Neither 3 tracks nor 9 in total match four files, but the second medium has exactly 4,
        // and that is enough for its release to win.
        QTest::newRow("four files, a medium fits") << 4 << QStringList{"1:3", "1:5+4"} << 1;
        // 4 tracks fit the four files exactly, yet the release loses to one with 9, because status
        // 1 ranks before status 3 whatever the counts are.
        QTest::newRow("four files, status before count") << 4 << QStringList{"3:4", "1:9"} << 1;
    }
    void releasePreselection()
    {
        QFETCH(int, files);
        QFETCH(QStringList, releases);
        QFETCH(int, chosen);
        // The parent of the group, so the group and all its releases are deleted when the test
        // function ends.
        QObject owner;
        DbAlbumGroup* g = group(&owner, 1, QStringLiteral("Night Garden"), {});
        for (QString const& spec : releases) {
            QList<int> counts;
            for (QString const& count : spec.section(QLatin1Char(':'), 1).split(QLatin1Char('+')))
                counts.append(count.toInt());
            release(g, counts, DbAlbumStatus(spec.section(QLatin1Char(':'), 0, 0).toInt()));
        }
        QCOMPARE(DbTaggerSelectionPage::preferredAlbum(g->albums, files), g->albums.at(chosen));
        // An empty list has to give null, not an access to a first release that is not there.
        QVERIFY(!DbTaggerSelectionPage::preferredAlbum({}, files));
    }

    // Server texts show as typed; the version dialog picks another release.
    void releaseInformationAndVersions()
    {
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        // The names contain markup on purpose: where a widget took them as rich text, the tags
        // would vanish from the text on the screen.
        DbArtist* ola = artist(thread, 1, QStringLiteral("<i>Ola</i>"));
        thread->artists.append(ola);
        DbAlbumGroup* night = group(thread, 10, QStringLiteral("<b>Night</b>"), {ola});
        DbAlbum* first = release(night, {10}, DbAlbumStatus::Official, {}, QStringLiteral("GB"), QStringLiteral("2004-03-01"));
        // The empty country leaves this release without a release event, so the page has neither a
        // date nor a country to show once it is chosen.
        DbAlbum* second = release(night, {12}, DbAlbumStatus::Official, {}, QString());
        // release() copied the group's name, so the name is changed afterwards to tell the two
        // versions apart in the dialog.
        second->name = QStringLiteral("<b>Night</b> (deluxe)");
        thread->albumGroups.append(night);
        // A single is no studio album, so the ticked filter hides this group and the table has one
        // row until the box is clicked below.
        DbAlbumGroup* single = group(thread, 11, QStringLiteral("Dusk"), {ola}, DbAlbumGroupPrimaryType::Single);
        release(single, {2});
        thread->albumGroups.append(single);
        complete(&wizard, thread);
        DbTaggerSelectionPage* page = wizard.selectionPage;
        QCOMPARE(page->currentAlbumGroup, night);
        QCOMPARE(page->currentAlbum, first);
        QCOMPARE(page->albumInfoLabel->text(), QStringLiteral("<b>Night</b>"));
        // QLabel guesses the format by default and would show "<b>Night</b>" as a bold Night. With
        // PlainText the text stays as the server sent it.
        QCOMPARE(page->albumInfoLabel->textFormat(), Qt::PlainText);
        QCOMPARE(page->artistInfoLabel->textFormat(), Qt::PlainText);
        QCOMPARE(page->releaseDateInfoLabel->text(), QStringLiteral("2004-03-01"));
        QVERIFY(page->albumVersionLabel->isVisibleTo(page));
        QVERIFY(page->trackTreeView->model());
        // The tree holds the tracks of the first release, which has 10, and not the 12 of the
        // second.
        QCOMPARE(qobject_cast<DbAlbumModel*>(page->trackTreeView->model())->itemForTrack.size(), 10);

        QString heading;
        // Runs while the dialog is open. It notes the label that names the group and selects the
        // row whose column 1 holds the second release's name, then answers as if OK had been
        // pressed.
        prompt->dialogHandler = [&heading, second](QDialog* dialog) {
            auto* table = dialog->findChild<ExtTableWidget*>();
            for (QLabel const* label : dialog->findChildren<QLabel*>()) {
                if (label->text().contains(QStringLiteral("Night")))
                    heading = label->text();
            }
            for (int row = 0; row < table->rowCount(); ++row) {
                if (table->item(row, 1)->text() == second->name)
                    table->setCurrentCell(row, 0);
            }
            return int(QDialog::Accepted);
        };
        // Emits the label's signal as a click on its link would. The dialog opens and closes
        // within this call, so heading is filled when the next line reads it.
        page->albumVersionLabel->linkActivated(QStringLiteral("."));
        // This label shows rich text, so here the name has to be escaped to appear as typed.
        QVERIFY(heading.contains(QStringLiteral("&lt;b&gt;Night&lt;/b&gt;")));
        QCOMPARE(page->currentAlbum, second);
        QCOMPARE(page->releaseDateInfoLabel->text(), UiString(0x9b9fc2ba).toString(true));
        QCOMPARE(page->releaseCountryInfoLabel->text(), UiString(0x9b9fc2ba).toString(true));

        // Another group and back: the preselection runs again; one release: no version link.
        QCOMPARE(page->albumTableWidget->rowCount(), 1);
        // Turning the filter off fills the table anew, but the group stays the same, so the
        // version the user picked has to survive.
        page->studioAlbumsCheckBox->click();
        QCOMPARE(page->currentAlbum, second);
        page->albumTableWidget->setCurrentCell(1, 0);
        QCOMPARE(page->currentAlbumGroup, single);
        QVERIFY(!page->albumVersionLabel->isVisibleTo(page));
        // The user's version is not remembered across groups: coming back gives the first release,
        // not the second.
        page->albumTableWidget->setCurrentCell(0, 0);
        QCOMPARE(page->currentAlbum, first);
    }

    // The release-version dialog shows all seven columns without sideways scrolling, within the
    // screen (here the offscreen screen of 800 x 600 pixels): each column as wide as its cells and
    // heading need, and where the screen is too narrow for all, the widest give up width first,
    // all to one width, their texts cut in their middle and whole in their tool tips.
    void versionDialogShowsEveryColumn_data()
    {
        QTest::addColumn<QString>("artistCredit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("cut"); // at least these columns give up width
        QTest::newRow("short texts") << QStringLiteral("Ola") << QStringLiteral("Night") << QList<int>();
        // The short texts name no column that has to be cut. In the next row the artist credit and
        // the release name, columns 0 and 1, are long enough that both must give up width on the
        // offscreen screen.
        QTest::newRow("longer than the screen")
            << QStringLiteral("The Lantern Choir & The Harbour Orchestra of Kingston upon Hull and Friends of the Coast")
            << QStringLiteral("Harbour Lights (Deluxe 20th Anniversary Edition, Remastered with Rare Recordings)")
            << QList<int>{0, 1};
    }
    void versionDialogShowsEveryColumn()
    {
        QFETCH(QString, artistCredit);
        QFETCH(QString, name);
        QFETCH(QList<int>, cut);
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        DbArtist* ola = artist(thread, 1, QStringLiteral("Ola"));
        thread->artists.append(ola);
        DbAlbumGroup* night = group(thread, 10, QStringLiteral("Night"), {ola});
        release(night, {10}, DbAlbumStatus::Official, {}, QStringLiteral("GB"), QStringLiteral("2004-03-01"));
        // A second release gives the dialog another row, and two media of 12 and 11 tracks give
        // its cells longer contents than one medium does.
        DbAlbum* other = release(night, {12, 11}, DbAlbumStatus::Official, {}, QStringLiteral("DE"),
                                 QStringLiteral("2014-11-02"));
        // Replaces what release() copied from the group, so only this release has the row's texts.
        other->artistCredit = artistCredit;
        other->name = name;
        thread->albumGroups.append(night);
        complete(&wizard, thread);
        // The dialog opens over the shown wizard, whose frame it takes into account.
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));

        // Set by the handler and checked at the end. Without it the test would pass if the dialog
        // never opened, since the other checks run inside the handler.
        bool seen = false;
        prompt->dialogHandler = [&](QDialog* dialog) {
            seen = true;
            dialog->show();
            // The check macros leave the enclosing function with a plain return when they fail,
            // which a handler that returns int does not allow. The inner lambda returns nothing
            // and is called at once, so a failed check leaves only it, and the handler still
            // closes the dialog.
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                auto* table = dialog->findChild<ExtTableWidget*>();
                QCOMPARE(table->columnCount(), 7);
                // The columns may get their final widths only after the dialog is on the screen,
                // so the check is repeated until it holds or times out. A maximum of 0 means there
                // is nothing to scroll.
                QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
                QHeaderView const* header = table->horizontalHeader();
                for (int column = 0; column < 7; ++column)
                    QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column)
                                 <= table->viewport()->width(),
                             qPrintable(QString::number(column)));
                // The frame counts as well: a dialog whose contents just fit would still reach
                // past the screen with its borders and title bar.
                QRect const available = dialog->screen()->availableGeometry();
                QVERIFY(dialog->frameGeometry().width() <= available.width());
                QVERIFY(dialog->frameGeometry().height() <= available.height());
                QVERIFY(dialog->width() >= DbTaggerSelectionPage::versionDialogSize.width());

                // Of the first six columns, narrowed collects those with less width than they
                // need, cap is the width these share, and widestWhole is the largest need among
                // the columns shown whole.
                QList<int> narrowed;
                int cap = 0;
                int widestWhole = 0;
                for (int column = 0; column < 6; ++column) {
                    // QTableView overrides sizeHintForColumn() as protected while it is public in
                    // QAbstractItemView, hence the cast; the table's own version still runs. A
                    // column needs the larger of what its cells and its heading ask for.
                    int const needed = qMax(static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column),
                                            header->sectionSizeHint(column));
                    if (table->columnWidth(column) < needed) {
                        narrowed.append(column);
                        // cap is 0 until the first narrowed column sets it; each later one must
                        // have exactly that width.
                        QVERIFY(cap == 0 || cap == table->columnWidth(column));
                        cap = table->columnWidth(column);
                    } else {
                        widestWhole = qMax(widestWhole, needed);
                    }
                }
                for (int column : cut)
                    QVERIFY2(narrowed.contains(column), qPrintable(QString::number(column)));
                // Makes sure the widest columns gave up width first. With a cap of 150, whole
                // columns that need 90 and 140 are fine, but one that needs 160 should have been
                // cut before the others went down to 150.
                if (!narrowed.isEmpty())
                    QVERIFY2(widestWhole <= cap, qPrintable(QStringLiteral("%1 > %2").arg(widestWhole).arg(cap)));
                QCOMPARE(table->textElideMode(), narrowed.isEmpty() ? Qt::ElideRight : Qt::ElideMiddle);
                for (int row = 0; row < table->rowCount(); ++row) {
                    for (int column = 0; column < 7; ++column) {
                        QTableWidgetItem const* cell = table->item(row, column);
                        // The tool tip belongs to the column, not to the cell: in a narrowed
                        // column short texts have one too, elsewhere it must be empty. Column 6 is
                        // not measured above, so its cells must have none.
                        QCOMPARE(cell->toolTip(), narrowed.contains(column) ? cell->text() : QString());
                    }
                }
            }();
            return int(QDialog::Rejected);
        };
        // Opens the dialog directly, as the version link does, and returns after the handler has
        // answered.
        wizard.selectionPage->selectAlbumVersion();
        QVERIFY(seen);
    }

    // A release lookup that fails while the page is filled: the selection page, then the error
    // page over it, so back returns to the selection; the group is asked again when chosen anew.
    void releaseLookupFailure()
    {
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        DbTaggerLookupThread* thread = search(&wizard);
        DbArtist* ola = artist(thread, 1, QStringLiteral("Ola Brenner"));
        thread->artists.append(ola);
        // No release is made for this group, so choosing it makes the page ask the server, which
        // can't be reached at the address set in initTestCase(). The other group has its release
        // already and needs no request. The empty group is row 0 of the table and the filled one
        // row 1.
        DbAlbumGroup* empty = group(thread, 10, QStringLiteral("Night Garden"), {ola}, DbAlbumGroupPrimaryType::Album,
                                    {}, DbAlbumStatus::Official, QStringLiteral("2010"));
        DbAlbumGroup* filled = group(thread, 11, QStringLiteral("Dusk"), {ola}, DbAlbumGroupPrimaryType::Album, {},
                                     DbAlbumStatus::Official, QStringLiteral("2001"));
        release(filled, {3});
        thread->albumGroups << empty << filled;
        // Both spies have to be there before complete(), because the lookup fails and the pages
        // change during that call.
        QSignalSpy errors(wizard.selectionPage, &DbTaggerSelectionPage::albumGroupLookupError);
        QSignalSpy pages(&wizard, &CommonDialog::currentPageChanged);
        complete(&wizard, thread);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(wizard.currentPage(), wizard.errorPage);
        // Two changes, selection page first and error page second. If the error page came alone or
        // first, Back would have no selection page to return to.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages.at(0).at(0).value<CommonDialogPage*>(), wizard.selectionPage);
        // Without a release there is nothing to assign, so the page must not let the user go on.
        QVERIFY(!wizard.selectionPage->currentAlbum);
        QVERIFY(!wizard.selectionPage->inputStatus().acceptable);
        QCOMPARE(wizard.selectionPage->albumInfoLayout->currentIndex(), 0);
        QVERIFY(wizard.logger->lastError().id() != 0);
        wizard.backButton->click();
        QCOMPARE(wizard.currentPage(), wizard.selectionPage);
        wizard.selectionPage->albumTableWidget->setCurrentCell(1, 0);
        QVERIFY(wizard.selectionPage->currentAlbum);
        // The filled group is shown without a request, so the count of errors stays at 1.
        QCOMPARE(errors.size(), 1);
        wizard.selectionPage->albumTableWidget->setCurrentCell(0, 0);
        // The failure was not stored as an empty result: choosing the group again asks the server
        // again, and the second error shows it.
        QCOMPARE(errors.size(), 2);
        QCOMPARE(wizard.currentPage(), wizard.errorPage);
    }

    void assignmentPasses_data()
    {
        QTest::addColumn<QStringList>("files");    // title/disc/track
        QTest::addColumn<QList<QStringList>>("release"); // titles per medium
        QTest::addColumn<QString>("expected");
        QList<QStringList> const twoDiscs{{"Blue Hour", "Red Sky", "Low Tide"}, {"Ember", "Night Train", "Snow"}};
        // Track number 1 is on both discs, so the number alone can't decide. "Ember/2/1" has to
        // become 2-1 and not 1-1.
        QTest::newRow("two discs, track numbers repeat")
            << QStringList{"Blue Hour/1/1", "Red Sky/1/2", "Ember/2/1", "Snow/2/3"} << twoDiscs << "1-1 1-2 2-1 2-3";
        QTest::newRow("no disc numbers: track and title")
            << QStringList{"Red Sky//2", "Low Tide//3"} << QList<QStringList>{{"Blue Hour", "Red Sky", "Low Tide"}}
            << "1-2 1-3";
        // The first file has no numbers and one letter too many, and still gets track 2, as "Red
        // Skky" is close enough to "Red Sky" and to no other title.
        QTest::newRow("a typo still matches by title")
            << QStringList{"Red Skky//", "Low Tide//3"} << QList<QStringList>{{"Blue Hour", "Red Sky", "Low Tide"}}
            << "1-2 1-3";
        // "Night Train" fits tracks 2 and 3 equally well. A guess could be wrong, so the file
        // stays without a track although the other file found its own.
        QTest::newRow("two similar titles: none")
            << QStringList{"Night Train//", "Blue Hour//1"}
            << QList<QStringList>{{"Blue Hour", "Night Train", "Night Train"}} << "- 1-1";
        // Both files carry number 5. The one whose title is like none on the release is not placed
        // by its number, the one without a title is.
        QTest::newRow("track number only without a title")
            << QStringList{"Nothing Alike//5", "//5", "Blue Hour//1"}
            << QList<QStringList>{{"Blue Hour", "B", "C", "D", "E"}} << "- 1-5 1-1";
        // The tracks are handed out in order only if no file matches at all. Three tracks serve
        // the first three files and the fourth gets none. In the two rows before, one match is
        // enough to keep the files that do not match at "-".
        QTest::newRow("nothing matches: album order, extra files none")
            << QStringList{"x//", "y//", "z//", "w//"} << QList<QStringList>{{"Blue Hour", "Red Sky", "Low Tide"}}
            << "1-1 1-2 1-3 -";
    }
    void assignmentPasses()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<QStringList>, release);
        QFETCH(QString, expected);
        QObject owner;
        DbAlbumGroup* g = group(&owner, 1, QStringLiteral("Night Garden"), {});
        QList<int> counts;
        for (QStringList const& titles : release)
            counts.append(titles.size());
        // QFETCH declares a local variable named release, which hides the function of that name,
        // so the function needs its namespace here.
        DbAlbum* album = DbTaggerTestRecords::release(g, counts, DbAlbumStatus::Official, release);
        load(filesFrom(files));
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        // Sets the release directly and skips the search and the selection page, so only the
        // matching itself is tested.
        page->album = album;
        page->assignAll(wizard.audioFiles);
        QCOMPARE(assignment(page), expected);
    }

    // Leaving the selection page prepares the assignment; going back and forth with the same
    // release keeps the user's changes, another release starts again.
    void assignmentPreparedOnce()
    {
        load(filesFrom({"Blue Hour//1", "Red Sky//2", "Low Tide//3"}));
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        DbArtist* ola = artist(thread, 1, QStringLiteral("Ola Brenner"));
        thread->artists.append(ola);
        DbAlbumGroup* g = group(thread, 10, QStringLiteral("Night Garden"), {ola});
        DbTaggerTestRecords::release(g, {3}, DbAlbumStatus::Official, {{"Blue Hour", "Red Sky", "Low Tide"}});
        DbAlbumGroup* other = group(thread, 11, QStringLiteral("Dusk"), {ola});
        // The same titles with the first two swapped. The files' track numbers 1 and 2 now point
        // to the wrong titles, and the result at the end, 1-2 1-1 1-3, shows that the title
        // decides.
        DbTaggerTestRecords::release(other, {3}, DbAlbumStatus::Official, {{"Red Sky", "Blue Hour", "Low Tide"}});
        thread->albumGroups << g << other;
        complete(&wizard, thread);
        QCOMPARE(wizard.selectionPage->currentAlbumGroup, g);
        wizard.nextButton->click();
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        QCOMPARE(wizard.currentPage(), page);
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 1-3"));
        QCOMPARE(page->trackTableWidget->item(1, 3)->text(), QStringLiteral("Red Sky"));
        // The editors offer tracks from the delegate's model, so it has to be built from the same
        // release the page assigns.
        QCOMPARE(page->trackDelegate->albumModel->album, page->album);
        QVERIFY(page->trackTableWidget->columnWidth(3) >= 150);
        page->trackTableWidget->selectRow(2);
        // Takes the third file's track away. This is the change that has to survive going back and
        // forth.
        page->removeButton->click();
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 -"));
        wizard.backButton->click();
        QCOMPARE(wizard.currentPage(), wizard.selectionPage);
        wizard.nextButton->click();
        // The release is still the same, so the page is not prepared again; a new assignment would
        // have given the third file 1-3 back.
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 -"));
        wizard.backButton->click();
        wizard.selectionPage->albumTableWidget->setCurrentCell(1, 0);
        QCOMPARE(wizard.selectionPage->currentAlbumGroup, other);
        wizard.nextButton->click();
        // With another release the earlier removal is forgotten, and the third file has a track
        // again.
        QCOMPARE(assignment(page), QStringLiteral("1-2 1-1 1-3"));
    }

    // Up, down and remove move the tracks past the files.
    void assignmentMoves()
    {
        // These titles match nothing on the release, so the files take its tracks in order, which
        // gives a known start for the moves.
        load(filesFrom({"a//", "b//", "c//"}));
        QObject owner;
        DbAlbum* album = release(group(&owner, 1, QStringLiteral("Night Garden"), {}), {3});
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        page->album = album;
        page->assignAll(wizard.audioFiles);
        // assignAll() is called directly here and not through the wizard, so each row is brought
        // up to date as well before the cells are read.
        for (int row = 0; row < 3; ++row)
            page->updateTrack(row);
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 1-3"));
        QTableWidget* table = page->trackTableWidget;
        QVERIFY(!page->editButton->isEnabled());
        // Selects rows 0 and 1. The block already touches the top, so only Down has somewhere to
        // go.
        table->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 5), true);
        QVERIFY(!page->upButton->isEnabled());
        QVERIFY(page->downButton->isEnabled());
        // Calls the handler past the disabled button: it has to check the limit itself and leave
        // the tracks alone.
        page->onUpButtonClicked();
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 1-3"));
        table->clearSelection();
        table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 5), true);
        // The block in rows 1 and 2 moves up by one. Tracks 1-2 and 1-3 go to rows 0 and 1, and
        // the track they pass, 1-1, drops to row 2, so no track is lost.
        page->upButton->click();
        QCOMPARE(assignment(page), QStringLiteral("1-2 1-3 1-1"));
        // Only the tracks move. The file names stay in their rows, so the first row is still
        // 00.mp3 but now has track number 2.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("00.mp3"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2"));
        // The selection moves with the tracks and covers rows 0 and 1 now, so a further click goes
        // on with the same block, and Down below brings back the old order.
        QRect const moved = ItemSelectionUtil::boundingRect(table->selectionModel()->selection());
        QCOMPARE(moved.top(), 0);
        QCOMPARE(moved.bottom(), 1);
        page->downButton->click();
        QCOMPARE(assignment(page), QStringLiteral("1-1 1-2 1-3"));
        table->selectAll();
        page->removeButton->click();
        QCOMPARE(assignment(page), QStringLiteral("- - -"));
        QVERIFY(!page->inputStatus().acceptable);
        // The cell's item is gone and not just empty, so code that reads this table has to expect
        // null for a file without a track.
        QVERIFY(!table->item(0, 3));
    }

    // The combo editor over one row: its list opens with the row's track marked; a track sets
    // it, a disc row takes it away.
    void comboEditor()
    {
        load(filesFrom({"a//", "b//"}));
        QObject owner;
        DbAlbum* album = release(group(&owner, 1, QStringLiteral("Night Garden"), {}), {2, 2});
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        wizard.show();
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        page->album = album;
        // The page was not entered through the wizard, so the test gives the delegate its model.
        // At its top level row 0 is the empty entry and the discs follow from row 1; the tracks
        // are children of their disc.
        page->trackDelegate->albumModel = new DbAlbumModel(album, true, page->trackDelegate);
        page->trackTableWidget->selectRow(0);
        page->editButton->click();
        auto* combo = qobject_cast<ExtComboBox*>(page->trackDelegate->currentEditor());
        QVERIFY(combo);
        QCOMPARE(combo->model(), page->trackDelegate->albumModel);
        QCOMPARE(combo->currentIndex(), 0); // the empty row: no track yet
        QStandardItem* item = page->trackDelegate->albumModel->itemForTrack.value(album->media[1]->tracks[0]);
        // A combo box shows only the children of its root index, so the root has to be disc 2
        // before setCurrentIndex() can mean a track on it.
        combo->setRootModelIndex(item->index().parent());
        combo->setCurrentIndex(item->row());
        // Closing the list ends the editing. The editor goes away only some time later, so the
        // next line waits for it before the result is read.
        combo->hidePopup();
        QTRY_VERIFY(!page->trackDelegate->currentEditor());
        QCOMPARE(assignment(page), QStringLiteral("2-1 -"));
        QCOMPARE(page->trackTableWidget->item(0, 3)->text(), album->media[1]->tracks[0]->title);
        QCOMPARE(page->trackTableWidget->columnSpan(0, 1), 1);

        page->trackTableWidget->selectRow(0);
        page->editButton->click();
        combo = qobject_cast<ExtComboBox*>(page->trackDelegate->currentEditor());
        QVERIFY(combo);
        // Opened again, the editor starts inside disc 2 at the assigned track and not at the top
        // level.
        QCOMPARE(combo->rootModelIndex(), item->index().parent());
        QCOMPARE(combo->currentIndex(), item->row());
        // An invalid index leads back to the top level, where row 1 is a disc and no track.
        // Choosing it clears the assignment.
        combo->setRootModelIndex(QModelIndex());
        combo->setCurrentIndex(1); // disc 1
        combo->hidePopup();
        QTRY_VERIFY(!page->trackDelegate->currentEditor());
        QCOMPARE(assignment(page), QStringLiteral("- -"));
    }

    // The block dialog slides a block of tracks along the release.
    void blockDialog_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("expected");
        // The block starts at tracks 1 to 3. Twelve tracks leave room for 12 - 3 = 9 steps, so
        // nine clicks end at 10 to 12, and Down must be off then.
        QTest::newRow("3 of 12, nine down") << 3 << 12 << 9 << "1-10 1-11 1-12";
        // The release is shorter than the selection, so the block is all of its 3 tracks and can't
        // move: both clicks do nothing, and the last two files get no track.
        QTest::newRow("5 files, 3 tracks") << 5 << 3 << 2 << "1-1 1-2 1-3 - -";
    }
    void blockDialog()
    {
        QFETCH(int, files);
        QFETCH(int, tracks);
        QFETCH(int, downs);
        QFETCH(QString, expected);
        QStringList specs;
        for (int i = 0; i < files; ++i)
            specs.append(QStringLiteral("x%1//").arg(i));
        load(filesFrom(specs));
        QObject owner;
        DbAlbum* album = release(group(&owner, 1, QStringLiteral("Night Garden"), {}), {tracks});
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        DbTaggerAssignmentPage* page = wizard.assignmentPage;
        page->album = album;
        // With more than one row selected, Edit opens the block dialog; with a single row, as in
        // comboEditor(), it opens the combo box.
        page->trackTableWidget->setRangeSelected(QTableWidgetSelectionRange(0, 1, files - 1, 5), true);
        // These start with the values that fail the checks below, so the test can't pass if the
        // handler is never called.
        bool upAtFirst = true;
        bool downAtEnd = true;
        int highlighted = 0;
        prompt->dialogHandler = [&](QDialog* dialog) {
            auto* editor = qobject_cast<DbTaggerAssignmentEditorDialog*>(dialog);
            upAtFirst = editor->upButton->isEnabled();
            // A click elsewhere in the tree jumps back to the block.
            QModelIndex const top = editor->albumModel->index(0, 0);
            editor->trackTreeView->selectionModel()->select(editor->albumModel->index(0, 0, top),
                                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // click() does nothing on a disabled button, so more clicks than there are steps are
            // harmless here.
            for (int i = 0; i < downs; ++i)
                editor->downButton->click();
            downAtEnd = editor->downButton->isEnabled();
            highlighted = editor->trackTreeView->selectionModel()->selectedRows().size();
            editor->accept();
            return int(QDialog::Accepted);
        };
        page->editButton->click();
        QVERIFY(!upAtFirst);
        QVERIFY(!downAtEnd);
        QCOMPARE(highlighted, qMin(files, tracks));
        QCOMPARE(assignment(page), expected);
        // Column 2 shows the track number without its disc: the part after the hyphen, so "10" for
        // "1-10".
        QCOMPARE(page->trackTableWidget->item(0, 2)->text(), expected.section(QLatin1Char(' '), 0, 0).section('-', 1));

        // Cancelling the dialog has to leave the assignment it was opened with untouched.
        prompt->dialogHandler = [](QDialog*) { return int(QDialog::Rejected); };
        page->editButton->click();
        QCOMPARE(assignment(page), expected);
    }

    // The point is the picture's top left corner on the canvas. The numbers fit a picture centred
    // in a width of 300: 1000 x 500 shrinks to 250 x 125, starts at (300 - 250) / 2 = 25 and ends
    // at 87 + 125 = 212. 100 x 100 is not enlarged and starts at (300 - 100) / 2 = 100.
    void coverPixmap_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QPoint>("picture");
        QTest::newRow("1000 x 500") << QSize(1000, 500) << QSize(300, 212) << QPoint(25, 87);
        QTest::newRow("100 x 100") << QSize(100, 100) << QSize(300, 200) << QPoint(100, 100);
    }
    void coverPixmap()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, canvas);
        QFETCH(QPoint, picture);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        QImage const plain = wizard.imageSelectionPage->createPixmap(pngImage(image.width(), image.height()), false).toImage();
        QCOMPARE(plain.size(), canvas);
        // The pixel at the point is opaque, and those to its left and above it are transparent.
        // Together the three checks fix the corner exactly, so a shift by one pixel would fail.
        QCOMPARE(qAlpha(plain.pixel(picture)), 255);
        QCOMPARE(qAlpha(plain.pixel(picture.x() - 1, picture.y())), 0);
        QCOMPARE(qAlpha(plain.pixel(picture.x(), picture.y() - 1)), 0);
        QImage const checked = wizard.imageSelectionPage->createPixmap(pngImage(image.width(), image.height()), true).toImage();
        // A chosen cover looks different but keeps its size, so the items in the list do not move
        // when one is clicked.
        QVERIFY(checked != plain);
        QCOMPARE(checked.size(), canvas);
    }

    // Tabs by picture type, the link to the rest, clicks, and the preselection per type.
    void coverSelection()
    {
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, 500);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        // The entries are numbered 0 to 7 in this order, and selectedFlags below has one flag for
        // each. Those of size 0, numbers 3, 6 and 7, are not downloaded yet.
        thread->imageLookupResult.entries << cover(DbAlbumImageType::FrontCover, 600, 600, QStringLiteral("4d7c3290"))
                       << cover(DbAlbumImageType::FrontCover, 500, 500, QStringLiteral("301266ba"), QStringLiteral("scan"))
                       << cover(DbAlbumImageType::BackCover, 400, 400) << cover(DbAlbumImageType::BackCover, 0, 0)
                       << cover(DbAlbumImageType::Poster, 300, 300, QStringLiteral("4d7c3290"))
                       << cover(DbAlbumImageType::Sticker, 300, 300, QStringLiteral("301266ba"))
                       << cover(DbAlbumImageType::FrontCover, 0, 0) << cover(DbAlbumImageType::Media, 0, 0);
        complete(&wizard, thread);
        DbTaggerImageSelectionPage* page = wizard.imageSelectionPage;
        QCOMPARE(wizard.currentPage(), page);
        // One downloaded cover is chosen per picture type. For the front it is number 1, which
        // reaches the preferred 500 and has the favoured provider, although number 0 is larger.
        // Back cover 2, poster 4 and sticker 5 are alone in their types. Covers that are not
        // downloaded are never chosen.
        QCOMPARE(page->selectedFlags, (QList<bool>{false, true, true, false, true, true, false, false}));
        QStringList tabs;
        for (int i = 0; i < page->tabWidget->count(); ++i)
            tabs.append(page->tabWidget->tabText(i));
        // Poster and sticker share the tab for other pictures although each was preselected for
        // its own type. The media cover has no tab, since it is not downloaded.
        QCOMPARE(tabs, (QStringList{toUiString(ArtworkTagType::FrontCover).toString(true),
                                    toUiString(ArtworkTagType::BackCover).toString(true),
                                    toUiString(ArtworkTagType::Other).toString(true)}));
        auto* fronts = qobject_cast<QListWidget*>(page->tabWidget->widget(0));
        QCOMPARE(fronts->count(), 2);
        QCOMPARE(fronts->item(1)->text(), QStringLiteral("PNG, 500 x 500 pixels, %1\nscan")
                                              .arg(UiString::fromSize(pngImage(500, 500).data().size()).toString(false)));
        // The second line holds the comment; a cover without one has a single line.
        QVERIFY(!fronts->item(0)->text().contains(QLatin1Char('\n')));
        QVERIFY(page->downloadLinkLabel->isVisibleTo(page));
        QVERIFY(page->downloadLinkLabel->text().contains(UiString(0x2d967874).arg(3).toString(true)));
        QVERIFY(page->downloadLinkLabel->text().contains(QStringLiteral("<a href='.'>")));
        QImage const before = fronts->item(0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
        // Emits the list's signal as a mouse click would. The first click chooses the cover, the
        // second takes that back, and the picture has to be exactly as before.
        fronts->itemClicked(fronts->item(0));
        QVERIFY(page->selectedFlags[0]);
        fronts->itemClicked(fronts->item(0));
        QVERIFY(!page->selectedFlags[0]);
        QCOMPARE(fronts->item(0)->data(Qt::DecorationRole).value<QPixmap>().toImage(), before);
    }

    // The link names the covers left to download in the singular or plural; covers whose download
    // failed are not offered again but counted in a warning of their own.
    void downloadLinkCounts_data()
    {
        // missing counts the covers without a picture, and failed says how many of these could not
        // be downloaded. The link names the difference: 3 missing and 2 failed leave 1, so it uses
        // the singular while the warning uses the plural.
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("warning");
        QTest::newRow("one left") << 1 << 0 << "There is 1 more album cover available. <a href='.'>Download it.</a>" << "";
        QTest::newRow("three left") << 3 << 0 << "There are 3 more album covers available. <a href='.'>Download them.</a>" << "";
        QTest::newRow("one failed, none left") << 1 << 1 << "" << "1 album cover could not be downloaded from its website.";
        QTest::newRow("two failed, one left")
            << 3 << 2 << "There is 1 more album cover available. <a href='.'>Download it.</a>"
            << "2 album covers could not be downloaded from their websites.";
    }
    void downloadLinkCounts()
    {
        QFETCH(int, missing);
        QFETCH(int, failed);
        QFETCH(QString, link);
        QFETCH(QString, warning);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        // One downloaded cover gives the page something to show; it is entry 0, so the missing
        // ones start at 1.
        thread->imageLookupResult.entries << cover(DbAlbumImageType::FrontCover, 300, 300);
        for (int i = 0; i < missing; ++i)
            thread->imageLookupResult.entries << cover(DbAlbumImageType::BackCover, 0, 0);
        complete(&wizard, thread);
        DbTaggerImageSelectionPage* page = wizard.imageSelectionPage;
        QCOMPARE(wizard.currentPage(), page);
        // Marks the entries as failed by their index, from 1 on, because no download runs here.
        // The labels do not notice this by themselves, hence the update that follows.
        for (int i = 0; i < failed; ++i)
            page->failedEntries.insert(1 + i);
        page->updateDownloadLinkLabel();
        QCOMPARE(page->downloadableCount(), missing - failed);
        QCOMPARE(page->downloadLinkLabel->isVisibleTo(page), !link.isEmpty());
        if (!link.isEmpty())
            QVERIFY2(page->downloadLinkLabel->text().contains(link), qPrintable(page->downloadLinkLabel->text()));
        QCOMPARE(page->downloadFailedLabel->isVisibleTo(page), !warning.isEmpty());
        if (!warning.isEmpty())
            QVERIFY2(page->downloadFailedLabel->text().contains(warning), qPrintable(page->downloadFailedLabel->text()));
        // A new search offers every cover again.
        DbTaggerLookupThread* again = search(&wizard);
        // The indexes in failedEntries belong to the old list of covers. If they were kept, entry
        // 1 of the new search would wrongly count as failed.
        again->imageLookupResult.entries << cover(DbAlbumImageType::FrontCover, 300, 300)
                                         << cover(DbAlbumImageType::BackCover, 0, 0);
        complete(&wizard, again);
        QVERIFY(page->failedEntries.isEmpty());
    }

    // With a preferred size the first question is whether a cover reaches it, the second whether
    // it comes from provider 301266ba, and the earlier entry wins a tie. So 500 from that provider
    // beats 600 from the other, but 400 from it loses to 500. With a preferred size of 0 the
    // larger area comes first and the provider second.
    void coverPreselection_data()
    {
        QTest::addColumn<int>("preferred");
        QTest::addColumn<QStringList>("covers"); // size:provider
        QTest::addColumn<int>("chosen");
        QTest::newRow("both reach: the provider") << 500 << QStringList{"600:4d7c3290", "500:301266ba"} << 1;
        QTest::newRow("only one reaches") << 500 << QStringList{"400:301266ba", "500:4d7c3290"} << 1;
        QTest::newRow("neither reaches: the provider") << 500 << QStringList{"300:4d7c3290", "300:301266ba"} << 1;
        QTest::newRow("equal: the earlier") << 500 << QStringList{"300:301266ba", "300:301266ba"} << 0;
        QTest::newRow("no size: the larger") << 0 << QStringList{"300:301266ba", "400:4d7c3290"} << 1;
        QTest::newRow("no size, equal areas: the provider") << 0 << QStringList{"300:4d7c3290", "300:301266ba"} << 1;
    }
    void coverPreselection()
    {
        QFETCH(int, preferred);
        QFETCH(QStringList, covers);
        QFETCH(int, chosen);
        // Has to be set before preselect() runs, as the choice depends on it.
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, preferred);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerImageSelectionPage* page = wizard.imageSelectionPage;
        for (QString const& spec : covers) {
            int const size = spec.section(QLatin1Char(':'), 0, 0).toInt();
            // entries and selectedFlags run in parallel, one flag per cover, so a test that fills
            // them by hand has to append to both.
            page->lookupResult.entries.append(cover(DbAlbumImageType::FrontCover, size, size, spec.section(QLatin1Char(':'), 1)));
            page->selectedFlags.append(false);
        }
        page->preselect();
        QCOMPARE(page->selectedFlags.indexOf(true), chosen);
        // All covers here are front covers, and exactly one per type may be chosen.
        QCOMPARE(page->selectedFlags.count(true), 1);
        // The setting would stay for the tests that follow, so it goes back to the value
        // coverSelection() uses too.
        Settings::setValue(ImageHandler::preferredArtworkSizeSetting, 500);
    }

    // Two chosen covers go to every file in entry order; the update type narrows them on OK into
    // one undoable step.
    void coverOperation_data()
    {
        QTest::addColumn<bool>("onlyIfEmpty");
        QTest::newRow("update always") << false;
        QTest::newRow("update only if empty") << true;
    }
    void coverOperation()
    {
        QFETCH(bool, onlyIfEmpty);
        // The list is kept, because the same file objects are read again after the wizard has
        // written to them.
        QList<AudioFile*> files = filesFrom({"a//", "b//"});
        // Only the second file gets a front cover of its own, and before the files are loaded, so
        // it is part of the starting state and no step to undo.
        AudioTag* tag = files[1]->tags().value(AudioTagType::All);
        tag->appendTagItem(new ArtworkTagItem(pngImage(40, 40), ArtworkTagType::FrontCover, QStringLiteral("old"),
                                              tag->newItemParent()));
        load(files);
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        // One back and one front cover, each alone in its type, so both are preselected and Next
        // can be clicked at once.
        thread->imageLookupResult.entries << cover(DbAlbumImageType::BackCover, 50, 50, QStringLiteral("301266ba"), QStringLiteral("back"))
                       << cover(DbAlbumImageType::FrontCover, 60, 60, QStringLiteral("301266ba"), QStringLiteral("front"));
        complete(&wizard, thread);
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.imagePreviewPage);
        ModelUpdateOperation const* operation = wizard.imagePreviewPage->previewWidget->operation;
        QVERIFY(operation);
        for (AudioFile const* file : wizard.audioFiles) {
            QStringList descriptions;
            // The operation holds the tags as they will be written, before anything has changed.
            // newAudioTag() can't be called on a const object, hence the cast.
            for (TagItem const* item : const_cast<ModelUpdateOperation*>(operation)->newAudioTag(file)->tagItems(TagItemType::Artwork))
                descriptions.append(static_cast<ArtworkTagItem const*>(item)->description);
            QCOMPARE(descriptions, (QStringList{"back", "front"}));
        }
        // Updating always is the state without this click, so the other row runs with it.
        if (onlyIfEmpty)
            wizard.imagePreviewPage->previewWidget->updateIfEmptyButton->click();
        wizard.okButton->click();
        // Both files are changed in a single step, so one undo brings back both.
        QCOMPARE(window->operationQueue()->undoStack().size(), 1);
        QStringList kept;
        for (TagItem const* item : files[1]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork))
            kept.append(static_cast<ArtworkTagItem const*>(item)->description);
        // Only if empty keeps the file's own front cover.
        QCOMPARE(kept.contains(QStringLiteral("old")), onlyIfEmpty);
        // "Only if empty" is decided per picture type and not per file: the second file has a
        // front cover but no back cover, so it keeps "old", does not get "front" and still gets
        // "back".
        QCOMPARE(kept.contains(QStringLiteral("front")), !onlyIfEmpty);
        QVERIFY(kept.contains(QStringLiteral("back")));
        // The first file had no pictures, so it gets both covers with either update type.
        QCOMPARE(files[0]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork).size(), 2);
        window->operationQueue()->undo();
        QCOMPARE(files[0]->tags().value(AudioTagType::All)->tagItems(TagItemType::Artwork).size(), 0);
    }

    // No cover chosen: the preview shows and OK changes nothing.
    void noCoverChosen()
    {
        load(filesFrom({"a//"}));
        DbTaggerWizard wizard(DbTaggerWizard::ArtworkLookup, window->dialogParent());
        DbTaggerLookupThread* thread = search(&wizard);
        thread->imageLookupResult.entries << cover(DbAlbumImageType::FrontCover, 50, 50);
        complete(&wizard, thread);
        // The only cover was preselected when the search completed, so it has to be taken out by
        // hand.
        wizard.imageSelectionPage->selectedFlags[0] = false;
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.imagePreviewPage);
        // With nothing chosen there is no operation at all, so code on this page has to expect
        // null here.
        QVERIFY(!wizard.imagePreviewPage->previewWidget->operation);
        wizard.okButton->click();
        QCOMPARE(window->operationQueue()->undoStack().size(), 0);
    }

    // The help page on an unreachable server in the language of the user interface; English for
    // a language it is not written in.
    void serverHelpLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("link");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "help/server-access-error-en.txt";
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "help/server-access-error-de.txt";
        // There is no French help text, so the English one is linked.
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "help/server-access-error-en.txt";
    }
    void serverHelpLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, link);
        // The language is shared by the whole program. It is put back before the first check,
        // since a failed check leaves the function at once.
        QLocale const before = ModelDataProvider::uiLocale();
        ModelDataProvider::setUiLocale(locale);
        QString const actual = DbTaggerWizard::serverAccessHelpLink();
        ModelDataProvider::setUiLocale(before);
        QCOMPARE(actual, link);
        // The link is also the path of a resource, so the prefix ":/" is all that is needed to
        // find the text.
        QVERIFY(QFile::exists(QStringLiteral(":/") + link));
        // The first cause it names is the address that was never set.
        QString const text = QString::fromUtf8(TestSupport::readFile(QStringLiteral(":/") + link));
        int const first = text.indexOf(QStringLiteral("\n1. "));
        int const second = text.indexOf(QStringLiteral("\n2. "));
        // indexOf() gives -1 if a number is not found, so this makes sure that both points exist
        // and are in order. The text between them is then the first cause.
        QVERIFY(first > 0 && second > first);
        QVERIFY(text.mid(first, second - first).contains(QStringLiteral("\"server/liveApiUrl\"")));
    }

    // No address of the service set (the built-in placeholder): the search for tags and the cover
    // search say so and name the setting, with the help link, instead of a server that failed.
    void noAddressSet_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("tags") << int(DbTaggerWizard::MetadataLookup);
        QTest::newRow("covers") << int(DbTaggerWizard::ArtworkLookup);
    }
    void noAddressSet()
    {
        QFETCH(int, mode);
        QString const address = Settings::stringValue(ServerApiCall::liveApiUrlSetting);
        Settings::setValue(ServerApiCall::liveApiUrlSetting, QString());
        // Puts the address back on each way out of the function, also when a check fails halfway;
        // later tests count on the one set in initTestCase().
        auto const restore = qScopeGuard([&address] { Settings::setValue(ServerApiCall::liveApiUrlSetting, address); });
        DbTaggerWizard wizard(DbTaggerWizard::LookupMode(mode), window->dialogParent());
        // Artist and album together are enough for both modes, so Next is enabled and the click
        // has an effect.
        wizard.inputPage->artistLineEdit->setText(QStringLiteral("Ola Brenner"));
        wizard.inputPage->albumLineEdit->setText(QStringLiteral("Night Garden"));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.errorPage);
        LogEvent const error = wizard.logger->lastError();
        QCOMPARE(error.id(), ServerApiCall::noApiUrlErrorId);
        // The first argument of the error is the name of the setting to change, the third the help
        // link.
        QCOMPARE(error.arguments().value(0).toString(), QStringLiteral("server/liveApiUrl"));
        QCOMPARE(error.arguments().value(2).toString(), DbTaggerWizard::serverAccessHelpLink());
        // The message on a server that can't be reached must not be logged as well, as it would
        // send the user after the wrong cause.
        QVERIFY(!wizard.logger->containsId(DbTaggerWizard::serverAccessErrorId));
        QVERIFY(wizard.errorPage->logMessageWidget->messageLabel->text().contains(QStringLiteral("server/liveApiUrl")));
    }

    // The server down at the first check: the error page with the help link, which opens the help
    // text; back to the input page with its texts.
    void serverDown()
    {
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        // An album is enough to search for tags, and the text is checked again at the end, after
        // the way back.
        wizard.inputPage->albumLineEdit->setText(QStringLiteral("Night Garden"));
        wizard.nextButton->click();
        QCOMPARE(wizard.currentPage(), wizard.errorPage);
        LogEvent const error = wizard.logger->lastError();
        QCOMPARE(error.id(), 0xff258ae8u);
        QString const link = error.arguments().value(0).toString();
        QCOMPARE(link, DbTaggerWizard::serverAccessHelpLink());
        // The link depends on the language the program runs in, so either of the two is accepted.
        QVERIFY(QRegularExpression(QStringLiteral("^help/server-access-error-(en|de)\\.txt$")).match(link).hasMatch());
        QVERIFY(QFile::exists(QStringLiteral(":/") + link));
        QString help;
        // Only the class of the dialog is noted here, enough to show that the link opens the help
        // text inside the program.
        prompt->dialogHandler = [&help](QDialog* dialog) {
            help = dialog->metaObject()->className();
            return int(QDialog::Accepted);
        };
        wizard.errorPage->logMessageWidget->messageLabel->linkActivated(link);
        QCOMPARE(help, QStringLiteral("TextDialog"));
        wizard.backButton->click();
        QCOMPARE(wizard.currentPage(), wizard.inputPage);
        QCOMPARE(wizard.inputPage->albumLineEdit->text(), QStringLiteral("Night Garden"));
    }

    // Page flow without the service: back targets and the buttons of the last pages.
    void transitions()
    {
        DbTaggerWizard wizard(DbTaggerWizard::MetadataLookup, window->dialogParent());
        QCOMPARE(wizard.previousPage(wizard.selectionPage), wizard.inputPage);
        QCOMPARE(wizard.previousPage(wizard.imageSelectionPage), wizard.inputPage);
        QCOMPARE(wizard.previousPage(wizard.assignmentPage), wizard.selectionPage);
        QCOMPARE(wizard.previousPage(wizard.previewPage), wizard.assignmentPage);
        QCOMPARE(wizard.previousPage(wizard.imagePreviewPage), wizard.imageSelectionPage);
        // The progress page is its own previous page, so there is no step back from it.
        QCOMPARE(wizard.previousPage(wizard.progressPage), wizard.progressPage);
        QVERIFY(wizard.isLastPage(wizard.previewPage));
        QVERIFY(wizard.isLastPage(wizard.imagePreviewPage));
        QVERIFY(!wizard.isLastPage(wizard.assignmentPage));
        QVERIFY(wizard.isDeadEndPage(wizard.noResultPage));
        QVERIFY(wizard.isDeadEndPage(wizard.tooManyResultsPage));
        // Shows the pages directly, without the preparation that Next would do, because only the
        // way back is tested here.
        wizard.showPage(wizard.assignmentPage, CommonDialogPage::Direct);
        wizard.showPage(wizard.errorPage, CommonDialogPage::Direct);
        // The error page remembers the page it was shown over, so Back leads there and not to a
        // fixed page.
        QCOMPARE(wizard.returnPage, wizard.assignmentPage);
        QCOMPARE(wizard.previousPage(wizard.errorPage), wizard.assignmentPage);
        // Nothing to apply: OK closes and changes nothing.
        wizard.showPage(wizard.previewPage, CommonDialogPage::Direct);
        QVERIFY(wizard.okButton->isVisibleTo(&wizard));
        // No files were loaded and no operation was made, so the dialog closes as accepted and the
        // undo stack stays empty.
        wizard.accept();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(window->operationQueue()->undoStack().size(), 0);
    }
};

// The class uses Q_OBJECT but is defined in a .cpp file, so the code moc generates for it has to
// be included below, after the class definition.
BRINDLE_TEST(TestDbTaggerPages)
#include "TestDbTaggerPages.moc"
