#include "fuzz/FuzzTarget.h"

#include "basalkit/image/CodedImage.h"
#include "basalkit/io/MemoryStream.h"
#include "basalkit/messages/Exception.h"
#include "quillkit/model/AudioStream.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QObject>

namespace {

// Runs one operation, letting only Exception end it.
template <typename F>
void attempt(F&& operation)
{
    try {
        operation();
    } catch (Exception const&) {
    }
}

AudioTaggingOptions options()
{
    AudioTaggingOptions result;
    result.updateTaggingDate = false;
    return result;
}

} // namespace

// The whole way a file takes through the library: the first byte picks a record of the stream
// type registry, the rest is the file. Its tags are read into the combined tag, its attributes
// read, the combined tag (with a new title) saved in the formats of the stream type, the result
// read again, and the tags deleted.
BRINDLE_FUZZ_TARGET(audiostream)
{
    if (data.isEmpty())
        return;
    QList<AudioStream::Description> const& records = AudioStream::streamDescriptions();
    AudioStream::Description const* record = &records.at(int(static_cast<unsigned char>(data.at(0))) % records.size());

    auto* memory = new MemoryStream(data.mid(1), QIODevice::ReadWrite);
    AudioStream stream(memory, record, nullptr);
    stream.setOptions(options());
    attempt([&] { stream.readTag_E(); });
    attempt([&] { stream.attributes_E(); });

    AudioTag* tag = stream.tag(AudioTagType::All);
    if (!tag) {
        tag = new AudioTag();
        stream.setTag(tag, AudioTagType::All);
    }
    tag->setTagItem(new TitleTagItem(QStringLiteral("Harbour Lights")), 0);
    attempt([&] { stream.saveTag_E(); });

    QByteArray saved;
    attempt([&] { saved = memory->data_E(); });
    AudioStream again(new MemoryStream(saved, QIODevice::ReadWrite), record, nullptr);
    again.setOptions(options());
    attempt([&] { again.readTag_E(); });
    if (AudioTag* read = again.tag(AudioTagType::All)) {
        for (TagItemType type : read->tagItemGroups().keys())
            read->removeTagItems(type);
    }
    attempt([&] { again.saveTag_E(); });
    attempt([&] { again.readTag_E(); });
    CodedImage::purgeStaticCache();
}
