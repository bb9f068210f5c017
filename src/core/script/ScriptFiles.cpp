// Script files through the game's file system: one stream, its whole contents as one block.
#include "core/script/ScriptFiles.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"

// Turns a named file into a string: the stream is opened, read as one memory block and released at
// once, and the block is released after its bytes are copied out.
bool ScriptReadWholeFile(const std::string& name, std::string& contents, std::string& foundPath)
{
    contents.clear();
    foundPath.clear();
    CStream* stream = FileOpen(name, FILE_MODE_READ, &foundPath);
    if (!stream)
        return false;
    CMemoryBlock* block = stream->GetBlock();
    StreamRelease(stream);
    if (!block)
        return false;
    // An empty file is a success with empty contents.
    if (block->GetSize() > 0)
        contents.assign(reinterpret_cast<const char*>(block->GetData()), block->GetSize());
    block->Release();
    return true;
}

bool ScriptFileExists(const std::string& name)
{
    return FileExists(name);
}

#include "platform/Safeguards.h"
