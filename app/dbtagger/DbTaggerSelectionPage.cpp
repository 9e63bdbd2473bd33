/*
 * Lets the user narrow the found release groups by artist and pick one release of a group. A
 * change of filter rebuilds the album table, whose current row sets currentAlbumGroup; the group's
 * releases are fetched when it has none yet, and the preferred one goes to showAlbum, which fills
 * the information box and the track tree. The version dialog feeds another release of the same
 * group into showAlbum. Table cells carry list indexes, so rows can be sorted freely, and the page
 * is acceptable only while both a group and a release are current.
 */
#include "app/dbtagger/DbTaggerSelectionPage.h"

#include "app/dbtagger/DbTaggerLookupCalls.h"
#include "app/dbtagger/DbTaggerWaitCursor.h"
#include "app/dbtagger/DbTaggerWizard.h"
#include "app/server/DbAlbumModel.h"
#include "app/server/DbRecords.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"
#include "facetkit/dialogs/UserNotification.h"
#include "facetkit/util/IUserPrompt.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ExtTableWidget.h"
#include "quillkit/model/TagItemCategory.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QString const dateFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz");
QString const boldLabelStyle = QStringLiteral("QLabel { font-weight: bold; }");

QString selectionText(unsigned int id)
{
    return UiString(id).toString(true);
}

QString releaseTypeText(DbAlbum const* album)
{
    return album->group ? album->group->typeDescription(album->status) : QString();
}

// Each cell carries the index of its record in the source list, so the record is found from any
// column and after any sorting.
QTableWidgetItem* groupCell(QString const& text, int index)
{
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, index);
    return item;
}

// The least width a column of the release versions keeps when the screen is too narrow for all.
constexpr int narrowestVersionColumn = 60;

// The widest a column may be so that the columns together take no more than room: the longest
// give up width first, none goes below narrowestVersionColumn (or its own width).
int versionColumnCap(QList<int> const& widths, int room)
{
    auto const total = [&widths](int cap) {
        int sum = 0;
        for (int width : widths)
            sum += qMin(width, cap);
        return sum;
    };
    int low = narrowestVersionColumn;
    // The list must not be empty, or there is no maximum to read; fitVersionDialog checks this
    // before the call.
    int high = *std::max_element(widths.begin(), widths.end());
    // Even the narrowest columns fill the room, so there is nothing to search for. Past this point
    // low is known to fit, which the loop relies on.
    if (total(low) >= room)
        return low;
    // Finds the largest cap that fits. For widths 100, 300 and 500 and room 600, the first middle
    // is 280, which needs 660 and is too much; 170 needs 440 and fits; the search ends at 250,
    // where 100 + 250 + 250 is exactly 600.
    while (low < high) {
        // Rounded up, because low = middle would otherwise make no progress once high is low + 1.
        int const middle = (low + high + 1) / 2;
        if (total(middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The left and right margins of a layout.
int horizontalMargins(QLayout const* layout)
{
    if (!layout)
        return 0;
    QMargins const margins = layout->contentsMargins();
    return margins.left() + margins.right();
}

// Sizes the release-version dialog: every column as wide as its contents, the dialog as wide as
// they need (at least its usual size), all within the available area of the screen. Where that is
// too narrow, the longest columns give up width: their texts lose their middle and show whole in
// their tool tips.
void fitVersionDialog(QDialog* dialog, QTableWidget* table, QWidget const* reference)
{
    QRect const available = LayoutUtil::availableGeometry(reference);
    // The window frame, as the window the dialog opens over has it.
    QWidget const* window = reference->window();
    // A window not shown yet has no frame to measure, so none is subtracted then.
    QSize const frame = window->isVisible() ? window->frameGeometry().size() - window->size() : QSize(0, 0);
    // Without a valid screen area the dialog is limited only by Qt's own maximum widget size.
    int const maxWidth = available.isValid() ? available.width() - frame.width() : QWIDGETSIZE_MAX;
    int const maxHeight = available.isValid() ? available.height() - frame.height() : QWIDGETSIZE_MAX;
    int const width = qMin(DbTaggerSelectionPage::versionDialogSize.width(), maxWidth);
    dialog->resize(width, qMin(DbTaggerSelectionPage::versionDialogSize.height(), maxHeight));
    // Measured with the style it is shown in.
    dialog->ensurePolished();

    // The widths resizeColumnsToContents gives, with room in the headings for the indicators of
    // the sorting by the header, which is switched on once the rows are sorted.
    table->horizontalHeader()->setSortIndicatorShown(true);
    table->resizeColumnsToContents();
    QList<int> widths;
    int total = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        // The cast is needed because QTableView makes sizeHintForColumn protected, while the base
        // class has it public; the virtual call still reaches the table's version.
        widths.append(qMax(static_cast<QAbstractItemView const*>(table)->sizeHintForColumn(column),
                           table->horizontalHeader()->sectionSizeHint(column)));
        total += widths.last();
    }
    // The stretched last column keeps at least the header's default width.
    if (!widths.isEmpty() && table->horizontalHeader()->stretchLastSection()) {
        int const least = table->horizontalHeader()->defaultSectionSize();
        // The total is raised before the width is overwritten, as it needs the old value: a last
        // column of 70 with a default of 100 adds 30.
        total += qMax(0, least - widths.last());
        widths.last() = qMax(widths.last(), least);
    }
    // What the dialog's width holds beside the columns: the margins, the table's frame and room
    // for its vertical scroll bar (the last column takes that room while there is none).
    int const beside = horizontalMargins(dialog->layout()) + horizontalMargins(table->parentWidget()->layout())
        + 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    int const room = maxWidth - beside;
    if (total > room && !widths.isEmpty()) {
        int const cap = versionColumnCap(widths, room);
        // One line per row: a wrapped text would lose its end instead.
        table->setWordWrap(false);
        table->setTextElideMode(Qt::ElideMiddle);
        total = 0;
        for (int column = 0; column < widths.size(); ++column) {
            // Columns within the cap keep the width from resizeColumnsToContents and need no tool
            // tip, since their texts are not cut.
            if (widths[column] > cap) {
                table->setColumnWidth(column, cap);
                for (int row = 0; row < table->rowCount(); ++row) {
                    if (QTableWidgetItem* item = table->item(row, column))
                        item->setToolTip(item->text());
                }
            }
            total += qMin(widths[column], cap);
        }
    }
    // Never narrower than the starting width and never wider than the screen allows: with a
    // starting width of 600 and a maximum of 1000, a need of 450 gives 600 and a need of 1200
    // gives 1000.
    dialog->resize(qBound(width, beside + total, qMax(width, maxWidth)), dialog->height());
}

} // namespace

DbTaggerSelectionPage::DbTaggerSelectionPage(DbTaggerWizard* wizard, QWidget* parent)
    : CommonDialogPage(parent)
    , wizard(wizard)
{
    setTitle(selectionText(selectAlbumId));
    auto* grid = new QGridLayout(this);
    grid->setColumnMinimumWidth(0, 300);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);

    auto* artistBox = new QGroupBox(selectionText(artistListId), this);
    artistBox->setMaximumWidth(400);
    auto* artistLayout = new QVBoxLayout(artistBox);
    artistListWidget = new QListWidget(artistBox);
    artistListWidget->setIconSize(IconProvider::defaultIconSize());
    artistListWidget->setWordWrap(true);
    artistLayout->addWidget(artistListWidget);
    grid->addWidget(artistBox, 0, 0);

    auto* albumBox = new QGroupBox(selectionText(albumListId), this);
    auto* albumLayout = new QVBoxLayout(albumBox);
    albumTableWidget = new ExtTableWidget(albumBox);
    albumTableWidget->initialize();
    albumTableWidget->setColumnCount(4);
    albumTableWidget->setHorizontalHeaderLabels({selectionText(yearId), toUiString(TagItemType::Artist).toString(true),
                                                 toUiString(TagItemType::Album).toString(true), selectionText(typeId)});
    albumLayout->addWidget(albumTableWidget);
    studioAlbumsCheckBox = new QCheckBox(selectionText(studioAlbumsOnlyId), albumBox);
    albumLayout->addWidget(studioAlbumsCheckBox);
    grid->addWidget(albumBox, 0, 1);

    auto* infoBox = new QGroupBox(selectionText(albumInformationId), this);
    infoBox->setMaximumWidth(400);
    albumInfoLayout = new QStackedLayout(infoBox);
    auto* placeholder = new QLabel(selectionText(notAvailableId), infoBox);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setTextFormat(Qt::PlainText);
    // The order of adding fixes the page numbers: the placeholder is 0 and the details are 1, and
    // showAlbum and updateAlbumInfo use these numbers.
    albumInfoLayout->addWidget(placeholder);
    auto* infoWidget = new QWidget(infoBox);
    auto* infoGrid = new QGridLayout(infoWidget);
    infoGrid->setColumnStretch(0, 1);
    infoGrid->setColumnStretch(3, 1);
    infoGrid->setRowStretch(0, 1);
    infoGrid->setRowStretch(8, 1);
    artistInfoLabel = createInfoLabel(infoGrid, 1, toUiString(TagItemType::Artist).toString(true));
    albumInfoLabel = createInfoLabel(infoGrid, 2, toUiString(TagItemType::Album).toString(true));
    formatInfoLabel = createInfoLabel(infoGrid, 3, selectionText(formatId));
    trackCountInfoLabel = createInfoLabel(infoGrid, 4, toUiString(TagItemType::TrackCount).toString(true));
    releaseDateInfoLabel = createInfoLabel(infoGrid, 5, toUiString(TagItemType::ReleaseDate).toString(true));
    releaseCountryInfoLabel = createInfoLabel(infoGrid, 6, selectionText(releaseCountryId));
    typeInfoLabel = createInfoLabel(infoGrid, 7, selectionText(typeId));
    albumVersionLabel = new QLabel(infoWidget);
    albumVersionLabel->setTextFormat(Qt::RichText);
    albumVersionLabel->setWordWrap(true);
    albumVersionLabel->setAlignment(Qt::AlignCenter);
    albumVersionLabel->setContextMenuPolicy(Qt::NoContextMenu);
    // The link target is only a filler, as the connected slot takes no argument.
    albumVersionLabel->setText(UserNotification(MessageType::Info, QStringLiteral("%1 <a href='.'>%2</a>")
                                                                       .arg(selectionText(multipleVersionsId), selectionText(pickOtherVersionId)))
                                   .toRichText());
    infoGrid->addWidget(albumVersionLabel, 9, 0, 1, 4);
    albumInfoLayout->addWidget(infoWidget);
    grid->addWidget(infoBox, 1, 0);

    auto* trackBox = new QGroupBox(selectionText(trackListId), this);
    auto* trackLayout = new QVBoxLayout(trackBox);
    trackTreeView = new QTreeView(trackBox);
    trackTreeView->setUniformRowHeights(true);
    trackTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trackTreeView->header()->setHighlightSections(false);
    trackLayout->addWidget(trackTreeView);
    grid->addWidget(trackBox, 1, 1);

    connect(artistListWidget, &QListWidget::currentRowChanged, this, &DbTaggerSelectionPage::onFilterChanged);
    // clicked is emitted for the user's clicks but not for setChecked, so updateAlbumList can
    // change the box without starting itself again.
    connect(studioAlbumsCheckBox, &QCheckBox::clicked, this, &DbTaggerSelectionPage::onFilterChanged);
    connect(albumTableWidget, &QTableWidget::currentCellChanged, this, &DbTaggerSelectionPage::onCurrentAlbumChanged);
    connect(albumVersionLabel, &QLabel::linkActivated, this, &DbTaggerSelectionPage::onAlbumVersionLinkClicked);
}

CommonDialogPage::InputStatus DbTaggerSelectionPage::inputStatus() const
{
    InputStatus status;
    status.acceptable = currentAlbumGroup && currentAlbum;
    return status;
}

// The labels are made without a parent; adding them to the grid gives them to the widget the grid
// is installed on.
QLabel* DbTaggerSelectionPage::createInfoLabel(QGridLayout* grid, int row, QString const& caption)
{
    auto* captionLabel = new QLabel(caption);
    captionLabel->setStyleSheet(boldLabelStyle);
    captionLabel->setTextFormat(Qt::PlainText);
    grid->addWidget(captionLabel, row, 1, Qt::AlignRight);
    // Values come from the service: never read as markup.
    auto* valueLabel = new QLabel();
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setWordWrap(true);
    grid->addWidget(valueLabel, row, 2, Qt::AlignLeft);
    return valueLabel;
}

bool DbTaggerSelectionPage::isStudioAlbum(DbAlbumGroup const* group)
{
    return group->type == DbAlbumGroupPrimaryType::Album && group->contentTypes.isEmpty()
           && group->status == DbAlbumStatus::Official;
}

void DbTaggerSelectionPage::onFilterChanged()
{
    // While updatingLists is set, changes in the lists do not rebuild the table.
    if (!updatingLists)
        updateAlbumList(false);
}

void DbTaggerSelectionPage::updateAlbumList(bool sortByDefault)
{
    DbTaggerWaitCursor waitCursor;
    QListWidgetItem* item = artistListWidget->currentItem();
    QVariant const artistId = item ? item->data(Qt::UserRole) : QVariant();
    QList<DbAlbumGroup*> kept;
    for (DbAlbumGroup* group : albumGroups) {
        bool keep = false;
        // An entry with an id keeps the groups that name this artist. Without an id, the
        // various-artists entry keeps the groups that name no artist, and any other entry, or no
        // current entry, keeps all groups.
        if (artistId.isValid()) {
            for (DbArtist const* artist : group->artists)
                keep = keep || artist->id == artistId.toInt();
        } else {
            keep = !item || item != variousArtistsItem || group->artists.isEmpty();
        }
        if (keep)
            kept.append(group);
    }
    QList<DbAlbumGroup*> studio;
    for (DbAlbumGroup* group : kept) {
        if (isStudioAlbum(group))
            studio.append(group);
    }
    // The box is offered only where it changes the list: with 3 studio albums among 10 groups it
    // is enabled, with 0 or 10 it is not. The various-artists entry never offers it.
    if (item != variousArtistsItem && !studio.isEmpty() && studio.size() < kept.size()) {
        if (!studioAlbumsCheckBox->isEnabled()) {
            // Brings back the choice that was saved when the box was last disabled.
            studioAlbumsCheckBox->setChecked(studioAlbumsOnly);
            studioAlbumsCheckBox->setEnabled(true);
        }
    } else {
        // Saved only while the box is enabled. A disabled box is always unchecked here, so saving
        // then would overwrite the user's choice.
        if (studioAlbumsCheckBox->isEnabled())
            studioAlbumsOnly = studioAlbumsCheckBox->isChecked();
        studioAlbumsCheckBox->setEnabled(false);
        studioAlbumsCheckBox->setChecked(false);
    }
    QList<DbAlbumGroup*> const& shown = studioAlbumsCheckBox->isChecked() ? studio : kept;

    // Without this, clearing and refilling would emit currentCellChanged for passing rows, and
    // each could start a lookup at the service. The final row is handled once, by the direct call
    // at the end.
    bool const blocked = albumTableWidget->blockSignals(true);
    LayoutUtil::setGuiLock(albumTableWidget, true);
    // With sorting on, a row could move as soon as its sorted cell is set, and its remaining cells
    // would land in another row.
    albumTableWidget->setSortingEnabled(false);
    albumTableWidget->setCurrentItem(nullptr);
    albumTableWidget->clearSelection();
    albumTableWidget->setRowCount(shown.size());
    int currentRow = -1;
    for (int row = 0; row < shown.size(); ++row) {
        DbAlbumGroup const* group = shown[row];
        // The index refers to albumGroups and not to the filtered list, because
        // onCurrentAlbumChanged looks it up there.
        int const index = albumGroups.indexOf(shown[row]);
        albumTableWidget->setItem(row, 0, groupCell(group->firstReleaseDate.toString(QStringLiteral("yyyy")), index));
        albumTableWidget->setItem(row, 1, groupCell(group->artistCredit, index));
        albumTableWidget->setItem(row, 2, groupCell(group->name, index));
        albumTableWidget->setItem(row, 3, groupCell(group->typeDescription(group->status), index));
        if (group == currentAlbumGroup)
            currentRow = row;
    }
    // Remembers the cell and not the row number, since the sorting below moves rows.
    QTableWidgetItem* currentItem = currentRow >= 0 ? albumTableWidget->item(currentRow, 0) : nullptr;
    albumTableWidget->setSortingEnabled(true);
    if (sortByDefault) {
        // The last sort decides and the earlier one breaks ties, as the sort is stable: 1999 B,
        // 2005 C and 2005 A end as 2005 A, 2005 C, 1999 B.
        albumTableWidget->sortItems(1, Qt::AscendingOrder);
        albumTableWidget->sortItems(0, Qt::DescendingOrder);
    }
    // The group chosen before stays current if the filter still shows it; otherwise the first row
    // takes over.
    if (currentItem)
        albumTableWidget->setCurrentCell(currentItem->row(), 0);
    else if (albumTableWidget->rowCount() > 0)
        albumTableWidget->setCurrentCell(0, 0);
    if (albumTableWidget->currentItem())
        albumTableWidget->scrollToItem(albumTableWidget->currentItem(), QAbstractItemView::PositionAtTop);
    else
        albumTableWidget->scrollToTop();
    albumTableWidget->resizeColumnsToContents();
    LayoutUtil::setGuiLock(albumTableWidget, false);
    albumTableWidget->blockSignals(blocked);
    // Signals were blocked, so the new current row is reported here. If it is still the same
    // group, the call returns at once and nothing is fetched.
    onCurrentAlbumChanged();
}

// Compares in three steps: official status first, then the track count rating, then the weight. An
// official release therefore wins over another with a better rating. Equal releases leave the
// earlier one in place, and an empty list gives null.
DbAlbum* DbTaggerSelectionPage::preferredAlbum(QList<DbAlbum*> const& albums, int fileCount)
{
    DbAlbum* best = nullptr;
    double bestWeight = 0;
    int bestRating = 0;
    for (DbAlbum* album : albums) {
        bool const regular = album->status == DbAlbumStatus::Official;
        // Below four files the number says little about the release, so the rating is 0 for all
        // and the weight is asked for with a count of 0.
        int const rating = fileCount >= 4 ? album->trackCountRating(fileCount) : 0;
        double const weight = album->ratingWeight(fileCount >= 4 ? fileCount : 0);
        bool better = false;
        if (!best) {
            better = true;
        } else {
            bool const bestRegular = best->status == DbAlbumStatus::Official;
            if (regular != bestRegular)
                better = regular;
            else if (rating != bestRating)
                better = rating > bestRating;
            else
                better = weight > bestWeight;
        }
        if (better) {
            best = album;
            bestWeight = weight;
            bestRating = rating;
        }
    }
    return best;
}

// Runs in the calling thread, so the page waits for the answer under the wait cursor, which lasts
// until the return.
bool DbTaggerSelectionPage::fetchAlbums(DbAlbumGroup* group)
{
    DbTaggerWaitCursor waitCursor;
    return DbTaggerLookupCalls::lookupReleaseGroup(group);
}

void DbTaggerSelectionPage::onCurrentAlbumChanged()
{
    QTableWidgetItem const* item = albumTableWidget->currentItem();
    int const index = item ? item->data(Qt::UserRole).toInt() : -1;
    DbAlbumGroup* group = index >= 0 && index < albumGroups.size() ? albumGroups[index] : nullptr;
    if (group == currentAlbumGroup)
        return;
    // Set before the lookup, so that the check after it can tell whether another group has become
    // current meanwhile.
    currentAlbumGroup = group;
    DbAlbum* album = nullptr;
    if (group) {
        bool failed = false;
        // Fetched releases stay in the group, so selecting it again sends no request. If a failed
        // lookup left it empty, the next selection tries again.
        if (group->albums.isEmpty())
            failed = !fetchAlbums(group);
        // A group of another search is no longer shown once the lookup returns.
        if (currentAlbumGroup != group)
            return;
        album = preferredAlbum(group->albums, wizard->audioFiles.size());
        if (failed) {
            // The old release is cleared before the error is announced, so receivers find the page
            // without a release and not acceptable.
            showAlbum(nullptr);
            emit albumGroupLookupError();
            return;
        }
    }
    showAlbum(album);
}

void DbTaggerSelectionPage::showAlbum(DbAlbum* album)
{
    // Nothing to do if the release is already shown, or if there is none and the placeholder is
    // already up. A null release with the details still visible goes on, to hide them.
    if (album == currentAlbum && (album || albumInfoLayout->currentIndex() == 0))
        return;
    currentAlbum = album;
    updateAlbumInfo();
    QAbstractItemModel* old = trackTreeView->model();
    // The view does not own its model: the new one gets the view as parent, and the old one is
    // deleted only after the view has let go of it.
    trackTreeView->setModel(album ? new DbAlbumModel(album, false, trackTreeView) : nullptr);
    delete old;
    if (album) {
        trackTreeView->expandAll();
        LayoutUtil::resizeColumnsToContents(trackTreeView);
    }
}

void DbTaggerSelectionPage::updateAlbumInfo()
{
    if (!currentAlbumGroup || !currentAlbum) {
        albumInfoLayout->setCurrentIndex(0);
    } else {
        QString const unknown = selectionText(unknownId);
        // The link to other versions makes sense only if the group has more than one release.
        albumVersionLabel->setVisible(currentAlbumGroup->albums.size() > 1);
        artistInfoLabel->setText(currentAlbum->artistCredit);
        albumInfoLabel->setText(currentAlbum->name);
        formatInfoLabel->setText(currentAlbum->mediumDescription());
        trackCountInfoLabel->setText(currentAlbum->trackCountDescription());
        PartialDateTime const date = currentAlbum->firstReleaseDate();
        releaseDateInfoLabel->setText(date.isValid() ? date.toString(dateFormat) : unknown);
        QString const countries = currentAlbum->countryDescription();
        releaseCountryInfoLabel->setText(countries.isEmpty() ? unknown : countries);
        typeInfoLabel->setText(releaseTypeText(currentAlbum));
        albumInfoLayout->setCurrentIndex(1);
    }
    // Sent in both cases, because inputStatus depends on the release that has just changed.
    emit updateDialogGui();
}

void DbTaggerSelectionPage::onAlbumVersionLinkClicked()
{
    selectAlbumVersion();
}

void DbTaggerSelectionPage::selectAlbumVersion()
{
    // versionDialog is set while the dialog runs, so a second click on the link cannot open
    // another one.
    if (!currentAlbumGroup || versionDialog)
        return;
    // Kept for the comparison after exec, as the current group may change while the dialog is
    // open.
    DbAlbumGroup* group = currentAlbumGroup;
    CommonDialog dialog(this);
    versionDialog = &dialog;
    dialog.setWindowIcon(wizard->windowIcon());
    dialog.setWindowTitle(wizard->windowTitle());
    auto* layout = new QVBoxLayout();
    // The group's name comes from the service: escaped, so it shows as typed.
    auto* heading = new QLabel(UiString(versionHeadingId).arg(group->name.toHtmlEscaped()).toString(true));
    heading->setTextFormat(Qt::RichText);
    heading->setStyleSheet(boldLabelStyle);
    heading->setWordWrap(true);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(heading);
    auto* table = new ExtTableWidget();
    table->initialize();
    table->setColumnCount(7);
    table->setHorizontalHeaderLabels({toUiString(TagItemType::Artist).toString(true),
                                      toUiString(TagItemType::Album).toString(true), selectionText(formatId),
                                      toUiString(TagItemType::TrackCount).toString(true),
                                      toUiString(TagItemType::ReleaseDate).toString(true), selectionText(releaseCountryId),
                                      selectionText(typeId)});
    table->setRowCount(group->albums.size());
    for (int row = 0; row < group->albums.size(); ++row) {
        DbAlbum const* album = group->albums[row];
        PartialDateTime const date = album->firstReleaseDate();
        QStringList const texts{album->artistCredit,
                                album->name,
                                album->mediumDescription(),
                                album->trackCountDescription(),
                                date.isValid() ? date.toString(dateFormat) : QString(),
                                album->countryDescription(),
                                releaseTypeText(album)};
        // The cells hold the row number from before the sorting, which is the index in
        // group->albums used when the choice is read.
        for (int column = 0; column < texts.size(); ++column)
            table->setItem(row, column, groupCell(texts[column], row));
    }
    layout->addWidget(table);
    dialog.setDialogLayout(layout);
    // Only after the layout is set and the rows are filled: the sizing reads the dialog's layout,
    // the table's parent and the cell contents.
    fitVersionDialog(&dialog, table, this);
    connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
    int const currentRow = group->albums.indexOf(currentAlbum);
    QTableWidgetItem* currentItem = currentRow >= 0 ? table->item(currentRow, 0) : nullptr;
    table->setFocus();
    // Sorted by country first and by date last, so the date leads and the country orders releases
    // of the same date. The date text starts with the year, so sorting it as text follows time.
    table->sortItems(5, Qt::AscendingOrder);
    table->sortItems(4, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    if (currentItem)
        table->setCurrentCell(currentItem->row(), 0);
    int const result = IUserPrompt::instance()->exec(&dialog);
    versionDialog = nullptr;
    // A choice counts only if the dialog was accepted and its group is still current; otherwise a
    // release of one group would be shown under another.
    if (result != QDialog::Accepted || currentAlbumGroup != group)
        return;
    QTableWidgetItem const* chosen = table->currentItem();
    int const index = chosen ? chosen->data(Qt::UserRole).toInt() : -1;
    // Choosing the release already shown changes nothing.
    if (index >= 0 && index < group->albums.size() && group->albums[index] != currentAlbum)
        showAlbum(group->albums[index]);
}
