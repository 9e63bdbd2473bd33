#pragma once

// The positions of columns of the default file table, as the tests of the table's commands select them.
enum DefaultTableColumn {
    FileName = 0,
    Title = 1,
    Artist = 2,
    AlbumArtist = 3,
    Album = 4,
    Cover = 5,
    TrackNumber = 6,
    ReleaseDate = 10,
    Genre = 12
};
