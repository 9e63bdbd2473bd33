// Times the add-to-library wizard's pages over large plans, without threads (the plan and its
// lists made here):
//   preview     one click on a check box of the preview page (the page rebuilt from the wizard:
//               label, tree, 10,000 planned paths in 500 folders, their highlights, the options and
//               the tag check of 10,000 files);
//   duplicates  entering the duplicate page with 2,000 sets of two files in 500 folders.
// BENCH_ONLY=name[,name...] narrows a run, BENCH_FILES=n changes the 10,000 (the sets are a fifth).
//
//   bench_librarypages
#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddToLibraryDuplicatePage.h"
#include "app/library/pages/AddToLibraryPreviewPage.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/model/AudioFile.h"
#include "app/tools/FileSystemPreviewWidget.h"
#include "bench/BenchTimer.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <cstdio>

namespace {

// Read once, before main runs. A BENCH_FILES that is set but is not a number gives 0, not 10,000.
int const fileCount = qEnvironmentVariableIsSet("BENCH_FILES") ? qEnvironmentVariableIntValue("BENCH_FILES") : 10000;
int const runs = 7;

// An unset or empty BENCH_ONLY selects every benchmark. Names are compared whole and with case
// after the split at commas, so a blank after a comma keeps the next name from matching.
bool selected(char const* name)
{
    QByteArray const only = qgetenv("BENCH_ONLY");
    return only.isEmpty() || only.split(',').contains(name);
}

// Twenty songs share an album folder, so 10,000 files fill 500 folders, and the artist number
// wraps after 100 albums. For i = 2045 the artist is 2, the album 102 and the track 06; the song
// number 2045 keeps the path unique.
QString relativePath(int i)
{
    return QStringLiteral("Artists/Artist %1/2001 - Album %2/%3 - Artist %1 - Album %2 - Song %4.mp3")
        .arg(i / 20 % 100)
        .arg(i / 20)
        .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
        .arg(i);
}

QList<AudioFile const*> files(int count, QObject* owner)
{
    QList<AudioFile const*> list;
    for (int i = 0; i < count; ++i) {
        auto* file = new AudioFile(QStringLiteral("/nonexistent/in/") + relativePath(i), owner);
        auto* tag = new AudioTag(file);
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Artist %1").arg(i / 20 % 100), 0);
        // Every tenth file, from the first on, goes without a title: 1,000 of 10,000 carry only an
        // artist.
        if (i % 10)
            tag->setTagValue(TagItemType::Title, QStringLiteral("Song %1").arg(i), 0);
        file->setTag(tag, AudioTagType::All);
        list.append(file);
    }
    return list;
}

void benchPreview()
{
    FsMusicLibrary library;
    library.restoreDefaultSettings();
    library.rootPath = QStringLiteral("/nonexistent/library");
    // Declared before the wizard, so that the wizard is destroyed before the object the files were
    // made with.
    QObject owner;
    QList<AudioFile const*> const added = files(fileCount, &owner);
    AddToLibraryWizard wizard(true, added);
    wizard.library = &library;
    auto* plan = new MusicLibraryProcessingData();
    plan->audioFiles = added;
    AddToLibraryWizard::PreviewData lists;
    for (int i = 0; i < fileCount; ++i) {
        lists.audioFilePaths.append(relativePath(i));
        lists.relatedFilePaths.append(relativePath(i).replace(QStringLiteral(".mp3"), QStringLiteral(".cue")));
        // Odd numbers are new and multiples of ten deleted, so no path is in both lists: of
        // 10,000, 5,000 are new, 1,000 deleted and 4,000 neither.
        if (i % 2)
            lists.newPaths.append(relativePath(i));
        if (i % 10 == 0)
            lists.deletedPaths.append(relativePath(i));
    }
    wizard.setPlan(plan, lists);
    // Shown before the timer starts, which keeps this first showing out of the figure.
    wizard.showPage(wizard.previewPage, CommonDialogPage::Direct);
    AddToLibraryPreviewPage* page = wizard.previewPage;
    BenchTimer::report("preview page, one check box click", runs, [&] {
        page->highlightChangesCheckBox->click();
    });
    std::printf("    %d paths shown, %d files with incomplete tags\n", int(page->previewWidget->paths().size()),
                page->incompleteFileCount);
    BenchTimer::report("preview page, related files shown or not", runs, [&] {
        page->considerRelatedFilesCheckBox->click();
    });
}

void benchDuplicates()
{
    FsMusicLibrary library;
    library.restoreDefaultSettings();
    library.rootPath = QStringLiteral("/nonexistent/library");
    int const sets = fileCount / 5;
    QObject owner;
    QList<AudioFile const*> const added = files(sets * 2, &owner);
    AddToLibraryWizard wizard(true, added);
    wizard.library = &library;
    auto* plan = new MusicLibraryProcessingData();
    plan->audioFiles = added;
    // With 10,000 files there are 2,000 sets, four to a folder: folder 3 takes sets 12 to 15, made
    // of files 24 to 31.
    for (int folder = 0; folder < 500 && folder * (sets / 500) < sets; ++folder) {
        auto* group = new DuplicateFilesGroup(plan);
        group->name = QStringLiteral("Artists/Artist %1/2001 - Album %1").arg(folder);
        for (int s = folder * (sets / 500); s < (folder + 1) * (sets / 500); ++s) {
            DuplicateSet set;
            // A set pairs two neighbouring files and keeps the second; only the first gets a new
            // path. Set 12 keeps file 25 and plans a path for file 24.
            set.audioFiles = {added.at(2 * s), added.at(2 * s + 1)};
            set.keptAudioFile = added.at(2 * s + 1);
            plan->newAudioFilePaths.insert(added.at(2 * s), relativePath(2 * s));
            group->duplicateSets.append(set);
        }
        plan->duplicateGroups.append(group);
    }
    wizard.setPlan(plan, {});
    AddToLibraryDuplicatePage* page = wizard.duplicatePage;
    BenchTimer::report("duplicate page, entered by next", runs, [&] { page->updatePage(CommonDialogPage::Next); });
    std::printf("    %d sets, %d file rows\n", sets, int(page->itemFiles.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Moved before start-up so that paths derived from HOME lead into the temporary directory. As
    // home is declared before app, the directory is removed only after app is gone.
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    AppTestUtil::initProgram();
    ScriptedUserPrompt scripted;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (selected("preview"))
        benchPreview();
    if (selected("duplicates"))
        benchDuplicates();
    return 0;
}
