#pragma once

#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

// Items whose value is a small record. The text kinds keep their main text in StringTagItem, which
// decides emptiness, truncation and the variant form; the others derive from TagItem and have no
// variant form. Texts are compared exactly, byte arrays by length and every byte. The readers fill
// the public fields right after construction.

// A comment with the descriptor that tells several comments of one tag apart.
class CommentTagItem : public StringTagItem
{
public:
    explicit CommentTagItem(QObject* parent = nullptr);
    CommentTagItem(QString const& text, QString const& description, QLocale::Language language,
                   QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and description; the language does not count.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    QString description;
    // Readers of formats without a language pass English.
    QLocale::Language language = QLocale::AnyLanguage;
};

// Unsynchronised lyrics with a descriptor and a language.
class LyricsTagItem : public StringTagItem
{
public:
    explicit LyricsTagItem(QObject* parent = nullptr);
    LyricsTagItem(QString const& text, QString const& description, QLocale::Language language,
                  QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and description; the language does not count.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    QString description;
    QLocale::Language language = QLocale::AnyLanguage;
};

// A field the user named: the text is its value, the description its name.
class UserDefinedTextTagItem : public StringTagItem
{
public:
    explicit UserDefinedTextTagItem(QObject* parent = nullptr);
    UserDefinedTextTagItem(QString const& text, QString const& description, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and description.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    QString description;
};

// A link the user named: the text is the URL, the description its name.
class UserDefinedLinkTagItem : public StringTagItem
{
public:
    explicit UserDefinedLinkTagItem(QObject* parent = nullptr);
    UserDefinedLinkTagItem(QString const& text, QString const& description, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same URL and description.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    QString description;
};

// The language, script and release country hold a Qt locale value; the text of the base is its
// ISO code, derived from the value when the item is made from it and again on every clone.
// toString reads the value alone: an empty format gives Qt's English name, a code standard of the
// kind gives the code in it (empty when the tables have none), any other format an empty text.
// Set from a variant, the text must be a code the tables know (any letter case), which also sets
// the value, or blank, which clears it; other texts are refused, as the value could not follow.

class LanguageTagItem : public StringTagItem
{
public:
    explicit LanguageTagItem(QObject* parent = nullptr);
    // The text becomes the ISO 639-2/T code.
    explicit LanguageTagItem(QLocale::Language language, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and language.
    bool isEqual(TagItem const* other) const override;
    QString toString(QString const& format) const override;
    bool setValue(QVariant const& value) override;
    TagItemType type() const override;

    inline static QString const iso639Part1 = QStringLiteral("ISO639Part1");
    inline static QString const iso639Part2B = QStringLiteral("ISO639Part2B");
    inline static QString const iso639Part2T = QStringLiteral("ISO639Part2T");
    inline static QString const iso639Part3 = QStringLiteral("ISO639Part3");

    QLocale::Language language = QLocale::AnyLanguage;
};

class ScriptTagItem : public StringTagItem
{
public:
    explicit ScriptTagItem(QObject* parent = nullptr);
    // The text becomes the ISO 15924 code.
    explicit ScriptTagItem(QLocale::Script script, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and script.
    bool isEqual(TagItem const* other) const override;
    QString toString(QString const& format) const override;
    bool setValue(QVariant const& value) override;
    TagItemType type() const override;

    inline static QString const iso15924 = QStringLiteral("ISO15924");

    QLocale::Script script = QLocale::AnyScript;
};

class ReleaseCountryTagItem : public StringTagItem
{
public:
    explicit ReleaseCountryTagItem(QObject* parent = nullptr);
    // The text becomes the ISO 3166-1 alpha-2 code.
    explicit ReleaseCountryTagItem(QLocale::Country country, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same text and country.
    bool isEqual(TagItem const* other) const override;
    QString toString(QString const& format) const override;
    bool setValue(QVariant const& value) override;
    TagItemType type() const override;

    inline static QString const iso3166Part1Alpha2 = QStringLiteral("ISO3166Part1Alpha2");
    inline static QString const iso3166Part1Alpha3 = QStringLiteral("ISO3166Part1Alpha3");

    QLocale::Country country = QLocale::AnyCountry;
};

// The credits of a recording: musicians with their instruments or voices, and everyone else with
// their involvement.
class InvolvedPeopleListTagItem : public TagItem
{
public:
    struct InvolvedPerson
    {
        // A musician credit (the role is an instrument or voice) rather than another involvement.
        bool musician = false;
        QString name;
        // May be empty.
        QString role;

        bool operator==(InvolvedPerson const& other) const
        {
            return musician == other.musician && name == other.name && role == other.role;
        }
        bool operator!=(InvolvedPerson const& other) const { return !(*this == other); }
    };

    explicit InvolvedPeopleListTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // The same credits in the same order.
    bool isEqual(TagItem const* other) const override;
    // No credits.
    bool isEmpty() const override;
    bool hasStringRepresentation() const override;
    // "role: name" of every credit with both, joined by ", ", trimmed; whatever the format.
    QString toString(QString const& format) const override;
    TagItemType type() const override;

    // A musician credit from "name (role)": the role is the text in the last parentheses when
    // they close the text and hold no parenthesis; otherwise the whole trimmed text is the name.
    static InvolvedPerson parsePerformer(QString const& text);

    // In tag order.
    QList<InvolvedPerson> people;
};

// A file embedded in the tag (the ID3v2 general encapsulated object).
class EncapsulatedObjectTagItem : public TagItem
{
public:
    explicit EncapsulatedObjectTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same MIME type, file name, description and data.
    bool isEqual(TagItem const* other) const override;
    // No data.
    bool isEmpty() const override;
    TagItemType type() const override;

    QString mimeType;
    QString fileName;
    QString description;
    QByteArray data;
};

// An identifier that a database issued for the recording (the ID3v2 unique file identifier).
class FileIdentifierTagItem : public TagItem
{
public:
    explicit FileIdentifierTagItem(QObject* parent = nullptr);
    FileIdentifierTagItem(QString const& owner, QByteArray const& identifier, QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same owner and identifier.
    bool isEqual(TagItem const* other) const override;
    // No identifier bytes.
    bool isEmpty() const override;
    TagItemType type() const override;

    // Names the database that issued the identifier.
    QString owner;
    QByteArray identifier;
};

// Data of another program, named by its owner (the ID3v2 private frame).
class PrivateTagItem : public TagItem
{
public:
    explicit PrivateTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // Same owner and data.
    bool isEqual(TagItem const* other) const override;
    // No data.
    bool isEmpty() const override;
    TagItemType type() const override;

    QString owner;
    QByteArray data;
};

// The replay-gain values: gains in decibels, peaks as a fraction of full scale; 0 means not set.
class VolumeAdjustmentTagItem : public TagItem
{
public:
    explicit VolumeAdjustmentTagItem(QObject* parent = nullptr);

    TagItem* clone(QObject* parent) const override;
    // All four numbers equal; a NaN equals nothing.
    bool isEqual(TagItem const* other) const override;
    TagItemType type() const override;

    double trackGain = 0.0;
    double trackPeak = 0.0;
    double albumGain = 0.0;
    double albumPeak = 0.0;
};

void registerRecordTagItems();
