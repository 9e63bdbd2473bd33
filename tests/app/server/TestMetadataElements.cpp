/*
 * Runs the metadata part of the server protocol on small XML snippets and one recorded answer, and
 * compares the outcome as text. Numeric keys are mapped to kinds of tag items; one reader builds
 * items from a node's own values, another copies items of a parent node, and an overload merges
 * both into an existing AudioTag. The writer goes the opposite way, from values to elements. Items
 * belong to the QObject or tag they are read for, and many checks are about that ownership.
 * Settings are shared by the process, so cleanup() removes the ones that tests change.
 */
#include "tests/support/TestSupport.h"

#include "app/identification/IdMainHandler.h"
#include "app/server/DbAlbumImage.h"
#include "app/server/MetadataApiCall.h"
#include "app/server/ServerApi.h"
#include "app/server/TrackLookupApiCall.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/LogEvent.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"
#include "tests/support/PartialDates.h"

#include <QtTest/QtTest>

using MetadataKey = ServerApi::MetadataKey;
using ItemMap = QMap<TagItemType, QList<TagItem*>>;

namespace {

// One line per item, in map order: "kind:value", involved people as [performer:role=name;...],
// links and texts as description=value.
QString describeMetadataItem(TagItem const* item)
{
    // The special classes are tried first because they carry more than a plain value; anything
    // else falls through to toString(). The number in front is the item kind, not the protocol
    // key: a title is read from key 140 and appears as 104.
    QString const kind = QString::number(int(item->type())) + QLatin1Char(':');
    if (auto const* people = dynamic_cast<InvolvedPeopleListTagItem const*>(item)) {
        QStringList parts;
        // The role comes from the person and not from the item, so one list can mix them. The flag
        // shows as 1 or 0: "1:guitar=Ben Roe: Jr".
        for (InvolvedPeopleListTagItem::InvolvedPerson const& person : people->people)
            parts << QStringLiteral("%1:%2=%3").arg(int(person.musician)).arg(person.role, person.name);
        return kind + QLatin1Char('[') + parts.join(QLatin1Char(';')) + QLatin1Char(']');
    }
    if (auto const* link = dynamic_cast<UserDefinedLinkTagItem const*>(item))
        return kind + link->description + QLatin1Char('=') + link->toString(TagItem::dataFormat);
    if (auto const* text = dynamic_cast<UserDefinedTextTagItem const*>(item))
        return kind + text->description + QLatin1Char('=') + text->toString(TagItem::dataFormat);
    // Pictures are represented by their description alone; their data doesn't appear in the line.
    if (auto const* artwork = dynamic_cast<ArtworkTagItem const*>(item))
        return kind + artwork->description;
    return kind + item->toString(TagItem::dataFormat);
}

// QMap iterates in key order, so kinds appear by ascending number whatever the order of the
// elements, while items of one kind keep their list order. An empty map gives an empty string.
QString describeMetadataItems(ItemMap const& items)
{
    QStringList lines;
    for (QList<TagItem*> const& list : items) {
        for (TagItem const* item : list)
            lines << describeMetadataItem(item);
    }
    return lines.join(QStringLiteral(" | "));
}

QString describeMetadataTag(AudioTag const& tag)
{
    return describeMetadataItems(tag.tagItemGroups());
}

// A node "n" holding the elements given as text.
QDomElement metadataNode(QDomDocument& document, QString const& children)
{
    // The document is handed back through the parameter because DOM elements merely refer to the
    // document's tree. The caller has to keep it for as long as it uses the returned node.
    QString const text = QStringLiteral("<n>") + children + QStringLiteral("</n>");
    document = XmlUtil::createDocumentFromByteArray_E(text.toUtf8());
    return document.documentElement();
}

// The element and what lies below it as XML with the attributes in name order (the DOM keeps no
// order of its own).
QString canonicalMetadataXml(QDomElement const& element)
{
    // Builds one comparable string by recursion over child elements. Text nodes are not included,
    // so this suits elements that hold their data in attributes. Values are put in single quotes,
    // which keeps the expected strings in the tests free of escapes.
    QStringList attributes;
    QDomNamedNodeMap const map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        QDomAttr const attribute = map.item(i).toAttr();
        attributes << QStringLiteral(" %1='%2'").arg(attribute.name(), attribute.value());
    }
    // Each string starts with a blank and the attribute name, so a plain text sort puts h before i
    // before w.
    attributes.sort();
    QString children;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children += canonicalMetadataXml(child);
    QString const open = QLatin1Char('<') + element.tagName() + attributes.join(QString());
    return children.isEmpty() ? open + QStringLiteral("/>") : open + QLatin1Char('>') + children + QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

// Leaves out the events with executedId and keeps the rest in order, repeats included, so that a
// test can list exactly the problems it expects.
QList<unsigned int> loggedIds(BufferedLogger const& logger)
{
    QList<unsigned int> ids;
    for (LogEvent const& event : logger.events()) {
        if (event.id() != ServerApiCall::executedId)
            ids << event.id();
    }
    return ids;
}

// Gives the direct children as "tag=text"; grandchildren show up merely through the text of their
// parent element.
QStringList childElementTexts(QDomElement const& element)
{
    QStringList names;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.tagName() + QLatin1Char('=') + child.text();
    return names;
}

// A metadata call that knows pictures of the user's files by identifier.
class LocalArtworkCall : public MetadataApiCall
{
public:
    // The base class calls lookupLocalArtwork() while it reads picture elements, and this override
    // answers from a plain map. execute_E() does nothing, so tests feed the nodes in directly and
    // no request is sent.
    LocalArtworkCall() : MetadataApiCall(QStringLiteral("677aff2d")) {}
    void execute_E(CombinedProgressObject*) override {}
    ArtworkTagItem const* lookupLocalArtwork(QString const& identifier) const override
    {
        // QMap::value() returns a null pointer for an identifier that was never inserted, which
        // stands for a picture the user's files don't have.
        return pictures.value(identifier);
    }
    // The pointers are borrowed: whoever fills the map keeps the pictures alive while the call is
    // in use.
    QMap<QString, ArtworkTagItem const*> pictures;
};

// The smallest concrete call, for tests that need the readers, the writer or the request document
// but no local pictures.
class PlainMetadataCall : public MetadataApiCall
{
public:
    PlainMetadataCall() : MetadataApiCall(QStringLiteral("251c1a89")) {}
    void execute_E(CombinedProgressObject*) override {}
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope and before the tests
// that use the type as a table column.
Q_DECLARE_METATYPE(QList<unsigned int>)

// The protocol's tag values: the key space, the readers, the merge into a tag and the writer.
class TestMetadataElements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        // The calls take their values from the settings, and settingsSent() compares against the
        // defaults loaded here. The removal in cleanup() also counts on them as the state to fall
        // back to.
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(QStringLiteral(":/settings/defaults.xml"));
    }

    void cleanup()
    {
        // Qt Test runs cleanup() after each row of a table too, so a value set for one row can't
        // reach the next, even when a comparison fails halfway through a test.
        for (QString const& key : {MetadataApiCall::datePrecisionSetting, MetadataApiCall::artistNameFormatSetting,
                                   MetadataApiCall::localizeArtistNamesSetting,
                                   MetadataApiCall::removeContributingArtistNamesSetting})
            Settings::remove(key);
    }

    void keyMaps()
    {
        QMap<MetadataKey, TagItemType> const& keys = ServerApi::keyToItemMap();
        // Together the three checks show that the keys have no gaps: 156 distinct keys from 0 to
        // 155 must be all the numbers in between.
        QCOMPARE(keys.size(), 156);
        QCOMPARE(keys.firstKey(), MetadataKey(0));
        QCOMPARE(keys.lastKey(), MetadataKey(155));
        QList<QPair<int, TagItemType>> const examples = {
            {0, TagItemType::AcoustId},     {1, TagItemType::Album},          {14, TagItemType::Artist},
            {16, TagItemType::ArtistSortName}, {19, TagItemType::Artwork},    {41, TagItemType::DiscNumber},
            {60, TagItemType::Fingerprint}, {62, TagItemType::Genre},         {105, TagItemType::PlayDuration},
            {124, TagItemType::ReleaseDate}, {140, TagItemType::Title},       {144, TagItemType::TrackNumber},
            {154, TagItemType::Writer},     {6, TagItemType::AlbumSortName},  {142, TagItemType::TrackCount},
            {39, TagItemType::DiscCount},   {98, TagItemType::PartOfCompilation}, {13, TagItemType::InvolvedPeopleList},
            {66, TagItemType::InvolvedPeopleList}, {68, TagItemType::InvolvedPeopleList},
            {145, TagItemType::InvolvedPeopleList}, {146, TagItemType::UserDefinedLink},
            {155, TagItemType::UserDefinedLink}, {24, TagItemType::UserDefinedLink},
            {147, TagItemType::UserDefinedText}};
        for (auto const& example : examples)
            QCOMPARE(ServerApi::tagItemType(MetadataKey(example.first)), example.second);
        // Numbers outside the map give a fixed "no kind" value. The readers depend on this to
        // recognise keys they don't know.
        for (int const key : {156, -1, 1000})
            QCOMPARE(ServerApi::tagItemType(MetadataKey(key)), ServerApi::noTagItemType);

        // The kinds of one key each map back to it; the kinds of several keys to their last.
        QMap<TagItemType, MetadataKey> const& items = ServerApi::itemToKeyMap();
        // People, for instance, can be reached from 13, 66, 68 and 145, and going back gives 145.
        // The way from key to kind and back is therefore not lossless for such kinds.
        QCOMPARE(ServerApi::metadataKey(TagItemType::InvolvedPeopleList), MetadataKey(145));
        QCOMPARE(ServerApi::metadataKey(TagItemType::UserDefinedLink), MetadataKey(155));
        QCOMPARE(ServerApi::metadataKey(TagItemType::UserDefinedText), MetadataKey(147));
        QCOMPARE(ServerApi::metadataKey(TagItemType::Artwork), MetadataKey(19));
        for (int type = 0; type <= 125; ++type) {
            // Kind 33 and the eleven kinds from 109 to 119 have no key, which leaves 114 of the
            // 126 numbers tried here with one. A new kind or key has to be reflected in this
            // condition.
            bool const without = type == 33 || (type >= 109 && type <= 119);
            QCOMPARE(items.contains(TagItemType(type)), !without);
            if (without)
                QCOMPARE(ServerApi::metadataKey(TagItemType(type)), MetadataKey::None);
        }
        int roles = 0;
        int links = 0;
        for (auto i = keys.constBegin(); i != keys.constEnd(); ++i) {
            QString const label = ServerApi::keyLabel(i.key());
            // Keys without a label of their own are passed over. The labels that exist must be
            // lower case, and they are counted for people and for links.
            if (label.isEmpty())
                continue;
            QCOMPARE(label, label.toLower());
            if (i.value() == TagItemType::InvolvedPeopleList)
                ++roles;
            else if (i.value() == TagItemType::UserDefinedLink)
                ++links;
        }
        QCOMPARE(roles, 20);
        QCOMPARE(links, 21);
        QCOMPARE(ServerApi::keyLabel(MetadataKey(151)), QStringLiteral("wikipedia.org"));
    }

    void getKeyValuePair_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // The role is fixed by key 13, so the colon in the value is part of the name and nothing
        // is split off.
        QTest::newRow("role") << 13 << "A: B" << "art director" << "A: B";
        // For key 66 the label comes from the value itself. It ends at the first colon; later
        // colons belong to the name.
        QTest::newRow("instrument") << 66 << "cello:Ida:Nash" << "cello" << "Ida:Nash";
        // Without a colon the whole value is the name and the label stays empty, so the person
        // isn't lost.
        QTest::newRow("person without colon") << 68 << "Ida Nash" << "" << "Ida Nash";
        QTest::newRow("labelled link, leading colon") << 146 << ":http://a.example" << "" << "http://a.example";
        QTest::newRow("labelled text") << 147 << "mood:calm" << "mood" << "calm";
        QTest::newRow("plain key") << 140 << "a:b" << "" << "a:b";
    }

    void getKeyValuePair()
    {
        QFETCH(int, key);
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QPair<QString, QString> const pair = ServerApi::getKeyValuePair(MetadataKey(key), value);
        QCOMPARE(pair.first, label);
        QCOMPARE(pair.second, text);
    }

    void settingsSent()
    {
        // Both classes declare constants for the same settings. If one pair drifted apart, a call
        // would read a different setting than the one IdMainHandler refers to.
        QCOMPARE(MetadataApiCall::originalReleaseDateSetting, IdMainHandler::originalReleaseDateSetting);
        QCOMPARE(MetadataApiCall::localizeArtistNamesSetting, IdMainHandler::localizeArtistNamesSetting);
        QCOMPARE(MetadataApiCall::localizeSpecialArtistNamesSetting, IdMainHandler::localizeSpecialArtistNamesSetting);
        QCOMPARE(MetadataApiCall::artistNameFormatSetting, IdMainHandler::artistNameFormatSetting);
        QCOMPARE(MetadataApiCall::sortableArtistNameFormatSetting, IdMainHandler::sortableArtistNameFormatSetting);
        QCOMPARE(MetadataApiCall::standardizeArtistNameChangesSetting,
                 IdMainHandler::standardizeArtistNameChangesSetting);
        QCOMPARE(MetadataApiCall::removeContributingArtistNamesSetting,
                 IdMainHandler::removeContributingArtistNamesSetting);
        QCOMPARE(MetadataApiCall::considerPreferredCountrySetting, IdMainHandler::considerPreferredCountrySetting);
        QCOMPARE(MetadataApiCall::datePrecisionSetting, IdMainHandler::datePrecisionSetting);

        // The call and its document end with the lambda, and a DOM tree is deleted together with
        // its document. The clone is what survives as a tree of its own.
        QDomElement const settings = [] {
            PlainMetadataCall call;
            return call.requestDocument().documentElement().firstChildElement(QStringLiteral("s")).cloneNode().toElement();
        }();
        // mid(1) drops the first child, ploc, whose value this test doesn't fix; further down it
        // is checked by name alone.
        QStringList const defaults = childElementTexts(settings).mid(1);
        QCOMPARE(defaults, QStringList({"ord=1", "lan=1", "lsan=1", "anf=0", "sanf=1", "sanc=0", "rcan=0", "cpc=1"}));

        // An empty value leaves the element out instead of sending it empty, so anf is missing
        // from the second list. The two switches are sent as 0 and 1: lan=0 and rcan=1.
        Settings::setValue(MetadataApiCall::artistNameFormatSetting, QString());
        Settings::setValue(MetadataApiCall::localizeArtistNamesSetting, false);
        Settings::setValue(MetadataApiCall::removeContributingArtistNamesSetting, true);
        PlainMetadataCall changed;
        // No clone is needed this time, since the call lives until the end of the function.
        QStringList const names =
            childElementTexts(changed.requestDocument().documentElement().firstChildElement(QStringLiteral("s")));
        QCOMPARE(names.first().section(QLatin1Char('='), 0, 0), QStringLiteral("ploc"));
        QCOMPARE(names.mid(1), QStringList({"ord=1", "lan=0", "lsan=1", "sanf=1", "sanc=0", "rcan=1", "cpc=1"}));
    }

    void readOwnValues_data()
    {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QList<unsigned int>>("logged");
        QList<unsigned int> const none;
        QTest::newRow("title") << "<m k='140' v='Night Train'/>" << "104:Night Train" << none;
        // The writer comes first in the XML but last in the result, because its kind 125 sorts
        // behind 11. The artists stay as B, A and are not sorted by name.
        QTest::newRow("artist, writer, in document order by kind")
            << "<m k='154' v='Ida Nash'/><m k='14' v='B'/><m k='14' v='A'/>" << "11:B | 11:A | 125:Ida Nash" << none;
        QTest::newRow("art director") << "<m k='13' v='Ann Vale'/>" << "51:[0:art director=Ann Vale]" << none;
        QTest::newRow("instrument with a colon")
            << "<m k='66' v='guitar:Ben Roe: Jr'/>" << "51:[1:guitar=Ben Roe: Jr]" << none;
        QTest::newRow("instrument without a colon") << "<m k='66' v='Ben Roe'/>" << "51:[1:=Ben Roe]" << none;
        QTest::newRow("person without a colon") << "<m k='68' v='Cy Moss'/>" << "51:[0:=Cy Moss]" << none;
        // Keys 102 and 132 are both of kind 51, so their people are collected in one item although
        // a title stands between them. The flag is kept per person: 0 for the photographer, 1 for
        // the singer.
        QTest::newRow("two roles, one item")
            << "<m k='102' v='Dee Lark'/><m k='140' v='T'/><m k='132' v='Eli Fenn'/>"
            << "51:[0:photographer=Dee Lark;1:singer=Eli Fenn] | 104:T" << none;
        // The colons of the address must survive, so the split stops after "band site".
        QTest::newRow("labelled link split at the first colon")
            << "<m k='146' v='band site:https://band.example/a:b'/>" << "120:band site=https://band.example/a:b"
            << none;
        QTest::newRow("biography and a site's domain")
            << "<m k='24' v='https://bio.example'/><m k='151' v='https://wiki.example/x'/>"
            << "120:biography=https://bio.example | 120:wikipedia.org=https://wiki.example/x" << none;
        QTest::newRow("labelled text") << "<m k='147' v='mood:calm'/>" << "121:mood=calm" << none;
        QTest::newRow("a partial date") << "<m k='124' v='2001-05'/>" << "94:2001-05" << none;
        // An unknown number, a negative one, a word and a missing key are each logged once, which
        // makes four events, and reading continues with the title. QVector is used to repeat the
        // id because it has a constructor for that, and toList() makes it the type of the column.
        QTest::newRow("unknown keys")
            << "<m k='156' v='a'/><m k='-1' v='b'/><m k='abc' v='c'/><m v='d'/><m k='140' v='kept'/>"
            << "104:kept" << QList<unsigned int>(QVector<unsigned int>(4, MetadataApiCall::unknownKeyId).toList());
        // A value that can't be read costs just its own element: "abc" is logged and dropped, and
        // the 7 under the same key is still taken.
        QTest::newRow("a bad number") << "<m k='144' v='abc'/><m k='144' v='7'/>" << "108:7"
                                      << QList<unsigned int>{MetadataApiCall::badValueId};
        QTest::newRow("a bad date") << "<m k='124' v='yesterday'/>" << ""
                                    << QList<unsigned int>{MetadataApiCall::badValueId};
        // Own values are the m elements directly below the node. The x element is left to the
        // other reader, and the m inside t is not reached.
        QTest::newRow("inherited and nested elements are not own values")
            << "<x k='14'/><t><m k='140' v='deeper'/></t>" << "" << none;
        // A picture key without a picture is not an error: it gives no item and no log entry.
        QTest::newRow("artwork without a picture element") << "<m k='19'/>" << "" << none;
    }

    void readOwnValues()
    {
        QFETCH(QString, elements);
        QFETCH(QString, items);
        QFETCH(QList<unsigned int>, logged);
        QDomDocument document;
        QDomElement const node = metadataNode(document, elements);
        PlainMetadataCall call;
        // The logger isn't passed to the call; it collects events while it exists, so it has to be
        // created before the reading starts.
        BufferedLogger logger;
        QObject owner;

        ItemMap const result = call.readMetadataElements(node, false, &owner);

        QCOMPARE(describeMetadataItems(result), items);
        QCOMPARE(loggedIds(logger), logged);
        for (QList<TagItem*> const& list : result) {
            // A kind for which no item came out has to be missing from the map, not present with
            // an empty list.
            QVERIFY(!list.isEmpty());
            for (TagItem const* item : list)
                QCOMPARE(item->parent(), &owner);
        }
        // Counts the expected items from the separators: "11:B | 11:A | 125:Ida Nash" has two, so
        // the owner must have three children. An item made for a bad value and then forgotten
        // would show up here as an extra child. Values in the table must not contain the separator
        // themselves.
        QCOMPARE(owner.children().size(), items.isEmpty() ? 0 : items.count(QStringLiteral(" | ")) + 1);
        // The log names the kind in words. The check is tied to this row because other rows log
        // different arguments or nothing.
        if (QTest::currentDataTag() == QByteArray("a bad number"))
            QCOMPARE(logger.events().last().arguments().first().toString(), QStringLiteral("track number"));
    }

    void localArtwork()
    {
        ArtworkTagItem const own(CodedImage(TestSupport::imageBytes(Qt::red, "PNG", 40, 40)), ArtworkTagType::FrontCover,
                                 QStringLiteral("own cover"));
        LocalArtworkCall call;
        // The map just refers to the picture on the stack, which is why the item is declared
        // before the call.
        call.pictures.insert(QStringLiteral("0a1b2c3d.3"), &own);
        QDomDocument document;
        // Three elements, one expected item: the first names the identifier inserted above, the
        // second one that the map lacks, and the third has a URL but no identifier.
        QString const elements = QString::fromUtf8("<m k='19'><a t='1'><i i='0a1b2c3d.3'/></a></m>"
                                                   "<m k='19'><a t='1'><i i='ffffffff.3'/></a></m>"
                                                   "<m k='19'><a t='1'><i u='http://127.0.0.1:9/x.png' d='own'/></a></m>");
        QDomElement const node = metadataNode(document, elements);
        QObject owner;
        // Nothing downloadable: no download is tried even though downloads are allowed.
        ItemMap const result = call.readMetadataElements(node, true, &owner);
        QCOMPARE(result.value(TagItemType::Artwork).size(), 1);
        TagItem const* clone = result.value(TagItemType::Artwork).first();
        // The result has to be a new object equal in content, with the new owner as parent.
        // Handing out the user's own item would tie it to an object with a different lifetime.
        QVERIFY(clone != &own);
        QVERIFY(clone->isEqual(&own));
        QCOMPARE(clone->parent(), &owner);
    }

    void readInherited_data()
    {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QList<unsigned int>>("logged");
        QList<unsigned int> const none;
        QTest::newRow("artists") << "<x k='14'/>" << "11:Ann | 11:Ben" << none;
        QTest::newRow("a kind the parent lacks") << "<x k='140'/>" << "" << none;
        // Repeated elements are not merged: each x copies the parent's items of that kind once
        // more.
        QTest::newRow("twice") << "<x k='1'/><x k='1'/>" << "1:Album | 1:Album" << none;
        // Inheritance goes by kind, not by key. The parent's person was read under 13 and its link
        // under 24, yet 145 and 151 fetch them, with their original labels.
        QTest::newRow("people and links")
            << "<x k='145'/><x k='151'/>" << "51:[0:art director=Ann] | 120:biography=https://bio.example" << none;
        // Unknown keys are logged under a different id here than for own values, and the elements
        // after them are still read.
        QTest::newRow("unknown keys") << "<x k='156'/><x k='abc'/><x k='1'/>" << "1:Album"
                                      << QList<unsigned int>(QVector<unsigned int>(2, MetadataApiCall::unknownInheritedKeyId).toList());
        // An m element is ignored by this reader, just as the reader of own values ignores x.
        QTest::newRow("own values are not inherited") << "<m k='14' v='Own'/>" << "" << none;
    }

    void readInherited()
    {
        QFETCH(QString, elements);
        QFETCH(QString, items);
        QFETCH(QList<unsigned int>, logged);
        PlainMetadataCall call;
        QObject parentOwner;
        QDomDocument parentDocument;
        // These are the items a parent node would provide, two artists among them, so that one x
        // element can bring several items.
        ItemMap const parentItems = call.readMetadataElements(
            metadataNode(parentDocument, QString::fromUtf8("<m k='14' v='Ann'/><m k='14' v='Ben'/><m k='1' v='Album'/>"
                                                            "<m k='13' v='Ann'/><m k='24' v='https://bio.example'/>")),
            false, &parentOwner);
        QDomDocument document;
        // Created after the parent's items were read, so it holds nothing but events from the
        // inherited elements.
        BufferedLogger logger;
        QObject owner;

        ItemMap const result = call.readInheritedMetadataElements(metadataNode(document, elements), parentItems, &owner);

        QCOMPARE(describeMetadataItems(result), items);
        QCOMPARE(loggedIds(logger), logged);
        for (QList<TagItem*> const& list : result) {
            for (TagItem const* item : list) {
                QCOMPARE(item->parent(), &owner);
                // Items are copied, never shared, because the two sets have different owners and
                // could be deleted twice or too early. The const_cast is there just to match the
                // element type of the list.
                QVERIFY(!parentItems.value(item->type()).contains(const_cast<TagItem*>(item)));
            }
        }
    }

    void mergeIntoTag_data()
    {
        QTest::addColumn<QString>("precision");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("tag");
        // This is the text of the tag that mergeIntoTag() builds, so the two have to change
        // together. Kind 88 is the recording date, 94 the release date and 103 the tagging date.
        QString const before = QStringLiteral("1:Old Album | 88:1999-02-03 | 94:2001-05-03 | 103:2020-01-02T03:04:05:006");
        QTest::newRow("nothing new") << "2" << "" << before;
        // A bare 2001 says less than the 2001-05-03 already in the tag and doesn't contradict it,
        // so the fuller date stays.
        QTest::newRow("the same year only is dropped")
            << "2" << "<m k='124' v='2001'/>" << before;
        QTest::newRow("an equal date is taken")
            << "2" << "<m k='124' v='2001-05-03'/>" << before;
        // 1998 is no shortened form of the old date, so it replaces it although it is less
        // precise.
        QTest::newRow("another year replaces")
            << "2" << "<m k='124' v='1998'/>"
            << "1:Old Album | 88:1999-02-03 | 94:1998 | 103:2020-01-02T03:04:05:006";
        // The new date does replace the old one, but precision 2 cuts it to 2001-05-03, so the tag
        // reads as before.
        QTest::newRow("a longer date replaces, cut to the day")
            << "2" << "<m k='124' v='2001-05-03T10:11:12:013'/>" << before;
        // 2001-05 merely shortens the old date and is dropped, while 2001-06 differs and is taken.
        // Since one new value remains, the old date goes.
        QTest::newRow("one truncation among two: the other is kept")
            << "2" << "<m k='124' v='2001-05'/><m k='124' v='2001-06'/>"
            << "1:Old Album | 88:1999-02-03 | 94:2001-06 | 103:2020-01-02T03:04:05:006";
        // The cut applies to dates that were in the tag before as well: the recording date shrinks
        // to 1999 although the answer says nothing about it. The tagging date keeps its full time.
        QTest::newRow("year only: every date but the tagging date")
            << "0" << "<m k='124' v='2003-04-05'/>"
            << "1:Old Album | 88:1999 | 94:2003 | 103:2020-01-02T03:04:05:006";
        // A setting that isn't a number works like 0. Dates are cut even though the only new value
        // here is a title.
        QTest::newRow("not a number counts as year only")
            << "day" << "<m k='140' v='New'/>"
            << "1:Old Album | 88:1999 | 94:2001 | 103:2020-01-02T03:04:05:006 | 104:New";
        // With 3 the hours and minutes stay and the seconds go; with 4, in the next row, the date
        // is kept down to the milliseconds.
        QTest::newRow("to the minute")
            << "3" << "<m k='124' v='2003-04-05T06:07:08:009'/>"
            << "1:Old Album | 88:1999-02-03 | 94:2003-04-05T06:07 | 103:2020-01-02T03:04:05:006";
        QTest::newRow("all fields")
            << "4" << "<m k='124' v='2003-04-05T06:07:08:009'/>"
            << "1:Old Album | 88:1999-02-03 | 94:2003-04-05T06:07:08:009 | 103:2020-01-02T03:04:05:006";
        // Own values come before inherited ones even though the x for the album stands first in
        // the XML. Both replace "Old Album" together, and kinds that aren't mentioned stay
        // untouched.
        QTest::newRow("own values first, then the inherited")
            << "2" << "<x k='1'/><m k='1' v='Own Album'/><x k='14'/>"
            << "1:Own Album | 1:Group Album | 11:Group Artist | 88:1999-02-03 | 94:2001-05-03 | 103:2020-01-02T03:04:05:006";
        // Elements that yield no item must not clear the old values of their kind.
        QTest::newRow("unknown and bad values change nothing")
            << "2" << "<m k='999' v='x'/><m k='144' v='x'/><x k='zz'/>" << before;
    }

    void mergeIntoTag()
    {
        QFETCH(QString, precision);
        QFETCH(QString, elements);
        QFETCH(QString, tag);
        // The precision has to be set before the merge that uses it, and cleanup() removes it
        // after the row.
        Settings::setValue(MetadataApiCall::datePrecisionSetting, precision);
        AudioTag audioTag;
        // The tag takes ownership of appended items, as the parent check at the end confirms, so
        // they aren't deleted here.
        audioTag.appendTagItem(new AlbumTagItem(QStringLiteral("Old Album")));
        audioTag.appendTagItem(new RecordingDateTagItem(TestSupport::partialDate(1999, 2, 3)));
        audioTag.appendTagItem(new ReleaseDateTagItem(TestSupport::partialDate(2001, 5, 3)));
        audioTag.appendTagItem(new TaggingDateTagItem(TestSupport::partialDate(2020, 1, 2, 3, 4, 5, 6)));
        PlainMetadataCall call;
        QObject groupOwner;
        QDomDocument groupDocument;
        ItemMap const group = call.readMetadataElements(
            metadataNode(groupDocument, QString::fromUtf8("<m k='1' v='Group Album'/><m k='14' v='Group Artist'/>")),
            false, &groupOwner);
        QDomDocument document;

        // This overload reads own and inherited elements in one go and puts the result into the
        // tag, whose items of the same kinds it replaces. The group's items serve as a source of
        // copies.
        call.readMetadataElements(metadataNode(document, elements), group, false, &audioTag);

        QCOMPARE(describeMetadataTag(audioTag), tag);
        for (TagItem const* item : audioTag.tagItems())
            QCOMPARE(item->parent(), &audioTag);
        // The group's items stay the group's.
        QCOMPARE(groupOwner.children().size(), 2);
    }

    void write_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<QVariant>>("values");
        QTest::addColumn<QString>("xml");
        // A value made of blanks alone counts as empty and is skipped. That test doesn't alter
        // what is sent: the next row keeps the blanks around its 3.
        QTest::newRow("a blank value writes nothing")
            << int(TagItemType::Album) << QList<QVariant>{QStringLiteral("Text"), QStringLiteral("  \t")}
            << "<n><m k='1' v='Text'/></n>";
        QTest::newRow("untrimmed text, a number")
            << int(TagItemType::TrackNumber) << QList<QVariant>{QStringLiteral(" 3 "), 4}
            << "<n><m k='144' v=' 3 '/><m k='144' v='4'/></n>";
        // The writer finds the key through the kind, so people go out under 145 and links under
        // 155. The value has to bring its own label, since the key may not be the one it was read
        // from.
        QTest::newRow("people and links under their last keys")
            << int(TagItemType::InvolvedPeopleList) << QList<QVariant>{QStringLiteral("a: b")}
            << "<n><m k='145' v='a: b'/></n>";
        QTest::newRow("link") << int(TagItemType::UserDefinedLink) << QList<QVariant>{QStringLiteral("u")}
                              << "<n><m k='155' v='u'/></n>";
        // A kind without a key is still written, under 156, the first number beyond the known
        // keys. Reading that back would log an unknown key.
        QTest::newRow("a kind without key") << int(TagItemType::UnknownAsfString) << QList<QVariant>{QStringLiteral("u")}
                                            << "<n><m k='156' v='u'/></n>";
        DbAlbumImage image;
        image.type = DbAlbumImageType::BackCover;
        // The provider and downloadFirst don't appear in the expected XML; they are set to show
        // that the writer leaves them out.
        image.provider = QStringLiteral("not sent");
        // Unlike plain text values, the comment of a picture is trimmed: " back " goes out as
        // "back".
        image.comment = QStringLiteral(" back ");
        image.downloadFirst = true;
        DbAlbumImage::ImageVersion local;
        local.identifier = QStringLiteral("2c17398c.4");
        local.width = 500;
        local.height = 400;
        DbAlbumImage::ImageVersion remote;
        remote.url = QStringLiteral("http://img.example/b.png");
        remote.dText = QStringLiteral("t");
        // The height is left unset on purpose. A width alone isn't written, so the expected second
        // i element has neither w nor h.
        remote.width = 500;
        image.versions << local << remote;
        QTest::newRow("a picture") << int(TagItemType::Artwork) << QList<QVariant>{QVariant::fromValue(image)}
                                   << "<n><m k='19'><a c='back' t='2'><i h='400' i='2c17398c.4' w='500'/>"
                                      "<i d='t' u='http://img.example/b.png'/></a></m></n>";
    }

    void write()
    {
        QFETCH(int, type);
        QFETCH(QList<QVariant>, values);
        QFETCH(QString, xml);
        QDomDocument document = XmlUtil::createDocument(QStringLiteral("n"), QString(), QString());
        QDomElement node = document.documentElement();
        PlainMetadataCall call;
        // The elements are appended to the node passed in, and nothing is sent.
        call.writeMetadataElements_E(node, TagItemType(type), values);
        QCOMPARE(canonicalMetadataXml(node), xml);

        // What is written reads back (pictures by their element).
        if (TagItemType(type) == TagItemType::Artwork) {
            DbAlbumImage const written = values.first().value<DbAlbumImage>();
            // Goes from n to its m and on to the a inside it, the element that the reader expects.
            DbAlbumImage const read = ServerApiCall::readArtworkElement(node.firstChildElement().firstChildElement());
            QCOMPARE(read.type, written.type);
            QCOMPARE(read.comment, written.comment.trimmed());
            QCOMPARE(read.versions.size(), 2);
            // The width was 500 before writing. Because the height was unknown, neither was sent,
            // and the missing size reads back as -1.
            QCOMPARE(read.versions.at(1).width, -1);
        }
    }

    void readArtworkElement_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("image");
        // The expected text has type, provider, comment and flag between bars, then the versions
        // with semicolons between them. A version lists URL, text, identifier, width and height,
        // so the second one starts with an empty URL.
        QTest::newRow("everything")
            << "<a t='2' p='4d7c3290' c='back' d='1'><i u='http://a/1' w='500' h='400'/><i i='x.3' d='more'/></a>"
            << "2|4d7c3290|back|1|http://a/1,,,500,400;,more,x.3,-1,-1";
        // A size counts only as a pair. The missing height discards the 500, and the unreadable
        // width discards the 3.
        QTest::newRow("one size missing: both unknown")
            << "<a t='1'><i u='u' w='500'/><i u='v' w='wide' h='3'/></a>" << "1|||0|u,,,-1,-1;v,,,-1,-1";
        // A type that isn't a number becomes 0, and the flag is set by "1" alone, not by "true".
        QTest::newRow("a bad type, a flag not 1") << "<a t='front' d='true'/>" << "0|||0|";
        // Without an a element the reader gets a null element and has to return an image with its
        // default values.
        QTest::newRow("no element") << "" << "0|||0|";
    }

    void readArtworkElement()
    {
        QFETCH(QString, element);
        QFETCH(QString, image);
        QDomDocument document;
        QDomElement const node = metadataNode(document, element);
        DbAlbumImage const read = ServerApiCall::readArtworkElement(node.firstChildElement(QStringLiteral("a")));
        QStringList versions;
        for (DbAlbumImage::ImageVersion const& v : read.versions)
            versions << QStringList{v.url, v.dText, v.identifier, QString::number(v.width), QString::number(v.height)}.join(',');
        QString const text = QStringList{QString::number(int(read.type)), read.provider, read.comment,
                                         QString::number(int(read.downloadFirst)), versions.join(';')}
                                 .join('|');
        QCOMPARE(text, image);
    }

    void trackLookup()
    {
        TrackLookupApiCall request;
        // The ids must be set before writeTrackIds_E(), which turns them into elements in exactly
        // this order, without sorting.
        request.trackIds = {9001, 9002, 7};
        request.writeTrackIds_E();
        QCOMPARE(request.commandId(), QStringLiteral("251c1a89"));
        // section() with index 1 keeps what follows the first "<d>", which leaves out the part of
        // the request before it. The expected text is written with single quotes for legibility
        // and converted before comparing.
        QCOMPARE(QString::fromUtf8(request.requestBytes()).section(QStringLiteral("<d>"), 1),
                 QString::fromUtf8("<g><t i='9001'/><t i='9002'/><t i='7'/></g></d></r>").replace(QLatin1Char('\''), QLatin1Char('"')));

        Settings::setValue(MetadataApiCall::datePrecisionSetting, QStringLiteral("2"));
        TrackLookupApiCall call;
        BufferedLogger logger;
        call.readAnswer_E(TestSupport::readFile(TestSupport::dataPath(QStringLiteral("server/track-lookup.xml"))));
        QObject owner;
        // The release is read first because its items are the source that the tracks inherit from.
        // They need an owner that outlives the loop over the tracks.
        ItemMap const release = call.readReleaseMetadata(false, &owner);
        QCOMPARE(describeMetadataItems(release),
                 QStringLiteral("1:Harbour Lights | 2:The Lantern Choir | 11:The Lantern Choir | 28:2 | 48:Folk | "
                                "48:Acoustic | 94:2004-06-18 | 120:wikipedia.org=https://en.wikipedia.example/wiki/Harbour_Lights"));
        QCOMPARE(loggedIds(logger), QList<unsigned int>{MetadataApiCall::unknownKeyId});
        // Resetting after each stage lets the next comparison list just the events of its own
        // stage.
        logger.reset();

        QList<TrackLookupApiCall::TrackElement> const tracks = call.trackElements();
        QList<int> ids;
        for (TrackLookupApiCall::TrackElement const& track : tracks)
            ids << track.id;
        QCOMPARE(ids, QList<int>({9001, 9002, 9003, 9004}));
        // A track whose id can't be read is logged and left out of the list, so the four ids are
        // those of the usable tracks. The log names the text that stood in place of the number.
        QCOMPARE(loggedIds(logger), QList<unsigned int>{TrackLookupApiCall::invalidTrackId});
        QCOMPARE(logger.events().last().arguments().first().toString(), QStringLiteral("track three"));
        logger.reset();

        // One line per track id above. Inherited and own values are mixed in order of kind, and
        // the last track has no items at all, which is valid.
        QStringList const expected = {
            "11:The Lantern Choir | 30:1 | 48:Folk | 48:Acoustic | 104:Tidewater | 108:1",
            "11:Mara Quill | 11:The Lantern Choir | 30:1 | 48:Folk | 48:Acoustic | 51:[1:fiddle=Mara Quill;1:singer=Owen Reed] | "
            "94:2004-06-18 | 104:Salt and Rope | 108:2",
            "11:The Lantern Choir | 30:2 | 104:Lanterns Out",
            ""};
        for (int i = 0; i < tracks.size(); ++i) {
            // A new owner per track means its items are deleted at the end of each pass. The next
            // track can still inherit because it copies from the release items, which belong to
            // the outer owner.
            QObject fileOwner;
            ItemMap const items = call.readTrackMetadata(tracks.at(i).element, release, false, &fileOwner);
            QCOMPARE(describeMetadataItems(items), expected.at(i));
            // Every file gets items of its own.
            for (QList<TagItem*> const& list : items) {
                for (TagItem const* item : list)
                    QCOMPARE(item->parent(), &fileOwner);
            }
        }
        // The logger isn't reset within the loop, so this lists the problems of all tracks in the
        // order they were met, and reading went on after each of them.
        QCOMPARE(loggedIds(logger), QList<unsigned int>({MetadataApiCall::unknownInheritedKeyId,
                                                         MetadataApiCall::badValueId, MetadataApiCall::unknownKeyId}));
    }
};

BRINDLE_TEST(TestMetadataElements)
#include "TestMetadataElements.moc"
