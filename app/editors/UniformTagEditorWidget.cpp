#include "app/editors/UniformTagEditorWidget.h"

#include "basalkit/common/VariantUtil.h"
#include "quillkit/model/TagItem.h"

void UniformTagEditorWidget::setupEditor()
{
    TagEditorWidget::setupEditor();
    _isUniform.clear();
    QList<AudioFile const*> const files = selectedFiles();
    for (int i = 0; i < _indexCount; ++i) {
        VariantUtil::UniformData data;
        bool differs = false;
        for (AudioFile const* file : files) {
            TagItem const* item = tagItem(file, i);
            if (data.addData(item ? item->toVariant() : QVariant())) {
                differs = true;
                break;
            }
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
