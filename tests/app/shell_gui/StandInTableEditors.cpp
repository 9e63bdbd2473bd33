/*
 * Provides simple tag editors to code that asks the installed ITableEditorProvider. An in-place
 * editor is created, loaded from a selection, compared with its loaded text and finally written
 * into an operation. The dialogs are bare QDialogs, marked by object name, and their cells are
 * kept for the test to read.
 */
#include "tests/app/shell_gui/StandInTableEditors.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "quillkit/model/AudioTag.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>

StandInEditor::StandInEditor(TagItemType type, QWidget* parent)
    : ExtLineEdit(parent)
    , type(type)
{
}

void StandInEditor::mousePressEvent(QMouseEvent* event)
{
    presses << event->pos();
    ExtLineEdit::mousePressEvent(event);
}

StandInTableEditors::StandInTableEditors(QSet<TagItemType> const& withEditor)
    : withEditor(withEditor)
{
    // With the type registered, a signal argument of this pointer type can be stored in a
    // QVariant, as QSignalSpy does.
    qRegisterMetaType<StandInEditor*>();
    ITableEditorProvider::install(this);
}

StandInTableEditors::~StandInTableEditors()
{
    if (ITableEditorProvider::instance() == this)
        ITableEditorProvider::install(nullptr);
}

QWidget* StandInTableEditors::createInPlaceEditor(TagItemType type, QWidget* parent)
{
    return withEditor.contains(type) ? new StandInEditor(type, parent) : nullptr;
}

void StandInTableEditors::setEditorSelection(QWidget* widget, AudioFileSelection const& selection)
{
    // The cast is unchecked, here and in the two methods below: the widget must be one made by
    // createInPlaceEditor().
    auto* editor = static_cast<StandInEditor*>(widget);
    editor->selection = selection;
    // Cleared first, so an empty selection or a first file without a tag leaves an empty text and
    // not the previous value.
    editor->loaded.clear();
    if (!selection.audioFiles().isEmpty()) {
        if (AudioTag const* tag = selection.audioFiles().first()->tag(AudioTagType::All))
            editor->loaded = tag->tagValues(editor->type).value(0).toString();
    }
    editor->setText(editor->loaded);
}

bool StandInTableEditors::hasPendingChanges(QWidget* widget)
{
    auto* editor = static_cast<StandInEditor*>(widget);
    // Compares texts rather than tracking typing, so an edit typed back to its loaded value counts
    // as no change.
    return editor->text() != editor->loaded;
}

void StandInTableEditors::acceptEditor_E(QWidget* widget, ModelUpdateOperation* operation)
{
    auto* editor = static_cast<StandInEditor*>(widget);
    // The text goes to the whole selection even where the files held different values. Applying
    // the operation is left to the caller.
    for (AudioFile const* file : editor->selection.audioFiles())
        operation->newAudioTag(file)->setTagValue(editor->type, editor->text(), 0);
}

bool StandInTableEditors::hasEditor(TagItemType type)
{
    return withEditor.contains(type);
}

QDialog* StandInTableEditors::createSingleTagEditorDialog(TagItemType type, AudioFileSelection const& selection,
                                                          OperationQueue*, QWidget* parent)
{
    dialogCells = selection;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("single"));
    dialog->setProperty("itemType", int(type));
    return dialog;
}

QDialog* StandInTableEditors::createMultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue*,
                                                         QWidget* parent)
{
    dialogCells = selection;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("multi"));
    return dialog;
}
