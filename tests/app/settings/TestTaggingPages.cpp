/*
 * Operates the tagging pages of the settings dialog the way a user would and compares what was
 * stored with what the tag library's options reader gets back. One helper finds and loads the page
 * that edits a key, and another works the editor on it. Accepting the dialog is the step that
 * moves the values into the settings. The grid tests go through a small struct that owns a dialog
 * and addresses cells of the format table by stream type and tag type. The tests share one test
 * home, with the settings reset in between, so each can rely on the defaults.
 */
#include "app/settings/SettingsDialog.h"
#include "app/settings/TaggingFormatsSettingEditorWidget.h"
#include "app/settings/TaggingFormatsSettingsPage.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/dialogs/CommonDialogSettingsPage.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtRadioButton.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTaggingOptions.h"
#include "tests/app/settings/SettingsTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <functional>

using Getter = std::function<int(AudioTaggingOptions const&)>;
// Test data columns are stored through Qt's meta-type system, so the callable and the nested list
// are declared before a column can use them.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// The key behind the format grid. Its text is a comma-separated list of stream type, tag type and
// update type, such as "1:5:0,7:5:1".
QString const writtenKey = QStringLiteral("tagging/writtenTagTypes");

// The settings page that has an editor of the key. The pages whose key prefix is the key's group
// are loaded first, then the other tagging pages (those with a prefix), then the rest: loading
// every page, with their trees of update types, costs seconds under the sanitizers.
CommonDialogSettingsPage* pageWithKey(SettingsDialog& dialog, QString const& key)
{
    // Drops the last part of the key: "tagging/id3v2/version" gives "tagging/id3v2", and
    // "tagging/writtenTagTypes" gives "tagging".
    QString const group = key.section(QLatin1Char('/'), 0, -2);
    QList<CommonDialogSettingsPage*> pages = dialog.settingsPages();
    auto const rank = [&group](CommonDialogSettingsPage const* page) {
        // A lower rank is loaded earlier. For "tagging/id3v2/version" a page with the prefix
        // "tagging/id3v2" gets 0, one with "tagging" gets 1 and one without a prefix gets 2.
        return page->keyPrefix == group ? 0 : page->keyPrefix.isEmpty() ? 2 : 1;
    };
    // The stable sort keeps the dialog's own order among pages of equal rank, so the search takes
    // the same path on every run.
    std::stable_sort(pages.begin(), pages.end(),
                     [&rank](auto const* a, auto const* b) { return rank(a) < rank(b); });
    for (CommonDialogSettingsPage* page : pages) {
        // The page is loaded before its editors are searched, and the loop ends at the first hit,
        // so later pages stay unloaded. Some tests call this helper more than once on the same
        // dialog, which calls load() again on the pages up to the match.
        page->load();
        if (SettingsTestUtil::editorOf(page, key))
            return page;
    }
    // Null means that no page edits the key. A caller that uses the result without a check needs a
    // key that has an editor.
    return nullptr;
}

// Finds a button by the value it stands for and not by its position or text, so reordering the
// buttons does no harm. Gives null if no button carries the value.
ExtRadioButton* radioOf(EnumSettingEditorWidget const* editor, QVariant const& value)
{
    for (ExtRadioButton* button : editor->radioButtons) {
        if (button->property("value") == value)
            return button;
    }
    return nullptr;
}

// Sets an editor to a value the way a user would.
bool setEditorValue(SettingEditorWidget* editor, int value)
{
    // A click toggles the box, so it is made only when the state differs from the wanted one; an
    // unconditional click would switch a box that is already right to the wrong state.
    if (auto* boolean = qobject_cast<BooleanSettingEditorWidget*>(editor)) {
        if (boolean->checkBox->isChecked() != bool(value))
            boolean->checkBox->click();
        return true;
    }
    if (auto* choice = qobject_cast<EnumSettingEditorWidget*>(editor)) {
        ExtRadioButton* button = radioOf(choice, value);
        if (button)
            button->click();
        // A value that no button offers is reported as a failure here, at the cause, and not later
        // as a wrong stored value.
        return button != nullptr;
    }
    if (auto* size = qobject_cast<ByteSizeSettingEditorWidget*>(editor)) {
        size->editor->setBytes(value);
        // The size is read back because the editor has an upper limit; a value it could not hold
        // would come back changed and count as a failure.
        return size->editor->bytes() == value;
    }
    // Reached for an editor of another kind and also for a null editor, since qobject_cast turns
    // null into null. A new data row whose key has a different kind of editor needs a branch
    // above.
    return false;
}

} // namespace

class TestTaggingPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestUtil::TestHome> _home;

    // The formats editor of a new dialog's loaded page.
    struct Grid
    {
        // The editor pointer leads into a page of this dialog, so it is to be used only while the
        // struct lives.
        SettingsDialog dialog;
        TaggingFormatsSettingEditorWidget* editor = nullptr;

        Grid()
        {
            // Relies on the formats editor being the first one on its page. If another kind came
            // first, the cast would give null and the cell methods would have nothing to work on.
            editor = qobject_cast<TaggingFormatsSettingEditorWidget*>(pageWithKey(dialog, writtenKey)->settingEditors.first());
        }
        // The numbers are enumerator values of the stream type and the tag type, not table rows
        // and columns.
        QTableWidgetItem* cell(int streamType, int tagType)
        {
            return editor->item(static_cast<AudioStreamType>(streamType), static_cast<AudioTagType>(tagType));
        }
        // Calls the click handler directly, so no mouse events and no visible window are needed.
        // Each call on an active cell moves it one update type further.
        void click(int streamType, int tagType, int times = 1)
        {
            for (int i = 0; i < times; ++i)
                editor->onItemClicked(cell(streamType, tagType));
        }
    };

private slots:
    void initTestCase() { _home = std::make_unique<SettingsTestUtil::TestHome>(); }
    void cleanupTestCase() { _home.reset(); }
    // Qt Test runs this before each test function and again before each data row, so values
    // accepted in one row are gone when the next one checks its default.
    void init() { SettingsTestUtil::resetSettings(); }

    // Every editor of the tagging pages, set off its default and accepted, is what the tag
    // library reads.
    void libraryReadsWhatThePagesStore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<Getter>("read");
        // The Getter parameter turns each generic lambda into the same callable type, so booleans,
        // encodings and sizes fit into one int column. The key also serves as the row's name, so a
        // failure tells which setting is affected.
        auto const row = [](char const* key, int value, Getter read) {
            QTest::newRow(key) << QString::fromLatin1(key) << value << read;
        };
        // Each value has to differ from the option's default, or the first check of the test
        // fails. Options that are on by default are therefore switched to 0.
        row("tagging/updateModificationDate", 0, [](auto const& o) { return int(o.updateModificationDate); });
        row("tagging/updateTaggingDate", 0, [](auto const& o) { return int(o.updateTaggingDate); });
        row("tagging/updateWriteProtectedFiles", 1, [](auto const& o) { return int(o.updateWriteProtectedFiles); });
        // The key and the library's field do not have to share a name. The getter alone decides
        // which field is compared, so it has to be picked with care when a row is added.
        row("tagging/multiArtistsInExtraField", 1, [](auto const& o) { return int(o.multipleArtistsInExtraFieldOnly); });
        row("tagging/id3v1/textEncoding", 1, [](auto const& o) { return o.id3v1.textEncoding; });
        row("tagging/id3v2/version", 4, [](auto const& o) { return o.id3v2.version; });
        // The default is 6 here and 0 for ID3v1, as pageDetails checks, so 1 is a change on both
        // pages.
        row("tagging/id3v2/textEncoding", 1, [](auto const& o) { return o.id3v2.textEncoding; });
        row("tagging/id3v2/useUnsync", 1, [](auto const& o) { return int(o.id3v2.useUnsync); });
        row("tagging/id3v2/iTunesTags", 1, [](auto const& o) { return int(o.id3v2.useIncompatibleItunesTags); });
        row("tagging/id3v2/preferredPaddingSize", 4096, [](auto const& o) { return o.id3v2.preferredPaddingSize; });
        row("tagging/id3v2/maximumPaddingSize", 1048576, [](auto const& o) { return o.id3v2.maximumPaddingSize; });
        row("tagging/vorbis/coverArtType", 0, [](auto const& o) { return o.vorbis.coverArtType; });
        row("tagging/flac/preferredPaddingSize", 4096, [](auto const& o) { return o.flac.preferredPaddingSize; });
        // Zero is a size that can be stored, and it differs from the default of 8192 that
        // pageDetails checks.
        row("tagging/flac/maximumPaddingSize", 0, [](auto const& o) { return o.flac.maximumPaddingSize; });
        row("tagging/speex/coverArtType", 2, [](auto const& o) { return o.speex.coverArtType; });
        row("tagging/asf/preferredPaddingSize", 1024, [](auto const& o) { return o.asf.preferredPaddingSize; });
        row("tagging/asf/maximumPaddingSize", 16384, [](auto const& o) { return o.asf.maximumPaddingSize; });
        row("tagging/asf/writeCountSeparately", 1, [](auto const& o) { return int(o.asf.writeTrackAndDiscCountSeparately); });
        row("tagging/mp4/preferredPaddingSize", 512, [](auto const& o) { return o.mp4.preferredPaddingSize; });
        // The largest size a padding editor takes, 16 * 1024 * 1024, so this row covers the limit
        // itself.
        row("tagging/mp4/maximumPaddingSize", 16777216, [](auto const& o) { return o.mp4.maximumPaddingSize; });
        row("tagging/riff/maximumPaddingSize", 2048, [](auto const& o) { return o.riff.maximumPaddingSize; });
        row("tagging/riff/id3Version", 2, [](auto const& o) { return o.riff.id3Version; });
        row("tagging/riff/id3TextEncoding", 3, [](auto const& o) { return o.riff.id3TextEncoding; });
        row("tagging/aiff/maximumPaddingSize", 1024, [](auto const& o) { return o.aiff.maximumPaddingSize; });
        row("tagging/aiff/id3Version", 4, [](auto const& o) { return o.aiff.id3Version; });
        row("tagging/aiff/id3TextEncoding", 0, [](auto const& o) { return o.aiff.id3TextEncoding; });
    }

    void libraryReadsWhatThePagesStore()
    {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(Getter, read);
        // If the option already had the wanted value, the last comparison would succeed even when
        // nothing was stored.
        QVERIFY(read(AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"))) != value);
        SettingsDialog dialog;
        CommonDialogSettingsPage* page = pageWithKey(dialog, key);
        QVERIFY(page);
        dialog.setCurrentPage(page);
        QVERIFY(setEditorValue(SettingsTestUtil::editorOf(page, key), value));
        dialog.accept();
        // Checked before the settings are read, so a dialog that refuses to close shows up as that
        // and not as a wrong value.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(read(AudioTaggingOptions::readFromSettings(QStringLiteral("tagging"))), value);
        // Looks into the file on disk, so the change must have been saved and not only kept in
        // memory. Only the last part of the key is searched, "version" for
        // "tagging/id3v2/version"; the value is covered by the line before.
        QVERIFY(TestSupport::readFile(SettingsTestUtil::configFile()).contains(key.section('/', -1).toUtf8()));
    }

    // Outside the "tagging" group, but on its general page.
    void unchangedFilesOption()
    {
        SettingsDialog dialog;
        QString const key = QStringLiteral("fileSaving/updateUnchangedFiles");
        // The option has to be on by default, or setting it to 0 would click nothing and there
        // would be no change to store.
        QVERIFY(Settings::boolValue(key));
        QVERIFY(setEditorValue(SettingsTestUtil::editorOf(pageWithKey(dialog, key), key), 0));
        dialog.accept();
        QCOMPARE(Settings::stringValue(key), QStringLiteral("false"));
    }

    // The same stored number is another encoding on the ID3v1 page than on the ID3v2 page; the
    // padding editors stop at 16 MiB.
    void pageDetails()
    {
        SettingsDialog dialog;
        auto* id3v1 = qobject_cast<EnumSettingEditorWidget*>(
            SettingsTestUtil::editorOf(pageWithKey(dialog, "tagging/id3v1/textEncoding"), "tagging/id3v1/textEncoding"));
        auto* id3v2 = qobject_cast<EnumSettingEditorWidget*>(
            SettingsTestUtil::editorOf(pageWithKey(dialog, "tagging/id3v2/textEncoding"), "tagging/id3v2/textEncoding"));
        QCOMPARE(radioOf(id3v1, 2)->text(), QStringLiteral("ISO 8859-1 if possible, UTF-8 otherwise"));
        QCOMPARE(radioOf(id3v2, 2)->text(), QStringLiteral("UTF-16 little-endian"));
        // Nothing has been stored at this point, so the checked buttons show the defaults: 0 for
        // ID3v1 and 6 for ID3v2.
        QVERIFY(radioOf(id3v1, 0)->isChecked());
        QVERIFY(radioOf(id3v2, 6)->isChecked());
        auto* padding = qobject_cast<ByteSizeSettingEditorWidget*>(SettingsTestUtil::editorOf(
            pageWithKey(dialog, "tagging/flac/maximumPaddingSize"), "tagging/flac/maximumPaddingSize"));
        QCOMPARE(padding->editor->maximum(), 16777216);
        QCOMPARE(padding->editor->unitComboBox->count(), 3);
        QCOMPARE(padding->editor->bytes(), 8192);
        // The tip names the embedding format.
        CommonDialogSettingsPage* riff = pageWithKey(dialog, "tagging/riff/id3TextEncoding");
        bool named = false;
        // The hint is searched in all labels of the page, so it may move to another place as long
        // as its wording stays.
        for (QLabel const* label : riff->findChildren<QLabel*>())
            named = named || label->text().contains(QStringLiteral("RIFF-embedded ID3 tags"));
        QVERIFY(named);
    }

    // Pins the table's shape: 15 * 9 = 135 cells, of which 27 can be changed. A new stream type,
    // tag type or supported pair changes these numbers.
    void gridLooksLikeTheRegistry()
    {
        Grid grid;
        ExtTableWidget* table = grid.editor->table;
        QCOMPARE(table->rowCount(), 15);
        QCOMPARE(table->columnCount(), 9);
        int active = 0;
        for (int row = 0; row < 15; ++row) {
            for (int column = 0; column < 9; ++column)
                active += TaggingFormatsSettingEditorWidget::isActive(table->item(row, column)) ? 1 : 0;
        }
        QCOMPARE(active, 27);
        // Update type 2 goes with the tip "Remove tag". This cell starts at 2 and not at 0, which
        // the click counts in gridWritesDifferencesOnly build on.
        QCOMPARE(TaggingFormatsSettingEditorWidget::itemUpdateType(grid.cell(1, 5)), 2);
        QCOMPARE(TaggingFormatsSettingEditorWidget::itemUpdateType(grid.cell(13, 9)), 0);
        QCOMPARE(grid.cell(1, 5)->toolTip(), QStringLiteral("Remove tag"));
        QCOMPARE(table->verticalHeaderItem(12)->text(), QStringLiteral("RIFF / Wave / Midi"));
        // At most one line break, so a column header is never higher than two lines.
        for (int column = 0; column < 9; ++column)
            QVERIFY(table->horizontalHeaderItem(column)->text().count('\n') <= 1);
    }

    // The table asks for the room of all its cells and headers, so that the dialog makes room
    // for the whole table where the screen has it.
    void gridAsksForTheWholeTable()
    {
        Grid grid;
        grid.dialog.setCurrentPage(pageWithKey(grid.dialog, writtenKey));
        grid.dialog.show();
        // The sizes are measured only once the window is on the screen, since headers and columns
        // may still change while it is being shown.
        QVERIFY(QTest::qWaitForWindowExposed(&grid.dialog));
        ExtTableWidget* table = grid.editor->table;
        // Starts with the room of the two headers; the loops then add each column's width and each
        // row's height.
        QSize whole(table->verticalHeader()->sizeHint().width(), table->horizontalHeader()->sizeHint().height());
        for (int column = 0; column < table->columnCount(); ++column)
            whole.rwidth() += table->columnWidth(column);
        for (int row = 0; row < table->rowCount(); ++row)
            whole.rheight() += table->rowHeight(row);
        // Retried until it holds or times out, because the layout may settle over several passes
        // of the event loop. The hint may be larger than the sum, as a frame also takes room. The
        // message gives the hint first and then the needed size.
        QTRY_VERIFY2(table->sizeHint().width() >= whole.width() && table->sizeHint().height() >= whole.height(),
                     qPrintable(QStringLiteral("%1x%2 for %3x%4")
                                    .arg(table->sizeHint().width()).arg(table->sizeHint().height())
                                    .arg(whole.width()).arg(whole.height())));
    }

    void gridWritesDifferencesOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<QList<int>>>("clicks"); // stream type, tag type, times
        QTest::addColumn<QString>("written");          // null: no key
        using Clicks = QList<QList<int>>;
        QTest::newRow("no key, no click") << QString() << Clicks{} << QString();
        // The cell starts at 2, and one click wraps it round to 0, which differs from the default
        // and is therefore written.
        QTest::newRow("MP3 APE once") << QString() << Clicks{{1, 5, 1}} << "1:5:0";
        // The later stream type is clicked first, yet the text comes out sorted by stream type, so
        // the order of clicks leaves no trace in the settings.
        QTest::newRow("two stream types") << QString() << Clicks{{7, 5, 1}, {1, 2, 2}} << "1:2:2,7:5:1";
        // There are three update types, so the third click is back at the default and no key
        // remains.
        QTest::newRow("three clicks go round") << QString() << Clicks{{2, 6, 3}} << QString();
        QTest::newRow("grey cell") << QString() << Clicks{{2, 3, 1}} << QString();
        // An entry for a cell that cannot be changed is dropped on OK, even without a click.
        QTest::newRow("stored for a grey cell") << "2:3:0" << Clicks{} << QString();
        QTest::newRow("stored, kept") << "1:4:0" << Clicks{} << "1:4:0";
        // Tag type 9 is clicked before 3 but written after it: within one stream type the entries
        // follow the tag type. From 0, one click gives 1 and two clicks give 2.
        QTest::newRow("RIFF by tag type") << QString() << Clicks{{13, 9, 1}, {13, 3, 2}} << "13:3:2,13:9:1";
        QTest::newRow("unknown update type") << "1:3:7" << Clicks{} << QString();
    }

    void gridWritesDifferencesOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QList<QList<int>>, clicks);
        QFETCH(QString, written);
        // The value is stored before the grid is made, because the grid's constructor already
        // loads the page. A null text leaves the key out altogether.
        if (!stored.isNull())
            QVERIFY(Settings::setValue(writtenKey, stored));
        Grid grid;
        for (QList<int> const& click : clicks)
            grid.click(click[0], click[1], click[2]);
        grid.dialog.accept();
        // First compares whether the key exists at all, as a key with the defaults written out
        // would also be wrong.
        QCOMPARE(Settings::count(writtenKey) > 0, !written.isNull());
        if (!written.isNull())
            QCOMPARE(Settings::stringValue(writtenKey), written);
    }

    // A stray update type shows the default and is gone after OK; reading and writing agree.
    void gridShowsDefaultForUnknownUpdateType()
    {
        QVERIFY(Settings::setValue(writtenKey, QStringLiteral("1:3:7,1:2:1")));
        Grid grid;
        // The unknown 7 is shown as 0, while the valid entry next to it keeps its 1, so one bad
        // entry does not spoil the rest of the list.
        QCOMPARE(TaggingFormatsSettingEditorWidget::itemUpdateType(grid.cell(1, 3)), 0);
        QCOMPARE(TaggingFormatsSettingEditorWidget::itemUpdateType(grid.cell(1, 2)), 1);
        QCOMPARE(grid.cell(1, 2)->toolTip(), QStringLiteral("Keep tag as is"));
        grid.dialog.accept();
        QCOMPARE(Settings::stringValue(writtenKey), QStringLiteral("1:2:1"));
        // The full options reader and the reader for this one key must give the same result for
        // the cleaned text.
        QCOMPARE(AudioTaggingOptions::readFromSettings(QStringLiteral("tagging")).writtenTagTypes,
                 AudioTaggingOptions::readTagTypesFromSettings(writtenKey));
    }

    // The page shows its warning even with the default formats, but it is only a notice and leaves
    // the OK button usable.
    void gridPageWarns()
    {
        SettingsDialog dialog;
        CommonDialogSettingsPage* page = pageWithKey(dialog, writtenKey);
        dialog.setCurrentPage(page);
        QVERIFY(dialog.okButton->isEnabled());
        QVERIFY(dialog.notificationLabel->text().contains(QStringLiteral("compatibility problems")));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the output of moc is included after it.
BRINDLE_TEST(TestTaggingPages)
#include "TestTaggingPages.moc"
