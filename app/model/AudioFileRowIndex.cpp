#include "app/model/AudioFileRowIndex.h"

#include "app/model/AudioFileModelData.h"

#include <algorithm>
#include <functional>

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

std::vector<std::pair<AudioFile const*, int>> const& AudioFileRowIndex::rowsInFileOrder() const
{
    if (!_inFileOrderValid) {
        QList<AudioFile const*> const& displayed = _data->displayedAudioFiles();
        _inFileOrder.clear();
        _inFileOrder.reserve(size_t(displayed.size()));
        for (int row = 0; row < displayed.size(); ++row)
            _inFileOrder.emplace_back(displayed.at(row), row);
        // By file, then row; of a file displayed twice the last row stays, as in rows().
        std::sort(_inFileOrder.begin(), _inFileOrder.end(), [](auto const& a, auto const& b) {
            return a.first != b.first ? std::less<AudioFile const*>()(a.first, b.first) : a.second < b.second;
        });
        auto const last = std::unique(_inFileOrder.rbegin(), _inFileOrder.rend(),
                                      [](auto const& a, auto const& b) { return a.first == b.first; });
        _inFileOrder.erase(_inFileOrder.begin(), last.base());
        _inFileOrderValid = true;
    }
    return _inFileOrder;
}
