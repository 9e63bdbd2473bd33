/*
 * Checks how the kinds of tag item are grouped into categories, and the English and German display
 * names of both kinds and categories. initTestCase loads each language once and keeps a copy of
 * the resulting table; the name tests then switch language by assigning one of these copies to the
 * shared static table. Since that table is global state, each name test sets the language it needs
 * before it reads a name, and cleanupTestCase puts back the table found at the start. The category
 * tests need no names and work on numbers alone, including numbers outside the enumeration.
 */
#include "quillkit/model/TagItem.h"
#include "tests/quillkit/model/TranslationTable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

class TestTagItemCategories : public QObject
{
    Q_OBJECT

    QHash<unsigned int, UiString> _saved;
    // Filled once in initTestCase and only read afterwards. Assigning a copy to the shared table
    // changes the language without loading it again for every data row.
    QHash<unsigned int, UiString> _english;
    QHash<unsigned int, UiString> _german;

private slots:
    // QtTest calls this slot by its name before any other, and skips the test functions if it
    // fails. The name tests can therefore rely on both tables being filled.
    void initTestCase()
    {
        // This copy has to be taken before the first load, which changes the shared table. Taken
        // later, it would hold English and cleanupTestCase would restore the wrong state.
        _saved = UiString::_translations;
        QCOMPARE(loadTranslations(QStringLiteral("eng-US")), QStringList());
        _english = UiString::_translations;
        QCOMPARE(loadTranslations(QStringLiteral("ger-DE")), QStringList());
        // German is loaded last, so it is still the active table when the first test begins. That
        // does no harm because the name tests choose their own table.
        _german = UiString::_translations;
    }

    // QtTest calls this after the last test function. It undoes both the loads and the assignments
    // made by the name tests.
    void cleanupTestCase() { UiString::_translations = _saved; }

    void members()
    {
        using T = TagItemType;
        QCOMPARE(TagItem::byCategory(TagItemCategory::AlbumCover), QList<TagItemType>{T::Artwork});
        QList<TagItemType> const basic = TagItem::byCategory(TagItemCategory::BasicTags);
        // Only the first four kinds and the last one are fixed, so the order at both ends matters
        // while the middle may change. The extra parentheses keep the commas in the braces from
        // splitting the macro's arguments.
        QCOMPARE(basic.mid(0, 4), (QList<TagItemType>{T::Title, T::Artist, T::AlbumArtist, T::Album}));
        QCOMPARE(basic.last(), T::Rating);
        // The valid categories are numbered 0 to 17. One past the end and a negative number must
        // both give an empty list.
        QCOMPARE(TagItem::byCategory(TagItemCategory(18)), QList<TagItemType>());
        QCOMPARE(TagItem::byCategory(TagItemCategory(-1)), QList<TagItemType>());
    }

    // The categories hold every kind but the unknown fields' kinds, each once.
    void membersCoverEveryKindOnce()
    {
        // Maps a kind's number to how often it was seen. A QMap keeps its keys in ascending order,
        // which the comparison of key lists below depends on; a hash would return them in any
        // order.
        QMap<int, int> count;
        for (int category = 0; category < 18; ++category) {
            QList<TagItemType> const kinds = TagItem::byCategory(TagItemCategory(category));
            // An empty category would not show up in the counts, so it is caught here, with its
            // number as the message.
            QVERIFY2(!kinds.isEmpty(), qPrintable(QString::number(category)));
            for (TagItemType type : kinds)
                ++count[int(type)];
        }
        // Built in ascending order to match the keys of the map. Of the numbers 0 to 125, the
        // eleven from 109 to 119 are left out, which leaves 115.
        QList<int> expected;
        for (int type = 0; type < 126; ++type) {
            // 109 to 119 are the kinds for unknown fields. If kinds are added or renumbered, these
            // bounds, the total of 126 and the loop over unknown rows in kindNames_data have to
            // change together.
            if (type < 109 || type > 119)
                expected << type;
        }
        // Equal key lists show that no kind is missing and that no unknown kind has slipped into a
        // category. They say nothing about duplicates, since a kind listed twice still has a
        // single key.
        QCOMPARE(count.keys(), expected);
        // A kind in two categories, or twice in one, would have a count of 2 and fail here with
        // its number as the message.
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QString::number(it.key())));
    }

    // QtTest calls this slot before kindNames, which then runs once for each row. A row holds the
    // number of a kind and its expected name in both languages, in lower case where the language
    // allows it.
    void kindNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
// #kind turns the enumerator into the row's label, so a failure names the kind, while the same
// word picks the value. The texts hold umlauts and are decoded as UTF-8 explicitly.
#define NAME(kind, english, german)                                                               \
    QTest::newRow(#kind) << int(TagItemType::kind) << QString::fromUtf8(english) << QString::fromUtf8(german)
        NAME(AcoustId, "AcoustId", "AcoustId");
        NAME(Album, "album", "Album");
        NAME(AlbumArtist, "album artist", "Albumkünstler");
        NAME(AlbumArtistMbid, "MusicBrainz album artist ID", "MusicBrainz-Albumkünstler-ID");
        NAME(AlbumArtistSortName, "album artist sort name", "Sortiername des Albumkünstlers");
        NAME(AlbumMbid, "MusicBrainz album ID", "MusicBrainz-Album-ID");
        NAME(AlbumSortName, "album sort name", "Sortiername des Albums");
        NAME(AlbumWebsiteUrl, "album website", "Album-Website");
        NAME(AlbumWikipediaUrl, "album Wikipedia site", "Wikipedia-Seite des Albums");
        NAME(AmazonAsin, "Amazon ASIN", "Amazon ASIN");
        NAME(Arranger, "arranger", "Arrangeur");
        NAME(Artist, "artist", "Künstler");
        NAME(ArtistMbid, "MusicBrainz artist ID", "MusicBrainz-Künstler-ID");
        NAME(ArtistSortName, "artist sort name", "Sortiername des Künstlers");
        NAME(ArtistWebsiteUrl, "artist website", "Künstler-Website");
        NAME(ArtistWikipediaUrl, "artist Wikipedia site", "Wikipedia-Seite des Künstlers");
        NAME(Artwork, "album cover", "Albumcover");
        NAME(AudioSourceWebsiteUrl, "audio source website", "Website der Audio-Quelle");
        NAME(Barcode, "barcode", "Strichcode");
        NAME(Bpm, "beats per minute", "Beats pro Minute");
        NAME(CatalogNumber, "catalog number", "Katalognummer");
        NAME(Comment, "comment", "Kommentar");
        NAME(CommercialWebsiteUrl, "commercial website", "kommerzielle Website");
        NAME(Composer, "composer", "Komponist");
        NAME(ComposerSortName, "composer sort name", "Sortiername des Komponisten");
        NAME(Conductor, "conductor", "Dirigent");
        NAME(Copyright, "copyright", "Urheberrecht");
        NAME(Description, "description", "Beschreibung");
        NAME(DiscCount, "disc count", "Diskanzahl");
        NAME(DiscIdMusicBrainz, "MusicBrainz disc ID", "MusicBrainz-Disk-ID");
        NAME(DiscNumber, "disc number", "Disknummer");
        NAME(DiscSubtitle, "disc title", "Disktitel");
        NAME(DiscToc, "binary disc TOC", "Disk-Inhaltsverzeichnis");
        NAME(EncapsulatedObject, "encapsulated object", "eingebettetes Objekt");
        NAME(EncodedBy, "encoding person", "kodierende Person");
        NAME(Encoder, "encoding program", "Kodierungsprogramm");
        NAME(EncoderSettings, "encoding settings", "Kodierungseinstellungen");
        NAME(EncodingDate, "encoding date", "Kodierungsdatum");
        NAME(Engineer, "engineer", "Toningenieur");
        NAME(EventTiming, "event timing codes", "Ereignis-Timing-Codes");
        NAME(ExplicitContent, "explicit content", "nicht jugendfreier Inhalt");
        NAME(FileIdentifier, "file identifier", "Dateikennung");
        // The words in brackets are part of the translated text and are compared with the rest of
        // it.
        NAME(FileName, "file name (tag item)", "Dateiname (Tag-Element)");
        NAME(FileOwner, "file owner", "Dateibesitzer");
        NAME(FileSize, "file size (tag item)", "Dateigröße (Tag-Element)");
        NAME(FileType, "file type (tag item)", "Dateityp (Tag-Element)");
        NAME(Fingerprint, "AcoustId fingerprint", "AcoustId-Fingerabdruck");
        NAME(GaplessPlayback, "gapless playback", "lückenlose Wiedergabe");
        NAME(Genre, "genre", "Genre");
        NAME(Grouping, "grouping", "Gruppierung");
        NAME(InitialKey, "initial key", "Erste Tonart");
        NAME(InvolvedPeopleList, "involved people", "Beteiligte Personen");
        NAME(IsClassicalMusic, "classical music", "klassische Musik");
        NAME(IsPodcast, "podcast", "Podcast");
        NAME(Isrc, "ISRC", "ISRC");
        NAME(Language, "language", "Sprache");
        NAME(License, "license", "Lizenz");
        NAME(Lyricist, "lyricist", "Texter");
        NAME(Lyrics, "song lyrics", "Liedtext");
        NAME(MediaType, "media type", "Medientyp");
        NAME(MixDj, "mix-DJ", "Mix-DJ");
        NAME(Mixer, "mixer", "Mixer");
        NAME(Mood, "mood", "Stimmung");
        NAME(Movement, "movement", "Satz");
        NAME(MovementCount, "movement count", "Satzanzahl");
        NAME(MovementNumber, "movement number", "Satznummer");
        NAME(OriginalAlbum, "original album", "originales Album");
        NAME(OriginalAlbumMbid, "MusicBrainz original album ID", "MusicBrainz-Original-Album-ID");
        NAME(OriginalArtist, "original artist", "originaler Künstler");
        NAME(OriginalArtistMbid, "MusicBrainz original artist ID", "MusicBrainz-Original-Künstler-ID");
        NAME(OriginalLyricist, "original lyricist", "originaler Texter");
        NAME(OriginalReleaseDate, "original release date", "originales Veröffentlichungsdatum");
        NAME(PartOfCompilation, "part of compilation", "Teil einer Kompilation");
        NAME(PaymentWebsiteUrl, "music store website", "Musikladen-Website");
        NAME(PhonographicCopyright, "phonographic copyright", "phonografisches Urheberrecht");
        NAME(PlaybackDelay, "playback delay", "Wiedergabeverzögerung");
        NAME(PlayCount, "play counter", "Wiedergabezähler");
        NAME(PlayDuration, "duration", "Länge");
        NAME(PodcastCategory, "podcast category", "Podcast-Kategorie");
        NAME(PodcastGuid, "podcast ID", "Podcast-ID");
        NAME(PodcastKeywords, "podcast keywords", "Podcast-Schlüsselwörter");
        NAME(PodcastUrl, "podcast URL", "Podcast-URL");
        NAME(Private, "private information", "private Informationen");
        NAME(Producer, "producer", "Produzent");
        NAME(RadioStationName, "stream source", "Stream-Quelle");
        NAME(RadioStationOwner, "stream owner", "Stream-Inhaber");
        NAME(RadioStationWebsiteUrl, "stream website", "Stream-Website");
        NAME(Rating, "rating", "Bewertung");
        NAME(RecordingDate, "recording date", "Aufnahmedatum");
        NAME(RecordingLocation, "recording location", "Aufnahmeort");
        NAME(RecordingMbid, "MusicBrainz recording ID", "MusicBrainz-Aufnahme-ID");
        NAME(RecordLabel, "record label", "Plattenlabel");
        NAME(RecordLabelWebsiteUrl, "record label website", "Plattenlabel-Website");
        NAME(ReleaseCountry, "release country", "Veröffentlichungsland");
        NAME(ReleaseDate, "release date", "Veröffentlichungsdatum");
        NAME(ReleaseGroupMbid, "MusicBrainz release group ID", "MusicBrainz-Veröffentlichungsgruppen-ID");
        NAME(ReleaseStatus, "release status", "Veröffentlichungsstatus");
        NAME(ReleaseType, "release type", "Veröffentlichungstyp");
        NAME(Remixer, "remixer", "Remixer");
        NAME(Script, "script", "Schriftsystem");
        NAME(SongWebsiteUrl, "song website", "Lied-Website");
        NAME(Subtitle, "subtitle", "Untertitel");
        NAME(SynchronizedLyrics, "synchronized song lyrics", "synchronisierter Liedtext");
        NAME(TaggingDate, "tagging date", "Tagging-Datum");
        NAME(Title, "title", "Titel");
        NAME(TitleSortName, "title sort name", "Sortiername des Titels");
        NAME(TrackCount, "track count", "Titelanzahl");
        NAME(TrackMbid, "MusicBrainz track ID", "MusicBrainz-Titel-ID");
        NAME(TrackNumber, "track number", "Titelnummer");
        NAME(UserDefinedLink, "user defined link", "benutzerdefinierter Link");
        NAME(UserDefinedText, "user defined text", "benutzerdefinierter Text");
        NAME(VolumeAdjustment, "volume adjustment", "Lautstärkeanpassung");
        NAME(Work, "work", "Werk");
        NAME(WorkMbid, "MusicBrainz work ID", "MusicBrainz-Werk-ID");
        NAME(Writer, "writer", "Songschreiber");
#undef NAME
        // Kinds 109 to 119 exist but have no display name of their own, so the expected text is
        // empty in both languages. The number in the label tells the rows apart.
        for (int type = 109; type <= 119; ++type)
            QTest::newRow(qPrintable(QStringLiteral("unknown %1").arg(type))) << type << QString() << QString();
        // Numbers outside the enumeration must give empty text as well: 126 is one past the last
        // kind, 125.
        QTest::newRow("past the last") << 126 << QString() << QString();
        QTest::newRow("negative") << -1 << QString() << QString();
    }

    void kindNames()
    {
        QFETCH(int, type);
        QFETCH(QString, english);
        QFETCH(QString, german);
        // The table is set before toUiString is called, so both the lookup and the conversion to
        // text see the same language. The German half below repeats this with the other table.
        UiString::_translations = _english;
        QCOMPARE(toUiString(TagItemType(type)).toString(false), english);
        UiString::_translations = _german;
        QCOMPARE(toUiString(TagItemType(type)).toString(false), german);
    }

    // Supplies the rows for categoryNames in the same form as kindNames_data does for kinds.
    void categoryNames_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
// NAME is defined anew for the category enumeration. This works because the earlier definition was
// removed with #undef at the end of its own table.
#define NAME(category, english, german)                                                           \
    QTest::newRow(#category) << int(TagItemCategory::category) << QString::fromUtf8(english)     \
                             << QString::fromUtf8(german)
        NAME(BasicTags, "basic tags", "grundlegende Tags");
        NAME(SupplementaryTags, "supplementary tags", "ergänzende Tags");
        NAME(AlbumCover, "album cover", "Albumcover");
        NAME(SongLyrics, "song lyrics", "Liedtext");
        NAME(ClassicalMusic, "classical music", "klassische Musik");
        NAME(People, "people", "Personen");
        NAME(SortNames, "sort names", "Sortiernamen");
        NAME(WebsiteLinks, "website links", "Website-Links");
        NAME(Podcast, "podcast", "Podcast");
        NAME(Identifiers, "identifiers", "Kennungen");
        NAME(PlaybackTags, "playback tags", "Wiedergabe-Tags");
        NAME(MusicTags, "music tags", "Musik-Tags");
        NAME(EncodingTags, "encoding tags", "Kodierungs-Tags");
        NAME(OriginalReleaseTags, "original release tags", "Erstveröffentlichungs-Tags");
        NAME(StreamingTags, "streaming tags", "Streaming-Tags");
        NAME(LegalTags, "legal tags", "rechtliche Tags");
        NAME(FileTags, "file tags", "Datei-Tags");
        NAME(UserDefinedTags, "user defined tags", "benutzerdefinierte Tags");
#undef NAME
        // The table above has 18 categories, numbered from 0, so 18 is the first number without a
        // name.
        QTest::newRow("past the last") << 18 << QString() << QString();
    }

    // Runs once for each row and checks both languages in turn. It sets the table itself and so
    // does not depend on which test or row ran before.
    void categoryNames()
    {
        QFETCH(int, category);
        QFETCH(QString, english);
        QFETCH(QString, german);
        UiString::_translations = _english;
        QCOMPARE(toUiString(TagItemCategory(category)).toString(false), english);
        UiString::_translations = _german;
        QCOMPARE(toUiString(TagItemCategory(category)).toString(false), german);
    }

    // The tables hold names as they appear inside a sentence; passing true to toString raises the
    // first letter when a name stands alone.
    void namesCapitalized()
    {
        UiString::_translations = _german;
        QCOMPARE(toUiString(TagItemCategory::BasicTags).toString(true), QString::fromUtf8("Grundlegende Tags"));
        UiString::_translations = _english;
        // Only the first letter changes: "track number" becomes "Track number", not "Track
        // Number".
        QCOMPARE(toUiString(TagItemType::TrackNumber).toString(true), QStringLiteral("Track number"));
    }
};

BRINDLE_TEST(TestTagItemCategories)
#include "TestTagItemCategories.moc"
