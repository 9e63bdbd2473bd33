/*
 * Checks how version notes such as "live" or "feat. Y" are found in a list of words, taken out of
 * the text and reported. Phrases come from a tab-separated table; an IdVersionItem matches them
 * against its words and fills in the types, the name per type, the remaining text and a suggested
 * interpretation. Building an item already runs the search with the shipped table, initialize
 * starts over with new words or settings, and process repeats the matching alone. The last test
 * pins down which results survive such a repeat.
 */
#include "app/identification/IdVersionItem.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The data table stores these sets by meta type, so Qt has to know the type. The macro specialises
// a Qt template and therefore stands outside the namespaces.
Q_DECLARE_METATYPE(QSet<IdVersionType>)

namespace {

// A QSet has no fixed iteration order, so the types are sorted as numbers to give a stable text
// such as "2,5".
QString describeTypes(QSet<IdVersionType> const& types)
{
    QList<int> sorted;
    for (IdVersionType type : types)
        sorted << type;
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (int type : sorted)
        parts << QString::number(type);
    return parts.join(QLatin1Char(','));
}

} // namespace

// Version notes in a list of words: the phrase table, matching, names and remaining text.
class TestIdVersionItem : public QObject
{
    Q_OBJECT

private slots:
    void readsTheShippedTable()
    {
        // The tests below address rows by index, so inserting or moving a row in the shipped table
        // means adjusting these numbers.
        QList<IdVersionSignalPhrase*> const& phrases = IdVersionSignalPhrase::phrases();
        QCOMPARE(phrases.size(), 35);
        IdVersionSignalPhrase const* liveAt = phrases.at(21);
        QCOMPARE(int(liveAt->versionType), 4);
        QStringList texts;
        for (IdWord const* word : liveAt->words) {
            // Each word is a child of its phrase and goes away with it.
            QCOMPARE(word->parent(), liveAt);
            texts << word->text;
        }
        // Blanks inside a phrase are words of their own and have to match too. The row "live at
        // needs the blank" further down depends on this.
        QCOMPARE(texts, (QStringList{"live", " ", "at"}));
        QCOMPARE(int(liveAt->signalType), 3);
        QVERIFY(!liveAt->mustBeInBrackets);
        QCOMPARE(int(phrases.at(6)->interpretation), 1);
        QVERIFY(phrases.at(5)->mustBeInBrackets);
        QCOMPARE(int(phrases.at(5)->interpretation), 0);
        // The twenty-eighth row repeats the twenty-sixth.
        QCOMPARE(phrases.at(27)->words.size(), phrases.at(25)->words.size());
        // A repeated row stays in the list instead of being merged, so positions in the list
        // follow the rows of the file.
        QCOMPARE(phrases.at(27)->words.first()->text, phrases.at(25)->words.first()->text);
        QFile file(IdVersionSignalPhrase::versionPhrasesFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        QVERIFY(!bytes.endsWith('\n') && !bytes.contains('\r'));
        // One header line and 35 phrases are 36 lines, separated by 35 newlines with none after
        // the last. A final newline or Windows line ends would fail the check above.
        QCOMPARE(bytes.count('\n'), 35);
    }

    void readsTableLines()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("phrases.csv"));
        // Six lines follow the header and three are kept: those with exactly five fields. The
        // "remix" row has four fields, the "unplugged" row six, and the blank line one. The last
        // row shows that a missing final newline loses nothing.
        TestSupport::writeFile(path, "IdVersionType\tPhrase\tIdVersionSignalPhraseType\tmustBeInBrackets\t"
                                     "IdSegmentInterpretation\n"
                                     "4\tlive\t1\tTRUE\t\n"
                                     "5\tremix\t2\ttrue\n"
                                     "2\tft\t3\tTrue\t1\n"
                                     "1\tunplugged\t1\tno\t\textra\n"
                                     "\n"
                                     "7\tmix\t2\tfalse\t");
        QList<IdVersionSignalPhrase*> const phrases = IdVersionSignalPhrase::readPhrases(path);
        QCOMPARE(phrases.size(), 3);
        // The flag is read without regard to case: "TRUE" here and "True" in the "ft" row both
        // count.
        QVERIFY(phrases.at(0)->mustBeInBrackets);
        // An empty last field gives interpretation 0. The tab before it is still needed, or the
        // row would have four fields and be dropped.
        QCOMPARE(int(phrases.at(0)->interpretation), 0);
        QVERIFY(phrases.at(1)->mustBeInBrackets);
        QCOMPARE(int(phrases.at(1)->interpretation), 1);
        QVERIFY(!phrases.at(2)->mustBeInBrackets);
        QCOMPARE(int(phrases.at(2)->versionType), 7);
        // Phrases read this way belong to the caller, unlike those of the shipped table, which are
        // left alone in the test above.
        qDeleteAll(phrases);
    }

    void unreadableTableIsLoggedAndFindsNothing()
    {
        // Has to exist before the table is read, so that it records the message.
        BufferedLogger logger;
        QList<IdVersionSignalPhrase*> const phrases =
            IdVersionSignalPhrase::readPhrases(QStringLiteral(":/data/noSuchPhrases.csv"));
        QVERIFY(phrases.isEmpty());
        QCOMPARE(AppTestUtil::loggedCount(logger, 0xccd45f60), 1);
        QObject owner;
        IdVersionItem item(IdTestUtil::words(QStringLiteral("Song (Live)"), &owner), &owner);
        // The item already found "(Live)" with the shipped table when it was built. Processing
        // again with an empty table clears the type and puts the full text back.
        item.process({}, phrases);
        QVERIFY(item.versionTypes.isEmpty());
        QCOMPARE(item.remainingText, QStringLiteral("Song (Live)"));
    }

    void findsVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("segmentMode");
        QTest::addColumn<int>("interpretation");
        QTest::addColumn<QSet<IdVersionType>>("accepted");
        QTest::addColumn<QString>("types");
        QTest::addColumn<QString>("names"); // type=name pairs
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("hasRemainingWords");
        QTest::addColumn<bool>("hasVersion");
        QTest::addColumn<int>("suggested");
        QSet<IdVersionType> const none;
        QSet<IdVersionType> const featuring{IdFeaturingVersion};
        // In the rows, version type 2 is featuring, 4 is live and 5 is remix. The interpretations
        // are 0 for none, 1 for artist and 3 for title.
        QTest::newRow("empty") << "" << false << 0 << none << "" << "" << "" << false << false << 0;
        // The brackets go together with the note, but the blank before them stays, so the
        // remaining text ends in a blank.
        QTest::newRow("remix by") << "Song (Remix by X)" << false << 0 << none << "5" << "5=X" << "Song " << true
                                  << true << 3;
        QTest::newRow("live alone") << "(Live)" << false << 0 << none << "4" << "4=" << "" << false << true << 3;
        // In segment mode a phrase that otherwise needs brackets counts when it makes up the whole
        // text. In "Live Forever" it does not, and nothing is found.
        QTest::newRow("live as the single word") << "Live" << true << 0 << none << "4" << "4=" << "" << false
                                                 << true << 3;
        QTest::newRow("live beside other words") << "Live Forever" << true << 0 << none << "" << "" << "Live Forever"
                                                 << true << false << 0;
        QTest::newRow("featuring suggests the artist") << "Artist feat. Y" << false << 0 << none << "2" << "2=Y"
                                                       << "Artist " << true << true << 1;
        // A featuring note without a name yields no type and stays in the text, yet the item
        // reports a version and suggests a title. hasVersion therefore cannot be worked out from
        // versionTypes.
        QTest::newRow("featuring without a name") << "(feat.)" << false << 0 << none << "" << "" << "(feat.)" << true
                                                  << true << 3;
        QTest::newRow("live at needs the blank") << "Live@Home" << false << 0 << none << "" << "" << "Live@Home"
                                                 << true << false << 0;
        // The sign "@" matches the word "at" of the phrase, so "Home" becomes the name.
        QTest::newRow("live at") << "Live @ Home" << false << 0 << none << "4" << "4=Home" << "" << false << true
                                 << 3;
        // "ft" normally counts in brackets. The rows after this one show the two ways round that:
        // an artist segment, or featuring among the accepted types.
        QTest::newRow("ft outside brackets") << "Song ft. X" << false << 0 << none << "" << "" << "Song ft. X"
                                             << true << false << 0;
        QTest::newRow("ft in an artist segment") << "Song ft. X" << true << 1 << none << "2" << "2=X" << "Song "
                                                 << true << true << 1;
        QTest::newRow("ft in a title segment") << "Song ft. X" << true << 3 << none << "" << "" << "Song ft. X"
                                               << true << false << 0;
        QTest::newRow("ft accepted") << "Song ft. X" << false << 0 << featuring << "2" << "2=X" << "Song " << true
                                     << true << 1;
        QTest::newRow("ft in brackets") << "Song (ft. X)" << false << 0 << none << "2" << "2=X" << "Song " << true
                                        << true << 3;
        // The name after the phrase comes first and the words before it follow, giving "X, A".
        QTest::newRow("ft in brackets of a title segment names the words before")
            << "Song (A ft. X)" << true << 3 << none << "2" << "2=X, A" << "Song " << true << true << 3;
        // A type keeps one name: "Yy" replaces the shorter "X", while in the next row "Y" is no
        // longer than "X" and the first one stays. Both notes are removed, leaving the blank
        // between them, which does not count as a remaining word.
        QTest::newRow("two remixes keep the longer name") << "(X Remix) (Yy Remix)" << false << 0 << none << "5"
                                                          << "5=Yy" << " " << false << true << 3;
        QTest::newRow("two remixes of equal names keep the first") << "(X Remix) (Y Remix)" << false << 0 << none
                                                                   << "5" << "5=X" << " " << false << true << 3;
        QTest::newRow("empty brackets dropped") << "Song ()" << false << 0 << none << "" << "" << "Song " << true
                                                << false << 0;
        // The inner pair is empty and so makes the outer pair empty as well. The blanks on either
        // side both stay, hence two in a row before "End".
        QTest::newRow("nested empty brackets dropped") << "Song [( )] End" << false << 0 << none << "" << ""
                                                       << "Song  End" << true << false << 0;
        // The name stops at the dash, so "Title" is not taken into it. One of the two blanks
        // around the removed "feat. Y" goes with it, which leaves "Artist - Title".
        QTest::newRow("a dash ends the name outside brackets")
            << "Artist feat. Y - Title" << false << 0 << none << "2" << "2=Y" << "Artist - Title" << true << true
            << 1;
        // Without a closing bracket the note still counts, but the opening bracket is kept in the
        // remaining text.
        QTest::newRow("unclosed bracket") << "Song (Live" << false << 0 << none << "4" << "4=" << "Song (" << true
                                          << true << 3;
    }

    void findsVersions()
    {
        QFETCH(QString, text);
        QFETCH(bool, segmentMode);
        QFETCH(int, interpretation);
        QFETCH(QSet<IdVersionType>, accepted);
        QFETCH(QString, types);
        QFETCH(QString, names);
        QFETCH(QString, remaining);
        QFETCH(bool, hasRemainingWords);
        QFETCH(bool, hasVersion);
        QFETCH(int, suggested);
        QObject owner;
        IdVersionItem item(IdTestUtil::words(text, &owner), &owner);
        // The constructor has already searched with its own settings; this run replaces those
        // results with ones for the mode and interpretation of the row.
        item.initialize(item.words, segmentMode, IdSegmentInterpretation(interpretation));
        // Accepted types reach the search through process alone, so it runs once more for the rows
        // that name one.
        if (!accepted.isEmpty())
            item.process(accepted);
        QCOMPARE(item.text, text);
        QCOMPARE(describeTypes(item.versionTypes), types);
        QStringList pairs;
        for (auto it = item.versionTexts.cbegin(); it != item.versionTexts.cend(); ++it)
            pairs << QStringLiteral("%1=%2").arg(int(it.key())).arg(it.value());
        QCOMPARE(pairs.join(QLatin1Char(';')), names);
        QCOMPARE(item.remainingText, remaining);
        QCOMPARE(item.hasRemainingWords, hasRemainingWords);
        QCOMPARE(item.hasVersion, hasVersion);
        QCOMPARE(int(item.suggestedInterpretation), suggested);
    }

    void secondRunKeepsWhatOnlyInitializeClears()
    {
        QObject owner;
        IdVersionItem item(IdTestUtil::words(QStringLiteral("Song (Live)"), &owner), &owner);
        QVERIFY(item.hasVersion);
        // With no phrases, process resets the types and the remaining text but leaves hasVersion
        // and the suggestion from the first run. Code that reuses an item for other words has to
        // call initialize, as done below.
        item.process({}, {});
        QVERIFY(item.versionTypes.isEmpty());
        QCOMPARE(item.remainingText, QStringLiteral("Song (Live)"));
        QVERIFY(item.hasVersion);
        QCOMPARE(int(item.suggestedInterpretation), 3);
        item.initialize(IdTestUtil::words(QStringLiteral("Song"), &owner), false, IdNoInterpretation);
        QVERIFY(!item.hasVersion);
        QCOMPARE(int(item.suggestedInterpretation), 0);
    }
};

BRINDLE_TEST(TestIdVersionItem)
#include "TestIdVersionItem.moc"
