#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryEntryMove.h"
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

bool sameRelocationRoot(QString const& a, QString const& b)
{
    return QString::compare(FileSystem::cleanPath(a), FileSystem::cleanPath(b), FileSystem::caseSensitivity()) == 0;
}

// Where the files of an interrupted relocation lie once it has been taken up again.
enum class ResumeOutcome { AtNewRoot, AtOldRoot, PutBack };

// The nested way with its content in the detour folder: on to the new root, or, when it was on
// its way back or the way on fails, back to the old one.
ResumeOutcome resumeRelocationDetour_E(LibraryRelocationJournal::Record const& record)
{
    QString const parent = FileSystem::parentDirPath(record.newRoot);
    if (record.step != Step::Restoring) {
        try {
            FileSystem::createDir_E(parent);
            FileSystem::move_E(record.detour, record.newRoot);
            return ResumeOutcome::AtNewRoot;
        } catch (Exception const&) {
            // Logged when made; the way back follows.
        }
    }
    // The old root, made again on the way to the new one, holds only those empty folders.
    QStringList onTheWay{record.oldRoot};
    for (QString const& name : parent.mid(record.oldRoot.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        onTheWay.append(onTheWay.last() + QLatin1Char('/') + name);
    RelocationFolders::removeEmpty(onTheWay);
    RelocationFolders::rename_E(record.detour, record.oldRoot);
    return ResumeOutcome::PutBack;
}

// Finishes the move the journal names as far as it can; an Exception leaves what moved where it
// is, for the next start.
ResumeOutcome resumeRelocation_E(LibraryRelocationJournal::Record const& record)
{
    if (record.step == Step::Moved)
        return ResumeOutcome::AtNewRoot;
    switch (record.strategy) {
    case Strategy::Nested:
        if (!record.detour.isEmpty() && FileSystem::exists(record.detour))
            return resumeRelocationDetour_E(record);
        if (record.step == Step::Detoured)
            return ResumeOutcome::AtNewRoot;
        return record.step == Step::Restoring ? ResumeOutcome::PutBack : ResumeOutcome::AtOldRoot;
    case Strategy::WholeFolder:
        // One rename: it happened, or nothing did.
        return !FileSystem::exists(record.oldRoot) && FileSystem::exists(record.newRoot) ? ResumeOutcome::AtNewRoot
                                                                                         : ResumeOutcome::AtOldRoot;
    case Strategy::EntryByEntry: {
        // The old root goes last, once every source is gone.
        if (!FileSystem::exists(record.oldRoot))
            return ResumeOutcome::AtNewRoot;
        // The copies the interrupted run made are its own; what it moved stays moved.
        LibraryEntryMove move(FileSystem::slashPath(record.oldRoot), FileSystem::slashPath(record.newRoot));
        move.acceptOwnCopies = true;
        move.list_E();
        move.checkConflicts_E();
        move.makeFolders_E();
        move.transferFiles_E();
        move.removeCopiedSources_E();
        move.removeEmptiedFolders();
        return ResumeOutcome::AtNewRoot;
    }
    case Strategy::None:
        break;
    }
    return ResumeOutcome::AtOldRoot;
}

bool storeLibraryRoot(MusicLibrary* library, QString const& root, QString const& settingsFile)
{
    library->rootPath = root;
    library->writeToSettings();
    return BrindletuneAppSettings::saveSettingsFile(settingsFile, LibraryRelocationJournal::saveFailedId);
}

} // namespace

bool LibraryRelocationJournal::Record::isOf(QString const& from, QString const& to) const
{
    return sameRelocationRoot(oldRoot, from) && sameRelocationRoot(newRoot, to);
}

QString LibraryRelocationJournal::pathBeside(QString const& settingsFile)
{
    return FileSystem::joinPath(FileSystem::parentDirPath(settingsFile), QStringLiteral("relocation.xml"));
}

void LibraryRelocationJournal::write_E(QString const& path, Record const& record)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(journalRootElement);
    writer.writeTextElement(journalLibraryElement, QString::number(record.libraryId));
    writer.writeTextElement(journalOldRootElement, record.oldRoot);
    writer.writeTextElement(journalNewRootElement, record.newRoot);
    writer.writeTextElement(journalStrategyElement, relocationNameOf(relocationStrategyNames(), record.strategy));
    if (!record.detour.isEmpty())
        writer.writeTextElement(journalDetourElement, record.detour);
    writer.writeTextElement(journalStepElement, relocationNameOf(relocationStepNames(), record.step));
    writer.writeEndElement();
    writer.writeEndDocument();
    QDir().mkpath(FileSystem::parentDirPath(path));
    QSaveFile file(path);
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
    Record result;
    bool hasStrategy = false;
    bool hasStep = false;
    bool hasId = false;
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
    }
    if (reader.hasError() || !hasId || !hasStrategy || !hasStep || !FileSystem::isAbsolute(result.oldRoot)
        || !FileSystem::isAbsolute(result.newRoot))
        return false;
    record = result;
    return true;
}

void LibraryRelocationJournal::remove(QString const& path)
{
    QFile::remove(path);
}

bool LibraryRelocationJournal::storeNewRoot(MusicLibrary* library, QString const& newRoot, QString const& settingsFile,
                                            QString const& journalPath)
{
    if (!storeLibraryRoot(library, newRoot, settingsFile))
        return false;
    step("settingsSaved");
    if (!journalPath.isEmpty())
        remove(journalPath);
    return true;
}

void LibraryRelocationJournal::recoverInterrupted(QString const& settingsFile)
{
    QString const path = pathBeside(settingsFile);
    if (!QFileInfo::exists(path))
        return;
    Record record;
    if (!read(path, record)) {
        Logger::logWarning(unreadableId, {QDir::toNativeSeparators(path)});
        return;
    }
    QString const oldRoot = QDir::toNativeSeparators(record.oldRoot);
    QString const newRoot = QDir::toNativeSeparators(record.newRoot);
    MusicLibrary* library = MusicLibrary::libraryMap().value(record.libraryId);
    if (!library || (!sameRelocationRoot(library->rootPath, record.oldRoot) && !sameRelocationRoot(library->rootPath, record.newRoot))) {
        // The library was removed, or its root changed since: the record tells nothing about it.
        Logger::logWarning(staleId, {oldRoot, newRoot});
        remove(path);
        return;
    }
    ResumeOutcome outcome = ResumeOutcome::AtOldRoot;
    try {
        outcome = resumeRelocation_E(record);
    } catch (Exception const&) {
        // Logged when made.
        Logger::logError(notCompletedId, {library->name, oldRoot, newRoot});
        return;
    }
    QList<QVariant> const arguments{library->name, oldRoot, newRoot};
    QString root = record.oldRoot;
    if (outcome == ResumeOutcome::AtNewRoot) {
        root = record.newRoot;
        Logger::logInfo(completedId, arguments);
    } else {
        Logger::logInfo(outcome == ResumeOutcome::PutBack ? putBackId : nothingMovedId, arguments);
    }
    if (!sameRelocationRoot(library->rootPath, root) && !storeLibraryRoot(library, root, settingsFile))
        return;
    remove(path);
}
