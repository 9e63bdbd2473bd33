#pragma once

#include "quillkit/containers/ogg/IOggAudioStreamIo.h"
#include "quillkit/containers/ogg/OpusStreamIoOptions.h"

#include <QtCore/QString>

// Opus in Ogg: the identification header "OpusHead" and the comment header "OpusTags", whose
// Vorbis comment has no framing byte and may be followed by padding or by binary data (kept when
// its first byte has bit 0 set). A rewritten comment packet keeps its old length where the
// padding allows, so that the header pages need not move. Stateless.
class OpusStreamIo : public IOggAudioStreamIo
{
public:
    using Options = OpusStreamIoOptions;

    inline static QString const preferredPaddingSizeSetting = QStringLiteral("preferredPaddingSize");
    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");

    // Granule positions of Opus always count samples at this rate.
    static constexpr int granuleRate = 48000;
    static constexpr int headerPacketCount = 2;
    static constexpr int commentPrefixSize = 8; // "OpusTags"

    static OpusStreamIo const* instance();

    QList<AudioTag*> readOggTags_E(IoStream const* stream, QList<QByteArray> const& packets,
                                   QList<AudioTagType> const& types, AudioTaggingOptions const* options,
                                   QObject* parent) const override;
    void writeOggTags_E(IoStream const* stream, QList<QByteArray>& packets, AudioTag const* tag,
                        QList<AudioTagType> const& types, AudioTaggingOptions const* options) const override;
    void deleteOggTags_E(IoStream const* stream, QList<QByteArray>& packets, QList<AudioTagType> const& types,
                         AudioTaggingOptions const* options) const override;
    // Channels and the input sample rate of the identification header; no duration.
    AudioAttributes readOggAudioAttributes_E(QList<QByteArray> const& packets, qint64 fileSize,
                                             qint64 audioDataSize) const override;
    QList<TagItemType> supportedOggTags() const override;
    QByteArray oggStreamIdentifier() const override;
    // While fewer than two packets are complete; the page is not examined.
    bool isOggHeaderPage(int completedPackets, OggPage const* page) const override;

    // The samples at the start of the stream that the decoder drops (48 kHz); the stream names
    // the file in messages.
    static int preSkip_E(IoStream const* stream, QList<QByteArray> const& packets);

private:
    OpusStreamIo() = default;
};
