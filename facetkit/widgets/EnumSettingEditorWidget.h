#pragma once

#include "facetkit/widgets/SettingEditorWidget.h"

#include <QtCore/QList>
#include <QtCore/QVariant>

class ExtCheckBox;
class ExtRadioButton;
class QListWidget;
class QToolButton;
class QVBoxLayout;

// Choices of one key: a single choice as radio buttons (type 0), several as check boxes (type 1)
// or as checkable list items in an order the user sets with up and down buttons (type 2). Several
// values are stored in order, joined by ',', with '\' and ',' in a value escaped by '\'.
class EnumSettingEditorWidget : public SettingEditorWidget
{
    Q_OBJECT

public:
    enum Type { SingleChoice = 0, MultipleChoice = 1, OrderedMultipleChoice = 2 };

    EnumSettingEditorWidget(QString const& key, Type type, QWidget* parent = nullptr);

    void addValue(QString const& text, QVariant const& value);
    QList<QVariant> selectedValues() const;
    // The values stored under the key: numbers as int, other parts as text.
    static QList<QVariant> readSelectedValues(QString const& key, Type type);
    // The stored text of the values.
    static QString valuesText(QList<QVariant> const& values, Type type);

    void readSetting() override;
    void writeSetting() const override;

    Type const type;
    QVBoxLayout* choiceLayout = nullptr;
    QList<ExtRadioButton*> radioButtons;
    QList<ExtCheckBox*> checkBoxes;
    QListWidget* listWidget = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;

    inline static unsigned int const moveUpId = 0xdf057a08;
    inline static unsigned int const moveDownId = 0x01fe5f82;

public slots:
    void updateGui();
    void onUpButtonClicked();
    void onDownButtonClicked();

private:
    void moveCurrentItem(int step);
};
