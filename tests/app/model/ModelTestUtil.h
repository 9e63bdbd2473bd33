#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class AudioFile;
class AudioTag;
class QObject;

namespace ModelTestUtil {

// Loads the English texts of every translation resource, once per process.
void useEnglishTexts();

// A mono 16-bit PCM wave file of the given length, all samples zero.
QByteArray waveFile(int sampleRate, int milliseconds);

// An audio file object on a path that need not exist, with a combined tag holding a title, an
// artist and an album, owned by parent.
AudioFile* taggedFile(QString const& path, QString const& title, QObject* parent);
// The combined tag of the file, made when it has none.
AudioTag* combinedTag(AudioFile* file);

} // namespace ModelTestUtil
