/*
 * Shows one setting as a group of choices and carries the selection between the widgets and the
 * stored text. The type fixed at construction decides which widgets exist and how the text is
 * split. addValue() has to supply the choices before readSetting(), which can only check what is
 * there; a stored value without a choice is gone after the next writeSetting(). valuesText() and
 * readSelectedValues() are each other's reverse and must change together. In the ordered type the
 * row order is part of the value.
 */
#include "facetkit/widgets/EnumSettingEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "basalkit/xml/Settings.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/widgets/ExtCheckBox.h"
#include "facetkit/widgets/ExtRadioButton.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

// Names the dynamic property that holds the value of a radio button or check box; list items keep
// theirs under Qt::UserRole.
static char const* const valueProperty = "value";

EnumSettingEditorWidget::EnumSettingEditorWidget(QString const& key, Type type, QWidget* parent)
    : SettingEditorWidget(key, parent)
    , type(type)
{
    choiceLayout = new QVBoxLayout(this);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    // The other types have no list and no move buttons; their pointers stay null, which
    // updateGui() and moveCurrentItem() test for.
    if (type != OrderedMultipleChoice)
        return;
    auto* row = new QHBoxLayout();
    listWidget = new QListWidget();
    listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    listWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(listWidget, 1);
    auto* buttons = new QVBoxLayout();
    upButton = new QToolButton();
    upButton->setIcon(IconProvider::icon("up"));
    upButton->setIconSize(IconProvider::defaultIconSize());
    upButton->setToolTip(UiString(moveUpId).toString(true));
    downButton = new QToolButton();
    downButton->setIcon(IconProvider::icon("down"));
    downButton->setIconSize(IconProvider::defaultIconSize());
    downButton->setToolTip(UiString(moveDownId).toString(true));
    buttons->addWidget(upButton);
    buttons->addWidget(downButton);
    row->addLayout(buttons);
    row->setAlignment(buttons, Qt::AlignTop);
    choiceLayout->addLayout(row);
    connect(upButton, &QToolButton::clicked, this, &EnumSettingEditorWidget::onUpButtonClicked);
    connect(downButton, &QToolButton::clicked, this, &EnumSettingEditorWidget::onDownButtonClicked);
    connect(listWidget, &QListWidget::currentRowChanged, this, &EnumSettingEditorWidget::updateGui);
    // This fires for check marks set by code as well as by the user, unless the list's signals are
    // blocked.
    connect(listWidget, &QListWidget::itemChanged, this, &SettingEditorWidget::valueChanged);
    updateGui();
}

void EnumSettingEditorWidget::addValue(QString const& text, QVariant const& value)
{
    switch (type) {
    case SingleChoice: {
        auto* button = new ExtRadioButton(text);
        button->setProperty(valueProperty, value);
        choiceLayout->addWidget(button);
        radioButtons << button;
        connect(button, &QRadioButton::toggled, this, &SettingEditorWidget::valueChanged);
        break;
    }
    case MultipleChoice: {
        auto* box = new ExtCheckBox(text);
        box->setProperty(valueProperty, value);
        choiceLayout->addWidget(box);
        checkBoxes << box;
        connect(box, &QCheckBox::toggled, this, &SettingEditorWidget::valueChanged);
        break;
    }
    case OrderedMultipleChoice: {
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, value);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check state is set while the item belongs to no list yet, and the list's signals are
        // blocked as it is added, so filling the editor reports no change.
        item->setCheckState(Qt::Unchecked);
        QSignalBlocker const blocker(listWidget);
        listWidget->addItem(item);
        // The list is as tall as its rows, at least as tall as its buttons.
        int const rows = listWidget->count() * listWidget->sizeHintForRow(0) + 2 * listWidget->frameWidth();
        listWidget->setFixedHeight(qMax(rows, upButton->sizeHint().height() + downButton->sizeHint().height()));
        break;
    }
    }
}

// Gives the checked values in the order the choices were added, or in row order for the ordered
// list. The list is empty when nothing is checked.
QList<QVariant> EnumSettingEditorWidget::selectedValues() const
{
    QList<QVariant> values;
    switch (type) {
    case SingleChoice:
        for (ExtRadioButton* button : radioButtons) {
            if (button->isChecked())
                return {button->property(valueProperty)};
        }
        break;
    case MultipleChoice:
        for (ExtCheckBox* box : checkBoxes) {
            if (box->isChecked())
                values << box->property(valueProperty);
        }
        break;
    case OrderedMultipleChoice:
        for (int row = 0; row < listWidget->count(); ++row) {
            if (listWidget->item(row)->checkState() == Qt::Checked)
                values << listWidget->item(row)->data(Qt::UserRole);
        }
        break;
    }
    return values;
}

static QVariant typedValue(QString const& part)
{
    bool isNumber = false;
    // Numbers become int so that a stored "3" equals a choice added with the number 3; text that
    // is no int, the empty text included, stays text.
    int const number = part.toInt(&isNumber);
    return isNumber ? QVariant(number) : QVariant(part);
}

QList<QVariant> EnumSettingEditorWidget::readSelectedValues(QString const& key, Type type)
{
    QString const text = Settings::stringValue(key, 0);
    // A single value is stored without escaping, so commas and backslashes in it are taken as they
    // stand.
    if (type == SingleChoice)
        return {typedValue(text)};
    QList<QVariant> values;
    QString part;
    bool escaped = false;
    // The text a\,b,3 gives two values, the text "a,b" and the number 3.
    for (QChar const c : text) {
        // A backslash never starts a surrogate pair, so the UTF-16 units can be walked one by one.
        if (escaped) {
            part += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char(',')) {
            values << typedValue(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no comma behind it. An empty setting therefore gives one empty text, not
    // an empty list.
    values << typedValue(part);
    return values;
}

QString EnumSettingEditorWidget::valuesText(QList<QVariant> const& values, Type type)
{
    if (type == SingleChoice)
        return values.isEmpty() ? QString() : values.first().toString();
    QStringList texts;
    for (QVariant const& value : values) {
        QString text = value.toString();
        // Backslashes go first. The other way round, the one added before a comma would be
        // doubled: "a,b" would be stored as a\\,b and read back as "a\" and "b".
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        text.replace(QLatin1Char(','), QLatin1String("\\,"));
        texts << text;
    }
    return texts.join(QLatin1Char(','));
}

// Clears all choices, then checks the stored ones. Signals are not blocked here, so a choice that
// changes state emits valueChanged() during reading too.
void EnumSettingEditorWidget::readSetting()
{
    QList<QVariant> const values = readSelectedValues(key(), type);
    switch (type) {
    case SingleChoice:
        for (ExtRadioButton* button : radioButtons) {
            // An exclusive button that is checked cannot be unchecked on its own, so exclusiveness
            // is lifted for the moment.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        for (QVariant const& value : values) {
            for (ExtRadioButton* button : radioButtons) {
                if (button->property(valueProperty) == value) {
                    button->setChecked(true);
                    // The first button with the value wins; without a match no button stays
                    // checked.
                    return;
                }
            }
        }
        break;
    case MultipleChoice:
        for (ExtCheckBox* box : checkBoxes)
            box->setChecked(false);
        for (QVariant const& value : values) {
            for (ExtCheckBox* box : checkBoxes) {
                if (box->property(valueProperty) == value) {
                    box->setChecked(true);
                    break;
                }
            }
        }
        break;
    case OrderedMultipleChoice: {
        for (int row = 0; row < listWidget->count(); ++row)
            listWidget->item(row)->setCheckState(Qt::Unchecked);
        // Counts the items already placed at the top. With rows 1, 2, 3 and the stored text "3,1",
        // the 3 moves to row 0 and the 1 to row 1, which gives 3, 1, 2.
        int target = 0;
        for (QVariant const& value : values) {
            for (int row = 0; row < listWidget->count(); ++row) {
                QListWidgetItem* item = listWidget->item(row);
                // Skipping checked items keeps a value stored twice from moving the same item
                // again. Since the rows above target are all checked, the item found is at target
                // or below, and taking it out does not shift target.
                if (item->checkState() != Qt::Checked && item->data(Qt::UserRole) == value) {
                    item->setCheckState(Qt::Checked);
                    listWidget->insertItem(target, listWidget->takeItem(row));
                    ++target;
                    break;
                }
            }
        }
        break;
    }
    }
}

void EnumSettingEditorWidget::writeSetting() const
{
    Settings::setValue(key(), valuesText(selectedValues(), type), 0);
}

void EnumSettingEditorWidget::updateGui()
{
    if (!listWidget || !upButton || !downButton)
        return;
    int const row = listWidget->currentRow();
    // Without a current row, row is -1 and both buttons are disabled.
    upButton->setEnabled(row >= 1);
    downButton->setEnabled(row >= 0 && row < listWidget->count() - 1);
}

void EnumSettingEditorWidget::moveCurrentItem(int step)
{
    if (!listWidget)
        return;
    int const row = listWidget->currentRow();
    int const target = row + step;
    // row needs its own test: with no current row, a step of 1 would give the valid target 0.
    if (row < 0 || target < 0 || target >= listWidget->count())
        return;
    {
        // Taking the item out and putting it back changes the current row in between. The list
        // stays silent meanwhile, so the buttons are updated and the change is reported by hand,
        // once, after the move.
        QSignalBlocker const blocker(listWidget);
        listWidget->insertItem(target, listWidget->takeItem(row));
        listWidget->setCurrentRow(target);
    }
    updateGui();
    emit valueChanged();
}

void EnumSettingEditorWidget::onUpButtonClicked()
{
    moveCurrentItem(-1);
}

void EnumSettingEditorWidget::onDownButtonClicked()
{
    moveCurrentItem(1);
}
