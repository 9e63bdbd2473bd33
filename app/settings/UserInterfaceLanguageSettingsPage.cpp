#include "app/settings/UserInterfaceLanguageSettingsPage.h"

#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/LocaleUtil.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"

CommonDialogPage::InputStatus UserInterfaceLanguageSettingsPage::inputStatus() const
{
    InputStatus status;
    status.notifications.append(UserNotification(MessageType::Info, UiString(0xb7fcacea).toString(true)));
    return status;
}

void UserInterfaceLanguageSettingsPage::createSettingWidgets()
{
    auto* editor =
        new EnumSettingEditorWidget(BrindletuneAppSettings::guiLocaleSetting, EnumSettingEditorWidget::SingleChoice, this);
    editor->addValue(UiString(0x412c3ae7).toString(true), QString());
    // The names of the languages stand in their own language.
    editor->addValue(QStringLiteral("English"), LocaleUtil::languageToCode(QLocale::English, LocaleUtil::Iso639Part1));
    editor->addValue(QStringLiteral("Deutsch"), LocaleUtil::languageToCode(QLocale::German, LocaleUtil::Iso639Part1));
    addSettingWidget(editor, UiString(0x57152b82).toString(true),
                     UiString(0x7ef30b30).toString(true) + QLatin1Char(' ') + UiString(0xb7fcacea).toString(true));
}
