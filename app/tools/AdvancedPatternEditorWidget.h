#pragma once

#include "app/tools/PatternEditorWidget.h"

#include <QtCore/QList>

class ContentAssistLineEdit;

// The pattern editor in which every row is one line of tag script, typed freely with the
// tag-script input help opening while the user types.
class AdvancedPatternEditorWidget : public PatternEditorWidget
{
    Q_OBJECT

public:
    AdvancedPatternEditorWidget(bool multiRow, QWidget* parent = nullptr);

    bool canAddRow() const override;
    QWidget* onRowAdded(QHBoxLayout* left, QHBoxLayout* right) override;
    void onRowRemoved(int index) override;
    BasicNamingPattern pattern() const override;
    void setPattern(BasicNamingPattern const& pattern) override;

    QList<ContentAssistLineEdit*> const& lineEdits() const { return _lineEdits; }

private:
    QList<ContentAssistLineEdit*> _lineEdits;

    static constexpr unsigned int enterNamePatternId = 0x564fcd18;
};
