/*
 * Loads real audio files through AudioFileHandler and checks the rows, values, undo steps, log
 * events and dialogs that follow. The folder of files and its manifest are made once and shared;
 * tests that need a broken, moved or renamed file write or copy one elsewhere in the temporary
 * folder, so the shared files stay as they are. Each test makes its own window and prompt before
 * it adds files, and the handler's static calls are then checked through that window. The number
 * of files, 12, and their order in the manifest run through the expected values.
 */
#include "tests/support/TestSupport.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/Operation.h"
#include "app/model/OperationQueue.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/DidYouKnowDialog.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

namespace {

// The key under which the title is asked of the model data, and also the first column of the table
// in valuesWithoutFiles().
ModelDataType const titleType = ModelDataType::tagItem(int(TagItemType::Title));

} // namespace

// Loading folders of real files of every main format into the model: the insert operation, the
// summary and the failure report, undo and redo, and values that need no file once loaded.
class TestAudioFileLoading : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // The folder of generated files. Tests read and copy from it but do not change it.
    QString _folder;
    // One entry per generated file, with its path inside the folder and the tags it was given.
    // Entry i belongs to _audioPaths.at(i), so the two lists must keep the same order.
    QJsonArray _manifest;
    // Full paths in manifest order. The order matters: tests copy entry 0 under an MP3 name, entry
    // 1 under a FLAC name and entry 2 under an Ogg name.
    QStringList _audioPaths;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // Sends the standard writable locations to separate test folders, so the run keeps away
        // from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(_dir.isValid());
        _folder = _dir.filePath(QStringLiteral("music"));
        QVERIFY(AppTestUtil::makeAudioFolder(_folder, {QStringLiteral("--cover")}));
        _manifest = QJsonDocument::fromJson(TestSupport::readFile(_folder + QStringLiteral("/manifest.json"))).array();
        // A manifest that is missing or cannot be parsed gives an empty array and stops here,
        // before tests index into the paths.
        QCOMPARE(_manifest.size(), 12);
        for (QJsonValue const& entry : qAsConst(_manifest))
            _audioPaths.append(_folder + QLatin1Char('/') + entry.toObject().value(QStringLiteral("path")).toString());
    }

    // autoTaggerHint() hands over an action that is local to it. Starting each test without one
    // also keeps the hint dialog out of the requests that tests count.
    void init()
    {
        AudioFileHandler::setAutoTaggerAction(nullptr);
    }

    // Adds the 12 good files and three that fail in different ways in one call. The good ones must
    // still load as a single undo step, while the bad ones are reported one by one and in a
    // summary.
    void loadWithFailures()
    {
        QString const truncated = _dir.filePath(QStringLiteral("broken/truncated.flac"));
        QString const text = _dir.filePath(QStringLiteral("broken/notes.mp3"));
        QString const gone = _dir.filePath(QStringLiteral("broken/gone.ogg"));
        QDir().mkpath(_dir.filePath(QStringLiteral("broken")));
        // The first 60 bytes of a real file, so the beginning is genuine and the rest is cut off.
        TestSupport::writeFile(truncated, TestSupport::readFile(_audioPaths.at(1)).left(60));
        TestSupport::writeFile(text, QByteArray("These are notes, not audio.\n"));
        TestSupport::writeFile(gone, TestSupport::readFile(_audioPaths.at(2)));
        QStringList const paths = _audioPaths + QStringList{truncated, text, gone};
        QFile::remove(gone); // listed, then removed before it is read

        TestMainWindow window;
        // Checks the proxy model's signals and indexes at every change, so it has to be there
        // before the files are added. It also watches the undo and redo further down.
        QAbstractItemModelTester tester(window.proxyModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        ScriptedUserPrompt prompt;
        // Created before the load so that it catches the events the load logs.
        BufferedLogger logger;
        AudioFileHandler::addAudioFiles(paths, QString());

        QCOMPARE(window.tableModel()->rowCount(), 12);
        QCOMPARE(window.operationQueue()->undoStack().size(), 1);
        QCOMPARE(window.operationQueue()->undoStack().first()->description(), QStringLiteral("add 12 files"));
        QVERIFY(logger.containsId(0x163d0d79));
        // The expected order is alphabetical by path, the reverse of the order in which the three
        // were passed.
        QCOMPARE(AppTestUtil::loggedFirstArguments(logger, 0x37d51645),
                 (QStringList{QDir::toNativeSeparators(gone), QDir::toNativeSeparators(text),
                              QDir::toNativeSeparators(truncated)}));
        LogEvent const summary = logger.lastErrorOrWarning();
        QCOMPARE(summary.id(), 0xaba815f2u);
        // Three failures out of the 15 paths given, not out of the 12 that were loaded.
        QCOMPARE(summary.arguments(), (QList<QVariant>{3, 15}));
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1); // the failure dialog
        // The busy cursor was set once for the whole load, not once per file, and the next line
        // checks that it was released again.
        QCOMPARE(window.busyCursorCount(), 1);
        QVERIFY(!window.isBusy());

        // The values of the table are those the files were tagged with.
        AudioFileModelData* data = window.modelData();
        // Looking files up by path frees the comparison from the order in which the model holds
        // them.
        QHash<QString, AudioFile const*> byPath;
        for (AudioFile const* file : data->audioFiles())
            byPath.insert(file->path(), file);
        for (int i = 0; i < _manifest.size(); ++i) {
            AudioFile const* file = byPath.value(_audioPaths.at(i));
            QVERIFY2(file, qPrintable(_audioPaths.at(i)));
            QString const title = _manifest.at(i).toObject().value(QStringLiteral("tags")).toObject().value(QStringLiteral("title")).toString();
            QCOMPARE(data->data(file, titleType, Qt::DisplayRole).toString(), title);
            QVERIFY2(file->attributesRead() && file->attributes().valid, qPrintable(file->path()));
        }

        // Undo takes the rows out; redo brings back the very same objects.
        QList<AudioFile const*> const before = window.tableModel()->rows();
        window.operationQueue()->undo();
        QCOMPARE(window.tableModel()->rowCount(), 0);
        window.operationQueue()->redo();
        // Pointers are compared, so a redo that read the files into new objects would fail even
        // with equal values. As sets they may come back in another row order.
        QCOMPARE(QSet<AudioFile const*>(window.tableModel()->rows().constBegin(), window.tableModel()->rows().constEnd()),
                 QSet<AudioFile const*>(before.constBegin(), before.constEnd()));
    }

    // A loaded file holds its combined tag as a read of the file gives it, and of each of its
    // format tags the description (kind of block, place, size) without a second copy of the items.
    void formatTagsKeepTheirDescriptions()
    {
        TestMainWindowServices window;
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(_audioPaths, QString());
        QCOMPARE(window.tableModel()->rowCount(), _audioPaths.size());
        for (AudioFile const* file : window.modelData()->audioFiles()) {
            // A second, independent read of the same file serves as the expected value.
            AudioFile fresh(file->path());
            fresh.readTag_E();
            // Equal keys first: the loop walks the tags of the fresh read, so a tag that only the
            // loaded file has would otherwise go unnoticed.
            QCOMPARE(file->tags().keys(), fresh.tags().keys());
            for (auto it = fresh.tags().constBegin(); it != fresh.tags().constEnd(); ++it) {
                AudioTag const* loaded = file->tag(it.key());
                QVERIFY(loaded);
                // The combined tag is the one that keeps its items, so it is compared item by item
                // and in order. The equal sizes checked first keep the index within both lists.
                if (it.key() == AudioTagType::All) {
                    QCOMPARE(loaded->tagItems().size(), it.value()->tagItems().size());
                    for (int i = 0; i < loaded->tagItems().size(); ++i)
                        QVERIFY2(loaded->tagItems().at(i)->isEqual(it.value()->tagItems().at(i)), qPrintable(file->path()));
                    continue;
                }
                QVERIFY2(loaded->tagItems().isEmpty(), qPrintable(file->path()));
                // Both descriptions must exist before the next line reads through them; a failed
                // QVERIFY leaves the test.
                QVERIFY(loaded->info() && it.value()->info());
                QCOMPARE(loaded->info()->infoMap(), it.value()->info()->infoMap());
            }
        }
    }

    // Once loaded, no value needs the file: the folder moved away, every duration, bitrate and
    // codec is still there and sorts.
    void valuesWithoutFiles()
    {
        QString const copy = _dir.filePath(QStringLiteral("copy"));
        QVERIFY(QDir().mkpath(copy));
        QStringList paths;
        for (QString const& path : qAsConst(_audioPaths)) {
            // The copies lie side by side in one folder. QFile::copy does not overwrite, so two
            // files of the same name in different albums would fail in the next line.
            QString const target = copy + QLatin1Char('/') + QFileInfo(path).fileName();
            QVERIFY(QFile::copy(path, target));
            paths.append(target);
        }
        QList<ModelDataType> const columns{titleType, ModelDataType::audioAttribute(int(AudioAttributeType::Duration)),
                                           ModelDataType::audioAttribute(int(AudioAttributeType::Bitrate)),
                                           ModelDataType::audioAttribute(int(AudioAttributeType::CodecName))};
        TestMainWindow window(columns);
        ScriptedUserPrompt prompt;
        AudioFileHandler::addAudioFiles(paths, QString());
        QCOMPARE(window.tableModel()->rowCount(), 12);
        // After this none of the loaded paths exists, so a value fetched late from the file would
        // come out missing.
        QVERIFY(QDir().rename(copy, copy + QStringLiteral("-moved")));

        AudioFileProxyModel* proxy = window.proxyModel();
        // Starts at 1 because column 0 is the title, which comes from the tag; the other three are
        // the audio attributes in question.
        for (int column = 1; column < columns.size(); ++column) {
            // Sorting has to compare the values of the column, so it too must manage without the
            // files.
            proxy->sort(column, Qt::AscendingOrder);
            for (int row = 0; row < proxy->rowCount(); ++row) {
                QModelIndex const index = proxy->index(row, column);
                QVERIFY2(proxy->data(index, Qt::DisplayRole).isValid(),
                         qPrintable(QStringLiteral("%1 of %2").arg(column).arg(proxy->audioFile(index)->path())));
            }
        }
    }

    // The same file in another form of its path is not loaded again; a suffix in capitals is read.
    void pathForms()
    {
        QString const capitals = _dir.filePath(QStringLiteral("forms/NIGHT TRAIN.MP3"));
        QDir().mkpath(_dir.filePath(QStringLiteral("forms")));
        QVERIFY(QFile::copy(_audioPaths.at(0), capitals));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QString const current = QDir::currentPath();
        // Relative paths are resolved against the current folder, so it has to be the temporary
        // one while they are added.
        QDir::setCurrent(_dir.path());
        // All three name one file: "forms/../forms//NIGHT TRAIN.MP3" shortens to "forms/NIGHT
        // TRAIN.MP3", which below the temporary folder is the path in capitals.
        AudioFileHandler::addAudioFiles({QStringLiteral("forms/../forms//NIGHT TRAIN.MP3"), capitals, capitals}, QString());
        QCOMPARE(window.tableModel()->rowCount(), 1);
        // The row keeps the absolute, shortened path, whichever form was given first.
        QCOMPARE(window.tableModel()->rows().first()->path(), capitals);
        AudioFileHandler::addAudioFiles({QStringLiteral("./forms/NIGHT TRAIN.MP3")}, QString());
        QDir::setCurrent(current);
        // The second call found its file already loaded, so it added neither a row nor an empty
        // undo step.
        QCOMPARE(window.operationQueue()->undoStack().size(), 1);
        QCOMPARE(window.tableModel()->rowCount(), 1);
    }

    // Adds overlapping folders in three calls, 4 files at a time, and follows the text of the undo
    // step. Its count covers only the files that are new.
    void folders()
    {
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QString const album = _folder + QStringLiteral("/Ola Brenner - Harbour Lights");
        AudioFileHandler::addAudioFilesInFolders({album}, false);
        QCOMPARE(window.tableModel()->rowCount(), 4);
        QCOMPARE(window.operationQueue()->lastUndoOperation()->description(),
                 QStringLiteral("add 4 files from folder %1").arg(QDir::toNativeSeparators(album)));
        // Several folders name no folder; files already loaded are left out.
        AudioFileHandler::addAudioFilesInFolders({album, _folder + QStringLiteral("/Summer Signals")}, false);
        QCOMPARE(window.operationQueue()->lastUndoOperation()->description(), QStringLiteral("add 4 files"));
        // A drop of the whole folder searches its subfolders.
        AudioFileHandler::addAudioFilesFromPaths({_folder});
        QCOMPARE(window.tableModel()->rowCount(), 12);
        // The search finds all 12 files, but 8 came with the first two calls, which leaves 4. A
        // single folder was dropped, so the text names it again.
        QCOMPARE(window.operationQueue()->lastUndoOperation()->description(),
                 QStringLiteral("add 4 files from folder %1").arg(QDir::toNativeSeparators(_folder)));
        // Neither a failure dialog nor the hint for the automatic tagger may have come up.
        QVERIFY(prompt.requests.isEmpty());
    }

    // Follows the hint through three loads: not shown without an action, shown once with one, and
    // not shown again after its box was ticked. Each load takes another file, since one already in
    // the table would be left out.
    void autoTaggerHint()
    {
        QAction tagger(QStringLiteral("Automatic tagger"));
        TestMainWindow window;
        ScriptedUserPrompt prompt;
        QString shownText;
        prompt.dialogHandler = [&shownText](QDialog* dialog) {
            auto* hint = qobject_cast<DidYouKnowDialog*>(dialog);
            // Any other dialog is turned away and leaves the text empty, so it cannot pass for the
            // hint.
            if (!hint)
                return int(QDialog::Rejected);
            shownText = hint->label->text();
            // Ticking the box and accepting is what switches the setting off, as checked below.
            hint->checkBox->setChecked(true);
            return int(QDialog::Accepted);
        };
        // Without the tagger's command there is nothing to point at.
        AudioFileHandler::addAudioFiles({_audioPaths.at(0)}, QString());
        QVERIFY(prompt.requests.isEmpty());

        // Disabled (nothing is selected after a load) it is still the command to use.
        tagger.setEnabled(false);
        AudioFileHandler::setAutoTaggerAction(&tagger);
        AudioFileHandler::addAudioFiles({_audioPaths.at(2)}, QString());
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        // The hint names the command by the text of the action it was given, set in bold.
        QVERIFY2(shownText.contains(QStringLiteral("<b>Automatic tagger</b>")), qPrintable(shownText));
        QVERIFY(!Settings::boolValue(AudioFileHandler::showAutoTaggerHintSetting));
        // The choice must already be in the settings file, without a separate call to save it.
        QVERIFY(TestSupport::readFile(Settings::filePath()).contains("showAutoTaggerHint"));
        AudioFileHandler::addAudioFiles({_audioPaths.at(3)}, QString());
        // The count is still 1, so this load brought up no second hint.
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        // Removes the choice from memory and then the file, so that a later run starts with the
        // hint switched on by default again.
        Settings::remove(AudioFileHandler::showAutoTaggerHintSetting);
        QFile::remove(Settings::filePath());
    }
};

BRINDLE_TEST(TestAudioFileLoading)
#include "TestAudioFileLoading.moc"
