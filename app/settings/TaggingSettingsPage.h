#pragma once

#include "facetkit/dialogs/CommonDialogSettingsPage.h"

class UiString;

// The base of the pages of the tagging options: the editors that several formats share, each
// stored under the page's prefix ("tagging" or "tagging/<format>"), '/' and the option's key.
class TaggingSettingsPage : public CommonDialogSettingsPage
{
    Q_OBJECT

public:
    // The largest padding a page offers: 16 MiB.
    static constexpr int maximumPaddingSize = 0x1000000;

    using CommonDialogSettingsPage::CommonDialogSettingsPage;

protected:
    QString settingKey(QString const& name) const;

    // A check box whose label is also its title.
    void addBooleanEditor(QString const& key, unsigned int titleId, unsigned int tipId);
    void addPreferredPaddingSizeEditor(QString const& name);
    void addMaximumPaddingSizeEditor(QString const& name);
    // ID3 versions 2.2, 2.3 and 4 as 2, 3 and 4.
    void addId3VersionEditor(QString const& name);
    // The seven ID3v2 text encodings; the tip names the tag.
    void addId3TextEncodingEditor(QString const& name, UiString const& tagName);
    // The three ID3v1 encodings, numbered on their own.
    void addId3v1TextEncodingEditor(QString const& name);
    // How album covers are stored in Vorbis comments; the tip names the format.
    void addCoverArtTypeEditor(QString const& name, UiString const& formatName);

private:
    void addPaddingSizeEditor(QString const& name, unsigned int titleId, unsigned int tipId);

    static constexpr unsigned int preferredPaddingSizeId = 0x08ff2616;
    static constexpr unsigned int preferredPaddingSizeDescriptionId = 0x9e401c80;
    static constexpr unsigned int maximumPaddingSizeId = 0x1db8ad17;
    static constexpr unsigned int maximumPaddingSizeDescriptionId = 0xf711c5a1;
    static constexpr unsigned int id3v22Id = 0xe5f3c246;
    static constexpr unsigned int id3v23Id = 0x347bd730;
    static constexpr unsigned int id3v24Id = 0xf8d6c5c7;
    static constexpr unsigned int id3VersionId = 0x978aa42b;
    static constexpr unsigned int id3VersionDescriptionId = 0x11ce3bd8;
    static constexpr unsigned int id3TextEncodingId = 0xfcf0d50e;
    static constexpr unsigned int id3TextEncodingDescriptionId = 0x98c4e5c4;
    static constexpr unsigned int latin1Id = 0x363c8f2e;
    static constexpr unsigned int utf8Id = 0xf709a3f5;
    static constexpr unsigned int latin1OrUtf8Id = 0x95253045;
    static constexpr unsigned int id3v1Id = 0x3357e1ca;
    static constexpr unsigned int noneId = 0x17fe2e04;
    static constexpr unsigned int pictureBlockId = 0x49308c21;
    static constexpr unsigned int coverArtFieldId = 0xc76b97e2;
    static constexpr unsigned int coverFormatId = 0x2ef2d3f0;
    static constexpr unsigned int coverFormatDescriptionId = 0xe9fb5c37;
};
