#pragma once

#include "app/model/ModelDataType.h"
#include "app/script/SearchResultMatch.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class AudioFile;
class SearchQuery;

// One matched cell: its file and data type, its display text when it was matched, and the matched
// ranges of that text (ascending, not overlapping, never empty).
class SearchResultEntry : public QObject
{
public:
    AudioFile const* audioFile = nullptr;
    ModelDataType dataType;
    QString text;
    QList<SearchResultMatch> matches;

    explicit SearchResultEntry(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // The text with every match replaced by the query's replacement, each built from its own
    // captured texts.
    QString replacedString(SearchQuery const* query) const;
    // The replacement of one match: the query's replacement as it stands, or with its escapes
    // and group references resolved when the query uses escapes.
    static QString replacementText(SearchQuery const* query, SearchResultMatch const& match);
};
