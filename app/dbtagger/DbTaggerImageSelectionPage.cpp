/*
 * Shows the covers found for an album in one tab per artwork type, lets the user tick the wanted
 * ones and loads covers that have no picture yet. An entry's index in lookupResult.entries ties
 * everything together: selectedFlags, failedEntries and the list items all refer to it. preselect
 * sets the first ticks, createTabs draws them and a click toggles one. The link starts a thread
 * that works on its own lookup result; after a successful run the page takes that result over and
 * rebuilds the tabs and both labels.
 */
#include "app/dbtagger/DbTaggerImageSelectionPage.h"

#include "app/dbtagger/DbTaggerLookupCalls.h"
#include "app/dbtagger/DbTaggerWaitCursor.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/CountedText.h"
#include "app/model/ImageHandler.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/ProgressDialog.h"
#include "facetkit/dialogs/UserNotification.h"
#include "facetkit/itemviews/ExtItemDelegate.h"
#include "facetkit/util/IconProvider.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

DbTaggerImageSelectionDownloadThread::DbTaggerImageSelectionDownloadThread(ManualImageLookupApiResult const& result,
                                                                           QObject* parent)
    : ProgressThread(parent)
    , lookupResult(result)
{
}

DbTaggerImageSelectionDownloadThread::~DbTaggerImageSelectionDownloadThread()
{
    // Stopped here and not left to the base class, because run() uses members of this class, which
    // are gone once this destructor is through.
    stop();
}

void DbTaggerImageSelectionDownloadThread::run()
{
    auto const wanted = [this](int i) {
        return lookupResult.entries[i].codedImage.data().isEmpty() && !skippedEntries.contains(i);
    };
    // Counted before the loop, since each download changes what is still wanted. With 5 entries,
    // of which 2 have a picture and 1 is skipped, the target is 2.
    int missing = 0;
    for (int i = 0; i < lookupResult.entries.size(); ++i)
        missing += wanted(i) ? 1 : 0;
    auto* progress = new LinearProgressObject();
    progressObject()->addChildProgress(progress, 1.0, true);
    progress->setTargetValue(missing);
    for (int i = 0; i < lookupResult.entries.size(); ++i) {
        if (!wanted(i))
            continue;
        // Caught for each cover, so that one failure does not keep the others from being loaded.
        try {
            lookupResult.downloadImage_E(i);
        } catch (Exception const&) {
            // Logged when made; the cover stays without picture.
        }
        // Checked before the failure is noted: a cancelled download also leaves the data empty,
        // but must not count as failed.
        if (progress->isCanceled())
            return;
        // Looks at the data and not at the exception, so a download that ends quietly without a
        // picture is noted too.
        if (lookupResult.entries[i].codedImage.data().isEmpty())
            failedEntries.append(i);
        progress->increaseCurrentValue(1);
    }
    progress->finish();
}

DbTaggerImageSelectionPage::DbTaggerImageSelectionPage(DbTaggerWizard* wizard, QWidget* parent)
    : CommonDialogPage(parent)
    , wizard(wizard)
{
    setTitle(UiString(selectCoverId).toString(true));
    auto* layout = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    layout->addWidget(tabWidget, 1);
    auto* hint = new QLabel(UserNotification(MessageType::Info, UiString(coverSelectionHintId).toString(true)).toRichText(), this);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    downloadLinkLabel = new QLabel(this);
    downloadLinkLabel->setAlignment(Qt::AlignCenter);
    downloadLinkLabel->setContextMenuPolicy(Qt::NoContextMenu);
    downloadLinkLabel->setTextFormat(Qt::RichText);
    // Both labels stay hidden until updateDownloadLinkLabel has something to count.
    downloadLinkLabel->hide();
    layout->addWidget(downloadLinkLabel);
    downloadFailedLabel = new QLabel(this);
    downloadFailedLabel->setAlignment(Qt::AlignCenter);
    downloadFailedLabel->setContextMenuPolicy(Qt::NoContextMenu);
    downloadFailedLabel->setTextFormat(Qt::RichText);
    downloadFailedLabel->hide();
    layout->addWidget(downloadFailedLabel);
    connect(downloadLinkLabel, &QLabel::linkActivated, this, &DbTaggerImageSelectionPage::onDownloadLinkClicked);
}

ArtworkTagType DbTaggerImageSelectionPage::artworkType(DbAlbumImageType type)
{
    return artworkTagTypeOf(type);
}

// The position in the list of preferred providers, where lower is better. With 3 preferred
// providers the ratings are 0 to 2, and an unlisted provider or an index out of range gets 3,
// behind all of them.
int DbTaggerImageSelectionPage::providerRating(int index) const
{
    QList<QString> const providers = ImageHandler::preferredProviders();
    int const position = index >= 0 && index < lookupResult.entries.size()
                             ? providers.indexOf(lookupResult.entries[index].image.provider)
                             : -1;
    return position < 0 ? providers.size() : position;
}

void DbTaggerImageSelectionPage::preselect()
{
    int const preferred = Settings::intValue(ImageHandler::preferredArtworkSizeSetting);
    QMap<DbAlbumImageType, int> choices;
    for (int i = 0; i < lookupResult.entries.size(); ++i) {
        QSize const size = lookupResult.entries[i].codedImage.size();
        if (lookupResult.entries[i].codedImage.data().isEmpty())
            continue;
        DbAlbumImageType const type = lookupResult.entries[i].image.type;
        // The first cover of a type that has a picture is the one to beat. Later ones replace it
        // only if they are strictly better, so on a full tie the earlier entry stays.
        if (!choices.contains(type)) {
            choices.insert(type, i);
            continue;
        }
        int const current = choices.value(type);
        QSize const currentSize = lookupResult.entries[current].codedImage.size();
        bool replace = false;
        if (preferred < 1) {
            // Multiplied in 64 bits, as 50000 x 50000 pixels would already overflow an int.
            qint64 const area = qint64(size.width()) * size.height();
            qint64 const currentArea = qint64(currentSize.width()) * currentSize.height();
            replace = area > currentArea || (area == currentArea && providerRating(i) < providerRating(current));
        } else {
            // The longer side decides. With a preferred size of 600, a 640 x 480 cover replaces
            // one of 500 x 500. A cover of 1400 x 1400 then gains nothing by its size, because
            // both reach 600 and only the provider rating counts; the same holds when neither
            // reaches it.
            bool const reaches = qMax(size.width(), size.height()) >= preferred;
            bool const currentReaches = qMax(currentSize.width(), currentSize.height()) >= preferred;
            if (reaches != currentReaches)
                replace = reaches;
            else
                replace = providerRating(i) < providerRating(current);
        }
        if (replace)
            choices.insert(type, i);
    }
    // Only sets ticks and clears none, at most one for each image type.
    for (int index : choices)
        selectedFlags[index] = true;
}

QPixmap DbTaggerImageSelectionPage::createPixmap(CodedImage const& image, bool selected) const
{
    QPixmap picture = QPixmap::fromImage(image.image());
    // Only shrinks; smaller pictures keep their size.
    if (picture.width() > 250 || picture.height() > 250)
        picture = picture.scaled(250, 250, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    int const w = picture.width();
    int const h = picture.height();
    // The picture sits at the bottom of the canvas, with space above that centres it in a 250
    // pixel high area starting at 25. A cover of 1000 x 600 is scaled to 250 x 150, the canvas is
    // 300 x 225 and the picture is drawn at (25, 75). The canvas ends with the picture, so the
    // text follows directly below it.
    QPixmap canvas(300, (h + 250) / 2 + 25);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap((300 - w) / 2, canvas.height() - h, picture);
    if (selected) {
        QPixmap const check = IconProvider::icon("check").pixmap(32, 32);
        // The lower right corner of the check meets that of the picture, not that of the wider
        // canvas.
        painter.drawPixmap((300 + w) / 2 - check.width(), canvas.height() - check.height(), check);
    }
    painter.end();
    return canvas;
}

void DbTaggerImageSelectionPage::createTabs()
{
    DbTaggerWaitCursor waitCursor;
    QList<QWidget*> old;
    // QTabWidget::clear removes the pages without deleting them, so they are collected first and
    // deleted afterwards.
    for (int i = 0; i < tabWidget->count(); ++i)
        old.append(tabWidget->widget(i));
    tabWidget->clear();
    qDeleteAll(old);
    for (ArtworkTagType type : ArtworkTagItem::sortedArtworkTagTypes()) {
        QList<int> entries;
        for (int i = 0; i < lookupResult.entries.size(); ++i) {
            // Covers without a picture are left out; the download link counts them instead. A type
            // with no picture at all gets no tab.
            if (artworkType(lookupResult.entries[i].image.type) == type && !lookupResult.entries[i].codedImage.data().isEmpty())
                entries.append(i);
        }
        if (entries.isEmpty())
            continue;
        auto* list = new QListWidget();
        list->setWrapping(true);
        list->setWordWrap(true);
        // Room for the tallest canvas, (250 + 250) / 2 + 25 = 275 pixels, and three lines of text.
        // The icon size below has to fit that canvas as well.
        list->setGridSize(QSize(300, 275 + 3 * list->fontMetrics().lineSpacing()));
        list->setFlow(QListView::LeftToRight);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The list's own selection is not used: selectedFlags holds the choice and the check in
        // the picture shows it, so several covers in a tab can be ticked.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFrameStyle(0);
        list->setFocusPolicy(Qt::TabFocus);
        list->setIconSize(QSize(300, 275));
        auto* delegate = new ExtItemDelegate(list);
        delegate->decorationPosition = QStyleOptionViewItem::Top;
        list->setItemDelegate(delegate);
        connect(list, &QListWidget::itemClicked, this, &DbTaggerImageSelectionPage::onItemClicked);
        for (int index : entries) {
            DbTaggerCover const& cover = lookupResult.entries[index];
            // All four texts go into one arg call, so a percent sign in the comment is not taken
            // for a placeholder. trimmed drops the line break that an empty comment leaves at the
            // end.
            QString const text = QStringLiteral("%1, %2, %3\n%4")
                                     .arg(cover.codedImage.format().toUpper(),
                                          UiString(pixelSizeId)
                                              .arg(cover.codedImage.size().width())
                                              .arg(cover.codedImage.size().height())
                                              .toString(false),
                                          UiString::fromSize(cover.codedImage.data().size()).toString(false),
                                          cover.image.comment)
                                     .trimmed();
            auto* item = new QListWidgetItem(text, list);
            // An item's position in its tab differs from its index in entries, so onItemClicked
            // reads the index from here.
            item->setData(Qt::UserRole, index);
            item->setData(Qt::DecorationRole, createPixmap(cover.codedImage, selectedFlags.value(index)));
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            item->setSizeHint(list->gridSize());
        }
        tabWidget->addTab(list, toUiString(type).toString(true));
    }
}

int DbTaggerImageSelectionPage::downloadableCount() const
{
    int count = 0;
    for (int i = 0; i < lookupResult.entries.size(); ++i) {
        // Failed covers are not offered again, as the download skips them too.
        if (lookupResult.entries[i].codedImage.data().isEmpty() && !failedEntries.contains(i))
            ++count;
    }
    return count;
}

void DbTaggerImageSelectionPage::updateDownloadLinkLabel()
{
    int const missing = downloadableCount();
    QString const text = QStringLiteral("%1 <a href='.'>%2</a>")
                             .arg(UiString(CountedText::id(moreCoversId, missing)).arg(missing).toString(true),
                                  UiString(CountedText::id(downloadThemId, missing)).toString(true));
    downloadLinkLabel->setText(UserNotification(MessageType::Info, text).toRichText());
    downloadLinkLabel->setVisible(missing > 0);

    // Failed entries count only while they have no picture. With 10 entries, 6 pictures and 1
    // failure, the link offers 3 and the warning reports 1.
    int failed = 0;
    for (int index : qAsConst(failedEntries)) {
        if (index >= 0 && index < lookupResult.entries.size() && lookupResult.entries[index].codedImage.data().isEmpty())
            ++failed;
    }
    downloadFailedLabel->setText(
        UserNotification(MessageType::Warning, UiString(CountedText::id(coversFailedId, failed)).arg(failed).toString(true))
            .toRichText());
    downloadFailedLabel->setVisible(failed > 0);
}

void DbTaggerImageSelectionPage::onItemClicked(QListWidgetItem* item)
{
    int const index = item ? item->data(Qt::UserRole).toInt() : -1;
    if (index < 0 || index >= lookupResult.entries.size() || index >= selectedFlags.size())
        return;
    selectedFlags[index] = !selectedFlags[index];
    // Redraws just the clicked item; the tabs need no rebuilding for a changed tick.
    item->setData(Qt::DecorationRole, createPixmap(lookupResult.entries[index].codedImage, selectedFlags[index]));
}

void DbTaggerImageSelectionPage::onDownloadLinkClicked()
{
    // Owns the thread, so that it is deleted on both ways out of this method.
    QObject temporary;
    auto* thread = new DbTaggerImageSelectionDownloadThread(lookupResult, &temporary);
    thread->skippedEntries = failedEntries;
    // Without success the page keeps its old result and its old failures.
    if (!ProgressDialog::executeProgressThread(thread, true, this))
        return;
    lookupResult = thread->lookupResult;
    for (int index : qAsConst(thread->failedEntries))
        failedEntries.insert(index);
    // Rebuilding the tabs loses the current one, so its position is noted and set again. preselect
    // is not run again, which leaves the user's ticks as they are.
    int const tab = tabWidget->currentIndex();
    createTabs();
    tabWidget->setCurrentIndex(tab);
    updateDownloadLinkLabel();
}
