/*
 * Translates the artwork types of the online database, on one side into names for display and on
 * the other into the artwork types of tags.
 */
#include "app/server/DbAlbumImageType.h"

#include "quillkit/model/ArtworkTagItem.h"

UiString toUiString(DbAlbumImageType type)
{
    // Without a default case, compilers can warn about an enumerator that was forgotten here. A
    // number cast to the type without being one of its values, such as 0 or 14, matches no case
    // and reaches the empty name at the end.
    switch (type) {
    case DbAlbumImageType::FrontCover:
        return UiString(0xe3ab0ec6);
    case DbAlbumImageType::BackCover:
        return UiString(0x6e3d88c1);
    case DbAlbumImageType::LeafletPage:
        return UiString(0xac62c69b);
    case DbAlbumImageType::Media:
        return UiString(0x2d82a924);
    case DbAlbumImageType::SpineStrip:
        return UiString(0x27d56b04);
    case DbAlbumImageType::Spine:
        return UiString(0x6c33f334);
    case DbAlbumImageType::TrackArtwork:
        return UiString(0x8b36d885);
    case DbAlbumImageType::Other:
        return UiString(0xad43614c);
    case DbAlbumImageType::Tray:
        return UiString(0xecab86ef);
    case DbAlbumImageType::Sticker:
        return UiString(0x99d542ca);
    case DbAlbumImageType::Poster:
        return UiString(0x43bd0d85);
    case DbAlbumImageType::Liner:
        return UiString(0x8acacb9a);
    case DbAlbumImageType::Watermarked:
        return UiString(0x7991a4c1);
    }
    return UiString();
}

ArtworkTagType artworkTagTypeOf(DbAlbumImageType type)
{
    switch (type) {
    case DbAlbumImageType::FrontCover:
        return ArtworkTagType::FrontCover;
    case DbAlbumImageType::BackCover:
        return ArtworkTagType::BackCover;
    case DbAlbumImageType::LeafletPage:
        return ArtworkTagType::LeafletPage;
    case DbAlbumImageType::Media:
        return ArtworkTagType::Media;
    // Several types collapse into Other, for example Spine and Poster, so the mapping cannot be
    // reversed.
    default:
        return ArtworkTagType::Other;
    }
}
