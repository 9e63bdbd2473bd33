#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class BufferedLogger;
class CommonDialogErrorPage;
class CommonDialogProgressPage;

// A dialog that leads through its pages with back and next and ends on the last page with OK.
// Every wizard owns a progress page, on which a worker runs, an error page showing the newest
// error or warning of the wizard's own log, and that log, which collects every message logged in
// the process while the wizard exists. Subclasses bring those two pages up themselves.
class WizardDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit WizardDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    // The page's heading above the page in a scroll area, which tells the wizard when the page's
    // layout changed, so that the wizard makes room for it again.
    QWidget* decoratePage(CommonDialogPage* page) const override;
    CommonDialogPage::InputStatus inputStatus() const override;
    // The subclass's pages, without the progress and error pages.
    QList<CommonDialogPage*> topLevelPages() const override;
    // The subclass's pages; the progress and error pages are appended.
    void setTopLevelPages(QList<CommonDialogPage*> const& pages) override;

    virtual bool isFirstPage(CommonDialogPage* page) const;
    virtual bool isLastPage(CommonDialogPage* page) const;
    // True keeps next disabled on that page.
    virtual bool isDeadEndPage(CommonDialogPage* page) const;
    // The neighbours in topLevelPages(); the page itself at the ends and outside the list.
    virtual CommonDialogPage* previousPage(CommonDialogPage* page);
    virtual CommonDialogPage* nextPage(CommonDialogPage* page);

    // The size hint for a primary screen of that size (an invalid size: no screen).
    static QSize sizeHintForScreen(QSize const& screenSize);

    BufferedLogger* logger = nullptr;
    CommonDialogProgressPage* progressPage = nullptr;
    CommonDialogErrorPage* errorPage = nullptr;

public slots:
    void reject() override;

protected slots:
    void updateDialogButtons() override;

private slots:
    void onBackButtonClicked();
    void onNextButtonClicked();
};
