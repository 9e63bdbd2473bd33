/*
 * Carries the shared work of tag editors: choosing and making an editor for an item type, showing
 * mixed values in its widgets, and moving an edit from the widgets to an operation. A load fills
 * the value lists first and then runs setupEditor, which relies on the new selection. In the other
 * direction updateData asks the subclass hooks, file by file and position by position, what to
 * write, and stores the results in the lists as clones. Both hasPendingChanges and accept begin
 * with updateData, then compare the lists with each file's tag or merge them into the operation's
 * tag.
 */
#include "app/editors/TagEditorWidget.h"

#include "app/editors/TagEditorFactories.h"
#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/common/Static.h"
#include "basalkit/io/FileSystem.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/progress/ThreadUtil.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <functional>

namespace {

unsigned int const differentTextId = 0x815e0964;

} // namespace

TagEditorWidget::TagEditorWidget(TagItemType itemType, TagEditorType editorType, QWidget* parent)
    : QWidget(parent)
    , _tagItemType(itemType)
    , _editorType(editorType)
    , _layout(new QGridLayout(this))
    , _values(*this)
{
    _layout->setContentsMargins(0, 0, 0, 0);
}

TagEditorWidget::~TagEditorWidget() = default;

TagEditorWidget::AbstractFactory const* TagEditorWidget::findFactory(TagItemType itemType)
{
    // The table by item type is asked first, so a type with an editor of its own gets that one
    // even when its data type has a general editor too.
    AbstractFactory const* factory = TagEditorFactories::itemTypeFactories().value(itemType, nullptr);
    if (!factory)
        factory = TagEditorFactories::dataTypeFactories().value(TagItem::dataType(itemType), nullptr);
    return factory;
}

TagEditorWidget* TagEditorWidget::create(TagItemType itemType, TagEditorType editorType, QWidget* parent)
{
    AbstractFactory const* factory = findFactory(itemType);
    if (!factory)
        return nullptr;
    if ((editorType == TagEditorType::InPlace && !factory->supportsInPlace)
        || (editorType == TagEditorType::Dock && !factory->supportsDock)) {
        return nullptr;
    }
    TagEditorWidget* editor = factory->create(itemType, editorType, parent);
    // Called here and not in the constructor, because a virtual call made during construction
    // would not reach the subclass's override.
    editor->setupEditor();
    return editor;
}

QList<TagItemType> const& TagEditorWidget::multiValueTagItemTypes()
{
    return Static::constant([] {
        return QList<TagItemType>{
            TagItemType::AlbumArtist, TagItemType::AlbumArtistMbid, TagItemType::AlbumArtistSortName,
            TagItemType::Artist, TagItemType::ArtistMbid, TagItemType::ArtistSortName,
            TagItemType::Artwork, TagItemType::Barcode, TagItemType::CatalogNumber,
            TagItemType::Comment, TagItemType::EncapsulatedObject, TagItemType::Genre,
            TagItemType::Isrc, TagItemType::Language, TagItemType::Mood,
            TagItemType::OriginalArtist, TagItemType::OriginalArtistMbid, TagItemType::Private,
            TagItemType::UserDefinedLink, TagItemType::UserDefinedText,
        };
    });
}

int TagEditorWidget::selectionTagItemIndexCount(TagItemType itemType, AudioFileSelection const& selection)
{
    int count = 0;
    for (AudioFile const* file : selection.audioFiles()) {
        AudioTag const* tag = file->tag(AudioTagType::All);
        if (tag)
            count = qMax(count, tag->tagItemCount(itemType));
    }
    return count;
}

QString TagEditorWidget::differentText()
{
    return UiString(differentTextId).toString(false);
}

void TagEditorWidget::setWidgetUniformState(QWidget* widget, bool uniform)
{
    if (!widget)
        return;
    widget->setEnabled(uniform);
    QString const different = differentText();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (uniform)
            label->clear();
        else
            label->setText(different);
    } else if (auto* lineEdit = qobject_cast<QLineEdit*>(widget)) {
        // Fields limited to 99 pixels or less stay empty instead of showing a cut-off text; being
        // disabled is then their only sign of differing values.
        lineEdit->setText(!uniform && lineEdit->maximumWidth() > 99 ? different : QString());
    } else if (auto* comboBox = qobject_cast<QComboBox*>(widget)) {
        if (QLineEdit* edit = comboBox->lineEdit()) {
            // The index is cleared before the text is set: changing the index of an editable combo
            // box rewrites its line edit, which would wipe the text.
            comboBox->setCurrentIndex(-1);
            edit->setText(!uniform && comboBox->maximumWidth() > 99 ? different : QString());
        } else {
            // Without a line edit the box can show only its own items, so differing values appear
            // as no choice at all and a uniform state as the first item.
            comboBox->setCurrentIndex(uniform ? 0 : -1);
        }
    } else if (auto* spinBox = qobject_cast<QSpinBox*>(widget)) {
        if (uniform) {
            spinBox->setSpecialValueText(QString());
        } else {
            // A spin box shows its special text only while its value is the minimum, so the value
            // has to move there as well. The uniform branch removes the text but leaves the number
            // as it was.
            spinBox->setSpecialValueText(different);
            spinBox->setValue(spinBox->minimum());
        }
        // The layout takes the new width of the text.
        spinBox->updateGeometry();
    } else if (auto* textEdit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (!uniform && textEdit->maximumWidth() > 99)
            textEdit->setPlainText(different);
        else
            textEdit->clear();
    } else if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
        // The third state exists only while values differ; in a uniform box a click switches
        // between checked and unchecked alone.
        checkBox->setTristate(!uniform);
        checkBox->setCheckState(uniform ? Qt::Unchecked : Qt::PartiallyChecked);
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        // Dropping all rows also deletes their items, so a uniform table ends up with no rows and
        // a differing one with a single row of placeholders, which the table owns.
        table->setRowCount(0);
        if (!uniform) {
            table->setRowCount(1);
            for (int column = 0; column < table->columnCount(); ++column)
                table->setItem(0, column, new QTableWidgetItem(different));
        }
    }
}

// Climbs the parents by recursion and follows focus proxies in the loop. The visited set ends
// cycles: if A has its own child B as focus proxy, the walk goes from A to its parents, then to B,
// whose parent A is already visited, and stops there.
TagEditorWidget* TagEditorWidget::parentTagEditorWidget(QWidget* widget, QSet<QWidget*>& visited)
{
    while (widget) {
        if (visited.contains(widget))
            return nullptr;
        if (auto* editor = qobject_cast<TagEditorWidget*>(widget))
            return editor;
        visited.insert(widget);
        if (TagEditorWidget* found = parentTagEditorWidget(widget->parentWidget(), visited))
            return found;
        widget = widget->focusProxy();
    }
    return nullptr;
}

int TagEditorWidget::eventTypeEditingStarted()
{
    // The static makes the registration happen once, so each call returns the same number. Qt
    // hands the number out at run time; it must not be stored or assumed equal in another run.
    static int const type = QEvent::registerEventType(-1);
    return type;
}

int TagEditorWidget::eventTypeEditingFinished()
{
    static int const type = QEvent::registerEventType(-1);
    return type;
}

void TagEditorWidget::setSelection(AudioFileSelection const& selection, TagEditorValues::LoadedItems const& loaded)
{
    _values.load(selection, loaded);
    setupEditor();
    // What the editor sets up for itself (a first empty line) is part of loading.
    _values.markLoaded();
}

void TagEditorWidget::reloadSelection(AudioFileSelection const& selection,
                                      AudioFileSelection::FileSet const& changedFiles, bool tagsChecked)
{
    // Leaving before setupEditor matters as much as not loading: setting up again could reset
    // widgets the user is typing in.
    if (!_values.reload(selection, changedFiles, tagsChecked))
        return;
    setupEditor();
    _values.markLoaded();
}

void TagEditorWidget::setupEditor()
{
    // An empty selection, which a newly created editor has, disables the editor together with its
    // child widgets.
    setEnabled(!selection().isEmpty());
}

void TagEditorWidget::updateData()
{
    // Runs before the position count is read, so positions that a subclass adds or removes here
    // are taken into account below.
    prepareUpdateData();
    int const indexCount = _values.indexCount();
    for (int row = 0; row < _values.fileCount(); ++row) {
        AudioFile const* file = _values.fileAt(row);
        for (int i = 0; i < indexCount; ++i) {
            if (!mustBeUpdated(file, i))
                continue;
            TagItem* item = _values.tagItemAt(row, i);
            // An emptied value leaves a null at its position instead of closing the gap, so the
            // later positions keep their indexes during the loop. deleteOwned ignores a file's own
            // item, which is merely dropped from the list.
            if (isEmptyData(file, i)) {
                if (item) {
                    _values.deleteOwned(item);
                    _values.setEditedItem(row, i, nullptr);
                }
                continue;
            }
            if (!item) {
                TagItem const* prototype = TagItem::_prototypes.value(_tagItemType, nullptr);
                if (!prototype)
                    continue;
                item = _values.ownedClone(prototype);
            } else if (!_values.ownsItem(item)) {
                // An item that is already owned is written again in place, so repeated calls do
                // not pile up clones. After accept the items are no longer owned, and a later call
                // clones them instead of changing what the operation was given.
                item = _values.ownedClone(item);
            }
            updateTagItem(item, file, i);
            _values.setEditedItem(row, i, item);
        }
    }
}

bool TagEditorWidget::hasPendingChanges()
{
    updateData();
    int const firstIndex = _values.firstIndex();
    int const windowEnd = firstIndex + _values.loadedIndexCount();
    for (int row = 0; row < _values.fileCount(); ++row) {
        AudioTag const* tag = _values.fileAt(row)->tag(AudioTagType::All);
        QList<TagItem*> const existing = tag ? tag->tagItems(_tagItemType) : QList<TagItem*>();
        // k walks the file's items in the loaded window while nulls in the edited list are
        // skipped. With A, B, C loaded from index 0, an edited A, null, C matches A, then compares
        // C with B and reports a change.
        int k = firstIndex;
        QList<TagItem*> const edited = _values.editedItems(row);
        for (TagItem const* item : edited) {
            if (!item)
                continue;
            if (!tag || k >= existing.size() || !isSameValue(item, existing.at(k)))
                return true;
            ++k;
        }
        // Catches values removed at the end: with three loaded and two matched, k is 2, still
        // inside the window, so something is gone. Items after the window do not count; with five
        // in the file and three matched, k is 3 and nothing has changed.
        if (tag && k < existing.size() && k <= windowEnd - 1)
            return true;
    }
    return false;
}

void TagEditorWidget::accept(ModelUpdateOperation* operation)
{
    updateData();
    int const firstIndex = _values.firstIndex();
    int const windowEnd = firstIndex + _values.loadedIndexCount();
    for (int row = 0; row < _values.fileCount(); ++row) {
        AudioTag* tag = operation->newAudioTag(_values.fileAt(row));
        // The items of the type: those before the window, the edited ones in place of the window,
        // then those after it. The type's items keep their order; the tag puts them after the
        // items of the other types.
        QList<TagItem*> const existing = tag->tagItems(_tagItemType);
        // For example, with a window of one position at index 1, existing items A, B, C and an
        // edited X give A, X, C. mid returns an empty list when its start lies past the end, so a
        // short list needs no check.
        QList<TagItem*> items = existing.mid(0, firstIndex);
        // This list is a copy, so replacing entries through setEditedItem inside the loop does not
        // disturb the iteration.
        QList<TagItem*> const edited = _values.editedItems(row);
        for (int i = 0; i < edited.size(); ++i) {
            TagItem* item = edited.at(i);
            if (!item)
                continue;
            // An unchanged value is still the file's own item, so the operation gets a clone of
            // it, made without a parent so that the editor does not delete it.
            if (!_values.ownsItem(item)) {
                item = item->clone(nullptr);
                _values.setEditedItem(row, i, item);
            }
            // Must happen before the editor next loads or deletes its items, or it would delete
            // one that the operation's tag now uses.
            _values.disown(item);
            items.append(item);
        }
        items.append(existing.mid(windowEnd));
        tag->setTagItems(_tagItemType, items);
    }
    operation->setDescription(_values.description());
}

TagItem* TagEditorWidget::tagItem(AudioFile const* file, int index) const
{
    int const row = _values.fileRow(file);
    return row < 0 ? nullptr : _values.tagItemAt(row, index);
}

QList<TagItem const*> TagEditorWidget::tagItems(int index) const
{
    return _values.itemsAt(index);
}

QString TagEditorWidget::uniformFolderPath() const
{
    QString result;
    for (AudioFile const* file : selection().audioFiles()) {
        QString const path = file->path();
        // Joining ".." to the file path and cleaning the result gives the parent folder; an empty
        // path or a root has none.
        QString const folder = path.isEmpty() || FileSystem::isRoot(path)
            ? QString()
            : FileSystem::cleanPath(FileSystem::joinPath(path, QStringLiteral("..")));
        if (result.isEmpty())
            result = folder;
        else if (folder.compare(result, FileSystem::caseSensitivity()) != 0)
            return QString();
    }
    return result;
}

void TagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    // This and the two methods below change only the value lists, not any widgets.
    _values.insertPosition(item, index);
}

void TagEditorWidget::moveTagItemIndex(int from, int to)
{
    _values.movePosition(from, to);
}

void TagEditorWidget::removeTagItemIndex(int index)
{
    _values.removePosition(index);
}

void TagEditorWidget::prepareUpdateData() {}

bool TagEditorWidget::isSameValue(TagItem const* edited, TagItem const* existing) const
{
    return edited->isEqual(existing);
}

void TagEditorWidget::editingStartedEvent(QEvent*) {}

void TagEditorWidget::editingFinishedEvent(QEvent*)
{
    // The signal is sent by this default handler, so an override that does not call it has to emit
    // the signal itself if listeners are to hear of the end.
    emit editingFinished(this);
}

bool TagEditorWidget::event(QEvent* event)
{
    // The event types are known only at run time, so they are compared with if and cannot be case
    // labels. Returning true marks the event as handled, and QWidget does not see it.
    if (event->type() == eventTypeEditingStarted()) {
        editingStartedEvent(event);
        return true;
    }
    if (event->type() == eventTypeEditingFinished()) {
        editingFinishedEvent(event);
        return true;
    }
    return QWidget::event(event);
}
