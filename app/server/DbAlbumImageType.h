#pragma once

#include "basalkit/messages/UiString.h"

enum class ArtworkTagType : int;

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
// The artwork type of a tag that a picture of this type becomes; Other for the types tags lack.
ArtworkTagType artworkTagTypeOf(DbAlbumImageType type);
