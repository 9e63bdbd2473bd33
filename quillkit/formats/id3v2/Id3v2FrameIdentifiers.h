#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <optional>

// The correspondence of ID3v2 frame identifiers between versions 2.2, 2.3 and 2.4. The reader
// brings every identifier to its 2.3 spelling, so that one set of frame handlers serves all three
// versions; the writer turns an identifier into the spelling of the version it writes.
struct Id3v2FrameIdentifiers
{
    // One frame in the three versions; an empty cell where a version has no such frame.
    struct FrameIdentifier
    {
        QString v22; // 3 characters
        QString v23; // 4 characters
        QString v24; // 4 characters

        // The cell of the major version 2, 3 or 4; empty for any other version.
        QString identifier(int majorVersion) const;
    };

    // The 104 rows in table order, built once on first use and never changed afterwards.
    static QList<FrameIdentifier> const& rows();

    // The index of the row in which any cell equals the identifier (surrounding white space
    // removed, upper-cased); -1 when none does. An empty identifier matches no row.
    static int findRow(QString const& identifier);

    // The identifier as the reader dispatches on it: the row's 2.3 cell when a row matches and
    // that cell is set, else the identifier with surrounding white space removed, case unchanged.
    static QString readIdentifier(QString const& identifier);

    // The cell of the major version in the matching row (empty: the frame does not exist in that
    // version and is not written); no value when no row matches, in which case the writer decides
    // by the identifier's own syntax.
    static std::optional<QString> versionIdentifier(QString const& identifier, int majorVersion);
};
