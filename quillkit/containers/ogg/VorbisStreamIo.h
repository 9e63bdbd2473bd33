#pragma once

#include "quillkit/containers/ogg/IOggAudioStreamIo.h"
#include "quillkit/containers/ogg/VorbisStreamIoOptions.h"

#include <QtCore/QString>

// Vorbis in Ogg: three header packets (identification, comment, setup), each beginning with its
// packet type and "vorbis". The comment packet holds the Vorbis comment after those 7 bytes,
// ended by the framing byte; it has no padding, and the setup header is never touched.
// Stateless.
class VorbisStreamIo : public IOggAudioStreamIo
{
public:
    using Options = VorbisStreamIoOptions;

    inline static QString const coverArtTypeSetting = QStringLiteral("coverArtType");

    static constexpr int headerPacketCount = 3;
    static constexpr int commentPrefixSize = 7; // packet type 3 and "vorbis"

    static VorbisStreamIo const* instance();

    QList<AudioTag*> readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                   QObject* parent) const override;
    void writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                        QList<AudioTagType> const& types, AudioTaggingOptions const* options) const override;
    void deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets, QList<AudioTagType> const& types,
                         AudioTaggingOptions const* options) const override;
    // Channels, sample rate and the bitrate mode from the bitrate bounds; no duration.
    AudioAttributes readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                             qint64 audioDataSize) const override;
    QList<TagItemType> supportedOggTags() const override;
    QByteArray oggStreamIdentifier() const override;
    // While fewer than three packets are complete; the page is not examined.
    bool isOggHeaderPage(int completedPackets, OggPage const* page) const override;

private:
    VorbisStreamIo() = default;
};
