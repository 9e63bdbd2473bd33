/*
 * Converts between a picture item and the body of a FLAC PICTURE block, and tests a body without
 * building the caller's item. The reader and the tester walk the same field order that the writer
 * produces, so a change to the layout has to be made in all three. The MIME type "-->" decides in
 * each direction whether the last counted field holds image bytes or a file name. The reader and
 * writer move the stream along as they go, while the tester keeps its own offset into a byte
 * array.
 */
#include "quillkit/formats/vorbis/FlacPictureBlock.h"

#include "basalkit/io/IoStream.h"
#include "basalkit/io/StreamBytes.h"
#include "basalkit/io/WriteLineBreakScope.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/Logger.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/text/TextCodec.h"
#include "quillkit/model/ArtworkTagItem.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

namespace {

QString const& linkedPictureMimeType()
{
    static QString const type = QStringLiteral("-->");
    return type;
}

// A 32-bit big-endian byte count and that many bytes; a count past the end fails without
// reading or allocating anything.
QByteArray readCountedBytes_E(IoStream* stream)
{
    return stream->read_E(qint64(stream->readInt_E<quint32>(QSysInfo::BigEndian)));
}

// An empty array still gets its count, 0, so the fields after it stay in place.
void writeCountedBytes_E(IoStream* stream, QByteArray const& bytes)
{
    stream->writeInt_E<quint32>(quint32(bytes.size()), QSysInfo::BigEndian);
    stream->write_E(bytes);
}

} // namespace

namespace FlacPictureBlock {

bool isUnreadable(QString const& relatedFilePath, QByteArray const& data)
{
    // Starts behind the 4-byte picture type, which has no bearing on the result.
    qint64 at = 4;
    // The next counted field; false when it runs past the body.
    auto const counted = [&data, &at](QByteArray* field) {
        // The difference is negative once the offset has passed the end, so short bodies fail here
        // too.
        if (data.size() - at < 4)
            return false;
        quint32 length = 0;
        // Big-endian: bytes 00 00 01 2C give 1, then 1 * 256 + 44 = 300. Without the quint8 cast a
        // byte from 0x80 on could be sign-extended and set the higher bits.
        for (int i = 0; i < 4; ++i)
            length = (length << 8) | quint8(data[int(at + i)]);
        at += 4;
        // Compared in 64 bits, so that a count such as 0xffffffff stays a large positive number.
        if (qint64(length) > data.size() - at)
            return false;
        if (field)
            *field = data.mid(int(at), int(length));
        at += length;
        return true;
    };
    QByteArray mime;
    QByteArray picture;
    if (!counted(&mime) || !counted(nullptr))
        return true;
    // Four 32-bit numbers are skipped unchecked; if they are cut off, the next counted field
    // fails. With empty MIME type and description the offset goes from 12 to 28, and the picture
    // data starts at 32.
    at += 16;
    if (!counted(&picture) || picture.isEmpty())
        return true;
    // Embedded data only has to be present; the image is not decoded here.
    if (QString::fromLatin1(mime) != linkedPictureMimeType())
        return false;
    try {
        // The name is decoded exactly as in read_E, so both look for the same file.
        QString const name = TextCodec::likelyCodecOfData(picture)
                                 ->decode_E(picture, -1, false, TextCodec::DropInvalid)
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'));
        ArtworkTagItem const linked(relatedFilePath, name, ArtworkTagType::FrontCover, QString());
        return linked.isEmpty();
    } catch (Exception const&) {
        return true;
    }
}

ArtworkTagItem* read_E(IoStream* stream, QObject* parent)
{
    auto const type = ArtworkTagType(int(stream->readInt_E<quint32>(QSysInfo::BigEndian)));
    QString const mimeType = QString::fromLatin1(readCountedBytes_E(stream));
    QString const description = TextCodec::utf8->decode_E(readCountedBytes_E(stream), -1, false,
                                                           TextCodec::DropInvalid);
    // width, height, colour depth and number of colours: the image itself tells them
    stream->read_E(16);
    // The picture's bytes are copied out of a block in memory only when no equal picture is held
    // already (CodedImage).
    QByteArray keeper;
    // The count is read as an argument, before the view is taken. The keeper is declared outside
    // the call because the view may rest on it.
    QByteArray const data =
        StreamBytes::view_E(stream, qint64(stream->readInt_E<quint32>(QSysInfo::BigEndian)), keeper);

    if (mimeType == linkedPictureMimeType()) {
        QString const name = TextCodec::likelyCodecOfData(data)
                                 ->decode_E(data, -1, false, TextCodec::DropInvalid)
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'));
        return new ArtworkTagItem(stream->relatedFilePath(), name, type, description, parent);
    }
    if (data.isEmpty()) {
        Logger::logWarning(decodeWarningId, {stream->identifier()});
        throw Exception(0, {}, false);
    }
    return new ArtworkTagItem(CodedImage(data), type, description, parent);
}

void write_E(IoStream* stream, ArtworkTagItem const* picture)
{
    // Has to be in place before the description is converted below, which asks the stream for its
    // line break.
    WriteLineBreakScope const lineBreaks(stream, LineBreakType::Lf);
    stream->writeInt_E<quint32>(quint32(int(picture->artworkType)), QSysInfo::BigEndian);
    if (picture->image.data().isEmpty())
        throw Exception(writeFailedId, {stream->identifier()});

    // A file name alone makes the picture linked, even though its image bytes are loaded as well.
    bool const linked = !picture->fileName.isEmpty();
    writeCountedBytes_E(stream, (linked ? linkedPictureMimeType() : picture->image.mimeType()).toLatin1());
    QString const description = StringUtil::convertNewlines(picture->description, stream->writeLineBreakType());
    writeCountedBytes_E(stream, TextCodec::utf8->encode_E(description, -1, -1, false, false, TextCodec::DropInvalid));
    QSize const size = picture->image.size();
    CodedImage::Depth const depth = picture->image.depth();
    // An unknown size is -1, stored as 0xffffffff.
    stream->writeInt_E<quint32>(quint32(size.width()), QSysInfo::BigEndian);
    stream->writeInt_E<quint32>(quint32(size.height()), QSysInfo::BigEndian);
    stream->writeInt_E<quint32>(quint32(depth.bitPlanes), QSysInfo::BigEndian);
    stream->writeInt_E<quint32>(quint32(depth.colors), QSysInfo::BigEndian);

    if (!linked) {
        writeCountedBytes_E(stream, picture->image.data());
        return;
    }
    try {
        picture->updateLinkedArtwork_E(stream->relatedFilePath());
    } catch (Exception const&) {
        // the block still names the file
    }
    // Native separators may be backslashes; read_E turns them back into slashes.
    writeCountedBytes_E(stream, QDir::toNativeSeparators(picture->fileName).toUtf8());
}

} // namespace FlacPictureBlock
