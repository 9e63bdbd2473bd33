#include "app/model/CountedText.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/messages/UiString.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <QtXml/QDomDocument>

// The translation files of every library of the program: they load without a duplicate id, every
// entry is complete, and every text id the windows' code names has an entry.
class TestTranslationResources : public QObject
{
    Q_OBJECT

    QLocale const german{QLocale::German, QLocale::Germany};
    QLocale const usEnglish{QLocale::English, QLocale::UnitedStates};

    // Every German text of the translation files, with the name of its file.
    static QList<QPair<QString, QString>> germanTexts()
    {
        QList<QPair<QString, QString>> texts;
        QDir const folder(QStringLiteral(":/translations"));
        for (QString const& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QDomDocument document;
            if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
                qFatal("cannot read %s", qPrintable(name));
            QDomNodeList const entries = document.documentElement().elementsByTagName(QStringLiteral("tr"));
            for (int i = 0; i < entries.size(); ++i) {
                QDomElement const text = entries.at(i).toElement();
                if (text.attribute(QStringLiteral("l")) == QLatin1String("ger-DE"))
                    texts.append({name, text.text()});
            }
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(QStringLiteral(":/translations")).entryList({QStringLiteral("*.xml")}, QDir::Files).contains(QStringLiteral("basalkit.xml")));
    }

    void tablesLoad()
    {
        UiString::_translations.insert(0xdeadbeef, UiString(QStringLiteral("left over")));
        try {
            UiString::createTranslations_E(german, usEnglish);
        } catch (Exception const& e) {
            QFAIL(qPrintable(QStringLiteral("message id %1 is used twice").arg(e.arguments().value(0).toString())));
        }
        QVERIFY(!UiString::_translations.contains(0xdeadbeef));
        QVERIFY(UiString::_translations.contains(0x1f115cf5));
    }

    // Each entry has an English and a German text (the codec names only English), well-formed
    // ids of a known kind, and a text that no other entry has; the loaded table gives each id
    // its German text. Only a form of a counted text may read as its text in English, where the
    // words the counts decide differ in German alone ("1 von 2 Audiodateien konnte").
    void entriesAreComplete()
    {
        UiString::createTranslations_E(german, usEnglish);
        // Each id of a counted text or of one of its forms to the text's id.
        QHash<unsigned int, unsigned int> textOfForm;
        for (CountedText::CountsForm const& form : CountedText::countsForms()) {
            textOfForm.insert(form.id, form.id);
            textOfForm.insert(form.form, form.id);
        }
        auto const familyOf = [&textOfForm](QList<unsigned int> const& ids) {
            QSet<unsigned int> family;
            for (unsigned int id : ids) {
                if (textOfForm.contains(id))
                    family.insert(textOfForm.value(id));
            }
            return family;
        };
        struct Seen
        {
            QString german;
            QSet<unsigned int> family;
        };
        QHash<QString, Seen> seenOfText;
        QStringList const englishOnly{"ASCII", "ISO 8859-1", "UTF-8", "UTF-16", "UTF-32"};
        QStringList const kinds{"tr", "throw", "throw_unlogged", "error", "warn", "info"};
        QRegularExpression const idForm(QStringLiteral("^0x[0-9a-f]{8}$"));
        QStringList faults;
        QDir const folder(QStringLiteral(":/translations"));
        for (QString const& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QDomDocument document;
            QString error;
            if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, &error)) {
                faults << name + QStringLiteral(": ") + error;
                continue;
            }
            QDomNodeList const entries = document.documentElement().elementsByTagName(QStringLiteral("t"));
            for (int i = 0; i < entries.size(); ++i) {
                QDomElement const entry = entries.at(i).toElement();
                QHash<QString, QString> texts;
                for (QDomElement tr = entry.firstChildElement(QStringLiteral("tr")); !tr.isNull();
                     tr = tr.nextSiblingElement(QStringLiteral("tr"))) {
                    texts.insert(tr.attribute(QStringLiteral("l")), tr.text());
                }
                QString const english = texts.value(QStringLiteral("eng-US"));
                QString const where = QStringLiteral("%1, entry \"%2\"").arg(name, english);
                bool const needsGerman = !englishOnly.contains(english);
                if (english.isEmpty() || (needsGerman && texts.value(QStringLiteral("ger-DE")).isEmpty()))
                    faults << where + QStringLiteral(": a text is missing");
                QString const expected = needsGerman ? texts.value(QStringLiteral("ger-DE")) : english;
                QList<unsigned int> entryIds;
                for (QDomElement id = entry.firstChildElement(QStringLiteral("id")); !id.isNull();
                     id = id.nextSiblingElement(QStringLiteral("id"))) {
                    entryIds.append(id.text().toUInt(nullptr, 16));
                    if (!idForm.match(id.text()).hasMatch() || !kinds.contains(id.attribute(QStringLiteral("t"))))
                        faults << where + QStringLiteral(": malformed id ") + id.text();
                    else if (UiString::_translations.value(id.text().toUInt(nullptr, 16)).toString(false) != expected)
                        faults << where + QStringLiteral(": id %1 has another text").arg(id.text());
                }
                if (entryIds.isEmpty())
                    faults << where + QStringLiteral(": no id");
                Seen const seen{texts.value(QStringLiteral("ger-DE")), familyOf(entryIds)};
                auto const earlier = seenOfText.constFind(english);
                if (earlier != seenOfText.constEnd()) {
                    bool const germanForm = earlier->family.intersects(seen.family) && earlier->german != seen.german;
                    if (!germanForm)
                        faults << where + QStringLiteral(": same English text as another entry");
                }
                seenOfText.insert(english, seen);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The German texts use the program's words: "Künstler" for an artist, "Kompilation",
    // "Einrichtungsassistent", "Symbolleiste", "Titelanzahl", "Fingerabdruck", never a second
    // word for the same thing.
    void germanTextsUseTheGlossary()
    {
        struct Term
        {
            char const* avoided;
            char const* glossary;
        };
        Term const terms[] = {{"Interpret", "Künstler"},          {"Interpreten", "Künstler"},
                              {"Compilation", "Kompilation"},     {"Startassistent", "Einrichtungsassistent"},
                              {"Werkzeugleiste", "Symbolleiste"}, {"Toolbar", "Symbolleiste"},
                              {"Trackanzahl", "Titelanzahl"},     {"Fingerprint", "Fingerabdruck"}};
        QStringList faults;
        for (auto const& [name, text] : germanTexts()) {
            for (Term const& term : terms) {
                QRegularExpression const word(QStringLiteral("\\b%1\\b").arg(QString::fromUtf8(term.avoided)));
                if (word.match(text).hasMatch())
                    faults << QStringLiteral("%1: \"%2\" says \"%3\" where the program says \"%4\"")
                                  .arg(name, text, QString::fromUtf8(term.avoided), QString::fromUtf8(term.glossary));
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The user is "Sie", and what is theirs "Ihr": a capital "Sie" inside a sentence addresses the
    // user, so a possessive right after it ("Möchten Sie ihre Änderungen speichern") is the user's
    // and wants its capital too.
    void germanTextsAddressTheUserPolitely()
    {
        QRegularExpression const lowerPossessive(QStringLiteral("(?<=[\\w,]\\s)Sie\\s+ihr(e|en|em|er|es)?\\b"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        QStringList faults;
        for (auto const& [name, text] : germanTexts()) {
            if (lowerPossessive.match(text).hasMatch())
                faults << QStringLiteral("%1: \"%2\"").arg(name, text);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A text id without an entry gives an empty text: a command without a name, a task link or a
    // label that silently does not show. Ids are written as eight lower-case hex digits; the code of
    // the program and the GUI library uses that form for nothing else.
    void sourceIdsHaveEntries()
    {
        UiString::createTranslations_E(german, usEnglish);
        QRegularExpression const idLiteral(QStringLiteral("\\b0x[0-9a-f]{8}\\b"));
        QStringList missing;
        int checked = 0;
        for (char const* library : {"app", "facetkit"}) {
            QDirIterator it(TestSupport::sourcePath(QString::fromLatin1(library)), QStringList{"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                QString const code = QString::fromUtf8(file.readAll());
                for (auto match = idLiteral.globalMatch(code); match.hasNext();) {
                    QString const id = match.next().captured();
                    ++checked;
                    if (!UiString::_translations.contains(id.toUInt(nullptr, 16)))
                        missing << QStringLiteral("%1 in %2").arg(id, it.fileName());
                }
            }
        }
        QVERIFY(checked > 1000);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

BRINDLE_TEST(TestTranslationResources)
#include "TestTranslationResources.moc"
