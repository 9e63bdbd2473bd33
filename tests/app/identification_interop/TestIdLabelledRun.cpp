#include "app/identification/AutoLookupApiCall.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdMainHandler.h"
#include "app/identification/IdMainHandlerThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/model/UpdateSet.h"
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
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtTest/QtTest>

// The whole automatic tagger over folders of the labelled set (made by the fixture test of this
// area with its catalogue): the first three folders of every kind selected and run with the
// default settings, fingerprinted by fpcalc and looked up at the loopback service in its catalogue
// mode, which knows the recordings of two folders in three by their fingerprints (with their labels
// as metadata) and answers every other file with what it sent, as a service that finds nothing
// would. In the second folder of each kind the last file stays unselected: the tagger reads it as
// context and must not change it.
//
// Per folder the changed cells of artist, album, title, track, disc and year (the whole date where
// the label holds one) of the selected files are compared with the labels: a folder is right when every changed cell equals its label, wrong
// when one does not, untouched without changes. Precision is right changed cells over changed
// cells; recall is labelled changes made over labelled changes (a label that differs from the
// file's tag). In the folders of kind "ties" the files' own artists or albums are split evenly; a
// changed artist or album cell there that misses its label (one half's value put on the other, or
// the value removed) is counted apart as a tie the tagger did not leave alone. Every folder's outcome is compared with tests/data/identification/
// labelled-run-outcomes.json: a folder that does worse (right, then untouched, then wrong) fails
// the test; BRINDLETUNE_UPDATE_GOLDEN=1 writes the file instead (then review the change). The
// figures go to identification-labelled-run.md in the build tree (tests/tools/labelled-table puts
// them into bench/README.md). BRINDLETUNE_LABELLED_ALL=1 runs every folder of the set instead (by
// hand: it takes too long for every test run); folders without a recorded outcome then pass.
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
    // A full date is labelled as it stands; a year alone by its number.
    if (type == TagItemType::ReleaseDate)
        return label.isString() ? text == label.toString() : text.left(4).toInt() == label.toInt(-1);
    return StringUtil::indexString(text) == StringUtil::indexString(label.toString());
}

QString labelText(QJsonValue const& label)
{
    return label.isDouble() ? QString::number(label.toInt()) : label.toString();
}

// The texts of the item types in the file's new tag, or in its own tag while it has none.
QMap<TagItemType, QStringList> capitalizedTexts(ModelUpdateOperation const* operation, AudioFile const* file,
                                                QList<TagItemType> const& types)
{
    AudioTag const* tag = operation ? operation->newTag(file) : nullptr;
    if (!tag)
        tag = file->tag(AudioTagType::All);
    QMap<TagItemType, QStringList> texts;
    for (TagItemType const type : types)
        texts.insert(type, tag ? tag->tagStrings(type, TagItem::dataFormat) : QStringList());
    return texts;
}

// Counts the values the capitalisation stage rewrites: each file's texts of the capitalised types
// after the lookup against the same after the capitalisation. The stage hook runs in the worker.
class CapitalizationCount
{
public:
    CapitalizationCount()
        : types(IdMainHandler::capitalizedTypes(UpdateSet::readFromSettings(IdMainHandler::capitalizationUpdateSetSetting)))
    {
        IdMainHandler::setStageHookForTests([this](int stage, QList<IdAudioFile*> const& files,
                                                    ModelUpdateOperation* operation) {
            if (stage != IdMainHandler::ServerLookupStage && stage != IdMainHandler::CapitalizationStyleStage)
                return;
            QMutexLocker const locker(&mutex);
            for (IdAudioFile const* file : files) {
                QMap<TagItemType, QStringList> const texts = capitalizedTexts(operation, file->audioFile, types);
                if (stage == IdMainHandler::ServerLookupStage) {
                    afterLookup.insert(file->audioFile, texts);
                    continue;
                }
                QMap<TagItemType, QStringList> const before = afterLookup.value(file->audioFile);
                for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
                    QStringList const old = before.value(it.key());
                    for (int k = 0; k < qMax(old.size(), it.value().size()); ++k)
                        rewritten += old.value(k) == it.value().value(k) ? 0 : 1;
                }
            }
        });
    }
    ~CapitalizationCount() { IdMainHandler::setStageHookForTests(nullptr); }
    CapitalizationCount(CapitalizationCount const&) = delete;
    CapitalizationCount& operator=(CapitalizationCount const&) = delete;

    int count()
    {
        QMutexLocker const locker(&mutex);
        return rewritten;
    }

private:
    QList<TagItemType> const types;
    QMutex mutex;
    QMap<AudioFile const*, QMap<TagItemType, QStringList>> afterLookup;
    int rewritten = 0;
};

QJsonObject readJsonObject(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList const outcomeNames{QStringLiteral("wrong"), QStringLiteral("untouched"), QStringLiteral("right")};
enum FolderOutcome { Wrong = 0, Untouched = 1, Right = 2 };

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
        QJsonArray const allFolders =
            readJsonObject(root + QStringLiteral("/labels.json")).value(QStringLiteral("folders")).toArray();
        QString const cataloguePath = root + QStringLiteral("/catalogue.json");
        QJsonObject const catalogue = readJsonObject(cataloguePath);
        QVERIFY2(!allFolders.isEmpty() && !catalogue.value(QStringLiteral("fingerprints")).toObject().isEmpty(),
                 qPrintable(root));
        QSet<QString> unknownFolders;
        for (QJsonValue const& folder : catalogue.value(QStringLiteral("unknown")).toArray())
            unknownFolders.insert(folder.toString());

        // A fixed subset of every kind: the first three folders of each.
        bool const everyFolder = qEnvironmentVariableIntValue("BRINDLETUNE_LABELLED_ALL") == 1;
        QJsonArray folders;
        QMap<QString, int> perKind;
        QVector<bool> withContext;
        for (QJsonValue const& value : allFolders) {
            QString const kind = value.toObject().value(QStringLiteral("kind")).toString();
            int const index = perKind[kind]++;
            if (index < 3 || everyFolder) {
                folders.append(value);
                withContext << (index == 1);
            }
        }
        QVERIFY(folders.size() >= 40);

        QObject owner;
        QList<AudioFile*> audio;
        QList<QJsonObject> labels;
        QList<int> folderOf;
        QSet<AudioFile const*> selected;
        QStringList contextPaths;
        for (int f = 0; f < folders.size(); ++f) {
            QJsonArray const files = folders.at(f).toObject().value(QStringLiteral("files")).toArray();
            for (int k = 0; k < files.size(); ++k) {
                QJsonObject const label = files.at(k).toObject();
                QString const path = root + QStringLiteral("/Music/") + label.value(QStringLiteral("path")).toString();
                if (withContext.at(f) && k == files.size() - 1 && files.size() > 1) {
                    contextPaths << path;
                    continue;
                }
                auto* file = new AudioFile(path, &owner);
                try {
                    file->readTag_E();
                } catch (Exception const& e) {
                    QFAIL(qPrintable(e.message()));
                }
                audio << file;
                selected.insert(file);
                labels << label;
                folderOf << f;
            }
        }
        QVERIFY(contextPaths.size() >= 10);
        QMap<QString, QByteArray> contextBytes;
        for (QString const& path : qAsConst(contextPaths)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            contextBytes.insert(path, file.readAll());
        }

        server.resetApi();
        QJsonObject order{{"mode", "catalogue"}, {"catalogue", cataloguePath}};
        server.setBehaviour(AutoLookupApiCall::commandIdentifier, order);
        Settings::setValue(ServerApiCall::liveApiUrlSetting, server.apiUrl());

        AudioFileSelection selection;
        selection.unite(AppTestUtil::constFiles(audio), {ModelDataType::tagItem(int(TagItemType::Title))});
        IdMainHandlerThread thread(selection, nullptr);
        CapitalizationCount capitalization;
        QElapsedTimer timer;
        timer.start();
        thread.start();
        QVERIFY(QTest::qWaitFor([&thread] { return thread.isFinished(); }, 600000));
        qint64 const elapsed = timer.elapsed();
        QVERIFY(thread.operation);

        // Only selected files are in the update, and the context files are as they were.
        int contextChanged = 0;
        for (AudioFile const* file : thread.operation->audioFiles())
            contextChanged += selected.contains(file) ? 0 : 1;
        for (auto it = contextBytes.cbegin(); it != contextBytes.cend(); ++it) {
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::ReadOnly));
            contextChanged += file.readAll() == it.value() ? 0 : 1;
        }

        int changed = 0, rightChanged = 0, labelledChanges = 0, labelledMade = 0, tiesApplied = 0;
        QVector<int> folderState(folders.size(), Untouched);
        // Folders whose tags already equal every label: the run must give them back unchanged.
        QVector<bool> alreadyLabelled(folders.size(), true);
        QStringList wrongCells;
        for (int i = 0; i < audio.size(); ++i) {
            AudioTag const* oldTag = audio.at(i)->tag(AudioTagType::All);
            AudioTag const* newTag = thread.operation->newTag(audio.at(i));
            bool const tieFolder =
                folders.at(folderOf.at(i)).toObject().value(QStringLiteral("kind")).toString() == QLatin1String("ties");
            for (Field const& field : runFields) {
                QJsonValue label = labels.at(i).value(QLatin1String(field.label));
                if (field.type == TagItemType::ReleaseDate && labels.at(i).contains(QStringLiteral("date")))
                    label = labels.at(i).value(QStringLiteral("date"));
                QString const before = firstText(oldTag, field.type);
                QString const after = newTag ? firstText(newTag, field.type) : before;
                bool const needed = !label.isNull() && !label.isUndefined() && !equalsLabel(before, label, field.type);
                labelledChanges += needed ? 1 : 0;
                if (needed)
                    alreadyLabelled[folderOf.at(i)] = false;
                if (after == before)
                    continue;
                ++changed;
                bool const right = equalsLabel(after, label, field.type);
                rightChanged += right ? 1 : 0;
                labelledMade += right && needed ? 1 : 0;
                int& state = folderState[folderOf.at(i)];
                state = right ? (state == Wrong ? Wrong : Right) : Wrong;
                if (!right && tieFolder && (field.type == TagItemType::Artist || field.type == TagItemType::Album))
                    ++tiesApplied;
                if (!right)
                    wrongCells << QStringLiteral("%1 %2: '%3' -> '%4' (label '%5')")
                                      .arg(labels.at(i).value(QStringLiteral("path")).toString(), QLatin1String(field.label),
                                           before, after, labelText(label));
            }
        }
        int counts[3] = {0, 0, 0};
        int wrongCatalogued = 0, labelledFolders = 0, labelledFoldersChanged = 0;
        QStringList changedLabelledFolders;
        QJsonObject outcomes;
        for (int f = 0; f < folders.size(); ++f) {
            QString const name = folders.at(f).toObject().value(QStringLiteral("folder")).toString();
            ++counts[folderState.at(f)];
            if (alreadyLabelled.at(f)) {
                ++labelledFolders;
                if (folderState.at(f) != Untouched) {
                    ++labelledFoldersChanged;
                    changedLabelledFolders << name;
                }
            }
            wrongCatalogued += folderState.at(f) == Wrong && !unknownFolders.contains(name) ? 1 : 0;
            outcomes.insert(name, outcomeNames.at(folderState.at(f)));
        }
        QString const summary =
            QStringLiteral("| | |\n|---|---|\n"
                           "| folders (files selected, context files) | %1 (%2, %3) |\n"
                           "| run, selection to operation | %4 s |\n"
                           "| folders right / wrong / untouched | %5 / %6 / %7 |\n"
                           "| precision (right changed cells / changed cells) | %8 / %9 |\n"
                           "| recall (labelled changes made / labelled changes) | %10 / %11 |\n"
                           "| ties applied (artist or album cells of the \"ties\" folders off their label) | %12 |\n"
                           "| context files changed | %13 |\n"
                           "| folders whose tags equal their labels, changed by the run | %14 of %15 |\n"
                           "| values the capitalisation stage rewrote | %16 |\n")
                .arg(folders.size())
                .arg(audio.size())
                .arg(contextPaths.size())
                .arg(QString::number(elapsed / 1000.0, 'f', 1))
                .arg(counts[Right])
                .arg(counts[Wrong])
                .arg(counts[Untouched])
                .arg(rightChanged)
                .arg(changed)
                .arg(labelledMade)
                .arg(labelledChanges)
                .arg(tiesApplied)
                .arg(contextChanged)
                .arg(labelledFoldersChanged)
                .arg(labelledFolders)
                .arg(capitalization.count());
        QFile summaryFile(TestSupport::binaryPath(QStringLiteral("identification-labelled-run.md")));
        if (summaryFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            summaryFile.write(summary.toUtf8());
        qInfo().noquote() << "\n" + summary;
        for (QString const& cell : wrongCells.mid(0, 40))
            qInfo("  %s", qPrintable(cell));
        for (QString const& name : qAsConst(changedLabelledFolders))
            qInfo("  changed though its tags equal its labels: %s", qPrintable(name));

        QCOMPARE(contextChanged, 0);
        // The service's answers are the labels: the folders it knows come out right.
        QVERIFY2(wrongCatalogued == 0, qPrintable(QString::number(wrongCatalogued)));

        // This run's outcomes beside the figures, to compare two runs of the whole set folder by folder.
        QFile runOutcomes(TestSupport::binaryPath(everyFolder ? QStringLiteral("identification-labelled-run-all.json")
                                                              : QStringLiteral("identification-labelled-run.json")));
        if (runOutcomes.open(QIODevice::WriteOnly | QIODevice::Truncate))
            runOutcomes.write(QJsonDocument(QJsonObject{{QStringLiteral("tiesApplied"), tiesApplied},
                                                        {QStringLiteral("folders"), outcomes},
                                                        {QStringLiteral("wrongCells"), QJsonArray::fromStringList(wrongCells)}})
                                  .toJson(QJsonDocument::Indented));

        QString const outcomesPath = TestSupport::dataPath(QStringLiteral("identification/labelled-run-outcomes.json"));
        if (qEnvironmentVariableIntValue("BRINDLETUNE_UPDATE_GOLDEN") == 1 && !everyFolder) {
            QFile out(outcomesPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(QJsonDocument(QJsonObject{{QStringLiteral("tiesApplied"), tiesApplied},
                                                {QStringLiteral("folders"), outcomes}})
                          .toJson(QJsonDocument::Indented));
            return;
        }
        QJsonObject const committed = readJsonObject(outcomesPath);
        QJsonObject const committedFolders = committed.value(QStringLiteral("folders")).toObject();
        QVERIFY2(!committedFolders.isEmpty(), qPrintable(outcomesPath));
        QStringList worse;
        int better = 0;
        for (auto it = outcomes.constBegin(); it != outcomes.constEnd(); ++it) {
            int const was = outcomeNames.indexOf(committedFolders.value(it.key()).toString());
            int const is = outcomeNames.indexOf(it.value().toString());
            if (was < 0 && everyFolder)
                continue;
            if (was < 0)
                worse << QStringLiteral("%1: no recorded outcome").arg(it.key());
            else if (is < was)
                worse << QStringLiteral("%1: %2, recorded %3").arg(it.key(), outcomeNames.at(is), outcomeNames.at(was));
            else if (is > was)
                ++better;
        }
        if (tiesApplied > committed.value(QStringLiteral("tiesApplied")).toInt())
            worse << QStringLiteral("%1 ties applied, recorded %2")
                         .arg(tiesApplied)
                         .arg(committed.value(QStringLiteral("tiesApplied")).toInt());
        if (better > 0)
            qInfo("%d folders do better than recorded (BRINDLETUNE_UPDATE_GOLDEN=1 records them)", better);
        QVERIFY2(worse.isEmpty(), qPrintable(worse.join(QLatin1Char('\n'))));
    }
};

BRINDLE_TEST(TestIdLabelledRun)
#include "TestIdLabelledRun.moc"
