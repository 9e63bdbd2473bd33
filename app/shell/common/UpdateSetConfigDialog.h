#pragma once

#include "facetkit/dialogs/CommonDialog.h"

class UpdateSetListSettingEditorWidget;

// Edits the user's named update sets; OK writes them and saves the settings file at once, so
// they are kept even when a dialog around it is cancelled later.
class UpdateSetConfigDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit UpdateSetConfigDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    QSize sizeHint() const override;
    CommonDialogPage::InputStatus inputStatus() const override;

    // Re-evaluates the notifications and buttons.
    void refresh() { updateDialogGui(); }

    // How often any such dialog has saved the settings file in this process; a dialog that
    // discards its own changes on cancel checks it to keep the saved update sets.
    static int saveCount() { return _saveCount; }

    // The hosted list editor (set by whoever builds the dialog).
    UpdateSetListSettingEditorWidget* listEditor = nullptr;

public slots:
    void accept() override;

private:
    inline static int _saveCount = 0;
    QString const _settingsPath;

    static constexpr unsigned int configureUpdateSetsId = 0xf77df98b;
    static constexpr unsigned int updateSetsExplanationId = 0xf2cb90da;
    static constexpr unsigned int settingsSaveFailedId = 0xa4696b07;
};
