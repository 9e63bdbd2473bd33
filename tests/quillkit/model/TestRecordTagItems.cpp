/*
 * Checks tag items whose value is more than plain text: languages, scripts and countries,
 * described texts, credits, and records of bytes or gain values. Most checks are table driven: a
 * slot ending in _data adds the columns and rows, and Qt Test then runs the slot of the same name
 * without that ending once for each row, where QFETCH reads the columns by name. Several rows may
 * refer to one item, so a slot that changes an item first clones it and works on the clone.
 * Between them the checks pin down three things that have to agree: what an item stores, what
 * isEqual() compares and what clone() carries over.
 */
#include "quillkit/model/RecordTagItems.h"
#include "tests/quillkit/model/TagItemPointer.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using Person = InvolvedPeopleListTagItem::InvolvedPerson;
// Changes one field of a record.
using Change = std::function<void(TagItem*)>;

// Wraps a change written for a concrete item type so that it takes a TagItem, which lets rows for
// different types share one column. The cast is unchecked, so T has to be the real type of the
// item in the same row. The function is captured by value and stays valid after the row's
// temporary lambda is gone.
template <typename T>
Change change(std::function<void(T*)> f)
{
    return [f](TagItem* item) { f(static_cast<T*>(item)); };
}

} // namespace

// Test columns travel through QVariant, so their types must be known to the meta-type system. The
// macro specialises a Qt template and has to stand at global scope, outside the unnamed namespace.
// Declaring Person also makes QList<Person> usable, which is the type the credits table uses.
Q_DECLARE_METATYPE(Person)
Q_DECLARE_METATYPE(Change)

class TestRecordTagItems : public QObject
{
    Q_OBJECT

private slots:
    // The format picks the standard of the code to show. An empty format gives the readable name,
    // and a format that does not belong to the item's kind gives an empty text rather than falling
    // back to the name or to the stored code.
    void localeTexts_data()
    {
        QTest::addColumn<ItemPointer>("item");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        ItemPointer const german(new LanguageTagItem(QLocale::German));
        // German suits these rows because its two ISO 639-2 codes differ, deu and ger. With a
        // language where both are the same, swapping the two standards would go unnoticed.
        QTest::newRow("language 639-2/T") << german << LanguageTagItem::iso639Part2T << "deu";
        QTest::newRow("language 639-2/B") << german << LanguageTagItem::iso639Part2B << "ger";
        QTest::newRow("language 639-1") << german << LanguageTagItem::iso639Part1 << "de";
        QTest::newRow("language 639-3") << german << LanguageTagItem::iso639Part3 << "deu";
        // The expected name is taken from QLocale, so the row does not depend on how the Qt
        // version in use spells it.
        QTest::newRow("language name") << german << QString() << QLocale::languageToString(QLocale::German);
        // The data form is empty although the item does store a code, so code that needs "deu" has
        // to ask for a standard or use toVariant().
        QTest::newRow("language data form") << german << TagItem::dataFormat << "";
        QTest::newRow("language, script standard") << german << ScriptTagItem::iso15924 << "";
        // Format names are matched with their case: this spelling counts as an unknown format and
        // gives no text.
        QTest::newRow("language, standard in lower case") << german << "iso639part1" << "";
        ItemPointer const germany(new ReleaseCountryTagItem(QLocale::Germany));
        QTest::newRow("country alpha-2") << germany << ReleaseCountryTagItem::iso3166Part1Alpha2 << "DE";
        QTest::newRow("country alpha-3") << germany << ReleaseCountryTagItem::iso3166Part1Alpha3 << "DEU";
        QTest::newRow("country name") << germany << QString() << QLocale::countryToString(QLocale::Germany);
        QTest::newRow("country, language standard") << germany << LanguageTagItem::iso639Part1 << "";
        ItemPointer const latin(new ScriptTagItem(QLocale::LatinScript));
        QTest::newRow("script 15924") << latin << ScriptTagItem::iso15924 << "Latn";
        QTest::newRow("script name") << latin << QString() << QLocale::scriptToString(QLocale::LatinScript);
        QTest::newRow("script data form") << latin << TagItem::dataFormat << "";
    }

    void localeTexts()
    {
        QFETCH(ItemPointer, item);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // QString treats a null and an empty string as equal, so the rows that expect "" accept
        // either.
        QCOMPARE(item->toString(format), text);
    }

    // The stored text is the code of the value: ISO 639-2/T, ISO 15924, ISO 3166-1 alpha-2.
    void localeStoredCode_data()
    {
        QTest::addColumn<ItemPointer>("item");
        QTest::addColumn<QString>("code");
        QTest::newRow("language") << ItemPointer(new LanguageTagItem(QLocale::German)) << "deu";
        QTest::newRow("script") << ItemPointer(new ScriptTagItem(QLocale::LatinScript)) << "Latn";
        QTest::newRow("country") << ItemPointer(new ReleaseCountryTagItem(QLocale::Germany)) << "DE";
        // Values the tables have no code for give an empty, hence empty, item.
        QTest::newRow("language without code") << ItemPointer(new LanguageTagItem(QLocale::C)) << "";
        QTest::newRow("script without code") << ItemPointer(new ScriptTagItem(QLocale::AnyScript)) << "";
        QTest::newRow("country without code") << ItemPointer(new ReleaseCountryTagItem(QLocale::LatinAmerica)) << "";
    }

    void localeStoredCode()
    {
        QFETCH(ItemPointer, item);
        QFETCH(QString, code);
        QCOMPARE(item->toVariant(), QVariant(code));
        // An item is empty exactly when its value has no code: German stores deu and is not empty,
        // while QLocale::C stores nothing and is.
        QCOMPARE(item->isEmpty(), code.isEmpty());
    }

    // Each row sets one text on a copy of the item. The columns hold the result of setValue(), the
    // text stored afterwards, the readable name of the value, and the text that a further clone
    // stores. The last two show which value was recognised, since both are derived from it and not
    // from the stored text.
    void localeSetValue_data()
    {
        QTest::addColumn<ItemPointer>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cloned");
        QString const germanName = QLocale::languageToString(QLocale::German);
        QString const frenchName = QLocale::languageToString(QLocale::French);
        // The name expected once the value has been cleared; the variant of such an item's clone
        // is an empty text.
        QString const noLanguage = QLocale::languageToString(QLocale::AnyLanguage);
        ItemPointer const german(new LanguageTagItem(QLocale::German));
        QTest::newRow("639-2/T code") << german << QVariant("fra") << true << "fra" << frenchName << "fra";
        // The text is stored as given, the clone holds the derived code.
        QTest::newRow("639-2/B code") << german << QVariant("ger") << true << "ger" << germanName << "deu";
        // Codes are recognised whatever their case and length: FR is kept as typed, the value
        // becomes French, and the clone then stores the three-letter code fra.
        QTest::newRow("639-1 code, upper case") << german << QVariant("FR") << true << "FR" << frenchName << "fra";
        // Only the language part of a locale name counts here, so the country is lost in a clone:
        // fra-FR becomes fra.
        QTest::newRow("locale name") << german << QVariant("fra-FR") << true << "fra-FR" << frenchName << "fra";
        // A blank text is accepted, not refused. The blank itself stays as the stored text, while
        // the value is reset, so the clone stores an empty text.
        QTest::newRow("blank clears") << german << QVariant(" ") << true << " " << noLanguage << "";
        // A refused text must leave both the stored text and the value as they were, so the row
        // still expects deu and German.
        QTest::newRow("unknown code") << german << QVariant("xyz") << false << "deu" << germanName << "deu";
        // The readable name is not valid input, so what toString() gives for an empty format
        // cannot be handed back to setValue().
        QTest::newRow("language name") << german << QVariant("German") << false << "deu" << germanName << "deu";
        // An invalid variant is refused, unlike the blank text above, and so does not clear the
        // item.
        QTest::newRow("invalid") << german << QVariant() << false << "deu" << germanName << "deu";
        ItemPointer const germany(new ReleaseCountryTagItem(QLocale::Germany));
        // The kind decides what a text means: fra is French for a language item and France here.
        // The clone stores the two-letter code FR, the form a country is stored in.
        QTest::newRow("country alpha-3") << germany << QVariant("fra") << true << "fra"
                                         << QLocale::countryToString(QLocale::France) << "FR";
        QTest::newRow("country unknown") << germany << QVariant("ZZ") << false << "DE"
                                         << QLocale::countryToString(QLocale::Germany) << "DE";
        ItemPointer const latin(new ScriptTagItem(QLocale::LatinScript));
        // The script code is recognised in lower case and kept that way, while the clone stores
        // the standard spelling Cyrl.
        QTest::newRow("script") << latin << QVariant("cyrl") << true << "cyrl"
                                << QLocale::scriptToString(QLocale::CyrillicScript) << "Cyrl";
        QTest::newRow("script unknown") << latin << QVariant("Zzzx") << false << "Latn"
                                        << QLocale::scriptToString(QLocale::LatinScript) << "Latn";
    }

    // A text set on a language, script or country carries its value with it, so that copies and
    // writers, which read the value, keep it.
    void localeSetValue()
    {
        QFETCH(ItemPointer, item);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(QString, cloned);
        // Rows share their item, so the change is made on a clone. Without it the row with the
        // unknown code would find the blank left by the row before it instead of deu.
        std::unique_ptr<TagItem> target(item->clone(nullptr));
        QCOMPARE(target->setValue(value), accepted);
        QCOMPARE(target->toVariant(), QVariant(stored));
        QCOMPARE(target->toString(QString()), name);
        // Taken after the change, this copy shows whether setValue() updated the value as well as
        // the text. Had only the text changed, a copy of an item set to ger would show the right
        // code by luck, but one set to fra would still be German.
        std::unique_ptr<TagItem> copy(target->clone(nullptr));
        QCOMPARE(copy->toVariant(), QVariant(cloned));
        QCOMPARE(copy->toString(QString()), name);
    }

    // A language item made by kind and set from a code, as the tag container does it.
    void localeFromRegistry()
    {
        // A created item starts without a language, so setValue() has to fill in both the text and
        // the value. It is called through the base class, which reaches the language version only
        // because the method is virtual.
        std::unique_ptr<TagItem> item(TagItem::create(TagItemType::Language, nullptr));
        QVERIFY(item->setValue(QStringLiteral("deu")));
        std::unique_ptr<TagItem> copy(item->clone(nullptr));
        // This holds because deu is the very code a clone derives from German. Setting ger would
        // give a copy that stores deu, and the two would differ by their text.
        QVERIFY(copy->isEqual(item.get()));
        QCOMPARE(copy->toString(LanguageTagItem::iso639Part1), QStringLiteral("de"));
    }

    // Two language items are equal only if both the stored text and the value behind it agree.
    // Each step below changes one of the two and leaves the other alone.
    void localeEquality()
    {
        LanguageTagItem german(QLocale::German);
        LanguageTagItem sameText(QLocale::German);
        QVERIFY(german.isEqual(&sameText));
        // Same value, other text.
        QVERIFY(sameText.setValue(QStringLiteral("ger")));
        QVERIFY(!german.isEqual(&sameText));
        // Same text, other value.
        LanguageTagItem other;
        // The qualified name bypasses the override in LanguageTagItem, so the text becomes deu
        // while the language keeps its default. An ordinary call would set both and make the items
        // equal.
        QVERIFY(other.StringTagItem::setValue(QStringLiteral("deu")));
        QVERIFY(!german.isEqual(&other));
    }

    // Text and description are compared exactly, including case and trailing blanks; the language
    // is ignored. Two comments that differ only in language therefore count as the same, which
    // matters to code that looks for duplicates or changes with isEqual().
    void textRecordEquality_data()
    {
        QTest::addColumn<ItemPointer>("a");
        QTest::addColumn<ItemPointer>("b");
        QTest::addColumn<bool>("equal");
        auto comment = [](char const* text, char const* description, QLocale::Language language) {
            return ItemPointer(new CommentTagItem(QString::fromUtf8(text), QString::fromUtf8(description), language));
        };
        auto lyrics = [](char const* text, char const* description, QLocale::Language language) {
            return ItemPointer(new LyricsTagItem(QString::fromUtf8(text), QString::fromUtf8(description), language));
        };
        QTest::newRow("comment, other language") << comment("Hi", "d", QLocale::English)
                                                 << comment("Hi", "d", QLocale::German) << true;
        QTest::newRow("comment, description case") << comment("Hi", "d", QLocale::English)
                                                   << comment("Hi", "D", QLocale::English) << false;
        QTest::newRow("comment, text") << comment("Hi", "d", QLocale::English) << comment("Hi ", "d", QLocale::English)
                                       << false;
        QTest::newRow("lyrics, other language") << lyrics("La", "", QLocale::English)
                                                << lyrics("La", "", QLocale::French) << true;
        QTest::newRow("lyrics, description") << lyrics("La", "a", QLocale::English) << lyrics("La", "b", QLocale::English)
                                             << false;
        // The text is the same in both items, so only the description can tell them apart. A
        // comparison inherited from a plain text item would call them equal.
        QTest::newRow("text, description")
            << ItemPointer(new UserDefinedTextTagItem(QStringLiteral("1"), QStringLiteral("DISCTOTAL")))
            << ItemPointer(new UserDefinedTextTagItem(QStringLiteral("1"), QStringLiteral("TOTALDISCS"))) << false;
        QTest::newRow("link, description")
            << ItemPointer(new UserDefinedLinkTagItem(QStringLiteral("https://a.example"), QStringLiteral("a")))
            << ItemPointer(new UserDefinedLinkTagItem(QStringLiteral("https://a.example"), QStringLiteral("b")))
            << false;
    }

    void textRecordEquality()
    {
        QFETCH(ItemPointer, a);
        QFETCH(ItemPointer, b);
        QFETCH(bool, equal);
        // The comparison is made both ways because each side runs its own isEqual(), and the
        // result must not depend on which item is asked.
        QCOMPARE(a->isEqual(b.get()), equal);
        QCOMPARE(b->isEqual(a.get()), equal);
    }

    // Copies carry every field, the language too, although it takes no part in equality.
    void textRecordClones()
    {
        CommentTagItem comment(QStringLiteral("Hi"), QStringLiteral("d"), QLocale::French);
        // With a null parent no QObject owns the copy, so the unique_ptr has to delete it. The
        // downcast relies on clone() keeping the concrete type.
        std::unique_ptr<CommentTagItem> commentCopy(static_cast<CommentTagItem*>(comment.clone(nullptr)));
        QCOMPARE(commentCopy->value(), QStringLiteral("Hi"));
        QCOMPARE(commentCopy->description, QStringLiteral("d"));
        // The language is read directly because isEqual() ignores it and would not reveal a copy
        // that had lost it.
        QCOMPARE(commentCopy->language, QLocale::French);
        LyricsTagItem lyrics(QStringLiteral("La"), QStringLiteral("e"), QLocale::Italian);
        std::unique_ptr<LyricsTagItem> lyricsCopy(static_cast<LyricsTagItem*>(lyrics.clone(nullptr)));
        QCOMPARE(lyricsCopy->description, QStringLiteral("e"));
        QCOMPARE(lyricsCopy->language, QLocale::Italian);
        QCOMPARE(LyricsTagItem().language, QLocale::AnyLanguage);
    }

    // Credits are written as "role: name" in list order and joined with ", ". Both parts are
    // trimmed, and a credit is left out if either is blank after that. The musician flag does not
    // show in the text: the guitar credit has it, the producer credit does not, and both read
    // alike.
    void peopleText_data()
    {
        QTest::addColumn<QList<Person>>("people");
        QTest::addColumn<QString>("text");
        QTest::newRow("roles and names") << QList<Person>{{true, QStringLiteral("Ada Vale"), QStringLiteral("guitar")},
                                                          {false, QStringLiteral("Bo Rim"), QStringLiteral("producer")}}
                                         << "guitar: Ada Vale, producer: Bo Rim";
        QTest::newRow("trimmed") << QList<Person>{{true, QStringLiteral(" Ada Vale "), QStringLiteral(" guitar ")}}
                                 << "guitar: Ada Vale";
        // The first credit has no role and the second has a blank name, so only the third is left.
        // No separator may remain for the two that were skipped.
        QTest::newRow("incomplete credits skipped")
            << QList<Person>{{true, QStringLiteral("Ada Vale"), QString()},
                             {false, QStringLiteral(" "), QStringLiteral("mixer")},
                             {false, QStringLiteral("Bo Rim"), QStringLiteral("engineer")}}
            << "engineer: Bo Rim";
        QTest::newRow("name without role") << QList<Person>{{true, QStringLiteral("Ada Vale"), QString()}} << "";
    }

    void peopleText()
    {
        QFETCH(QList<Person>, people);
        QFETCH(QString, text);
        InvolvedPeopleListTagItem item;
        item.people = people;
        QCOMPARE(item.toString(QString()), text);
        QCOMPARE(item.toString(TagItem::dataFormat), text);
        // Emptiness follows the list and not the text. A credit without a role gives an empty
        // text, yet the item still holds data, so an empty toString() is no sign that the item can
        // be dropped.
        QVERIFY(!item.isEmpty());
    }

    // Order counts, and so does the musician flag, even though the flag never shows in the text
    // form checked above.
    void peopleEquality()
    {
        Person const a{true, QStringLiteral("Ada Vale"), QStringLiteral("guitar")};
        Person const b{false, QStringLiteral("Bo Rim"), QStringLiteral("producer")};
        InvolvedPeopleListTagItem list;
        list.people << a << b;
        InvolvedPeopleListTagItem reversed;
        reversed.people << b << a;
        QVERIFY(!list.isEqual(&reversed));
        InvolvedPeopleListTagItem flagged;
        flagged.people << a << b;
        // Confirms that the lists start out equal, so the difference found after the next change
        // can only come from the flag.
        QVERIFY(list.isEqual(&flagged));
        flagged.people[1].musician = true;
        QVERIFY(!list.isEqual(&flagged));
    }

    // The role is what stands in a closed pair of parentheses at the end of the text, provided
    // that no other parenthesis lies inside it; the rest is the name. Both are trimmed. If there
    // is no such pair, the whole text becomes the name and the role stays empty.
    void parsePerformer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("name and role") << "Ada Vale (guitar)" << "Ada Vale" << "guitar";
        QTest::newRow("blanks") << "  Ada Vale  ( lead vocals )  " << "Ada Vale" << "lead vocals";
        // Only the last pair is taken as the role: "Adie" stays in the name because more text
        // follows it.
        QTest::newRow("parentheses in the name") << "Ada (Adie) Vale (guitar)" << "Ada (Adie) Vale" << "guitar";
        // The text ends with two closing parentheses, so the last opening one does not lead to a
        // plain pair at the end. The text is not split at all, rather than split at a guess.
        QTest::newRow("nested role") << "Orchestra (strings (first))" << "Orchestra (strings (first))" << "";
        QTest::newRow("role alone") << "(vocals)" << "" << "vocals";
        QTest::newRow("unclosed") << "Ada (piano" << "Ada (piano" << "";
        QTest::newRow("no parentheses") << "Ada Vale" << "Ada Vale" << "";
        QTest::newRow("closing without opening") << "Ada Vale)" << "Ada Vale)" << "";
        // An empty pair still counts as a role, if an empty one: it is removed from the name,
        // whereas unmatched parentheses stay in it.
        QTest::newRow("empty role") << "Ada Vale ()" << "Ada Vale" << "";
        QTest::newRow("blank") << "   " << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void parsePerformer()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, role);
        Person const person = InvolvedPeopleListTagItem::parsePerformer(text);
        // The flag is set whatever the text holds, even for an empty one, so it does not tell
        // whether a performer was found.
        QVERIFY(person.musician);
        QCOMPARE(person.name, name);
        QCOMPARE(person.role, role);
    }

    // Pairs an item with a change to exactly one of its fields. If isEqual() skipped a field, the
    // row for that field would fail. A new field in one of these types needs a row of its own
    // here.
    void byteRecordFields_data()
    {
        QTest::addColumn<ItemPointer>("item");
        QTest::addColumn<Change>("changeField");
        auto object = [] {
            auto* item = new EncapsulatedObjectTagItem;
            item->mimeType = QStringLiteral("text/plain");
            item->fileName = QStringLiteral("a.txt");
            item->description = QStringLiteral("notes");
            item->data = QByteArray("abc");
            return ItemPointer(item);
        };
        using Object = EncapsulatedObjectTagItem;
        QTest::newRow("object MIME type") << object() << change<Object>([](Object* o) { o->mimeType = "text/html"; });
        // File names are compared with their case, whatever the file system does.
        QTest::newRow("object file name") << object() << change<Object>([](Object* o) { o->fileName = "A.txt"; });
        QTest::newRow("object description") << object() << change<Object>([](Object* o) { o->description += ' '; });
        QTest::newRow("object data") << object() << change<Object>([](Object* o) { o->data = "abd"; });
        // Appends a single zero byte, so the data grows from three bytes to four. A comparison
        // that stopped at the first zero byte, as for C strings, would miss the difference.
        QTest::newRow("object data length") << object() << change<Object>([](Object* o) { o->data += '\0'; });
        // Both identifier rows refer to this one item, which works because the changes are applied
        // to clones. The other kinds build a new item for each row.
        ItemPointer const identifier(new FileIdentifierTagItem(QStringLiteral("http://a.example"), "id"));
        using Identifier = FileIdentifierTagItem;
        QTest::newRow("identifier owner") << identifier << change<Identifier>([](Identifier* i) { i->owner = "x"; });
        QTest::newRow("identifier bytes") << identifier << change<Identifier>([](Identifier* i) { i->identifier = "iD"; });
        auto privateData = [] {
            auto* item = new PrivateTagItem;
            item->owner = QStringLiteral("org.example");
            item->data = QByteArray("\x01\x02", 2);
            return ItemPointer(item);
        };
        using Private = PrivateTagItem;
        QTest::newRow("private owner") << privateData() << change<Private>([](Private* p) { p->owner = "org.other"; });
        // Leaves one byte of two, so the shorter data is a prefix of the longer; the length has to
        // count as well as the bytes.
        QTest::newRow("private data") << privateData() << change<Private>([](Private* p) { p->data.chop(1); });
        auto gain = [] {
            auto* item = new VolumeAdjustmentTagItem;
            item->trackGain = -6.5;
            item->trackPeak = 0.9;
            item->albumGain = -7.0;
            item->albumPeak = 0.95;
            return ItemPointer(item);
        };
        using Gain = VolumeAdjustmentTagItem;
        QTest::newRow("track gain") << gain() << change<Gain>([](Gain* g) { g->trackGain = -6.25; });
        QTest::newRow("track peak") << gain() << change<Gain>([](Gain* g) { g->trackPeak = 0; });
        // Only the sign changes, from -7.0 to 7.0, so comparing magnitudes would not be enough.
        QTest::newRow("album gain") << gain() << change<Gain>([](Gain* g) { g->albumGain = 7.0; });
        QTest::newRow("album peak") << gain() << change<Gain>([](Gain* g) { g->albumPeak = 1.0; });
    }

    // Every field takes part in equality, and clones carry it.
    void byteRecordFields()
    {
        QFETCH(ItemPointer, item);
        QFETCH(Change, changeField);
        std::unique_ptr<TagItem> changed(item->clone(nullptr));
        // The clone has to be equal before the change; otherwise the inequality below would prove
        // nothing about the changed field.
        QVERIFY(changed->isEqual(item.get()));
        changeField(changed.get());
        QVERIFY(!changed->isEqual(item.get()));
        QVERIFY(!item->isEqual(changed.get()));
        // A second clone, made after the change, shows that the new value is carried over and not
        // only the one the item started with.
        std::unique_ptr<TagItem> copy(changed->clone(nullptr));
        QVERIFY(copy->isEqual(changed.get()));
    }

    // For these three records the bytes decide: an owner or a file name alone leaves the item
    // empty. Code that drops empty items therefore drops those names too.
    void byteRecordEmptiness()
    {
        FileIdentifierTagItem identifier(QStringLiteral("http://a.example"), QByteArray());
        QVERIFY(identifier.isEmpty());
        PrivateTagItem privateData;
        privateData.owner = QStringLiteral("org.example");
        QVERIFY(privateData.isEmpty());
        EncapsulatedObjectTagItem object;
        object.fileName = QStringLiteral("a.txt");
        QVERIFY(object.isEmpty());
        // Zero means "not set", yet the item is never empty.
        VolumeAdjustmentTagItem gain;
        QVERIFY(!gain.isEmpty());
    }

    // NaN differs from itself, so an item holding one is not equal even to itself. This also rules
    // out a shortcut in isEqual() that answers true when both pointers are the same.
    void gainNotANumber()
    {
        VolumeAdjustmentTagItem gain;
        gain.albumPeak = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(!gain.isEqual(&gain));
        std::unique_ptr<TagItem> copy(gain.clone(nullptr));
        // Neither == nor isEqual() can confirm a copied NaN, so the field is tested with isnan().
        QVERIFY(std::isnan(static_cast<VolumeAdjustmentTagItem*>(copy.get())->albumPeak));
    }
};

// The moc output is included after the class because the Q_OBJECT class is declared in a source
// and not in a header. Without it the meta-object code would be missing and the test would not
// link.
BRINDLE_TEST(TestRecordTagItems)
#include "TestRecordTagItems.moc"
