#include "quillkit/model/AudioTag.h"

#include "basalkit/progress/ThreadUtil.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TagItemType const artistType = TagItemType::Artist;
TagItemDataType const stringDataType = TagItemDataType::String;
int const maximumTruncationGroupSize = 100;

// Writes a text straight into a string item, past any setValue of its class. Cleaning tidies
// the stored text only and must not run the conversions a kind may apply to new values.
class StoredText : public StringTagItem
{
public:
    static void set(StringTagItem* item, QString const& text) { item->*(&StoredText::_value) = text; }
};

// The item as a text item when its value kind is text.
StringTagItem const* asString(TagItem const* item)
{
    return item->dataType() == stringDataType ? dynamic_cast<StringTagItem const*>(item) : nullptr;
}

QString textOf(TagItem const* item)
{
    return item->toString(QString());
}

bool isIdentifierType(TagItemType type)
{
    switch (type) {
    case TagItemType::AlbumArtistMbid:
    case TagItemType::AlbumMbid:
    case TagItemType::ArtistMbid:
    case TagItemType::OriginalAlbumMbid:
    case TagItemType::OriginalArtistMbid:
    case TagItemType::RecordingMbid:
    case TagItemType::ReleaseGroupMbid:
    case TagItemType::TrackMbid:
    case TagItemType::WorkMbid:
        return true;
    default:
        return false;
    }
}

// Whether two string items of one type are the same field of their tag apart from their texts:
// true for the plain kinds, and for records (comments, user-defined and unknown fields) only when
// their descriptions, keys and the like agree. Cleaning compares texts of one field only, never
// the values of two distinct fields.
bool isSameField(TagItem const* a, TagItem const* b)
{
    StringTagItem const* text = asString(a);
    if (a->type() != b->type() || !text || !asString(b))
        return false;
    std::unique_ptr<TagItem> probe(b->clone(nullptr));
    StoredText::set(static_cast<StringTagItem*>(probe.get()), text->value());
    return a->isEqual(probe.get());
}

} // namespace

AudioTag::AudioTag(QObject* parent)
    : QObject(parent)
{
}

void AudioTag::adopt(QObject* object)
{
    ThreadUtil::setParent(object, this);
}

void AudioTag::setInfo(TagInfo* info)
{
    if (info == _info)
        return;
    if (_info)
        ThreadUtil::deleteNow(_info);
    _info = info;
    if (_info)
        adopt(_info);
}

int AudioTag::tagItemCount(TagItemType type) const
{
    auto const ofType = [type](TagItem* item) { return item->type() == type; };
    return int(std::count_if(_tagItems.cbegin(), _tagItems.cend(), ofType));
}

bool AudioTag::contains(TagItemType type) const
{
    auto const ofType = [type](TagItem* item) { return item->type() == type; };
    return std::any_of(_tagItems.cbegin(), _tagItems.cend(), ofType);
}

QList<TagItem*> AudioTag::tagItems(TagItemType type) const
{
    QList<TagItem*> result;
    for (TagItem* item : _tagItems) {
        if (item->type() == type)
            result.append(item);
    }
    return result;
}

TagItem* AudioTag::tagItem(TagItemType type, int index) const
{
    if (index < 0)
        return nullptr;
    for (TagItem* item : _tagItems) {
        if (item->type() == type && index-- == 0)
            return item;
    }
    return nullptr;
}

QString AudioTag::tagString(TagItemType type, int index, QString const& format) const
{
    TagItem const* item = tagItem(type, index);
    return item ? item->toString(format) : QString();
}

QStringList AudioTag::tagStrings(TagItemType type, QString const& format) const
{
    QStringList result;
    for (TagItem* item : _tagItems) {
        if (item->type() == type)
            result.append(item->toString(format));
    }
    return result;
}

QList<QVariant> AudioTag::tagValues(TagItemType type) const
{
    QList<QVariant> result;
    for (TagItem* item : _tagItems) {
        if (item->type() == type)
            result.append(item->toVariant());
    }
    return result;
}

QMap<TagItemType, QList<TagItem*>> AudioTag::tagItemGroups() const
{
    QMap<TagItemType, QList<TagItem*>> groups;
    for (TagItem* item : _tagItems)
        groups[item->type()].append(item);
    return groups;
}

QList<ArtworkTagItem*> AudioTag::artworkTagItems(ArtworkTagType type) const
{
    QList<ArtworkTagItem*> result;
    for (TagItem* item : _tagItems) {
        if (item->type() != TagItemType::Artwork)
            continue;
        auto* artwork = static_cast<ArtworkTagItem*>(item);
        if (artwork->artworkType == type)
            result.append(artwork);
    }
    return result;
}

QList<ArtworkTagType> AudioTag::artworkTypes() const
{
    QList<ArtworkTagType> result;
    for (TagItem* item : _tagItems) {
        if (item->type() != TagItemType::Artwork)
            continue;
        ArtworkTagType const type = static_cast<ArtworkTagItem*>(item)->artworkType;
        if (!result.contains(type))
            result.append(type);
    }
    return result;
}

QStringList AudioTag::obtainNumberStrings(TagItemType numberType, TagItemType countType) const
{
    QList<TagItem*> const numbers = tagItems(numberType);
    QList<TagItem*> const counts = tagItems(countType);
    QStringList result;
    for (int i = 0; i < numbers.size(); ++i) {
        if (i < counts.size())
            result.append(QStringLiteral("%1/%2").arg(textOf(numbers[i]), textOf(counts[i])));
        else
            result.append(textOf(numbers[i]));
    }
    return result;
}

QList<TagItem*> AudioTag::singleArtistTagItems() const
{
    QList<TagItem*> artists = tagItems(artistType);
    if (reorderMultipleArtistTagItems(artists))
        artists.removeFirst();
    return artists;
}

AudioTag* AudioTag::clone(QObject* parent) const
{
    // Built without a parent and handed over at the end, so that a copy made for a parent in
    // another thread moves there with all its items.
    auto* copy = new AudioTag(nullptr);
    if (_info)
        copy->setInfo(_info->clone(nullptr));
    for (TagItem* item : _tagItems)
        copy->appendTagItem(item->clone(nullptr));
    if (parent)
        ThreadUtil::setParent(copy, parent);
    return copy;
}

QSet<TagItemType> AudioTag::differentTagItemTypes(AudioTag const* a, AudioTag const* b)
{
    // Both item lists ordered by type, each type's items in tag order; then one walk over both.
    // The change tracker and every tag update compare whole tags of thousands of files, so this
    // allocates two small arrays and nothing else.
    auto const sorted = [](AudioTag const* tag) {
        std::vector<TagItem const*> items;
        if (tag) {
            items.assign(tag->_tagItems.constBegin(), tag->_tagItems.constEnd());
            std::stable_sort(items.begin(), items.end(),
                             [](TagItem const* x, TagItem const* y) { return x->type() < y->type(); });
        }
        return items;
    };
    std::vector<TagItem const*> const x = sorted(a);
    std::vector<TagItem const*> const y = sorted(b);
    QSet<TagItemType> result;
    size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        bool const fromX = j == y.size() || (i < x.size() && x[i]->type() < y[j]->type());
        TagItemType const type = fromX ? x[i]->type() : y[j]->type();
        size_t const startX = i, startY = j;
        while (i < x.size() && x[i]->type() == type)
            ++i;
        while (j < y.size() && y[j]->type() == type)
            ++j;
        bool same = i - startX == j - startY;
        for (size_t k = 0; same && k < i - startX; ++k)
            same = x[startX + k]->isEqual(y[startY + k]);
        if (!same)
            result.insert(type);
    }
    return result;
}

void AudioTag::appendTagItem(TagItem* item)
{
    adopt(item);
    _tagItems.append(item);
}

void AudioTag::appendNumberString(QString const& text, TagItemType numberType, TagItemType countType)
{
    int separator = text.indexOf(QLatin1Char('/'));
    if (separator < 0)
        separator = text.indexOf(QLatin1Char('\\'));

    bool hasNumber = false;
    bool hasCount = false;
    int number = 0;
    int count = 0;
    if (separator >= 0) {
        bool nOk = false;
        bool mOk = false;
        int const n = text.left(separator).trimmed().toInt(&nOk, 10);
        int const m = text.mid(separator + 1).trimmed().toInt(&mOk, 10);
        // A count of 0 or below says that the count is not known ("5/0"): the text before the
        // separator is the number then, never the count.
        if (nOk && mOk && m > 0) {
            hasNumber = hasCount = true;
            number = std::min(n, m);
            count = std::max(n, m);
        } else if (nOk) {
            hasNumber = true;
            number = n;
        } else if (mOk) {
            hasNumber = true;
            number = m;
        }
    } else {
        number = text.trimmed().toInt(&hasNumber, 10);
    }

    QObject scratch;
    auto const append = [this, &scratch](TagItemType type, int value) {
        TagItem* item = TagItem::create(type, &scratch);
        if (item && item->setValue(QVariant(value)))
            appendTagItem(item);
    };
    if (hasNumber)
        append(numberType, number);
    if (hasCount)
        append(countType, count);
}

void AudioTag::setTagItems(TagItemType type, QList<TagItem*> const& items)
{
    for (int i = _tagItems.size() - 1; i >= 0; --i) {
        TagItem* item = _tagItems[i];
        if (item->type() != type)
            continue;
        _tagItems.removeAt(i);
        if (!items.contains(item))
            ThreadUtil::deleteNow(item);
    }
    for (TagItem* item : items)
        appendTagItem(item);
}

int AudioTag::setTagItem(TagItem* item, int index)
{
    int count = 0;
    for (int i = 0; i < _tagItems.size(); ++i) {
        if (_tagItems[i]->type() != item->type())
            continue;
        if (count == index && index >= 0) {
            if (_tagItems[i] != item) {
                ThreadUtil::deleteNow(_tagItems[i]);
                adopt(item);
                _tagItems[i] = item;
            }
            return index;
        }
        ++count;
    }
    appendTagItem(item);
    return count;
}

int AudioTag::setTagValue(TagItemType type, QVariant const& value, int index)
{
    QObject scratch;
    TagItem* item = TagItem::create(type, &scratch);
    if (!item || !item->setValue(value))
        return -1;
    return setTagItem(item, index);
}

bool AudioTag::setTagValues(TagItemType type, QList<QVariant> const& values, bool allOrNothing)
{
    QObject scratch;
    QList<TagItem*> items;
    for (QVariant const& value : values) {
        TagItem* item = TagItem::create(type, &scratch);
        if (item && item->setValue(value))
            items.append(item);
        else if (allOrNothing || !item)
            return false;
    }
    setTagItems(type, items);
    return true;
}

void AudioTag::removeTagItems(TagItemType type)
{
    setTagItems(type, {});
}

void AudioTag::takeTagItemsFrom(AudioTag* other)
{
    if (!other || other == this)
        return;
    QList<TagItem*> const items = other->_tagItems;
    other->_tagItems.clear();
    for (TagItem* item : items)
        appendTagItem(item);
}

void AudioTag::removeDuplicateTagItems()
{
    QHash<QString, QList<TagItem*>> kept;
    QList<TagItem*> result;
    result.reserve(_tagItems.size());
    for (TagItem* item : qAsConst(_tagItems)) {
        QString const key = QStringLiteral("%1.%2").arg(static_cast<int>(item->type())).arg(textOf(item));
        QList<TagItem*>& sameKey = kept[key];
        bool const duplicate =
            std::any_of(sameKey.cbegin(), sameKey.cend(), [item](TagItem* k) { return item->isEqual(k); });
        if (duplicate) {
            ThreadUtil::deleteNow(item);
        } else {
            sameKey.append(item);
            result.append(item);
        }
    }
    _tagItems = result;
}

bool AudioTag::reorderMultipleArtistTagItems(QList<TagItem*>& items)
{
    if (items.size() < 2)
        return false;
    for (int candidate = 0; candidate < items.size(); ++candidate) {
        QString const combined = textOf(items[candidate]);
        // (position in the combined text, index in the list) of every other item
        QList<QPair<int, int>> positions;
        bool found = true;
        for (int i = 0; i < items.size() && found; ++i) {
            if (i == candidate)
                continue;
            int const position = combined.indexOf(textOf(items[i]).trimmed(), 0, Qt::CaseSensitive);
            if (position < 0)
                found = false;
            else
                positions.append({position, i});
        }
        if (!found)
            continue;
        std::sort(positions.begin(), positions.end());
        QList<TagItem*> reordered{items[candidate]};
        for (auto const& position : qAsConst(positions))
            reordered.append(items[position.second]);
        items = reordered;
        return true;
    }
    return false;
}

void AudioTag::removeMarked(QSet<TagItem*> const& marked)
{
    if (marked.isEmpty())
        return;
    QList<TagItem*> result;
    result.reserve(_tagItems.size() - marked.size());
    for (TagItem* item : qAsConst(_tagItems)) {
        if (marked.contains(item))
            ThreadUtil::deleteNow(item);
        else
            result.append(item);
    }
    _tagItems = result;
}

void AudioTag::clean()
{
    // Texts: trimmed, identifiers without their braces.
    for (TagItem* item : qAsConst(_tagItems)) {
        auto* stringItem = const_cast<StringTagItem*>(asString(item));
        if (!stringItem)
            continue;
        QString text = stringItem->value().trimmed();
        if (isIdentifierType(item->type())) {
            if (text.startsWith(QLatin1Char('{')))
                text.remove(0, 1);
            if (text.endsWith(QLatin1Char('}')))
                text.chop(1);
        }
        if (text != stringItem->value())
            StoredText::set(stringItem, text);
    }

    // Empty items.
    QSet<TagItem*> marked;
    for (TagItem* item : qAsConst(_tagItems)) {
        if (item->isEmpty())
            marked.insert(item);
    }
    removeMarked(marked);

    removeDuplicateTagItems();

    // Near-identical texts of one field: the longest text stays, the earliest among equally long.
    marked.clear();
    QHash<QPair<int, QString>, QList<QList<TagItem*>>> groups;
    for (TagItem* item : qAsConst(_tagItems)) {
        if (!asString(item))
            continue;
        auto const key = qMakePair(static_cast<int>(item->type()), StringUtil::indexString(textOf(item)));
        QList<QList<TagItem*>>& fields = groups[key];
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [item](QList<TagItem*> const& f) { return isSameField(f.first(), item); });
        if (field == fields.end())
            fields.append({item});
        else
            field->append(item);
    }
    for (QList<QList<TagItem*>> const& fields : qAsConst(groups)) {
        for (QList<TagItem*> const& field : fields) {
            TagItem* longest = field.first();
            for (TagItem* item : field) {
                if (textOf(item).size() > textOf(longest).size())
                    longest = item;
            }
            for (TagItem* item : field) {
                if (item != longest)
                    marked.insert(item);
            }
        }
    }
    removeMarked(marked);

    // Truncated copies: of two items that are truncations of each other the later one stays.
    marked.clear();
    QMap<TagItemType, QList<TagItem*>> const byType = tagItemGroups();
    for (QList<TagItem*> const& group : byType) {
        if (group.size() > maximumTruncationGroupSize)
            continue;
        for (TagItem* item : group) {
            bool const isString = asString(item) != nullptr;
            for (TagItem* other : group) {
                if (other == item || marked.contains(other) || !item->isTruncationOf(other))
                    continue;
                if (isString && !isSameField(item, other))
                    continue;
                marked.insert(item);
                break;
            }
        }
    }
    removeMarked(marked);

    // Artists: a combined artist first.
    QList<TagItem*> artists = tagItems(artistType);
    if (reorderMultipleArtistTagItems(artists))
        setTagItems(artistType, artists);
}
