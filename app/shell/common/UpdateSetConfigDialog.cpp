/*
 * Shows a hosted list editor with an explanatory note and, on OK, writes the edited sets to the
 * settings and then the settings to disk. OK closes the dialog only when the file could be saved,
 * and a static counter records each such save for other dialogs.
 */
#include "app/shell/common/UpdateSetConfigDialog.h"

#include "app/model/BrindletuneAppSettings.h"
#include "app/shell/common/UpdateSetListSettingEditorWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IconProvider.h"

UpdateSetConfigDialog::UpdateSetConfigDialog(QWidget* parent, Qt::WindowFlags flags)
    : CommonDialog(parent, flags)
    , _settingsPath(BrindletuneAppSettings::configFile())
{
    setWindowIcon(IconProvider::icon("editTag"));
    setWindowTitle(UiString(configureUpdateSetsId).toString(true));
}

QSize UpdateSetConfigDialog::sizeHint() const
{
    return {800, 600};
}

CommonDialogPage::InputStatus UpdateSetConfigDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    status.notifications.append(UserNotification(MessageType::Info, UiString(updateSetsExplanationId).toString(true)));
    return status;
}

void UpdateSetConfigDialog::accept()
{
    if (listEditor)
        listEditor->writeSetting();
    // The logger is set up before the save so that it can collect what the save reports. On
    // failure the dialog stays open, so OK can be tried again.
    BufferedLogger logger;
    if (!BrindletuneAppSettings::saveSettingsFile(_settingsPath, settingsSaveFailedId)) {
        LogMessageDialog::showDialog(&logger, this);
        return;
    }
    ++_saveCount;
    CommonDialog::accept();
}
