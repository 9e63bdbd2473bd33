/*
 * Handles dates with gaps, mostly by looping over one table that pairs each field with its format
 * token, from year to millisecond. The table's order decides both sorting and what counts as a
 * truncation. A gap is -1 throughout; beginDateTime and endDateTime replace it by the lowest and
 * highest value, which turns a partial date into a span that msecsTo can measure from.
 */
#include "basalkit/common/PartialDateTime.h"

#include "basalkit/common/DateTimeUtil.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <array>

namespace {

using Field = int PartialDateTime::*;

struct FieldToken
{
    Field field;
    char const* token;
};

// The fields from the largest to the smallest unit, with their format tokens.
std::array<FieldToken, 7> const fields{{
    {&PartialDateTime::year, "yyyy"},
    {&PartialDateTime::month, "MM"},
    {&PartialDateTime::day, "dd"},
    {&PartialDateTime::hour, "hh"},
    {&PartialDateTime::minute, "mm"},
    {&PartialDateTime::second, "ss"},
    {&PartialDateTime::msec, "zzz"},
}};

bool inRange(int value, int low, int high)
{
    return value == -1 || (value >= low && value <= high);
}

int orDefault(int value, int fallback)
{
    return value == -1 ? fallback : value;
}

// The number at the token's place in the format, read from the text in place: -1 where the format
// has no such token, the text is too short for it or holds no number there.
template <typename Token>
int fieldAt(QString const& text, QString const& format, Token const& token)
{
    // Text and format must line up character by character: "yyyy-MM-dd" has "MM" at 5, so
    // "2020-05" gives 5, while "dd" at 8 would end at 10, past the text's 7 characters, and gives
    // -1.
    int const position = format.indexOf(token);
    if (position < 0 || position + token.size() > text.size())
        return -1;
    bool ok = false;
    int const value = text.midRef(position, token.size()).toInt(&ok, 10);
    return ok ? value : -1;
}

} // namespace

bool PartialDateTime::registerMetaType()
{
    qRegisterMetaType<PartialDateTime>("PartialDateTime");
    QMetaType::registerComparators<PartialDateTime>();
    return true;
}

PartialDateTime::PartialDateTime(QDateTime const& dateTime)
{
    QDate const date = dateTime.date();
    QTime const time = dateTime.time();
    year = date.year();
    month = date.month();
    day = date.day();
    hour = time.hour();
    minute = time.minute();
    second = time.second();
    msec = time.msec();
}

PartialDateTime::PartialDateTime(QString const& text, QString const& format)
{
    for (auto const& f : fields)
        this->*f.field = fieldAt(text, format, QLatin1String(f.token));
}

bool PartialDateTime::isEmpty() const
{
    for (auto const& f : fields)
        if (this->*f.field != -1)
            return false;
    return true;
}

bool PartialDateTime::isValid() const
{
    if (isEmpty())
        return false;
    // The month is checked before the day, so maxDaysInMonth gets -1 or 1 to 12. Without a year,
    // 29 February passes and 30 February fails.
    return year >= -1 && inRange(month, 1, 12)
           && inRange(day, 1, DateTimeUtil::maxDaysInMonth(year, month)) && inRange(hour, 0, 23)
           && inRange(minute, 0, 59) && inRange(second, 0, 59) && inRange(msec, 0, 999);
}

bool PartialDateTime::setMonth(int value)
{
    if (value < 1 || value > 12)
        return false;
    month = value;
    if (day != -1)
        day = qMin(day, DateTimeUtil::maxDaysInMonth(year, month));
    return true;
}

bool PartialDateTime::setDay(int value)
{
    if (value < 1 || value > DateTimeUtil::maxDaysInMonth(year, month))
        return false;
    day = value;
    return true;
}

QString PartialDateTime::toString(QString const& format) const
{
    QString result = format;
    // All fields are filled before any cut, since the cut looks back for digits: in "dd.MM.yyyy",
    // year 2020 and day 5 without a month give "05.MM.2020" and then "05". Cutting in the same
    // loop would lose the day, which is filled after the month.
    for (auto const& f : fields)
        setField(result, this->*f.field, QLatin1String(f.token));
    for (auto const& f : fields)
        cutAfterUnsetField(result, QLatin1String(f.token));
    return result;
}

QDateTime PartialDateTime::beginDateTime() const
{
    if (year == -1)
        return QDateTime();
    return QDateTime(QDate(year, orDefault(month, 1), orDefault(day, 1)),
                     QTime(orDefault(hour, 0), orDefault(minute, 0), orDefault(second, 0), orDefault(msec, 0)),
                     Qt::LocalTime);
}

QDateTime PartialDateTime::endDateTime() const
{
    if (year == -1)
        return QDateTime();
    // Settled before the day, whose default is the length of this month: 2020-02 ends on 29
    // February at 23:59:59.999.
    int const endMonth = orDefault(month, 12);
    return QDateTime(QDate(year, endMonth, orDefault(day, DateTimeUtil::maxDaysInMonth(year, endMonth))),
                     QTime(orDefault(hour, 23), orDefault(minute, 59), orDefault(second, 59), orDefault(msec, 999)),
                     Qt::LocalTime);
}

bool PartialDateTime::operator==(PartialDateTime const& other) const
{
    for (auto const& f : fields)
        if (this->*f.field != other.*f.field)
            return false;
    return true;
}

bool PartialDateTime::operator<(PartialDateTime const& other) const
{
    for (auto const& f : fields) {
        int const mine = this->*f.field;
        int const theirs = other.*f.field;
        if (mine == theirs)
            continue;
        // The unset side is the larger one, so 2020-05 sorts before 2020.
        if (mine == -1)
            return false;
        return theirs == -1 || mine < theirs;
    }
    return false;
}

bool PartialDateTime::isTruncationOf(PartialDateTime const& other) const
{
    for (auto const& f : fields) {
        int const mine = this->*f.field;
        int const theirs = other.*f.field;
        // An unset field here ends the comparison even when the other's is unset too, so a value
        // is no truncation of its equal.
        if (mine == -1 || mine != theirs)
            return mine == -1 && theirs != -1;
    }
    return false;
}

qint64 PartialDateTime::msecsTo(PartialDateTime const& other) const
{
    // The spans of truncations are nested, with no gap to measure, so they are settled before the
    // order is used.
    if (*this == other || isTruncationOf(other) || other.isTruncationOf(*this))
        return 0;
    // From 2020-05-03 to 2020-05-05, without a clock change, this is one day and 1 ms, as the 3rd
    // ends at its last millisecond; the reverse gives the same amount negated.
    if (*this < other)
        return endDateTime().msecsTo(other.beginDateTime());
    return beginDateTime().msecsTo(other.endDateTime());
}

void PartialDateTime::combine(PartialDateTime const& other, bool overwrite)
{
    for (auto const& f : fields) {
        int const theirs = other.*f.field;
        // An unset field of the other never erases a set one: 2020 combined with 2019-05 gives
        // 2020-05, or 2019-05 with overwrite.
        if (theirs != -1 && (overwrite || this->*f.field == -1))
            this->*f.field = theirs;
    }
}

int PartialDateTime::extractField(QString const& text, QString const& format, QString const& token)
{
    return fieldAt(text, format, token);
}

void PartialDateTime::setField(QString& text, int value, QString const& token)
{
    if (value == -1)
        return;
    int const position = text.indexOf(token);
    if (position < 0)
        return;
    QString const digits = QString::number(value);
    // A value too wide for its token leaves the token in place, and toString then cuts there.
    if (digits.size() > token.size())
        return;
    text.replace(position, token.size(), digits.rightJustified(token.size(), QLatin1Char('0')));
}

void PartialDateTime::cutAfterUnsetField(QString& text, QString const& token)
{
    int end = text.indexOf(token);
    if (end < 0)
        return;
    // Separators go with the token: "2020-05 hh:mm" becomes "2020-05" when cut at "hh". With no
    // digit before the token, the text ends up empty.
    while (end > 0 && !text.at(end - 1).isDigit())
        --end;
    text.truncate(end);
}
