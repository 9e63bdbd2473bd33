#include "quillkit/model/AudioTag.h"

#include "basalkit/progress/ThreadUtil.h"
#include "basalkit/text/StringUtil.h"
#include "quillkit/model/ValueTagItems.h"

#include <QtCore/QHash>
#include <QtCore/QThread>

#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <memory>
#include <numeric>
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
    static QString& of(StringTagItem* item) { return item->*(&StoredText::_value); }
    static void set(StringTagItem* item, QString const& text) { of(item) = text; }
};

// The item as a text item when its value kind is text.
StringTagItem const* asString(TagItem const* item)
{
    return item->dataType() == stringDataType ? dynamic_cast<StringTagItem const*>(item) : nullptr;
}

QString tagItemText(TagItem const* item)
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
// the values of two distinct fields. The second item holds the first's text for the comparison
// and gets its own back afterwards, so that no copy of it is made.
bool isSameField(TagItem const* a, TagItem* b)
{
    StringTagItem const* text = asString(a);
    if (a->type() != b->type() || !text)
        return false;
    auto* other = const_cast<StringTagItem*>(asString(b));
    if (!other)
        return false;
    QString& stored = StoredText::of(other);
    QString const own = stored;
    stored = text->value();
    bool const same = a->isEqual(other);
    stored = own;
    return same;
}

// One item of a tag being cleaned, with what the passes ask of it more than once.
struct CleanedItem
{
    TagItem* item;
    StringTagItem* text; // the item as a text item, or null
    TagItemType type;
};

} // namespace

AudioTag::AudioTag(QObject* parent)
    : QObject(parent)
{
    // Nothing here looks at items coming and going, nor does a stream at its tags; the events
    // would only cost time.
    ThreadUtil::setReceivesChildEvents(this, false);
    ThreadUtil::setSendsChildEvents(this, false);
}

QObject* AudioTag::newItemParent()
{
    return thread() == QThread::currentThread() ? this : nullptr;
}

void AudioTag::adopt(QObject* object)
{
    // An item or description made with this tag as its parent (see newItemParent) is adopted
    // already.
    if (object->parent() != this)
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

TagInfo* AudioTag::takeInfo()
{
    TagInfo* const info = _info;
    _info = nullptr;
    if (info)
        info->setParent(nullptr);
    return info;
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
            result.append(QStringLiteral("%1/%2").arg(tagItemText(numbers[i]), tagItemText(counts[i])));
        else
            result.append(tagItemText(numbers[i]));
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
        copy->setInfo(_info->clone(copy));
    for (TagItem* item : _tagItems)
        copy->appendTagItem(item->clone(copy));
    if (parent)
        ThreadUtil::setParent(copy, parent);
    return copy;
}

QSet<TagItemType> AudioTag::differentTagItemTypes(AudioTag const* a, AudioTag const* b)
{
    // The change tracker and every tag update compare whole tags of thousands of files. Mostly
    // one is an edited copy of the other, with the types at the same positions: the items then
    // pair up position by position, as they would by type, and nothing needs sorting.
    QSet<TagItemType> result;
    if (a && b && a->_tagItems.size() == b->_tagItems.size()) {
        QList<TagItem*> const& p = a->_tagItems;
        QList<TagItem*> const& q = b->_tagItems;
        bool aligned = true;
        for (int k = 0; aligned && k < p.size(); ++k)
            aligned = p.at(k)->type() == q.at(k)->type();
        if (aligned) {
            for (int k = 0; k < p.size(); ++k) {
                if (!p.at(k)->isEqual(q.at(k)))
                    result.insert(p.at(k)->type());
            }
            return result;
        }
    }
    // Else both item lists ordered by type, each type's items in tag order; then one walk over
    // both. This allocates two small arrays and nothing else.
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
        // separator is the number then, never the count. A number above its count ("13/12")
        // stays as written: it is what someone set.
        if (nOk && mOk && m > 0) {
            hasNumber = hasCount = true;
            number = n;
            count = m;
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

    auto const append = [this](TagItemType type, int value) {
        std::unique_ptr<TagItem> item(TagItem::create(type, newItemParent()));
        if (item && item->setValue(QVariant(value)))
            appendTagItem(item.release());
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
    std::unique_ptr<TagItem> item(TagItem::create(type, newItemParent()));
    if (!item || !item->setValue(value))
        return -1;
    return setTagItem(item.release(), index);
}

bool AudioTag::setTagValues(TagItemType type, QList<QVariant> const& values, bool allOrNothing)
{
    std::vector<std::unique_ptr<TagItem>> made;
    for (QVariant const& value : values) {
        std::unique_ptr<TagItem> item(TagItem::create(type, newItemParent()));
        if (item && item->setValue(value))
            made.push_back(std::move(item));
        else if (allOrNothing || !item)
            return false;
    }
    QList<TagItem*> items;
    items.reserve(int(made.size()));
    for (std::unique_ptr<TagItem>& item : made)
        items.append(item.release());
    setTagItems(type, items);
    return true;
}

void AudioTag::removeTagItems(TagItemType type)
{
    setTagItems(type, {});
}

void AudioTag::deleteTagItems(QList<TagItem*> const& items)
{
    if (items.isEmpty())
        return;
    for (int i = _tagItems.size() - 1; i >= 0; --i) {
        TagItem* item = _tagItems[i];
        if (items.contains(item)) {
            _tagItems.removeAt(i);
            ThreadUtil::deleteNow(item);
        }
    }
}

void AudioTag::deleteTagItemsFrom(int position)
{
    while (_tagItems.size() > std::max(position, 0))
        ThreadUtil::deleteNow(_tagItems.takeLast());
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
    // An item is a duplicate of an earlier kept one of the same type that it equals and whose
    // text is its own; the texts are made only for items that are equal.
    QVarLengthArray<QPair<TagItemType, TagItem*>, 32> kept;
    QList<TagItem*> result;
    result.reserve(_tagItems.size());
    for (TagItem* item : qAsConst(_tagItems)) {
        TagItemType const type = item->type();
        bool duplicate = false;
        for (auto const& [keptType, other] : kept) {
            if (keptType == type && item->isEqual(other) && tagItemText(item) == tagItemText(other)) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            ThreadUtil::deleteNow(item);
        } else {
            kept.append({type, item});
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
        QString const combined = tagItemText(items[candidate]);
        // (position in the combined text, index in the list) of every other item
        QList<QPair<int, int>> positions;
        bool found = true;
        for (int i = 0; i < items.size() && found; ++i) {
            if (i == candidate)
                continue;
            int const position = combined.indexOf(tagItemText(items[i]).trimmed(), 0, Qt::CaseSensitive);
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

bool AudioTag::isStableUnderClean() const
{
    for (TagItem const* item : _tagItems) {
        if (!isIdentifierType(item->type()))
            continue;
        StringTagItem const* text = asString(item);
        if (!text)
            continue;
        QString const& value = text->value();
        if (value.startsWith(QLatin1Char('{')) || value.endsWith(QLatin1Char('}')) || value != value.trimmed())
            return false;
    }
    return true;
}

void AudioTag::clean()
{
    QVarLengthArray<CleanedItem, 32> items;
    items.reserve(_tagItems.size());
    for (TagItem* item : qAsConst(_tagItems))
        items.append({item, const_cast<StringTagItem*>(asString(item)), item->type()});
    // Deletes the marked items and keeps the others in their order.
    auto const removeMarked = [this, &items](QVarLengthArray<bool, 32> const& marked) {
        int kept = 0;
        for (int i = 0; i < items.size(); ++i) {
            if (marked[i])
                ThreadUtil::deleteNow(items[i].item);
            else
                items[kept++] = items[i];
        }
        if (kept == items.size())
            return;
        items.resize(kept);
        _tagItems.clear();
        for (CleanedItem const& entry : qAsConst(items))
            _tagItems.append(entry.item);
    };

    // Texts: trimmed, identifiers without their braces.
    for (CleanedItem const& entry : qAsConst(items)) {
        if (!entry.text)
            continue;
        QString const& value = entry.text->value();
        QString text = value.trimmed();
        if (isIdentifierType(entry.type)) {
            if (text.startsWith(QLatin1Char('{')))
                text.remove(0, 1);
            if (text.endsWith(QLatin1Char('}')))
                text.chop(1);
        }
        if (text != value)
            StoredText::set(entry.text, text);
    }

    // Empty items.
    QVarLengthArray<bool, 32> marked(items.size());
    for (int i = 0; i < items.size(); ++i)
        marked[i] = items[i].item->isEmpty();
    removeMarked(marked);

    // Duplicates.
    int const before = _tagItems.size();
    removeDuplicateTagItems();
    if (_tagItems.size() != before) {
        int kept = 0;
        for (int i = 0; i < items.size() && kept < _tagItems.size(); ++i) {
            if (items[i].item == _tagItems.at(kept))
                items[kept++] = items[i];
        }
        items.resize(kept);
    }

    // Items of one type lie together in this order, each type's in tag order.
    QVarLengthArray<int, 32> byType(items.size());
    std::iota(byType.begin(), byType.end(), 0);
    std::stable_sort(byType.begin(), byType.end(),
                     [&items](int a, int b) { return items[a].type < items[b].type; });
    // Calls visit(first, end) for the positions in byType of each type's run.
    auto const forEachType = [&byType, &items](auto const& visit) {
        for (int first = 0; first < byType.size();) {
            int end = first + 1;
            while (end < byType.size() && items[byType[end]].type == items[byType[first]].type)
                ++end;
            visit(first, end);
            first = end;
        }
    };

    // Near-identical texts of one field: the longest text stays, the earliest among equally long.
    // Only a type with two texts or more can hold any.
    std::fill(marked.begin(), marked.end(), false);
    bool anyMarked = false;
    forEachType([&](int first, int end) {
        QVarLengthArray<int, 16> texts;
        for (int k = first; k < end; ++k) {
            if (items[byType[k]].text)
                texts.append(byType[k]);
        }
        if (texts.size() < 2)
            return;
        // Per index string, its fields: each the items of one field in tag order.
        QHash<QString, QList<QList<int>>> groups;
        for (int i : qAsConst(texts)) {
            QList<QList<int>>& fields = groups[StringUtil::indexString(tagItemText(items[i].item))];
            auto field = std::find_if(fields.begin(), fields.end(), [&](QList<int> const& f) {
                return isSameField(items[f.first()].item, items[i].item);
            });
            if (field == fields.end())
                fields.append({i});
            else
                field->append(i);
        }
        for (QList<QList<int>> const& fields : qAsConst(groups)) {
            for (QList<int> const& field : fields) {
                if (field.size() < 2)
                    continue;
                int longest = field.first();
                int longestSize = tagItemText(items[longest].item).size();
                for (int i : field) {
                    int const size = tagItemText(items[i].item).size();
                    if (size > longestSize) {
                        longest = i;
                        longestSize = size;
                    }
                }
                for (int i : field) {
                    if (i != longest)
                        marked[i] = anyMarked = true;
                }
            }
        }
    });
    if (anyMarked) {
        // The positions change: the type runs are worked out again.
        removeMarked(marked);
        byType.resize(items.size());
        std::iota(byType.begin(), byType.end(), 0);
        std::stable_sort(byType.begin(), byType.end(),
                         [&items](int a, int b) { return items[a].type < items[b].type; });
        marked.resize(items.size());
    }

    // Truncated copies: of two items that are truncations of each other the later one stays. Of
    // two texts only those of one field are compared, the field tested first as the cheaper test.
    std::fill(marked.begin(), marked.end(), false);
    anyMarked = false;
    forEachType([&](int first, int end) {
        int const size = end - first;
        if (size < 2 || size > maximumTruncationGroupSize)
            return;
        for (int k = first; k < end; ++k) {
            int const i = byType[k];
            TagItem* item = items[i].item;
            bool const isString = items[i].text != nullptr;
            for (int l = first; l < end; ++l) {
                int const j = byType[l];
                if (j == i || marked[j])
                    continue;
                TagItem* other = items[j].item;
                if (isString && !isSameField(item, other))
                    continue;
                if (!item->isTruncationOf(other))
                    continue;
                marked[i] = anyMarked = true;
                break;
            }
        }
    });
    if (anyMarked)
        removeMarked(marked);

    // Artists: a combined artist first.
    QList<TagItem*> artists = tagItems(artistType);
    if (reorderMultipleArtistTagItems(artists))
        setTagItems(artistType, artists);
}
