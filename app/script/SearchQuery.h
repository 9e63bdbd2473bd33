#pragma once

#include "app/script/SearchQueryComparisonOperator.h"
#include "app/script/SearchResultMatch.h"
#include "app/script/SearchScope.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <memory>

class ModelUpdateOperation;
class RegExpMatcher;
class SearchResult;
class SearchResultEntry;

// What is searched for (a regular expression, or a 64-bit integer compared with numbers), how a
// cell is compared, the optional replacement and the cells searched. Built by the find dialog
// and owned by the search handler while it is active.
class SearchQuery : public QObject
{
public:
    enum Type {
        FindStepping = 1,   // no replacement, no list of matches
        FindList = 2,       // no replacement, after a find-all
        ReplaceStepping = 3,
        ReplaceList = 4,
    };

    // A QRegularExpression or a qint64; any other value matches nothing.
    QVariant value;
    SearchScope scope;
    SearchQueryComparisonOperator comparisonOperator = SearchQueryComparisonOperator::Contains;
    bool wrapSearch = false;
    bool replacing = false;
    bool useEscapes = false;
    QString replacement;
    // The list of the last findAll(), a child of the query; null before.
    SearchResult* result = nullptr;
    // The text as the user typed it, for the ordering operators and for messages; when empty the
    // expression's pattern (or the number) stands for it.
    QString text;

    SearchQuery(QRegularExpression const& value, SearchScope const& scope, SearchQueryComparisonOperator op,
                QObject* parent = nullptr);
    SearchQuery(qint64 value, SearchScope const& scope, SearchQueryComparisonOperator op, QObject* parent = nullptr);
    ~SearchQuery() override;

    void setReplaceText(QString const& replacement, bool useEscapes);

    // The search text as messages show it.
    QString term() const;
    // The value as text: the expression's pattern or the number; empty for a value of another kind.
    QString valueText() const;
    // 1 to 4, see Type.
    int type() const;

    // The matched ranges of a text by the expression; none for a number, an invalid expression or
    // a value of another kind.
    QList<SearchResultMatch> matchText(QString const& text) const;
    // The match of a cell's number (its raw value, else its display text, read as an integer)
    // against the query's number; none for an expression or an unreadable cell.
    QList<SearchResultMatch> matchValue(QVariant const& raw, QString const& displayText) const;

    // Compares the cell at the scope's position; a new entry owned by parent on a match, else null.
    SearchResultEntry* matchScope(QObject* parent) const;
    // Compares the cell of an entry again, as it is now: a new entry owned by parent when the cell
    // is still in the scope and still matches, else null.
    SearchResultEntry* rematch(SearchResultEntry const* entry, QObject* parent) const;
    // Replaces the result by a list of every matching cell; returns their number. The position is
    // left on the last cell of the scope.
    int findAll();
    // Writes the entry's replaced text into the operation's new tag of its file, as the first item
    // of its tag field; false for no entry, a cell that is not a tag field or a value the tag refuses.
    bool replaceResult(SearchResultEntry const* entry, ModelUpdateOperation* operation) const;

private:
    // The expression of value compiled for matching cell after cell; made again when value holds
    // another expression. Null for a number or an invalid expression.
    RegExpMatcher* matcher() const;

    mutable std::unique_ptr<RegExpMatcher> _matcher;
};
