#include "app/library/pages/AddToLibraryDuplicatePage.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QString duplicateListText(unsigned int id)
{
    return UiString(id).toString(true);
}

QIcon keepIcon(bool kept)
{
    return IconProvider::icon(kept ? "check" : "remove");
}

} // namespace

AddToLibraryDuplicatePage::AddToLibraryDuplicatePage(AddToLibraryWizard* wizard)
    : CommonDialogPage(wizard)
    , wizard(wizard)
{
    setTitle(duplicateListText(duplicateResolutionId));
    auto* layout = new QHBoxLayout(this);
    treeWidget = new ExtTreeWidget(this);
    treeWidget->setHeaderHidden(false);
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The values and the keep mark stay in view: the file names take the width left to them, and
    // a name too long for it loses its middle.
    treeWidget->setTextElideMode(Qt::ElideMiddle);
    treeWidget->header()->setStretchLastSection(false);
    treeWidget->viewport()->installEventFilter(this);
    layout->addWidget(treeWidget, 1);
    auto* column = new QVBoxLayout();
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    keepButton = new QToolButton(this);
    keepButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    keepButton->setText(duplicateListText(keepSelectedFilesId));
    keepButton->setIcon(IconProvider::icon("check"));
    keepButton->setIconSize(IconProvider::defaultIconSize());
    column->addWidget(keepButton);
    layout->addLayout(column);
    connect(treeWidget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AddToLibraryDuplicatePage::updateGui);
    connect(treeWidget, &QTreeWidget::itemDoubleClicked, this, &AddToLibraryDuplicatePage::onKeepButtonClicked);
    connect(keepButton, &QToolButton::clicked, this, &AddToLibraryDuplicatePage::onKeepButtonClicked);
    updateGui();
}

AddToLibraryDuplicatePage::~AddToLibraryDuplicatePage() = default;

CommonDialogPage::InputStatus AddToLibraryDuplicatePage::inputStatus() const
{
    InputStatus status;
    status.notifications.append(UserNotification(MessageType::Info, duplicateListText(duplicatesHintId)));
    return status;
}

void AddToLibraryDuplicatePage::updatePage(UpdateReason reason)
{
    if (reason == Next)
        rebuildTree();
}

void AddToLibraryDuplicatePage::rebuildTree()
{
    QWidget* busy = window();
    if (busy)
        busy->setCursor(Qt::WaitCursor);
    treeWidget->clear();
    fileSets.clear();
    itemFiles.clear();
    fileItems.clear();
    dataTypes = {ModelDataType::fileAttribute(8), ModelDataType::audioAttribute(5), ModelDataType::audioAttribute(1),
                 ModelDataType::audioAttribute(0), ModelDataType::audioAttribute(9)};
    if (wizard->library) {
        for (DuplicateResolutionCondition const& condition : wizard->library->duplicateResolutionConditions) {
            if (!dataTypes.contains(condition.dataType))
                dataTypes.append(condition.dataType);
        }
    }
    QStringList labels{duplicateListText(duplicateFilesId)};
    for (ModelDataType const& type : dataTypes)
        labels.append(toUiString(type).toString(true));
    labels.append(duplicateListText(keepFileId));
    treeWidget->setColumnCount(labels.size());
    treeWidget->setHeaderLabels(labels);

    MusicLibraryProcessingData const* plan = wizard->processingData;
    if (plan) {
        for (DuplicateGroup* group : plan->duplicateGroups) {
            auto* files = qobject_cast<DuplicateFilesGroup*>(group);
            if (!files)
                continue;
            auto* groupItem = new QTreeWidgetItem(treeWidget);
            groupItem->setText(0, group->name);
            if (!group->iconName().isEmpty())
                groupItem->setIcon(0, IconProvider::icon(group->iconName().toLatin1().constData()));
            QList<AudioFile const*> newFiles;
            QList<AudioFile const*> existingFiles;
            for (DuplicateSet& set : files->duplicateSets) {
                for (AudioFile const* file : set.audioFiles) {
                    fileSets.insert(file, &set);
                    (plan->newAudioFilePaths.contains(file) ? newFiles : existingFiles).append(file);
                }
            }
            if (!newFiles.isEmpty())
                addAudioFileItems(newFiles, groupItem, true);
            if (!existingFiles.isEmpty())
                addAudioFileItems(existingFiles, groupItem, false);
        }
    }
    treeWidget->expandAll();
    fitColumns();
    updateGui();
    if (busy)
        busy->unsetCursor();
}

void AddToLibraryDuplicatePage::fitColumns()
{
    int const count = treeWidget->columnCount();
    if (count == 0)
        return;
    QHeaderView const* header = treeWidget->header();
    // Every column as wide as its values and its header, so that no header is cut.
    QList<int> widths;
    for (int column = 0; column < count; ++column) {
        treeWidget->resizeColumnToContents(column);
        widths << treeWidget->columnWidth(column);
    }
    // The file names and the columns of the conditions (texts of any length) may give up width;
    // the five fixed values and the mark keep theirs.
    QList<int> flexible{0};
    for (int column = 6; column < count - 1; ++column)
        flexible << column;
    int const available = treeWidget->viewport()->width();
    int total = 0;
    for (int width : qAsConst(widths))
        total += width;
    if (total > available) {
        // Each keeps its header and a readable width where the tree has room for it, else a
        // sliver; within that, the widest give up width first: the largest cap at which all fits.
        bool readable = true;
        auto const floorOf = [&](int column) {
            int const least = readable ? qMax(narrowestTextColumn, header->sectionSizeHint(column)) : narrowestSliver;
            return qMin(widths.at(column), least);
        };
        auto const cappedTotal = [&](int cap) {
            int sum = total;
            for (int column : flexible)
                sum -= widths.at(column) - qMax(floorOf(column), qMin(widths.at(column), cap));
            return sum;
        };
        if (cappedTotal(0) > available)
            readable = false;
        int low = 0;
        int high = 0;
        for (int column : flexible)
            high = qMax(high, widths.at(column));
        while (low < high) {
            int const middle = (low + high + 1) / 2;
            if (cappedTotal(middle) <= available)
                low = middle;
            else
                high = middle - 1;
        }
        for (int column : flexible)
            widths[column] = qMax(floorOf(column), qMin(widths.at(column), low));
    } else {
        // Room to spare goes to the names.
        widths[0] += available - total;
    }
    for (int column = 0; column < count; ++column)
        treeWidget->setColumnWidth(column, widths.at(column));
}

bool AddToLibraryDuplicatePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == treeWidget->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return CommonDialogPage::eventFilter(watched, event);
}

void AddToLibraryDuplicatePage::addAudioFileItems(QList<AudioFile const*> const& files, QTreeWidgetItem* groupItem,
                                                  bool isNew)
{
    auto* kindItem = new QTreeWidgetItem(groupItem);
    kindItem->setText(0, duplicateListText(isNew ? newFilesId : existingFilesId));
    MusicLibraryProcessingData const* plan = wizard->processingData;
    int const last = dataTypes.size() + 1;
    for (AudioFile const* file : files) {
        QString const path = isNew ? plan->newAudioFilePaths.value(file) : file->path();
        auto* item = new QTreeWidgetItem(kindItem);
        item->setText(0, QFileInfo(FileSystem::cleanPath(path)).fileName());
        item->setIcon(0, IconProvider::icon("audioFile"));
        for (int i = 0; i < dataTypes.size(); ++i)
            item->setText(i + 1, ModelDataProvider::data(file, dataTypes.at(i), Qt::DisplayRole).toString());
        DuplicateSet const* set = fileSets.value(file);
        item->setIcon(last, keepIcon(set && set->keptAudioFile == file));
        // Two files of one song can look alike in every column: where each is now tells them apart.
        QString const currentPath = QDir::toNativeSeparators(file->path());
        for (int column = 0; column <= last; ++column)
            item->setToolTip(column, currentPath);
        itemFiles.insert(item, file);
        fileItems.insert(file, item);
    }
}

void AddToLibraryDuplicatePage::updateGui()
{
    bool fileSelected = false;
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        if (itemFiles.contains(item)) {
            fileSelected = true;
            break;
        }
    }
    keepButton->setEnabled(fileSelected);
}

void AddToLibraryDuplicatePage::onKeepButtonClicked()
{
    QSet<AudioFile const*> handled;
    int const last = dataTypes.size() + 1;
    for (QTreeWidgetItem* item : treeWidget->selectedItems()) {
        AudioFile const* file = itemFiles.value(item, nullptr);
        DuplicateSet* set = file ? fileSets.value(file, nullptr) : nullptr;
        if (!set || handled.contains(file))
            continue;
        set->keptAudioFile = file;
        for (AudioFile const* member : set->audioFiles) {
            handled.insert(member);
            if (QTreeWidgetItem* row = fileItems.value(member, nullptr))
                row->setIcon(last, keepIcon(member == file));
        }
    }
}
