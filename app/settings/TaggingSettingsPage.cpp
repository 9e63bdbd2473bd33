#include "app/settings/TaggingSettingsPage.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"

namespace {

QString taggingPageText(unsigned int id)
{
    return UiString(id).toString(true);
}

} // namespace

QString TaggingSettingsPage::settingKey(QString const& name) const
{
    return keyPrefix + QLatin1Char('/') + name;
}

void TaggingSettingsPage::addBooleanEditor(QString const& key, unsigned int titleId, unsigned int tipId)
{
    addSettingWidget(new BooleanSettingEditorWidget(key, taggingPageText(titleId), this), taggingPageText(titleId), taggingPageText(tipId));
}

void TaggingSettingsPage::addPaddingSizeEditor(QString const& name, unsigned int titleId, unsigned int tipId)
{
    auto* editor = new ByteSizeSettingEditorWidget(settingKey(name), this);
    addSettingWidget(editor, taggingPageText(titleId), taggingPageText(tipId));
    editor->editor->setRange(0, maximumPaddingSize);
}

void TaggingSettingsPage::addPreferredPaddingSizeEditor(QString const& name)
{
    addPaddingSizeEditor(name, 0x08ff2616, 0x9e401c80);
}

void TaggingSettingsPage::addMaximumPaddingSizeEditor(QString const& name)
{
    addPaddingSizeEditor(name, 0x1db8ad17, 0xf711c5a1);
}

void TaggingSettingsPage::addId3VersionEditor(QString const& name)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    editor->addValue(taggingPageText(0xe5f3c246), 2);
    editor->addValue(taggingPageText(0x347bd730), 3);
    editor->addValue(taggingPageText(0xf8d6c5c7), 4);
    addSettingWidget(editor, taggingPageText(0x978aa42b), taggingPageText(0x11ce3bd8));
}

void TaggingSettingsPage::addId3TextEncodingEditor(QString const& name, UiString const& tagName)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    for (int encoding = 0; encoding <= 6; ++encoding)
        editor->addValue(toUiString(static_cast<Id3v2TextEncoding>(encoding)).toString(true), encoding);
    addSettingWidget(editor, taggingPageText(0xfcf0d50e), UiString(0x98c4e5c4).arg(tagName.toString(false)).toString(true));
}

void TaggingSettingsPage::addId3v1TextEncodingEditor(QString const& name)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    editor->addValue(taggingPageText(0x363c8f2e), 0);
    editor->addValue(taggingPageText(0xf709a3f5), 1);
    editor->addValue(taggingPageText(0x95253045), 2);
    addSettingWidget(editor, taggingPageText(0xfcf0d50e),
                     UiString(0x98c4e5c4).arg(UiString(0x3357e1ca).toString(false)).toString(true));
}

void TaggingSettingsPage::addCoverArtTypeEditor(QString const& name, UiString const& formatName)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    editor->addValue(taggingPageText(0x17fe2e04), 0);
    editor->addValue(taggingPageText(0x49308c21), 1);
    editor->addValue(taggingPageText(0xc76b97e2), 2);
    addSettingWidget(editor, taggingPageText(0x2ef2d3f0), UiString(0xe9fb5c37).arg(formatName.toString(false)).toString(true));
}
