#include "app/dbtagger/DbTaggerLookupCalls.h"

#include "app/model/ImageHandler.h"
#include "app/server/DbRecords.h"
#include "app/server/ServerApi.h"
#include "app/server/TrackLookupApiCall.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "basalkit/messages/Exception.h"
#include "basalkit/xml/Settings.h"

namespace {

[[noreturn]] void unavailable_E(char const* command)
{
    throw Exception(0xe998cb2c, {QString::fromLatin1(command), QStringLiteral("not available")});
}

} // namespace

void DbTaggerLookupCalls::searchReleases_E(QString const&, QString const&, QString const&, CombinedProgressObject*,
                                           QObject*, bool&, QList<DbArtist*>&, QList<DbAlbumGroup*>&)
{
    ServerApi::instance();
    unavailable_E("267fd81c");
}

void DbTaggerLookupCalls::searchCovers_E(QString const&, QString const&, QString const&, CombinedProgressObject*,
                                         bool&, QList<DbTaggerCover>&)
{
    ServerApi::instance();
    unavailable_E("75e5f6f5");
}

void DbTaggerLookupCalls::downloadCover_E(DbTaggerCover& cover)
{
    if (!cover.picture.data().isEmpty())
        return;
    int const size = Settings::intValue(ImageHandler::preferredArtworkSizeSetting);
    CodedImage picture = cover.image.download_E(size < 1 ? QSize(-1, -1) : QSize(size, size));
    if (!picture.data().isEmpty() && Settings::boolValue(ImageHandler::reprocessDownloadedArtworkSetting))
        picture = ImageHandler::processArtworkImage(picture);
    cover.picture = picture;
}

bool DbTaggerLookupCalls::lookupReleaseGroup(DbAlbumGroup*)
{
    try {
        ServerApi::instance();
        unavailable_E("b38ea9cf");
    } catch (Exception const&) {
        return false;
    }
}

void DbTaggerLookupCalls::fillTrackTags_E(QMultiMap<int, AudioTag*> const& tags)
{
    QObject scratch;
    ServerApi::instance();
    auto* call = new TrackLookupApiCall(&scratch);
    // Each track once, also when several files hold it.
    call->trackIds = tags.uniqueKeys();
    call->writeTrackIds_E();
    call->execute_E(nullptr);
    bool const download = Settings::boolValue(ImageHandler::downloadArtworkSetting);
    QMap<TagItemType, QList<TagItem*>> const release = call->readReleaseMetadata(download, &scratch);
    for (TrackLookupApiCall::TrackElement const& track : call->trackElements()) {
        for (AudioTag* tag : tags.values(track.id))
            call->readMetadataElements(track.element, release, download, tag);
    }
}
