#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class ColumnsSettingEditorWidget;

// The columns of the main table in their order. The file name column cannot be left out.
class UserInterfaceColumnsSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    inline static QString const id = QStringLiteral("userInterfaceColumns");

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    // Not acceptable while the edited list lacks the file name.
    InputStatus inputStatus() const override;
    void createSettingWidgets() override;

    ColumnsSettingEditorWidget* columnsEditor = nullptr;

private:
    static constexpr unsigned int columnAlwaysVisibleId = 0xd81f9c5f;
    static constexpr unsigned int fileNameId = 0x349a3bb8;
    static constexpr unsigned int columnsId = 0xddef22b9;
    static constexpr unsigned int columnsDescriptionId = 0x5c80eef1;
};
