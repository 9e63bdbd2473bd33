#pragma once

#include "app/model/ModelDataType.h"

#include <QtCore/QFlags>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtGui/QStandardItemModel>

class UiString;

enum DataTypeModelFlag {
    // A first row "[empty]" whose script text is empty.
    EmptyItem = 0x1,
    // The group of separators.
    SeparatorItems = 0x2,
    // Tag fields without a text form (the album cover).
    NonTextItems = 0x4,
    // After the items of certain data types, expressions made from them (years, decades, padded
    // numbers, seconds, formatted sizes).
    DerivedItems = 0x8,
    // The group of dynamic attributes.
    DynamicAttributeItems = 0x10,
    // The group of the functions of the tag-script language.
    FunctionItems = 0x20,
};
Q_DECLARE_FLAGS(DataTypeModelFlags, DataTypeModelFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(DataTypeModelFlags)

// The catalogue behind every place where a data type or a piece of tag script is picked: the
// data types in groups (tags by category, file attributes, audio attributes), with optional
// separators, derived expressions, dynamic attributes and functions. Every selectable item holds
// the data type it stands for and the script text choosing it inserts. Built once, not changed.
class DataTypeModel : public QStandardItemModel
{
    Q_OBJECT

public:
    // The script text of an item (data items and the "[empty]" row; absent on groups).
    static constexpr int tagScriptRole = Qt::UserRole + 3;
    inline static QString const hyphenSeparator = QStringLiteral(" - ");

    DataTypeModel(QList<ModelDataType> const& dataTypes, DataTypeModelFlags flags, QObject* parent = nullptr);

    QList<ModelDataType> const& dataTypes() const { return _dataTypes; }
    DataTypeModelFlags modelFlags() const { return _flags; }

    // "%name%" of the type's canonical script name; empty for a type without one.
    static QString tagScriptIdentifier(ModelDataType const& type);
    // Pre-order search from the item (the item itself first) for the first item whose script text
    // equals the script; null for a null item, an empty script or no match.
    static QStandardItem* itemForTagScript(QStandardItem* item, QString const& script);
    // The same search by the item's data type.
    static QStandardItem* itemForDataType(QStandardItem* item, ModelDataType const& type);
    QModelIndex indexForDataType(ModelDataType const& type) const;
    QModelIndex indexForTagScript(QString const& script) const;

private:
    void addEmptyItem();
    void addSeparatorItems();
    void addTagItems();
    void addFileAttributeItems();
    void addAudioAttributeItems();
    void addDynamicAttributeItems(QStandardItem* root);
    void addFunctionItems(QStandardItem* root);
    void removeEmptyItems(QStandardItem* item);
    void removeUnnecessaryParentItems();

    QStandardItem* addGroupItem(QStandardItem* parent, QString const& text, char const* icon);
    QStandardItem* addChildItem(QStandardItem* parent, QString const& text, QString const& script,
                                ModelDataType const& type);
    void addDigitChildItems(QStandardItem* parent, UiString const& label, QString const& script, int minDigits,
                            int maxDigits);
    void addDerivedItems(QStandardItem* parent, ModelDataType const& type);
    // The type's item when it is offered, followed by its derived items.
    void addDataTypeItem(QStandardItem* parent, ModelDataType const& type);

    QList<ModelDataType> _dataTypes;
    QSet<ModelDataType> _offered;
    DataTypeModelFlags _flags;

    static constexpr unsigned int emptyId = 0xe0bce7de;
    static constexpr unsigned int spaceId = 0x3c7d053a;
    static constexpr unsigned int selectedFileCountId = 0x81da3577;
    static constexpr unsigned int runningFileCounterId = 0xdb48f5f7;
    static constexpr unsigned int orId = 0x57409291;
    static constexpr unsigned int digitsId = 0x0917f1d1;
    static constexpr unsigned int separatorsId = 0xcb088148;
    static constexpr unsigned int tagsId = 0xe495ab44;
    static constexpr unsigned int fileAttributesId = 0x47b0b929;
    static constexpr unsigned int audioAttributesId = 0x6c5c9fbd;
    static constexpr unsigned int dynamicAttributesId = 0xc17528ad;
    static constexpr unsigned int functionsId = 0x3c085059;
    static constexpr unsigned int yearOnlyId = 0xbca50281;
    static constexpr unsigned int decadeTwoDigitsId = 0xcde48213;
    static constexpr unsigned int decadeFourDigitsId = 0xcde48214;
    static constexpr unsigned int discPrefixId = 0x90bd31d9;
    static constexpr unsigned int inSecondsId = 0x478ee31d;
    static constexpr unsigned int formattedId = 0x478ee31e;
    static constexpr unsigned int textFormatId = 0x563f7171;
};
