/*
 * Puts a sample of each structured kind of tag item through the same checks. One static table
 * holds, for each kind, its type numbers, the traits and texts expected of it, and a function that
 * makes a filled item. kind() runs once per entry and follows an item from creation through
 * comparison and cloning to its text and variant forms. kindsDiffer() fills a list from the same
 * table and compares items across kinds. Adding an entry to the table is enough to have both
 * checks cover a further kind.
 */
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/DiscTocTagItem.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/TimedTagItems.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace {

// Makes an item of one kind holding a value other than the kind's default.
using Maker = std::function<TagItem*()>;

// One entry of the table, filled by position, so the order of the fields must match the
// initialisers in samples(). The two texts stay empty for kinds that have no text form.
struct Sample
{
    char const* name;
    TagItemType type;
    TagItemDataType dataType;
    // Gives a new item without a parent on each call; the caller has to delete it.
    Maker make;
    // Describes an item fresh from TagItem::create(), not the one from make, which must not be
    // empty for any kind.
    bool emptyByDefault;
    bool hasText;
    // Chooses the branch at the end of kind(): the variant has to make a round trip, or else
    // setValue() has to refuse. It is separate from hasText, as artwork has a variant but no text.
    bool hasVariant;
    QString text;     // display form
    QString dataText; // data form
};

// The list is built on the first call and kept until the program ends, so references into it and
// the indexes used as test data stay valid. The readable names of language, script and country
// come from QLocale at that moment.
QList<Sample> const& samples()
{
    static QList<Sample> const list = {
        {"artwork", TagItemType::Artwork, TagItemDataType::Artwork,
         [] { return new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red)), ArtworkTagType::FrontCover, QStringLiteral("front")); },
         true, false, true, QString(), QString()},
        {"comment", TagItemType::Comment, TagItemDataType::String,
         [] { return new CommentTagItem(QStringLiteral("Warm take"), QStringLiteral("note"), QLocale::English); },
         true, true, true, QStringLiteral("Warm take"), QStringLiteral("Warm take")},
        {"lyrics", TagItemType::Lyrics, TagItemDataType::String,
         [] { return new LyricsTagItem(QStringLiteral("La la"), QStringLiteral("verse"), QLocale::German); },
         true, true, true, QStringLiteral("La la"), QStringLiteral("La la")},
        {"user-defined text", TagItemType::UserDefinedText, TagItemDataType::String,
         [] { return new UserDefinedTextTagItem(QStringLiteral("1"), QStringLiteral("DISCTOTAL")); },
         true, true, true, QStringLiteral("1"), QStringLiteral("1")},
        {"user-defined link", TagItemType::UserDefinedLink, TagItemDataType::String,
         [] { return new UserDefinedLinkTagItem(QStringLiteral("https://example.org/x"), QStringLiteral("Shop")); },
         true, true, true, QStringLiteral("https://example.org/x"), QStringLiteral("https://example.org/x")},
        {"language", TagItemType::Language, TagItemDataType::String,
         [] { return new LanguageTagItem(QLocale::German); },
         true, true, true, QLocale::languageToString(QLocale::German), QString()},
        {"script", TagItemType::Script, TagItemDataType::String, [] { return new ScriptTagItem(QLocale::LatinScript); },
         true, true, true, QLocale::scriptToString(QLocale::LatinScript), QString()},
        {"release country", TagItemType::ReleaseCountry, TagItemDataType::String,
         [] { return new ReleaseCountryTagItem(QLocale::Germany); },
         true, true, true, QLocale::countryToString(QLocale::Germany), QString()},
        {"involved people", TagItemType::InvolvedPeopleList, TagItemDataType::Other,
         [] {
             auto* item = new InvolvedPeopleListTagItem;
             // Both name and role are filled in because a credit lacking either would be left out
             // of the text, and the expected "oboe: Ada Vale" would be empty.
             item->people << InvolvedPeopleListTagItem::InvolvedPerson{true, QStringLiteral("Ada Vale"),
                                                                       QStringLiteral("oboe")};
             return item;
         },
         true, true, false, QStringLiteral("oboe: Ada Vale"), QStringLiteral("oboe: Ada Vale")},
        {"encapsulated object", TagItemType::EncapsulatedObject, TagItemDataType::Other,
         [] {
             auto* item = new EncapsulatedObjectTagItem;
             item->mimeType = QStringLiteral("text/plain");
             item->fileName = QStringLiteral("notes.txt");
             item->data = QByteArray("notes");
             return item;
         },
         true, false, false, QString(), QString()},
        {"file identifier", TagItemType::FileIdentifier, TagItemDataType::Other,
         [] { return new FileIdentifierTagItem(QStringLiteral("http://example.org/ids"), QByteArray("id-1")); },
         true, false, false, QString(), QString()},
        {"private", TagItemType::Private, TagItemDataType::Other,
         [] {
             auto* item = new PrivateTagItem;
             item->owner = QStringLiteral("org.example");
             // The length is given because the data starts with a zero byte; without it QByteArray
             // would stop there and hold nothing, and the sample would count as empty.
             item->data = QByteArray("\x00\x01", 2);
             return item;
         },
         true, false, false, QString(), QString()},
        {"volume adjustment", TagItemType::VolumeAdjustment, TagItemDataType::Other,
         [] {
             auto* item = new VolumeAdjustmentTagItem;
             // This kind is never empty, even when new, so the sample differs from a created item
             // only through these two fields. Were they left at zero, the inequality checks in
             // kind() would fail.
             item->trackGain = -6.5;
             item->albumPeak = 0.98;
             return item;
         },
         false, false, false, QString(), QString()},
        {"synchronized lyrics", TagItemType::SynchronizedLyrics, TagItemDataType::Other,
         [] {
             auto* item = new SynchronizedLyricsTagItem;
             // Only the phrases reach the text, one to a line: "La" and "la" become "La\nla", and
             // the numbers 0 and 500 do not show.
             item->phrases << SynchronizedLyricsTextPhrase{QStringLiteral("La"), 0}
                           << SynchronizedLyricsTextPhrase{QStringLiteral("la"), 500};
             return item;
         },
         true, true, false, QStringLiteral("La\nla"), QStringLiteral("La\nla")},
        {"event timing", TagItemType::EventTiming, TagItemDataType::Other,
         [] {
             auto* item = new EventTimingTagItem;
             item->events << EventTimingEvent{3, 1000};
             return item;
         },
         true, false, false, QString(), QString()},
        {"disc toc", TagItemType::DiscToc, TagItemDataType::Other,
         [] { return DiscTocTagItem::fromTocString_E(QStringLiteral("2+96+1f4+384"), nullptr); },
         true, false, false, QString(), QString()},
    };
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Maker)

// What every structured kind shares: creation by number, copies, comparison, and the text and
// variant forms.
class TestStructuredTagItems : public QObject
{
    Q_OBJECT

private slots:
    // A row carries just the index; kind() looks up the rest, so Sample need not be registered as
    // a meta-type. The row takes the sample's name, which is what a failure report shows.
    void kind_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < samples().size(); ++i)
            QTest::newRow(samples().at(i).name) << i;
    }

    void kind()
    {
        QFETCH(int, index);
        Sample const& sample = samples().at(index);
        // Owns the created item and deletes it on leaving the slot, also when a failed check
        // returns early.
        QObject parent;

        TagItem* created = TagItem::create(sample.type, &parent);
        QVERIFY(created);
        QCOMPARE(created->parent(), &parent);
        QCOMPARE(created->type(), sample.type);
        QCOMPARE(created->dataType(), sample.dataType);
        // The data type can be asked of an item or, without one, by type number. Both answers have
        // to agree with the table.
        QCOMPARE(TagItem::dataType(sample.type), sample.dataType);
        QCOMPARE(created->isEmpty(), sample.emptyByDefault);
        // A new item has to hold the same value as the prototype kept for its type, so creating
        // one must not leave a field at some other default.
        QVERIFY(created->isEqual(TagItem::_prototypes.value(sample.type)));

        std::unique_ptr<TagItem> item(sample.make());
        QVERIFY(!item->isEmpty());
        // These checks need a sample that differs from the default. Comparing in both directions
        // shows that neither side takes the other for equal, and a null pointer has to give false
        // instead of being followed.
        QVERIFY(!item->isEqual(created));
        QVERIFY(!created->isEqual(item.get()));
        QVERIFY(!item->isEqual(nullptr));

        QObject otherParent;
        // The copy belongs to the parent passed in, not to that of the original, which has none
        // here. The second clone below gets no parent and needs a unique_ptr.
        TagItem* copy = item->clone(&otherParent);
        QCOMPARE(copy->parent(), &otherParent);
        QCOMPARE(copy->type(), sample.type);
        QVERIFY(copy->isEqual(item.get()));
        QVERIFY(item->isEqual(copy));
        std::unique_ptr<TagItem> orphan(item->clone(nullptr));
        QCOMPARE(orphan->parent(), nullptr);
        QVERIFY(orphan->isEqual(item.get()));

        QCOMPARE(item->hasStringRepresentation(), sample.hasText);
        QCOMPARE(item->toString(QString()), sample.text);
        // The two forms are checked apart because they can differ: a language has a readable name
        // but an empty data form, while a comment gives its text for both.
        QCOMPARE(item->toString(TagItem::dataFormat), sample.dataText);

        QCOMPARE(item->hasVariantRepresentation(), sample.hasVariant);
        std::unique_ptr<TagItem> fresh(TagItem::create(sample.type, nullptr));
        if (sample.hasVariant) {
            QVERIFY(item->toVariant().isValid());
            // The variant read from a filled item must be accepted by a new one and read back
            // unchanged. Only the variants are compared, not the items, so fields outside the
            // variant are not claimed to survive, such as the description of a comment.
            QVERIFY(fresh->setValue(item->toVariant()));
            QCOMPARE(fresh->toVariant(), item->toVariant());
        } else {
            QVERIFY(!item->toVariant().isValid());
            // A kind without a variant form refuses a text as well as an invalid variant. The
            // comparison with the untouched item created above then shows that the refused calls
            // changed nothing.
            QVERIFY(!fresh->setValue(QStringLiteral("x")));
            QVERIFY(!fresh->setValue(QVariant()));
            QVERIFY(fresh->isEqual(created));
        }
    }

    // Items of two kinds are never equal, whatever they hold.
    void kindsDiffer()
    {
        std::vector<std::unique_ptr<TagItem>> items;
        for (Sample const& sample : samples())
            items.emplace_back(sample.make());
        // The same text and description in a comment and in lyrics, or as text and as link.
        items.emplace_back(new LyricsTagItem(QStringLiteral("Warm take"), QStringLiteral("note"), QLocale::English));
        // Has the text and description of the user-defined text sample, so nothing but the kind
        // separates the two.
        items.emplace_back(new UserDefinedLinkTagItem(QStringLiteral("1"), QStringLiteral("DISCTOTAL")));
        // Holds as plain lyrics the very text that the synchronized lyrics sample gives as its
        // text form. A comparison by toString() would call them equal.
        items.emplace_back(new LyricsTagItem(QStringLiteral("La\nla"), QString(), QLocale::AnyLanguage));
        // Both loops run over the full list, so each pair is compared in both directions.
        for (auto const& a : items) {
            for (auto const& b : items) {
                // Items of the same kind are passed over, since the list holds several lyrics and
                // links and their equality is not the question here. The message names both type
                // numbers because there is no data row to tell which pair failed.
                if (a != b && a->type() != b->type())
                    QVERIFY2(!a->isEqual(b.get()), qPrintable(QStringLiteral("%1 equals %2").arg(int(a->type())).arg(int(b->type()))));
            }
        }
    }
};

BRINDLE_TEST(TestStructuredTagItems)
#include "TestStructuredTagItems.moc"
