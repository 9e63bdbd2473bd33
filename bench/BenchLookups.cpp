// Reading the web service's answers without the network: a release group lookup of 300 releases of
// 30 tracks each (parsing the answer, then the records under the group), and an answer of the
// automatic lookup for 100 files read into their tags (the group's values once, then each file's
// own and inherited values merged into its tag), without downloads. Run by hand:
//     build/bench/bench/bench_lookups [runs]
#include "app/server/DbRecords.h"
#include "app/shell/BrindletuneApp.h"
#include "basalkit/messages/UiString.h"
#include "app/server/MetadataApiCall.h"
#include "app/server/ReleaseGroupLookupApiCall.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "bench/BenchMemory.h"
#include "bench/BenchTimer.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/RecordTagItems.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Builds the answer as text: twenty shared ac elements first, then the releases, each with three e
// elements, its tracks inside one m, and two a elements offering an image in two sizes. The same
// arguments give the same bytes, so runs can be compared.
QByteArray releaseGroupAnswer(int releases, int tracks)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><s c=\"0\" t=\"80\"/><d>";
    // Numbered 1 to 20, the same range that the % 20 + 1 below yields, so each ac attribute of a
    // release or track finds its element: release 25 refers to number 6.
    for (int i = 1; i <= 20; ++i)
        xml += "<ac i=\"" + QByteArray::number(i) + "\" n=\"Credited Artist " + QByteArray::number(i) + "\"/>";
    char const* const countries[] = {"DE", "GB", "US", "XE", "FR", "JP"};
    for (int r = 0; r < releases; ++r) {
        xml += "<r n=\"Harbour Lights, edition " + QByteArray::number(r) + "\" s=\"1\" ac=\"" +
               QByteArray::number(r % 20 + 1) + "\">";
        // Three neighbouring codes, wrapping at the end of the list, so no release repeats one.
        // Release 4 gets FR, JP and DE, dated 1994-01-10, 1994-02-11 and 1994-03-12.
        for (int e = 0; e < 3; ++e)
            xml += QByteArray("<e c=\"") + countries[(r + e) % 6] + "\" d=\"" + QByteArray::number(1990 + r % 30) +
                   "-0" + QByteArray::number(e + 1) + "-1" + QByteArray::number(e) + "\"/>";
        xml += "<m n=\"\" p=\"1\" f=\"1\">";
        // The number r * 100 + t stays unique across releases as long as a release has at most 100
        // tracks: track 7 of release 2 is 207.
        for (int t = 1; t <= tracks; ++t)
            xml += "<t i=\"" + QByteArray::number(r * 100 + t) + "\" n=\"Song number " + QByteArray::number(t) +
                   " of the harbour\" p=\"" + QByteArray::number(t) + "\" l=\"" + QByteArray::number(180000 + t * 1000) +
                   "\" ac=\"" + QByteArray::number(t % 20 + 1) + "\"/>";
        xml += "</m>";
        for (int a = 1; a <= 2; ++a)
            xml += "<a t=\"" + QByteArray::number(a) + "\" p=\"301266ba\" c=\"\"><i u=\"https://img.example/" +
                   QByteArray::number(r) + "/" + QByteArray::number(a) + "-500.jpg\" w=\"500\" h=\"500\"/><i u=\"https://img.example/" +
                   QByteArray::number(r) + "/" + QByteArray::number(a) + ".jpg\" w=\"1200\" h=\"1200\"/></a>";
        xml += "</r>";
    }
    xml += "</d></r>";
    return xml;
}

// Values common to all files stand once in the g element. Each f then names ten of their keys in x
// elements without a value, and adds m elements of its own. The ten keys must also be among the
// group's m elements, or an x would refer to nothing.
QByteArray automaticLookupAnswer(int files)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><s c=\"0\" t=\"120\"/><d><g>"
                     "<m k=\"1\" v=\"Harbour Lights\"/><m k=\"6\" v=\"Harbour Lights\"/><m k=\"2\" v=\"The Lantern Choir\"/>"
                     "<m k=\"4\" v=\"Lantern Choir, The\"/><m k=\"14\" v=\"The Lantern Choir\"/>"
                     "<m k=\"16\" v=\"Lantern Choir, The\"/><m k=\"124\" v=\"2004-06-18\"/><m k=\"62\" v=\"Folk\"/>"
                     "<m k=\"121\" v=\"Quayside Records\"/><m k=\"26\" v=\"QR-0042\"/><m k=\"22\" v=\"0123456789012\"/>"
                     "<m k=\"123\" v=\"GB\"/><m k=\"5\" v=\"1f1e1d1c-0000-4000-8000-000000000001\"/>"
                     "<m k=\"142\" v=\"" + QByteArray::number(files) + "\"/><m k=\"39\" v=\"1\"/>"
                     "<m k=\"19\"><a t=\"1\" p=\"301266ba\"><i u=\"https://img.example/front.jpg\" w=\"1200\" h=\"1200\"/></a></m>";
    // Counting from 1 matches the numbers main gives to fileTag. Adding f to 100000000000 keeps
    // the last part of the identifier at twelve digits, 100000000007 for file 7; the sum needs a
    // 64-bit type.
    for (int f = 1; f <= files; ++f) {
        xml += "<f><x k=\"14\"/><x k=\"16\"/><x k=\"1\"/><x k=\"6\"/><x k=\"2\"/><x k=\"124\"/><x k=\"62\"/>"
               "<x k=\"121\"/><x k=\"142\"/><x k=\"39\"/>"
               "<m k=\"140\" v=\"Song number " + QByteArray::number(f) + " of the harbour\"/>"
               "<m k=\"144\" v=\"" + QByteArray::number(f) + "\"/><m k=\"41\" v=\"1\"/>"
               "<m k=\"120\" v=\"2b2b2b2b-0000-4000-8000-" + QByteArray::number(100000000000LL + f) + "\"/>"
               "<m k=\"60\" v=\"AQADtEmUSUmSJEkiJUmSJEmSJEqSJEmSJEmSREmSJEmSJEmSJEk\"/>"
               "<m k=\"105\" v=\"" + QByteArray::number(180000 + f * 1000) + "\"/>"
               "<m k=\"66\" v=\"fiddle:Mara Quill\"/><m k=\"132\" v=\"Owen Reed\"/></f>";
    }
    xml += "</g></d></r>";
    return xml;
}

// Gives the reading methods of the base class an object to run on. Its execute_E does nothing, so
// the answer has to be handed to readAnswer_E directly.
class BenchMetadataCall : public MetadataApiCall
{
public:
    BenchMetadataCall() : MetadataApiCall(QStringLiteral("677aff2d")) {}
    void execute_E(CombinedProgressObject*) override {}
};

// A tag as the automatic tagger leaves it before the answer is read: a few values of the file.
AudioTag* fileTag(int number)
{
    // Made without a parent, so the caller owns the tag; main keeps it in a unique_ptr. The texts
    // differ from those of the answer, so reading meets values already present instead of an empty
    // tag.
    auto* tag = new AudioTag;
    tag->appendTagItem(new TitleTagItem(QStringLiteral("track %1").arg(number)));
    tag->appendTagItem(new ArtistTagItem(QStringLiteral("lantern choir")));
    tag->appendTagItem(new AlbumTagItem(QStringLiteral("harbour lights")));
    tag->appendTagItem(new TrackNumberTagItem(number));
    tag->appendTagItem(new CommentTagItem(QStringLiteral("ripped"), QString(), QLocale::AnyLanguage));
    return tag;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the settings are loaded, so that standard paths lead to Qt's test locations and
    // not to the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    BrindletuneApp::registerResources();
    QLocale const english(QLocale::English, QLocale::UnitedStates);
    UiString::createTranslations_E(english, english);
    Settings::defaultSettings() = XmlUtil::createDocumentFromFile_E(BrindletuneApp::defaultsFile);
    // Text that is not a number converts to 0 and, like 0 or a negative number, is raised to one
    // run; without an argument there are 11.
    int const runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 11;

    QByteArray const groupAnswer = releaseGroupAnswer(300, 30);
    std::printf("release group answer: %d releases x %d tracks, %.2f MB\n", 300, 30, groupAnswer.size() / 1048576.0);
    // Group and call are local to the timed function, so the figure includes destroying the parsed
    // document as well.
    BenchTimer::report("parse answer", runs, [&] {
        DbAlbumGroup group;
        ReleaseGroupLookupApiCall call(&group);
        call.readAnswer_E(groupAnswer);
    });
    {
        // The call holds a plain pointer to the group, so the group is declared first and thus
        // destroyed last.
        std::unique_ptr<DbAlbumGroup> group;
        std::unique_ptr<ReleaseGroupLookupApiCall> call;
        // The second function prepares what the first one times: it has to run before it, because
        // call is null until then. Parsing stays apart from reading this way.
        BenchTimer::report(
            "read releases", runs,
            [&] { call->readResponse(); },
            [&] {
                // The old call goes before the group it points to is replaced.
                call.reset();
                group.reset(new DbAlbumGroup);
                call.reset(new ReleaseGroupLookupApiCall(group.get()));
                call->readAnswer_E(groupAnswer);
            });
    }
    BenchTimer::report("parse and read", runs, [&] {
        DbAlbumGroup group;
        ReleaseGroupLookupApiCall call(&group);
        call.readAnswer_E(groupAnswer);
        call.readResponse();
    });
    {
        // Returns memory freed by the runs above to the system. Otherwise the next allocations
        // would reuse pages that are already resident, and the resident growth would come out too
        // small.
        malloc_trim(0);
        qint64 const heapBefore = BenchMemory::heapInUseBytes();
        qint64 const residentBefore = BenchMemory::anonymousResidentBytes();
        auto group = std::make_unique<DbAlbumGroup>();
        auto call = std::make_unique<ReleaseGroupLookupApiCall>(group.get());
        call->readAnswer_E(groupAnswer);
        // Taken between parsing and reading, so the difference to heapBefore is the document,
        // along with the still unfilled group and the call.
        qint64 const heapParsed = BenchMemory::heapInUseBytes();
        call->readResponse();
        qint64 const heapRead = BenchMemory::heapInUseBytes();
        qint64 const residentRead = BenchMemory::anonymousResidentBytes();
        // Destroying the call while the group lives on leaves the records as the remaining
        // difference to heapBefore.
        call.reset();
        qint64 const heapRecords = BenchMemory::heapInUseBytes();
        std::printf("memory: answer document %.1f MB, document and records %.1f MB (peak in use), "
                    "records alone %.1f MB, resident growth %.1f MB\n",
                    (heapParsed - heapBefore) / 1048576.0, (heapRead - heapBefore) / 1048576.0,
                    (heapRecords - heapBefore) / 1048576.0, (residentRead - residentBefore) / 1048576.0);
        // The answer holds 300 x 30 = 9,000 tracks, so the totals show whether reading made
        // records for all of them.
        int tracks = 0;
        for (DbAlbum const* album : group->albums)
            tracks += album->tracks().size();
        std::printf("records: %d releases, %d tracks\n", int(group->albums.size()), tracks);
    }

    int const files = 100;
    QByteArray const fileAnswer = automaticLookupAnswer(files);
    std::printf("automatic lookup answer: %d files, %.1f KB\n", files, fileAnswer.size() / 1024.0);
    BenchTimer::report("parse answer", runs, [&] {
        BenchMetadataCall call;
        call.readAnswer_E(fileAnswer);
    });
    {
        std::unique_ptr<BenchMetadataCall> call;
        std::vector<std::unique_ptr<AudioTag>> tags;
        BenchTimer::report(
            "read into tags", runs,
            [&] {
                QDomElement const groupElement = call->responseDataElement().firstChildElement(QStringLiteral("g"));
                // Handed to the reading of the group's values and alive until the end of the run,
                // so it outlasts the loop that merges those values into each tag.
                QObject owner;
                QMap<TagItemType, QList<TagItem*>> const groupItems = call->readMetadataElements(groupElement, false, &owner);
                // Pairs the f elements with the tags by position. There have to be as many tags as
                // elements, since at() throws when i runs past the end.
                int i = 0;
                for (QDomElement f = groupElement.firstChildElement(QStringLiteral("f")); !f.isNull();
                     f = f.nextSiblingElement(QStringLiteral("f")))
                    call->readMetadataElements(f, groupItems, false, tags.at(i++).get());
            },
            [&] {
                call.reset(new BenchMetadataCall);
                call->readAnswer_E(fileAnswer);
                // Reading changes the tags in place, so new ones are made here; used ones would
                // already hold the answer's values.
                tags.clear();
                for (int i = 0; i < files; ++i)
                    tags.emplace_back(fileTag(i + 1));
            });
        std::printf("tag of the last file: %d items\n", int(tags.back()->tagItems().size()));
    }
    return 0;
}
