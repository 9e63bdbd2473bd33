/*
 * Follows the user from editor to editor through an event filter on the application object. Focus,
 * press and touch events lead from eventFilter to leaveCurrentEditor, which swaps _currentEditor
 * and queues the finished and started events, whereas finishCurrentEdit delivers the finished
 * event synchronously. The destroyed signal is connected for the editor entered and disconnected
 * for the one left, so that _currentEditor is reset when its widget dies.
 */
#include "app/editors/TagEditorWidgetEventFilter.h"

#include "app/editors/TagEditorWidget.h"
#include "app/model/IMainWindowServices.h"
#include "basalkit/messages/Logger.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QSet>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

namespace {

unsigned int const filterErrorId = 0x08f27fa5;

} // namespace

TagEditorWidgetEventFilter* TagEditorWidgetEventFilter::instance()
{
    static auto* const filter = new TagEditorWidgetEventFilter;
    return filter;
}

void TagEditorWidgetEventFilter::install()
{
    // Without an application object _installed stays false, so a later call can still install the
    // filter.
    if (_installed || !qApp)
        return;
    _installed = true;
    qApp->installEventFilter(this);
}

void TagEditorWidgetEventFilter::leaveCurrentEditor(TagEditorWidget* next)
{
    TagEditorWidget* const old = _currentEditor;
    _currentEditor = next;
    // Moving between child widgets of one editor ends here, with no event posted.
    if (old == next)
        return;
    if (old) {
        disconnect(old, &QObject::destroyed, this, &TagEditorWidgetEventFilter::onCurrentEditorDeleted);
        // Posting lets the press or focus change under way finish first; the event queue owns the
        // event.
        QCoreApplication::postEvent(old, new QEvent(QEvent::Type(TagEditorWidget::eventTypeEditingFinished())));
        // A press on a widget that takes no focus would otherwise leave the keyboard in the old
        // editor.
        QWidget* focus = QApplication::focusWidget();
        if (focus && LayoutUtil::isAncestorOf(old, focus))
            focus->clearFocus();
    }
    if (next) {
        QCoreApplication::postEvent(next, new QEvent(QEvent::Type(TagEditorWidget::eventTypeEditingStarted())));
        connect(next, &QObject::destroyed, this, &TagEditorWidgetEventFilter::onCurrentEditorDeleted);
    }
}

void TagEditorWidgetEventFilter::finishCurrentEdit()
{
    // An editor the user has just left (the press on a command's button leaves it) still waits
    // for its posted editing-finished event: deliver it now, so that its edit is applied before
    // the command goes on instead of in whatever event loop the command runs next.
    QCoreApplication::sendPostedEvents(nullptr, TagEditorWidget::eventTypeEditingFinished());
    TagEditorWidget* const old = _currentEditor;
    if (!old)
        return;
    // Cleared before the synchronous event, so that a nested call made while it is handled finds
    // no editor to finish again.
    _currentEditor = nullptr;
    disconnect(old, &QObject::destroyed, this, &TagEditorWidgetEventFilter::onCurrentEditorDeleted);
    QEvent event(static_cast<QEvent::Type>(TagEditorWidget::eventTypeEditingFinished()));
    QCoreApplication::sendEvent(old, &event);
}

bool TagEditorWidgetEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // The widgets walked in search of the editor a widget belongs to.
    QSet<QWidget*> visited;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (_currentEditor) {
            auto* keyEvent = static_cast<QKeyEvent*>(event);
            IMainWindowServices* services = IMainWindowServices::instance();
            QAction* action = services ? services->editSelectionAction() : nullptr;
            // The key is compared without its modifiers, so this applies to single-key shortcuts
            // such as F2.
            if (action && !action->shortcut().isEmpty() && QKeySequence(keyEvent->key()) == action->shortcut()
                && TagEditorWidget::parentTagEditorWidget(widget, visited) == _currentEditor) {
                // An accepted override makes Qt deliver an ordinary key press instead of
                // triggering the action.
                event->accept();
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (widget == _currentEditor)
            return true;
        // Scrolling does not count as leaving the editor.
        if (qobject_cast<QScrollBar*>(widget))
            break;
        leaveCurrentEditor(TagEditorWidget::parentTagEditorWidget(widget, visited));
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        int const key = static_cast<QKeyEvent*>(event)->key();
        // The event sent below passes through this filter again with the editor as its target; the
        // last condition lets it through then instead of recursing.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && _currentEditor
            && _currentEditor->editorType() != TagEditorType::InPlace && widget != _currentEditor) {
            if (QWidget* focus = _currentEditor->focusWidget())
                focus->clearFocus();
            QCoreApplication::sendEvent(_currentEditor, event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TagEditorWidgetEventFilter::onCurrentEditorDeleted(QObject* object)
{
    // Only the addresses are compared, since the editor's derived parts are already destroyed when
    // this signal arrives.
    if (object == _currentEditor)
        _currentEditor = nullptr;
    else
        Logger::logError(filterErrorId);
}
