#include "app/identification/IdSegmentGroup.h"

IdSegmentGroup::IdSegmentGroup(QObject* parent)
    : QObject(parent)
{
}
