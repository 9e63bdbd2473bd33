/*
 * Fills the function table with lambdas that receive already evaluated arguments, convert them
 * through the helpers of TsFunction and wrap the outcome in a QVariant. The table is keyed by name
 * and argument count, so each lambda may index as many arguments as it was registered with.
 */
#include "app/script/TsFormatFunctions.h"

#include "basalkit/common/PartialDateTime.h"
#include "basalkit/messages/UiString.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator64>

#include <algorithm>

namespace {

using Args = QVector<QVariant>;

// Works on the decimal text, so the smallest int needs no negation. For -1234567 the sign is set
// aside, a point goes in wherever 6 or 3 digits remain, and the result is -1.234.567.
QString groupedDigits(int value)
{
    QString const digits = QString::number(value);
    bool const negative = digits.startsWith(QLatin1Char('-'));
    QString const plain = negative ? digits.mid(1) : digits;
    QString result;
    for (int i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0)
            result += QLatin1Char('.');
        result += plain.at(i);
    }
    return negative ? QLatin1Char('-') + result : result;
}

} // namespace

void TsFormatFunctions::addFunctions(TsFunction::Table& table)
{
    table.add("num", 2, [](Args const& a) {
        int number = 0;
        int width = 0;
        if (!TsFunction::toInt(a[0], &number) || !TsFunction::toInt(a[1], &width))
            return a[0];
        // Bounds the padding to 100 characters and makes -width below valid even for the smallest
        // int.
        width = std::clamp(width, -100, 100);
        if (width >= 0)
            return QVariant(QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')));
        return QVariant(QString::number(number).leftJustified(-width, QLatin1Char('0')));
    });
    table.add("fmtnum", 1, [](Args const& a) {
        int number = 0;
        if (!TsFunction::toInt(a[0], &number))
            return a[0];
        return QVariant(groupedDigits(number));
    });
    table.add("fmtsize", 1, [](Args const& a) {
        // A value that does not convert is shown as size 0, whereas "num" and "fmtnum" hand such
        // an argument back unchanged.
        qint64 bytes = 0;
        if (!TsFunction::toLongLong(a[0], &bytes))
            bytes = 0;
        return QVariant(UiString::fromSize(bytes).toString(true));
    });
    // Shared by both argument counts, hence the size check before a[1] is read; with one argument
    // the separator is a point.
    auto fmtduration = [](Args const& a) {
        int ms = 0;
        if (!TsFunction::toInt(a[0], &ms))
            return a[0];
        QString const separator = a.size() > 1 ? TsFunction::toText(a[1]) : QStringLiteral(".");
        return QVariant(UiString::fromDuration(ms, false).toString(false).replace(QLatin1Char(':'), separator));
    };
    table.add("fmtduration", 1, fmtduration);
    table.add("fmtduration", 2, fmtduration);

    // With one argument that argument is the format and the current local time is the value; with
    // two, the value comes first and the format second.
    table.add("date datetime", 1,
              [](Args const& a) { return QVariant(QDateTime::currentDateTime().toString(TsFunction::toText(a[0]))); });
    table.add("date datetime", 2, [](Args const& a) {
        return QVariant(TsFunction::toPartialDateTime(a[0]).toString(TsFunction::toText(a[1])));
    });
    table.add("timestamp", 1, [](Args const& a) {
        QDateTime const begin = TsFunction::toPartialDateTime(a[0]).beginDateTime();
        // A value without a year, or outside the calendar, has no beginning: 0.
        return QVariant(qint64(begin.isValid() ? begin.toMSecsSinceEpoch() / 1000 : 0));
    });
    table.add("rand", 0, [](Args const&) { return QVariant(uint(QRandomGenerator64::global()->generate() & 0xffffffffu)); });
    // Name and value both pass through UTF-8; an unset variable gives an empty text.
    table.add("getenv", 1, [](Args const& a) {
        return QVariant(QString::fromUtf8(qgetenv(TsFunction::toText(a[0]).toUtf8().constData())));
    });
}
