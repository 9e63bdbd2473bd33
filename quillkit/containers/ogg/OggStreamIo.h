#pragma once

#include "quillkit/containers/ogg/IOggAudioStreamIo.h"
#include "quillkit/model/IAudioStreamIo.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <atomic>

class OggPage;

// The tag and attribute input and output of Ogg files. It picks the logical stream that carries
// the audio (Opus, Vorbis, FLAC or Speex, by the start of its first packet), collects the pages
// that carry that stream's header packets, and leaves everything that depends on the codec to
// the stream kind's mapping. Writing cuts the new header packets into pages and puts them over
// the old header pages: in place when they need no more pages than before, otherwise by moving
// the rest of the file with every later page of the stream renumbered. Never decodes audio.
//
// The Ogg data starts at the stream position given to each call. Stateless.
class OggStreamIo : public IAudioStreamIo
{
public:
    // The largest possible page: the window searched at the end of the file for the last
    // granule position.
    static constexpr int lastPageSearchSize = 65307;
    // The block in which the renumbering rewrite writes back what it has read.
    static constexpr qint64 flushBlockSize = 33554432;
    // Bound on the header pages held in memory: a packet that never ends reads no further.
    static constexpr qint64 maximumHeaderSize = 0x8000000;

    // Non-const for the stream type registry; every operation is const.
    static OggStreamIo* instance();

    // Lowers the flush block so that tests reach the block-wise rewrite with small files; 0 or
    // below restores the normal size.
    static void setFlushBlockSizeForTests(qint64 size);

    // The comment of the chosen stream as one Vorbis comment tag, or an empty list.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    // Replaces the comment of the chosen stream; a null tag writes an empty comment. Does nothing
    // when the types do not include Vorbis comments.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    // Writes an empty comment: the comment header itself must stay.
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // The codec reader is not used.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the chosen stream and the header packets the attributes need.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;

    // The Vorbis comment format's item types, which every stream kind of the family supports.
    QList<TagItemType> supportedTags() const;

    // The stream kinds in the order they are tried: Opus, Vorbis, FLAC, Speex.
    QList<IOggAudioStreamIo const*> streamKinds() const;

    // The first logical stream, among the first pages at the stream position, whose first packet
    // starts with a kind's identifier. Leaves the stream after the page it matched.
    OggAudioStreamId findAudioStream_E(IoStream* stream) const;
    // The pages from the stream position up to the last header page of the chosen stream, the
    // pages of other streams between them included, data read, under parent; the stream is left
    // after the last header page.
    QList<OggPage*> decodeMuxedHeaderPages_E(IoStream* stream, OggAudioStreamId const& id, QObject* parent) const;

    // The complete packets that the pages of one logical stream carry, in order: a packet begun
    // before the first page, and one still open after the last, are left out.
    QList<QByteArray> decodePackets(QList<OggPage*> const& pages) const;
    // New pages under parent carrying the packets of the stream, numbered from
    // firstSequenceNumber. Each packet gets a page of its own when there are no more packets than
    // previousPageCount and each fits one page; otherwise the packets are packed into full pages.
    // Only for header pages: granule positions are 0, or -1 on pages where no packet ends.
    QList<OggPage*> encodePackets_E(QList<QByteArray> const& packets, OggAudioStreamId const& id,
                                    int firstSequenceNumber, int previousPageCount, QObject* parent) const;

private:
    OggStreamIo() = default;

    static inline std::atomic<qint64> _flushBlockSize{flushBlockSize};

    struct HeaderPackets;
    // Chooses the stream at the position and collects its header pages and packets.
    void readHeader_E(IoStream* stream, HeaderPackets& header, QObject* owner) const;
    // The attributes from the header packets of the chosen stream, which starts at start and
    // whose header pages end at end, and from its last page.
    AudioAttributes readAudioAttributes_E(IoStream* stream, OggAudioStreamId const& id, qint64 start, qint64 end,
                                          QList<QByteArray> const& packets) const;
    // The last granule position of the stream in the final bytes of the file, or -1.
    qint64 lastGranulePosition_E(IoStream* stream, qint64 start, quint32 serialNumber) const;
    // Moves the rest of the file behind a header that grew by pages, renumbering the stream's pages.
    void rewriteWithNewSequence_E(IoStream* stream, qint64 start, qint64 oldHeaderEnd, QByteArray const& header,
                                  quint32 serialNumber, quint32 nextSequenceNumber) const;
};
