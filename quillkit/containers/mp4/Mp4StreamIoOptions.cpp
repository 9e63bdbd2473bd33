/*
 * Stores the two padding sizes as integers under a caller's key prefix and reads them back; both
 * functions spell the key names separately, so renaming one means renaming its twin, or saved
 * values are not found.
 */
#include "quillkit/containers/mp4/Mp4StreamIoOptions.h"

#include "basalkit/xml/Settings.h"

Mp4StreamIoOptions Mp4StreamIoOptions::readFromSettings(QString const& prefix)
{
    Mp4StreamIoOptions options;
    options.preferredPaddingSize = Settings::intValue(prefix + QStringLiteral("/preferredPaddingSize"));
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    return options;
}

void Mp4StreamIoOptions::writeToSettings(Mp4StreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/preferredPaddingSize"), options.preferredPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
}
