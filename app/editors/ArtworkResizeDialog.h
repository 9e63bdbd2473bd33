#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class ArtworkTagEditorWidget;
class ExtSpinBox;
class QCheckBox;
class QLabel;
class QRadioButton;

// Resizes the album cover at the editor's current position in every selected file, in pixels or
// percent, optionally keeping the aspect ratio and only shrinking. Every result is encoded once from
// the pixels as loaded, so repeated runs do not add up losses. Changes only the editor's state.
class ArtworkResizeDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit ArtworkResizeDialog(ArtworkTagEditorWidget* editor);

    CommonDialogPage::InputStatus inputStatus() const override;

    // Builds, runs and deletes the dialog for the editor's current position; an accepted run ends
    // the editor's edit.
    static void run(ArtworkTagEditorWidget* editor);

    QRadioButton* pixelsButton() const { return _pixels; }
    QRadioButton* percentButton() const { return _percent; }
    QCheckBox* onlyShrinkBox() const { return _onlyShrink; }
    QCheckBox* keepAspectBox() const { return _keepAspect; }
    QLabel* firstLabel() const { return _firstLabel; }
    QLabel* secondLabel() const { return _secondLabel; }
    ExtSpinBox* firstField() const { return _firstField; }
    ExtSpinBox* secondField() const { return _secondField; }

public slots:
    void resizeModeChanged();
    void inputValueChanged();
    void accept() override;

private:
    void setValues(int first, int second);

    ArtworkTagEditorWidget* _editor;
    int _largestWidth = -1;
    int _largestHeight = -1;
    bool _uniformSize = false;
    bool _updating = false;
    QRadioButton* _pixels = nullptr;
    QRadioButton* _percent = nullptr;
    QCheckBox* _onlyShrink = nullptr;
    QCheckBox* _keepAspect = nullptr;
    QLabel* _firstLabel = nullptr;
    QLabel* _secondLabel = nullptr;
    ExtSpinBox* _firstField = nullptr;
    ExtSpinBox* _secondField = nullptr;
    QString _notice;
};
