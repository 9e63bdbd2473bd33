/*
 * Checks how one file of a set of duplicates is chosen to be kept, from a single comparison up to
 * the whole plan. compareValues judges two values under one condition and answers 1 if the first
 * wins, -1 if the second does and 0 if neither; condition type 0 prefers the smaller, 1 the
 * larger, 2 the one closer to a preferred value. resolveDuplicates turns such answers into the
 * keptAudioFile of each set. The plan's lookups and its index then read that pointer to tell which
 * files are duplicates.
 */
#include "tests/support/TestSupport.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/AudioTag.h"
#include "tests/app/library/LibraryTestUtil.h"
#include "tests/support/AppTestUtil.h"

#include <QtCore/QDateTime>
#include <QtTest/QtTest>

#include <limits>

namespace {

// A part left at -1 is not known, so dateOf(2001) is a date with a year only.
PartialDateTime dateOf(int year, int month = -1, int day = -1)
{
    PartialDateTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

// A negative width gives eight equal bytes, which are no image format and so have no size to read.
// Otherwise a real PNG is encoded, with the fill as its red value, so images with different fills
// differ in content as well.
QVariant image(int width, int height, char fill)
{
    if (width < 0)
        return QVariant::fromValue(CodedImage(QByteArray(8, fill)));
    return QVariant::fromValue(CodedImage(TestSupport::imageBytes(QColor(fill, 0, 0), "PNG", width, height)));
}

// The rows pass the values to compare directly, so the data type set here leads to no tag being
// read.
DuplicateResolutionCondition condition(int type, QVariant const& preferred = QVariant(0))
{
    DuplicateResolutionCondition c;
    c.dataType = ModelDataType::tagItem(94);
    c.type = type;
    c.preferredValue = preferred;
    return c;
}

} // namespace

class TestDuplicateResolution : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LibraryTestUtil::resetSettings(); }

    void compareValues_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("preferred");
        QTest::addColumn<int>("expected");
        // An invalid QVariant stands for a file that lacks the value.
        QVariant const none;
        QVariant const zero(0);
        double const nan = std::numeric_limits<double>::quiet_NaN();
        // A missing value loses both under "larger" and, in the next row, under "smaller"; it is
        // not treated as a very small number.
        QTest::newRow("a missing") << none << QVariant(5) << 1 << zero << -1;
        QTest::newRow("b missing") << QVariant(5) << none << 0 << zero << 1;
        QTest::newRow("both missing") << none << none << 1 << zero << 0;
        // The text "5" is not converted to a number: values of different types leave the choice
        // open.
        QTest::newRow("mixed types") << QVariant(5) << QVariant(QStringLiteral("5")) << 1 << zero << 0;
        QTest::newRow("int smaller") << QVariant(3) << QVariant(5) << 0 << zero << 1;
        QTest::newRow("int larger") << QVariant(3) << QVariant(5) << 1 << zero << -1;
        QTest::newRow("int equal") << QVariant(5) << QVariant(5) << 1 << zero << 0;
        // The distances to 128 are 28 and 12, so the second value wins.
        QTest::newRow("int closer") << QVariant(qlonglong(100)) << QVariant(qlonglong(140)) << 2
                                    << QVariant(qlonglong(128)) << -1;
        QTest::newRow("int closer, equal distance") << QVariant(120) << QVariant(136) << 2 << QVariant(128) << 0;
        // Read as the number 1, the preferred text would make 120 the closer one. The expected 0
        // shows that a preferred value of another type decides nothing.
        QTest::newRow("int closer to a text") << QVariant(120) << QVariant(136) << 2 << QVariant(QStringLiteral("1")) << 0;
        // As a signed number, 1 shifted by 63 would be negative and lose; unsigned values have to
        // be compared as unsigned.
        QTest::newRow("large unsigned") << QVariant(qulonglong(1) << 63) << QVariant(qulonglong(1)) << 1 << zero << 1;
        QTest::newRow("double larger") << QVariant(1.5) << QVariant(2.5) << 1 << zero << -1;
        QTest::newRow("double closer") << QVariant(1.5) << QVariant(2.5) << 2 << QVariant(2.0) << 0;
        // The distance of a NaN is NaN again, and every comparison with it is false. Without a
        // rule of its own the result would depend on which side it stands, so it is made to lose.
        QTest::newRow("double closer, nan") << QVariant(nan) << QVariant(2.5) << 2 << QVariant(2.0) << -1;
        QTest::newRow("double nan never wins larger") << QVariant(nan) << QVariant(2.5) << 1 << zero << -1;
        QTest::newRow("double nan never wins smaller") << QVariant(2.5) << QVariant(nan) << 0 << zero << 1;
        QTest::newRow("bool true wins larger") << QVariant(false) << QVariant(true) << 1 << zero << -1;
        QTest::newRow("bool false wins smaller") << QVariant(false) << QVariant(true) << 0 << zero << 1;
        // Bools are ordered, false before true, but have no distance: even a value equal to the
        // preferred one doesn't win.
        QTest::newRow("bool closer") << QVariant(false) << QVariant(true) << 2 << QVariant(true) << 0;
        // For texts "smaller" means earlier in sort order.
        QTest::newRow("text first") << QVariant(QStringLiteral("Apple")) << QVariant(QStringLiteral("Banana")) << 0
                                    << zero << 1;
        QTest::newRow("text closer") << QVariant(QStringLiteral("Apple")) << QVariant(QStringLiteral("Banana")) << 2
                                     << QVariant(QStringLiteral("Apple")) << 0;
        // Images are compared by area: 10 x 20 and 20 x 10 both give 200, so this is a tie despite
        // the different shapes.
        QTest::newRow("equal areas") << image(10, 20, 'a') << image(20, 10, 'b') << 1 << zero << 0;
        QTest::newRow("larger area") << image(10, 20, 'a') << image(30, 10, 'b') << 1 << zero << -1;
        // The areas are 100 and 900; their distances to 800 are 700 and 100.
        QTest::newRow("area closer") << image(10, 10, 'a') << image(30, 30, 'b') << 2 << QVariant(800) << -1;
        // An image whose size can't be read counts as 1 and so still beats the area of 2 when
        // smaller is wanted.
        QTest::newRow("unknown size is area 1") << image(-1, -1, 'a') << image(1, 2, 'b') << 0 << zero << 1;
        QVariant const yearOnly = QVariant::fromValue(dateOf(2001));
        QVariant const fullDate = QVariant::fromValue(dateOf(2001, 5, 3));
        // A date with only a year counts as later than a full date in that year. So 2001-05-03
        // wins as the smaller one here, and the bare 2001 as the larger one in the next row.
        QTest::newRow("year-only date, smaller") << yearOnly << fullDate << 0 << zero << -1;
        QTest::newRow("year-only date, larger") << yearOnly << fullDate << 1 << zero << 1;
        QTest::newRow("date closer") << QVariant::fromValue(dateOf(1990)) << QVariant::fromValue(dateOf(2010)) << 2
                                     << QVariant::fromValue(dateOf(2008)) << -1;
        QDateTime const early(QDate(2000, 1, 1), QTime(0, 0));
        QDateTime const late(QDate(2020, 1, 1), QTime(0, 0));
        QTest::newRow("date-time smaller") << QVariant(early) << QVariant(late) << 0 << zero << 1;
        // The preferred value may be a partial date while the values are date-times: 2020 is
        // nearer to 2019 than 2000 is.
        QTest::newRow("date-time closer") << QVariant(early) << QVariant(late) << 2
                                          << QVariant::fromValue(dateOf(2019)) << -1;
        // A type without a rule for comparing leaves the choice open.
        QTest::newRow("other kind") << QVariant(QSize(1, 1)) << QVariant(QSize(2, 2)) << 1 << zero << 0;
    }

    void compareValues()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, type);
        QFETCH(QVariant, preferred);
        QFETCH(int, expected);
        // The function is static and needs no group, so each row tests the comparison alone.
        QCOMPARE(DuplicateFilesGroup::compareValues(a, b, condition(type, preferred)), expected);
        // The other way round the other file wins.
        QCOMPARE(DuplicateFilesGroup::compareValues(b, a, condition(type, preferred)), -expected);
    }

    // The column "added" holds the indexes of the files that are new; a file not listed is one the
    // library already has. "kept" is the index of the expected winner.
    void resolution_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<int>("conditionType");
        QTest::addColumn<int>("kept");
        QTest::newRow("larger wins") << QStringList{"A", "C", "B"} << QList<int>{0, 1} << 1 << 1;
        // Both titles are equal. File 0 is new, file 1 is not, so the tie goes to file 1, and the
        // library needs no change.
        QTest::newRow("tie keeps the library file") << QStringList{"A", "A"} << QList<int>{0} << 1 << 1;
        QTest::newRow("tie among added, first wins") << QStringList{"A", "A"} << QList<int>{0, 1} << 1 << 0;
        // The condition can't decide on texts, though the title of file 1 equals the preferred
        // "B". The rule for ties then keeps file 0, which is not new.
        QTest::newRow("closer on text never decides") << QStringList{"A", "B"} << QList<int>{1} << 2 << 0;
        // Compared as text, an empty title would come before "A" and win as the smaller one. It
        // has to count as missing instead.
        QTest::newRow("no title loses") << QStringList{"", "A"} << QList<int>{0, 1} << 0 << 1;
    }

    void resolution()
    {
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, added);
        QFETCH(int, conditionType);
        QFETCH(int, kept);
        QObject owner;
        QList<AudioFile const*> files;
        // The title is the fifth field of the description, after four empty ones. The list's size
        // at each step gives the files different paths.
        for (QString const& title : titles)
            files.append(AppTestUtil::taggedFile(QStringLiteral("/nonexistent/%1.mp3").arg(files.size()),
                                                 QStringLiteral("||||%1").arg(title),
                                                 &owner));
        QList<AudioFile const*> tieList;
        for (int i : added)
            tieList.append(files.at(i));
        DuplicateFilesGroup group;
        group.duplicateSets.append(DuplicateSet{files, nullptr});
        // A set without files has to pass through without a winner and without disturbing the
        // first set.
        group.duplicateSets.append(DuplicateSet{});
        DuplicateResolutionCondition byTitle;
        byTitle.dataType = ModelDataType::tagItem(int(TagItemType::Title));
        byTitle.type = conditionType;
        byTitle.preferredValue = QStringLiteral("B");
        group.resolveDuplicates({byTitle}, tieList);
        QCOMPARE(group.duplicateSets.at(0).keptAudioFile, files.at(kept));
        QCOMPARE(group.duplicateSets.at(1).keptAudioFile, nullptr);
        QCOMPARE(group.iconName(), QStringLiteral("folder"));
    }

    // The index of the sets answers as the lookups of one file at a time do: the first
    // set holding a file wins (a file in two sets, across groups), files in no set are absent.
    void setIndexAgreesWithLookups()
    {
        QObject owner;
        QList<AudioFile const*> files;
        // The three sets below have six places, but files[1] takes two of them and files[5] none,
        // which leaves five keys in the index.
        for (int i = 0; i < 6; ++i)
            files.append(new AudioFile(QStringLiteral("/nonexistent/%1.mp3").arg(i), &owner));
        MusicLibraryProcessingData plan;
        auto* first = new DuplicateFilesGroup(&plan);
        first->duplicateSets.append(DuplicateSet{{files.at(0), files.at(1)}, files.at(0)});
        // No file has been chosen in this set, so neither of its two files may count as a
        // duplicate.
        first->duplicateSets.append(DuplicateSet{{files.at(2), files.at(3)}, nullptr});
        auto* second = new DuplicateFilesGroup(&plan);
        // files[1] again, kept here: it still loses, by its first set.
        second->duplicateSets.append(DuplicateSet{{files.at(1), files.at(4)}, files.at(1)});
        // The order of the groups matters: it decides which set is the first for a file that is in
        // two.
        plan.duplicateGroups = {first, second};
        // The index points to the sets inside the groups, so no set may be added or removed while
        // it is in use.
        QHash<AudioFile const*, DuplicateSet const*> const index = plan.duplicateSetIndex();
        QCOMPARE(index.size(), 5);
        QVERIFY(!index.contains(files.at(5)));
        // Compares addresses, not contents. at() is used because operator[] could detach the list
        // and move the set.
        QCOMPARE(index.value(files.at(1)), &first->duplicateSets.at(0));
        for (AudioFile const* file : files) {
            DuplicateSet const* set = index.value(file, nullptr);
            QCOMPARE(set, plan.duplicateSetOf(file));
            // A file is a duplicate only if it has a set, that set has a kept file, and the kept
            // file is another one.
            QCOMPARE(set && set->keptAudioFile && set->keptAudioFile != file, plan.isDuplicateAudioFile(file));
        }
        QVERIFY(plan.isDuplicateAudioFile(files.at(1)));
        QVERIFY(!plan.isDuplicateAudioFile(files.at(3)));
    }
};

BRINDLE_TEST(TestDuplicateResolution)
#include "TestDuplicateResolution.moc"
