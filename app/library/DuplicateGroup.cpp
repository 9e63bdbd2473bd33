/*
 * Chooses which of several colliding audio files to keep by comparing one property of two files at
 * a time. compare fetches the property of both files, and compareValues settles missing or
 * mismatched values, then passes the pair to a helper for its type. The helpers share one sign
 * convention, and the ordering and distance rules sit in byOrder and byDistance. resolveDuplicates
 * uses this to run each set's files against the best one so far and stores the winner in the set;
 * no state is carried from one set to the next.
 */
#include "app/library/DuplicateGroup.h"

#include "app/model/ModelDataProvider.h"
#include "basalkit/common/PartialDateTime.h"
#include "basalkit/common/VariantUtil.h"
#include "basalkit/image/CodedImage.h"

#include <QtCore/QDateTime>

#include <cmath>

namespace {

// 1 when a's value wins, -1 when b's does.
int winner(bool aWins)
{
    return aWins ? 1 : -1;
}

// Callers must sort out equal values first: with both flags false this would name b the winner
// instead of answering 0. For 128 against 320 under KeepLarger, aLess is true and bLess false, so
// the result is -1 and b's 320 wins.
int byOrder(bool aLess, bool bLess, int type)
{
    if (type == DuplicateResolutionCondition::KeepSmaller)
        return winner(aLess);
    if (type == DuplicateResolutionCondition::KeepLarger)
        return winner(bLess);
    return 0;
}

// Takes signed distances and drops the sign, so a value below the preferred one competes evenly
// with one above it. With 200 preferred, 190 and 220 give -10 and 20, and 10 < 20 lets a win; 190
// and 210 tie.
int byDistance(qint64 da, qint64 db)
{
    da = da < 0 ? -da : da;
    db = db < 0 ? -db : db;
    if (da == db)
        return 0;
    return winner(da < db);
}

qint64 imageArea(CodedImage const& image)
{
    // A 32-bit product, as the size is stored; an unknown size (-1, -1) gives 1.
    return static_cast<qint32>(image.size().width() * image.size().height());
}

// The comparisons of two values of one kind under a resolution condition's type and preferred
// value: 1 when a's value wins, -1 when b's does, 0 when neither. A preferred value of another
// kind decides nothing.
int compareSignedNumbers(qint64 x, qint64 y, int type, QVariant const& preferred)
{
    if (x == y)
        return 0;
    if (type == DuplicateResolutionCondition::KeepCloser) {
        if (!VariantUtil::isNumericType(preferred))
            return 0;
        qint64 const p = preferred.toLongLong();
        return byDistance(x - p, y - p);
    }
    return byOrder(x < y, y < x, type);
}

// Images compete by area, not by either side: under KeepLarger 500 x 500 (250000) beats 600 x 400
// (240000). For KeepCloser the preferred value is therefore an area too.
int compareImageAreas(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    return compareSignedNumbers(imageArea(va.value<CodedImage>()), imageArea(vb.value<CodedImage>()), type,
                                preferred);
}

// No flag is closer to a value than the other.
int compareFlags(QVariant const& va, QVariant const& vb, int type)
{
    bool const x = va.toBool();
    bool const y = vb.toBool();
    if (x == y || type == DuplicateResolutionCondition::KeepCloser)
        return 0;
    // The flags differ here, so !x means that x is false and y true, which makes false the smaller
    // value: KeepSmaller keeps the false one, KeepLarger the true one.
    return byOrder(!x, !y, type);
}

int comparePartialDates(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    PartialDateTime const x = va.value<PartialDateTime>();
    PartialDateTime const y = vb.value<PartialDateTime>();
    if (x == y)
        return 0;
    if (type == DuplicateResolutionCondition::KeepCloser) {
        if (preferred.userType() != qMetaTypeId<PartialDateTime>())
            return 0;
        PartialDateTime const p = preferred.value<PartialDateTime>();
        return byDistance(x.msecsTo(p), y.msecsTo(p));
    }
    return byOrder(x < y, y < x, type);
}

// Dates or date-times (a date stands for its start), measured against a partial date.
int compareDates(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    // Looking at va's type alone is enough because compareValues has already turned away pairs of
    // different types.
    bool const dateOnly = va.userType() == QMetaType::QDate;
    QDateTime const x = dateOnly ? va.toDate().startOfDay() : va.toDateTime();
    QDateTime const y = dateOnly ? vb.toDate().startOfDay() : vb.toDateTime();
    if (x == y)
        return 0;
    if (type == DuplicateResolutionCondition::KeepCloser) {
        if (preferred.userType() != qMetaTypeId<PartialDateTime>())
            return 0;
        PartialDateTime const p = preferred.value<PartialDateTime>();
        return byDistance(PartialDateTime(x).msecsTo(p), PartialDateTime(y).msecsTo(p));
    }
    return byOrder(x < y, y < x, type);
}

int compareFloatingPoint(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    double const x = va.toDouble();
    double const y = vb.toDouble();
    // NaN equals nothing, not even itself, so it gets past this test and has to be handled
    // separately in both branches below.
    if (x == y)
        return 0;
    if (type == DuplicateResolutionCondition::KeepCloser) {
        // An integer counts as another kind here: a preferred value stored as one leaves the pair
        // undecided.
        int const pt = preferred.userType();
        if (pt != QMetaType::Double && pt != QMetaType::Float)
            return 0;
        double const p = preferred.toDouble();
        double const dx = std::fabs(x - p);
        double const dy = std::fabs(y - p);
        // An undefined distance loses, as a missing value does.
        if (std::isnan(dx) || std::isnan(dy))
            return std::isnan(dx) == std::isnan(dy) ? 0 : (std::isnan(dx) ? -1 : 1);
        if (dx == dy)
            return 0;
        return winner(dx < dy);
    }
    // A value that is not a number orders after every number, so that it never wins.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) ? -1 : 1;
    return byOrder(x < y, y < x, type);
}

int compareUnsigned(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    quint64 const x = va.toULongLong();
    quint64 const y = vb.toULongLong();
    if (x == y)
        return 0;
    if (type == DuplicateResolutionCondition::KeepCloser) {
        if (!VariantUtil::isNumericType(preferred))
            return 0;
        quint64 const p = preferred.toULongLong();
        // Subtracts the smaller from the larger, since an unsigned difference below zero would
        // wrap: 3 against a preferred 5 must give 2, not a huge number.
        quint64 const dx = x > p ? x - p : p - x;
        quint64 const dy = y > p ? y - p : p - y;
        return dx == dy ? 0 : winner(dx < dy);
    }
    return byOrder(x < y, y < x, type);
}

int compareSigned(QVariant const& va, QVariant const& vb, int type, QVariant const& preferred)
{
    return compareSignedNumbers(va.toLongLong(), vb.toLongLong(), type, preferred);
}

// In the locale's order; no text is closer to a value than another.
int compareTexts(QVariant const& va, QVariant const& vb, int type)
{
    // Just the sign of the result has a meaning, so it is turned into the two flags byOrder
    // expects.
    int const order = QString::localeAwareCompare(va.toString(), vb.toString());
    if (order == 0 || type == DuplicateResolutionCondition::KeepCloser)
        return 0;
    return byOrder(order < 0, order > 0, type);
}

} // namespace

DuplicateGroup::DuplicateGroup(QObject* parent)
    : QObject(parent)
{
}

QString DuplicateGroup::iconName() const
{
    return QString();
}

DuplicateFilesGroup::DuplicateFilesGroup(QObject* parent)
    : DuplicateGroup(parent)
{
}

QString DuplicateFilesGroup::iconName() const
{
    return QStringLiteral("folder");
}

int DuplicateFilesGroup::compare(AudioFile const* a, AudioFile const* b, DuplicateResolutionCondition const& condition)
{
    // A null file yields an invalid value, so it loses to a file that has the property and ties
    // with one that lacks it.
    QVariant const va = a ? ModelDataProvider::data(a, condition.dataType, Qt::UserRole) : QVariant();
    QVariant const vb = b ? ModelDataProvider::data(b, condition.dataType, Qt::UserRole) : QVariant();
    return compareValues(va, vb, condition);
}

int DuplicateFilesGroup::compareValues(QVariant const& va, QVariant const& vb, DuplicateResolutionCondition const& condition)
{
    // Missing values are settled before the condition's type is looked at, so a file with the
    // property beats one without it even under KeepSmaller.
    if (!va.isValid())
        return vb.isValid() ? -1 : 0;
    if (!vb.isValid())
        return 1;
    // Values of different types are not converted to each other; the pair stays undecided and the
    // next condition gets its turn.
    int const typeA = va.userType();
    if (typeA != vb.userType())
        return 0;
    int const type = condition.type;
    QVariant const& preferred = condition.preferredValue;

    if (typeA == qMetaTypeId<CodedImage>())
        return compareImageAreas(va, vb, type, preferred);
    if (typeA == QMetaType::Bool)
        return compareFlags(va, vb, type);
    if (typeA == qMetaTypeId<PartialDateTime>())
        return comparePartialDates(va, vb, type, preferred);
    if (typeA == QMetaType::QDate || typeA == QMetaType::QDateTime)
        return compareDates(va, vb, type, preferred);
    if (typeA == QMetaType::Double || typeA == QMetaType::Float)
        return compareFloatingPoint(va, vb, type, preferred);
    if (VariantUtil::isNumericType(va)) {
        // The widest unsigned types get their own path because values above the qint64 maximum
        // would turn negative in compareSigned and order below small ones.
        if (typeA == QMetaType::ULongLong || typeA == QMetaType::ULong)
            return compareUnsigned(va, vb, type, preferred);
        return compareSigned(va, vb, type, preferred);
    }
    if (typeA == QMetaType::QString)
        return compareTexts(va, vb, type);
    return 0;
}

void DuplicateFilesGroup::resolveDuplicates(QList<DuplicateResolutionCondition> const& conditions,
                                            QList<AudioFile const*> const& tieList)
{
    for (DuplicateSet& set : duplicateSets) {
        // The first file starts as the choice, so the list order settles what nothing else does.
        // An empty set gives null, skips the loop and ends with a null keptAudioFile.
        AudioFile const* choice = set.audioFiles.value(0, nullptr);
        for (int i = 1; i < set.audioFiles.size(); ++i) {
            AudioFile const* candidate = set.audioFiles.at(i);
            int decision = 0;
            for (DuplicateResolutionCondition const& condition : conditions) {
                // The candidate is passed as a, so 1 means that it replaces the choice. Conditions
                // rank by their position in the list: a later one is asked just when those before
                // it answered 0.
                decision = compare(candidate, choice, condition);
                if (decision != 0)
                    break;
            }
            // The tie rule needs a decision of 0; a candidate that lost with -1 cannot come back
            // through tieList. With 128, 320 and 320 under KeepLarger, the second file replaces
            // the first, and the third replaces the second just when the second is in tieList and
            // the third is not.
            if (decision == 1 || (decision == 0 && !tieList.contains(candidate) && tieList.contains(choice)))
                choice = candidate;
        }
        // Overwrites whatever was chosen before, so a kept file set by other means does not
        // survive another call.
        set.keptAudioFile = choice;
    }
}
