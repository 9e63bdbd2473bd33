#pragma once

#include "app/identification/IdArtistName.h"
#include "app/identification/IdTypes.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>

class IdGroup;
class IdSegmentGroup;
class IdString;
class IdVersionItem;
class IdWord;

// One candidate field cut out of one string of a file: consecutive words that the evaluation may
// read as an artist, album, title, number or date, with its score for each interpretation. The
// segment creation sets the fields; the QObject parent is the file.
class IdSegment : public QObject
{
    Q_OBJECT

public:
    explicit IdSegment(QObject* parent);

    // The score of the interpretation, for reading or changing; an interpretation not yet scored
    // is stored with the default value first. Marks the group's sums stale.
    int& interpretationValue(IdSegmentInterpretation interpretation);
    // Every interpretation, stored or not, now scores the value.
    void setAllInterpretationValues(int value);
    // Every interpretation's score, stored or not, moves by the amount.
    void adjustAllInterpretationValues(int amount);
    // Fixes the interpretation of a file-name segment; nothing for any other segment.
    void setFileInterpretation(IdSegmentInterpretation interpretation);

    // The words' texts joined, delimiters included.
    QString stringData() const;
    // The position of the string in its list (0 the nearest folder); -1 without a list.
    int stringIndex() const;
    // The kind of the segment's string; -1 when the string belongs to no list.
    int stringType() const;
    // Whether some word of the segment is regular.
    bool hasRegularWord() const;
    // The string positions of the first and last regular words; -1 without a regular word.
    int firstRegularIndex() const;
    int lastRegularIndex() const;

    // The interpretation of the tag items the automatic lookup reads.
    static QMap<TagItemType, IdSegmentInterpretation> const& segmentInterpretationMap();

    IdString* string = nullptr;
    QList<IdWord*> words;
    IdSegmentGroup* segmentGroup = nullptr;
    IdGroup* wordGroup = nullptr;
    IdSplitType splitType = IdSoftSplit;
    IdSegmentType segmentType = IdPlainText;
    int cardinality = 1;
    // Made from the words; a child of the segment.
    IdVersionItem* versionItem = nullptr;
    // Made from the version item's remaining text.
    IdArtistName artistName;
    QMap<IdSegmentInterpretation, int> interpretationValues;
    // The score of every interpretation not in the map.
    int defaultValue = 0;
    bool fileInterpretationSet = false;
    IdSegmentInterpretation fileInterpretation = IdNoInterpretation;

private:
    void markGroupStale() const;
};
