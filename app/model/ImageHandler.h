#pragma once

#include <QtCore/QString>

class CodedImage;

// Reshapes cover pictures by the user's artwork settings before they are stored: nearly square
// pictures made square, large ones shrunk to the preferred size, and every picture in the forced
// format and quality. Its callers decide by source whether a picture is processed.
class ImageHandler
{
public:
    ImageHandler() = delete;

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
};
