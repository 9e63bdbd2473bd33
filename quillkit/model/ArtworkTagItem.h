#pragma once

#include "quillkit/model/TagItem.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

// What a picture shows, numbered as the ID3v2 attached-picture frame (and the FLAC picture block)
// number it. Items store whatever number they are given; values outside 0 to 20 have no display
// name and no place in the display order.
enum class ArtworkTagType : int {
    Other = 0,
    FileIcon = 1,
    Icon = 2,
    FrontCover = 3,
    BackCover = 4,
    LeafletPage = 5,
    Media = 6,
    LeadArtist = 7,
    Artist = 8,
    Conductor = 9,
    Band = 10,
    Composer = 11,
    Lyricist = 12,
    RecordingLocation = 13,
    DuringRecording = 14,
    DuringPerformance = 15,
    VideoScreenCapture = 16,
    // A picture type like the others, shown as "unknown".
    BrightColouredFish = 17,
    Illustration = 18,
    ArtistLogo = 19,
    PublisherLogo = 20,
};

inline uint qHash(ArtworkTagType type, uint seed = 0)
{
    return ::qHash(static_cast<int>(type), seed);
}

// The display name of a picture type; empty outside 0 to 20.
UiString toUiString(ArtworkTagType type);

// One picture of a tag, either embedded (its encoded bytes are stored in the tag block) or linked
// (the tag stores the name of an image file beside the audio file: the item reads the file when it
// is made and writes it back when the tag is saved). It is linked exactly when fileName is not
// empty, and empty exactly when the image has no bytes.
//
// Linked files stay inside the audio file's folder: a name with a ".." component, an absolute name
// outside the folder, or a name that leads out of it through a symbolic link is never read or
// written; the item keeps the name and stays empty.
class ArtworkTagItem : public TagItem
{
public:
    // An empty front cover, embedded.
    explicit ArtworkTagItem(QObject* parent = nullptr);
    // An embedded picture.
    ArtworkTagItem(CodedImage const& image, ArtworkTagType type, QString const& description,
                   QObject* parent = nullptr);
    // A linked picture, read from imageFilePath(basePath, fileName); a file that is missing,
    // unreadable or outside the folder gives an empty image. Readers pass the absolute path of the
    // audio file as base path and the stored name with '/' separators. Never throws.
    ArtworkTagItem(QString const& basePath, QString const& fileName, ArtworkTagType type,
                   QString const& description, QObject* parent = nullptr);

    // All fields, the modified flag included; the bytes are shared.
    TagItem* clone(QObject* parent) const override;
    // Same bytes, picture type, description and file name; base path and modified flag do not
    // count.
    bool isEqual(TagItem const* other) const override;
    // No image bytes.
    bool isEmpty() const override;
    bool hasVariantRepresentation() const override;
    // The CodedImage.
    QVariant toVariant() const override;
    // A CodedImage, QImage, QPixmap, QBitmap, QIcon (its largest listed size) or the QUrl of a
    // local picture file (whose own encoding is kept); pixels are stored as JPEG. Anything else,
    // an icon without sizes and a URL of no decodable picture file are refused.
    bool setValue(QVariant const& value) override;
    TagItemType type() const override;
    TagItemDataType dataType() const override;

    // Replace the image; different bytes set the modified flag, which stays set.
    void setValue(CodedImage const& image);
    // Encodes the picture as JPEG; a null picture empties the image.
    void setValue(QImage const& image);

    // For a linked picture: writes the image bytes to imageFilePath(basePath, fileName) unless
    // the picture is unmodified and that is the file it was read from and the file exists. The
    // flag is cleared once the bytes are written. An empty image is never written. A target
    // outside the folder of basePath, or a failed write, throws Exception. The stored base path
    // stays as it is.
    void updateLinkedArtwork_E(QString const& basePath) const;

    // The file of a linked picture: the name joined to the base path's folder (the base path
    // itself when it is a folder, else its parent) and cleaned; an absolute name as it is. Empty
    // when the base path is empty or the name does not stay inside that folder.
    // The largest linked picture file that is read.
    static constexpr qint64 maxLinkedImageSize = 64 * 1024 * 1024;
    static QString imageFilePath(QString const& basePath, QString const& fileName);
    // All 21 picture types in display order: front cover first, then 4 to 20, then 1, 2, 0.
    static QList<ArtworkTagType> const& sortedArtworkTagTypes();
    // "*.%1" for every readable image format, in lower case.
    static QStringList const& fileNameFilters();

    CodedImage image;
    ArtworkTagType artworkType = ArtworkTagType::FrontCover;
    QString description;
    // Of a linked picture: the folder of the image file, or a file inside it; empty when embedded.
    QString basePath;
    // Of a linked picture: the name or path as the tag stores it; empty when embedded.
    QString fileName;
    // The bytes changed since the item was made or its file last written. Writers clear it through
    // updateLinkedArtwork_E on the items of a constant tag.
    mutable bool modified = false;
};

void registerArtworkTagItems();
