/*
 * Edits a naming pattern as rows of combo boxes, each row a chain of parts. _chains and
 * _chainLayouts run in parallel: one index gives the boxes of a row and the layout that shows
 * them. A pick or a dismissed popup changes the chain, updateComboBoxGui then restores the empty
 * box at its end, and patternChanged follows. pattern reads the boxes back into levels of tag
 * scripts, and setPattern goes the other way. The slots find their box through sender and chainOf,
 * so they have to be reached by a signal.
 */
#include "app/tools/SimplePatternEditorWidget.h"

#include "app/model/ModelDataType.h"
#include "app/script/DataTypeModel.h"
#include "app/shell/common/ModelDataTypeComboBox.h"
#include "basalkit/messages/UiString.h"
#include "basalkit/text/StringUtil.h"
#include "facetkit/util/IconProvider.h"
#include "facetkit/util/LayoutUtil.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QToolTip>

namespace {

DataTypeModelFlags const comboBoxFlags = EmptyItem | SeparatorItems | DerivedItems | DynamicAttributeItems;

bool isEmpty(ModelDataTypeComboBox const* comboBox)
{
    return comboBox->currentTagScript().isEmpty();
}

} // namespace

SimplePatternEditorWidget::SimplePatternEditorWidget(bool multiRow, QWidget* parent)
    : PatternEditorWidget(multiRow, parent)
{
}

ModelDataTypeComboBox* SimplePatternEditorWidget::createEditorComboBox(QWidget* parent) const
{
    auto* comboBox = new ModelDataTypeComboBox(ModelDataType::allDataTypes(), comboBoxFlags, parent);
    connect(comboBox, qOverload<int>(&QComboBox::activated), this, &SimplePatternEditorWidget::onComboBoxItemActivated);
    connect(comboBox, &ExtComboBox::popupHidden, this, &SimplePatternEditorWidget::onComboBoxPopupHidden);
    return comboBox;
}

// For the row with the hint the stored layout is the inner one, so a box added here stays left of
// the hint.
void SimplePatternEditorWidget::appendComboBox(int row, ModelDataTypeComboBox* comboBox)
{
    _chains[row].append(comboBox);
    _chainLayouts[row]->addWidget(comboBox);
}

int SimplePatternEditorWidget::chainOf(QObject const* comboBox) const
{
    for (int row = 0; row < _chains.size(); ++row) {
        for (ModelDataTypeComboBox const* box : _chains[row]) {
            if (box == comboBox)
                return row;
        }
    }
    return -1;
}

// Callers take the box out of its chain first; otherwise the chain would keep a pointer to a
// deleted widget.
void SimplePatternEditorWidget::dropComboBox(ModelDataTypeComboBox* comboBox)
{
    // Its own signal may be running: it goes when control returns to the event loop.
    comboBox->hide();
    comboBox->deleteLater();
}

QWidget* SimplePatternEditorWidget::onRowAdded(QHBoxLayout* left, QHBoxLayout* /*right*/)
{
    QHBoxLayout* chainLayout = left;
    // The row that brings the hint gets a nested layout for its boxes, placed before the arrow and
    // the text; other rows put their boxes straight into left.
    if (!_hintLabel) {
        chainLayout = new QHBoxLayout;
        left->addLayout(chainLayout);
        _hintArrowLabel = LayoutUtil::iconLabel(IconProvider::icon("left"), IconProvider::defaultIconExtent(), this);
        _hintLabel = new QLabel(UiString(selectNamePatternId).toString(true), this);
        left->addWidget(_hintArrowLabel);
        left->addWidget(_hintLabel);
    }
    auto* comboBox = createEditorComboBox(this);
    chainLayout->addWidget(comboBox);
    _chains.append({comboBox});
    _chainLayouts.append(chainLayout);
    updateComboBoxGui();
    return comboBox;
}

void SimplePatternEditorWidget::onRowRemoved(int index)
{
    // The hint is taken to live in the first row. With both pointers null, updateComboBoxGui skips
    // it and the next row added creates it again.
    if (index == 0) {
        // Deleted with the row's widgets.
        _hintArrowLabel = nullptr;
        _hintLabel = nullptr;
    }
    if (index >= 0 && index < _chains.size()) {
        _chains.removeAt(index);
        _chainLayouts.removeAt(index);
    }
    updateComboBoxGui();
}

// Fixes the box to the width of its current text, not of its longest item, so it has to run again
// after a change of the selection.
void SimplePatternEditorWidget::fitComboBox(ModelDataTypeComboBox* comboBox)
{
    QFontMetrics const metrics(comboBox->font());
    int contentWidth = metrics.boundingRect(comboBox->currentText()).width() + 1;
    if (comboBox->minimumContentsLength() > 0)
        contentWidth = qMax(contentWidth, comboBox->minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X')));
    if (!comboBox->itemIcon(comboBox->currentIndex()).isNull())
        contentWidth += comboBox->iconSize().width() + 4;
    QStyleOptionComboBox option;
    option.initFrom(comboBox);
    option.editable = comboBox->isEditable();
    option.currentText = comboBox->currentText();
    option.currentIcon = comboBox->itemIcon(comboBox->currentIndex());
    option.iconSize = comboBox->iconSize();
    QSize const size = comboBox->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(contentWidth, 0), comboBox);
    int const width = qMax(size.width(), QApplication::globalStrut().width());
    int const height = qMax(comboBox->QComboBox::sizeHint().height(), QApplication::globalStrut().height());
    comboBox->setFixedSize(width, height);
}

void SimplePatternEditorWidget::updateComboBoxGui()
{
    lockGui(true);
    for (int row = 0; row < _chains.size(); ++row) {
        QList<ModelDataTypeComboBox*>& chain = _chains[row];
        bool hadFocus = false;
        // Walks back from the box before the last and drops empty ones until a filled one stops
        // it. With A, empty, empty the middle box goes and A, empty remains; in A, empty, B, empty
        // the walk stops at B and the gap stays.
        for (int i = chain.size() - 2; i >= 0; --i) {
            if (!isEmpty(chain[i]))
                break;
            hadFocus = hadFocus || chain[i]->hasFocus();
            dropComboBox(chain.takeAt(i));
        }
        // A filled last box, or a chain left without boxes, gets a new empty one; canAddRow and
        // the hint below rely on it.
        if (chain.isEmpty() || !isEmpty(chain.last()))
            appendComboBox(row, createEditorComboBox(this));
        for (ModelDataTypeComboBox* comboBox : chain)
            fitComboBox(comboBox);
        if (hadFocus)
            chain.last()->setFocus(Qt::OtherFocusReason);
    }
    if (_hintLabel) {
        bool const patternEmpty = _chains.size() == 1 && _chains.first().size() == 1;
        _hintLabel->setVisible(patternEmpty);
        _hintArrowLabel->setVisible(patternEmpty);
    }
    lockGui(false);
}

void SimplePatternEditorWidget::onComboBoxItemActivated()
{
    auto* comboBox = qobject_cast<ModelDataTypeComboBox*>(sender());
    int const row = chainOf(comboBox);
    if (row < 0 || _chains[row].last() != comboBox) {
        updateComboBoxGui();
    } else if (!StringUtil::indexString(comboBox->currentTagScript()).isEmpty()) {
        auto* separator = createEditorComboBox(this);
        QModelIndex const index = separator->dataTypeModel()->indexForTagScript(DataTypeModel::hyphenSeparator);
        if (index.isValid())
            separator->setCurrentModelIndex(index);
        appendComboBox(row, separator);
        // Puts an empty box behind the filled separator: a picked A grows to A, hyphen, empty, and
        // the popup opened below belongs to that empty box.
        updateComboBoxGui();
        QCoreApplication::processEvents();
        // The row may have gone while events were processed.
        int const current = chainOf(separator);
        if (current >= 0)
            _chains[current].last()->showPopup();
    } else {
        updateComboBoxGui();
    }
    emit patternChanged();
}

// Takes the hyphen back when the popup of the last box closes and that box is still empty: A,
// hyphen, empty becomes A, empty. A hyphen picked by hand goes the same way, as the two are not
// told apart.
void SimplePatternEditorWidget::onComboBoxPopupHidden()
{
    auto* comboBox = qobject_cast<ModelDataTypeComboBox*>(sender());
    int const row = chainOf(comboBox);
    if (row < 0)
        return;
    QList<ModelDataTypeComboBox*>& chain = _chains[row];
    if (chain.size() < 2 || chain.last() != comboBox || !isEmpty(comboBox))
        return;
    ModelDataTypeComboBox* before = chain[chain.size() - 2];
    if (before->currentTagScript() != DataTypeModel::hyphenSeparator)
        return;
    chain.removeAt(chain.size() - 2);
    dropComboBox(before);
    updateComboBoxGui();
    emit patternChanged();
}

// Does more than answer: if the last row has no part yet, it focuses the empty box and shows the
// hint as a tooltip before refusing. More than one box means a part was picked, since a chain ends
// with an empty box.
bool SimplePatternEditorWidget::canAddRow() const
{
    if (_chains.isEmpty())
        return true;
    QList<ModelDataTypeComboBox*> const& last = _chains.last();
    if (last.size() > 1)
        return true;
    if (last.isEmpty())
        return false;
    ModelDataTypeComboBox* trailing = last.first();
    trailing->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(trailing->mapToGlobal(QPoint(0, 0)), UiString(selectNamePatternId).toString(true), trailing);
    return false;
}

BasicNamingPattern SimplePatternEditorWidget::pattern() const
{
    BasicNamingPattern result;
    result.isSimple = true;
    for (QList<ModelDataTypeComboBox*> const& chain : _chains) {
        QStringList parts;
        for (ModelDataTypeComboBox const* comboBox : chain) {
            QString const script = comboBox->currentTagScript();
            if (!script.isEmpty())
                parts.append(script);
        }
        // A row without parts gives no level, so a level's index can differ from its row: behind
        // an empty first row, the second row becomes level 0.
        if (!parts.isEmpty())
            result.levels.append(parts);
    }
    return result;
}

void SimplePatternEditorWidget::setPattern(BasicNamingPattern const& pattern)
{
    {
        // Holds back patternChanged while rows and boxes are rebuilt; listeners hear of the
        // finished pattern once, from the emit at the end.
        QSignalBlocker const blocker(this);
        setRowCount(pattern.levels.size());
        for (int i = 0; i < pattern.levels.size() && i < _chains.size(); ++i) {
            QStringList const& parts = pattern.levels[i];
            // Makes room for one box more than there are parts: three parts need at least four
            // boxes, the last for the next pick.
            while (_chains[i].size() <= parts.size())
                appendComboBox(i, createEditorComboBox(this));
            for (int j = 0; j < parts.size(); ++j) {
                ModelDataTypeComboBox* comboBox = _chains[i][j];
                QStandardItem* item = DataTypeModel::itemForTagScript(comboBox->dataTypeModel()->invisibleRootItem(), parts[j]);
                comboBox->setCurrentModelIndex(item ? item->index() : QModelIndex());
            }
        }
        updateComboBoxGui();
    }
    emit patternChanged();
}
