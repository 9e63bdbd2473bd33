#pragma once

#include "app/model/AudioFileHighlightColors.h"
#include "app/model/AudioFileRowIndex.h"
#include "app/model/IAudioFileModel.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QItemSelection>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <functional>

class AudioFileModelData;

// The item model of the file table: one row per displayed file of the model data, one column per
// data type. It hands the cached cell values out, colours cells by their highlights, applies the
// model operations and converts between item selections and cell selections. It follows the
// displayed files of its model data by resetting itself. GUI thread only.
//
// Highlights are kept as cells (file and data type), not as indexes, so that they stay with their
// files through every reset; cells of files that are not displayed keep their highlight for when
// they are shown again.
class AudioFileModel : public QAbstractTableModel, public IAudioFileModel
{
    Q_OBJECT

public:
    // Whether a tag field's editor can edit it inside a table cell. The tag editors install the
    // lookup; without one nothing is edited in place.
    using InPlaceEditorLookup = std::function<bool(TagItemType)>;
    static void setInPlaceEditorLookup(InPlaceEditorLookup lookup);

    AudioFileModel(AudioFileModelData* data, QList<ModelDataType> const& columns, QObject* parent = nullptr);
    ~AudioFileModel() override;

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;

    QList<ModelDataType> columns() const override { return _columns; }
    void setColumns(QList<ModelDataType> const& columns) override;
    void insert_E(ModelInsertOperation* operation, OperationApplyType type) override;
    void update_E(ModelUpdateOperation* operation, OperationApplyType type) override;
    void remove_E(ModelRemoveOperation* operation, OperationApplyType type) override;
    QAbstractItemModel* itemModel() override { return this; }
    AudioFileModelData* dataSource() const override { return _data; }
    QList<AudioFile const*> rows() const override;
    AudioFile const* audioFile(QModelIndex const& index) const override;
    ModelDataType dataType(QModelIndex const& index) const override;
    MimeDataEntry* mimeData(QModelIndex const& index, QObject* parent) const override;
    bool isInPlaceEditable(QModelIndex const& index) const override;
    AudioFileSelection audioFileSelection(QItemSelection const& selection) override;
    QItemSelection itemSelection(AudioFileSelection const& selection) const override;
    // The rows of the files, in every column.
    QItemSelection itemSelection(QList<AudioFile const*> const& files) const;
    // Replaces the cells of a highlight type by the shown cells of the item selection.
    void setHighlight(AudioFileHighlightType type, QItemSelection const& selection) override;
    // Replaces the cells of a highlight type, hidden ones included.
    void setHighlight(AudioFileHighlightType type, AudioFileSelection const& selection);
    bool isHighlighted(AudioFileHighlightType type, AudioFile const* file, ModelDataType const& dataType) const;
    // Repaints the rows of the files that are displayed (after their values were dropped from the
    // cache).
    void refresh(QList<AudioFile const*> const& files);
    // The index of a displayed file's cell; invalid when the file is not displayed or the data type
    // is no column.
    QModelIndex index(AudioFile const* file, ModelDataType const& dataType) const;
    using QAbstractTableModel::index;

public slots:
    // Reads the highlight colours from the settings and the palette (AudioFileHighlightColors) and
    // repaints the table; the settings dialog calls it when the user changes them.
    void readHighlightColors();
    void onDisplayedFilesAboutToBeChanged();
    void onDisplayedFilesChanged();

signals:
    void modelChanged();
    void selectionChanged(QItemSelection const& selection);
    void selectionUpdated();

private:
    using Cells = QHash<AudioFile const*, QSet<ModelDataType>>;
    // Rows by column.
    using RowsOfColumns = QMap<int, QList<int>>;

    // The highlight bits of a cell, as AudioFileHighlightColors takes them.
    int highlightMask(AudioFile const* file, ModelDataType const& dataType) const;
    // Emits dataChanged for the shown cells that gain or lose a highlight.
    void emitChanged(Cells const& oldCells, Cells const& newCells);
    // The cells as few rectangular ranges (puts each column's rows in order).
    QItemSelection ranges(RowsOfColumns& cells) const;
    void checkTarget_E(AudioFileSelection const& selection, unsigned int id) const;

    AudioFileModelData* _data;
    QList<ModelDataType> _columns;
    QHash<int, Cells> _highlights;
    AudioFileHighlightColors _colors;
    AudioFileRowIndex _rowIndex;

    inline static InPlaceEditorLookup _inPlaceEditorLookup;

    static constexpr unsigned int insertFailedId = 0x611952cb;
    static constexpr unsigned int removeFailedId = 0xd536cef5;
    static constexpr unsigned int updateFailedId = 0x851bc5a1;
    static constexpr unsigned int invalidFileParentId = 0x84f6427d;
};
