/*
 * Checks how a text is cut into words and how a word finds its type. createWords walks the text by
 * code points and returns words without an owner when given no parent, so the tests adopt them. In
 * the expected lists type 0 is a regular word of letters or digits, 1 is any other sign including
 * a blank, and 2 is a dash. A last test on generated texts holds the rule that the rest of the
 * code can build on: cutting loses nothing.
 */
#include "app/identification/IdWord.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>
#include <memory>


// Words: the tokeniser and the word types.
class TestIdWord : public QObject
{
    Q_OBJECT

private slots:
    void createsWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<int>>("types");
        // "2nd" becomes two words, because a change between digits and letters ends a word just as
        // a sign does.
        QTest::newRow("mixed") << "XY/Z 2nd-Live" << QStringList{"XY", "/", "Z", " ", "2", "nd", "-", "Live"}
                               << QList<int>{0, 1, 0, 1, 0, 0, 2, 0};
        QTest::newRow("empty") << "" << QStringList{} << QList<int>{};
        QTest::newRow("one dash") << "-" << QStringList{"-"} << QList<int>{2};
        // The en dash has the same type as the plain hyphen.
        QTest::newRow("en dash") << QString(QChar(0x2013)) << QStringList{QString(QChar(0x2013))} << QList<int>{2};
        QTest::newRow("one blank") << " " << QStringList{" "} << QList<int>{1};
        QTest::newRow("one letter") << "a" << QStringList{"a"} << QList<int>{0};
        QTest::newRow("one digit") << "7" << QStringList{"7"} << QList<int>{0};
        QTest::newRow("letter then digit") << "a1" << QStringList{"a", "1"} << QList<int>{0, 0};
        QTest::newRow("blank between letters") << "a b" << QStringList{"a", " ", "b"} << QList<int>{0, 1, 0};
        // A fraction and a Roman numeral character are numbers to Unicode without being decimal
        // digits; they extend the run that 4 began.
        QTest::newRow("other numbers join digits") << QString::fromUtf8("4½Ⅻ") << QStringList{QString::fromUtf8("4½Ⅻ")}
                                                   << QList<int>{0};
        QTest::newRow("apostrophe") << "Don't" << QStringList{"Don", "'", "t"} << QList<int>{0, 1, 0};
        // The emoji takes two UTF-16 units. Cutting by unit would give two broken halves instead
        // of one word of type 1.
        QTest::newRow("emoji is one code point")
            << QString::fromUtf8("a\U0001F3B5b") << QStringList{"a", QString::fromUtf8("\U0001F3B5"), "b"}
            << QList<int>{0, 1, 0};
        // This letter is a surrogate pair as well; judged as one code point it is a letter and
        // joins the x.
        QTest::newRow("letter outside the BMP") << QString::fromUtf8("\U00010400x")
                                                << QStringList{QString::fromUtf8("\U00010400x")} << QList<int>{0};
        // The accent is not merged into the letter before it but forms its own word of type 1, so
        // a decomposed "é" is cut differently from the single character.
        QTest::newRow("combining mark") << QString::fromUtf8("e\u0301") << QStringList{"e", QString::fromUtf8("\u0301")}
                                        << QList<int>{0, 1};
    }

    void createsWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(QList<int>, types);
        QObject owner;
        QList<IdWord*> const made = IdWord::createWords(text, nullptr);
        QStringList texts;
        QList<int> madeTypes;
        for (IdWord* word : made) {
            word->setParent(&owner);
            texts << word->text;
            madeTypes << word->type;
            // A fresh word carries no split or grouping results; these are its starting values.
            QCOMPARE(word->sectionSplitFlags, 0);
            QCOMPARE(int(word->splitType), 0);
            QCOMPARE(int(word->segmentType), 1);
            QCOMPARE(word->cardinality, 1);
            QCOMPARE(word->group, nullptr);
        }
        QCOMPARE(texts, words);
        QCOMPARE(madeTypes, types);
    }

    void determinesTypeAndFirstCodePoint()
    {
        IdWord word(QStringLiteral("-"), nullptr);
        QCOMPARE(int(word.type), 2);
        word.text = QStringLiteral("ab");
        // The type is stored and not worked out from the text on demand. After changing the text
        // it stays that of the old dash until determineType is called.
        QCOMPARE(int(word.type), 2);
        word.determineType();
        QCOMPARE(int(word.type), 0);
        QCOMPARE(word.characterData().unicode(), 0x61u);
        word.text = QString::fromUtf8("\U0001F3B5");
        word.determineType();
        QCOMPARE(int(word.type), 1);
        QCOMPARE(word.characterData().unicode(), 0x1F3B5u);
        word.text.clear();
        word.determineType();
        // An empty word counts as regular, and its first code point is 0 instead of an error.
        QCOMPARE(int(word.type), 0);
        QCOMPARE(word.characterData().unicode(), 0u);
    }

    // Over generated texts of letters, digits, marks, blanks, dashes and lone surrogates, the words
    // joined give the text back and no word is empty.
    void wordsJoinedGiveTheText()
    {
        // The fixed seed gives the same 500 texts on each run, so a failure can be repeated.
        QRandomGenerator random(47);
        // 0xD83C followed by 0xDFB5 makes a valid pair, while either alone or in the wrong order
        // is a lone surrogate. Drawing them separately covers both cases.
        QList<char16_t> const alphabet{u'a', u'Z', u'5', u' ', u'-', u'(', u')', 0x2013, 0x0301, 0xD83C, 0xDFB5,
                                       0xDC00, 0x00E9, 0x0663, u'\t', u'_'};
        for (int round = 0; round < 500; ++round) {
            QString text;
            // The bound is exclusive, so lengths run from 0 to 19 and the empty text is among
            // them.
            int const length = random.bounded(20);
            for (int i = 0; i < length; ++i)
                text += QChar(alphabet.at(random.bounded(alphabet.size())));
            // Made anew in each round, so the words of one text are freed before the next is cut.
            QObject owner;
            QString joined;
            for (IdWord* word : IdWord::createWords(text, nullptr)) {
                word->setParent(&owner);
                QVERIFY(!word->text.isEmpty());
                joined += word->text;
            }
            QCOMPARE(joined, text);
        }
    }
};

BRINDLE_TEST(TestIdWord)
#include "TestIdWord.moc"
