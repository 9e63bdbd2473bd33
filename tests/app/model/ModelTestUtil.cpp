/*
 * Makes input for the model tests: English message texts, silent wave data built in memory, and
 * AudioFile objects with preset tags.
 */
#include "tests/app/model/ModelTestUtil.h"

#include "app/model/AudioFile.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"

#include <QtCore/QDataStream>
#include <QtCore/QLocale>

void ModelTestUtil::useEnglishTexts()
{
    // The static's initialiser runs on the first call only; if it throws, the next call tries
    // again.
    static bool const done = [] {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        return true;
    }();
    Q_UNUSED(done)
}

QByteArray ModelTestUtil::waveFile(int sampleRate, int milliseconds)
{
    // Widened before multiplying, since 48000 Hz times 60000 ms exceeds an int. For 8000 Hz and
    // 500 ms the result is 4000 samples of two bytes, 8000 bytes.
    quint32 const dataSize = quint32(qint64(sampleRate) * milliseconds / 1000 * 2);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // 36 is the rest of the header after this field: 4 for WAVE, 24 for the format chunk and 8 for
    // the data chunk's head.
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    // Appended past the stream, whose position stays at byte 44, so nothing may be streamed after
    // this.
    bytes.append(QByteArray(int(dataSize), '\0'));
    return bytes;
}

AudioTag* ModelTestUtil::combinedTag(AudioFile* file)
{
    AudioTag* tag = file->tag(AudioTagType::All);
    if (!tag) {
        tag = new AudioTag();
        file->setTag(tag, AudioTagType::All);
    }
    return tag;
}

AudioFile* ModelTestUtil::taggedFile(QString const& path, QString const& title, QObject* parent)
{
    auto* file = new AudioFile(path, parent);
    AudioTag* tag = combinedTag(file);
    tag->setTagValue(TagItemType::Title, title, 0);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("Mira Vantel"), 0);
    tag->setTagValue(TagItemType::Album, QStringLiteral("Harbour Lights"), 0);
    return file;
}
