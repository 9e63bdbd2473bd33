#pragma once

#include "app/model/AudioFile.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QPair>
#include <QtGui/QImage>

// Audio files for the script and search tests: in memory (a path that names nothing on disk and a
// combined tag), or small wave files on disk where audio attributes matter.
namespace ScriptTestFiles {

using Values = QList<QPair<TagItemType, QVariant>>;

// English texts and number formats, whatever the machine's locale.
inline void useEnglish()
{
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    UiString::createTranslations_E(english, english);
}

// A file whose combined tag holds the values in order (a type given twice gets two items); with
// no values at all, a file without a combined tag.
inline AudioFile* file(QString const& path, Values const& values, QObject* parent)
{
    auto* audioFile = new AudioFile(path, parent);
    if (values.isEmpty())
        return audioFile;
    auto* tag = new AudioTag(audioFile);
    for (auto const& value : values)
        tag->setTagValue(value.first, value.second, tag->tagItemCount(value.first));
    audioFile->setTag(tag, AudioTagType::All);
    return audioFile;
}

inline QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A PCM wave file of silence.
inline void writeWave(QString const& path, int channels, int sampleRate, int milliseconds)
{
    int const bytesPerFrame = channels * 2;
    quint32 const dataSize = quint32(qint64(sampleRate) * milliseconds / 1000 * bytesPerFrame);
    QByteArray bytes;
    auto u32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&bytes](quint16 v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    bytes.append("RIFF");
    u32(36 + dataSize);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * bytesPerFrame));
    u16(quint16(bytesPerFrame));
    u16(16);
    bytes.append("data");
    u32(dataSize);
    bytes.append(QByteArray(int(dataSize), '\0'));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

// The script's value for the file.
inline QVariant value(QString const& script, AudioFile const* file,
                      TsExpression::EvaluationContext context = TsExpression::PlainContext)
{
    QObject owner;
    return TsParser::parseFormatString_E(script, &owner)->evaluate(file, context);
}

// The script's text for the file, as callers take it.
inline QString text(QString const& script, AudioFile const* file,
                    TsExpression::EvaluationContext context = TsExpression::PlainContext)
{
    return TsExpression::displayText(value(script, file, context));
}

} // namespace ScriptTestFiles
