// The file table with its docks: the file browser and the program log.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/OperationQueue.h"
#include "app/shell/AudioFileTableView.h"
#include "app/shell/DisplayFilterDockWidget.h"
#include "app/shell/LogDockWidget.h"
#include "basalkit/messages/BufferedLogger.h"
#include "quillkit/model/AudioTag.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

namespace {

// Photographs a main window with a table of invented tracks and two docks, then the two dialogs
// opened from the log dock's actions. The tracks go into one AudioFileModelData, which feeds the
// table through a model and a proxy and is also the source of the file browser; the log dock shows
// a logger filled by hand. The window has to be complete and filled before the first shot, and
// each dialog needs its camera.execHandler in place before its action is triggered. Log texts
// follow the camera's language, while the track names stay the same.
bool tableInGerman(GalleryCamera const& camera)
{
    return camera.language() == QLatin1String("de");
}

QList<ModelDataType> defaultColumns()
{
    // The order matters to the shot below, which selects by column number: file name is 0, title
    // 1, artist 2.
    QList<ModelDataType> columns{ModelDataType::fileAttribute(int(FileAttributeType::FileName))};
    for (TagItemType type : {TagItemType::Title, TagItemType::Artist, TagItemType::AlbumArtist,
                             TagItemType::Album, TagItemType::Artwork, TagItemType::TrackNumber,
                             TagItemType::TrackCount, TagItemType::DiscNumber, TagItemType::DiscCount,
                             TagItemType::ReleaseDate, TagItemType::PartOfCompilation, TagItemType::Genre,
                             TagItemType::Rating})
        columns << ModelDataType::tagItem(int(type));
    return columns;
}

// Two albums and a loose track, with invented names.
QList<AudioFile*> sampleAudioFiles(QObject* owner)
{
    struct Track
    {
        char const* artist;
        // Empty for a loose track, which then gets no album, track number or track count tag.
        char const* album;
        char const* title;
        // Always part of the file name, but written to the tag only together with an album.
        int number;
        char const* genre;
    };
    Track const tracks[] = {
        {"Ana Harrow", "Harbour Lights", "Lanterns on the Quay", 1, "Folk"},
        {"Ana Harrow", "Harbour Lights", "Salt and Cedar", 2, "Folk"},
        {"Ana Harrow", "Harbour Lights", "The Long Pier", 3, "Folk"},
        {"Ana Harrow", "Harbour Lights", "Northbound", 4, "Folk"},
        {"Ola Brenner", "Night Ferry", "Departure Hall", 1, "Ambient"},
        {"Ola Brenner", "Night Ferry", "Under Deck", 2, "Ambient"},
        {"Ola Brenner", "Night Ferry", "Morning Coast", 3, "Ambient"},
        {"Mira Vantel", "", "Paper Kites", 0, "Pop"},
    };
    QList<AudioFile*> files;
    for (Track const& track : tracks) {
        QString const album = QString::fromUtf8(track.album);
        // Number 3 with "The Long Pier" gives "03 - The Long Pier.mp3", and the loose track's 0
        // gives "00 - Paper Kites.mp3", the name that the log's warning mentions.
        QString const name = QStringLiteral("%1 - %2.mp3").arg(track.number, 2, 10, QLatin1Char('0')).arg(QString::fromUtf8(track.title));
        auto* file = new AudioFile(QStringLiteral("/music/%1/%2/%3").arg(QString::fromUtf8(track.artist), album, name), owner);
        auto* tag = new AudioTag();
        tag->setTagValue(TagItemType::Artist, QString::fromUtf8(track.artist), 0);
        if (!album.isEmpty()) {
            tag->setTagValue(TagItemType::Album, album, 0);
            tag->setTagValue(TagItemType::TrackNumber, track.number, 0);
            // The counts must agree with the rows above: three tracks of "Night Ferry", four of
            // the other album.
            tag->setTagValue(TagItemType::TrackCount, album == QLatin1String("Night Ferry") ? 3 : 4, 0);
        }
        tag->setTagValue(TagItemType::Title, QString::fromUtf8(track.title), 0);
        tag->setTagValue(TagItemType::Genre, QString::fromUtf8(track.genre), 0);
        file->setTag(tag, AudioTagType::All);
        files << file;
    }
    return files;
}

} // namespace

// The main window's layout of the table, the file browser at the left and the log at the bottom,
// with a few cells selected; then the log's dialog for the number of rows.
GALLERY_SHOT(fileTableAndDocks)
{
    bool const de = tableInGerman(camera);
    BufferedLogger logger;
    logger.setEnabled(false);
    // One event of each type. The 8 is the number of tracks in sampleAudioFiles, and the file that
    // could not be read is deliberately absent from them.
    QList<std::pair<QString, MessageType>> const events{
        {de ? QStringLiteral("8 Audiodateien geladen.") : QStringLiteral("Loaded 8 audio files."), MessageType::Info},
        {de ? QStringLiteral("Die Datei \"/music/Mira Vantel/00 - Paper Kites.mp3\" hat keinen Albumtitel.")
            : QStringLiteral("The file \"/music/Mira Vantel/00 - Paper Kites.mp3\" has no album title."),
         MessageType::Warning},
        {de ? QStringLiteral("Die Datei \"/music/Ola Brenner/Night Ferry/04 - Pier.mp3\" konnte nicht gelesen werden.")
            : QStringLiteral("The file \"/music/Ola Brenner/Night Ferry/04 - Pier.mp3\" could not be read."),
         MessageType::Error},
    };
    for (auto const& [text, type] : events) {
        LogEvent const event(text, type);
        // Handed straight to this logger, not sent through the static functions of Logger.
        logger.log(&event);
    }

    // Locals are destroyed in reverse order, so the window and its widgets go before the queue,
    // the proxy, the model and the data they work on.
    AudioFileModelData data;
    AudioFileModel model(&data, defaultColumns());
    AudioFileProxyModel proxy(&model);
    OperationQueue queue;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brindletune"));
    // The view and both docks are children of the window, which deletes them.
    auto* view = new AudioFileTableView(&queue, &proxy, &window);
    window.setCentralWidget(view);
    auto* browser = new DisplayFilterDockWidget(&window);
    window.addDockWidget(Qt::LeftDockWidgetArea, browser);
    browser->addSource(&data);
    browser->updateTree();
    auto* log = new LogDockWidget(&logger, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, log);
    // The view and the browser are already attached to the data here. The selection in the next
    // line needs these rows to exist.
    data.insert(sampleAudioFiles(nullptr));
    // Rows 1 to 3 by columns 1 to 2, six cells in all. The indexes must come from the proxy, since
    // that is the model the view was given.
    view->selectionModel()->select(QItemSelection(proxy.index(1, 1), proxy.index(3, 2)), QItemSelectionModel::Select);
    window.resize(1300, 720);
    camera.shoot(&window);

    camera.execHandler = [&](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("rows"));
        return int(QDialog::Rejected);
    };
    // Actions are found by object name; if one is renamed, its shot is skipped without a message.
    if (auto* rows = log->findChild<QAction*>(QStringLiteral("rowCountAction")))
        rows->trigger();
    // Replaces the previous handler, so it must come after the first trigger and before the
    // second; otherwise a dialog would be shot under the wrong name.
    camera.execHandler = [&](QDialog* dialog) {
        camera.shoot(dialog, QStringLiteral("clear"));
        return int(QDialog::Rejected);
    };
    if (auto* clear = log->findChild<QAction*>(QStringLiteral("clearAction")))
        clear->trigger();
}
