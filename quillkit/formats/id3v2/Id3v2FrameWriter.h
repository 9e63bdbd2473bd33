#pragma once

#include "basalkit/io/MemoryStream.h"
#include "quillkit/formats/id3v2/Id3v2TagIo.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TextCodec;

// The body of one frame while it is built: a memory stream that writes every line break as a
// single line feed and carries the audio file's path, so that messages name the file.
class Id3v2FrameBody
{
public:
    explicit Id3v2FrameBody(IoStream const* target);

    void writeByte_E(char byte) { _stream.writeByte_E(byte); }
    void write_E(QByteArray const& bytes) { _stream.write_E(bytes); }
    void writeUInt32_E(quint32 value) { _stream.writeInt_E<quint32>(value, QSysInfo::BigEndian); }
    // The text in the codec, with the codec's byte-order mark first when asked for, and one zero
    // code unit after it; each value of a text that joins several with U+0000 on its own.
    void writeText_E(QString const& text, TextCodec const* codec, bool withBom);
    QByteArray bytes_E();

private:
    MemoryStream _stream;
};

namespace Id3v2FrameWriter {

// One link frame of the URLs: ISO 8859-1 when it holds every URL, else UTF-8; only the podcast
// feed (WFED) starts with the encoding byte.
void writeLinkFrame_E(Id3v2TagIo const* io, IoStream* stream, QString const& id, QStringList const& urls,
                      Id3v2TagIo::Options const* options);

} // namespace Id3v2FrameWriter
