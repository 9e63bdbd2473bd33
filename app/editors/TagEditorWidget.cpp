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
    _editedTagItems.clear();
    _loadedTagItems.clear();
}

void TagEditorWidget::setSelection(AudioFileSelection const& selection)
{
    _selection = selection;
    QList<AudioFile const*> const files = selection.audioFiles();
    switch (_editorType) {
    case TagEditorType::InPlace:
    case TagEditorType::FirstValue:
        _firstIndex = 0;
        _loadedIndexCount = 1;
        break;
    case TagEditorType::AppendValue:
        _firstIndex = selectionTagItemIndexCount(_tagItemType, selection);
        _loadedIndexCount = 0;
        break;
    case TagEditorType::AllValues:
    case TagEditorType::Dock:
        _firstIndex = 0;
        _loadedIndexCount = selectionTagItemIndexCount(_tagItemType, selection);
        break;
    }
    _indexCount = _loadedIndexCount;
    deleteOwnedItems();
    _editedTagItems.reserve(files.size());
    _loadedTagItems.reserve(files.size());
    int const end = _firstIndex + _loadedIndexCount;
    // Files without an item in the window share one list of empty positions until one is edited.
    QList<TagItem*> emptyWindow;
    for (int i = 0; i < _loadedIndexCount; ++i)
        emptyWindow.append(nullptr);
    for (AudioFile const* file : files) {
        // The window of the file's items of the type, read in one walk over its tag.
        QList<TagItem*> edited;
        if (AudioTag const* tag = file ? file->tag(AudioTagType::All) : nullptr) {
            int position = 0;
            for (TagItem* item : tag->tagItems()) {
                if (item->type() != _tagItemType)
                    continue;
                if (position >= _firstIndex) {
                    if (edited.isEmpty())
                        edited.reserve(_loadedIndexCount);
                    edited.append(item);
                }
                if (++position == end)
                    break;
            }
        }
        if (edited.isEmpty())
            edited = emptyWindow;
        while (edited.size() < _loadedIndexCount)
            edited.append(nullptr);
        _editedTagItems.insert(file, edited);
        _loadedTagItems.insert(file, edited);
    }
    setupEditor();
}

void TagEditorWidget::setupEditor()
{
    setEnabled(!_selection.isEmpty());
}

void TagEditorWidget::updateData()
{
    prepareUpdateData();
    for (auto it = _editedTagItems.begin(); it != _editedTagItems.end(); ++it) {
        AudioFile const* file = it.key();
        QList<TagItem*>& items = it.value();
        for (int i = 0; i < _indexCount && i < items.size(); ++i) {
            if (!mustBeUpdated(file, i))
                continue;
            TagItem* item = items.at(i);
            if (isEmptyData(file, i)) {
                deleteOwned(item);
                items[i] = nullptr;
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
            items[i] = item;
        }
    }
}

bool TagEditorWidget::hasPendingChanges()
{
    updateData();
    for (auto it = _editedTagItems.constBegin(); it != _editedTagItems.constEnd(); ++it) {
        AudioTag const* tag = it.key()->tag(AudioTagType::All);
        QList<TagItem*> const existing = tag ? tag->tagItems(_tagItemType) : QList<TagItem*>();
        int k = _firstIndex;
        for (TagItem const* entry : it.value()) {
            if (!entry)
                continue;
            if (!tag || k >= existing.size() || !isSameValue(entry, existing.at(k)))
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
    for (auto it = _editedTagItems.begin(); it != _editedTagItems.end(); ++it) {
        AudioTag* tag = operation->newAudioTag(it.key());
        // The items of the type: those before the window, the edited ones in place of the window,
        // then those after it. The type's items keep their order; the tag puts them after the
        // items of the other types.
        QList<TagItem*> const existing = tag->tagItems(_tagItemType);
        QList<TagItem*> items = existing.mid(0, _firstIndex);
        for (TagItem*& entry : it.value()) {
            if (!entry)
                continue;
            if (!ownsItem(entry))
                entry = entry->clone(nullptr);
            _ownedItems.remove(entry);
            items.append(entry);
        }
        items.append(existing.mid(_firstIndex + _loadedIndexCount));
        tag->setTagItems(_tagItemType, items);
    }
    operation->setDescription(_description);
}

TagItem* TagEditorWidget::tagItem(AudioFile const* file, int index) const
{
    auto const it = _editedTagItems.constFind(file);
    if (it == _editedTagItems.constEnd() || index < 0 || index >= it.value().size())
        return nullptr;
    return it.value().at(index);
}

QList<TagItem const*> TagEditorWidget::tagItems(int index) const
{
    QList<TagItem const*> result;
    result.reserve(_editedTagItems.size());
    for (auto it = _editedTagItems.constBegin(); it != _editedTagItems.constEnd(); ++it)
        result.append(index >= 0 && index < it.value().size() ? it.value().at(index) : nullptr);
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

void TagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    for (auto it = _editedTagItems.begin(); it != _editedTagItems.end(); ++it) {
        it.value().insert(index, item ? ownedClone(item) : nullptr);
        _loadedTagItems[it.key()].insert(index, nullptr);
    }
    ++_indexCount;
}

void TagEditorWidget::moveTagItemIndex(int from, int to)
{
    for (auto it = _editedTagItems.begin(); it != _editedTagItems.end(); ++it) {
        it.value().move(from, to);
        _loadedTagItems[it.key()].move(from, to);
    }
}

void TagEditorWidget::removeTagItemIndex(int index)
{
    for (auto it = _editedTagItems.begin(); it != _editedTagItems.end(); ++it) {
        deleteOwned(it.value().takeAt(index));
        _loadedTagItems[it.key()].removeAt(index);
    }
    --_indexCount;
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
