#pragma once

#include "app/tools/PatternEditorWidget.h"

#include <QtCore/QList>

class ModelDataTypeComboBox;
class QHBoxLayout;
class QLabel;

// The pattern editor in which every row is a chain of combo boxes over the data-type catalogue:
// fields, attributes, derived forms and separators picked from left to right. Every chain ends
// with one empty combo box for the next part; picking a field there adds a " - " after it and
// opens the next popup; dismissing that popup takes the " - " back.
class SimplePatternEditorWidget : public PatternEditorWidget
{
    Q_OBJECT

public:
    SimplePatternEditorWidget(bool multiRow, QWidget* parent = nullptr);

    bool canAddRow() const override;
    QWidget* onRowAdded(QHBoxLayout* left, QHBoxLayout* right) override;
    void onRowRemoved(int index) override;
    BasicNamingPattern pattern() const override;
    void setPattern(BasicNamingPattern const& pattern) override;

    QList<QList<ModelDataTypeComboBox*>> const& chains() const { return _chains; }
    QLabel* hintLabel() const { return _hintLabel; }
    QLabel* hintArrowLabel() const { return _hintArrowLabel; }

public slots:
    void onComboBoxItemActivated();
    void onComboBoxPopupHidden();

private:
    void updateComboBoxGui();
    ModelDataTypeComboBox* createEditorComboBox(QWidget* parent) const;
    void appendComboBox(int row, ModelDataTypeComboBox* comboBox);
    static void fitComboBox(ModelDataTypeComboBox* comboBox);
    static void dropComboBox(ModelDataTypeComboBox* comboBox);
    // The chain holding the combo box, or -1.
    int chainOf(QObject const* comboBox) const;

    QLabel* _hintArrowLabel = nullptr;
    QLabel* _hintLabel = nullptr;
    QList<QList<ModelDataTypeComboBox*>> _chains;
    QList<QHBoxLayout*> _chainLayouts;

    static constexpr unsigned int selectNamePatternId = 0xc8d2a20a;
};
