#pragma once

#include "app/library/MusicLibrary.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/CommonDialog.h"

#include <QtCore/QMap>

class ByteSizeEditor;
class DateTimeEditor;
class ExtSpinBox;
class ModelDataTypeComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

// Makes one new duplicate resolution condition: a data type, whether the smaller or the larger
// value or the value closer to a preferred one is kept, and that value.
class DuplicateResolutionConditionEditorDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit DuplicateResolutionConditionEditorDialog(QWidget* parent = nullptr);

    DuplicateResolutionCondition condition;

    // The data types offered, each with the kind of its preferred value: 0 none, QMetaType::Int
    // for a number, the metatype of PartialDateTime for a date.
    static QMap<ModelDataType, int> const& conditionTypes();
    static QMap<ModelDataType, UiString> const& conditionUnits();

    CommonDialogPage::InputStatus inputStatus() const override;

    ModelDataTypeComboBox* dataTypeBox() const { return _dataTypeBox; }
    QRadioButton* smallerChoice() const { return _smaller; }
    QRadioButton* largerChoice() const { return _larger; }
    QRadioButton* closerChoice() const { return _closer; }
    QStackedWidget* valueStack() const { return _valueStack; }
    ExtSpinBox* numberEditor() const { return _numberEditor; }
    ByteSizeEditor* byteSizeEditor() const { return _byteSizeEditor; }
    DateTimeEditor* dateEditor() const { return _dateEditor; }
    QLabel* unitLabel() const { return _unitLabel; }

    // The width a title bar takes beside its title: the window's icon, its buttons and margins.
    inline static int const titleBarReserve = 160;

public slots:
    void updateGui();
    void accept() override;

private:
    ModelDataType currentType() const;

    ModelDataTypeComboBox* _dataTypeBox = nullptr;
    QRadioButton* _smaller = nullptr;
    QRadioButton* _larger = nullptr;
    QRadioButton* _closer = nullptr;
    QStackedWidget* _valueStack = nullptr;
    ExtSpinBox* _numberEditor = nullptr;
    ByteSizeEditor* _byteSizeEditor = nullptr;
    DateTimeEditor* _dateEditor = nullptr;
    QLabel* _unitLabel = nullptr;

    static constexpr unsigned int bitsPerSecondId = 0x567aaa79;
    static constexpr unsigned int hertzId = 0x89bab9c4;
    static constexpr unsigned int bitsPerSampleId = 0xede0a3fa;
    static constexpr unsigned int millisecondsId = 0xe257ff3d;
    static constexpr unsigned int titleId = 0xbc9aea33;
    static constexpr unsigned int dataTypeId = 0x2271e5b4;
    static constexpr unsigned int keepFileWhereId = 0xcc72e9ed;
    static constexpr unsigned int smallerId = 0xe87573b5;
    static constexpr unsigned int largerId = 0xc4ae2098;
    static constexpr unsigned int closerToValueId = 0xc6c85580;
    static constexpr unsigned int noDataTypeId = 0x7ce90cb8;
};
