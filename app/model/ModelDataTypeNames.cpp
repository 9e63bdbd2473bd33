/*
 * Builds the tables that turn data types into names and names back into data types. The canonical
 * names come from three constant arrays; lower-casing them gives a second map, and the aliases are
 * resolved against that one to form the map that lookups use. Each step calls the one before it,
 * so no set-up call is needed. The aliases refer to names instead of type numbers, so only the
 * canonical arrays tie a name to a number.
 */
#include "app/model/ModelDataTypeNames.h"

#include "basalkit/common/Static.h"

namespace {

// A name with its type number written out, because the tag item numbers have gaps: 31 is followed
// by 34, and 108 by 120. Going by position would give every entry after the first gap the wrong
// type.
struct NamedType
{
    int type;
    char const* name;
};

// The canonical names: the field's English name in lower camel case.
NamedType const tagItemNames[] = {
    {0, "acoustId"}, {1, "album"}, {2, "albumArtist"}, {3, "albumArtistMbid"}, {4, "albumArtistSortName"},
    {5, "albumMbid"}, {6, "albumSortName"}, {7, "albumWebsiteUrl"}, {8, "albumWikipediaUrl"}, {9, "amazonAsin"},
    {10, "arranger"}, {11, "artist"}, {12, "artistMbid"}, {13, "artistSortName"}, {14, "artistWebsiteUrl"},
    {15, "artistWikipediaUrl"}, {16, "artwork"}, {17, "audioSourceWebsiteUrl"}, {18, "barcode"},
    {19, "beatsPerMinute"}, {20, "catalogNumber"}, {21, "comment"}, {22, "commercialWebsiteUrl"},
    {23, "composer"}, {24, "composerSortName"}, {25, "conductor"}, {26, "copyright"}, {27, "description"},
    {28, "discCount"}, {29, "discIdMusicBrainz"}, {30, "discNumber"}, {31, "discSubtitle"}, {34, "encodedBy"},
    {35, "encoder"}, {36, "encoderSettings"}, {37, "encodingDate"}, {38, "engineer"}, {40, "explicitContent"},
    {42, "fileNameTag"}, {43, "fileOwnerTag"}, {44, "fileSizeTag"}, {45, "fileTypeTag"}, {46, "fingerprint"},
    {47, "gaplessPlayback"}, {48, "genre"}, {49, "grouping"}, {50, "initialKey"}, {51, "involvedPeopleList"},
    {52, "isClassicalMusic"}, {53, "isPodcast"}, {54, "isrc"}, {55, "language"}, {56, "license"},
    {57, "lyricist"}, {58, "lyrics"}, {59, "mediaType"}, {60, "mixDj"}, {61, "mixer"}, {62, "mood"},
    {63, "movementName"}, {64, "movementCount"}, {65, "movementNumber"}, {66, "originalAlbum"},
    {67, "originalAlbumMbid"}, {68, "originalArtist"}, {69, "originalArtistMbid"}, {70, "originalLyricist"},
    {71, "originalReleaseDate"}, {72, "partOfCompilation"}, {73, "paymentWebsiteUrl"},
    {74, "phonographicCopyright"}, {75, "playbackDelay"}, {76, "playCount"}, {77, "playDurationTag"},
    {78, "podcastCategory"}, {79, "podcastGuid"}, {80, "podcastKeywords"}, {81, "podcastUrl"}, {83, "producer"},
    {84, "radioStationName"}, {85, "radioStationOwner"}, {86, "radioStationWebsiteUrl"}, {87, "rating"},
    {88, "recordingDate"}, {89, "recordingLocation"}, {90, "recordingMbid"}, {91, "recordLabel"},
    {92, "recordLabelWebsiteUrl"}, {93, "releaseCountry"}, {94, "releaseDate"}, {95, "releaseGroupMbid"},
    {96, "releaseStatus"}, {97, "releaseType"}, {98, "remixer"}, {99, "script"}, {100, "songWebsiteUrl"},
    {101, "subtitle"}, {102, "synchronizedLyrics"}, {103, "taggingDate"}, {104, "title"}, {105, "titleSortName"},
    {106, "trackCount"}, {107, "trackMbid"}, {108, "trackNumber"}, {120, "userDefinedLink"},
    {121, "userDefinedText"}, {123, "work"}, {124, "workMbid"}, {125, "writer"},
};

// The position is the FileAttributeType value: "fileSuffix" at index 3 belongs to FileSuffix. The
// entries must keep the order of the enumeration.
char const* const fileAttributeNames[] = {
    "filePath", "fileName", "fileNameWithoutSuffix", "fileSuffix", "folderPath", "folderName",
    "parentFolderPath", "parentFolderName", "fileSize", "fileDateCreated", "fileDateModified",
};

// Positions serve as type numbers here too, so "audioSampleRate" is type 3; an insertion in the
// middle would shift every later name.
char const* const audioAttributeNames[] = {
    "audioChannels", "audioBitrate", "audioBitrateType", "audioSampleRate", "audioSampleSize", "playDuration",
    "audioSize", "audioMetaDataSize", "audioContainer", "audioCodec", "audioCodecFullName", "audioIsLossy",
};

// Alias names that equal a canonical name lower-cased; they name the same data type.
char const* const sameAliases[] = {
    "album", "albumartist", "artist", "comment", "composer", "conductor", "copyright", "discnumber", "encodedby",
    "encodersettings", "genre", "grouping", "initialkey", "isrc", "language", "lyricist", "mediatype", "mood",
    "movementname", "podcastcategory", "podcastkeywords", "podcasturl", "subtitle", "title", "work",
};

// The other aliases, each with the canonical name of its data type.
char const* const otherAliases[][2] = {
    {"_bitrate", "audioBitrate"}, {"_codec", "audioCodecFullName"}, {"_directory", "folderName"},
    {"_extension", "fileSuffix"}, {"_file_size_bytes", "fileSize"}, {"_filename", "fileNameWithoutSuffix"},
    {"_filename_ext", "fileName"}, {"_folderpath", "folderPath"}, {"_parent_directory", "parentFolderName"},
    {"_path", "filePath"}, {"_samplerate", "audioSampleRate"}, {"_tag_size", "audioMetaDataSize"},
    {"_total", "trackCount"}, {"_vbr", "audioBitrateType"}, {"albumartistsort", "albumArtistSortName"},
    {"albumsort", "albumSortName"}, {"artistsort", "artistSortName"}, {"bpm", "beatsPerMinute"},
    {"compilation", "partOfCompilation"}, {"composersort", "composerSortName"}, {"contentgroup", "grouping"},
    {"encodingtime", "encodingDate"}, {"fileowner", "fileOwnerTag"}, {"filetype", "fileTypeTag"},
    {"involvedpeople", "involvedPeopleList"}, {"length", "playDurationTag"}, {"mixartist", "remixer"},
    {"movement", "movementNumber"}, {"movementtotal", "movementCount"},
    {"musicbrainz_albumartistid", "albumArtistMbid"}, {"musicbrainz_albumid", "albumMbid"},
    {"musicbrainz_artistid", "artistMbid"}, {"musicbrainz_discid", "discIdMusicBrainz"},
    {"musicbrainz_releasetrackid", "trackMbid"}, {"musicbrainz_trackid", "recordingMbid"},
    {"musicbrainz_workid", "workMbid"}, {"netradioowner", "radioStationOwner"},
    {"netradiostation", "radioStationName"}, {"origalbum", "originalAlbum"}, {"origartist", "originalArtist"},
    {"origfilename", "fileNameTag"}, {"origlyricist", "originalLyricist"}, {"podcast", "isPodcast"},
    {"podcastdesc", "description"}, {"podcastid", "podcastGuid"}, {"publisher", "recordLabel"},
    {"rating mm", "rating"}, {"rating winamp", "rating"}, {"rating wmp", "rating"},
    {"releasetime", "releaseDate"}, {"setsubtitle", "discSubtitle"}, {"showmovement", "isClassicalMusic"},
    {"taggingtime", "taggingDate"}, {"titlesort", "titleSortName"}, {"track", "trackNumber"},
    {"unsyncedlyrics", "lyrics"}, {"www", "userDefinedLink"}, {"wwwartist", "artistWebsiteUrl"},
    {"wwwaudiofile", "songWebsiteUrl"}, {"wwwaudiosource", "audioSourceWebsiteUrl"},
    {"wwwcommercialinfo", "commercialWebsiteUrl"}, {"wwwcopyright", "copyright"},
    {"wwwpayment", "paymentWebsiteUrl"}, {"wwwpublisher", "recordLabelWebsiteUrl"},
    {"wwwradiopage", "radioStationWebsiteUrl"}, {"musicbrainz_releasegroupid", "releaseGroupMbid"},
};

// The canonical names lower-cased, without the aliases: what the aliases are resolved against.
QMap<QString, ModelDataType> const& canonicalLowerCaseNames()
{
    // Kept apart from modelDataTypeForNameMap(), because that one calls addAliasFieldNames(),
    // which reads this map; using the full map here would make building it depend on itself.
    return Static::constant([] {
        QMap<QString, ModelDataType> map;
        QMap<ModelDataType, QString> const& names = ModelDataTypeNames::nameForModelDataTypeMap();
        // Lower-casing must keep the names distinct: two that differ only in case would share a
        // key, and the later data type would replace the earlier.
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            map.insert(it.value().toLower(), it.key());
        return map;
    });
}

} // namespace

QMap<ModelDataType, QString> const& ModelDataTypeNames::nameForModelDataTypeMap()
{
    return Static::constant([] {
        QMap<ModelDataType, QString> map;
        // Numbers without an entry, such as 32, stay out of the map, so a plain value() lookup for
        // them gives an empty name.
        for (NamedType const& entry : tagItemNames)
            map.insert(ModelDataType::tagItem(entry.type), QString::fromLatin1(entry.name));
        // The limit comes from the array itself, 11 here, which has to agree with the count
        // typeCount() gives for file attributes.
        for (int i = 0; i < int(sizeof(fileAttributeNames) / sizeof(*fileAttributeNames)); ++i)
            map.insert(ModelDataType::fileAttribute(i), QString::fromLatin1(fileAttributeNames[i]));
        for (int i = 0; i < int(sizeof(audioAttributeNames) / sizeof(*audioAttributeNames)); ++i)
            map.insert(ModelDataType::audioAttribute(i), QString::fromLatin1(audioAttributeNames[i]));
        return map;
    });
}

QMap<QString, ModelDataType> const& ModelDataTypeNames::modelDataTypeForNameMap()
{
    return Static::constant([] {
        // A copy, since the aliases go into it while canonicalLowerCaseNames() must keep the
        // canonical names alone.
        QMap<QString, ModelDataType> map = canonicalLowerCaseNames();
        addAliasFieldNames(map);
        return map;
    });
}

// Resolves each alias against the canonical names, not against the map it is given, so that map
// may lack them. For example, "bpm" leads to "beatsPerMinute", lower-cased to "beatsperminute",
// which is tag item 19.
void ModelDataTypeNames::addAliasFieldNames(QMap<QString, ModelDataType>& map)
{
    QMap<QString, ModelDataType> const& canonical = canonicalLowerCaseNames();
    // In a map copied from the canonical names these entries write the same value again; they
    // matter for a map that starts without them.
    for (char const* alias : sameAliases)
        map.insert(QString::fromLatin1(alias), canonical.value(QString::fromLatin1(alias)));
    // The second column is in canonical case, hence toLower() before the lookup. It must hold a
    // canonical name: value() answers an unknown one with the invalid data type, which would be
    // inserted silently.
    for (auto const& alias : otherAliases)
        map.insert(QString::fromLatin1(alias[0]), canonical.value(QString::fromLatin1(alias[1]).toLower()));
}

// Lower-cases the text as the keys are. QString::toLower() doesn't depend on the system locale, so
// "ISRC" becomes "isrc" everywhere. "AlbumArtist" gives tag item 2, while " title" with a leading
// space gives the invalid data type.
ModelDataType ModelDataTypeNames::modelDataTypeFromName(QString const& name)
{
    return modelDataTypeForNameMap().value(name.toLower(), ModelDataType());
}
