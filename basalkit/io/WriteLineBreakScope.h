#pragma once

#include "basalkit/io/IoStream.h"
#include "basalkit/text/LineBreakType.h"

// Sets the stream's write line-break type for the life of the object and restores the old one
// after: the block of a format with its own line-break rule.
class WriteLineBreakScope
{
public:
    WriteLineBreakScope(IoStream* stream, LineBreakType type) : _stream(stream), _saved(stream->writeLineBreakType())
    {
        _stream->setWriteLineBreakType(type);
    }
    ~WriteLineBreakScope() { _stream->setWriteLineBreakType(_saved); }
    WriteLineBreakScope(WriteLineBreakScope const&) = delete;
    WriteLineBreakScope& operator=(WriteLineBreakScope const&) = delete;

private:
    IoStream* _stream;
    LineBreakType _saved;
};
