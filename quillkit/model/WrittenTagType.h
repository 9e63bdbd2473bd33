#pragma once

#include "quillkit/model/AudioTagType.h"

// What saving does with one tag format of a file.
enum class WrittenTagUpdateType : int {
    Update = 0, // save or update the tag
    Keep = 1,   // keep the tag as it is
    Remove = 2, // remove the tag
};

// One tag format of a stream type's written-tag list and what saving does with it.
struct WrittenTagType
{
    AudioTagType type = AudioTagType::Unknown;
    WrittenTagUpdateType updateType = WrittenTagUpdateType::Update;

    friend bool operator==(WrittenTagType const& a, WrittenTagType const& b)
    {
        return a.type == b.type && a.updateType == b.updateType;
    }
    friend bool operator!=(WrittenTagType const& a, WrittenTagType const& b) { return !(a == b); }
};
