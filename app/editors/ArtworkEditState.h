#pragma once

#include "basalkit/image/CodedImage.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QVariant>

class ArtworkTagItem;
class AudioFile;
class TagEditorWidget;

// What the album cover editor holds between a load and the applied edit: per cover position, the
// image of every selected file and the values all files share. Applying the edit rebuilds the
// cover items from this state (applyTo). The editor's files and items are read through the editor
// it belongs to.
class ArtworkEditState
{
public:
    // The attributes of one cover, as indexes of the per-position lists.
    enum ArtworkAttribute : int {
        ImageData = 0,
        PictureType = 1,
        Width = 2,
        Height = 3,
        ByteSize = 4,
        StorageLocation = 5,
        Description = 6,
        ImageFormat = 7,
        Quality = 8,
        AttributeCount = 9,
    };

    // The edit state of one cover position.
    struct InternalData
    {
        // Every selected file's image as the position was built (empty where it has no cover).
        QHash<AudioFile const*, CodedImage> loadedImages;
        // The current image per file; resizing and converting replace entries.
        QHash<AudioFile const*, CodedImage> currentImages;
        QList<bool> isUniform;
        QList<bool> wasUniform;
        QList<QVariant> uniformValues;
    };

    explicit ArtworkEditState(TagEditorWidget const* editor);

    int currentIndex() const { return _currentIndex; }
    void setCurrentIndex(int index) { _currentIndex = index; }
    // The state of a position; null outside the positions.
    InternalData* data(int index);
    // The state of the current position; null without one.
    InternalData* currentData() { return data(_currentIndex); }
    QList<InternalData> const& editorData() const { return _data; }
    // The common image of the current position; empty when there is none or the images differ.
    CodedImage currentUniformImage() const;
    // Whether every attribute but the image is common to the files at the current position.
    bool hasUniformAttributes() const;

    // Builds the state of every position from the editor's items; the current position stays
    // where it was when it still exists, else the first (none without positions).
    void rebuild(int indexCount);
    // Builds the state of a new position from the editor's items at it.
    void insert(int index);
    void move(int from, int to);
    void remove(int index);
    // Recomputes the common value of one attribute of a position from the files.
    void updateEditorData(int index, int attribute);
    // The same for every attribute of the position.
    void updateAllEditorData(int index);
    // Writes the state of a position into the file's edited cover item.
    void applyTo(ArtworkTagItem* artwork, AudioFile const* file, int index) const;

private:
    static void setCommonValue(InternalData& d, int attribute, QVariant const& common);

    TagEditorWidget const* _editor;
    int _currentIndex = -1;
    QList<InternalData> _data;
    // The editor's list of files the state was last built for.
    quint64 _filesGeneration = 0;
};
