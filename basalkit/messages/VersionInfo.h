#pragma once

#include <QtCore/QString>

// A version number of three parts, compared by major, then minor, then patch.
class VersionInfo
{
public:
    constexpr VersionInfo(int majorVersion = 0, int minorVersion = 0, int patchVersion = 0) noexcept
        : _major(majorVersion)
        , _minor(minorVersion)
        , _patch(patchVersion)
    {
    }
    // The first three "."-separated parts as decimal numbers; a missing part, or one that is no
    // number, gives 0. Further parts are ignored.
    explicit VersionInfo(QString const& text);

    constexpr int majorVersion() const noexcept { return _major; }
    constexpr int minorVersion() const noexcept { return _minor; }
    constexpr int patchVersion() const noexcept { return _patch; }
    // "major.minor.patch"
    QString toString() const;

    friend constexpr bool operator<(VersionInfo const& a, VersionInfo const& b) noexcept
    {
        if (a._major != b._major)
            return a._major < b._major;
        if (a._minor != b._minor)
            return a._minor < b._minor;
        return a._patch < b._patch;
    }
    friend constexpr bool operator>(VersionInfo const& a, VersionInfo const& b) noexcept { return b < a; }
    friend constexpr bool operator<=(VersionInfo const& a, VersionInfo const& b) noexcept { return !(b < a); }
    friend constexpr bool operator>=(VersionInfo const& a, VersionInfo const& b) noexcept { return !(a < b); }
    friend constexpr bool operator==(VersionInfo const& a, VersionInfo const& b) noexcept
    {
        return a._major == b._major && a._minor == b._minor && a._patch == b._patch;
    }
    friend constexpr bool operator!=(VersionInfo const& a, VersionInfo const& b) noexcept { return !(a == b); }

private:
    int _major;
    int _minor;
    int _patch;
};
