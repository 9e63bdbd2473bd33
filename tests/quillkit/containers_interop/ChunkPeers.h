#pragma once

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The peers of the RIFF and AIFF interop tests: encoders that make the files, and readers that
// say what they find in what we write.
namespace ChunkPeers {

// The program's standard output; an empty array and a warning when it fails. With outputFile, the
// standard output goes to that file.
inline QByteArray run(QString const& program, QStringList const& arguments, QString const& outputFile = QString())
{
    return TestSupport::programOutput(program, arguments, nullptr, QByteArray(), outputFile);
}

// The tools a test needs, or the first one missing.
inline QString missingTool(QStringList const& programs)
{
    for (QString const& program : programs) {
        if (program == QLatin1String("mutagen")) {
            if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")})
                != 0)
                return program;
        } else if (TestSupport::findProgram(program).isEmpty()) {
            return program;
        }
    }
    return QString();
}

// A short sine made by ffmpeg with the extra arguments (codec, channels, metadata, format).
inline bool ffmpegSine(QString const& path, QStringList const& arguments, double seconds = 0.3, int rate = 8000)
{
    QStringList all{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("sine=f=440:d=%1:sample_rate=%2").arg(seconds).arg(rate)};
    all += arguments;
    bool const toPipe = arguments.contains(QLatin1String("pipe:1"));
    if (!toPipe)
        all << path;
    run(QStringLiteral("ffmpeg"), all, toPipe ? path : QString());
    return QFile::exists(path) && QFile(path).size() > 0;
}

// MD5 of the decoded audio.
inline QByteArray decodedMd5(QString const& path)
{
    return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                          QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-f"),
                                          QStringLiteral("md5"), QStringLiteral("-")})
        .trimmed();
}

// The container's tags as ffprobe reads them.
inline QJsonObject ffprobeTags(QString const& path)
{
    QByteArray const json = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                            QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                                                            QStringLiteral("-of"), QStringLiteral("json"), path});
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("format")).toObject().value(QStringLiteral("tags"))
        .toObject();
}

// The first audio stream as ffprobe reads it.
inline QJsonObject ffprobeStream(QString const& path)
{
    QByteArray const json = run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                                 QStringLiteral("stream=codec_name,channels,sample_rate,bits_per_sample,bit_rate,duration"),
                                 QStringLiteral("-of"), QStringLiteral("json"), path});
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("streams")).toArray().at(0).toObject();
}

// exiftool's values of one group, every copy of a tag in file order ("-a"), unformatted ("-n").
inline QMap<QString, QStringList> exifTags(QString const& path, QString const& group)
{
    QMap<QString, QStringList> tags;
    QByteArray const text = run(QStringLiteral("exiftool"), {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-n"),
                                                             QStringLiteral("-G1"), QStringLiteral("-charset"),
                                                             QStringLiteral("UTF8"), path});
    for (QString const& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        QString const prefix = QLatin1Char('[') + group + QLatin1Char(']');
        if (!line.startsWith(prefix))
            continue;
        QString const rest = line.mid(prefix.size()).trimmed();
        int const colon = rest.indexOf(QLatin1Char(':'));
        tags[rest.left(colon).trimmed()].append(rest.mid(colon + 1).trimmed());
    }
    return tags;
}

// The text frames of the ID3v2 tag mutagen finds in the file's ID3 chunk (module and class of
// mutagen's file type), frame id -> text; empty when it finds none.
inline QJsonObject mutagenId3(QString const& path, QString const& module, QString const& fileType)
{
    QString const script = QStringLiteral(
        "import sys, json\n"
        "from %1 import %2\n"
        "t = %2(sys.argv[1]).tags\n"
        "print(json.dumps({} if t is None else {k: str(t[k]) for k in t.keys() if k[0] == 'T'}))\n")
        .arg(module, fileType);
    return QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path})).object();
}

// "sox --i" as key -> value.
inline QMap<QString, QString> soxInfo(QString const& path)
{
    QMap<QString, QString> info;
    for (QString const& line : QString::fromUtf8(run(QStringLiteral("sox"), {QStringLiteral("--i"), path})).split('\n')) {
        int const colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            info.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return info;
}

} // namespace ChunkPeers
