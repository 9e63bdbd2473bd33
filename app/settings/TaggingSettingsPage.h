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
};
