#pragma once

// The ways a cell of the file table can be highlighted.
enum class AudioFileHighlightType : int {
    SearchResult = 0,
    Selection = 1,
    Modified = 2,
};
