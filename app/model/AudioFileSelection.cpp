/*
 * Keeps a set of cells, each a pair of file and data type, in two mirrored maps: the types of each
 * file and the files of each type. Every change is made to both maps, and an entry whose set
 * becomes empty is removed, so the keys alone tell which files and types are selected. The
 * iterator walks one map on the outside and the set of the current entry on the inside; the first
 * kind asked for decides which map is outer.
 */
#include "app/model/AudioFileSelection.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Removes from each set of the map what the other map holds for the same key, and the entries
// left empty.
template <typename Map>
void subtractMap(Map& map, Map const& other)
{
    // The iterator moves on in only one of the branches, since erase() already returns the entry
    // after the removed one.
    for (auto it = map.begin(); it != map.end();) {
        auto const found = other.constFind(it.key());
        if (found != other.constEnd()) {
            // A set equal to the other's (shared after a copy, so compared at once) goes whole.
            if (it.value() == found.value())
                it.value().clear();
            else
                it.value().subtract(found.value());
        }
        if (it.value().isEmpty())
            it = map.erase(it);
        else
            ++it;
    }
}

// Keeps only the pairs both maps hold: {a: {T, U}, b: {T}} with {a: {U}} leaves {a: {U}}. A key
// the other map lacks goes whole, and so does one whose sets share nothing.
template <typename Map>
void intersectMap(Map& map, Map const& other)
{
    for (auto it = map.begin(); it != map.end();) {
        auto const found = other.constFind(it.key());
        if (found == other.constEnd()) {
            it = map.erase(it);
            continue;
        }
        if (!(it.value() == found.value()))
            it.value().intersect(found.value());
        if (it.value().isEmpty())
            it = map.erase(it);
        else
            ++it;
    }
}

// Adds the other map's pairs. A key that is new here takes over the other's set as it is, and
// equal sets are left alone, which spares a walk over their elements.
template <typename Map>
void uniteMap(Map& map, Map const& other)
{
    for (auto it = other.constBegin(); it != other.constEnd(); ++it) {
        auto found = map.find(it.key());
        if (found == map.end())
            map.insert(it.key(), it.value());
        else if (!(found.value() == it.value()))
            found.value().unite(it.value());
    }
}

} // namespace

AudioFileSelection::AudioFileSelection(IAudioFileModel* model)
    : _model(model)
{
}

AudioFileSelection& AudioFileSelection::unite(QList<AudioFile const*> const& files,
                                              QList<ModelDataType> const& types)
{
    // With one side empty there are no cells, and going on would enter keys with empty sets.
    if (files.isEmpty() || types.isEmpty())
        return *this;
    // The sets drop duplicates in the lists. Every file is then paired with every type: files a, b
    // and types T, U select four cells.
    DataTypeSet const typeSet(types.begin(), types.end());
    FileSet const fileSet(files.begin(), files.end());
    // In the map's order: into an empty map each file goes at its end, and the map's entries lie
    // in memory in the order they are walked.
    std::vector<AudioFile const*> ordered(fileSet.begin(), fileSet.end());
    std::sort(ordered.begin(), ordered.end(), std::less<AudioFile const*>());
    // New entries share the one set of the cross product.
    if (_filesToTypes.isEmpty()) {
        for (AudioFile const* file : ordered)
            _filesToTypes.insert(_filesToTypes.cend(), file, typeSet);
    } else {
        for (AudioFile const* file : ordered) {
            auto found = _filesToTypes.find(file);
            if (found == _filesToTypes.end())
                _filesToTypes.insert(file, typeSet);
            else
                found.value().unite(typeSet);
        }
    }
    // The same cross product seen from the types, which keeps the second map the mirror of the
    // first.
    for (ModelDataType const& type : typeSet) {
        auto found = _typesToFiles.find(type);
        if (found == _typesToFiles.end())
            _typesToFiles.insert(type, fileSet);
        else
            found.value().unite(fileSet);
    }
    return *this;
}

void AudioFileSelection::unite(AudioFile const* file, ModelDataType const& type)
{
    if (!file)
        return;
    // operator[] makes the missing entry, and the insert right after it keeps that entry from
    // staying empty.
    _filesToTypes[file].insert(type);
    _typesToFiles[type].insert(file);
}

AudioFileSelection& AudioFileSelection::unite(AudioFileSelection const& other)
{
    // Into an empty selection the maps are assigned whole; Qt's containers share their data until
    // one side is changed, so this copies no entries. The model stays the one of this selection.
    if (isEmpty()) {
        _filesToTypes = other._filesToTypes;
        _typesToFiles = other._typesToFiles;
        return *this;
    }
    uniteMap(_filesToTypes, other._filesToTypes);
    uniteMap(_typesToFiles, other._typesToFiles);
    return *this;
}

void AudioFileSelection::subtract(AudioFile const* file)
{
    auto const found = _filesToTypes.find(file);
    if (found == _filesToTypes.end())
        return;
    // Only the data types of the file hold it.
    DataTypeSet const types = found.value();
    // The set was copied before this, as the entry it lives in goes with the erase.
    _filesToTypes.erase(found);
    for (ModelDataType const& type : types) {
        auto entry = _typesToFiles.find(type);
        if (entry == _typesToFiles.end())
            continue;
        entry.value().remove(file);
        if (entry.value().isEmpty())
            _typesToFiles.erase(entry);
    }
}

void AudioFileSelection::subtract(ModelDataType const& type)
{
    auto const found = _typesToFiles.find(type);
    if (found == _typesToFiles.end())
        return;
    // A copy, needed after the entry is erased, that names just the files whose sets hold the
    // type.
    FileSet const files = found.value();
    _typesToFiles.erase(found);
    for (AudioFile const* file : files) {
        auto entry = _filesToTypes.find(file);
        if (entry == _filesToTypes.end())
            continue;
        entry.value().remove(type);
        if (entry.value().isEmpty())
            _filesToTypes.erase(entry);
    }
}

void AudioFileSelection::subtract(AudioFileSelection const& other)
{
    if (isEmpty() || other.isEmpty())
        return;
    // Each map is reduced by its own counterpart. As both sides are mirrored, the same pairs leave
    // both maps: {a: {T, U}} less {a: {T}} leaves a with U, and the entry of T loses a.
    subtractMap(_filesToTypes, other._filesToTypes);
    subtractMap(_typesToFiles, other._typesToFiles);
}

void AudioFileSelection::intersect(AudioFileSelection const& other)
{
    // An empty other selection empties both maps.
    intersectMap(_filesToTypes, other._filesToTypes);
    intersectMap(_typesToFiles, other._typesToFiles);
}

void AudioFileSelection::clear()
{
    _filesToTypes.clear();
    _typesToFiles.clear();
}

bool AudioFileSelection::contains(AudioFile const* file, ModelDataType const& type) const
{
    // constFind() neither adds an entry for an unknown file nor detaches shared data.
    auto const found = _filesToTypes.constFind(file);
    return found != _filesToTypes.constEnd() && found.value().contains(type);
}

int AudioFileSelection::cellCount() const
{
    // Counted in one map only, as the other holds the same cells again: a file with 3 types and
    // one with 2 make 5.
    int count = 0;
    for (auto it = _filesToTypes.constBegin(); it != _filesToTypes.constEnd(); ++it)
        count += it.value().size();
    return count;
}

AudioFileSelection::FileSet AudioFileSelection::selectedFileSet() const
{
    FileSet files;
    files.reserve(_filesToTypes.size());
    for (auto it = _filesToTypes.constBegin(); it != _filesToTypes.constEnd(); ++it)
        files.insert(it.key());
    return files;
}

// The two positions are taken from the iterator's own map members, not from the selection's.
AudioFileSelection::Iterator::Iterator(AudioFileSelection const& selection)
    : _filesToTypes(selection._filesToTypes)
    , _typesToFiles(selection._typesToFiles)
    , _fileIt(_filesToTypes.constBegin())
    , _typeIt(_typesToFiles.constBegin())
{
}

bool AudioFileSelection::Iterator::hasNextAudioFile() const
{
    // With types outside, the files come from the list of the current type; otherwise from the map
    // itself.
    if (_order == Order::TypeMajor)
        return _innerPos < _innerFiles.size();
    return _fileIt != _filesToTypes.constEnd();
}

bool AudioFileSelection::Iterator::hasNextDataType() const
{
    if (_order == Order::FileMajor)
        return _innerPos < _innerTypes.size();
    return _typeIt != _typesToFiles.constEnd();
}

// With files outside, this steps to the next file and lists its types for nextDataType(); with
// types outside, it gives the next file of the current type. Neither path checks for the end, so
// hasNextAudioFile() must be asked first.
AudioFile const* AudioFileSelection::Iterator::nextAudioFile()
{
    if (_order == Order::TypeMajor) {
        _file = _innerFiles.at(_innerPos++);
        return _file;
    }
    _order = Order::FileMajor;
    _file = _fileIt.key();
    // A list, because a position in it can move both ways; its order is that of the hash set and
    // so not defined.
    _innerTypes = _fileIt.value().values();
    _innerPos = 0;
    ++_fileIt;
    return _file;
}

ModelDataType AudioFileSelection::Iterator::nextDataType()
{
    if (_order == Order::FileMajor) {
        _type = _innerTypes.at(_innerPos++);
        return _type;
    }
    // From here on nextAudioFile() walks the files of this type instead of the file map.
    _order = Order::TypeMajor;
    _type = _typeIt.key();
    _innerFiles = _typeIt.value().values();
    _innerPos = 0;
    ++_typeIt;
    return _type;
}

bool AudioFileSelection::Iterator::hasPreviousAudioFile() const
{
    if (_order == Order::TypeMajor)
        return _innerPos > 0;
    return _fileIt != _filesToTypes.constBegin();
}

bool AudioFileSelection::Iterator::hasPreviousDataType() const
{
    if (_order == Order::FileMajor)
        return _innerPos > 0;
    return _typeIt != _typesToFiles.constBegin();
}

AudioFile const* AudioFileSelection::Iterator::previousAudioFile()
{
    // The position lies between entries, so going back steps first and reads then: right after
    // nextAudioFile() this gives the same file again.
    if (_order == Order::TypeMajor) {
        _file = _innerFiles.at(--_innerPos);
        return _file;
    }
    _order = Order::FileMajor;
    --_fileIt;
    _file = _fileIt.key();
    _innerTypes = _fileIt.value().values();
    // Set behind the last type, so that previousDataType() walks the list from its end.
    _innerPos = _innerTypes.size();
    return _file;
}

ModelDataType AudioFileSelection::Iterator::previousDataType()
{
    if (_order == Order::FileMajor) {
        _type = _innerTypes.at(--_innerPos);
        return _type;
    }
    _order = Order::TypeMajor;
    --_typeIt;
    _type = _typeIt.key();
    _innerFiles = _typeIt.value().values();
    // As for files: the inner walk backwards starts behind the last file.
    _innerPos = _innerFiles.size();
    return _type;
}

void AudioFileSelection::Iterator::toFront()
{
    // The order of walking is kept, so the walk goes on with the same outer kind as before.
    _fileIt = _filesToTypes.constBegin();
    _typeIt = _typesToFiles.constBegin();
    _innerTypes.clear();
    _innerFiles.clear();
    _innerPos = 0;
    _file = nullptr;
    _type = ModelDataType();
}

void AudioFileSelection::Iterator::toBack()
{
    _fileIt = _filesToTypes.constEnd();
    _typeIt = _typesToFiles.constEnd();
    // The inner lists stay empty until an outer step backwards fills them.
    _innerTypes.clear();
    _innerFiles.clear();
    _innerPos = 0;
    _file = nullptr;
    _type = ModelDataType();
}
