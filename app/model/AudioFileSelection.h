#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>

class AudioFile;
class IAudioFileModel;

// A set of cells of the file table: pairs of a loaded file (a row) and a data type (a column),
// bound to the table model (or its proxy) whose cells they are. Kept both as a map from file to
// data types and as a map from data type to files, which always describe the same cells; no
// entry holds an empty set. A value type: copies share both maps until one of them changes.
class AudioFileSelection
{
public:
    using DataTypeSet = QSet<ModelDataType>;
    using FileSet = QSet<AudioFile const*>;
    // Files in the order of their identity, data types in data-type order.
    using FilesToTypes = QMap<AudioFile const*, DataTypeSet>;
    using TypesToFiles = QMap<ModelDataType, FileSet>;

    explicit AudioFileSelection(IAudioFileModel* model = nullptr);

    IAudioFileModel* model() const { return _model; }
    void setModel(IAudioFileModel* model) { _model = model; }

    // Adds every cell of the cross product.
    AudioFileSelection& unite(QList<AudioFile const*> const& files, QList<ModelDataType> const& types);
    void unite(AudioFile const* file, ModelDataType const& type);
    // Adds the cells of the other selection; the model stays this selection's.
    AudioFileSelection& unite(AudioFileSelection const& other);
    void subtract(AudioFile const* file);
    void subtract(ModelDataType const& type);
    void subtract(AudioFileSelection const& other);
    // Keeps the cells the other selection holds as well.
    void intersect(AudioFileSelection const& other);
    // Removes every cell; the model stays.
    void clear();

    bool isEmpty() const { return _filesToTypes.isEmpty() && _typesToFiles.isEmpty(); }
    bool contains(AudioFile const* file, ModelDataType const& type) const;
    bool contains(AudioFile const* file) const { return _filesToTypes.contains(file); }
    // The number of cells.
    int cellCount() const;

    // The files with a cell, in identity order; the data types with a cell, in data-type order.
    QList<AudioFile const*> audioFiles() const { return _filesToTypes.keys(); }
    QList<ModelDataType> dataTypes() const { return _typesToFiles.keys(); }
    FileSet selectedFileSet() const;
    DataTypeSet selectedDataTypeSet(AudioFile const* file) const { return _filesToTypes.value(file); }
    FileSet selectedFiles(ModelDataType const& type) const { return _typesToFiles.value(type); }

    FilesToTypes const& filesToTypes() const { return _filesToTypes; }
    TypesToFiles const& typesToFiles() const { return _typesToFiles; }

    // Walks the cells of a selection as it was when the iterator was made, either file by file
    // (the first call is nextAudioFile()) or data type by data type (the first call is
    // nextDataType()); the first call fixes the order. Callers ask hasNext...() before each
    // next...() call.
    class Iterator
    {
    public:
        explicit Iterator(AudioFileSelection const& selection);

        bool hasNextAudioFile() const;
        bool hasNextDataType() const;
        AudioFile const* nextAudioFile();
        ModelDataType nextDataType();
        bool hasPreviousAudioFile() const;
        bool hasPreviousDataType() const;
        AudioFile const* previousAudioFile();
        ModelDataType previousDataType();
        // To the beginning or the end of the outer map.
        void toFront();
        void toBack();

        AudioFile const* currentAudioFile() const { return _file; }
        ModelDataType currentDataType() const { return _type; }

    private:
        enum class Order { None, FileMajor, TypeMajor };

        Order _order = Order::None;
        AudioFile const* _file = nullptr;
        ModelDataType _type;
        FilesToTypes _filesToTypes;
        TypesToFiles _typesToFiles;
        FilesToTypes::const_iterator _fileIt;
        TypesToFiles::const_iterator _typeIt;
        QList<ModelDataType> _innerTypes;
        QList<AudioFile const*> _innerFiles;
        int _innerPos = 0;
    };

private:
    IAudioFileModel* _model = nullptr;
    FilesToTypes _filesToTypes;
    TypesToFiles _typesToFiles;
};
