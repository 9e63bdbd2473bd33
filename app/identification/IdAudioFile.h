#pragma once

#include "app/identification/IdTypes.h"
#include "quillkit/model/TagItemType.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class AudioFile;
class AudioTag;
class IdInterpretationResult;
class IdSegment;
class IdSegmentGroup;
class IdStringList;

// The automatic tagger's view of one audio file during one run: its base name, the names of up
// to three parent folders and six tag fields as analysed string lists, and later the file's
// segments, segment groups and results. It lists the parent folders while it is made and
// touches the file system no more after that.
class IdAudioFile : public QObject
{
    Q_OBJECT

public:
    IdAudioFile(AudioFile const* file, QObject* parent);

    // While one lives, the files made in its thread list each parent folder once: the files of a
    // folder share their parents, and a folder of thousands would otherwise be listed thousands
    // of times. One lives for one run over files that do not change meanwhile.
    class FolderListingCache
    {
    public:
        FolderListingCache();
        ~FolderListingCache();
        FolderListingCache(FolderListingCache const&) = delete;
        FolderListingCache& operator=(FolderListingCache const&) = delete;

        // How many folders were listed while it lived.
        int listings() const { return _listings; }
        // The cache of the calling thread that was made last; null without one.
        static FolderListingCache* current();

    private:
        friend class IdAudioFile;
        // The sub-folder count of each folder listed; -1 for one that could not be listed.
        QHash<QString, int> _subFolders;
        int _listings = 0;
        FolderListingCache* _outer = nullptr;
    };

    // One string list of the type with one cut string per text; nothing for no text. Each text
    // is composed (NFC), cut at maxTextCodePoints and normalised first.
    void appendStringList(QStringList const& texts, IdStringType type);
    // The trimmed, non-empty texts of the tag's items of the item type, as a list of the type.
    void appendStringListFromTag(TagItemType itemType, IdStringType type);
    // The first list of the type; null when the file has none.
    IdStringList* stringList(IdStringType type) const;
    // Stores a valid value; an invalid one removes the result and its accuracy.
    void setIdentificationResult(IdSegmentInterpretation interpretation, QVariant const& value);
    // Replaces the list and becomes each group's parent; dropped groups are left as they are.
    void setSegmentGroups(QList<IdSegmentGroup*> const& groups);

    // Underscores read as blanks or dashes, and letters O among digits read as zeros.
    static QString normalizeText(QString const& text);

    // A text is analysed up to this many code points: every word becomes an object, so an
    // unbounded tag would make millions of them.
    static int const maxTextCodePoints = 4096;
    // A folder with more sub-folders than this ends the folder names: it holds a collection, so
    // its name and the names above it say nothing about the file.
    static int const maxSubFolders = 20;
    // The number of sub-folders of the folder (hidden ones too); -1 when it cannot be listed.
    static int subFolderCount(QString const& folder);

    AudioFile const* audioFile;
    // The combined tag; null when the file has none.
    AudioTag const* tag = nullptr;
    QList<IdStringList*> stringLists;
    QList<IdSegment*> segments;
    QList<IdSegmentGroup*> segmentGroups;
    QMap<IdSegmentInterpretation, IdInterpretationResult*> interpretationResults;
    QMap<IdSegmentInterpretation, QVariant> identificationResult;
    QMap<IdSegmentInterpretation, IdSegmentAccuracy> resultAccuracy;
    QSet<IdVersionType> versionTypes;
    QMap<IdVersionType, QString> versionTexts;
    // The file already supplied the accepted entry of one track number.
    bool trackNumberEntryAccepted = false;
    // The file has a word in an active track-number group.
    bool inActiveTrackNumberGroup = false;
};
