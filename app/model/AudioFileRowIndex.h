#pragma once

#include <QtCore/QHash>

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
    // The displayed files changed.
    void invalidate() { _valid = false; }

private:
    AudioFileModelData const* _data;
    mutable QHash<AudioFile const*, int> _rows;
    mutable bool _valid = false;
};
