#pragma once

#include "quillkit/containers/asf/AsfStreamIo.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>

class AsfObject;
class AudioTag;
class IoStream;

// Decodes the objects of an ASF header that hold the tag into tag items: the attribute records of
// the Metadata, Metadata Library and Extended Content Description objects (each handed to
// AsfStreamIo::decodeRecord_E), the fixed texts of the Content Description object and the banner
// of the Branding object, and the values of a record by their kind. The stream only names the
// file in warnings.
class AsfTagDecoder
{
public:
    AsfTagDecoder() = delete;

    // The records of a Metadata or Metadata Library body, and of an Extended Content Description
    // body.
    static void decodeLibraryObject_E(IoStream const* stream, AsfObject const* object, AudioTag* tag);
    static void decodeContentDescriptors_E(IoStream const* stream, AsfObject const* object, AudioTag* tag);
    static void decodeContentDescription_E(IoStream const* stream, AsfObject const* object, AudioTag* tag);
    static void decodeBranding_E(IoStream const* stream, AsfObject const* object, AudioTag* tag);
    // The items of a record of each value kind; throw on data that does not decode.
    static void decodeText_E(IoStream const* stream, AsfStreamIo::Record const& record, QString const& key,
                             QString const& text, AudioTag* tag);
    static void decodeBytes_E(IoStream const* stream, AsfStreamIo::Record const& record, QString const& key,
                              AudioTag* tag);
    // False when the key has no integer meaning.
    static bool decodeInteger(QString const& key, quint64 value, AudioTag* tag);
};
