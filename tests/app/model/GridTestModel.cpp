/*
 * Runs tag updates on real AudioFile objects without a table view. The item model holds no content
 * and serves to make indexes; the row and column of an index are then looked up in the file and
 * column lists. An update changes the tags through the operation itself and may leave its
 * selection in lastSelected for a test to compare.
 */
#include "tests/app/model/GridTestModel.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "quillkit/model/AudioTag.h"

GridTestModel::GridTestModel(QList<AudioFile*> const& files, QList<ModelDataType> const& columns, QObject* parent)
    : QObject(parent)
    , _files(files)
    , _columns(columns)
    , _items(files.size(), columns.size())
{
}

QList<AudioFile*> GridTestModel::makeFiles(int count, QObject* parent)
{
    QList<AudioFile*> files;
    for (int i = 0; i < count; ++i) {
        // For i = 2 this gives /music/2.flac with the values t2, a2 and b2.
        auto* file = new AudioFile(QStringLiteral("/music/%1.flac").arg(i), parent);
        AudioTag* tag = tagOf(file);
        tag->setTagValue(TagItemType::Title, QStringLiteral("t%1").arg(i), 0);
        tag->setTagValue(TagItemType::Artist, QStringLiteral("a%1").arg(i), 0);
        tag->setTagValue(TagItemType::Album, QStringLiteral("b%1").arg(i), 0);
        files.append(file);
    }
    return files;
}

AudioTag* GridTestModel::tagOf(AudioFile* file)
{
    AudioTag* tag = file->tag(AudioTagType::All);
    if (!tag) {
        tag = new AudioTag();
        file->setTag(tag, AudioTagType::All);
    }
    return tag;
}

QString GridTestModel::text(AudioFile const* file, TagItemType type)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    // A file without a tag and a tag without this type give different texts, so a test can tell
    // them apart; several values are joined with "|".
    if (!tag)
        return QStringLiteral("<no tag>");
    return tag->contains(type) ? tag->tagStrings(type).join(QLatin1Char('|')) : QStringLiteral("-");
}

QItemSelection GridTestModel::cells(QList<QPair<int, int>> const& cells) const
{
    QItemSelection selection;
    for (auto const& cell : cells)
        selection.select(_items.index(cell.first, cell.second), _items.index(cell.first, cell.second));
    return selection;
}

QItemSelection GridTestModel::rect(int top, int left, int bottom, int right) const
{
    // Both corners are included: rect(0, 0, 1, 2) covers two rows and three columns, six cells.
    return QItemSelection(_items.index(top, left), _items.index(bottom, right));
}

void GridTestModel::update_E(ModelUpdateOperation* operation, OperationApplyType type)
{
    if (type != OperationApplyType::Undo)
        operation->setModifiedSelectionStale();
    operation->putTagsIntoFiles(type);
    // Undo and redo always store the selection; a first apply does so only if the operation asks
    // for it, otherwise lastSelected keeps its earlier value.
    if (type != OperationApplyType::Apply || operation->selectOnApply())
        lastSelected = operation->modifiedSelection();
}

QList<AudioFile const*> GridTestModel::rows() const
{
    QList<AudioFile const*> rows;
    for (AudioFile* file : _files)
        rows.append(file);
    return rows;
}

AudioFileSelection GridTestModel::audioFileSelection(QItemSelection const& selection)
{
    AudioFileSelection result(this);
    // indexes() expands ranges to single cells, so each cell adds its own pair of file and data
    // type.
    for (QModelIndex const& index : selection.indexes())
        result.unite(audioFile(index), dataType(index));
    return result;
}
