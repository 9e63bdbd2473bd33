/*
 * Finds those of a command's files that the change tracker lists as modified, asks once for all of
 * them and saves them. The result tells the caller whether to go on.
 */
#include "app/shell/common/ModifiedFilesSaver.h"

#include "app/model/AudioFileHandler.h"
#include "app/model/AudioFileSelection.h"
#include "app/model/CountedText.h"
#include "app/model/IMainWindowServices.h"
#include "app/model/ModifiedSelectionTracker.h"
#include "basalkit/messages/UiString.h"
#include "facetkit/dialogs/LogMessageDialog.h"
#include "facetkit/util/IUserPrompt.h"

#include <QtWidgets/QWidget>

bool ModifiedFilesSaver::saveModifiedFilesFirst(QWidget* parent, QList<AudioFile const*> const& files,
                                                BufferedLogger& logger, unsigned int question)
{
    IMainWindowServices* services = IMainWindowServices::instance();
    QList<AudioFile const*> unsaved;
    // Without installed services or without a tracker no file counts as unsaved, and the command
    // may go on.
    if (ModifiedSelectionTracker* tracker = services ? services->changeTracker() : nullptr) {
        AudioFileSelection const& modified = tracker->modifiedSelection();
        for (AudioFile const* file : files) {
            if (modified.contains(file))
                unsaved.append(file);
        }
    }
    if (unsaved.isEmpty())
        return true;
    // services needs no null test here: unsaved files can only have come from its tracker.
    QString const title = parent ? parent->window()->windowTitle() : services->dialogTitle();
    // The number is used twice, to choose the counted text and to fill its placeholder.
    QString const text = UiString(CountedText::id(question, unsaved.size())).arg(unsaved.size()).toString(true);
    QMessageBox::StandardButton const answer = IUserPrompt::instance()->question(
        parent, title, text, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
    // Closing the question without an answer counts as declining too, since only Save goes on.
    if (answer != QMessageBox::Save)
        return false;
    if (!AudioFileHandler::saveAudioFiles(unsaved, false)) {
        LogMessageDialog::showDialog(&logger, parent);
        return false;
    }
    return true;
}
