#pragma once

#include "app/library/MusicLibrary.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

class AudioFile;

// Files that collide on one target path (apart from the suffix): exactly one of them is kept.
struct DuplicateSet
{
    QList<AudioFile const*> audioFiles;
    AudioFile const* keptAudioFile = nullptr;
};

// The duplicates of one target folder.
class DuplicateGroup : public QObject
{
    Q_OBJECT

public:
    explicit DuplicateGroup(QObject* parent = nullptr);

    // The target folder relative to the library's root, with native separators.
    QString name;

    // Chooses the kept file of every set; on a full tie a file outside tieList wins over one in it.
    virtual void resolveDuplicates(QList<DuplicateResolutionCondition> const& conditions,
                                   QList<AudioFile const*> const& tieList) = 0;
    // The name of the icon that shows the group; none by default.
    virtual QString iconName() const;
};

class DuplicateFilesGroup : public DuplicateGroup
{
    Q_OBJECT

public:
    explicit DuplicateFilesGroup(QObject* parent = nullptr);

    // Bit of a library's duplicateDetectionStrategy that finds groups of this kind: files that get
    // the same target path (suffix aside).
    static constexpr int detectSameTargetPath = 1;

    QList<DuplicateSet> duplicateSets;

    // 1 when the condition prefers a, -1 when it prefers b, 0 when it cannot decide.
    static int compare(AudioFile const* a, AudioFile const* b, DuplicateResolutionCondition const& condition);
    // The same on the two values themselves.
    static int compareValues(QVariant const& va, QVariant const& vb, DuplicateResolutionCondition const& condition);

    void resolveDuplicates(QList<DuplicateResolutionCondition> const& conditions,
                           QList<AudioFile const*> const& tieList) override;
    QString iconName() const override;
};
