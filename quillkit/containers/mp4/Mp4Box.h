#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class IntegerTagItem;
class IoStream;

// One box of an MP4 file held in memory: its place in the file as read, the place it is to be
// written at, its own bytes and its child boxes. A box is a big-endian 32-bit size (the whole box,
// header included), a four-character type read and written as ISO 8859-1 (so "©nam" starts with
// the byte 0xA9), and when the 32-bit size is 1 a 64-bit size after the type.
//
// A box that is not loaded (media data, padding, boxes too large to hold) keeps its bytes in the
// stream: layout keeps its size and writing steps over it, so it may only be written where it
// already lies; the writer of the container loads every such box that has to move.
//
// The children are QObject children of the box and go with it.
class Mp4Box : public QObject
{
public:
    // A loaded box built in memory: offset, expected offset, size and header size are -1.
    Mp4Box(QString const& name, QByteArray const& data, QObject* parent);
    // A box as read from a stream.
    Mp4Box(QString const& name, QByteArray const& data, bool loaded, qint64 offset, qint64 size, int headerSize,
           QObject* parent);

    // Appends the boxes to the children and makes this box their parent.
    void appendChild(Mp4Box* child);
    void appendChilds(QList<Mp4Box*> const& children);
    // Puts the box among the children before the index-th child (at the end for an index past it).
    void insertChild(int index, Mp4Box* child);

    // Lays the box and its subtree out from offset: sets every expected offset and the size of
    // every loaded box, leaves offset just behind the box and returns its size. A loaded box whose
    // 8-byte header cannot hold its size gets the 16-byte header.
    qint64 prepareToWrite(qint64& offset);
    // Writes the laid-out box and its subtree at the stream position, which must be its expected
    // offset; a box that is not loaded must also lie at its expected offset already and is
    // stepped over. Throws before writing any byte of a box that is out of place.
    void writeToStream_E(IoStream* stream) const;

    // The header length the box is written with: 16 when its size needs the 64-bit field, else 8;
    // 0 for raw bytes.
    int writtenHeaderSize() const;

    // A "data" box: version 0, the 24-bit type code, a zero locale, then the value.
    static Mp4Box* createDataBox_E(QByteArray const& value, int typeCode, QObject* parent);
    // Item boxes with one "data" child of type code 21 holding a 16-bit big-endian number or one
    // byte.
    static Mp4Box* createUInt16Box_E(QString const& name, quint16 value, QObject* parent);
    static Mp4Box* createByteBox_E(QString const& name, char value, QObject* parent);
    // An item box with one "data" child of type code 0 holding valueSize bytes: zero, the low 16
    // bits of the number at byte 2 and of the total at byte 4, each where it is given. Both null
    // throws.
    static Mp4Box* createNumberBox_E(QString const& name, IntegerTagItem const* number, IntegerTagItem const* total,
                                     int valueSize, QObject* parent);
    // An item box with one "data" child of type code 1: the text with LF line breaks in UTF-8,
    // at most maxBytes bytes (-1: no limit), never cut inside a character. A character UTF-8
    // cannot encode throws.
    static Mp4Box* createTextBox_E(QString const& name, QString const& text, int maxBytes, QObject* parent);
    // A free-form "----" item box with the children "mean", "name" and "data" (text, no limit).
    static Mp4Box* createReverseDnsBox_E(QString const& mean, QString const& name, QString const& text,
                                         QObject* parent);
    // The same in the namespace defaultMean.
    static Mp4Box* createReverseDnsBox_E(QString const& name, QString const& text, QObject* parent);

    // The namespace of the free-form fields that players know by their name.
    inline static QString const defaultMean = QStringLiteral("com.apple.iTunes");

    // Stream offset of the first header byte as read; -1 for a box built in memory.
    qint64 offset = -1;
    // Where the box is to be written; -1 until prepareToWrite.
    qint64 expectedOffset = -1;
    // The whole box with its header; -1 for a box built in memory until prepareToWrite.
    qint64 size = -1;
    // 8 or 16 as read; -1 for a box built in memory, 0 for raw bytes.
    int headerSize = -1;
    // The four-character type.
    QString name;
    // The box's own bytes between its header and its first child.
    QByteArray data;
    // Held in memory and written from there; false when the bytes stay in the stream.
    bool loaded = true;
    // The declared size ran past the end of the enclosing box or stream and was cut to it.
    bool truncated = false;
    // Bytes after the last box of a file that form no box (for example a tag block appended to
    // the file): written as they are, without a header.
    bool raw = false;
    // In stream order; each is a QObject child of this box.
    QList<Mp4Box*> children;
};
