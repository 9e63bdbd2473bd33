/*
 * Works out a rewritten region's padding from byte counts alone.
 */
#include "quillkit/model/TagPadding.h"

qint64 TagPadding::size(qint64 oldSize, qint64 newSize, qint64 preferred, qint64 maximum, qint64 minimum)
{
    qint64 const freed = oldSize - newSize;
    if (freed == 0)
        return 0;
    if (freed > 0 && freed >= minimum && freed <= maximum)
        return freed;
    // Growth ends here too: 100 bytes replaced by 150 make freed -50.
    return preferred;
}
