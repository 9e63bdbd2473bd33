/*
 * Builds the tagging options from the settings and converts the map of written tag types to and
 * from one settings text. That text holds only deviations from the defaults: the writer emits an
 * entry where an update type differs, and the reader lays the entries over a copy of the same
 * defaults. Both directions therefore depend on defaultWrittenTagTypes(), and changing an update
 * type there also changes what an already stored text yields.
 */
#include "quillkit/model/AudioTaggingOptions.h"

#include "basalkit/common/Static.h"
#include "basalkit/xml/Settings.h"
#include "quillkit/model/AudioStream.h"

#include <algorithm>

namespace {

// Base 10 is fixed, so a prefix such as "0x" is refused. On failure the value is overwritten with
// 0, so callers must test the result before using it.
bool parseDecimal(QString const& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

} // namespace

AudioTaggingOptions const& AudioTaggingOptions::defaultOptions()
{
    return Static::constant([] { return AudioTaggingOptions(); });
}

AudioTaggingOptions::WrittenTagTypeMap const& AudioTaggingOptions::defaultWrittenTagTypes()
{
    return Static::constant([] {
        WrittenTagTypeMap map;
        // The bound limits which stream types can be configured at all: a type numbered above 16
        // gets no defaults, so the reader skips its entries and the writer emits none.
        for (int i = 0; i <= 16; ++i) {
            auto const streamType = static_cast<AudioStreamType>(i);
            QList<WrittenTagType> const types = AudioStream::writtenTagTypes(streamType);
            if (!types.isEmpty())
                map.insert(streamType, types);
        }
        return map;
    });
}

AudioTaggingOptions AudioTaggingOptions::readFromSettings(QString const& prefix)
{
    // Joins with a slash, so prefix "a" and name "b" give "a/b". The nested option groups receive
    // such a joined key as their own prefix.
    auto const key = [&prefix](QString const& name) { return prefix + QLatin1Char('/') + name; };

    AudioTaggingOptions options;
    options.writtenTagTypes = readTagTypesFromSettings(key(writtenTagTypesSetting));
    options.updateModificationDate = Settings::boolValue(key(updateModificationDateSetting));
    options.updateTaggingDate = Settings::boolValue(key(updateTaggingDateSetting));
    options.updateWriteProtectedFiles = Settings::boolValue(key(updateWriteProtectedFilesSetting));
    options.multipleArtistsInExtraFieldOnly = Settings::boolValue(key(multipleArtistsInExtraFieldOnlySetting));
    options.aiff = AiffStreamIoOptions::readFromSettings(key(aiffSetting));
    options.asf = AsfStreamIoOptions::readFromSettings(key(asfSetting));
    options.flac = FlacStreamIoOptions::readFromSettings(key(flacSetting));
    options.mp4 = Mp4StreamIoOptions::readFromSettings(key(mp4Setting));
    options.riff = RiffStreamIoOptions::readFromSettings(key(riffSetting));
    options.opus = OpusStreamIoOptions::readFromSettings(key(opusSetting));
    options.speex = SpeexStreamIoOptions::readFromSettings(key(speexSetting));
    options.vorbis = VorbisStreamIoOptions::readFromSettings(key(vorbisSetting));
    options.id3v1 = Id3v1TagIoOptions::readFromSettings(key(id3v1Setting));
    options.id3v2 = Id3v2TagIoOptions::readFromSettings(key(id3v2Setting));
    options.vorbisComment = VorbisCommentTagIoOptions::readFromSettings(key(vorbisCommentSetting));
    return options;
}

AudioTaggingOptions::WrittenTagTypeMap AudioTaggingOptions::readTagTypesFromSettings(QString const& key)
{
    WrittenTagTypeMap map = defaultWrittenTagTypes();
    QString const text = Settings::stringValue(key, 0);
    if (text.isEmpty())
        return map;

    // In "3:5:1" the stream type is 3, the tag type 5 and the update type 1. A malformed entry is
    // skipped alone and the others still apply. Keeping empty parts makes "3::5:1" four pieces,
    // hence refused, instead of passing as "3:5:1".
    for (QString const& entry : text.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        QStringList const pieces = entry.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        int streamType = 0;
        int tagType = 0;
        int updateType = 0;
        if (pieces.size() != 3 || !parseDecimal(pieces[0], &streamType) || !parseDecimal(pieces[1], &tagType)
            || !parseDecimal(pieces[2], &updateType))
            continue;
        // Another number would act as "keep" on a file that has the tag and as "remove" on one
        // that lacks it.
        if (updateType < static_cast<int>(WrittenTagUpdateType::Update)
            || updateType > static_cast<int>(WrittenTagUpdateType::Remove))
            continue;
        // Entries only modify stream and tag types present in the defaults; they never add one. If
        // a pair occurs twice, the later entry wins.
        auto const list = map.find(static_cast<AudioStreamType>(streamType));
        if (list == map.end())
            continue;
        for (WrittenTagType& written : *list) {
            if (written.type == static_cast<AudioTagType>(tagType))
                written.updateType = static_cast<WrittenTagUpdateType>(updateType);
        }
    }
    return map;
}

void AudioTaggingOptions::writeTagTypesToSettings(WrittenTagTypeMap const& map, QString const& key)
{
    WrittenTagTypeMap const& defaults = defaultWrittenTagTypes();
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QList<WrittenTagType> const defaultList = defaults.value(it.key());
        QList<WrittenTagType> sorted = it.value();
        // Sorting by tag type makes the text independent of the list's order, which is not saved.
        std::stable_sort(sorted.begin(), sorted.end(), [](WrittenTagType const& a, WrittenTagType const& b) {
            return static_cast<int>(a.type) < static_cast<int>(b.type);
        });
        for (WrittenTagType const& written : sorted) {
            // A tag type missing from the defaults yields no entry, as the reader could not apply
            // it.
            bool const differs =
                std::any_of(defaultList.cbegin(), defaultList.cend(), [&written](WrittenTagType const& d) {
                    return d.type == written.type && d.updateType != written.updateType;
                });
            if (differs) {
                entries.append(QStringLiteral("%1:%2:%3")
                                   .arg(static_cast<int>(it.key()))
                                   .arg(static_cast<int>(written.type))
                                   .arg(static_cast<int>(written.updateType)));
            }
        }
    }
    // Removing the key also clears deviations saved earlier, so the next read gives the plain
    // defaults.
    if (entries.isEmpty())
        Settings::remove(key);
    else
        Settings::setValue(key, entries.join(QLatin1Char(',')), 0);
}
