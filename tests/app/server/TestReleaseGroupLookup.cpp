/*
 * Builds the lookup request for one release group and reads a recorded answer into the group's
 * albums, media and tracks. describeRelease() flattens a release into one line of text, so a whole
 * tree of records is compared with a single expected string. The group handed to the call is input
 * and output at once: its id goes into the request, its first release date can fill in for missing
 * event dates, and its albums list receives the result. The artist credit lookup is tested apart,
 * on elements made by hand.
 */
#include "tests/support/TestSupport.h"

#include "app/server/DbRecords.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "basalkit/messages/UiString.h"
#include "tests/support/PartialDates.h"

#include <QtTest/QtTest>

namespace {

// Joins name, status, artist credit, events, media and images with "|". A medium reads
// name:position:format:[tracks], so "Bonus Disc:2:12:[...]" is the medium at position 2 with
// format 12. When a link between the records is wrong, a plain sentence is returned instead; it
// equals no expected line and shows up in the failure output.
QString describeRelease(DbAlbum const* album)
{
    QString const format = QStringLiteral("yyyy-MM-dd");
    QStringList events;
    for (auto i = album->releaseEvents.constBegin(); i != album->releaseEvents.constEnd(); ++i)
        events << i.key() + QLatin1Char('=') + i.value().toString(format);
    QStringList media;
    for (DbMedium const* medium : album->media) {
        QStringList tracks;
        for (DbTrack const* track : medium->tracks) {
            tracks << QStringList{QString::number(track->id), track->title, QString::number(track->position),
                                  QString::number(track->length), track->artistCredit}
                          .join(QLatin1Char(','));
            // A track points upwards twice, through parent() and through its medium member, and
            // both have to name the same object.
            if (track->parent() != medium || track->medium != medium)
                return QStringLiteral("a track not under its medium");
        }
        media << QStringLiteral("%1:%2:%3:[%4]")
                     .arg(medium->name)
                     .arg(medium->position)
                     .arg(int(medium->format))
                     .arg(tracks.join(QLatin1Char(';')));
        if (medium->parent() != album || medium->album != album)
            return QStringLiteral("a medium not under its release");
    }
    QStringList images;
    for (DbAlbumImage const& image : album->images)
        images << QStringLiteral("%1:%2").arg(int(image.type)).arg(image.comment);
    // Empty parts keep their separators: "Harbour Lights (bare)|0||=1999-10||" has no credit,
    // media or images, but one event whose country is empty.
    return QStringList{album->name, QString::number(int(album->status)), album->artistCredit,
                       events.join(QLatin1Char(';')), media.join(QLatin1Char(' ')), images.join(QLatin1Char(';'))}
        .join(QLatin1Char('|'));
}

} // namespace

// The releases of a release group, read from a recorded answer.
class TestReleaseGroupLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void request()
    {
        DbAlbumGroup group;
        group.id = 7001;
        ReleaseGroupLookupApiCall call(&group);
        QCOMPARE(call.commandId(), QStringLiteral("b38ea9cf"));
        QCOMPARE(call.requestDataElement().firstChildElement().tagName(), QStringLiteral("i"));
        QCOMPARE(call.requestDataElement().firstChildElement().text(), QStringLiteral("7001"));
        QCOMPARE(call.requestDataElement().childNodes().size(), 1);
    }

    void releases_data()
    {
        QTest::addColumn<PartialDateTime>("groupDate");
        QTest::addColumn<QStringList>("releases");
        // Shared by both rows because the group's date must not change it: DE has a date of its
        // own, and GB stays blank beside it even when the group is dated 1999-10.
        QString const first = QStringLiteral(
            "Harbour Lights|1|The Lantern Choir & Friends|DE=2001-05-03;GB=|"
            ":1:1:[9001,Tidewater,1,225000,The Lantern Choir & Friends;9002,Salt and Rope,2,198500,Mara Quill;"
            "9003,Lanterns Out,3,0,] Bonus Disc:2:12:[9004,Tidewater (demo),1,210000,]|1:front;2:");
        QString const last = QStringLiteral("Harbour Lights (repeated event)|0||US=2003-02|:0:73:[]|");
        QTest::newRow("a group first released 1999-10")
            << TestSupport::partialDate(1999, 10)
            << QStringList{first,
                           "Harbour Lights (reissue)|2|Mara Quill|DE=1999-10;GB=1999-10|"
                           ":1:0:[9101,Tidewater,1,225000,The Lantern Choir & Friends]|",
                           "Harbour Lights (bare)|0||=1999-10||", last};
        // The reissue's DE and GB, which took 1999-10 from the group in the row above, now have
        // nothing to take and stay blank.
        QTest::newRow("a group without date")
            << PartialDateTime()
            << QStringList{first,
                           "Harbour Lights (reissue)|2|Mara Quill|DE=;GB=|"
                           ":1:0:[9101,Tidewater,1,225000,The Lantern Choir & Friends]|",
                           "Harbour Lights (bare)|0||=||", last};
    }

    void releases()
    {
        QFETCH(PartialDateTime, groupDate);
        QFETCH(QStringList, releases);
        DbAlbumGroup group;
        group.id = 7001;
        // Has to be set before readResponse(), whose result for undated releases depends on it.
        group.firstReleaseDate = groupDate;
        ReleaseGroupLookupApiCall call(&group);
        call.readAnswer_E(TestSupport::readFile(TestSupport::dataPath(QStringLiteral("server/release-group.xml"))));
        call.readResponse();

        QStringList read;
        for (DbAlbum const* album : group.albums) {
            read << describeRelease(album);
            QCOMPARE(album->parent(), &group);
            QCOMPARE(album->group, &group);
        }
        // A failing QCOMPARE leaves the function, so the at(2) calls below are reached only when
        // all four releases were read.
        QCOMPARE(read, releases);
        // An empty country code lists no country.
        QCOMPARE(group.albums.at(2)->releaseEvents.size(), 1);
        QCOMPARE(group.albums.at(2)->countryDescription(), QString());
        QCOMPARE(group.albums.at(2)->firstReleaseDate(), groupDate);
        // Only DE is dated in this release; the blank GB event must not count as the earlier one.
        QCOMPARE(group.albums.at(0)->firstReleaseDate(), TestSupport::partialDate(2001, 5, 3));
    }

    void parseArtistCredit_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("credit");
        QTest::newRow("known") << "2" << "Two";
        QTest::newRow("unknown number") << "3" << "";
        QTest::newRow("not a number") << "two" << "";
        // A null string makes the test leave the attribute out altogether.
        QTest::newRow("missing") << QString() << "";
    }

    void parseArtistCredit()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, credit);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("t"));
        if (!attribute.isNull())
            element.setAttribute(QStringLiteral("ac"), attribute);
        // Key 0 exposes a failed conversion that is used as a number: toInt() gives 0 for "two",
        // which would then find "Zero" instead of an empty credit.
        QMap<int, QString> const credits = {{0, QStringLiteral("Zero")}, {2, QStringLiteral("Two")}};
        QCOMPARE(ReleaseGroupLookupApiCall::parseArtistCredit(element, credits), credit);
    }
};

BRINDLE_TEST(TestReleaseGroupLookup)
#include "TestReleaseGroupLookup.moc"
