#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

class AudioFile;

// A node of a parsed tag script. A script is parsed once and evaluated for every file of a batch;
// each node yields a value (an invalid QVariant when there is none), and the root's value as display
// text is the script's result for the file. Nodes own their children through QObject parenthood.
class TsExpression : public QObject
{
    Q_OBJECT

public:
    enum EvaluationContext {
        // Values are used as they are (text insertion into tags).
        PlainContext = 0,
        // Text values of variables lose every "/" and "\" (folder and file names).
        FileNameContext = 1,
    };

    // Longest text, in UTF-16 code units, that a concatenation or a function builds: nested
    // repetitions and paddings stay bounded however a script is written.
    static constexpr int maximumTextLength = 1 << 18;

    explicit TsExpression(QObject* parent = nullptr);

    virtual QVariant evaluate(AudioFile const* file, EvaluationContext context) const = 0;
    // The direct children, in order.
    virtual QList<TsExpression*> nestedExpressions() const;

    // The display text of a node's value, as concatenations and callers take it; "" for no value.
    static QString displayText(QVariant const& value);
    // The text cut to maximumTextLength, never inside a surrogate pair.
    static QString capped(QString text);

    // Cleans a generated name: runs of "-" or "_" separated by blanks become one, empty pairs of
    // brackets go, white space runs become one blank, "-", "_" and blanks go at both ends; with
    // isPath also next to every "/".
    static QString trimmed(QString const& text, bool isPath);
};
