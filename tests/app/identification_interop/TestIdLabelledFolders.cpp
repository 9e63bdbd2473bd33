/*
 * Runs the grouping, segmenting and evaluating handlers offline over real tagged files and scores
 * their results against known labels. One test method does it all: each folder is read and
 * analysed, and its results feed both a tally per kind and field and a string of outcome letters
 * per file. The tallies become a Markdown table, while the letters are either recorded or checked
 * against the recorded ones. Everything is keyed by position: the field lists, the tally vectors
 * and the letters share one field order, and files are matched to their labels by index.
 */
#include "app/identification/IdArtistName.h"
#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationHandler.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/model/AudioFile.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/text/StringUtil.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

// The automatic tagger's analysis over the labelled set (tests/tools/make-labelled-folders, made in
// the build tree by the test that sets up this one): the folders' real files are read, grouped,
// segmented and evaluated folder by folder, and every result is compared with the file's label.
//
// Per field and kind it measures precision (results equal to the label: artists by the index
// string of their straight form, other texts by their index strings, numbers exactly) and recall
// (labelled fields that got a right result), and the precision of the results of high accuracy.
// Each file's outcome per field is one letter, for artist, album, title, track, disc and year:
//   = right   x wrong   - labelled, no result   + a result where the label has none   . neither
// and every folder's letters are compared with tests/data/identification/labelled-outcomes.json: a
// field that was right and is no longer, or that got a result it did not have, fails the test.
// BRINDLETUNE_UPDATE_GOLDEN=1 writes the file instead (then review the change). The table of the
// figures is written to identification-labelled-table.md in the build tree (tests/tools/
// labelled-table puts it into bench/README.md).
namespace {

// The order is part of the recorded data: letter k of every outcome string belongs to field k
// here. Reordering or inserting a field makes the stored letters stand for other fields until they
// are recorded again.
QStringList const labelledFields{"artist", "album", "title", "track", "disc", "year"};
// Parallel to labelledFields and indexed with the same k, so both lists must change together.
IdSegmentInterpretation const fieldInterpretations[] = {IdArtist, IdAlbum, IdTitle, IdTrackNumber, IdDiscNumber,
                                                         IdReleaseDate};

// Counts for one field. Precision is right / results and recall is found / labelled, while sure
// and sureRight give the precision of the high-accuracy results alone.
struct FieldTally {
    int results = 0;
    int right = 0;
    int labelled = 0;
    int found = 0;
    int sure = 0;
    int sureRight = 0;

    void add(FieldTally const& other)
    {
        results += other.results;
        right += other.right;
        labelled += other.labelled;
        found += other.found;
        sure += other.sure;
        sureRight += other.sureRight;
    }
};

// One decimal, so 3 of 4 gives "75.0". An empty denominator gives "-" instead of a division by
// zero, which keeps "nothing to measure" apart from "0.0".
QString percent(int part, int whole)
{
    return whole == 0 ? QStringLiteral("-") : QString::number(100.0 * part / whole, 'f', 1);
}

QString resultText(QVariant const& value, IdSegmentInterpretation interpretation)
{
    // An artist result is not compared as a plain string but goes through IdArtistName, whose
    // name(false) gives the form the labels are written in.
    if (interpretation == IdArtist)
        return IdArtistName::fromVariant(value).name(false);
    return value.toString();
}

bool matchesLabel(QVariant const& value, QJsonValue const& label, IdSegmentInterpretation interpretation)
{
    // Relies on the enum order: track, disc and release date must not come before IdTrackNumber,
    // and the text fields must. A numeric result has to convert as a whole, so a text such as
    // "3/12" fails the conversion and does not match label 3.
    if (interpretation >= IdTrackNumber) {
        bool ok = false;
        int const number = value.toInt(&ok);
        return ok && number == label.toInt(-1);
    }
    return StringUtil::indexString(resultText(value, interpretation)) == StringUtil::indexString(label.toString());
}

QJsonObject readJson(QString const& path)
{
    // A missing or unparsable file yields an empty object rather than an error, so callers have to
    // check for emptiness themselves.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestIdLabelledFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    void measuresTheLabelledSet()
    {
        QString const root = TestSupport::binaryPath(QStringLiteral("labelled-folders"));
        QJsonObject const labels = readJson(root + QStringLiteral("/labels.json"));
        QJsonArray const folders = labels.value(QStringLiteral("folders")).toArray();
        // Without this check a missing labels file would leave nothing to loop over, and the
        // analysis would appear to run with no figures.
        QVERIFY2(folders.size() >= 200, qPrintable(QStringLiteral("no labelled set in %1").arg(root)));

        QMap<QString, QVector<FieldTally>> tallies;
        QJsonObject outcomes;
        for (QJsonValue const& folderValue : folders) {
            QJsonObject const folder = folderValue.toObject();
            QString const kind = folder.value(QStringLiteral("kind")).toString();
            QJsonArray const files = folder.value(QStringLiteral("files")).toArray();
            // Owns the objects made for this folder and frees them at the end of the iteration, so
            // memory does not grow with the set. Results must therefore be copied into tallies and
            // letters before then.
            QObject owner;
            QList<IdAudioFile*> analysed;
            for (QJsonValue const& fileValue : files) {
                QString const path = root + QStringLiteral("/Music/") + fileValue.toObject().value(QStringLiteral("path")).toString();
                auto* audio = new AudioFile(path, &owner);
                try {
                    audio->readTag_E();
                } catch (Exception const& e) {
                    // QFAIL returns from the whole test method, so one unreadable file ends the
                    // run before any table or outcome is written.
                    QFAIL(qPrintable(QStringLiteral("%1: %2").arg(path, e.message())));
                }
                analysed << new IdAudioFile(audio, &owner);
            }
            // The order matters: segmenting takes the groups found here, and the results are read
            // from the files only after evaluation.
            QList<IdGroup*> const groups = IdGroupingHandler::findGroups(analysed, &owner);
            IdSegmentHandler::findSegments(analysed, groups);
            IdEvaluationHandler::evaluateFiles(analysed, nullptr, analysed.size());

            QVector<FieldTally>& tally = tallies[kind];
            // Creates six zeroed tallies at the first folder of a kind. For later folders of that
            // kind the size already fits, so the counts carry on.
            tally.resize(labelledFields.size());
            QJsonArray folderOutcomes;
            for (int f = 0; f < files.size(); ++f) {
                QJsonObject const label = files.at(f).toObject();
                // Pairs result and label by index, which holds because exactly one entry was
                // appended per labelled file, in label order.
                IdAudioFile const* file = analysed.at(f);
                QString letters;
                for (int k = 0; k < labelledFields.size(); ++k) {
                    IdSegmentInterpretation const interpretation = fieldInterpretations[k];
                    QJsonValue const expected = label.value(labelledFields.at(k));
                    // A null label and an absent key both mean that the file has no label for this
                    // field.
                    bool const isLabelled = !expected.isNull() && !expected.isUndefined();
                    QVariant const value = file->identificationResult.value(interpretation);
                    bool const hasResult = value.isValid();
                    bool const right = hasResult && isLabelled && matchesLabel(value, expected, interpretation);
                    // For example, label track 7 with result 8 adds one to results and labelled
                    // but nothing to right or found, lowering precision and recall alike. A result
                    // without a label adds only to results, so it costs precision alone.
                    FieldTally& t = tally[k];
                    t.results += hasResult ? 1 : 0;
                    t.right += right ? 1 : 0;
                    t.labelled += isLabelled ? 1 : 0;
                    t.found += right ? 1 : 0;
                    if (hasResult && file->resultAccuracy.value(interpretation) == IdHighAccuracy) {
                        ++t.sure;
                        t.sureRight += right ? 1 : 0;
                    }
                    // Exactly one letter is added per field, so each string is six long and
                    // position k can be compared later. A file with only its disc missed and no
                    // year label reads "====-.".
                    letters += right ? '=' : hasResult ? (isLabelled ? 'x' : '+') : (isLabelled ? '-' : '.');
                }
                folderOutcomes.append(letters);
            }
            outcomes.insert(folder.value(QStringLiteral("folder")).toString(), folderOutcomes);
        }

        // The table: per kind and field precision / recall in percent, then the totals.
        QStringList table;
        table << QStringLiteral("| kind | files | %1 | accuracy 3 |").arg(labelledFields.join(QStringLiteral(" | ")));
        table << QStringLiteral("|---|---|%1---|").arg(QStringLiteral("---|").repeated(labelledFields.size()));
        QVector<FieldTally> total(labelledFields.size());
        QVector<FieldTally> albums(labelledFields.size());
        int fileCount = 0;
        for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) {
            QStringList cells;
            // Sums the whole row over its fields, but only sure and sureRight are used, for the
            // last column.
            FieldTally sure;
            for (int k = 0; k < labelledFields.size(); ++k) {
                FieldTally const& t = it.value().at(k);
                cells << QStringLiteral("%1 / %2").arg(percent(t.right, t.results), percent(t.found, t.labelled));
                total[k].add(t);
                // Singles count towards the "all" row but are kept out of the "album kinds" row.
                if (it.key() != QLatin1String("singles"))
                    albums[k].add(t);
                sure.add(t);
            }
            // Index 2 is the title, so the files column is the number of files with a title label.
            int const files = it.value().at(2).labelled;
            table << QStringLiteral("| %1 | %2 | %3 | %4 |")
                         .arg(it.key())
                         .arg(files)
                         .arg(cells.join(QStringLiteral(" | ")), percent(sure.sureRight, sure.sure));
            fileCount += files;
        }
        for (auto const& [name, rows] : {std::make_pair(QStringLiteral("album kinds"), albums),
                                         std::make_pair(QStringLiteral("all"), total)}) {
            QStringList cells;
            FieldTally sure;
            for (FieldTally const& t : rows) {
                cells << QStringLiteral("%1 / %2").arg(percent(t.right, t.results), percent(t.found, t.labelled));
                sure.add(t);
            }
            // Only the "all" row shows a file count; the cell stays blank for the album kinds.
            table << QStringLiteral("| **%1** | %2 | %3 | %4 |")
                         .arg(name)
                         .arg(name == QLatin1String("all") ? QString::number(fileCount) : QString())
                         .arg(cells.join(QStringLiteral(" | ")), percent(sure.sureRight, sure.sure));
        }
        QString const tableText = table.join(QLatin1Char('\n')) + QLatin1Char('\n');
        // Written before any comparison, so the figures are there to look at even when the test
        // goes on to fail. If the file can't be opened, the table still appears in the log.
        QFile tableFile(TestSupport::binaryPath(QStringLiteral("identification-labelled-table.md")));
        if (tableFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            tableFile.write(tableText.toUtf8());
        qInfo().noquote() << "\n" + tableText;

        QString const outcomesPath = TestSupport::dataPath(QStringLiteral("identification/labelled-outcomes.json"));
        // Returns before the comparison, so a recording run passes whatever the outcomes are.
        if (qEnvironmentVariableIntValue("BRINDLETUNE_UPDATE_GOLDEN") == 1) {
            QFile out(outcomesPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(QJsonDocument(QJsonObject{{QStringLiteral("fields"), QJsonArray::fromStringList(labelledFields)},
                                                {QStringLiteral("folders"), outcomes}})
                          .toJson(QJsonDocument::Indented));
            return;
        }
        QJsonObject const committed = readJson(outcomesPath).value(QStringLiteral("folders")).toObject();
        QVERIFY2(!committed.isEmpty(), qPrintable(outcomesPath));
        QStringList worse;
        int better = 0;
        // Walks the folders of this run, so a folder that exists only in the recorded file is not
        // looked at.
        for (auto it = outcomes.constBegin(); it != outcomes.constEnd(); ++it) {
            QJsonArray const before = committed.value(it.key()).toArray();
            QJsonArray const now = it.value().toArray();
            // With different file counts the letters can't be paired by index, so the folder is
            // reported once as a whole. A folder without a record has zero recorded files and ends
            // up here too.
            if (before.size() != now.size()) {
                worse << QStringLiteral("%1: %2 files, %3 recorded").arg(it.key()).arg(now.size()).arg(before.size());
                continue;
            }
            for (int f = 0; f < now.size(); ++f) {
                QString const was = before.at(f).toString();
                QString const is = now.at(f).toString();
                for (int k = 0; k < is.size() && k < was.size(); ++k) {
                    // "=" to "-" is lost, and "-" to "x" or "." to "+" is wrong now; both fail the
                    // test. Other changes count as better, including "x" to "-", where a wrong
                    // result gave way to none.
                    bool const lost = was.at(k) == QLatin1Char('=') && is.at(k) != QLatin1Char('=');
                    bool const wrongNow = (was.at(k) == QLatin1Char('-') || was.at(k) == QLatin1Char('.'))
                        && (is.at(k) == QLatin1Char('x') || is.at(k) == QLatin1Char('+'));
                    if (lost || wrongNow)
                        worse << QStringLiteral("%1, file %2, %3: %4 -> %5")
                                     .arg(it.key())
                                     .arg(f + 1)
                                     .arg(labelledFields.at(k), was.at(k), is.at(k));
                    else if (was.at(k) != is.at(k))
                        ++better;
                }
            }
        }
        if (better > 0)
            qInfo("%d outcomes are better than the recorded ones (BRINDLETUNE_UPDATE_GOLDEN=1 records them)", better);
        // The message shows at most the first 40 entries, though a single one is enough to fail.
        QVERIFY2(worse.isEmpty(), qPrintable(worse.mid(0, 40).join(QLatin1Char('\n'))));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition.
BRINDLE_TEST(TestIdLabelledFolders)
#include "TestIdLabelledFolders.moc"
