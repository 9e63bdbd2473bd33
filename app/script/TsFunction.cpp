/*
 * Implements function nodes of a script: the constructor looks the implementation up once by
 * lower-cased name and argument count, and each evaluation computes all arguments, then calls it
 * with their values. The implementations live in one shared table, filled here with arithmetic,
 * comparison, logic and choice functions and by two other classes with the rest. They see loosely
 * typed values, so the conversion helpers decide what counts as a number, a truth value or a text.
 * An invalid QVariant stands for no value, which is also what an unknown function yields.
 */
#include "app/script/TsFunction.h"

#include "app/script/TsFormatFunctions.h"
#include "app/script/TsTextFunctions.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/RegexUtil.h"
#include "basalkit/common/Static.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/text/StringIterator.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <cmath>
#include <limits>

namespace {

using Args = QVector<QVariant>;

// 32-bit arithmetic that wraps around instead of overflowing.
int wrap(qint64 value)
{
    // Goes through unsigned types because their narrowing is defined as modulo 2^32: 2147483648
    // becomes -2147483648.
    return int(quint32(quint64(value)));
}

enum class Arithmetic { Add, Sub, Mul, Div };

// One float operand, also a text such as "1.5", moves the whole calculation to double: "1.5" and 2
// add up to 3.5. Otherwise both are taken as 32-bit integers, and 7 divided by 2 gives 3. Division
// by zero gives 0 on both paths; an operand that does not convert gives no value.
QVariant arithmetic(Args const& a, Arithmetic op)
{
    if (TsFunction::isFloat(a[0]) || TsFunction::isFloat(a[1])) {
        double x = 0;
        double y = 0;
        if (!TsFunction::toDouble(a[0], &x) || !TsFunction::toDouble(a[1], &y))
            return QVariant();
        switch (op) {
        case Arithmetic::Add:
            return x + y;
        case Arithmetic::Sub:
            return x - y;
        case Arithmetic::Mul:
            return x * y;
        case Arithmetic::Div:
            return y == 0 ? 0.0 : x / y;
        }
        return QVariant();
    }
    int x = 0;
    int y = 0;
    if (!TsFunction::toInt(a[0], &x) || !TsFunction::toInt(a[1], &y))
        return QVariant();
    // The operands are widened before the operation, not after: even the product of two 32-bit
    // values fits into 64 bits, so only wrap() cuts the result.
    switch (op) {
    case Arithmetic::Add:
        return wrap(qint64(x) + y);
    case Arithmetic::Sub:
        return wrap(qint64(x) - y);
    case Arithmetic::Mul:
        return wrap(qint64(x) * y);
    case Arithmetic::Div:
        // -2147483648 / -1 wraps to itself.
        return y == 0 ? 0 : wrap(qint64(x) / y);
    }
    return QVariant();
}

QVariant modulo(Args const& a)
{
    int x = 0;
    int y = 0;
    if (!TsFunction::toInt(a[0], &x) || !TsFunction::toInt(a[1], &y))
        return QVariant();
    // Widened because the smallest int modulo -1 would overflow in 32 bits. The result takes the
    // sign of the dividend: -7 and 3 give -1.
    return y == 0 ? 0 : int(qint64(x) % y);
}

enum class Comparison { Equal, NotEqual, GreaterOrEqual, Greater, LessOrEqual, Less };

bool compareWith(QVariant const& a, QVariant const& b, Comparison op)
{
    // Values that cannot be compared make every operator false, NotEqual included, so "ne" is not
    // simply the negation of "eq".
    std::optional<int> const c = TsFunction::compare(a, b);
    if (!c)
        return false;
    switch (op) {
    case Comparison::Equal:
        return *c == 0;
    case Comparison::NotEqual:
        return *c != 0;
    case Comparison::GreaterOrEqual:
        return *c >= 0;
    case Comparison::Greater:
        return *c > 0;
    case Comparison::LessOrEqual:
        return *c <= 0;
    case Comparison::Less:
        return *c < 0;
    }
    return false;
}

QRegularExpression const& floatRegex()
{
    // Digits are required on both sides of the point, so ".5" and "1e3" do not count as floats.
    return Static::constant([] { return RegexUtil::createRegex(QStringLiteral("\\s*-?\\d+\\.\\d+\\s*"), true); });
}

QRegularExpression const& integerRegex()
{
    return Static::constant([] { return RegexUtil::createRegex(QStringLiteral("\\s*-?\\d+\\s*"), true); });
}

} // namespace

// The names are aliases separated by blanks: "add +" enters one implementation twice. Names must
// be given in lower case, because the constructor looks them up with a lower-cased name.
void TsFunction::Table::add(char const* names, int argumentCount, Implementation implementation)
{
    for (QString const& name : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        _functions[name].insert(argumentCount, implementation);
}

TsFunction::Implementation TsFunction::Table::find(QString const& lowerCaseName, int argumentCount) const
{
    auto const found = _functions.constFind(lowerCaseName);
    if (found == _functions.constEnd())
        return nullptr;
    // An entry for the exact argument count wins; one registered with -1 accepts any count and is
    // only the fallback. Without either the result is null.
    Implementation implementation = found->value(argumentCount, nullptr);
    return implementation ? implementation : found->value(-1, nullptr);
}

// The lookup is done here, once per node, so evaluating a batch of files repeats no name search.
// An unknown name or an unsupported argument count is no error at this point: it leaves a null
// implementation.
TsFunction::TsFunction(QString const& name, QList<TsExpression*> const& arguments, QObject* parent)
    : TsExpression(parent)
    , _name(name)
    , _arguments(arguments)
    , _implementation(table().find(name.toLower(), arguments.size()))
{
    for (TsExpression* argument : _arguments)
        argument->setParent(this);
}

QVariant TsFunction::evaluate(AudioFile const* file, EvaluationContext context) const
{
    // Every argument is evaluated, also where the function does not look at it: "_counter" numbers
    // files in the order of their first evaluation.
    QVector<QVariant> values;
    values.reserve(_arguments.size());
    for (TsExpression const* argument : _arguments)
        values.append(argument->evaluate(file, context));
    // Tested only after the arguments were evaluated, so that an unknown function still triggers
    // their effects.
    if (!_implementation)
        return QVariant();
    // Implementations index the values without checking; the match on the argument count in find()
    // is what makes that valid.
    QVariant result = _implementation(values);
    // Caps what is handed on to the enclosing node, so nested calls cannot multiply lengths
    // without limit. The function itself has already built its full text by then.
    if (result.userType() == QMetaType::QString && result.toString().size() > maximumTextLength)
        result = capped(result.toString());
    return result;
}

TsFunction::Table const& TsFunction::table()
{
    return Static::constant([] {
        Table table;
        addOperators(table);
        TsTextFunctions::addFunctions(table);
        TsFormatFunctions::addFunctions(table);
        return table;
    });
}

bool TsFunction::isFloat(QVariant const& value)
{
    int const type = value.userType();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return true;
    return type == QMetaType::QString && floatRegex().match(value.toString()).hasMatch();
}

bool TsFunction::isNumeric(QVariant const& value)
{
    if (isFloat(value) || VariantUtil::isNumericType(value))
        return true;
    return value.userType() == QMetaType::QString && integerRegex().match(value.toString()).hasMatch();
}

// Accepts the date and time types as well as text. A plain date sets only the date fields and a
// plain time only the time fields; the others stay as default construction leaves them, as does
// the whole result for an unsupported type.
PartialDateTime TsFunction::toPartialDateTime(QVariant const& value)
{
    int const type = value.userType();
    if (type == qMetaTypeId<PartialDateTime>())
        return value.value<PartialDateTime>();
    if (type == QMetaType::QDateTime)
        return PartialDateTime(value.toDateTime());
    PartialDateTime result;
    if (type == QMetaType::QDate) {
        QDate const date = value.toDate();
        // An invalid QDate reports 0 for its parts, which must not be stored as if they were real;
        // the same goes for the -1 of an invalid QTime below.
        if (date.isValid()) {
            result.year = date.year();
            result.month = date.month();
            result.day = date.day();
        }
        return result;
    }
    if (type == QMetaType::QTime) {
        QTime const time = value.toTime();
        if (time.isValid()) {
            result.hour = time.hour();
            result.minute = time.minute();
            result.second = time.second();
            result.msec = time.msec();
        }
        return result;
    }
    if (type == QMetaType::QString)
        return PartialDateTime(value.toString(), QStringLiteral("yyyy-MM-ddThh:mm:ss:zzz"));
    return result;
}

// Returns whether the value converts. Some failures leave *result untouched and others write 0 to
// it, so callers must go by the return value.
bool TsFunction::toLongLong(QVariant const& value, qint64* result)
{
    int const type = value.userType();
    bool ok = false;
    // Unsigned 64-bit values keep their bit pattern, so those above the signed range come out
    // negative: 18446744073709551615 becomes -1.
    if (VariantUtil::isIntegerType(type)) {
        *result = type == QMetaType::ULongLong || type == QMetaType::ULong ? qint64(value.toULongLong())
                                                                           : value.toLongLong();
        return true;
    }
    switch (type) {
    case QMetaType::Bool:
        *result = value.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        double const d = value.toDouble();
        // Rounded to the nearest integer; values no 64-bit integer holds do not convert.
        double const rounded = std::floor(d + 0.5);
        // The limits lie just inside the range of qint64, about 9.223e18, since casting a double
        // beyond it is undefined. NaN and the infinities are caught by isfinite.
        if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18)
            return false;
        *result = qint64(rounded);
        return true;
    }
    // Text must be a whole decimal integer: "1.5" fails, although the double 1.5 converts to 2.
    case QMetaType::QString:
        *result = value.toString().toLongLong(&ok, 10);
        return ok;
    case QMetaType::QByteArray:
        *result = value.toByteArray().toLongLong(&ok, 10);
        return ok;
    default:
        return false;
    }
}

// Success means that the value is an integer, not that it fits: 4294967297 wraps to 1.
bool TsFunction::toInt(QVariant const& value, int* result)
{
    qint64 wide = 0;
    if (!toLongLong(value, &wide))
        return false;
    *result = wrap(wide);
    return true;
}

// Takes more text forms than isFloat() recognises: "2" and "1e3" convert as well. That lets
// arithmetic() mix a float with an integer text.
bool TsFunction::toDouble(QVariant const& value, double* result)
{
    int const type = value.userType();
    bool ok = false;
    if (type == QMetaType::Double || type == QMetaType::Float) {
        *result = value.toDouble();
        return true;
    }
    if (VariantUtil::isIntegerType(type) || type == QMetaType::Bool) {
        *result = value.toDouble(&ok);
        return ok;
    }
    if (type == QMetaType::QString) {
        *result = value.toString().toDouble(&ok);
        return ok;
    }
    if (type == QMetaType::QByteArray) {
        *result = value.toByteArray().toDouble(&ok);
        return ok;
    }
    return false;
}

bool TsFunction::toBool(QVariant const& value)
{
    int const type = value.userType();
    if (type == QMetaType::Bool)
        return value.toBool();
    if (VariantUtil::isIntegerType(type)) {
        qint64 v = 0;
        return toLongLong(value, &v) && v != 0;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        double const d = value.toDouble();
        // Rounds as toLongLong() does, so 0.4 is false and 0.5 is true; NaN and the infinities are
        // false.
        return std::isfinite(d) && std::floor(d + 0.5) != 0.0;
    }
    if (type == QMetaType::QString) {
        QString const text = value.toString();
        // Only these exact texts are false: "0.0" and " 0" are true, as no number is parsed here.
        return !(text.isEmpty() || text == QLatin1String("0")
                 || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    return false;
}

QString TsFunction::toText(QVariant const& value)
{
    // A partial date has no text form of its own: it reads as it shows.
    if (value.userType() == qMetaTypeId<PartialDateTime>())
        return displayText(value);
    return value.toString();
}

std::optional<int> TsFunction::compare(QVariant const& a, QVariant const& b)
{
    // Numbers come first, also when both are written as text: "10" is greater than "9", where a
    // text comparison would say less.
    if (isNumeric(a) && isNumeric(b)) {
        double x = 0;
        double y = 0;
        toDouble(a, &x);
        toDouble(b, &y);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // One text operand is enough for a comparison as text, ignoring case. Callers may rely only on
    // the sign of the result, which need not be -1 or 1.
    if (a.userType() == QMetaType::QString || b.userType() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return std::nullopt;
}

void TsFunction::addOperators(Table& table)
{
    table.add("add +", 2, [](Args const& a) { return arithmetic(a, Arithmetic::Add); });
    table.add("sub -", 2, [](Args const& a) { return arithmetic(a, Arithmetic::Sub); });
    table.add("mul *", 2, [](Args const& a) { return arithmetic(a, Arithmetic::Mul); });
    table.add("div /", 2, [](Args const& a) { return arithmetic(a, Arithmetic::Div); });
    table.add("mod", 2, modulo);

    table.add("eql eq ==", 2, [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::Equal)); });
    table.add("neql ne !=", 2, [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::NotEqual)); });
    table.add("geql gte >=", 2,
              [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::GreaterOrEqual)); });
    table.add("grtr gt >", 2, [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::Greater)); });
    table.add("leql lte <=", 2,
              [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::LessOrEqual)); });
    table.add("less lt <", 2, [](Args const& a) { return QVariant(compareWith(a[0], a[1], Comparison::Less)); });

    // Both operands were evaluated before the call, so "and" and "or" do not short-circuit the
    // script's expressions; only the conversion of the second is skipped.
    table.add("and &&", 2, [](Args const& a) { return QVariant(toBool(a[0]) && toBool(a[1])); });
    table.add("or ||", 2, [](Args const& a) { return QVariant(toBool(a[0]) || toBool(a[1])); });
    table.add("not !", 1, [](Args const& a) { return QVariant(!toBool(a[0])); });

    // Chooses between finished values and returns the chosen one with its type intact; the branch
    // not taken has been evaluated too.
    table.add("if", 3, [](Args const& a) { return toBool(a[0]) ? a[1] : a[2]; });
    // With two arguments the condition is itself the result when true, and the second argument is
    // the fallback.
    table.add("if if2", 2, [](Args const& a) { return toBool(a[0]) ? a[0] : a[1]; });
    // A pair that cannot be compared takes the last argument, like one that is not greater.
    table.add("ifgreater", 4,
              [](Args const& a) { return compareWith(a[0], a[1], Comparison::Greater) ? a[2] : a[3]; });
    // Lengths are in UTF-16 code units, so a character outside the basic plane counts as two.
    table.add("iflonger", 4,
              [](Args const& a) { return toText(a[0]).size() > toText(a[1]).size() ? a[2] : a[3]; });

    table.add("isempty", 0, [](Args const&) { return QVariant(true); });
    table.add("isempty", 1, [](Args const& a) { return QVariant(toText(a[0]).isEmpty()); });
    table.add("isdigit", 1, [](Args const& a) {
        QString const text = toText(a[0]);
        // Leaves early because an empty text has no first code point to look at. Only that first
        // one is tested below, so "1a" gives true.
        if (text.isEmpty())
            return QVariant(false);
        return QVariant(QChar::category(StringIterator(text).peekNext().unicode()) == QChar::Number_DecimalDigit);
    });
    table.add("odd", 1, [](Args const& a) {
        int value = 0;
        // Compared with 0 rather than 1, because -3 % 2 is -1. A value that does not convert is
        // not odd.
        return QVariant(toInt(a[0], &value) && value % 2 != 0);
    });
}
