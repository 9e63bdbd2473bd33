#pragma once

#include "app/script/TsExpression.h"

#include <QtCore/QHash>
#include <QtCore/QVector>

#include <optional>

class PartialDateTime;

// A function call of a script, $name(arguments). Every argument is evaluated first, then the
// function is chosen by its lower-cased name and the number of arguments; a call that fits no
// function gives no value. The choice is made once, when the node is made.
class TsFunction : public TsExpression
{
    Q_OBJECT

public:
    using Implementation = QVariant (*)(QVector<QVariant> const& arguments);

    // The functions by lower-case name and number of arguments; a count of -1 accepts any number.
    class Table
    {
    public:
        // Adds the function under each of the blank-separated names.
        void add(char const* names, int argumentCount, Implementation implementation);
        Implementation find(QString const& lowerCaseName, int argumentCount) const;

    private:
        QHash<QString, QHash<int, Implementation>> _functions;
    };

    // The arguments become children of the function.
    TsFunction(QString const& name, QList<TsExpression*> const& arguments, QObject* parent);

    QVariant evaluate(AudioFile const* file, EvaluationContext context) const override;
    QList<TsExpression*> nestedExpressions() const override { return _arguments; }
    // The name exactly as written.
    QString const& name() const { return _name; }

    // The built-in functions.
    static Table const& table();

    // A float or double, or a text "-1.5" (digits on both sides of the point, blanks around).
    static bool isFloat(QVariant const& value);
    // isFloat, an integer type, or a text of decimal digits with an optional "-" and blanks around.
    static bool isNumeric(QVariant const& value);
    // A partial date, a date and time, a date, a time, or a text "yyyy-MM-ddThh:mm:ss:zzz" read
    // at fixed positions; anything else gives a date with no field set.
    static PartialDateTime toPartialDateTime(QVariant const& value);

    // The conversions every function reads its arguments with.
    // A 32-bit integer: integer types (wrapped to 32 bits), a decimal text in the C locale with
    // blanks around, a floating-point value rounded, a bool as 0 or 1.
    static bool toInt(QVariant const& value, int* result);
    // A floating-point value: numbers, and texts in the C locale.
    static bool toDouble(QVariant const& value, double* result);
    // A 64-bit integer, as toInt reads a 32-bit one.
    static bool toLongLong(QVariant const& value, qint64* result);
    // Numbers unless they are (rounded) zero, texts unless empty, "0" or "false"; every other type false.
    static bool toBool(QVariant const& value);
    static QString toText(QVariant const& value);

    // The comparison of two values: numerically when both are numeric, else as texts ignoring
    // case when one is a text: below, equal to or above 0; nothing when they cannot be compared.
    static std::optional<int> compare(QVariant const& a, QVariant const& b);

private:
    static void addOperators(Table& table);

    QString _name;
    QList<TsExpression*> _arguments;
    Implementation _implementation;
};
