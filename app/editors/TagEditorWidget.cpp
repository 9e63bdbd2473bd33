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
{
    _layout->setContentsMargins(0, 0, 0, 0);
}

TagEditorWidget::~TagEditorWidget() = default;

TagEditorWidget::AbstractFactory const* TagEditorWidget::findFactory(TagItemType itemType)
{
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
        lineEdit->setText(!uniform && lineEdit->maximumWidth() > 99 ? different : QString());
    } else if (auto* comboBox = qobject_cast<QComboBox*>(widget)) {
        if (QLineEdit* edit = comboBox->lineEdit()) {
            comboBox->setCurrentIndex(-1);
            edit->setText(!uniform && comboBox->maximumWidth() > 99 ? different : QString());
        } else {
            comboBox->setCurrentIndex(uniform ? 0 : -1);
        }
    } else if (auto* spinBox = qobject_cast<QSpinBox*>(widget)) {
        if (uniform) {
            spinBox->setSpecialValueText(QString());
        } else {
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
        checkBox->setTristate(!uniform);
        checkBox->setCheckState(uniform ? Qt::Unchecked : Qt::PartiallyChecked);
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        table->setRowCount(0);
        if (!uniform) {
            table->setRowCount(1);
            for (int column = 0; column < table->columnCount(); ++column)
                table->setItem(0, column, new QTableWidgetItem(different));
        }
    }
}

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

TagEditorWidget* TagEditorWidget::parentTagEditorWidget(QWidget* widget)
{
    QSet<QWidget*> visited;
    return parentTagEditorWidget(widget, visited);
}

int TagEditorWidget::eventTypeEditingStarted()
{
    static int const type = QEvent::registerEventType(-1);
    return type;
}

int TagEditorWidget::eventTypeEditingFinished()
{
    static int const type = QEvent::registerEventType(-1);
    return type;
}

TagItem* TagEditorWidget::ownedClone(TagItem const* item)
{
    TagItem* clone = item->clone(this);
    _ownedItems.insert(clone);
    return clone;
}

void TagEditorWidget::deleteOwned(TagItem* item)
{
    if (ownsItem(item)) {
        _ownedItems.remove(item);
        delete item;
    }
}

void TagEditorWidget::deleteOwnedItems()
{
    for (TagItem const* item : qAsConst(_ownedItems))
        delete item;
    _ownedItems.clear();
    // clear() would keep the room of every file loaded before.
    _entries = QVector<FileEntry>();
}

void TagEditorWidget::releaseEntry(FileEntry const& entry)
{
    if (entry.edited.isSharedWith(entry.loaded))
        return;
    for (TagItem* item : entry.edited)
        deleteOwned(item);
}

void TagEditorWidget::setLoadedPositions(int largestCount)
{
    switch (_editorType) {
    case TagEditorType::InPlace:
    case TagEditorType::FirstValue:
        _firstIndex = 0;
        _loadedIndexCount = 1;
        break;
    case TagEditorType::AppendValue:
        _firstIndex = largestCount;
        _loadedIndexCount = 0;
        break;
    case TagEditorType::AllValues:
    case TagEditorType::Dock:
        _firstIndex = 0;
        _loadedIndexCount = largestCount;
        break;
    }
    _indexCount = _loadedIndexCount;
}

bool TagEditorWidget::holdsCurrentTags() const
{
    for (FileEntry const& entry : _entries) {
        if (entry.tag != (entry.file ? entry.file->tag(AudioTagType::All) : nullptr))
            return false;
    }
    return true;
}

TagEditorWidget::FileEntry TagEditorWidget::readEntry(AudioFile const* file) const
{
    FileEntry entry;
    entry.file = file;
    AudioTag const* tag = file ? file->tag(AudioTagType::All) : nullptr;
    entry.tag = tag;
    if (!tag)
        return entry;
    // A first-value editor needs the first item only; the others take every item of the type
    // (the positions start at 0) or none (an appending editor), and the count.
    int const limit = loadedItemLimit();
    for (TagItem* item : tag->tagItems()) {
        if (item->type() != _tagItemType)
            continue;
        ++entry.count;
        if (limit < 0 || entry.edited.size() < limit)
            entry.edited.append(item);
        if (limit == 1)
            break;
    }
    entry.loaded = entry.edited;
    return entry;
}

void TagEditorWidget::setSelection(AudioFileSelection const& selection)
{
    _selection = selection;
    deleteOwnedItems();
    _positionsChanged = false;
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    _entries.reserve(files.size());
    int largest = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        _entries.append(readEntry(it.key()));
        largest = qMax(largest, _entries.last().count);
    }
    setLoadedPositions(largest);
    setupEditor();
    // What the editor sets up for itself (a first empty line) is part of loading.
    _positionsChanged = false;
}

int TagEditorWidget::loadedItemLimit() const
{
    switch (_editorType) {
    case TagEditorType::InPlace:
    case TagEditorType::FirstValue:
        return 1;
    case TagEditorType::AppendValue:
        return 0;
    case TagEditorType::AllValues:
    case TagEditorType::Dock:
        break;
    }
    return -1;
}

void TagEditorWidget::setSelection(AudioFileSelection const& selection, QVector<LoadedItems> const& loaded)
{
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    if (loaded.size() != files.size()) {
        setSelection(selection);
        return;
    }
    _selection = selection;
    deleteOwnedItems();
    _positionsChanged = false;
    _entries.reserve(files.size());
    int largest = 0;
    int row = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it, ++row) {
        LoadedItems const& items = loaded.at(row);
        FileEntry entry;
        entry.file = it.key();
        entry.tag = entry.file ? entry.file->tag(AudioTagType::All) : nullptr;
        entry.edited = items.items;
        entry.loaded = items.items;
        entry.count = items.count;
        largest = qMax(largest, items.count);
        _entries.append(std::move(entry));
    }
    setLoadedPositions(largest);
    setupEditor();
    _positionsChanged = false;
}

void TagEditorWidget::reloadSelection(AudioFileSelection const& selection,
                                      AudioFileSelection::FileSet const& changedFiles)
{
    // The same cells again with nothing of them replaced (the window tells the selection again
    // after updates, also while the user types): nothing to load, and an edit in progress stays.
    if (!_positionsChanged && changedFiles.isEmpty() && selection.filesToTypes() == _selection.filesToTypes()
        && holdsCurrentTags())
        return;
    // When most files changed, reading every file costs less than merging.
    if (_positionsChanged || changedFiles.size() * 2 > selection.filesToTypes().size()) {
        setSelection(selection);
        return;
    }
    // Both the entries and the selection's files are ordered by file: one merge walk.
    AudioFileSelection::FilesToTypes const& files = selection.filesToTypes();
    QVector<FileEntry> entries;
    entries.reserve(files.size());
    int old = 0;
    int largest = 0;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        AudioFile const* file = it.key();
        while (old < _entries.size() && std::less<AudioFile const*>()(_entries.at(old).file, file))
            releaseEntry(_entries.at(old++));
        if (old < _entries.size() && _entries.at(old).file == file) {
            FileEntry& kept = _entries[old++];
            if (!changedFiles.contains(file) && kept.edited.isSharedWith(kept.loaded)
                && kept.tag == (file ? file->tag(AudioTagType::All) : nullptr)) {
                entries.append(std::move(kept));
            } else {
                releaseEntry(kept);
                entries.append(readEntry(file));
            }
        } else {
            entries.append(readEntry(file));
        }
        largest = qMax(largest, entries.last().count);
    }
    while (old < _entries.size())
        releaseEntry(_entries.at(old++));
    _entries = std::move(entries);
    _selection = selection;
    // What an entry holds does not depend on the positions (all items of the type, the first one
    // or none, by the kind of editor): when a file's count moves them, the entries stay.
    setLoadedPositions(largest);
    setupEditor();
    _positionsChanged = false;
}

int TagEditorWidget::fileRow(AudioFile const* file) const
{
    // Loops over the files ask for the same file again or for the next one.
    for (int row : {_lookupHint, _lookupHint + 1}) {
        if (row >= 0 && row < _entries.size() && _entries.at(row).file == file) {
            _lookupHint = row;
            return row;
        }
    }
    auto const it = std::lower_bound(_entries.constBegin(), _entries.constEnd(), file,
                                     [](FileEntry const& entry, AudioFile const* value) {
                                         return std::less<AudioFile const*>()(entry.file, value);
                                     });
    if (it == _entries.constEnd() || it->file != file)
        return -1;
    _lookupHint = int(it - _entries.constBegin());
    return _lookupHint;
}

void TagEditorWidget::setupEditor()
{
    setEnabled(!_selection.isEmpty());
}

void TagEditorWidget::updateData()
{
    prepareUpdateData();
    for (int row = 0; row < _entries.size(); ++row) {
        FileEntry& entry = _entries[row];
        AudioFile const* file = entry.file;
        _lookupHint = row;
        for (int i = 0; i < _indexCount; ++i) {
            if (!mustBeUpdated(file, i))
                continue;
            TagItem* item = entry.edited.value(i, nullptr);
            if (isEmptyData(file, i)) {
                if (item) {
                    deleteOwned(item);
                    entry.edited[i] = nullptr;
                }
                continue;
            }
            if (!item) {
                TagItem const* prototype = TagItem::_prototypes.value(_tagItemType, nullptr);
                if (!prototype)
                    continue;
                item = ownedClone(prototype);
            } else if (!ownsItem(item)) {
                item = ownedClone(item);
            }
            updateTagItem(item, file, i);
            while (entry.edited.size() <= i)
                entry.edited.append(nullptr);
            entry.edited[i] = item;
        }
    }
}

bool TagEditorWidget::hasPendingChanges()
{
    updateData();
    for (FileEntry const& entry : qAsConst(_entries)) {
        AudioTag const* tag = entry.file->tag(AudioTagType::All);
        QList<TagItem*> const existing = tag ? tag->tagItems(_tagItemType) : QList<TagItem*>();
        int k = _firstIndex;
        for (TagItem const* item : entry.edited) {
            if (!item)
                continue;
            if (!tag || k >= existing.size() || !isSameValue(item, existing.at(k)))
                return true;
            ++k;
        }
        if (tag && k < existing.size() && k <= _firstIndex + _loadedIndexCount - 1)
            return true;
    }
    return false;
}

void TagEditorWidget::accept(ModelUpdateOperation* operation)
{
    updateData();
    for (FileEntry& entry : _entries) {
        AudioTag* tag = operation->newAudioTag(entry.file);
        // The items of the type: those before the window, the edited ones in place of the window,
        // then those after it. The type's items keep their order; the tag puts them after the
        // items of the other types.
        QList<TagItem*> const existing = tag->tagItems(_tagItemType);
        QList<TagItem*> items = existing.mid(0, _firstIndex);
        for (TagItem*& item : entry.edited) {
            if (!item)
                continue;
            if (!ownsItem(item))
                item = item->clone(nullptr);
            _ownedItems.remove(item);
            items.append(item);
        }
        items.append(existing.mid(_firstIndex + _loadedIndexCount));
        tag->setTagItems(_tagItemType, items);
    }
    operation->setDescription(_description);
}

TagItem* TagEditorWidget::tagItem(AudioFile const* file, int index) const
{
    int const row = fileRow(file);
    return row < 0 ? nullptr : _entries.at(row).edited.value(index, nullptr);
}

TagItem const* TagEditorWidget::loadedTagItem(AudioFile const* file, int index) const
{
    int const row = fileRow(file);
    return row < 0 ? nullptr : _entries.at(row).loaded.value(index, nullptr);
}

QList<TagItem const*> TagEditorWidget::tagItems(int index) const
{
    QList<TagItem const*> result;
    result.reserve(_entries.size());
    for (FileEntry const& entry : _entries)
        result.append(entry.edited.value(index, nullptr));
    return result;
}

QString TagEditorWidget::uniformFolderPath() const
{
    QString result;
    for (AudioFile const* file : _selection.audioFiles()) {
        QString const path = file->path();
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

namespace {

// Makes room for a position of a list whose positions past its end hold no item.
void padTo(QList<TagItem*>& items, int size)
{
    while (items.size() < size)
        items.append(nullptr);
}

} // namespace

void TagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    for (FileEntry& entry : _entries) {
        if (item) {
            padTo(entry.edited, index);
            entry.edited.insert(index, ownedClone(item));
        } else if (index < entry.edited.size()) {
            entry.edited.insert(index, nullptr);
        }
        if (index < entry.loaded.size())
            entry.loaded.insert(index, nullptr);
    }
    ++_indexCount;
    _positionsChanged = true;
}

void TagEditorWidget::moveTagItemIndex(int from, int to)
{
    int const size = qMax(from, to) + 1;
    for (FileEntry& entry : _entries) {
        for (QList<TagItem*>* items : {&entry.edited, &entry.loaded}) {
            if (from >= items->size() && to >= items->size())
                continue;
            padTo(*items, size);
            items->move(from, to);
        }
    }
    _positionsChanged = true;
}

void TagEditorWidget::removeTagItemIndex(int index)
{
    for (FileEntry& entry : _entries) {
        if (index < entry.edited.size())
            deleteOwned(entry.edited.takeAt(index));
        if (index < entry.loaded.size())
            entry.loaded.removeAt(index);
    }
    --_indexCount;
    _positionsChanged = true;
}

void TagEditorWidget::prepareUpdateData() {}

bool TagEditorWidget::isSameValue(TagItem const* edited, TagItem const* existing) const
{
    return edited->isEqual(existing);
}

void TagEditorWidget::editingStartedEvent(QEvent*) {}

void TagEditorWidget::editingFinishedEvent(QEvent*)
{
    emit editingFinished(this);
}

bool TagEditorWidget::event(QEvent* event)
{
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
