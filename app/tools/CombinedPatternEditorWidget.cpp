/*
 * Switches between two pattern editors with two radio buttons and passes the changes of both on as
 * one signal. A click on a button reaches updateGui, which shows the matching editor and emits
 * patternChanged; an edit inside either editor emits the same signal directly. A listener can then
 * call pattern(), which asks the editor of the checked button. setPattern fills both editors
 * first, so a later switch of mode starts from the same pattern.
 */
#include "app/tools/CombinedPatternEditorWidget.h"

#include "app/tools/AdvancedPatternEditorWidget.h"
#include "app/tools/SimplePatternEditorWidget.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

CombinedPatternEditorWidget::CombinedPatternEditorWidget(bool multiRow, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _simpleRadioButton = new QRadioButton(UiString(simpleNamePatternId).toString(true), this);
    _simpleRadioButton->setChecked(true);
    // clicked comes from the user only, not from setChecked, so setPattern has to call updateGui
    // itself.
    connect(_simpleRadioButton, &QRadioButton::clicked, this, &CombinedPatternEditorWidget::updateGui);
    layout->addWidget(_simpleRadioButton);
    _advancedRadioButton = new QRadioButton(UiString(advancedNamePatternId).toString(true), this);
    connect(_advancedRadioButton, &QRadioButton::clicked, this, &CombinedPatternEditorWidget::updateGui);
    layout->addWidget(_advancedRadioButton);
    layout->addSpacing(14);
    _simpleEditor = new SimplePatternEditorWidget(multiRow, this);
    connect(_simpleEditor, &PatternEditorWidget::patternChanged, this, &CombinedPatternEditorWidget::patternChanged);
    layout->addWidget(_simpleEditor);
    _advancedEditor = new AdvancedPatternEditorWidget(multiRow, this);
    connect(_advancedEditor, &PatternEditorWidget::patternChanged, this, &CombinedPatternEditorWidget::patternChanged);
    layout->addWidget(_advancedEditor);
    // Both editors must exist by now, since updateGui dereferences them.
    updateGui();
}

void CombinedPatternEditorWidget::updateGui()
{
    // Painting is held back so that no frame shows both editors or neither.
    setUpdatesEnabled(false);
    _simpleEditor->setVisible(_simpleRadioButton->isChecked());
    _advancedEditor->setVisible(_advancedRadioButton->isChecked());
    setUpdatesEnabled(true);
    emit patternChanged();
}

BasicNamingPattern CombinedPatternEditorWidget::pattern() const
{
    if (_simpleRadioButton->isChecked())
        return _simpleEditor->pattern();
    if (_advancedRadioButton->isChecked())
        return _advancedEditor->pattern();
    return BasicNamingPattern();
}

void CombinedPatternEditorWidget::setPattern(BasicNamingPattern const& pattern)
{
    {
        // One patternChanged for the whole change, from updateGui.
        QSignalBlocker const blocker(this);
        _simpleEditor->setPattern(pattern);
        _advancedEditor->setPattern(pattern);
        if (pattern.isSimple)
            _simpleRadioButton->setChecked(true);
        else
            _advancedRadioButton->setChecked(true);
    }
    // The blocker has gone out of scope here, so the patternChanged of updateGui reaches the
    // listeners.
    updateGui();
}
