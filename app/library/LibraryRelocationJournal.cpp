/*
 * Turns the record of a library move into a small XML file and back, and stores the library's root
 * when a move ends. Writer and reader share one set of element names and two tables of value
 * names, so both sides change together. Writing replaces the journal as a whole, and reading hands
 * out a record only when its required fields and its paths pass the checks. Storing works across
 * two files, settings first and journal second, so a process stopped between them still leaves a
 * record for the next start.
 */
#include "app/library/LibraryRelocationJournal.h"
#include "app/library/MusicLibrary.h"
#include "app/model/BrindletuneAppSettings.h"

#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/xml/Settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <sys/stat.h>

namespace {

using Strategy = LibraryRelocationThread::Strategy;
using Step = LibraryRelocationJournal::Step;

QString const journalRootElement = QStringLiteral("relocation");
QString const journalLibraryElement = QStringLiteral("library");
QString const journalOldRootElement = QStringLiteral("oldRoot");
QString const journalNewRootElement = QStringLiteral("newRoot");
QString const journalStrategyElement = QStringLiteral("strategy");
QString const journalDetourElement = QStringLiteral("detour");
QString const journalStepElement = QStringLiteral("step");
QString const journalOldMountElement = QStringLiteral("oldMount");
QString const journalNewMountElement = QStringLiteral("newMount");
QString const journalNewRootMadeElement = QStringLiteral("newRootMade");

// These words are the file format: changing one makes a journal left by an earlier run unreadable.
// Strategy::None has no entry, so it would be written as an empty element, which read() refuses.
QList<QPair<Strategy, QString>> const& relocationStrategyNames()
{
    static QList<QPair<Strategy, QString>> const names{{Strategy::Nested, QStringLiteral("nested")},
                                                        {Strategy::WholeFolder, QStringLiteral("wholeFolder")},
                                                        {Strategy::EntryByEntry, QStringLiteral("entryByEntry")}};
    return names;
}

QList<QPair<Step, QString>> const& relocationStepNames()
{
    static QList<QPair<Step, QString>> const names{{Step::Moving, QStringLiteral("moving")},
                                                    {Step::Detoured, QStringLiteral("detoured")},
                                                    {Step::Restoring, QStringLiteral("restoring")},
                                                    {Step::Moved, QStringLiteral("moved")}};
    return names;
}

template<typename T>
QString relocationNameOf(QList<QPair<T, QString>> const& names, T value)
{
    for (auto const& pair : names) {
        if (pair.first == value)
            return pair.second;
    }
    return QString();
}

// The result says whether the name is known; for an unknown name, value keeps what it held.
template<typename T>
bool relocationValueOf(QList<QPair<T, QString>> const& names, QString const& name, T& value)
{
    for (auto const& pair : names) {
        if (pair.second == name) {
            value = pair.first;
            return true;
        }
    }
    return false;
}

} // namespace

bool LibraryRelocationJournal::Record::isOf(QString const& from, QString const& to) const
{
    Qt::CaseSensitivity const cs = FileSystem::caseSensitivity();
    // Only the arguments are cleaned here, so the record's own roots must already be clean, as
    // read() leaves them.
    return QString::compare(oldRoot, FileSystem::cleanPath(from), cs) == 0
        && QString::compare(newRoot, FileSystem::cleanPath(to), cs) == 0;
}

QString LibraryRelocationJournal::pathBeside(QString const& settingsFile)
{
    return FileSystem::joinPath(FileSystem::parentDirPath(settingsFile), QStringLiteral("relocation.xml"));
}

void LibraryRelocationJournal::write_E(QString const& path, Record const& record)
{
    // The document is built in memory first, so that its full size is known when the file is
    // written.
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(journalRootElement);
    writer.writeTextElement(journalLibraryElement, QString::number(record.libraryId));
    writer.writeTextElement(journalOldRootElement, record.oldRoot);
    writer.writeTextElement(journalNewRootElement, record.newRoot);
    writer.writeTextElement(journalStrategyElement, relocationNameOf(relocationStrategyNames(), record.strategy));
    // Optional fields are left out when empty, and read() then keeps the defaults of Record for
    // them.
    if (!record.detour.isEmpty())
        writer.writeTextElement(journalDetourElement, record.detour);
    writer.writeTextElement(journalStepElement, relocationNameOf(relocationStepNames(), record.step));
    if (!record.oldMount.isEmpty())
        writer.writeTextElement(journalOldMountElement, record.oldMount);
    if (!record.newMount.isEmpty())
        writer.writeTextElement(journalNewMountElement, record.newMount);
    if (record.newRootMade)
        writer.writeTextElement(journalNewRootMadeElement, QStringLiteral("true"));
    writer.writeEndElement();
    writer.writeEndDocument();
    QDir().mkpath(FileSystem::parentDirPath(path));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening,
    // writing or committing fails, an earlier journal at this path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(journalWriteFailedId, {QDir::toNativeSeparators(path), file.errorString()});
}

bool LibraryRelocationJournal::read(QString const& path, Record& record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement() || reader.name() != journalRootElement)
        return false;
    // Filled separately so that the caller's record is untouched whenever false is returned.
    Record result;
    bool hasStrategy = false;
    bool hasStep = false;
    bool hasId = false;
    // An unknown element with plain text is skipped, while one with child elements is an error for
    // readElementText(). If an element occurs twice the last one counts, for its flag too: a valid
    // step followed by an unknown one leaves hasStep false.
    while (reader.readNextStartElement()) {
        QStringRef const name = reader.name();
        QString const text = reader.readElementText();
        if (name == journalLibraryElement)
            result.libraryId = text.toInt(&hasId);
        else if (name == journalOldRootElement)
            result.oldRoot = text;
        else if (name == journalNewRootElement)
            result.newRoot = text;
        else if (name == journalStrategyElement)
            hasStrategy = relocationValueOf(relocationStrategyNames(), text, result.strategy);
        else if (name == journalDetourElement)
            result.detour = text;
        else if (name == journalStepElement)
            hasStep = relocationValueOf(relocationStepNames(), text, result.step);
        else if (name == journalOldMountElement)
            result.oldMount = text;
        else if (name == journalNewMountElement)
            result.newMount = text;
        else if (name == journalNewRootMadeElement)
            result.newRootMade = text == QLatin1String("true");
    }
    // Its paths are used cleaned, as the relocation writes them.
    for (QString* path : {&result.oldRoot, &result.newRoot, &result.detour, &result.oldMount, &result.newMount}) {
        // An empty path means that the field was not given and must stay empty for the checks
        // below.
        if (!path->isEmpty())
            *path = FileSystem::cleanPath(*path);
    }
    // The loop ends in the same way at the root's end tag and at a parse error, so a file cut
    // short is noticed only through hasError(). The optional paths may be empty, but one that is
    // given must be absolute.
    if (reader.hasError() || !hasId || !hasStrategy || !hasStep || !FileSystem::isAbsolute(result.oldRoot)
        || !FileSystem::isAbsolute(result.newRoot) || (!result.detour.isEmpty() && !FileSystem::isAbsolute(result.detour))
        || (!result.oldMount.isEmpty() && !FileSystem::isAbsolute(result.oldMount))
        || (!result.newMount.isEmpty() && !FileSystem::isAbsolute(result.newMount)))
        return false;
    record = result;
    return true;
}

void LibraryRelocationJournal::remove(QString const& path)
{
    QFile::remove(path);
}

QString LibraryRelocationJournal::mountFolderOf(QString const& path)
{
    QString folder = FileSystem::cleanPath(path);
    struct stat info;
    // A path that does not exist yet is judged by its nearest existing folder, since that is where
    // it would be made. This also leaves that folder's device in info for the climb below.
    while (!folder.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &info) != 0)
        folder = FileSystem::parentDirPath(folder);
    if (folder.isEmpty())
        return QString();
    // Climbs while the parent is on the same device. With a drive mounted on /mnt/disk, the path
    // /mnt/disk/music/new, where new is missing, starts at /mnt/disk/music, goes up to /mnt/disk
    // and stops there because /mnt is on another device.
    for (QString parent = FileSystem::parentDirPath(folder); !parent.isEmpty(); parent = FileSystem::parentDirPath(folder)) {
        struct stat above;
        if (::stat(QFile::encodeName(parent).constData(), &above) != 0 || above.st_dev != info.st_dev)
            break;
        folder = parent;
    }
    return folder;
}

bool LibraryRelocationJournal::storeRoot(MusicLibrary* library, QString const& root, QString const& settingsFile)
{
    // The root in memory changes before anything is saved and is not set back when saving fails.
    library->rootPath = root;
    // Only the root: the library's other fields are the editor's to write.
    QString const key = MusicLibrary::settingsKey(library->id);
    if (!key.isEmpty())
        Settings::setValue(key + QLatin1Char('/') + MusicLibrary::rootPathSetting, root);
    return BrindletuneAppSettings::saveSettingsFile(settingsFile, saveFailedId);
}

bool LibraryRelocationJournal::storeNewRoot(MusicLibrary* library, QString const& newRoot, QString const& settingsFile,
                                            QString const& journalPath)
{
    // The journal must outlive a failed save. If the process stops after the save but before the
    // removal, the next start finds a record with step Moved and a library already at the new
    // root, which recovery accepts, and it then only has to drop the journal.
    if (!storeRoot(library, newRoot, settingsFile))
        return false;
    step("settingsSaved");
    // An empty path means that there is no journal to drop.
    if (!journalPath.isEmpty())
        remove(journalPath);
    return true;
}

