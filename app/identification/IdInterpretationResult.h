#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariant>

class IdSegmentGroup;

// One result of a file: a value for one interpretation and the segment group it was read from.
class IdInterpretationResult : public QObject
{
    Q_OBJECT

public:
    IdInterpretationResult(IdSegmentGroup* group, QVariant const& value, QObject* parent);

    // Null for a value derived from other results (a track count, a disc number). Not owned.
    IdSegmentGroup* segmentGroup = nullptr;
    // An IdArtistName for the artist, an int for the numbers and the date, a text otherwise.
    QVariant value;
};
