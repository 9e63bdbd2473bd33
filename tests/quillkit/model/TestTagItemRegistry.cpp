/*
 * Checks the registry through which tag items are created from their kind number, and the
 * behaviour that registered items share. One table lists each kind with its number, class name and
 * value kind, and it drives both the numbering checks and a long generic test that creates,
 * changes, copies, compares and converts an item of each suitable kind. Helpers look up the
 * registered prototype, read an item's real class name and set a sample value according to the
 * value kind. Two small local classes cover the defaults of the base class and a second claim on a
 * kind already taken. The remaining tests cover ownership and the comparison of item lists.
 */
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

// One row of the table below. The number is held twice, from the enumeration and written out by
// hand, so that a shifted enumerator shows up as a difference between the two.
struct Kind
{
    char const* name;
    int type;
    int number;
    TagItemDataType dataType;
};

// Every kind with its class name (without "TagItem"), its number and its value kind.
#define KIND(name, number, dataType) {#name, int(TagItemType::name), number, TagItemDataType::dataType}
// Rows must stay in the order of their numbers, without gaps, because numberingFollowsNames
// compares each number with the row's position. A new kind in the middle means renumbering every
// row after it.
Kind const kinds[] = {
    KIND(AcoustId, 0, String),
    KIND(Album, 1, String),
    KIND(AlbumArtist, 2, String),
    KIND(AlbumArtistMbid, 3, String),
    KIND(AlbumArtistSortName, 4, String),
    KIND(AlbumMbid, 5, String),
    KIND(AlbumSortName, 6, String),
    KIND(AlbumWebsiteUrl, 7, String),
    KIND(AlbumWikipediaUrl, 8, String),
    KIND(AmazonAsin, 9, String),
    KIND(Arranger, 10, String),
    KIND(Artist, 11, String),
    KIND(ArtistMbid, 12, String),
    KIND(ArtistSortName, 13, String),
    KIND(ArtistWebsiteUrl, 14, String),
    KIND(ArtistWikipediaUrl, 15, String),
    KIND(Artwork, 16, Artwork),
    KIND(AudioSourceWebsiteUrl, 17, String),
    KIND(Barcode, 18, String),
    KIND(Bpm, 19, Integer),
    KIND(CatalogNumber, 20, String),
    KIND(Comment, 21, String),
    KIND(CommercialWebsiteUrl, 22, String),
    KIND(Composer, 23, String),
    KIND(ComposerSortName, 24, String),
    KIND(Conductor, 25, String),
    KIND(Copyright, 26, String),
    KIND(Description, 27, String),
    KIND(DiscCount, 28, Integer),
    KIND(DiscIdMusicBrainz, 29, String),
    KIND(DiscNumber, 30, Integer),
    KIND(DiscSubtitle, 31, String),
    KIND(DiscToc, 32, Other),
    KIND(EncapsulatedObject, 33, Other),
    KIND(EncodedBy, 34, String),
    KIND(Encoder, 35, String),
    KIND(EncoderSettings, 36, String),
    KIND(EncodingDate, 37, DateTime),
    KIND(Engineer, 38, String),
    KIND(EventTiming, 39, Other),
    KIND(ExplicitContent, 40, Boolean),
    KIND(FileIdentifier, 41, Other),
    KIND(FileName, 42, String),
    KIND(FileOwner, 43, String),
    KIND(FileSize, 44, Integer),
    KIND(FileType, 45, String),
    KIND(Fingerprint, 46, String),
    KIND(GaplessPlayback, 47, Boolean),
    KIND(Genre, 48, String),
    KIND(Grouping, 49, String),
    KIND(InitialKey, 50, String),
    KIND(InvolvedPeopleList, 51, Other),
    KIND(IsClassicalMusic, 52, Boolean),
    KIND(IsPodcast, 53, Boolean),
    KIND(Isrc, 54, String),
    KIND(Language, 55, String),
    KIND(License, 56, String),
    KIND(Lyricist, 57, String),
    KIND(Lyrics, 58, String),
    KIND(MediaType, 59, String),
    KIND(MixDj, 60, String),
    KIND(Mixer, 61, String),
    KIND(Mood, 62, String),
    KIND(Movement, 63, String),
    KIND(MovementCount, 64, Integer),
    KIND(MovementNumber, 65, Integer),
    KIND(OriginalAlbum, 66, String),
    KIND(OriginalAlbumMbid, 67, String),
    KIND(OriginalArtist, 68, String),
    KIND(OriginalArtistMbid, 69, String),
    KIND(OriginalLyricist, 70, String),
    KIND(OriginalReleaseDate, 71, DateTime),
    KIND(PartOfCompilation, 72, Boolean),
    KIND(PaymentWebsiteUrl, 73, String),
    KIND(PhonographicCopyright, 74, String),
    KIND(PlaybackDelay, 75, Integer),
    KIND(PlayCount, 76, Integer),
    KIND(PlayDuration, 77, Integer),
    KIND(PodcastCategory, 78, String),
    KIND(PodcastGuid, 79, String),
    KIND(PodcastKeywords, 80, String),
    KIND(PodcastUrl, 81, String),
    KIND(Private, 82, Other),
    KIND(Producer, 83, String),
    KIND(RadioStationName, 84, String),
    KIND(RadioStationOwner, 85, String),
    KIND(RadioStationWebsiteUrl, 86, String),
    KIND(Rating, 87, FloatingPoint),
    KIND(RecordingDate, 88, DateTime),
    KIND(RecordingLocation, 89, String),
    KIND(RecordingMbid, 90, String),
    KIND(RecordLabel, 91, String),
    KIND(RecordLabelWebsiteUrl, 92, String),
    KIND(ReleaseCountry, 93, String),
    KIND(ReleaseDate, 94, DateTime),
    KIND(ReleaseGroupMbid, 95, String),
    KIND(ReleaseStatus, 96, String),
    KIND(ReleaseType, 97, String),
    KIND(Remixer, 98, String),
    KIND(Script, 99, String),
    KIND(SongWebsiteUrl, 100, String),
    KIND(Subtitle, 101, String),
    KIND(SynchronizedLyrics, 102, Other),
    KIND(TaggingDate, 103, DateTime),
    KIND(Title, 104, String),
    KIND(TitleSortName, 105, String),
    KIND(TrackCount, 106, Integer),
    KIND(TrackMbid, 107, String),
    KIND(TrackNumber, 108, Integer),
    KIND(UnknownApeData, 109, Other),
    KIND(UnknownAsfData, 110, Other),
    KIND(UnknownAsfString, 111, String),
    KIND(UnknownId3v2Data, 112, Other),
    KIND(UnknownId3v2String, 113, String),
    KIND(UnknownLyrics3String, 114, String),
    KIND(UnknownMatroskaData, 115, Other),
    KIND(UnknownMp4Data, 116, Other),
    KIND(UnknownMp4String, 117, String),
    KIND(UnknownRiffData, 118, Other),
    KIND(UnknownRiffString, 119, String),
    KIND(UserDefinedLink, 120, String),
    KIND(UserDefinedText, 121, String),
    KIND(VolumeAdjustment, 122, Other),
    KIND(Work, 123, String),
    KIND(WorkMbid, 124, String),
    KIND(Writer, 125, String),
};
#undef KIND

// The class name of an item, demangled.
QString className(TagItem const* item)
{
    int status = 0;
    // typeid on the dereferenced item gives its dynamic class, not TagItem. With a null buffer,
    // __cxa_demangle allocates the result with malloc, so it is copied into a QString and then
    // released with free, not delete.
    char* name = abi::__cxa_demangle(typeid(*item).name(), nullptr, nullptr, &status);
    QString const result = QString::fromLatin1(name);
    std::free(name);
    return result;
}

// Looks up the shared prototype registered for a number and gives null when there is none. The
// caller does not own the result, and the tests compare against it without changing it.
TagItem const* prototypeOf(int type)
{
    return TagItem::_prototypes.value(TagItemType(type));
}

// Records whose values cannot be set from a sample text or number; their own tests cover them.
bool isStructured(int type)
{
    // Language, ReleaseCountry and Script are String kinds in the table, yet they are listed here
    // so that the generic test does not give them "Sample text". The other entries are the artwork
    // and kinds of value type Other.
    static QList<TagItemType> const structured{
        TagItemType::Artwork, TagItemType::DiscToc, TagItemType::EncapsulatedObject,
        TagItemType::EventTiming, TagItemType::FileIdentifier, TagItemType::InvolvedPeopleList,
        TagItemType::Language, TagItemType::Private, TagItemType::ReleaseCountry,
        TagItemType::Script, TagItemType::SynchronizedLyrics, TagItemType::VolumeAdjustment};
    return structured.contains(TagItemType(type));
}

// Sets a value that differs from the default; false when the item refuses it.
bool setSample(TagItem* item)
{
    // Each branch picks a value the item can't already hold by default, so a test can tell a
    // changed item from a fresh one. The result of setValue is passed on, so a refusal fails the
    // calling test.
    switch (item->dataType()) {
    case TagItemDataType::String:
        return item->setValue(QStringLiteral("Sample text"));
    case TagItemDataType::Integer:
        return item->setValue(7);
    case TagItemDataType::Boolean:
        return item->setValue(true);
    case TagItemDataType::FloatingPoint:
        return item->setValue(0.25);
    case TagItemDataType::DateTime:
        return item->setValue(QDate(2021, 5, 3));
    default:
        // Items for unknown raw data have no variant form, so setValue can't fill them; their
        // members are written directly. Any other class that reaches this branch is reported as
        // refused.
        if (auto* unknown = dynamic_cast<UnknownDataTagItem*>(item)) {
            unknown->key = QStringLiteral("KEY");
            unknown->data = QByteArray("\x01\x02", 2);
            return true;
        }
        return false;
    }
}

// An item that overrides only what it must.
class BareItem : public TagItem
{
public:
    // Creates the copy without a parent and attaches it afterwards, since this class declares no
    // constructor that takes one. It has no fields to copy.
    TagItem* clone(QObject* parent) const override
    {
        auto* item = new BareItem;
        item->setParent(parent);
        return item;
    }
    // Tests for null before reading the other item's kind. With no value to compare, two items of
    // this kind are equal.
    bool isEqual(TagItem const* other) const override { return other && other->type() == type(); }
    TagItemType type() const override { return TagItemType::DiscToc; }
};

// A second class claiming the kind of the title.
class OtherTitleTagItem : public StringTagItem
{
public:
    using StringTagItem::StringTagItem;
    // Makes a new item without copying a value, which is enough because the test never clones this
    // class.
    TagItem* clone(QObject* parent) const override { return new OtherTitleTagItem(parent); }
    TagItemType type() const override { return TagItemType::Title; }
};

using ItemList = QList<TagItem const*>;

} // namespace

// Lets QtTest carry lists of items in data columns, as addColumn and QFETCH need a registered
// type. The macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ItemList)

class TestTagItemRegistry : public QObject
{
    Q_OBJECT

    QObject _owner;
    // These items are children of _owner, which deletes them with the test object. _owner is
    // declared first because members are built in order and its address is handed to them here.
    TitleTagItem* _title = new TitleTagItem(QStringLiteral("Blue"), &_owner);
    TitleTagItem* _sameTitle = new TitleTagItem(QStringLiteral("Blue"), &_owner);
    TitleTagItem* _otherTitle = new TitleTagItem(QStringLiteral("Green"), &_owner);
    // Has the same text as _title but another kind, so the list tests can show that equal text
    // alone isn't enough.
    AlbumTagItem* _album = new AlbumTagItem(QStringLiteral("Blue"), &_owner);

private slots:
    void numbering_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("dataType");
        for (Kind const& kind : kinds)
            QTest::newRow(kind.name) << kind.type << kind.number << int(kind.dataType);
    }

    // The enumeration gives each kind its number; every kind whose class is built is registered
    // under it, as the class of its name, and has its value kind.
    void numbering()
    {
        // The row gives the enumerator's value and the number written by hand. Once they are known
        // to agree, either can be used for the lookup.
        QFETCH(int, type);
        QFETCH(int, number);
        QFETCH(int, dataType);
        QCOMPARE(type, number);
        TagItem const* prototype = prototypeOf(number);
        // For a kind without a registered class there is nothing more to compare. Its value kind
        // must then be Other, even if the table says String, for example.
        if (!prototype) {
            QCOMPARE(int(TagItem::dataType(TagItemType(number))), int(TagItemDataType::Other));
            return;
        }
        QCOMPARE(int(prototype->type()), number);
        // The row's label is the kind's name, so the row "Album" expects the class AlbumTagItem.
        QCOMPARE(className(prototype), QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("TagItem"));
        // The value kind is asked for twice, by number from the registry and from the prototype
        // itself, and both must match the table.
        QCOMPARE(int(TagItem::dataType(TagItemType(number))), dataType);
        QCOMPARE(int(prototype->dataType()), dataType);
    }

    void numberingFollowsNames()
    {
        QStringList names;
        for (Kind const& kind : kinds) {
            // Before a name is added, the size of the list is the row's position: 0 for AcoustId,
            // 1 for Album. A gap or a repeated number fails at the first row out of step.
            QCOMPARE(kind.number, names.size());
            names << QString::fromLatin1(kind.name);
        }
        QCOMPARE(names.size(), 126);
        QStringList sorted = names;
        // The comparison ignores case because plain character order differs: it would put
        // PlayCount before PlaybackDelay, as capital C sorts before small b. The table has
        // PlaybackDelay at 75 and PlayCount at 76.
        std::sort(sorted.begin(), sorted.end(),
                  [](QString const& a, QString const& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(sorted, names);
    }

    void everyBuiltKind_data()
    {
        QTest::addColumn<int>("type");
        for (Kind const& kind : kinds) {
            // Leaves out kinds with no registered prototype, as there is nothing to create, and
            // those that setSample can't fill. What remains goes through the same steps in
            // everyBuiltKind.
            if (prototypeOf(kind.number) && !isStructured(kind.number))
                QTest::newRow(kind.name) << kind.number;
        }
    }

    // Every kind is created by number with its default value, copied, compared, and converted
    // to and from its text and variant forms.
    void everyBuiltKind()
    {
        QFETCH(int, type);
        TagItem const* prototype = prototypeOf(type);
        QObject parent;
        TagItem* item = TagItem::create(TagItemType(type), &parent);
        QVERIFY(item);
        // create() must hand out an item of its own, equal to the prototype but not the prototype
        // itself, or a later change would alter the default for every new item.
        QVERIFY(item != prototype);
        QCOMPARE(item->parent(), &parent);
        QCOMPARE(int(item->type()), type);
        QVERIFY(item->isEqual(prototype));
        TagItemDataType const dataType = item->dataType();
        // Text, dates and raw data start out empty. Integer, boolean and floating point items
        // count as holding a value even by default, so isEmpty() is false for them from the start.
        bool const emptyByDefault = dataType == TagItemDataType::String || dataType == TagItemDataType::DateTime
                                    || dataType == TagItemDataType::Other;
        QCOMPARE(item->isEmpty(), emptyByDefault);

        // A changed item leaves the prototype and other new items as they were.
        QVERIFY(setSample(item));
        QVERIFY(!item->isEmpty());
        // Created without a parent, so the unique_ptr is its only owner. Items given a parent,
        // such as item and copy, are deleted by that parent instead.
        std::unique_ptr<TagItem> fresh(TagItem::create(TagItemType(type), nullptr));
        QVERIFY(fresh->isEqual(prototype));
        // Equality is checked from both sides here and for the copy, as each class has its own
        // comparison and must not give an answer that depends on the side.
        QVERIFY(!fresh->isEqual(item));
        QVERIFY(!item->isEqual(fresh.get()));

        QObject otherParent;
        TagItem* copy = item->clone(&otherParent);
        QCOMPARE(copy->parent(), &otherParent);
        QCOMPARE(copy->type(), item->type());
        QVERIFY(copy->isEqual(item));
        QVERIFY(item->isEqual(copy));

        // An item of another kind holding the same value differs.
        for (Kind const& kind : kinds) {
            // Looks for the first other kind with the same value type that is registered and can
            // take the sample. For Album, with number 1, that is a String kind, so both items hold
            // "Sample text" and only the kind differs.
            if (kind.number == type || kind.dataType != dataType || !prototypeOf(kind.number)
                || isStructured(kind.number))
                continue;
            std::unique_ptr<TagItem> other(TagItem::create(TagItemType(kind.number), nullptr));
            QVERIFY(setSample(other.get()));
            QVERIFY(!item->isEqual(other.get()));
            QVERIFY(!other->isEqual(item));
            // One partner is enough. When no other kind qualifies, the loop ends without a
            // comparison.
            break;
        }

        QCOMPARE(item->hasStringRepresentation(), dataType != TagItemDataType::Other);
        QCOMPARE(item->hasVariantRepresentation(), dataType != TagItemDataType::Other);
        if (item->hasStringRepresentation()) {
            std::unique_ptr<TagItem> fromText(TagItem::create(TagItemType(type), nullptr));
            // The data format must keep the whole value, so that the text of one item, set on a
            // fresh item of the same kind, gives an equal item.
            QVERIFY(fromText->setValue(item->toString(TagItem::dataFormat)));
            QVERIFY(fromText->isEqual(item));
        }
        if (item->hasVariantRepresentation()) {
            std::unique_ptr<TagItem> fromVariant(TagItem::create(TagItemType(type), nullptr));
            // The same round trip through a variant, starting again from a default item so that
            // nothing is left over from the text step.
            QVERIFY(fromVariant->setValue(item->toVariant()));
            QVERIFY(fromVariant->isEqual(item));
        } else {
            QVERIFY(!item->toVariant().isValid());
            QVERIFY(item->toString(QString()).isEmpty());
            // An item without a variant form must refuse the value and stay as it was. The copy
            // was made before this attempt, so comparing with it shows whether anything changed.
            QVERIFY(!item->setValue(QStringLiteral("x")));
            QVERIFY(item->isEqual(copy));
        }
    }

    void kindsWithoutClass_data()
    {
        QTest::addColumn<int>("type");
        // The last kind is 125, so 126 is the first number outside. 200 and -1 check numbers
        // further away and below zero.
        QTest::newRow("past the last") << 126;
        QTest::newRow("far past the last") << 200;
        QTest::newRow("negative") << -1;
    }

    void kindsWithoutClass()
    {
        QFETCH(int, type);
        // An unknown number must give null rather than an item of some default kind, and asking
        // for its value type must still be answered, with Other.
        QCOMPARE(TagItem::create(TagItemType(type), nullptr), nullptr);
        QCOMPARE(int(TagItem::dataType(TagItemType(type))), int(TagItemDataType::Other));
    }

    void valueConstructorsTakeTheParent()
    {
        QObject parent;
        auto* title = new TitleTagItem(QStringLiteral("Blue"), &parent);
        auto* track = new TrackNumberTagItem(3, &parent);
        auto* compilation = new PartOfCompilationTagItem(true, &parent);
        QCOMPARE(title->parent(), &parent);
        QCOMPARE(title->value(), QStringLiteral("Blue"));
        QCOMPARE(track->value(), 3);
        QCOMPARE(compilation->value(), true);
        // Exactly three children show that each constructor attached its own item, and nothing
        // else, to the parent.
        QCOMPARE(parent.children().size(), 3);
    }

    void areEqual_data()
    {
        QTest::addColumn<ItemList>("a");
        QTest::addColumn<ItemList>("b");
        QTest::addColumn<bool>("equal");
        // Each row gives two lists and whether they should count as equal. Two empty lists are
        // equal, having no pair that differs.
        QTest::newRow("both empty") << ItemList{} << ItemList{} << true;
        // _title and _sameTitle are separate objects with the same text, so this row passes only
        // if items are compared by value and not by address.
        QTest::newRow("equal items") << ItemList{_title, _album} << ItemList{_sameTitle, _album} << true;
        QTest::newRow("different length") << ItemList{_title} << ItemList{_title, _album} << false;
        QTest::newRow("one item differs") << ItemList{_title, _album} << ItemList{_otherTitle, _album} << false;
        QTest::newRow("same text, other kind") << ItemList{_title} << ItemList{_album} << false;
        // The same two items in another order are not equal, as the lists are compared position by
        // position.
        QTest::newRow("other order") << ItemList{_title, _album} << ItemList{_album, _title} << false;
        // Lists may hold null pointers. Two nulls in the same position match, while a null never
        // matches an item; the two rows below try the null on either side, since calling isEqual
        // on it would crash.
        QTest::newRow("null against null") << ItemList{nullptr, _album} << ItemList{nullptr, _album} << true;
        QTest::newRow("null against item") << ItemList{nullptr} << ItemList{_title} << false;
        QTest::newRow("item against null") << ItemList{_title} << ItemList{nullptr} << false;
    }

    void areEqual()
    {
        QFETCH(ItemList, a);
        QFETCH(ItemList, b);
        QFETCH(bool, equal);
        QCOMPARE(TagItem::areEqual(a, b), equal);
    }

    void firstPrototypeStays()
    {
        TagItem const* before = prototypeOf(int(TagItemType::Title));
        // A prototype object for a class whose kind is already registered. The entry for the title
        // must keep pointing to the earlier prototype.
        TagItem::Prototype<OtherTitleTagItem>{};
        QCOMPARE(prototypeOf(int(TagItemType::Title)), before);
        std::unique_ptr<TagItem> item(TagItem::create(TagItemType::Title, nullptr));
        // Both classes report the kind Title, so type() can't tell them apart. The cast can,
        // because OtherTitleTagItem derives from StringTagItem and not from TitleTagItem.
        QVERIFY(dynamic_cast<TitleTagItem*>(item.get()));
    }

    void baseBehaviour()
    {
        BareItem item;
        BareItem other;
        // The base class reports an item as not empty by default, so a class whose value can be
        // empty has to override isEmpty().
        QVERIFY(!item.isEmpty());
        // The two items are equal, which still does not make one a truncation of the other.
        QVERIFY(!item.isTruncationOf(&other));
        QVERIFY(!item.hasStringRepresentation());
        QVERIFY(!item.hasVariantRepresentation());
        QCOMPARE(item.toString(QString()), QString());
        QCOMPARE(item.toString(TagItem::dataFormat), QString());
        QVERIFY(!item.toVariant().isValid());
        // Without an override, setValue refuses both text and numbers, in keeping with the missing
        // text and variant forms checked above.
        QVERIFY(!item.setValue(QStringLiteral("x")));
        QVERIFY(!item.setValue(1));
        QCOMPARE(int(item.dataType()), int(TagItemDataType::Other));
    }
};

BRINDLE_TEST(TestTagItemRegistry)
#include "TestTagItemRegistry.moc"
