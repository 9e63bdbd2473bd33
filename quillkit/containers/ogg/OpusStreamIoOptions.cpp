/*
 * Loads and stores the two Opus padding sizes as integers below a settings prefix. Both directions
 * must build the same keys: the prefix "a/b" gives "a/b/preferredPaddingSize". Negative values
 * pass through unchanged and count as 0 when a comment is written.
 */
#include "quillkit/containers/ogg/OpusStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

OpusStreamIoOptions OpusStreamIoOptions::readFromSettings(QString const& prefix)
{
    OpusStreamIoOptions options;
    options.preferredPaddingSize = Settings::intValue(prefix + QStringLiteral("/preferredPaddingSize"));
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    return options;
}

void OpusStreamIoOptions::writeToSettings(OpusStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/preferredPaddingSize"), options.preferredPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
}
