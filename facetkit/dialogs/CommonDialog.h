#pragma once

#include "facetkit/dialogs/CommonDialogPage.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtWidgets/QDialog>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// The base of every dialog: a stack of pages of which one is current, a notification area that
// shows what the pages have to say about their input, and the buttons back, next, OK and cancel.
// OK is enabled only while the input of the pages is acceptable. A dialog with one fixed content
// passes a layout or a widget and gets one invisible page around it.
class CommonDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CommonDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Wraps a page into the widget put on the stack; the page itself here.
    virtual QWidget* decoratePage(CommonDialogPage* page) const;
    // Loads and updates the page, makes it current and refreshes notifications and buttons.
    virtual void showPage(CommonDialogPage* page, CommonDialogPage::UpdateReason reason);
    // The gathered status of all loaded pages.
    virtual CommonDialogPage::InputStatus inputStatus() const;
    virtual QList<CommonDialogPage*> topLevelPages() const;
    // Replaces all pages; pages dropped from the list are deleted, kept ones stay.
    virtual void setTopLevelPages(QList<CommonDialogPage*> const& pages);

    // Puts a page and its child pages on the stack.
    void addPage(CommonDialogPage* page);
    // Shows notifications ordered question, error, warning, info.
    void setUserNotifications(QList<UserNotification> const& notifications);
    // Content for a dialog without pages.
    void setDialogLayout(QLayout* layout);
    void setDialogWidget(QWidget* widget);

    // The page of the current stack entry, or null.
    CommonDialogPage* currentPage() const;

    // The size a dialog opens at: its size hint, at least 200 x 200, at most three quarters of the
    // available desktop area.
    static QSize initialSize(QSize const& sizeHint, QSize const& available);
    // The size a dialog opens at when its content would like more than that: as much of what the
    // content would like (contentHint) as the available area holds.
    static QSize openingSize(QSize const& sizeHint, QSize const& contentHint, QSize const& available);

    QGridLayout* mainLayout = nullptr;
    QStackedLayout* pageStack = nullptr;
    QMap<CommonDialogPage*, int> pageIndexes;
    QList<CommonDialogPage*> topLevelPageList;
    QVBoxLayout* bottomLayout = nullptr;
    QLabel* notificationLabel = nullptr;
    QHBoxLayout* buttonLayout = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QList<UserNotification> userNotifications;
    bool inputAcceptable = true;
    // While false, cancel is disabled and the dialog cannot be rejected.
    bool mayClose = true;
    // Escape: 0 rejects, 1 is ignored, 2 asks the user first.
    int escapePolicy = 0;

    inline static unsigned int const backId = 0x4b372049;
    inline static unsigned int const nextId = 0xd60b6e76;
    inline static unsigned int const okId = 0xc49b2b35;
    inline static unsigned int const cancelId = 0x2de04e8f;
    inline static unsigned int const reallyCloseId = 0xdd4e06c8;

public slots:
    void setVisible(bool visible) override;
    void reject() override;
    // Makes a shown dialog large enough for its content within the available area of its screen:
    // as tall as its least size at its width (wrapped texts need more height than the layout
    // tells the window), and as large as a page in a scroll area would like to be; where the
    // screen is too small for that, the page scrolls. It never shrinks, and it stays on the screen.
    void growToContent();
    void setCurrentPage(CommonDialogPage* page,
                        CommonDialogPage::UpdateReason updateReason = CommonDialogPage::Direct);
    void setCurrentPageId(QString const& identifier,
                          CommonDialogPage::UpdateReason updateReason = CommonDialogPage::Direct);

signals:
    void currentPageChanged(CommonDialogPage* currentPage);

protected slots:
    virtual void updateDialogButtons();
    void updateDialogGui();

protected:
    void keyPressEvent(QKeyEvent* event) override;

    // The pages of the stack in stack order.
    QList<CommonDialogPage*> pagesInStackOrder() const;
};
