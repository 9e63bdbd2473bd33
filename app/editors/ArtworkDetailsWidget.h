#pragma once

#include <QtWidgets/QWidget>

class ArtworkTagEditorWidget;
class ExtComboBox;
class ExtLineEdit;
class QGridLayout;
class QLabel;
class QToolButton;

// The properties of the album cover at the editor's current position over all selected files: the
// picture type and description, which the user may make common to all covers, and the size,
// storage location, format and quality, which are only shown. A value that differs between the
// files shows as "different". Beside the preview in the editors of the dialogs, or in the dialog
// of the dock's properties command.
class ArtworkDetailsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ArtworkDetailsWidget(ArtworkTagEditorWidget* editor);

    void createGui();
    void updateGui();
    // Writes the common picture type and description into the editor's state.
    void updateData() const;
    QSize sizeHint() const override;

    ExtComboBox* typeBox() const { return _typeBox; }
    QToolButton* typeEditButton() const { return _typeEditButton; }
    QToolButton* typeUndoButton() const { return _typeUndoButton; }
    ExtLineEdit* descriptionField() const { return _descriptionField; }
    QToolButton* descriptionEditButton() const { return _descriptionEditButton; }
    QToolButton* descriptionUndoButton() const { return _descriptionUndoButton; }
    // Width, height, size, storage location, format and quality, in this order.
    QList<QLabel*> const& valueLabels() const { return _valueLabels; }

public slots:
    void onTypeUniformStateChanged();
    void onDescriptionUniformStateChanged();

private:
    QLabel* createInfoLabel(QGridLayout* layout, QString const& title);
    void createEditUndoButtons(QGridLayout* layout, int column, QToolButton*& editButton, QToolButton*& undoButton);

    ArtworkTagEditorWidget* _editor;
    ExtComboBox* _typeBox = nullptr;
    QToolButton* _typeEditButton = nullptr;
    QToolButton* _typeUndoButton = nullptr;
    ExtLineEdit* _descriptionField = nullptr;
    QToolButton* _descriptionEditButton = nullptr;
    QToolButton* _descriptionUndoButton = nullptr;
    QList<QLabel*> _valueLabels;
};
