#pragma once

#include "quillkit/containers/mp4/Mp4StreamIo.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

class IoStream;
class Mp4Box;
class QObject;

// Reads the box tree of an MP4 file from a stream: as Mp4Box nodes for a write, or as plain
// values (Mp4StreamIo::Box) for the readers of tags and attributes. Damaged input is bounded:
// deeper nesting or more boxes than any real file holds throw, and large leaves stay in the file.
class Mp4BoxReader
{
public:
    Mp4BoxReader() = delete;

    // The top-level boxes in the next size bytes from the stream position, as
    // Mp4StreamIo::readBoxes_E reads them at the top level but as values.
    static std::vector<Mp4StreamIo::Box> readValueBoxes_E(IoStream* stream, qint64 size);
    // The root (no name) of the top-level boxes from the stream position, verified as
    // Mp4StreamIo::verifyStream_E verifies a tree.
    static Mp4StreamIo::Box readValueTree_E(IoStream* stream);
    // The boxes under parent that a dotted path names, in tree order.
    static std::vector<Mp4StreamIo::Box const*> findBoxes(Mp4StreamIo::Box const& parent, QString const& path);
    // The root box (empty name) with the top-level boxes from the stream position, verified.
    static Mp4Box* readTree_E(IoStream* stream, QObject* owner);
    // One level of boxes and their subtrees; depth 0 is the top level, and boxCount counts the
    // boxes read so far.
    static QList<Mp4Box*> readLevel_E(IoStream* stream, qint64 size, QString const& parentName, QObject* parent,
                                      int depth, int& boxCount);
    static std::vector<Mp4StreamIo::Box> readValueLevel_E(IoStream* stream, qint64 size, QString const& parentName,
                                                          bool inItem, int depth, int& boxCount);

    // Bounds on damaged input: deeper nesting or more boxes than any real file holds throw.
    static constexpr int maxBoxDepth = 16;
    static constexpr int maxBoxCount = 100000;
    // A leaf box larger than this stays in the file like the media data.
    static constexpr qint64 maxLoadedPayloadSize = 0x8000000;

    inline static constexpr unsigned int invalidBoxSizeId = 0x3e1d8a57;
    inline static constexpr unsigned int nestedTooDeeplyId = 0x5d06c2e9;
    inline static constexpr unsigned int tooManyBoxesId = 0x7c4f93b1;
};
