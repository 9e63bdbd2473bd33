#pragma once

#include <QtCore/QObject>

// The segments of one file that carry the same field; their scores are summed.
class IdSegmentGroup : public QObject
{
    Q_OBJECT

public:
    explicit IdSegmentGroup(QObject* parent);

    void markInterpretationStale() const { interpretationUpToDate = false; }

    mutable bool interpretationUpToDate = true;
};
