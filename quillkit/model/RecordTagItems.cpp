/*
 * Implements copying, comparison, emptiness, text output and setting for tag items whose value is
 * a small record. The text kinds keep their main string in the inherited _value and add a
 * description, some also a language. The locale kinds hold a code text beside a Qt enum, and
 * setCodeValue keeps the two in step when either is set from a variant. The remaining kinds hold
 * plain fields. Every isEqual starts from sameKind, whose null result ends the comparison. A field
 * added to a record must also be added by hand to clone and, if it counts for equality, to
 * isEqual.
 */
#include "quillkit/model/RecordTagItems.h"

#include "basalkit/text/LocaleUtil.h"

void registerRecordTagItems()
{
    // Each statement builds a temporary that is destroyed at its semicolon, so only the side
    // effects of its construction and destruction remain. A new item kind in this group needs its
    // own line here.
    TagItem::Prototype<CommentTagItem>{};
    TagItem::Prototype<LyricsTagItem>{};
    TagItem::Prototype<UserDefinedTextTagItem>{};
    TagItem::Prototype<UserDefinedLinkTagItem>{};
    TagItem::Prototype<LanguageTagItem>{};
    TagItem::Prototype<ScriptTagItem>{};
    TagItem::Prototype<ReleaseCountryTagItem>{};
    TagItem::Prototype<InvolvedPeopleListTagItem>{};
    TagItem::Prototype<EncapsulatedObjectTagItem>{};
    TagItem::Prototype<FileIdentifierTagItem>{};
    TagItem::Prototype<PrivateTagItem>{};
    TagItem::Prototype<VolumeAdjustmentTagItem>{};
}

// --- Comment and lyrics ----------------------------------------------------------------------

CommentTagItem::CommentTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

// In the initialisers the outer name is the member and the inner one the parameter of the same
// name. The text goes to the base, which owns _value.
CommentTagItem::CommentTagItem(QString const& text, QString const& description,
                               QLocale::Language language, QObject* parent)
    : StringTagItem(text, parent)
    , description(description)
    , language(language)
{
}

TagItem* CommentTagItem::clone(QObject* parent) const
{
    // The constructor takes the complete record, so no field has to be assigned afterwards. The
    // language is copied too, although isEqual ignores it.
    return new CommentTagItem(_value, description, language, parent);
}

bool CommentTagItem::isEqual(TagItem const* other) const
{
    // The null test must come first: the && then stops before any field of an item of another kind
    // is read.
    auto const* comment = sameKind<CommentTagItem>(other);
    return comment && _value == comment->_value && description == comment->description;
}

TagItemType CommentTagItem::type() const
{
    return TagItemType::Comment;
}

LyricsTagItem::LyricsTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

LyricsTagItem::LyricsTagItem(QString const& text, QString const& description, QLocale::Language language,
                             QObject* parent)
    : StringTagItem(text, parent)
    , description(description)
    , language(language)
{
}

TagItem* LyricsTagItem::clone(QObject* parent) const
{
    // The copy belongs to the parent passed in, not to the parent of the source item.
    return new LyricsTagItem(_value, description, language, parent);
}

bool LyricsTagItem::isEqual(TagItem const* other) const
{
    // Lyrics never equal a comment with the same text and description, because sameKind is asked
    // for this class only.
    auto const* lyrics = sameKind<LyricsTagItem>(other);
    return lyrics && _value == lyrics->_value && description == lyrics->description;
}

TagItemType LyricsTagItem::type() const
{
    return TagItemType::Lyrics;
}

// --- User-defined fields ---------------------------------------------------------------------

UserDefinedTextTagItem::UserDefinedTextTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

UserDefinedTextTagItem::UserDefinedTextTagItem(QString const& text, QString const& description, QObject* parent)
    : StringTagItem(text, parent)
    , description(description)
{
}

TagItem* UserDefinedTextTagItem::clone(QObject* parent) const
{
    return new UserDefinedTextTagItem(_value, description, parent);
}

bool UserDefinedTextTagItem::isEqual(TagItem const* other) const
{
    // The description takes part because it is the field's name: the value "fast" under "MOOD" and
    // under "TEMPO" makes two different items.
    auto const* text = sameKind<UserDefinedTextTagItem>(other);
    return text && _value == text->_value && description == text->description;
}

TagItemType UserDefinedTextTagItem::type() const
{
    return TagItemType::UserDefinedText;
}

UserDefinedLinkTagItem::UserDefinedLinkTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

UserDefinedLinkTagItem::UserDefinedLinkTagItem(QString const& text, QString const& description, QObject* parent)
    : StringTagItem(text, parent)
    , description(description)
{
}

TagItem* UserDefinedLinkTagItem::clone(QObject* parent) const
{
    return new UserDefinedLinkTagItem(_value, description, parent);
}

bool UserDefinedLinkTagItem::isEqual(TagItem const* other) const
{
    // The URL is compared as plain text, so two spellings of one address, such as with and without
    // a final slash, are different links.
    auto const* link = sameKind<UserDefinedLinkTagItem>(other);
    return link && _value == link->_value && description == link->description;
}

TagItemType UserDefinedLinkTagItem::type() const
{
    return TagItemType::UserDefinedLink;
}

// --- Language, script and country ------------------------------------------------------------

namespace {

// Sets the text as StringTagItem does and the locale value from it: a known code sets the value,
// a blank text clears it; any other text is refused and both stay as they were.
template <typename Item, typename Value, typename Lookup>
bool setCodeValue(Item& item, QString& text, Value& value, QVariant const& variant, Lookup lookup)
{
    // The parameter text is a reference to the item's own _value, which the base call below
    // overwrites, so the old content has to be saved first.
    QString const oldText = text;
    // The qualified name bypasses virtual dispatch. A plain setValue call would reach the override
    // that called this function and recurse without end. When the base refuses the variant, the
    // locale value has not been touched yet.
    if (!item.StringTagItem::setValue(variant))
        return false;
    // The code is read back from the stored text, so the lookup sees what the base kept. Trimming
    // affects only the lookup; the stored text keeps its surrounding blanks.
    QString const code = text.trimmed();
    // Zero is Qt's "any" entry in the language, script and country enums, and stands here both for
    // a cleared value and for a failed lookup.
    Value const newValue = code.isEmpty() ? Value(0) : lookup(code);
    if (!code.isEmpty() && newValue == Value(0)) {
        text = oldText;
        return false;
    }
    // Assigned last, after every refusal has returned, so text and value change together or not at
    // all.
    value = newValue;
    return true;
}

} // namespace

LanguageTagItem::LanguageTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

// The base is built before the member language exists; the name in its argument is the parameter,
// so the conversion does not read an uninitialised field.
LanguageTagItem::LanguageTagItem(QLocale::Language language, QObject* parent)
    : StringTagItem(LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2T), parent)
    , language(language)
{
}

TagItem* LanguageTagItem::clone(QObject* parent) const
{
    // Only the enum is handed over, and the constructor derives the text afresh. A text set in
    // another letter case, such as "ENG", is therefore not carried over as it was typed.
    return new LanguageTagItem(language, parent);
}

bool LanguageTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<LanguageTagItem>(other);
    return item && _value == item->_value && language == item->language;
}

// The stored text plays no part here. Formats are matched exactly, including letter case, against
// the constants of the class.
QString LanguageTagItem::toString(QString const& format) const
{
    if (format.isEmpty())
        return QLocale::languageToString(language);
    if (format == iso639Part1)
        return LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part1);
    if (format == iso639Part2B)
        return LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2B);
    if (format == iso639Part2T)
        return LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part2T);
    if (format == iso639Part3)
        return LocaleUtil::languageToCode(language, LocaleUtil::Iso639Part3);
    return QString();
}

bool LanguageTagItem::setValue(QVariant const& value)
{
    // Passes _value by reference because the helper is a free function and could not reach the
    // protected member itself.
    return setCodeValue(*this, _value, language, value, &LocaleUtil::codeToLanguage);
}

TagItemType LanguageTagItem::type() const
{
    return TagItemType::Language;
}

ScriptTagItem::ScriptTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

// The map's value() returns an empty string for a script it lacks, so such an item has an empty
// text while its script field is still set.
ScriptTagItem::ScriptTagItem(QLocale::Script script, QObject* parent)
    : StringTagItem(LocaleUtil::scriptToCodeMap().value(script), parent)
    , script(script)
{
}

TagItem* ScriptTagItem::clone(QObject* parent) const
{
    return new ScriptTagItem(script, parent);
}

bool ScriptTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<ScriptTagItem>(other);
    return item && _value == item->_value && script == item->script;
}

QString ScriptTagItem::toString(QString const& format) const
{
    if (format.isEmpty())
        return QLocale::scriptToString(script);
    if (format == iso15924)
        return LocaleUtil::scriptToCodeMap().value(script);
    return QString();
}

bool ScriptTagItem::setValue(QVariant const& value)
{
    // Same path as for languages, with the script lookup deciding which codes are known.
    return setCodeValue(*this, _value, script, value, &LocaleUtil::codeToScript);
}

TagItemType ScriptTagItem::type() const
{
    return TagItemType::Script;
}

ReleaseCountryTagItem::ReleaseCountryTagItem(QObject* parent)
    : StringTagItem(parent)
{
}

// The alpha-2 form is fixed here; toString can still give alpha-3, since it converts from the enum
// and not from this text.
ReleaseCountryTagItem::ReleaseCountryTagItem(QLocale::Country country, QObject* parent)
    : StringTagItem(LocaleUtil::countryToCode(country, LocaleUtil::Iso3166Part1Alpha2), parent)
    , country(country)
{
}

TagItem* ReleaseCountryTagItem::clone(QObject* parent) const
{
    return new ReleaseCountryTagItem(country, parent);
}

bool ReleaseCountryTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<ReleaseCountryTagItem>(other);
    return item && _value == item->_value && country == item->country;
}

QString ReleaseCountryTagItem::toString(QString const& format) const
{
    if (format.isEmpty())
        return QLocale::countryToString(country);
    if (format == iso3166Part1Alpha2)
        return LocaleUtil::countryToCode(country, LocaleUtil::Iso3166Part1Alpha2);
    if (format == iso3166Part1Alpha3)
        return LocaleUtil::countryToCode(country, LocaleUtil::Iso3166Part1Alpha3);
    return QString();
}

bool ReleaseCountryTagItem::setValue(QVariant const& value)
{
    // The country changes only if the lookup knows the code, so a refused text leaves an earlier
    // country in place.
    return setCodeValue(*this, _value, country, value, &LocaleUtil::codeToCountry);
}

TagItemType ReleaseCountryTagItem::type() const
{
    return TagItemType::ReleaseCountry;
}

// --- Involved people -------------------------------------------------------------------------

InvolvedPeopleListTagItem::InvolvedPeopleListTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* InvolvedPeopleListTagItem::clone(QObject* parent) const
{
    // There is no constructor that takes the credits, so the list is assigned after construction.
    auto* item = new InvolvedPeopleListTagItem(parent);
    item->people = people;
    return item;
}

bool InvolvedPeopleListTagItem::isEqual(TagItem const* other) const
{
    auto const* list = sameKind<InvolvedPeopleListTagItem>(other);
    return list && people == list->people;
}

bool InvolvedPeopleListTagItem::isEmpty() const
{
    return people.isEmpty();
}

bool InvolvedPeopleListTagItem::hasStringRepresentation() const
{
    // Holds even for an empty list or one without complete credits, where toString returns an
    // empty text.
    return true;
}

QString InvolvedPeopleListTagItem::toString(QString const&) const
{
    QString text;
    for (InvolvedPerson const& person : people) {
        QString const name = person.name.trimmed();
        QString const role = person.role.trimmed();
        // A credit lacking either half is left out of the text but stays in the list, so an empty
        // result does not mean that isEmpty is true.
        if (name.isEmpty() || role.isEmpty())
            continue;
        // Tests the text built so far rather than the position, so skipped credits at the start
        // leave no stray separator.
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // The two-argument arg() replaces both markers in one pass, so a "%2" inside a role is
        // kept as it is. Role "bass" and name "Kim" give "bass: Kim".
        text += QStringLiteral("%1: %2").arg(role, name);
    }
    return text;
}

TagItemType InvolvedPeopleListTagItem::type() const
{
    return TagItemType::InvolvedPeopleList;
}

InvolvedPeopleListTagItem::InvolvedPerson InvolvedPeopleListTagItem::parsePerformer(QString const& text)
{
    InvolvedPerson person;
    person.musician = true;
    QString const trimmed = text.trimmed();
    // Set before any parsing, so each early return below yields the whole text as the name with an
    // empty role.
    person.name = trimmed;
    int const open = trimmed.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !trimmed.endsWith(QLatin1Char(')')))
        return person;
    // The length leaves out both parentheses. "Kim (alto)" has 10 characters and open is 4, so 10
    // - 4 - 2 = 4 characters from index 5 give "alto". The closing one always lies after open, so
    // the length is at least 0.
    QString const role = trimmed.mid(open + 1, trimmed.size() - open - 2);
    // Catches nested or unbalanced forms: "Kim (sax (alto))" yields "alto)" here, so the text is
    // not split.
    if (role.contains(QLatin1Char('(')) || role.contains(QLatin1Char(')')))
        return person;
    // Removes the blank before the parenthesis. A text such as "(alto)" gives an empty name, which
    // toString later skips.
    person.name = trimmed.left(open).trimmed();
    person.role = role.trimmed();
    return person;
}

// --- Byte records ----------------------------------------------------------------------------

EncapsulatedObjectTagItem::EncapsulatedObjectTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* EncapsulatedObjectTagItem::clone(QObject* parent) const
{
    // The fields are public and assigned one at a time; one left out here would silently be blank
    // in every copy.
    auto* item = new EncapsulatedObjectTagItem(parent);
    item->mimeType = mimeType;
    item->fileName = fileName;
    item->description = description;
    item->data = data;
    return item;
}

bool EncapsulatedObjectTagItem::isEqual(TagItem const* other) const
{
    auto const* object = sameKind<EncapsulatedObjectTagItem>(other);
    return object && mimeType == object->mimeType && fileName == object->fileName
        && description == object->description && data == object->data;
}

bool EncapsulatedObjectTagItem::isEmpty() const
{
    // Only the payload counts: an object with a file name and MIME type but no bytes is empty.
    return data.isEmpty();
}

TagItemType EncapsulatedObjectTagItem::type() const
{
    return TagItemType::EncapsulatedObject;
}

FileIdentifierTagItem::FileIdentifierTagItem(QObject* parent)
    : TagItem(parent)
{
}

FileIdentifierTagItem::FileIdentifierTagItem(QString const& owner, QByteArray const& identifier, QObject* parent)
    : TagItem(parent)
    , owner(owner)
    , identifier(identifier)
{
}

TagItem* FileIdentifierTagItem::clone(QObject* parent) const
{
    return new FileIdentifierTagItem(owner, identifier, parent);
}

bool FileIdentifierTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<FileIdentifierTagItem>(other);
    return item && owner == item->owner && identifier == item->identifier;
}

bool FileIdentifierTagItem::isEmpty() const
{
    // An owner without identifier bytes still counts as empty.
    return identifier.isEmpty();
}

TagItemType FileIdentifierTagItem::type() const
{
    return TagItemType::FileIdentifier;
}

PrivateTagItem::PrivateTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* PrivateTagItem::clone(QObject* parent) const
{
    auto* item = new PrivateTagItem(parent);
    item->owner = owner;
    item->data = data;
    return item;
}

bool PrivateTagItem::isEqual(TagItem const* other) const
{
    auto const* item = sameKind<PrivateTagItem>(other);
    return item && owner == item->owner && data == item->data;
}

bool PrivateTagItem::isEmpty() const
{
    // As with the other byte records, the owner alone does not make the item non-empty.
    return data.isEmpty();
}

TagItemType PrivateTagItem::type() const
{
    return TagItemType::Private;
}

// --- Replay gain -----------------------------------------------------------------------------

VolumeAdjustmentTagItem::VolumeAdjustmentTagItem(QObject* parent)
    : TagItem(parent)
{
}

TagItem* VolumeAdjustmentTagItem::clone(QObject* parent) const
{
    // Copies all four numbers, including zeros, so values that are not set stay that way in the
    // copy.
    auto* item = new VolumeAdjustmentTagItem(parent);
    item->trackGain = trackGain;
    item->trackPeak = trackPeak;
    item->albumGain = albumGain;
    item->albumPeak = albumPeak;
    return item;
}

bool VolumeAdjustmentTagItem::isEqual(TagItem const* other) const
{
    // The doubles are compared without tolerance, so gains that differ only by rounding make the
    // items unequal.
    auto const* item = sameKind<VolumeAdjustmentTagItem>(other);
    return item && trackGain == item->trackGain && trackPeak == item->trackPeak
        && albumGain == item->albumGain && albumPeak == item->albumPeak;
}

TagItemType VolumeAdjustmentTagItem::type() const
{
    return TagItemType::VolumeAdjustment;
}
