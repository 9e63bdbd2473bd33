// Times the tag script and the search engine over 10,000 in-memory files:
//   pattern   the single-artist default library pattern (three folder levels and the file name,
//             file-name context, trimming, validation), parsed once, for every file;
//   findall   find-all of "e" over 10,000 files x 14 columns with warm display texts;
//   refresh   scope refresh and re-sort of a 10,000-entry result after a one-cell edit.
// Prints the median and the range of the wall times of repeated runs in milliseconds, and the
// resident set before and after the pattern runs.
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/NamingPattern.h"
#include "app/script/NamingPatternPath.h"
#include "app/script/SearchQuery.h"
#include "app/script/SearchResult.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/StyleIcons.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// BENCH_FILES and BENCH_ONLY (pattern or search) narrow a run, e.g. under callgrind.
int const fileCount = qEnvironmentVariableIsSet("BENCH_FILES") ? qEnvironmentVariableIntValue("BENCH_FILES") : 10000;

// Answers every question at once and prints what it was shown: a benchmark never waits for a window.
class PrintingPrompt : public IUserPrompt
{
public:
    // Returns Ok whichever buttons the caller offered.
    QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, QString const&, QString const& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        std::printf("message: %s\n", qPrintable(text));
        return QMessageBox::Ok;
    }
    // The dialog is never shown. A message box is printed by its text, any other dialog by its
    // class name, and the result 0 equals QDialog::Rejected.
    int exec(QDialog* dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        std::printf("dialog: %s\n", box ? qPrintable(box->text()) : dialog->metaObject()->className());
        return 0;
    }
    // The four file choosers answer with nothing chosen, as Qt's own file dialogs do when the user
    // cancels.
    QString openFileName(QWidget*, QString const&, QString const&, QString const&, QString*) override { return {}; }
    QStringList openFileNames(QWidget*, QString const&, QString const&, QString const&, QString*) override { return {}; }
    QString saveFileName(QWidget*, QString const&, QString const&, QString const&, QString*) override { return {}; }
    QString existingDirectory(QWidget*, QString const&, QString const&) override { return {}; }
};
int const runs = 7;

// Passes -1 through undivided: integer division would turn -1 / 1024 into 0, which would read as a
// real size.
long residentKiB()
{
    qint64 const bytes = BenchMemory::residentBytes();
    return bytes < 0 ? -1 : long(bytes / 1024);
}

// Builds albums of 12 tracks from the index alone, so each run measures the same data. File 25
// becomes track 2 of album 2, in folder 2, by "Artist 2", dated 1972-05-17. The files get the
// given parent and each tag is created under its file. Album titles hold a colon and a slash,
// characters that a pattern making paths has to deal with.
QList<AudioFile*> makeFiles(QObject* parent)
{
    QList<AudioFile*> files;
    for (int i = 0; i < fileCount; ++i) {
        auto* file = new AudioFile(QStringLiteral("/nonexistent/music/%1/%2.mp3").arg(i / 12).arg(i), parent);
        auto* tag = new AudioTag(file);
        int const album = i / 12;
        tag->setTagValue(TagItemType::Title, QStringLiteral("Song number %1 of the evening").arg(i), 0);
        tag->setTagValue(TagItemType::Artist, QStringLiteral("Artist %1").arg(album % 300), 0);
        tag->setTagValue(TagItemType::Album, QStringLiteral("Album %1: live / recorded").arg(album), 0);
        tag->setTagValue(TagItemType::Genre, QStringLiteral("Electronic"), 0);
        tag->setTagValue(TagItemType::TrackNumber, i % 12 + 1, 0);
        tag->setTagValue(TagItemType::TrackCount, 12, 0);
        tag->setTagValue(TagItemType::DiscNumber, 1, 0);
        // Albums 0, 5, 10 and so on claim two discs and the others one, though each track is on
        // disc 1.
        tag->setTagValue(TagItemType::DiscCount, album % 5 == 0 ? 2 : 1, 0);
        // The years run from 1970 to 2019 and then repeat: album 49 gives 2019, album 50 gives
        // 1970 again.
        tag->setTagValue(TagItemType::ReleaseDate, QStringLiteral("%1-05-17").arg(1970 + album % 50), 0);
        file->setTag(tag, AudioTagType::All);
        files.append(file);
    }
    return files;
}

// Reads and parses the pattern before the timing starts, so the measured body only makes paths.
// The list must hold at least one file for the example printed at the end.
void benchPattern(QList<AudioFile*> const& files)
{
    NamingPattern const pattern =
        NamingPattern::readFromSettings(QStringLiteral("library/defaultSettings/pattern/singleArtistAlbums"));
    QObject parsed;
    QList<TsExpression*> const folder = NamingPatternPath::parseLevels_E(pattern.folder, &parsed);
    QList<TsExpression*> const file = NamingPatternPath::parseLevels_E(pattern.file, &parsed);
    // Set before the first path is made and not restored, so it stays in force for the rest of the
    // process.
    Settings::setValue(BrindletuneAppSettings::trimSeparatorsSetting, true);
    QString const root = QStringLiteral("/library");
    qint64 length = 0;
    long const before = residentKiB();
    // Adding up the lengths gives every path a use. The sum grows over all calls of this body, so
    // the printed character count is not that of one pass over the files.
    BenchTimer::report("pattern", runs, [&] {
        for (AudioFile const* f : files)
            length += NamingPatternPath::filePath(root, pattern.subfolderPath, folder, file, f).size();
    });
    std::printf("         resident set %ld KiB before, %ld KiB after (%lld characters made)\n", before, residentKiB(),
                length);
    std::printf("         e.g. %s\n",
                qPrintable(NamingPatternPath::filePath(root, pattern.subfolderPath, folder, file, files.first())));
}

// Fills a model with the files through the operation queue, then times two searches on it: a full
// one over all columns, and the refresh of a result in the title column alone. The files must have
// no parent left when they come in, which main sees to.
void benchSearch(QList<AudioFile*> const& files)
{
    QList<ModelDataType> columns{ModelDataType::fileAttribute(int(FileAttributeType::FileName))};
    // These 13 tag columns and the file name make the 14 columns searched. Album artist, artwork,
    // compilation and rating are never set by makeFiles.
    for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::AlbumArtist, TagItemType::Album,
                             TagItemType::Artwork, TagItemType::TrackNumber, TagItemType::TrackCount,
                             TagItemType::DiscNumber, TagItemType::DiscCount, TagItemType::ReleaseDate,
                             TagItemType::PartOfCompilation, TagItemType::Genre, TagItemType::Rating})
        columns.append(ModelDataType::tagItem(int(type)));
    // Declared before the queue, the scopes and the queries, so it is destroyed after them, and
    // with it the data and the model created under it.
    QObject owner;
    auto* data = new AudioFileModelData(&owner);
    auto* model = new AudioFileModel(data, columns, &owner);
    OperationQueue queue(10);
    auto* insert = new ModelInsertOperation(AudioFileSelection(model));
    insert->setAudioFiles(files);
    // The files have to be in the model before the scopes below are refreshed to take in all
    // files.
    queue.apply(insert);

    SearchScope scope(model);
    scope.setScopeToAllFiles({});
    scope.refresh();
    SearchQuery query(QRegularExpression(QStringLiteral("e"), QRegularExpression::CaseInsensitiveOption), scope,
                      SearchQueryComparisonOperator::Contains);
    query.findAll(); // warms the display texts
    int count = 0;
    BenchTimer::report("findall", runs, [&] { count = query.findAll(); });
    std::printf("         %d matches in %d cells\n", count, query.scope.cellCount());

    SearchScope titles(model);
    titles.setScopeToAllFiles({ModelDataType::tagItem(int(TagItemType::Title))});
    titles.refresh();
    // Every generated title starts with "Song", so ignoring case each file gives a match.
    SearchQuery songs(QRegularExpression(QStringLiteral("song"), QRegularExpression::CaseInsensitiveOption), titles, SearchQueryComparisonOperator::Contains);
    songs.findAll();
    // Puts the current entry in the middle of the 10,000 of a default run, so the refresh has a
    // position inside the list to deal with.
    songs.result->currentIndex = 5000;
    int edit = 0;
    // The edit is a function of its own, apart from the measured refresh, so its cost stays out of
    // the reported times.
    BenchTimer::report(
        "refresh", runs,
        [&] {
            // The scope goes first because the result is then refreshed from it.
            songs.scope.refresh();
            songs.result->refresh(songs.scope);
        },
        [&] {
            auto* update = new ModelUpdateOperation(AudioFileSelection(model));
            // Each call edits the next file, so no edit repeats a title already in place, and
            // there must be at least as many files as calls. The first turns "Song number 0 of the
            // evening" into "Edited song 0", which still matches "song" but sorts elsewhere.
            update->newAudioTag(files.at(edit))->setTagValue(TagItemType::Title, QStringLiteral("Edited song %1").arg(edit), 0);
            ++edit;
            queue.apply(update);
        });
    std::printf("         %d entries\n", int(songs.result->entries.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. It replaces a value set outside and lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Has to run before paths starting with ":/" are used, such as the icon root below.
    BrindletuneApp::registerResources();
    IconProvider::_iconRootPaths.append(QStringLiteral(":/icons"));
    StyleIcons::install();
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    // The defaults must be loaded before benchPattern, which reads its naming pattern from the
    // settings.
    Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
    // Installed by address, so it lives in main, where it outlasts both benchmarks.
    PrintingPrompt prompt;
    IUserPrompt::install(&prompt);
    // Writes out each line as it is completed, even into a pipe or file, so progress shows and
    // finished results survive an early end.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QObject owner;
    QList<AudioFile*> files = makeFiles(&owner);
    QByteArray const only = qgetenv("BENCH_ONLY");
    // An unset or empty BENCH_ONLY runs both parts; a value other than the two names runs neither
    // and still exits with 0.
    if (only.isEmpty() || only == "pattern")
        benchPattern(files);
    // Takes the files away from the owner before the search model gets them; otherwise the owner
    // would delete them at the end of main whatever had become of them in the meantime.
    for (AudioFile* file : files)
        file->setParent(nullptr);
    if (only.isEmpty() || only == "search")
        benchSearch(files);
    return 0;
}
