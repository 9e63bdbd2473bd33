#pragma once

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/OperationQueue.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/script/ScriptTestFiles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindow.h"

#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QTableView>

// Files loaded into a table of four columns (file name, title, artist, track number), sorted by
// file name, so that row i shows file i. Values of a cell are separated by "|" in the texts.
struct ToolsFixture
{
    static ModelDataType fileName() { return ModelDataType::fileAttribute(int(FileAttributeType::FileName)); }
    static ModelDataType title() { return ModelDataType::tagItem(int(TagItemType::Title)); }
    static ModelDataType artist() { return ModelDataType::tagItem(int(TagItemType::Artist)); }
    static ModelDataType trackNumber() { return ModelDataType::tagItem(int(TagItemType::TrackNumber)); }
    static QList<ModelDataType> columns() { return {fileName(), title(), artist(), trackNumber()}; }
    enum Column { FileNameColumn = 0, TitleColumn = 1, ArtistColumn = 2, TrackColumn = 3 };

    TestMainWindow window;
    QList<AudioFile*> files;

    // One file per entry: its artists ("|" between values; empty: none) and, as the title, "t<row>".
    explicit ToolsFixture(QStringList const& artists)
        : window(columns())
    {
        for (int i = 0; i < artists.size(); ++i) {
            ScriptTestFiles::Values values{{TagItemType::Title, QStringLiteral("t%1").arg(i)},
                                           {TagItemType::TrackNumber, i + 1}};
            if (!artists.at(i).isEmpty())
                for (QString const& artist : artists.at(i).split(QLatin1Char('|')))
                    values.append({TagItemType::Artist, artist});
            files.append(ScriptTestFiles::file(QStringLiteral("/nonexistent/%1.mp3").arg(QChar('a' + i)), values, nullptr));
        }
        AppTestUtil::insertAudioFiles(&window, files);
        window.tableView()->sortByColumn(0, Qt::AscendingOrder);
        window.tableView()->selectionModel()->clear();
    }

    IAudioFileModel* model() { return window.fileModel(); }

    // Adds the rectangle of cells to the table's selection.
    void select(int top, int left, int bottom, int right)
    {
        QAbstractItemModel* items = model()->itemModel();
        window.tableView()->selectionModel()->select(QItemSelection(items->index(top, left), items->index(bottom, right)),
                                                     QItemSelectionModel::Select);
    }

    // The values of the file's type as they are now, "|" between them.
    QString values(int row, TagItemType type) const
    {
        AudioTag const* tag = files.at(row)->tag(AudioTagType::All);
        return tag ? tag->tagStrings(type).join(QLatin1Char('|')) : QString();
    }
    QStringList artists() const
    {
        QStringList result;
        for (int row = 0; row < files.size(); ++row)
            result.append(values(row, TagItemType::Artist));
        return result;
    }
};
