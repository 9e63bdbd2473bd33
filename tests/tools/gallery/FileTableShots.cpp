// The file table of the data model in the gallery: a table of 10,000 real files with every kind of
// highlight, and the report of a load in which some files failed.

#include "tests/tools/gallery/Gallery.h"

#include "app/model/AudioFile.h"
#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileModel.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/BrindletuneAppSettings.h"
#include "basalkit/xml/Settings.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QTableView>

namespace {

// The program's highlight colours (the gallery runs without the program's defaults).
void useHighlightColors()
{
    Settings::setValue(BrindletuneAppSettings::searchResultColorSetting, QStringLiteral("#ffee80"));
    Settings::setValue(BrindletuneAppSettings::modifiedColorSetting, QStringLiteral("#c8ffc8"));
}

} // namespace

// 10,000 files sorted by title; search results in the title column, modified cells in the artist
// and album columns and a selection across both, so that every mix of highlights shows.
GALLERY_SHOT(fileTable)
{
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path(), {QStringLiteral("--cover"), QStringLiteral("--copies"), QStringLiteral("9988")}))
        return;
    useHighlightColors();
    TestMainWindow window;
    window.tableModel()->readHighlightColors();
    QStringList const paths = AppTestUtil::audioFilesBelow(dir.path());
    // Below the number that asks first, in two loads.
    AudioFileHandler::addAudioFiles(paths.mid(0, 5000), QString());
    AudioFileHandler::addAudioFiles(paths.mid(5000), QString());
    QTableView* view = window.tableView();
    view->sortByColumn(1, Qt::AscendingOrder);
    window.window()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());

    AudioFileProxyModel* proxy = window.proxyModel();
    QList<AudioFile const*> const rows = proxy->rows();
    AudioFileSelection search(proxy);
    AudioFileSelection modified(proxy);
    QList<ModelDataType> const columns = window.tableModel()->columns();
    for (int row = 2; row < 14; row += 2)
        search.unite(rows.at(row), columns.at(1));
    for (int row = 4; row < 11; ++row)
        modified.unite({rows.at(row)}, {columns.at(2), columns.at(4)});
    window.tableModel()->setHighlight(AudioFileHighlightType::SearchResult, search);
    window.tableModel()->setHighlight(AudioFileHighlightType::Modified, modified);
    QItemSelection selection;
    selection.select(proxy->index(8, 1), proxy->index(12, 5));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    proxy->setHighlight(AudioFileHighlightType::Selection, selection);
    camera.shoot(window.window());
}

// A load of which three files failed: the report, then its details.
GALLERY_SHOT(loadFailures)
{
    QTemporaryDir dir;
    if (!AppTestUtil::makeAudioFolder(dir.path()))
        return;
    QStringList paths = AppTestUtil::audioFilesBelow(dir.path());
    QFile text(dir.filePath(QStringLiteral("Loose/notes.mp3")));
    if (text.open(QIODevice::WriteOnly))
        text.write("These are notes, not audio.\n");
    text.close();
    QFile truncated(dir.filePath(QStringLiteral("Loose/truncated.flac")));
    if (truncated.open(QIODevice::WriteOnly))
        truncated.write(QByteArray("fLaC\0\0\0\x22", 8));
    truncated.close();
    paths << text.fileName() << truncated.fileName() << dir.filePath(QStringLiteral("Loose/gone.ogg"));
    TestMainWindow window;
    window.window()->resize(900, 500);
    window.window()->show();
    camera.shootLogBoxesWithDetails();
    AudioFileHandler::addAudioFiles(paths, QString());
}
