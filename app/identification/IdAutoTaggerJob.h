#pragma once

#include "app/model/AudioFileSelection.h"

class IMainWindowServices;

// The automatic tagger's run over a selection, in the GUI thread, on the main window's services:
// asks the web service whether it answers, runs the identification in its worker
// (IdMainHandlerThread) under the services' progress, waiting for the worker to end when the user
// cancels, before the files it reads may change, and applies the worker's result as one undoable
// operation through the services' queue. A run whose server check or worker fails shows its
// messages and applies nothing. What is logged meanwhile is collected for that.
class IdAutoTaggerJob
{
public:
    // How a run ended.
    enum class Outcome {
        ServerUnreachable, // the server check failed; its messages were shown
        Canceled, // the user canceled; nothing is shown or applied
        Failed, // the worker failed; its messages were shown
        Applied, // the result went through the queue
    };

    // Copies the selection; the services must outlive run().
    IdAutoTaggerJob(IMainWindowServices* services, AudioFileSelection const& selection);

    Outcome run();

    inline static unsigned int const startedId = 0x1089c226;
    inline static unsigned int const serverAccessFailedId = 0x83e8d6ee;
    inline static unsigned int const canceledId = 0x37efbad2;
    inline static unsigned int const completedId = 0x5d810696;
    inline static unsigned int const completedWithErrorsId = 0xb3b759a0;

private:
    IMainWindowServices* _services;
    AudioFileSelection const _selection;
};
