/*
 * Reads and repairs the mask text by fixed character positions. validate() first settles a day too
 * large for its month, then checks the fields from month to second, giving each the value of the
 * field before it, and last has doFixup() rewrite the fields away from the cursor. The outcome is
 * kept as the last text, from which date() builds its result. While the mask is hidden, validate()
 * accepts the text and leaves the last text unchanged.
 */
#include "facetkit/widgets/DateTimeValidator.h"

#include "basalkit/common/DateTimeUtil.h"

namespace {

// The fields of the mask text: first character, width and range.
struct Field
{
    int start;
    int width;
    int min;
    int max;
};

// The starts follow the mask, with one separator between two fields, so they must change together
// with it.
constexpr Field yearField{0, 4, 0, 9999};
constexpr Field monthField{5, 2, 1, 12};
constexpr Field dayField{8, 2, 1, 31};
constexpr Field hourField{11, 2, 0, 23};
constexpr Field minuteField{14, 2, 0, 59};
constexpr Field secondField{17, 2, 0, 59};

bool isDecimalDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c.category() == QChar::Number_DecimalDigit;
}

int parseField(QString const& text, int start, int width, int min, int max)
{
    QString part = text.mid(start, width);
    // Blanks become spaces so that trimming drops them at both ends: "5_" gives 5, while the gap
    // in "2_23" stays inside and gives -1.
    part.replace(QLatin1Char('_'), QLatin1Char(' '));
    part = part.trimmed();
    if (part.isEmpty())
        return -1;
    int value = 0;
    for (QChar c : part) {
        if (!isDecimalDigit(c))
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value >= min && value <= max ? value : -1;
}

int parseField(QString const& text, Field const& field) { return parseField(text, field.start, field.width, field.min, field.max); }

// Writes the characters at the position, padding a shorter text with spaces first.
void writeAt(QString& text, int pos, QString const& characters)
{
    if (text.size() < pos + characters.size())
        text = text.leftJustified(pos + characters.size(), QLatin1Char(' '));
    text.replace(pos, characters.size(), characters);
}

QString fieldText(int value, int width)
{
    // In width 2, 5 gives "05" and -1 gives "__".
    return value < 0 ? QString(width, QLatin1Char('_')) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

DateTimeValidator::DateTimeValidator(QObject* parent)
    : QValidator(parent)
{
}

int DateTimeValidator::parseYear(QString const& text) { return parseField(text, yearField); }
int DateTimeValidator::parseMonth(QString const& text) { return parseField(text, monthField); }
int DateTimeValidator::parseDay(QString const& text, int maximum)
{
    return parseField(text, dayField.start, dayField.width, dayField.min, maximum);
}
int DateTimeValidator::parseHour(QString const& text) { return parseField(text, hourField); }
int DateTimeValidator::parseMinute(QString const& text) { return parseField(text, minuteField); }
int DateTimeValidator::parseSecond(QString const& text) { return parseField(text, secondField); }

int DateTimeValidator::maxDays(int year, int month)
{
    int days = DateTimeUtil::maxDaysInMonth(year, month);
    // The year 0 has no calendar of its own: take the month's length as for an unknown year.
    if (days < 1)
        days = DateTimeUtil::maxDaysInMonth(-1, month);
    return days < 1 ? 31 : days;
}

QValidator::State DateTimeValidator::validate(QString& text, int& pos) const
{
    if (!maskShown)
        return Acceptable;

    int const year = parseYear(text);
    int const month = parseMonth(text);
    int const maxDay = maxDays(year, month);
    // Parsed against 31 rather than the month's length, so that a day too large for the month is
    // still seen as a number and not as unset.
    int day = parseDay(text, 31);
    if (day > maxDay) {
        day = -1;
        // Before position 9 the cursor is not in the middle of the day, so an earlier field made
        // it too large: changing 2023-01-31 to February turns 31 into 28. Further on, the day's
        // own check below decides.
        if (pos < dayField.start + 1) {
            writeAt(text, dayField.start, fieldText(maxDay, 2));
            day = maxDay;
        }
    }
    int const hour = parseHour(text);
    int const minute = parseMinute(text);

    State state = Acceptable;
    // The year is either four digits or four blanks; a part of one, such as "20__", is
    // Intermediate.
    bool yearComplete = text.size() >= 4;
    for (int i = 0; yearComplete && i < 4; ++i)
        yearComplete = isDecimalDigit(text[i]);
    if (!yearComplete && !text.startsWith(QLatin1String("____")))
        state = Intermediate;

    // The order matters, because Invalid from one field ends the checks of those after it. A field
    // set behind an unset one, as in "____-05", makes the text Intermediate.
    validateTwoDigitNumber(text, pos, state, monthField.start, 1, 12, year);
    validateTwoDigitNumber(text, pos, state, dayField.start, 1, maxDay, month);
    validateTwoDigitNumber(text, pos, state, hourField.start, 0, 23, day);
    validateTwoDigitNumber(text, pos, state, minuteField.start, 0, 59, hour);
    validateTwoDigitNumber(text, pos, state, secondField.start, 0, 59, minute);

    doFixup(text, pos);
    _lastText = text;
    return state;
}

void DateTimeValidator::validateTwoDigitNumber(QString& text, int& pos, State& state, int index, int min, int max,
                                               int previous) const
{
    if (state == Invalid || index >= text.size())
        return;
    QChar const c1 = text[index];
    bool const hasSecond = index + 1 < text.size();
    QChar const c2 = hasSecond ? text[index + 1] : QChar();
    QLatin1Char const blank('_');

    // A wholly blank field is fine and leaves the state as it was.
    if (c1 == blank && hasSecond && c2 == blank)
        return;
    if (c1 == blank) {
        state = Intermediate;
        return;
    }
    int const tens = c1.digitValue() * 10;
    if (tens > max) {
        // The first digit alone is too large: when it was just typed it is the field's last digit.
        if (pos != index + 1) {
            state = Invalid;
            return;
        }
        // A 5 typed as the month's first digit comes with pos 6: the field becomes 05 and pos 8,
        // past the separator, at the first digit of the day.
        writeAt(text, index, QString(QLatin1Char('0')) + c1);
        pos += 2;
        if (previous == -1)
            state = Intermediate;
        return;
    }
    if (hasSecond && c2 == blank) {
        state = Intermediate;
        return;
    }
    // Where the text ends after the first digit, tens - 1 is used: a lone 0 gives -1, is below the
    // range and becomes "0_" when just typed.
    int const value = hasSecond ? tens + c2.digitValue() : tens - 1;
    if (value < min || value > max) {
        // With the cursor right behind the first digit, the second is a leftover and is blanked:
        // typing 1 over the 0 of month 05 gives 15, then "1_". Elsewhere the input is refused.
        if (pos != index + 1) {
            state = Invalid;
            return;
        }
        writeAt(text, index + 1, QString(blank));
        state = Intermediate;
        return;
    }
    if (previous == -1)
        state = Intermediate;
}

void DateTimeValidator::fixup(QString& text) const { doFixup(text, -1); }

void DateTimeValidator::doFixup(QString& text, int pos) const
{
    int const year = parseYear(text);
    int const month = parseMonth(text);
    // All values are read before the first field is rewritten, so the blanking below cannot alter
    // them.
    int const values[] = {year,
                          month,
                          parseDay(text, maxDays(year, month)),
                          parseHour(text),
                          parseMinute(text),
                          parseSecond(text)};
    Field const fields[] = {yearField, monthField, dayField, hourField, minuteField, secondField};
    bool blankRest = false;
    for (int i = 0; i < 6; ++i) {
        Field const& field = fields[i];
        // The cursor's field is spared so that a half-typed number is not padded under the user's
        // hands. A pos on a separator, such as 7, spares none.
        if (pos >= field.start && pos < field.start + field.width)
            continue;
        // Only the full fix-up blanks what follows a gap: "2023-__-15" becomes "2023-__-__". With
        // a cursor, the 15 stays.
        if (pos == -1 && values[i] < 0)
            blankRest = true;
        writeAt(text, field.start, fieldText(blankRest ? -1 : values[i], field.width));
    }
}

PartialDateTime DateTimeValidator::date() const
{
    // validate() spared the cursor's field, so a copy gets the full fix-up here: "1_" as the month
    // counts as 01, and nothing after a gap reaches the result.
    QString text = _lastText;
    fixup(text);
    PartialDateTime result;
    int const year = parseYear(text);
    if (year >= 0)
        result.year = year;
    int const month = parseMonth(text);
    if (month >= 0)
        result.setMonth(month);
    int const day = parseDay(text, maxDays(year, month));
    if (day >= 0 && day <= maxDays(result.year, result.month))
        result.setDay(day);
    int const hour = parseHour(text);
    if (hour >= 0)
        result.hour = hour;
    int const minute = parseMinute(text);
    if (minute >= 0)
        result.minute = minute;
    int const second = parseSecond(text);
    if (second >= 0)
        result.second = second;
    return result;
}
