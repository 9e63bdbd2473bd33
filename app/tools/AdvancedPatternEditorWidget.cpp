/*
 * Gives each pattern row one line edit with script input help, and turns the rows into a naming
 * pattern and back. The line edits are kept in row order, and the row hooks, the check for a
 * further row and both conversions work on that list.
 */
#include "app/tools/AdvancedPatternEditorWidget.h"

#include "app/tools/TagScriptPopup.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ContentAssistLineEdit.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolTip>

AdvancedPatternEditorWidget::AdvancedPatternEditorWidget(bool multiRow, QWidget* parent)
    : PatternEditorWidget(multiRow, parent)
{
}

QWidget* AdvancedPatternEditorWidget::onRowAdded(QHBoxLayout* left, QHBoxLayout* /*right*/)
{
    auto* lineEdit = new ContentAssistLineEdit(this);
    left->addWidget(lineEdit);
    _lineEdits.append(lineEdit);
    lineEdit->setPlaceholderText(UiString(enterNamePatternId).toString(true));
    lineEdit->setContentAssistPopup(new TagScriptPopup(TagScriptPopupType::AllDataTypes));
    lineEdit->setAutoTrigger(true);
    connect(lineEdit, &QLineEdit::textChanged, this, &PatternEditorWidget::patternChanged);
    return lineEdit;
}

void AdvancedPatternEditorWidget::onRowRemoved(int index)
{
    // Only the pointer is dropped here; later rows move up by one index.
    if (index >= 0 && index < _lineEdits.size())
        _lineEdits.removeAt(index);
}

bool AdvancedPatternEditorWidget::canAddRow() const
{
    if (_lineEdits.isEmpty())
        return true;
    ContentAssistLineEdit* last = _lineEdits.last();
    // Only the last row is checked. While it is blank, it gets the focus and a tooltip instead of
    // a further row below it.
    if (!last->text().trimmed().isEmpty())
        return true;
    last->setFocus(Qt::OtherFocusReason);
    QToolTip::showText(last->mapToGlobal(QPoint(0, 0)), UiString(enterNamePatternId).toString(true), last);
    return false;
}

BasicNamingPattern AdvancedPatternEditorWidget::pattern() const
{
    BasicNamingPattern result;
    result.isSimple = false;
    for (ContentAssistLineEdit const* lineEdit : _lineEdits) {
        // Blank rows give no level: with the second of three rows blank, the pattern has two
        // levels. Other text is kept with its outer blanks.
        if (!lineEdit->text().trimmed().isEmpty())
            result.levels.append(QStringList{lineEdit->text()});
    }
    return result;
}

void AdvancedPatternEditorWidget::setPattern(BasicNamingPattern const& pattern)
{
    {
        // Setting the texts one by one would report half-filled patterns, so signals are held back
        // and a single one follows.
        QSignalBlocker const blocker(this);
        setRowCount(pattern.levels.size());
        for (int i = 0; i < pattern.levels.size() && i < _lineEdits.size(); ++i)
            _lineEdits[i]->setText(BasicNamingPattern::levelScript(pattern.levels[i]));
    }
    emit patternChanged();
}
