/*
 * Builds small releases in memory and checks the item tree that DbAlbumModel makes of them. The
 * tree has an optional empty row, then the release with its media as children and the tracks below
 * those. The tests also check the two maps that lead from a track to its item and back, in which
 * the empty row stands for a null track. A QAbstractItemModelTester watches each model and reports
 * a broken model contract as a test failure.
 */
#include "tests/support/TestSupport.h"

#include "app/server/DbAlbumModel.h"
#include "app/server/DbRecords.h"
#include "basalkit/messages/UiString.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>

namespace {

// Creates the track for the medium and appends it to the medium's list. The length is in
// milliseconds, and 0 means that it is unknown.
DbTrack* addTrack(DbMedium* medium, int position, QString const& title, int length)
{
    auto* track = new DbTrack(medium);
    track->position = position;
    track->title = title;
    track->artistCredit = QStringLiteral("Ola Brenner");
    track->length = length;
    medium->tracks << track;
    return track;
}

// The order of calls sets the order of the rows; the position only ends up in the label. An
// omitted name leaves the label without its colon part.
DbMedium* addMedium(DbAlbum* album, DbMediumFormat format, int position, QString const& name = QString())
{
    auto* medium = new DbMedium(album);
    medium->format = format;
    medium->position = position;
    medium->name = name;
    album->media << medium;
    return medium;
}

} // namespace

class TestDbAlbumModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        // Headers and medium labels are compared as English text below, so the translations must
        // exist before the first model is built.
        UiString::createTranslations_E(english, english);
    }

    void noRelease_data()
    {
        QTest::addColumn<bool>("withEmptyRow");
        QTest::newRow("with the empty row") << true;
        QTest::newRow("without") << false;
    }

    void noRelease()
    {
        QFETCH(bool, withEmptyRow);
        DbAlbumModel model(nullptr, withEmptyRow);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 4);
        QStringList headers;
        for (int column = 0; column < 4; ++column)
            headers << model.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"Track number", "Title", "Artist", "Duration"}));
        QCOMPARE(model.rowCount(), withEmptyRow ? 1 : 0);
        QCOMPARE(model.itemForTrack.size(), withEmptyRow ? 1 : 0);
        if (withEmptyRow) {
            QStandardItem* empty = model.itemForTrack.value(nullptr);
            QCOMPARE(empty, model.item(0, 0));
            // The default value 1 is a marker that is never dereferenced. A missing entry would
            // return it and fail, whereas a lookup without a default would give null both for a
            // missing entry and for the stored null track.
            QCOMPARE(model.trackForItem.value(empty, reinterpret_cast<DbTrack const*>(1)), nullptr);
            QVERIFY(empty->flags() & Qt::ItemIsSelectable);
        }
    }

    void release()
    {
        DbAlbumGroup group;
        auto* album = new DbAlbum(&group);
        album->name = QStringLiteral("Night Drive");
        DbMedium* cd = addMedium(album, DbMediumFormat::Cd, 1);
        DbTrack* first = addTrack(cd, 1, QStringLiteral("Tide"), 225000);
        DbTrack* second = addTrack(cd, 2, QStringLiteral("Pier"), 0);
        DbMedium* bonus = addMedium(album, DbMediumFormat::Unknown, 2, QStringLiteral("Bonus"));
        DbTrack* third = addTrack(bonus, 1, QStringLiteral("Gulls"), 4000000);
        // This medium has no tracks and still gets a row. Its format value yields no word, so the
        // expected label is just the blank and the position.
        addMedium(album, DbMediumFormat(7), 3);

        DbAlbumModel model(album, true);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        // Row 0 is the empty row requested in the constructor, which moves the release to row 1.
        QStandardItem* releaseItem = model.item(1, 0);
        QCOMPARE(releaseItem->text(), QStringLiteral("Night Drive"));
        QCOMPARE(releaseItem->rowCount(), 3);
        QStringList media;
        for (int row = 0; row < releaseItem->rowCount(); ++row)
            media << releaseItem->child(row, 0)->text();
        QCOMPARE(media, QStringList({"CD 1", "Medium 2: Bonus", " 3"}));

        // Release and media cannot be picked; tracks and the empty row can.
        QCOMPARE(releaseItem->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        QCOMPARE(releaseItem->child(0, 0)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        QStandardItem* cdItem = releaseItem->child(0, 0);
        QVERIFY(cdItem->child(0, 1)->flags() & Qt::ItemIsSelectable);

        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << cdItem->child(0, column)->text();
        // 225000 ms are 225 s, or 3 minutes and 45 seconds. The second track has length 0 and must
        // show an empty cell, not a duration of zero.
        QCOMPARE(cells, QStringList({"1", "Tide", "Ola Brenner", "03:45"}));
        QCOMPARE(cdItem->child(1, 3)->text(), QString());
        QCOMPARE(releaseItem->child(1, 0)->child(0, 3)->text(), UiString::fromDuration(4000000, false).toString(false));

        // One entry per track and the empty row, each on the title cell.
        QCOMPARE(model.itemForTrack.size(), 4);
        // Three track rows have twelve cells, yet there are just four entries with the empty row.
        // Code that starts from another column has to go to the title cell first.
        QCOMPARE(model.trackForItem.size(), 4);
        QCOMPARE(model.itemForTrack.value(first), cdItem->child(0, 1));
        QCOMPARE(model.itemForTrack.value(second), cdItem->child(1, 1));
        QCOMPARE(model.trackForItem.value(model.itemForTrack.value(third)), third);
    }

    void releaseWithoutMedia()
    {
        DbAlbumGroup group;
        auto* album = new DbAlbum(&group);
        album->name = QStringLiteral("Empty");
        DbAlbumModel model(album, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without the empty row the release moves up to row 0, and there is no entry for a null
        // track either.
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.item(0, 0)->rowCount(), 0);
        QVERIFY(model.itemForTrack.isEmpty());
    }
};

BRINDLE_TEST(TestDbAlbumModel)
#include "TestDbAlbumModel.moc"
