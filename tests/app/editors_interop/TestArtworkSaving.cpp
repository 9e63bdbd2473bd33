/*
 * Drives the dock's artwork editor from import to file and back, and lets outside programs judge
 * the result. The test gathers audio files of several formats, writes a JPEG, and triggers the
 * import command with a prepared path answer. After a save, the pictures that a mutagen script and
 * metaflac find must match the JPEG bytes. An undo on the same operation queue and a second save
 * must leave no picture. Each reading of the files comes after a save, because the programs see
 * only what is on disk.
 */
#include "tests/support/TestSupport.h"

#include "app/editors/ArtworkEditorCommands.h"
#include "app/editors/ArtworkTagEditorWidget.h"
#include "app/editors/TagEditorDockWidget.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataProvider.h"
#include "app/model/OperationQueue.h"
#include "basalkit/image/CodedImage.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QMainWindow>

namespace {

// Every picture of each file as mutagen reads it: "sha1 type description" (MP4 stores neither
// type nor description: "sha1 - -").
QString const readPictures = QStringLiteral(R"(
import base64, hashlib, json, sys, mutagen
from mutagen.flac import Picture
def pictures(path):
    f = mutagen.File(path)
    found = []
    if f is None:
        return found
    if hasattr(f, 'pictures') and f.pictures:
        found += [(p.data, p.type, p.desc) for p in f.pictures]
    tags = f.tags
    if tags is None:
        return [' '.join([hashlib.sha1(d).hexdigest(), str(int(t)), c]) for d, t, c in found]
    if hasattr(tags, 'getall'):
        found += [(p.data, p.type, p.desc) for p in tags.getall('APIC')]
    elif 'covr' in tags:
        found += [(bytes(c), '-', '-') for c in tags['covr']]
    elif 'metadata_block_picture' in tags:
        for value in tags['metadata_block_picture']:
            p = Picture(base64.b64decode(value))
            found.append((p.data, p.type, p.desc))
    return [' '.join([hashlib.sha1(d).hexdigest(), t if t == '-' else str(int(t)), c]).strip() for d, t, c in found]
print(json.dumps({p: pictures(p) for p in sys.argv[1:]}))
)");

// Runs the script once for all paths. It prints one JSON object keyed by the paths as they were
// passed, so callers look up a result with the same string; a file without pictures has an empty
// list.
QHash<QString, QStringList> mutagenPictures(QStringList const& paths)
{
    QJsonObject const object = QJsonDocument::fromJson(TestSupport::pythonOutput(readPictures, paths)).object();
    QHash<QString, QStringList> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QStringList list;
        for (QJsonValue const& value : it.value().toArray())
            list.append(value.toString());
        result.insert(it.key(), list);
    }
    return result;
}

} // namespace

// A cover added in the dock and saved through the data model is read by the peers with its bytes,
// picture type and description; undo and save take it out again.
class TestArtworkSaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        ModelDataProvider::setUiLocale(QLocale(QLocale::English));
    }

    void addSaveUndo()
    {
        // Declared first and so destroyed last: the folder is deleted after the window and editor
        // that work on its files are gone.
        QTemporaryDir dir;
        QString const folder = dir.filePath(QStringLiteral("music"));
        QVERIFY(AppTestUtil::makeAudioFolder(folder));
        QStringList paths;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString const path = it.next();
            if (path.contains(QLatin1String("Harbour Lights/")) && !path.endsWith(QLatin1String(".opus")))
                paths.append(path);
        }
        // QDirIterator promises no order, so sorting keeps the list the same from run to run. The
        // MP4 file is appended later and stays last.
        paths.sort();
        QCOMPARE(paths.size(), 3); // MP3, FLAC and Ogg Vorbis of the album
        QDirIterator m4a(folder, {QStringLiteral("*.m4a")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(m4a.hasNext());
        paths.append(m4a.next());

        // The picture is compared as encoded JPEG bytes, not as pixels, so saving must store it
        // without encoding it again.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x20, 0x60, 0xa0));
        QString const coverPath = dir.filePath(QStringLiteral("cover.jpg"));
        QVERIFY(picture.save(coverPath, "JPEG", 80));
        QFile coverFile(coverPath);
        QVERIFY(coverFile.open(QIODevice::ReadOnly));
        QByteArray const coverBytes = coverFile.readAll();
        // Lowercase hex, as Python's hexdigest() gives it, so the strings compare directly.
        QString const sha1 = QString::fromLatin1(QCryptographicHash::hash(coverBytes, QCryptographicHash::Sha1).toHex());

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), 4);
        QList<AudioFile const*> const files = window.tableModel()->rows();
        AudioFileSelection selection(window.fileModel());
        selection.unite(files, {ModelDataType::tagItem(int(TagItemType::Artwork))});

        // Declared after the window, so the host and its dock go first, while the operation queue
        // the dock was given still exists.
        QMainWindow host;
        auto* dock = new TagEditorDockWidget(window.operationQueue(), &host);
        auto* editor = qobject_cast<ArtworkTagEditorWidget*>(
            TagEditorWidget::create(TagItemType::Artwork, TagEditorType::Dock, dock));
        QVERIFY(editor);
        dock->setEditor(editor);
        editor->setSelection(selection);
        QCOMPARE(editor->editState().currentIndex(), -1);
        // The size before the import is the base: the import for all four files must add exactly
        // one entry, so that a single undo takes it back.
        int const history = window.operationQueue()->undoStack().size();
        // The answer is queued before the trigger because the import asks for its path while
        // trigger() runs; the stack is checked right after.
        prompt.pathAnswers.enqueue({coverPath});
        editor->commands()->action(ArtworkEditorCommands::Import)->trigger();
        QCOMPARE(window.operationQueue()->undoStack().size(), history + 1);
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));

        QHash<QString, QStringList> const saved = mutagenPictures(paths);
        for (QString const& path : paths) {
            // Type 3 is the front cover in ID3 and FLAC pictures. The description is empty, and
            // the script strips the blank it would leave, so "sha1 3 " becomes "sha1 3".
            QString const expected = path.endsWith(QLatin1String(".m4a")) ? sha1 + QStringLiteral(" - -") : sha1 + QStringLiteral(" 3");
            // Comparing the whole list also catches a picture stored twice. For FLAC the script
            // adds up picture blocks and pictures held in comments, so a cover in both places
            // would give two entries.
            QCOMPARE(saved.value(path), QStringList{expected});
        }
        QString const flac = paths.filter(QStringLiteral(".flac")).value(0);
        // A second reader for FLAC: "-" sends the picture to standard output, which gives the
        // bytes themselves instead of a hash.
        QCOMPARE(TestSupport::programOutput(QStringLiteral("metaflac"), {QStringLiteral("--export-picture-to=-"), flac}),
                 coverBytes);

        window.operationQueue()->undo();
        QVERIFY(AppTestUtil::saveFromEventLoop(files, false));
        QHash<QString, QStringList> const undone = mutagenPictures(paths);
        for (QString const& path : paths)
            QCOMPARE(undone.value(path), QStringList());
    }
};

BRINDLE_TEST(TestArtworkSaving)
#include "TestArtworkSaving.moc"
