/*
 * Holds the scores of one candidate field and answers questions about its words and its string.
 * Scores live in a map with a default for interpretations not stored, so a change to all of them
 * must touch both. Each access that may change a score first marks the segment's group stale,
 * because the group caches sums over its members.
 */
#include "app/identification/IdSegment.h"

#include "app/identification/IdSegmentGroup.h"
#include "app/identification/IdString.h"
#include "basalkit/common/Static.h"

#include <algorithm>

IdSegment::IdSegment(QObject* parent)
    : QObject(parent)
{
}

void IdSegment::markGroupStale() const
{
    if (segmentGroup)
        segmentGroup->markInterpretationStale();
}

// The group is marked stale before the caller writes. A reference kept and written to after the
// group has summed again would go unnoticed, so use it at once. Even a mere read marks the group
// and stores the default.
int& IdSegment::interpretationValue(IdSegmentInterpretation interpretation)
{
    markGroupStale();
    auto it = interpretationValues.find(interpretation);
    if (it == interpretationValues.end())
        it = interpretationValues.insert(interpretation, defaultValue);
    return it.value();
}

void IdSegment::setAllInterpretationValues(int value)
{
    markGroupStale();
    for (int& stored : interpretationValues)
        stored = value;
    defaultValue = value;
}

// With scores 10 and 20 stored and default 0, an amount of 5 gives 15, 25 and 5.
void IdSegment::adjustAllInterpretationValues(int amount)
{
    markGroupStale();
    for (int& stored : interpretationValues)
        stored += amount;
    defaultValue += amount;
}

void IdSegment::setFileInterpretation(IdSegmentInterpretation interpretation)
{
    // A segment whose string belongs to no list has type -1 and is left alone too.
    if (stringType() != IdFileName)
        return;
    fileInterpretation = interpretation;
    fileInterpretationSet = true;
}

QString IdSegment::stringData() const
{
    QString text;
    for (IdWord const* word : words)
        text += word->text;
    return text;
}

int IdSegment::stringIndex() const
{
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? list->strings.indexOf(string) : -1;
}

int IdSegment::stringType() const
{
    IdStringList const* list = string ? string->stringList() : nullptr;
    return list ? int(list->type) : -1;
}

bool IdSegment::hasRegularWord() const
{
    return std::any_of(words.cbegin(), words.cend(), [](IdWord const* w) { return w->isRegular(); });
}

// Together with lastRegularIndex() this lets IdSegmentGroup::append() see whether one segment
// starts right after another in the same string.
int IdSegment::firstRegularIndex() const
{
    for (IdWord const* word : words) {
        if (word->isRegular())
            return word->stringRegularIndex;
    }
    return -1;
}

int IdSegment::lastRegularIndex() const
{
    for (int i = words.size() - 1; i >= 0; --i) {
        if (words.at(i)->isRegular())
            return words.at(i)->stringRegularIndex;
    }
    return -1;
}

// Sort names share the interpretation of the names they sort, so two tag items can lead to one
// interpretation.
QMap<TagItemType, IdSegmentInterpretation> const& IdSegment::segmentInterpretationMap()
{
    return Static::constant([] {
        return QMap<TagItemType, IdSegmentInterpretation>{
            {TagItemType::Artist, IdArtist},           {TagItemType::ArtistSortName, IdArtist},
            {TagItemType::Album, IdAlbum},             {TagItemType::AlbumSortName, IdAlbum},
            {TagItemType::Title, IdTitle},             {TagItemType::TrackNumber, IdTrackNumber},
            {TagItemType::TrackCount, IdTrackCount},   {TagItemType::DiscNumber, IdDiscNumber},
            {TagItemType::DiscCount, IdDiscCount},     {TagItemType::ReleaseDate, IdReleaseDate},
        };
    });
}
