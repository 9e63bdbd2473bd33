/*
 * Keeps the picture style in the settings as one integer; reading and writing must build the same
 * key from the prefix.
 */
#include "quillkit/formats/vorbis/VorbisCommentTagIoOptions.h"

#include "basalkit/xml/Settings.h"

VorbisCommentTagIoOptions VorbisCommentTagIoOptions::readFromSettings(QString const& prefix)
{
    VorbisCommentTagIoOptions options;
    options.coverArtType =
        static_cast<VorbisCommentCoverArtType>(Settings::intValue(prefix + QStringLiteral("/coverArtType")));
    return options;
}

void VorbisCommentTagIoOptions::writeToSettings(VorbisCommentTagIoOptions const& options,
                                                QString const& prefix)
{
    // The enumerator's number is stored, CoverArt as 2, so renumbering the enum would change what
    // saved settings mean.
    Settings::setValue(prefix + QStringLiteral("/coverArtType"), static_cast<int>(options.coverArtType));
}
