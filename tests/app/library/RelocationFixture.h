#pragma once

#include "tests/support/TestSupport.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryRegistry.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/app/library/LibraryTestUtil.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>
#include <functional>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// What the relocation tests share: a library in a settings file of its own, a helper process that
// relocates it and is killed on the way, and the next start.
namespace RelocationFixture {

enum class Outcome { Completed, Canceled, Failed };

inline Outcome runJob(LibraryRelocationThread& job)
{
    Outcome outcome = Outcome::Failed;
    QObject::connect(&job, &ProgressThread::completed, [&outcome] { outcome = Outcome::Completed; });
    QObject::connect(&job, &ProgressThread::canceled, [&outcome] { outcome = Outcome::Canceled; });
    job.start();
    job.wait();
    QCoreApplication::processEvents();
    return outcome;
}


inline QString journalOf(QString const& settingsFile)
{
    return LibraryRelocationJournal::pathBeside(settingsFile);
}

// The program's defaults under an empty user document, the registry read again (the texts stay
// as they are: the kill tests build and read many of these).
inline void useDefaultSettings()
{
    static QDomDocument const defaults = XmlUtil::createDocumentFromFile_E(BrindletuneAppSettings::defaultsFile);
    {
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = defaults.cloneNode(true).toDocument();
        Settings::settings()
            = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    }
    MusicLibraryRegistry::rebuild();
}

// The settings file's document in place of the user document, and the registry read from it.
inline void loadSettingsFile(QString const& settingsFile)
{
    useDefaultSettings();
    Settings::load_E(settingsFile);
    MusicLibraryRegistry::rebuild();
}

// In the helper process: relocates library 1 of the settings file to the target as the general
// page does (the job with its journal, then the new root stored), tells "ready" and "done" on the
// pipe and ends without cleaning up. With a kill point ("step" or "step:index") the process kills
// itself there.
[[noreturn]] inline void runRelocationHelper(QString const& settingsFile, QString const& target, QString const& killAt, int pipe)
{
    loadSettingsFile(settingsFile);
    MusicLibrary* library = MusicLibrary::libraryMap().value(1);
    if (!library)
        _exit(5);
    if (!killAt.isEmpty()) {
        LibraryRelocationJournal::stepHookForTests = [killAt](char const* step, int index) {
            QString const here = index < 0 ? QString::fromLatin1(step) : QStringLiteral("%1:%2").arg(QLatin1String(step)).arg(index);
            if (here == killAt)
                ::kill(::getpid(), SIGKILL);
        };
    }
    LibraryRelocationThread job(nullptr, library->rootPath, target);
    job.journalPath = journalOf(settingsFile);
    job.libraryId = library->id;
    if (::write(pipe, "ready\n", 6) != 6)
        _exit(6);
    job.start();
    job.wait();
    if (job.relocated())
        LibraryRelocationJournal::storeNewRoot(library, target, settingsFile, job.journalPath);
    if (::write(pipe, "done\n", 5) != 5)
        _exit(6);
    _exit(job.relocated() ? 0 : 4);
}

// A helper process: a child of this test process that runs runRelocationHelper; the test kills
// it, or it kills itself at its kill point.
struct RelocationHelper
{
    pid_t pid = -1;
    int output = -1;
    int status = 0;
    QByteArray received;

    RelocationHelper() = default;
    RelocationHelper(RelocationHelper const&) = delete;
    RelocationHelper& operator=(RelocationHelper const&) = delete;
    ~RelocationHelper()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            waitForEnd();
        }
        if (output >= 0)
            ::close(output);
    }

    bool start(QString const& settingsFile, QString const& target, QString const& killAt)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        std::fflush(stdout);
        std::fflush(stderr);
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            runRelocationHelper(settingsFile, target, killAt, fds[1]);
        }
        ::close(fds[1]);
        output = fds[0];
        return pid > 0;
    }

    // Reads the helper's output up to the line; false when it ends first.
    bool waitForLine(QByteArray const& line)
    {
        for (;;) {
            int const at = received.indexOf(line + '\n');
            if (at >= 0) {
                received.remove(0, at + line.size() + 1);
                return true;
            }
            pollfd ready{output, POLLIN, 0};
            if (::poll(&ready, 1, 60000) <= 0)
                return false;
            char buffer[64];
            ssize_t const count = ::read(output, buffer, sizeof buffer);
            if (count <= 0)
                return false;
            received.append(buffer, int(count));
        }
    }

    void kill() const { ::kill(pid, SIGKILL); }

    void waitForEnd()
    {
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }

    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Every entry below the folders, by absolute path, byte for byte: a file's content, a link's
// target as stored after "link:", a folder as "folder" (links not followed).
inline QMap<QString, QByteArray> entriesOf(QStringList const& folders)
{
    QMap<QString, QByteArray> entries;
    std::function<void(QString const&)> walk = [&](QString const& folder) {
        for (QString const& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            QString const path = FileSystem::joinPath(folder, name);
            struct stat info;
            if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
                continue;
            if (S_ISLNK(info.st_mode)) {
                QByteArray target(4096, 0);
                ssize_t const length = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
                entries.insert(path, "link:" + target.left(int(qMax<ssize_t>(length, 0))));
            } else if (S_ISDIR(info.st_mode)) {
                entries.insert(path, "folder");
                walk(path);
            } else {
                entries.insert(path, TestSupport::readFile(path));
            }
        }
    };
    for (QString const& folder : folders) {
        if (!folder.isEmpty())
            walk(folder);
    }
    return entries;
}

// One library in a settings file of its own: the program's layout, with the work area (the
// library's folder and its surroundings) apart from the folder of the settings.
struct KillFixture
{
    QTemporaryDir dir;
    QTemporaryDir shm{QStringLiteral("/dev/shm/library-kill-XXXXXX")};
    QString settingsFile;
    QString oldRoot;
    QString newRoot;
    // The library's files: path relative to the root, MD5 of the content.
    QMap<QString, QByteArray> files;
    // A file of the target folder that is none of the library's.
    QString foreign;

    // Folders that the snapshot holds besides the temporary ones (a file system mounted elsewhere).
    QStringList otherAreas;

    // kind: "nested" (into a subfolder of the old root), "whole" (a new folder on the same file
    // system), "merge" (an existing folder on the same file system), "other" (another file
    // system), "fromDrive" and "ontoDrive" (from and onto the folder drive, which holds a file
    // system of its own).
    bool make(QString const& kind, int fileCount, int fileSize, QString const& drive = QString())
    {
        if (!dir.isValid() || (kind == QLatin1String("other") && !shm.isValid()))
            return false;
        settingsFile = dir.filePath(QStringLiteral("config/settings.xml"));
        oldRoot = kind == QLatin1String("fromDrive") ? FileSystem::joinPath(drive, QStringLiteral("lib"))
                                                     : dir.filePath(QStringLiteral("work/lib"));
        if (kind == QLatin1String("nested"))
            newRoot = oldRoot + QStringLiteral("/Sorted/All");
        else if (kind == QLatin1String("other"))
            newRoot = shm.filePath(QStringLiteral("lib"));
        else if (kind == QLatin1String("ontoDrive"))
            newRoot = FileSystem::joinPath(drive, QStringLiteral("lib"));
        else
            newRoot = dir.filePath(QStringLiteral("work/new"));
        for (int i = 0; i < fileCount; ++i) {
            // A folder of the old root that the nested way's new root passes through, too.
            QString const name = i % 4 == 3 ? QStringLiteral("Sorted/%1.flac").arg(i)
                                            : QStringLiteral("Artists/%1/%2.flac").arg(QChar('A' + i % 3)).arg(i);
            QByteArray const bytes = QByteArray(fileSize, char('a' + i % 26)) + QByteArray::number(i);
            QDir().mkpath(QFileInfo(FileSystem::joinPath(oldRoot, name)).path());
            TestSupport::writeFile(FileSystem::joinPath(oldRoot, name), bytes);
            files.insert(name, QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        }
        if (kind == QLatin1String("merge")) {
            foreign = QStringLiteral("Artists/A/someone else's.flac");
            QDir().mkpath(newRoot + QStringLiteral("/Artists/A"));
            TestSupport::writeFile(FileSystem::joinPath(newRoot, foreign), "foreign");
        }
        useDefaultSettings();
        auto* library = new FsMusicLibrary();
        library->restoreDefaultSettings();
        library->name = QStringLiteral("Sorted Music");
        library->rootPath = oldRoot;
        library->writeToSettings();
        QDir().mkpath(FileSystem::parentDirPath(settingsFile));
        Settings::save_E(settingsFile);
        return library->id == 1;
    }

    bool startHelper(RelocationHelper& helper, QString const& killAt = QString()) const
    {
        return helper.start(settingsFile, newRoot, killAt);
    }

    // Runs the helper until it kills itself at the step; false when it ended otherwise.
    bool killedAt(QString const& step) const
    {
        RelocationHelper helper;
        if (!startHelper(helper, step))
            return false;
        helper.waitForEnd();
        return helper.killed();
    }

    // Every entry of the settings folder, the work areas and the other areas, byte for byte.
    QMap<QString, QByteArray> snapshot() const
    {
        return entriesOf(QStringList{dir.path(), shm.path()} + otherAreas);
    }

    // The root that the settings file names for the library, as the next start reads it.
    QString storedRoot() const
    {
        loadSettingsFile(settingsFile);
        MusicLibrary* library = MusicLibrary::libraryMap().value(1);
        return library ? library->rootPath : QString();
    }

    // Every file of the work areas, by absolute path (the settings folder aside).
    QMap<QString, QByteArray> everyFile() const
    {
        QMap<QString, QByteArray> all;
        for (QString const& area : {dir.filePath(QStringLiteral("work")), shm.path()}) {
            if (area.isEmpty() || !QFileInfo(area).isDir())
                continue;
            QMap<QString, QByteArray> const below = LibraryTestUtil::treeState(area);
            for (auto it = below.cbegin(); it != below.cend(); ++it)
                all.insert(FileSystem::joinPath(area, it.key()), it.value());
        }
        return all;
    }

    // After the next start: every file of the library, and nothing else, below the root the
    // settings name; no journal left. Empty when so, else what differs.
    QString checkAfterStart() const
    {
        QString const root = storedRoot();
        if (root != oldRoot && root != newRoot)
            return QStringLiteral("the settings name %1").arg(root);
        QMap<QString, QByteArray> expected;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            expected.insert(FileSystem::joinPath(root, it.key()), it.value());
        if (!foreign.isEmpty())
            expected.insert(FileSystem::joinPath(newRoot, foreign), QCryptographicHash::hash("foreign", QCryptographicHash::Md5).toHex());
        QMap<QString, QByteArray> const found = everyFile();
        if (found != expected) {
            QStringList missing;
            QStringList orphans;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                if (found.value(it.key()) != it.value())
                    missing.append(it.key());
            }
            for (auto it = found.cbegin(); it != found.cend(); ++it) {
                if (!expected.contains(it.key()))
                    orphans.append(it.key());
            }
            return QStringLiteral("the settings name %1; %2 files missing there (%3), %4 elsewhere (%5)")
                .arg(root)
                .arg(missing.size())
                .arg(missing.mid(0, 2).join(QStringLiteral(", ")))
                .arg(orphans.size())
                .arg(orphans.mid(0, 2).join(QStringLiteral(", ")));
        }
        if (QFileInfo::exists(journalOf(settingsFile)))
            return QStringLiteral("the journal is left");
        return QString();
    }
};

// Takes up what the journal names, as the next start does; the ids it logged.
inline QList<unsigned int> startAgain(QString const& settingsFile)
{
    loadSettingsFile(settingsFile);
    BufferedLogger logger;
    LibraryRelocationJournal::recoverInterrupted(settingsFile);
    QList<unsigned int> ids;
    for (LogEvent const& event : logger.events())
        ids.append(event.id());
    return ids;
}


} // namespace RelocationFixture
