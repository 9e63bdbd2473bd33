/*
 * Cuts a text into words by the Unicode category of its code points and sorts these into regular
 * words, dashes and delimiters. createWords() gathers runs and passes each piece to the
 * constructor, which sets the type through typeOf(). The type does not follow a later change of
 * the text until determineType() is called.
 */
#include "app/identification/IdWord.h"

#include "app/identification/IdParentCache.h"
#include "app/identification/IdSection.h"
#include "basalkit/text/StringIterator.h"
#include "basalkit/text/StringUtil.h"

namespace {

bool isLetterCategory(QChar::Category category)
{
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase
        || category == QChar::Letter_Titlecase || category == QChar::Letter_Modifier
        || category == QChar::Letter_Other;
}

bool isNumberCategory(QChar::Category category)
{
    return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
        || category == QChar::Number_Other;
}

} // namespace

IdWord::IdWord(QString const& text, IdSection* parent)
    : QObject(parent)
    , text(text)
    , type(typeOf(text))
{
}

void IdWord::determineType()
{
    type = typeOf(text);
}

UnicodeChar IdWord::characterData() const
{
    return StringUtil::unicodeAt(text, 0);
}

IdSection* IdWord::section() const
{
    return cachedParentAs(this, _section);
}

IdString* IdWord::string() const
{
    IdSection const* s = section();
    return s ? s->string() : nullptr;
}

IdWordType IdWord::typeOf(QString const& text)
{
    // A code point takes one or two UTF-16 units, so a longer text is regular without decoding it.
    // An empty text is regular too and has to leave here, as it has no first code point to read.
    if (text.isEmpty() || text.size() > 2)
        return IdRegularWord;
    StringIterator it(text);
    unsigned int const code = it.next().unicode();
    // Two units that are no surrogate pair are two code points, hence a regular word.
    if (it.hasNext())
        return IdRegularWord;
    QChar::Category const category = QChar::category(code);
    if (category == QChar::Punctuation_Dash)
        return IdDashWord;
    // A space, a symbol or a combining mark standing alone falls here; a single letter or digit
    // does not.
    if (!isLetterCategory(category) && !isNumberCategory(category))
        return IdDelimiterWord;
    return IdRegularWord;
}

QList<IdWord*> IdWord::createWords(QString const& text, IdSection* parent)
{
    QList<IdWord*> words;
    // A run's code points stand together in the text: each word is one piece of it.
    int pendingStart = -1;
    // The open run covers the text from pendingStart up to, but not including, pendingEnd; a
    // negative start means that no run is open.
    int pendingEnd = -1;
    bool numberRun = false;
    auto emitPending = [&] {
        if (pendingStart >= 0) {
            words.append(new IdWord(text.mid(pendingStart, pendingEnd - pendingStart), parent));
            pendingStart = -1;
        }
    };
    auto extendPending = [&](int start, int end) {
        if (pendingStart < 0)
            pendingStart = start;
        pendingEnd = end;
    };
    StringIterator it(text);
    while (it.hasNext()) {
        int const start = it.position();
        UnicodeChar const c = it.next();
        int const end = it.position();
        QChar::Category const category = QChar::category(c.unicode());
        if (isLetterCategory(category)) {
            // A change between letters and numbers ends the run: "U2 live" gives "U", "2", " " and
            // "live". After a separator numberRun may still be set, which does no harm since
            // emitPending() does nothing without an open run.
            if (numberRun) {
                emitPending();
                numberRun = false;
            }
            extendPending(start, end);
        } else if (isNumberCategory(category)) {
            if (!numberRun) {
                emitPending();
                numberRun = true;
            }
            extendPending(start, end);
        } else {
            emitPending();
            words.append(new IdWord(text.mid(start, end - start), parent));
        }
    }
    // The last run has no following code point to end it; without this call a text ending in a
    // letter or number would lose its last word.
    emitPending();
    return words;
}
