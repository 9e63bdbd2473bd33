/*
 * Lets the user change which track a file gets, in two ways that write into one list kept by the
 * assignment page. For a single row, the delegate opens a combo box over the album tree and stores
 * the choice when the popup closes. For several rows, the dialog keeps a run of blockSize tracks
 * from firstTrack on: the buttons shift it, updateGui shows it as the tree's selection, and accept
 * copies it into the list. Neither touches the table cells; the page redraws them from the list.
 */
#include "app/dbtagger/DbTaggerAssignmentEditing.h"

#include "app/server/DbAlbumModel.h"
#include "app/server/DbRecords.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtComboBox.h"

#include <QtCore/QItemSelection>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

DbTaggerAssignmentDelegate::DbTaggerAssignmentDelegate(QList<DbTrack const*>* assignedTracks, QObject* parent)
    : ExtItemDelegate(parent)
    , assignedTracks(assignedTracks)
{
}

QWidget* DbTaggerAssignmentDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const
{
    auto* comboBox = new ExtComboBox(parent);
    auto* view = new QTreeView(comboBox);
    view->header()->hide();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    comboBox->setModel(albumModel);
    comboBox->setView(view);
    comboBox->setMaxVisibleItems(20);
    comboBox->setCurrentIndex(-1);
    comboBox->setFrame(false);
    // Expanded before the columns are measured, so that the widths can take in the tracks below
    // the discs. The minimum width follows the columns but stops at 800 pixels.
    view->expandAll();
    LayoutUtil::resizeColumnsToContents(view);
    view->setMinimumWidth(qMin(view->header()->length(), 800));
    // There is no separate confirm step: hiding the popup accepts the edit.
    connect(comboBox, &ExtComboBox::popupHidden, this, &ExtItemDelegate::acceptSendingEditor);
    rememberEditor(comboBox);
    return comboBox;
}

void DbTaggerAssignmentDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* comboBox = qobject_cast<ExtComboBox*>(editor);
    if (!comboBox) {
        ExtItemDelegate::setEditorData(editor, index);
        return;
    }
    int const row = index.row();
    DbTrack const* track = row >= 0 && row < assignedTracks->size() ? assignedTracks->at(row) : nullptr;
    QModelIndex trackIndex;
    if (albumModel) {
        QStandardItem const* item = albumModel->itemForTrack.value(track, nullptr);
        if (item)
            trackIndex = item->index().siblingAtColumn(0);
    }
    comboBox->setCurrentModelIndex(QModelIndex());
    comboBox->showPopupInstantly();
    comboBox->setCurrentModelIndex(trackIndex);
}

// With a combo box the choice goes into assignedTracks and the model is left alone; the page's
// onEditorClosed rebuilds the cells from the list.
void DbTaggerAssignmentDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto* comboBox = qobject_cast<ExtComboBox*>(editor);
    if (!comboBox) {
        ExtItemDelegate::setModelData(editor, model, index);
        return;
    }
    int const row = index.row();
    if (row < 0 || row >= assignedTracks->size() || !albumModel)
        return;
    // A combo box counts rows below its root index, so in a tree the row alone does not name an
    // entry. The third track of two different discs has row 2 both times and differs only in the
    // root.
    QModelIndex const chosen =
        albumModel->index(comboBox->currentIndex(), comboBox->modelColumn(), comboBox->rootModelIndex());
    DbTrack const* track = nullptr;
    if (chosen.isValid()) {
        // The row is searched from column 0 on for an item that stands for a track. When none
        // does, or nothing valid was chosen, track stays null and the file loses its track.
        for (int column = 0; column < albumModel->columnCount(chosen.parent()); ++column) {
            QStandardItem* item = albumModel->itemFromIndex(chosen.siblingAtColumn(column));
            auto const found = albumModel->trackForItem.constFind(item);
            if (item && found != albumModel->trackForItem.constEnd()) {
                track = found.value();
                break;
            }
        }
    }
    (*assignedTracks)[row] = track;
}

DbTaggerAssignmentEditorDialog::DbTaggerAssignmentEditorDialog(QList<DbTrack const*>* assignedTracks,
                                                               DbAlbum const* album, int firstRow, int rowCount,
                                                               QWidget* parent)
    : CommonDialog(parent)
    , assignedTracks(assignedTracks)
    , firstRow(qMax(firstRow, 0))
{
    if (album)
        albumTracks = album->tracks();
    // Cut to the selected rows, the album's tracks and the rows left in the list, so that accept
    // stays within both lists. With 5 rows from row 8, 12 tracks and a list of 10 entries it is
    // min(5, 12, 2) = 2. Without an album it is 0, which also keeps both buttons disabled.
    blockSize = qMax(0, qMin(qMin(rowCount, int(albumTracks.size())), int(assignedTracks->size()) - this->firstRow));

    auto* grid = new QGridLayout();
    auto* heading = new QLabel(UiString(headingId).toString(true));
    heading->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    heading->setWordWrap(true);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(heading, 0, 0, 1, 2);
    albumModel = new DbAlbumModel(album, false, this);
    trackTreeView = new QTreeView();
    trackTreeView->setModel(albumModel);
    trackTreeView->setUniformRowHeights(true);
    trackTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trackTreeView->expandAll();
    LayoutUtil::resizeColumnsToContents(trackTreeView);
    grid->addWidget(trackTreeView, 1, 0);
    auto* buttons = new QVBoxLayout();
    buttons->addStretch();
    upButton = new QToolButton();
    upButton->setIcon(IconProvider::icon("up"));
    upButton->setToolTip(UiString(upId).toString(true));
    upButton->setIconSize(IconProvider::defaultIconSize());
    downButton = new QToolButton();
    downButton->setIcon(IconProvider::icon("down"));
    downButton->setToolTip(UiString(downId).toString(true));
    downButton->setIconSize(IconProvider::defaultIconSize());
    buttons->addWidget(upButton);
    buttons->addWidget(downButton);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 1);
    setDialogLayout(grid);

    connect(trackTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DbTaggerAssignmentEditorDialog::updateGui);
    connect(upButton, &QToolButton::clicked, this, &DbTaggerAssignmentEditorDialog::onUpButtonClicked);
    connect(downButton, &QToolButton::clicked, this, &DbTaggerAssignmentEditorDialog::onDownButtonClicked);
    resize(700, 400);
    if (parent && parent->window()) {
        setWindowIcon(parent->window()->windowIcon());
        setWindowTitle(parent->window()->windowTitle());
    }
    updateGui();
}

void DbTaggerAssignmentEditorDialog::updateGui()
{
    QItemSelection selection;
    QModelIndex first;
    QModelIndex last;
    for (int k = firstTrack; k < firstTrack + blockSize; ++k) {
        QStandardItem const* item = albumModel->itemForTrack.value(albumTracks.value(k), nullptr);
        if (!item)
            continue;
        QModelIndex const index = item->index();
        QModelIndex const left = index.siblingAtColumn(0);
        QModelIndex const right = index.siblingAtColumn(albumModel->columnCount(index.parent()) - 1);
        selection.select(left, right);
        if (!first.isValid())
            first = left;
        last = left;
    }
    QItemSelectionModel* selectionModel = trackTreeView->selectionModel();
    // selectionChanged is connected to this method, so the select call would enter it again. With
    // signals blocked the view does not hear of the change either, hence the explicit repaint of
    // the viewport.
    bool const blocked = selectionModel->blockSignals(true);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    selectionModel->blockSignals(blocked);
    trackTreeView->viewport()->update();
    // The first track is scrolled to last, so that it ends up in view even when the block is
    // taller than the tree.
    if (last.isValid())
        trackTreeView->scrollTo(last);
    if (first.isValid())
        trackTreeView->scrollTo(first);
    upButton->setEnabled(firstTrack > 0);
    // With 12 tracks and a block of 3, firstTrack can go up to 9, where 9 + 3 reaches the track
    // count.
    downButton->setEnabled(firstTrack + blockSize < albumTracks.size());
    trackTreeView->expandAll();
    trackTreeView->setFocus();
}

void DbTaggerAssignmentEditorDialog::onUpButtonClicked()
{
    if (firstTrack < 1)
        return;
    --firstTrack;
    updateGui();
}

void DbTaggerAssignmentEditorDialog::onDownButtonClicked()
{
    if (firstTrack + blockSize >= albumTracks.size())
        return;
    ++firstTrack;
    updateGui();
}

void DbTaggerAssignmentEditorDialog::accept()
{
    CommonDialog::accept();
    // Runs only on acceptance, so a cancelled dialog leaves the list as it was. With firstRow 4,
    // firstTrack 2 and blockSize 3, rows 4, 5 and 6 get the tracks at 2, 3 and 4.
    for (int k = 0; k < blockSize; ++k)
        (*assignedTracks)[firstRow + k] = albumTracks.at(firstTrack + k);
}
