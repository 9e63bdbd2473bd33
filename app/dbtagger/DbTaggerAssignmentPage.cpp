/*
 * Keeps one track pointer per file in assignedTracks, at the index of the file's table row.
 * assignAll fills the list by matching the files' tags against the chosen album in several passes;
 * the editors, the remove button and the move buttons then change it. The cells in columns 1 to 5
 * are only a copy of the list, so a change to an entry has to be followed by updateTrack for its
 * row, and by updateGui when the buttons may be affected. createOperation_E finally turns the list
 * into tag updates.
 */
#include "app/dbtagger/DbTaggerAssignmentPage.h"

#include "app/dbtagger/DbTaggerAssignmentEditing.h"
#include "app/dbtagger/DbTaggerLookupCalls.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelUpdateOperation.h"
#include "app/server/DbRecords.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/itemviews/ItemSelectionUtil.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/TagItem.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMultiMap>
#include <QtCore/QSet>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QToolButton* assignmentButton(char const* icon, unsigned int toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(IconProvider::icon(icon));
    button->setIconSize(IconProvider::defaultIconSize());
    button->setToolTip(UiString(toolTip).toString(true));
    return button;
}

// What a file's tags say of its place on the release.
struct FileEvidence
{
    // The two flags keep a missing number apart from the number 0, which toInt also gives for a
    // value it cannot convert.
    bool hasDisc = false;
    int disc = 0;
    bool hasTrack = false;
    int track = 0;
    QString title;
};

FileEvidence evidenceOf(AudioTag const* tag)
{
    FileEvidence evidence;
    if (TagItem const* item = tag->tagItem(TagItemType::DiscNumber, 0)) {
        evidence.hasDisc = true;
        evidence.disc = item->toVariant().toInt();
    }
    if (TagItem const* item = tag->tagItem(TagItemType::TrackNumber, 0)) {
        evidence.hasTrack = true;
        evidence.track = item->toVariant().toInt();
    }
    // A missing title stays an empty string, which the pass by track number alone takes as having
    // no title.
    if (TagItem const* item = tag->tagItem(TagItemType::Title, 0))
        evidence.title = item->toString(QString());
    return evidence;
}

} // namespace

DbTaggerAssignmentPage::DbTaggerAssignmentPage(DbTaggerWizard* wizard, QWidget* parent)
    : CommonDialogPage(parent)
    , wizard(wizard)
{
    setTitle(UiString(assignTracksId).toString(true));
    auto* layout = new QHBoxLayout(this);
    trackTableWidget = new ExtTableWidget(this);
    trackTableWidget->initialize();
    // Keeps the selected cells in one block, so that the rows of its bounding rectangle, which the
    // button slots work on, are the selected rows.
    trackTableWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);
    trackTableWidget->setColumnCount(6);
    trackTableWidget->setHorizontalHeaderLabels(
        {UiString(fileId).toString(true), toUiString(TagItemType::DiscNumber).toString(true),
         toUiString(TagItemType::TrackNumber).toString(true), toUiString(TagItemType::Title).toString(true),
         toUiString(TagItemType::Artist).toString(true), UiString(durationId).toString(true)});
    layout->addWidget(trackTableWidget);
    auto* buttons = new QVBoxLayout();
    editButton = assignmentButton("edit", editId, this);
    removeButton = assignmentButton("remove", removeId, this);
    removeButton->setShortcut(QKeySequence::Delete);
    upButton = assignmentButton("up", upId, this);
    downButton = assignmentButton("down", downId, this);
    for (QToolButton* button : {editButton, removeButton, upButton, downButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    int const files = wizard->audioFiles.size();
    // The list gets its full length before any track is known, because rows are used as indexes
    // into it. The delegate is given a pointer to this same list, so it has to be refilled in
    // place.
    for (int i = 0; i < files; ++i)
        assignedTracks.append(nullptr);
    trackTableWidget->setRowCount(files);
    for (int row = 0; row < files; ++row) {
        QString const name = QFileInfo(FileSystem::cleanPath(wizard->audioFiles[row]->path())).fileName();
        auto* item = new QTableWidgetItem(IconProvider::icon("audioFile"), name);
        // Enabled but neither selectable nor editable, so that selections and editors stay in the
        // track columns.
        item->setFlags(Qt::ItemIsEnabled);
        trackTableWidget->setItem(row, 0, item);
    }

    trackDelegate = new DbTaggerAssignmentDelegate(&assignedTracks, this);
    trackTableWidget->setItemDelegate(trackDelegate);
    connect(trackTableWidget, &QTableWidget::currentCellChanged, this, &DbTaggerAssignmentPage::updateGui);
    connect(trackTableWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DbTaggerAssignmentPage::updateGui);
    connect(trackTableWidget, &ExtTableWidget::cellDoubleClickReleased, this, &DbTaggerAssignmentPage::onEditButtonClicked);
    connect(trackTableWidget, &ExtTableWidget::cellEditKeyPressed, this, &DbTaggerAssignmentPage::onEditButtonClicked);
    connect(editButton, &QToolButton::clicked, this, &DbTaggerAssignmentPage::onEditButtonClicked);
    connect(removeButton, &QToolButton::clicked, this, &DbTaggerAssignmentPage::onRemoveButtonClicked);
    connect(upButton, &QToolButton::clicked, this, &DbTaggerAssignmentPage::onUpButtonClicked);
    connect(downButton, &QToolButton::clicked, this, &DbTaggerAssignmentPage::onDownButtonClicked);
    // By the time an editor closes, the delegate has written an accepted choice into
    // assignedTracks; this slot brings it into the cells.
    connect(trackDelegate, &QAbstractItemDelegate::closeEditor, this, &DbTaggerAssignmentPage::onEditorClosed);
    updateGui();
}

CommonDialogPage::InputStatus DbTaggerAssignmentPage::inputStatus() const
{
    // A single file with a track is enough to go on, since createOperation_E passes over the files
    // without one.
    InputStatus status;
    status.acceptable = false;
    for (DbTrack const* track : assignedTracks)
        status.acceptable = status.acceptable || track;
    return status;
}

void DbTaggerAssignmentPage::assignFilesToAlbum(QList<AudioFile const*> const& files, QList<TagItemType> const& types)
{
    if (!album)
        return;
    bool const byDisc = types.contains(TagItemType::DiscNumber);
    bool const byTrack = types.contains(TagItemType::TrackNumber);
    bool const byTitle = types.contains(TagItemType::Title);
    bool const trackOnly = types.size() == 1 && byTrack;
    // files has to be in table order, because position i stands for row i. A file settled by an
    // earlier pass is skipped, so a later, looser pass cannot overrule it.
    for (int i = 0; i < files.size() && i < assignedTracks.size(); ++i) {
        if (assignedTracks[i])
            continue;
        AudioTag const* tag = files[i]->tags().value(AudioTagType::All);
        if (!tag)
            continue;
        FileEvidence const evidence = evidenceOf(tag);
        // A file with a title gets this far only if the title passes found no single match for it.
        // Its number alone is then not taken as proof, so the last pass serves files without a
        // title.
        if (trackOnly && !evidence.title.isEmpty())
            continue;
        DbTrack const* candidate = nullptr;
        int candidates = 0;
        for (DbMedium const* medium : album->media) {
            if (byDisc && (!evidence.hasDisc || evidence.disc != medium->position))
                continue;
            for (DbTrack const* track : medium->tracks) {
                if (byTrack && (!evidence.hasTrack || evidence.track != track->position))
                    continue;
                if (byTitle && !StringUtil::isSimilarIndexString(similarityKey(evidence.title), similarityKey(track->title)))
                    continue;
                candidate = track;
                ++candidates;
            }
        }
        // A match counts only if it is the only one on the whole album. With two discs that each
        // have a track 3, a file known only by track number 3 has two candidates and stays without
        // a track.
        if (candidates == 1)
            assignedTracks[i] = candidate;
    }
}

QString DbTaggerAssignmentPage::similarityKey(QString const& title)
{
    // Each pass may compare every file with every track, but the key depends only on the title.
    // With 12 files and 12 tracks that is up to 144 comparisons, yet at most 24 keys are worked
    // out. The key is returned by value, because a second call in the same expression may insert
    // into the hash and move its entries.
    auto found = similarityKeys.find(title);
    if (found == similarityKeys.end()) {
        // What StringUtil::isSimilar compares.
        found = similarityKeys.insert(title, StringUtil::indexString(StringUtil::tokenize(title, 0xBF).join(QString())));
    }
    return found.value();
}

void DbTaggerAssignmentPage::assignAll(QList<AudioFile const*> const& files)
{
    // Drops the user's own changes too. The table is not redrawn here; each row needs updateTrack
    // afterwards.
    assignedTracks.clear();
    for (int i = 0; i < files.size(); ++i)
        assignedTracks.append(nullptr);
    similarityKeys.clear();
    if (!album)
        return;
    // From strict to loose: the second pass helps files whose disc number is missing or wrong, the
    // third those whose track number is as well, and the fourth those that have no title.
    assignFilesToAlbum(files, {TagItemType::DiscNumber, TagItemType::TrackNumber, TagItemType::Title});
    assignFilesToAlbum(files, {TagItemType::TrackNumber, TagItemType::Title});
    assignFilesToAlbum(files, {TagItemType::Title});
    assignFilesToAlbum(files, {TagItemType::TrackNumber});
    // One match is enough to keep the result as it is. Album order is used only when the tags led
    // nowhere, since it would otherwise mix guesses with real matches.
    for (DbTrack const* track : assignedTracks) {
        if (track)
            return;
    }
    QList<DbTrack const*> const tracks = album->tracks();
    // The shorter list ends the loop: with 5 files and 3 tracks, the last 2 files stay without a
    // track.
    for (int i = 0; i < files.size() && i < tracks.size(); ++i)
        assignedTracks[i] = tracks[i];
}

void DbTaggerAssignmentPage::updateTrack(int row)
{
    if (row < 0 || row >= assignedTracks.size())
        return;
    DbTrack const* track = assignedTracks[row];
    // Column 0 holds the file name, which belongs to the row and does not move with the track.
    for (int column = 1; column < trackTableWidget->columnCount(); ++column) {
        if (!track) {
            // takeItem hands the item over to the caller, so it has to be deleted here; on a cell
            // that is already empty it gives null and the delete does nothing.
            delete trackTableWidget->takeItem(row, column);
            continue;
        }
        auto* item = new QTableWidgetItem();
        switch (column) {
        case 1:
            item->setText(QString::number(track->medium ? track->medium->position : 0));
            break;
        case 2:
            item->setText(QString::number(track->position));
            break;
        case 3:
            item->setIcon(IconProvider::icon("music"));
            item->setText(track->title);
            break;
        case 4:
            item->setIcon(IconProvider::icon("user"));
            item->setText(track->artistCredit);
            break;
        case 5:
            // A length of 0 means that it is not known, so the cell is left blank instead of
            // showing a zero duration.
            item->setText(track->length ? UiString::fromDuration(track->length, false).toString(false) : QString());
            break;
        }
        // The table takes ownership of the new item and deletes the one it replaces.
        trackTableWidget->setItem(row, column, item);
    }
}

void DbTaggerAssignmentPage::swapTracks(int row1, int row2)
{
    if (row1 < 0 || row2 < 0 || row1 >= assignedTracks.size() || row2 >= assignedTracks.size())
        return;
    assignedTracks.swapItemsAt(row1, row2);
    updateTrack(row1);
    updateTrack(row2);
}

void DbTaggerAssignmentPage::updateGui()
{
    // setCurrentCell below emits currentCellChanged, which is connected to this method; the flag
    // ends that inner call at once.
    if (updating)
        return;
    updating = true;
    int const currentRow = trackTableWidget->currentRow();
    // File names cannot be selected, so the current cell is moved over to the first track column.
    // NoUpdate leaves the selection untouched.
    if (trackTableWidget->currentColumn() == 0 && currentRow >= 0)
        trackTableWidget->setCurrentCell(currentRow, 1, QItemSelectionModel::NoUpdate);
    QRect const rect = ItemSelectionUtil::boundingRect(trackTableWidget->selectionModel()->selection());
    if (!rect.isValid()) {
        for (QToolButton* button : {editButton, removeButton, upButton, downButton})
            button->setEnabled(false);
    } else {
        bool assigned = false;
        for (int row = rect.top(); row <= rect.bottom() && row < assignedTracks.size(); ++row)
            assigned = assigned || assignedTracks[row];
        editButton->setEnabled(true);
        removeButton->setEnabled(assigned);
        // Moving needs a neighbour to change places with, so a block at the first row cannot go up
        // and one at the last row cannot go down.
        upButton->setEnabled(rect.top() != 0);
        downButton->setEnabled(rect.bottom() != trackTableWidget->rowCount() - 1);
    }
    emit updateDialogGui();
    updating = false;
}

void DbTaggerAssignmentPage::onEditButtonClicked()
{
    QRect const rect = ItemSelectionUtil::boundingRect(trackTableWidget->selectionModel()->selection());
    if (!rect.isValid())
        return;
    if (rect.top() == rect.bottom()) {
        int const row = rect.top();
        // Columns 1 to 5 are joined while the editor is opened, so that it gets the width of the
        // whole track and not just that of the disc number. The span of one cell set afterwards
        // separates them again.
        trackTableWidget->setSpan(row, 1, 1, 5);
        trackTableWidget->setCurrentCell(row, 1);
        trackTableWidget->scrollToItem(trackTableWidget->item(row, 1));
        QModelIndex const index = trackTableWidget->model()->index(row, 1);
        trackTableWidget->edit(index);
        trackTableWidget->setSpan(row, 1, 1, 1);
        return;
    }
    // Both ends of the rectangle are included: rows 2 to 5 are 5 - 2 + 1 = 4 rows.
    DbTaggerAssignmentEditorDialog dialog(&assignedTracks, album, rect.top(), rect.bottom() - rect.top() + 1, this);
    if (IUserPrompt::instance()->exec(&dialog) != QDialog::Accepted)
        return;
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        updateTrack(row);
    updateGui();
}

void DbTaggerAssignmentPage::onEditorClosed()
{
    // onEditButtonClicked makes the edited row the current one before it opens the editor. After a
    // cancelled edit the row is simply rebuilt from the unchanged list.
    int const row = trackTableWidget->currentRow();
    if (row >= 0)
        updateTrack(row);
    updateGui();
}

void DbTaggerAssignmentPage::onRemoveButtonClicked()
{
    QRect const rect = ItemSelectionUtil::boundingRect(trackTableWidget->selectionModel()->selection());
    if (!rect.isValid())
        return;
    for (int row = rect.top(); row <= rect.bottom() && row < assignedTracks.size(); ++row) {
        assignedTracks[row] = nullptr;
        updateTrack(row);
    }
    updateGui();
}

void DbTaggerAssignmentPage::onUpButtonClicked()
{
    QItemSelectionModel* selectionModel = trackTableWidget->selectionModel();
    QItemSelection const selection = selectionModel->selection();
    QRect const rect = ItemSelectionUtil::boundingRect(selection);
    if (!rect.isValid() || rect.top() == 0)
        return;
    // From top to bottom, so that the track above the block is handed down through it. With A B C
    // D and rows 2 and 3 selected, the swaps give A C B D and then A C D B. In the opposite order
    // the result would be A D B C, with the block torn apart.
    for (int row = rect.top(); row <= rect.bottom(); ++row)
        swapTracks(row, row - 1);
    QModelIndex const current = selectionModel->currentIndex();
    // The selection follows the moved tracks, so that further clicks move the same ones on. The
    // current cell follows separately, with NoUpdate so that it does not disturb the new
    // selection.
    selectionModel->select(ItemSelectionUtil::adjusted(selection, -1, 0, -1, 0), QItemSelectionModel::ClearAndSelect);
    if (current.isValid())
        selectionModel->setCurrentIndex(current.siblingAtRow(qMax(current.row() - 1, 0)), QItemSelectionModel::NoUpdate);
}

void DbTaggerAssignmentPage::onDownButtonClicked()
{
    QItemSelectionModel* selectionModel = trackTableWidget->selectionModel();
    QItemSelection const selection = selectionModel->selection();
    QRect const rect = ItemSelectionUtil::boundingRect(selection);
    int const last = trackTableWidget->rowCount() - 1;
    if (!rect.isValid() || rect.bottom() >= last)
        return;
    // From bottom to top, the mirror image of moving up. With A B C D and rows 0 and 1 selected,
    // the swaps give A C B D and then C A B D.
    for (int row = rect.bottom(); row >= rect.top(); --row)
        swapTracks(row, row + 1);
    QModelIndex const current = selectionModel->currentIndex();
    selectionModel->select(ItemSelectionUtil::adjusted(selection, 1, 0, 1, 0), QItemSelectionModel::ClearAndSelect);
    if (current.isValid())
        selectionModel->setCurrentIndex(current.siblingAtRow(qMin(current.row() + 1, last)), QItemSelectionModel::NoUpdate);
}

ModelUpdateOperation* DbTaggerAssignmentPage::createOperation_E(QObject* parent) const
{
    // Owns the operation until the lookup has succeeded. If fillTrackTags_E throws, unwinding
    // destroys scratch and, with it, the operation as its child.
    auto scratch = std::make_unique<QObject>();
    IMainWindowServices* services = IMainWindowServices::instance();
    auto* operation =
        new ModelUpdateOperation(services ? services->currentSelection() : AudioFileSelection(), scratch.get());
    // Several files may have been given the same track, so one track id can lead to several tags.
    QMultiMap<int, AudioTag*> tags;
    for (int i = 0; i < assignedTracks.size() && i < wizard->audioFiles.size(); ++i) {
        if (DbTrack const* track = assignedTracks[i])
            tags.insert(track->id, operation->newAudioTag(wizard->audioFiles[i]));
    }
    // With no track assigned there is nothing to look up, and the service is not called.
    if (!tags.isEmpty())
        DbTaggerLookupCalls::fillTrackTags_E(tags);
    // Has to come before the return: it takes the operation away from scratch, which would
    // otherwise delete it on leaving the method.
    operation->setParent(parent);
    return operation;
}
