/*
 * Leads the user from the files selected in the main window to a tag update, either with release
 * metadata or with covers. The input page starts a lookup on a worker thread behind the progress
 * page, and the completed result fills the selection page of the current mode or ends on a page
 * without results. Metadata then passes through the track assignment to a preview, while chosen
 * covers go straight to theirs. Each preview step builds an operation and keeps it in a member,
 * and only accept() narrows it and hands it to the queue. Two shared states steer the paths:
 * returnPage remembers where back leads from an error, and _waiting stops a second step while a
 * request runs.
 */
#include "app/dbtagger/DbTaggerWizard.h"

#include "app/dbtagger/DbTaggerAssignmentEditing.h"
#include "app/dbtagger/DbTaggerAssignmentPage.h"
#include "app/dbtagger/DbTaggerImageSelectionPage.h"
#include "app/dbtagger/DbTaggerInputPage.h"
#include "app/dbtagger/DbTaggerLookupThread.h"
#include "app/dbtagger/DbTaggerSelectionPage.h"
#include "app/dbtagger/DbTaggerWaitCursor.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/CountedText.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/server/DbAlbumModel.h"
#include "app/server/DbRecords.h"
#include "app/server/PingApiCall.h"
#include "app/server/ServerApi.h"
#include "app/shell/common/ModelDataTypeTreeView.h"
#include "app/shell/common/UpdateSetSelectorWidget.h"
#include "app/tools/ArtworkTaggingPreviewWidget.h"
#include "app/tools/TaggingPreviewWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialogErrorPage.h"
#include "facetkit/dialogs/CommonDialogProgressPage.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The window titles of the two modes, and the titles of the error and progress pages.
unsigned int const metadataTitleId = 0xba89e3bc;
unsigned int const artworkTitleId = 0x04d1c036;
unsigned int const errorPageTitleId = 0xdd36e476;
unsigned int const searchingId = 0x8c25a1bd;

// Installs a new layout on the page, so it can be called just once for a page. The label treats
// its text as rich text, so plain text set on it later has to be escaped first.
QLabel* messagePageLabel(CommonDialogPage* page, unsigned int text)
{
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(UiString(text).toString(true), page);
    label->setMinimumWidth(500);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    layout->addStretch();
    layout->addWidget(label, 1, Qt::AlignCenter);
    layout->addStretch();
    return label;
}

// Takes the list by value, so the caller's order stays as it was. The stable sort keeps files
// whose paths compare equal in the locale in their given order.
QList<AudioFile const*> sortedByPath(QList<AudioFile const*> files)
{
    std::stable_sort(files.begin(), files.end(), [](AudioFile const* a, AudioFile const* b) {
        return QString::localeAwareCompare(a->path(), b->path()) < 0;
    });
    return files;
}

// Without main window services the result is an empty selection, and the wizard then works on no
// files.
AudioFileSelection mainWindowSelection()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    return services ? services->currentSelection() : AudioFileSelection();
}

} // namespace

DbTaggerNoResultPage::DbTaggerNoResultPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(UiString(noResultsId).toString(true));
    label = messagePageLabel(this, noResultsHintsId);
    // These flags replace the label's default ones: links react to mouse and keyboard, but the
    // text cannot be selected.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(true);
}

// The page is reused from one lookup to the next, so both branches set title and text; otherwise
// the wording of an earlier failure would remain. A count of zero or less means that nothing was
// found, a positive one that covers were found but could not be downloaded.
void DbTaggerNoResultPage::setUndownloadableCount(int count)
{
    if (count <= 0) {
        setTitle(UiString(noResultsId).toString(true));
        label->setText(UiString(noResultsHintsId).toString(true));
        return;
    }
    setTitle(UiString(noCoverDownloadedId).toString(true));
    // Both sentences are escaped because the label shows rich text. Passing them in one arg() call
    // fills both places at once, so a percent sign in the first is not taken for a place marker.
    label->setText(QStringLiteral("%1 %2").arg(
        UiString(CountedText::id(coversFailedId, count)).arg(count).toString(true).toHtmlEscaped(),
        UiString(tryAgainLaterId).toString(true).toHtmlEscaped()));
}

DbTaggerTooManyResultsPage::DbTaggerTooManyResultsPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(UiString(tooManyResultsFoundId).toString(true));
    label = messagePageLabel(this, searchMatchedTooManyId);
}

DbTaggerPreviewPage::DbTaggerPreviewPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(UiString(previewChangesId).toString(true));
    previewWidget = new TaggingPreviewWidget(this);
    setLayout(LayoutUtil::wrapWidget(previewWidget));
}

DbTaggerImagePreviewPage::DbTaggerImagePreviewPage(QWidget* parent)
    : CommonDialogPage(parent)
{
    setTitle(UiString(previewCoversId).toString(true));
    previewWidget = new ArtworkTaggingPreviewWidget(this);
    setLayout(LayoutUtil::wrapWidget(previewWidget));
}

DbTaggerWizard::DbTaggerWizard(LookupMode mode, QWidget* parent, Qt::WindowFlags flags)
    : WizardDialog(parent, flags)
    , lookupMode(mode)
{
    // The list and its path order are fixed here for the wizard's lifetime; the track assignment
    // and the cover preview both use it.
    audioFiles = sortedByPath(mainWindowSelection().audioFiles());
    if (mode == MetadataLookup) {
        setWindowTitle(UiString(metadataTitleId).toString(true));
        setWindowIcon(IconProvider::icon("onlineTag"));
    } else if (mode == ArtworkLookup) {
        setWindowTitle(UiString(artworkTitleId).toString(true));
        setWindowIcon(IconProvider::icon("internet"));
    }
    inputPage = new DbTaggerInputPage(this, this);
    noResultPage = new DbTaggerNoResultPage(this);
    tooManyResultsPage = new DbTaggerTooManyResultsPage(this);
    selectionPage = new DbTaggerSelectionPage(this, this);
    imageSelectionPage = new DbTaggerImageSelectionPage(this, this);
    assignmentPage = new DbTaggerAssignmentPage(this, this);
    previewPage = new DbTaggerPreviewPage(this);
    imagePreviewPage = new DbTaggerImagePreviewPage(this);
    setTopLevelPages({inputPage, noResultPage, tooManyResultsPage, selectionPage, imageSelectionPage, assignmentPage,
                      previewPage, imagePreviewPage});
    errorPage->setTitle(UiString(errorPageTitleId).toString(true));
    progressPage->setTitle(UiString(searchingId).toString(true));
    // A failed release lookup on the selection page shares its slot with a failed search;
    // onProgressFailed() tells by _fillingSelection whether the error page may be shown at once.
    connect(selectionPage, &DbTaggerSelectionPage::albumGroupLookupError, this, &DbTaggerWizard::onProgressFailed);
    connect(progressPage, &CommonDialogProgressPage::completed, this, &DbTaggerWizard::onProgressCompleted);
    connect(progressPage, &CommonDialogProgressPage::canceled, this, &DbTaggerWizard::onProgressCanceled);
    connect(progressPage, &CommonDialogProgressPage::failed, this, &DbTaggerWizard::onProgressFailed);
    connect(this, &CommonDialog::currentPageChanged, this, &DbTaggerWizard::onCurrentPageChanged);
    // Set before any page is shown, so that previousPage() has a target from the start.
    returnPage = inputPage;
    showPage(inputPage, CommonDialogPage::Direct);
}

DbTaggerWizard::~DbTaggerWizard()
{
    // A search still running is canceled and left to end by itself: it works on its own copies
    // and its records are its children, so closing the wizard does not wait for the service.
    progressPage->disconnectWorkerThread();
    for (DbTaggerLookupThread* thread : findChildren<DbTaggerLookupThread*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A thread that is not running can stay a child and is deleted together with the wizard.
        if (thread->isFinished() || !thread->isRunning())
            continue;
        thread->progressObject()->cancel();
        // Without this the wizard's destruction would delete a QThread that is still running,
        // which ends the program.
        thread->setParent(nullptr);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        // The thread may have ended between the check above and the connect, in which case its
        // finished signal was missed and nothing else would delete it. A second deleteLater() on
        // the same object does no harm.
        if (thread->isFinished())
            thread->deleteLater();
    }
}

// Three quarters of the screen, rounded to whole pixels and kept within 1200 to 1920 by 800 to
// 1350. A screen of 1920 x 1080 gives 1440 x 810; one of 3840 x 2160 would give 2880 x 1620 and is
// cut to 1920 x 1350.
QSize DbTaggerWizard::sizeHintForScreen(QSize const& screenSize)
{
    // sizeHint() passes a default QSize, which is invalid, when there is no primary screen.
    if (!screenSize.isValid())
        return QSize(1200, 800);
    int const width = qBound(1200, int(std::floor(screenSize.width() * 0.75 + 0.5)), 1920);
    int const height = qBound(800, int(std::floor(screenSize.height() * 0.75 + 0.5)), 1350);
    return QSize(width, height);
}

QSize DbTaggerWizard::sizeHint() const
{
    QScreen const* screen = QGuiApplication::primaryScreen();
    return sizeHintForScreen(screen ? screen->geometry().size() : QSize());
}

QString DbTaggerWizard::serverAccessHelpLink()
{
    return AudioFileHandler::serverAccessErrorHelp();
}

bool DbTaggerWizard::isLastPage(CommonDialogPage* page) const
{
    return page && (page == previewPage || page == imagePreviewPage);
}

bool DbTaggerWizard::isDeadEndPage(CommonDialogPage* page) const
{
    return page && (page == noResultPage || page == tooManyResultsPage);
}

// Error and dead-end pages lead to the last regular page: a failed ping on the assignment page
// goes back to the assignment, an empty lookup back to the input. A page with nothing before it,
// such as the input page, is returned itself.
CommonDialogPage* DbTaggerWizard::previousPage(CommonDialogPage* page)
{
    if (page == errorPage || page == noResultPage || page == tooManyResultsPage)
        return returnPage;
    if (page == selectionPage || page == imageSelectionPage)
        return inputPage;
    if (page == assignmentPage)
        return selectionPage;
    if (page == previewPage)
        return assignmentPage;
    if (page == imagePreviewPage)
        return imageSelectionPage;
    return page;
}

// Returns the page to show next; returning the given page means staying there. Requests and page
// preparation happen in here, so the call can take as long as the service needs to answer.
CommonDialogPage* DbTaggerWizard::nextPage(CommonDialogPage* page)
{
    // A click queued while the wizard waited for the service finds the page it meant to leave
    // already left: nothing is started twice.
    if (_waiting || page != currentPage())
        return currentPage();
    if (page == inputPage) {
        // Cleared for each attempt, so that messages of an earlier one do not mix with those of
        // this one.
        logger->reset();
        if (!sendPingRequest())
            return errorPage;
        return startLookup();
    }
    if (page == selectionPage) {
        if (!selectionPage->inputStatus().acceptable)
            return page;
        // Runs on each step forward, but leaves the assignments alone when the release is still
        // the same.
        prepareAssignmentPage();
        return assignmentPage;
    }
    // An empty choice of covers is not stopped here; it leads to a preview without an operation.
    if (page == imageSelectionPage)
        return imagePreviewPageWithOperation();
    if (page == assignmentPage) {
        if (!assignmentPage->inputStatus().acceptable)
            return page;
        logger->reset();
        if (!sendPingRequest())
            return errorPage;
        return previewOrErrorPage();
    }
    return page;
}

// nextPage() does nothing while the flag is set, so each path out of a request has to clear it,
// the one through an exception included.
void DbTaggerWizard::setBusy(bool busy)
{
    _waiting = busy;
}

// Turns a failed request into a logged message and a false result; an Exception does not reach the
// caller. The wait cursor ends with the scope on either path.
bool DbTaggerWizard::sendPingRequest()
{
    DbTaggerWaitCursor waitCursor;
    setBusy(true);
    bool answered = true;
    try {
        // Called inside the try block, so an Exception raised here is reported in the same way as
        // a failed ping.
        ServerApi::instance();
        PingApiCall call;
        call.execute_E(nullptr);
    } catch (Exception const&) {
        ServerApiCall::logAccessError(serverAccessErrorId, serverAccessHelpLink());
        answered = false;
    }
    setBusy(false);
    return answered;
}

CommonDialogPage* DbTaggerWizard::startLookup()
{
    // The thread gets the texts as strings read here on the GUI thread. The wizard is its parent,
    // which is how the destructor finds a search that still runs.
    auto* thread = new DbTaggerLookupThread(lookupMode, inputPage->artistLineEdit->text(),
                                            inputPage->albumLineEdit->text(), inputPage->titleLineEdit->text(), this);
    progressPage->startWorkerThread(thread);
    return progressPage;
}

// The progress, error and dead-end pages are left out, so going back does not land on one of them.
void DbTaggerWizard::onCurrentPageChanged(CommonDialogPage* page)
{
    if (page == inputPage || page == selectionPage || page == imageSelectionPage || page == assignmentPage
        || page == previewPage || page == imagePreviewPage)
        returnPage = page;
}

void DbTaggerWizard::onProgressCanceled()
{
    showPage(inputPage, CommonDialogPage::Direct);
}

void DbTaggerWizard::onProgressFailed()
{
    // While showMetadataResult() fills the selection page the failure is only noted, since that
    // method still has to show its own page first.
    if (_fillingSelection) {
        _failedWhileFilling = true;
        return;
    }
    showPage(errorPage, CommonDialogPage::Direct);
}

void DbTaggerWizard::onProgressCompleted()
{
    auto* thread = qobject_cast<DbTaggerLookupThread*>(progressPage->workerThread.data());
    // The results of a thread that still runs may be changing, so they are not read; the null
    // pointer counts as a lookup without results.
    if (thread && thread->isRunning())
        thread = nullptr;
    if (lookupMode == MetadataLookup)
        showMetadataResult(thread);
    else if (lookupMode == ArtworkLookup)
        showArtworkResult(thread);
}

// Takes the records over from the thread, fills the artist list, sets the studio filter and builds
// the album table, in this order because the table depends on both filters.
void DbTaggerWizard::showMetadataResult(DbTaggerLookupThread* thread)
{
    QList<DbArtist*> artists;
    QList<DbAlbumGroup*> groups;
    bool tooMany = false;
    if (thread) {
        // Swapping empties the thread's lists, so the same records cannot be taken over twice.
        artists.swap(thread->artists);
        groups.swap(thread->albumGroups);
        tooMany = thread->tooManyResults;
        thread->tooManyResults = false;
    }
    // The records now live as long as the wizard and no longer depend on the thread. This comes
    // before the early returns, so records of a result that is not shown have the same owner.
    for (DbArtist* artist : artists)
        artist->setParent(this);
    for (DbAlbumGroup* group : groups)
        group->setParent(this);
    if (tooMany) {
        showPage(tooManyResultsPage, CommonDialogPage::Direct);
        return;
    }
    if (groups.isEmpty()) {
        noResultPage->setUndownloadableCount(0);
        showPage(noResultPage, CommonDialogPage::Direct);
        return;
    }

    DbTaggerSelectionPage* page = selectionPage;
    std::stable_sort(artists.begin(), artists.end(), [](DbArtist const* a, DbArtist const* b) {
        return QString::localeAwareCompare(a->displayName(), b->displayName()) < 0;
    });
    page->artists = artists;
    page->albumGroups = groups;
    // Stays set while the artist list and the check box change; the album table is then built
    // once, by updateAlbumList() below.
    page->updatingLists = true;
    bool variousArtists = false;
    // A group without artists stands for various artists, and a single one is enough for the extra
    // entry.
    for (DbAlbumGroup const* group : groups)
        variousArtists = variousArtists || group->artists.isEmpty();
    QString const text = inputPage->artistLineEdit->text().trimmed();
    page->artistListWidget->clear();
    QListWidgetItem* toSelect = nullptr;
    DbArtist const* chosen = nullptr;
    // The entry for all artists needs at least two entries to combine, where various artists count
    // as one, and an empty artist field. If the user typed a name, the closest artist is
    // preselected instead.
    if (artists.size() + (variousArtists ? 1 : 0) >= 2 && text.isEmpty()) {
        toSelect = new QListWidgetItem(IconProvider::icon("multiUser"), UiString(allArtistsId).toString(true),
                                       page->artistListWidget);
    } else if (!artists.isEmpty()) {
        auto matches = [&text](DbArtist const* artist) { return artist->name.compare(text, Qt::CaseInsensitive) == 0; };
        chosen = artists.first();
        for (int i = 1; i < artists.size(); ++i) {
            DbArtist const* artist = artists[i];
            // A name equal to the typed text, ignoring case, beats any relevance; relevance
            // decides only between two matches or two others, and a tie stays with the earlier in
            // display order. For the text "abba", an "Abba" with relevance 60 wins over an "Abba
            // Tribute" with 100.
            if (matches(artist) != matches(chosen)) {
                if (matches(artist))
                    chosen = artist;
            } else if (artist->relevance > chosen->relevance) {
                chosen = artist;
            }
        }
    }
    for (DbArtist const* artist : artists) {
        auto* item = new QListWidgetItem(IconProvider::icon("user"), artist->displayName(), page->artistListWidget);
        // The entries for all artists and for various artists get no id in this role.
        item->setData(Qt::UserRole, artist->id);
        if (artist == chosen)
            toSelect = item;
    }
    // The clear() above deleted the entry of an earlier lookup, so the pointer must be reset even
    // if no new entry follows.
    page->variousArtistsItem = nullptr;
    if (variousArtists) {
        page->variousArtistsItem = new QListWidgetItem(
            IconProvider::icon("multiUser"), UiString(variousArtistsId).toString(true), page->artistListWidget);
        // Reached without a selection only when the result holds no artists at all.
        if (!toSelect)
            toSelect = page->variousArtistsItem;
    }
    if (toSelect)
        page->artistListWidget->setCurrentItem(toSelect);
    bool studio = false;
    bool other = false;
    for (DbAlbumGroup const* group : groups) {
        if (DbTaggerSelectionPage::isStudioAlbum(group))
            studio = true;
        else
            other = true;
    }
    // The filter is of use only when both kinds occur. With one kind the box is hidden and
    // unchecked, so that a result without studio albums does not end in an empty table.
    bool const both = studio && other;
    page->studioAlbumsCheckBox->setVisible(both);
    page->studioAlbumsCheckBox->setEnabled(true);
    page->studioAlbumsCheckBox->setChecked(both);
    page->studioAlbumsOnly = both;
    page->updatingLists = false;

    // A failing release lookup of the first group shows its error once the page is up, so that
    // back leads to the page.
    _fillingSelection = true;
    _failedWhileFilling = false;
    // A lookup error has to arrive during this call to be noted. The signal is emitted and
    // received on the same thread, so it is a direct call; a queued one would come after the flag
    // is cleared.
    page->updateAlbumList(true);
    _fillingSelection = false;
    page->albumTableWidget->setFocus(Qt::OtherFocusReason);
    showPage(selectionPage, CommonDialogPage::Direct);
    if (_failedWhileFilling) {
        _failedWhileFilling = false;
        showPage(errorPage, CommonDialogPage::Direct);
    }
}

// Copies the result and clears it in the thread, then resets the page's state from any earlier
// lookup before the page is shown.
void DbTaggerWizard::showArtworkResult(DbTaggerLookupThread* thread)
{
    ManualImageLookupApiResult result;
    if (thread) {
        result = thread->imageLookupResult;
        thread->imageLookupResult.clear();
    }
    if (result.tooManyResults) {
        showPage(tooManyResultsPage, CommonDialogPage::Direct);
        return;
    }
    if (result.entries.isEmpty()) {
        // The count lets the page tell covers that failed to download from a search that found
        // nothing.
        noResultPage->setUndownloadableCount(result.undownloadableCount);
        showPage(noResultPage, CommonDialogPage::Direct);
        return;
    }
    DbTaggerImageSelectionPage* page = imageSelectionPage;
    page->lookupResult = result;
    page->lookupResult.tooManyResults = false;
    page->selectedFlags.clear();
    page->failedEntries.clear();
    // One flag for each entry at the same index; imagePreviewPageWithOperation() pairs the two
    // lists that way.
    for (int i = 0; i < result.entries.size(); ++i)
        page->selectedFlags.append(false);
    page->preselect();
    page->createTabs();
    page->updateDownloadLinkLabel();
    showPage(imageSelectionPage, CommonDialogPage::Direct);
}

void DbTaggerWizard::prepareAssignmentPage()
{
    DbTaggerAssignmentPage* page = assignmentPage;
    DbAlbum const* album = selectionPage->currentAlbum;
    // Going back and forth with the same release keeps the assignments made so far. Without a
    // release the page is always reset.
    if (page->album == album && album)
        return;
    page->album = album;
    if (!album) {
        // The loop variable is a reference to the pointer, so the page's own list is changed, not
        // a copy of its elements.
        for (DbTrack const*& track : page->assignedTracks)
            track = nullptr;
    } else {
        page->assignAll(audioFiles);
    }
    for (int row = 0; row < page->trackTableWidget->rowCount(); ++row)
        page->updateTrack(row);
    LayoutUtil::resizeColumnsToContents(page->trackTableWidget);
    // Has to follow the fitting to contents, which would otherwise shrink these columns again.
    // They get at least 150 pixels and keep a larger width.
    for (int column : {3, 4})
        page->trackTableWidget->setColumnWidth(column, qMax(page->trackTableWidget->columnWidth(column), 150));
    DbTaggerAssignmentDelegate* delegate = page->trackDelegate;
    // The delegate's model is bound to one release, so it is replaced when the release changes.
    // The old model is deleted at once, as the delegate would otherwise keep it as a child.
    if (!delegate->albumModel || delegate->albumModel->album != album) {
        delete delegate->albumModel;
        delegate->albumModel = new DbAlbumModel(album, true, delegate);
    }
    page->updateGui();
}

// Builds the operation from the assignments and sets up the preview for it. An Exception from any
// step leads to the error page.
CommonDialogPage* DbTaggerWizard::previewOrErrorPage()
{
    DbTaggerWaitCursor waitCursor;
    setBusy(true);
    TaggingPreviewWidget* preview = previewPage->previewWidget;
    try {
        ModelUpdateOperation* operation = assignmentPage->createOperation_E(this);
        setBusy(false);
        _metadataOperation = operation;
        // Passed on even when null: the preview then has no operation, and accept() finds nothing
        // to apply.
        preview->operation = operation;
        if (!operation)
            return previewPage;
        preview->audioFiles = sortedByPath(operation->selection().audioFiles());
        QList<ModelDataType> const modified = operation->modifiedSelection().dataTypes();
        QSet<ModelDataType> shown(modified.begin(), modified.end());
        // Basic tags are shown even when the operation leaves them unchanged; types of other
        // categories only when they are modified.
        for (TagItemType type : TagItem::byCategory(TagItemCategory::BasicTags))
            shown.insert(ModelDataType::tagItem(int(type)));
        preview->dataTypes.clear();
        // Walks the categories by their enum values, so the column order follows the enum. If one
        // type of a later category is modified, the basic tags come first and that type after
        // them.
        for (int category = int(TagItemCategory::BasicTags); category <= int(TagItemCategory::UserDefinedTags);
             ++category) {
            for (TagItemType type : TagItem::byCategory(TagItemCategory(category))) {
                if (shown.contains(ModelDataType::tagItem(int(type))))
                    preview->dataTypes.append(ModelDataType::tagItem(int(type)));
            }
        }
        preview->prepareTable();
        UpdateSetSelectorWidget* selector = preview->updateSetSelector;
        // The selector stays silent while it is filled; updateGui() below brings the preview up to
        // date once.
        bool const blocked = selector->blockSignals(true);
        ModelDataTypeTreeView* tree = selector->treeView;
        tree->setDataTypes(modified);
        if (tree->model() && tree->isCheckable()) {
            bool const treeBlocked = tree->blockSignals(true);
            tree->setChecked(tree->dataTypeModel()->invisibleRootItem(), true);
            tree->blockSignals(treeBlocked);
            // The check marks were set with the tree's signals blocked, so its listeners are told
            // once here. The selector is still blocked and passes nothing on.
            emit tree->selectionChanged();
        }
        selector->blockSignals(blocked);
        preview->updateGui();
        return previewPage;
    } catch (Exception const&) {
        setBusy(false);
        return errorPage;
    }
}

// Builds one operation that gives each file all the selected covers; the order of the covers
// follows the lookup result.
CommonDialogPage* DbTaggerWizard::imagePreviewPageWithOperation()
{
    DbTaggerWaitCursor waitCursor;
    ArtworkTaggingPreviewWidget* preview = imagePreviewPage->previewWidget;
    DbTaggerImageSelectionPage const* page = imageSelectionPage;
    QList<int> selected;
    // Bounded by both lists, so that a difference in length cannot read past the end of either.
    for (int i = 0; i < page->lookupResult.entries.size() && i < page->selectedFlags.size(); ++i) {
        if (page->selectedFlags[i])
            selected.append(i);
    }
    if (selected.isEmpty()) {
        // Drops the operation of an earlier visit, so that accept() does not apply covers the user
        // has since deselected.
        _artworkOperation = nullptr;
        preview->operation = nullptr;
        return imagePreviewPage;
    }
    auto* operation = new ModelUpdateOperation(mainWindowSelection(), this);
    // Owns the cover items that serve as patterns and deletes them on return, so the tags must get
    // clones. With 2 covers and 3 files, 6 clones are made.
    QObject temporary;
    QList<ArtworkTagItem*> covers;
    for (int index : selected) {
        DbTaggerCover const& cover = page->lookupResult.entries[index];
        covers.append(new ArtworkTagItem(cover.codedImage, DbTaggerImageSelectionPage::artworkType(cover.image.type),
                                         cover.image.comment, &temporary));
    }
    for (AudioFile const* file : audioFiles) {
        AudioTag* tag = operation->newAudioTag(file);
        QList<TagItem*> items;
        for (ArtworkTagItem const* cover : covers)
            items.append(cover->clone(tag));
        // Set as one complete list after the loop, since the call takes all covers of the file
        // together.
        tag->setTagItems(TagItemType::Artwork, items);
    }
    _artworkOperation = operation;
    preview->operation = operation;
    preview->audioFiles = sortedByPath(operation->selection().audioFiles());
    preview->setupGui();
    return imagePreviewPage;
}

// Applies only the operation that belongs to the page being shown; on other pages the dialog just
// closes.
void DbTaggerWizard::accept()
{
    IMainWindowServices* services = IMainWindowServices::instance();
    OperationQueue* queue = services ? services->operationQueue() : nullptr;
    CommonDialogPage const* page = currentPage();
    if (page == previewPage && _metadataOperation) {
        ModelUpdateOperation* operation = _metadataOperation;
        // Cleared before the operation is handed on, so that a second accept cannot apply it
        // again.
        _metadataOperation = nullptr;
        // Narrowing has to come before the queue gets the operation, or changes the user
        // deselected in the preview would be applied too.
        operation->restrictByUpdateSet(previewPage->previewWidget->updateSetSelector->selectedUpdateSet());
        if (queue)
            queue->apply(operation);
    } else if (page == imagePreviewPage && _artworkOperation) {
        ModelUpdateOperation* operation = _artworkOperation;
        _artworkOperation = nullptr;
        operation->restrictByUpdateType(ModelDataType::tagItem(int(TagItemType::Artwork)),
                                        imagePreviewPage->previewWidget->updateType());
        // Without main window services there is no queue; nothing is applied, and the dialog still
        // closes as accepted.
        if (queue)
            queue->apply(operation);
    }
    QDialog::accept();
}
