/*
 * Helpers that the test areas share: paths taken from environment variables, small file and image
 * fixtures, and file names of an exact byte length. The functions are independent of each other
 * and keep no state.
 */
#include "TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

static QString pathFromEnv(char const* variable, QString const& relativePath)
{
    // An unset variable gives an empty root, and a relative path then resolves against the working
    // directory. QDir::filePath() returns an absolute argument unchanged.
    QString root = QString::fromLocal8Bit(qgetenv(variable));
    if (relativePath.isEmpty())
        return root;
    return QDir(root).filePath(relativePath);
}

QString dataPath(QString const& relativePath)
{
    return pathFromEnv("BRINDLETUNE_TEST_DATA", relativePath);
}

QString sourcePath(QString const& relativePath)
{
    return pathFromEnv("BRINDLETUNE_SOURCE_DIR", relativePath);
}

QString binaryPath(QString const& relativePath)
{
    return pathFromEnv("BRINDLETUNE_BINARY_DIR", relativePath);
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

QString findProgram(QString const& name)
{
    return QStandardPaths::findExecutable(name);
}

void writeFile(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    // On failure QVERIFY and QCOMPARE record it and return from this function, not from its
    // caller. They also require it to return void.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QPair<QString, QString>> nameCharacters()
{
    return {{QStringLiteral("ASCII"), QStringLiteral("n")},
            {QStringLiteral("two-byte characters"), QStringLiteral("é")},
            {QStringLiteral("three-byte characters"), QStringLiteral("音")}};
}

QString textOfBytes(QString const& character, int bytes)
{
    int const size = int(character.toUtf8().size());
    // The filler goes first: 8 bytes of a three-byte character give two 'a's and two characters, 2
    // + 2 * 3 = 8.
    return QString(bytes % size, QLatin1Char('a')) + character.repeated(bytes / size);
}

void dateBackAnHour(QString const& path)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

QByteArray imageBytes(QColor const& color, char const* format, int width, int height)
{
    // This format has no alpha channel, so the picture is opaque whatever the colour's alpha.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace TestSupport
