#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"
#include "facetkit/dialogs/WizardDialog.h"

class QLabel;

#include <QtCore/QList>

class ArtworkTaggingPreviewWidget;
class AudioFile;
class DbTaggerAssignmentPage;
class DbTaggerImageSelectionPage;
class DbTaggerInputPage;
class DbTaggerLookupThread;
class DbTaggerSelectionPage;
class ModelUpdateOperation;
class TaggingPreviewWidget;

// Shown when a search found nothing, or found covers none of whose pictures could be downloaded.
class DbTaggerNoResultPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit DbTaggerNoResultPage(QWidget* parent = nullptr);

    // What the page says: that nothing was found (0), or that that many covers were found and
    // none could be downloaded.
    void setUndownloadableCount(int count);

    QLabel* label = nullptr;

    static constexpr unsigned int noResultsId = 0x5e0593c0;
    static constexpr unsigned int noResultsHintsId = 0x8c5940f5;
    static constexpr unsigned int noCoverDownloadedId = 0xbae084b1;
    static constexpr unsigned int coversFailedId = 0xecd1267c;
    static constexpr unsigned int tryAgainLaterId = 0x5e722e47;
};

// Shown when the service found the search too broad.
class DbTaggerTooManyResultsPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit DbTaggerTooManyResultsPage(QWidget* parent = nullptr);

    QLabel* label = nullptr;

private:
    static constexpr unsigned int tooManyResultsFoundId = 0xc79ce3e5;
    static constexpr unsigned int searchMatchedTooManyId = 0xca6564f1;
};

// The new tags of the files and the choice of the tags to update.
class DbTaggerPreviewPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit DbTaggerPreviewPage(QWidget* parent = nullptr);

    TaggingPreviewWidget* previewWidget = nullptr;

private:
    static constexpr unsigned int previewChangesId = 0x598c9d2a;
};

// The new covers of the files and how they join the covers the files have.
class DbTaggerImagePreviewPage : public CommonDialogPage
{
    Q_OBJECT

public:
    explicit DbTaggerImagePreviewPage(QWidget* parent = nullptr);

    ArtworkTaggingPreviewWidget* previewWidget = nullptr;

private:
    static constexpr unsigned int previewCoversId = 0xc5b262c6;
};

// The database tagger: the user searches the online database by artist, album and title, picks
// a release and assigns its tracks to the files selected in the main window (or picks album
// covers only), previews the new tags or covers and applies them as one undoable update. The
// search runs in a worker thread on the progress page; the server check, the release lookup of
// a chosen group and the track lookup run in the GUI thread under a wait cursor.
class DbTaggerWizard : public WizardDialog
{
    Q_OBJECT

public:
    enum LookupMode { MetadataLookup = 0, ArtworkLookup = 1 };

    explicit DbTaggerWizard(LookupMode mode, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DbTaggerWizard() override;

    // Three quarters of the primary screen, within 1200 x 800 and 1920 x 1350.
    QSize sizeHint() const override;
    static QSize sizeHintForScreen(QSize const& screenSize);

    bool isLastPage(CommonDialogPage* page) const override;
    bool isDeadEndPage(CommonDialogPage* page) const override;
    CommonDialogPage* previousPage(CommonDialogPage* page) override;
    CommonDialogPage* nextPage(CommonDialogPage* page) override;

    // The link target of the server-access error: the help page in the user's language.
    static QString serverAccessHelpLink();

    // The selected files of the main window, sorted by path.
    QList<AudioFile const*> audioFiles;
    LookupMode lookupMode;
    DbTaggerInputPage* inputPage = nullptr;
    DbTaggerNoResultPage* noResultPage = nullptr;
    DbTaggerTooManyResultsPage* tooManyResultsPage = nullptr;
    DbTaggerSelectionPage* selectionPage = nullptr;
    DbTaggerImageSelectionPage* imageSelectionPage = nullptr;
    DbTaggerAssignmentPage* assignmentPage = nullptr;
    DbTaggerPreviewPage* previewPage = nullptr;
    DbTaggerImagePreviewPage* imagePreviewPage = nullptr;
    // The last regular page shown: where the error and dead-end pages lead back to.
    CommonDialogPage* returnPage = nullptr;

    // The error logged when the server cannot be reached.
    inline static unsigned int const serverAccessErrorId = 0xff258ae8;

public slots:
    void onProgressCompleted();
    void onProgressCanceled();
    void onProgressFailed();
    void onCurrentPageChanged(CommonDialogPage* currentPage);
    void accept() override;

private:
    bool sendPingRequest();
    CommonDialogPage* previewOrErrorPage();
    CommonDialogPage* imagePreviewPageWithOperation();
    CommonDialogPage* startLookup();
    void prepareAssignmentPage();
    void showMetadataResult(DbTaggerLookupThread* thread);
    void showArtworkResult(DbTaggerLookupThread* thread);
    void setBusy(bool busy);

    // Set while the wizard waits for the service in the GUI thread: a page change asked for
    // meanwhile is not acted on.
    bool _waiting = false;
    // The operations the preview pages show; children of the wizard until one is applied.
    ModelUpdateOperation* _metadataOperation = nullptr;
    ModelUpdateOperation* _artworkOperation = nullptr;
    // A selection-page lookup failed while the page was being filled: the error page follows
    // once the selection page is shown.
    bool _fillingSelection = false;
    bool _failedWhileFilling = false;

    static constexpr unsigned int allArtistsId = 0xf3487207;
    static constexpr unsigned int variousArtistsId = 0x9a240d1d;
};
