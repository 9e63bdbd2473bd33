/*
 * Checks how an AudioTag stores, changes, compares, cleans and copies its items. Most tests build
 * a tag from a compact text with fill, run one operation and compare the text that describe makes
 * of the result, so a single string covers types, keys, values and order. Ownership is checked
 * beside that with QPointer guards and parent pointers: an item belongs to the tag that holds it
 * and is deleted when it is dropped or replaced. The last tests build or copy a tag in a worker
 * thread and expect the whole object tree to live in the main thread afterwards.
 */
#include "basalkit/progress/ThreadUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/UnknownTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <functional>

namespace {

// Returns null when no item can be created for the type or when the item refuses the value.
// Without a parent the caller owns the result, and most callers pass it straight on to a tag.
TagItem* makeItem(TagItemType type, QVariant const& value, QObject* parent = nullptr)
{
    TagItem* item = TagItem::create(type, parent);
    if (item && !item->setValue(value)) {
        // Deleting a QObject also takes it off its parent's list of children, so a refused item
        // leaves nothing behind there.
        delete item;
        return nullptr;
    }
    return item;
}

// "type=text" of an item, with the key of an unknown text field or the description of a comment
// or user-defined text: "113[TXYZ]=abc".
QString describe(TagItem const* item)
{
    // The key stays empty for the other item classes, which gives plain texts such as "104=Title".
    QString key;
    if (auto const* unknown = dynamic_cast<UnknownStringTagItem const*>(item))
        key = QStringLiteral("[%1]").arg(unknown->key);
    else if (auto const* text = dynamic_cast<UserDefinedTextTagItem const*>(item))
        key = QStringLiteral("[%1]").arg(text->description);
    else if (auto const* comment = dynamic_cast<CommentTagItem const*>(item))
        key = QStringLiteral("[%1]").arg(comment->description);
    // Key and text go into one arg() call, which fills both places at once; a percent sign
    // followed by a digit in the key is therefore not mistaken for a placeholder.
    return QStringLiteral("%1%2=%3").arg(static_cast<int>(item->type())).arg(key, item->toString(QString()));
}

// Items are joined in list order, so a comparison of the text checks the order too.
QString describe(QList<TagItem*> const& items)
{
    QStringList texts;
    for (TagItem const* item : items)
        texts.append(describe(item));
    return texts.join(QStringLiteral(", "));
}

QString describe(AudioTag const& tag)
{
    return describe(tag.tagItems());
}

// Items given as "type=text" separated by "|"; "113[key]" makes an unknown ID3v2 text field with
// that key, "121[name]" a user-defined text and "21[description]" a comment.
void fill(AudioTag& tag, QString const& items)
{
    // Skipping empty parts means that an empty text adds no items at all.
    for (QString const& entry : items.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // Only the first equals sign separates the two halves, so the text itself may contain more
        // of them.
        int const equals = entry.indexOf(QLatin1Char('='));
        QString const head = entry.left(equals);
        QString const text = entry.mid(equals + 1);
        int const bracket = head.indexOf(QLatin1Char('['));
        if (bracket >= 0) {
            // The 2 stands for the two brackets. For "113[TXYZ]" the bracket is at 3 and the size
            // is 9, so 9 - 3 - 2 = 4 letters are taken from position 4. For "21[]" the length is 0
            // and the key is empty.
            QString const key = head.mid(bracket + 1, head.size() - bracket - 2);
            int const type = head.left(bracket).toInt();
            if (type == int(TagItemType::UserDefinedText))
                tag.appendTagItem(new UserDefinedTextTagItem(text, key));
            else if (type == int(TagItemType::Comment))
                tag.appendTagItem(new CommentTagItem(text, key, QLocale::English));
            else
                tag.appendTagItem(new UnknownId3v2StringTagItem(key, text));
        } else {
            // The value is handed over as text even for numeric types. Tests that want a real
            // number in the item call makeItem with one and append the result themselves.
            tag.appendTagItem(makeItem(static_cast<TagItemType>(head.toInt()), text));
        }
    }
}

// The items become children of the given object, which deletes them later, so the static
// reordering function can be tested without a tag.
QList<TagItem*> artistItems(QStringList const& texts, QObject* parent)
{
    QList<TagItem*> items;
    for (QString const& text : texts)
        items.append(makeItem(TagItemType::Artist, text, parent));
    return items;
}

QStringList textsOf(QList<TagItem*> const& items)
{
    QStringList texts;
    for (TagItem const* item : items)
        texts.append(item->toString(QString()));
    return texts;
}

// A QSet has no fixed order; sorting the numbers makes them comparable with a written list.
QList<int> numbers(QSet<TagItemType> const& types)
{
    QList<int> result;
    for (TagItemType type : types)
        result.append(static_cast<int>(type));
    std::sort(result.begin(), result.end());
    return result;
}

// Runs the function in a thread of its own and waits for it.
void runInThread(std::function<void()> function)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(function)));
    thread->start();
    // A true result means that the function has ended, so the caller may read what it wrote
    // through captured references. A failed QVERIFY returns only from this helper, which is why
    // the callers check their result once more.
    QVERIFY(thread->wait(10000));
}

// True when the tag, its info if it has one, and its items all live in the given thread and the
// items have the tag as their parent. QObject moves children along with their parent, so an item
// with a wrong parent would stay behind in the old thread.
bool livesIn(AudioTag const* tag, QThread* thread)
{
    if (tag->thread() != thread || (tag->info() && tag->info()->thread() != thread))
        return false;
    for (TagItem const* item : tag->tagItems()) {
        if (item->thread() != thread || item->parent() != tag)
            return false;
    }
    return true;
}

} // namespace

class TestAudioTag : public QObject
{
    Q_OBJECT

private slots:
    void queries()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("104=Title|11=A|1=Album|11=|11=B"));
        tag.appendTagItem(makeItem(TagItemType::TrackNumber, 3));

        // The artist with the empty text counts like the others.
        QCOMPARE(tag.tagItemCount(TagItemType::Artist), 3);
        QCOMPARE(tag.tagItemCount(TagItemType::Genre), 0);
        QVERIFY(tag.contains(TagItemType::TrackNumber));
        QVERIFY(!tag.contains(TagItemType::Genre));
        QCOMPARE(describe(tag.tagItems(TagItemType::Artist)), QStringLiteral("11=A, 11=, 11=B"));
        // The index counts only items of the given type: artist 2 is the item at position 4 of the
        // whole tag.
        QCOMPARE(tag.tagItem(TagItemType::Artist, 2), tag.tagItems().at(4));
        // An index past the end and a negative one both give null.
        QVERIFY(!tag.tagItem(TagItemType::Artist, 3));
        QVERIFY(!tag.tagItem(TagItemType::Artist, -1));
        QCOMPARE(tag.tagString(TagItemType::Album), QStringLiteral("Album"));
        QCOMPARE(tag.tagString(TagItemType::Genre), QString());
        QCOMPARE(tag.tagStrings(TagItemType::Artist), (QStringList{"A", "", "B"}));
        QCOMPARE(tag.tagValues(TagItemType::TrackNumber), QList<QVariant>{QVariant(3)});

        QMap<TagItemType, QList<TagItem*>> const groups = tag.tagItemGroups();
        // The keys of a QMap are sorted, so the groups come by type number (1, 11, 104, 108) and
        // not in the order of the tag. Within a group the order of the tag is kept.
        QCOMPARE(groups.keys(), (QList<TagItemType>{TagItemType::Album, TagItemType::Artist, TagItemType::Title,
                                                    TagItemType::TrackNumber}));
        QCOMPARE(groups.value(TagItemType::Artist), tag.tagItems(TagItemType::Artist));
    }

    void tagStringUsesTheFormat()
    {
        AudioTag tag;
        tag.appendTagItem(makeItem(TagItemType::Rating, 0.5));
        // The same 0.5 is shown with two decimals by default, with six in the data format and with
        // three when the format is "3".
        QCOMPARE(tag.tagString(TagItemType::Rating), QStringLiteral("0.50"));
        QCOMPARE(tag.tagString(TagItemType::Rating, 0, TagItem::dataFormat), QStringLiteral("0.500000"));
        QCOMPARE(tag.tagStrings(TagItemType::Rating, QStringLiteral("3")), QStringList{"0.500"});
    }

    void appendNumberString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("items");
        QTest::newRow("number and count") << "3/12" << "108=3, 106=12";
        // The number is not checked against the count, so 13 of 12 is kept as it stands.
        QTest::newRow("number above count") << "13/12" << "108=13, 106=12";
        QTest::newRow("number only") << "7" << "108=7";
        // With nothing before the slash, the 12 is taken as the track number and not as the count.
        QTest::newRow("count only") << "/12" << "108=12";
        QTest::newRow("empty count") << "3/" << "108=3";
        QTest::newRow("backslash") << "3\\12" << "108=3, 106=12";
        QTest::newRow("slash wins") << "1\\2/3" << "108=3";
        QTest::newRow("blanks") << " 3 / 12 " << "108=3, 106=12";
        QTest::newRow("letters") << "a/b" << "";
        QTest::newRow("text") << "three" << "";
        QTest::newRow("empty") << "" << "";
        // A count of 0 or less is left out, while a track number of 0 is a value and stays, as the
        // next two rows show.
        QTest::newRow("unknown count") << "5/0" << "108=5";
        QTest::newRow("zero of zero") << "0/0" << "108=0";
        QTest::newRow("zero of twelve") << "0/12" << "108=0, 106=12";
        QTest::newRow("negative count") << "5/-1" << "108=5";
        // The negative number is dropped by itself; the count after it is still added, without a
        // number to go with it.
        QTest::newRow("negative number") << "-2/9" << "106=9";
        QTest::newRow("equal") << "4/4" << "108=4, 106=4";
    }

    void appendNumberString()
    {
        QFETCH(QString, text);
        QFETCH(QString, items);
        AudioTag tag;
        tag.appendNumberString(text, TagItemType::TrackNumber, TagItemType::TrackCount);
        QCOMPARE(describe(tag), items);
        // The items are created inside the tag's own method, so it has to make itself their
        // parent.
        for (TagItem const* item : tag.tagItems())
            QCOMPARE(item->parent(), &tag);
    }

    void artworkQueries()
    {
        AudioTag tag;
        // The pictures are chosen to differ in one respect at a time: the second front cover has
        // the type of the first but another colour, and the last item has the red picture of the
        // first but another type.
        auto* front = new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red)), ArtworkTagType::FrontCover, QString());
        auto* back = new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::blue)), ArtworkTagType::BackCover, QString());
        auto* secondFront = new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::green)), ArtworkTagType::FrontCover, QStringLiteral("x"));
        auto* other = new ArtworkTagItem(CodedImage(TestSupport::imageBytes(Qt::red)), ArtworkTagType::Other, QString());
        for (TagItem* item : QList<TagItem*>{front, back, secondFront, other})
            tag.appendTagItem(item);
        fill(tag, QStringLiteral("104=T"));

        QCOMPARE(tag.artworkTagItems(ArtworkTagType::FrontCover), (QList<ArtworkTagItem*>{front, secondFront}));
        QCOMPARE(tag.artworkTagItems(ArtworkTagType::BackCover), QList<ArtworkTagItem*>{back});
        QVERIFY(tag.artworkTagItems(ArtworkTagType::LeadArtist).isEmpty());
        // Two items are front covers, yet the type is listed once.
        QCOMPARE(tag.artworkTypes(),
                 (QList<ArtworkTagType>{ArtworkTagType::FrontCover, ArtworkTagType::BackCover, ArtworkTagType::Other}));

        // Pictures have no text: cleaning drops a copy of one, never a different picture.
        tag.appendTagItem(front->clone(nullptr));
        tag.clean();
        // Only the clone is gone. The item that shares just the type and the one that shares just
        // the picture both stay, and the first of the two equal pictures is the one kept.
        QCOMPARE(tag.tagItems(), (QList<TagItem*>{front, back, secondFront, other, tag.tagItem(TagItemType::Title)}));
    }

    void obtainNumberStrings()
    {
        AudioTag tag;
        tag.appendTagItem(makeItem(TagItemType::DiscCount, 12));
        tag.appendTagItem(makeItem(TagItemType::DiscNumber, 3));
        tag.appendTagItem(makeItem(TagItemType::DiscNumber, 4));
        // Numbers and counts are paired by their index within their own type, wherever they stand
        // in the tag. The first number gets the only count, and the second has none left and is
        // written alone.
        QCOMPARE(tag.obtainNumberStrings(TagItemType::DiscNumber, TagItemType::DiscCount), (QStringList{"3/12", "4"}));

        AudioTag countOnly;
        countOnly.appendTagItem(makeItem(TagItemType::DiscCount, 12));
        // The numbers decide how many texts there are, so a count alone gives none.
        QVERIFY(countOnly.obtainNumberStrings(TagItemType::DiscNumber, TagItemType::DiscCount).isEmpty());
    }

    // A combined artist is a text that contains other artists of the list. It moves to the front,
    // and the artists found in it follow by their position in its text.
    void reorderMultipleArtistTagItems_data()
    {
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<bool>("reordered");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("combined in the middle") << QStringList{"A", "A & B", "B"} << true << QStringList{"A & B", "A", "B"};
        QTest::newRow("no combination") << QStringList{"A", "C"} << false << QStringList{"A", "C"};
        QTest::newRow("single") << QStringList{"A"} << false << QStringList{"A"};
        // A is found at position 0 and B at 8, so A comes before B although the list has them the
        // other way round.
        QTest::newRow("order of the combined text") << QStringList{"B", "A feat. B", "A"} << true
                                                    << QStringList{"A feat. B", "A", "B"};
        // The parts are looked up without their outer blanks, but the items themselves keep them.
        QTest::newRow("trimmed parts") << QStringList{" B ", "A, B", "A "} << true << QStringList{"A, B", "A ", " B "};
        QTest::newRow("same position keeps list order") << QStringList{"A", "X", "A"} << false
                                                        << QStringList{"A", "X", "A"};
        // An empty text is found at position 0 of any text, the same position as A. The tie is
        // settled by the order in the list, so A stays before the empty one and B, found at 6,
        // comes last.
        QTest::newRow("empty part found at the start") << QStringList{"A", "", "A and B", "B"} << true
                                                       << QStringList{"A and B", "A", "", "B"};
        // The search is case-sensitive: "a" does not occur in "A & B", so that text does not count
        // as a combination.
        QTest::newRow("case counts") << QStringList{"a", "A & B", "B"} << false << QStringList{"a", "A & B", "B"};
        // The result tells whether a combined artist was found, not whether the order changed; it
        // is true here although the list stays the same.
        QTest::newRow("already first") << QStringList{"A/B", "A", "B"} << true << QStringList{"A/B", "A", "B"};
    }

    void reorderMultipleArtistTagItems()
    {
        QFETCH(QStringList, artists);
        QFETCH(bool, reordered);
        QFETCH(QStringList, expected);
        QObject parent;
        QList<TagItem*> items = artistItems(artists, &parent);
        // The list is rearranged in place; the items are neither copied nor deleted.
        QCOMPARE(AudioTag::reorderMultipleArtistTagItems(items), reordered);
        QCOMPARE(textsOf(items), expected);
    }

    void singleArtistTagItems()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("11=B|104=T|11=A feat. B|11=A"));
        // The combined artist is left out, and the others come in the order it names them, not in
        // the order of the tag.
        QCOMPARE(describe(tag.singleArtistTagItems()), QStringLiteral("11=A, 11=B"));
        // The query only picks items out; the tag keeps its own order and the combined artist.
        QCOMPARE(describe(tag), QStringLiteral("11=B, 104=T, 11=A feat. B, 11=A"));

        AudioTag separate;
        fill(separate, QStringLiteral("11=B|11=C"));
        // Without a combined artist all of them are returned in the order of the tag.
        QCOMPARE(describe(separate.singleArtistTagItems()), QStringLiteral("11=B, 11=C"));
    }

    void setTagItemsMovesTheTypeToTheEnd()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("11=A|104=T|11=B|1=Album"));
        QList<TagItem*> const artists = tag.tagItems(TagItemType::Artist);
        QPointer<TagItem> const a = artists[0];
        QPointer<TagItem> const b = artists[1];

        // The list holds the very items the tag already has. They must survive the call, so only
        // items missing from the new list may be deleted.
        tag.setTagItems(TagItemType::Artist, artists);
        QVERIFY(a && b);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 1=Album, 11=A, 11=B"));

        // Items left out are deleted; the new ones are taken over, whatever their type.
        TagItem* c = makeItem(TagItemType::Artist, QStringLiteral("C"));
        TagItem* genre = makeItem(TagItemType::Genre, QStringLiteral("Jazz"));
        // b is kept, a is missing and gets deleted, and c and the genre are new. The genre is
        // accepted although the call names the artist type.
        tag.setTagItems(TagItemType::Artist, {b, c, genre});
        QVERIFY(!a);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 1=Album, 11=B, 11=C, 48=Jazz"));
        QCOMPARE(c->parent(), &tag);
        QCOMPARE(genre->parent(), &tag);

        tag.setTagItems(TagItemType::Artist, {});
        QVERIFY(!b);
        // An empty list removes the artists only. The genre that came in with them stays, because
        // removal goes by the item's own type.
        QCOMPARE(describe(tag), QStringLiteral("104=T, 1=Album, 48=Jazz"));
    }

    void setTagItem()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("11=A|104=T|11=B"));
        QPointer<TagItem> const b = tag.tagItem(TagItemType::Artist, 1);

        // The position is counted within the type, and so is the result: artist 1 stands at
        // position 2 of the tag. The new item takes over that place and the old one is deleted.
        QCOMPARE(tag.setTagItem(makeItem(TagItemType::Artist, QStringLiteral("X")), 1), 1);
        QVERIFY(!b);
        QCOMPARE(describe(tag), QStringLiteral("11=A, 104=T, 11=X"));

        TagItem* x = tag.tagItem(TagItemType::Artist, 1);
        // Setting the item that is already there must leave it alone; deleting the old item first
        // would destroy the new one as well.
        QCOMPARE(tag.setTagItem(x, 1), 1);
        QCOMPARE(tag.tagItem(TagItemType::Artist, 1), x);

        TagItem* y = makeItem(TagItemType::Artist, QStringLiteral("Y"));
        // Index 5 is past the two artists, so the item is appended, and the result is the index it
        // really got, 2. A negative index appends as well.
        QCOMPARE(tag.setTagItem(y, 5), 2);
        QCOMPARE(y->parent(), &tag);
        QCOMPARE(tag.setTagItem(makeItem(TagItemType::Artist, QStringLiteral("Z")), -1), 3);
        // The tag has no genre yet, so index 0 of that type does not exist either and the item
        // goes to the end.
        QCOMPARE(tag.setTagItem(makeItem(TagItemType::Genre, QStringLiteral("G")), 0), 0);
        QCOMPARE(describe(tag), QStringLiteral("11=A, 104=T, 11=X, 11=Y, 11=Z, 48=G"));
    }

    void setTagValue()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("104=T"));
        tag.appendTagItem(makeItem(TagItemType::TrackNumber, 3));
        // The text "12" can be read as a number and replaces the 3 in its place.
        QCOMPARE(tag.setTagValue(TagItemType::TrackNumber, QStringLiteral("12"), 0), 0);
        // A refused value gives -1 and leaves the existing item as it is, which the final
        // comparison confirms with 108=12.
        QCOMPARE(tag.setTagValue(TagItemType::TrackNumber, QStringLiteral("abc"), 0), -1);
        QCOMPARE(tag.setTagValue(TagItemType::TrackNumber, 4, 7), 1);
        // No item can be made for this type number, which is reported like a refused value.
        QCOMPARE(tag.setTagValue(static_cast<TagItemType>(126), 4, 0), -1);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 108=12, 108=4"));
    }

    void setTagValues()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("104=T"));
        tag.appendTagItem(makeItem(TagItemType::TrackNumber, 3));
        tag.appendTagItem(makeItem(TagItemType::Genre, QStringLiteral("Jazz")));
        QPointer<TagItem> const three = tag.tagItem(TagItemType::TrackNumber);

        // One refused value changes nothing.
        QVERIFY(!tag.setTagValues(TagItemType::TrackNumber, {1, QStringLiteral("x"), 2}));
        // The 1 before the refused text would have been fine, but the old item must neither be
        // replaced nor deleted unless all values are accepted.
        QVERIFY(three);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 108=3, 48=Jazz"));
        // The items made for the refused values are gone again.
        QCOMPARE(tag.children().size(), tag.tagItems().size());

        QVERIFY(tag.setTagValues(TagItemType::TrackNumber, {1, QStringLiteral("2")}));
        QVERIFY(!three);
        // The new items go to the end, behind the genre, rather than to the place of the old one.
        QCOMPARE(describe(tag), QStringLiteral("104=T, 48=Jazz, 108=1, 108=2"));

        // Without all or nothing the refused values are skipped.
        QVERIFY(tag.setTagValues(TagItemType::TrackNumber, {QStringLiteral("x"), 5}, false));
        QCOMPARE(describe(tag), QStringLiteral("104=T, 48=Jazz, 108=5"));

        // An empty list counts as a success and removes the items of the type.
        QVERIFY(tag.setTagValues(TagItemType::TrackNumber, {}));
        QCOMPARE(describe(tag), QStringLiteral("104=T, 48=Jazz"));
        QVERIFY(!tag.setTagValues(static_cast<TagItemType>(-1), {1}));
    }

    void removeAndTakeItems()
    {
        AudioTag tag;
        fill(tag, QStringLiteral("11=A|104=T|11=B"));
        QPointer<TagItem> const a = tag.tagItem(TagItemType::Artist);
        tag.removeTagItems(TagItemType::Artist);
        QVERIFY(!a);
        QCOMPARE(describe(tag), QStringLiteral("104=T"));

        AudioTag other;
        // The other tag gets an info so that the test can see that only the items move and the
        // info stays where it is.
        other.setInfo(new TagInfo);
        fill(other, QStringLiteral("1=Album|11=C"));
        // The items are appended behind those already here, in their old order, and change their
        // parent. They are moved, not copied, which leaves the other tag empty.
        tag.takeTagItemsFrom(&other);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 1=Album, 11=C"));
        QVERIFY(other.tagItems().isEmpty());
        QVERIFY(other.info());
        for (TagItem const* item : tag.tagItems())
            QCOMPARE(item->parent(), &tag);
        // Taking from itself must neither lose nor double the items.
        tag.takeTagItemsFrom(&tag);
        QCOMPARE(tag.tagItems().size(), 3);

        // Deleted by pointer and from a position on; the others keep their order.
        fill(tag, QStringLiteral("11=D|48=Jazz"));
        QPointer<TagItem> const album = tag.tagItem(TagItemType::Album);
        QPointer<TagItem> const jazz = tag.tagItem(TagItemType::Genre);
        // The tag now holds 104, 1, 11=C, 11=D and 48, so the two deleted items are not neighbours
        // and the ones around them have to close up in order.
        tag.deleteTagItems({album.data(), jazz.data()});
        QVERIFY(!album && !jazz);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 11=C, 11=D"));
        QPointer<TagItem> const d = tag.tagItem(TagItemType::Artist, 1);
        // The position counts over the whole tag, whatever the type: both artists go and only the
        // title at position 0 is left.
        tag.deleteTagItemsFrom(1);
        QVERIFY(!d);
        QCOMPARE(describe(tag), QStringLiteral("104=T"));
        // A position past the end deletes nothing.
        tag.deleteTagItemsFrom(5);
        // This tag never had an info, so the title is its only child; a higher number would mean
        // that a removed item was still attached.
        QCOMPARE(tag.children().size(), 1);
    }

    void setInfo()
    {
        AudioTag tag;
        QPointer<TagInfo> const first = new TagInfo;
        tag.setInfo(first);
        QCOMPARE(first->parent(), &tag);
        // Setting the same info again must not delete it, although a different one would replace
        // and delete it.
        tag.setInfo(first);
        QVERIFY(first);

        auto* second = new TagInfo;
        tag.setInfo(second);
        QVERIFY(!first);
        QCOMPARE(tag.info(), second);
        tag.setInfo(nullptr);
        QVERIFY(!tag.info());
        // Null removes the info and deletes it too, so no child is left.
        QVERIFY(tag.children().isEmpty());
    }

    void removeDuplicateTagItems()
    {
        AudioTag tag;
        // Equal means the same type, key and exact text. Three of the nine items go: the second
        // and third plain 104=T and the second [TXYZ]. The title with a blank at its end stays, as
        // nothing is trimmed here.
        fill(tag, QStringLiteral("104=T|11=A|104=T|1=T|104=T |104=T|113[TXYZ]=T|113[TABC]=T|113[TXYZ]=T"));
        QPointer<TagItem> const first = tag.tagItems().first();
        tag.removeDuplicateTagItems();
        QCOMPARE(describe(tag), QStringLiteral("104=T, 11=A, 1=T, 104=T , 113[TXYZ]=T, 113[TABC]=T"));
        // The first of the equal items is the one kept, with its object unchanged, so pointers to
        // it remain valid.
        QCOMPARE(tag.tagItems().first(), first.data());
    }

    // The rows give the tag before and after clean(), in the notation of fill and describe.
    // Together they cover trimming, dropping empty items, near-equal texts, cut texts and the
    // order of artists.
    void clean_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("trimmed") << "104= Title \t" << "104=Title";
        // Braces go from the ends of identifier types only, even when just one of the pair is
        // there, as in types 12 and 3. A title may have braces of its own and keeps them.
        QTest::newRow("identifier braces")
            << "107={0a1b2c3d-0000-4000-8000-000000000001}|5= {abc} |104={T}|12={x|3=x}"
            << "107=0a1b2c3d-0000-4000-8000-000000000001, 5=abc, 104={T}, 12=x, 3=x";
        QTest::newRow("identifier braces only once") << "90={{x}}" << "90={x}";
        QTest::newRow("empty after trimming") << "104=   |1=Album|48=" << "1=Album";
        // The two texts are equal only after trimming, so trimming has to come before the search
        // for duplicates.
        QTest::newRow("duplicates") << "48=Jazz|48=Jazz |1=A" << "48=Jazz, 1=A";
        QTest::newRow("case and spacing") << "11=Abc Def|11=abc def" << "11=Abc Def";
        // Texts that differ only in case, spacing or punctuation count as one value. The longer
        // one is kept, even if it comes later.
        QTest::newRow("punctuation") << "48=RB|48=R/B" << "48=R/B";
        QTest::newRow("equally long: the first stays") << "48=R-B|48=R/B" << "48=R-B";
        // Texts are compared only with items of the same type, so a title and an album may be
        // alike.
        QTest::newRow("other kinds untouched") << "104=Abc|1=abc" << "104=Abc, 1=abc";
        // The shorter spelling of a number gives way to the longer one.
        QTest::newRow("numeric truncation") << "20=7|20=07" << "20=07";
        QTest::newRow("cut text") << "104=A rather long title that|104=A rather long title that goes on and on"
                                  << "104=A rather long title that goes on and on";
        // An ID3v1 field of 30 (28) bytes holds fewer letters of text that UTF-8 stores in two to
        // four bytes each.
        QTest::newRow("cut to 30 bytes of UTF-8, three bytes a letter")
            << QString::fromUtf8("104=夜の歌と古い街の灯り|104=夜の歌と古い街の灯りと風")
            << QString::fromUtf8("104=夜の歌と古い街の灯りと風");
        // Fourteen letters of two bytes and two blanks of one byte make exactly 30 bytes.
        QTest::newRow("cut to 30 bytes of UTF-8, two bytes a letter")
            << QString::fromUtf8("21[]=Ночная песня над|21[]=Ночная песня над старым городом")
            << QString::fromUtf8("21[]=Ночная песня над старым городом");
        // Seven signs of four bytes make 28 bytes. An eighth would need 32 and no longer fit into
        // 30, so a cut text can end a little below the limit.
        QTest::newRow("cut to 28 bytes of UTF-8, four bytes a letter")
            << QString::fromUtf8("104=𝄞𝄞𝄞𝄞𝄞𝄞𝄞|104=𝄞𝄞𝄞𝄞𝄞𝄞𝄞𝄞")
            << QString::fromUtf8("104=𝄞𝄞𝄞𝄞𝄞𝄞𝄞𝄞");
        // Three letters are 9 bytes, far less than a full field, so the text does not look cut off
        // and is kept beside the longer one.
        QTest::newRow("short beginning of a UTF-8 text is a value of its own")
            << QString::fromUtf8("104=夜の歌|104=夜の歌と古い街の灯りと風")
            << QString::fromUtf8("104=夜の歌, 104=夜の歌と古い街の灯りと風");
        // Putting the artists in order also moves them behind the other items, so the title comes
        // first afterwards.
        QTest::newRow("combined artist first") << "11=A|104=T|11=A & B|11=B" << "104=T, 11=A & B, 11=A, 11=B";
        // Unknown fields share one type number, so the key has to be compared as well; otherwise
        // two of these three would be lost.
        QTest::newRow("distinct fields sharing a value")
            << "113[TDTG]=1|113[TXYZ]=1|113[TABC]=1 " << "113[TDTG]=1, 113[TXYZ]=1, 113[TABC]=1";
        QTest::newRow("distinct fields, near-identical values")
            << "113[TXYZ]=Abc Def|113[TABC]=abc def" << "113[TXYZ]=Abc Def, 113[TABC]=abc def";
        QTest::newRow("distinct fields, number and its truncation") << "113[TXYZ]=7|113[TABC]=07"
                                                                     << "113[TXYZ]=7, 113[TABC]=07";
        QTest::newRow("user-defined texts of distinct names")
            << "121[DISCTOTAL]=1|121[TOTALDISCS]=1|121[CATALOG]=7|121[LABELNO]=07"
            << "121[DISCTOTAL]=1, 121[TOTALDISCS]=1, 121[CATALOG]=7, 121[LABELNO]=07";
        // Under one name the rules for near-equal texts apply again, and the longer "Calm!" wins.
        QTest::newRow("user-defined texts of one name") << "121[MOOD]=calm|121[MOOD]=Calm!" << "121[MOOD]=Calm!";
        QTest::newRow("comments of distinct descriptions") << "21[]=Nice one|21[note]=nice one"
                                                           << "21[]=Nice one, 21[note]=nice one";
        // The first [TXYZ] is dropped for the longer one at the end, which keeps its own place
        // behind [TABC].
        QTest::newRow("one field, near-identical values") << "113[TXYZ]=ab|113[TABC]=x|113[TXYZ]=A.B."
                                                          << "113[TABC]=x, 113[TXYZ]=A.B.";
        QTest::newRow("one field, number and its truncation") << "113[TXYZ]=7|113[TXYZ]=07" << "113[TXYZ]=07";
    }

    void clean()
    {
        QFETCH(QString, items);
        QFETCH(QString, cleaned);
        AudioTag tag;
        fill(tag, items);
        tag.clean();
        QCOMPARE(describe(tag), cleaned);
    }

    // Two notes of one field, the first a cut copy of the second: dropped when exact, and when
    // changed only within the fuzzy limit. Texts of a million letters are compared in linear time (a
    // table over every pair of letters would take hours).
    void cleanLongTexts_data()
    {
        // The length is that of the cut text, and the last column is the number of items expected
        // to be left.
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("left");
        int const limit = StringTagItem::fuzzyTruncationLimit;
        QTest::newRow("at the limit, changed") << limit << true << 1;
        // One letter more than the limit and changed letters are no longer forgiven, so both texts
        // stay.
        QTest::newRow("over the limit, changed") << limit + 1 << true << 2;
        // An exact beginning is recognised at any length, as this takes only a single pass over
        // the text.
        QTest::newRow("a million letters, cut") << 1000000 << false << 1;
        QTest::newRow("a million letters, changed") << 1000000 << true << 2;
    }

    void cleanLongTexts()
    {
        QFETCH(int, length);
        QFETCH(bool, changed);
        QFETCH(int, left);
        // The fixed seed gives the same letters in every run, so a failure can be repeated.
        QRandomGenerator random(17);
        QString full(length + 1000, Qt::Uninitialized);
        for (QChar& c : full)
            c = QChar('a' + random.bounded(26));
        QString cut = full.left(length);
        if (changed) {
            // One letter in a hundred is changed, starting at index 50. An "a" becomes "b" and any
            // other letter becomes "a", so each step makes a real difference.
            for (int i = 50; i < cut.size(); i += 100)
                cut[i] = cut.at(i) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
        }
        AudioTag tag;
        tag.appendTagItem(new CommentTagItem(cut, QString(), QLocale::English));
        tag.appendTagItem(new CommentTagItem(full, QString(), QLocale::English));
        tag.clean();
        QCOMPARE(tag.tagItems().size(), left);
        // The full text has to be the last item in all rows; where only one is left, this shows
        // that the cut copy was the one dropped.
        QCOMPARE(static_cast<StringTagItem const*>(tag.tagItems().last())->value().size(), full.size());
    }

    void cleanKeepsOtherValueKinds()
    {
        AudioTag tag;
        tag.appendTagItem(makeItem(TagItemType::ReleaseDate, QStringLiteral("2021")));
        tag.appendTagItem(makeItem(TagItemType::ReleaseDate, QStringLiteral("2021-05-03")));
        tag.appendTagItem(makeItem(TagItemType::TrackNumber, 0));
        // The second zero goes as a duplicate of the first, which leaves one.
        tag.appendTagItem(makeItem(TagItemType::TrackNumber, 0));
        tag.appendTagItem(TagItem::create(TagItemType::UnknownId3v2Data, nullptr));
        tag.clean();
        // The year alone is a truncation of the full date; 0 is never empty; no bytes are.
        QCOMPARE(describe(tag), QStringLiteral("94=2021-05-03, 108=0"));
    }

    void truncationPassSkipsLargeGroups_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("left");
        // With up to 100 items of a type the "7" gives way to "007", so one is missing. With 101
        // the comparison for cut texts is left out and both stay.
        QTest::newRow("100 items") << 100 << 99;
        QTest::newRow("101 items") << 101 << 101;
    }

    void truncationPassSkipsLargeGroups()
    {
        QFETCH(int, count);
        QFETCH(int, left);
        // Texts that differ in their letters, the first a truncation of the second.
        AudioTag tag;
        tag.appendTagItem(makeItem(TagItemType::Title, QStringLiteral("7")));
        tag.appendTagItem(makeItem(TagItemType::Title, QStringLiteral("007")));
        // Counting starts at 2 because two titles are already there. The "x" at the end keeps a
        // text such as "t2x" from being the beginning of "t20x", so these titles never give way to
        // each other.
        for (int i = 2; i < count; ++i)
            tag.appendTagItem(makeItem(TagItemType::Title, QStringLiteral("t%1x").arg(i)));
        tag.clean();
        QCOMPARE(tag.tagItems().size(), left);
    }

    void differentTagItemTypes()
    {
        AudioTag a;
        fill(a, QStringLiteral("104=T|11=A|11=B|1=Album"));
        AudioTag b;
        fill(b, QStringLiteral("1=Album|11=B|11=A|104=T|48=Jazz"));
        // The genre exists in one tag only, and the artists come in a different order. Title and
        // album have merely moved among the other types, which does not count.
        QCOMPARE(numbers(AudioTag::differentTagItemTypes(&a, &b)), (QList<int>{11, 48}));
        // A missing tag is treated like one without items, so all types of the other tag differ,
        // whichever side is null.
        QCOMPARE(numbers(AudioTag::differentTagItemTypes(nullptr, &a)), (QList<int>{1, 11, 104}));
        QCOMPARE(numbers(AudioTag::differentTagItemTypes(&a, nullptr)), (QList<int>{1, 11, 104}));
        QVERIFY(AudioTag::differentTagItemTypes(nullptr, nullptr).isEmpty());
        // As many items: the same types in another order, and the artists' order swapped.
        AudioTag moved;
        fill(moved, QStringLiteral("1=Album|104=T|11=A|11=B"));
        QVERIFY(AudioTag::differentTagItemTypes(&a, &moved).isEmpty());
        AudioTag swapped;
        fill(swapped, QStringLiteral("104=T|11=B|11=A|1=Album"));
        QCOMPARE(numbers(AudioTag::differentTagItemTypes(&a, &swapped)), QList<int>{11});

        std::unique_ptr<AudioTag> const copy(a.clone(nullptr));
        QVERIFY(AudioTag::differentTagItemTypes(&a, copy.get()).isEmpty());
        // The change is made on the copy alone, so it also shows that the two tags do not share
        // their items.
        copy->tagItem(TagItemType::Title)->setValue(QStringLiteral("U"));
        QCOMPARE(numbers(AudioTag::differentTagItemTypes(&a, copy.get())), QList<int>{104});
    }

    void cloneIsDeep()
    {
        QObject parent;
        AudioTag tag;
        auto* info = new TagInfo;
        info->setTagType(AudioTagType::Id3v2);
        info->setOffset(0);
        info->setInfo(TagInfoType::Version, 4);
        tag.setInfo(info);
        fill(tag, QStringLiteral("104=T|113[TXYZ]=abc|11=A"));

        AudioTag* copy = tag.clone(&parent);
        QCOMPARE(copy->parent(), &parent);
        QVERIFY(copy->info() && copy->info() != info);
        QCOMPARE(copy->info()->parent(), copy);
        // The info is another object with equal content, so the maps are compared and not the
        // pointers.
        QCOMPARE(copy->info()->infoMap(), info->infoMap());
        QCOMPARE(describe(*copy), describe(tag));
        for (int i = 0; i < tag.tagItems().size(); ++i) {
            QVERIFY(copy->tagItems()[i] != tag.tagItems()[i]);
            QCOMPARE(copy->tagItems()[i]->parent(), copy);
        }

        // The copy is changed in three ways, a new value, removed items and another offset, to
        // prove that none of them reaches the original.
        copy->tagItem(TagItemType::Title)->setValue(QStringLiteral("U"));
        copy->removeTagItems(TagItemType::Artist);
        copy->info()->setOffset(5);
        QCOMPARE(describe(tag), QStringLiteral("104=T, 113[TXYZ]=abc, 11=A"));
        QCOMPARE(info->offset(), 0LL);

        AudioTag bare;
        std::unique_ptr<AudioTag> const bareCopy(bare.clone(nullptr));
        // A tag without an info gives a copy without one; no empty info is made up for it.
        QVERIFY(!bareCopy->info());
        QVERIFY(!bareCopy->parent());
    }

    // A tag built and cleaned in a worker thread is handed to an object of the main thread.
    void handsATagFromAWorkerThread()
    {
        // The holder is created here and so lives in the main thread, while the tag and its items
        // start out in the worker.
        QObject holder;
        QPointer<AudioTag> built;
        runInThread([&holder, &built] {
            auto* tag = new AudioTag;
            auto* info = new TagInfo;
            info->setTagType(AudioTagType::Ape);
            tag->setInfo(info);
            fill(*tag, QStringLiteral("104= Title |11=A|11=A & B|11=B|48=Jazz|48=jazz"));
            tag->appendNumberString(QStringLiteral("3/12"), TagItemType::TrackNumber, TagItemType::TrackCount);
            tag->clean();
            // QObject::setParent does not accept a parent from another thread, so the tag is
            // handed over through this helper. It comes after all work on the tag, which belongs
            // to the main thread from here on.
            ThreadUtil::setParent(tag, &holder);
            built = tag;
        });
        QVERIFY(built);
        QCOMPARE(built->parent(), &holder);
        QVERIFY(livesIn(built, QThread::currentThread()));
        // The title is trimmed and "jazz" goes as a near-equal of "Jazz". The artists move behind
        // the track number and count, with the combined one first.
        QCOMPARE(describe(*built), QStringLiteral("104=Title, 48=Jazz, 108=3, 106=12, 11=A & B, 11=A, 11=B"));

        // Edits in the main thread delete the dropped items here.
        QPointer<TagItem> const genre = built->tagItem(TagItemType::Genre);
        built->removeTagItems(TagItemType::Genre);
        // The pointer is null right away, without an event loop having run, so the item is deleted
        // at once and not later.
        QVERIFY(!genre);
    }

    // A worker thread makes a copy for a parent of the main thread.
    void clonesForAnotherThread()
    {
        QObject holder;
        AudioTag source;
        source.setInfo(new TagInfo);
        fill(source, QStringLiteral("104=T|11=A"));
        AudioTag* copy = nullptr;
        // The worker only reads the source, and the main thread waits meanwhile, so the two never
        // use it at the same time. The copy is made in the worker but has to end up in the thread
        // of its parent.
        runInThread([&] { copy = source.clone(&holder); });
        QVERIFY(copy);
        QCOMPARE(copy->parent(), &holder);
        QVERIFY(livesIn(copy, QThread::currentThread()));
        QCOMPARE(describe(*copy), QStringLiteral("104=T, 11=A"));
    }
};

BRINDLE_TEST(TestAudioTag)
#include "TestAudioTag.moc"
