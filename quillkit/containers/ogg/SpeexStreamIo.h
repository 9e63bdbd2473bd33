#pragma once

#include "quillkit/containers/ogg/IOggAudioStreamIo.h"
#include "quillkit/containers/ogg/SpeexStreamIoOptions.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagWriteRequest.h"

#include <QtCore/QString>

// Speex: an 80-byte header beginning with "Speex   " and a Vorbis comment (with the framing
// byte the options ask for) as the second packet, without any prefix. As an Ogg mapping it
// works on the header packets; as a container of its own it reads and writes a Speex stream
// that begins with the header directly, without Ogg pages, the comment following the header.
// Stateless.
class SpeexStreamIo : public IAudioStreamIo, public IOggAudioStreamIo
{
public:
    using Options = SpeexStreamIoOptions;

    inline static QString const coverArtTypeSetting = QStringLiteral("coverArtType");

    static constexpr int headerPacketCount = 2;
    static constexpr int headerSize = 80;

    // Non-const for the stream type registry; every operation is const.
    static SpeexStreamIo* instance();

    // Without Ogg pages, from the stream position.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // The codec reader is not used.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    QList<TagItemType> supportedTags() const;
    // Checks the magic at the stream position and moves past it.
    void verifyStream_E(IoStream* stream) const;

    // In Ogg.
    QList<AudioTag*> readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                   QObject* parent) const override;
    void writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                        QList<AudioTagType> const& types, AudioTaggingOptions const* options) const override;
    void deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets, QList<AudioTagType> const& types,
                         AudioTaggingOptions const* options) const override;
    // Channels, sample rate, bitrate and bitrate mode of the header; no duration.
    AudioAttributes readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                             qint64 audioDataSize) const override;
    QList<TagItemType> supportedOggTags() const override;
    QByteArray oggStreamIdentifier() const override;
    // While fewer than two packets are complete; the page is not examined.
    bool isOggHeaderPage(int completedPackets, OggPage const* page) const override;

private:
    SpeexStreamIo() = default;

    // The attributes of the header at the start of the bytes.
    AudioAttributes headerAttributes_E(QByteArray const& header) const;
    // The request of the comment writer: the Speex picture style, the old vendor and the framing byte.
    TagWriteRequest commentRequest(AudioTaggingOptions const* options, QString const& vendor, bool framingBit) const;
};
