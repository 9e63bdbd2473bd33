/*
 * Drives the editors for suffixes, picture size, picture quality and columns without the settings
 * dialog around them. The usual path is to store a value, call readSetting(), act on the widgets,
 * call writeSetting() and compare what the settings then hold. The TestHome is created before the
 * first reset, so that the user's own settings file is left alone. init() returns to the defaults
 * before every test and data row and then stores five suffixes.
 */
#include "app/model/ModelDataType.h"
#include "app/settings/ColumnsSettingEditorWidget.h"
#include "app/settings/FileSuffixSettingEditorWidget.h"
#include "app/settings/ImageQualitySettingEditorWidget.h"
#include "app/settings/ImageSizeSettingEditorWidget.h"
#include "app/shell/BrindletuneApp.h"
#include "app/shell/common/ModelDataTypeListWidget.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "facetkit/widgets/SliderSelector.h"
#include "quillkit/model/TagItemType.h"
#include "tests/app/settings/SettingsTestUtil.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

namespace {

// init() stores these over the defaults, so the suffix tests do not depend on what the defaults
// file lists. The order counts, since whole lists are compared.
QStringList const fiveSuffixes{"jpg", "jpeg", "png", "txt", "m3u"};
QString const suffixKey = QStringLiteral("relatedFiles/suffix");
QString const columnsKey = QStringLiteral("appMainWindow/columns/column");

QStringList entries(QString const& key)
{
    QStringList list;
    for (int i = 0; i < Settings::count(key); ++i)
        list.append(Settings::stringValue(key, i));
    return list;
}

// The texts as shown, which differ from the stored form: a stored jpg is displayed as *.jpg.
QStringList rows(QListWidget const* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

void setEntries(QString const& key, QStringList const& values)
{
    // Removing the key first keeps a shorter list from leaving old entries behind its end.
    Settings::remove(key);
    for (int i = 0; i < values.size(); ++i)
        QVERIFY(Settings::setValue(key, values[i], i));
}

} // namespace

class TestSettingEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsTestUtil::TestHome> _home;

private slots:
    void initTestCase() { _home = std::make_unique<SettingsTestUtil::TestHome>(); }
    // Destroying the home puts HOME back and deletes the temporary folder.
    void cleanupTestCase() { _home.reset(); }
    void init()
    {
        SettingsTestUtil::resetSettings();
        setEntries(suffixKey, fiveSuffixes);
    }

    void suffixesReadAndWrite()
    {
        FileSuffixSettingEditorWidget editor(suffixKey);
        editor.readSetting();
        QCOMPARE(rows(editor.listWidget), (QStringList{"*.jpg", "*.jpeg", "*.png", "*.txt", "*.m3u"}));
        // Nothing is selected right after reading, so there is nothing to remove yet.
        QVERIFY(!editor.removeButton->isEnabled());
        // Row 1 is *.jpeg, the entry missing from the stored list below.
        editor.listWidget->setCurrentRow(1);
        QVERIFY(editor.removeButton->isEnabled());
        editor.removeButton->click();
        editor.writeSetting();
        QCOMPARE(entries(suffixKey), (QStringList{"jpg", "png", "txt", "m3u"}));
    }

    void addedSuffixes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("stored");
        QStringList const defaults = fiveSuffixes;
        QTest::newRow("plain, trimmed") << "  cue " << defaults + QStringList{"cue"};
        QTest::newRow("with a wildcard") << "*.cue" << defaults + QStringList{"cue"};
        QTest::newRow("with a dot") << ".cue" << defaults + QStringList{"cue"};
        // Compared without regard to case, this is the jpg already listed, so the five entries
        // stay as they are.
        QTest::newRow("listed in another case") << "*.JPG" << defaults;
        // Nothing is left once the wildcard and the dot are taken off, and an empty suffix is not
        // added.
        QTest::newRow("nothing but a wildcard") << "*." << defaults;
        QTest::newRow("empty") << "" << defaults;
    }

    // Through the add button's dialog, answered by the test.
    void addedSuffixes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        ScriptedUserPrompt prompt;
        // Answers the dialog in the user's place. A dialog of another kind is rejected, so it
        // cannot pass as the suffix input.
        prompt.dialogHandler = [&typed](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            if (!input)
                return int(QDialog::Rejected);
            input->setTextValue(typed);
            return int(QDialog::Accepted);
        };
        FileSuffixSettingEditorWidget editor(suffixKey);
        editor.readSetting();
        editor.addButton->click();
        // One dialog and no more, also for input that is refused: no second prompt reports a
        // duplicate or an empty text.
        QCOMPARE(prompt.requestsOf(QStringLiteral("exec")).size(), 1);
        editor.writeSetting();
        QCOMPARE(entries(suffixKey), stored);
        // The list itself must have turned the entry down; leaving it out only when writing would
        // not pass.
        QCOMPARE(editor.listWidget->count(), stored.size());
    }

    // An emptied list stays empty across a write and a read, and its marker reads as no suffix.
    void emptiedSuffixListStaysEmpty()
    {
        FileSuffixSettingEditorWidget editor(suffixKey);
        editor.readSetting();
        while (editor.listWidget->count() > 0) {
            // The rows move up after each removal, so row 0 is the next one until the list is
            // empty.
            editor.listWidget->setCurrentRow(0);
            editor.onRemoveButtonClicked();
        }
        editor.writeSetting();
        // One entry remains as the marker of an emptied list. With no entry at all the key would
        // fall back to the defaults, and the suffixes would be back at the next read.
        QCOMPARE(Settings::count(suffixKey), 1);
        QVERIFY(FileSuffixSettingEditorWidget::readSuffixes(suffixKey).isEmpty());
        editor.readSetting();
        QCOMPARE(editor.listWidget->count(), 0);
        // Stored forms of other programs or older versions are read in their plain form, once.
        setEntries(suffixKey, {"*.jpg", ".JPG", "", " png "});
        // Four entries give two suffixes: *.jpg and .JPG both become jpg and count once, the empty
        // one is dropped, and png loses its blanks.
        QCOMPARE(FileSuffixSettingEditorWidget::readSuffixes(suffixKey), (QStringList{"jpg", "png"}));
    }

    void imageSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("button"); // 0 small, 1 medium, 2 large, 3 other
        QTest::addColumn<int>("spinValue");
        QTest::addColumn<QString>("written");
        QTest::newRow("small") << "250" << 0 << 250 << "250";
        QTest::newRow("medium") << "500" << 1 << 500 << "500";
        QTest::newRow("large") << "1000" << 2 << 1000 << "1000";
        QTest::newRow("between presets") << "499" << 3 << 499 << "499";
        // Values that do not fit are brought into range on reading and written back that way: 5000
        // becomes 2048, and a text that is no number ends at 16.
        QTest::newRow("too large") << "5000" << 3 << 2048 << "2048";
        QTest::newRow("not a number") << "big" << 3 << 16 << "16";
    }

    void imageSize()
    {
        QFETCH(QString, stored);
        QFETCH(int, button);
        QFETCH(int, spinValue);
        QFETCH(QString, written);
        QString const key = QStringLiteral("artwork/size/preferredSize");
        QVERIFY(Settings::setValue(key, stored));
        ImageSizeSettingEditorWidget editor(key);
        QVERIFY(!editor.spinBox->isEnabled());
        editor.readSetting();
        // The order has to match the button numbers used in imageSize_data.
        QList<QRadioButton*> const buttons{editor.smallButton, editor.mediumButton, editor.largeButton,
                                           editor.otherButton};
        QVERIFY(buttons[button]->isChecked());
        QCOMPARE(editor.spinBox->value(), spinValue);
        // The number can be edited only with the last button; for a preset the box shows the
        // preset's value but stays disabled.
        QCOMPARE(editor.spinBox->isEnabled(), button == 3);
        // Takes away the row's input, so that the value compared below can only come from
        // writeSetting().
        QVERIFY(Settings::remove(key));
        editor.writeSetting();
        QCOMPARE(Settings::stringValue(key), written);
    }

    void imageQuality_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("written");
        // With -1 no quality is forced, and the selector stays hidden. The other rows force one
        // and keep it between 0 and 100: 120 is written as 100, and a text that is no number as 0.
        QTest::newRow("keep") << "-1" << false << "-1";
        QTest::newRow("85") << "85" << true << "85";
        QTest::newRow("not a number") << "best" << true << "0";
        QTest::newRow("above 100") << "120" << true << "100";
    }

    void imageQuality()
    {
        QFETCH(QString, stored);
        QFETCH(bool, forced);
        QFETCH(QString, written);
        QString const key = QStringLiteral("artwork/format/forcedQuality");
        QVERIFY(Settings::setValue(key, stored));
        ImageQualitySettingEditorWidget editor(key);
        // isVisible() is false for a child of a window that is not shown, so without this the rows
        // with a forced quality could not pass.
        editor.show();
        QVERIFY(!editor.selector->isVisible());
        editor.readSetting();
        QCOMPARE(editor.forceButton->isChecked(), forced);
        QCOMPARE(editor.selector->isVisible(), forced);
        editor.writeSetting();
        QCOMPARE(Settings::stringValue(key), written);
    }

    // Names in any case and alias names are read as their data types and written back under the
    // canonical names; unknown names are dropped; duplicates stay.
    void columns()
    {
        setEntries(columnsKey, {"FILENAME", "title", "bogus", "title"});
        ColumnsSettingEditorWidget editor(columnsKey);
        QSignalSpy changed(&editor, &ColumnsSettingEditorWidget::selectedColumnsChanged);
        editor.readSetting();
        // One signal for the whole read, not one for each of the four stored entries.
        QCOMPARE(changed.count(), 1);
        ModelDataType const title = ModelDataType::tagItem(int(TagItemType::Title));
        QCOMPARE(editor.listWidget->dataTypes(),
                 (QList<ModelDataType>{ModelDataType::fileAttribute(int(FileAttributeType::FileName)), title, title}));
        editor.writeSetting();
        QCOMPARE(entries(columnsKey), (QStringList{"fileName", "title", "title"}));
    }

    // No columns are stored here, so the editor reads those of the defaults, and writing stores
    // all 14 of them. A change to the default columns has to be followed in these numbers and
    // names.
    void defaultColumns()
    {
        ColumnsSettingEditorWidget editor(columnsKey);
        editor.readSetting();
        QCOMPARE(editor.listWidget->dataTypes().size(), 14);
        editor.writeSetting();
        QCOMPARE(entries(columnsKey).size(), 14);
        QCOMPARE(entries(columnsKey).first(), QStringLiteral("fileName"));
        QCOMPARE(entries(columnsKey).last(), QStringLiteral("rating"));
    }
};

BRINDLE_TEST(TestSettingEditors)
#include "TestSettingEditors.moc"
