#pragma once

#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFileSelection.h"
#include "quillkit/model/TagItemCategory.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

class QLayout;
class QScrollArea;
class QTabWidget;

// Tabs of tag editors for whole categories of tag fields: one scrollable form per category, with
// one row per field, and a tab of its own for the fields that need the room. Used by the tag
// editor dock (basic and supplementary tags) and by the pages of the multi-tag dialog.
class MultiTagEditorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MultiTagEditorWidget(QWidget* parent = nullptr);

    // Makes the editors of a category and their tabs; each category once.
    void addCategory(TagItemCategory category);
    // As addCategory for a category of one tab, whose editors are made when the tab is first shown
    // or the editors are asked for (tagEditorWidgets, categoryTagEditorWidgets), and loaded with
    // the selection then: a tab the first screen does not show costs nothing until then. A category
    // with fields of a tab of their own is made at once.
    void addCategoryWhenShown(TagItemCategory category);
    // Loads every editor with the cells and aligns the button columns of each category.
    void setSelection(AudioFileSelection const& selection);
    // The same for a selection that may share files with the one loaded; the editors read again
    // only the files that are new to them, that they had edited, or whose tags changed
    // (TagEditorWidget::reloadSelection).
    void reloadSelection(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles);
    QScrollArea* addTabLayout(QLayout* layout, QString const& title);

    QTabWidget* tabWidget() const { return _tabWidget; }
    QList<TagEditorWidget*> const& tagEditorWidgets() const
    {
        makeWaitingCategories();
        return _tagEditorWidgets;
    }
    QMap<TagItemCategory, QList<TagEditorWidget*>> const& categoryTagEditorWidgets() const
    {
        makeWaitingCategories();
        return _categoryTagEditorWidgets;
    }

    // The item types that get a tab of their own.
    static QList<TagItemType> const& dedicatedTagItemTypes();
    // A count and the number it belongs to, shown in one row.
    static QMap<TagItemType, TagItemType> const& buddyTagItemTypes();

signals:
    void editingFinished(TagEditorWidget* editor);
    void editingCanceled(TagEditorWidget* editor);

protected:
    // Keeps each tab as wide as its form needs when the form's needs change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void fitTabToPage(QScrollArea* tab);
    // Makes the editors of the category, its form in the given tab when there is one.
    void makeCategory(TagItemCategory category, QScrollArea* formTab);
    // Makes the categories whose tabs wait to be shown.
    void makeWaitingCategories() const;
    void makeWaitingCategory(QScrollArea* tab);
    void load(AudioFileSelection const& selection, AudioFileSelection::FileSet const* changedFiles);
    // Lines up the button columns of a category's editors after a load.
    static void alignButtonColumns(QList<TagEditorWidget*> const& editors);
    // What every editor loads of each selected file, read in one walk over each file's tag; empty
    // when two editors edit one item type.
    QHash<TagEditorWidget*, TagEditorValues::LoadedItems> readItems(AudioFileSelection const& selection) const;

    QTabWidget* _tabWidget;
    QList<TagEditorWidget*> _tagEditorWidgets;
    QMap<TagItemCategory, QList<TagEditorWidget*>> _categoryTagEditorWidgets;
    // The tabs whose category is made when they are first shown.
    QMap<QScrollArea*, TagItemCategory> _waitingTabs;
    // The cells last loaded, for the editors of a category made later.
    AudioFileSelection _selection;
    bool _loaded = false;
};
