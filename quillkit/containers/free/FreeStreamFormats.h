#pragma once

#include "quillkit/model/AudioTagType.h"

#include <QtCore/QList>

class ITagIo;

// The tag formats that stand around the raw audio of a free stream, and where each goes: what the
// free-stream container and the manager of its blocks both know.
namespace FreeStreamFormats {

// The order of the formats on each side: before the audio ID3v2, then APE; after it ID3v2, APE,
// Lyrics3 and ID3v1, the very last block of the file.
inline QList<AudioTagType> const prependedTagOrder = {AudioTagType::Id3v2, AudioTagType::Ape};
inline QList<AudioTagType> const appendedTagOrder = {AudioTagType::Id3v2, AudioTagType::Ape, AudioTagType::Lyrics3,
                                                     AudioTagType::Id3v1};
// The order in which a write puts the formats into the file.
inline QList<AudioTagType> const writeOrder = {AudioTagType::Id3v1, AudioTagType::Id3v2, AudioTagType::Lyrics3,
                                               AudioTagType::Ape};

// The format object of a free-stream tag type; null for any other type.
ITagIo const* tagIo(AudioTagType type);

} // namespace FreeStreamFormats
