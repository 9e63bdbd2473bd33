#pragma once

#include "quillkit/model/AudioTagType.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVector>

class IoStream;
class TagInfo;

// The tag blocks glued around the raw audio of a free stream: ID3v2 and APE blocks before the
// audio ("prepended"), ID3v2, APE, Lyrics3 and ID3v1 blocks after it ("appended"). The constructor
// finds them; the manager keeps one description per block, the prepended ones first, each side in
// file order, and edits the stream through them: removing, inserting and replacing a block, and
// rewriting a side in the program's order of formats. After every edit the descriptions agree with
// the stream again. Built on the stack for one operation, in one thread; the stream is borrowed.
class FreeStreamTagManager : public QObject
{
public:
    // One block as a scan found it.
    struct Block
    {
        AudioTagType type = AudioTagType::Unknown;
        qint64 offset = 0;
        int size = 0;
        bool prepended = false;
    };
    using Layout = QVector<Block>;

    // Finds every block (the scans swallow every Exception: an unreadable block ends its side).
    explicit FreeStreamTagManager(IoStream* stream, QObject* parent = nullptr);
    // The blocks as a scan of the same bytes found them (layout()), without a scan: a block's
    // bytes are read from the stream only when a reordering writes them back.
    FreeStreamTagManager(IoStream* stream, Layout const& layout, QObject* parent = nullptr);
    ~FreeStreamTagManager() override;

    IoStream* stream() const { return _stream; }
    // Where the blocks are, for a manager of the same bytes.
    Layout layout() const;
    // The descriptions, owned by the manager.
    QList<TagInfo*> const& tagInfos() const { return _tagInfos; }
    // The blocks of the type on one side, in file order; the manager keeps them.
    QList<TagInfo*> findTagInfos(AudioTagType type, bool prepended) const;

    // The audio between the blocks: from the end of the last prepended block (or 0) to the first
    // appended block (or the stream's end).
    qint64 audioDataBegin() const;
    qint64 audioDataEnd() const;

    // Removes the block from the stream and deletes its description.
    void deleteTag_E(TagInfo* tagInfo);
    // Inserts the block that the new description holds (its binary data) at the offset, and takes
    // the description over; the blocks from the offset on move up.
    void insertTag_E(TagInfo* tagInfo, qint64 offset);
    // Puts the new block in the place of the old one, whose description is deleted; the new
    // description is taken over. The blocks behind move by the difference in size.
    void replaceTag_E(TagInfo* oldInfo, TagInfo* newInfo);
    // Rewrites the blocks of one side, from the start of the side, in the order of formats given;
    // blocks of one format keep their order, formats not in the list come last.
    void reOrderTags_E(QList<AudioTagType> const& order, bool prepended);
    // Checks that the offsets never decrease and rewrites a side whose formats are out of the
    // program's order.
    void ensureCorrectTagOrder_E();

    static constexpr unsigned int tagNotFoundId = 0x6e9b1c51;
    static constexpr unsigned int invalidOffsetsId = 0x65e39e32;
    static constexpr unsigned int replacedTagNotFoundId = 0x28f88968;

private:
    // The description found by the first format that locates a block at (prepended) or ending at
    // (appended) the position, not before lowerBound; null when none does.
    TagInfo* locateAt(qint64 position, bool prepended, qint64 lowerBound) const;
    // Puts the description at its place in the list: prepended ones first, by offset.
    void insertSorted(TagInfo* tagInfo);
    // Every description other than the excluded one whose offset is greater than (or, with
    // inclusive, at least) the offset moves by delta.
    void moveBehind(qint64 offset, qint64 delta, bool inclusive, TagInfo const* excluded);

    IoStream* _stream;
    QList<TagInfo*> _tagInfos;
};
