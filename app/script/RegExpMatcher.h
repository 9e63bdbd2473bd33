#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;
struct pcre2_real_jit_stack_16;

// A QRegularExpression compiled once for matching many texts in a row, with the same engine and
// options as Qt and the same rules for stepping over empty matches, but without the objects Qt
// allocates for every match: the compiled pattern, the match data and the JIT stack are made once
// and reused. One matcher serves one thread.
class RegExpMatcher
{
public:
    explicit RegExpMatcher(QRegularExpression const& expression);
    ~RegExpMatcher();
    RegExpMatcher(RegExpMatcher const&) = delete;
    RegExpMatcher& operator=(RegExpMatcher const&) = delete;

    // False when the pattern does not compile (then nothing matches).
    bool isValid() const { return _code != nullptr; }
    QRegularExpression const& expression() const { return _expression; }

    // The first match in the subject, as QRegularExpression::match(subject).
    bool match(QString const& subject);
    // The match after the last one in the same subject, as the next match of a global match:
    // after an empty match the next one may not be empty at the same offset.
    bool nextMatch(QString const& subject);

    int capturedStart(int group = 0) const;
    int capturedLength(int group = 0) const;
    // As QRegularExpressionMatch::capturedTexts(): the whole match, then every group up to the
    // last one that took part (groups that did not are null strings). Equal to the list of the
    // match before, it is that list, shared: a search for a word makes one list, not thousands.
    QStringList capturedTexts(QString const& subject) const;

private:
    bool run(QString const& subject, qsizetype offset, quint32 options);

    QRegularExpression _expression;
    pcre2_real_code_16* _code = nullptr;
    pcre2_real_match_data_16* _data = nullptr;
    pcre2_real_match_context_16* _context = nullptr;
    pcre2_real_jit_stack_16* _jitStack = nullptr;
    bool _crLfNewlines = false;
    // The result of the last run: the number of pairs set (0 for none).
    int _pairs = 0;
    mutable QStringList _lastTexts;
};
