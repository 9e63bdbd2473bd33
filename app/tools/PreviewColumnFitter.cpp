#include "app/tools/PreviewColumnFitter.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTableWidget>

#include <utility>
#include <vector>

namespace {

// Resizes every column to its contents as the header's ResizeToContents does, for a table whose
// cells show one line of text: the width the delegate asks for the widest text (its advance in the
// view's font rounded up, with the margins the style draws around it) and the grid line, or the
// header's own size hint when that is wider. An advance rounded to the nearest pixel falls short
// by a fraction for about half the texts, and the delegate then wraps or elides them; asking the
// delegate lays out the text, which costs several times the advance. So each distinct text's
// advance is taken (kept in advances), and the delegate is asked only for the texts whose advance
// comes within a pixel of the column's widest (kept in widths): the rounding moves an advance by
// at most half a pixel, so the widest text is always among them. The view lays out every cell's
// text again on each resize, which for a few hundred rows costs more than the whole split.
void fitColumnsToTexts(QTableWidget* table, QHash<QString, int>& advances, QHash<QString, int>& widths)
{
    QHeaderView* header = table->horizontalHeader();
    // The view's own options for a cell, without word wrapping: one line at its natural width.
    QStyleOptionViewItem option;
    option.widget = table;
    option.font = table->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.direction = table->layoutDirection();
    option.locale = table->locale();
    option.textElideMode = table->textElideMode();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    int const grid = table->showGrid() ? 1 : 0;
    bool const stretch = header->stretchLastSection();
    header->setStretchLastSection(false);
    for (int c = 0; c < table->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        QAbstractItemDelegate* delegate = table->itemDelegateForColumn(c);
        if (!delegate)
            delegate = table->itemDelegate();
        // The rows with a text and each text's advance.
        std::vector<std::pair<int, int>> cells;
        cells.reserve(size_t(table->rowCount()));
        int widestAdvance = 0;
        for (int r = 0; r < table->rowCount(); ++r) {
            QTableWidgetItem const* item = table->item(r, c);
            if (!item)
                continue;
            QString const text = item->text();
            if (text.isEmpty())
                continue;
            auto it = advances.constFind(text);
            if (it == advances.constEnd())
                it = advances.insert(text, option.fontMetrics.horizontalAdvance(text));
            cells.emplace_back(r, *it);
            widestAdvance = qMax(widestAdvance, *it);
        }
        int widest = 0;
        for (auto const& [r, advance] : cells) {
            if (advance < widestAdvance - 1)
                continue;
            QString const text = table->item(r, c)->text();
            auto it = widths.constFind(text);
            if (it == widths.constEnd())
                it = widths.insert(text, delegate->sizeHint(option, table->model()->index(r, c)).width());
            widest = qMax(widest, *it);
        }
        int const width = qMax(widest > 0 ? widest + grid : 0, header->sectionSizeHint(c));
        header->resizeSection(c, qBound(header->minimumSectionSize(), width, header->maximumSectionSize()));
    }
    header->setStretchLastSection(stretch);
}

} // namespace

void PreviewColumnFitter::fit(QTableWidget* table)
{
    if (_font != table->font() || _advances.size() > 200000) {
        forget();
        _font = table->font();
    }
    fitColumnsToTexts(table, _advances, _widths);
}

void PreviewColumnFitter::forget()
{
    _advances.clear();
    _widths.clear();
}
