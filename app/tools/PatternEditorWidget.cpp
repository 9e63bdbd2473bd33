/*
 * Keeps a list of editor lines in step with the rows of a grid layout. addRow and addWidgetRow let
 * createEditorLine build the frame, fill it, append the line and have updateGui set indentation
 * and icon; a subclass supplies the content of pattern rows through onRowAdded. After a removal,
 * list positions and grid rows differ, so a line remembers its own grid row. Changes to the rows
 * run inside lockGui, and those to pattern rows end with patternChanged.
 */
#include "app/tools/PatternEditorWidget.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

PatternEditorWidget::PatternEditorWidget(bool multiRow, QWidget* parent)
    : QWidget(parent)
    , _multiRow(multiRow)
{
    _gridLayout = new QGridLayout(this);
    _gridLayout->setContentsMargins(0, 0, 0, 0);
    _gridLayout->setColumnStretch(0, 1);
}

int PatternEditorWidget::patternRowCount() const
{
    int count = 0;
    for (EditorLine const& line : _lines)
        count += line.widgetRow ? 0 : 1;
    return count;
}

void PatternEditorWidget::lockGui(bool lock)
{
    if (lock) {
        // Only the outermost pair acts: two locks raise the depth to 2 and the second unlock ends
        // the freeze. An unlock without a lock is ignored, so the depth never drops below 0.
        if (_lockDepth++ == 0)
            LayoutUtil::setGuiLock(this, true);
    } else if (_lockDepth > 0 && --_lockDepth == 0) {
        LayoutUtil::setGuiLock(this, false);
    }
}

// An empty QGridLayout still reports one row, hence the explicit 0 for the first line. The
// returned line is not yet in _lines; the caller appends it once it is filled.
PatternEditorWidget::EditorLine PatternEditorWidget::createEditorLine(bool widgetRow)
{
    EditorLine line;
    line.widgetRow = widgetRow;
    // Rows of removed lines are not reused: they stay behind with no height.
    line.gridRow = _gridLayout->count() == 0 ? 0 : _gridLayout->rowCount();
    _gridLayout->setRowMinimumHeight(line.gridRow, IconProvider::defaultIconExtent());

    line.leftLayout = new QHBoxLayout;
    _gridLayout->addLayout(line.leftLayout, line.gridRow, 0, Qt::AlignLeft);
    line.indentationSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    line.leftLayout->addItem(line.indentationSpacer);
    line.iconLabel = new QLabel(this);
    line.leftLayout->addWidget(line.iconLabel);

    line.rightLayout = new QHBoxLayout;
    _gridLayout->addLayout(line.rightLayout, line.gridRow, 1, Qt::AlignLeft);

    if (!widgetRow && _multiRow) {
        auto* button = new QToolButton(this);
        // Counts only earlier lines and skips widget rows, so the first level below a destination
        // row still gets the add button.
        bool const firstPatternRow = patternRowCount() == 0;
        if (firstPatternRow) {
            button->setIcon(IconProvider::icon("add"));
            button->setToolTip(UiString(addId).toString(true));
            connect(button, &QToolButton::clicked, this, &PatternEditorWidget::onAddButtonClicked);
        } else {
            button->setIcon(IconProvider::icon("remove"));
            button->setToolTip(UiString(removeId).toString(true));
            connect(button, &QToolButton::clicked, this, &PatternEditorWidget::onRemoveButtonClicked);
        }
        line.rightLayout->addWidget(button);
    }
    return line;
}

void PatternEditorWidget::updateGui()
{
    for (int i = 0; i < _lines.size(); ++i) {
        EditorLine const& line = _lines[i];
        line.indentationSpacer->changeSize(i * _indentation, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        if (_rowIcon.isNull()) {
            line.iconLabel->hide();
        } else {
            line.iconLabel->setPixmap(_rowIcon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off));
            line.iconLabel->show();
        }
        // QSpacerItem::changeSize does not notify the layout; without invalidating it the row
        // would keep its old indentation.
        line.leftLayout->invalidate();
    }
    _gridLayout->invalidate();
}

QWidget* PatternEditorWidget::addRow()
{
    if (!_multiRow && !_lines.isEmpty())
        return nullptr;
    lockGui(true);
    EditorLine line = createEditorLine(false);
    // Runs before the line is appended, so patternRowCount() does not yet include the new row
    // while the subclass fills it.
    QWidget* focusWidget = onRowAdded(line.leftLayout, line.rightLayout);
    _lines.append(line);
    updateGui();
    lockGui(false);
    emit patternChanged();
    return focusWidget;
}

// Unlike addRow this neither calls onRowAdded nor emits patternChanged, since the row carries no
// level.
void PatternEditorWidget::addWidgetRow(QWidget* widget, QList<QToolButton*> const& buttons)
{
    if (!_multiRow && !_lines.isEmpty())
        return;
    lockGui(true);
    EditorLine line = createEditorLine(true);
    line.leftLayout->addWidget(widget);
    for (QToolButton* button : buttons)
        line.rightLayout->addWidget(button);
    _lines.append(line);
    updateGui();
    lockGui(false);
}

void PatternEditorWidget::removeRow(int index)
{
    if (index < 0 || index >= _lines.size())
        return;
    lockGui(true);
    EditorLine const line = _lines[index];
    if (!line.widgetRow) {
        int preceding = 0;
        for (int i = 0; i < index; ++i)
            preceding += _lines[i].widgetRow ? 0 : 1;
        onRowRemoved(preceding);
    }
    LayoutUtil::removeRow(_gridLayout, line.gridRow);
    _lines.removeAt(index);
    updateGui();
    lockGui(false);
    emit patternChanged();
}

void PatternEditorWidget::setRowCount(int count)
{
    // Goes backwards because each removal shifts the positions after it.
    for (int i = _lines.size() - 1; i >= 0; --i) {
        if (!_lines[i].widgetRow)
            removeRow(i);
    }
    // Each removal and each addition emits patternChanged, so going from two rows to three emits
    // it five times.
    for (int i = 0; i < qMax(count, 1); ++i)
        addRow();
}

void PatternEditorWidget::onAddButtonClicked()
{
    if (!canAddRow())
        return;
    QWidget* focusWidget = addRow();
    if (!focusWidget)
        return;
    // Scrolls the nearest enclosing scroll area, if there is one, so that the new row is in view
    // before it gets the focus.
    for (QWidget* ancestor = focusWidget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(ancestor)) {
            LayoutUtil::ensureWidgetVisible(scrollArea, focusWidget);
            break;
        }
    }
    if (auto* comboBox = qobject_cast<QComboBox*>(focusWidget))
        comboBox->showPopup();
    focusWidget->setFocus(Qt::OtherFocusReason);
}

void PatternEditorWidget::onRemoveButtonClicked()
{
    // The line is found by its button, since a position remembered when the button was made would
    // be wrong after an earlier removal.
    QObject* button = sender();
    for (int i = 0; i < _lines.size(); ++i) {
        QHBoxLayout* right = _lines[i].rightLayout;
        for (int j = 0; j < right->count(); ++j) {
            if (right->itemAt(j)->widget() == button) {
                // The button is inside its own clicked signal: it goes when control returns.
                auto* widget = right->itemAt(j)->widget();
                right->removeWidget(widget);
                widget->hide();
                widget->deleteLater();
                removeRow(i);
                return;
            }
        }
    }
}
