#pragma once

#include <QtCore/QHash>

#include <utility>
#include <vector>

class AudioFile;
class AudioFileModelData;

// The row of each displayed file of a model data, by file: worked out on the first question after
// each change of the displayed files. GUI thread only.
class AudioFileRowIndex
{
public:
    explicit AudioFileRowIndex(AudioFileModelData const* data)
        : _data(data)
    {
    }

    QHash<AudioFile const*, int> const& rows() const;
    // -1 for a file that is not displayed.
    int row(AudioFile const* file) const { return rows().value(file, -1); }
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
    AudioFileModelData const* _data;
    mutable QHash<AudioFile const*, int> _rows;
    mutable bool _valid = false;
    mutable std::vector<std::pair<AudioFile const*, int>> _inFileOrder;
    mutable bool _inFileOrderValid = false;
};
