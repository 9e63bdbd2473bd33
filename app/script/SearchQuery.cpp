/*
 * Matches the cells of a scope against a regular expression or a number. matchScope() reads the
 * cell at the scope's position and, by the type of value, hands it to matchText() or matchValue();
 * the records they return become a SearchResultEntry, or null when there are none. findAll() moves
 * the position over every cell and gathers the entries in result, while rematch() tests one
 * earlier entry against what its cell holds now. Callers that step must set scope.position before
 * they call matchScope(). replaceResult() writes the replaced text of an entry into an update
 * operation.
 */
#include "app/script/SearchQuery.h"

#include "app/model/ModelUpdateOperation.h"
#include "app/script/RegExpMatcher.h"
#include "app/script/SearchResult.h"
#include "app/script/SearchResultEntry.h"
#include "basalkit/common/VariantUtil.h"
#include "quillkit/model/AudioTag.h"

namespace {

SearchResultMatch wholeText(QString const& text, QStringList const& captured)
{
    return {0, int(text.size()), captured};
}

} // namespace

SearchQuery::SearchQuery(QRegularExpression const& expression, SearchScope const& searchScope,
                         SearchQueryComparisonOperator op, QObject* parent)
    : QObject(parent)
    , value(expression)
    , scope(searchScope)
    , comparisonOperator(op)
{
}

SearchQuery::SearchQuery(qint64 number, SearchScope const& searchScope, SearchQueryComparisonOperator op,
                         QObject* parent)
    : QObject(parent)
    , value(QVariant::fromValue<qint64>(number))
    , scope(searchScope)
    , comparisonOperator(op)
{
}

// Defined here, where RegExpMatcher is a complete type, as deleting _matcher requires.
SearchQuery::~SearchQuery() = default;

RegExpMatcher* SearchQuery::matcher() const
{
    if (value.userType() != QMetaType::QRegularExpression)
        return nullptr;
    auto const& expression = *static_cast<QRegularExpression const*>(value.constData());
    // Compiling is costly and matching runs once per cell, so the matcher is kept until value
    // holds another expression. An invalid one is kept too and not compiled again for each cell.
    if (!_matcher || !(_matcher->expression() == expression))
        _matcher = std::make_unique<RegExpMatcher>(expression);
    return _matcher->isValid() ? _matcher.get() : nullptr;
}

void SearchQuery::setReplaceText(QString const& text_, bool escapes)
{
    // A flag of its own, so that an empty text is a replacement as well: it removes what matched.
    replacing = true;
    replacement = text_;
    useEscapes = escapes;
}

QString SearchQuery::term() const
{
    // The text as typed when there is one, else the pattern or the number.
    return text.isEmpty() ? valueText() : text;
}

QString SearchQuery::valueText() const
{
    if (value.userType() == QMetaType::QRegularExpression)
        return value.toRegularExpression().pattern();
    if (VariantUtil::isNumericType(value))
        return QString::number(value.toLongLong());
    return QString();
}

int SearchQuery::type() const
{
    // Worked out on each call, so the type changes from stepping to list as soon as findAll() has
    // set result.
    if (replacing)
        return result ? ReplaceList : ReplaceStepping;
    return result ? FindList : FindStepping;
}

QList<SearchResultMatch> SearchQuery::matchText(QString const& cellText) const
{
    QList<SearchResultMatch> records;
    // An invalid expression matches nothing, with every operator (with "equals not" it would
    // otherwise match every cell).
    RegExpMatcher* const m = matcher();
    if (!m)
        return records;
    switch (comparisonOperator) {
    case SearchQueryComparisonOperator::Contains:
        // The only operator that can give several records for one cell, one for each match.
        for (bool found = m->match(cellText); found; found = m->nextMatch(cellText))
            records.append({m->capturedStart(0), m->capturedLength(0), m->capturedTexts(cellText)});
        break;
    case SearchQueryComparisonOperator::Equals:
        // A match as long as the text can only start at 0, so the length alone decides.
        if (m->match(cellText) && m->capturedLength(0) == cellText.size())
            records.append(wholeText(cellText, m->capturedTexts(cellText)));
        break;
    case SearchQueryComparisonOperator::EqualsNot:
        // A match of only a part still counts as not equal: "Rock" in "Rock & Roll" covers 4 of 11
        // characters, so the whole text is recorded. Without any match there are no captures to
        // pass on.
        if (!m->match(cellText))
            records.append(wholeText(cellText, {}));
        else if (m->capturedLength(0) < cellText.size())
            records.append(wholeText(cellText, m->capturedTexts(cellText)));
        break;
    case SearchQueryComparisonOperator::StartsWith:
        // The engine reports the leftmost match first, so a match at the start of the text cannot
        // hide behind another one.
        if (m->match(cellText) && m->capturedStart(0) == 0)
            records.append({0, m->capturedLength(0), m->capturedTexts(cellText)});
        break;
    case SearchQueryComparisonOperator::EndsWith: {
        QRegularExpressionMatch match;
        // Takes the match that starts last, which the forward-only matcher cannot give directly.
        // "na" in "banana" is found at 4, and 4 + 2 equals the size of 6, so it is recorded.
        int const start = cellText.lastIndexOf(value.toRegularExpression(), -1, &match);
        if (start >= 0 && match.capturedStart(0) + match.capturedLength(0) == cellText.size())
            records.append({match.capturedStart(0), match.capturedLength(0), match.capturedTexts()});
        break;
    }
    case SearchQueryComparisonOperator::LessThan:
    case SearchQueryComparisonOperator::GreaterThan:
    case SearchQueryComparisonOperator::LessThanOrEquals:
    case SearchQueryComparisonOperator::GreaterThanOrEquals: {
        // Compared with the text as typed, never with its escaped pattern.
        int const c = QString::localeAwareCompare(cellText, term());
        bool const matches = (comparisonOperator == SearchQueryComparisonOperator::LessThan && c < 0)
            || (comparisonOperator == SearchQueryComparisonOperator::GreaterThan && c > 0)
            || (comparisonOperator == SearchQueryComparisonOperator::LessThanOrEquals && c <= 0)
            || (comparisonOperator == SearchQueryComparisonOperator::GreaterThanOrEquals && c >= 0);
        // No expression was run, so the cell text itself stands in the place of the whole match
        // among the captures.
        if (matches)
            records.append(wholeText(cellText, {cellText}));
        break;
    }
    }
    return records;
}

QList<SearchResultMatch> SearchQuery::matchValue(QVariant const& raw, QString const& displayText) const
{
    QList<SearchResultMatch> records;
    // Numbers are only ordered here; with other operators a numeric query gives no record.
    if (!VariantUtil::isNumericType(value) || !isOrderingOperator(comparisonOperator))
        return records;
    bool ok = false;
    qint64 n = raw.isValid() ? raw.toLongLong(&ok) : 0;
    // Falls back to the displayed text when the raw value is missing or not a number. Base 10 is
    // fixed, so "010" is 10 and not octal 8. A text such as "3/12", or an empty one, fails as a
    // whole and the cell does not match, rather than counting as 0.
    if (!ok)
        n = displayText.toLongLong(&ok, 10);
    if (!ok)
        return records;
    qint64 const q = value.toLongLong();
    // With q as 5, a cell holding 5 matches the two operators that include equality and neither of
    // the strict ones.
    bool const matches = (comparisonOperator == SearchQueryComparisonOperator::LessThan && n < q)
        || (comparisonOperator == SearchQueryComparisonOperator::GreaterThan && n > q)
        || (comparisonOperator == SearchQueryComparisonOperator::LessThanOrEquals && n <= q)
        || (comparisonOperator == SearchQueryComparisonOperator::GreaterThanOrEquals && n >= q);
    if (matches)
        records.append(wholeText(displayText, {displayText}));
    return records;
}

SearchResultEntry* SearchQuery::matchScope(QObject* parent) const
{
    AudioFile const* file = scope.currentAudioFile();
    if (!file)
        return nullptr;
    ModelDataType const type = scope.currentDataType();
    QString const cellText = scope.displayText(file, type);
    QList<SearchResultMatch> records;
    if (value.userType() == QMetaType::QRegularExpression)
        records = matchText(cellText);
    else if (VariantUtil::isNumericType(value))
        records = matchValue(scope.rawValue(file, type), cellText);
    if (records.isEmpty())
        return nullptr;
    // Made only for a match, so null tells callers that the cell does not match. The parent owns
    // the entry: the result in findAll(), a temporary object when stepping.
    auto* entry = new SearchResultEntry(parent);
    entry->audioFile = file;
    entry->dataType = type;
    // Kept with the matches, whose offsets count in this text and not in what the cell may hold
    // later.
    entry->text = cellText;
    entry->matches = records;
    return entry;
}

SearchResultEntry* SearchQuery::rematch(SearchResultEntry const* entry, QObject* parent) const
{
    if (!entry)
        return nullptr;
    // Looked up by file and type, because positions in the scope can have changed since the entry
    // was made.
    int const p = scope.indexOf(entry->audioFile, entry->dataType);
    if (!scope.isCell(p))
        return nullptr;
    // Matching moves the position; the caller's position is kept.
    SearchScope& mutableScope = const_cast<SearchScope&>(scope);
    int const kept = mutableScope.position;
    mutableScope.position = p;
    SearchResultEntry* fresh = matchScope(parent);
    mutableScope.position = kept;
    return fresh;
}

int SearchQuery::findAll()
{
    // The entries are children of the result and are deleted with it, so no pointer to an earlier
    // entry may be used after this call.
    delete result;
    result = new SearchResult(scope.model(), this);
    scope.position = -1;
    // Starting from -1 makes the first searchable cell the first candidate; a negative position
    // ends the loop.
    for (int p = scope.nextCell(-1); p >= 0; p = scope.nextCell(p)) {
        scope.position = p;
        if (SearchResultEntry* entry = matchScope(result))
            result->addResultEntry(entry);
    }
    return result->entries.size();
}

bool SearchQuery::replaceResult(SearchResultEntry const* entry, ModelUpdateOperation* operation) const
{
    // Only cells that hold a tag item can be written; matches in other columns can be found but
    // are left as they are.
    if (!entry || !operation || !entry->dataType.isTagItem() || !entry->audioFile)
        return false;
    QString const replaced = entry->replacedString(this);
    // The value goes into a tag the operation provides, so this function does not apply the change
    // itself; the caller does so through the queue.
    AudioTag* tag = operation->newAudioTag(entry->audioFile);
    if (!tag)
        return false;
    // -1 means that the tag did not take the value. Callers rely on this result to count
    // replacements and to decide whether to apply the operation.
    return tag->setTagValue(TagItemType(entry->dataType.type), QVariant(replaced), 0) != -1;
}
