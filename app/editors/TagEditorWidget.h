#pragma once

#include "app/editors/TagEditorType.h"
#include "app/editors/TagEditorValues.h"
#include "app/model/AudioFileSelection.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

class AudioFile;
class ModelUpdateOperation;
class QGridLayout;
class TagItem;

// Edits the values of one tag item type for the files of a cell selection at once. Editors never
// change a file's own items: they clone an item before they change it, and their owner turns a
// finished edit into one ModelUpdateOperation (accept) that the operation queue applies. A value
// that differs between the files is shown as "different" until the user chooses to edit it.
// What the editor holds of the files (their values as loaded and as edited) is its
// TagEditorValues (values()). GUI thread only.
class TagEditorWidget : public QWidget
{
    Q_OBJECT

public:
    // Makes the editors of one class.
    class AbstractFactory
    {
    public:
        AbstractFactory(bool supportsInPlace, bool supportsDock)
            : supportsInPlace(supportsInPlace)
            , supportsDock(supportsDock)
        {
        }
        virtual ~AbstractFactory() = default;
        virtual TagEditorWidget* create(TagItemType itemType, TagEditorType editorType, QWidget* parent) const = 0;

        bool const supportsInPlace;
        bool const supportsDock;
    };

    // The factory of an editor class built for the item type it is asked for.
    template <typename Editor>
    class DataTypeTagEditorFactory : public AbstractFactory
    {
    public:
        using AbstractFactory::AbstractFactory;
        TagEditorWidget* create(TagItemType itemType, TagEditorType editorType, QWidget* parent) const override
        {
            return new Editor(itemType, editorType, parent);
        }
    };

    // The factory of an editor class that edits one item type only.
    template <typename Editor>
    class ItemTypeTagEditorFactory : public AbstractFactory
    {
    public:
        ItemTypeTagEditorFactory(TagItemType itemType, bool supportsInPlace, bool supportsDock)
            : AbstractFactory(supportsInPlace, supportsDock)
            , _itemType(itemType)
        {
        }
        TagEditorWidget* create(TagItemType, TagEditorType editorType, QWidget* parent) const override
        {
            return new Editor(_itemType, editorType, parent);
        }

    private:
        TagItemType _itemType;
    };

    TagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent);
    ~TagEditorWidget() override;

    // A new editor, already set up for an empty selection, owned by parent; null when the item
    // type has no editor or its factory refuses the editor type.
    static TagEditorWidget* create(TagItemType itemType, TagEditorType editorType, QWidget* parent);
    // The factory of the item type (by item type, else by value kind); null when there is none.
    static AbstractFactory const* findFactory(TagItemType itemType);
    // The item types edited as lists of values (AllValues) in the dock and the dialogs.
    static QList<TagItemType> const& multiValueTagItemTypes();
    // The largest number of items of the type that a selected file's combined tag holds.
    static int selectionTagItemIndexCount(TagItemType itemType, AudioFileSelection const& selection);
    // Shows the widget as holding one value for all files (enabled, emptied) or as "different"
    // (disabled).
    static void setWidgetUniformState(QWidget* widget, bool uniform);
    // The editor the widget belongs to, through parents and focus proxies; null when none.
    // (visited: the widgets already walked, empty at the first call.)
    static TagEditorWidget* parentTagEditorWidget(QWidget* widget, QSet<QWidget*>& visited);
    // The event types that tell an editor that editing in it started or finished.
    static int eventTypeEditingStarted();
    static int eventTypeEditingFinished();
    // The text shown for values that differ between the files.
    static QString differentText();

    // Loads the editor for new cells; discards every unapplied edit. With the loaded items of
    // every file of the selection, in the order of its file map, takes those items instead of
    // reading the files (one walk over each file's tag for several editors).
    void setSelection(AudioFileSelection const& selection, TagEditorValues::LoadedItems const& loaded = {});
    // The same for a selection that may share files with the one loaded: a file of both whose
    // tag is not in changedFiles (its tag object has not been replaced since the last load) and
    // whose items were not edited keeps what was read of it (when the file still holds the tag
    // object it was read from). Falls back to a full load when positions were added, moved or
    // removed since the last load. The same cells with no file changed load nothing and keep an
    // edit in progress. With tagsChecked, changedFiles holds every loaded file whose tag object
    // was replaced (editors loaded together check that once).
    void reloadSelection(AudioFileSelection const& selection, AudioFileSelection::FileSet const& changedFiles,
                         bool tagsChecked = false);
    // Writes the widgets into the edited values.
    void updateData();
    // Whether applying the edit would change any file.
    bool hasPendingChanges();
    // Writes the edited values into the operation and gives it the description text.
    void accept(ModelUpdateOperation* operation);

    // The edited value of one file at a position; null when there is none.
    TagItem* tagItem(AudioFile const* file, int index) const;
    // The edited values of every file at a position (null where a file has none).
    QList<TagItem const*> tagItems(int index) const;
    // The folder all selected files share; empty when they lie in different folders.
    QString uniformFolderPath() const;

    TagItemType tagItemType() const { return _tagItemType; }
    TagEditorType editorType() const { return _editorType; }
    AudioFileSelection const& selection() const { return _values.selection(); }
    // The loaded files, their values as loaded and as edited, and the undo text of the edit.
    TagEditorValues& values() { return _values; }
    TagEditorValues const& values() const { return _values; }

signals:
    void editingFinished(TagEditorWidget* editor);
    void editingCanceled(TagEditorWidget* editor);

protected:
    bool event(QEvent* event) override;

    virtual void setupEditor();
    virtual void insertTagItemIndex(TagItem const* item, int index);
    virtual void moveTagItemIndex(int from, int to);
    virtual void removeTagItemIndex(int index);
    virtual void prepareUpdateData();
    virtual bool mustBeUpdated(AudioFile const* file, int index) const = 0;
    virtual bool isEmptyData(AudioFile const* file, int index) const = 0;
    virtual void updateTagItem(TagItem* item, AudioFile const* file, int index) const = 0;
    // Whether the edited item holds the same value as the file's item; the base compares them
    // with isEqual.
    virtual bool isSameValue(TagItem const* edited, TagItem const* existing) const;
    virtual void editingStartedEvent(QEvent* event);
    virtual void editingFinishedEvent(QEvent* event);

    TagItemType const _tagItemType;
    TagEditorType const _editorType;
    QGridLayout* _layout;
    TagEditorValues _values;
};
