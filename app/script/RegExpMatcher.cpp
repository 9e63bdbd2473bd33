/*
 * Compiles the pattern of a QRegularExpression through PCRE2's 16-bit interface and runs it over
 * texts. The constructor makes the code, match data, match context and JIT stack; match() and
 * nextMatch() both go through run(), which leaves the offsets in the match data and the number of
 * usable pairs in _pairs. The captured functions read these two, so they describe the last run
 * only. nextMatch() and capturedTexts() must be given the same text that was matched.
 */
#include "app/script/RegExpMatcher.h"

// Has to be defined before pcre2.h is included; 16 fits the UTF-16 units of QString.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// The compile options Qt gives the engine for a pattern's options.
quint32 compileOptions(QRegularExpression::PatternOptions options)
{
    // Set for every pattern, so that a surrogate pair is matched as one character.
    quint32 result = PCRE2_UTF;
    if (options & QRegularExpression::CaseInsensitiveOption)
        result |= PCRE2_CASELESS;
    if (options & QRegularExpression::DotMatchesEverythingOption)
        result |= PCRE2_DOTALL;
    if (options & QRegularExpression::MultilineOption)
        result |= PCRE2_MULTILINE;
    if (options & QRegularExpression::ExtendedPatternSyntaxOption)
        result |= PCRE2_EXTENDED;
    if (options & QRegularExpression::InvertedGreedinessOption)
        result |= PCRE2_UNGREEDY;
    if (options & QRegularExpression::DontCaptureOption)
        result |= PCRE2_NO_AUTO_CAPTURE;
    if (options & QRegularExpression::UseUnicodePropertiesOption)
        result |= PCRE2_UCP;
    return result;
}

PCRE2_SPTR16 codeUnits(QString const& text)
{
    // Points into the text itself, so the result must not outlive the text.
    return reinterpret_cast<PCRE2_SPTR16>(text.utf16());
}

} // namespace

RegExpMatcher::RegExpMatcher(QRegularExpression const& expression)
    : _expression(expression)
{
    // Returning here leaves _code null, which makes isValid() false and every run() fail.
    if (!expression.isValid())
        return;
    QString const pattern = expression.pattern();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    _code = pcre2_compile_16(codeUnits(pattern), PCRE2_SIZE(pattern.size()),
                             compileOptions(expression.patternOptions()), &error, &errorOffset, nullptr);
    if (!_code)
        return;
    // The return value can be ignored: without JIT code pcre2_match_16() falls back to the
    // interpreter.
    pcre2_jit_compile_16(_code, PCRE2_JIT_COMPLETE);
    // Sized from the pattern, so there is room for the whole match and every group.
    _data = pcre2_match_data_create_from_pattern_16(_code, nullptr);
    _context = pcre2_match_context_create_16(nullptr);
    // Qt lets the JIT stack grow to 512 KiB; this one may grow further.
    _jitStack = pcre2_jit_stack_create_16(32 * 1024, 1024 * 1024, nullptr);
    // Only the code is freed here, because a null _code marks the matcher as invalid. The others
    // stay for the destructor, and PCRE2's free functions accept null.
    if (!_data || !_context || !_jitStack) {
        pcre2_code_free_16(_code);
        _code = nullptr;
        return;
    }
    pcre2_jit_stack_assign_16(_context, nullptr, _jitStack);
    quint32 newline = 0;
    pcre2_pattern_info_16(_code, PCRE2_INFO_NEWLINE, &newline);
    // Asked of the compiled pattern, since a pattern can set its own newline convention at its
    // start. nextMatch() needs it to step over CR LF as one.
    _crLfNewlines = newline == PCRE2_NEWLINE_CRLF || newline == PCRE2_NEWLINE_ANY || newline == PCRE2_NEWLINE_ANYCRLF;
}

RegExpMatcher::~RegExpMatcher()
{
    pcre2_jit_stack_free_16(_jitStack);
    pcre2_match_context_free_16(_context);
    pcre2_match_data_free_16(_data);
    pcre2_code_free_16(_code);
}

bool RegExpMatcher::run(QString const& subject, qsizetype offset, quint32 options)
{
    // Reset first, so that a failed run leaves no offsets of an earlier match readable.
    _pairs = 0;
    if (!_code || offset > subject.size())
        return false;
    int const result =
        pcre2_match_16(_code, codeUnits(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(offset), options, _data, _context);
    // Errors (a text that is not valid UTF-16, a limit reached) count as no match, as with Qt.
    _pairs = result > 0 ? result : 0;
    return _pairs > 0;
}

bool RegExpMatcher::match(QString const& subject)
{
    return run(subject, 0, 0);
}

bool RegExpMatcher::nextMatch(QString const& subject)
{
    // Once a run has failed, the iteration stays ended until match() starts a new one.
    if (_pairs <= 0)
        return false;
    PCRE2_SIZE const* offsets = pcre2_get_ovector_pointer_16(_data);
    qsizetype offset = qsizetype(offsets[1]);
    if (offsets[0] != offsets[1])
        return run(subject, offset, PCRE2_NO_UTF_CHECK);
    // After an empty match: a non-empty one at the same offset, else the next match one character
    // on (a line break CR LF or a surrogate pair counting as one).
    if (run(subject, offset, PCRE2_NO_UTF_CHECK | PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED))
        return true;
    // Example: "a*" on "baa" matches empty at 0, the anchored retry fails, and the search from 1
    // finds "aa". The next run from 3 matches empty at the end; after that the offset becomes 4,
    // beyond the size of 3, and run() ends the iteration.
    ++offset;
    if (_crLfNewlines && offset < subject.size() && subject.at(offset - 1) == QLatin1Char('\r')
        && subject.at(offset) == QLatin1Char('\n'))
        ++offset;
    else if (offset < subject.size() && subject.at(offset).isLowSurrogate())
        ++offset;
    return run(subject, offset, PCRE2_NO_UTF_CHECK);
}

int RegExpMatcher::capturedStart(int group) const
{
    // _pairs reaches only to the last group that took part: "(a)|(b)|(c)" on "b" gives 3 pairs,
    // with group 1 unset and group 3 out of range.
    if (group < 0 || group >= _pairs)
        return -1;
    PCRE2_SIZE const start = pcre2_get_ovector_pointer_16(_data)[2 * group];
    return start == PCRE2_UNSET ? -1 : int(start);
}

int RegExpMatcher::capturedLength(int group) const
{
    if (group < 0 || group >= _pairs)
        return 0;
    PCRE2_SIZE const* offsets = pcre2_get_ovector_pointer_16(_data);
    if (offsets[2 * group] == PCRE2_UNSET)
        return 0;
    return int(offsets[2 * group + 1] - offsets[2 * group]);
}

QStringList RegExpMatcher::capturedTexts(QString const& subject) const
{
    bool same = _lastTexts.size() == _pairs;
    for (int group = 0; same && group < _pairs; ++group) {
        int const start = capturedStart(group);
        QString const& last = _lastTexts.at(group);
        // A group that took part with an empty text differs from one that did not take part, so
        // null is tested and not just equality.
        same = start < 0 ? last.isNull() : !last.isNull() && subject.midRef(start, capturedLength(group)) == last;
    }
    if (same)
        return _lastTexts;
    QStringList texts;
    texts.reserve(_pairs);
    for (int group = 0; group < _pairs; ++group) {
        int const start = capturedStart(group);
        texts.append(start < 0 ? QString() : subject.mid(start, capturedLength(group)));
    }
    _lastTexts = texts;
    return texts;
}
