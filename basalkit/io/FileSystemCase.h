#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>

// Whether the file system tells names apart by their letter case: the probe behind
// FileSystem::caseSensitivity(), and the override with which tests make it answer either way.
class FileSystemCase
{
public:
    FileSystemCase() = delete;

    // The case sensitivity probe run on the entries of the given folder (the process's answer
    // probes the root folder once). Public so that tests can run it on a folder of their own.
    static Qt::CaseSensitivity probeCaseSensitivity(QString const& dir);

    // Makes FileSystem::caseSensitivity() answer the given value instead of the probed one; a
    // value other than Qt::CaseSensitive or Qt::CaseInsensitive removes the override. Meant for
    // tests.
    static void overrideCaseSensitivity(int sensitivity);
    // The value last given to overrideCaseSensitivity, -1 when none was.
    static int overriddenCaseSensitivity();
};
