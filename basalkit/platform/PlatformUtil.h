#pragma once

#include <QtCore/QString>

// The machine and system identification the web-service client sends. Linux implementation.
// The raw identifiers never leave this class except through machineIdentifier(), a salted one-way
// digest; none of them is ever logged or stored.
class PlatformUtil
{
public:
    PlatformUtil() = delete;

    using Source = QString (*)();

    // The processor's vendor and model as /proc/cpuinfo names them; empty when it cannot be read.
    static QString cpuIdentifier();
    // The system's machine id (/etc/machine-id) and the UUID of the root file system; empty when
    // neither can be read.
    static QString driveIdentifier();
    // A salted SHA-256 digest of both identifiers, its first 24 bytes as 48 lowercase hexadecimal
    // digits; empty when neither identifier could be read. Stable for one machine.
    static QString machineIdentifier();
    // The operating system's descriptive name and version (QSysInfo::prettyProductName()),
    // computed once per process.
    static QString operatingSystemIdentifier();

    // Replace the readers behind cpuIdentifier and driveIdentifier (null restores the system's).
    // Meant for tests.
    static void setCpuIdentifierSource(Source source);
    static void setDriveIdentifierSource(Source source);

    // The system's own readers, whatever source is installed.
    static QString systemCpuIdentifier();
    static QString systemDriveIdentifier();
};
