#include "app/editors/TagEditorDockReloader.h"

#include "app/editors/TagEditorWidget.h"

#include "app/model/CompoundOperation.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QDockWidget>

TagEditorDockReloader::TagEditorDockReloader(QDockWidget* dock, Reload reload)
    : QObject(dock)
    , _dock(dock)
    , _reload(std::move(reload))
{
    // The dock tells when its tab is selected or unselected, which leaves it shown as a widget.
    connect(dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        _shown = visible;
        if (visible && _pending)
            schedule();
    });
}

bool TagEditorDockReloader::isShown() const
{
    return _shown && !_dock->isHidden();
}

void TagEditorDockReloader::setSelection(AudioFileSelection const& selection)
{
    _selection = selection;
    _pending = true;
    if (!_filtering) {
        // Nothing of the dock may look at the editors' items before they are loaded again.
        qApp->installEventFilter(this);
        _filtering = true;
    }
    schedule();
}

void TagEditorDockReloader::collectChangedFiles(Operation const* operation)
{
    if (auto const* update = qobject_cast<ModelUpdateOperation const*>(operation)) {
        for (AudioFile const* file : update->audioFiles())
            _changedFiles.insert(file);
    } else if (auto const* insert = qobject_cast<ModelInsertOperation const*>(operation)) {
        // New file objects may take the place of deleted ones.
        for (AudioFile const* file : insert->allAudioFiles())
            _changedFiles.insert(file);
    } else if (auto const* compound = qobject_cast<CompoundOperation const*>(operation)) {
        for (Operation const* child : compound->operations())
            collectChangedFiles(child);
    }
}

void TagEditorDockReloader::noteOperation(Operation const* operation)
{
    if (!operation || _everything)
        return;
    int const before = _changedFiles.size();
    collectChangedFiles(operation);
    // Loaded meanwhile (before the operation was known): the files are read again at the next load.
    if (!_pending && _changedFiles.size() != before)
        setSelection(_selection);
}

void TagEditorDockReloader::schedule()
{
    // A closed dock and one behind another tab load when they are shown; an empty selection lets
    // them release what they hold at once.
    if (_scheduled || !_pending || (!isShown() && !_selection.isEmpty()))
        return;
    _scheduled = true;
    QTimer::singleShot(0, this, &TagEditorDockReloader::onScheduled);
}

void TagEditorDockReloader::onScheduled()
{
    _scheduled = false;
    if (isShown() || _selection.isEmpty())
        flush();
}

void TagEditorDockReloader::flush()
{
    if (!_pending || _reloading)
        return;
    _reloading = true;
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
    _pending = false;
    AudioFileSelection::FileSet const changed = std::move(_changedFiles);
    _changedFiles.clear();
    bool const everything = _everything;
    _everything = false;
    _reload(_selection, everything ? nullptr : &changed);
    _reloading = false;
}

namespace {

// The events through which a widget of the dock may look at the editors' items: input, focus,
// queued calls and the editors' own events.
bool mayUseItems(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::MetaCall:
        return true;
    default:
        return type >= QEvent::User;
    }
}

} // namespace

bool TagEditorDockReloader::eventFilter(QObject* watched, QEvent* event)
{
    if (_pending && !_reloading && watched->isWidgetType() && mayUseItems(event->type())) {
        auto* widget = static_cast<QWidget*>(watched);
        // Queued calls: those of the editors (the widgets' own ones do not reach the items).
        bool const relevant = event->type() != QEvent::MetaCall || qobject_cast<TagEditorWidget*>(widget);
        if (relevant && (widget == _dock || _dock->isAncestorOf(widget)))
            flush();
    }
    return QObject::eventFilter(watched, event);
}
