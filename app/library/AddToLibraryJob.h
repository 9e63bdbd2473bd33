#pragma once

#include "app/library/LibraryAddSpace.h"
#include "app/library/MusicLibrary.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class AudioFile;
class MusicLibraryProcessingData;

// What the add-to-library threads work on: the library, the files being added (the main
// window's selection when the add started), the plan once the preview made it, and the options.
// Whoever runs the threads fills it and keeps it alive while they run.
struct AddToLibraryJob
{
    MusicLibrary* library = nullptr;
    QList<AudioFile const*> audioFiles;
    MusicLibraryProcessingData* processingData = nullptr;
    MusicLibrary::AddFileOptions addFileOptions;
};

// The path lists of the add preview, relative to the library's root, '/'-separated (but the
// last).
struct AddToLibraryPreviewData
{
    // The audio files the touched target folders hold after the run.
    QStringList audioFilePaths;
    // The targets of the related files.
    QStringList relatedFilePaths;
    // What the run creates: files, duplicate-folder targets and the folders on their way.
    QStringList newPaths;
    // Library files the run deletes or moves away.
    QStringList deletedPaths;
    // What the run writes on each file system it writes to.
    QList<LibraryAddSpace::Need> spaceNeeds;
    // The files outside the library that the run deletes (duplicates being added that lose), as
    // absolute paths: the tree below the root cannot show them.
    QStringList deletedOutsidePaths;
};
