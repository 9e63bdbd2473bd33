#pragma once

#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QBitArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class AudioFile;
class IAudioFileModel;

// The cells a search visits, numbered in the table's order: position p names the file p / m of
// files and the column p % m of columns (m the number of columns), so ascending positions run
// through the displayed rows from left to right and then through the loaded files that are not
// displayed. A set bit of cells marks a cell of the scope. A value type; its creator sets the
// type, the data types and the selection and then calls refresh().
class SearchScope
{
public:
    enum ScopeType : qint32 {
        NoFiles = 0,
        AllFiles = 1,
        DisplayedFiles = 2,
        SelectedFiles = 3,
        SelectedCells = 4,
    };

    // Which cells: one of ScopeType; any other value gives an empty scope.
    qint32 scopeType = NoFiles;
    // For all, displayed and selected files: the data types searched; empty for every column.
    QList<ModelDataType> dataTypes;
    // For selected files the files, for selected cells the cells; its model is the model searched.
    AudioFileSelection selection;
    // The current position; -1 before the first.
    int position = -1;
    // The table's rows in display order, then the other loaded files.
    QList<AudioFile const*> files;
    QHash<AudioFile const*, int> fileIndexes;
    // The model's columns in display order.
    QList<ModelDataType> columns;
    QHash<ModelDataType, int> columnIndexes;
    // One bit per pair of file and column.
    QBitArray cells;

    explicit SearchScope(IAudioFileModel* model = nullptr);

    IAudioFileModel* model() const { return selection.model(); }

    void setScopeToAllFiles(QList<ModelDataType> const& dataTypes);
    void setScopeToDisplayedFiles(QList<ModelDataType> const& dataTypes);
    void setScopeToSelectedFiles(AudioFileSelection const& selection, QList<ModelDataType> const& dataTypes);
    void setScopeToSelection(AudioFileSelection const& selection);
    void setScopeToEmpty();

    // Rebuilds files, columns, their indexes and the cell bits from the model's present state; the
    // position keeps its number.
    void refresh();
    // Takes a file out of the scope (before it is deleted): it keeps its index, but no position
    // names it any more.
    void removeFile(AudioFile const* file);

    bool isCell(int p) const { return p >= 0 && p < cells.size() && cells.testBit(p); }
    bool hasNext() const { return nextCell(position) >= 0; }
    void next();
    bool hasPrevious() const { return previousCell(position) >= 0; }
    void previous();
    // The first cell after p, or the last cell before p; -1 when there is none.
    int nextCell(int p) const;
    int previousCell(int p) const;
    int cellCount() const { return cells.count(true); }

    void setCurrent(AudioFile const* file, ModelDataType const& type) { position = indexOf(file, type); }
    // The file, data type and display text of the cell at the position; null, the invalid data
    // type and an empty text when the position is not a cell.
    AudioFile const* currentAudioFile() const;
    ModelDataType currentDataType() const;
    QString currentText() const;
    // The position of the pair, cell of the scope or not; -1 when the file or the data type is not
    // in the tables.
    int indexOf(AudioFile const* file, ModelDataType const& type) const;

    // The raw value and the display text of a cell as the search sees them: the model data's
    // cached raw value, formatted as the table formats it (an image gives an empty text).
    QVariant rawValue(AudioFile const* file, ModelDataType const& type) const;
    QString displayText(AudioFile const* file, ModelDataType const& type) const;

    // The name of a scope type as the find dialog offers it; empty for other values.
    static UiString scopeTypeName(qint32 scopeType);

private:
    // The display texts of dates by their packed fields: the files of an album share a date, and
    // formatting one is slow.
    mutable QHash<quint64, QString> _dateTexts;
};
