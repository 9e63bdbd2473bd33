/*
 * Tests the tree of items that DataTypeModel builds from a list of data types and a set of flags:
 * which groups and rows appear, in what order, and with what text, script, data type and icon. The
 * tests build small models of their own and reach items by position, by script or by data type.
 * Expected texts are the English ones, so they depend on the language set once in initTestCase.
 * Two helpers turn items into strings, which lets a group be compared as a list.
 */
#include "ScriptTestFiles.h"
#include "app/script/DataTypeModel.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItemType.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>

namespace {

ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

// The texts of the rows below an item, one level.
QStringList texts(QStandardItem const* item)
{
    QStringList result;
    for (int row = 0; row < item->rowCount(); ++row)
        result.append(item->child(row)->text());
    return result;
}

QString script(QStandardItem const* item)
{
    return item ? item->data(DataTypeModel::tagScriptRole).toString() : QStringLiteral("<none>");
}

} // namespace

class TestDataTypeModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ScriptTestFiles::useEnglish();
        IconProvider::_iconRootPaths = QStringList{QStringLiteral(":/icons")};
    }

    void emptyModels()
    {
        DataTypeModel none({}, {});
        QCOMPARE(none.rowCount(), 0);
        DataTypeModel empty({}, EmptyItem);
        QCOMPARE(empty.rowCount(), 1);
        QStandardItem* row = empty.item(0);
        QCOMPARE(row->text(), QStringLiteral("[empty]"));
        // The placeholder row can be selected and has a script value, while group rows have
        // neither.
        QVERIFY(row->data(DataTypeModel::tagScriptRole).isValid());
        QVERIFY(row->isSelectable());
        QVERIFY(!DataTypeModel::itemForTagScript(empty.invisibleRootItem(), QString()));
    }

    void oneCategoryShowsAtTheTop()
    {
        // A catalogue of tag types shows their category groups at the top, without the "Tags"
        // group above them.
        DataTypeModel basic({tag(TagItemType::Title)}, {});
        QAbstractItemModelTester tester(&basic, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStandardItem* root = basic.invisibleRootItem();
        // No "Tags" group above the categories, and no empty groups.
        for (int row = 0; row < root->rowCount(); ++row) {
            QVERIFY(root->child(row)->text() != QStringLiteral("Tags"));
            QVERIFY(root->child(row)->rowCount() > 0);
            // Group rows are headings. Without a script value they can't be taken for the result
            // of a script lookup.
            QVERIFY(!root->child(row)->isSelectable());
            QVERIFY(!root->child(row)->data(DataTypeModel::tagScriptRole).isValid());
        }
        // The loop would pass on an empty model too. Finding the title here shows that there was a
        // group to check.
        QStandardItem* title = DataTypeModel::itemForTagScript(root, QStringLiteral("%title%"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Title"));
        QCOMPARE(title->data(Qt::UserRole).value<ModelDataType>(), tag(TagItemType::Title));
        QCOMPARE(title->data(Qt::ToolTipRole).toString(), QStringLiteral("%title%"));
        // Data items show their group's icon.
        QCOMPARE(title->icon().isNull(), title->parent()->icon().isNull());
    }

    void groupsAndOrder()
    {
        // One type each of three kinds, so the kinds get groups of their own, "Tags" included,
        // unlike in the model with a tag type alone. The three flags add the other groups.
        DataTypeModel model({tag(TagItemType::Title), ModelDataType::fileAttribute(1), ModelDataType::audioAttribute(5)},
                            SeparatorItems | DynamicAttributeItems | FunctionItems);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(texts(model.invisibleRootItem()),
                 (QStringList{QStringLiteral("Separators"), QStringLiteral("Tags"), QStringLiteral("File attributes"),
                              QStringLiteral("Audio attributes"), QStringLiteral("Dynamic attributes"),
                              QStringLiteral("Functions")}));
        // The positions used from here on (0, 2, 4 and 5) rest on the group order compared above;
        // a new group in between shifts them.
        QStandardItem* separators = model.item(0);
        QCOMPARE(texts(separators),
                 (QStringList{"-", "[Space]", "_", ".", ",", ";", "(", "[", ")", "]"}));
        QCOMPARE(script(separators->child(0)), DataTypeModel::hyphenSeparator);
        // The shown text and the script can differ: the comma is quoted in the script, as a bare
        // one separates arguments in calls such as $num(%_counter%,3).
        QCOMPARE(script(separators->child(4)), QStringLiteral("','"));
        QVERIFY(separators->child(0)->icon().isNull());
        QStandardItem* dynamic = model.item(4);
        QCOMPARE(dynamic->rowCount(), 18);
        QCOMPARE(dynamic->child(1)->text(), QStringLiteral("Selected file count (2 digits)"));
        QCOMPARE(script(dynamic->child(5)), QStringLiteral("$num(%_counter%,3)"));
        QCOMPARE(script(dynamic->child(17)), QStringLiteral("%_mode%"));
        QStandardItem* functions = model.item(5);
        QCOMPARE(functions->rowCount(), 67);
        QCOMPARE(functions->child(0)->text(), QStringLiteral("+"));
        QCOMPARE(script(functions->child(66)), QStringLiteral("$validate(text,replace)"));
        QCOMPARE(model.indexForTagScript(QStringLiteral("%fileName%")).parent(), model.index(2, 0));
        QStandardItem* duration = DataTypeModel::itemForDataType(model.invisibleRootItem(), ModelDataType::audioAttribute(5));
        QVERIFY(duration && !duration->icon().isNull());
    }

    void artworkNeedsNonTextItems()
    {
        ModelDataType const artwork = tag(TagItemType::Artwork);
        // Artwork is in the list both times; the flag decides whether it gets a row. Without the
        // flag the lookup returns an invalid index.
        DataTypeModel withoutFlag({artwork, tag(TagItemType::Title)}, {});
        QVERIFY(!withoutFlag.indexForDataType(artwork).isValid());
        DataTypeModel withFlag({artwork, tag(TagItemType::Title)}, NonTextItems);
        QModelIndex const index = withFlag.indexForDataType(artwork);
        QVERIFY(index.isValid());
        QCOMPARE(index.data(DataTypeModel::tagScriptRole).toString(), QStringLiteral("%artwork%"));
    }

    void unnamedTypesAreNeverListed()
    {
        ModelDataType const volume = tag(TagItemType(122));
        QCOMPARE(DataTypeModel::tagScriptIdentifier(volume), QString());
        // A type with an empty script identifier gets no row, even with NonTextItems, and no empty
        // group is left behind.
        DataTypeModel model({volume}, NonTextItems);
        QCOMPARE(model.rowCount(), 0);
    }

    // Rows hold a type and the "text|script" entries expected for it: first the plain item, then
    // its derived items in model order.
    void derivedItems_data()
    {
        QTest::addColumn<ModelDataType>("type");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("track number") << tag(TagItemType::TrackNumber)
                                      << QStringList{"Track number|%trackNumber%",
                                                     "Track number (2 digits)|$num(%trackNumber%,2)"};
        QTest::newRow("release date")
            << tag(TagItemType::ReleaseDate)
            << QStringList{"Release date|%releaseDate%", "Release date (year only)|$date(%releaseDate%,yyyy)",
                           "Release date (decade, 2 digits)|$mid($date(%releaseDate%,yyyy),3)0",
                           "Release date (decade, 4 digits)|$left($date(%releaseDate%,yyyy),3)0"};
        // With a disc count of 2 and disc number 1 the last script gives "Disc 1"; with a count of
        // 1 it gives its empty last argument.
        QTest::newRow("disc number") << tag(TagItemType::DiscNumber)
                                     << QStringList{"Disc number|%discNumber%", "Disc number (2 digits)|$num(%discNumber%,2)",
                                                    "\"Disc \" + disc number|$ifgreater(%discCount%,1,Disc %discNumber%,)"};
        QTest::newRow("album artist") << tag(TagItemType::AlbumArtist)
                                      << QStringList{"Album artist|%albumArtist%",
                                                     "Album artist or artist|$if(%albumArtist%,%artist%)"};
        QTest::newRow("duration") << ModelDataType::audioAttribute(5)
                                  << QStringList{"Duration|%playDuration%", "Duration (in seconds)|$/(%playDuration%,1000)",
                                                 "Duration (formatted)|$fmtduration(%playDuration%)"};
        QTest::newRow("file size") << ModelDataType::fileAttribute(8)
                                   << QStringList{"File size|%fileSize%", "File size (text format)|$fmtsize(%fileSize%)"};
    }

    void derivedItems()
    {
        QFETCH(ModelDataType, type);
        QFETCH(QStringList, items);
        DataTypeModel model({type}, DerivedItems);
        // The lookup by data type lands on the plain item, since derived items carry no type; the
        // derived ones are then read from the rows after it.
        QStandardItem* first = model.itemFromIndex(model.indexForDataType(type));
        QVERIFY(first);
        // QStandardItem::parent() is null for a top-level item, so the invisible root stands in as
        // the group.
        QStandardItem* group = first->parent() ? first->parent() : model.invisibleRootItem();
        QStringList found;
        // Reads at most as many rows as are expected, because other items may follow. Missing rows
        // make the list too short and fail the comparison.
        for (int row = first->row(); row < group->rowCount() && found.size() < items.size(); ++row)
            found.append(group->child(row)->text() + QLatin1Char('|') + script(group->child(row)));
        QCOMPARE(found, items);
        // Derived items stand for no data type of their own.
        QCOMPARE(group->child(first->row() + 1)->data(Qt::UserRole).value<ModelDataType>(), ModelDataType());
        // Without the flag the derived script, such as $num(%trackNumber%,2), must not be found.
        // The text after the first '|' is the script of the second entry.
        DataTypeModel plain({type}, {});
        QCOMPARE(DataTypeModel::itemForTagScript(plain.invisibleRootItem(), items.value(1).section(QLatin1Char('|'), 1)),
                 nullptr);
    }
};

BRINDLE_TEST(TestDataTypeModel)
#include "TestDataTypeModel.moc"
