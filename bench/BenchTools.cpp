// Times the tool dialogs over many files in the model objects the main window owns (over an
// offscreen table):
//   rename      the rename preview (targets, tree and highlights) over 10,000 files in 500 folders;
//   copymove    the copy preview with a three-level folder pattern over the same files;
//   flat        a flat folder of 10,000 files in the preview widget;
//   apply       applying and undoing a rename of 10,000 real small files in a temporary folder;
//   tagger      the file name tagger's re-split and preview refresh for one edit in each manual
//               split mode, over 500 and over 10,000 files (the dialog built here: the command
//               opens it for at most 500);
//   textproc    text processing: inserting an advanced name pattern's text into 10,000 cells;
//   fileinfo    the file information dialog over 10,000 real files with their attributes read.
// BENCH_ONLY=name[,name...] narrows a run, BENCH_FILES=n changes the 10,000 (e.g. for callgrind).
//
//   bench_tools
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/BasicNamingPattern.h"
#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/CopyMoveDialog.h"
#include "app/tools/FilePatternEditorWidget.h"
#include "app/tools/FileInfoDialog.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "app/tools/FileTaggerDialog.h"
#include "app/tools/FolderPatternEditorWidget.h"
#include "app/tools/RenameDialog.h"
#include "app/tools/TextProcessingDialog.h"
#include "app/tools/WhatToInsertGroupBox.h"
#include "basalkit/xml/Settings.h"
#include "bench/BenchTimer.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <unistd.h>

namespace {

int const fileCount = qEnvironmentVariableIsSet("BENCH_FILES") ? qEnvironmentVariableIntValue("BENCH_FILES") : 10000;
int const runs = 7;
// Answers the dialogs' questions (OK's log, undo's question) at once; installed by main.
ScriptedUserPrompt* prompt = nullptr;

bool selected(char const* name)
{
    QByteArray const only = qgetenv("BENCH_ONLY");
    return only.isEmpty() || only.split(',').contains(name);
}

// The relative path of the i-th file: 20 files to a folder, "Artist k/yyyy - Album n/nn name.mp3".
QString relativePath(int i)
{
    int const album = i / 20;
    return QStringLiteral("Artist %1/%2 - Album %3/%4 Track %5.mp3")
        .arg(album % 100)
        .arg(1970 + album % 50)
        .arg(album)
        .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
        .arg(i);
}

// A file object with a combined tag: every 25th file has the title of the one before it, so that
// the patterns over titles give conflicts to number and highlight.
AudioFile* taggedFile(QString const& path, int i)
{
    auto* file = new AudioFile(path);
    auto* tag = new AudioTag(file);
    int const album = i / 20;
    int const song = i % 25 == 24 ? i - 1 : i;
    tag->setTagValue(TagItemType::Title, QStringLiteral("Song number %1 of the evening").arg(song), 0);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("Artist %1").arg(album % 100), 0);
    tag->setTagValue(TagItemType::Album, QStringLiteral("Album %1").arg(album), 0);
    tag->setTagValue(TagItemType::Genre, QStringLiteral("Electronic"), 0);
    tag->setTagValue(TagItemType::TrackNumber, i % 20 + 1, 0);
    tag->setTagValue(TagItemType::TrackCount, 20, 0);
    tag->setTagValue(TagItemType::DiscNumber, album % 4 == 0 ? 2 : 1, 0);
    tag->setTagValue(TagItemType::DiscCount, album % 4 == 0 ? 2 : 1, 0);
    tag->setTagValue(TagItemType::ReleaseDate, QStringLiteral("%1-05-17").arg(1970 + album % 50), 0);
    file->setTag(tag, AudioTagType::All);
    return file;
}

// Puts the files into the window's table, as one insert that cannot be undone, and selects all.
void load(TestMainWindow& window, QList<AudioFile*> const& files)
{
    auto* insert = new ModelInsertOperation(AudioFileSelection(window.fileModel()));
    insert->setAudioFiles(files);
    window.operationQueue()->apply(insert);
    window.operationQueue()->clear();
    window.selectAll();
}

QList<AudioFile*> inMemoryFiles(int count)
{
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i)
        files.append(taggedFile(QStringLiteral("/nonexistent/music/") + relativePath(i), i));
    return files;
}

// Every 25th file gets the name of the one before it: a conflict to number and highlight.
BasicNamingPattern const renamePattern{false, {{QStringLiteral("%artist% - %title%")}}};

void benchRename()
{
    TestMainWindow window;
    load(window, inMemoryFiles(fileCount));
    RenameDialog dialog;
    dialog.patternEditor->setPattern(renamePattern);
    dialog.previewTimer.stop();
    BenchTimer::report(
        "rename preview", runs, [&] { dialog.updatePreview(); }, [&] { dialog.previewWidget->clearPreview(); });
    std::printf("    %d targets, %d conflicting paths, %d top-level items\n", int(dialog.targetPaths.size()),
                int(dialog.conflictingPaths.size()), dialog.previewWidget->topLevelItemCount());
}

void benchCopyMove()
{
    TestMainWindow window;
    load(window, inMemoryFiles(fileCount));
    CopyMoveDialog dialog(true);
    dialog.folderPatternEditor->setRootPath(QStringLiteral("/nonexistent/library"));
    dialog.folderPatternEditor->setPattern(BasicNamingPattern{
        true,
        {{QStringLiteral("%artist%")},
         {QStringLiteral("$date(%releaseDate%,yyyy)"), QStringLiteral(" - "), QStringLiteral("%album%")},
         {QStringLiteral("$ifgreater(%discCount%,1,Disc %discNumber%,)")}}});
    dialog.previewTimer.stop();
    BenchTimer::report("copy preview", runs, [&] { dialog.updatePreview(); });
    std::printf("    %d targets, %d conflicting paths, e.g. %s\n", int(dialog.targetPaths.size()),
                int(dialog.conflictingPaths.size()), qPrintable(dialog.targetPaths.value(20)));
}

void benchFlatFolder()
{
    QStringList paths;
    for (int i = 0; i < fileCount; ++i)
        paths.append(QStringLiteral("Flat/%1 Track %2.mp3").arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(i));
    FileSystemPreviewWidget widget;
    BenchTimer::report(
        "flat folder preview", runs, [&] { widget.setPreview(paths, QStringLiteral("/nonexistent/music")); },
        [&] { widget.clearPreview(); });
}

// Renames 10,000 real files (16 bytes each) in 500 folders of a temporary folder and undoes it.
void benchApply()
{
    QTemporaryDir dir;
    QList<AudioFile*> files;
    for (int i = 0; i < fileCount; ++i) {
        QString const path = dir.path() + QLatin1Char('/') + relativePath(i);
        if (i % 20 == 0)
            QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("sixteen bytes..\n") != 16) {
            std::printf("cannot write %s\n", qPrintable(path));
            return;
        }
        files.append(taggedFile(path, i));
    }
    TestMainWindow window;
    load(window, files);
    OperationQueue* queue = window.operationQueue();
    int const rounds = 3;
    std::vector<double> apply;
    std::vector<double> undo;
    for (int round = 0; round < rounds; ++round) {
        window.selectAll();
        RenameDialog dialog;
        dialog.patternEditor->setPattern(renamePattern);
        dialog.previewTimer.stop();
        BenchTimer::report("rename apply", 1, [&] { dialog.accept(); });
        for (int i = 0; i < 4; ++i)
            prompt->buttonAnswers.enqueue(QMessageBox::Yes);
        BenchTimer::report("rename undo", 1, [&] { queue->undo(); });
        prompt->buttonAnswers.clear();
    }
    QDir const root(dir.path());
    std::printf("    first file after the undo: %s\n",
                qPrintable(root.relativeFilePath(window.fileModel()->rows().first()->path())));
}

// The dialog over the files, shown; each edit runs its re-split and refresh, then the events of the
// refresh (layout and paint of the preview table).
void benchTagger(int count)
{
    TestMainWindow window;
    load(window, inMemoryFiles(count));
    FileTaggerDialog dialog;
    dialog.show();
    QApplication::processEvents();
    struct Mode
    {
        char const* name;
        QRadioButton* button;
        QLineEdit* edit;
        QString first;
        QString second;
    };
    QList<Mode> const modes{
        {"characters", dialog.widgets().characterSplitButton, dialog.widgets().characterEdit, QStringLiteral("-"), QStringLiteral("-/")},
        {"format pattern", dialog.widgets().formatPatternButton, dialog.widgets().formatPatternEdit,
         QStringLiteral("%artist%/%releaseDate% - %album%/%trackNumber% %title%"),
         QStringLiteral("%artist%/%releaseDate% - %album%/%trackNumber% Track %title%")},
        {"regex split", dialog.widgets().regexSplitButton, dialog.widgets().regexSplitEdit, QStringLiteral("\\s-\\s"),
         QStringLiteral("\\s+-?\\s*")},
        {"regex pattern", dialog.widgets().regexPatternButton, dialog.widgets().regexPatternEdit,
         QStringLiteral("(.*)/(\\d+) - (.*)/(\\d+) (.*)"), QStringLiteral("(.*)/(\\d+) - (.*)/(\\d+) Track (.*)")},
    };
    for (Mode const& mode : modes) {
        mode.button->click();
        mode.edit->setText(mode.first);
        QApplication::processEvents();
        int edit = 0;
        QByteArray const name = QStringLiteral("tagger %1 %2").arg(count).arg(QLatin1String(mode.name)).toUtf8();
        BenchTimer::report(name.constData(), runs, [&] {
            mode.edit->setText(++edit % 2 ? mode.second : mode.first);
            QApplication::processEvents();
        });
        std::printf("    %d columns\n", dialog.columnCount);
    }
}

void benchTextProcessing()
{
    TestMainWindow window;
    load(window, inMemoryFiles(fileCount));
    QTableView* view = window.tableView();
    QAbstractItemModel* model = view->model();
    // The title column.
    view->selectionModel()->select(QItemSelection(model->index(0, 1), model->index(fileCount - 1, 1)),
                                   QItemSelectionModel::ClearAndSelect);
    OperationQueue* queue = window.operationQueue();
    BasicNamingPattern const pattern{false, {{QStringLiteral("$num(%trackNumber%,2) %artist% - ")}}};
    TextProcessingDialog* dialog = nullptr;
    BenchTimer::report(
        "text processing accept", runs,
        [&] {
            dialog->accept();
        },
        [&] {
            if (!queue->undoStack().isEmpty())
                queue->undo();
            delete dialog;
            dialog = new TextProcessingDialog(TextProcessingDialog::InsertText, window.currentSelection(), queue);
            dialog->whatToInsert->advancedPatternButton->click();
            dialog->whatToInsert->advancedPatternEditor->setPattern(pattern);
        });
    std::printf("    first title: %s\n",
                qPrintable(window.fileModel()->rows().first()->tag(AudioTagType::All)->tagString(TagItemType::Title)));
    delete dialog;
}

// 10,000 hard links of one tagged MP3 file of the test fixtures, each read as the loader reads it.
void benchFileInfo()
{
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.filePath(QStringLiteral("fixture")))) {
        std::printf("file information: the fixture script failed\n");
        return;
    }
    QString const source = dir.filePath(QStringLiteral("fixture/Ola Brenner - Harbour Lights/01 Night Train.mp3"));
    QList<AudioFile*> files;
    for (int i = 0; i < fileCount; ++i) {
        QString const folder = dir.filePath(QStringLiteral("links/%1").arg(i / 200));
        if (i % 200 == 0)
            QDir().mkpath(folder);
        QString const path = folder + QStringLiteral("/%1.mp3").arg(i);
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) != 0) {
            std::printf("cannot link %s\n", qPrintable(path));
            return;
        }
        auto* file = new AudioFile(path);
        try {
            file->readTag_E();
        } catch (...) {
            std::printf("cannot read %s\n", qPrintable(path));
        }
        file->readAttributes();
        files.append(file);
    }
    TestMainWindow window;
    load(window, files);
    AudioFileSelection const selection = window.currentSelection();
    int tags = 0;
    BenchTimer::report("file information", runs, [&] {
        FileInfoDialog dialog(selection);
        tags = int(dialog.tagsByType.size());
    });
    std::printf("    %d tag types\n", tags);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // OK of the rename dialog saves the settings: into a scratch home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    AppTestUtil::initProgram();
    Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, true);
    ScriptedUserPrompt scripted;
    prompt = &scripted;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (selected("rename"))
        benchRename();
    if (selected("copymove"))
        benchCopyMove();
    if (selected("flat"))
        benchFlatFolder();
    if (selected("apply"))
        benchApply();
    if (selected("tagger")) {
        benchTagger(qMin(500, fileCount));
        benchTagger(fileCount);
    }
    if (selected("textproc"))
        benchTextProcessing();
    if (selected("fileinfo"))
        benchFileInfo();
    return 0;
}
