/*
 * Pins down how an artist name is cut into a floating part (a leading article, or one word behind
 * a comma) and a fixed part, and how the two are joined again. Tables of names go through the
 * constructor and through the setters of either part, and the resulting parts, the comma flag and
 * the straight, inverted and index names are compared. Each test function takes its rows from the
 * function of the same name ending in _data. The final test sends a name through a QVariant.
 */
#include "app/identification/IdArtistName.h"
#include "tests/support/TestSupport.h"

#include <QtTest/QtTest>

// Artist names: floating and fixed parts, both forms and the comparison key.
class TestIdArtistName : public QObject
{
    Q_OBJECT

private slots:
    // A name that fits neither splitting rule stays whole: the floating part is empty, and the
    // straight and inverted forms are the same text.
    void splitsNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("floating");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("commaForm");
        QTest::addColumn<QString>("straight");
        QTest::addColumn<QString>("inverted");
        QTest::addColumn<QString>("index");
        QTest::newRow("leading article") << "The Lanterns" << "The" << "Lanterns" << false << "The Lanterns"
                                         << "Lanterns, The" << "lanterns";
        QTest::newRow("article behind a comma") << "Lanterns, The" << "The" << "Lanterns" << true << "The Lanterns"
                                                << "Lanterns, The" << "lanterns";
        // The index name leaves out an article but keeps a first name: "The Lanterns" gives
        // "lanterns", while "Smith, John" gives "johnsmith", in straight order. The comma flag
        // records how the input was written.
        QTest::newRow("first name behind a comma") << "Smith, John" << "John" << "Smith" << true << "John Smith"
                                                   << "Smith, John" << "johnsmith";
        // With no split the words are not reordered, so this index name is "smithjohnpaul" while
        // the straight name below gives "johnpaulsmith"; the two do not match.
        QTest::newRow("two words behind a comma stay whole")
            << "Smith, John Paul" << "" << "Smith, John Paul" << false << "Smith, John Paul" << "Smith, John Paul"
            << "smithjohnpaul";
        QTest::newRow("straight name stays whole") << "John Paul Smith" << "" << "John Paul Smith" << false
                                                   << "John Paul Smith" << "John Paul Smith" << "johnpaulsmith";
        QTest::newRow("one word each side") << "A, B" << "B" << "A" << true << "B A" << "A, B" << "ba";
        // Trimming belongs to the split. The next row has outer blanks too, but stays whole and
        // keeps them in its fixed part and both forms; only the index name drops them.
        QTest::newRow("blanks trimmed after a split") << "  The Lanterns  " << "The" << "Lanterns" << false
                                                      << "The Lanterns" << "Lanterns, The" << "lanterns";
        QTest::newRow("blanks kept when whole") << "  John Smith  " << "" << "  John Smith  " << false
                                                << "  John Smith  " << "  John Smith  " << "johnsmith";
        QTest::newRow("article case kept") << "THE Lanterns" << "THE" << "Lanterns" << false << "THE Lanterns"
                                           << "Lanterns, THE" << "lanterns";
        QTest::newRow("article of non-word characters") << "L'Orchestre Rouge" << "" << "L'Orchestre Rouge"
                                                        << false << "L'Orchestre Rouge" << "L'Orchestre Rouge"
                                                        << "lorchestrerouge";
        QTest::newRow("empty") << "" << "" << "" << false << "" << "" << "";
    }

    void splitsNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, floating);
        QFETCH(QString, fixed);
        QFETCH(bool, commaForm);
        QFETCH(QString, straight);
        QFETCH(QString, inverted);
        QFETCH(QString, index);
        IdArtistName const artist(name);
        QCOMPARE(artist.floatingPart, floating);
        QCOMPARE(artist.fixedPart, fixed);
        QCOMPARE(artist.commaForm, commaForm);
        QCOMPARE(artist.name(false), straight);
        QCOMPARE(artist.name(true), inverted);
        QCOMPARE(artist.indexName(), index);
    }

    // Over names the rules split (an article, or one word behind the comma), a name and its
    // inverted form share one index name and split alike.
    void bothFormsShareTheIndexName_data()
    {
        QTest::addColumn<QString>("name");
        // Mixed case shows that articles are found whatever their case. The rest has two words, so
        // the inverted "Night Garden, The" still has just one word behind the comma and splits
        // again.
        for (QString const article : {"The", "los", "Die", "DJ", "tha", "El"})
            QTest::newRow(qPrintable(article)) << article + QStringLiteral(" Night Garden");
        QTest::newRow("first name") << "Smith, Jane";
        QTest::newRow("one word behind an article") << "The Kestrels";
    }

    void bothFormsShareTheIndexName()
    {
        QFETCH(QString, name);
        IdArtistName const artist(name);
        // Without a split both forms would be equal, and the comparisons below would prove
        // nothing.
        QVERIFY(!artist.floatingPart.isEmpty());
        IdArtistName const straight(artist.name(false));
        IdArtistName const inverted(artist.name(true));
        QCOMPARE(straight.indexName(), inverted.indexName());
        // Only the inverted form is compared part by part. The straight form of "Smith, Jane" is
        // "Jane Smith", which has neither article nor comma and stays whole, yet its index name is
        // still "janesmith".
        QCOMPARE(inverted.floatingPart, artist.floatingPart);
        QCOMPARE(inverted.fixedPart, artist.fixedPart);
        QVERIFY(inverted.commaForm);
    }

    // The text is trimmed and looked for in the fixed part, before the rest or behind a comma,
    // ignoring case. When found, it is cut out and keeps the name's spelling: "john" in "John
    // Smith" gives "John" and "Smith". When not found, it is taken as given and the fixed part
    // stays.
    void setsFloatingPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fixedBefore"); // set directly when not empty
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("floating");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("commaForm");
        QTest::newRow("found before the rest") << "John Smith" << "" << "john" << "John" << "Smith" << false;
        // The fixed part is set directly because the constructor would already have split "Smith,
        // John", leaving nothing to find.
        QTest::newRow("found behind a comma") << "" << "Smith, John" << "John" << "John" << "Smith" << true;
        QTest::newRow("not found") << "John Smith" << "" << " Paul " << "Paul" << "John Smith" << false;
        // The old floating part is replaced, not put back: "The" is gone and the fixed part stays
        // "Lanterns". Clearing in the next row works the same way.
        QTest::newRow("never re-split") << "The Lanterns" << "" << " Los " << "Los" << "Lanterns" << false;
        QTest::newRow("cleared") << "The Lanterns" << "" << "" << "" << "Lanterns" << false;
        QTest::newRow("blank on a whole name") << "John Smith" << "" << "  " << "" << "John Smith" << false;
        QTest::newRow("same text") << "The Lanterns" << "" << "The" << "The" << "Lanterns" << false;
        // The dot must match only a dot. If the text were used as a pattern, "a.b" would also be
        // cut from "AxB Smith" in the next row.
        QTest::newRow("pattern characters are text") << "A.B Smith" << "" << "a.b" << "A.B" << "Smith" << false;
        QTest::newRow("pattern characters do not match") << "AxB Smith" << "" << "a.b" << "a.b" << "AxB Smith"
                                                         << false;
    }

    void setsFloatingPart()
    {
        QFETCH(QString, name);
        QFETCH(QString, fixedBefore);
        QFETCH(QString, text);
        QFETCH(QString, floating);
        QFETCH(QString, fixed);
        QFETCH(bool, commaForm);
        IdArtistName artist(name);
        if (!fixedBefore.isEmpty())
            artist.fixedPart = fixedBefore;
        artist.setFloatingPart(text);
        QCOMPARE(artist.floatingPart, floating);
        QCOMPARE(artist.fixedPart, fixed);
        QCOMPARE(artist.commaForm, commaForm);
    }

    void setsFixedPart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("floating");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<bool>("commaForm");
        QTest::newRow("split before") << "John Smith" << "Smith" << "John" << "Smith" << false;
        // The constructor leaves this name whole because two words follow the comma. Naming the
        // fixed part settles the split, so both words become the floating part.
        QTest::newRow("split at a comma") << "Smith, John Paul" << "Smith" << "John Paul" << "Smith" << true;
        QTest::newRow("same index string") << "The Lanterns" << "the lanterns" << "The" << "the lanterns" << false;
        // Text and name have the same letters once blanks and hyphen are dropped, so nothing is
        // cut; the trimmed text just replaces the spelling. In the last row, where a part is split
        // off, the name's own case wins instead.
        QTest::newRow("same index string without floating part") << "Night Garden" << " night-garden "
                                                                 << "" << "night-garden" << false;
        // A text that is not in the name replaces it altogether, so no part of "John Smith" is
        // left as the floating part.
        QTest::newRow("not found") << "John Smith" << " Jones " << "" << "Jones" << false;
        QTest::newRow("case of the name kept") << "John Smith" << "SMITH" << "John" << "Smith" << false;
    }

    void setsFixedPart()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, floating);
        QFETCH(QString, fixed);
        QFETCH(bool, commaForm);
        IdArtistName artist(name);
        artist.setFixedPart(text);
        QCOMPARE(artist.floatingPart, floating);
        QCOMPARE(artist.fixedPart, fixed);
        QCOMPARE(artist.commaForm, commaForm);
    }

    void travelsInAVariant()
    {
        // A lookup by name gives 0 for an unregistered type, so equality shows that the type is
        // known under exactly this name.
        QCOMPARE(QMetaType::type("IdArtistName"), qMetaTypeId<IdArtistName>());
        IdArtistName const artist(QStringLiteral("Lanterns, The"));
        QVariant const value = QVariant::fromValue(artist);
        QCOMPARE(QString::fromLatin1(value.typeName()), QStringLiteral("IdArtistName"));
        QCOMPARE(IdArtistName::fromVariant(value), artist);
        // A variant of another type, or an invalid one, gives a default name; the number is not
        // converted to text.
        QCOMPARE(IdArtistName::fromVariant(QVariant(42)), IdArtistName());
        QCOMPARE(IdArtistName::fromVariant(QVariant()), IdArtistName());
    }
};

BRINDLE_TEST(TestIdArtistName)
#include "TestIdArtistName.moc"
