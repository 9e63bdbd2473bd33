/*
 * Exercises the tag items that carry time stamps: synchronized lyrics and event timing lists. Most
 * lyrics tests build the same small English item, alter it or a twin, and then compare text,
 * equality or a clone with the expected outcome. Equality rows carry a function as data, so one
 * test body can apply a different change per row. Sorting goes through the list helper, which puts
 * the phrase type's own comparison to the test.
 */
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "tests/support/TestSupport.h"

#include "basalkit/common/ListUtil.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace {

using Phrase = SynchronizedLyricsTextPhrase;
using LyricsChange = std::function<void(SynchronizedLyricsTagItem*)>;

// The caller owns the item. Content type 1 is also the default that lyricsDefaults expects, so a
// test that wants to see this field carried over has to set another number first.
std::unique_ptr<SynchronizedLyricsTagItem> lyrics(QList<Phrase> const& phrases)
{
    auto item = std::make_unique<SynchronizedLyricsTagItem>();
    item->language = QLocale::English;
    item->description = QStringLiteral("verse");
    item->contentType = 1;
    item->phrases = phrases;
    return item;
}

QList<Phrase> const twoPhrases{{QStringLiteral("One"), 100}, {QStringLiteral("Two"), 200}};

} // namespace

// QTest keeps column values as meta types, so both types must be declared before a column uses
// them. The macro specializes a Qt template and therefore has to stand at global scope, outside
// the unnamed namespace that holds the aliases.
Q_DECLARE_METATYPE(Phrase)
Q_DECLARE_METATYPE(LyricsChange)

class TestTimedTagItems : public QObject
{
    Q_OBJECT

private slots:
    void lyricsText_data()
    {
        QTest::addColumn<QList<Phrase>>("phrases");
        QTest::addColumn<QString>("text");
        QTest::newRow("two phrases") << twoPhrases << "One\nTwo";
        // Trimming applies to the joined text, not to the single phrase: "  One " and " Two  "
        // give "  One \n Two  ", and only the outer blanks go. The blanks beside the line break
        // stay.
        QTest::newRow("outer blanks dropped") << QList<Phrase>{{QStringLiteral("  One "), 1}, {QStringLiteral(" Two  "), 2}}
                                              << "One \n Two";
        // An empty phrase still takes part in the joining, so the separators before and after it
        // meet and leave an empty line.
        QTest::newRow("empty phrase between") << QList<Phrase>{{QStringLiteral("One"), 1}, {QString(), 2},
                                                               {QStringLiteral("Two"), 3}}
                                              << "One\n\nTwo";
        // A phrase that ends in its own line break gets the separator as well, hence "\r\n"
        // followed by "\n".
        QTest::newRow("line breaks kept") << QList<Phrase>{{QStringLiteral("One\r\n"), 1}, {QStringLiteral("Two"), 2}}
                                          << "One\r\n\nTwo";
        QTest::newRow("no phrases") << QList<Phrase>() << "";
    }

    void lyricsText()
    {
        QFETCH(QList<Phrase>, phrases);
        QFETCH(QString, text);
        auto const item = lyrics(phrases);
        QCOMPARE(item->toString(QString()), text);
        QCOMPARE(item->toString(TagItem::dataFormat), text);
        QCOMPARE(item->isEmpty(), phrases.isEmpty());
    }

    void lyricsEquality_data()
    {
        QTest::addColumn<LyricsChange>("changeItem");
        QTest::addColumn<bool>("equal");
        // Language is the one change here that leaves the items equal; the other rows must break
        // equality.
        QTest::newRow("language") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->language = QLocale::German; }) << true;
        QTest::newRow("description") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->description = "Verse"; }) << false;
        QTest::newRow("content type") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->contentType = 2; }) << false;
        QTest::newRow("time stamp unit")
            << LyricsChange([](SynchronizedLyricsTagItem* i) { i->timeStampFormat = TimeStampFormat::MpegFrames; }) << false;
        // Both phrases keep their text and time stamp, so only their position in the list differs.
        QTest::newRow("phrase order") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->phrases.swapItemsAt(0, 1); })
                                      << false;
        QTest::newRow("phrase text") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->phrases[1].text = "two"; }) << false;
        QTest::newRow("time stamp") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->phrases[1].timeStamp++; }) << false;
        // The added phrase has no text, yet the longer list alone makes the items unequal.
        QTest::newRow("extra phrase") << LyricsChange([](SynchronizedLyricsTagItem* i) { i->phrases << Phrase(); }) << false;
    }

    void lyricsEquality()
    {
        QFETCH(LyricsChange, changeItem);
        QFETCH(bool, equal);
        auto const item = lyrics(twoPhrases);
        auto const other = lyrics(twoPhrases);
        // Both items start out identical and only the second is changed, so the outcome rests on
        // that single change. Equality is then asked from both sides because it must be symmetric.
        changeItem(other.get());
        QCOMPARE(item->isEqual(other.get()), equal);
        QCOMPARE(other->isEqual(item.get()), equal);
    }

    void lyricsClone()
    {
        auto const item = lyrics(twoPhrases);
        // These values differ from the defaults, 1 and milliseconds, so a clone that left a field
        // at its default would be noticed.
        item->contentType = 5;
        item->timeStampFormat = TimeStampFormat::MpegFrames;
        std::unique_ptr<SynchronizedLyricsTagItem> copy(static_cast<SynchronizedLyricsTagItem*>(item->clone(nullptr)));
        QCOMPARE(copy->language, QLocale::English);
        QCOMPARE(copy->description, QStringLiteral("verse"));
        QCOMPARE(copy->contentType, 5);
        QCOMPARE(copy->timeStampFormat, TimeStampFormat::MpegFrames);
        QCOMPARE(copy->phrases, twoPhrases);
    }

    void lyricsDefaults()
    {
        // Without a parent nothing else deletes the created item, so the smart pointer takes it
        // over.
        std::unique_ptr<TagItem> created(TagItem::create(TagItemType::SynchronizedLyrics, nullptr));
        auto const* item = static_cast<SynchronizedLyricsTagItem const*>(created.get());
        QCOMPARE(item->language, QLocale::AnyLanguage);
        QCOMPARE(item->contentType, 1);
        QCOMPARE(item->timeStampFormat, TimeStampFormat::Milliseconds);
        // A description alone is nothing worth storing.
        SynchronizedLyricsTagItem described;
        described.description = QStringLiteral("verse");
        QVERIFY(described.isEmpty());
    }

    // Lyrics with the same text are still another kind.
    void lyricsKindsDiffer()
    {
        auto const item = lyrics(twoPhrases);
        // Text, description and language are copied from the synchronized item, which leaves the
        // kind as the deciding difference.
        LyricsTagItem plain(item->toString(QString()), item->description, item->language);
        QVERIFY(!item->isEqual(&plain));
        QVERIFY(!plain.isEqual(item.get()));
    }

    // Phrases sort by time stamp as a signed number: 0x80000000 and above come before 0.
    void phraseOrder()
    {
        // As an int, 0x80000000 is -2147483648, so the ascending order is -2147483648, 0, 100,
        // 200.
        QList<Phrase> phrases{{QStringLiteral("b"), 200}, {QStringLiteral("zero"), 0},
                              {QStringLiteral("wrapped"), int(0x80000000u)}, {QStringLiteral("a"), 100}};
        ListUtil::sort(phrases, ListUtil::SortOrder::Ascending);
        QStringList texts;
        for (Phrase const& phrase : phrases)
            texts << phrase.text;
        QCOMPARE(texts, (QStringList{"wrapped", "zero", "a", "b"}));
        // With equal time stamps neither phrase is less than the other: the text must not serve as
        // a tie-breaker.
        QVERIFY(!(Phrase{QStringLiteral("x"), 5} < Phrase{QStringLiteral("y"), 5}));
        QVERIFY(!(Phrase{QStringLiteral("y"), 5} < Phrase{QStringLiteral("x"), 5}));
    }

    void eventTiming()
    {
        EventTimingTagItem item;
        QVERIFY(item.isEmpty());
        // The second event carries the largest unsigned 32-bit time stamp, unlike the phrases
        // above, whose stamps are signed.
        item.events << EventTimingEvent{2, 0} << EventTimingEvent{3, 0xFFFFFFFF};
        QVERIFY(!item.isEmpty());
        QVERIFY(!item.hasStringRepresentation());
        // An empty text does not mean an empty item here: it holds two events but has no text
        // form.
        QVERIFY(item.toString(QString()).isEmpty());

        EventTimingTagItem other;
        other.events = item.events;
        QVERIFY(item.isEqual(&other));
        other.events.swapItemsAt(0, 1);
        QVERIFY(!item.isEqual(&other));
        // Restoring the order first makes the time stamp unit the only remaining difference.
        other.events = item.events;
        other.timeStampFormat = TimeStampFormat::MpegFrames;
        QVERIFY(!item.isEqual(&other));
        std::unique_ptr<TagItem> copy(other.clone(nullptr));
        QVERIFY(copy->isEqual(&other));
    }
};

BRINDLE_TEST(TestTimedTagItems)
#include "TestTimedTagItems.moc"
