/*
 * Answers a request for the current selection with an empty one.
 */
#include "tests/app/shell_gui/FakeMainWindowServices.h"

#include "app/model/AudioFileSelection.h"

AudioFileSelection FakeMainWindowServices::currentSelection() const
{
    return AudioFileSelection();
}
