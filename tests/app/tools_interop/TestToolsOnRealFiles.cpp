/*
 * Runs the tool dialogs on real audio files and compares what they show or save with what mutagen
 * and exiftool find in the same files. The tests work below one temporary directory. Most copy
 * files from a generated folder, add them to a TestMainWindow, change them through a dialog or an
 * operation, save, and let a Python script read the result from disk and print it as JSON. Saving
 * has to run from the event loop, and a ScriptedUserPrompt has to hold its answers before a dialog
 * asks for them.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/OperationQueue.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "app/tools/FileInfoDialog.h"
#include "app/tools/FileTaggerDialog.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/RenameDialog.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

namespace {

// A failing program does not fail the test here: callers compare exitCode themselves.
TestSupport::ProgramRun run(QString const& program, QStringList const& arguments)
{
    return TestSupport::runProgram(program, arguments);
}

// Where mutagen finds the tag blocks of an MP3 file: {"id3v2": [offset, size], "ape": [...],
// "id3v1": [...]}, each block only when present.
QString const tagBlocks = QStringLiteral(R"(
import json, os, sys
import mutagen.apev2, mutagen.id3
path = sys.argv[1]
blocks = {}
try:
    blocks['id3v2'] = [0, mutagen.id3.ID3(path, v2_version=4, load_v1=False).size]
except mutagen.id3.ID3NoHeaderError:
    pass
with open(path, 'rb') as f:
    ape = mutagen.apev2._APEv2Data(f)
    if ape.start is not None and ape.end is not None and ape.footer is not None:
        blocks['ape'] = [ape.start, ape.end - ape.start]
    f.seek(-128, 2)
    if f.read(3) == b'TAG':
        blocks['id3v1'] = [os.path.getsize(path) - 128, 128]
print(json.dumps(blocks))
)");

// The artist, album, track number and title of each file as mutagen's easy interface reads them.
QString const readTags = QStringLiteral(R"(
import json, sys, mutagen
out = {}
for path in sys.argv[1:]:
    f = mutagen.File(path, easy=True)
    out[path] = [str((f.tags or {}).get(key, [''])[0]) for key in ('artist', 'album', 'tracknumber', 'title')]
print(json.dumps(out))
)");

QString text(QLabel const* label)
{
    return label->text();
}

// Chooses the tag field of a column of the file name tagger as the user does.
void chooseTaggerColumn(FileTaggerDialog& dialog, int column, TagItemType type)
{
    ModelDataTypeComboBox* combo = dialog.simpleEntries.at(column).comboBox;
    // The types form a tree and not a flat list, so the item is searched from the root and chosen
    // by its model index instead of a row number.
    QStandardItem* item = DataTypeModel::itemForDataType(combo->dataTypeModel()->invisibleRootItem(),
                                                         ModelDataType::tagItem(int(type)));
    // On failure QVERIFY returns from this function, so a null item is never asked for its index.
    QVERIFY(item);
    combo->setCurrentModelIndex(item->index());
    // Qt sends activated() for a choice made by the user, not for an index set from code. It is
    // emitted by hand so that the dialog hears of the choice.
    emit combo->activated(combo->currentIndex());
}

// Renames the selected files by their titles in the rename dialog, answering "Save" to its
// question about unsaved changes.
void renameByTitle(ScriptedUserPrompt& prompt)
{
    RenameDialog dialog;
    // The new name is the title alone: a.mp3 with the title "Harbour Gate" becomes "Harbour
    // Gate.mp3".
    dialog.patternEditor->setPattern(BasicNamingPattern{false, {{QStringLiteral("%title%")}}});
    // The answer has to be queued before accept(), which asks the question while it runs.
    prompt.buttonAnswers.enqueue(QMessageBox::Save);
    // Saving runs its writer under the progress window: from a slot of the running event loop.
    AppTestUtil::fromEventLoop([&dialog] { dialog.accept(); });
    // A failed comparison leaves only this helper, not the test that called it; callers look at
    // QTest::currentTestFailed() before they go on.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

} // namespace

// The file information dialog and the file name tagger on real files made by the encoders, checked
// against other tag readers.
class TestToolsOnRealFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

private slots:
    void initTestCase()
    {
        // QSKIP inside initTestCase skips all tests of the class, so a machine without these
        // programs reports skipped tests and not failed ones.
        for (char const* tool : {"ffmpeg", "lame", "exiftool"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP("an encoder or peer tool is missing");
        }
        AppTestUtil::initProgram();
        QVERIFY(_dir.isValid());
    }

    // An MP3 file with ID3v2.3, APEv2 and ID3v1 blocks written by mutagen: every block's offset and
    // size in the dialog are where mutagen finds it, and the ID3 sizes add up to exiftool's.
    void tagBlocksAgreeWithPeers()
    {
        QString const wav = _dir.filePath(QStringLiteral("tone.wav"));
        QString const mp3 = _dir.filePath(QStringLiteral("blocks.mp3"));
        // Half a second of mono sound at 8000 Hz is 4000 samples, which keeps the encoded file
        // small.
        QCOMPARE(run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-ac", "1",
                                "-ar", "8000", wav})
                     .exitCode,
                 0);
        QCOMPARE(run("lame", {"--quiet", wav, mp3}).exitCode, 0);
        // Loaded before the tags were written (as a file saved since its load): the dialog shows
        // the blocks where the file has them when it opens.
        QObject owner;
        // The owner deletes the file. It is declared before the selection and the dialog, so it is
        // destroyed after them and the file outlives both.
        auto* file = new AudioFile(mp3, &owner);
        file->readTag_E();
        // With v1=2 mutagen creates an ID3v1 block even where there was none. The long comment and
        // the 700 bytes of padding make the ID3v2 block much larger than its two short fields, so
        // a size counted from those fields alone would not match.
        QString const write = QStringLiteral(R"(
import sys, mutagen.apev2, mutagen.id3
ape = mutagen.apev2.APEv2()
ape['Title'] = 'Lantern'
ape['Artist'] = 'Tove Ardent'
ape.save(sys.argv[1])
tag = mutagen.id3.ID3()
tag.add(mutagen.id3.TIT2(encoding=3, text='Lantern'))
tag.add(mutagen.id3.TPE1(encoding=3, text='Tove Ardent'))
tag.add(mutagen.id3.COMM(encoding=3, lang='eng', desc='', text='x' * 2000))
tag.save(sys.argv[1], v1=2, v2_version=3, padding=lambda info: 700)
)");
        bool ok = false;
        TestSupport::pythonOutput(write, {mp3}, &ok);
        QVERIFY(ok);
        // If the script fails, the parser yields an empty object, so it does no harm that ok is
        // checked only on the next line.
        QJsonObject const peer = QJsonDocument::fromJson(TestSupport::pythonOutput(tagBlocks, {mp3}, &ok)).object();
        QVERIFY(ok);
        // QJsonObject returns its keys sorted, hence this order. All three blocks must exist
        // before the dialog is compared with them.
        QCOMPARE(peer.keys(), (QStringList{"ape", "id3v1", "id3v2"}));
        TestSupport::ProgramRun const exif = run("exiftool", {"-j", "-n", "-ID3Size", mp3});
        QCOMPARE(exif.exitCode, 0);
        // With -j exiftool prints an array with one object per file, even for a single file.
        qint64 const exifId3Size = QJsonDocument::fromJson(exif.out).array().first().toObject().value("ID3Size").toVariant().toLongLong();
        // exiftool gives one sum for both ID3 blocks, and an ID3v1 block has a fixed 128 bytes.
        // For an ID3v2 block of 5000 bytes it has to report 5128.
        QCOMPARE(exifId3Size, qint64(peer.value("id3v2").toArray().at(1).toInt() + 128));

        // readTag_E() is not called again after the script has written the tags; only the
        // attributes are read before the dialog is built.
        QVERIFY(file->readAttributes());
        AudioFileSelection selection;
        selection.unite(file, ModelDataType::fileAttribute(int(FileAttributeType::FileName)));
        FileInfoDialog dialog(selection);
        // Translates the type name that the dialog shows into the key of the Python script. The
        // names come from toUiString(), so the test does not depend on their wording.
        QMap<QString, QString> const keys{{toUiString(AudioTagType::Id3v2).toString(false), "id3v2"},
                                          {toUiString(AudioTagType::Ape).toString(false), "ape"},
                                          {toUiString(AudioTagType::Id3v1).toString(false), "id3v1"}};
        QStringList seen;
        for (int row = 0; row < dialog.tagListWidget->count(); ++row) {
            // The labels describe the current row, so the row has to be set before they are read.
            dialog.tagListWidget->setCurrentRow(row);
            QString const key = keys.value(text(dialog.tagInfoLabels.at(0)));
            // A type name that is not in the map gives an empty key; the test then stops and
            // prints the name it met.
            QVERIFY2(!key.isEmpty(), qPrintable(text(dialog.tagInfoLabels.at(0))));
            seen.append(key);
            QJsonArray const block = peer.value(key).toArray();
            // Rows: type, version, size, offset.
            QCOMPARE(text(dialog.tagInfoLabels.at(2)), UiString::fromSize(block.at(1).toInt()).toString(false));
            // The script gives offset and size in decimal, while the dialog shows the offset in
            // hexadecimal: 4096 has to appear as 0x1000.
            QCOMPARE(text(dialog.tagInfoLabels.at(3)), QStringLiteral("0x") + QString::number(block.at(0).toInt(), 16));
        }
        // Sorting leaves the order of the rows out of the check. A block that is listed twice or
        // not at all still makes the lists differ.
        seen.sort();
        QCOMPARE(seen, (QStringList{"ape", "id3v1", "id3v2"}));
    }

    // The tagger's format pattern over real files of five formats: applied, saved, and read back by
    // mutagen as the names gave them.
    void taggerResultReachesMutagen()
    {
        QString const fixture = _dir.filePath(QStringLiteral("fixture"));
        QVERIFY(AppTestUtil::makeAudioFolder(fixture));
        QStringList const sources{"Ola Brenner - Harbour Lights/01 Night Train.mp3",
                                  "Ola Brenner - Harbour Lights/02 Copper River.flac",
                                  "Ola Brenner - Harbour Lights/03 Glass Morning.ogg",
                                  "Ola Brenner - Harbour Lights/04 Quiet Echo.opus",
                                  "Summer Signals/01 Amber Wire.m4a"};
        // The folder name carries the artist and the album, which the pattern below takes from the
        // part before its slash.
        QString const folder = _dir.filePath(QStringLiteral("Tove Ardent - Salt Roads"));
        QVERIFY(QDir().mkpath(folder));
        QStringList paths;
        for (int i = 0; i < sources.size(); ++i) {
            QString const suffix = QFileInfo(sources[i]).suffix();
            // The numbers start at 5 and are padded to two digits, so the first copy is "05 Iron
            // Bell 1.mp3". They differ from the numbers in the source names, so a copy that kept a
            // number like its old one would be noticed.
            paths.append(folder + QStringLiteral("/%1 Iron Bell %2.%3").arg(i + 5, 2, 10, QLatin1Char('0')).arg(i + 1).arg(suffix));
            QVERIFY(QFile::copy(fixture + QLatin1Char('/') + sources[i], paths.last()));
        }

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.fileModel()->rows().size(), paths.size());
        window.selectAll();
        // Counted after the files were added, so that only the step of the tagger is measured.
        int const steps = window.operationQueue()->undoStack().size();
        {
            // The inner block destroys the dialog before the files are saved.
            FileTaggerDialog dialog;
            dialog.widgets().formatPatternButton->click();
            // The slash separates the folder from the file name. In "05 Iron Bell 1" only the
            // first space divides number and title; the others belong to the title.
            dialog.widgets().formatPatternEdit->setText(QStringLiteral("%artist% - %album%/%trackNumber% %title%"));
            QVERIFY(dialog.inputStatus().acceptable);
            dialog.accept();
        }
        // One step covers all five files, so a single undo takes the whole result back.
        QCOMPARE(window.operationQueue()->undoStack().size(), steps + 1);
        QVERIFY(AppTestUtil::saveFromEventLoop(window.fileModel()->rows(), false));

        // The values come from the files on disk and not from the model, so a tag that was changed
        // but not written would fail here.
        QJsonObject const tags = QJsonDocument::fromJson(TestSupport::pythonOutput(readTags, paths)).object();
        for (int i = 0; i < paths.size(); ++i) {
            QStringList values;
            for (QJsonValue const& value : tags.value(paths[i]).toArray())
                values.append(value.toString());
            // The track total of the fixture stays where a format keeps it in the same field.
            values[2] = values[2].section(QLatin1Char('/'), 0, 0);
            // The file name says "05", but the field has to read "5": it is compared as a number
            // without the leading zero.
            QCOMPARE(values, (QStringList{"Tove Ardent", "Salt Roads", QString::number(i + 5),
                                          QStringLiteral("Iron Bell %1").arg(i + 1)}));
        }
    }

    // The tagger's automatic split over real files of four formats in a music folder: the columns
    // it offers are taken as they are, saved, and read back by mutagen.
    void taggerSplitsRealFilesAutomatically()
    {
        QString const fixture = _dir.filePath(QStringLiteral("fixture-auto"));
        QVERIFY(AppTestUtil::makeAudioFolder(fixture));
        QStringList const sources{"01 Night Train.mp3", "02 Copper River.flac", "03 Glass Morning.ogg", "04 Quiet Echo.opus"};
        QStringList const titles{"Iron Bell", "Salt Wind", "Grey Harbour", "Low Tide"};
        // The folders above "Music" are there to be left out: the split expected below starts at
        // "Music" and contains neither "home" nor "user".
        QString const folder = _dir.filePath(QStringLiteral("home/user/Music/Tove Ardent/Salt Roads"));
        QVERIFY(QDir().mkpath(folder));
        QStringList paths;
        for (int i = 0; i < sources.size(); ++i) {
            // The first name becomes "05 - Iron Bell.mp3". Title and suffix go into one arg()
            // call, so a percent sign in the title could not be taken for a place marker.
            paths.append(folder + QStringLiteral("/%1 - %2.%3").arg(i + 5, 2, 10, QLatin1Char('0')).arg(titles.at(i), QFileInfo(sources.at(i)).suffix()));
            QVERIFY(QFile::copy(fixture + QStringLiteral("/Ola Brenner - Harbour Lights/") + sources.at(i), paths.last()));
        }

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.fileModel()->rows().size(), paths.size());
        window.selectAll();
        {
            FileTaggerDialog dialog;
            // Nothing has clicked this button, so the automatic split has to be what a new dialog
            // starts with.
            QVERIFY(dialog.widgets().autoSplitButton->isChecked());
            for (int i = 0; i < paths.size(); ++i)
                QCOMPARE(dialog.splitResult.at(i), (QStringList{"Music", "Tove Ardent", "Salt Roads",
                                                                QStringLiteral("%1").arg(i + 5, 2, 10, QLatin1Char('0')), titles.at(i)}));
            // Columns count from 0. Column 0 holds "Music", which belongs in no tag, so it gets no
            // field.
            chooseTaggerColumn(dialog, 1, TagItemType::Artist);
            chooseTaggerColumn(dialog, 2, TagItemType::Album);
            chooseTaggerColumn(dialog, 3, TagItemType::TrackNumber);
            chooseTaggerColumn(dialog, 4, TagItemType::Title);
            QVERIFY(dialog.inputStatus().acceptable);
            dialog.accept();
        }
        QVERIFY(AppTestUtil::saveFromEventLoop(window.fileModel()->rows(), false));

        QJsonObject const tags = QJsonDocument::fromJson(TestSupport::pythonOutput(readTags, paths)).object();
        for (int i = 0; i < paths.size(); ++i) {
            QStringList values;
            for (QJsonValue const& value : tags.value(paths[i]).toArray())
                values.append(value.toString());
            // Keeps what stands before a slash: "5/9" becomes "5", and a value without a slash
            // stays whole.
            values[2] = values[2].section(QLatin1Char('/'), 0, 0);
            QCOMPARE(values, (QStringList{"Tove Ardent", "Salt Roads", QString::number(i + 5), titles.at(i)}));
        }
    }

    // "Save" in answer to the rename dialog's question about unsaved changes: the change is saved,
    // then the file is renamed by it, and mutagen reads the saved title from the renamed file.
    void renameSavesChangesFirst()
    {
        QString const fixture = _dir.filePath(QStringLiteral("fixture-rename"));
        QVERIFY(AppTestUtil::makeAudioFolder(fixture));
        QString const folder = _dir.filePath(QStringLiteral("save-first"));
        QVERIFY(QDir().mkpath(folder));
        QString const path = folder + QStringLiteral("/a.mp3");
        QVERIFY(QFile::copy(fixture + QStringLiteral("/Ola Brenner - Harbour Lights/01 Night Train.mp3"), path));

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles({path}, QString());
        QCOMPARE(window.fileModel()->rows().size(), 1);
        window.selectAll();
        auto* update = new ModelUpdateOperation(window.currentSelection());
        update->newAudioTag(window.fileModel()->rows().first())->setTagValue(TagItemType::Title, QStringLiteral("Harbour Gate"), 0);
        window.operationQueue()->apply(update);
        // The dialog only has a reason to ask about unsaved changes if there is one; without it
        // the queued "Save" would test nothing.
        QVERIFY(!window.changeTracker()->modifiedSelection().isEmpty());
        // The rename works on the selected files, so the file is selected again after the
        // operation was applied.
        window.selectAll();

        renameByTitle(prompt);
        // Stops here if renameByTitle() failed, as the checks below would only report errors that
        // follow from that.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(window.changeTracker()->modifiedSelection().isEmpty());
        QString const renamed = folder + QStringLiteral("/Harbour Gate.mp3");
        QVERIFY(QFileInfo::exists(renamed));
        // Together with the check above this shows that the file was moved and not copied.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(window.fileModel()->rows().first()->path(), renamed);
        QJsonObject const tags = QJsonDocument::fromJson(TestSupport::pythonOutput(readTags, {renamed})).object();
        // Index 3 is the title, the last of the four keys that the script readTags prints for a
        // file.
        QCOMPARE(tags.value(renamed).toArray().at(3).toString(), QStringLiteral("Harbour Gate"));
    }

    void renamedToTheLongestNameSavesAGrowingTag_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("unit");
        QList<QPair<char const*, char const*>> const formats = {{"mp3", "Ola Brenner - Harbour Lights/01 Night Train.mp3"},
                                                               {"flac", "Ola Brenner - Harbour Lights/02 Copper River.flac"},
                                                               {"ogg", "Ola Brenner - Harbour Lights/03 Glass Morning.ogg"},
                                                               {"m4a", "Summer Signals/01 Amber Wire.m4a"}};
        // Makes a row for each pair of file format and kind of character, because the limit counts
        // bytes and characters can take more than one.
        for (auto const& [format, fixture] : formats) {
            for (auto const& [kind, unit] : TestSupport::nameCharacters())
                QTest::addRow("%s, %s", format, qPrintable(kind)) << QString::fromLatin1(fixture) << unit;
        }
    }

    // Renamed by a title longer than names can be, a file gets a name of 255 bytes; a cover and
    // long sleeve notes added then, which no padding holds, are saved under that name.
    void renamedToTheLongestNameSavesAGrowingTag()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, unit);
        // The test function runs once per row on the same object, so the first row makes the
        // folder and later rows copy from it.
        if (_renameFixtures.isEmpty()) {
            _renameFixtures = _dir.filePath(QStringLiteral("fixture-longest"));
            QVERIFY(AppTestUtil::makeAudioFolder(_renameFixtures));
        }
        QString const suffix = QLatin1Char('.') + QFileInfo(fixture).suffix();
        // Each row gets a folder of its own, so the listing at the end shows only what this row
        // left behind.
        QTemporaryDir folder(_dir.filePath(QStringLiteral("longest-XXXXXX")));
        QString const path = folder.filePath(QStringLiteral("a") + suffix);
        QVERIFY(QFile::copy(_renameFixtures + QLatin1Char('/') + fixture, path));
        // Asks for 60 bytes more than fit beside the suffix: for ".mp3" that is 255 - 4 + 60 = 311
        // bytes, for ".flac" 310.
        QString const title = TestSupport::textOfBytes(unit, 255 - int(suffix.toUtf8().size()) + 60);

        TestMainWindow window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles({path}, QString());
        QCOMPARE(window.fileModel()->rows().size(), 1);
        // Applies one change as an operation of its own. The operation is built from the current
        // selection, so everything is selected again each time.
        auto edit = [&window](TagItemType type, QVariant const& value) {
            window.selectAll();
            auto* update = new ModelUpdateOperation(window.currentSelection());
            update->newAudioTag(window.fileModel()->rows().first())->setTagValue(type, value, 0);
            window.operationQueue()->apply(update);
        };
        edit(TagItemType::Title, title);
        window.selectAll();
        renameByTitle(prompt);
        if (QTest::currentTestFailed())
            return;
        // The title was too long for a name, so the path is asked of the model and not put
        // together from the title.
        QString const renamed = window.fileModel()->rows().first()->path();
        // Measured in UTF-8 bytes, since QString::size() counts UTF-16 units and gives a smaller
        // number for names with accented letters.
        QCOMPARE(QFileInfo(renamed).fileName().toUtf8().size(), 255);
        QVERIFY(QFileInfo::exists(renamed));

        QString notes;
        for (int i = 0; notes.size() < 20000; ++i)
            notes += QStringLiteral("line %1 of the sleeve notes;").arg(i);
        edit(TagItemType::Comment, notes);
        window.selectAll();
        auto* cover = new ModelUpdateOperation(window.currentSelection());
        auto* artwork = new ArtworkTagItem();
        artwork->setValue(CodedImage(TestSupport::imageBytes(QColor(40, 90, 160), "PNG", 64, 64)));
        // The type has to be set to the front cover, since the check after rereading counts only
        // artwork of that type.
        artwork->artworkType = ArtworkTagType::FrontCover;
        cover->newAudioTag(window.fileModel()->rows().first())->appendTagItem(artwork);
        window.operationQueue()->apply(cover);
        // Taken after the rename and before saving. The later size comes from a new QFileInfo,
        // because an existing one may return cached values.
        qint64 const before = QFileInfo(renamed).size();
        bool saved = false;
        // The result comes out through the captured variable, which stays false if the call never
        // runs.
        AppTestUtil::fromEventLoop([&] { saved = AudioFileHandler::saveAudioFiles(window.fileModel()->rows(), false); });
        QVERIFY(saved);
        QVERIFY(QFileInfo(renamed).size() > before);
        QJsonObject const tags = QJsonDocument::fromJson(TestSupport::pythonOutput(readTags, {renamed})).object();
        // Only the file name was cut: the tag still has to hold the whole title.
        QCOMPARE(tags.value(renamed).toArray().at(3).toString(), title);
        // The script reads neither comments nor covers, so these are checked with a new AudioFile
        // that loads them from disk and not from the window's model.
        AudioFile reread(renamed);
        reread.readTag_E();
        QCOMPARE(reread.tag(AudioTagType::All)->tagString(TagItemType::Comment), notes);
        QCOMPARE(reread.tag(AudioTagType::All)->artworkTagItems(ArtworkTagType::FrontCover).size(), 1);
        // Hidden entries are listed too, so that a temporary file left beside the saved one does
        // not go unnoticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(renamed).fileName()});
    }

private:
    // Empty until the first row of renamedToTheLongestNameSavesAGrowingTag() sets it; the folder
    // lies in _dir and goes away with it.
    QString _renameFixtures;
};

BRINDLE_TEST(TestToolsOnRealFiles)
#include "TestToolsOnRealFiles.moc"
