/*
 * Checks the static tables of TsVariable that tie script names to ModelDataType values. The table
 * sizes are pinned as plain numbers, so adding or dropping a name or an alias has to be matched
 * here. The lookup rows then send single names through modelDataTypeFromName, where a
 * default-constructed type stands for "no such name".
 */
#include "app/script/TsVariable.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>


class TestTsNames : public QObject
{
    Q_OBJECT

private slots:
    void tablesHaveTheirSizes()
    {
        QMap<ModelDataType, QString> const& names = TsVariable::nameForModelDataTypeMap();
        QCOMPARE(names.size(), 132);
        int tags = 0;
        for (ModelDataType const& type : names.keys())
            tags += type.isTagItem() ? 1 : 0;
        QCOMPARE(tags, 109);
        // No two canonical names differ only in case.
        QSet<QString> lowered;
        // Iterating the map yields its values, the names. The set drops duplicates, so a pair like
        // fileSize and filesize would leave 131 entries.
        for (QString const& name : names)
            lowered.insert(name.toLower());
        QCOMPARE(lowered.size(), 132);

        QMap<QString, ModelDataType> aliases;
        TsVariable::addAliasFieldNames(aliases);
        QCOMPARE(aliases.size(), 91);
        // An alias that equals a canonical name names its type; every alias names a type.
        for (auto it = aliases.constBegin(); it != aliases.constEnd(); ++it) {
            QVERIFY2(it.value().isValid(), qPrintable(it.key()));
            QCOMPARE(it.key(), it.key().toLower());
            if (lowered.contains(it.key()))
                QCOMPARE(names.value(it.value()).toLower(), it.key());
        }
        // 25 aliases spell a canonical name in lower case and share its key, which leaves 198
        // entries. A new alias raises the total only if no canonical name has that spelling.
        QCOMPARE(TsVariable::modelDataTypeForNameMap().size(), 132 + 91 - 25);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ModelDataType>("type");
        ModelDataType const invalid;
        QTest::newRow("camel case") << "AlbumArtist" << ModelDataType::tagItem(2);
        QTest::newRow("lower case") << "albumartist" << ModelDataType::tagItem(2);
        QTest::newRow("upper case") << "ALBUMARTIST" << ModelDataType::tagItem(2);
        // A blank is part of the name: this spelling matches nothing, while "rating wmp" below is
        // an alias of its own.
        QTest::newRow("with a blank") << "album artist" << invalid;
        QTest::newRow("path alias") << "_path" << ModelDataType::fileAttribute(0);
        QTest::newRow("file name alias") << "_filename" << ModelDataType::fileAttribute(2);
        QTest::newRow("file name") << "fileName" << ModelDataType::fileAttribute(1);
        QTest::newRow("alias with blank") << "rating wmp" << ModelDataType::tagItem(87);
        // The attribute holds the plain name and the tag carries a suffix, since lookup ignores
        // case and one key can lead to one type only.
        QTest::newRow("file size") << "fileSize" << ModelDataType::fileAttribute(8);
        QTest::newRow("file size tag") << "fileSizeTag" << ModelDataType::tagItem(44);
        QTest::newRow("file size alias") << "_file_size_bytes" << ModelDataType::fileAttribute(8);
        QTest::newRow("audio attribute") << "audioIsLossy" << ModelDataType::audioAttribute(11);
        QTest::newRow("not trimmed") << "artist " << invalid;
        QTest::newRow("empty") << "" << invalid;
        QTest::newRow("unnamed type") << "volumeAdjustment" << invalid;
        QTest::newRow("dynamic attribute") << "_counter" << invalid;
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(ModelDataType, type);
        QCOMPARE(TsVariable::modelDataTypeFromName(name), type);
    }

    void typesWithoutNames()
    {
        QMap<ModelDataType, QString> const& names = TsVariable::nameForModelDataTypeMap();
        // These tag numbers have no script name. The loop ends at the first failure, and the
        // message gives the number concerned.
        for (int type : {32, 33, 39, 41, 82, 109, 115, 119, 122})
            QVERIFY2(!names.contains(ModelDataType::tagItem(type)), qPrintable(QString::number(type)));
        QCOMPARE(names.value(ModelDataType::tagItem(44)), QStringLiteral("fileSizeTag"));
        QCOMPARE(names.value(ModelDataType::audioAttribute(5)), QStringLiteral("playDuration"));
    }
};

BRINDLE_TEST(TestTsNames)
#include "TestTsNames.moc"
