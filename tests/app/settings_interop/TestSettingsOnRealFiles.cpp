/*
 * Checks the way from the settings dialog to the bytes of a saved file. A tone is encoded to MP3
 * and FLAC, dialog pages are changed and accepted, and both files then get a title and are saved
 * with options read back from the settings. Mutagen, metaflac and ffmpeg inspect the results. It
 * all runs in a temporary HOME with freshly loaded settings, which initTestCase prepares.
 */
#include "app/model/AudioFile.h"
#include "app/settings/SettingsDialog.h"
#include "app/settings/TaggingFormatsSettingEditorWidget.h"
#include "app/settings/TaggingFlacSettingsPage.h"
#include "app/settings/TaggingFormatsSettingsPage.h"
#include "app/settings/TaggingId3v2SettingsPage.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtRadioButton.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "quillkit/model/TagItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

TestSupport::ProgramRun run(QString const& program, QStringList const& arguments)
{
    return TestSupport::runProgram(program, arguments);
}

// Hashes the decoded samples, not the file, so tags and padding do not count. A failed run leaves
// standard output empty and so gives an empty result.
QByteArray audioMd5(QString const& path)
{
    return run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}).out.trimmed();
}

// Finds the page by its class and loads it first, so the tests touch its editors only after
// load(). Null when the dialog has no such page.
template <typename Page>
Page* pageOf(SettingsDialog& dialog)
{
    for (CommonDialogPage* page : dialog.pageIndexes.keys()) {
        if (auto* found = qobject_cast<Page*>(page)) {
            found->load();
            return found;
        }
    }
    return nullptr;
}

// Clicks the radio button as a user would, so the handlers of the click run too. The key has to
// belong to an enum editor. A key or value that the page lacks changes nothing here and shows only
// when the saved file is read.
void choose(CommonDialogSettingsPage* page, QString const& key, int value)
{
    for (SettingEditorWidget* editor : page->settingEditors) {
        if (editor->key() != key)
            continue;
        for (ExtRadioButton* button : qobject_cast<EnumSettingEditorWidget*>(editor)->radioButtons) {
            if (button->property("value").toInt() == value)
                button->click();
        }
    }
}

} // namespace

// What the settings dialog stores is what the next save of a real file does: other tag readers
// see the chosen ID3 version, encoding, tag formats and padding, and the audio stays as it was.
class TestSettingsOnRealFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QByteArray _home;

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the test functions of the class too.
        for (char const* tool : {"ffmpeg", "lame", "flac", "metaflac"}) {
            if (TestSupport::findProgram(QString::fromLatin1(tool)).isEmpty())
                QSKIP("an encoder or peer tool is missing");
        }
        _home = qgetenv("HOME");
        qputenv("HOME", _dir.path().toLocal8Bit());
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        // The cache is emptied along with the change of documents, so that no earlier value
        // outlives them. The user's document starts with a bare root element.
        QMutexLocker locker(&Settings::_mutex);
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
        Settings::settings() = XmlUtil::createDocument("settings", "1.0", "UTF-8");
    }

    void cleanupTestCase() { qputenv("HOME", _home); }

    void savesFollowTheDialog()
    {
        QDir().mkpath(QFileInfo(BrindletuneApp::configFile()).path());
        QString const wav = _dir.filePath("tone.wav");
        QCOMPARE(run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2", wav})
                     .exitCode,
                 0);
        QString const mp3 = _dir.filePath("song.mp3");
        QString const flac = _dir.filePath("song.flac");
        QCOMPARE(run("lame", {"--quiet", wav, mp3}).exitCode, 0);
        // With no padding from the encoder, the PADDING block listed at the end has to come from
        // the save.
        QCOMPARE(run("flac", {"--silent", "--no-padding", "-o", flac, wav}).exitCode, 0);
        QByteArray const mp3Audio = audioMd5(mp3);
        QByteArray const flacAudio = audioMd5(flac);
        // Two failed runs would give equal empty hashes, and the comparisons at the end would
        // prove nothing.
        QVERIFY(!mp3Audio.isEmpty() && !flacAudio.isEmpty());

        {
            SettingsDialog dialog;
            auto* id3v2 = pageOf<TaggingId3v2SettingsPage>(dialog);
            choose(id3v2, "tagging/id3v2/version", 4);
            // Value 1 of this setting is expected as encoding 3, UTF-8, in the ID3 frame.
            choose(id3v2, "tagging/id3v2/textEncoding", 1);
            auto* formats = qobject_cast<TaggingFormatsSettingEditorWidget*>(
                pageOf<TaggingFormatsSettingsPage>(dialog)->settingEditors.first());
            // The script below opens an APEv2 tag in the MP3 and fails without one, so this click
            // has to switch that format on.
            formats->onItemClicked(formats->item(AudioStreamType::Mpeg, AudioTagType::Ape));
            auto* padding = qobject_cast<ByteSizeSettingEditorWidget*>(
                pageOf<TaggingFlacSettingsPage>(dialog)->settingEditors.first());
            // The setting counts the whole block: 4096 bytes less the 4-byte block header leave
            // the length of 4092 that metaflac lists.
            padding->editor->setBytes(4096);
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }

        for (QString const& path : {mp3, flac}) {
            AudioFile file(path);
            file.readTag_E();
            TagItem* title = TagItem::create(TagItemType::Title, nullptr);
            QVERIFY(title->setValue(QStringLiteral("Grüße aus Kraków")));
            // A freshly encoded file has no tag yet.
            if (!file.tag(AudioTagType::All))
                file.setTag(new AudioTag(), AudioTagType::All);
            file.tag(AudioTagType::All)->setTagItems(TagItemType::Title, {title});
            // This joins the two halves of the test: the options come from the settings the dialog
            // has stored, and have to be set before saveTag_E.
            file.setOptions(AudioTaggingOptions::readFromSettings(BrindletuneApp::audioTaggingSetting));
            file.saveTag_E();
        }

        QString const script = QStringLiteral(
            "import sys, mutagen.id3, mutagen.apev2\n"
            "t = mutagen.id3.ID3(sys.argv[1])\n"
            "f = t.getall('TIT2')[0]\n"
            "a = mutagen.apev2.APEv2(sys.argv[1])\n"
            "print(t.version[1], int(f.encoding), str(f.text[0]), str(a['Title']))\n");
        TestSupport::ProgramRun const read = run("/usr/bin/python3", {"-c", script, mp3});
        QCOMPARE(read.exitCode, 0);
        QCOMPARE(QString::fromUtf8(read.out).trimmed(), QStringLiteral("4 3 Grüße aus Kraków Grüße aus Kraków"));

        TestSupport::ProgramRun const list = run("metaflac", {"--list", "--block-type=PADDING", flac});
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.out.contains("length: 4092"), list.out.constData());
        QCOMPARE(audioMd5(mp3), mp3Audio);
        QCOMPARE(audioMd5(flac), flacAudio);
    }
};

BRINDLE_TEST(TestSettingsOnRealFiles)
#include "TestSettingsOnRealFiles.moc"
