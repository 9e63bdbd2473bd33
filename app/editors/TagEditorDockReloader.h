#pragma once

#include "app/model/AudioFileSelection.h"

#include <QtCore/QObject>

#include <functional>

class Operation;
class QDockWidget;

// Keeps the editors of a dock loaded with the window's selection without loading them more often
// than they can be seen: selection changes and changed tags are collected, and the editors are
// loaded once at the next turn of the event loop, and only while the dock is shown (a closed dock
// or a dock behind another tab loads when it is shown again). Files whose tags an operation
// replaced are read again; the editors keep what they read of the others.
//
// Until that load, the editors may still point at items of tags that were replaced: any event for
// a widget of the dock loads them first, and so does flush().
class TagEditorDockReloader : public QObject
{
    Q_OBJECT

public:
    // Loads the editors; changedFiles are the files whose tags may have been replaced since the
    // last call, or null when any may have been (the first load).
    using Reload = std::function<void(AudioFileSelection const& selection, AudioFileSelection::FileSet const* changedFiles)>;

    TagEditorDockReloader(QDockWidget* dock, Reload reload);

    // The selection to show (again, after an update of the files).
    void setSelection(AudioFileSelection const& selection);
    // The operation ran (applied, undone or redone): the files of its tag updates and inserts are
    // read again. Null (the history was cleared) changes nothing for the files still shown.
    void noteOperation(Operation const* operation);
    // Whether a load is due.
    bool isPending() const { return _pending; }
    // Loads the editors now when a load is due.
    void flush();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Not closed and, in a group of tabs, the selected one.
    bool isShown() const;
    void schedule();
    void onScheduled();
    void collectChangedFiles(Operation const* operation);

    QDockWidget* _dock;
    Reload _reload;
    AudioFileSelection _selection;
    AudioFileSelection::FileSet _changedFiles;
    bool _everything = true;
    bool _pending = false;
    bool _shown = true;
    bool _scheduled = false;
    bool _filtering = false;
    bool _reloading = false;
};
