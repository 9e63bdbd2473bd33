/*
 * Checks the combo boxes for languages, scripts, countries and locales: what they list, what their
 * completer proposes and how typed text is settled when the focus leaves. Expected values are
 * mostly worked out at run time from the combo box itself or from QLocale, because the entries and
 * their positions depend on the Qt release. The focus tests start from French as the selected
 * entry, so that a return to the previous entry can be told from an empty selection.
 */
#include "facetkit/widgets/CountryComboBox.h"
#include "facetkit/widgets/LanguageComboBox.h"
#include "facetkit/widgets/LocaleComboBox.h"
#include "facetkit/widgets/ScriptComboBox.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

class TestValidatedComboBoxes : public QObject
{
    Q_OBJECT

    QStringList itemTexts(QComboBox const& combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }

private slots:
    // Every value but the any-value (and the C language), by name in plain string order.
    void lists()
    {
        LanguageComboBox languages;
        ScriptComboBox scripts;
        CountryComboBox countries;
        QStringList const names = itemTexts(languages);
        // Comparing with a sorted copy checks the order without fixing the entries. QString's
        // operator< goes by code units, not by the rules of a language.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(!names.contains(QLocale::languageToString(QLocale::AnyLanguage)));
        QVERIFY(!names.contains(QLocale::languageToString(QLocale::C)));
        int const german = languages.findText("German");
        QVERIFY(german >= 0);
        QCOMPARE(languages.itemData(german).toInt(), int(QLocale::German));
        // A lower bound leaves room for languages that Qt adds.
        QVERIFY(languages.count() > 300);
        // A missing entry fails here too: findText() gives -1, itemData(-1) is invalid and
        // converts to 0, which is not LatinScript.
        QCOMPARE(scripts.itemData(scripts.findText("Latin")).toInt(), int(QLocale::LatinScript));
        QVERIFY(scripts.findText(QLocale::scriptToString(QLocale::AnyScript)) < 0);
        QCOMPARE(countries.itemData(countries.findText("Germany")).toInt(), int(QLocale::Germany));
        QVERIFY(countries.count() > 240);
    }

    // The completer proposes every entry containing the typed text, whatever the case.
    void proposals()
    {
        LanguageComboBox combo;
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        // Any text already in the field would otherwise stand before the typed "ger" and spoil the
        // match.
        combo.lineEdit()->clear();
        QTest::keyClicks(combo.lineEdit(), "ger");
        QCompleter* completer = combo.completer();
        QStringList proposed;
        for (int row = 0; row < completer->completionCount(); ++row) {
            // currentCompletion() reads the current row, so each row has to be selected before its
            // text is taken.
            completer->setCurrentRow(row);
            proposed << completer->currentCompletion();
        }
        QStringList expected;
        for (QString const& name : itemTexts(combo)) {
            if (name.contains("ger", Qt::CaseInsensitive))
                expected << name;
        }
        QVERIFY(expected.contains("German"));
        QVERIFY(expected.contains("Swiss German"));
        // Order counts as well as content: the proposals must come in the order of the list. "ger"
        // matches the start of "German" and the middle of "Swiss German".
        QCOMPARE(proposed, expected);
    }

    void snapping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // Index -1 is the real "no selection"; -2 stands for the position of German and -3 for
        // that of French, which are known only once the combo box is filled.
        QTest::addColumn<int>("index");
        QTest::newRow("full name in lower case") << "german" << "German" << -2;
        QTest::newRow("no entry") << "Klingonish" << "French" << -3;
        QTest::newRow("cleared") << "" << "" << -1;
        // Blanks count as cleared text, so French is deselected rather than restored.
        QTest::newRow("only blanks") << "   " << "" << -1;
    }

    // Leaving the combo box puts the text back to an entry, the previous one, or none.
    void snapping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, index);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* combo = new LanguageComboBox();
        auto* other = new QLineEdit();
        layout->addWidget(combo);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget gets the keyboard focus only in the active window, and activation may arrive
        // late, hence the QTRY checks below.
        window.activateWindow();
        int const french = combo->findText("French");
        combo->setCurrentIndex(french);
        combo->setFocus();
        QTRY_VERIFY(combo->hasFocus());
        combo->lineEdit()->setText(typed);
        // The second field exists to take the focus; this move is what makes the combo box settle
        // its text.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(combo->currentText(), text);
        if (index == -2)
            QCOMPARE(combo->currentIndex(), combo->findText("German"));
        else if (index == -3)
            QCOMPARE(combo->currentIndex(), french);
        else
            QCOMPARE(combo->currentIndex(), index);
    }

    // Moving into its own completer popup is no leaving.
    void popupCountsAsInside()
    {
        LanguageComboBox combo;
        combo.setCurrentIndex(combo.findText("French"));
        combo.lineEdit()->setText("ger");
        QWidget* popup = combo.completer()->popup();
        // The slot is called directly with the old and the new focus widget, so the test needs no
        // shown window.
        combo.onFocusChanged(combo.lineEdit(), popup);
        QCOMPARE(combo.currentText(), QStringLiteral("ger"));
        // From the popup to no widget at all is a real leaving. "ger" is no complete entry, so
        // French comes back.
        combo.onFocusChanged(popup, nullptr);
        QCOMPARE(combo.currentText(), QStringLiteral("French"));
    }

    // English locales have one description, others their English and native descriptions.
    void localeList()
    {
        LocaleComboBox combo;
        // The item data is the BCP 47 name, here "en-GB", so an entry is found without relying on
        // its description.
        int const english = combo.findData(QLocale(QLocale::English, QLocale::UnitedKingdom).bcp47Name());
        QVERIFY(english >= 0);
        QVERIFY(!combo.itemText(english).contains(" / "));
        int const austrian = combo.findData(QLocale(QLocale::German, QLocale::Austria).bcp47Name());
        QVERIFY(austrian >= 0);
        // Only the start is compared, which leaves the rest of the native description to Qt; a
        // failure prints the whole text.
        QVERIFY2(combo.itemText(austrian).startsWith("German (Austria) / Deutsch"), qPrintable(combo.itemText(austrian)));
        QCOMPARE(combo.findData("C"), -1);
        QStringList const texts = itemTexts(combo);
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(texts, sorted);
    }
};

BRINDLE_TEST(TestValidatedComboBoxes)
#include "TestValidatedComboBoxes.moc"
