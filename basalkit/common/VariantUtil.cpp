/*
 * Classifies QVariant values by type number and folds a sequence of them into one common value.
 * The fold keeps two values: a normalised one for comparing, where empty-like values become an
 * invalid QVariant, and one in the form to hand back. Both start as a marker, which keeps "nothing
 * added yet" apart from "empty".
 */
#include "basalkit/common/VariantUtil.h"

#include "basalkit/common/PartialDateTime.h"

bool VariantUtil::isNumericType(QVariant const& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool VariantUtil::isIntegerType(int typeNumber)
{
    switch (typeNumber) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QVariant VariantUtil::noValueMarker()
{
    // Built from the type number, because QVariant(QVariant()) would merely copy the invalid
    // value, which already stands for empty.
    return QVariant(QVariant::Type(QMetaType::QVariant));
}

bool VariantUtil::isNoValueMarker(QVariant const& value)
{
    return value.userType() == QMetaType::QVariant;
}

bool VariantUtil::isEmptyLike(QVariant const& value)
{
    int const type = value.userType();
    switch (type) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Double:
        return value.toDouble() == 0.0;
    case QMetaType::Int:
        return value.toInt() == 0;
    case QMetaType::QString:
        return value.toString().isEmpty();
    default:
        // This type number is assigned at run time, so it cannot be a case label.
        return type == qMetaTypeId<PartialDateTime>() && value.value<PartialDateTime>().isEmpty();
    }
}

bool VariantUtil::UniformData::addData(QVariant const& value)
{
    QVariant const normalized = isEmptyLike(value) ? QVariant() : value;
    if (!isNoValueMarker(normalizedValue) && normalized != normalizedValue) {
        uniformValue = QVariant();
        return true;
    }
    normalizedValue = normalized;
    // For 0 and then "" the form stays 0, as one is already held. Invalid values are not kept as a
    // form, so a sequence of nothing else leaves the marker.
    if (value.isValid() && (normalized.isValid() || isNoValueMarker(uniformValue)))
        uniformValue = value;
    return false;
}

QVariant VariantUtil::uniformize(QList<QVariant> const& values)
{
    UniformData data;
    // The stop is required: after 5 and 7, another 5 would equal normalizedValue and bring 5 back
    // as the result.
    for (QVariant const& value : values)
        if (data.addData(value))
            break;
    return data.uniformValue;
}
