#pragma once

#include <QtCore/QList>

class CombinedProgressObject;
class IdAudioFileGroup;
class ModelUpdateOperation;

// The lookup stage: each file group fingerprinted, sent to the web service in one request (with
// retries) and its answer written into the new tags of the group's selected files. A group whose
// lookup keeps failing is skipped; a rejected request, or a service that stays unavailable, ends
// the stage with its error. Cancellation is polled before each attempt, during the pauses, by the
// fingerprinter and after each group.
class IdServerLookupHandler
{
public:
    IdServerLookupHandler() = delete;

    static void performServerLookup_E(QList<IdAudioFileGroup const*> const& groups, CombinedProgressObject* progress,
                                      ModelUpdateOperation* operation);

    inline static int const attemptLimit = 3;
    inline static int const unavailableAttemptLimit = 10;
    inline static int const defaultUnavailablePauseMs = 10000;
    // Unrelated groups of a folder's lookup of more files than this download no artwork.
    inline static int const maximumFilesWithUnrelatedArtwork = 250;

    // The pause before another attempt after the service reported itself temporarily unavailable.
    static int unavailablePauseMs();
    // A value below 0 removes the override. For tests.
    static void setUnavailablePauseMsForTests(int milliseconds);

private:
    inline static int _pauseOverride = -1;
};
