/*
 * Ties an audio stream to a file on disk, caches its attributes and tells which file suffixes are
 * supported. The attributes are read on first demand, and success or failure is kept in
 * _attributesState, so a broken file is not read again until reloadAttributes. The suffixes come
 * from the stream descriptions and serve both the name filters and the path test.
 */
#include "app/model/AudioFile.h"

#include "basalkit/common/Static.h"
#include "basalkit/io/FileStream.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/Exception.h"

#include <QtCore/QSet>

AudioFile::AudioFile(QString const& path, QObject* parent)
    : AudioStream(new FileStream(path), parent)
{
}

// The path is not kept here; it is asked of the stream made in the constructor.
QString AudioFile::path() const
{
    return stream()->relatedFilePath();
}

bool AudioFile::readAttributes() const
{
    if (_attributesState == AttributesState::NotRead) {
        try {
            _attributes = attributes_E();
            // A read can also fail without an exception, by returning attributes that are not
            // valid.
            _attributesState = _attributes.valid ? AttributesState::Read : AttributesState::Failed;
        } catch (Exception const&) {
            // logged where it was raised
            _attributes = AudioAttributes();
            _attributesState = AttributesState::Failed;
        }
    }
    return _attributesState == AttributesState::Read;
}

bool AudioFile::reloadAttributes()
{
    // Clears the state of the stream as well as the cache here, so the values are read afresh.
    resetAttributes();
    _attributesState = AttributesState::NotRead;
    _attributes = AudioAttributes();
    return readAttributes();
}

void AudioFile::copyAttributesFrom(AudioFile const& other)
{
    // If the other file has nothing read, this one keeps its own state.
    if (!other.attributesRead())
        return;
    _attributesState = other._attributesState;
    _attributes = other._attributes;
}

AudioAttributes AudioFile::attributes() const
{
    readAttributes();
    return _attributes;
}

QStringList const& AudioFile::supportedFileExtensions()
{
    return Static::constant([] {
        QStringList suffixes;
        for (AudioStream::Description const& description : AudioStream::streamDescriptions())
            suffixes += description.suffixes;
        return suffixes;
    });
}

QStringList const& AudioFile::supportedFileNameFilters()
{
    return Static::constant([] {
        QStringList filters;
        for (QString const& suffix : supportedFileExtensions())
            filters.append(QStringLiteral("*.%1").arg(suffix));
        return filters;
    });
}

bool AudioFile::isSupportedFilePath(QString const& path)
{
    static QSet<QString> const suffixes = [] {
        QSet<QString> set;
        for (QString const& suffix : supportedFileExtensions())
            set.insert(suffix.toLower());
        return set;
    }();
    // Both sides are in lower case, so "SONG.FLAC" and "song.flac" get the same answer. A path
    // without a suffix is refused.
    QString const suffix = FileSystem::fileSuffix(path);
    return !suffix.isEmpty() && suffixes.contains(suffix.toLower());
}
