#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/ITableEditorProvider.h"
#include "facetkit/widgets/ExtLineEdit.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QSet>

// A small in-place editor for the table tests: one line holding the first file's value of the
// field, written to every file of its cells on accept.
class StandInEditor : public ExtLineEdit
{
    Q_OBJECT

public:
    StandInEditor(TagItemType type, QWidget* parent);

    TagItemType type;
    AudioFileSelection selection;
    QString loaded;
    // Where the editor was pressed, in its own coordinates.
    QList<QPoint> presses;

signals:
    void editingFinished(StandInEditor* editor);
    void editingCanceled(StandInEditor* editor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The tag editors as the table sees them, installed while the object lives: every listed field has
// an editor; the dialogs are plain dialogs that say what they were made for.
class StandInTableEditors : public ITableEditorProvider
{
public:
    explicit StandInTableEditors(QSet<TagItemType> const& withEditor);
    ~StandInTableEditors() override;

    QSet<TagItemType> withEditor;
    // The cells of the dialog made last.
    AudioFileSelection dialogCells;

    QWidget* createInPlaceEditor(TagItemType type, QWidget* parent) override;
    void setEditorSelection(QWidget* editor, AudioFileSelection const& selection) override;
    bool hasPendingChanges(QWidget* editor) override;
    void acceptEditor_E(QWidget* editor, ModelUpdateOperation* operation) override;
    bool hasEditor(TagItemType type) override;
    // Object name "single", property "itemType"; object name "multi".
    QDialog* createSingleTagEditorDialog(TagItemType type, AudioFileSelection const& selection, OperationQueue* queue,
                                         QWidget* parent) override;
    QDialog* createMultiTagEditorDialog(AudioFileSelection const& selection, OperationQueue* queue,
                                        QWidget* parent) override;
};
