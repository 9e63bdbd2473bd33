#pragma once

// The columns the tests of the data model and of the file table use most. Tests name them with
// using-declarations rather than defining their own: the files of one test area may be compiled
// as one translation unit.

#include "app/model/ModelDataType.h"

namespace ModelColumns {

inline ModelDataType const title = ModelDataType::tagItem(int(TagItemType::Title));
inline ModelDataType const artist = ModelDataType::tagItem(int(TagItemType::Artist));
inline ModelDataType const album = ModelDataType::tagItem(int(TagItemType::Album));
inline ModelDataType const trackNumber = ModelDataType::tagItem(int(TagItemType::TrackNumber));
inline ModelDataType const cover = ModelDataType::tagItem(int(TagItemType::Artwork));
inline ModelDataType const fileName = ModelDataType::fileAttribute(int(FileAttributeType::FileName));
inline ModelDataType const fileSize = ModelDataType::fileAttribute(int(FileAttributeType::FileSize));

} // namespace ModelColumns
