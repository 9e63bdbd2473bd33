#include "fuzz/FuzzTarget.h"

#include "app/model/AudioFile.h"
#include "app/script/TsExpression.h"
#include "app/script/TsParser.h"
#include "app/script/TsVariable.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/image/CodedImage.h"
#include "quillkit/model/ArtworkTagItem.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QBuffer>
#include <QtCore/QObject>
#include <QtGui/QImage>

namespace {

QByteArray const& pictureBytes()
{
    static QByteArray const bytes = [] {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    }();
    return bytes;
}

// A file that exists only in memory: its path names nothing on disk.
AudioFile* taggedFile(QObject* parent)
{
    auto* file = new AudioFile(QStringLiteral("/nonexistent/fuzz/Band - 01 Song.mp3"), parent);
    auto* tag = new AudioTag(file);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("Band/..\\Other"), 0);
    tag->setTagValue(TagItemType::Artist, QStringLiteral("Second"), 1);
    tag->setTagValue(TagItemType::Album, QStringLiteral(".."), 0);
    tag->setTagValue(TagItemType::Title, QStringLiteral("C:\\x"), 0);
    tag->setTagValue(TagItemType::TrackNumber, 7, 0);
    tag->setTagValue(TagItemType::DiscCount, 2, 0);
    tag->setTagValue(TagItemType::DiscNumber, 1, 0);
    tag->setTagValue(TagItemType::Rating, 0.75, 0);
    tag->setTagValue(TagItemType::ReleaseDate, QVariant::fromValue(PartialDateTime(QStringLiteral("1999-05"),
                                                                                   QStringLiteral("yyyy-MM"))), 0);
    tag->appendTagItem(new ArtworkTagItem(CodedImage(pictureBytes()), ArtworkTagType::FrontCover, QString(), tag));
    file->setTag(tag, AudioTagType::All);
    return file;
}

} // namespace

// A tag script as the user types it: parsed, and when it parses evaluated in both contexts for a
// file with tags and artwork and one without tags, and the result trimmed as a name and a path.
BRINDLE_FUZZ_TARGET(tagscript)
{
    QObject owner;
    static AudioFile* const tagged = taggedFile(nullptr);
    static AudioFile* const untagged = new AudioFile(QStringLiteral("/nonexistent/fuzz/untagged.flac"));
    TsVariable::_counterHash.clear();

    TsExpression* root = TsParser::parseFormatString_E(QString::fromUtf8(data), &owner);
    for (AudioFile const* file : {tagged, untagged}) {
        for (auto context : {TsExpression::PlainContext, TsExpression::FileNameContext}) {
            QString const text = TsExpression::displayText(root->evaluate(file, context));
            TsExpression::trimmed(text, context == TsExpression::FileNameContext);
        }
    }
}
