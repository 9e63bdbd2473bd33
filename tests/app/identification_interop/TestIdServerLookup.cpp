/*
 * Runs the identification's server lookup stage against a scripted loopback web service and checks
 * both ends of the exchange: the request the server recorded and the tags left in a
 * ModelUpdateOperation. A test builds a Folder of tagged files with identification results,
 * scripts the server's answer for the lookup command, calls lookUp(), then reads lookups() and the
 * operation's new tags. The script has to be set before the lookup starts. The server, the API
 * address setting and the pause override are shared by the whole run, so init() sets them afresh
 * before each test.
 */
#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdAudioFileGroup.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdServerLookupHandler.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/image/CodedImage.h"
#include "basalkit/messages/BufferedLogger.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include <thread>

namespace {

// Text that does not parse, or that holds an array, gives an empty object and no error, so a slip
// in a script shows only as a server that behaves differently. This is why failures() parses its
// array of steps itself.
QJsonObject behaviour(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The 6 by 4 size is what request() expects back in the w and h attributes. Different colours give
// pictures with different data.
CodedImage png(Qt::GlobalColor color)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    CodedImage coded;
    coded.setFormat(QStringLiteral("PNG"));
    coded.setImage(image);
    return coded;
}

// Several values are joined with a bar, so an unwanted second value makes a comparison fail. A
// null tag gives the same empty string as a tag without the field; a test that must tell the two
// apart checks the pointer first.
QString text(AudioTag const* tag, TagItemType type)
{
    QStringList const texts = tag ? tag->tagStrings(type, TagItem::dataFormat) : QStringList();
    return texts.join(QLatin1Char('|'));
}

// A folder's files for one group: selected files with results for one artist and album, and
// genre and comment tags; the last file is context.
struct Folder
{
    // Passed as owner to the files, the analysed files and the groups; the lists below hold bare
    // pointers and delete nothing.
    QObject owner;
    // Runs parallel to files: group g, file i sits at g * perGroup + i. With two groups of three,
    // index 3 is the first file of the second group.
    QList<AudioFile*> audio;
    QList<IdAudioFile*> files;
    QList<IdAudioFileGroup const*> groups;

    // All but the last member of a group are selected: of three files, 0 and 1 are selected and 2
    // is context. A perGroup of 1 would leave nothing selected.
    explicit Folder(int groupCount = 1, int perGroup = 3)
    {
        for (int g = 0; g < groupCount; ++g) {
            QList<IdAudioFile*> members;
            QSet<IdAudioFile*> selected;
            for (int i = 0; i < perGroup; ++i) {
                // The old values differ from the results set further down, so a test can tell an
                // untouched tag from an updated one. The digits in the path are group, then file:
                // group 1, file 0 is "10 Song.mp3".
                AudioFile* file = AppTestUtil::taggedFile(
                    QStringLiteral("/nonexistent/Lanterns/%1%2 Song.mp3").arg(g).arg(i),
                    QStringLiteral("old album||old artist||old title"), &owner);
                AudioTag* tag = file->tag(AudioTagType::All);
                tag->setTagValue(TagItemType::Genre, QStringLiteral("Folk"), 0);
                tag->setTagValue(TagItemType::Comment, QStringLiteral("kept"), 0);
                tag->setTagValue(TagItemType::Fingerprint, QStringLiteral("AQAB%1").arg(i), 0);
                tag->setTagValue(TagItemType::PlayDuration, 215000, 0);
                // Made after the tag values are in place, because it takes up the combined tag on
                // construction. A test that changes the tag later assigns the tag member again, as
                // request() and releaseDate() do.
                auto* analysed = new IdAudioFile(file, &owner);
                // Artist and album are alike in all files, so the request can give them once for
                // the group; the title differs by file and has to travel with each one.
                analysed->setIdentificationResult(IdArtist, QVariant::fromValue(IdArtistName("The Lanterns")));
                analysed->setIdentificationResult(IdAlbum, QStringLiteral("Night Garden"));
                analysed->setIdentificationResult(IdTitle, QStringLiteral("Song %1").arg(i));
                audio << file;
                files << analysed;
                members << analysed;
                if (i + 1 < perGroup)
                    selected.insert(analysed);
            }
            groups << new IdAudioFileGroup(members, selected, AudioFileGroupType::SingleArtistAlbum, &owner);
        }
    }

    // Names just the title cell of each file, context file included. The tests still expect album
    // and genre to change, so these cells do not limit which fields the stage may write.
    AudioFileSelection selection() const
    {
        AudioFileSelection cells;
        cells.unite(AppTestUtil::constFiles(audio), {ModelDataType::tagItem(int(TagItemType::Title))});
        return cells;
    }
};

} // namespace

// The lookup stage against the loopback web service: the request it sends, the answers it takes
// into tags, and the failures it retries, skips or passes on.
class TestIdServerLookup : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase() and reset before each test, so that the exact request counts
    // concern that test alone.
    LoopbackServer server;

    // Keeps the order of the server's record; failures() depends on it when it measures the gap
    // between neighbouring requests.
    QJsonArray lookups() const
    {
        QJsonArray found;
        for (QJsonValue const& request : server.apiRequests()) {
            if (request.toObject().value(QStringLiteral("command")).toString() == AutoLookupApiCall::commandIdentifier)
                found.append(request);
        }
        return found;
    }

    // Runs the stage; the id of what it threw, or 0.
    unsigned int lookUp(Folder& folder, ModelUpdateOperation& operation, CombinedProgressObject* progress = nullptr)
    {
        // Turning the exception into its id lets a test compare it like any other value. A group
        // skipped after repeated failures also ends in 0, as the rows of failures() show, so 0
        // alone does not prove that tags were written.
        try {
            IdServerLookupHandler::performServerLookup_E(folder.groups, progress, &operation);
        } catch (Exception const& e) {
            return e.id();
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        // A fixed locale instead of the machine's: fileCountMismatch() searches the logged message
        // for numbers with their punctuation.
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        QString const failure = server.start();
        // QFAIL returns from this function, and Qt Test runs none of the tests once initTestCase()
        // has failed.
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        ServerApi::instance();
        // The files carry fingerprints: no tool runs.
        IdFingerprinter::setProgramPathForTests(QStringLiteral("/nonexistent/fpcalc"));
    }

    // These overrides outlive the test object, so they are taken back here. The pause gets -1
    // because 0 is itself the pause length that init() sets.
    void cleanupTestCase()
    {
        IdFingerprinter::setProgramPathForTests(QString());
        IdServerLookupHandler::setUnavailablePauseMsForTests(-1);
    }

    // Qt Test calls this before each test and each data row. The pause of 0 keeps the
    // "unavailable" rows from waiting and also undoes the 20000 that cancelEndsThePause() leaves
    // behind.
    void init()
    {
        server.resetApi();
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        IdServerLookupHandler::setUnavailablePauseMsForTests(0);
    }

    // The request document: the group's values once, the files' shared values as references, the
    // context file marked, pictures by identifier and size, the preference setting last.
    void request()
    {
        Folder folder;
        // The spaces around the description are meant to be trimmed: the c attribute checked
        // further down must read "front".
        folder.audio.first()->tag(AudioTagType::All)->appendTagItem(
            new ArtworkTagItem(png(Qt::red), ArtworkTagType::FrontCover, QStringLiteral(" front ")));
        folder.audio.first()->tag(AudioTagType::All)->appendTagItem(
            new ArtworkTagItem(png(Qt::blue), ArtworkTagType::BackCover, QString()));
        // The analysed view reads the combined tag when it is made.
        folder.files.first()->tag = folder.audio.first()->tag(AudioTagType::All);
        // Without further keys the lookup mode echoes the values it was sent, so one exchange
        // checks both the request and the way back into the tag.
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, behaviour(R"({"mode": "lookup"})"));
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        QJsonArray const sent = lookups();
        QCOMPARE(sent.size(), 1);
        QJsonObject const record = sent.first().toObject();
        // The record must hold an explicit null for fault. A missing key would give an undefined
        // QJsonValue, for which isNull() is false.
        QVERIFY2(record.value(QStringLiteral("fault")).isNull(), qPrintable(record.value("fault").toString()));
        QDomDocument document;
        QVERIFY(document.setContent(record.value(QStringLiteral("body")).toString()));
        QDomElement const settings = document.documentElement().firstChildElement(QStringLiteral("s"));
        QCOMPARE(settings.lastChildElement().tagName(), QStringLiteral("por"));
        QCOMPARE(settings.lastChildElement().text(), QStringLiteral("1"));
        QDomElement const g = document.documentElement().firstChildElement(QStringLiteral("d")).firstChildElement("g");
        QCOMPARE(g.attribute(QStringLiteral("t")), QStringLiteral("0"));
        // Compared as a list, so the order counts too. Two results become four values: the artist
        // as named and with the article moved to the end, under 14 and 16, and the album under
        // both 1 and 6.
        QStringList groupKeys;
        for (QDomElement m = g.firstChildElement("m"); !m.isNull(); m = m.nextSiblingElement("m"))
            groupKeys << m.attribute("k") + "=" + m.attribute("v");
        QCOMPARE(groupKeys, (QStringList{"14=The Lanterns", "16=Lanterns, The", "1=Night Garden", "6=Night Garden"}));
        QList<QDomElement> files;
        for (QDomElement f = g.firstChildElement("f"); !f.isNull(); f = f.nextSiblingElement("f"))
            files << f;
        QCOMPARE(files.size(), 3);
        // File 0 is selected and gets 1; file 2, the one Folder leaves out of the selected set,
        // gets 0.
        QCOMPARE(files.at(0).attribute("m"), QStringLiteral("1"));
        QCOMPARE(files.at(2).attribute("m"), QStringLiteral("0"));
        // Each x refers by key to a value already given on the group, in the same order as
        // groupKeys.
        QStringList inherited;
        for (QDomElement x = files.at(0).firstChildElement("x"); !x.isNull(); x = x.nextSiblingElement("x"))
            inherited << x.attribute("k");
        QCOMPARE(inherited, (QStringList{"14", "16", "1", "6"}));
        // The title from the identification, never the tag's; the fingerprint from the tag.
        QStringList own;
        // Values under key 19 carry their picture in a child element, so they are set apart from
        // the plain key and value pairs.
        QList<QDomElement> pictures;
        for (QDomElement m = files.at(0).firstChildElement("m"); !m.isNull(); m = m.nextSiblingElement("m")) {
            if (m.attribute("k") == QLatin1String("19"))
                pictures << m.firstChildElement("a");
            else
                own << m.attribute("k") + "=" + m.attribute("v");
        }
        // Only membership is tested, since the tag's other fields, such as genre, are sent as
        // well.
        QVERIFY2(own.contains("140=Song 0") && own.contains("60=AQAB0") && own.contains("105=215000"),
                 qPrintable(own.join(',')));
        QVERIFY(!own.join(',').contains(QLatin1String("old title")));
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(pictures.at(0).attribute("t"), QStringLiteral("1"));
        QCOMPARE(pictures.at(0).attribute("c"), QStringLiteral("front"));
        QCOMPARE(pictures.at(1).attribute("t"), QStringLiteral("2"));
        QDomElement const variant = pictures.at(0).firstChildElement("i");
        QCOMPARE(variant.attribute("w"), QStringLiteral("6"));
        QCOMPARE(variant.attribute("h"), QStringLiteral("4"));
        QVERIFY(variant.attribute("i").endsWith(QLatin1String(".3")));
        QVERIFY(!variant.hasAttribute("u"));
        // The answer names the pictures by those identifiers: the file gets copies of its own.
        AudioTag const* tag = operation.newTag(folder.audio.first());
        QVERIFY(tag);
        QList<TagItem*> const covers = tag->tagItems(TagItemType::Artwork);
        // The count is checked before the first element is used: QCOMPARE returns on a mismatch,
        // so first() is not reached on an empty list.
        QCOMPARE(covers.size(), 2);
        // Bytes are compared with a newly made red picture, which relies on equal images being
        // encoded to equal data.
        QCOMPARE(static_cast<ArtworkTagItem const*>(covers.first())->image.data(), png(Qt::red).data());
    }

    // Fixed results that any rewrite of the checksum must still give. It is not the CRC-32 of
    // zlib, which yields 0xcbf43926 for the digits, so that function cannot take its place. Empty
    // input gives 0.
    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("crc");
        QTest::newRow("abc") << QByteArray("abc") << quint32(0x2c17398c);
        QTest::newRow("digits") << QByteArray("123456789") << quint32(0x89a1897f);
        QTest::newRow("nothing") << QByteArray() << quint32(0);
    }

    void crc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, crc);
        QCOMPARE(AutoLookupApiCall::artworkCrc(bytes), crc);
    }

    // The answer: inherited values from the group, own values as text (markup included), the
    // per-file fields replaced, other fields and the context file left alone.
    void answerIntoTags()
    {
        Folder folder;
        // With ownValues false the answer does not echo the file's own values and brings only the
        // listed title. Artist and album still arrive, through the references to the group.
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            behaviour(R"({"mode": "lookup", "ownValues": false,
                                         "fileValues": [["140", "<b>New</b> & Title"]]})"));
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        AudioTag const* tag = operation.newTag(folder.audio.first());
        QVERIFY(tag);
        QCOMPARE(text(tag, TagItemType::Artist), QStringLiteral("The Lanterns"));
        QCOMPARE(text(tag, TagItemType::Album), QStringLiteral("Night Garden"));
        // The tag must end up with the literal characters, with the angle brackets and ampersand
        // neither read as elements nor left in escaped form.
        QVERIFY(text(tag, TagItemType::Title).contains(QLatin1String("<b>New</b> & Title")));
        // Genre is a per-file field the answer does not name: gone; the comment is not one.
        QCOMPARE(text(tag, TagItemType::Genre), QString());
        QCOMPARE(text(tag, TagItemType::Comment), QStringLiteral("kept"));
        // Either outcome is accepted for the context file: no new tag, or one that still has the
        // old album.
        QVERIFY(!operation.newTag(folder.audio.last()) || text(operation.newTag(folder.audio.last()), TagItemType::Album)
                                                                == QStringLiteral("old album"));
        // Looks at the file's own tag instead of the operation's, which shows that the stage did
        // not write past the operation into the model.
        QCOMPARE(text(folder.audio.last()->tag(AudioTagType::All), TagItemType::Album), QStringLiteral("old album"));
    }

    // An answer element without values leaves the file's tag whole.
    void emptyAnswerKeepsTheTag()
    {
        Folder folder;
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, behaviour(R"({"mode": "lookup", "bare": true})"));
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        AudioTag const* tag = operation.newTag(folder.audio.first());
        // No new tag at all passes too. If there is one, it keeps even the genre, unlike in
        // answerIntoTags(), where an answer that does carry values removes a genre it does not
        // name.
        if (tag) {
            QCOMPARE(text(tag, TagItemType::Genre), QStringLiteral("Folk"));
            QCOMPARE(text(tag, TagItemType::Title), QStringLiteral("old title"));
        }
    }

    // Where the identification settled no album (two albums in equal halves), the request sends
    // none and an answer naming none leaves each file its own; what was sent and came back empty
    // still goes, and an album the answer names still replaces the file's.
    void unsettledFieldKeepsTheTag_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("genre");
        QTest::newRow("echo") << R"({"mode": "lookup"})" << "old album" << "Folk";
        // The two fields part ways here: the genre was sent and did not come back, so it is
        // cleared, while the album was not sent and therefore stays.
        QTest::newRow("nothing of its own") << R"({"mode": "lookup", "ownValues": false,
                                                  "fileValues": [["140", "Found"]]})"
                                            << "old album" << "";
        QTest::newRow("album named") << R"({"mode": "lookup", "fileValues": [["1", "Found Album"]]})"
                                     << "Found Album" << "Folk";
    }

    void unsettledFieldKeepsTheTag()
    {
        QFETCH(QString, answer);
        QFETCH(QString, album);
        QFETCH(QString, genre);
        Folder folder;
        for (IdAudioFile* file : qAsConst(folder.files))
            file->identificationResult.remove(IdAlbum);
        // The group holds an album name of its own beside the files' results, so both have to be
        // emptied. The cast is allowed because Folder creates the groups as non-const objects.
        auto* group = const_cast<IdAudioFileGroup*>(folder.groups.first());
        group->albumName.clear();
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, behaviour(answer.toUtf8()));
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        // Just the two selected files; index 2 is the context file. The artist is expected to
        // change in every row, so a kept album cannot come from an answer that was ignored.
        for (int i = 0; i < 2; ++i) {
            AudioTag const* tag = operation.newTag(folder.audio.at(i));
            QVERIFY(tag);
            QCOMPARE(text(tag, TagItemType::Album), album);
            QCOMPARE(text(tag, TagItemType::Genre), genre);
            QCOMPARE(text(tag, TagItemType::Artist), QStringLiteral("The Lanterns"));
        }
    }

    // The tag's date wins only if its year equals the identified one: 1984-06-02 with 1984 is sent
    // whole, with 1985 only "1985" is sent. Shorter dates such as 2003-11 keep the precision they
    // have.
    void releaseDate_data()
    {
        QTest::addColumn<QString>("tagDate");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("sent");
        QTest::newRow("full date of the year") << "1984-06-02" << 1984 << "1984-06-02";
        QTest::newRow("month of the year") << "2003-11" << 2003 << "2003-11";
        QTest::newRow("year alone") << "1984" << 1984 << "1984";
        QTest::newRow("another year") << "1984-06-02" << 1985 << "1985";
        QTest::newRow("no date in the tag") << "" << 1984 << "1984";
    }

    // The names give a year; a date of the tag in that year is sent whole, and the echoed answer
    // leaves it as it was.
    void releaseDate()
    {
        QFETCH(QString, tagDate);
        QFETCH(int, year);
        QFETCH(QString, sent);
        Folder folder;
        for (int i = 0; i < folder.files.size(); ++i) {
            // For the row without a date the field is left unset, not stored as an empty value.
            if (!tagDate.isEmpty())
                folder.audio.at(i)->tag(AudioTagType::All)->setTagValue(TagItemType::ReleaseDate, tagDate, 0);
            folder.files.at(i)->tag = folder.audio.at(i)->tag(AudioTagType::All);
            folder.files.at(i)->setIdentificationResult(IdReleaseDate, year);
        }
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, behaviour(R"({"mode": "lookup"})"));
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        QDomDocument document;
        QVERIFY(document.setContent(lookups().first().toObject().value(QStringLiteral("body")).toString()));
        QDomElement const f = document.documentElement()
                                  .firstChildElement(QStringLiteral("d"))
                                  .firstChildElement(QStringLiteral("g"))
                                  .firstChildElement(QStringLiteral("f"));
        // Values are appended, not assigned, so a date sent twice would read "19841984" and fail
        // the comparison.
        QString dates;
        for (QDomElement m = f.firstChildElement("m"); !m.isNull(); m = m.nextSiblingElement("m")) {
            if (m.attribute("k").toInt() == int(ServerApi::metadataKey(TagItemType::ReleaseDate)))
                dates += m.attribute("v");
        }
        QCOMPARE(dates, sent);
        // The sent text is also what the tag ends with, so in the "another year" row the full date
        // of 1984 gives way to "1985".
        QCOMPARE(text(operation.newTag(folder.audio.first()), TagItemType::ReleaseDate), sent);
    }

    // One file element too few: logged, no tag of that group, the next group still looked up.
    void fileCountMismatch()
    {
        Folder folder(2);
        // Each request takes the next step. The first group's answer has one of its three files
        // dropped, and the second group gets a complete answer.
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            behaviour(R"({"mode": "sequence", "steps": [{"mode": "lookup", "drop": 1},
                                         {"mode": "lookup", "fileValues": [["140", "Second"]]}]})"));
        // Has to exist before the lookup, so that the events logged during it are collected.
        BufferedLogger logger;
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), 0u);
        QCOMPARE(AppTestUtil::loggedCount(logger, AutoLookupApiCall::fileCountMismatchId), 1);
        bool found = false;
        for (LogEvent const& event : logger.events()) {
            if (event.id() == AutoLookupApiCall::fileCountMismatchId) {
                // The message must name both counts, 2 files received and 3 expected; the
                // punctuation keeps the digits from matching elsewhere in the text.
                QVERIFY2(event.message().contains(QLatin1String(" 2,")) && event.message().contains(QLatin1String(" 3.")),
                         qPrintable(event.message()));
                found = true;
            }
        }
        QVERIFY(found);
        // One request for each group: a wrong file count is not tried again.
        QCOMPARE(lookups().size(), 2);
        QVERIFY(!operation.newTag(folder.audio.at(0))
                || text(operation.newTag(folder.audio.at(0)), TagItemType::Title) == QStringLiteral("old title"));
        QVERIFY(text(operation.newTag(folder.audio.at(3)), TagItemType::Title).contains(QLatin1String("Second")));
    }

    // The requests column is the exact number of lookups, and tagged tells whether the new album
    // arrived. Rows with one step and three requests count on the server repeating its last step.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("steps");
        QTest::addColumn<int>("requests");
        QTest::addColumn<unsigned int>("thrown");
        QTest::addColumn<bool>("tagged");
        QTest::newRow("rejected: no retry")
            << QByteArray(R"([{"document": "status-rejected.xml"}])") << 1 << unsigned(ServerApiCall::rejectedId)
            << false;
        // Four requests: three "unavailable" answers do not use up the three attempts that other
        // failures get.
        QTest::newRow("unavailable three times, then an answer")
            << QByteArray(R"([{"document": "status-unavailable.xml"}, {"document": "status-unavailable.xml"},
                              {"document": "status-unavailable.xml"}, {"mode": "lookup"}])")
            << 4 << 0u << true;
        // The two 500 answers use up two attempts. "Unavailable" at the third then ends the stage
        // with its id, and the good answer waiting in fourth place is not fetched.
        QTest::newRow("failures, then unavailable at the last attempt")
            << QByteArray(R"([{"mode": "status", "status": 500}, {"mode": "status", "status": 500},
                              {"document": "status-unavailable.xml"}, {"mode": "lookup"}])")
            << 3 << unsigned(ServerApiCall::temporarilyUnavailableId) << false;
        // An HTTP status of 503 counts as an ordinary server error, not as the "unavailable"
        // document: after three attempts the group is given up and nothing is thrown.
        QTest::newRow("a server error thrice skips the group")
            << QByteArray(R"([{"mode": "status", "status": 503}])") << 3 << 0u << false;
        QTest::newRow("empty answers") << QByteArray(R"([{"mode": "empty"}])") << 3 << 0u << false;
        QTest::newRow("an HTML page") << QByteArray(R"([{"document": "html-error-page.html"}])") << 3 << 0u << false;
        QTest::newRow("an oversized answer") << QByteArray(R"([{"mode": "big", "size": 9000000}])") << 3 << 0u
                                             << false;
        // An error code inside a well-formed answer is retried like a transport failure, in
        // contrast to the rejected status, which ends the stage after one request.
        QTest::newRow("a server error code, then an answer")
            << QByteArray(R"([{"document": "status-server-error.xml"}, {"mode": "lookup"}])") << 2 << 0u << true;
    }

    void failures()
    {
        QFETCH(QByteArray, steps);
        QFETCH(int, requests);
        QFETCH(unsigned int, thrown);
        QFETCH(bool, tagged);
        Folder folder;
        QJsonObject order = behaviour(R"({"mode": "sequence"})");
        order.insert(QStringLiteral("steps"), QJsonDocument::fromJson(steps).array());
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, order);
        ModelUpdateOperation operation(folder.selection());
        QCOMPARE(lookUp(folder, operation), thrown);
        QJsonArray const sent = lookups();
        QCOMPARE(sent.size(), requests);
        AudioTag const* tag = operation.newTag(folder.audio.first());
        // The null check comes first, because a skipped group may have no new tag. A tag that
        // still has the old album counts as not tagged.
        QCOMPARE(tag && text(tag, TagItemType::Album) == QStringLiteral("Night Garden"), tagged);
        // Requests keep their distance.
        for (int i = 1; i < sent.size(); ++i) {
            // Measured from the end of one request to the arrival of the next. The distance is
            // required although init() has set the pause for "unavailable" to 0, so it does not
            // stem from that pause. Rows with a single request skip the loop.
            double const gap = sent.at(i).toObject().value("arrival").toDouble()
                               - sent.at(i - 1).toObject().value("end").toDouble();
            QVERIFY2(gap >= 240.0, qPrintable(QString::number(gap)));
        }
    }

    // Answers that stall past the time-out, three times: the group is skipped, the next one still
    // looked up.
    void timeOutsSkipTheGroup()
    {
        AutoLookupApiCall::setTimeoutMsForTests(300);
        Folder folder(2);
        // Each stall of 3000 is far beyond the time-out of 300. Three of them use up the first
        // group's attempts, and the fourth step answers the second group, which makes four
        // requests.
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            behaviour(R"({"mode": "sequence", "steps": [{"mode": "stall", "stall": 3000},
                                         {"mode": "stall", "stall": 3000}, {"mode": "stall", "stall": 3000},
                                         {"mode": "lookup"}]})"));
        BufferedLogger logger;
        ModelUpdateOperation operation(folder.selection());
        unsigned int const thrown = lookUp(folder, operation);
        // Put back before the first check: a failing QCOMPARE returns at once and would leave the
        // short time-out in force for later tests.
        AutoLookupApiCall::setTimeoutMsForTests(0);
        QCOMPARE(thrown, 0u);
        QCOMPARE(lookups().size(), 4);
        QVERIFY(!operation.newTag(folder.audio.at(0))
                || text(operation.newTag(folder.audio.at(0)), TagItemType::Album) == QStringLiteral("old album"));
        QCOMPARE(text(operation.newTag(folder.audio.at(3)), TagItemType::Album), QStringLiteral("Night Garden"));
    }

    // A cancel during the pause ends it at the next look, not after the whole pause.
    void cancelEndsThePause()
    {
        // Long enough to tell the cases apart: the cancel comes after 800, and the limit of 10000
        // below can only be kept if the pause is cut short.
        IdServerLookupHandler::setUnavailablePauseMsForTests(20000);
        Folder folder;
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            behaviour(R"({"mode": "answer", "document": "status-unavailable.xml"})"));
        CombinedProgressObject progress;
        ModelUpdateOperation operation(folder.selection());
        // Uses progress by reference, so the thread must end before this function does. It is
        // joined ahead of the first check, because returning with a thread still joinable would
        // terminate the program.
        std::thread canceler([&progress] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            progress.cancel();
        });
        QElapsedTimer timer;
        timer.start();
        unsigned int const thrown = lookUp(folder, operation, &progress);
        canceler.join();
        // A cancel is not reported as an exception, and the single recorded request shows that
        // none follows it.
        QCOMPARE(thrown, 0u);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(lookups().size(), 1);
    }
};

// The class with Q_OBJECT is defined in a source file, not a header, so the moc output has to be
// included after it.
BRINDLE_TEST(TestIdServerLookup)
#include "TestIdServerLookup.moc"
