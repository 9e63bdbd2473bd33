#pragma once

#include "app/identification/IdTypes.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVector>

class IdWord;

// One row of the version phrase table: a phrase such as "live at" cut into words, the kind of
// version it signals and where the name that belongs to it stands. It owns its words.
class IdVersionSignalPhrase : public QObject
{
    Q_OBJECT

public:
    explicit IdVersionSignalPhrase(QObject* parent = nullptr);

    IdVersionType versionType = IdUnpluggedVersion;
    QList<IdWord*> words;
    IdVersionSignalPhraseType signalType = IdPhraseAlone;
    bool mustBeInBrackets = false;
    // The only interpretation of a segment in which the phrase counts; none for every one.
    IdSegmentInterpretation interpretation = IdNoInterpretation;

    // The program's phrases in table order, read from the resource on first use and kept.
    static QList<IdVersionSignalPhrase*> const& phrases();
    // The phrases of a table file, without parent (the caller owns them). Lines that do not give
    // five tab-separated columns are skipped; a file that cannot be read is logged and gives the
    // phrases made so far.
    static QList<IdVersionSignalPhrase*> readPhrases(QString const& path);

    inline static QString const versionPhrasesFile = QStringLiteral(":/data/versionPhrases.csv");

private:
    static constexpr unsigned int phrasesLoadFailedId = 0xccd45f60;
};

// The version notes found in a list of words: which kinds occur ("live", "remix", "featuring"),
// the names that belong to them, and the text that remains once they are taken out.
class IdVersionItem : public QObject
{
    Q_OBJECT

public:
    IdVersionItem(QList<IdWord*> const& words, QObject* parent);
    // As if made of the words and then initialised with the mode and the interpretation.
    IdVersionItem(QList<IdWord*> const& words, bool segmentMode, IdSegmentInterpretation interpretation,
                  QObject* parent);

    // Stores the words (not owned), the mode and the interpretation, clears the results that
    // only this clears, and processes the words with no accepted kind.
    void initialize(QList<IdWord*> const& words, bool segmentMode, IdSegmentInterpretation interpretation);
    // Finds the notes again; the kinds in acceptedTypes may match outside brackets. Keeps
    // hasVersion and suggestedInterpretation of earlier runs.
    void process(QSet<IdVersionType> const& acceptedTypes);
    void process(QSet<IdVersionType> const& acceptedTypes, QList<IdVersionSignalPhrase*> const& phrases);

    // The name recorded for the kind; empty when none.
    QString versionText(IdVersionType type) const;

    QList<IdWord*> words;
    QString text;
    QString remainingText;
    QSet<IdVersionType> versionTypes;
    QMap<IdVersionType, QString> versionTexts;
    QSet<IdVersionType> acceptedTypes;
    // Whether the words are one segment; off for the bracket check of a string.
    bool segmentMode = false;
    IdSegmentInterpretation interpretation = IdNoInterpretation;
    bool hasRemainingWords = false;
    bool hasVersion = false;
    IdSegmentInterpretation suggestedInterpretation = IdNoInterpretation;

    // What process() knows of one word while it runs.
    struct WordSignalState {
        int state = 0; // 0 free, 1 part of a phrase, 2 part of a name
        int versionType = 0;
        int signalType = 0;
    };

private:
    // Takes the name that belongs to each marked phrase (before or after it, up to a bracket, a
    // dash or another note), and records the kinds and names found.
    void recordVersions(QVector<bool> const& inBrackets, QVector<WordSignalState>& states);
};
