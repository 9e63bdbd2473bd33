/*
 * Declares the list editor together with the settings of its add dialog. The settings are only
 * stored and take effect when the add button is next used; the list itself changes through
 * setDataTypes() and the button slots.
 */
#pragma once

#include "app/model/ModelDataType.h"
#include "app/script/DataTypeModel.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QListWidget;
class QToolButton;

// An ordered list of data types with add, remove, up and down buttons. Adding goes through a
// dialog with a checkable tree of the offered data types (without those already listed).
class ModelDataTypeListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ModelDataTypeListWidget(QWidget* parent = nullptr);

    void setDataTypes(QList<ModelDataType> const& dataTypes);
    // A reference to the live list, which changes with the user's next click; copy it to keep a
    // state.
    QList<ModelDataType> const& dataTypes() const { return _dataTypes; }
    // Entries already in the list stay there even when they are not among these.
    void setAvailableDataTypes(QList<ModelDataType> const& dataTypes) { _availableDataTypes = dataTypes; }
    void setDataTypeModelFlags(DataTypeModelFlags flags) { _modelFlags = flags; }
    // When true, the add dialog also offers data types that are already listed.
    void setAllowDuplicates(bool allow) { _allowDuplicates = allow; }

    // The data types the add dialog offers now.
    QList<ModelDataType> offeredDataTypes() const;

    QListWidget* listWidget() const { return _listWidget; }
    QToolButton* addButton() const { return _addButton; }
    QToolButton* removeButton() const { return _removeButton; }
    QToolButton* upButton() const { return _upButton; }
    QToolButton* downButton() const { return _downButton; }

signals:
    // Emitted after setDataTypes() and after each change by a button, a mere change of order
    // included; not when the add dialog is cancelled or closed with nothing ticked.
    void selectedDataTypesChanged();

public slots:
    void updateGui();
    void onAddButtonClicked();
    void onRemoveButtonClicked();
    void onUpButtonClicked();
    void onDownButtonClicked();

private:
    QRect selectionRect() const;
    // Both rows are included and must exist in the list widget.
    void selectRows(int top, int bottom);

    // Element i belongs to row i of _listWidget; whoever changes one must change the other.
    QList<ModelDataType> _dataTypes;
    QList<ModelDataType> _availableDataTypes;
    DataTypeModelFlags _modelFlags;
    bool _allowDuplicates = false;
    QListWidget* _listWidget = nullptr;
    QToolButton* _addButton = nullptr;
    QToolButton* _removeButton = nullptr;
    QToolButton* _upButton = nullptr;
    QToolButton* _downButton = nullptr;

    static constexpr unsigned int addItemsId = 0x64b02201;
    static constexpr unsigned int addId = 0x9d99cae4;
    static constexpr unsigned int removeId = 0x176e1fa1;
    static constexpr unsigned int upId = 0xecf7101c;
    static constexpr unsigned int downId = 0x26040844;
};
