/*
 * Arranges tag editors in tabs by category and loads them together from a selection.
 * makeCategory() creates the editors and puts each in its own tab, in a form row, or beside its
 * partner in a shared row. load() hands them the selection, from one shared walk over the tags or
 * by having them reread changed files, and then lines up their button columns. A category may wait
 * behind an empty tab until it is shown, when it catches up with the stored selection. Any other
 * category must be added before the selection is set, because adding it loads nothing.
 */
#include "app/editors/MultiTagEditorWidget.h"

#include "app/editors/LineTagEditorWidget.h"
#include "app/editors/TagEditorWidget.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/util/LayoutUtil.h"
#include "app/model/AudioFile.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QEvent>
#include <QtCore/QVarLengthArray>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

unsigned int const peopleTabId = 0x832a1fc7;
unsigned int const ofId = 0xc9893a22;

} // namespace

MultiTagEditorWidget::MultiTagEditorWidget(QWidget* parent)
    : QWidget(parent)
    , _tabWidget(new QTabWidget)
{
    setLayout(LayoutUtil::wrapWidget(_tabWidget));
    _tabWidget->setBackgroundRole(QPalette::Base);
}

// Editors of these types get a tab of their own instead of a form row, and a category containing
// one of them cannot wait to be shown.
QList<TagItemType> const& MultiTagEditorWidget::dedicatedTagItemTypes()
{
    return Static::constant([] {
        return QList<TagItemType>{TagItemType::Artwork,          TagItemType::DiscToc,
                                  TagItemType::EncapsulatedObject, TagItemType::EventTiming,
                                  TagItemType::InvolvedPeopleList, TagItemType::Lyrics,
                                  TagItemType::Private,          TagItemType::SynchronizedLyrics,
                                  TagItemType::UserDefinedLink,  TagItemType::UserDefinedText};
    });
}

// Maps a count to the number whose row it joins. The number has to come earlier in the category
// than its count, or the count ends up in a row of its own.
QMap<TagItemType, TagItemType> const& MultiTagEditorWidget::buddyTagItemTypes()
{
    return Static::constant([] {
        return QMap<TagItemType, TagItemType>{{TagItemType::TrackCount, TagItemType::TrackNumber},
                                              {TagItemType::DiscCount, TagItemType::DiscNumber},
                                              {TagItemType::MovementCount, TagItemType::MovementNumber}};
    });
}

QScrollArea* MultiTagEditorWidget::addTabLayout(QLayout* layout, QString const& title)
{
    auto* scrollArea = new QScrollArea(this);
    // The page follows the width of the tab but does not go below its own minimum, which
    // fitTabToPage() sets.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setFrameStyle(0);
    auto* page = new QWidget;
    page->setLayout(layout);
    scrollArea->setWidget(page);
    _tabWidget->addTab(scrollArea, title);
    return scrollArea;
}

// Makes the page as wide as its content needs and the tab wider by a vertical scroll bar, so that
// the bar does not cover the fields or force sideways scrolling. A page needing 300 pixels with a
// bar of 16 gives a tab of at least 316.
void MultiTagEditorWidget::fitTabToPage(QScrollArea* tab)
{
    QWidget* page = tab->widget();
    int const width = page->minimumSizeHint().width();
    // Setting the widths can bring another layout request, which leads back here through
    // eventFilter(); stopping at an unchanged width keeps this from going round.
    if (width == page->minimumWidth())
        return;
    page->setMinimumWidth(width);
    tab->setMinimumWidth(width + tab->verticalScrollBar()->sizeHint().width());
}

bool MultiTagEditorWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* tab = qobject_cast<QScrollArea*>(watched); tab && _waitingTabs.contains(tab))
            makeWaitingCategory(tab);
    }
    if (event->type() == QEvent::LayoutRequest) {
        if (auto* page = qobject_cast<QWidget*>(watched)) {
            // The scroll area puts its page inside a viewport, so it is the page's grandparent and
            // not its parent.
            if (auto* tab = qobject_cast<QScrollArea*>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                              : nullptr))
                fitTabToPage(tab);
        }
    }
    // The events are only observed: passing them on to the base lets the watched widget handle
    // them as usual.
    return QWidget::eventFilter(watched, event);
}

void MultiTagEditorWidget::addCategory(TagItemCategory category)
{
    // A category gets its editors once, so both those already made and those still waiting are
    // turned away.
    if (_categoryTagEditorWidgets.contains(category) || _waitingTabs.values().contains(category))
        return;
    makeCategory(category, nullptr);
}

void MultiTagEditorWidget::addCategoryWhenShown(TagItemCategory category)
{
    if (_categoryTagEditorWidgets.contains(category) || _waitingTabs.values().contains(category))
        return;
    QList<TagItemType> const types = TagItem::byCategory(category);
    bool const oneTab = std::none_of(types.cbegin(), types.cend(), [](TagItemType type) {
        return dedicatedTagItemTypes().contains(type);
    });
    // A waiting category stands behind a single tab. One with a dedicated type needs further tabs,
    // so it is made at once.
    if (!oneTab) {
        makeCategory(category, nullptr);
        return;
    }
    auto* tab = new QScrollArea(this);
    tab->setWidgetResizable(true);
    tab->setFocusPolicy(Qt::NoFocus);
    tab->setFrameStyle(0);
    // An empty page holds the place; makeCategory() later lays out its form on this same widget,
    // so the tab keeps its position.
    tab->setWidget(new QWidget);
    _tabWidget->addTab(tab, toUiString(category).toString(true));
    _waitingTabs.insert(tab, category);
    tab->installEventFilter(this);
}

void MultiTagEditorWidget::makeWaitingCategories() const
{
    auto* self = const_cast<MultiTagEditorWidget*>(this);
    // Each call takes its tab off the map, which is what ends the loop.
    while (!self->_waitingTabs.isEmpty())
        self->makeWaitingCategory(self->_waitingTabs.firstKey());
}

void MultiTagEditorWidget::makeWaitingCategory(QScrollArea* tab)
{
    // Leaving the map and removing the filter come before the editors are made, so another show
    // event cannot make them a second time.
    TagItemCategory const category = _waitingTabs.take(tab);
    tab->removeEventFilter(this);
    // Made while the page is hidden, the editors show with it, each as it was left.
    QWidget* page = tab->widget();
    bool const shown = page->isVisible();
    page->hide();
    makeCategory(category, tab);
    QList<TagEditorWidget*> const editors = _categoryTagEditorWidgets.value(category);
    // If a selection was already loaded, the new editors missed it and get the stored one now;
    // otherwise the next load() reaches them like the rest.
    if (_loaded) {
        LayoutUtil::setGuiLock(this, true);
        for (TagEditorWidget* editor : editors)
            editor->setSelection(_selection);
        alignButtonColumns(editors);
        LayoutUtil::setGuiLock(this, false);
    }
    if (shown)
        page->show();
}

// With a form tab given, the form is laid out on its page. Without one, a form tab is added at the
// first editor that needs a row, so a category of dedicated types alone gets none.
void MultiTagEditorWidget::makeCategory(TagItemCategory category, QScrollArea* formTab)
{
    QList<TagEditorWidget*> editors;
    QList<TagItemType> const& multiValue = TagEditorWidget::multiValueTagItemTypes();
    QList<QScrollArea*> tabs;
    QGridLayout* form = nullptr;
    if (formTab) {
        form = new QGridLayout(formTab->widget());
        tabs.append(formTab);
        form->setAlignment(Qt::AlignTop);
        form->setRowMinimumHeight(0, 20);
    }
    // Row 0 stays empty as a margin of at least 20 pixels, so the fields start at row 1.
    int nextRow = 1;
    QMap<TagItemType, QHBoxLayout*> rows;
    int const labelPointSize = QApplication::font().pointSize() - 1;
    for (TagItemType const itemType : TagItem::byCategory(category)) {
        TagEditorType const editorType = multiValue.contains(itemType) ? TagEditorType::AllValues : TagEditorType::FirstValue;
        // An editor made on the page that shows it is polished once; moved there, it is polished
        // again with all its widgets.
        QWidget* const page = form && !dedicatedTagItemTypes().contains(itemType) ? form->parentWidget() : this;
        TagEditorWidget* editor = TagEditorWidget::create(itemType, editorType, page);
        // A type for which no editor is made leaves neither a label nor a gap, since rows are
        // numbered only when used.
        if (!editor)
            continue;
        editors.append(editor);
        connect(editor, &TagEditorWidget::editingFinished, this, &MultiTagEditorWidget::editingFinished);
        connect(editor, &TagEditorWidget::editingCanceled, this, &MultiTagEditorWidget::editingCanceled);

        TagItemType const type = editor->tagItemType();
        if (dedicatedTagItemTypes().contains(type)) {
            UiString const title = type == TagItemType::InvolvedPeopleList ? UiString(peopleTabId) : toUiString(type);
            QLayout* layout = LayoutUtil::wrapWidget(editor);
            layout->setAlignment(Qt::AlignTop);
            tabs.append(addTabLayout(layout, title.toString(true)));
            continue;
        }
        if (!form) {
            form = new QGridLayout;
            tabs.append(addTabLayout(form, toUiString(category).toString(true)));
            form->setAlignment(Qt::AlignTop);
            form->setRowMinimumHeight(0, 20);
        }
        // A type without a partner maps to itself and starts a row. TrackCount maps to
        // TrackNumber: if that row exists, the word and the count are appended to its box,
        // otherwise the count goes on to a normal row.
        TagItemType const number = buddyTagItemTypes().value(type, type);
        if (number != type && rows.contains(number)) {
            rows.value(number)->addWidget(new QLabel(UiString(ofId).toString(false), form->parentWidget()));
            rows.value(number)->addWidget(editor);
            continue;
        }
        int const row = nextRow++;
        auto* label = new QLabel(toUiString(type).toString(true), form->parentWidget());
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setStyleSheet(QStringLiteral("QLabel { margin: 1px; font-size: %1pt; }").arg(labelPointSize));
        form->addWidget(label, row, 0);
        // The editor goes into a box and not straight into the grid, so that a count coming later
        // can be added next to it.
        auto* box = new QHBoxLayout;
        form->addLayout(box, row, 1, Qt::AlignTop);
        box->addWidget(editor);
        rows.insert(type, box);
    }
    // Widths are measured only now, with all editors of the category in place.
    for (QScrollArea* tab : qAsConst(tabs)) {
        fitTabToPage(tab);
        // The form needs more room once values differ (the texts and the edit buttons they bring).
        tab->widget()->installEventFilter(this);
    }
    // Both collections are needed: readItems() numbers the editors by the flat list, while load()
    // and the alignment go category by category.
    _tagEditorWidgets.append(editors);
    _categoryTagEditorWidgets.insert(category, editors);
}

void MultiTagEditorWidget::setSelection(AudioFileSelection const& selection)
{
    load(selection, nullptr);
}

void MultiTagEditorWidget::reloadSelection(AudioFileSelection const& selection,
                                           AudioFileSelection::FileSet const& changedFiles)
{
    load(selection, &changedFiles);
}

// Collects the items of all editors in one pass over the selection. The result is empty if there
// are no editors, if one reports a negative type, which cannot serve as an index, or if two share
// a type; load() then finds no entry for an editor.
QHash<TagEditorWidget*, TagEditorValues::LoadedItems> MultiTagEditorWidget::readItems(
    AudioFileSelection const& selection) const
{
    // Each file's tag is walked once for all editors; the item types index the editors.
    int const fileCount = selection.filesToTypes().size();
    QVector<TagEditorValues::LoadedItems> columns(_tagEditorWidgets.size());
    QVector<int> limits;
    // Holds the editor's index plus one, so that the 0 filled in by resize() means no editor.
    // Editor 0 with type 5 is stored as 1 at position 5, and the lookup below subtracts 1 again.
    QVector<int> editorOfType;
    for (int e = 0; e < _tagEditorWidgets.size(); ++e) {
        TagEditorWidget* editor = _tagEditorWidgets.at(e);
        int const type = int(editor->tagItemType());
        if (type < 0)
            return {};
        if (editorOfType.size() <= type)
            editorOfType.resize(type + 1);
        if (editorOfType.at(type) != 0)
            return {}; // two editors of one type: each reads for itself
        editorOfType[type] = e + 1;
        limits.append(editor->values().loadedItemLimit());
        columns[e].counts.reserve(fileCount);
        // One place more than there are files, as the starts also take a closing entry.
        columns[e].starts.reserve(fileCount + 1);
    }
    // One file's items for each editor, before they go to the editors' arrays.
    QVector<QVarLengthArray<TagItem*, 4>> fileItems(_tagEditorWidgets.size());
    QVector<int> counts(_tagEditorWidgets.size());
    // The files and their tags once for all editors.
    QVector<TagEditorValues::Row> rows;
    rows.reserve(fileCount);
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        // The buffers are emptied and reused for each file, so nothing of the previous file may
        // remain in them.
        for (int e = 0; e < fileItems.size(); ++e) {
            fileItems[e].clear();
            counts[e] = 0;
        }
        // A null file or one without a tag still adds a row and an empty entry to each column, so
        // rows and columns stay in step, one entry for each file.
        AudioTag const* tag = it.key() ? it.key()->tag(AudioTagType::All) : nullptr;
        rows.append(TagEditorValues::Row{it.key(), tag});
        for (TagItem* item : tag ? tag->tagItems() : QList<TagItem*>()) {
            int const type = int(item->type());
            int const e = type >= 0 && type < editorOfType.size() ? editorOfType.at(type) - 1 : -1;
            if (e < 0)
                continue;
            // Counting goes on beyond the limit: with a limit of 1 and three items, one item is
            // kept and the count is 3. A negative limit keeps them all.
            ++counts[e];
            if (limits.at(e) < 0 || fileItems.at(e).size() < limits.at(e))
                fileItems[e].append(item);
        }
        for (int e = 0; e < fileItems.size(); ++e)
            columns[e].append(fileItems.at(e).constData(), fileItems.at(e).size(), counts.at(e));
    }
    QHash<TagEditorWidget*, TagEditorValues::LoadedItems> result;
    for (int e = 0; e < _tagEditorWidgets.size(); ++e) {
        columns[e].rows = rows;
        result.insert(_tagEditorWidgets.at(e), columns.at(e));
    }
    return result;
}

// Works in two passes over the line editors of a category: the first finds the widest cell in the
// button column, the second reserves that width so that the fields end at the same place.
void MultiTagEditorWidget::alignButtonColumns(QList<TagEditorWidget*> const& editors)
{
    int width = 0;
    for (TagEditorWidget* editor : editors) {
        auto* lineEditor = qobject_cast<LineTagEditorWidget*>(editor);
        if (!lineEditor)
            continue;
        QGridLayout* grid = lineEditor->gridLayout();
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem* item = grid->itemAtPosition(row, 1);
            if (!item)
                continue;
            // The size hint may be cached from before buttons were shown or hidden, so it is
            // dropped before measuring.
            item->invalidate();
            width = qMax(width, item->sizeHint().width());
        }
    }
    // Numbers that have a count take part in the measuring but get no reserved width, which would
    // open a gap before the count in the same row.
    QList<TagItemType> const numbers = buddyTagItemTypes().values();
    for (TagEditorWidget* editor : editors) {
        auto* lineEditor = qobject_cast<LineTagEditorWidget*>(editor);
        if (!lineEditor || numbers.contains(editor->tagItemType()))
            continue;
        lineEditor->gridLayout()->setColumnMinimumWidth(1, width);
        for (LineTagEditorWidget::InputLine* line : lineEditor->inputLines()) {
            bool anyButton = false;
            for (int i = 0; i < line->buttonLayout->count(); ++i) {
                auto* button = qobject_cast<QToolButton*>(line->buttonLayout->itemAt(i)->widget());
                // isHidden() tells the state of the button itself; isVisible() would also be false
                // for a button on a tab that is not in front.
                if (button && !button->isHidden())
                    anyButton = true;
            }
            // The label stands in for missing buttons, and only if some line in the category has a
            // button column of any width.
            line->label->setVisible(width > 0 && !anyButton);
        }
    }
}

void MultiTagEditorWidget::load(AudioFileSelection const& selection, AudioFileSelection::FileSet const* changedFiles)
{
    // The lock is released at the end of the method, so a return added in between would leave it
    // set.
    LayoutUtil::setGuiLock(this, true);
    // Loading every file: one walk over each tag for all editors. Few files changed: each editor
    // reads those only.
    bool const readOnce = !changedFiles || changedFiles->size() * 2 > selection.filesToTypes().size();
    QHash<TagEditorWidget*, TagEditorValues::LoadedItems> items;
    if (readOnce)
        items = readItems(selection);
    // The editors were loaded together and hold the same files with the same tags: whether a tag
    // was replaced is looked at once for all of them.
    AudioFileSelection::FileSet changed;
    if (!readOnce && !_tagEditorWidgets.isEmpty()) {
        changed = _tagEditorWidgets.first()->values().filesWithReplacedTags(selection);
        changed.unite(*changedFiles);
    }
    for (auto it = _categoryTagEditorWidgets.constBegin(); it != _categoryTagEditorWidgets.constEnd(); ++it) {
        for (TagEditorWidget* editor : it.value()) {
            auto const read = items.find(editor);
            if (read != items.end()) {
                editor->setSelection(selection, read.value());
                // Each list is held by the editor only from here.
                items.erase(read);
            } else if (changedFiles) {
                editor->reloadSelection(selection, changed, true);
            } else {
                editor->setSelection(selection);
            }
        }
        // Done after the editors have their values, since these decide which buttons are shown.
        alignButtonColumns(it.value());
    }
    // Kept for the categories still waiting: they are not among the editors loaded above and read
    // it when they are made.
    _selection = selection;
    _loaded = true;
    LayoutUtil::setGuiLock(this, false);
}
