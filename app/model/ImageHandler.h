#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class CodedImage;
class DbAlbumImage;
class QObject;
class QSize;
class TagItem;
enum class DbAlbumImageType : int;

// Reshapes cover pictures by the user's artwork settings before they are stored: nearly square
// pictures made square, large ones shrunk to the preferred size, and every picture in the forced
// format and quality. Its callers decide by source whether a picture is processed.
class ImageHandler
{
public:
    ImageHandler() = delete;

    // Whether album covers are downloaded, which kinds (numbers of DbAlbumImageType joined by ","),
    // and the identifiers of the image providers in the order they are asked.
    inline static QString const downloadArtworkSetting = QStringLiteral("artwork/download/enabled");
    inline static QString const artworkDownloadTypesSetting = QStringLiteral("artwork/download/types");
    inline static QString const preferredArtworkProvidersSetting = QStringLiteral("artwork/download/providers");
    inline static QString const forceSquareArtworkSizeSetting = QStringLiteral("artwork/size/forceSquare");
    inline static QString const distortArtworkSetting = QStringLiteral("artwork/size/distort");
    inline static QString const forcePreferredArtworkSizeSetting = QStringLiteral("artwork/size/forcePreferredSize");
    inline static QString const preferredArtworkSizeSetting = QStringLiteral("artwork/size/preferredSize");
    inline static QString const forceArtworkFormatSetting = QStringLiteral("artwork/format/forcedFormat");
    inline static QString const forceArtworkQualitySetting = QStringLiteral("artwork/format/forcedQuality");
    // Whether pictures from files and the clipboard are processed.
    inline static QString const reprocessFileArtworkSetting = QStringLiteral("artwork/reprocess/file");
    // Whether downloaded pictures are processed.
    inline static QString const reprocessDownloadedArtworkSetting = QStringLiteral("artwork/reprocess/download");

    // The picture to store: the input itself (its bytes untouched) when nothing is to change, else
    // the processed picture encoded anew; an empty picture for one that cannot be decoded.
    static CodedImage processArtworkImage(CodedImage const& image);

    // The identifiers of the artwork providers in the user's order (app/server).
    static QList<QString> preferredProviders();
    // The image types to download, as numbers of DbAlbumImageType, in the stored order; parts that
    // are no number are left out (app/server).
    static QList<int> artworkDownloadTypes();
    // Downloads the images of the type (and of the provider, when given) and makes artwork tag
    // items of them, children of parent: every leaflet page, else the largest picture, the search
    // ending early at one that meets the size wish (a negative width or height: none). A failed
    // download leaves its image out; never throws (app/server).
    static QList<TagItem*> downloadArtworkTagItems(QList<DbAlbumImage> const& images, DbAlbumImageType type,
                                                   QString const& provider, QSize const& size, QObject* parent);
};
