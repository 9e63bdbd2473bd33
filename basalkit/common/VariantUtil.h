#pragma once

#include <QtCore/QList>
#include <QtCore/QVariant>

// Tests and folds of QVariant values.
class VariantUtil
{
public:
    VariantUtil() = delete;

    // True for the integer types: int, uint, long long, unsigned long long, long, unsigned long,
    // short, unsigned short, char and unsigned char. Floating-point types, signed char, bool and
    // texts are not numeric here.
    static bool isNumericType(QVariant const& value);
    // True for the type numbers of every integer type, signed char included; false for bool,
    // floating-point types and texts.
    static bool isIntegerType(int typeNumber);

    // The running common value of a sequence of values. False, 0, 0.0, an empty text and a
    // PartialDateTime with no field set are empty-like and count as one and the same empty value.
    struct UniformData
    {
        // Adds the next value; true when the values now differ (the caller stops adding then).
        bool addData(QVariant const& value);

        // The normalised value that every value so far shares.
        QVariant normalizedValue = noValueMarker();
        // The common value in the form in which it was added: the last non-empty one, or the first
        // when all were empty-like; invalid once two values differ.
        QVariant uniformValue = noValueMarker();
    };

    // The common value of the values, as UniformData gives it; the no-value marker for no values.
    static QVariant uniformize(QList<QVariant> const& values);

    // The value that UniformData starts with: a valid QVariant of type QMetaType::QVariant.
    static QVariant noValueMarker();
    static bool isNoValueMarker(QVariant const& value);
    // Whether the value normalises to the empty value.
    static bool isEmptyLike(QVariant const& value);
};
