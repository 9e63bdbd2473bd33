#pragma once

#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QList>

class ArtworkTagEditorWidget;
class QGroupBox;
class QRadioButton;
class SliderSelector;

// Re-encodes the album cover at the editor's current position in every selected file in another
// image format and/or quality, from the pixels as loaded and at the cover's current size. A cover
// stored in an image file of its own follows the format with its file name extension. Changes only
// the editor's state.
class ArtworkConverterDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit ArtworkConverterDialog(ArtworkTagEditorWidget* editor);

    CommonDialogPage::InputStatus inputStatus() const override;

    // Builds, runs and deletes the dialog for the editor's current position; an accepted run ends
    // the editor's edit.
    static void run(ArtworkTagEditorWidget* editor);
    // Whether the image writer of the format has a quality setting; asked once per format.
    static bool supportsQuality(QString const& format);

    QRadioButton* keepFormatButton() const { return _keepFormat; }
    QList<QRadioButton*> const& formatButtons() const { return _formatButtons; }
    QGroupBox* qualityGroup() const { return _qualityGroup; }
    QRadioButton* keepQualityButton() const { return _keepQuality; }
    QRadioButton* defaultQualityButton() const { return _defaultQuality; }
    QRadioButton* userQualityButton() const { return _userQuality; }
    SliderSelector* qualitySelector() const { return _qualitySelector; }

public slots:
    void refresh();
    void accept() override;

private:
    ArtworkTagEditorWidget* _editor;
    bool _coversSupportQuality = false;
    QRadioButton* _keepFormat = nullptr;
    QList<QRadioButton*> _formatButtons;
    QGroupBox* _qualityGroup = nullptr;
    QRadioButton* _keepQuality = nullptr;
    QRadioButton* _defaultQuality = nullptr;
    QRadioButton* _userQuality = nullptr;
    SliderSelector* _qualitySelector = nullptr;
    QString _notice;
    QString _qualityNotice;
};
