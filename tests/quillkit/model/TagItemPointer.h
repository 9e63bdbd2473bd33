#pragma once

// A tag item in a column of test data. The tests of tag items include this instead of declaring
// the meta type themselves: the files of one test area may be compiled as one translation unit.

#include "quillkit/model/TagItem.h"

#include <QtCore/QMetaType>
#include <memory>

using ItemPointer = std::shared_ptr<TagItem>;

Q_DECLARE_METATYPE(ItemPointer)
