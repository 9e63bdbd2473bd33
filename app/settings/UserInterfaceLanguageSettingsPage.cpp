/*
 * Offers the choice of the interface language and tells the user in two places, the page's status
 * and the editor's tip, that a restart is needed.
 */
#include "app/settings/UserInterfaceLanguageSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

CommonDialogPage::InputStatus UserInterfaceLanguageSettingsPage::inputStatus() const
{
    // The notice does not depend on whether the choice was changed, and acceptable is left at its
    // default.
    InputStatus status;
    status.notifications.append(UserNotification(MessageType::Info, UiString(restartNeededId).toString(true)));
    return status;
}

void UserInterfaceLanguageSettingsPage::createSettingWidgets()
{
    auto* editor =
        new EnumSettingEditorWidget(BrindletuneAppSettings::guiLocaleSetting, EnumSettingEditorWidget::SingleChoice, this);
    // This label is translated like the other texts of the page, unlike the two language names
    // below.
    editor->addValue(UiString(systemLanguageId).toString(true), QString());
    // The names of the languages stand in their own language.
    editor->addValue(QStringLiteral("English"), LocaleUtil::languageToCode(QLocale::English, LocaleUtil::Iso639Part1));
    // The entry's value is the two-letter ISO 639-1 code, "de" for German, and not the number of
    // the QLocale enumerator. A further language needs its own entry here.
    editor->addValue(QStringLiteral("Deutsch"), LocaleUtil::languageToCode(QLocale::German, LocaleUtil::Iso639Part1));
    addSettingWidget(editor, UiString(userInterfaceLanguageId).toString(true),
                     UiString(userInterfaceLanguageDescriptionId).toString(true) + QLatin1Char(' ') + UiString(restartNeededId).toString(true));
}
