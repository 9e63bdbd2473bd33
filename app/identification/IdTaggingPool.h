#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

class IdSegmentGroup;

// One tally of votes for a text under one interpretation.
class IdTaggingPoolItemEntry : public QObject
{
    Q_OBJECT

public:
    explicit IdTaggingPoolItemEntry(QObject* parent = nullptr);

    // Votes from groups that scored the interpretation 30 or more, 0 to 29, and below 0.
    int strongCount = 0;
    int weakCount = 0;
    int negativeCount = 0;
    // Whether the group last looked up under the text has a segment outside the folder names.
    bool nonFolderGroup = true;

    // The weak votes, and the negative ones while the text stands outside the folder names.
    int support() const;
    // Whether this tally is strong enough to win over the other (always over none).
    bool canOverrule(IdTaggingPoolItemEntry const* other) const;
};

// The votes of one evaluation run's files for their artist and album texts, keyed by the
// normalised text. It owns every tally.
class IdTaggingPool : public QObject
{
    Q_OBJECT

public:
    // The tallies of one text: as an artist, and under any other interpretation.
    class Item
    {
    public:
        Item() = default;
        // Both tallies made fresh as children of the parent.
        explicit Item(QObject* parent);

        IdTaggingPoolItemEntry* artistEntry = nullptr;
        IdTaggingPoolItemEntry* otherEntry = nullptr;
    };

    explicit IdTaggingPool(QObject* parent = nullptr);

    // The key a group's text votes under: the artist name's index name for the artist, the text's
    // index string for every other interpretation.
    static QString voteKey(IdSegmentGroup const* group, IdSegmentInterpretation interpretation);

    // Counts one vote of the group for the interpretation, by the group's score for it.
    void addEntry(IdSegmentGroup const* group, IdSegmentInterpretation interpretation);
    // The tally of the group's key for the interpretation; null when there is none. Refreshes the
    // tally's non-folder flag from the group.
    IdTaggingPoolItemEntry* itemEntry(IdSegmentGroup const* group, IdSegmentInterpretation interpretation) const;
    // The group with the best tally (most strong votes, then most support; the first of equals),
    // and that tally; groups only of folder names are skipped when nonFolderOnly is set.
    IdSegmentGroup* bestGroup(QList<IdSegmentGroup*> const& groups, IdSegmentInterpretation interpretation,
                              bool nonFolderOnly, IdTaggingPoolItemEntry** entry) const;
    // Raises the group with the best artist tally over the file's own favourite when the votes
    // are strong enough; true when a group was changed.
    bool apply(QList<IdSegmentGroup*> const& groups, IdSegmentInterpretation interpretation, bool nonFolderOnly) const;

    // The adjustment that brings a group's score v to what the votes grant it.
    static int overruleAdjustment(int v, int strongCount, bool folderOnly);

    QMap<QString, Item> items;
};
