#pragma once

#include <QtCore/QtGlobal>

#include <utility>
#include <vector>

class AudioFile;
class AudioFileModelData;

// The row of each displayed file of a model data, by file: worked out on the first question after
// each change of the displayed files. One table of slots, probed from the file's hash: no block per
// file to allocate and free again at each change. GUI thread only.
class AudioFileRowIndex
{
public:
    explicit AudioFileRowIndex(AudioFileModelData const* data)
        : _data(data)
    {
    }

    // -1 for a file that is not displayed; of a file displayed twice, its last row.
    int row(AudioFile const* file) const;
    // The displayed files with their rows, ordered by address as a QMap of files orders them
    // (std::less); a file displayed twice is there once, with its last row.
    std::vector<std::pair<AudioFile const*, int>> const& rowsInFileOrder() const;
    // The displayed files changed.
    void invalidate()
    {
        _valid = false;
        _inFileOrderValid = false;
    }

private:
    void build() const;
    size_t slotOf(AudioFile const* file) const;

    AudioFileModelData const* _data;
    // A power of two of slots, at most half of them used; an empty slot holds no file.
    mutable std::vector<std::pair<AudioFile const*, int>> _slots;
    mutable int _shift = 64;
    mutable bool _valid = false;
    mutable std::vector<std::pair<AudioFile const*, int>> _inFileOrder;
    mutable bool _inFileOrderValid = false;
};
