#include "app/model/AudioFileRowIndex.h"

#include "app/model/AudioFileModelData.h"

QHash<AudioFile const*, int> const& AudioFileRowIndex::rows() const
{
    if (!_valid) {
        QList<AudioFile const*> const& displayed = _data->displayedAudioFiles();
        _rows.clear();
        _rows.reserve(displayed.size());
        for (int row = 0; row < displayed.size(); ++row)
            _rows.insert(displayed.at(row), row);
        _valid = true;
    }
    return _rows;
}
