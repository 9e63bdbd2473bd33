/*
 * Loads and stores the ID3v2 write options as six settings values, each under the prefix, a slash
 * and a fixed key. Both directions spell the keys out themselves, so a key changed in one must
 * change in the other and in the key constants of Id3v2TagIo.
 */
#include "quillkit/formats/id3v2/Id3v2TagIoOptions.h"

#include "basalkit/xml/Settings.h"

// The prefix comes without a trailing slash: "a/b" reads "a/b/version".
Id3v2TagIoOptions Id3v2TagIoOptions::readFromSettings(QString const& prefix)
{
    Id3v2TagIoOptions options;
    options.version = Settings::intValue(prefix + QStringLiteral("/version"));
    options.textEncoding = Settings::intValue(prefix + QStringLiteral("/textEncoding"));
    options.useUnsync = Settings::boolValue(prefix + QStringLiteral("/useUnsync"));
    options.useIncompatibleItunesTags = Settings::boolValue(prefix + QStringLiteral("/iTunesTags"));
    options.preferredPaddingSize = Settings::intValue(prefix + QStringLiteral("/preferredPaddingSize"));
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    return options;
}

void Id3v2TagIoOptions::writeToSettings(Id3v2TagIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/version"), options.version);
    // Stored as the enumerator's number, 6 for Latin1OrUtf16Be, so renumbering Id3v2TextEncoding
    // would change what saved settings mean.
    Settings::setValue(prefix + QStringLiteral("/textEncoding"), options.textEncoding);
    Settings::setValue(prefix + QStringLiteral("/useUnsync"), options.useUnsync);
    Settings::setValue(prefix + QStringLiteral("/iTunesTags"), options.useIncompatibleItunesTags);
    Settings::setValue(prefix + QStringLiteral("/preferredPaddingSize"), options.preferredPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
}
