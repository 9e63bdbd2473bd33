/*
 * Lets the user compose one condition and leaves it in the public member `condition` once the
 * dialog is accepted. Two static tables drive it: one gives each offered data type the kind of its
 * preferred value, the other gives some numeric types a unit text. updateGui() derives the state
 * of the widgets from the selected type and the checked button, so it has to run after a change of
 * either. accept() relies on the editor page that updateGui() put in front.
 */
#include "app/library/pages/DuplicateResolutionConditionEditorDialog.h"

#include "app/model/ModelDataType.h"
#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/Static.h"
#include "basalkit/messages/LogEvent.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"
#include "facetkit/widgets/ByteSizeEditor.h"
#include "facetkit/widgets/DateTimeEditor.h"
#include "facetkit/widgets/DateTimeValidator.h"
#include "facetkit/widgets/ExtSpinBox.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

ModelDataType tagItem(int type)
{
    return ModelDataType::tagItem(type);
}

// Tells which of the types listed as int in conditionTypes() are entered as a byte size.
// updateGui() picks the editor page with it: audioAttribute(6) gets the byte size editor,
// audioAttribute(5) the plain spin box.
bool isByteSize(ModelDataType const& type)
{
    return type == ModelDataType::fileAttribute(8) || type == ModelDataType::audioAttribute(6)
        || type == ModelDataType::audioAttribute(7);
}

} // namespace

QMap<ModelDataType, int> const& DuplicateResolutionConditionEditorDialog::conditionTypes()
{
    static QMap<ModelDataType, int> const types = [] {
        // qMetaTypeId() gives its id at run time, so the map is built on the first call and kept.
        // The id is neither 0 nor QMetaType::Int, which lets updateGui() tell the three kinds
        // apart.
        int const date = qMetaTypeId<PartialDateTime>();
        int const number = QMetaType::Int;
        return QMap<ModelDataType, int>{
            {tagItem(16), 0},       {tagItem(37), date},    {tagItem(71), date},
            {tagItem(87), 0},       {tagItem(88), date},    {tagItem(94), date},
            {tagItem(103), date},   {ModelDataType::fileAttribute(8), number},
            {ModelDataType::fileAttribute(9), date},        {ModelDataType::fileAttribute(10), date},
            {ModelDataType::audioAttribute(0), number},     {ModelDataType::audioAttribute(1), number},
            {ModelDataType::audioAttribute(3), number},     {ModelDataType::audioAttribute(4), number},
            {ModelDataType::audioAttribute(5), number},     {ModelDataType::audioAttribute(6), number},
            {ModelDataType::audioAttribute(7), number},
        };
    }();
    return types;
}

QMap<ModelDataType, UiString> const& DuplicateResolutionConditionEditorDialog::conditionUnits()
{
    static QMap<ModelDataType, UiString> const units{
        {ModelDataType::audioAttribute(1), UiString(bitsPerSecondId)},
        {ModelDataType::audioAttribute(3), UiString(hertzId)},
        {ModelDataType::audioAttribute(4), UiString(bitsPerSampleId)},
        {ModelDataType::audioAttribute(5), UiString(millisecondsId)},
    };
    return units;
}

DuplicateResolutionConditionEditorDialog::DuplicateResolutionConditionEditorDialog(QWidget* parent)
    : CommonDialog(parent)
{
    setWindowIcon(IconProvider::icon("add"));
    setWindowTitle(UiString(titleId).toString(true));

    auto* content = new QVBoxLayout();
    content->setAlignment(Qt::AlignTop);
    // The dialog takes the width of its content; the title bar needs room for the whole title
    // beside the window's icon and buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    // The strut is a minimum width for the vertical layout: a title measured at 240 pixels gives
    // 400 with the reserve of 160.
    content->addStrut(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarReserve);
    auto* typeRow = new QHBoxLayout();
    typeRow->addWidget(new QLabel(UiString(dataTypeId).toString(true), this));
    _dataTypeBox = new ModelDataTypeComboBox(conditionTypes().keys(), DataTypeModelFlag::EmptyItem | DataTypeModelFlag::NonTextItems, this);
    _dataTypeBox->setMinimumWidth(300);
    _dataTypeBox->setCurrentIndex(-1);
    typeRow->addWidget(_dataTypeBox, 1);
    content->addLayout(typeRow);
    content->addSpacing(20);
    _smaller = new QRadioButton(this);
    _larger = new QRadioButton(this);
    _closer = new QRadioButton(this);
    // The three buttons share one parent and are exclusive by Qt's default, so checking one
    // unchecks the others; updateGui() relies on this when it falls back to the smaller value.
    _smaller->setChecked(true);
    content->addWidget(_smaller);
    content->addWidget(_larger);
    content->addWidget(_closer);

    auto* valueRow = new QHBoxLayout();
    valueRow->setContentsMargins(LayoutUtil::radioButtonMargins());
    valueRow->setAlignment(Qt::AlignLeft);
    _valueStack = new QStackedWidget(this);
    _valueStack->setFixedWidth(200);
    _numberEditor = new ExtSpinBox(_valueStack);
    _numberEditor->setRange(0, std::numeric_limits<int>::max());
    _byteSizeEditor = new ByteSizeEditor(_valueStack);
    _byteSizeEditor->setRange(0, std::numeric_limits<int>::max());
    _dateEditor = new DateTimeEditor(_valueStack);
    _valueStack->addWidget(_numberEditor);
    _valueStack->addWidget(_byteSizeEditor);
    _valueStack->addWidget(_dateEditor);
    _unitLabel = new QLabel(this);
    valueRow->addWidget(_valueStack);
    valueRow->addWidget(_unitLabel);
    content->addLayout(valueRow);
    setDialogLayout(content);
    // The dialog follows the size hint of its layout, so it grows and shrinks as updateGui() shows
    // and hides widgets, and the user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // activated() and clicked() aren't sent when code sets the index or the checked state, so such
    // code must call updateGui() itself.
    connect(_dataTypeBox, QOverload<int>::of(&QComboBox::activated), this, &DuplicateResolutionConditionEditorDialog::updateGui);
    for (QRadioButton* choice : {_smaller, _larger, _closer})
        connect(choice, &QRadioButton::clicked, this, &DuplicateResolutionConditionEditorDialog::updateGui);
    updateGui();
}

ModelDataType DuplicateResolutionConditionEditorDialog::currentType() const
{
    return _dataTypeBox->currentDataType();
}

void DuplicateResolutionConditionEditorDialog::updateGui()
{
    ModelDataType const t = currentType();
    int const k = conditionTypes().value(t, 0);
    QString const name = toUiString(t).toString(false);
    _smaller->setText(UiString(keepFileWhereId).arg(name).arg(UiString(smallerId).toString(false)).toString(true));
    _larger->setText(UiString(keepFileWhereId).arg(name).arg(UiString(largerId).toString(false)).toString(true));
    _closer->setText(UiString(keepFileWhereId).arg(name).arg(UiString(closerToValueId).toString(false)).toString(true));
    bool const hasType = t.category != ModelDataTypeCategory::InvalidTypeCategory;
    bool const closerAvailable = hasType && k != 0;
    _smaller->setVisible(hasType);
    _larger->setVisible(hasType);
    _closer->setVisible(closerAvailable);
    // The closer choice may be checked when the user switches to a type without a preferred value,
    // and a hidden button must not stay the checked one. Going from audioAttribute(1) to
    // tagItem(16) ends with the smaller choice.
    if (_closer->isChecked() && !closerAvailable)
        _smaller->setChecked(true);
    _valueStack->setVisible(closerAvailable);
    // For the smaller and larger choices the editor stays in view but disabled. This comes after
    // the fallback above, because it reads which button is checked.
    _valueStack->setEnabled(closerAvailable && _closer->isChecked());
    // The cast gives both branches of the conditional one pointer type. With a kind of 0 the page
    // stays as it was, which doesn't matter since the stack is hidden then.
    if (k == QMetaType::Int)
        _valueStack->setCurrentWidget(isByteSize(t) ? static_cast<QWidget*>(_byteSizeEditor) : _numberEditor);
    else if (k != 0)
        _valueStack->setCurrentWidget(_dateEditor);
    bool const hasUnit = conditionUnits().contains(t);
    _unitLabel->setText(hasUnit ? conditionUnits().value(t).toString(false) : QString());
    _unitLabel->setVisible(closerAvailable && hasUnit);
    updateDialogGui();
}

// A missing data type is worded as information, not as an error, yet it makes the input
// unacceptable.
CommonDialogPage::InputStatus DuplicateResolutionConditionEditorDialog::inputStatus() const
{
    CommonDialogPage::InputStatus status;
    if (currentType().category == ModelDataTypeCategory::InvalidTypeCategory) {
        status.notifications.append(UserNotification(MessageType::Info, UiString(noDataTypeId).toString(true)));
        status.acceptable = false;
    }
    return status;
}

// Builds the condition anew from the widgets and closes the dialog last. QDialog::accept() hides
// the dialog, and isVisible() is false for a child of a hidden window, so reading the closer
// choice after it would lose that choice.
void DuplicateResolutionConditionEditorDialog::accept()
{
    condition = DuplicateResolutionCondition();
    condition.dataType = currentType();
    if (_larger->isChecked())
        condition.type = DuplicateResolutionCondition::KeepLarger;
    else if (_closer->isChecked() && _closer->isVisible())
        condition.type = DuplicateResolutionCondition::KeepCloser;
    // The page in front tells the kind of value: both number editors store an int, the date editor
    // the date of its validator. For the other two choices preferredValue stays as the default
    // constructor left it.
    if (condition.type == DuplicateResolutionCondition::KeepCloser) {
        QWidget* editor = _valueStack->currentWidget();
        if (editor == _numberEditor)
            condition.preferredValue = _numberEditor->value();
        else if (editor == _byteSizeEditor)
            condition.preferredValue = static_cast<int>(_byteSizeEditor->bytes());
        else
            condition.preferredValue = QVariant::fromValue(_dateEditor->dateTimeValidator()->date());
    }
    QDialog::accept();
}
