#include "app/library/pages/AddToLibraryDuplicatePage.h"

#include "app/library/DuplicateGroup.h"
#include "app/library/MusicLibrary.h"
#include "app/library/MusicLibraryProcessingData.h"
#include "app/library/pages/AddToLibraryWizard.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelDataProvider.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/itemviews/WrappingItemDelegate.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtTreeWidget.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTextBoundaryFinder>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

QString duplicateListText(unsigned int id)
{
    return UiString(id).toString(true);
}

QIcon keepIcon(bool kept)
{
    return IconProvider::icon(kept ? "check" : "remove");
}

// The tree of the duplicates. Its size hint is its whole content, every column as wide as its
// values and its header and every row, so that the wizard makes room for it where the screen has it.
class DuplicateTreeWidget : public ExtTreeWidget
{
public:
    using ExtTreeWidget::ExtTreeWidget;

    QSize sizeHint() const override { return contentSize.isValid() ? contentSize : ExtTreeWidget::sizeHint(); }

    QSize contentSize;
};

// The widest part of the text that a line cannot break.
int widestUnbreakable(QString const& text, QFontMetrics const& metrics)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    int start = 0;
    for (int end = breaks.toNextBoundary(); end > 0; end = breaks.toNextBoundary()) {
        widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    return widest;
}

} // namespace

AddToLibraryDuplicatePage::AddToLibraryDuplicatePage(AddToLibraryWizard* wizard)
    : CommonDialogPage(wizard)
    , wizard(wizard)
{
    setTitle(duplicateListText(duplicateResolutionId));
    auto* layout = new QHBoxLayout(this);
    treeWidget = new DuplicateTreeWidget(this);
    treeWidget->setHeaderHidden(false);
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The values and the keep mark stay in view: the file names take the width left to them, and
    // a name too long for it goes on in a second line; only where even its words do not fit, it
    // loses its middle.
    treeWidget->setItemDelegate(new WrappingItemDelegate(treeWidget));
    treeWidget->setWordWrap(true);
    treeWidget->setUniformRowHeights(false);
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
    // Rows that wrap into more lines may bring the vertical scroll bar, which narrows the tree:
    // the columns are fitted again to what is left, here rather than from the resize it makes.
    if (_fitting)
        return;
    _fitting = true;
    for (int pass = 0; pass < 3; ++pass) {
        int const width = treeWidget->viewport()->width();
        fitColumnsTo(width);
        if (treeWidget->viewport()->width() == width)
            break;
    }
    _fitting = false;
}

void AddToLibraryDuplicatePage::fitColumnsTo(int available)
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
    QList<int> const natural = widths;
    // The file names and the columns of the conditions (texts of any length) may give up width;
    // the five fixed values and the mark keep theirs.
    QList<int> flexible{0};
    for (int column = 6; column < count - 1; ++column)
        flexible << column;
    // A text that gives up width wraps into more lines, down to its widest word.
    QVector<int> wrapped(count, 0);
    int const textMargins = 4 * (treeWidget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, treeWidget) + 1);
    for (QTreeWidgetItemIterator it(treeWidget); *it; ++it) {
        int depth = treeWidget->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem const* parent = (*it)->parent(); parent; parent = parent->parent())
            ++depth;
        for (int column : qAsConst(flexible)) {
            int least = widestUnbreakable((*it)->text(column), treeWidget->fontMetrics()) + textMargins;
            if (column == 0)
                least += depth * treeWidget->indentation() + treeWidget->iconSize().width();
            wrapped[column] = qMax(wrapped.at(column), least);
        }
    }
    int total = 0;
    for (int width : qAsConst(widths))
        total += width;
    if (total > available) {
        // Each keeps its header and its widest word where the tree has room for it, else a sliver;
        // within that, the widest give up width first: the largest cap at which all fits.
        bool readable = true;
        auto const floorOf = [&](int column) {
            int const least = readable ? std::max({narrowestTextColumn, header->sectionSizeHint(column), wrapped.at(column)})
                                       : narrowestSliver;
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
    // The rows take the lines their texts wrap into at these widths.
    treeWidget->doItemsLayout();
    // The whole tree: its columns at their natural widths, its rows as they are now; a tree not
    // shown yet has no widths of its own, its rows count one line each.
    QSize content(2 * treeWidget->frameWidth() + treeWidget->verticalScrollBar()->sizeHint().width(),
                  2 * treeWidget->frameWidth() + header->sizeHint().height());
    for (int width : natural)
        content.rwidth() += width;
    int const line = qMax(treeWidget->fontMetrics().height(), treeWidget->iconSize().height()) + 4;
    for (QTreeWidgetItemIterator it(treeWidget); *it; ++it)
        content.rheight() += treeWidget->isVisible() ? treeWidget->visualItemRect(*it).height() : line;
    auto* tree = static_cast<DuplicateTreeWidget*>(treeWidget);
    if (tree->contentSize != content) {
        tree->contentSize = content;
        tree->updateGeometry();
    }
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
