/*
 * Finds out by trial whether a folder's file system ignores letter case. The probe respells a
 * listed name and asks whether the respelling exists as well. An independent atomic integer holds
 * the process-wide override, -1 at the start.
 */
#include "basalkit/io/FileSystemCase.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <atomic>

namespace {

std::atomic<int> caseSensitivityOverride{-1};

} // namespace

void FileSystemCase::overrideCaseSensitivity(int sensitivity)
{
    caseSensitivityOverride.store(sensitivity, std::memory_order_relaxed);
}

int FileSystemCase::overriddenCaseSensitivity()
{
    return caseSensitivityOverride.load(std::memory_order_relaxed);
}

Qt::CaseSensitivity FileSystemCase::probeCaseSensitivity(QString const& dir)
{
    QStringList names;
    try {
        names = FileSystem::entryList_E(dir, FileSystem::allEntriesFilter, QDir::NoSort, false, false, nullptr);
    } catch (Exception const&) {
        return Qt::CaseInsensitive;
    }
    QSet<QString> const set(names.begin(), names.end());
    for (QString const& name : set) {
        for (int i = 0; i < name.size(); ++i) {
            // For "usr" and i = 0 this gives "uSR". A variant that is itself listed proves
            // nothing, so the next one is tried; the first unlisted one decides.
            QString const variant =
                name.left(i).toUpper() + name.at(i).toLower() + name.mid(i + 1).toUpper();
            if (set.contains(variant))
                continue;
            return FileSystem::exists(FileSystem::joinPath(dir, variant)) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        }
    }
    return Qt::CaseInsensitive;
}
