#pragma once

#include "facetkit/widgets/ExtLineEdit.h"

class DateTimeValidator;

// The line edit of partial dates and times. While it has the focus it shows the input mask
// "0000-00-00 00:00:00;_", checks every keystroke with its DateTimeValidator and shows a tip that
// names the field under the cursor; when the focus leaves, the text becomes the canonical text of
// the fields that are set ("2023-05" for a year and a month).
class DateTimeEditor : public ExtLineEdit
{
    Q_OBJECT

public:
    explicit DateTimeEditor(QWidget* parent = nullptr);

    DateTimeValidator* dateTimeValidator() const { return _validator; }
    // Shows the mask, or removes it and writes the canonical text.
    void showMask(bool show);

    // The tip of the field at the cursor position, as rich text.
    QString fieldTip(int cursorPosition) const;

    // Whether the tip closes on Escape, Return and Enter (and swallows them).
    bool hideTipOnKeys = true;

    inline static QString const _maskFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    inline static QString const _inputMask = QStringLiteral("0000-00-00 00:00:00;_");

public slots:
    void onCursorPositionChanged(int oldPos, int newPos);
    void onFocusReceived();
    void onFocusLost();

private:
    DateTimeValidator* _validator;
};
