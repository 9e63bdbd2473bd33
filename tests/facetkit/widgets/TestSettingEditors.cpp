/*
 * Checks that setting editors read a stored text into their controls and write the state of the
 * controls back as text. A test typically puts a text under one shared key, calls readSetting,
 * looks at the controls, changes them and lets writeSetting store the result, which stored()
 * fetches. Settings are global state, so init() replaces them before each test and data row. The
 * byte size editor and the slider selector are also tested without any setting, and the colour
 * dialog is answered by a scripted prompt instead of a user.
 */
#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "facetkit/widgets/BooleanSettingEditorWidget.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/ByteSizeSettingEditorWidget.h"
#include "facetkit/widgets/ColorSettingEditorWidget.h"
#include "facetkit/widgets/EnumSettingEditorWidget.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtSpinBox.h"
#include "facetkit/widgets/LocaleComboBox.h"
#include "facetkit/widgets/LocaleSettingEditorWidget.h"
#include "facetkit/widgets/SliderSelector.h"
#include "tests/support/ScriptedUserPrompt.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

Q_DECLARE_METATYPE(EnumSettingEditorWidget::Type)

namespace {

QString const key = QStringLiteral("test/value");

QString stored()
{
    return Settings::stringValue(key, 0);
}

} // namespace

class TestSettingEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both locales are fixed to US English and not taken from the machine. QtTest runs this
        // once, ahead of the first test.
        UiString::createTranslations_E(QLocale(QLocale::English, QLocale::UnitedStates),
                                       QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void init()
    {
        // The lock covers the change of the cache and both documents. It ends with this function,
        // so it is no longer held when a test calls Settings.
        QMutexLocker locker(&Settings::_mutex);
        // A value cached by an earlier test could otherwise outlive the document it came from.
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocument("settings", "1.0", "UTF-8");
        Settings::settings() = XmlUtil::createDocument("settings", "1.0", "UTF-8");
    }

    void boolean()
    {
        BooleanSettingEditorWidget editor(key, "Use it");
        QSignalSpy changed(&editor, &SettingEditorWidget::valueChanged);
        // Blanks around the word and its capital letter must not matter: " Yes " reads as true.
        // Reading alone already emits valueChanged once.
        Settings::setValue(key, QStringLiteral(" Yes "), 0);
        editor.readSetting();
        QVERIFY(editor.checkBox->isChecked());
        QCOMPARE(changed.count(), 1);
        editor.checkBox->click();
        editor.writeSetting();
        QCOMPARE(stored(), QStringLiteral("false"));
    }

    void readSelectedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<EnumSettingEditorWidget::Type>("type");
        QTest::addColumn<QVariantList>("values");
        auto const multiple = EnumSettingEditorWidget::MultipleChoice;
        QTest::newRow("numbers and a word") << "1,2,word" << multiple << QVariantList{1, 2, "word"};
        // With a single choice a comma is an ordinary character, so the text stays one value.
        QTest::newRow("one choice is one value") << "1,2,word" << EnumSettingEditorWidget::SingleChoice
                                                 << QVariantList{"1,2,word"};
        // Text that is a number comes back as an int and not as a string.
        QTest::newRow("a number alone") << "7" << EnumSettingEditorWidget::SingleChoice << QVariantList{7};
        QTest::newRow("empty") << "" << multiple << QVariantList{""};
        // Behind the C++ escaping the text is a\,b,c\\d. The first comma is protected, the second
        // separates, and a double backslash yields one, which leaves a,b and c\d.
        QTest::newRow("escaped comma and backslash") << "a\\,b,c\\\\d" << multiple << QVariantList{"a,b", "c\\d"};
        QTest::newRow("backslash before a letter") << "\\x,y" << multiple << QVariantList{"x", "y"};
        QTest::newRow("trailing comma") << "a," << EnumSettingEditorWidget::OrderedMultipleChoice
                                        << QVariantList{"a", ""};
    }

    void readSelectedValues()
    {
        QFETCH(QString, text);
        QFETCH(EnumSettingEditorWidget::Type, type);
        QFETCH(QVariantList, values);
        Settings::setValue(key, text, 0);
        QList<QVariant> const read = EnumSettingEditorWidget::readSelectedValues(key, type);
        QCOMPARE(read, values);
        // QVariant may convert when comparing, so that 7 and "7" can be equal; the types are
        // therefore compared on their own.
        for (int i = 0; i < read.size(); ++i)
            QCOMPARE(read.at(i).type(), values.at(i).type());
    }

    // Commas and backslashes in values are escaped on writing and read back as they were.
    void escapingRoundTrip()
    {
        EnumSettingEditorWidget editor(key, EnumSettingEditorWidget::MultipleChoice);
        editor.addValue("with comma", "a,b");
        editor.addValue("with backslash", "c\\d");
        editor.addValue("number", 3);
        editor.addValue("unused", "e");
        editor.checkBoxes.at(0)->setChecked(true);
        editor.checkBoxes.at(1)->setChecked(true);
        editor.checkBoxes.at(2)->setChecked(true);
        editor.writeSetting();
        QCOMPARE(stored(), QStringLiteral("a\\,b,c\\\\d,3"));

        // Nothing was checked by hand on this second editor, so its selection has to come from the
        // stored text.
        EnumSettingEditorWidget reader(key, EnumSettingEditorWidget::MultipleChoice);
        reader.addValue("with comma", "a,b");
        reader.addValue("with backslash", "c\\d");
        reader.addValue("number", 3);
        reader.addValue("unused", "e");
        reader.readSetting();
        QCOMPARE(reader.selectedValues(), (QVariantList{"a,b", "c\\d", 3}));
        QVERIFY(!reader.checkBoxes.at(3)->isChecked());
    }

    void singleChoice()
    {
        EnumSettingEditorWidget editor(key, EnumSettingEditorWidget::SingleChoice);
        editor.addValue("one", 1);
        editor.addValue("two", 2);
        editor.writeSetting();
        QCOMPARE(stored(), QString());
        Settings::setValue(key, QStringLiteral("2"), 0);
        editor.readSetting();
        QCOMPARE(editor.selectedValues(), QVariantList{2});
        Settings::setValue(key, QStringLiteral("9"), 0);
        editor.readSetting();
        // No value matches 9, so the earlier choice of 2 is cleared and not kept.
        QCOMPARE(editor.selectedValues(), QVariantList());
    }

    // The stored order puts the chosen items first; up and down reorder them.
    void orderedChoice()
    {
        EnumSettingEditorWidget editor(key, EnumSettingEditorWidget::OrderedMultipleChoice);
        for (char const* name : {"A", "B", "C", "D"})
            editor.addValue(QString::fromLatin1(name), QString::fromLatin1(name));
        Settings::setValue(key, QStringLiteral("C,A"), 0);
        editor.readSetting();
        QStringList order;
        for (int row = 0; row < editor.listWidget->count(); ++row)
            order << editor.listWidget->item(row)->text();
        // C and A lead in stored order; B and D, which are not stored, follow in the order they
        // were added.
        QCOMPARE(order, (QStringList{"C", "A", "B", "D"}));
        QCOMPARE(editor.selectedValues(), (QVariantList{"C", "A"}));

        QSignalSpy changed(&editor, &SettingEditorWidget::valueChanged);
        editor.listWidget->setCurrentRow(0);
        QVERIFY(!editor.upButton->isEnabled());
        QVERIFY(editor.downButton->isEnabled());
        editor.onDownButtonClicked();
        // The current row follows the moved item: C goes from row 0 to 1, which gives A, C, B, D.
        QCOMPARE(editor.listWidget->currentRow(), 1);
        QCOMPARE(changed.count(), 1);
        editor.writeSetting();
        QCOMPARE(stored(), QStringLiteral("A,C"));
        editor.listWidget->setCurrentRow(3);
        QVERIFY(!editor.downButton->isEnabled());
        // The slot is called directly, past the disabled button, to show that the last row does
        // not move and no signal is sent.
        editor.onDownButtonClicked();
        QCOMPARE(editor.listWidget->currentRow(), 3);
        QCOMPARE(changed.count(), 1);
    }

    void byteSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("written");
        QTest::newRow("2048") << "2048" << 2 << "KiB" << "2048";
        QTest::newRow("3145728") << "3145728" << 3 << "MiB" << "3145728";
        // 1536 is 1 KiB with 512 bytes over, so it stays in bytes, whereas 2048 is exactly 2 KiB
        // and 3145728 is 3 * 1048576.
        QTest::newRow("1536") << "1536" << 1536 << "Byte" << "1536";
        // 2147483648 is one more than an int holds and is cut to 2147483647, an odd number that no
        // larger unit divides.
        QTest::newRow("two GiB is more than the maximum") << "2147483648" << 2147483647 << "Byte" << "2147483647";
        QTest::newRow("not a number") << "many" << 0 << "Byte" << "0";
        QTest::newRow("negative") << "-5" << 0 << "Byte" << "0";
    }

    // A stored byte count shows in the largest unit that divides it, and is written back as it was
    // (clamped to the range).
    void byteSizes()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QFETCH(QString, unit);
        QFETCH(QString, written);
        ByteSizeSettingEditorWidget editor(key);
        Settings::setValue(key, text, 0);
        editor.readSetting();
        QCOMPARE(editor.editor->numberField->value(), number);
        QCOMPARE(editor.editor->unitComboBox->currentText(), unit);
        editor.writeSetting();
        QCOMPARE(stored(), written);
    }

    // A remainder that the larger unit cannot hold is dropped; a small maximum offers one unit.
    void byteUnits()
    {
        ByteSizeEditor editor;
        QCOMPARE(editor.unitComboBox->count(), 4);
        QSignalSpy changed(&editor, &ByteSizeEditor::valueChanged);
        editor.numberField->setValue(1500);
        // 1500 / 1024 is 1 with 476 over. The rest is lost for good, so going back to bytes gives
        // 1024 and not 1500.
        editor.unitComboBox->setCurrentIndex(1);
        QCOMPARE(editor.numberField->value(), 1);
        QCOMPARE(editor.bytes(), 1024);
        editor.unitComboBox->setCurrentIndex(0);
        QCOMPARE(editor.numberField->value(), 1024);
        QVERIFY(changed.count() >= 3);

        editor.setRange(0, 1000);
        // A maximum of 1000 is below one KiB, so a single unit remains; 1048576 is exactly one MiB
        // and brings back three.
        QCOMPARE(editor.unitComboBox->count(), 1);
        QCOMPARE(editor.numberField->maximum(), 1000);
        editor.setRange(16, 1048576);
        QCOMPARE(editor.unitComboBox->count(), 3);
        QCOMPARE(editor.numberField->value(), 16);
    }

    void color()
    {
        ColorSettingEditorWidget editor(key);
        editor.setColor(QColor(254, 243, 218));
        editor.writeSetting();
        QCOMPARE(stored(), QStringLiteral("#fef3da"));
        // The text colour follows the swatch: black on this light colour, white on the dark
        // #102030 below.
        QCOMPARE(editor.swatch->palette().color(QPalette::WindowText), QColor(Qt::black));

        Settings::setValue(key, QStringLiteral("no colour"), 0);
        editor.readSetting();
        // A text that names no colour leaves the earlier one in place.
        QCOMPARE(editor.color(), QColor(254, 243, 218));
        Settings::setValue(key, QStringLiteral("#102030"), 0);
        editor.readSetting();
        QCOMPARE(editor.color(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(editor.swatch->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    // The colour dialog runs through the prompt; cancelling it changes nothing.
    void colorDialog()
    {
        ScriptedUserPrompt prompt;
        ColorSettingEditorWidget editor(key);
        editor.setColor(Qt::red);
        // Captured by reference, so the same handler cancels the first dialog and accepts the
        // second. Blue is set in both cases, so red surviving the first click shows that a
        // cancelled choice is dropped.
        bool accept = false;
        prompt.dialogHandler = [&](QDialog* dialog) {
            auto* colors = qobject_cast<QColorDialog*>(dialog);
            if (!colors)
                return int(QDialog::Rejected);
            colors->setCurrentColor(Qt::blue);
            if (!accept)
                return int(QDialog::Rejected);
            colors->accept();
            return int(QDialog::Accepted);
        };
        editor.changeButton->click();
        QCOMPARE(editor.color(), QColor(Qt::red));
        accept = true;
        editor.changeButton->click();
        QCOMPARE(editor.color(), QColor(Qt::blue));
        QCOMPARE(prompt.requestsOf("exec").size(), 2);
        QCOMPARE(prompt.requests.at(0).dialogClass, QStringLiteral("QColorDialog"));
    }

    void locale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("unknown") << "qq-ZZ" << false << "";
        QTest::newRow("Austrian German") << "de-AT" << true << "de-AT";
        QTest::newRow("underscore form") << "de_AT" << true << "de-AT";
    }

    void locale()
    {
        QFETCH(QString, text);
        QFETCH(bool, chosen);
        QFETCH(QString, written);
        LocaleSettingEditorWidget editor(key);
        // Starts from a chosen entry, so that an empty or unknown text has to clear the selection
        // itself.
        editor.comboBox->setCurrentIndex(0);
        Settings::setValue(key, text, 0);
        editor.readSetting();
        QCOMPARE(editor.comboBox->currentIndex() >= 0, chosen);
        // Replaces the text just read, so an empty result proves that writing without a choice
        // overwrites the old value.
        Settings::setValue(key, QStringLiteral("left over"), 0);
        editor.writeSetting();
        QCOMPARE(stored(), written);
    }

    void sliderSelector()
    {
        SliderSelector selector;
        QSignalSpy changed(&selector, &SliderSelector::valueChanged);
        // isHidden looks at the label's own flag and works in a selector that is never shown,
        // where isVisible would be false in either case.
        QVERIFY(selector.lowerEndLabel->isHidden());
        selector.slider->setValue(40);
        QCOMPARE(selector.numberField->value(), 40);
        selector.numberField->setValue(75);
        QCOMPARE(selector.slider->value(), 75);
        // Each change also sets the other control, yet must be reported once, so two changes make
        // two signals.
        QCOMPARE(changed.count(), 2);
        selector.setRange(0, 10);
        QCOMPARE(selector.numberField->maximum(), 10);
        QCOMPARE(selector.slider->maximum(), 10);
        selector.setLowerEndText("small");
        QVERIFY(!selector.lowerEndLabel->isHidden());
        selector.setLowerEndText("");
        QVERIFY(selector.lowerEndLabel->isHidden());
    }
};

BRINDLE_TEST(TestSettingEditors)
#include "TestSettingEditors.moc"
