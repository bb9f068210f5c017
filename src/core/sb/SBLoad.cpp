// Loading definition files by name through the file system: the include chain and the last-file record.
#include "core/sb/SBNode.h"

#include "core/files/FileSystem.h"
#include "core/sb/SBConstTable.h"
#include "core/sb/SBParser.h"

bool CSBNode::LoadFile(const StrHandle& hFileName)
{
    CSBConstTable defs;
    return LoadFileWithDefs(hFileName, &defs);
}

// Names from data reach FileOpen, which finds nothing for names that would leave the data tree.
bool CSBNode::LoadFileWithDefs(const StrHandle& hFileName, CSBConstTable* pDefs)
{
    Reset();
    if (!hFileName)
        return false;
    const std::string name = StrHandleGetString(hFileName.Id());
    CSBConstTable ownDefs;
    if (!pDefs)
        pDefs = &ownDefs;
    if (!pDefs->EnterFile(name))
        return false;
    CStream* pStream = FileOpen(name, FILE_MODE_READ);
    if (!pStream)
    {
        pDefs->LeaveFile();
        return false;
    }
    CSBParser parser;
    const bool parsed = parser.Parse(*this, pStream, pDefs);
    StreamRelease(pStream);
    pDefs->LeaveFile();
    SBFileCacheRemember(hFileName, *this);
    return parsed;
}

bool CSBNode::LoadFromStream(CStream* pStream)
{
    Reset();
    if (!pStream)
        return false;
    CSBParser parser;
    return parser.Parse(*this, pStream, nullptr);
}

#include "platform/Safeguards.h"
