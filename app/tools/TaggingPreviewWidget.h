#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class AudioFile;
class ModelUpdateOperation;
class TaggingPreviewTableWidget;
class UpdateSetSelectorWidget;

// The preview of a prepared tag update: old or new values per file and data type, the cells that
// change highlighted, and beside the table the choice of the data types the update may change.
// The owner sets the operation, the files and the data types, prepares the table (rows, columns,
// header and the file column: prepareTable does it) and calls updateGui.
class TaggingPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TaggingPreviewWidget(QWidget* parent = nullptr);

    // Clears the table and makes one row per file and one column per data type after the file
    // column, with the header and the file names.
    void prepareTable();

    QList<AudioFile const*> audioFiles;
    ModelUpdateOperation const* operation = nullptr;
    UpdateSetSelectorWidget* updateSetSelector = nullptr;
    QList<ModelDataType> dataTypes;
    TaggingPreviewTableWidget* previewTable = nullptr;

public slots:
    // Fills the value columns; nothing without an operation.
    void updateGui();

private:
    static constexpr unsigned int updateTagsId = 0x1cca1ec6;
    static constexpr unsigned int fileId = 0x2e108a13;
};
