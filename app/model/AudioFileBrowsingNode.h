#pragma once

#include "app/model/BrowsingNode.h"

#include <QtCore/QSet>

class AudioFile;

// A node of the model data's browsing tree with the audio files filed under it.
class AudioFileBrowsingNode : public BrowsingNode
{
    Q_OBJECT

public:
    using BrowsingNode::BrowsingNode;

    QSet<AudioFile const*> audioFiles;
};
