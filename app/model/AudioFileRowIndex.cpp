/*
 * Answers which row a file is displayed in from two caches, each filled on its first use and kept
 * until invalidate() clears both flags. Single lookups go through an open-addressed hash table,
 * while walks over the files use a sorted vector of pairs. Both read the displayed files through
 * the _data pointer, so a change there that is not followed by invalidate() leaves old rows in the
 * answers.
 */
#include "app/model/AudioFileRowIndex.h"

#include "app/model/AudioFileModelData.h"

#include <QtCore/QList>

#include <algorithm>
#include <functional>

size_t AudioFileRowIndex::slotOf(AudioFile const* file) const
{
    // Fibonacci hashing of the address (its low bits are the allocator's alignment).
    return size_t((quint64(quintptr(file)) * 0x9e3779b97f4a7c15ull) >> _shift);
}

void AudioFileRowIndex::build() const
{
    QList<AudioFile const*> const& displayed = _data->displayedAudioFiles();
    // At least 16 slots, doubled until half stay free: 8 files fit 16, 9 files need 32 (bits = 5),
    // and the shift of 59 then leaves a hash of 0 to 31.
    int bits = 4;
    while ((size_t(1) << bits) < size_t(displayed.size()) * 2)
        ++bits;
    _shift = 64 - bits;
    // The room of a larger table before is kept only while it is not far too large.
    if (_slots.size() > (size_t(1) << bits) * 4)
        std::vector<std::pair<AudioFile const*, int>>().swap(_slots);
    _slots.assign(size_t(1) << bits, {nullptr, -1});
    size_t const mask = _slots.size() - 1;
    for (int row = 0; row < displayed.size(); ++row) {
        AudioFile const* file = displayed.at(row);
        if (!file)
            continue;
        size_t slot = slotOf(file);
        // Stops at the file's own slot too, so a later row of the same file overwrites the earlier
        // one.
        while (_slots[slot].first && _slots[slot].first != file)
            slot = (slot + 1) & mask;
        _slots[slot] = {file, row};
    }
    _valid = true;
}

int AudioFileRowIndex::row(AudioFile const* file) const
{
    if (!_valid)
        build();
    if (!file)
        return -1;
    // The probe ends because at least half of the slots are empty.
    size_t const mask = _slots.size() - 1;
    for (size_t slot = slotOf(file);; slot = (slot + 1) & mask) {
        AudioFile const* held = _slots[slot].first;
        if (held == file)
            return _slots[slot].second;
        if (!held)
            return -1;
    }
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
        // Run backwards, unique() keeps the last row of each file and gathers the kept pairs at
        // the back: (a,0) (a,3) (b,1) leaves (a,3) (b,1), and the front is erased.
        auto const last = std::unique(_inFileOrder.rbegin(), _inFileOrder.rend(),
                                      [](auto const& a, auto const& b) { return a.first == b.first; });
        _inFileOrder.erase(_inFileOrder.begin(), last.base());
        _inFileOrderValid = true;
    }
    return _inFileOrder;
}
