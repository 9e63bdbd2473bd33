/*
 * Checks the texts that name counts against the loaded English and German translations.
 * CountedText::id() turns the id of a text and its counts into the id of the form that fits, and
 * UiString::message() fills that form with the arguments. The data-driven tests compare finished
 * sentences. The other tests walk the tables of CountedText and compare the forms with their
 * texts, so an entry that has no row here is covered too. The tests share the language loaded
 * last, which useLanguage() tracks.
 */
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
        // AnyLanguage matches neither language used here, so the first call loads the texts. The
        // value lasts across the tests and is right only while the language is changed through
        // this method alone.
        static QLocale::Language loaded = QLocale::AnyLanguage;
        if (language == loaded)
            return;
        loaded = language;
        // The second locale is US English for either language; only the first one changes.
        QLocale const locale(language, language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
        UiString::createTranslations_E(locale, QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The counts that choose the form are passed apart from the arguments that fill it, because
    // they can differ: "Only 2 out of the selected 3 files" shows 2 and 3, but its words follow 2
    // and the 1 file left over.
    static QString filledForCounts(QLocale::Language language, unsigned int id, QList<qlonglong> const& counts,
                                   QList<QVariant> const& arguments)
    {
        useLanguage(language);
        // With any number of counts other than two or three the id stays as it is, and the text
        // itself is filled.
        unsigned int form = id;
        if (counts.size() == 2)
            form = CountedText::id(id, {counts[0], counts[1]});
        else if (counts.size() == 3)
            form = CountedText::id(id, {counts[0], counts[1], counts[2]});
        return UiString::message(form, arguments);
    }

    // For texts with one count: the first argument is both the number shown and the one that picks
    // the form, so the list must not be empty and must start with the count.
    static QString filled(QLocale::Language language, unsigned int id, QList<QVariant> const& arguments)
    {
        useLanguage(language);
        return UiString::message(CountedText::id(id, arguments.first().toLongLong()), arguments);
    }

private slots:
    // The last row run may have loaded German, so English is put back at the end.
    void cleanupTestCase() { useLanguage(QLocale::English); }

    void countMessages_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QLocale::Language const en = QLocale::English;
        QLocale::Language const de = QLocale::German;
        // For this id the count 1 picks the form with "file". The arguments are the same list for
        // both forms, so the 1 also fills the number.
        QTest::newRow("saved, one") << en << 0xbfc04bffu << QVariantList{1} << "Successfully saved 1 audio file.";
        // Zero takes the form for many, in English "0 audio files".
        QTest::newRow("saved, none") << en << 0xbfc04bffu << QVariantList{0} << "Successfully saved 0 audio files.";
        QTest::newRow("saved, two") << en << 0xbfc04bffu << QVariantList{2} << "Successfully saved 2 audio files.";
        // The singular form has no number in it. The argument is passed all the same and finds no
        // placeholder.
        QTest::newRow("remove the selected, one")
            << en << 0xc9fb5c98u << QVariantList{1} << "Do you really want to remove the selected file from the program?";
        QTest::newRow("remove the selected, three")
            << en << 0xc9fb5c98u << QVariantList{3} << "Do you really want to remove the 3 selected files from the program?";
        QTest::newRow("unsaved on closing, one")
            << en << 0x5450b26cu << QVariantList{1}
            << "There is 1 audio file with unsaved changes. Do you want to save or discard its changes before closing?";
        // Only the first argument is a count; the two texts after it fill the later placeholders
        // and have no part in the choice.
        QTest::newRow("replaced, one") << en << 0x6bc3058au << QVariantList{1, "a", "b"} << "Replaced 1 match of 'a' with 'b'.";
        QTest::newRow("replaced, two") << en << 0x6bc3058au << QVariantList{2, "a", "b"} << "Replaced 2 matches of 'a' with 'b'.";
        QTest::newRow("saved, one, German") << de << 0xbfc04bffu << QVariantList{1} << "1 Audiodatei erfolgreich gespeichert.";
        QTest::newRow("saved, two, German") << de << 0xbfc04bffu << QVariantList{2} << "2 Audiodateien erfolgreich gespeichert.";
        QTest::newRow("remove the selected, one, German")
            << de << 0xc9fb5c98u << QVariantList{1} << "Möchten Sie die ausgewählte Datei wirklich aus dem Programm entfernen?";
        QTest::newRow("unsaved on closing, one, German")
            << de << 0x5450b26cu << QVariantList{1}
            << "Es gibt 1 Audiodatei mit ungespeicherten Änderungen. Möchten Sie Ihre Änderungen vor dem Schließen "
               "speichern oder verwerfen?";
        // The verb has to agree as well, "There is" against "There are", so exchanging the noun
        // alone would not do.
        QTest::newRow("covers left, one") << en << 0x2d967874u << QVariantList{1} << "There is 1 more album cover available.";
        QTest::newRow("covers left, two") << en << 0x2d967874u << QVariantList{2} << "There are 2 more album covers available.";
        // "Albumcover" is the same word in both numbers in German; the verb and the adjective
        // carry the difference.
        QTest::newRow("covers left, one, German") << de << 0x2d967874u << QVariantList{1} << "Es ist 1 weiteres Albumcover verfügbar.";
        QTest::newRow("covers left, two, German") << de << 0x2d967874u << QVariantList{2} << "Es sind 2 weitere Albumcover verfügbar.";
        // Neither the count nor a noun appears in this text, and the count still decides between
        // "it" and "them".
        QTest::newRow("download them, one") << en << 0x7d435844u << QVariantList{1} << "Download it.";
        QTest::newRow("download them, one, German") << de << 0x7d435844u << QVariantList{1} << "Laden Sie es herunter.";
        QTest::newRow("download them, four, German") << de << 0x7d435844u << QVariantList{4} << "Laden Sie sie herunter.";
        // The words after the count change too: "its website" for one, "their websites" for two.
        QTest::newRow("covers failed, one") << en << 0xecd1267cu << QVariantList{1} << "1 album cover could not be downloaded from its website.";
        QTest::newRow("covers failed, two") << en << 0xecd1267cu << QVariantList{2} << "2 album covers could not be downloaded from their websites.";
        QTest::newRow("covers failed, one, German")
            << de << 0xecd1267cu << QVariantList{1} << "1 Albumcover konnte nicht von seiner Website heruntergeladen werden.";
        QTest::newRow("covers failed, two, German")
            << de << 0xecd1267cu << QVariantList{2} << "2 Albumcover konnten nicht von ihren Websites heruntergeladen werden.";
        // The markup inside the text must come through unchanged in both languages.
        QTest::newRow("incomplete tags, one")
            << en << 0x9d9c8bdfu << QVariantList{1}
            << "The tags of 1 selected audio file are still incomplete or missing. It's strongly recommended to make "
               "sure that the tags (title, artist, album, etc.) are correct <b>before</b> proceeding here. You can try using "
               "the automatic tagger for that purpose.";
        QTest::newRow("incomplete tags, one, German")
            << de << 0x9d9c8bdfu << QVariantList{1}
            << "Die Tags von 1 ausgewählten Audiodatei sind noch unvollständig oder fehlen. Es wird dringend empfohlen, "
               "<b>vor</b> dem Fortfahren sicherzustellen, dass die Tags (Titel, Künstler, Album usw.) stimmen. Dafür können "
               "Sie den automatischen Tagger versuchen.";
        // The count is followed by a path, which must still land in the second placeholder of the
        // singular form.
        QTest::newRow("into the duplicate folder, one")
            << en << 0x053e1b8bu << QVariantList{1, "/d"} << "1 audio file is a duplicate and went into the duplicate folder /d.";
        // In German the pronouns later in the sentence, "sie" and "ihrer", refer to the one file
        // and have to follow the count with the verbs.
        QTest::newRow("target taken, one, German")
            << de << 0xf5950022u << QVariantList{1}
            << "1 Audiodatei wurde nicht hinzugefügt und blieb, wo sie war: An ihrer Stelle im Zielordner gibt es bereits "
               "eine andere Datei oder einen Ordner.";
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
        // The texts have to be loaded before they are read, so the language is the outer loop and
        // each change loads once.
        for (QLocale::Language const language : {QLocale::English, QLocale::German}) {
            useLanguage(language);
            // The first id of a pair is the text for other counts, the second its singular form.
            for (QPair<unsigned int, unsigned int> const& form : CountedText::forms()) {
                QString const other = UiString(form.first).toString(false);
                QString const one = UiString(form.second).toString(false);
                // Names the pair by its ids as eight hex digits with leading zeros, so 0x053e1b8b
                // reads 053e1b8b and can be searched for in the sources.
                QString const name = QStringLiteral("%1 / %2").arg(form.first, 8, 16, QLatin1Char('0')).arg(form.second, 8, 16, QLatin1Char('0'));
                QVERIFY2(!other.isEmpty() && !one.isEmpty(), qPrintable(name));
                // Fewer placeholders are fine, as the singular may drop its number. More would
                // leave one that the arguments for the other form do not fill.
                QVERIFY2(StringUtil::argCount(one) <= StringUtil::argCount(other), qPrintable(name));
                // The texts must differ in English only; in German a form that reads the same
                // passes.
                if (language == QLocale::English)
                    QVERIFY2(one != other, qPrintable(name));
            }
        }
    }

    // Texts with two or three counts: each count's words agree with it, in both languages.
    void severalCounts_data()
    {
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<QList<qlonglong>>("counts");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        QLocale::Language const en = QLocale::English;
        QLocale::Language const de = QLocale::German;
        using Counts = QList<qlonglong>;
        // Each half follows its own count: "1 audio file" from the first and "2 audio files ...
        // they are" from the second. The next row turns the counts round to show that they are not
        // mixed up.
        QTest::newRow("saved and skipped, 1 and 2")
            << en << 0xc8a21172u << Counts{1, 2} << QVariantList{1, 2}
            << "Successfully saved 1 audio file. Skipped saving 2 audio files because they are unchanged.";
        QTest::newRow("saved and skipped, 2 and 1")
            << en << 0xc8a21172u << Counts{2, 1} << QVariantList{2, 1}
            << "Successfully saved 2 audio files. Skipped saving 1 audio file because it is unchanged.";
        QTest::newRow("saved and skipped, 1 and 1, German")
            << de << 0xc8a21172u << Counts{1, 1} << QVariantList{1, 1}
            << "1 Audiodatei erfolgreich gespeichert. Speichern von 1 Audiodatei übersprungen, da sie unverändert ist.";
        QTest::newRow("saved and skipped, 3 and 4, German")
            << de << 0xc8a21172u << Counts{3, 4} << QVariantList{3, 4}
            << "3 Audiodateien erfolgreich gespeichert. Speichern von 4 Audiodateien übersprungen, da sie unverändert sind.";
        QTest::newRow("saved with errors, 2 and 1")
            << en << 0xa3ffde6du << Counts{2, 1} << QVariantList{2, 1}
            << "Completed saving 2 audio files. Skipped saving 1 audio file because it is unchanged. Non-critical "
               "errors have been skipped. Please see the error log for details.";
        // In German the noun follows the total and the verb the failed ones: 1 of 3 gives
        // "Audiodateien konnte", and 2 of 3 in the next row gives "Audiodateien konnten".
        QTest::newRow("load failed, 1 of 3, German")
            << de << 0xaba815f2u << Counts{1, 3} << QVariantList{1, 3} << "1 von 3 Audiodateien konnte nicht geladen werden.";
        QTest::newRow("load failed, 2 of 3, German")
            << de << 0xaba815f2u << Counts{2, 3} << QVariantList{2, 3} << "2 von 3 Audiodateien konnten nicht geladen werden.";
        // With a total of 1 the noun is singular too, "1 out of 1 audio file".
        QTest::newRow("load failed, 1 of 1")
            << en << 0xaba815f2u << Counts{1, 1} << QVariantList{1, 1} << "Failed to load 1 out of 1 audio file.";
        QTest::newRow("save failed, 1 of 4, German")
            << de << 0x1d681f1fu << Counts{1, 4} << QVariantList{1, 4, "h"}
            << "1 von 4 Audiodateien konnte nicht gespeichert werden. <a href='h'>Dieser Hilfeartikel</a> kann helfen, "
               "das Problem zu beheben.";
        QTest::newRow("save failed, 1 of 1")
            << en << 0x1d681f1fu << Counts{1, 1} << QVariantList{1, 1, "h"}
            << "Failed to save 1 out of 1 audio file. <a href='h'>This support article</a> may help to fix the problem.";
        // Three counts, but four arguments: the link stands between the second and third count.
        // The counts can therefore not be taken from the arguments by position.
        QTest::newRow("save failed and skipped, 1 of 1 and 1")
            << en << 0x6f7652b5u << Counts{1, 1, 1} << QVariantList{1, 1, "h", 1}
            << "Failed to save 1 out of 1 audio file. <a href='h'>This support article</a> may help to fix the problem. "
               "Skipped saving 1 audio file because it is unchanged.";
        // The three counts 1, 2 and 5 decide separately: "konnte" from 1, "Audiodateien" from 2,
        // and "sie unverändert sind" from 5.
        QTest::newRow("save failed and skipped, 1 of 2 and 5, German")
            << de << 0x6f7652b5u << Counts{1, 2, 5} << QVariantList{1, 2, "h", 5}
            << "1 von 2 Audiodateien konnte nicht gespeichert werden. <a href='h'>Dieser Hilfeartikel</a> kann helfen, "
               "das Problem zu beheben. Speichern von 5 Audiodateien übersprungen, da sie unverändert sind.";
        QTest::newRow("save failed and skipped, 2 of 3 and 1, German")
            << de << 0x6f7652b5u << Counts{2, 3, 1} << QVariantList{2, 3, "h", 1}
            << "2 von 3 Audiodateien konnten nicht gespeichert werden. <a href='h'>Dieser Hilfeartikel</a> kann helfen, "
               "das Problem zu beheben. Speichern von 1 Audiodatei übersprungen, da sie unverändert ist.";
        // The second count is the rest, 3 - 2 = 1, which gives "the other one doesn't". The total
        // 3 is only shown.
        QTest::newRow("only some updated, the other one")
            << en << 0x1986a176u << Counts{2, 1} << QVariantList{2, 3, "Genre"}
            << "Only 2 out of the selected 3 files will be updated, as the other one doesn't have any Genre.";
        QTest::newRow("only some updated, 1 of 2, German")
            << de << 0x1986a176u << Counts{1, 1} << QVariantList{1, 2, "Genre"}
            << "Nur 1 der 2 ausgewählten Dateien wird aktualisiert, da die andere keinen Wert für Genre hat.";
        // 5 - 1 = 4 files are left over, so "die anderen keine ... haben" is plural, while "wird"
        // follows the 1.
        QTest::newRow("only some covers, 1 of 5, German")
            << de << 0x71180ba0u << Counts{1, 4} << QVariantList{1, 5}
            << "Nur 1 der 5 ausgewählten Dateien wird aktualisiert, da die anderen keine Albumcover haben.";
        // The reverse case: 4 files are updated and 5 - 4 = 1 is left, so only the end of the
        // sentence is singular.
        QTest::newRow("only some covers, 4 of 5")
            << en << 0x71180ba0u << Counts{4, 1} << QVariantList{4, 5}
            << "Only 4 out of the selected 5 files will be updated, as the other one doesn't have any album covers.";
        QTest::newRow("some added, 1 of 2")
            << en << 0xeea73c53u << Counts{1, 2} << QVariantList{1, 2} << "Added 1 of 2 audio files to the destination folder.";
        QTest::newRow("load failed, 1 of 3")
            << en << 0xaba815f2u << Counts{1, 3} << QVariantList{1, 3} << "Failed to load 1 out of 3 audio files.";
        QTest::newRow("only some updated, 1 of 3")
            << en << 0x1986a176u << Counts{1, 2} << QVariantList{1, 3, "Genre"}
            << "Only 1 out of the selected 3 files will be updated, as the other ones don't have any Genre.";
        // "wurde" follows the 1 added file, although the noun beside it is plural because of the
        // 3.
        QTest::newRow("some added, 1 of 3, German")
            << de << 0xeea73c53u << Counts{1, 3} << QVariantList{1, 3} << "1 von 3 Audiodateien wurde zum Zielordner hinzugefügt.";
        QTest::newRow("some added, 2 of 3, German")
            << de << 0xeea73c53u << Counts{2, 3} << QVariantList{2, 3} << "2 von 3 Audiodateien wurden zum Zielordner hinzugefügt.";
        // The arguments begin with a path, so the counts stand second and fourth. The 0 takes the
        // plural, "0 files", next to the singular "1 file".
        QTest::newRow("restore failed, 1 and 0")
            << en << 0x2b8e63d1u << Counts{1, 0} << QVariantList{"/a", 1, "/b", 0}
            << "Failed to restore the destination folder: 1 file remains in /a and 0 files in /b.";
        QTest::newRow("restore failed, 3 and 1, German")
            << de << 0x2b8e63d1u << Counts{3, 1} << QVariantList{"/a", 3, "/b", 1}
            << "Der Zielordner konnte nicht wiederhergestellt werden: 3 Dateien liegen noch in /a und 1 Datei in /b.";
    }

    // The counts choose the form and the arguments fill it, so a row has to give both in agreement
    // with each other.
    void severalCounts()
    {
        QFETCH(QLocale::Language, language);
        QFETCH(unsigned int, id);
        QFETCH(QList<qlonglong>, counts);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(filledForCounts(language, id, counts, arguments), expected);
    }

    // A form of a text changes only the words its counts decide: in English the words around the
    // counts ("%1 out of %2") stay those of the text.
    void everyCountsFormKeepsItsTextsWording()
    {
        useLanguage(QLocale::English);
        for (CountedText::CountsForm const& form : CountedText::countsForms()) {
            QString const text = UiString(form.id).toString(false);
            QString const one = UiString(form.form).toString(false);
            // The text of the form is part of the message here, since a failure is about its
            // wording and not only about which form it is.
            QString const name = QStringLiteral("%1 / %2: %3").arg(form.id, 8, 16, QLatin1Char('0')).arg(form.form, 8, 16, QLatin1Char('0')).arg(one);
            // Both wordings must be listed: "%1 out of the selected %2" does not contain "%1 out
            // of %2", so a search for the shorter one would miss it.
            for (QString const& words : {QStringLiteral("%1 out of %2"), QStringLiteral("%1 out of the selected %2")}) {
                // Texts that use neither wording are passed over; the check binds a form only to
                // what its own text says.
                if (text.contains(words))
                    QVERIFY2(one.contains(words), qPrintable(name));
            }
        }
    }

    // Every form of a text with several counts has its text's placeholders and reads differently
    // from it in at least one language.
    void everyCountsFormMatchesItsText()
    {
        // Carries the result of the English pass into the German one. English must therefore come
        // first in the loop below.
        QHash<quint64, QString> english;
        for (QLocale::Language const language : {QLocale::English, QLocale::German}) {
            useLanguage(language);
            for (CountedText::CountsForm const& form : CountedText::countsForms()) {
                QString const text = UiString(form.id).toString(false);
                QString const one = UiString(form.form).toString(false);
                QString const name = QStringLiteral("%1 / %2").arg(form.id, 8, 16, QLatin1Char('0')).arg(form.form, 8, 16, QLatin1Char('0'));
                QVERIFY2(!text.isEmpty() && !one.isEmpty(), qPrintable(name));
                // The number of placeholders has to be equal here, unlike for the singular forms
                // above, where a form may have fewer.
                QCOMPARE(StringUtil::argCount(one), StringUtil::argCount(text));
                // The id fills the upper 32 bits and the form the lower ones, so two different
                // pairs cannot share a key. The cast has to come before the shift, since a 32-bit
                // value cannot be shifted by 32.
                quint64 const key = (quint64(form.id) << 32) | form.form;
                // The English pass stores an empty text when the form reads like its text. The
                // German pass then fails only if that entry is empty and the German texts are
                // equal too, so a difference in one language is enough.
                if (language == QLocale::English)
                    english.insert(key, one == text ? QString() : one);
                else
                    QVERIFY2(!english.value(key).isEmpty() || one != text, qPrintable(name));
            }
        }
    }
};

BRINDLE_TEST(TestCountedText)
#include "TestCountedText.moc"
