#pragma once

#include <QtCore/QMap>
#include <QtCore/QVariant>

// The details of one value of an editor beside the value itself.
enum class TagEditorDetail : int {
    Description = 0, // QString: the description or identifier
    Language = 1,    // QString: the ISO 639-2/T code of the language, empty for none
};

using TagEditorDetails = QMap<TagEditorDetail, QVariant>;
