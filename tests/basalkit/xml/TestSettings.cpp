/*
 * Checks a settings store that answers slash-separated keys from a user XML document and falls
 * back to a defaults document, mostly by writing with setValue() and reading back. The store is
 * shared by the whole process, so init() resets both documents and the cache ahead of each test.
 * File tests go through save_E() and load_E() in temporary directories and compare bytes or the
 * ids of thrown exceptions. Some tests edit a document or inspect the cache directly. Such an edit
 * does not pass through setValue(), which empties the cache, so stale values have to be ruled out
 * by hand.
 */
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Reads a list the way a caller does, count first and then index by index, and joins the values
// with single blanks so that one string compares the whole list. An empty list gives an empty
// string. Values that hold blanks themselves would blur together, so the tests use it for lists of
// single words.
QString entries(QString const& key)
{
    QStringList values;
    for (int i = 0; i < Settings::count(key); ++i)
        values.append(Settings::stringValue(key, i));
    return values.join(QLatin1Char(' '));
}

using TestSupport::readFile;
using TestSupport::writeFile;

// Turns the outcome of an action into a number: the id of the Exception it threw, or 0 when it
// returned normally. Exceptions of other types pass through to the caller.
unsigned int thrownId(std::function<void()> const& action)
{
    try {
        action();
    } catch (Exception const& e) {
        return e.id();
    }
    return 0;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows cannot
    // see what an earlier row wrote.
    void init()
    {
        // Held until init() returns, so code that takes the same mutex sees the cache and the two
        // documents change together.
        QMutexLocker locker(&Settings::_mutex);
        // Both documents are swapped below, and a value cached by the previous test could
        // otherwise answer for the new ones.
        Settings::_cache.clear();
        Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(TestSupport::dataPath(QStringLiteral("xml/defaults.xml")));
        // The user document starts with nothing but its root element, so a key that a test has not
        // written yet is answered from the defaults.
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
    }

    void readsDefaults()
    {
        QCOMPARE(Settings::count(QStringLiteral("relatedFiles/suffix")), 5);
        QCOMPARE(Settings::stringValue(QStringLiteral("relatedFiles/suffix"), 2), QStringLiteral("png"));
        QCOMPARE(Settings::stringValue(QStringLiteral("appMainWindow/columns/column"), 1), QStringLiteral("title"));
        QVERIFY(Settings::boolValue(QStringLiteral("appMainWindow/useRibbonBar")));
        // The trailing blank belongs to the value; reading must not trim it.
        QCOMPARE(Settings::stringValue(QStringLiteral("separator")), QStringLiteral("; "));
        // A missing key is no error: it reads as an empty string and counts 0. QCOMPARE treats a
        // null and an empty QString as equal, so this does not tell the two apart.
        QCOMPARE(Settings::stringValue(QStringLiteral("no/such")), QString());
        QCOMPARE(Settings::count(QStringLiteral("no/such")), 0);
    }

    // A list the user document holds is read from there alone.
    void fallsBackPerList()
    {
        // This writes index 0 of a list the user document does not have yet. The five default
        // suffixes are not copied along, so the list now has one entry.
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("flac"), 0));
        QCOMPARE(Settings::count(QStringLiteral("relatedFiles/suffix")), 1);
        QCOMPARE(Settings::stringValue(QStringLiteral("relatedFiles/suffix"), 0), QStringLiteral("flac"));
        // The defaults hold txt at index 3. An empty result shows that the fallback is decided for
        // the list as a whole and not for each index.
        QCOMPARE(Settings::stringValue(QStringLiteral("relatedFiles/suffix"), 3), QString());
        // A list the user document does not hold still comes from the defaults, whatever was
        // written elsewhere.
        QCOMPARE(entries(QStringLiteral("appMainWindow/columns/column")), QStringLiteral("fileName title"));

        // Without an index the whole list goes. Once no user entry is left, the defaults show
        // through again.
        QVERIFY(Settings::remove(QStringLiteral("relatedFiles/suffix")));
        QCOMPARE(entries(QStringLiteral("relatedFiles/suffix")), QStringLiteral("jpg jpeg png txt m3u"));
    }

    // Long lists, and lists of records, read entry by entry as the program reads them: the values in
    // their order, from the document that holds the list.
    void readsLongLists()
    {
        // Reading each index by walking from the start of the list would take about 20000 * 20000
        // / 2 = 200 million steps here, so the cost of a single read matters.
        int const size = 20000;
        QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings><appMainWindow><columns>";
        for (int i = 0; i < size; ++i)
            file += "<column>c" + QByteArray::number(i) + "</column>";
        file += "</columns></appMainWindow><libraries>";
        // The comment between id and name means that name is not the next sibling of id. A reader
        // that steps from node to node has to skip it.
        for (int i = 0; i < size / 10; ++i)
            file += "<library><id>" + QByteArray::number(i) + "</id><!-- n --><name>n" + QByteArray::number(i) +
                    "</name></library>";
        file += "</libraries></settings>";
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("settings.xml"));
        writeFile(path, file);
        Settings::load_E(path);

        QString const columns = QStringLiteral("appMainWindow/columns/column");
        QCOMPARE(Settings::count(columns), size);
        QStringList read;
        for (int i = 0; i < size; ++i)
            read.append(Settings::stringValue(columns, i));
        QStringList expected;
        for (int i = 0; i < size; ++i)
            expected.append(QStringLiteral("c%1").arg(i));
        QCOMPARE(read, expected);
        // Indexes count from 0, so the index equal to the count is the first one past the end.
        QCOMPARE(Settings::stringValue(columns, size), QString());
        // The file holds one columns element, which is columns[0]. The index on a parent must be
        // obeyed and not fall back to that first one.
        QCOMPARE(Settings::stringValue(QStringLiteral("appMainWindow/columns[1]/column"), 0), QString());

        QCOMPARE(Settings::count(QStringLiteral("libraries/library")), size / 10);
        // A step of 7 samples 286 of the 2000 records, from 0 to 1995. The record string ends in a
        // slash, so a field name can be appended directly.
        for (int i = 0; i < size / 10; i += 7) {
            QString const record = QStringLiteral("libraries/library[%1]/").arg(i);
            QCOMPARE(Settings::intValue(record + QStringLiteral("id")), i);
            QCOMPARE(Settings::stringValue(record + QStringLiteral("name")), QStringLiteral("n%1").arg(i));
        }
        // The lists the file lacks come from the defaults.
        QCOMPARE(entries(QStringLiteral("relatedFiles/suffix")), QStringLiteral("jpg jpeg png txt m3u"));

        // A change is read at once, in the list and in a list the change makes.
        QVERIFY(Settings::setValue(columns, QStringLiteral("changed"), 12345));
        // The loaded file has no relatedFiles, and its default list was read just above. The write
        // has to create the list and also drop those remembered default values.
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("flac"), 0));
        QCOMPARE(Settings::stringValue(columns, 12345), QStringLiteral("changed"));
        // The neighbour keeps its value, so index 12345 was overwritten and nothing was inserted
        // that would shift later entries.
        QCOMPARE(Settings::stringValue(columns, 12346), QStringLiteral("c12346"));
        QCOMPARE(entries(QStringLiteral("relatedFiles/suffix")), QStringLiteral("flac"));
    }

    // Values and counts are what the key's path gives: the list from the user document when it
    // holds one element of the key's last name, else from the defaults; the entry's first text.
    void readsWhatTheKeysPathReaches_data()
    {
        QTest::addColumn<QString>("key");
        // The keys run from plain paths to odd ones with empty parts, wildcards, dots or an index
        // that is no number. No outcome is spelled out for them; the test only asks that the store
        // agrees with the XPath route. The key doubles as the row's name.
        for (char const* key : {"a/b", "a/b[1]", "a/b[2]", "a/b[3]", "a/b[]", "a/b[-1]", "a/b[*1]", "a[1]/b", "a[0]/b[1]",
                                "a/c", "a/d", "a/e", "a/f", "relatedFiles/suffix", "relatedFiles/suffix[4]",
                                "appMainWindow/columns/column[1]", "appMainWindow/columns[1]/column", "separator",
                                "missing/deeper/key", "a", "a/*", "a/b[x]", "", "a//b", "a/.", "a/../a/b"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    // Works out the expected value and count by translating the key with keyToXPath() and querying
    // the documents directly, then compares them with stringValue() and count(). Whatever shorter
    // way the store takes to an entry, it has to give the same answer as this one.
    void readsWhatTheKeysPathReaches()
    {
        QFETCH(QString, key);
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QStringLiteral("b0"), 0));
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QStringLiteral("b1"), 1));
        // The third b is present but empty, so it adds to the count although it has no text to
        // read.
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QString(), 2));
        // Index 1 equals the number of a elements so far, so this makes a second a with a list of
        // its own.
        QVERIFY(Settings::setValue(QStringLiteral("a[1]/b"), QStringLiteral("second a"), 0));
        // A QDom element is a handle on the node in the document, so what is appended through it
        // below changes the user document itself. It refers to the first a, the one that plain
        // keys reach.
        QDomElement a = Settings::settings().documentElement().firstChildElement(QStringLiteral("a"));
        QDomElement c = a.appendChild(Settings::settings().createElement(QStringLiteral("c"))).toElement();
        // The text of c sits behind a comment and an element and comes in two nodes, a CDATA
        // section with blanks around it and a plain text. A reader that looked at the first child
        // alone would miss it.
        c.appendChild(Settings::settings().createComment(QStringLiteral("note")));
        c.appendChild(Settings::settings().createElement(QStringLiteral("inner")));
        c.appendChild(Settings::settings().createCDATASection(QStringLiteral(" cdata ")));
        c.appendChild(Settings::settings().createTextNode(QStringLiteral("text")));
        // Neither d, which has just an attribute, nor e, which has just a child element, holds
        // text of its own. Both still count as entries.
        a.appendChild(Settings::settings().createElement(QStringLiteral("d"))).toElement().setAttribute(QStringLiteral("v"), 1);
        QDomElement e = a.appendChild(Settings::settings().createElement(QStringLiteral("e"))).toElement();
        e.appendChild(Settings::settings().createElement(QStringLiteral("f")));
        // The nodes above were added through the DOM and not through setValue(), so the cache is
        // emptied by hand before anything is read.
        Settings::_cache.clear();

        // Index 5 lies past the end of b with its three entries and also of the five default
        // suffixes.
        for (int index : {0, 1, 2, 5}) {
            // A key that ends in a bracket carries its own index, and the index argument is then
            // ignored. So a/b with 2 becomes a/b[2], while a/b[1] stays as it is in all four
            // passes.
            QString const cacheKey = key.endsWith(QLatin1Char(']')) ? key : QStringLiteral("%1[%2]").arg(key).arg(index);
            // With false the last index is left off the path, so the question is whether the user
            // document has the list at all. For a/b[3] it does, with three entries, so the
            // expected value is empty and does not come from the defaults.
            QDomDocument const& source = XmlUtil::query(Settings::settings(), Settings::keyToXPath(cacheKey, false)).isEmpty()
                                             ? Settings::defaultSettings()
                                             : Settings::settings();
            QString const expected =
                XmlUtil::querySingleText(source, Settings::keyToXPath(cacheKey, true) + QStringLiteral("/text()"));
            QCOMPARE(Settings::stringValue(key, index), expected);
        }
        // The count follows the same choice of document as the values, and the two lists are never
        // added up.
        QString const path = Settings::keyToXPath(key, false);
        int expectedCount = XmlUtil::query(Settings::settings(), path).size();
        if (expectedCount == 0)
            expectedCount = XmlUtil::query(Settings::defaultSettings(), path).size();
        QCOMPARE(Settings::count(key), expectedCount);
    }

    // Each row starts from the list a b c. A refused write must return false and leave that list
    // as it was.
    void writeIndexes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("expected");
        // An index equal to the count, here 3, adds an entry at the end. Index 4 in the next row
        // would leave a gap and is refused.
        QTest::newRow("append at the count") << "l/e" << 3 << true << "a b c x";
        QTest::newRow("past the end") << "l/e" << 4 << false << "a b c";
        QTest::newRow("below -1") << "l/e" << -2 << false << "a b c";
        QTest::newRow("overwrite") << "l/e" << 1 << true << "a x c";
        // The 5 passed as argument would be past the end, but the index in the key takes its place
        // and b is overwritten.
        QTest::newRow("index of the key wins") << "l/e[1]" << 5 << true << "a x c";
        // The star asks for a new entry ahead of the given index, so the entries from there on
        // move up by one.
        QTest::newRow("insert before the first") << "l/e[*0]" << 0 << true << "x a b c";
        QTest::newRow("insert in the middle") << "l/e[*2]" << 0 << true << "a b x c";
        QTest::newRow("append form") << "l/e[]" << 0 << true << "a b c x";
        // One l exists. A parent can be added at index 1, as the next row does, but index 2 would
        // leave a gap just as it does for the last part.
        QTest::newRow("parent past the end") << "l[2]/e" << 0 << false << "a b c";
        // The write succeeds but lands in the second l, so the list read from the first one stays
        // unchanged.
        QTest::newRow("new parent entry") << "l[1]/e" << 0 << true << "a b c";
    }

    void writeIndexes()
    {
        QFETCH(QString, key);
        QFETCH(int, index);
        QFETCH(bool, written);
        QFETCH(QString, expected);
        // Writes a, b and c at the indexes 0, 1 and 2, each equal to the count at that moment, so
        // each write appends.
        for (int i = 0; i < 3; ++i)
            QVERIFY(Settings::setValue(QStringLiteral("l/e"), QString(QChar('a' + i)), i));
        QCOMPARE(Settings::setValue(key, QStringLiteral("x"), index), written);
        QCOMPARE(entries(QStringLiteral("l/e")), expected);
    }

    void writesTypedValues()
    {
        // In C++ a plain string literal converts to bool in preference to QString. This makes sure
        // that it is stored as text and does not end up as true.
        QVERIFY(Settings::setValue(QStringLiteral("t/word"), "word"));
        QVERIFY(Settings::setValue(QStringLiteral("t/flag"), false));
        QVERIFY(Settings::setValue(QStringLiteral("t/number"), -42));
        QCOMPARE(Settings::stringValue(QStringLiteral("t/word")), QStringLiteral("word"));
        QCOMPARE(Settings::stringValue(QStringLiteral("t/flag")), QStringLiteral("false"));
        QCOMPARE(Settings::intValue(QStringLiteral("t/number")), -42);

        // An empty value reads as empty rather than as the default.
        QVERIFY(Settings::setValue(QStringLiteral("appMainWindow/useRibbonBar"), QString()));
        QCOMPARE(Settings::stringValue(QStringLiteral("appMainWindow/useRibbonBar")), QString());
        // The default for this key is true, so false here shows that the empty user entry was
        // used.
        QVERIFY(!Settings::boolValue(QStringLiteral("appMainWindow/useRibbonBar")));
    }

    void readsBooleansAndNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("number");
        // Surrounding blanks and letter case do not matter for a boolean. A word that is true as a
        // boolean still reads as the number 0.
        QTest::newRow("yes with blanks") << " Yes " << true << 0;
        QTest::newRow("one") << "1" << true << 1;
        // A boolean goes by the text and not by being nonzero: 1 is true and 2 is false.
        QTest::newRow("two") << "2" << false << 2;
        QTest::newRow("on") << "ON" << true << 0;
        QTest::newRow("true") << "True" << true << 0;
        QTest::newRow("empty") << "" << false << 0;
        // The whole text has to be a number. A leading 12 is not picked out of 12x.
        QTest::newRow("not a number") << "12x" << false << 0;
    }

    void readsBooleansAndNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, boolean);
        QFETCH(int, number);
        QVERIFY(Settings::setValue(QStringLiteral("v"), text));
        QCOMPARE(Settings::boolValue(QStringLiteral("v")), boolean);
        QCOMPARE(Settings::intValue(QStringLiteral("v")), number);
    }

    void cachesUntilTheNextChange()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(Settings::setValue(QStringLiteral("l/e"), QString(QChar('a' + i)), i));
        QCOMPARE(Settings::stringValue(QStringLiteral("l/e"), 2), QStringLiteral("c"));
        // The key has its own index, so 7 is ignored and this read shares the cache entry of the
        // one before.
        QCOMPARE(Settings::stringValue(QStringLiteral("l/e[2]"), 7), QStringLiteral("c"));
        // Cached values are stored under the key with its index written out. One entry after two
        // reads shows that both forms map to the same name, and that the writes before them left
        // nothing behind.
        QCOMPARE(Settings::_cache.values.keys(), QStringList{QStringLiteral("l/e[2]")});

        QVERIFY(Settings::setValue(QStringLiteral("l/e[2]"), QStringLiteral("z")));
        // A write drops the whole cache, since inserting or removing an entry can shift what other
        // cached indexes stand for.
        QVERIFY(Settings::_cache.values.isEmpty());
        QCOMPARE(Settings::stringValue(QStringLiteral("l/e"), 2), QStringLiteral("z"));
        QVERIFY(Settings::remove(QStringLiteral("l/e[2]")));
        // With the third entry gone the list ends at index 1, so a cached z would be wrong here.
        QCOMPARE(Settings::stringValue(QStringLiteral("l/e"), 2), QString());
    }

    // A copy is unaffected by later writes, and putting it back is read at once.
    void copiesAndReplacesTheUserDocument()
    {
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QStringLiteral("before")));
        // Copying a QDomDocument shares its nodes, so copyOfSettings() has to clone them.
        // Otherwise the write of after would show in the copy as well.
        QDomDocument const copy = Settings::copyOfSettings();
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QStringLiteral("after")));
        QCOMPARE(Settings::stringValue(QStringLiteral("a/b")), QStringLiteral("after"));
        Settings::replaceSettings(copy);
        QCOMPARE(Settings::stringValue(QStringLiteral("a/b")), QStringLiteral("before"));
        QVERIFY(Settings::setValue(QStringLiteral("a/b"), QStringLiteral("again")));
        // The same goes for the way back: replaceSettings() must not adopt the nodes of the copy,
        // or writing again would change it. The path starts with settings because the query begins
        // at the document and not at its root element.
        QCOMPARE(XmlUtil::querySingleText(copy, QStringLiteral("settings/a/b/text()")), QStringLiteral("before"));
    }

    void removesEntriesAndRecords()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(Settings::setValue(QStringLiteral("l/e"), QString(QChar('a' + i)), i));
        // Removing from the middle closes the gap: a b c becomes a c, and c is now index 1.
        QVERIFY(Settings::remove(QStringLiteral("l/e[1]")));
        QCOMPARE(entries(QStringLiteral("l/e")), QStringLiteral("a c"));
        // Removing what is not there counts as success.
        QVERIFY(Settings::remove(QStringLiteral("no/such")));

        QVERIFY(Settings::setValue(QStringLiteral("libs/lib[0]/name"), QStringLiteral("A")));
        QVERIFY(Settings::setValue(QStringLiteral("libs/lib[1]/name"), QStringLiteral("B")));
        QVERIFY(Settings::setValue(QStringLiteral("libs/lib[1]/path"), QStringLiteral("/p")));
        // Without an index on the parent only the first parent entry is meant.
        QVERIFY(Settings::remove(QStringLiteral("libs/lib/name")));
        QCOMPARE(Settings::count(QStringLiteral("libs/lib[0]/name")), 0);
        QCOMPARE(Settings::stringValue(QStringLiteral("libs/lib[1]/name")), QStringLiteral("B"));

        // Empties the record but keeps the lib element itself, so the indexes of other records do
        // not shift and the count below is still 2.
        Settings::removeChilds(QStringLiteral("libs/lib[1]"));
        QCOMPARE(Settings::count(QStringLiteral("libs/lib[1]/name")), 0);
        QCOMPARE(Settings::count(QStringLiteral("libs/lib[1]/path")), 0);
        QCOMPARE(Settings::count(QStringLiteral("libs/lib")), 2);
    }

    // Keys count from 0 and XPath positions from 1, so each index goes up by one: b[3] becomes
    // b[4], and a part without an index becomes [1]. The flag tells whether the last part gets its
    // position too or stands for the whole list.
    void keyToXPath_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("indexLast");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain, indexed") << "relatedFiles/suffix" << true << "settings/relatedFiles[1]/suffix[1]";
        QTest::newRow("plain, whole list") << "relatedFiles/suffix" << false << "settings/relatedFiles[1]/suffix";
        QTest::newRow("insert mark dropped") << "a[*2]/b[3]" << true << "settings/a[3]/b[4]";
        // The append form has index -1, which becomes position 0. Positions start at 1, so such a
        // path matches nothing when read.
        QTest::newRow("append form reaches nothing") << "a[]/b[]" << true << "settings/a[0]/b[0]";
        QTest::newRow("empty part") << "a//b" << false << "settings/a[1]/[1]/b";
    }

    void keyToXPath()
    {
        QFETCH(QString, key);
        QFETCH(bool, indexLast);
        QFETCH(QString, path);
        QCOMPARE(Settings::keyToXPath(key, indexLast), path);
    }

    void parseKeyPart_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("insert");
        QTest::newRow("name") << "name" << "name" << 0 << false;
        QTest::newRow("index") << "n[3]" << "n" << 3 << false;
        QTest::newRow("insert") << "n[*2]" << "n" << 2 << true;
        QTest::newRow("append") << "n[]" << "n" << -1 << true;
        // A bracket without a valid number falls back to index 0 and keeps the name before it.
        QTest::newRow("index not a number") << "n[x]" << "n" << 0 << false;
        QTest::newRow("insert without number") << "n[*]" << "n" << 0 << true;
        // Without the closing bracket nothing is split off, and the whole part is taken as the
        // name.
        QTest::newRow("unclosed") << "n[3" << "n[3" << 0 << false;
    }

    void parseKeyPart()
    {
        QFETCH(QString, part);
        // Every output is written, whatever it held before.
        for (bool before : {false, true}) {
            // The outputs start with values that no row expects. The flag has just two values, so
            // it is tried from both; an output left unwritten then fails in at least one pass.
            QString name = QStringLiteral("old");
            int index = 99;
            bool insert = before;
            Settings::parseKeyPart(part, name, &index, &insert);
            QTEST(name, "name");
            QTEST(index, "index");
            QTEST(insert, "insert");
        }
        // A caller that needs just the name may leave out the other two outputs.
        QString name;
        Settings::parseKeyPart(part, name);
        QTEST(name, "name");
    }

    void savesAndLoads()
    {
        // The application version is global to the process and ends up in the root's version
        // attribute on saving. It is fixed for the byte comparison and put back afterwards for the
        // other tests.
        QString const version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        QVERIFY(Settings::setValue(QStringLiteral("a/b/c"), QStringLiteral("deep")));
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("ogg"), 0));
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("flac"), 1));
        QVERIFY(Settings::setValue(QStringLiteral("separator"), QStringLiteral(" ")));
        // The characters < and & must be escaped in the file and come back unchanged on loading.
        QVERIFY(Settings::setValue(QStringLiteral("marks"), QStringLiteral("1 < 2 & \"3\"")));
        QVERIFY(Settings::setValue(QStringLiteral("appMainWindow/useRibbonBar"), QString()));

        QTemporaryDir dir;
        QString const first = dir.filePath(QStringLiteral("settings.xml"));
        Settings::save_E(first);
        QCoreApplication::setApplicationVersion(version);

        QByteArray const bytes = readFile(first);
        QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"9.8.7\">\n"), bytes);
        QVERIFY2(bytes.contains("\n\t<a>\n\t\t<b>\n\t\t\t<c>deep</c>\n\t\t</b>\n\t</a>\n"), bytes);
        // A value made of one blank has to stay on one line with its tags. Indentation inside the
        // element would become part of the value.
        QVERIFY2(bytes.contains("\n\t<separator> </separator>\n"), bytes);

        // Starts from an empty user document so that the checks after load_E() cannot be met by
        // what is still in memory. No value has been read since the last write, so nothing stale
        // is cached.
        Settings::settings() = XmlUtil::createDocument(QStringLiteral("settings"), QStringLiteral("1.0"), QStringLiteral("UTF-8"));
        QCOMPARE(Settings::stringValue(QStringLiteral("a/b/c")), QString());
        Settings::load_E(first);
        QCOMPARE(Settings::stringValue(QStringLiteral("a/b/c")), QStringLiteral("deep"));
        QCOMPARE(entries(QStringLiteral("relatedFiles/suffix")), QStringLiteral("ogg flac"));
        QCOMPARE(Settings::stringValue(QStringLiteral("separator")), QStringLiteral(" "));
        QCOMPARE(Settings::stringValue(QStringLiteral("marks")), QStringLiteral("1 < 2 & \"3\""));
        QCOMPARE(Settings::stringValue(QStringLiteral("appMainWindow/useRibbonBar")), QString());

        // Saving what was loaded writes the same bytes again, also after a list is rewritten.
        QVERIFY(Settings::remove(QStringLiteral("relatedFiles/suffix")));
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("ogg"), 0));
        QVERIFY(Settings::setValue(QStringLiteral("relatedFiles/suffix"), QStringLiteral("flac"), 1));
        // The bytes can match only if the emptied relatedFiles element kept its place ahead of
        // separator when its list was removed and written again.
        QString const second = dir.filePath(QStringLiteral("again.xml"));
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        Settings::save_E(second);
        QCoreApplication::setApplicationVersion(version);
        // The parser hands the declaration back in single quotes; the rest is byte for byte.
        QByteArray const again = readFile(second);
        QVERIFY2(again.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n"), again);
        // Compares from the first line break on, which leaves out the declaration with its
        // different quotes.
        QCOMPARE(again.mid(again.indexOf('\n')), bytes.mid(bytes.indexOf('\n')));
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        // Both sizes are above the 4096 bytes allowed below, so neither file can be completed.
        QTest::newRow("held in the write buffer") << 8000;
        QTest::newRow("written straight through") << 40000;
    }

    // The file is replaced only by a complete new one.
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("settings.xml"));
        QByteArray const old = "<?xml version=\"1.0\"?>\n<settings><kept>yes</kept></settings>\n";
        writeFile(path, old);
        QVERIFY(Settings::setValue(QStringLiteral("big"), QString(size, QLatin1Char('x'))));
        {
            // The limit object lives in a block of its own and is gone before the checks that
            // follow.
            FileSizeLimit limit(4096);
            QVERIFY(thrownId([&] { Settings::save_E(path); }) != 0);
        }
        QCOMPARE(readFile(path), old);
        // Hidden files are listed too, so a leftover partial or temporary file would show up next
        // to the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.xml")});

        // The directory does not exist, and saving reports that as a failure and does not create
        // it.
        QVERIFY(thrownId([&] { Settings::save_E(dir.filePath(QStringLiteral("missing/settings.xml"))); }) != 0);
    }

    void refusesForeignAndBrokenFiles()
    {
        QVERIFY(Settings::setValue(QStringLiteral("kept"), QStringLiteral("yes")));
        QTemporaryDir dir;
        QString const foreign = dir.filePath(QStringLiteral("foreign.xml"));
        QString const broken = dir.filePath(QStringLiteral("broken.xml"));
        writeFile(foreign, "<?xml version=\"1.0\"?>\n<text><kept>no</kept></text>\n");
        writeFile(broken, "<settings><kept>no</kept>");

        // This file is well-formed but its root is text and not settings, which has an id of its
        // own. The broken file and the missing one share another id.
        QCOMPARE(thrownId([&] { Settings::load_E(foreign); }), 0x13bc2fe8u);
        QCOMPARE(thrownId([&] { Settings::load_E(broken); }), 0xa4690abcu);
        QCOMPARE(thrownId([&] { Settings::load_E(dir.filePath(QStringLiteral("missing.xml"))); }), 0xa4690abcu);
        // Three failed loads must leave the document in memory untouched, so a new one may take
        // its place only once it has been read and checked.
        QCOMPARE(Settings::stringValue(QStringLiteral("kept")), QStringLiteral("yes"));
        QCOMPARE(Settings::settings().documentElement().tagName(), QStringLiteral("settings"));
    }

    // A file nested deeper than any settings file is refused as a broken one is, before it is built.
    void refusesDeepFiles()
    {
        QVERIFY(Settings::setValue(QStringLiteral("kept"), QStringLiteral("yes")));
        QTemporaryDir dir;
        QString const deep = dir.filePath(QStringLiteral("deep.xml"));
        // With 10000 levels this is far past XmlUtil::maxDepth, which is 256.
        writeFile(deep, "<settings>" + QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000) +
                            "</settings>");
        QCOMPARE(thrownId([&] { Settings::load_E(deep); }), 0xa4690abcu);
        QCOMPARE(Settings::stringValue(QStringLiteral("kept")), QStringLiteral("yes"));
        // So nothing can be saved that would not be read again.
        Settings::save_E(dir.filePath(QStringLiteral("saved.xml")));
    }

    void filePath()
    {
        QCOMPARE(Settings::filePath(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config/settings.xml"));
    }

    void servesSeveralThreads()
    {
        QList<QThread*> threads;
        std::atomic<int> mismatches{0};
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value because the loop moves on while the thread
            // runs. The counter is shared by reference, so it is atomic and must outlive the
            // threads. Mismatches are counted here and compared in the main thread, since a Qt
            // Test macro would just return from the lambda.
            threads.append(QThread::create([t, &mismatches] {
                QString const key = QStringLiteral("threads/t%1/v").arg(t);
                for (int i = 0; i < 50; ++i) {
                    // Each thread has a list of its own, where i equals the count and the write
                    // appends. All of them sit below the same threads element, so the threads
                    // still change one document at the same time.
                    Settings::setValue(key, QString::number(i), i);
                    if (Settings::stringValue(key, i) != QString::number(i))
                        ++mismatches;
                }
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // The time limit of one minute turns a deadlock into a failed test instead of a hang.
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(mismatches.load(), 0);
        // A full count of 50 for each list shows that no write was lost to another thread.
        for (int t = 0; t < 4; ++t)
            QCOMPARE(Settings::count(QStringLiteral("threads/t%1/v").arg(t)), 50);
    }
};

BRINDLE_TEST(TestSettings)
#include "TestSettings.moc"
