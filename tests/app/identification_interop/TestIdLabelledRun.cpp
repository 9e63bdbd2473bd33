#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdFingerprinter.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/ServerApi.h"
#include "app/server/ServerApiCall.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// The whole automatic tagger over folders of the labelled set (made by the fixture test of this
// area): every folder's files selected and run with the default settings, fingerprinted by fpcalc
// and looked up at the loopback service in its catalogue mode, which knows two thirds of the
// folders' recordings by their fingerprints (with their labels as metadata) and answers every other
// file with what it sent, as a service that finds nothing would. Per folder the changed cells of
// artist, album, title, track, disc and year are compared with the labels: a folder is right when
// every changed cell equals its label, wrong when one does not, untouched without changes.
// Precision is right changed cells over changed cells; recall is labelled changes made over
// labelled changes (a label that differs from the file's tag).
namespace {

struct Field {
    char const* label;
    TagItemType type;
};

Field const runFields[] = {{"artist", TagItemType::Artist},      {"album", TagItemType::Album},
                           {"title", TagItemType::Title},        {"track", TagItemType::TrackNumber},
                           {"disc", TagItemType::DiscNumber},    {"year", TagItemType::ReleaseDate}};

QString firstText(AudioTag const* tag, TagItemType type)
{
    QStringList const texts = tag ? tag->tagStrings(type, TagItem::dataFormat) : QStringList();
    return texts.value(0);
}

// Whether a tag text stands for the label.
bool equalsLabel(QString const& text, QJsonValue const& label, TagItemType type)
{
    if (label.isNull() || label.isUndefined() || text.isEmpty())
        return false;
    if (type == TagItemType::TrackNumber || type == TagItemType::DiscNumber)
        return text.toInt() == label.toInt(-1);
    if (type == TagItemType::ReleaseDate)
        return text.left(4).toInt() == label.toInt(-1);
    return StringUtil::indexString(text) == StringUtil::indexString(label.toString());
}

QString labelText(QJsonValue const& label)
{
    return label.isDouble() ? QString::number(label.toInt()) : label.toString();
}

} // namespace

class TestIdLabelledRun : public QObject
{
    Q_OBJECT

    LoopbackServer server;

private slots:
    void initTestCase()
    {
        AppTestUtil::initProgram();
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        QString const failure = server.start();
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
        ServerApi::instance();
    }

    void runsTheLabelledSet()
    {
        QString const root = TestSupport::binaryPath(QStringLiteral("labelled-folders"));
        QFile labelsFile(root + QStringLiteral("/labels.json"));
        QVERIFY2(labelsFile.open(QIODevice::ReadOnly), qPrintable(root));
        QJsonArray const allFolders =
            QJsonDocument::fromJson(labelsFile.readAll()).object().value(QStringLiteral("folders")).toArray();
        // A fixed subset of every kind: the first three folders of each.
        QJsonArray folders;
        QMap<QString, int> perKind;
        for (QJsonValue const& value : allFolders) {
            QString const kind = value.toObject().value(QStringLiteral("kind")).toString();
            if (perKind[kind]++ < 3)
                folders.append(value);
        }
        QVERIFY(folders.size() >= 30);

        QObject owner;
        QList<AudioFile*> audio;
        QList<QJsonObject> labels;
        QList<int> folderOf;
        for (int f = 0; f < folders.size(); ++f) {
            for (QJsonValue const& fileValue : folders.at(f).toObject().value(QStringLiteral("files")).toArray()) {
                QJsonObject const label = fileValue.toObject();
                auto* file = new AudioFile(root + QStringLiteral("/Music/") + label.value(QStringLiteral("path")).toString(), &owner);
                try {
                    file->readTag_E();
                } catch (Exception const& e) {
                    QFAIL(qPrintable(e.message()));
                }
                audio << file;
                labels << label;
                folderOf << f;
            }
        }

        // The catalogue: the labels of the recordings of two folders in three, by fingerprint.
        QList<IdAudioFile*> analysed;
        for (AudioFile* file : qAsConst(audio))
            analysed << new IdAudioFile(file, &owner);
        IdFingerprinter fingerprinter;
        QMap<IdAudioFile*, IdFingerprinter::Fingerprint> const prints = fingerprinter.run(analysed, nullptr);
        QJsonObject catalogue;
        for (int i = 0; i < analysed.size(); ++i) {
            if (folderOf.at(i) % 3 == 2 || !prints.contains(analysed.at(i)))
                continue;
            QJsonArray pairs;
            for (Field const& field : runFields) {
                QJsonValue const label = labels.at(i).value(QLatin1String(field.label));
                if (label.isNull() || label.isUndefined())
                    continue;
                pairs.append(QJsonArray{int(ServerApi::metadataKey(field.type)), labelText(label)});
            }
            catalogue.insert(prints.value(analysed.at(i)).fingerprint, pairs);
        }
        QVERIFY(catalogue.size() > analysed.size() / 2);
        QTemporaryDir work;
        QString const cataloguePath = work.filePath(QStringLiteral("catalogue.json"));
        QFile catalogueFile(cataloguePath);
        QVERIFY(catalogueFile.open(QIODevice::WriteOnly));
        catalogueFile.write(QJsonDocument(catalogue).toJson(QJsonDocument::Compact));
        catalogueFile.close();
        server.resetApi();
        QJsonObject order{{"mode", "catalogue"}, {"catalogue", cataloguePath}};
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, order);
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());

        AudioFileSelection selection;
        selection.unite(AppTestUtil::constFiles(audio), {ModelDataType::tagItem(int(TagItemType::Title))});
        IdMainHandlerThread thread(selection, nullptr);
        QElapsedTimer timer;
        timer.start();
        thread.start();
        QVERIFY(QTest::qWaitFor([&thread] { return thread.isFinished(); }, 600000));
        qint64 const elapsed = timer.elapsed();
        QVERIFY(thread.operation);

        int changed = 0, rightChanged = 0, labelledChanges = 0, labelledMade = 0;
        QVector<int> folderState(folders.size(), 0); // 0 untouched, 1 right, 2 wrong
        QStringList wrongCells;
        for (int i = 0; i < audio.size(); ++i) {
            AudioTag const* oldTag = audio.at(i)->tag(AudioTagType::All);
            AudioTag const* newTag = thread.operation->newTag(audio.at(i));
            for (Field const& field : runFields) {
                QJsonValue const label = labels.at(i).value(QLatin1String(field.label));
                QString const before = firstText(oldTag, field.type);
                QString const after = newTag ? firstText(newTag, field.type) : before;
                bool const needed = !label.isNull() && !label.isUndefined() && !equalsLabel(before, label, field.type);
                labelledChanges += needed ? 1 : 0;
                if (after == before)
                    continue;
                ++changed;
                bool const right = equalsLabel(after, label, field.type);
                rightChanged += right ? 1 : 0;
                labelledMade += right && needed ? 1 : 0;
                int& state = folderState[folderOf.at(i)];
                state = right ? qMax(state, 1) : 2;
                if (!right)
                    wrongCells << QStringLiteral("%1 %2: '%3' -> '%4' (label '%5')")
                                      .arg(labels.at(i).value(QStringLiteral("path")).toString(), QLatin1String(field.label),
                                           before, after, labelText(label));
            }
        }
        int right = 0, wrong = 0, untouched = 0, wrongCatalogued = 0;
        for (int f = 0; f < folders.size(); ++f) {
            right += folderState.at(f) == 1 ? 1 : 0;
            wrong += folderState.at(f) == 2 ? 1 : 0;
            untouched += folderState.at(f) == 0 ? 1 : 0;
            wrongCatalogued += folderState.at(f) == 2 && f % 3 != 2 ? 1 : 0;
        }
        qInfo("labelled run: %d folders (%d files) in %lld ms; right %d, wrong %d, untouched %d; "
              "precision %d/%d, recall %d/%d",
              int(folders.size()), int(audio.size()), elapsed, right, wrong, untouched, rightChanged, changed,
              labelledMade, labelledChanges);
        for (QString const& cell : wrongCells.mid(0, 40))
            qInfo("  %s", qPrintable(cell));
        // The service's answers are the labels: the folders it knows come out right.
        QVERIFY2(wrongCatalogued == 0, qPrintable(QString::number(wrongCatalogued)));
    }
};

BRINDLE_TEST(TestIdLabelledRun)
#include "TestIdLabelledRun.moc"
