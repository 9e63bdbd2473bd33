#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

// What applies whenever audio files are renamed, copied or moved: the trimming of generated names
// and the suffixes of the related files that go along.
class AudioFileSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    using CommonDialogSettingsPage::CommonDialogSettingsPage;

    void createSettingWidgets() override;
};
