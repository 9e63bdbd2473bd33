#pragma once

#include "app/script/BasicNamingPattern.h"

#include <QtWidgets/QWidget>

class AdvancedPatternEditorWidget;
class QRadioButton;
class SimplePatternEditorWidget;

// A simple and an advanced editor of one naming pattern under two radio buttons: only the editor
// of the chosen mode is shown, and its pattern is the result. The hidden editor keeps its rows.
class CombinedPatternEditorWidget : public QWidget
{
    Q_OBJECT

public:
    CombinedPatternEditorWidget(bool multiRow, QWidget* parent = nullptr);

    BasicNamingPattern pattern() const;
    // Shows the pattern in both editors and picks the mode it belongs to.
    void setPattern(BasicNamingPattern const& pattern);

    QRadioButton* simpleRadioButton() const { return _simpleRadioButton; }
    QRadioButton* advancedRadioButton() const { return _advancedRadioButton; }
    SimplePatternEditorWidget* simpleEditor() const { return _simpleEditor; }
    AdvancedPatternEditorWidget* advancedEditor() const { return _advancedEditor; }

public slots:
    void updateGui();

signals:
    void patternChanged();

private:
    QRadioButton* _simpleRadioButton = nullptr;
    QRadioButton* _advancedRadioButton = nullptr;
    SimplePatternEditorWidget* _simpleEditor = nullptr;
    AdvancedPatternEditorWidget* _advancedEditor = nullptr;

    static constexpr unsigned int simpleNamePatternId = 0x3c18a8f1;
    static constexpr unsigned int advancedNamePatternId = 0xb5b853e6;
};
