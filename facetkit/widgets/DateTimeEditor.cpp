/*
 * Switches a line edit between masked entry and plain text as the focus comes and goes. Both focus
 * slots go through showMask(), which keeps the validator's maskShown in step with the input mask.
 * Cursor moves read the validator's last text to hold the cursor back and to choose the tip.
 */
#include "facetkit/widgets/DateTimeEditor.h"

#include "basalkit/messages/UiString.h"
#include "facetkit/widgets/ContentTip.h"
#include "facetkit/widgets/DateTimeValidator.h"

DateTimeEditor::DateTimeEditor(QWidget* parent)
    : ExtLineEdit(parent)
    , _validator(new DateTimeValidator(this))
{
    // No mask is shown before the first focus: texts set meanwhile stay as they are.
    _validator->maskShown = false;
    setValidator(_validator);
    connect(this, &QLineEdit::cursorPositionChanged, this, &DateTimeEditor::onCursorPositionChanged);
    connect(this, &ExtLineEdit::focusReceived, this, &DateTimeEditor::onFocusReceived);
    connect(this, &ExtLineEdit::focusLost, this, &DateTimeEditor::onFocusLost);
}

void DateTimeEditor::showMask(bool show)
{
    // The flag changes first: with it off, validate() leaves its last text alone, so the canonical
    // text set below does not replace the masked text it is made from.
    _validator->maskShown = show;
    if (show) {
        setInputMask(_inputMask);
    } else {
        setInputMask(QString());
        setText(_validator->date().toString(_maskFormat));
    }
}

void DateTimeEditor::onFocusReceived() { showMask(true); }

void DateTimeEditor::onFocusLost() { showMask(false); }

QString DateTimeEditor::fieldTip(int cursorPosition) const
{
    // Position 4, right behind the year's last digit, already counts as the month.
    if (cursorPosition <= 3)
        return QStringLiteral("<b>YYYY</b>-MM-DD hh:mm:ss<br>") + UiString(0xf9dad75e).toString(false);
    if (cursorPosition <= 6)
        return QStringLiteral("YYYY-<b>MM</b>-DD hh:mm:ss<br>") + UiString(0x96007bd8).toString(false);
    if (cursorPosition <= 9) {
        QString const last = _validator->lastText();
        int const days = DateTimeValidator::maxDays(DateTimeValidator::parseYear(last), DateTimeValidator::parseMonth(last));
        return QStringLiteral("YYYY-MM-<b>DD</b> hh:mm:ss<br>") + UiString(0x1458c714).arg(days).toString(false);
    }
    if (cursorPosition <= 12)
        return QStringLiteral("YYYY-MM-DD <b>hh</b>:mm:ss<br>") + UiString(0x8ccb7545).toString(false);
    if (cursorPosition <= 15)
        return QStringLiteral("YYYY-MM-DD hh:<b>mm</b>:ss<br>") + UiString(0x97c010ad).toString(false);
    return QStringLiteral("YYYY-MM-DD hh:mm:<b>ss</b><br>") + UiString(0x1432a10e).toString(false);
}

void DateTimeEditor::onCursorPositionChanged(int oldPos, int newPos)
{
    Q_UNUSED(oldPos)
    if (!hasFocus())
        return;
    QString const last = _validator->lastText();
    int end = 0;
    for (int i = last.size() - 1; i >= 0; --i) {
        if (last[i].isDigit()) {
            end = i + 1;
            break;
        }
    }
    // The cursor may go no further than the first blank after the last digit: with "2023-__-__
    // __:__:__" that is 5.
    int limit = last.indexOf(QLatin1Char('_'), end);
    if (limit < 0)
        limit = last.size();
    if (newPos > limit) {
        // Moving the cursor calls this slot again, and that call shows the tip.
        setCursorPosition(limit);
        return;
    }
    // The empty insert has the text validated at the new position; it would delete a selection,
    // hence the test.
    if (!hasSelectedText())
        insert(QString());
    ContentTip::showText(this, mapToGlobal(QPoint(0, height())), fieldTip(newPos), hideTipOnKeys);
}
