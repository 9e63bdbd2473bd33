#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"
#include "quillkit/model/AudioStreamType.h"
#include "quillkit/model/AudioTagType.h"
#include "quillkit/model/WrittenTagType.h"

#include <QtCore/QList>

class ExtTableWidget;
class QTableWidgetItem;

// The written-tag lists of all stream types in one table: a row per stream type, a column per tag
// format, and in each cell a stream type can carry what saving does with that format (save,
// keep, remove), stepped by a click. Cells of formats a stream type cannot carry are grey.
// Reads and writes the setting "tagging/writtenTagTypes" through the tag library, so the key
// holds only the cells that differ from the built-in lists.
class TaggingFormatsSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    explicit TaggingFormatsSettingEditorWidget(QString const& key, QWidget* parent = nullptr);

    void readSetting() override;
    void writeSetting() const override;

    // Sets the cell's update type with its icon and tool tip; nothing for a null or grey cell or
    // a value other than 0 to 2.
    void setItemUpdateType(QTableWidgetItem* item, WrittenTagUpdateType type);
    // The cell of the pair; null when the table has no such row or column.
    QTableWidgetItem* item(AudioStreamType streamType, AudioTagType tagType) const;
    // The update type of an active cell; -1 for a grey or missing one.
    static int itemUpdateType(QTableWidgetItem const* item);
    static bool isActive(QTableWidgetItem const* item);

    ExtTableWidget* table = nullptr;
    QList<AudioStreamType> rowStreamTypes;
    QList<AudioTagType> columnTagTypes;

public slots:
    void onItemClicked(QTableWidgetItem* item);
};
