#pragma once

#include "basalkit/common/PartialDateTime.h"

#include <QtCore/QString>
#include <QtGui/QValidator>

// Checks the text of a partial date-time typed into the mask "0000-00-00 00:00:00;_" field by
// field: repairs what it can (a 5 typed as the first digit of the month becomes 05, a day beyond
// the month's length becomes its last day), blanks fields that cannot hold, and refuses the rest.
// Without the mask every text is acceptable.
class DateTimeValidator : public QValidator
{
    Q_OBJECT

public:
    explicit DateTimeValidator(QObject* parent = nullptr);

    QValidator::State validate(QString& text, int& pos) const override;
    // Rewrites every field in canonical form and blanks the first field that does not hold a value
    // together with every field after it.
    void fixup(QString& text) const override;

    // Rewrites every field but the one that holds the cursor (pos); pos -1 is the full fix-up.
    void doFixup(QString& text, int pos) const;
    // Checks and repairs the two-digit field at index against its range; previous is the value
    // of the field before it (-1 when unset).
    void validateTwoDigitNumber(QString& text, int& pos, QValidator::State& state, int index, int min, int max,
                                int previous) const;

    // The partial date-time of the text last validated.
    PartialDateTime date() const;
    QString lastText() const { return _lastText; }

    // Whether the editor shows the mask; the text is only checked while it does.
    bool maskShown = true;

    // Each gives the field's value from the mask text (blanks ignored), or -1 when it is no number
    // in its range.
    static int parseYear(QString const& text);
    static int parseMonth(QString const& text);
    static int parseDay(QString const& text, int maximum);
    static int parseHour(QString const& text);
    static int parseMinute(QString const& text);
    static int parseSecond(QString const& text);

    // The number of days of the month in the year, either unset (-1): 31 without a month.
    static int maxDays(int year, int month);

private:
    mutable QString _lastText;
};
