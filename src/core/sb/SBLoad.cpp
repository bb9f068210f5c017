// Loading definition files by name through the file system: the include chain and the last-file record.
#include "core/sb/SBNode.h"

#include "core/files/FileSystem.h"
#include "core/sb/SBConstTable.h"
#include "core/sb/SBParser.h"
#include "platform/Log.h"

namespace
{
thread_local std::string t_lastParseFault;
} // namespace

const std::string& CSBNode::LastParseFault()
{
    return t_lastParseFault;
}

bool CSBNode::LoadFile(const StrHandle& hFileName)
{
    CSBConstTable defs;
    return LoadFileWithDefs(hFileName, &defs);
}

// Names from data reach FileOpen, which finds nothing for names that would leave the data tree.
bool CSBNode::LoadFileWithDefs(const StrHandle& hFileName, CSBConstTable* pDefs)
{
    Reset();
    t_lastParseFault.clear();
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
    t_lastParseFault = parser.GetFault();
    // Said once, where the file is read, so that every reader of definition files shows where it broke.
    if (!parsed && !t_lastParseFault.empty())
        platform::LogLine(name + ":" + t_lastParseFault);
    StreamRelease(pStream);
    pDefs->LeaveFile();
    SBFileCacheRemember(hFileName, *this);
    return parsed;
}

bool CSBNode::LoadFromStream(CStream* pStream)
{
    Reset();
    t_lastParseFault.clear();
    if (!pStream)
        return false;
    CSBParser parser;
    const bool parsed = parser.Parse(*this, pStream, nullptr);
    t_lastParseFault = parser.GetFault();
    return parsed;
}

#include "platform/Safeguards.h"
