#pragma once

#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileProxyModel.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/OperationQueue.h"
#include "app/script/SearchQuery.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/script/ScriptTestFiles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestMainWindowServices.h"

#include <QtCore/QItemSelectionModel>

// Four loaded files in a table of four columns (file name, title, artist, track number), sorted
// by file name:
//   row 0 a.mp3  "Blue Fern"  Ana Harrow  9
//   row 1 b.mp3  "9/12"       Mira Quill  12
//   row 2 c.mp3  "Green"      Ana Harrow  3
//   row 3 d.mp3  "fern"       Mira Quill  -
// Over the test services without a window, or (for the tests of the windows) over TestMainWindow.
template <class Window>
struct BasicSearchFixture
{
    static ModelDataType fileName() { return ModelDataType::fileAttribute(int(FileAttributeType::FileName)); }
    static ModelDataType title() { return ModelDataType::tagItem(int(TagItemType::Title)); }
    static ModelDataType artist() { return ModelDataType::tagItem(int(TagItemType::Artist)); }
    static ModelDataType trackNumber() { return ModelDataType::tagItem(int(TagItemType::TrackNumber)); }
    static QList<ModelDataType> columns() { return {fileName(), title(), artist(), trackNumber()}; }

    Window window;
    QList<AudioFile*> files;

    explicit BasicSearchFixture(bool withFiles = true, QList<ModelDataType> const& tableColumns = columns())
        : window(tableColumns)
    {
        if (withFiles) {
            using ScriptTestFiles::file;
            QString const ana = QStringLiteral("Ana Harrow");
            QString const mira = QStringLiteral("Mira Quill");
            files = {
                file(QStringLiteral("/nonexistent/a.mp3"),
                     {{TagItemType::Title, QStringLiteral("Blue Fern")}, {TagItemType::Artist, ana}, {TagItemType::TrackNumber, 9}}, nullptr),
                file(QStringLiteral("/nonexistent/b.mp3"),
                     {{TagItemType::Title, QStringLiteral("9/12")}, {TagItemType::Artist, mira}, {TagItemType::TrackNumber, 12}}, nullptr),
                file(QStringLiteral("/nonexistent/c.mp3"),
                     {{TagItemType::Title, QStringLiteral("Green")}, {TagItemType::Artist, ana}, {TagItemType::TrackNumber, 3}}, nullptr),
                file(QStringLiteral("/nonexistent/d.mp3"),
                     {{TagItemType::Title, QStringLiteral("fern")}, {TagItemType::Artist, mira}}, nullptr),
            };
            AppTestUtil::insertAudioFiles(&window, files);
        }
        window.proxyModel()->sort(0, Qt::AscendingOrder);
        window.tableSelectionModel()->clear();
    }

    IAudioFileModel* model() { return window.fileModel(); }

    // A query over the columns of every loaded file (all columns when types is empty), refreshed.
    SearchQuery* query(QString const& pattern, QList<ModelDataType> const& types = {},
                       SearchQueryComparisonOperator op = SearchQueryComparisonOperator::Contains)
    {
        SearchScope scope(model());
        scope.setScopeToAllFiles(types);
        scope.refresh();
        return new SearchQuery(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), scope, op);
    }

    QString text(int row, ModelDataType const& type)
    {
        return window.modelData()->data(files.at(row), type, Qt::DisplayRole).toString();
    }

    // The table's current cell as "row,column"; "-" when there is none.
    QString current()
    {
        QModelIndex const index = window.tableSelectionModel()->currentIndex();
        return index.isValid() ? QStringLiteral("%1,%2").arg(index.row()).arg(index.column()) : QStringLiteral("-");
    }

    void setCurrent(int row, int column)
    {
        QAbstractItemModel* items = model()->itemModel();
        window.tableSelectionModel()->setCurrentIndex(items->index(row, column), QItemSelectionModel::ClearAndSelect);
    }

    // Writes a title through an undoable update.
    void setTitle(int row, QString const& value)
    {
        auto* update = new ModelUpdateOperation(AudioFileSelection(model()));
        update->newAudioTag(files.at(row))->setTagValue(TagItemType::Title, value, 0);
        window.operationQueue()->apply(update);
    }
};

using SearchFixture = BasicSearchFixture<TestMainWindowServices>;
