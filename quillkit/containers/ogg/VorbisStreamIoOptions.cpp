/*
 * Loads and stores the Vorbis write option, the cover art type, under a key built from the prefix;
 * reading and writing must agree on that key.
 */
#include "quillkit/containers/ogg/VorbisStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

VorbisStreamIoOptions VorbisStreamIoOptions::readFromSettings(QString const& prefix)
{
    VorbisStreamIoOptions options;
    options.coverArtType = Settings::intValue(prefix + QStringLiteral("/coverArtType"));
    return options;
}

void VorbisStreamIoOptions::writeToSettings(VorbisStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/coverArtType"), options.coverArtType);
}
