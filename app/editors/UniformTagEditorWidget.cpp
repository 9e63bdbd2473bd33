#include "app/editors/UniformTagEditorWidget.h"

#include "basalkit/common/VariantUtil.h"
#include "quillkit/model/TagItem.h"

void UniformTagEditorWidget::setupEditor()
{
    TagEditorWidget::setupEditor();
    _isUniform.clear();
    // Whether the values agree does not depend on the order of the files: the edited items are
    // walked as they are stored.
    int const files = _values.fileCount();
    for (int i = 0; i < _values.indexCount(); ++i) {
        VariantUtil::UniformData data;
        bool differs = false;
        QVariant previous;
        TagItem const* previousItem = nullptr;
        bool first = true;
        for (int row = 0; row < files; ++row) {
            TagItem const* item = _values.tagItemAt(row, i);
            // No item after no item changes nothing.
            if (!first && !item && !previousItem)
                continue;
            QVariant const value = item ? item->toVariant() : QVariant();
            previousItem = item;
            // A value equal to the one before changes nothing.
            if (!first && value == previous)
                continue;
            if (data.addData(value)) {
                differs = true;
                break;
            }
            previous = value;
            first = false;
        }
        _isUniform.append(!differs);
    }
}

void UniformTagEditorWidget::insertTagItemIndex(TagItem const* item, int index)
{
    TagEditorWidget::insertTagItemIndex(item, index);
    _isUniform.insert(index, true);
}

void UniformTagEditorWidget::removeTagItemIndex(int index)
{
    TagEditorWidget::removeTagItemIndex(index);
    if (index >= 0 && index < _isUniform.size())
        _isUniform.removeAt(index);
}

bool UniformTagEditorWidget::mustBeUpdated(AudioFile const*, int index) const
{
    return isUniform(index);
}

void UniformTagEditorWidget::flipIsUniform(int index)
{
    if (index >= 0 && index < _isUniform.size())
        _isUniform[index] = !_isUniform.at(index);
}
