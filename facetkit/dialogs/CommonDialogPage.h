#pragma once

#include "facetkit/dialogs/UserNotification.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

// The base of every page of a dialog. A page tells its dialog what it has to say about its input
// (inputStatus), may build its contents lazily on its first show (load), and is told each time it
// is shown and why (updatePage).
class CommonDialogPage : public QWidget
{
    Q_OBJECT

public:
    struct InputStatus
    {
        QList<UserNotification> notifications;
        bool acceptable = true;
    };

    // Why a page is shown.
    enum UpdateReason { Direct = 0, Next = 1, Back = 2 };
    Q_ENUM(UpdateReason)

    explicit CommonDialogPage(QWidget* parent = nullptr);

    virtual InputStatus inputStatus() const;
    virtual bool isLoaded() const;
    virtual void load();
    virtual void updatePage(UpdateReason reason);
    // True for a page that brings its own tabs, which a navigation dialog must not wrap.
    virtual bool isTabbed() const;

    QString const& title() const { return _title; }
    // Also announces an unchanged title.
    void setTitle(QString const& title);

    QIcon icon;
    // The key under which links reach the page.
    QString identifier;
    // Sub-pages: each has its own stack entry in the dialog and its own node in a navigation tree.
    QList<CommonDialogPage*> childPages;

signals:
    void updateDialogButtons();
    void updateDialogGui();
    void pageIdLinkActivated(QString const& identifier);
    void pageLinkActivated(CommonDialogPage* page);
    void pageTitleChanged(QString const& title);

private:
    QString _title;
};
