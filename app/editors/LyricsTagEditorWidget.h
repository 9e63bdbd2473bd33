#pragma once

#include "app/editors/UniformTagEditorWidget.h"

#include <QtCore/QVariant>

class QAction;
class QPlainTextEdit;

// Edits the lyrics of the selected files: one text common to them, with its description and
// language as details, loaded from or saved to a text file.
class LyricsTagEditorWidget : public UniformTagEditorWidget
{
    Q_OBJECT

public:
    LyricsTagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);

    QPlainTextEdit* textEdit() const { return _textEdit; }
    QAction* openAction() const { return _openAction; }
    QAction* saveAction() const { return _saveAction; }
    QAction* editAction() const { return _editAction; }
    QAction* undoAction() const { return _undoAction; }
    QAction* propertiesAction() const { return _propertiesAction; }

public slots:
    void onOpen();
    void onSave();
    void onEdit();
    void onUndo();
    void onEditDetails();
    void updateActions();

protected:
    void setupEditor() override;
    bool mustBeUpdated(AudioFile const* file, int index) const override;
    bool isEmptyData(AudioFile const* file, int index) const override;
    void updateTagItem(TagItem* item, AudioFile const* file, int index) const override;
    void flipIsUniform(int index) override;

private:
    // Whether the text differs from what was shown when the editor was loaded.
    bool textChanged() const;

    QAction* _openAction;
    QAction* _saveAction;
    QAction* _editAction;
    QAction* _undoAction;
    QAction* _propertiesAction;
    QPlainTextEdit* _textEdit;
    QVariant _description;
    QVariant _language;
    bool _wasUniform = true;
    int _lyricsCount = 0;
    // The text shown at set-up, and whether the user made the text common (edit or open).
    QString _shownText;
    bool _forced = false;
    // Details the user set in the details dialog (invalid: keep each file's own).
    QVariant _newDescription;
    QVariant _newLanguage;
};
