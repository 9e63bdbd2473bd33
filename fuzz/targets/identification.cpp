#include "fuzz/FuzzTarget.h"

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdGroupingHandler.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdSegmentHandler.h"
#include "app/identification/IdStringHandler.h"
#include "app/model/AudioFile.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <cstdlib>

// The word lists of the text analysis are resources of the application library.
static void initIdentificationResources()
{
    static bool const done = [] {
        Q_INIT_RESOURCE(brindletune_app);
        return true;
    }();
    Q_UNUSED(done)
}

namespace {

// The input's path below a folder that does not exist: its parts, without "." and "..".
QString fuzzedPath(QString const& text)
{
    QStringList parts;
    for (QString const& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts << part;
    }
    return QStringLiteral("/nonexistent-identification/") + parts.join(QLatin1Char('/'));
}

} // namespace

// The files of one folder as the automatic tagger sees them, one line each:
// "path<TAB>artist<TAB>album<TAB>title<TAB>track<TAB>disc<TAB>date" (later fields may be left
// out; a line without a tab has no tag). They are grouped and segmented as one folder; every
// segment must hold a regular word.
BRINDLE_FUZZ_TARGET(identification)
{
    initIdentificationResources();
    QObject owner;
    QList<IdAudioFile*> files;
    QStringList const lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size() && i < 24; ++i) {
        QStringList const fields = lines.at(i).split(QLatin1Char('\t'));
        auto* audio = new AudioFile(fuzzedPath(fields.at(0)), &owner);
        if (fields.size() > 1) {
            auto* tag = new AudioTag();
            TagItemType const texts[] = {TagItemType::Artist, TagItemType::Album, TagItemType::Title};
            for (int k = 0; k < 3 && k + 1 < fields.size(); ++k) {
                if (!fields.at(k + 1).isEmpty())
                    tag->setTagValue(texts[k], fields.at(k + 1), 0);
            }
            if (fields.size() > 4 && !fields.at(4).isEmpty())
                tag->setTagValue(TagItemType::TrackNumber, fields.at(4).toInt(), 0);
            if (fields.size() > 5 && !fields.at(5).isEmpty())
                tag->setTagValue(TagItemType::DiscNumber, fields.at(5).toInt(), 0);
            if (fields.size() > 6 && !fields.at(6).isEmpty())
                tag->setTagValue(TagItemType::ReleaseDate, fields.at(6), 0);
            audio->setTag(tag, AudioTagType::All);
        }
        files << new IdAudioFile(audio, &owner);
    }
    IdSegmentHandler::findSegments(files, IdGroupingHandler::findGroups(files, &owner));
    for (IdAudioFile const* file : files) {
        for (IdSegment const* segment : file->segments) {
            if (segment->words.isEmpty() || !segment->hasRegularWord())
                std::abort();
            IdStringHandler::trimSectionDelimiters(segment->stringData());
        }
    }
}
