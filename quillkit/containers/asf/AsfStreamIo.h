#pragma once

#include "quillkit/containers/asf/AsfStreamIoOptions.h"
#include "quillkit/model/AudioAttributes.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/IAudioStreamIo.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

class AsfObject;
class AudioTag;
class AudioTaggingOptions;
class ICodecIo;
class IoStream;
class QObject;
class TagItem;

// Tags and audio attributes of ASF files (Windows Media audio). Every operation reads the file's
// object tree into memory first (AsfObject), finds the objects it needs by GUID and works on
// their bytes; nothing is parsed in place and nothing is kept between calls.
//
// Tags live in named attributes (the Extended Content Description, Metadata and Metadata Library
// objects), in the five texts of the Content Description and in the Content Branding object. A
// write replaces all of them by one Extended Content Description in the Header and one Metadata
// Library in the Header Extension, sizes the Header so that the audio data stays where it is when
// the old space suffices, and puts the new Header over the old one with one replace. The new
// Header is built and checked in memory first, so that a file whose content cannot be written is
// left as it was.
class AsfStreamIo : public IAudioStreamIo
{
public:
    using Options = AsfStreamIoOptions;

    // One attribute as stored: a content descriptor has language index and stream number 0.
    struct Record
    {
        // As stored, not normalised.
        QString name;
        // The value bytes as stored.
        QByteArray data;
        // 0 Unicode text, 1 bytes, 2 BOOL, 3 DWORD, 4 QWORD, 5 WORD, 6 GUID.
        int dataType = 0;
        // The language list index of a Metadata Library record (the reserved field of a
        // Metadata record).
        int languageIndex = 0;
        int streamNumber = 0;
    };

    enum DataType {
        UnicodeType = 0,
        ByteArrayType = 1,
        BoolType = 2,
        DWordType = 3,
        QWordType = 4,
        WordType = 5,
        GuidType = 6,
    };

    // Keys in the "asf" group of the "tagging" settings.
    inline static QString const preferredPaddingSizeSetting = QStringLiteral("preferredPaddingSize");
    inline static QString const maximumPaddingSizeSetting = QStringLiteral("maximumPaddingSize");
    inline static QString const writeTrackAndDiscCountSeparatelySetting = QStringLiteral("writeCountSeparately");

    static AsfStreamIo const* instance();

    // The ASF tag as none or one tag of type Asf (7), owned by parent; nothing is read when the
    // types are given and lack Asf. Reads from the stream position.
    QList<AudioTag*> readTags_E(IoStream* stream, QList<AudioTagType> const& types,
                                AudioTaggingOptions const* options, QObject* parent) const override;
    // Replaces the tag objects of the file by the tag; a null tag removes them. Does nothing when
    // the types are given and lack Asf.
    void writeTags_E(IoStream* stream, AudioTag const* tag, QList<AudioTagType> const& types,
                     AudioTaggingOptions const* options) const override;
    // writeTags_E with a null tag.
    void deleteTags_E(IoStream* stream, QList<AudioTagType> const& types,
                      AudioTaggingOptions const* options) const override;
    // From the header objects and the size of the Data object; the codec reader is not used.
    AudioAttributes readAudioAttributes_E(IoStream* stream, ICodecIo const* codec) const override;
    // Keep the objects the attributes are read from.
    QList<AudioTag*> readTagsKeeping_E(IoStream* stream, QList<AudioTagType> const& types,
                                       AudioTaggingOptions const* options, QObject* parent,
                                       std::unique_ptr<ReadState>& kept) const override;
    AudioAttributes readKeptAudioAttributes_E(IoStream* stream, ICodecIo const* codec,
                                              ReadState const& kept) const override;
    // The 91 item types the format stores, ascending.
    QList<TagItemType> supportedTags() const;

    // The objects in the next length bytes from the position, owned by owner; depth counts the
    // containers around them (0 at the top). A Header deeper than the top or a Header Extension
    // anywhere but in a Header is read as a plain object, and containers nested deeper than
    // maxContainerDepth throw, so that no crafted nesting exhausts the stack.
    QList<AsfObject*> readObjectTree_E(IoStream* stream, qint64 length, int depth, QObject* owner) const;
    // Throws unless the first top-level object is a Header.
    void verifyStream_E(IoStream const* stream, QList<AsfObject*> const& objects) const;
    // Every node of the GUID at any depth, in pre-order; the list does not own them.
    static QList<AsfObject*> findObjects(QList<AsfObject*> const& objects, QUuid const& id);
    // Deletes every node of the GUID at any depth with its subtree and takes it out of its list.
    static void deleteObjects(QList<AsfObject*>& objects, QUuid const& id);

    // Appends the items of one attribute to the tag. Attributes no table maps, and those that do
    // not decode, become UnknownAsfStringTagItem or UnknownAsfDataTagItem items that write them back
    // as they were. The stream only names the file in warnings. The objects that hold attributes
    // and the values of each kind are decoded by AsfTagDecoder.
    void decodeRecord_E(IoStream const* stream, Record const& record, AudioTag* tag) const;

    // Encodes the record as a content descriptor, or as a Metadata Library record when it has a
    // language or stream, a GUID type or a value over 65535 bytes, and appends it to its list
    // unless the list holds the same bytes already.
    void encodeRecord_E(Record const& record, QList<QByteArray>& descriptors, QList<QByteArray>& libraryRecords) const;
    // One record named name per item (none for an item whose value the format cannot hold); the
    // format goes to TagItem::toString for items stored as text.
    void encodeTagItems_E(QList<TagItem*> const& items, QString const& name, QList<QByteArray>& descriptors,
                          QList<QByteArray>& libraryRecords, QString const& format = QString()) const;
    // One text record named name per string.
    void encodeStrings_E(QStringList const& strings, QString const& name, QList<QByteArray>& descriptors,
                         QList<QByteArray>& libraryRecords) const;
    // The records of the tag's items, group by group in ascending type order. A group whose
    // encoding fails is logged as a warning and left as far as it got.
    void encodeTag(IoStream const* stream, AudioTag const* tag, Options const& options, bool multipleArtistsInExtraField,
                   QList<QByteArray>& descriptors, QList<QByteArray>& libraryRecords) const;

    // The total size of the Padding object a write adds to a Header of newSize bytes that
    // replaces one of oldSize bytes; 0 for none.
    static qint64 paddingSize(qint64 oldSize, qint64 newSize, Options const& options);

    // Containers nested deeper than this are refused; real files nest two (the Header and its
    // Header Extension).
    inline static constexpr int maxContainerDepth = 4;
    // Objects held in memory (all but the Header, the Header Extension and the Data object) may
    // be this large, header included.
    inline static constexpr qint64 maxObjectSize = 0x8000018;

    inline static constexpr unsigned int notAsfFileId = 0xca7a92a9;
    inline static constexpr unsigned int invalidObjectSizeId = 0x9c48bfed;
    inline static constexpr unsigned int unsupportedObjectSizeId = 0xe80d0207;
    inline static constexpr unsigned int nestedTooDeeplyId = 0x5e1c0a73;
    inline static constexpr unsigned int lengthPastObjectId = 0x2b8f61d4;
    inline static constexpr unsigned int invalidPictureId = 0xfdfa95c5;
    inline static constexpr unsigned int invalidBinaryDiscTocId = 0xdfee7aa4;
    inline static constexpr unsigned int invalidTextDiscTocId = 0xe3b919ca;
    inline static constexpr unsigned int notWritableAsfFileId = 0xd62d688e;
    inline static constexpr unsigned int tooManyRecordsId = 0xab55e71f;
    inline static constexpr unsigned int headerSizeMismatchId = 0x36b1a1f5;
    inline static constexpr unsigned int nameTooLongId = 0x7d40c2e9;
    inline static constexpr unsigned int fieldNotWrittenId = 0x91a3e65c;

private:
    // What the attributes need of the object tree.
    static std::unique_ptr<ReadState> keptObjects(QList<AsfObject*> const& objects);
    AsfStreamIo() = default;

    // The record of one item, or false when the item gives none.
    bool encodeTagItem_E(TagItem const* item, QString const& name, QString const& format, Record& record) const;
};
