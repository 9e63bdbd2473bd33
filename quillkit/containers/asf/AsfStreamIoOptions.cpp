/*
 * Loads and saves the ASF write options under a settings path that the caller passes; the two
 * functions use the same keys, so a block written under one prefix is read back from it.
 */
#include "quillkit/containers/asf/AsfStreamIoOptions.h"

#include "basalkit/xml/Settings.h"

AsfStreamIoOptions AsfStreamIoOptions::readFromSettings(QString const& prefix)
{
    AsfStreamIoOptions options;
    options.preferredPaddingSize = Settings::intValue(prefix + QStringLiteral("/preferredPaddingSize"));
    options.maximumPaddingSize = Settings::intValue(prefix + QStringLiteral("/maximumPaddingSize"));
    // This key is shorter than the field's name and must be spelt alike here, in writeToSettings
    // and in AsfStreamIo::writeTrackAndDiscCountSeparatelySetting.
    options.writeTrackAndDiscCountSeparately =
        Settings::boolValue(prefix + QStringLiteral("/writeCountSeparately"));
    return options;
}

void AsfStreamIoOptions::writeToSettings(AsfStreamIoOptions const& options, QString const& prefix)
{
    Settings::setValue(prefix + QStringLiteral("/preferredPaddingSize"), options.preferredPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/maximumPaddingSize"), options.maximumPaddingSize);
    Settings::setValue(prefix + QStringLiteral("/writeCountSeparately"),
                       options.writeTrackAndDiscCountSeparately);
}
