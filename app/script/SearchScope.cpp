/*
 * Turns a choice of files and columns into a table of bits, one per pair, and walks the set bits
 * in both directions. The setters only record the choice; refresh() has to follow before stepping,
 * lookups or cell tests reflect it. Neither touches the position, so a caller starting a new
 * search sets it itself. Cell values are read from the model data at each call, and only the
 * formatted texts of dates are kept.
 */
#include "app/script/SearchScope.h"

#include "app/model/AudioFileModelData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/image/CodedImage.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <limits>

namespace {

// The fields of a date packed into one key; 0 for a date with a field out of the ranges packed.
quint64 packedDate(QVariant const& value)
{
    // The value must hold a QDateTime or a PartialDateTime, since the casts are not checked;
    // displayText() tests the type before calling.
    PartialDateTime const date = value.userType() == QMetaType::QDateTime
        ? PartialDateTime(*static_cast<QDateTime const*>(value.constData()))
        : *static_cast<PartialDateTime const*>(value.constData());
    struct Field
    {
        int value;
        int bits;
    };
    // The leading 1 keeps the key of a date with every field unset different from 0, which means
    // "not packed". With the 51 bits of the fields the key takes 52 of the 64 bits.
    quint64 key = 1;
    for (Field const field : {Field{date.year, 14}, Field{date.month, 4}, Field{date.day, 6}, Field{date.hour, 5},
                              Field{date.minute, 6}, Field{date.second, 6}, Field{date.msec, 10}}) {
        // -1 (unset) becomes 0.
        if (field.value < -1 || field.value + 1 >= (1 << field.bits))
            return 0;
        key = (key << field.bits) | quint64(field.value + 1);
    }
    return key;
}

} // namespace

SearchScope::SearchScope(IAudioFileModel* model)
    : selection(model)
{
}

void SearchScope::setScopeToAllFiles(QList<ModelDataType> const& types)
{
    scopeType = AllFiles;
    dataTypes = types;
    selection.clear();
}

void SearchScope::setScopeToDisplayedFiles(QList<ModelDataType> const& types)
{
    scopeType = DisplayedFiles;
    dataTypes = types;
    selection.clear();
}

void SearchScope::setScopeToSelectedFiles(AudioFileSelection const& files, QList<ModelDataType> const& types)
{
    scopeType = SelectedFiles;
    dataTypes = types;
    // This also sets the model, because model() reads it from the selection.
    selection = files;
}

void SearchScope::setScopeToSelection(AudioFileSelection const& cellSelection)
{
    scopeType = SelectedCells;
    // The selected cells name their own columns, so refresh() does not use the data types for this
    // scope.
    dataTypes.clear();
    selection = cellSelection;
}

void SearchScope::setScopeToEmpty()
{
    scopeType = NoFiles;
    dataTypes.clear();
    selection.clear();
}

void SearchScope::refresh()
{
    IAudioFileModel* m = model();
    // Cleared before the model is checked, so that without a model no old file pointers remain and
    // no position is a cell.
    files.clear();
    fileIndexes.clear();
    columns.clear();
    columnIndexes.clear();
    cells.clear();
    if (!m)
        return;

    QList<AudioFile const*> const rows = m->rows();
    // The displayed rows take the first indexes, which lets the displayed-files case below use the
    // row number as the file index.
    files = rows;
    fileIndexes.reserve(rows.size());
    for (int i = 0; i < files.size(); ++i)
        fileIndexes.insert(files.at(i), i);
    if (AudioFileModelData const* data = m->dataSource()) {
        for (AudioFile const* file : data->audioFiles()) {
            if (!fileIndexes.contains(file)) {
                fileIndexes.insert(file, files.size());
                files.append(file);
            }
        }
    }
    columns = m->columns();
    for (int i = 0; i < columns.size(); ++i)
        columnIndexes.insert(columns.at(i), i);

    // Multiplied in 64 bits because the product can exceed an int, the index type of QBitArray:
    // 1,000,000 files with 3,000 columns make 3,000,000,000 pairs. Above the limit the table stays
    // empty and no position is a cell, although files and columns are filled.
    qint64 const bitCount = qint64(files.size()) * columns.size();
    if (bitCount <= 0 || bitCount > std::numeric_limits<int>::max())
        return;
    // The array was emptied above, so all the bits start at 0 and the cases below only need to set
    // some.
    cells.resize(int(bitCount));
    int const m_ = columns.size();

    // The searched columns of the types that take data types.
    QList<int> searched;
    // Data types that are not columns of the model drop out, and a repeated one just sets the same
    // bits again.
    for (ModelDataType const& type : dataTypes.isEmpty() ? columns : dataTypes) {
        int const column = columnIndexes.value(type, -1);
        if (column >= 0)
            searched.append(column);
    }
    auto setRow = [&](int fileIndex) {
        // With 5 columns, file 2 and column 3 give bit 13.
        for (int column : searched)
            cells.setBit(fileIndex * m_ + column);
    };

    switch (scopeType) {
    case AllFiles:
        for (int i = 0; i < files.size(); ++i)
            setRow(i);
        break;
    case DisplayedFiles:
        for (int i = 0; i < rows.size(); ++i)
            setRow(i);
        break;
    case SelectedFiles:
        for (auto it = selection.filesToTypes().cbegin(); it != selection.filesToTypes().cend(); ++it) {
            int const fileIndex = fileIndexes.value(it.key(), -1);
            // A file that the selection lists without any data type does not count as selected.
            if (fileIndex >= 0 && !it.value().isEmpty())
                setRow(fileIndex);
        }
        break;
    case SelectedCells:
        for (auto it = selection.filesToTypes().cbegin(); it != selection.filesToTypes().cend(); ++it) {
            int const fileIndex = fileIndexes.value(it.key(), -1);
            if (fileIndex < 0)
                continue;
            for (ModelDataType const& type : it.value()) {
                int const column = columnIndexes.value(type, -1);
                if (column >= 0)
                    cells.setBit(fileIndex * m_ + column);
            }
        }
        break;
    default:
        break;
    }
}

void SearchScope::removeFile(AudioFile const* file)
{
    auto it = fileIndexes.find(file);
    if (it == fileIndexes.end())
        return;
    int const fileIndex = it.value();
    fileIndexes.erase(it);
    // The slot is emptied instead of removed, because removing it would shift the later files and
    // make their bits, indexes and the current position name other cells.
    files[fileIndex] = nullptr;
    int const m = columns.size();
    for (int column = 0; column < m; ++column) {
        int const p = fileIndex * m + column;
        // The table can be empty while files and columns are not, when refresh() found too many
        // pairs.
        if (p < cells.size())
            cells.clearBit(p);
    }
}

int SearchScope::nextCell(int p) const
{
    int const size = cells.size();
    // Any negative position starts at the first bit; otherwise the search begins after p, so p
    // itself is not returned.
    int i = p < 0 ? 0 : p + 1;
    if (i >= size)
        return -1;
    char const* bits = cells.bits();
    // Bit by bit to the next byte boundary, then whole zero bytes at once.
    while (i < size && (i & 7) != 0) {
        if (cells.testBit(i))
            return i;
        ++i;
    }
    // Only bytes lying wholly inside the table are skipped; a shorter rest is tested by the loop
    // below. From p = 3 with the next set bit at 21, bits 4 to 7 are tested singly, byte 1 is
    // skipped, and byte 2 is searched from 16 up to 21.
    while (i + 8 <= size && bits[i >> 3] == 0)
        i += 8;
    for (; i < size; ++i) {
        if (cells.testBit(i))
            return i;
    }
    return -1;
}

int SearchScope::previousCell(int p) const
{
    int const size = cells.size();
    // A p equal to the size, where next() stops after the last cell, starts at the last bit, so
    // stepping back from the end finds the last cell again.
    int i = p > size ? size - 1 : p - 1;
    if (i < 0)
        return -1;
    char const* bits = cells.bits();
    // Backward, a byte is entered at its highest bit, so single steps run until the bit number
    // modulo 8 is 7. From p = 21, bits 20 to 16 are tested, then byte 1 can be checked as a whole
    // from bit 15.
    while (i >= 0 && (i & 7) != 7) {
        if (cells.testBit(i))
            return i;
        --i;
    }
    while (i >= 7 && bits[i >> 3] == 0)
        i -= 8;
    for (; i >= 0; --i) {
        if (cells.testBit(i))
            return i;
    }
    return -1;
}

void SearchScope::next()
{
    if (position >= cells.size())
        return;
    int const p = nextCell(position);
    // Without a further cell the position goes to one past the last bit, not to -1, so that
    // previous() can turn back from there.
    position = p >= 0 ? p : cells.size();
}

void SearchScope::previous()
{
    if (position <= -1)
        return;
    int const p = previousCell(position);
    position = p >= 0 ? p : -1;
}

AudioFile const* SearchScope::currentAudioFile() const
{
    if (!isCell(position) || columns.isEmpty())
        return nullptr;
    // The reverse of indexOf(): with 5 columns, position 13 is file 2, and the remainder 3 is the
    // column.
    return files.value(position / columns.size());
}

ModelDataType SearchScope::currentDataType() const
{
    if (!isCell(position) || columns.isEmpty())
        return ModelDataType();
    return columns.value(position % columns.size());
}

QString SearchScope::currentText() const
{
    AudioFile const* file = currentAudioFile();
    return file ? displayText(file, currentDataType()) : QString();
}

int SearchScope::indexOf(AudioFile const* file, ModelDataType const& type) const
{
    // A file taken out by removeFile() is no longer in this table and gives -1.
    int const fileIndex = fileIndexes.value(file, -1);
    int const column = columnIndexes.value(type, -1);
    if (fileIndex < 0 || column < 0)
        return -1;
    return fileIndex * columns.size() + column;
}

QVariant SearchScope::rawValue(AudioFile const* file, ModelDataType const& type) const
{
    IAudioFileModel* m = model();
    AudioFileModelData const* data = m ? m->dataSource() : nullptr;
    if (!file || !data)
        return QVariant();
    return data->data(file, type, Qt::UserRole);
}

QString SearchScope::displayText(AudioFile const* file, ModelDataType const& type) const
{
    QVariant const raw = rawValue(file, type);
    int const rawType = raw.userType();
    // A text shows as it is.
    if (rawType == QMetaType::QString)
        return *static_cast<QString const*>(raw.constData());
    // An image has no text; it is never decoded for a search.
    if (!raw.isValid() || rawType == qMetaTypeId<CodedImage>())
        return QString();
    bool const date = rawType == qMetaTypeId<PartialDateTime>() || rawType == QMetaType::QDateTime;
    // 0 stands both for a value that is no date and for a date that cannot be packed; either way
    // the cache is neither read nor filled.
    quint64 const dateKey = date ? packedDate(raw) : 0;
    if (dateKey != 0) {
        auto it = _dateTexts.constFind(dateKey);
        if (it != _dateTexts.constEnd())
            return *it;
    }
    QVariant const shown = ModelDataProvider::data(raw, Qt::DisplayRole, ModelDataProvider::displayHint(type));
    if (dateKey != 0 && shown.userType() == QMetaType::QString) {
        // Emptying the whole cache at 4096 texts bounds its memory without tracking which ones are
        // used.
        if (_dateTexts.size() >= 4096)
            _dateTexts.clear();
        _dateTexts.insert(dateKey, shown.toString());
    }
    int const typeId = shown.userType();
    if (typeId == QMetaType::QImage || typeId == QMetaType::QPixmap || typeId == QMetaType::QIcon)
        return QString();
    return shown.toString();
}

UiString SearchScope::scopeTypeName(qint32 type)
{
    switch (type) {
    case AllFiles:
        return UiString(0x72c1f083);
    case DisplayedFiles:
        return UiString(0x93ed48a0);
    case SelectedFiles:
        return UiString(0xce9ed28c);
    case SelectedCells:
        return UiString(0x12202630);
    // NoFiles ends here too and has no name.
    default:
        return UiString();
    }
}
