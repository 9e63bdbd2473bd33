#pragma once

#include "app/dbtagger/DbTaggerLookupThread.h"
#include "basalkit/progress/ProgressThread.h"
#include "facetkit/dialogs/CommonDialogPage.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtGui/QPixmap>

class DbTaggerWizard;
class QLabel;
class QListWidgetItem;
class QTabWidget;

// Downloads the pictures of the covers that have none yet, on its own copy of the list.
class DbTaggerImageSelectionDownloadThread : public ProgressThread
{
    Q_OBJECT

public:
    explicit DbTaggerImageSelectionDownloadThread(ManualImageLookupApiResult const& result, QObject* parent = nullptr);
    ~DbTaggerImageSelectionDownloadThread() override;

    ManualImageLookupApiResult lookupResult;
    // Entries not to try again (they failed before).
    QSet<int> skippedEntries;
    // The entries this run tried that are still without picture, in entry order.
    QList<int> failedEntries;

protected:
    void run() override;
};

// The covers a search found, one tab per picture type; a click selects or deselects a cover, a
// link downloads the pictures not downloaded yet. A picture whose download failed is not offered
// again: the page says how many did not come.
class DbTaggerImageSelectionPage : public CommonDialogPage
{
    Q_OBJECT

public:
    DbTaggerImageSelectionPage(DbTaggerWizard* wizard, QWidget* parent = nullptr);

    // The position of the cover's provider among the preferred ones; lower is better.
    int providerRating(int index) const;
    void createTabs();
    QPixmap createPixmap(CodedImage const& image, bool selected) const;
    // Shows the link while covers are left to download, and the count of those that failed.
    void updateDownloadLinkLabel();
    // The covers without picture that are still offered for download.
    int downloadableCount() const;
    // Selects one downloaded cover per type: the one that reaches the preferred size (the largest
    // without one), then the preferred provider.
    void preselect();
    static ArtworkTagType artworkType(DbAlbumImageType type);

    DbTaggerWizard* wizard = nullptr;
    ManualImageLookupApiResult lookupResult;
    QList<bool> selectedFlags;
    QTabWidget* tabWidget = nullptr;
    QLabel* downloadLinkLabel = nullptr;
    // The entries whose download failed since the search; cleared by a new search.
    QSet<int> failedEntries;
    QLabel* downloadFailedLabel = nullptr;

    inline static unsigned int const moreCoversId = 0x2d967874;
    inline static unsigned int const downloadThemId = 0x7d435844;
    inline static unsigned int const coversFailedId = 0xecd1267c;

public slots:
    void onItemClicked(QListWidgetItem* item);
    void onDownloadLinkClicked();

private:
    static constexpr unsigned int selectCoverId = 0x9ec30690;
    static constexpr unsigned int coverSelectionHintId = 0x6e11348c;
    static constexpr unsigned int pixelSizeId = 0x9180ca39;
};
