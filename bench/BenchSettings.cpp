// Reading long lists from the settings: a user settings file holding a list of N values (as the
// table's columns are kept) and a list of N / 10 records of four values each, loaded as at start-up
// and read the way the program reads lists, by count and entry. Run by hand:
//
//   bench_settings [N] [runs]      (N defaults to 20000, runs to 3)
//
// Prints the wall and CPU times of loading the file, of reading the list and of reading the
// records, each from an empty cache.
#include "BenchTimer.h"

#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace {

QString const listKey = QStringLiteral("appMainWindow/columns/column");
QString const recordsKey = QStringLiteral("libraries/library");
QStringList const recordFields{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("rootPath"),
                               QStringLiteral("isDefault")};

QByteArray settingsFile(int entries)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1.0\">\n"
                       "\t<appMainWindow>\n\t\t<columns>\n";
    for (int i = 0; i < entries; ++i)
        bytes += "\t\t\t<column>column" + QByteArray::number(i) + "</column>\n";
    bytes += "\t\t</columns>\n\t</appMainWindow>\n\t<libraries>\n";
    for (int i = 0; i < entries / 10; ++i) {
        QByteArray const n = QByteArray::number(i);
        bytes += "\t\t<library><id>" + n + "</id><name>Library " + n + "</name><rootPath>/music/" + n +
                 "</rootPath><isDefault>false</isDefault></library>\n";
    }
    bytes += "\t</libraries>\n</settings>\n";
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int const entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;
    int const runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    QTemporaryDir folder;
    QString const path = folder.filePath(QStringLiteral("settings.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(settingsFile(entries)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    file.close();

    std::printf("list of %d values, %d records of %d values\n", entries, entries / 10, int(recordFields.size()));
    BenchTimer::report("load", runs, [&] { Settings::load_E(path); });

    long long checksum = 0;
    BenchTimer::report(
        "read list", runs,
        [&] {
            int const count = Settings::count(listKey);
            for (int i = 0; i < count; ++i)
                checksum += Settings::stringValue(listKey, i).size();
        },
        [] { Settings::_cache.clear(); });
    BenchTimer::report(
        "read records", runs,
        [&] {
            int const count = Settings::count(recordsKey);
            for (int i = 0; i < count; ++i) {
                for (QString const& field : recordFields)
                    checksum += Settings::stringValue(QStringLiteral("%1[%2]/%3").arg(recordsKey).arg(i).arg(field)).size();
            }
        },
        [] { Settings::_cache.clear(); });
    std::printf("checksum %lld\n", checksum);
    return 0;
}
