#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The whole automatic tagger with the default settings over real files (of the labelled set) that
// the loopback service in its catalogue mode knows by their fingerprints, as a service that finds
// every recording answers: with the recordings' exact metadata, written by people in mixed case
// and in several languages, roman numerals, abbreviations, names in capitals and without case
// among them. Every such value must reach the new tag as the service sent it: the capitalisation
// step after the lookup makes no deliberate capital wrong.
namespace {

struct Recording {
    char const* artist;
    char const* album;
    char const* title;
    char const* track;
    char const* date;
};

// Invented names, spelled the way their makers spell them.
Recording const recordings[] = {
    {"Ola Brenner", "Sinfonie Nr. 2", "III. Allegro ma non troppo", "3", "1998-04-17"},
    {"OKTA", "Evening Tides [FLAC Edition]", "Die Nacht der Sterne", "1", "2004"},
    {"RX/TV", "Live at the BBC", "Part II: The Return", "2", "2011-09"},
    {"Maud McAllister", "Ágætis nótt", "Hoppípolla í nótt", "4", "1999-06-12"},
    {"Édith Lefèvre", "L'été indien", "Ça plane pour nous", "5", "1977"},
    {"Мира Квилл", "Ночь над рекой", "Где-то далеко", "6", "2015-01-30"},
    {"夜の海", "東京の雨", "雨のち晴れ", "7", "2020"},
    {"DJ Kestrel", "The DJ Mix Sessions", "Song for the DJ (Club Mix)", "8", "2009"},
    {"Vesna deBrisk", "iSignals", "eWorld of Copper", "9", "2018-03-03"},
    {"KLMN", "Ángeles y Demonios", "Canción de la luna", "10", "1985"},
    {"Jürgen Strauß-Müller", "Über den Fluss", "Straßen im Schnee", "11", "1991-12"},
    {"The O'Neills", "Rock 'n' Roll Is Here", "Don't Stop Me Now", "12", "1979"},
};

// fpcalc's fingerprint of the file, as the tagger runs it; empty when it gives none.
QString fingerprintOf(QString const& path)
{
    QProcess process;
    process.start(QStringLiteral("fpcalc"), {path});
    if (!process.waitForFinished(60000))
        return QString();
    for (QByteArray const& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("FINGERPRINT="))
            return QString::fromUtf8(line.mid(12)).trimmed();
    }
    return QString();
}

QString catalogueText(AudioTag const* tag, TagItemType type)
{
    QStringList const texts = tag ? tag->tagStrings(type, TagItem::dataFormat) : QStringList();
    return texts.value(0);
}

} // namespace

class TestIdCatalogueRun : public QObject
{
    Q_OBJECT

    LoopbackServer server;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        QVERIFY(dir.isValid());
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        ServerApi::instance();
    }

    void exactMetadataReachesTheTags()
    {
        // The first file of the first folders of the labelled set (made by the fixture test of
        // this area): a tone sequence of its own each, in every format in turn.
        QString const root = TestSupport::binaryPath(QStringLiteral("labelled-folders"));
        QFile labels(root + QStringLiteral("/labels.json"));
        QVERIFY2(labels.open(QIODevice::ReadOnly), qPrintable(root));
        QJsonArray const folders =
            QJsonDocument::fromJson(labels.readAll()).object().value(QStringLiteral("folders")).toArray();
        QStringList paths;
        for (QJsonValue const& folder : folders) {
            QJsonArray const files = folder.toObject().value(QStringLiteral("files")).toArray();
            if (!files.isEmpty() && paths.size() < int(std::size(recordings)))
                paths << root + QStringLiteral("/Music/") + files.first().toObject().value(QStringLiteral("path")).toString();
        }

        // Each file the tool fingerprints gets a recording of its own.
        QJsonObject fingerprints;
        QMap<QString, Recording const*> recordingOf;
        int next = 0;
        for (QString const& path : qAsConst(paths)) {
            QString const print = fingerprintOf(path);
            if (print.isEmpty() || fingerprints.contains(print) || next >= int(std::size(recordings)))
                continue;
            Recording const& r = recordings[next++];
            QJsonArray pairs;
            for (auto const& [type, value] : {std::pair{TagItemType::Artist, r.artist}, {TagItemType::Album, r.album},
                                              {TagItemType::Title, r.title}, {TagItemType::TrackNumber, r.track},
                                              {TagItemType::ReleaseDate, r.date}})
                pairs.append(QJsonArray{int(ServerApi::metadataKey(type)), QString::fromUtf8(value)});
            fingerprints.insert(print, pairs);
            recordingOf.insert(path, &r);
        }
        QCOMPARE(recordingOf.size(), int(std::size(recordings)));
        QString const cataloguePath = dir.filePath(QStringLiteral("catalogue.json"));
        QFile catalogue(cataloguePath);
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
        catalogue.write(QJsonDocument(QJsonObject{{QStringLiteral("fingerprints"), fingerprints}}).toJson());
        catalogue.close();

        QObject owner;
        QList<AudioFile*> audio;
        for (QString const& path : qAsConst(paths)) {
            auto* file = new AudioFile(path, &owner);
            try {
                file->readTag_E();
            } catch (Exception const& e) {
                QFAIL(qPrintable(e.message()));
            }
            audio << file;
        }
        server.resetApi();
        server.setBehaviour(AutoLookupApiCall::commandIdentifier,
                            QJsonObject{{"mode", "catalogue"}, {"catalogue", cataloguePath}});
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());
        AudioFileSelection selection;
        selection.unite(AppTestUtil::constFiles(audio), {ModelDataType::tagItem(int(TagItemType::Title))});
        IdMainHandlerThread thread(selection, nullptr);
        thread.start();
        QVERIFY(QTest::qWaitFor([&thread] { return thread.isFinished(); }, 300000));
        QVERIFY(thread.operation);

        QStringList differences;
        for (AudioFile const* file : qAsConst(audio)) {
            Recording const* r = recordingOf.value(file->path());
            if (!r)
                continue;
            AudioTag const* tag = thread.operation->newTag(file);
            QVERIFY2(tag, qPrintable(file->path()));
            for (auto const& [type, value] : {std::pair{TagItemType::Artist, r->artist}, {TagItemType::Album, r->album},
                                              {TagItemType::Title, r->title}, {TagItemType::TrackNumber, r->track},
                                              {TagItemType::ReleaseDate, r->date}}) {
                QString const text = catalogueText(tag, type);
                if (text != QString::fromUtf8(value))
                    differences << QStringLiteral("%1: '%2' for '%3'").arg(file->path(), text, QString::fromUtf8(value));
            }
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    }
};

BRINDLE_TEST(TestIdCatalogueRun)
#include "TestIdCatalogueRun.moc"
