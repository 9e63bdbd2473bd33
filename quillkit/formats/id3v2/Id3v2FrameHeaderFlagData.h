#pragma once

// The header flags of one ID3v2 frame, kept with a frame that is stored as it came, so that it is
// written back with the same flags. The reader stores de-unsynchronised data and so always
// leaves unsynchronisation false; the writer takes it from its options.
struct Id3v2FrameHeaderFlagData
{
    bool tagAlterPreservation = false;
    bool fileAlterPreservation = false;
    bool readOnly = false;
    bool groupingIdentity = false;
    bool compression = false;
    bool encryption = false;
    bool unsynchronisation = false;
    // In version 2.3 frames equal to compression.
    bool dataLengthIndicator = false;
    // The group identifier byte.
    unsigned int groupId = 0;
    // The encryption method byte.
    unsigned int encryptionMethod = 0;
    // The data length indicator (2.3: the decompressed size); 0 when absent.
    unsigned int dataLength = 0;
    // The major version of the tag the frame was read from, 0 when not known. Frame bodies of
    // version 2.2 differ from those of 2.3 and 2.4 (3-character identifiers and image formats
    // inside them), so a kept frame does not cross between 2.2 and the later versions.
    int sourceVersion = 0;
};
