/*
 * Drives a completion popup from a line edit that filters its own events and those of the popup's
 * view. showContentAssist hands text and cursor to the popup, then sizes and places the view;
 * while it is open, popupEvent turns the keys into navigate, pickIndex, hiding or plain typing.
 * pickIndex writes the proposal into the range the popup names. _contentAssistSuppressed stops the
 * popup from reopening during hiding and writing, and _eatFocusOut keeps the focus loss from the
 * line edit while the popup is up.
 */
#include "facetkit/widgets/ContentAssistLineEdit.h"

#include "facetkit/widgets/ContentTip.h"
#include "facetkit/widgets/IContentAssistPopup.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

namespace {

// The view's own cursor movement (protected in the view classes), opened to the line edit.
struct ViewCursor : QAbstractItemView
{
    // The order must match the actions table in move, which is indexed by Step.
    enum Step { Up, Down, PageUp, PageDown, Home, End, Next };

    static QModelIndex move(QAbstractItemView* view, Step step, Qt::KeyboardModifiers modifiers)
    {
        static CursorAction const actions[] = {MoveUp, MoveDown, MovePageUp, MovePageDown, MoveHome, MoveEnd, MoveNext};
        // Naming moveCursor through ViewCursor grants access to the protected member. The call is
        // still virtual and reaches the real view's version; no ViewCursor object is made.
        return (view->*(&ViewCursor::moveCursor))(actions[step], modifiers);
    }
};

} // namespace

ContentAssistLineEdit::ContentAssistLineEdit(QWidget* parent)
    : ExtLineEdit(parent)
{
    installEventFilter(this);
}

ContentAssistLineEdit::~ContentAssistLineEdit()
{
    // The filter must not see the events of a half-destroyed line edit and its popup.
    removeEventFilter(this);
    deletePopupView();
}

// The view may be gone already; popupView() is then null and just the stale pointers are cleared.
// The popup object itself gets no delete here, only its view.
void ContentAssistLineEdit::deletePopupView()
{
    if (QAbstractItemView* view = popupView()) {
        view->removeEventFilter(this);
        delete view;
    }
    _view = nullptr;
    _popup = nullptr;
}

void ContentAssistLineEdit::setContentAssistPopup(IContentAssistPopup* popup)
{
    if (!popup) {
        deletePopupView();
        return;
    }
    // Going on with a view that is already installed would delete it and then use it.
    if (popupView() && popup->view() == popupView())
        return;
    deletePopupView();
    _popup = popup;
    _view = popup->view();
    _viewGuard = _view;

    QAbstractItemView* view = _view;
    view->hide();
    Qt::FocusPolicy const ownPolicy = focusPolicy();
    // The line edit becomes the view's parent and so its owner, while Qt::Popup makes the view a
    // window of its own that receives the keys when open.
    view->setParent(this, Qt::Popup);
    setFocusPolicy(ownPolicy);
    view->setFocusPolicy(Qt::NoFocus);
    if (auto* tree = qobject_cast<QTreeView*>(view))
        tree->header()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Set after the view's NoFocus policy, because QWidget passes a policy on to its focus proxy
    // and the line edit would then refuse the focus.
    view->setFocusProxy(this);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, &ContentAssistLineEdit::pickIndex);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ContentAssistLineEdit::showContentTip);
}

void ContentAssistLineEdit::setAutoTrigger(bool on)
{
    // A second connection would open the popup twice for each edit.
    if (on == _autoTrigger)
        return;
    _autoTrigger = on;
    if (on)
        connect(this, &QLineEdit::textEdited, this, &ContentAssistLineEdit::showContentAssist);
    else
        disconnect(this, &QLineEdit::textEdited, this, &ContentAssistLineEdit::showContentAssist);
}

int ContentAssistLineEdit::totalRowCount(QAbstractItemModel const* model, QModelIndex const& parent) const
{
    int const rows = model->rowCount(parent);
    if (rows < 1 || model->columnCount(parent) < 1)
        return rows;
    // Views show the children of a row under its first column; tree models that answer the same
    // children for every column would count them once per column.
    int total = rows;
    // Two top rows with three childless rows under the first give 2 + 3 = 5.
    for (int row = 0; row < rows; ++row)
        total += totalRowCount(model, model->index(row, 0, parent));
    return total;
}

QPair<int, int> ContentAssistLineEdit::popupPlacement(int anchorY, int height, int lineEditHeight,
                                                      QRect const& available)
{
    // On a screen from 0 to 1079, with the anchor at 900, a 20 pixel line edit and a wanted height
    // of 300, below is 179 and above is 882: the popup goes above, at 900 - 300 - 20 + 2 = 582,
    // and is 301 high.
    int const below = available.bottom() - anchorY;
    int const above = anchorY - lineEditHeight - available.top() + 2;
    if (height <= below)
        return {anchorY, height};
    if (above < below)
        return {anchorY, below + 1};
    if (above >= height)
        return {anchorY - height - lineEditHeight + 2, height + 1};
    if (above > below)
        return {anchorY - above - lineEditHeight + 2, above + 1};
    // Reached when both sides are equally short; the popup is then cut below the anchor.
    return {anchorY, above + 1};
}

void ContentAssistLineEdit::showContentAssist()
{
    QAbstractItemView* view = popupView();
    if (!view || !view->isEnabled() || _contentAssistSuppressed)
        return;
    if (auto* tree = qobject_cast<QTreeView*>(view))
        tree->expandAll();
    _popup->contentAssist(text(), cursorPosition());
    QAbstractItemModel const* model = view->model();
    if (!model || model->rowCount() < 1) {
        hideContentAssist();
        return;
    }
    show();
    repaint();

    // The character where the pick goes, placed as the line edit draws its text: a layout of the
    // shown text is moved onto the line edit's own cursor.
    QRect anchor = rect();
    QString const shown = displayText();
    int const start = _popup->replaceStartPos();
    if (start >= 0 && start < shown.size()) {
        QTextLayout layout(shown, font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid()) {
            QRect const cursor = cursorRect();
            // dx is the offset of the drawn text from the layout, scrolling included: a cursor
            // centred at 50 that the layout puts at 46 gives 4, so a character from 20 to 28 is
            // anchored at 24, 8 wide.
            int const dx = cursor.center().x() - qRound(line.cursorToX(cursorPosition()));
            int const left = qRound(line.cursorToX(start));
            int const right = qRound(line.cursorToX(start + 1));
            anchor = QRect(left + dx, cursor.top(), qMax(1, right - left), cursor.height());
        }
    }
    QPoint const p = mapToGlobal(QPoint(anchor.center().x(), anchor.bottom()));

    QRect const available = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), QSize(1920, 1080));
    int const width = qMin(view->sizeHint().width(), available.width());
    int x = qMin(p.x(), available.left() + available.width() - width);
    x = qMax(x, available.left());
    // At most 20 rows count: 3 rows of 18 pixels give 3 * 18 + 6 = 60, and 50 rows give 366.
    int height = qMin(totalRowCount(model, QModelIndex()), 20) * view->sizeHintForRow(0) + 6;
    if (view->horizontalScrollBar()->isVisible())
        height += view->horizontalScrollBar()->sizeHint().height();
    height = qMax(height, view->minimumHeight());
    QPair<int, int> const placement = popupPlacement(p.y(), height, this->height(), available);

    // Setting a new model on a view replaces its selection model, so the connection is made at
    // each showing; UniqueConnection keeps it single.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ContentAssistLineEdit::showContentTip, Qt::UniqueConnection);
    view->setGeometry(x, placement.first, width, placement.second);
    if (view->isHidden())
        view->show();
    showContentTip();
}

void ContentAssistLineEdit::hideContentAssist()
{
    if (!popupView())
        return;
    // Hiding can give the focus back to an empty line edit, whose FocusIn would otherwise open the
    // popup again.
    _contentAssistSuppressed = true;
    popupView()->hide();
    _contentAssistSuppressed = false;
    ContentTip::showText(nullptr, QPoint(0, 0), QString(), true);
}

void ContentAssistLineEdit::pickIndex(QModelIndex const& index)
{
    if (!popupView() || !index.isValid() || !(index.flags() & Qt::ItemIsSelectable))
        return;
    hideContentAssist();
    QString const value = index.data(_popup->role()).toString();
    // In "ab fo" with start 3 and length 2, picking "foobar" gives "ab foobar" with the cursor at
    // 3 + 6 = 9; length 0 inserts instead.
    int const start = qBound(0, _popup->replaceStartPos(), text().size());
    int const length = _popup->replaceLength();
    QString result = text();
    if (length > 0)
        result.replace(start, length, value);
    else
        result.insert(start, value);
    _contentAssistSuppressed = true;
    setText(result);
    setCursorPosition(start + value.size());
    _contentAssistSuppressed = false;
}

void ContentAssistLineEdit::showContentTip()
{
    QAbstractItemView* view = popupView();
    auto hideTip = [] { ContentTip::showText(nullptr, QPoint(0, 0), QString(), true); };
    if (!view || !view->isVisible())
        return hideTip();
    QModelIndex const current = view->currentIndex();
    QString const tip = current.data(Qt::ToolTipRole).toString();
    if (tip.isEmpty())
        return hideTip();
    QRect const row = view->visualRect(current);
    // A current row that is scrolled out of the view gets no tip.
    if (row.top() < 0 || row.top() > view->viewport()->height())
        return hideTip();
    QPoint const rowTop = view->viewport()->mapToGlobal(QPoint(0, row.top()));
    QPoint const rightEdge = view->mapToGlobal(QPoint(view->width(), 0));
    ContentTip::showText(nullptr, QPoint(rightEdge.x(), rowTop.y()), tip, false);
}

bool ContentAssistLineEdit::eventFilter(QObject* object, QEvent* event)
{
    if (object == this) {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (text().isEmpty())
                showContentAssist();
            break;
        case QEvent::FocusOut:
            // Swallowed so that the line edit goes on behaving as focused while its popup is open;
            // popupEvent lifts this while it forwards a key.
            if (_eatFocusOut && popupView() && popupView()->isVisible())
                return true;
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
                showContentAssist();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (object == _view && _viewGuard) {
        return popupEvent(event);
    }
    return ExtLineEdit::eventFilter(object, event);
}

bool ContentAssistLineEdit::popupEvent(QEvent* event)
{
    QAbstractItemView* view = popupView();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int const key = keyEvent->key();
        switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Backtab:
            hideContentAssist();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // pickIndex returns early without a selectable row, so the popup is hidden here as
            // well and the text stays.
            pickIndex(view->currentIndex());
            hideContentAssist();
            return true;
        case Qt::Key_F4:
            if (keyEvent->modifiers() & Qt::AltModifier)
                hideContentAssist();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            navigate(key, keyEvent->modifiers());
            return true;
        default:
            // Other keys go to the line edit. One that moves the focus away must get its FocusOut
            // through, so the swallowing is off meanwhile and the popup closes afterwards. Cursor
            // keys edit nothing, but the proposals are asked for by cursor position, so they are
            // fetched again.
            _eatFocusOut = false;
            this->event(keyEvent);
            _eatFocusOut = true;
            if (!hasFocus())
                hideContentAssist();
            else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End)
                showContentAssist();
            return true;
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        if (!view->rect().contains(static_cast<QMouseEvent*>(event)->pos())) {
            hideContentAssist();
            return true;
        }
        return false;
    case QEvent::ToolTip:
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        this->event(event);
        return false;
    default:
        return false;
    }
}

void ContentAssistLineEdit::navigate(int key, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemView* view = popupView();
    QAbstractItemModel const* model = view->model();
    if (!model)
        return;
    // Every step lands on another row or ends the walk; the bound only guards odd views.
    int steps = totalRowCount(model, QModelIndex()) + 2;
    int arrow = key;
    while (steps-- > 0) {
        QModelIndex const before = view->currentIndex();
        ViewCursor::Step step;
        // A page key pages once. If it lands on a row that cannot be selected, the walk turns back
        // in single steps, so PageDown continues upwards.
        if (key == Qt::Key_PageUp && arrow == key) {
            step = ViewCursor::PageUp;
            arrow = Qt::Key_Down;
        } else if (key == Qt::Key_PageDown && arrow == key) {
            step = ViewCursor::PageDown;
            arrow = Qt::Key_Up;
        } else if (!before.isValid()) {
            step = arrow == Qt::Key_Up ? ViewCursor::End : ViewCursor::Home;
        } else {
            step = arrow == Qt::Key_Up ? ViewCursor::Up : ViewCursor::Down;
        }
        // From no current item the view's moves start at the first one.
        if (!view->currentIndex().isValid())
            view->setCurrentIndex(ViewCursor::move(view, ViewCursor::Next, modifiers));

        QModelIndex const moved = ViewCursor::move(view, step, modifiers);
        // At an end the current row is cleared, so the next key wraps: Down on the last row leaves
        // none current, and another Down starts at Home.
        if (moved == before) {
            view->setCurrentIndex(QModelIndex());
            return;
        }
        view->setCurrentIndex(moved);
        if (moved.model() && (moved.flags() & Qt::ItemIsSelectable))
            return;
    }
}
