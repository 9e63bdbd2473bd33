/*
 * Swaps the loaded rows of a moved library for rows at their new paths. The job maps each loaded
 * path to its target, two parallel lists collect the old and the new file objects, and one
 * compound operation removes the first and inserts the second.
 */
#include "app/library/pages/LibraryRelocationFollower.h"

#include "app/library/LibraryRelocationThread.h"
#include "app/model/AudioFile.h"
#include "app/model/AudioFileModelData.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/CompoundOperation.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModelInsertOperation.h"
#include "app/model/ModelRemoveOperation.h"
#include "app/model/OperationQueue.h"
#include "app/tools/RenameDialog.h"
#include "basalkit/io/FileSystem.h"

#include <algorithm>

int LibraryRelocationFollower::followRelocation(LibraryRelocationThread const& job, IMainWindowServices* window)
{
    if (!window || !job.relocated())
        return 0;
    QList<AudioFile const*> loaded = window->modelData()->audioFiles().values();
    // Gives the replacements a fixed order, whatever order values() returns.
    std::sort(loaded.begin(), loaded.end(), [](AudioFile const* a, AudioFile const* b) { return a->path() < b->path(); });
    QObject owner;
    QList<AudioFile*> oldFiles;
    QList<AudioFile*> newFiles;
    for (AudioFile const* file : loaded) {
        QString const target = job.relocatedPath(file->path());
        // A file without a new path, or whose new path does not exist on disk, keeps its old row
        // and is not counted.
        if (target.isEmpty() || !FileSystem::exists(target))
            continue;
        oldFiles.append(const_cast<AudioFile*>(file));
        newFiles.append(RenameDialog::movedFile(file, target, &owner));
    }
    if (oldFiles.isEmpty())
        return 0;
    AudioFileSelection const selection = window->currentSelection();
    auto* compound = new CompoundOperation(&owner);
    auto* remove = new ModelRemoveOperation(selection, &owner);
    auto* insert = new ModelInsertOperation(selection, &owner);
    remove->setAudioFiles(oldFiles);
    insert->setAudioFiles(newFiles);
    compound->addOperation(remove);
    compound->addOperation(insert);
    window->operationQueue()->apply(compound);
    // Must follow apply, so that whatever apply recorded goes from the history too.
    window->operationQueue()->clear();
    return oldFiles.size();
}
