/*
 * Builds the editors that the tagging pages share and hands each to addSettingWidget with its
 * title and tip. A derived page calls the add methods it needs from createSettingWidgets. They
 * take a bare option name and complete it with settingKey, except addBooleanEditor, which takes a
 * finished key. The choice editors pair a translated label with the number that stands for it in
 * the setting, so a number that is already in use must keep its meaning.
 */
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

// With the prefix "tagging" and the name "writtenTagTypes" this gives "tagging/writtenTagTypes"; a
// name that already has the prefix would get it twice.
QString TaggingSettingsPage::settingKey(QString const& name) const
{
    return keyPrefix + QLatin1Char('/') + name;
}

// Uses the key as it is, so that a page can also edit an option outside its prefix.
void TaggingSettingsPage::addBooleanEditor(QString const& key, unsigned int titleId, unsigned int tipId)
{
    addSettingWidget(new BooleanSettingEditorWidget(key, taggingPageText(titleId), this), taggingPageText(titleId), taggingPageText(tipId));
}

void TaggingSettingsPage::addPaddingSizeEditor(QString const& name, unsigned int titleId, unsigned int tipId)
{
    auto* editor = new ByteSizeSettingEditorWidget(settingKey(name), this);
    addSettingWidget(editor, taggingPageText(titleId), taggingPageText(tipId));
    // Both padding options get the same range, 0 to 0x1000000 = 16,777,216 bytes.
    editor->editor->setRange(0, maximumPaddingSize);
}

void TaggingSettingsPage::addPreferredPaddingSizeEditor(QString const& name)
{
    addPaddingSizeEditor(name, preferredPaddingSizeId, preferredPaddingSizeDescriptionId);
}

void TaggingSettingsPage::addMaximumPaddingSizeEditor(QString const& name)
{
    addPaddingSizeEditor(name, maximumPaddingSizeId, maximumPaddingSizeDescriptionId);
}

void TaggingSettingsPage::addId3VersionEditor(QString const& name)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    // The value is the number after "2." in the version, so 3 stands for ID3v2.3.
    editor->addValue(taggingPageText(id3v22Id), 2);
    editor->addValue(taggingPageText(id3v23Id), 3);
    editor->addValue(taggingPageText(id3v24Id), 4);
    addSettingWidget(editor, taggingPageText(id3VersionId), taggingPageText(id3VersionDescriptionId));
}

void TaggingSettingsPage::addId3TextEncodingEditor(QString const& name, UiString const& tagName)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    // The loop number is both the enumerator that names the entry and the value of the entry. A
    // further enumerator of Id3v2TextEncoding appears here only when the bound is raised.
    for (int encoding = 0; encoding <= 6; ++encoding)
        editor->addValue(toUiString(static_cast<Id3v2TextEncoding>(encoding)).toString(true), encoding);
    addSettingWidget(editor, taggingPageText(id3TextEncodingId), UiString(id3TextEncodingDescriptionId).arg(tagName.toString(false)).toString(true));
}

void TaggingSettingsPage::addId3v1TextEncodingEditor(QString const& name)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    // Written out instead of cast from Id3v2TextEncoding, because these numbers are a separate
    // set: 2 is the choice "Latin-1 or UTF-8" here.
    editor->addValue(taggingPageText(latin1Id), 0);
    editor->addValue(taggingPageText(utf8Id), 1);
    editor->addValue(taggingPageText(latin1OrUtf8Id), 2);
    addSettingWidget(editor, taggingPageText(id3TextEncodingId),
                     UiString(id3TextEncodingDescriptionId).arg(UiString(id3v1Id).toString(false)).toString(true));
}

void TaggingSettingsPage::addCoverArtTypeEditor(QString const& name, UiString const& formatName)
{
    auto* editor = new EnumSettingEditorWidget(settingKey(name), EnumSettingEditorWidget::SingleChoice, this);
    // The order of the entries is free, but each number has to match what the format's code reads
    // under this key.
    editor->addValue(taggingPageText(noneId), 0);
    editor->addValue(taggingPageText(pictureBlockId), 1);
    editor->addValue(taggingPageText(coverArtFieldId), 2);
    addSettingWidget(editor, taggingPageText(coverFormatId), UiString(coverFormatDescriptionId).arg(formatName.toString(false)).toString(true));
}
