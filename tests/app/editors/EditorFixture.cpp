/*
 * Supplies the files that the editor tests work on and the model through which operations reach
 * them. file() turns pairs of type and value into tag items and passes them to fileWithItems(),
 * which fills a new combined tag; cells() selects one column of those files for an editor, and
 * texts() and itemOrder() read the tag back. An update operation ends in
 * EditorTestModel::update_E(), which moves its tags into the files.
 */
#include "tests/app/editors/EditorFixture.h"

#include "app/model/AudioFile.h"
#include "app/model/ModelUpdateOperation.h"
#include "basalkit/messages/UiString.h"
#include "quillkit/model/AudioTag.h"
#include "quillkit/model/TagItem.h"

#include <QtCore/QItemSelection>
#include <QtCore/QLocale>

void EditorTestModel::update_E(ModelUpdateOperation* operation, OperationApplyType type)
{
    ++updates;
    if (type != OperationApplyType::Undo)
        operation->setModifiedSelectionStale();
    operation->putTagsIntoFiles(type);
}

QItemSelection EditorTestModel::itemSelection(AudioFileSelection const&) const
{
    return {};
}

void EditorFixture::useEnglishTexts()
{
    // The initialiser of a function's static runs at the first call only, so later calls leave the
    // translations as they are.
    static bool const done = [] {
        QLocale const english(QLocale::English, QLocale::UnitedStates);
        UiString::createTranslations_E(english, english);
        return true;
    }();
    Q_UNUSED(done)
}

AudioFile* EditorFixture::fileWithItems(QString const& path, QList<TagItem*> const& items, QObject* parent)
{
    auto* file = new AudioFile(path, parent);
    auto* tag = new AudioTag();
    for (TagItem* item : items)
        tag->appendTagItem(item);
    file->setTag(tag, AudioTagType::All);
    return file;
}

AudioFile* EditorFixture::file(QString const& path, QList<QPair<TagItemType, QVariant>> const& values, QObject* parent)
{
    // An empty list must not reach fileWithItems(), which would attach an empty tag; texts() would
    // then no longer answer "<no tag>".
    if (values.isEmpty())
        return new AudioFile(path, parent);
    QList<TagItem*> items;
    for (auto const& value : values) {
        TagItem* item = TagItem::create(value.first, nullptr);
        // A refused value ends the whole process, as the test would otherwise run on a tag other
        // than the one it describes.
        if (!item->setValue(value.second))
            qFatal("fixture value refused");
        items.append(item);
    }
    return fileWithItems(path, items, parent);
}

AudioFileSelection EditorFixture::cells(EditorTestModel* model, QList<AudioFile*> const& files, TagItemType type)
{
    AudioFileSelection selection(model);
    for (AudioFile* file : files)
        selection.unite(file, ModelDataType::tagItem(int(type)));
    return selection;
}

QStringList EditorFixture::texts(AudioFile const* file, TagItemType type)
{
    AudioTag const* tag = file->tag(AudioTagType::All);
    if (!tag)
        return {QStringLiteral("<no tag>")};
    return tag->tagStrings(type);
}

QList<int> EditorFixture::itemOrder(AudioFile const* file)
{
    QList<int> order;
    if (AudioTag const* tag = file->tag(AudioTagType::All)) {
        for (TagItem const* item : tag->tagItems())
            order.append(int(item->type()));
    }
    return order;
}
