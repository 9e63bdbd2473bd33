#include "app/script/SearchScope.h"

#include "app/model/AudioFileModelData.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/image/CodedImage.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <limits>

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
    selection = files;
}

void SearchScope::setScopeToSelection(AudioFileSelection const& cellSelection)
{
    scopeType = SelectedCells;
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
    files.clear();
    fileIndexes.clear();
    columns.clear();
    columnIndexes.clear();
    cells.clear();
    if (!m)
        return;

    QList<AudioFile const*> const rows = m->rows();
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

    qint64 const bitCount = qint64(files.size()) * columns.size();
    if (bitCount <= 0 || bitCount > std::numeric_limits<int>::max())
        return;
    cells.resize(int(bitCount));
    int const m_ = columns.size();

    // The searched columns of the types that take data types.
    QList<int> searched;
    for (ModelDataType const& type : dataTypes.isEmpty() ? columns : dataTypes) {
        int const column = columnIndexes.value(type, -1);
        if (column >= 0)
            searched.append(column);
    }
    auto setRow = [&](int fileIndex) {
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
    files[fileIndex] = nullptr;
    int const m = columns.size();
    for (int column = 0; column < m; ++column) {
        int const p = fileIndex * m + column;
        if (p < cells.size())
            cells.clearBit(p);
    }
}

int SearchScope::nextCell(int p) const
{
    int const size = cells.size();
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
    int i = p > size ? size - 1 : p - 1;
    if (i < 0)
        return -1;
    char const* bits = cells.bits();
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
    // An image has no text; it is never decoded for a search.
    if (!raw.isValid() || raw.userType() == qMetaTypeId<CodedImage>())
        return QString();
    QVariant const shown = ModelDataProvider::data(raw, Qt::DisplayRole, ModelDataProvider::displayHint(type));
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
    default:
        return UiString();
    }
}
