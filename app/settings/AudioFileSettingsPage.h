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

private:
    static constexpr unsigned int nameTrimmingId = 0x44dd1dc0;
    static constexpr unsigned int nameTrimmingDescriptionId = 0xf9e635a8;
    static constexpr unsigned int relatedFilesId = 0x88b5fefc;
    static constexpr unsigned int relatedFilesDescriptionId = 0x30a5ef01;
};
