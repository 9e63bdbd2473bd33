#pragma once

#include "facetkit/widgets/ExtLineEdit.h"

#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QRect>

class IContentAssistPopup;
class QAbstractItemModel;
class QAbstractItemView;
class QModelIndex;

// A line edit with a completion popup: Ctrl+Space (and the focus on an empty field, and typing
// when auto trigger is on) opens the popup's proposals under the text, the keys move through
// them, and Return, Enter, Tab or a click writes the picked proposal into the range the popup
// names.
class ContentAssistLineEdit : public ExtLineEdit
{
    Q_OBJECT

public:
    explicit ContentAssistLineEdit(QWidget* parent = nullptr);
    ~ContentAssistLineEdit() override;

    IContentAssistPopup* contentAssistPopup() const { return _popup; }
    // Installs the popup and takes its view over; null deletes the installed one.
    void setContentAssistPopup(IContentAssistPopup* popup);

    bool autoTrigger() const { return _autoTrigger; }
    // Opens the popup while typing; switching it off again disconnects the typing.
    void setAutoTrigger(bool on);

    // The rows of the model under parent, with the rows under each row's first column, recursively:
    // the rows a fully expanded view shows.
    int totalRowCount(QAbstractItemModel const* model, QModelIndex const& parent) const;

    // The top and the height of a popup that wants the height, for the anchor row anchorY (global)
    // under a line edit of the height, on a screen of the available geometry: below the anchor
    // when it fits, else on the side with more room, cut to the screen.
    static QPair<int, int> popupPlacement(int anchorY, int height, int lineEditHeight, QRect const& available);

public slots:
    void pickIndex(QModelIndex const& index);
    void showContentTip();
    void showContentAssist();
    void hideContentAssist();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool popupEvent(QEvent* event);
    void navigate(int key, Qt::KeyboardModifiers modifiers);

    // The view of the installed popup, while it exists.
    QAbstractItemView* popupView() const { return _viewGuard ? _view : nullptr; }
    // Deletes the installed popup's view, which stops filtering first.
    void deletePopupView();

    IContentAssistPopup* _popup = nullptr;
    // The view as a plain pointer, guarded: events of a view being destroyed may still reach the
    // filter, and then only the address is compared.
    QAbstractItemView* _view = nullptr;
    QPointer<QObject> _viewGuard;
    bool _autoTrigger = false;
    bool _contentAssistSuppressed = false;
    bool _eatFocusOut = true;
};
