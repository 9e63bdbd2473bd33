#pragma once

#include "app/identification/IdAudioFile.h"
#include "app/identification/IdEvaluationHandler.h"
#include "app/identification/IdGroup.h"
#include "app/identification/IdSegment.h"
#include "app/identification/IdString.h"
#include "app/identification/IdVersionItem.h"
#include "app/model/AudioFile.h"

#include <QtCore/QObject>

// Analysed files with string lists and segments made by hand, as the segmenting leaves them, for
// the evaluation's rules.
class IdEvaluationFixture
{
public:
    // A file without strings or segments.
    IdAudioFile* addFile()
    {
        auto* audio = new AudioFile(QStringLiteral("/nonexistent/%1.mp3").arg(files.size()), &owner);
        auto* file = new IdAudioFile(audio, &owner);
        qDeleteAll(file->stringLists);
        file->stringLists.clear();
        files.append(file);
        return file;
    }

    // A cut string appended to the file's first list of the type (made on first use).
    IdString* addString(IdAudioFile* file, IdStringType type, QString const& text)
    {
        IdStringList* list = file->stringList(type);
        if (!list) {
            list = new IdStringList(type, file);
            file->stringLists.append(list);
        }
        auto* string = new IdString(text, list);
        list->strings.append(string);
        string->createSections();
        return string;
    }

    // A segment of the words first to last of the string (to the end for -1), appended to the
    // file's segments.
    IdSegment* addSegment(IdString* string, int first, int last, int cardinality = 1,
                          IdSegmentType type = IdPlainText)
    {
        auto* file = qobject_cast<IdAudioFile*>(string->stringList()->parent());
        QList<IdWord*> const all = string->words();
        auto* segment = new IdSegment(file);
        segment->string = string;
        segment->words = all.mid(first, last < 0 ? -1 : last - first + 1);
        segment->cardinality = cardinality;
        segment->segmentType = type;
        segment->versionItem = new IdVersionItem(segment->words, segment);
        int const listType = string->stringList()->type;
        if (listType >= IdArtistTag) {
            static IdSegmentInterpretation const forTags[] = {IdArtist, IdAlbum, IdTitle, IdTrackNumber, IdDiscNumber,
                                                              IdReleaseDate};
            segment->versionItem->initialize(segment->words, true, forTags[listType - IdArtistTag]);
        }
        segment->artistName.setName(segment->versionItem->remainingText);
        file->segments.append(segment);
        return segment;
    }

    // A segment of a whole new string.
    IdSegment* add(IdAudioFile* file, IdStringType type, QString const& text, int cardinality = 1,
                   IdSegmentType segmentType = IdPlainText)
    {
        return addSegment(addString(file, type, text), 0, -1, cardinality, segmentType);
    }

    // One string of the pieces joined, cut into one segment per piece (pieces must end at word
    // borders) with the cardinalities and segment types given (1 and plain text for the rest); a
    // piece of type 0 stands between segments.
    QList<IdSegment*> addPieces(IdAudioFile* file, IdStringType type, QStringList const& pieces,
                                QList<int> const& cardinalities = {}, QList<int> const& types = {})
    {
        IdString* string = addString(file, type, pieces.join(QString()));
        QList<IdSegment*> made;
        int first = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            QList<IdWord*> const words = IdWord::createWords(pieces.at(i), nullptr);
            int const count = words.size();
            qDeleteAll(words);
            int const type = types.value(i, IdPlainText);
            if (type != 0)
                made << addSegment(string, first, first + count - 1, cardinalities.value(i, 1), IdSegmentType(type));
            first += count;
        }
        return made;
    }

    // A record as a folder whose files share all their words gives it.
    static IdEvaluationHandler::IdParameters parameters(IdAudioFile* file)
    {
        IdEvaluationHandler::IdParameters p;
        p.audioFile = file;
        p.isFirstPass = true;
        p.fileCount = 1;
        p.correlation = 100;
        p.correlationPerMille = 1000;
        p.coherencePerMille = 1000;
        p.baseCardinality = 1;
        p.artistTagValue = p.albumTagValue = p.titleTagValue = p.meanTagValue = 45;
        return p;
    }

    QObject owner;
    QList<IdAudioFile*> files;
};
