/*
 * Offers the catalogue entries that fit the token at the cursor of a tag script field.
 * contentAssist scans the text from its start, stores where the token begins and how long it is,
 * and passes the part before the cursor to filterPopup. That marks the items of the source model
 * through filterModel and matches, and the proxy lets through those marked true. The marks live in
 * the model, so the proxy has to be invalidated after they change.
 */
#include "app/tools/TagScriptPopup.h"

#include "app/model/ModelDataType.h"
#include "app/script/DataTypeModel.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/itemviews/ExtSortFilterProxyModel.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

TagScriptPopup::TagScriptPopup(TagScriptPopupType type, QWidget* parent)
    : QTreeView(parent)
    , _type(type)
{
    _proxy = new ExtSortFilterProxyModel(this);
    _proxy->setFilterRole(visibilityRole);
    _proxy->setFilterKeyColumn(0);
    _proxy->setFilterValue(true);
    setModel(_proxy);

    if (type == TagScriptPopupType::AllDataTypes)
        _model = new DataTypeModel(ModelDataType::allDataTypes(), DerivedItems | DynamicAttributeItems | FunctionItems,
                                   this);
    else
        _model = new DataTypeModel(ModelDataType::byTypeCategory(ModelDataTypeCategory::TagItemTypeCategory), {}, this);
    _proxy->setSourceModel(_model);
    // Without stretching, the header's length is the width of the columns, which filterPopup takes
    // as the minimum width.
    header()->setStretchLastSection(false);
    filterPopup(QString());
}

int TagScriptPopup::role() const
{
    return DataTypeModel::tagScriptRole;
}

// Accepts blanks and hyphens too, so %album artist% is read as one token; contentAssist cuts plain
// words earlier by also testing nonIdChars.
bool TagScriptPopup::isIdentifierChar(UnicodeChar c)
{
    unsigned int const u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    switch (u) {
    case '_': case ' ': case '!': case '&': case '|': case '<': case '>': case '=': case '+': case '-': case '*':
    case '/':
        return true;
    default:
        return false;
    }
}

void TagScriptPopup::contentAssist(QString const& text, int cursorPosition)
{
    _replaceStart = cursorPosition;
    _replaceLength = 0;
    int const end = qMin(cursorPosition, text.size());
    StringIterator it(text);
    // Tokens that begin before the cursor are read to their end, even past it. In "%artist%" with
    // the cursor at 4, start is 0 and length 8, so a pick replaces the whole field, while the
    // filter text is just "%art".
    while (it.position() < end) {
        int const start = it.position();
        UnicodeChar const c = it.next();
        if (c == '\'') {
            if (!it.hasNext())
                break;
            if (it.peekNext() == '\'')
                it.next();
        } else if (c == '%') {
            // A doubled %% is consumed as a pair, so its second sign does not open a field.
            if (it.hasNext() && it.peekNext() == '%') {
                it.next();
                continue;
            }
            _replaceStart = start;
            while (it.hasNext() && (isIdentifierChar(it.peekNext()) || it.peekNext() == '%')) {
                if (it.next() == '%')
                    break;
            }
            _replaceLength = it.position() - _replaceStart;
        } else if (c == '$') {
            if (it.hasNext() && it.peekNext() == '$') {
                it.next();
                continue;
            }
            _replaceStart = start;
            while (it.hasNext() && isIdentifierChar(it.peekNext()))
                it.next();
            _replaceLength = it.position() - _replaceStart;
        } else if (isIdentifierChar(c) && !nonIdChars.contains(c)) {
            _replaceStart = start;
            while (it.hasNext() && isIdentifierChar(it.peekNext()) && !nonIdChars.contains(it.peekNext()))
                it.next();
            _replaceLength = it.position() - _replaceStart;
        } else if (nonIdChars.contains(c)) {
            // A separator starts an empty token behind itself: after "foo " with the cursor at 4,
            // start is 4 and length 0, so a pick is inserted there and "foo" stays.
            _replaceStart = it.position();
            _replaceLength = 0;
        }
    }
    _filterText = text.mid(_replaceStart, qMax(0, qMin(cursorPosition - _replaceStart, _replaceLength)));
    filterPopup(_filterText);
}

void TagScriptPopup::filterPopup(QString const& filterText)
{
    {
        // One refilter for the whole catalogue rather than one per marked item.
        QSignalBlocker const blocker(_model);
        filterModel(QModelIndex(), filterText);
    }
    // The blocked model told the proxy nothing about the new marks, so it has to filter again by
    // hand.
    _proxy->invalidate();

    // A current item that is still shown is kept; otherwise the walk goes down through first
    // children, past headings that can't be selected.
    if (!currentIndex().isValid()) {
        QModelIndex index = _proxy->index(0, 0);
        while (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
            index = _proxy->index(0, 0, index);
        if (index.isValid())
            setCurrentIndex(index);
    }

    expandAll();
    LayoutUtil::resizeColumnsToContents(this);
    int width = header()->length();
    if (verticalScrollBar()->minimum() != verticalScrollBar()->maximum())
        width += verticalScrollBar()->sizeHint().width();
    setMinimumWidth(width);
}

bool TagScriptPopup::matches(QModelIndex const& index, QString const& filterText) const
{
    QString const display = index.data(Qt::DisplayRole).toString();
    if (filterText.size() == 1) {
        QChar const c = filterText.at(0);
        ushort const u = c.unicode();
        bool const asciiAlnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        bool const wordLike = u > 0x7f && (c.isLetter() || c.isNumber());
        // A single punctuation character has to begin the display name, as it could turn up
        // anywhere inside a tag script. $ and % are exempt and are searched for like words.
        if (!asciiAlnum && !wordLike && c != QLatin1Char('$') && c != QLatin1Char('%'))
            return display.startsWith(filterText, Qt::CaseInsensitive);
    }
    if (StringUtil::isNumeric(filterText))
        return false;
    return display.contains(filterText, Qt::CaseInsensitive)
           || index.data(DataTypeModel::tagScriptRole).toString().contains(filterText, Qt::CaseInsensitive);
}

bool TagScriptPopup::filterModel(QModelIndex const& parent, QString const& filterText)
{
    bool anyChild = false;
    int const rows = _model->rowCount(parent);
    // The recursive call stands before the || so that it runs for each child; the other way round,
    // the first match would leave later siblings with stale marks.
    for (int row = 0; row < rows; ++row)
        anyChild = filterModel(_model->index(row, 0, parent), filterText) || anyChild;
    if (!parent.isValid())
        return anyChild;
    // A heading that can't be selected is shown only for the sake of a visible descendant, never
    // for its own text.
    bool const visible =
        anyChild || ((parent.flags() & Qt::ItemIsSelectable) && matches(parent, filterText));
    _model->setData(parent, visible, visibilityRole);
    return visible;
}

QSize TagScriptPopup::sizeHint() const
{
    QSize size = QAbstractScrollArea::sizeHint();
    size.setWidth(qMax(minimumWidth(), 100));
    return size;
}
