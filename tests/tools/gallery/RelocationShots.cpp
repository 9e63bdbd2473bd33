// The relocation's boxes: the start's question about a record it does not act on, and the box of
// a relocation that failed and put everything back.

#include "tests/tools/gallery/Gallery.h"

#include "app/library/LibraryRelocationJournal.h"
#include "app/library/LibraryRelocationThread.h"
#include "app/library/pages/InterruptedRelocationQuestion.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Logger.h"
#include "facetkit/dialogs/LogMessageDialog.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMessageBox>

namespace {

using Finding = LibraryRelocationJournal::Finding;
using Verdict = LibraryRelocationJournal::Verdict;

QString const shotJournal = QStringLiteral("/home/user/.local/share/Brindletune/config/relocation.xml");

void shootQuestion(GalleryCamera& camera, Finding const& finding, QString const& suffix)
{
    std::unique_ptr<QMessageBox> box = InterruptedRelocationQuestion::createBox(finding);
    camera.shoot(box.get(), suffix);
}

} // namespace

// The question at start: a record of one folder twice (only discard or later), one whose
// library lies elsewhere now (all four choices), and a folder that is missing.
GALLERY_SHOT(relocationQuestion)
{
    Finding same;
    same.verdict = Verdict::SameFolder;
    same.record.oldRoot = QStringLiteral("/home/user/Music/Sorted Music");
    same.record.newRoot = QStringLiteral("/home/user/Music/Sorted Music");
    same.messageId = LibraryRelocationJournal::sameFolderId;
    same.arguments = {QStringLiteral("Sorted Music"), same.record.oldRoot, same.record.newRoot, shotJournal};
    shootQuestion(camera, same, QStringLiteral("sameFolder"));

    // Folders that are there, so that finishing and putting back are offered.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Music-XXXXXX"));
    Finding foreign;
    foreign.verdict = Verdict::ForeignRoot;
    foreign.record.libraryId = 1;
    foreign.record.oldRoot = dir.filePath(QStringLiteral("Sorted Music"));
    foreign.record.newRoot = dir.filePath(QStringLiteral("Library"));
    foreign.record.strategy = LibraryRelocationThread::Strategy::WholeFolder;
    QDir().mkpath(foreign.record.oldRoot);
    foreign.messageId = LibraryRelocationJournal::foreignRootId;
    foreign.arguments = {QStringLiteral("Sorted Music"), foreign.record.oldRoot, foreign.record.newRoot, shotJournal,
                         dir.filePath(QStringLiteral("Elsewhere"))};
    shootQuestion(camera, foreign, QStringLiteral("foreignRoot"));

    Finding missing;
    missing.verdict = Verdict::FolderMissing;
    missing.record.oldRoot = QStringLiteral("/media/user/Backup/Music");
    missing.record.newRoot = QStringLiteral("/home/user/Music/Sorted Music");
    missing.messageId = LibraryRelocationJournal::folderMissingId;
    missing.arguments = {QStringLiteral("Sorted Music"), missing.record.oldRoot, missing.record.newRoot,
                         missing.record.oldRoot, missing.record.oldRoot};
    shootQuestion(camera, missing, QStringLiteral("folderMissing"));
}

// A relocation that failed half-way and put every file back: the failure is the headline, the
// line that says what was put back is among the details.
GALLERY_SHOT(relocationFailed)
{
    bool const de = camera.language() == QLatin1String("de");
    BufferedLogger logger;
    // The copy of one file failed (the entry-by-entry move's copy error).
    Logger::logError(0xd2010c73, {QStringLiteral("/home/user/Music/Sorted Music/Artists/Ola Brenner/01 Night Train.mp3"),
                                  QStringLiteral("/media/user/Backup/Music/Artists/Ola Brenner/01 Night Train.mp3"),
                                  de ? QStringLiteral("Auf dem Gerät ist kein Speicherplatz mehr verfügbar")
                                     : QStringLiteral("No space left on device")});
    Logger::logInfo(LibraryRelocationThread::rolledBackId, {QStringLiteral("/home/user/Music/Sorted Music")});
    QWidget owner;
    owner.setWindowTitle(de ? QStringLiteral("Zielordner bearbeiten") : QStringLiteral("Edit destination folder"));
    camera.shootLogBoxesWithDetails();
    LogMessageDialog::showDialog(&logger, &owner, LogMessageDialog::Headline::MostSevere);
}
