/*
 * Runs grouping and segmentation over whole folder trees and compares the outcome, as text, with a
 * stored result. Each description is expanded into a list of files, which are created empty on
 * disk and then sorted into folders. Every folder is analysed by itself: the files get their tags
 * in memory, findGroups runs first, and findSegments takes its groups. describeCorpusFolder turns
 * the result into lines, and all folders together make one text that is compared byte by byte. The
 * order of folders and files and the pinned clock are therefore part of the expected result.
 */
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdString.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/DateTimeUtil.h"
#include "quillkit/model/AudioTag.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Folders as collections hold them, described in tests/data/identification/<name>.json, are made
// on disk (below home/user/Music) and grouped and segmented folder by folder as the automatic
// tagger does; the groups and every file's segments are compared with <name>.golden.json.
//
// A description: {"comment": "...", "files": [...], "otherFiles": [...], "emptyFolders": [...],
// "words": [...]}.
// A file is {"path": "Artist/Album/01 - Title.mp3", "tags": {"artist", "albumArtist", "album",
// "title", "compilation", "track", "disc", "date"}}; without "tags" it has none. An entry with
// "repeat": [first, last] stands for one file per number n, its texts taking "{n}", "{n:W}" (n
// with W digits), "{c}" (n in letters: a, b, ..., z, aa) and "{w1}".."{w3}" (words of the list
// "words", picked by n). Other files are made
// on disk only; empty folders too.
//
// BRINDLETUNE_UPDATE_GOLDEN=1 writes the golden files instead of comparing (then review them).
namespace {

QString expandCorpusText(QString text, int n, QStringList const& words)
{
    static QRegularExpression const padded(QStringLiteral("\\{n:(\\d)\\}"));
    QRegularExpressionMatch match;
    // Searches again after each replacement because the positions shift. The loop ends because
    // digits never form a new placeholder. The width is a minimum: with "{n:3}" 7 becomes "007"
    // and 1234 stays "1234".
    while ((match = padded.match(text)).hasMatch())
        text.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("%1").arg(n, match.captured(1).toInt(), 10, QLatin1Char('0')));
    text.replace(QStringLiteral("{n}"), QString::number(n));
    QString letters;
    // Counts in letters without a zero, last letter first: 26 gives "z"; 27 gives "a", leaves 26 /
    // 26 = 1 and gives another "a", so "aa". For 0 the text is empty.
    for (int rest = n; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar('a' + (rest - 1) % 26));
    text.replace(QStringLiteral("{c}"), letters);
    // Different factors make the three words move through the list at different steps, while the
    // same n picks the same words on every run. With ten words, n = 1 takes the indexes 7, 18 % 10
    // = 8 and 39 % 10 = 9. n must not be negative, as the index would be too; without words the
    // placeholders stay in the text.
    int const primes[] = {7, 13, 29};
    for (int k = 0; k < 3 && !words.isEmpty(); ++k)
        text.replace(QStringLiteral("{w%1}").arg(k + 1), words.at((n * primes[k] + k * 5) % words.size()));
    return text;
}

struct CorpusFile {
    QString path;
    QJsonObject tags;
    // Kept apart from tags because an empty "tags" object is not the same as none: the first gives
    // a file with empty tags, the second an untagged file.
    bool tagged = false;
};

// The entries of a list, repeats expanded.
QList<CorpusFile> corpusEntries(QJsonArray const& list, QStringList const& words)
{
    QList<CorpusFile> entries;
    for (QJsonValue const& value : list) {
        // A plain string is short for an object with a path only, so such a file is untagged.
        QJsonObject const object = value.isString() ? QJsonObject{{"path", value.toString()}} : value.toObject();
        QJsonArray const repeat = object.value(QStringLiteral("repeat")).toArray();
        // Without "repeat" both ends are 0 and the loop runs once, with n = 0: "{n}" would become
        // "0" there and "{c}" nothing. Both ends of a range are included, so [1, 3] makes three
        // files.
        int const first = repeat.isEmpty() ? 0 : repeat.at(0).toInt();
        int const last = repeat.isEmpty() ? 0 : repeat.at(1).toInt();
        for (int n = first; n <= last; ++n) {
            CorpusFile file;
            file.path = expandCorpusText(object.value(QStringLiteral("path")).toString(), n, words);
            file.tagged = object.contains(QStringLiteral("tags"));
            QJsonObject const tags = object.value(QStringLiteral("tags")).toObject();
            // Placeholders are filled in texts only; other values, such as the boolean of
            // "compilation", are copied as they are.
            for (auto it = tags.begin(); it != tags.end(); ++it)
                file.tags.insert(it.key(), it->isString() ? QJsonValue(expandCorpusText(it->toString(), n, words)) : *it);
            entries << file;
        }
    }
    return entries;
}

AudioFile* corpusAudioFile(QString const& path, CorpusFile const& file, QObject* owner)
{
    if (!file.tagged)
        return AppTestUtil::taggedFile(path, QStringLiteral("-"), owner);
    QJsonObject const& tags = file.tags;
    // Starts from five empty fields, and the code below sets just the keys that the description
    // has. A missing key thus leaves its item untouched, while a key with an empty text sets it.
    AudioFile* audio = AppTestUtil::taggedFile(path, QStringLiteral("||||"), owner);
    AudioTag* tag = audio->tag(AudioTagType::All);
    QMap<QString, TagItemType> const texts{{"artist", TagItemType::Artist},
                                           {"albumArtist", TagItemType::AlbumArtist},
                                           {"album", TagItemType::Album},
                                           {"title", TagItemType::Title},
                                           {"date", TagItemType::ReleaseDate}};
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (tags.contains(it.key()))
            tag->setTagValue(*it, tags.value(it.key()).toString(), 0);
    }
    if (tags.contains(QStringLiteral("compilation")))
        tag->setTagValue(TagItemType::PartOfCompilation, tags.value(QStringLiteral("compilation")).toBool(), 0);
    // Track and disc are written as strings in the description, which lets them hold "{n:2}";
    // toString() gives an empty text for a JSON number, and that would read as 0.
    if (tags.contains(QStringLiteral("track")))
        tag->setTagValue(TagItemType::TrackNumber, tags.value(QStringLiteral("track")).toString().toInt(), 0);
    if (tags.contains(QStringLiteral("disc")))
        tag->setTagValue(TagItemType::DiscNumber, tags.value(QStringLiteral("disc")).toString().toInt(), 0);
    return audio;
}

// QJsonDocument takes only an array or an object at the top, so the text is wrapped in an array
// and the two brackets are cut off again. The quotes and escapes stay: a"b becomes "a\"b".
QString jsonText(QString const& text)
{
    QByteArray const array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The words' texts, '+' between them.
QString joinedWords(QList<IdWord*> const& words)
{
    QStringList texts;
    for (IdWord const* word : words)
        texts << word->text;
    return texts.join(QLatin1Char('+'));
}

// One folder's groups and segments, as lines of the golden file.
QStringList describeCorpusFolder(QString const& folder, QList<IdAudioFile*> const& files, QList<IdGroup*> const& groups,
                                 QStringList const& names)
{
    // Each group and each segment takes one line, so the first differing line that the test
    // reports points at one of them.
    QStringList lines;
    lines << QStringLiteral("    {");
    lines << QStringLiteral("      \"folder\": %1,").arg(jsonText(folder));
    lines << QStringLiteral("      \"groups\": [");
    for (int g = 0; g < groups.size(); ++g) {
        IdGroup const* group = groups.at(g);
        QStringList entries;
        for (int i = 0; i < group->cardinality(); ++i) {
            IdGroupEntry const* entry = group->entry(i);
            // An entry without words belongs to no file. The null pointer is not in the list, so
            // indexOf writes -1 for it, the same mark as for an entry without a string list.
            IdAudioFile* file = entry->words().isEmpty() ? nullptr : IdGroupingHandler::audioFileOf(entry->words().first());
            IdStringList const* list = entry->containingString() ? entry->containingString()->stringList() : nullptr;
            // An entry reads as file index, type of the string list and words: "2:5:Night+Garden"
            // would be two words from the third file in path order.
            entries << jsonText(QStringLiteral("%1:%2:%3")
                                    .arg(files.indexOf(file))
                                    .arg(list ? int(list->type) : -1)
                                    .arg(joinedWords(entry->words())));
        }
        QString disc;
        // The cast is not checked at run time, so the type has to be tested first. For other
        // groups the text stays empty and the line has no "disc" key.
        if (group->type() == 2)
            disc = QStringLiteral(", \"disc\": %1").arg(static_cast<IdTrackNumberGroup const*>(group)->discNumber);
        // The texts go in last and in a single arg() call, which fills its places in one pass; a
        // "%5" inside a title is then not taken for a placeholder.
        lines << QStringLiteral("        {\"type\": %1, \"cardinality\": %2%3, \"entries\": [%4]}%5")
                     .arg(group->type())
                     .arg(group->cardinality())
                     .arg(disc, entries.join(QStringLiteral(", ")), g + 1 < groups.size() ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral("      ],");
    lines << QStringLiteral("      \"files\": [");
    for (int f = 0; f < files.size(); ++f) {
        // names and files run in parallel, one name per file. Only the bare file name is written,
        // since the full path holds the temporary folder and changes with every run.
        lines << QStringLiteral("        {\"name\": %1, \"segments\": [").arg(jsonText(names.at(f)));
        QList<IdSegment*> const& segments = files.at(f)->segments;
        for (int s = 0; s < segments.size(); ++s) {
            IdSegment const* segment = segments.at(s);
            // The types are written as plain numbers, so renumbering one of those enums changes
            // the golden files even where the segments stay the same.
            lines << QStringLiteral("          [%1, %2, %3, %4, %5, %6]%7")
                         .arg(jsonText(segment->stringData()))
                         .arg(segment->stringType())
                         .arg(segment->stringIndex())
                         .arg(int(segment->segmentType))
                         .arg(int(segment->splitType))
                         .arg(segment->cardinality)
                         .arg(s + 1 < segments.size() ? QStringLiteral(",") : QString());
        }
        lines << QStringLiteral("        ]}%1").arg(f + 1 < files.size() ? QStringLiteral(",") : QString());
    }
    lines << QStringLiteral("      ]");
    lines << QStringLiteral("    }");
    return lines;
}

} // namespace

class TestIdCorpora : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }
    // Runs before each row of the data, and cleanup after each, even after a failure, so code that
    // reads this clock sees the same moment in every row and no later test inherits it.
    void init() { DateTimeUtil::pinClock(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch()); }
    void cleanup() { DateTimeUtil::unpinClock(); }

    void matchesTheGoldenFiles_data()
    {
        QTest::addColumn<QString>("name");
        QDir const dir(TestSupport::dataPath(QStringLiteral("identification")));
        // The wildcard also matches the golden files. The expression keeps names of digits, a dash
        // and a part without dots, so "01-x.json" stays and "01-x.golden.json" goes.
        QStringList const specs = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name).filter(QRegularExpression(QStringLiteral("^\\d+-[^.]+\\.json$")));
        // A wrong data path would give an empty list and a test without rows; the lower bound
        // turns that into a failure. It must be lowered if descriptions are removed below it.
        QVERIFY(specs.size() >= 12);
        for (QString const& spec : specs)
            QTest::newRow(qPrintable(spec)) << QFileInfo(spec).completeBaseName();
    }

    void matchesTheGoldenFiles()
    {
        QFETCH(QString, name);
        QDir const data(TestSupport::dataPath(QStringLiteral("identification")));
        QFile specFile(data.filePath(name + QStringLiteral(".json")));
        QVERIFY(specFile.open(QIODevice::ReadOnly));
        QJsonParseError error;
        QJsonObject const spec = QJsonDocument::fromJson(specFile.readAll(), &error).object();
        // A broken description parses to an empty object, which would go on as a tree without
        // files, so the error is checked before anything is read from spec.
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        QStringList words;
        for (QJsonValue const& word : spec.value(QStringLiteral("words")).toArray())
            words << word.toString();

        // The tree: three folders of fixed names, so the temporary folder is never a folder name.
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        QDir const root(temporary.filePath(QStringLiteral("home/user/Music")));
        QVERIFY(QDir().mkpath(root.path()));
        for (QJsonValue const& folder : spec.value(QStringLiteral("emptyFolders")).toArray())
            QVERIFY(QDir().mkpath(root.filePath(folder.toString())));
        QList<CorpusFile> const files = corpusEntries(spec.value(QStringLiteral("files")).toArray(), words);
        QList<CorpusFile> const others = corpusEntries(spec.value(QStringLiteral("otherFiles")).toArray(), words);
        // The whole tree, other files included, is on disk before the first folder is analysed, so
        // what the analysis finds there does not depend on the order of the folders.
        for (CorpusFile const& file : files + others) {
            QString const path = root.filePath(file.path);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // The file stays empty; its tags exist only in the AudioFile that corpusAudioFile
            // builds later. It is closed at the end of each round.
            QFile made(path);
            QVERIFY2(made.open(QIODevice::WriteOnly), qPrintable(path));
        }

        // Folder by folder in path order, each folder's files in path order.
        QMap<QString, QList<CorpusFile>> folders;
        // The map sorts by the path relative to the root; files directly in the root come under
        // ".".
        for (CorpusFile const& file : files)
            folders[QFileInfo(file.path).path()].append(file);
        QStringList lines{QStringLiteral("{"), QStringLiteral("  \"folders\": [")};
        for (auto it = folders.begin(); it != folders.end(); ++it) {
            QList<CorpusFile> folderFiles = *it;
            // The order decides the file indexes written for the group entries, so another way of
            // sorting would change the golden files.
            std::stable_sort(folderFiles.begin(), folderFiles.end(),
                             [](CorpusFile const& a, CorpusFile const& b) { return a.path < b.path; });
            // One owner per folder, declared before the lists so that it outlives them. Nothing of
            // a folder is needed after its round, as only its text lines are kept.
            QObject owner;
            QList<IdAudioFile*> analysed;
            QStringList names;
            for (CorpusFile const& file : folderFiles) {
                analysed << new IdAudioFile(corpusAudioFile(root.filePath(file.path), file, &owner), &owner);
                names << QFileInfo(file.path).fileName();
            }
            QList<IdGroup*> const groups = IdGroupingHandler::findGroups(analysed, &owner);
            IdSegmentHandler::findSegments(analysed, groups);
            // JSON allows no comma after the last element, so it is added to the closing brace of
            // the previous folder once another one follows.
            if (it != folders.begin())
                lines.last() += QLatin1Char(',');
            lines += describeCorpusFolder(it.key(), analysed, groups, names);
        }
        // The empty last element makes the joined text end with a line break.
        lines << QStringLiteral("  ]") << QStringLiteral("}") << QString();
        QByteArray const actual = lines.join(QLatin1Char('\n')).toUtf8();

        QString const goldenPath = data.filePath(name + QStringLiteral(".golden.json"));
        // The variable counts as 0 when it is not set or not a number, so only the value 1 gets
        // here. The row then passes without a comparison.
        if (qEnvironmentVariableIntValue("BRINDLETUNE_UPDATE_GOLDEN") == 1) {
            QFile golden(goldenPath);
            QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
            golden.write(actual);
            return;
        }
        // Opened without the Text flag, as for writing, so line ends are not converted: a golden
        // file saved with other line ends differs from its first line on.
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
        QByteArray const expected = golden.readAll();
        if (actual != expected) {
            // The full output is kept next to the built tests for a comparison by hand. If it
            // cannot be written, the failure below is still reported.
            QString const written = TestSupport::binaryPath(QStringLiteral("%1.actual.json").arg(name));
            QFile out(written);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(actual);
            QList<QByteArray> const a = actual.split('\n'), e = expected.split('\n');
            int line = 0;
            while (line < a.size() && line < e.size() && a.at(line) == e.at(line))
                ++line;
            QFAIL(qPrintable(QStringLiteral("%1 differs from its golden file at line %2 (written to %3):\n  golden: %4\n  actual: %5")
                                 .arg(name)
                                 .arg(line + 1)
                                 .arg(written, QString::fromUtf8(e.value(line)), QString::fromUtf8(a.value(line)))));
        }
    }
};

BRINDLE_TEST(TestIdCorpora)
#include "TestIdCorpora.moc"
