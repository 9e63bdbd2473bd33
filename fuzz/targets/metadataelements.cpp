#include "fuzz/FuzzTarget.h"

#include "app/server/MetadataApiCall.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/xml/XmlUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/ValueTagItems.h"

namespace {

class FuzzedMetadataCall : public MetadataApiCall
{
public:
    FuzzedMetadataCall() : MetadataApiCall(QStringLiteral("677aff2d")) {}
    void execute_E(CombinedProgressObject*) override {}
};

} // namespace

// Tag values of an answer as they arrive: the data's first element (a group) read as the enclosing
// level, each of its other child elements (files, tracks) as a level that inherits from it, merged
// into a tag that holds dates of its own; then every value read is written back. Pictures are never
// downloaded.
BRINDLE_FUZZ_TARGET(metadataelements)
{
    FuzzedMetadataCall call;
    call.readAnswer_E(data);
    QDomElement const outer = call.responseDataElement().firstChildElement();
    QObject owner;
    QMap<TagItemType, QList<TagItem*>> const group = call.readMetadataElements(outer, false, &owner);
    call.readInheritedMetadataElements(outer, group, &owner);

    AudioTag tag;
    PartialDateTime date;
    date.year = 2001;
    date.month = 5;
    date.day = 3;
    tag.appendTagItem(new ReleaseDateTagItem(date));
    tag.appendTagItem(new TaggingDateTagItem(date));
    for (QDomElement level = outer.firstChildElement(); !level.isNull(); level = level.nextSiblingElement()) {
        if (level.tagName() != QLatin1String("m") && level.tagName() != QLatin1String("x"))
            call.readMetadataElements(level, group, false, &tag);
    }

    QDomDocument document = XmlUtil::createDocument(QStringLiteral("g"), QString(), QString());
    QDomElement written = document.documentElement();
    for (auto i = group.constBegin(); i != group.constEnd(); ++i) {
        QList<QVariant> values;
        for (TagItem const* item : i.value())
            values << item->toString(TagItem::dataFormat);
        call.writeMetadataElements_E(written, i.key(), values);
    }
    for (TagItemType const type : tag.tagItemGroups().keys())
        call.writeMetadataElements_E(written, type, tag.tagValues(type));
}
