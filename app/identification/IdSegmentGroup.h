#pragma once

#include "app/identification/IdArtistName.h"
#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class IdSegment;

// The segments of one file that carry the same field (the artist in a folder name, the file name
// and the artist tag). Its score is the sum of its members' scores, one point for each member
// beyond the first, and an adjustment. The segments are not owned; the QObject parent is the file.
class IdSegmentGroup : public QObject
{
    Q_OBJECT

public:
    explicit IdSegmentGroup(QObject* parent);

    void addSegment(IdSegment* segment);
    // The largest cardinality among the members; 0 for an empty group.
    int cardinality() const;
    bool isPossibleTitle() const;
    bool processForPossibleTitle() const;
    void reComputeInterpretation() const;
    int interpretationValue(IdSegmentInterpretation interpretation) const;
    // Whether the segment may join: it has a word beside its version notes, its scores do not
    // conflict with the group's, it comes from a place the group does not hold yet, and its text
    // is close to every member's.
    bool canAddSegment(IdSegment* segment, bool strict) const;
    // Joins the group that continues this one in the same strings; false, and nothing changed,
    // when a gate fails.
    bool append(IdSegmentGroup const* other);
    // Rebuilds text, version kinds and texts and the artist name when they are stale.
    void updateStrings() const;
    QString stringData() const;
    bool isRelated(QString const& text) const;
    // With every: whether all members (none for an empty group) come from strings of the type;
    // without: whether one does.
    bool hasStringType(IdStringType type, bool every) const;

    // Whether the text only adds a part in brackets (a note such as '[FLAC]' or '(Remastered)') to
    // the other: the part before one of its opening brackets has the other's index string.
    static bool addsBracketedPart(QString const& text, QString const& other);
    // A group text as it is shown: delimiters trimmed, brackets around everything or nothing
    // dropped, unclosed ones closed, stray closing ones dropped, double blanks made single.
    static QString cleanText(QString const& text);

    void markInterpretationStale() const { interpretationUpToDate = false; }
    void markStringsStale() const { stringsUpToDate = false; }

    QList<IdSegment*> segments;
    IdSegmentGroup const* mergedGroup = nullptr;
    mutable QString text;
    mutable QSet<IdVersionType> versionTypes;
    mutable QMap<IdVersionType, QString> versionTexts;
    mutable IdArtistName artistName;
    mutable bool stringsUpToDate = true;
    mutable QMap<IdSegmentInterpretation, int> interpretationSums;
    mutable int defaultValueSum = 0;
    QMap<IdSegmentInterpretation, int> interpretationAdjustments;
    mutable bool interpretationUpToDate = true;

    // One segment's regular-word span while append() pairs the segments of two groups.
    struct SegmentMappingStatus {
        int first = -1;
        int last = -1;
        bool paired = false;
    };

private:
    QList<IdSegment*> chainSegments() const;
    QList<IdSegmentGroup const*> chain() const;
    // The version kinds of all the chain's segments, each segment's version notes worked out
    // again for them, and the longest text of each kind.
    void updateVersionTexts(QList<IdSegment*> const& all) const;
    // The segment whose string gives the group's text: of those that others are truncations of
    // (else of all), with the tag's spellings they lack letters of, the first from a tag, else from
    // a file name, else from folder names; null when there is none.
    IdSegment* representativeSegment() const;
};
