/*
 * Shows the audio file model as a sortable table and turns user input into tag edits, menus and
 * drop notices. Selection runs both ways: a change in the view goes to the model as row
 * highlighting and out through selectionChanged(), while a selection requested by the model is
 * applied under a flag that holds that signal back. Editing goes through edit(), which chooses
 * between an in-place editor, a dialog for one field and a dialog for several. Column widths are
 * remembered by data type, so they outlast a model reset that rearranges the columns.
 */
#include "app/shell/AudioFileTableView.h"

#include "app/model/AudioFileHighlightType.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IAudioFileModel.h"
#include "app/model/ITableEditorProvider.h"
#include "app/shell/AudioFileTableDelegate.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtComboBox.h"
#include "facetkit/widgets/ExtLineEdit.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <memory>

namespace {

unsigned int const selectColumnTextId = 0xb05738a7;
unsigned int const sortAscendingTextId = 0xd82bd28d;
unsigned int const sortDescendingTextId = 0x98223b16;
// The title of the dialog that edits one tag field of the selected files.
unsigned int const singleTagEditorTitleId = 0x0f0ac303;

QAction* createTableHeaderAction(QObject* parent, unsigned int textId, char const* icon)
{
    return new QAction(IconProvider::icon(icon), UiString(textId).toString(true), parent);
}

} // namespace

AudioFileTableView::AudioFileTableView(OperationQueue* queue, IAudioFileModel* model, QWidget* parent)
    : QTableView(parent)
    , _model(model)
    , _operationQueue(queue)
    , _menus(this)
{
    // Must come before the connections below: setModel() creates the selection model that they
    // attach to. Setting another model later would leave them on the old one.
    setModel(model->itemModel());

    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Set before sorting is enabled, because setSortingEnabled(true) sorts at once by the
    // indicator's column. The table therefore starts sorted by its first column, ascending.
    header->setSortIndicator(0, Qt::AscendingOrder);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 2);

    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // edit() tests incoming triggers against this set, so a trigger left out here is refused there
    // too.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSortingEnabled(true);
    setAlternatingRowColors(true);
    // The point size is -1 when the font is set in pixels; the table then keeps the application
    // font. A 9 point font gives an 8 point table.
    int const pointSize = QApplication::font().pointSize();
    if (pointSize > 1)
        setStyleSheet(QStringLiteral("QTableView { font-size: %1pt; }").arg(pointSize - 1));
    setAcceptDrops(true);

    _selectColumnAction = createTableHeaderAction(this, selectColumnTextId, "selectAll");
    _sortAscendingAction = createTableHeaderAction(this, sortAscendingTextId, "sortAscending");
    _sortDescendingAction = createTableHeaderAction(this, sortDescendingTextId, "sortDescending");
    connect(_selectColumnAction, &QAction::triggered, this, &AudioFileTableView::onSelectColumn);
    connect(_sortAscendingAction, &QAction::triggered, this, &AudioFileTableView::onSortColumnAscending);
    connect(_sortDescendingAction, &QAction::triggered, this, &AudioFileTableView::onSortColumnDescending);

    // Also fires for selections made in code, so onSelectionChangedByUser() has to tell the two
    // apart by a flag.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AudioFileTableView::onSelectionChangedByUser);
    // The signal belongs to whichever model class the table shows (the model or its proxy).
    connect(model->itemModel(), SIGNAL(selectionChanged(QItemSelection)), this,
            SLOT(onSelectionChangedByModel(QItemSelection)));
    connect(model->itemModel(), &QAbstractItemModel::modelAboutToBeReset, this,
            &AudioFileTableView::onModelAboutToBeReset);
    connect(model->itemModel(), &QAbstractItemModel::modelReset, this, &AudioFileTableView::onModelReset);
    connect(header, &QHeaderView::customContextMenuRequested, this, &AudioFileTableView::onColumnContextMenu);
    connect(header, &QHeaderView::sectionResized, this, &AudioFileTableView::onSectionResized);

    setItemDelegate(new AudioFileTableDelegate(queue, model, this));
    // Comes after the style sheet, since the widths are measured in the table's own font.
    applyColumnWidths();
}

QItemSelection AudioFileTableView::itemSelection() const
{
    return ItemSelectionUtil::simplified(selectionModel()->selection());
}

// --- Selection ---------------------------------------------------------------------------------

void AudioFileTableView::updateSelectionHighlighting()
{
    // Widens each selected range to whole rows: in a table of 10 columns, a selection of row 2,
    // columns 3 to 4, becomes row 2, columns 0 to 9. Without columns or selected cells the model
    // gets an empty selection.
    QAbstractItemModel* itemModel = model();
    int const lastColumn = itemModel->columnCount() - 1;
    QItemSelection rows;
    if (lastColumn >= 0) {
        for (QItemSelectionRange const& range : selectionModel()->selection()) {
            if (!range.isValid())
                continue;
            rows.append(QItemSelectionRange(itemModel->index(range.top(), 0, range.parent()),
                                            itemModel->index(range.bottom(), lastColumn, range.parent())));
        }
    }
    _model->setHighlight(AudioFileHighlightType::Selection, ItemSelectionUtil::simplified(rows));
}

void AudioFileTableView::onSelectionChangedByUser()
{
    // The highlight follows the selection whoever changed it. The signal is left out while
    // onSelectionChangedByModel() is at work, so that a selection the model asked for is not
    // reported as the user's.
    updateSelectionHighlighting();
    if (!_selectionChangingByModel)
        emit selectionChanged();
}

void AudioFileTableView::onSelectionChangedByModel(QItemSelection const& selection)
{
    LayoutUtil::setGuiLock(this, true);
    // select() emits selectionChanged before it returns, so the flag must be set before the call
    // and cleared only after it.
    _selectionChangingByModel = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!selection.isEmpty()) {
        // Bottom-right first, then top-left: the top-left corner wins when the cells do not fit.
        QRect const rect = ItemSelectionUtil::boundingRect(selection);
        // The rectangle holds columns as x and rows as y, hence bottom() for the row and right()
        // for the column.
        scrollTo(model()->index(rect.bottom(), rect.right()));
        scrollTo(model()->index(rect.top(), rect.left()));
    }
    _selectionChangingByModel = false;
    LayoutUtil::setGuiLock(this, false);
}

// --- Columns -----------------------------------------------------------------------------------

int AudioFileTableView::defaultWidthInCharacters(ModelDataType const& type)
{
    // Fields with a typical length are picked out first; the remaining tag fields get a width by
    // their kind of data. An artist gets 25 characters, a tag field holding a date that is not
    // listed gets 15, and a type of another category gets 20.
    switch (type.category) {
    case ModelDataTypeCategory::TagItemTypeCategory:
        switch (TagItemType(type.type)) {
        case TagItemType::FileName:
            return 40;
        case TagItemType::Album:
        case TagItemType::AlbumArtist:
        case TagItemType::Artist:
        case TagItemType::Title:
            return 25;
        case TagItemType::Artwork:
        case TagItemType::Rating:
            return 10;
        default:
            break;
        }
        switch (TagItem::dataType(TagItemType(type.type))) {
        case TagItemDataType::Boolean:
        case TagItemDataType::FloatingPoint:
        case TagItemDataType::Integer:
            return 10;
        case TagItemDataType::DateTime:
            return 15;
        default:
            return 20;
        }
    case ModelDataTypeCategory::FileAttributeTypeCategory:
        switch (FileAttributeType(type.type)) {
        case FileAttributeType::FilePath:
        case FileAttributeType::FolderPath:
        case FileAttributeType::ParentFolderPath:
            return 45;
        case FileAttributeType::FileName:
        case FileAttributeType::FileNameWithoutSuffix:
        case FileAttributeType::FolderName:
        case FileAttributeType::ParentFolderName:
            return 40;
        default:
            return 20;
        }
    default:
        return 20;
    }
}

void AudioFileTableView::applyColumnWidths()
{
    QList<ModelDataType> const columns = _model->columns();
    // The table's own font size comes with its style sheet.
    ensurePolished();
    // Measured after polishing; before that, fontMetrics() could still describe the font without
    // the style sheet.
    int const charWidth = fontMetrics().averageCharWidth();
    for (int column = 0; column < columns.size(); ++column) {
        ModelDataType const& type = columns.at(column);
        // A remembered width wins, so the user's own setting is kept. For a new type with a
        // character width of 6 pixels, a rating column gets 10 * 6 = 60 pixels, or 72 if its title
        // needs 72.
        auto found = _columnWidths.find(type);
        // Never narrower than the column's title, in any language.
        if (found == _columnWidths.end())
            found = _columnWidths.insert(
                type, qMax(defaultWidthInCharacters(type) * charWidth, horizontalHeader()->sectionSizeHint(column)));
        // This can trigger onSectionResized(), which stores the resulting width under the same
        // type again.
        setColumnWidth(column, *found);
    }
}

void AudioFileTableView::onModelAboutToBeReset()
{
    // Released in onModelReset(); the two handlers must stay a pair, or the lock remains set.
    LayoutUtil::setGuiLock(this, true);
}

void AudioFileTableView::onModelReset()
{
    // The columns may have changed with the reset, so their widths are set again while the lock
    // still holds.
    applyColumnWidths();
    LayoutUtil::setGuiLock(this, false);
    // A reset empties the selection model without emitting its selectionChanged signal, so the
    // highlight and the listeners are brought up to date by hand.
    updateSelectionHighlighting();
    emit selectionChanged();
}

// Runs for the user's resizing and for widths set in code. The width is stored by data type rather
// than by position, so a column that moves, or is removed and shown again, gets its width back.
void AudioFileTableView::onSectionResized(int logicalIndex, int, int newSize)
{
    QList<ModelDataType> const columns = _model->columns();
    // The header's sections and the model's column list are separate, so an index without a
    // matching column is passed over.
    if (logicalIndex < 0 || logicalIndex >= columns.size())
        return;
    ModelDataType const& type = columns.at(logicalIndex);
    if (type.category != ModelDataTypeCategory::InvalidTypeCategory)
        _columnWidths.insert(type, newSize);
}

void AudioFileTableView::onColumnContextMenu(QPoint const& pos)
{
    QHeaderView* header = horizontalHeader();
    // Kept in a member because the menu is still open when this handler returns; the action slots
    // read the column later. It is -1 when the click lies beside the last column.
    _contextMenuColumn = header->logicalIndexAt(header->orientation() == Qt::Horizontal ? pos.x() : pos.y());
    // The three column commands are greyed out when no column was hit or the table has no rows.
    // The menu still opens, so the command that configures the columns stays within reach.
    bool const enabled = _contextMenuColumn != -1 && model()->rowCount() > 0;
    for (QAction* action : {_selectColumnAction, _sortAscendingAction, _sortDescendingAction})
        action->setEnabled(enabled);
    _menus.popUpHeaderMenu({_selectColumnAction, _sortAscendingAction, _sortDescendingAction},
                           header->mapToGlobal(pos));
}

void AudioFileTableView::onSelectColumn()
{
    // The value is a logical index, so it names the right column even after the user has moved
    // columns.
    if (_contextMenuColumn != -1)
        selectColumn(_contextMenuColumn);
}

void AudioFileTableView::onSortColumnAscending()
{
    if (_contextMenuColumn != -1)
        sortByColumn(_contextMenuColumn, Qt::AscendingOrder);
}

void AudioFileTableView::onSortColumnDescending()
{
    if (_contextMenuColumn != -1)
        sortByColumn(_contextMenuColumn, Qt::DescendingOrder);
}

void AudioFileTableView::contextMenuEvent(QContextMenuEvent* event)
{
    _menus.popUpCellMenu(event->globalPos());
}

// --- Cell changes ------------------------------------------------------------------------------

void AudioFileTableView::dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight,
                                     QVector<int> const& roles)
{
    // A single cell already gets what the loop below would do, and invalid indexes cannot be split
    // into cells.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft == bottomRight) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // Cell by cell, so that only the changed cells are repainted and an open editor reloads. Cells
    // outside the viewport need nothing but the open editor's reload: a change of thousands of
    // rows (a select-all highlight) costs what the visible cells cost.
    QAbstractItemModel* itemModel = model();
    int top = topLeft.row();
    int bottom = bottomRight.row();
    int left = topLeft.column();
    int right = bottomRight.column();
    if (isVisible()) {
        // Clips the changed range to the cells in the viewport. With rows 0 to 4999 changed and
        // rows 100 to 130 showing, just those 31 rows are visited.
        QRect const area = viewport()->rect();
        int const firstRow = rowAt(area.top());
        int const lastRow = rowAt(area.bottom());
        int const firstColumn = columnAt(area.left());
        int const lastColumn = columnAt(area.right());
        // rowAt() and columnAt() give -1 where the viewport reaches past the cells, for example
        // below the last row of a short table. The limit is then the edge of the table.
        top = qMax(top, firstRow < 0 ? 0 : firstRow);
        bottom = qMin(bottom, lastRow < 0 ? itemModel->rowCount() - 1 : lastRow);
        left = qMax(left, firstColumn < 0 ? 0 : firstColumn);
        right = qMin(right, lastColumn < 0 ? itemModel->columnCount() - 1 : lastColumn);
    } else {
        // Makes the range empty, so a hidden table skips the loop and goes straight to the open
        // editor.
        bottom = top - 1;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            QModelIndex const cell = itemModel->index(row, column, topLeft.parent());
            QTableView::dataChanged(cell, cell, roles);
        }
    }
    // The index stays set after an editor closes, so indexWidget() decides whether one is still
    // open.
    if (_editorIndex.isValid() && indexWidget(_editorIndex)) {
        int const row = _editorIndex.row();
        int const column = _editorIndex.column();
        bool const inRange = row >= topLeft.row() && row <= bottomRight.row() && column >= topLeft.column()
            && column <= bottomRight.column();
        // The editor's cell gets its own call only if it changed and the loop did not reach it.
        // With rows 0 to 4999 changed and rows 100 to 130 showing, an editor scrolled away in row
        // 50 is reloaded here, while one in row 110 has been reloaded already.
        bool const done = row >= top && row <= bottom && column >= left && column <= right;
        if (inRange && !done)
            QTableView::dataChanged(_editorIndex, _editorIndex, roles);
    }
}

// --- Keyboard and editing ----------------------------------------------------------------------

void AudioFileTableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // When no edit starts, the key is ignored so that the parent widget can still handle it.
        if (!edit(currentIndex(), EditKeyPressed, event))
            event->ignore();
        return;
    default:
        QAbstractItemView::keyPressEvent(event);
    }
}

void AudioFileTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // For Tab and Shift+Tab the base class calls moveCursor() and then edit() from within
    // closeEditor(). Both check this flag, so it has to enclose the call.
    _closingEditor = true;
    QTableView::closeEditor(editor, hint);
    _closingEditor = false;
}

QModelIndex AudioFileTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Tab out of a cell editor jumps to the next cell with an in-place editor. Without such a
    // cell, and for any other cursor movement, the base class decides.
    if (_closingEditor && (cursorAction == MoveNext || cursorAction == MovePrevious) && currentIndex().isValid()) {
        QModelIndex const next = nextInPlaceEditableIndex(cursorAction == MoveNext);
        if (next.isValid())
            return next;
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

QModelIndex AudioFileTableView::nextInPlaceEditableIndex(bool forward) const
{
    QAbstractItemModel const* itemModel = model();
    int const rows = itemModel->rowCount();
    int const columns = itemModel->columnCount();
    QModelIndex const start = currentIndex();
    int row = start.row();
    int column = start.column();
    // Walks the cells row by row and wraps at the table's ends. In a table of 3 rows and 4
    // columns, the step forward from row 2, column 3, leads to row 0, column 0, and the step back
    // from there returns. The count is 64 bits wide because rows times columns may exceed an int.
    for (qint64 step = 0, cells = qint64(rows) * columns; step < cells; ++step) {
        if (forward) {
            if (++column >= columns) {
                column = 0;
                if (++row >= rows)
                    row = 0;
            }
        } else {
            if (--column < 0) {
                column = columns - 1;
                if (--row < 0)
                    row = rows - 1;
            }
        }
        // Back at the start after a full round: no other cell qualifies, and the starting cell
        // itself is not offered.
        if (row == start.row() && column == start.column())
            break;
        QModelIndex const cell = itemModel->index(row, column, start.parent());
        // Hidden, disabled and unselectable cells are passed over, since the cursor should not
        // land on them.
        if (isIndexHidden(cell))
            continue;
        Qt::ItemFlags const flags = cell.flags();
        if (!flags.testFlag(Qt::ItemIsSelectable) || !flags.testFlag(Qt::ItemIsEnabled))
            continue;
        if (_model->isInPlaceEditable(cell))
            return cell;
    }
    return QModelIndex();
}

bool AudioFileTableView::edit(QModelIndex const& index, EditTrigger trigger, QEvent* event)
{
    // The selection decides what is edited, not the index passed in, which only serves to check a
    // click and as a fallback when nothing is selected. The result tells the caller whether an
    // editor or dialog was opened; a dialog counts even if the user cancels it.
    QItemSelection const selection = itemSelection();
    bool clickedInSelection = false;
    // AllEditTriggers marks a call from code, such as the one after Tab, and skips the checks on
    // user input.
    if (trigger != AllEditTriggers) {
        if (!editTriggers().testFlag(trigger))
            return false;
        if (trigger == DoubleClicked || trigger == SelectedClicked) {
            // A double click with Ctrl held can take the cell out of the selection; editing the
            // remaining cells would then surprise the user.
            if (!selection.contains(index))
                return false;
            clickedInSelection = true;
        }
    }
    AudioFileSelection const cells = _model->audioFileSelection(selection);
    QModelIndexList const selected = selection.indexes();
    QModelIndex const first = selected.isEmpty() ? index : selected.first();
    if (!first.isValid())
        return false;

    // One file and one data type mean a single cell, the one case for the in-place editor.
    if (cells.audioFiles().size() == 1 && cells.dataTypes().size() == 1 && _model->isInPlaceEditable(first))
        return editInPlace(first, trigger, event, clickedInSelection);
    // No dialog for cells that are not shown, nor for the cell that Tab moves to from a cell editor:
    // moving on from the last editable cell is a cursor move.
    if (cells.isEmpty() || _closingEditor)
        return false;

    ITableEditorProvider* provider = ITableEditorProvider::instance();
    if (!provider)
        return false;
    QList<ModelDataType> const types = cells.dataTypes();
    // One tag field, usually across several files, gets its own dialog. If the provider has no
    // editor for the field, the dialog for several fields below takes over.
    if (types.size() == 1 && types.first().isTagItem() && provider->hasEditor(TagItemType(types.first().type))) {
        TagItemType const itemType = TagItemType(types.first().type);
        // The view is the dialog's parent, but the pointer deletes it on leaving this block, so
        // closed dialogs do not pile up as children of the view.
        std::unique_ptr<QDialog> dialog(
            provider->createSingleTagEditorDialog(itemType, cells, _operationQueue, this));
        if (!dialog)
            return false;
        dialog->setWindowIcon(IconProvider::icon(itemType == TagItemType::Artwork ? "image" : "edit"));
        dialog->setWindowTitle(
            UiString(singleTagEditorTitleId).arg(toUiString(itemType).toString(false)).toString(true));
        IUserPrompt::instance()->exec(dialog.get());
        return true;
    }
    // A typed character may open the dialog for one field, but not the one for several.
    if (trigger == AnyKeyPressed)
        return false;
    std::unique_ptr<QDialog> dialog(provider->createMultiTagEditorDialog(cells, _operationQueue, this));
    if (!dialog)
        return false;
    IUserPrompt::instance()->exec(dialog.get());
    return true;
}

bool AudioFileTableView::editInPlace(QModelIndex const& index, EditTrigger trigger, QEvent* event,
                                     bool clickedInSelection)
{
    // The event is withheld from the base class, which would otherwise pass it to the editor
    // unfiltered; the code below decides what the editor gets.
    if (!QAbstractItemView::edit(index, trigger, nullptr))
        return false;
    QWidget* widget = indexWidget(index);
    if (!widget)
        return false;
    _editorIndex = index;
    // Follows the focus proxies to the widget that really takes the input, so the type checks and
    // forwarded events below apply to that one.
    while (widget->focusProxy())
        widget = widget->focusProxy();

    // Only a plain line edit takes the click that opened it, so the cursor lands where the user
    // clicked.
    bool forwardClick = clickedInSelection;
    if (auto* combo = qobject_cast<ExtComboBox*>(widget)) {
        // An editable box has its text selected, so typing replaces it; a fixed one opens its list
        // right away.
        if (combo->isEditable() && combo->lineEdit())
            combo->lineEdit()->selectAll();
        else if (!combo->isEditable())
            combo->showPopupInstantly();
        forwardClick = false;
    } else if (auto* line = qobject_cast<ExtLineEdit*>(widget)) {
        // With an input mask, typing starts at the first position, so the click must not move the
        // cursor elsewhere.
        if (!line->inputMask().isEmpty()) {
            line->setCursorPosition(0);
            forwardClick = false;
        }
    } else {
        forwardClick = false;
    }

    if (event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (forwardClick) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // A plain press is built whatever the mouse event was, because a double click
                // would select a word in the line edit. The position is converted from global
                // coordinates, as the original event refers to the table.
                QMouseEvent press(QEvent::MouseButtonPress, widget->mapFromGlobal(mouse->globalPos()),
                                  mouse->globalPos(), mouse->button(), mouse->buttons(), mouse->modifiers());
                QCoreApplication::sendEvent(widget, &press);
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            int const key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter have just opened the editor and would finish it at once if passed
            // on. Other keys go through, so a typed character becomes the editor's first input.
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                QCoreApplication::sendEvent(widget, event);
            break;
        }
        default:
            QCoreApplication::sendEvent(widget, event);
        }
    }
    return true;
}

// --- Dropped files -----------------------------------------------------------------------------

void AudioFileTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && event->possibleActions().testFlag(Qt::CopyAction)) {
        // Copy is fixed as the action, so that the dragging program does not take the drop for a
        // move and remove its files.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void AudioFileTableView::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt sends move events only after the enter event was accepted, so the data is not checked
    // again. The base class is left out because it would ask the model whether it takes drops.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void AudioFileTableView::dropEvent(QDropEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!event->mimeData()->hasUrls())
        return;
    QStringList paths;
    for (QUrl const& url : event->mimeData()->urls()) {
        // Empty for a URL that is not a local file, such as a web address; those are dropped from
        // the list.
        QString const path = url.toLocalFile();
        if (!path.isEmpty())
            paths << path;
    }
    if (paths.isEmpty())
        return;
    // After the drop has returned to the dragging program; the view is the context, so a view
    // destroyed meanwhile emits nothing.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this, paths] { emit dragAndDrop(paths); });
}
