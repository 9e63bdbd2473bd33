/*
 * Checks how a text is cut into sections and words, and how the cut changes with a mask.
 * createSections makes the words once and gives them flags; setSectionSplitMask then regroups the
 * same words into sections by comparing flags and mask. The tables check the two halves apart,
 * sections in cutsSections and flags in marksWords, and a test on random texts checks that no
 * regrouping loses text or replaces a word. The others cover the numbering of words, changes to a
 * section's text, the length of a range of words and the way from a word back to its list.
 */
#include "app/identification/IdString.h"
#include "tests/app/identification/IdTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

namespace {

// The texts include the delimiters, so joined without a separator they must give the string's
// text, which sectionsJoinedGiveTheText uses.
QStringList sectionTexts(IdString const& string)
{
    QStringList texts;
    for (IdSection const* section : string.sections)
        texts << section->text;
    return texts;
}

// One entry for each word, blanks and signs included, so the position in the list is the index of
// the word in the string.
QList<int> flagsOf(IdString const& string)
{
    QList<int> flags;
    for (IdWord const* word : string.words())
        flags << word->sectionSplitFlags;
    return flags;
}

} // namespace


// Strings and sections: the cut marks of the first cut and the masks of later cuts.
class TestIdString : public QObject
{
    Q_OBJECT

private slots:
    // A section ends after a word whose flags share a bit with the mask. The masks combine bits: 3
    // is 1 + 2, 9 is 1 + 8, 13 is 1 + 4 + 8, 33 is 1 + 32 and 45 is 1 + 4 + 8 + 32. Bits 16 and
    // 64, seen in marksWords, are in none of them, so words with those flags alone do not cut.
    void cutsSections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("spaced dash") << "Artist - Title" << 1 << QStringList{"Artist ", "-", " Title"};
        QTest::newRow("short hyphen stays") << "Kay-Q - Song" << 1 << QStringList{"Kay-Q ", "-", " Song"};
        // The spaced dash has bit 1 and cuts under both masks. The short hyphen has bit 32, so it
        // takes 33 to cut "Kay" from "Q".
        QTest::newRow("short hyphen cuts under 33") << "Kay-Q - Song" << 33
                                                    << QStringList{"Kay", "-", "Q ", "-", " Song"};
        QTest::newRow("leading number under 1") << "01 Song" << 1 << QStringList{"01 Song"};
        QTest::newRow("leading number under 3") << "01 Song" << 3 << QStringList{"01", " Song"};
        // A leading number has the flags 6, that is 2 and 4. Mask 3 meets the 2 and mask 13 the 4,
        // so both cut; mask 1 meets neither.
        QTest::newRow("leading number under 13") << "01 Song" << 13 << QStringList{"01", " Song"};
        QTest::newRow("inner number under 3") << "Song 2 Live" << 3 << QStringList{"Song ", "2", " Live"};
        // An inner number lacks bit 4, so mask 13 leaves it alone although mask 3 cuts it out on
        // both sides.
        QTest::newRow("inner number is no leading number") << "Song 2 Live" << 13 << QStringList{"Song 2 Live"};
        QTest::newRow("year range under 1") << "Live 1999 - 2004" << 1 << QStringList{"Live 1999 - 2004"};
        QTest::newRow("year range under 45") << "Live 1999 - 2004" << 45 << QStringList{"Live 1999 - 2004"};
        QTest::newRow("tight year range") << "1999-2004" << 33 << QStringList{"1999-2004"};
        // Years around a hyphen are a range only when they rise. Falling ones are cut at bit 1,
        // under the plain mask already.
        QTest::newRow("falling years cut") << "2004-1999" << 1 << QStringList{"2004", "-", "1999"};
        QTest::newRow("falling years under 33") << "2004-1999" << 33 << QStringList{"2004", "-", "1999"};
        QTest::newRow("A-B under 1") << "A-B" << 1 << QStringList{"A-B"};
        QTest::newRow("A-B under 33") << "A-B" << 33 << QStringList{"A", "-", "B"};
        QTest::newRow("long tight dash cuts") << "Night Lanterns-Blue Sky" << 1
                                              << QStringList{"Night Lanterns", "-", "Blue Sky"};
        // A hyphen that joins one word to another belongs to a name or a word, however long.
        QTest::newRow("hyphen between two words") << "Lanterns-Night" << 1 << QStringList{"Lanterns-Night"};
        QTest::newRow("double name") << "Anna Lund-Berg" << 1 << QStringList{"Anna Lund-Berg"};
        QTest::newRow("double name under 3") << "Anna Lund-Berg" << 3 << QStringList{"Anna Lund-Berg"};
        QTest::newRow("double name cuts under 33") << "Anna Lund-Berg" << 33 << QStringList{"Anna Lund", "-", "Berg"};
        QTest::newRow("compound word before a word") << "Slow-Motion Girl" << 1 << QStringList{"Slow-Motion Girl"};
        QTest::newRow("compound word after a number") << "01 Slow-Motion Girl" << 3
                                                      << QStringList{"01", " Slow-Motion Girl"};
        QTest::newRow("first name") << "Jean-Luc Moreau" << 1 << QStringList{"Jean-Luc Moreau"};
        QTest::newRow("non-Latin name") << "Римский-Корсаков" << 1 << QStringList{"Римский-Корсаков"};
        QTest::newRow("hyphen before a bracket") << "Ilse Aalto-Berg (Live)" << 1
                                                 << QStringList{"Ilse Aalto-Berg (Live)"};
        QTest::newRow("hyphen before a number") << "Night Lanterns-2 Blue" << 1
                                                << QStringList{"Night Lanterns", "-", "2 Blue"};
        QTest::newRow("word and number") << "Forty-2 Lanterns" << 1 << QStringList{"Forty-2 Lanterns"};
        QTest::newRow("word and number in a spaced text") << "Route-9 Herons - Night Train" << 1
                                                          << QStringList{"Route-9 Herons ", "-", " Night Train"};
        QTest::newRow("number and word") << "Abbey 2-Tone" << 1 << QStringList{"Abbey 2-Tone"};
        QTest::newRow("number between separators") << "Kestrel-01-Night Train" << 1
                                                   << QStringList{"Kestrel", "-", "01", "-", "Night Train"};
        QTest::newRow("leading number") << "07-Night Train" << 1 << QStringList{"07", "-", "Night Train"};
        QTest::newRow("lone common word") << "Rock - and - Roll" << 1 << QStringList{"Rock - and - Roll"};
        QTest::newRow("lone common word under 45") << "Rock - and - Roll" << 45 << QStringList{"Rock - and - Roll"};
        QTest::newRow("version bracket is one unit") << "Song (Live) 2" << 3 << QStringList{"Song (Live) ", "2"};
        QTest::newRow("bracket alone") << "(Live)" << 9 << QStringList{"(Live)"};
        // With the flags 0, 8, 10, 10, 8 for "Song", the blank, "(", "2" and ")", mask 9 cuts
        // after the blank, the bracket and the number. Mask 3 in the next row misses the blank,
        // whose flag is 8, so "Song (" stays together.
        QTest::newRow("bracketed number under 9") << "Song (2)" << 9 << QStringList{"Song ", "(", "2", ")"};
        QTest::newRow("bracketed number under 3") << "Song (2)" << 3 << QStringList{"Song (", "2", ")"};
        QTest::newRow("bracketed number under 1") << "Song (2)" << 1 << QStringList{"Song (2)"};
        QTest::newRow("bracket alone under 9") << "(2)" << 9 << QStringList{"(", "2", ")"};
        QTest::newRow("one dash") << "-" << 1 << QStringList{"-"};
        // An empty text gives no section at all, not one empty section.
        QTest::newRow("empty") << "" << 45 << QStringList{};
    }

    // createSections has to come first, since the mask regroups the words which it made. Index and
    // parent are checked after the mask is set, because regrouping has to renumber the sections
    // and keep them owned by the string.
    void cutsSections()
    {
        QFETCH(QString, text);
        QFETCH(int, mask);
        QFETCH(QStringList, sections);
        IdString string(text);
        string.createSections();
        string.setSectionSplitMask(mask);
        QCOMPARE(sectionTexts(string), sections);
        for (int i = 0; i < string.sections.size(); ++i) {
            QCOMPARE(string.sections.at(i)->index, i);
            QCOMPARE(string.sections.at(i)->parent(), &string);
        }
    }

    void marksWords_data()
    {
        // A flag stands on the word after which the cut would fall. A separator therefore marks
        // two words, itself and the one before it, as in 1, 1, 0 for "2004-1999".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("flags");
        QTest::newRow("bracketed number") << "Song (2)" << QList<int>{0, 8, 8 | 2, 8 | 2, 8};
        QTest::newRow("tight years") << "1999-2004" << QList<int>{16, 16, 0};
        QTest::newRow("falling years") << "2004-1999" << QList<int>{1, 1, 0};
        QTest::newRow("short hyphen") << "X-Y" << QList<int>{32, 32, 0};
        // 96 is 32 + 64: the hyphen is both short and beside a common word. Bit 32 still makes it
        // cut under mask 33, as "A-B" does in cutsSections.
        QTest::newRow("short hyphen beside a common word") << "A-B" << QList<int>{96, 96, 0};
        QTest::newRow("lone common word") << "Rock - and - Roll" << QList<int>{0, 64, 64, 0, 0, 64, 64, 0, 0};
        QTest::newRow("leading number") << "05 Song" << QList<int>{6, 0, 0};
    }

    // No mask is set here. The flags come from createSections alone and do not depend on a later
    // choice of mask.
    void marksWords()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, flags);
        IdString string(text);
        string.createSections();
        QCOMPARE(flagsOf(string), flags);
    }

    // Under every mask the sections give the text back, and a mask changed and changed back
    // restores the same words in the same sections.
    void sectionsJoinedGiveTheText()
    {
        // A fixed seed, so the 300 texts are the same in each run.
        QRandomGenerator random(4711);
        QStringList const pieces{"Song", "The", "and", "01", "2004", "1999", " ", "-", " - ", "(", ")", "(Live)",
                                 "(2)", "A", "x", QString(QChar(0x2013)), "12"};
        QList<int> const masks{1, 3, 9, 13, 33, 45};
        for (int round = 0; round < 300; ++round) {
            QString text;
            // Zero pieces are possible, so the empty text can be among those tested.
            int const count = random.bounded(8);
            for (int i = 0; i < count; ++i)
                text += pieces.at(random.bounded(pieces.size()));
            IdString string(text);
            string.createSections();
            QList<IdWord*> const words = string.words();
            // The cut as createSections leaves it. The comparison after the loop shows that this
            // equals the cut under mask 1.
            QStringList const first = sectionTexts(string);
            for (int mask : masks) {
                string.setSectionSplitMask(mask);
                QCOMPARE(sectionTexts(string).join(QString()), text);
                // Compares pointers: a new mask must move the words between sections and not make
                // new ones, or a pointer to a word held elsewhere would be lost.
                QCOMPARE(string.words(), words);
                for (IdSection const* section : string.sections)
                    QVERIFY(!section->words.isEmpty());
            }
            string.setSectionSplitMask(1);
            QCOMPARE(sectionTexts(string), first);
            QCOMPARE(string.words(), words);
        }
    }

    // The sections are "A B ", "-" and " C". C is the third regular word of the string, index 2,
    // but the first of its section, index 0. Blanks and the dash have -1 in both counts.
    void numbersRegularWords()
    {
        IdString string(QStringLiteral("A B - C"));
        string.createSections();
        QList<int> section, whole;
        for (IdWord const* word : string.words()) {
            section << word->sectionRegularIndex;
            whole << word->stringRegularIndex;
        }
        QCOMPARE(section, (QList<int>{0, -1, 1, -1, -1, -1, 0}));
        QCOMPARE(whole, (QList<int>{0, -1, 1, -1, -1, -1, 2}));
        QCOMPARE(string.regularWords().size(), 3);
        QVERIFY(!string.sections.at(1)->hasRegularWord);
    }

    void setsSectionText()
    {
        IdString string(QStringLiteral("Artist - Title"));
        string.createSections();
        IdSection* last = string.sections.last();
        QList<IdWord*> const words = last->words;
        // Setting the text that the section already has must keep its words, so pointers to them
        // stay valid.
        last->setStringData(QStringLiteral(" Title"));
        QCOMPARE(last->words, words);
        last->setStringData(QStringLiteral(" New Name"));
        QCOMPARE(string.text, QStringLiteral("Artist - New Name"));
        // " New Name" is made of a blank, "New", a blank and "Name". The new words are numbered on
        // from the rest of the string: "Artist" is 0, "New" 1 and "Name" 2, or 1 within the
        // section.
        QCOMPARE(last->words.size(), 4);
        QCOMPARE(last->words.last()->parent(), last);
        QCOMPARE(last->words.last()->stringRegularIndex, 2);
        QCOMPARE(last->words.last()->sectionRegularIndex, 1);
        // Changing a word directly does not reach the texts above it. update() has to follow, and
        // it carries the change up to the string's text.
        last->words.last()->text = QStringLiteral("Names");
        last->update();
        QCOMPARE(string.text, QStringLiteral("Artist - New Names"));
    }

    // "first" and "last" are word indexes, both included. The length counts characters without the
    // delimiters at the ends: " Jean Michel " gives 4 + 1 + 6 = 11. A range that holds no word to
    // measure gives -1, not 0.
    void measuresWordLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("length");
        QTest::newRow("a year only") << "2004" << 0 << 0 << -1;
        QTest::newRow("one word") << "Jean" << 0 << 0 << 4;
        QTest::newRow("delimiters at both ends") << " Jean Michel " << 0 << 4 << 11;
        QTest::newRow("clamped") << " Jean Michel " << -5 << 40 << 11;
        QTest::newRow("inverted") << "Jean Michel" << 2 << 1 << -1;
        // Limits outside the text are clamped only when the range still meets a word. Here it
        // begins behind the sole word, so the result is -1, unlike the "clamped" row.
        QTest::newRow("past the end") << "Jean" << 1 << 3 << -1;
        QTest::newRow("before the start") << "Jean" << -3 << -1 << -1;
        QTest::newRow("delimiters only") << " - " << 0 << 2 << -1;
        QTest::newRow("number and word") << "05 Song" << 0 << 2 << 7;
        // The emoji takes two UTF-16 units, so QString::size() would be 4. The expected 3 counts
        // whole characters.
        QTest::newRow("emoji counts one") << QString::fromUtf8("A\U0001F3B5B") << 0 << 2 << 3;
    }

    // wordLength works on a plain list of words, so no IdString is needed and the helper's words
    // are enough.
    void measuresWordLength()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, length);
        QObject owner;
        QCOMPARE(IdSection::wordLength(IdTestUtil::words(text, &owner), first, last), length);
    }

    void listsStrings()
    {
        // Any QObject will do as the parent of a list, so no audio file is needed here.
        QObject file;
        auto* list = new IdStringList(IdFolderNames, &file);
        auto* string = new IdString(QStringLiteral("Album"), list);
        list->strings.append(string);
        QCOMPARE(string->stringList(), list);
        // Before this call there is no first word to ask. Afterwards a word leads back to its
        // section and its string, and the string to its list.
        string->createSections();
        QCOMPARE(string->words().first()->string(), string);
        QCOMPARE(string->words().first()->section(), string->sections.first());
        // A string made without a parent has no list, and stringList() says so with null. Code
        // that asks for the list must allow for this.
        IdString alone(QStringLiteral("x"));
        QCOMPARE(alone.stringList(), nullptr);
    }
};

// As the class with Q_OBJECT stands in this source file, its generated code has to be included
// here, after the class.
BRINDLE_TEST(TestIdString)
#include "TestIdString.moc"
