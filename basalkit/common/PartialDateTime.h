#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QString>

// A date and time whose fields may each be unset (-1): a year alone, a year and a month, a day
// without a time, or a full time stamp down to the millisecond. The fields are public and may hold
// any combination; isValid() judges them.
//
// Formats use the case-sensitive tokens "yyyy", "MM", "dd", "hh", "mm", "ss" and "zzz"; only the
// first occurrence of each token counts, and the token's length is the width of its field.
class PartialDateTime
{
public:
    PartialDateTime() = default;
    PartialDateTime(PartialDateTime const&) = default;
    PartialDateTime& operator=(PartialDateTime const&) = default;
    // All seven fields from the date and time, as QDate and QTime report them.
    explicit PartialDateTime(QDateTime const& dateTime);
    // Reads each field at its token's position in the format; characters between the tokens are not
    // compared, and a part that is missing, too short or no number leaves its field unset.
    PartialDateTime(QString const& text, QString const& format);

    // False when no field is set; otherwise true when every set field lies in its range.
    bool isValid() const;
    // True when none of the seven fields is set.
    bool isEmpty() const;

    // Sets the month when it is 1 to 12 and lowers a set day to the month's length.
    bool setMonth(int month);
    // Sets the day when it is 1 to the length of the current month.
    bool setDay(int day);

    // The format with the set fields filled in, cut before the first token left unfilled, together
    // with the separators back to the last digit before it.
    QString toString(QString const& format) const;

    // The first and last millisecond that the value covers, in local time; null without a year.
    QDateTime beginDateTime() const;
    QDateTime endDateTime() const;

    bool operator==(PartialDateTime const& other) const;
    bool operator!=(PartialDateTime const& other) const { return !(*this == other); }
    // Field by field from the year; an unset field sorts after every set value.
    bool operator<(PartialDateTime const& other) const;

    // True when this value agrees with the other up to its first unset field, where the other's
    // field is set: 2020 is a truncation of 2020-05-03.
    bool isTruncationOf(PartialDateTime const& other) const;

    // Milliseconds between the spans the two values cover: from this end to the other's begin when
    // this value sorts first, else from this begin to the other's end; 0 for equal values, for
    // truncations of each other and whenever either has no year.
    qint64 msecsTo(PartialDateTime const& other) const;

    // Fills the unset fields of this value from the other. With overwrite, every field set in the
    // other replaces this value's field too.
    void combine(PartialDateTime const& other, bool overwrite = false);

    // The field of the token read from the text, or -1.
    static int extractField(QString const& text, QString const& format, QString const& token);
    // Replaces the token's first occurrence by the zero-padded value; nothing for an unset value, a
    // missing token or a value wider than the token.
    static void setField(QString& text, int value, QString const& token);
    // Cuts the text before the token's first occurrence and back to the last digit before it.
    static void cutAfterUnsetField(QString& text, QString const& token);

    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int msec = -1;

private:
    static bool registerMetaType();
    static bool const _metaTypeRegistered;
};

Q_DECLARE_METATYPE(PartialDateTime)

// Equality and order are known to QVariant before main runs.
inline bool const PartialDateTime::_metaTypeRegistered = PartialDateTime::registerMetaType();
