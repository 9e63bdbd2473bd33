#pragma once

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

// Running the encoders and independent readers that the free-stream interop tests compare with.
namespace FreeStreamInterop {

// The program's standard output; an empty array (and a warning with its error output) when it
// cannot be started, fails or runs longer than a minute.
inline QByteArray run(QString const& program, QStringList const& arguments, bool* ok = nullptr)
{
    return TestSupport::programOutput(program, arguments, ok);
}

// The names of the programs that are not on PATH.
inline QStringList missingPrograms(QStringList const& programs)
{
    QStringList missing;
    for (QString const& program : programs)
        if (TestSupport::findProgram(program).isEmpty())
            missing << program;
    return missing;
}

// ffprobe's view of the first audio stream merged over its format section: keys such as
// sample_rate, channels, bits_per_raw_sample and duration (stream values win), and bit_rate of the
// format section when it has one: the file's bytes over its duration, which is how the readers
// count (audio bytes over duration) for a file without tags, while the stream's own is the
// nominal rate of a constant-bitrate MP3.
inline QJsonObject ffprobe(QString const& path)
{
    QByteArray const json = run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                 QStringLiteral("a:0"), QStringLiteral("-show_streams"),
                                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    QJsonObject const document = QJsonDocument::fromJson(json).object();
    QJsonObject merged = document.value(QStringLiteral("format")).toObject();
    QJsonArray const streams = document.value(QStringLiteral("streams")).toArray();
    if (!streams.isEmpty()) {
        QJsonObject const stream = streams.first().toObject();
        for (auto it = stream.begin(); it != stream.end(); ++it)
            if (it.key() != QLatin1String("bit_rate") || !merged.contains(it.key()))
                merged.insert(it.key(), it.value());
    }
    return merged;
}

// The MD5 of the decoded audio, as ffmpeg computes it; empty when ffmpeg fails.
inline QByteArray decodedMd5(QString const& path)
{
    return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                          QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                          QStringLiteral("md5"), QStringLiteral("-")})
        .trimmed();
}

} // namespace FreeStreamInterop
