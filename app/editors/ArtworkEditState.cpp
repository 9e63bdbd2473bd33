#include "app/editors/ArtworkEditState.h"

#include "app/editors/TagEditorWidget.h"
#include "app/model/AudioFile.h"
#include "basalkit/common/VariantUtil.h"
#include "quillkit/model/ArtworkTagItem.h"

namespace {

// Equal bytes; shared buffers are recognised without comparing them.
bool sameImageBytes(CodedImage const& a, CodedImage const& b)
{
    QByteArray const& x = a.data();
    QByteArray const& y = b.data();
    if (x.size() != y.size())
        return false;
    return x.constData() == y.constData() || x == y;
}

// The same image as far as anything the editor shows or writes can tell, without looking at its
// bytes: the same buffer, size, format and quality.
bool isSameImageObject(CodedImage const& a, CodedImage const& b)
{
    return a.data().constData() == b.data().constData() && a.data().size() == b.data().size() && a.size() == b.size()
           && a.format() == b.format() && a.quality() == b.quality();
}

ArtworkTagItem const* artworkItemOf(TagItem const* item)
{
    return dynamic_cast<ArtworkTagItem const*>(item);
}

} // namespace

ArtworkEditState::ArtworkEditState(TagEditorWidget const* editor)
    : _editor(editor)
{
}

ArtworkEditState::InternalData* ArtworkEditState::data(int index)
{
    if (index < 0 || index >= _data.size())
        return nullptr;
    return &_data[index];
}

CodedImage ArtworkEditState::currentUniformImage() const
{
    if (_currentIndex < 0 || _currentIndex >= _data.size())
        return CodedImage();
    InternalData const& d = _data.at(_currentIndex);
    return d.isUniform.at(ImageData) ? d.uniformValues.at(ImageData).value<CodedImage>() : CodedImage();
}

bool ArtworkEditState::hasUniformAttributes() const
{
    if (_currentIndex < 0 || _currentIndex >= _data.size())
        return false;
    InternalData const& d = _data.at(_currentIndex);
    for (int a = PictureType; a < AttributeCount; ++a) {
        if (!d.isUniform.at(a))
            return false;
    }
    return true;
}

void ArtworkEditState::rebuild(int indexCount)
{
    if (indexCount == 0)
        _currentIndex = -1;
    else if (_currentIndex < 0 || _currentIndex >= indexCount)
        _currentIndex = 0;
    TagEditorValues const& values = _editor->values();
    // The same files at the same positions (a reload after an update of some of them): the
    // entries take the files' images where they stand, and the common values are worked out again.
    bool sameFiles = _data.size() == indexCount && indexCount > 0;
    for (int i = 0; sameFiles && i < _data.size(); ++i)
        sameFiles = _data.at(i).loadedImages.size() == values.fileCount();
    // The files as at the last build, unless the editor has taken other files since.
    bool const sameList = values.filesGeneration() == _filesGeneration;
    for (int row = 0; sameFiles && !sameList && row < values.fileCount(); ++row)
        sameFiles = _data.at(0).loadedImages.contains(values.fileAt(row));
    _filesGeneration = values.filesGeneration();
    if (!sameFiles) {
        _data.clear();
        for (int i = 0; i < indexCount; ++i)
            insert(i);
        return;
    }
    for (int index = 0; index < _data.size(); ++index) {
        InternalData& d = _data[index];
        QVector<QPair<AudioFile const*, CodedImage>> replaced;
        for (int row = 0; row < values.fileCount(); ++row) {
            ArtworkTagItem const* item = artworkItemOf(values.tagItemAt(row, index));
            CodedImage const image = item ? item->image : CodedImage();
            AudioFile const* file = values.fileAt(row);
            if (!isSameImageObject(d.loadedImages.value(file), image))
                replaced.append(qMakePair(file, image));
        }
        // Every current image is the loaded one again; the loaded ones change in place.
        d.currentImages = QHash<AudioFile const*, CodedImage>();
        for (auto const& entry : qAsConst(replaced))
            d.loadedImages[entry.first] = entry.second;
        d.currentImages = d.loadedImages;
        updateAllEditorData(index);
    }
}

void ArtworkEditState::insert(int index)
{
    InternalData d;
    TagEditorValues const& values = _editor->values();
    d.loadedImages.reserve(values.fileCount());
    for (int row = 0; row < values.fileCount(); ++row) {
        ArtworkTagItem const* item = artworkItemOf(values.tagItemAt(row, index));
        d.loadedImages.insert(values.fileAt(row), item ? item->image : CodedImage());
    }
    d.currentImages = d.loadedImages;
    for (int a = 0; a < AttributeCount; ++a) {
        d.isUniform.append(false);
        d.wasUniform.append(false);
        d.uniformValues.append(QVariant());
    }
    _data.insert(index, d);
    updateAllEditorData(index);
}

void ArtworkEditState::move(int from, int to)
{
    _data.move(from, to);
}

void ArtworkEditState::remove(int index)
{
    if (index >= 0 && index < _data.size())
        _data.removeAt(index);
}

void ArtworkEditState::updateEditorData(int index, int attribute)
{
    if (index < 0 || index >= _data.size() || attribute < 0 || attribute >= AttributeCount)
        return;
    InternalData& d = _data[index];
    TagEditorValues const& values = _editor->values();
    QVariant common = VariantUtil::noValueMarker();
    if (attribute == ImageData) {
        // Compared by hand: shared buffers need no byte comparison.
        // Every selected file has its entry; whether the images agree does not depend on the
        // order, so the entries are walked as they are stored.
        bool first = true;
        CodedImage image;
        for (CodedImage const& current : qAsConst(d.currentImages)) {
            if (first) {
                image = current;
                first = false;
            } else if (!sameImageBytes(image, current)) {
                common = QVariant();
                break;
            }
        }
        if (!first && VariantUtil::isNoValueMarker(common))
            common = QVariant::fromValue(image);
    } else {
        VariantUtil::UniformData uniform;
        // Files that share a cover share its attributes: an image like the one before (the same
        // buffer, size, format and quality) adds nothing new.
        CodedImage previous;
        auto const add = [&uniform](QVariant const& value) { return uniform.addData(value); };
        if (attribute == PictureType || attribute == StorageLocation || attribute == Description) {
            // A value like the one before adds nothing new either.
            ArtworkTagItem const* last = nullptr;
            for (int row = 0; row < values.fileCount(); ++row) {
                ArtworkTagItem const* item = artworkItemOf(values.tagItemAt(row, index));
                if (!item)
                    continue;
                if (last
                    && (attribute == PictureType ? item->artworkType == last->artworkType
                        : attribute == StorageLocation ? item->fileName == last->fileName
                                                       : item->description == last->description))
                    continue;
                last = item;
                QVariant value;
                if (attribute == PictureType)
                    value = int(item->artworkType);
                else if (attribute == StorageLocation)
                    value = item->fileName;
                else
                    value = item->description;
                if (add(value))
                    break;
            }
        } else {
            // The images as stored (every selected file has its entry); the order does not matter.
            for (CodedImage const& image : qAsConst(d.currentImages)) {
                if (image.data().isEmpty())
                    continue;
                if (image.data().constData() == previous.data().constData()
                    && image.data().size() == previous.data().size() && image.size() == previous.size()
                    && image.quality() == previous.quality() && image.format() == previous.format())
                    continue;
                previous = image;
                QVariant value;
                switch (attribute) {
                case Width:
                    value = image.size().width();
                    break;
                case Height:
                    value = image.size().height();
                    break;
                case ByteSize:
                    value = image.data().size();
                    break;
                case ImageFormat:
                    value = image.format().toUpper();
                    break;
                default:
                    value = image.quality();
                    break;
                }
                if (add(value))
                    break;
            }
        }
        common = uniform.uniformValue;
    }
    setCommonValue(d, attribute, common);
}

void ArtworkEditState::setCommonValue(InternalData& d, int attribute, QVariant const& common)
{
    // No file gave a value: common, but with nothing to write.
    if (VariantUtil::isNoValueMarker(common)) {
        d.isUniform[attribute] = true;
        d.wasUniform[attribute] = true;
        d.uniformValues[attribute] = QVariant();
        return;
    }
    d.isUniform[attribute] = common.isValid();
    d.wasUniform[attribute] = common.isValid();
    d.uniformValues[attribute] = common;
}

void ArtworkEditState::updateAllEditorData(int index)
{
    if (index < 0 || index >= _data.size())
        return;
    // The image itself and the values of the items one walk each; the values of the images
    // together in one walk: each attribute is given the same values as updateEditorData gives it.
    updateEditorData(index, ImageData);
    for (int attribute : {PictureType, StorageLocation, Description})
        updateEditorData(index, attribute);
    InternalData& d = _data[index];
    int const attributes[] = {Width, Height, ByteSize, ImageFormat, Quality};
    VariantUtil::UniformData uniform[5];
    bool differs[5] = {false, false, false, false, false};
    int open = 5;
    CodedImage previous;
    for (auto it = d.currentImages.constBegin(); it != d.currentImages.constEnd() && open > 0; ++it) {
        CodedImage const& image = it.value();
        if (image.data().isEmpty())
            continue;
        if (image.data().constData() == previous.data().constData() && image.data().size() == previous.data().size()
            && image.size() == previous.size() && image.quality() == previous.quality()
            && image.format() == previous.format())
            continue;
        previous = image;
        QVariant const values[5] = {image.size().width(), image.size().height(), image.data().size(),
                                    image.format().toUpper(), image.quality()};
        for (int a = 0; a < 5; ++a) {
            if (!differs[a] && uniform[a].addData(values[a])) {
                differs[a] = true;
                --open;
            }
        }
    }
    for (int a = 0; a < 5; ++a)
        setCommonValue(d, attributes[a], uniform[a].uniformValue);
}

void ArtworkEditState::applyTo(ArtworkTagItem* artwork, AudioFile const* file, int index) const
{
    if (!artwork || index < 0 || index >= _data.size())
        return;
    InternalData const& d = _data.at(index);
    auto const current = d.currentImages.constFind(file);
    if (current != d.currentImages.constEnd()) {
        if (!artwork->modified && !sameImageBytes(artwork->image, current.value()))
            artwork->modified = true;
        artwork->image = current.value();
    }
    QVariant const& type = d.uniformValues.at(PictureType);
    if (d.isUniform.at(PictureType) && type.isValid())
        artwork->artworkType = static_cast<ArtworkTagType>(type.toInt());
    QVariant const& location = d.uniformValues.at(StorageLocation);
    if (d.isUniform.at(StorageLocation) && location.isValid()) {
        QString const name = location.toString();
        if (name.isEmpty()) {
            artwork->fileName.clear();
            artwork->basePath.clear();
        } else {
            if (!artwork->modified && artwork->fileName != name)
                artwork->modified = true;
            artwork->fileName = name;
            if (artwork->basePath.isEmpty() && file)
                artwork->basePath = file->path();
        }
    }
    QVariant const& description = d.uniformValues.at(Description);
    if (d.isUniform.at(Description) && description.isValid())
        artwork->description = description.toString();
}
