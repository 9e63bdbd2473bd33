#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/ModelDataType.h"
#include "app/tools/FileInfoDialog.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagInfo.h"
#include "tests/app/script/ScriptTestFiles.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// A tag block of the format with a description holding the given keys ("-" for no description).
AudioTag* block(QMap<TagInfoType, QVariant> const& keys, bool withInfo = true)
{
    auto* tag = new AudioTag();
    if (withInfo) {
        auto* info = new TagInfo();
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            info->setInfo(it.key(), it.value());
        tag->setInfo(info);
    }
    return tag;
}

QMap<TagInfoType, QVariant> of(AudioTagType type, QMap<TagInfoType, QVariant> keys = {})
{
    keys.insert(TagInfoType::TagType, int(type));
    return keys;
}

// The selection of every cell of the files' file name column.
AudioFileSelection selectionOf(QList<AudioFile*> const& files)
{
    AudioFileSelection selection;
    for (AudioFile const* file : files)
        selection.unite(file, ModelDataType::fileAttribute(int(FileAttributeType::FileName)));
    return selection;
}

QStringList listTexts(FileInfoDialog const& dialog)
{
    QStringList texts;
    for (int i = 0; i < dialog.tagListWidget->count(); ++i)
        texts << dialog.tagListWidget->item(i)->text();
    return texts;
}

// A value label as the user sees it: its text, with "(disabled)" when it is greyed.
QString shown(QLabel const* label)
{
    return label->isEnabled() ? label->text() : label->text() + QStringLiteral(" (disabled)");
}

} // namespace

class TestFileInfoDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppTestUtil::initProgram(); }

    // The tag list: one entry per tag format present, with the share of the files holding it.
    void tagList_data()
    {
        QTest::addColumn<QString>("files"); // per file ";"-separated, its formats ","-separated: 2 ID3v1, 3 ID3v2, 5 APE, u no type, a type all
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("one file, two formats") << "3,2" << QStringList{"ID3v1", "ID3v2"};
        QTest::newRow("three files, ID3v2 in two") << "3;3,5;" << QStringList{"ID3v2 (2 out of 3 files)", "APE (1 out of 3 files)"};
        QTest::newRow("two files, all with APE") << "5;5" << QStringList{"APE (all 2 files)"};
        QTest::newRow("no description is unknown") << "u" << QStringList{"Unknown"};
        QTest::newRow("type all left out") << "a,2" << QStringList{"ID3v1"};
        QTest::newRow("no tags") << ";" << QStringList{"No tags present"};
    }

    void tagList()
    {
        QFETCH(QString, files);
        QFETCH(QStringList, entries);
        QObject owner;
        QList<AudioFile*> audioFiles;
        QStringList const perFile = files.split(QLatin1Char(';'));
        for (int i = 0; i < perFile.size(); ++i) {
            auto* file = new AudioFile(QStringLiteral("/nonexistent/%1.mp3").arg(i), &owner);
            for (QString const& format : perFile.at(i).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (format == QLatin1String("u"))
                    file->setTag(block({}, false), AudioTagType::Unknown);
                else if (format == QLatin1String("a"))
                    file->setTag(block(of(AudioTagType::All)), AudioTagType::Lyrics3);
                else
                    file->setTag(block(of(AudioTagType(format.toInt()))), AudioTagType(format.toInt()));
            }
            audioFiles.append(file);
        }
        FileInfoDialog dialog(selectionOf(audioFiles));
        // Text of the entries as the toUiString of the formats shows them.
        QStringList expected;
        for (QString entry : entries) {
            entry.replace(QLatin1String("ID3v1"), toUiString(AudioTagType::Id3v1).toString(false));
            entry.replace(QLatin1String("ID3v2"), toUiString(AudioTagType::Id3v2).toString(false));
            entry.replace(QLatin1String("APE"), toUiString(AudioTagType::Ape).toString(false));
            entry.replace(QLatin1String("Unknown"), toUiString(AudioTagType::Unknown).toString(false));
            expected << entry;
        }
        QCOMPARE(listTexts(dialog), expected);
        bool const none = entries == QStringList{"No tags present"};
        QCOMPARE(dialog.tagListWidget->isEnabled(), !none);
        QCOMPARE(dialog.tagListWidget->currentRow(), none ? -1 : 0);
        if (none)
            for (QLabel* label : dialog.tagInfoLabels)
                QCOMPARE(shown(label), QStringLiteral("<N/A> (disabled)"));
    }

    // The property rows of the chosen format, over the files holding it.
    void tagProperties_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QVariantList>("blocks"); // one map per file (TagInfoType -> value)
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        auto const blocks = [](QList<QMap<TagInfoType, QVariant>> const& maps) {
            QVariantList list;
            for (auto const& map : maps) {
                QVariantMap m;
                for (auto it = map.cbegin(); it != map.cend(); ++it)
                    m.insert(QString::number(int(it.key())), it.value());
                list << m;
            }
            return list;
        };
        using K = TagInfoType;
        QTest::newRow("ID3v2.4.0") << 3 << blocks({{{K::Version, 4}, {K::Revision, 0}}}) << 1 << "2.4.0";
        QTest::newRow("ID3v1.1") << 2 << blocks({{{K::Version, 1}}}) << 1 << "1.1";
        QTest::newRow("APE version without prefix") << 5 << blocks({{{K::Version, 2000}}}) << 1 << "2000";
        QTest::newRow("offset 3000") << 5 << blocks({{{K::Offset, 3000LL}}}) << 3 << "0xbb8";
        QTest::newRow("offset shared") << 3 << blocks({{{K::Offset, 0LL}}, {{K::Offset, 0LL}}}) << 3 << "0x0";
        QTest::newRow("sizes differ") << 3 << blocks({{{K::Size, 100}}, {{K::Size, 200}}}) << 2 << "different (disabled)";
        QTest::newRow("prepended") << 3 << blocks({{{K::IsPrepended, true}}}) << 4 << "prepended";
        QTest::newRow("appended") << 2 << blocks({{{K::IsPrepended, false}}}) << 4 << "appended";
        QTest::newRow("footer yes") << 5 << blocks({{{K::HasFooter, true}}}) << 10 << "yes";
        QTest::newRow("header no") << 5 << blocks({{{K::HasHeader, false}}}) << 8 << "no";
        QTest::newRow("not recorded") << 2 << blocks({{}}) << 5 << "<N/A> (disabled)";
        QTest::newRow("recorded by one file only") << 3 << blocks({{{K::IsUnsynchronized, true}}, {}}) << 5 << "yes";
        QTest::newRow("type row") << 5 << blocks({{}}) << 0 << "APE";
    }

    void tagProperties()
    {
        QFETCH(int, format);
        QFETCH(QVariantList, blocks);
        QFETCH(int, row);
        QFETCH(QString, expected);
        QObject owner;
        QList<AudioFile*> files;
        for (int i = 0; i < blocks.size(); ++i) {
            auto* file = new AudioFile(QStringLiteral("/nonexistent/%1.mp3").arg(i), &owner);
            QMap<TagInfoType, QVariant> keys;
            QVariantMap const map = blocks.at(i).toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                keys.insert(TagInfoType(it.key().toInt()), it.value());
            file->setTag(block(of(AudioTagType(format), keys)), AudioTagType(format));
            files.append(file);
        }
        FileInfoDialog dialog(selectionOf(files));
        QCOMPARE(dialog.tagInfoLabels.size(), 11);
        if (expected == QLatin1String("APE"))
            expected = toUiString(AudioTagType::Ape).toString(false);
        QCOMPARE(shown(dialog.tagInfoLabels.at(row)), expected);
    }

    // The file rows over real wave files: a common value, "different", totals, and the average
    // bitrate of the files that could be read (an unreadable file does not lower it).
    void fileRows()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString const a = dir.filePath(QStringLiteral("a.wav"));
        QString const b = dir.filePath(QStringLiteral("b.wav"));
        ScriptTestFiles::writeWave(a, 1, 8000, 1000); // 128 kbit/s, 16,044 bytes
        ScriptTestFiles::writeWave(b, 2, 8000, 1000); // 256 kbit/s, 32,044 bytes
        QObject owner;
        auto* fileA = new AudioFile(a, &owner);
        auto* fileB = new AudioFile(b, &owner);
        auto* missing = new AudioFile(dir.filePath(QStringLiteral("gone.wav")), &owner);
        auto row = [](FileInfoDialog const& dialog, ModelDataType const& type) {
            return shown(dialog.fileInfoLabels.at(dialog.fileInfoTypes.indexOf(type)));
        };
        auto const fileName = ModelDataType::fileAttribute(int(FileAttributeType::FileName));
        auto const folder = ModelDataType::fileAttribute(int(FileAttributeType::FolderPath));
        auto const size = ModelDataType::fileAttribute(int(FileAttributeType::FileSize));
        auto const duration = ModelDataType::audioAttribute(int(AudioAttributeType::Duration));
        auto const bitrate = ModelDataType::audioAttribute(int(AudioAttributeType::Bitrate));
        auto const sampleRate = ModelDataType::audioAttribute(int(AudioAttributeType::SampleRate));
        {
            FileInfoDialog one(selectionOf({fileA}));
            QCOMPARE(one.fileInfoLabels.size(), 15);
            QCOMPARE(row(one, fileName), QStringLiteral("a.wav"));
            QCOMPARE(row(one, bitrate), UiString::fromBitrate(128000).toString(false));
        }
        FileInfoDialog two(selectionOf({fileA, fileB, missing}));
        QCOMPARE(row(two, fileName), QStringLiteral("different (disabled)"));
        QCOMPARE(row(two, folder), QDir(dir.path()).absolutePath());
        QCOMPARE(row(two, size), QStringLiteral("total: ") + UiString::fromSize(16044 + 32044).toString(false));
        // The missing file has no duration: the values differ, and the total is that of the two.
        QCOMPARE(row(two, duration), QStringLiteral("total: ") + FileInfoDialog::totalDurationText(2000));
        QCOMPARE(row(two, bitrate), QStringLiteral("average: ") + UiString::fromBitrate(192000).toString(false));
        QCOMPARE(row(two, sampleRate), QStringLiteral("different (disabled)"));

        FileInfoDialog none(AudioFileSelection{});
        QCOMPARE(row(none, fileName), QStringLiteral("unknown"));
    }

    void totalDuration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        // "as one file's": the text of a single file's duration.
        QTest::newRow("minutes") << qint64(61500) << "as one file's";
        QTest::newRow("largest int") << qint64(2147483647) << "as one file's";
        QTest::newRow("beyond 32 bits") << qint64(3000000000LL) << QStringLiteral("833:20:00 (3,000,000,000 ms)");
    }

    void totalDuration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        if (expected == QLatin1String("as one file's"))
            expected = UiString::fromDuration(int(ms), true).toString(false);
        QCOMPARE(FileInfoDialog::totalDurationText(ms), expected);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Only OK; the size follows the content; Escape closes at once.
    void buttonsAndEscape()
    {
        FileInfoDialog dialog(AudioFileSelection{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.okButton->isVisible());
        QVERIFY(!dialog.cancelButton->isVisible());
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

BRINDLE_TEST(TestFileInfoDialog)
#include "TestFileInfoDialog.moc"
