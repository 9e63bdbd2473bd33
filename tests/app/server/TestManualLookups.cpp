/*
 * Checks the two manual search calls: which elements three search texts turn into, and which
 * records come out of recorded answers. A call is constructed with the texts, readAnswer_E() gives
 * it the recorded bytes, and readResponse() or readEntries() then fills its public members.
 * Records of ManualLookupApiCall belong to the owner passed to its constructor, so that object is
 * declared before the call in each test.
 */
#include "tests/support/TestSupport.h"

#include "app/server/DbRecords.h"
#include "app/server/ManualLookupApiCall.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/XmlUtil.h"

#include <QtTest/QtTest>

namespace {

QByteArray manualLookupAnswer(QString const& name)
{
    return TestSupport::readFile(TestSupport::dataPath(QStringLiteral("server/") + name));
}

// Writes the children as "tag=text" in document order, so one list comparison notices a missing,
// an extra and a misplaced element alike.
QStringList searchDataChildren(ServerApiCall const& call)
{
    QStringList children;
    for (QDomElement child = call.requestDataElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        children << child.tagName() + QLatin1Char('=') + child.text();
    return children;
}

// Puts the fields of a group on one line with bars between them. Enums appear as numbers, which
// keeps the result independent of the language, and an empty field leaves two bars side by side. A
// partial date shows just the parts it has, as in "2006" or "2010-11".
QString describeGroup(DbAlbumGroup const* group)
{
    QStringList contentTypes;
    for (DbAlbumGroupContentType const type : group->contentTypes)
        contentTypes << QString::number(int(type));
    QStringList artists;
    for (DbArtist const* artist : group->artists)
        artists << artist->displayName();
    return QStringList{QString::number(group->id), group->name, group->artistCredit, QString::number(int(group->type)),
                       contentTypes.join(QLatin1Char(',')), QString::number(int(group->status)),
                       group->firstReleaseDate.toString(QStringLiteral("yyyy-MM-dd")), artists.join(QLatin1Char(','))}
        .join(QLatin1Char('|'));
}

} // namespace

// The searches of the database tagger, read from recorded answers.
class TestManualLookups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
    }

    void request_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("all three") << QStringList{"Ann", "Sea", "Rope"} << QStringList{"a=Ann", "r=Sea", "t=Rope"};
        // An empty text leaves its element out altogether, while blanks around a text are sent
        // unchanged.
        QTest::newRow("the title only, blanks kept")
            << QStringList{"", "", " Rope "} << QStringList{"t= Rope "};
        QTest::newRow("none") << QStringList{"", "", ""} << QStringList();
    }

    void request()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, children);
        QObject owner;
        ManualLookupApiCall search(texts.at(0), texts.at(1), texts.at(2), &owner);
        QCOMPARE(search.commandId(), QStringLiteral("267fd81c"));
        QCOMPARE(searchDataChildren(search), children);
        // Both calls have to send the same children for the same texts and differ in the command.
        // This one takes no owner, since its entries are held by value in result.
        ManualImageLookupApiCall covers(texts.at(0), texts.at(1), texts.at(2));
        QCOMPARE(covers.commandId(), QStringLiteral("75e5f6f5"));
        QCOMPARE(searchDataChildren(covers), children);
    }

    void artistsAndGroups()
    {
        QObject owner;
        ManualLookupApiCall call(QStringLiteral("Lantern"), QString(), QString(), &owner);
        // The answer has to be in place before readResponse(), which works on what was read here.
        call.readAnswer_E(manualLookupAnswer(QStringLiteral("manual-lookup.xml")));
        LinearProgressObject progress;
        call.readResponse(&progress);

        QVERIFY(!call.tooManyResults);
        QStringList artists;
        for (DbArtist const* artist : call.artists) {
            artists << QStringLiteral("%1|%2|%3").arg(artist->id).arg(artist->displayName()).arg(artist->relevance);
            QCOMPARE(artist->parent(), &owner);
        }
        // Two artists of one id are both listed; a group names the later.
        QCOMPARE(artists, QStringList({"501|The Lantern Choir|96", "502|Mara Quill (fiddler from Ardmore)|71",
                                       "502|Mara Quill (the singer)|40", "0|Odd Number|0"}));
        QStringList groups;
        for (DbAlbumGroup const* group : call.albumGroups) {
            groups << describeGroup(group);
            QCOMPARE(group->parent(), &owner);
            // The search describes groups alone, so their album lists stay empty.
            QVERIFY(group->albums.isEmpty());
        }
        // Artists of a group are shown with their display names, comment included, next to the
        // credit text, which is kept as a separate field. The last group shows that an id of 0 and
        // missing artists don't drop an entry.
        QCOMPARE(groups, QStringList({
                             "7001|Harbour Lights|The Lantern Choir|1|6,1|1|2004-06-18|The Lantern Choir",
                             "7002|Salt and Rope|The Lantern Choir feat. Mara Quill|11||0|2006|The Lantern Choir,"
                             "Mara Quill (the singer)",
                             "7003|Lanterns Out|Mara Quill|0|7|3|2010-11|Mara Quill (the singer)",
                             "0|Unnumbered||11||0||",
                         }));
        // Eight steps match the four artists and four groups above, and the progress has to end
        // exactly at its target.
        QCOMPARE(progress.targetValue(), 8);
        QCOMPARE(progress.currentValue(), 8);
    }

    void tooManyResults()
    {
        QObject owner;
        ManualLookupApiCall call(QStringLiteral("The"), QString(), QString(), &owner);
        call.readAnswer_E(manualLookupAnswer(QStringLiteral("manual-lookup-too-many.xml")));
        // The progress object is optional.
        call.readResponse();
        QVERIFY(call.tooManyResults);
        QVERIFY(call.artists.isEmpty());
        QVERIFY(call.albumGroups.isEmpty());
        // No records may be left behind under the owner either, beyond the lists being empty.
        QVERIFY(owner.children().isEmpty());

        ManualImageLookupApiCall covers(QStringLiteral("The"), QString(), QString());
        covers.readAnswer_E(manualLookupAnswer(QStringLiteral("manual-lookup-too-many.xml")));
        // The return value tells the two outcomes apart: false here, where result carries just the
        // flag, and true in coverEntries().
        QVERIFY(!covers.readEntries());
        QVERIFY(covers.result.tooManyResults);
        QVERIFY(covers.result.entries.isEmpty());
    }

    void coverEntries()
    {
        ManualImageLookupApiCall call(QString(), QStringLiteral("Harbour Lights"), QString());
        call.readAnswer_E(manualLookupAnswer(QStringLiteral("cover-search.xml")));
        QVERIFY(call.readEntries());
        QList<bool> marked;
        QStringList comments;
        for (ManualImageLookupApiResult::ResultEntry const& entry : call.result.entries) {
            marked << entry.image.downloadFirst;
            comments << entry.image.comment;
            // Reading the entries loads no picture data. An entry starts out with the description
            // of its image alone, which is why downloadedImageCount() is 0 below.
            QVERIFY(entry.codedImage.data().isEmpty());
        }
        // The mark belongs to single entries, and more than one may carry it: here the second and
        // the fourth of five. The checks below look at the fourth, at index 3.
        QCOMPARE(marked, QList<bool>({false, true, false, true, false}));
        QCOMPARE(comments.at(3), QStringLiteral("marked front"));
        QCOMPARE(call.result.entries.at(3).image.versions.size(), 2);
        QCOMPARE(call.result.downloadedImageCount(), 0);
        QVERIFY(!call.result.tooManyResults);
    }
};

BRINDLE_TEST(TestManualLookups)
#include "TestManualLookups.moc"
