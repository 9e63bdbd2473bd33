/*
 * Evaluates scripts for a handful of audio files and compares the results as shown text or as
 * typed values. The files are built once before the tests and looked up by the short names used in
 * the data rows; most have paths that do not exist, and two are real wave files in a temporary
 * directory. Further tests cover the trimming of names, with examples, very long texts and a
 * slower reference built from regular expressions, and then the quoting of literals and the search
 * for variables with a value. The counter of files is static state, so its test clears it before
 * relying on the numbers.
 */
#include "ScriptTestFiles.h"
#include "app/script/TsConditional.h"
#include "app/script/TsVariable.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/TagInfo.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace ScriptTestFiles;

class TestTsEvaluation : public QObject
{
    Q_OBJECT

    QObject _owner;
    // Holds the two wave files and deletes them from disk when the test object is destroyed.
    // Members are destroyed in reverse order, so this happens before _owner goes.
    QTemporaryDir _dir;
    // The keys are the values of the "file" column. The hash holds plain pointers and deletes
    // nothing itself.
    QHash<QString, AudioFile*> _files;

private slots:
    void initTestCase()
    {
        // Expected texts such as "Front cover" and "ID3 version 1" are English, so the language
        // has to be set before anything is evaluated.
        useEnglish();
        // If this fails, the function returns at once and Qt Test does not go on to run the tests
        // that need the files.
        QVERIFY(_dir.isValid());
        // The second artist shows that a variable takes the first item only, and the release date
        // knows year and month but no day.
        _files[QStringLiteral("song")] = file(QStringLiteral("/nonexistent/music/01 Song.mp3"),
                                              {{TagItemType::Artist, QStringLiteral("Band")},
                                               {TagItemType::Artist, QStringLiteral("Second")},
                                               {TagItemType::Title, QStringLiteral("Song")},
                                               {TagItemType::TrackNumber, 7},
                                               {TagItemType::ReleaseDate,
                                                QVariant::fromValue(PartialDateTime(QStringLiteral("1999-05"),
                                                                                    QStringLiteral("yyyy-MM")))},
                                               {TagItemType::Artwork, QVariant::fromValue(CodedImage(pngBytes(4, 3)))}},
                                              &_owner);
        // Has an artist but no title, so that a bracket around the title has to vanish while the
        // rest of the script stays.
        _files[QStringLiteral("no title")] =
            file(QStringLiteral("/nonexistent/music/b.mp3"), {{TagItemType::Artist, QStringLiteral("Band")}}, &_owner);
        // The artist holds both a slash and, after the C++ escape, a single backslash.
        _files[QStringLiteral("slashes")] = file(QStringLiteral("/nonexistent/music/c.mp3"),
                                                 {{TagItemType::Artist, QStringLiteral("AC/DC\\Live")},
                                                  {TagItemType::Album, QStringLiteral("Album")},
                                                  {TagItemType::TrackNumber, 12}},
                                                 &_owner);
        _files[QStringLiteral("untagged")] = file(QStringLiteral("/nonexistent/music/d.flac"), {}, &_owner);
        QString const mono = _dir.filePath(QStringLiteral("mono.wav"));
        QString const surround = _dir.filePath(QStringLiteral("surround.wav"));
        writeWave(mono, 1, 8000, 2500);
        writeWave(surround, 6, 8000, 100);
        _files[QStringLiteral("mono")] = file(mono, {}, &_owner);
        _files[QStringLiteral("surround")] = file(surround, {}, &_owner);

        // Tag blocks with their sizes, before and after the audio.
        AudioFile* sized = file(QStringLiteral("/nonexistent/music/e.mp3"), {{TagItemType::Title, QStringLiteral("x")}},
                                &_owner);
        // Adds a tag with a given size. An invalid value for prepended leaves the position unset,
        // which is the case for the ID3v1 block.
        auto add = [sized](AudioTagType type, int size, QVariant prepended) {
            auto* tag = new AudioTag(sized);
            auto* info = new TagInfo(tag);
            info->setSize(size);
            if (prepended.isValid())
                info->setIsPrepended(prepended.toBool());
            tag->setInfo(info);
            sized->setTag(tag, type);
        };
        // The sizes differ so that the sums show which blocks were counted: 1000 lies before the
        // audio, and 100 + 128 = 228 after it. The block without a stated position must count as
        // appended.
        add(AudioTagType::Id3v2, 1000, true);
        add(AudioTagType::Ape, 100, false);
        add(AudioTagType::Id3v1, 128, QVariant());
        _files[QStringLiteral("sized")] = sized;
    }

    void evaluates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("expected");
        // The contexts travel through the table as int and are turned back into the enum in
        // evaluates().
        int const plain = TsExpression::PlainContext;
        int const name = TsExpression::FileNameContext;
        QTest::newRow("name in any case") << "song" << "%ARTIST%/%Artist%" << plain << "Band/Band";
        QTest::newRow("unknown name") << "song" << "%nosuchname%" << plain << "";
        QTest::newRow("unknown name in bracket") << "song" << "a[%nosuchname%]b" << plain << "ab";
        // The blank belongs to the name, so this is an unknown variable and the bracket around it
        // disappears.
        QTest::newRow("names are not trimmed") << "song" << "[%artist %]" << plain << "";
        QTest::newRow("first item only") << "song" << "%artist%" << plain << "Band";
        QTest::newRow("alias") << "song" << "%track%-%_filename_ext%-%_path%" << plain
                               << "7-01 Song.mp3-/nonexistent/music/01 Song.mp3";
        // Values lose their slashes and backslashes in this context, because a slash inside an
        // artist would otherwise split the path. A slash written in the script itself stays, as
        // the third of these rows shows.
        QTest::newRow("file name context strips slashes") << "slashes" << "%artist%" << name << "ACDCLive";
        QTest::newRow("plain context keeps them") << "slashes" << "%artist%" << plain << "AC/DC\\Live";
        QTest::newRow("literal slash stays") << "slashes" << "%artist%/%album%" << name << "ACDCLive/Album";
        // The number must reach $num as a number even in the context for file names: 12 padded to
        // three digits gives "012".
        QTest::newRow("numbers keep their type") << "slashes" << "$num(%trackNumber%,3)" << name << "012";
        // A bracket is kept only if a variable inside it has a value. Otherwise all of it goes,
        // literal text included, and so does a bracket that has no variable at all.
        QTest::newRow("bracket with title") << "song" << "[%title% - ]%artist%" << plain << "Song - Band";
        QTest::newRow("bracket without title") << "no title" << "[%title% - ]%artist%" << plain << "Band";
        QTest::newRow("bracket without variable") << "song" << "x[abc]y" << plain << "xy";
        // A count of zero is still a value, so the bracket opens and shows "0 covers".
        QTest::newRow("covers open the bracket") << "untagged" << "[%_covers% covers]" << plain << "0 covers";
        QTest::newRow("covers counted") << "song" << "[%_covers% covers]" << plain << "1 covers";
        QTest::newRow("variable inside a call opens") << "song" << "[$upper(%title%)]" << plain << "SONG";
        // The bracket looks into the arguments of the call. With no title the "!" goes too,
        // although it is literal text.
        QTest::newRow("missing variable inside a call") << "no title" << "[$upper(%title%)!]" << plain << "";
        QTest::newRow("cover size and type") << "song" << "%_cover_width%x%_cover_height% %_cover_type% %_cover_mimetype%"
                                             << plain << "4x3 Front cover image/png";
        // Without a cover the width and the size are 0, while the type is empty.
        QTest::newRow("no cover") << "untagged" << "%_cover_width%|%_cover_size%|%_cover_type%|" << plain << "0|0||";
        QTest::newRow("year") << "song" << "%year%" << plain << "1999";
        // The year shows as empty text but still counts as a value, unlike an unknown name, so the
        // parentheses remain.
        QTest::newRow("no year opens the bracket") << "no title" << "[(%year%)]" << plain << "()";
        // The length of 2500 gives 2 seconds and 00:02: the remainder is dropped, not rounded up.
        QTest::newRow("mono") << "mono" << "%_mode% %_length_seconds% %_length%" << plain << "Mono 2 00:02";
        QTest::newRow("six channels are no mode") << "surround" << "x[%_mode%]" << plain << "x";
        QTest::newRow("tag sizes") << "sized" << "%_tag_size_prepended%/%_tag_size_appended%" << plain << "1000/228";
        // The names follow a fixed order of the tag types, not the order of adding, which was
        // ID3v2, APE, ID3v1.
        QTest::newRow("tag names") << "sized" << "%_tag%" << plain << "ID3 version 1, ID3 version 2, APE";
        QTest::newRow("file size of a missing file") << "song" << "%_file_size_kb%|%_file_create_date%|" << plain
                                                     << "0||";
        QTest::newRow("unknown function contributes nothing") << "song" << "a$nosuch(%title%)b" << plain << "ab";
    }

    void evaluates()
    {
        QFETCH(QString, file);
        QFETCH(QString, script);
        QFETCH(int, context);
        QFETCH(QString, expected);
        // Catches a mistyped name in a row. QHash::value() would return a null pointer for it, and
        // the script would then run without a file.
        QVERIFY(_files.contains(file));
        QCOMPARE(text(script, _files.value(file), TsExpression::EvaluationContext(context)), expected);
    }

    void fileSizesOfFilesOnDisk()
    {
        AudioFile const* mono = _files.value(QStringLiteral("mono"));
        // The expected size is read from the file on disk instead of being written down, so the
        // test does not depend on the length of the wave header.
        qint64 const size = QFileInfo(mono->path()).size();
        QCOMPARE(value(QStringLiteral("%_file_size_kb%"), mono), QVariant(qint64(size / 1024)));
        QCOMPARE(value(QStringLiteral("%_file_mod_date%"), mono).toString(),
                 QFileInfo(mono->path()).lastModified().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void counterNumbersFilesInOrderOfFirstUse()
    {
        // The numbers are kept in a static table that other evaluations may have filled. Clearing
        // it makes the first file start at 1.
        TsVariable::_counterHash.clear();
        AudioFile const* a = _files.value(QStringLiteral("song"));
        AudioFile const* b = _files.value(QStringLiteral("untagged"));
        QCOMPARE(text(QStringLiteral("%_counter%"), a), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("%_counter%"), b), QStringLiteral("2"));
        // A file that has been numbered keeps its number, so asking again gives 1 and not 3.
        QCOMPARE(text(QStringLiteral("%_counter%"), a), QStringLiteral("1"));
        // After clearing, the file that was number 2 comes first and gets 1, padded to "001".
        TsVariable::_counterHash.clear();
        QCOMPARE(text(QStringLiteral("$num(%_counter%,3)"), b), QStringLiteral("001"));
    }

    void clockAttributes()
    {
        // The time is taken before the evaluation and the stamp may differ from it by up to two
        // seconds, which leaves room for a slow run.
        QDateTime const before = QDateTime::currentDateTime();
        qint64 const stamp = value(QStringLiteral("%_timestamp%"), nullptr).toLongLong();
        QVERIFY(qAbs(stamp - before.toSecsSinceEpoch()) <= 2);
        QString const date = text(QStringLiteral("%_date%"), nullptr);
        // Midnight can pass between the two readings of the clock, so the date from before and the
        // date from after are both accepted.
        QVERIFY(date == before.date().toString(QStringLiteral("yyyy-MM-dd"))
                || date == QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(QDateTime::fromString(text(QStringLiteral("%_datetime%"), nullptr), QStringLiteral("yyyy-MM-dd hh-mm-ss"))
                    .isValid());
        // The value is random, so just its type can be checked.
        QCOMPARE(value(QStringLiteral("%_rand%"), nullptr).userType(), int(QMetaType::UInt));
    }

    void trimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPath");
        QTest::addColumn<QString>("expected");
        // The run "-- -" becomes one hyphen and "_ _" one underscore, the empty "()" goes, and
        // then the separators and blanks at both ends are cut off.
        QTest::newRow("separators") << "- Artist -- - Title _ _ ()" << false << "Artist - Title";
        // Once "[]" is gone, the text is "Artist - / Album". In a path the separators and blanks
        // beside the slash go as well; the next row keeps them because it is not a path.
        QTest::newRow("path") << "Artist - /[] Album" << true << "Artist/Album";
        QTest::newRow("not a path") << "Artist - /[] Album" << false << "Artist - / Album";
        // The outer pair is empty only after the inner "[ ]" has been removed, so a single search
        // for empty pairs is not enough.
        QTest::newRow("nested empty brackets") << "a ([ ]) b" << false << "a b";
        QTest::newRow("empty year") << "Album ()" << false << "Album";
        // Removing the brackets leaves "a--b", a hyphen run that did not exist before. Joining
        // hyphens just once at the start would miss it.
        QTest::newRow("hyphens joined after brackets went") << "a-()-b" << false << "a-b";
        QTest::newRow("white space") << "a \t\n b" << false << "a b";
    }

    void trimmed()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPath);
        QFETCH(QString, expected);
        QCOMPARE(TsExpression::trimmed(text, isPath), expected);
    }

    // Names as long as a script's texts can be: the steps that leave work for one another
    // (brackets that go between hyphens, nested pairs) many thousand times over.
    void trimmedLongNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isPath");
        QTest::addColumn<QString>("expected");
        // The longest of these texts has about three times n characters, so an eighth of the
        // maximum keeps them all below the limit.
        int const n = TsExpression::maximumTextLength / 8;
        QString const nested = QString(n, QLatin1Char('(')) + QLatin1Char(' ') + QString(n, QLatin1Char(')'));
        // With n pairs inside one another, removing one level per pass over the text would take n
        // passes.
        QTest::newRow("nested empty brackets") << "x " + nested + " y" << false << "x y";
        // In each piece "( )" goes and "_[]_" closes up to "__" and then "_", which leaves "- _ ".
        // The underscores between the hyphens keep these from joining into one run.
        QTest::newRow("hyphens around empty brackets")
            << "a" + QStringLiteral("- ( ) _[]_ ").repeated(n / 8) + "-b" << false
            << "a" + QStringLiteral("- _ ").repeated(n / 8) + "-b";
        // Each "- /- ( ) -" shrinks to a single "/", so k pieces and the final "B" give "A", then
        // k - 1 times "/A", then "/B".
        QTest::newRow("separators at slashes")
            << QStringLiteral("A - /- ( ) -").repeated(n / 8) + "B" << true << "A" + QStringLiteral("/A").repeated(n / 8 - 1) + "/B";
        QTest::newRow("blanks between runs")
            << QStringLiteral(" _C").repeated(n) << false << "C" + QStringLiteral(" _C").repeated(n - 1);
    }

    void trimmedLongNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, isPath);
        QFETCH(QString, expected);
        QString const once = TsExpression::trimmed(text, isPath);
        // The sizes are compared first and the texts with QVERIFY, so a failure prints two numbers
        // and not thousands of characters.
        QCOMPARE(once.size(), expected.size());
        QVERIFY(once == expected);
        QVERIFY(TsExpression::trimmed(once, isPath) == once);
    }

    // Generated names: trimming gives what the replacements by regular expression give (each
    // pass: hyphen runs, underscore runs, empty brackets until none is left, white space runs, the
    // ends, the separators next to "/"; passes until nothing changes), and trimming a trimmed name
    // changes nothing.
    void trimmedAgreesWithTheExpressions()
    {
        auto regex = [](char const* pattern) { return RegexUtil::createRegex(QString::fromLatin1(pattern)); };
        QRegularExpression const hyphens = regex("-(\\s*-)+");
        QRegularExpression const underscores = regex("_(\\s*_)+");
        QRegularExpression const brackets = regex("\\(\\s*\\)|\\[\\s*\\]|\\{\\s*\\}");
        QRegularExpression const spaces = regex("\\s+");
        QRegularExpression const start = regex("^[-_ ]*");
        QRegularExpression const end = regex("[-_ ]*$");
        QRegularExpression const separator = regex("[-_ ]*/[-_ ]*");
        // Repeats the whole pass because a late step can create work for an early one. No step
        // makes the text longer, and white space only turns into blanks, so the loop comes to an
        // end.
        auto reference = [&](QString text, bool isPath) {
            for (;;) {
                QString const before = text;
                text.replace(hyphens, QStringLiteral("-"));
                text.replace(underscores, QStringLiteral("_"));
                // The size of -1 forces a first round. "([])" then needs one round for the inner
                // pair, one for the outer pair and one that finds nothing.
                for (int size = -1; size != text.size();) {
                    size = text.size();
                    text.remove(brackets);
                }
                // This has to come before the ends are cut: the patterns for the ends and for the
                // slashes know the blank but not tabs or other white space.
                text.replace(spaces, QStringLiteral(" "));
                text.remove(start);
                text.remove(end);
                if (isPath)
                    text.replace(separator, QStringLiteral("/"));
                if (text == before)
                    return text;
            }
        };
        QRandomGenerator random(7);
        // The no-break space and the ideographic space are included so that both sides must agree
        // on what counts as white space.
        QStringList const pieces = {QStringLiteral("-"), QStringLiteral("_"), QStringLiteral(" "), QStringLiteral("("),
                                    QStringLiteral(")"), QStringLiteral("["), QStringLiteral("]"), QStringLiteral("{"),
                                    QStringLiteral("}"), QStringLiteral("/"), QStringLiteral("a"), QStringLiteral("\t"),
                                    QStringLiteral("\u00a0"), QStringLiteral("\u3000")};
        for (int i = 0; i < 1500; ++i) {
            QString text;
            // Counting down draws the number of pieces once, in the initializer. A draw in the
            // loop condition would be repeated for each piece.
            for (int n = random.bounded(12); n > 0; --n)
                text += pieces.at(random.bounded(pieces.size()));
            for (bool isPath : {false, true}) {
                QString const once = TsExpression::trimmed(text, isPath);
                QString const context = QStringLiteral("\"%1\" gave \"%2\"").arg(text, once);
                QVERIFY2(once == reference(text, isPath), qPrintable(context));
                QVERIFY2(TsExpression::trimmed(once, isPath) == once, qPrintable(context));
            }
        }
    }

    // Any text written as a quoted literal (quotes doubled) evaluates to itself.
    void quotedTextEvaluatesToItself()
    {
        QRandomGenerator random(11);
        QString const alphabet = QStringLiteral("ab '%$[](),\\/ä€");
        for (int i = 0; i < 600; ++i) {
            QString text;
            for (int n = random.bounded(12); n > 0; --n)
                text += alphabet.at(random.bounded(alphabet.size()));
            // Each run between quotes as one literal, each quote as the escape '' between them.
            QStringList literals;
            // For a'b the runs are a and b, quoted to 'a' and 'b' and joined by '' into 'a''''b'.
            // An empty run must stay empty, because a pair of quotes with nothing between them
            // would be read as one quote.
            for (QString const& run : text.split(QLatin1Char('\'')))
                literals.append(run.isEmpty() ? QString() : QLatin1Char('\'') + run + QLatin1Char('\''));
            QString const script = literals.join(QStringLiteral("''"));
            // The name is qualified because the local variable "text" hides the function.
            QCOMPARE(ScriptTestFiles::text(script, nullptr), text);
            // As an argument of a call the same literal must also keep its commas and parentheses
            // from ending the argument.
            QCOMPARE(ScriptTestFiles::text(QStringLiteral("$if(1,%1,x)").arg(script), nullptr), text);
        }
    }

    void containsNonEmptyVariableWalksCallsAndBrackets()
    {
        QObject owner;
        AudioFile const* song = _files.value(QStringLiteral("song"));
        auto check = [&](QString const& script) {
            return TsConditional::containsNonEmptyVariable(TsParser::parseFormatString_E(script, &owner), song,
                                                           TsExpression::PlainContext);
        };
        // The variable sits in a bracket inside the second argument, so the search has to descend
        // through both. The song has a title but no composer, and the last script has no variable
        // at all.
        QVERIFY(check(QStringLiteral("$f(x,[a%title%])")));
        QVERIFY(!check(QStringLiteral("$f(x,[a%composer%])")));
        QVERIFY(!check(QStringLiteral("abc")));
    }
};

BRINDLE_TEST(TestTsEvaluation)
#include "TestTsEvaluation.moc"
