/*
 * Builds a tree of pickable script fragments in one pass of the constructor. Groups are hung under
 * the invisible root and filled with items; two cleanup steps then delete the groups that got
 * nothing and unwrap a lone outer group. The presence of data under tagScriptRole is what tells an
 * item from a group, and the cleanup depends on it. A data type gets a row when the caller offered
 * it and TsVariable has a name for it. The lookups walk the finished tree through column 0.
 */
#include "app/script/DataTypeModel.h"

#include "app/script/TsVariable.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TagItemType.h"

namespace {

// The functions the script help offers: the short name and the text inserted.
char const* const functionEntries[][2] = {
    {"+", "$+(num1,num2)"}, {"-", "$-(num1,num2)"}, {"*", "$*(num1,num2)"}, {"/", "$/(num1,num2)"},
    {"!", "$!(expr)"}, {"==", "$==(expr1,expr2)"}, {"!=", "$!=(expr1,expr2)"}, {">=", "$>=(expr1,expr2)"},
    {"<=", "$<=(expr1,expr2)"}, {">", "$>(expr1,expr2)"}, {"<", "$<(expr1,expr2)"}, {"&&", "$&&(bool1,bool2)"},
    {"||", "$||(bool1,bool2)"},
    {"caps", "$caps(text)"}, {"caps", "$caps(text,charList)"}, {"caps2", "$caps2(text)"},
    {"caps2", "$caps2(text,charList)"}, {"caps3", "$caps3(text)"}, {"caps3", "$caps3(text,charList)"},
    {"char", "$char(charCode)"}, {"contains", "$contains(text,find)"},
    {"date", "$date(format)"}, {"date", "$date(date,format)"}, {"distance", "$distance(text1,text2)"},
    {"endswith", "$endswith(text,find)"}, {"fmtduration", "$fmtduration(duration)"},
    {"fmtduration", "$fmtduration(duration,separator)"}, {"fmtnum", "$fmtnum(number)"},
    {"fmtsize", "$fmtsize(number)"}, {"getenv", "$getenv(varName)"},
    {"if", "$if(expr,falsepart)"}, {"if", "$if(expr,truepart,falsepart)"},
    {"ifgreater", "$ifgreater(num1,num2,truepart,falsepart)"}, {"iflonger", "$iflonger(text1,text2,truepart,falsepart)"},
    {"indexof", "$indexof(text,find)"}, {"insert", "$insert(text,pos,insert)"}, {"isempty", "$isempty(text)"},
    {"isdigit", "$isdigit(char)"},
    {"lastindexof", "$lastindexof(text,find)"}, {"left", "$left(text,len)"}, {"length", "$length(text)"},
    {"lower", "$lower(text)"}, {"mid", "$mid(text,pos)"}, {"mid", "$mid(text,pos,len)"}, {"mid2", "$mid2(text,pos)"},
    {"mod", "$mod(num1,num2)"}, {"num", "$num(number,width)"}, {"odd", "$odd(number)"}, {"ord", "$ord(char)"},
    {"pad", "$pad(text,length,char)"},
    {"regexp", "$regexp(text,find,replace)"}, {"regexp", "$regexp(text,find,replace,cs)"},
    {"remove", "$remove(text,find)"}, {"remove", "$remove(text,pos,len)"}, {"repeat", "$repeat(text,count)"},
    {"replace", "$replace(text,find,replace)"}, {"reverse", "$reverse(text)"}, {"right", "$right(text,len)"},
    {"split", "$split(text,separator,index)"}, {"startswith", "$startswith(text,find)"},
    {"substr", "$substr(text,start)"}, {"substr", "$substr(text,start,end)"}, {"timestamp", "$timestamp(date)"},
    {"trim", "$trim(text)"}, {"truncate", "$truncate(text,length)"}, {"upper", "$upper(text)"},
    {"validate", "$validate(text,replace)"},
};

QString text(unsigned int id)
{
    return UiString(id).toString(true);
}

// Tests that the data exists, not that it has text: the "[empty]" row holds an empty string, which
// is still a valid QVariant, so it counts as an item and survives removeEmptyItems.
bool hasScript(QStandardItem const* item)
{
    return item->data(DataTypeModel::tagScriptRole).isValid();
}

ModelDataType tag(TagItemType type)
{
    return ModelDataType::tagItem(int(type));
}

// Depth first through column 0, with a parent tested before its children, so of several matching
// rows the topmost one in the expanded tree wins.
template <typename Match>
QStandardItem* findItem(QStandardItem* item, Match const& match)
{
    if (!item)
        return nullptr;
    if (match(item))
        return item;
    for (int row = 0; row < item->rowCount(); ++row) {
        if (QStandardItem* found = findItem(item->child(row, 0), match))
            return found;
    }
    return nullptr;
}

} // namespace

// The order of the add calls is the order of the top-level rows. _offered repeats _dataTypes as a
// set because addDataTypeItem asks it once for every candidate type.
DataTypeModel::DataTypeModel(QList<ModelDataType> const& dataTypes, DataTypeModelFlags flags, QObject* parent)
    : QStandardItemModel(parent)
    , _dataTypes(dataTypes)
    , _offered(QSet<ModelDataType>(dataTypes.begin(), dataTypes.end()))
    , _flags(flags)
{
    if (_flags.testFlag(EmptyItem))
        addEmptyItem();
    if (_flags.testFlag(SeparatorItems))
        addSeparatorItems();
    addTagItems();
    addFileAttributeItems();
    addAudioAttributeItems();
    if (_flags.testFlag(DynamicAttributeItems))
        addDynamicAttributeItems(invisibleRootItem());
    if (_flags.testFlag(FunctionItems))
        addFunctionItems(invisibleRootItem());
    // Empty groups must go first: the unwrapping looks for a single row under the root, and a
    // leftover empty group beside the tags would make it two.
    removeEmptyItems(invisibleRootItem());
    removeUnnecessaryParentItems();
}

// A type missing from the map yields an empty name, and the empty result is the sign by which
// addDataTypeItem leaves the type out.
QString DataTypeModel::tagScriptIdentifier(ModelDataType const& type)
{
    QString const name = TsVariable::nameForModelDataTypeMap().value(type);
    return name.isEmpty() ? QString() : QLatin1Char('%') + name + QLatin1Char('%');
}

QStandardItem* DataTypeModel::itemForTagScript(QStandardItem* item, QString const& script)
{
    // Without this check an empty script would match the "[empty]" row.
    if (script.isEmpty())
        return nullptr;
    return findItem(item, [&script](QStandardItem* candidate) {
        QVariant const value = candidate->data(tagScriptRole);
        return value.isValid() && value.toString() == script;
    });
}

// The check of the stored type keeps rows without a data type, such as groups, from being
// converted to a default ModelDataType and matching by accident. Separators, functions and derived
// rows do hold a default type, so searching for that value finds the first of them.
QStandardItem* DataTypeModel::itemForDataType(QStandardItem* item, ModelDataType const& type)
{
    return findItem(item, [&type](QStandardItem* candidate) {
        QVariant const value = candidate->data(Qt::UserRole);
        return value.userType() == qMetaTypeId<ModelDataType>() && value.value<ModelDataType>() == type;
    });
}

QModelIndex DataTypeModel::indexForDataType(ModelDataType const& type) const
{
    QStandardItem* item = itemForDataType(invisibleRootItem(), type);
    return item ? item->index() : QModelIndex();
}

QModelIndex DataTypeModel::indexForTagScript(QString const& script) const
{
    QStandardItem* item = itemForTagScript(invisibleRootItem(), script);
    return item ? item->index() : QModelIndex();
}

// Built by hand instead of with addChildItem, so the row has no data type and itemForDataType
// passes over it.
void DataTypeModel::addEmptyItem()
{
    auto* item = new QStandardItem(UiString(emptyId).toString(true));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(QString(QLatin1String("")), tagScriptRole);
    invisibleRootItem()->appendRow(item);
}

void DataTypeModel::addSeparatorItems()
{
    QStandardItem* group = addGroupItem(invisibleRootItem(), text(separatorsId), nullptr);
    // A bare blank would be invisible in a list, so its label is a word in brackets.
    QString const space = UiString(QStringLiteral("[%1]")).arg(UiString(spaceId).toString(true)).toString(false);
    // Pairs of label and inserted script. The hyphen is inserted with a blank on either side. The
    // comma, the parentheses and the square brackets are quoted; commas and parentheses are also
    // the syntax of a call such as $left(text,len).
    QList<QPair<QString, QString>> const separators = {
        {QStringLiteral("-"), hyphenSeparator}, {space, QStringLiteral(" ")},
        {QStringLiteral("_"), QStringLiteral("_")}, {QStringLiteral("."), QStringLiteral(".")},
        {QStringLiteral(","), QStringLiteral("','")}, {QStringLiteral(";"), QStringLiteral(";")},
        {QStringLiteral("("), QStringLiteral("'('")}, {QStringLiteral("["), QStringLiteral("'['")},
        {QStringLiteral(")"), QStringLiteral("')'")}, {QStringLiteral("]"), QStringLiteral("']'")},
    };
    for (auto const& separator : separators)
        addChildItem(group, separator.first, separator.second, ModelDataType());
}

void DataTypeModel::addTagItems()
{
    QStandardItem* tags = addGroupItem(invisibleRootItem(), text(tagsId), "tag");
    // Relies on UserDefinedTags having the highest number; a category numbered after it would not
    // be listed. A category whose types are all filtered out leaves an empty group for
    // removeEmptyItems.
    for (int category = 0; category <= int(TagItemCategory::UserDefinedTags); ++category) {
        QStandardItem* group =
            addGroupItem(tags, toUiString(TagItemCategory(category)).toString(true), "tag");
        for (TagItemType type : TagItem::byCategory(TagItemCategory(category))) {
            TagItem const* prototype = TagItem::_prototypes.value(type, nullptr);
            // A type without a prototype counts as having no text form, so it needs the
            // NonTextItems flag too.
            bool const textForm = prototype && prototype->hasStringRepresentation();
            if (textForm || _flags.testFlag(NonTextItems))
                addDataTypeItem(group, tag(type));
        }
    }
}

void DataTypeModel::addFileAttributeItems()
{
    QStandardItem* group = addGroupItem(invisibleRootItem(), text(fileAttributesId), "audioFile");
    for (int type = 0; type <= int(FileAttributeType::FileDateModified); ++type)
        addDataTypeItem(group, ModelDataType::fileAttribute(type));
}

void DataTypeModel::addAudioAttributeItems()
{
    QStandardItem* group = addGroupItem(invisibleRootItem(), text(audioAttributesId), "music");
    // The bound is a literal: attributes 0 to 11 are tried, and one numbered 12 or higher would
    // not appear. addDerivedItems refers to 5, 6 and 7 in the same numbering.
    for (int type = 0; type < 12; ++type)
        addDataTypeItem(group, ModelDataType::audioAttribute(type));
}

void DataTypeModel::addDataTypeItem(QStandardItem* parent, ModelDataType const& type)
{
    QString const script = tagScriptIdentifier(type);
    if (!_offered.contains(type) || script.isEmpty())
        return;
    addChildItem(parent, toUiString(type).toString(true), script, type);
    // Derived rows become siblings directly after the plain one, not its children. A type that was
    // left out above gets none.
    if (_flags.testFlag(DerivedItems))
        addDerivedItems(parent, type);
}

void DataTypeModel::addDynamicAttributeItems(QStandardItem* root)
{
    QStandardItem* group = addGroupItem(root, text(dynamicAttributesId), "redo");
    // Widths 1 to 3 give three rows: %_total_files%, $num(%_total_files%,2) and
    // $num(%_total_files%,3).
    addDigitChildItems(group, UiString(selectedFileCountId), QStringLiteral("%_total_files%"), 1, 3);
    addDigitChildItems(group, UiString(runningFileCounterId), QStringLiteral("%_counter%"), 1, 3);
    QList<QPair<unsigned int, char const*>> const attributes = {
        {0xb4e08678, "%_covers%"},
        {0x325f002e, "%_cover_height%"},
        {0x0e3dcc94, "%_cover_width%"},
        {0xab6889e0, "%_cover_size%"},
        {0x3dbff0ed, "%_cover_type%"},
        {0x300e6fb4, "%_cover_mimetype%"},
        {0x3ae5cb36, "$date(yyyy-MM-dd)"},
        {0x711a53c0, "$date(yyyy-MM-dd hh-mm-ss)"},
        {0xf1e619d6, "%_timestamp%"},
        {0x42781d24, "%_rand%"},
        {0x09de5ceb, "%_tag%"},
        {0xe0a6ffe1, "%_mode%"},
    };
    for (auto const& attribute : attributes)
        addChildItem(group, text(attribute.first), QString::fromLatin1(attribute.second), ModelDataType());
}

// Functions with several argument lists give several rows with the same label, such as the two for
// caps; the tooltip, which addChildItem sets to the script, tells them apart.
void DataTypeModel::addFunctionItems(QStandardItem* root)
{
    QStandardItem* group = addGroupItem(root, text(functionsId), "function");
    for (auto const& entry : functionEntries)
        addChildItem(group, QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]), ModelDataType());
}

void DataTypeModel::addDerivedItems(QStandardItem* parent, ModelDataType const& type)
{
    QString const id = tagScriptIdentifier(type);
    if (id.isEmpty())
        return;
    QString const name = toUiString(type).toString(false);
    // Derived rows carry a default data type instead of the type they are made from, so
    // itemForDataType still leads to the plain row.
    auto derived = [&](unsigned int textId, QString const& script) {
        addChildItem(parent, UiString(textId).arg(name).toString(true), script, ModelDataType());
    };

    if (type.isTagItem() && TagItem::dataType(TagItemType(type.type)) == TagItemDataType::DateTime) {
        derived(yearOnlyId, QStringLiteral("$date(%1,yyyy)").arg(id));
        derived(decadeTwoDigitsId, QStringLiteral("$mid($date(%1,yyyy),3)0").arg(id));
        // The 0 stands after the closing parenthesis and is plain text: for 1987 $left gives 198,
        // and the result is 1980.
        derived(decadeFourDigitsId, QStringLiteral("$left($date(%1,yyyy),3)0").arg(id));
    }
    // The range 2 to 2 makes one row, the number padded to two digits; the unpadded form is the
    // plain row that addDataTypeItem has already added.
    if (type == tag(TagItemType::TrackNumber) || type == tag(TagItemType::TrackCount)
        || type == tag(TagItemType::DiscNumber) || type == tag(TagItemType::DiscCount)
        || type == tag(TagItemType::MovementNumber) || type == tag(TagItemType::MovementCount))
        addDigitChildItems(parent, UiString(name), id, 2, 2);
    // With a disc count of 3 and a disc number of 2 the script gives "Disc 2"; with a count of 1
    // the empty last argument applies and nothing is written. The word Disc belongs to the script
    // and does not come from UiString.
    if (type == tag(TagItemType::DiscNumber))
        derived(discPrefixId, QStringLiteral("$ifgreater(%1,1,Disc %2,)")
                                .arg(tagScriptIdentifier(tag(TagItemType::DiscCount)), id));
    // The two-argument $if(expr,falsepart) falls back to the artist when the album artist is
    // empty.
    if (type == tag(TagItemType::AlbumArtist)) {
        addChildItem(parent,
                     UiString(orId).arg(name).arg(toUiString(tag(TagItemType::Artist)).toString(false)).toString(true),
                     QStringLiteral("$if(%1,%2)").arg(id, tagScriptIdentifier(tag(TagItemType::Artist))),
                     ModelDataType());
    }
    // The division by 1000 treats the value as milliseconds: 215000 becomes 215. Audio attribute 5
    // is handled like the two duration tags.
    if (type == tag(TagItemType::PlaybackDelay) || type == tag(TagItemType::PlayDuration)
        || type == ModelDataType::audioAttribute(5)) {
        derived(inSecondsId, QStringLiteral("$/(%1,1000)").arg(id));
        derived(formattedId, QStringLiteral("$fmtduration(%1)").arg(id));
    }
    if (type == tag(TagItemType::FileSize) || type == ModelDataType::fileAttribute(int(FileAttributeType::FileSize))
        || type == ModelDataType::audioAttribute(6) || type == ModelDataType::audioAttribute(7))
        derived(textFormatId, QStringLiteral("$fmtsize(%1)").arg(id));
}

// Groups can be expanded but not selected, and they get no script data, which is how hasScript
// recognises them. The parent owns the new item; the returned pointer is for filling it and goes
// stale if the cleanup removes the group.
QStandardItem* DataTypeModel::addGroupItem(QStandardItem* parent, QString const& text, char const* icon)
{
    auto* item = icon ? new QStandardItem(IconProvider::icon(icon), text) : new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    parent->appendRow(item);
    return item;
}

QStandardItem* DataTypeModel::addChildItem(QStandardItem* parent, QString const& text, QString const& script,
                                           ModelDataType const& type)
{
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(script, tagScriptRole);
    item->setData(script, Qt::ToolTipRole);
    item->setData(QVariant::fromValue(type), Qt::UserRole);
    // The icon is copied from the group when the child is made, so a group needs its icon before
    // its children. A group without one, like the separators, passes on a null icon.
    item->setData(QIcon(qvariant_cast<QIcon>(parent->data(Qt::DecorationRole))), Qt::DecorationRole);
    parent->appendRow(item);
    return item;
}

void DataTypeModel::addDigitChildItems(QStandardItem* parent, UiString const& label, QString const& script,
                                       int minDigits, int maxDigits)
{
    // A minimum below 1 is raised to 1. Width 1 needs no padding, so that row takes the script as
    // it is, without $num.
    for (int n = qMax(minDigits, 1); n <= maxDigits; ++n) {
        if (n == 1) {
            addChildItem(parent, label.toString(true), script, ModelDataType());
        } else {
            addChildItem(parent, UiString(digitsId).arg(label.toString(false)).arg(n).toString(true),
                         QStringLiteral("$num(%1,%2)").arg(script).arg(n), ModelDataType());
        }
    }
}

// Children are cleaned before their parent is judged, so a group whose subgroups all vanish goes
// as well. Rows are visited from the last to the first because removeRow shifts the ones below it.
void DataTypeModel::removeEmptyItems(QStandardItem* item)
{
    for (int row = item->rowCount() - 1; row >= 0; --row) {
        QStandardItem* child = item->child(row, 0);
        removeEmptyItems(child);
        if (!hasScript(child) && child->rowCount() == 0)
            item->removeRow(row);
    }
}

// Unwraps a single top group as long as it holds nothing but groups. If only tags remain, with
// categories A and B, these two move to the top level. If A alone remains, it becomes the lone row
// in the next round and stays, because its children are items that need their heading.
void DataTypeModel::removeUnnecessaryParentItems()
{
    QStandardItem* root = invisibleRootItem();
    while (root->rowCount() == 1) {
        QStandardItem* lone = root->child(0, 0);
        if (hasScript(lone))
            return;
        for (int row = 0; row < lone->rowCount(); ++row) {
            if (hasScript(lone->child(row, 0)))
                return;
        }
        QList<QList<QStandardItem*>> rows;
        // takeRow releases the rows without deleting them. The group has to be emptied this way
        // first, since removeRow deletes it along with whatever it still contains.
        while (lone->rowCount() > 0)
            rows.append(lone->takeRow(0));
        root->removeRow(0);
        for (QList<QStandardItem*> const& row : rows)
            root->appendRow(row);
    }
}
