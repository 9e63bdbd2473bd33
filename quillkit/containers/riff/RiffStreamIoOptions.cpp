/*
 * Loads and stores a block of three integer options under a common settings prefix. Both
 * directions append the same three suffixes to that prefix, so a suffix changed in one function
 * must be changed in the other too, or stored values are no longer found.
 */
#include "quillkit/containers/riff/RiffStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

RiffStreamIoOptions RiffStreamIoOptions::readFromSettings(QString const& prefix)
{
    RiffStreamIoOptions options;
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    options.id3Version = Settings::intValue(prefix + QStringLiteral("/id3Version"));
    options.id3TextEncoding = Settings::intValue(prefix + QStringLiteral("/id3TextEncoding"));
    return options;
}

void RiffStreamIoOptions::writeToSettings(RiffStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/id3Version"), options.id3Version);
    Settings::setValue(prefix + QStringLiteral("/id3TextEncoding"), options.id3TextEncoding);
}
