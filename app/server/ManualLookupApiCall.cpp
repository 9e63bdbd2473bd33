/*
 * Runs two searches against the web service from an artist, a release and a title text: one for
 * artists and release groups, one for cover images. Both write the request in the constructor,
 * drop old results at the start of execute_E, transfer, and then read the answer, which ends at
 * once if the service reports too many results. The image search goes on to download pictures,
 * first those of the marked entries and then, if these gave none, the rest. A SearchProgress on
 * the stack splits the caller's progress between the transfer and the work after it.
 */
#include "app/server/ManualLookupApiCall.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/progress/CombinedProgressObject.h"
#include "basalkit/progress/LinearProgressObject.h"
#include "basalkit/xml/Settings.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QMap>
#include <QtCore/QSize>

namespace {

// Empty texts are left out, so the request names just the fields that were filled in.
void writeSearchTexts_E(QDomElement data, QString const& artist, QString const& release, QString const& title)
{
    QPair<char const*, QString> const texts[] = {{"a", artist}, {"r", release}, {"t", title}};
    for (auto const& text : texts) {
        if (!text.second.isEmpty())
            XmlUtil::addTextChildElement_E(data, QString::fromLatin1(text.first), text.second);
    }
}

// The two halves of a search's progress: the transfer and what follows it, both children of the
// given progress, weighted equally, and deleted with this object.
class SearchProgress
{
public:
    // The progress may be null. Both halves then stay null as well, which is why the code that
    // uses the linear one checks it first.
    explicit SearchProgress(CombinedProgressObject* progress) : _progress(progress)
    {
        if (!progress)
            return;
        transfer = new CombinedProgressObject(&_owner);
        linear = new LinearProgressObject(&_owner);
        progress->addChildProgress(transfer, 0.5, false);
        progress->addChildProgress(linear, 0.5, false);
    }

    // The two halves leave the progress before they go, since it may be read in another thread.
    ~SearchProgress()
    {
        if (_progress) {
            _progress->removeChildProgress(transfer);
            _progress->removeChildProgress(linear);
        }
    }
    SearchProgress(SearchProgress const&) = delete;
    SearchProgress& operator=(SearchProgress const&) = delete;

    // Not reached when the transfer throws; the destructor still takes the two halves out of the
    // progress in that case.
    void finish()
    {
        if (_progress)
            _progress->finish();
    }

    CombinedProgressObject* transfer = nullptr;
    LinearProgressObject* linear = nullptr;

private:
    CombinedProgressObject* _progress;
    // As a member it is destroyed after the destructor's body has run, so the two halves are
    // deleted only once they have left the progress.
    QObject _owner;
};

bool isTooManyResults(QDomElement const& data)
{
    // A missing element has an empty text and so counts as no.
    return data.firstChildElement(QStringLiteral("tmr")).text() == QLatin1String("1");
}

int searchNumber(QDomElement const& element, QString const& name)
{
    return ServerApiCall::intAttribute(element, name, 0);
}

} // namespace

// --- ManualLookupApiCall ---------------------------------------------------------------------

ManualLookupApiCall::ManualLookupApiCall(QString const& artistText, QString const& releaseText,
                                         QString const& titleText, QObject* resultOwner, QObject* parent)
    : ServerApiCall(commandIdentifier, parent)
    , artistText(artistText)
    , releaseText(releaseText)
    , titleText(titleText)
    , resultOwner(resultOwner)
{
    // The request is written once, here; executing the call again sends the same texts.
    writeSearchTexts_E(requestDataElement(), artistText, releaseText, titleText);
}

// Results are cleared before the transfer, so a call that throws leaves none of an earlier search.
// Clearing empties the lists without deleting the records, which stay with resultOwner.
void ManualLookupApiCall::execute_E(CombinedProgressObject* progress)
{
    tooManyResults = false;
    artists.clear();
    albumGroups.clear();
    SearchProgress parts(progress);
    executeHelper_E(parts.transfer, timeoutMs);
    readResponse(parts.linear);
    parts.finish();
}

void ManualLookupApiCall::readResponse(LinearProgressObject* progress)
{
    // Cleared here as well, so that reading an answer twice does not list its records twice.
    tooManyResults = false;
    artists.clear();
    albumGroups.clear();
    QDomElement const data = responseDataElement();
    if (isTooManyResults(data)) {
        tooManyResults = true;
        return;
    }

    // The elements are sorted out first for two reasons: the progress needs their number in
    // advance, and the artists must exist before the groups refer to them, whatever their order in
    // the answer.
    QList<QDomElement> artistElements;
    QList<QDomElement> groupElements;
    for (QDomElement child = data.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("a"))
            artistElements << child;
        else if (child.tagName() == QLatin1String("rg"))
            groupElements << child;
    }
    if (progress)
        progress->setTargetValue(artistElements.size() + groupElements.size());

    QMap<int, DbArtist*> artistsById;
    for (QDomElement const& element : artistElements) {
        auto* artist = new DbArtist(resultOwner);
        artist->id = searchNumber(element, QStringLiteral("i"));
        artist->name = element.attribute(QStringLiteral("n"));
        artist->comment = element.attribute(QStringLiteral("c"));
        artist->relevance = searchNumber(element, QStringLiteral("p"));
        artists << artist;
        // If an id occurs twice, both artists are listed, but groups are linked to the later one.
        artistsById.insert(artist->id, artist);
        if (progress)
            progress->increaseCurrentValue();
    }

    for (QDomElement const& element : groupElements) {
        auto* group = new DbAlbumGroup(resultOwner);
        group->id = searchNumber(element, QStringLiteral("i"));
        group->name = element.attribute(QStringLiteral("n"));
        group->artistCredit = element.attribute(QStringLiteral("a"));
        QString const type = element.attribute(QStringLiteral("t"));
        // A missing type becomes 11, None, instead of the default 0 of searchNumber, which is no
        // value of the enumeration.
        group->type = DbAlbumGroupPrimaryType(type.isEmpty() ? 11 : searchNumber(element, QStringLiteral("t")));
        // Splitting an empty attribute gives one empty part, which fails the conversion and adds
        // nothing. "1,x,6" gives Compilation and Live.
        for (QString const& part : element.attribute(QStringLiteral("ct")).split(QLatin1Char(','))) {
            bool ok = false;
            int const contentType = part.toInt(&ok, 10);
            if (ok)
                group->contentTypes << DbAlbumGroupContentType(contentType);
        }
        group->status = DbAlbumStatus(searchNumber(element, QStringLiteral("s")));
        group->firstReleaseDate = PartialDateTime(element.attribute(QStringLiteral("y")), DateTimeTagItem::dataDateFormat);
        for (QString const& part : element.attribute(QStringLiteral("ai")).split(QLatin1Char(','))) {
            bool ok = false;
            int const id = part.toInt(&ok, 10);
            // Ids without an artist in this answer are dropped: "3,9" links only artist 3 if 9 was
            // not sent.
            if (DbArtist* const artist = ok ? artistsById.value(id) : nullptr)
                group->artists << artist;
        }
        albumGroups << group;
        if (progress)
            progress->increaseCurrentValue();
    }
}

// --- ManualImageLookupApiResult --------------------------------------------------------------

int ManualImageLookupApiResult::downloadedImageCount() const
{
    int count = 0;
    for (ResultEntry const& entry : entries) {
        if (!entry.codedImage.data().isEmpty())
            ++count;
    }
    return count;
}

// Does nothing for an index out of range or an entry that already has its picture, so it can be
// called repeatedly. If the download throws, the entry stays without picture and can be tried
// again.
void ManualImageLookupApiResult::downloadImage_E(int index)
{
    if (index < 0 || index >= entries.size() || !entries.at(index).codedImage.data().isEmpty())
        return;
    int side = Settings::intValue(ImageHandler::preferredArtworkSizeSetting);
    // A setting below 1 means no wished size, passed on as -1 for both sides.
    if (side < 1)
        side = -1;
    ResultEntry& entry = entries[index];
    CodedImage picture = entry.image.download_E(QSize(side, side));
    if (!picture.data().isEmpty() && Settings::boolValue(ImageHandler::reprocessDownloadedArtworkSetting))
        picture = ImageHandler::processArtworkImage(picture);
    // Stored only after download and processing are done, so the entry never holds the unprocessed
    // picture when processing is switched on.
    entry.codedImage = picture;
}

void ManualImageLookupApiResult::clear()
{
    tooManyResults = false;
    entries.clear();
    undownloadableCount = 0;
}

// --- ManualImageLookupApiCall ----------------------------------------------------------------

ManualImageLookupApiCall::ManualImageLookupApiCall(QString const& artistText, QString const& releaseText,
                                                   QString const& titleText, QObject* parent)
    : ServerApiCall(commandIdentifier, parent)
    , artistText(artistText)
    , releaseText(releaseText)
    , titleText(titleText)
{
    writeSearchTexts_E(requestDataElement(), artistText, releaseText, titleText);
}

void ManualImageLookupApiCall::execute_E(CombinedProgressObject* progress)
{
    result.clear();
    SearchProgress parts(progress);
    executeHelper_E(parts.transfer, timeoutMs);
    // Downloads start only if there are entries. They get the caller's progress to notice a cancel
    // and the linear half to count on.
    if (readEntries())
        downloadEntries(progress, parts.linear);
    parts.finish();
}

// Returns whether there is anything to download: false for too many results as well as for none.
// The entries start without pictures.
bool ManualImageLookupApiCall::readEntries()
{
    result.clear();
    QDomElement const data = responseDataElement();
    if (isTooManyResults(data)) {
        result.tooManyResults = true;
        return false;
    }
    for (QDomElement element = data.firstChildElement(QStringLiteral("a")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("a")))
        result.entries << ManualImageLookupApiResult::ResultEntry{readArtworkElement(element), CodedImage()};
    return !result.entries.isEmpty();
}

// Makes up to two passes over the entries, the marked ones first. Failures of single downloads are
// swallowed, so the outcome shows in the result and not as an exception.
void ManualImageLookupApiCall::downloadEntries(CombinedProgressObject const* progress, LinearProgressObject* linear)
{
    // A canceled search stops before its next download rather than running on through every image,
    // each of which may take the transfer's whole time limit.
    bool canceled = false;
    // The flag is shared by reference, so a cancel in the first pass also keeps the second from
    // starting.
    auto const downloadPass = [&](bool marked) {
        for (int i = 0; i < result.entries.size() && !canceled; ++i) {
            if (result.entries.at(i).image.downloadFirst != marked)
                continue;
            if (progress && progress->isCanceled()) {
                canceled = true;
                break;
            }
            bool downloaded = true;
            try {
                result.downloadImage_E(i);
            } catch (Exception const&) {
                // Logged where it was made; the entry stays without picture.
                downloaded = false;
            }
            // A marked entry whose download throws does not advance the count, because the second
            // pass goes on from the same counter. With 10 entries, 3 of them marked and all
            // failing this way, it still stands at 0 when the target becomes 7. In the second pass
            // failures count too, so that the target is reached.
            if (linear && (downloaded || !marked))
                linear->increaseCurrentValue();
        }
    };

    int marked = 0;
    for (ManualImageLookupApiResult::ResultEntry const& entry : qAsConst(result.entries)) {
        if (entry.image.downloadFirst)
            ++marked;
    }
    if (linear)
        linear->setTargetValue(marked);
    downloadPass(true);
    // One picture from the marked entries is enough. The others stay in the result without
    // pictures, and downloadImage_E can still fetch them one by one.
    if (result.downloadedImageCount() > 0)
        return;
    if (!canceled) {
        if (linear)
            linear->setTargetValue(result.entries.size() - marked);
        downloadPass(false);
    }
    if (result.downloadedImageCount() == 0) {
        // Taken before clear, which empties the entries and also resets undownloadableCount; for
        // the same reason the count is set afterwards. A canceled search without pictures ends
        // with an empty result and a count of 0.
        int const found = result.entries.size();
        result.clear();
        // The search found covers, their websites did not give them: not the same as no result.
        if (!canceled)
            result.undownloadableCount = found;
    }
}
