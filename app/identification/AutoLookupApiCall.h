#pragma once

#include "app/identification/IdFingerprinter.h"
#include "app/server/MetadataApiCall.h"
#include "app/model/AudioFileGroup.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtXml/QDomNode>

class ArtworkTagItem;
class IdAudioFile;
class IdAudioFileGroup;
class ModelUpdateOperation;

// The automatic tagger's request for one file group: the group's artist and album, and per file
// what the identification found, its fingerprint and duration and the relevant tags it has;
// pictures are announced by identifiers, so that the answer can point back to them. A value a
// file shares with its group is sent once, at group level ("x"). The answer holds one element
// per file, in request order, with the metadata the service proposes.
class AutoLookupApiCall : public MetadataApiCall
{
public:
    explicit AutoLookupApiCall(QObject* parent = nullptr);

    // Appends the group element "g" to the node: the group-level values of groupTypes, then one
    // "f" per file with the values of fileTypes.
    void writeFileGroupElement_E(QDomNode& node, QList<TagItemType> const& groupTypes,
                                 QList<TagItemType> const& fileTypes) const;
    // The exchange; may run again on the same object to retry.
    void execute_E(CombinedProgressObject* progress) override;
    ArtworkTagItem const* lookupLocalArtwork(QString const& identifier) const override;

    // Puts the answer into the operation's new tags of the group's selected files: throws
    // fileCountMismatchId unless the answer holds one "f" per file. A file whose element holds
    // values gets its per-file fields replaced by them (and those it inherits from the group); a
    // file whose element holds none keeps its tag. Context files are never changed.
    void readAnswer_E(ModelUpdateOperation* operation, bool download) const;

    // Fills localArtwork from the pictures of the group's files.
    void collectLocalArtwork();

    // "crc.type": the CRC-32 (polynomial 0x04C11DB7, initial value 0, no reflection, no final
    // XOR) of the picture's bytes as eight lower-case hexadecimal digits, and the picture type.
    static QString artworkIdentifier(ArtworkTagItem const* item);
    static quint32 artworkCrc(QByteArray const& bytes);

    // The group-level types by group type, and the 34 per-file types, in the order they are sent.
    static QList<TagItemType> groupMetadataTagItemTypes(AudioFileGroupType type);
    static QList<TagItemType> const& fileMetadataTagItemTypes();

    IdAudioFileGroup const* group = nullptr;
    QMap<IdAudioFile*, IdFingerprinter::Fingerprint> fingerprints;
    QMap<QString, ArtworkTagItem const*> localArtwork;

    inline static QString const commandIdentifier = QStringLiteral("677aff2d");
    inline static int const timeoutMs = 15000;
    // The exchange's time-out: timeoutMs unless a test set another (0 or less removes it).
    static int exchangeTimeoutMs() { return _timeoutOverride > 0 ? _timeoutOverride : timeoutMs; }
    static void setTimeoutMsForTests(int milliseconds) { _timeoutOverride = milliseconds; }
    inline static unsigned int const fileCountMismatchId = 0x8ca93bc3;

private:
    inline static int _timeoutOverride = 0;
    QList<QVariant> fileValues(IdAudioFile const* file, TagItemType type) const;
};
