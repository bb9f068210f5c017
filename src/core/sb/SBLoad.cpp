// Loading definition files by name: the safe-name check, the include chain and the last-file record.
#include "core/sb/SBNode.h"

#include "core/sb/SBConstTable.h"
#include "core/sb/SBFileName.h"
#include "core/sb/SBParser.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
// The one place where a definition file is read by name.
bool ReadWholeFile(const char* name, std::vector<uint8_t>& contents)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

bool CSBNode::LoadFile(const StrHandle& hFileName)
{
    CSBConstTable defs;
    return LoadFileWithDefs(hFileName, &defs);
}

bool CSBNode::LoadFileWithDefs(const StrHandle& hFileName, CSBConstTable* pDefs)
{
    Reset();
    if (!hFileName)
        return false;
    const std::string name = StrHandleGetString(hFileName.Id());
    if (!SBIsSafeFileName(name))
        return false;
    CSBConstTable ownDefs;
    if (!pDefs)
        pDefs = &ownDefs;
    if (!pDefs->EnterFile(name))
        return false;

    std::vector<uint8_t> contents;
    if (!ReadWholeFile(name.c_str(), contents))
    {
        pDefs->LeaveFile();
        return false;
    }
    CSBParser parser;
    const bool parsed = parser.Parse(*this, contents.data(), contents.size(), pDefs);
    pDefs->LeaveFile();
    SBFileCacheRemember(hFileName, *this);
    return parsed;
}

#include "platform/Safeguards.h"
