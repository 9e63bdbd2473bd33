#include "basalkit/io/MemoryStream.h"
#include "fuzz/FuzzTarget.h"
#include "quillkit/containers/codecs/MonkeysAudioCodecIo.h"
#include "quillkit/containers/codecs/MpegCodecIo.h"
#include "quillkit/containers/codecs/MusePackCodecIo.h"
#include "quillkit/containers/codecs/OptimFrogCodecIo.h"
#include "quillkit/containers/codecs/TakCodecIo.h"
#include "quillkit/containers/codecs/TrueAudioCodecIo.h"
#include "quillkit/containers/codecs/WavPackCodecIo.h"

// The first byte picks the codec header reader (its value modulo 7, in the order below); the rest
// is the codec stream. The second byte's low bits cut up to three bytes off the audio size, as a
// trailing tag block would. The stream is read-write, so that a seek past its end (which would
// grow it) shows as a huge allocation.
BRINDLE_FUZZ_TARGET(codecs)
{
    if (data.size() < 2)
        return;
    ICodecIo const* const readers[] = {
        MpegCodecIo::instance(),      MonkeysAudioCodecIo::instance(), MusePackCodecIo::instance(),
        WavPackCodecIo::instance(),   OptimFrogCodecIo::instance(),    TakCodecIo::instance(),
        TrueAudioCodecIo::instance(),
    };
    int const which = static_cast<unsigned char>(data.at(0)) % 7;
    qint64 const cut = static_cast<unsigned char>(data.at(1)) & 3;
    QByteArray const bytes = data.mid(2);
    MemoryStream stream(bytes, QIODevice::ReadWrite);
    stream.setRelatedFilePath(QStringLiteral("/fuzz/input.ofs"));
    readers[which]->readAudioAttributes_E(&stream, qMax<qint64>(0, bytes.size() - cut));
}
