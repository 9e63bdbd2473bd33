/*
 * Loads and stores the Speex write option, the cover art type; reading and writing build the same
 * key from the prefix, so a change must touch both.
 */
#include "quillkit/containers/ogg/SpeexStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

SpeexStreamIoOptions SpeexStreamIoOptions::readFromSettings(QString const& prefix)
{
    SpeexStreamIoOptions options;
    options.coverArtType = Settings::intValue(prefix + QStringLiteral("/coverArtType"));
    return options;
}

void SpeexStreamIoOptions::writeToSettings(SpeexStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/coverArtType"), options.coverArtType);
}
