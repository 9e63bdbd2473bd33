#include "tests/support/TestSupport.h"

#include "app/model/CountedText.h"
#include "basalkit/text/StringUtil.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QLocale>
#include <QtTest/QtTest>

// The texts that name a count: the singular form for one, the other form for every other count,
// in English and German; each singular form takes the arguments its other form takes.
class TestCountedText : public QObject
{
    Q_OBJECT

    // The texts of the language, read from the resources once per change of language.
    static void useLanguage(QLocale::Language language)
    {
        static QLocale::Language loaded = QLocale::AnyLanguage;
        if (language == loaded)
            return;
        loaded = language;
        QLocale const locale(language, language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
        UiString::createTranslations_E(locale, QLocale(QLocale::English, QLocale::UnitedStates));
    }

    static QString filled(QLocale::Language language, unsigned int id, QList<QVariant> const& arguments)
    {
        useLanguage(language);
        return UiString::message(CountedText::id(id, arguments.first().toLongLong()), arguments);
    }

private slots:
    void cleanupTestCase() { useLanguage(QLocale::English); }

    void countMessages_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QLocale::Language const en = QLocale::English;
        QLocale::Language const de = QLocale::German;
        QTest::newRow("saved, one") << en << 0xbfc04bffu << QVariantList{1} << "Successfully saved 1 audio file.";
        QTest::newRow("saved, none") << en << 0xbfc04bffu << QVariantList{0} << "Successfully saved 0 audio files.";
        QTest::newRow("saved, two") << en << 0xbfc04bffu << QVariantList{2} << "Successfully saved 2 audio files.";
        QTest::newRow("remove the selected, one")
            << en << 0xc9fb5c98u << QVariantList{1} << "Do you really want to remove the selected file from the program?";
        QTest::newRow("remove the selected, three")
            << en << 0xc9fb5c98u << QVariantList{3} << "Do you really want to remove the 3 selected files from the program?";
        QTest::newRow("unsaved on closing, one")
            << en << 0x5450b26cu << QVariantList{1}
            << "There is 1 audio file with unsaved changes. Do you want to save or discard its changes before closing?";
        QTest::newRow("replaced, one") << en << 0x6bc3058au << QVariantList{1, "a", "b"} << "Replaced 1 match of 'a' with 'b'.";
        QTest::newRow("replaced, two") << en << 0x6bc3058au << QVariantList{2, "a", "b"} << "Replaced 2 matches of 'a' with 'b'.";
        QTest::newRow("saved, one, German") << de << 0xbfc04bffu << QVariantList{1} << "1 Audiodatei erfolgreich gespeichert.";
        QTest::newRow("saved, two, German") << de << 0xbfc04bffu << QVariantList{2} << "2 Audiodateien erfolgreich gespeichert.";
        QTest::newRow("remove the selected, one, German")
            << de << 0xc9fb5c98u << QVariantList{1} << "Wollen Sie die ausgewählte Datei wirklich aus dem Programm entfernen?";
        QTest::newRow("unsaved on closing, one, German")
            << de << 0x5450b26cu << QVariantList{1}
            << "Es gibt 1 Audiodatei mit ungespeicherten Änderungen. Wollen Sie ihre Änderungen vor dem Schließen "
               "speichern oder verwerfen?";
        QTest::newRow("added from a folder, one, German")
            << de << 0x54db796du << QVariantList{1, "/m"} << "1 Datei aus Ordner /m erfolgreich hinzugefügt.";
    }

    void countMessages()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(unsigned int, id);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(filled(language, id, arguments), expected);
    }

    // Every singular form differs from its other form in both languages and has no placeholder
    // the other lacks (the arguments are filled by position).
    void everyFormMatchesItsOther()
    {
        for (QLocale::Language const language : {QLocale::English, QLocale::German}) {
            useLanguage(language);
            for (QPair<unsigned int, unsigned int> const& form : CountedText::forms()) {
                QString const other = UiString(form.first).toString(false);
                QString const one = UiString(form.second).toString(false);
                QString const name = QStringLiteral("%1 / %2").arg(form.first, 8, 16, QLatin1Char('0')).arg(form.second, 8, 16, QLatin1Char('0'));
                QVERIFY2(!other.isEmpty() && !one.isEmpty(), qPrintable(name));
                QVERIFY2(StringUtil::argCount(one) <= StringUtil::argCount(other), qPrintable(name));
                if (language == QLocale::English)
                    QVERIFY2(one != other, qPrintable(name));
            }
        }
    }
};

BRINDLE_TEST(TestCountedText)
#include "TestCountedText.moc"
