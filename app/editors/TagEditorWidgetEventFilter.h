#pragma once

#include <QtCore/QObject>

class TagEditorWidget;

// Watches focus changes, mouse presses and touches of the whole application, keeps track of the
// editor the user works in and posts it the editing-finished event when the user leaves it (and
// the editing-started event to the editor entered). Keeps the shortcut of "edit currently selected
// tags" from firing inside the current editor and hands Tab and Backtab to the editor as a whole.
class TagEditorWidgetEventFilter : public QObject
{
    Q_OBJECT

public:
    // The one filter, made on first use.
    static TagEditorWidgetEventFilter* instance();

    // Installs the filter on the application object once.
    void install();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TagEditorWidget* currentEditor() const { return _currentEditor; }
    // Ends every edit at once (before a command such as save or close runs): the editors left
    // whose editing-finished event is still posted get it now, then the current editor; there is
    // no current editor afterwards.
    void finishCurrentEdit();

public slots:
    void onCurrentEditorDeleted(QObject* object);

private:
    TagEditorWidgetEventFilter() = default;
    void leaveCurrentEditor(TagEditorWidget* next);

    bool _installed = false;
    TagEditorWidget* _currentEditor = nullptr;
};
