/*
 * Loads and stores the two FLAC padding sizes as integers, building the same two keys in both
 * directions so that a written value is found again.
 */
#include "quillkit/containers/flac/FlacStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

FlacStreamIoOptions FlacStreamIoOptions::readFromSettings(QString const& prefix)
{
    FlacStreamIoOptions options;
    // The slash is added here, so prefix comes without one: "a/flac" gives
    // "a/flac/preferredPaddingSize".
    options.preferredPaddingSize = Settings::intValue(prefix + QStringLiteral("/preferredPaddingSize"));
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    return options;
}

void FlacStreamIoOptions::writeToSettings(FlacStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/preferredPaddingSize"), options.preferredPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
}
