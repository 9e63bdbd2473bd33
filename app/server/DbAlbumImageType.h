#pragma once

#include "basalkit/messages/UiString.h"

// What an artwork image of the online database shows.
enum class DbAlbumImageType : int {
    FrontCover = 1,
    BackCover = 2,
    LeafletPage = 3,
    Media = 4,
    SpineStrip = 5,
    Spine = 6,
    TrackArtwork = 7,
    Other = 8,
    Tray = 9,
    Sticker = 10,
    Poster = 11,
    Liner = 12,
    Watermarked = 13,
};

// The name of the type; empty for a value that is no type.
UiString toUiString(DbAlbumImageType type);
