#pragma once

#include "quillkit/model/AudioStream.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// One audio file of the data model: the audio stream of the tag library bound to the file at a
// path. The stream type is chosen from the suffix in any letter case when the object is made;
// nothing is read then. The tags are read and saved through the audio stream.
//
// The audio attributes are read once, by whoever loads the file (the reader thread), and kept:
// a failed read is kept as well and not tried again, so that showing or sorting the table never
// opens a file in the GUI thread. A save re-reads them in the thread that saved the file.
class AudioFile : public AudioStream
{
public:
    // Never throws, also for a path that does not exist or has no supported suffix (a warning is
    // logged for those).
    explicit AudioFile(QString const& path, QObject* parent = nullptr);

    // The absolute, cleaned path of the file.
    QString path() const;

    // Reads the audio attributes now, unless a read was already tried; true when they are known.
    bool readAttributes() const;
    // Forgets the kept attributes and reads them again (after the file was written).
    bool reloadAttributes();
    // The kept attributes; invalid when reading them failed. Reads them first when no read was
    // tried yet (short-lived objects of the tools).
    AudioAttributes attributes() const;
    // Whether a read of the attributes was tried.
    bool attributesRead() const { return _attributesState != AttributesState::NotRead; }
    // Keeps the attributes another object of the same audio has kept (a file renamed or moved:
    // its audio did not change), so that they are not read again; nothing when it has none.
    void copyAttributesFrom(AudioFile const& other);

    // Every suffix of the stream type registry in registry order, without dots, as the registry
    // spells them (lower case).
    static QStringList const& supportedFileExtensions();
    // "*.<suffix>" for each of supportedFileExtensions(), in the same order.
    static QStringList const& supportedFileNameFilters();
    // Whether the suffix of the path, compared without regard to case, is a supported one.
    static bool isSupportedFilePath(QString const& path);

private:
    enum class AttributesState { NotRead, Read, Failed };

    mutable AttributesState _attributesState = AttributesState::NotRead;
    mutable AudioAttributes _attributes;
};
