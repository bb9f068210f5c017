// Constants shared across the files of one load, and the include chain and budgets that bound the load.
#include "core/sb/SBConstTable.h"

#include "core/sb/SBNode.h"

namespace
{
// File names resolve in any case and with either separator, so a cycle is spotted in any spelling.
std::string FoldFileName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
} // namespace

CSBConstTable::~CSBConstTable()
{
    // Only text values hold a counted reference; a number's bits must not be released as if they
    // were an identifier.
    for (auto& entry : m_Constants)
        if (SBIsTextKind(entry.second.uKind))
            StrHandleRelease(entry.second.uValue);
}

const CSBConstTable::SConstant* CSBConstTable::Find(StrHandleId hName) const
{
    const auto it = m_Constants.find(hName);
    return it == m_Constants.end() ? nullptr : &it->second;
}

bool CSBConstTable::Define(const StrHandle& hName, uint32_t kind, uint32_t value)
{
    // The caller's text reference is given up whatever the result, so it must not release the
    // value after a refusal.
    if (!hName || m_Constants.count(hName.Id()) != 0)
    {
        if (SBIsTextKind(kind))
            StrHandleRelease(value);
        return false;
    }
    m_Constants.emplace(hName.Id(), SConstant{kind, hName, value});
    return true;
}

bool CSBConstTable::EnterFile(std::string_view fileName)
{
    std::string folded = FoldFileName(fileName);
    bool refused = m_OpenFiles.size() >= kSBMaxIncludeDepth;
    // The top-level file finds the chain empty and is not counted. A refusal for depth skips the
    // increment, because the || stops early.
    if (!m_OpenFiles.empty())
        refused = refused || ++m_uIncludeLoads > kSBMaxIncludeLoads;
    for (const std::string& open : m_OpenFiles)
        refused = refused || open == folded;
    // A refused name is not pushed, so LeaveFile must follow only a successful EnterFile;
    // otherwise it would pop the including file.
    if (refused)
    {
        m_bBroken = true;
        return false;
    }
    m_OpenFiles.push_back(std::move(folded));
    return true;
}

void CSBConstTable::LeaveFile()
{
    if (!m_OpenFiles.empty())
        m_OpenFiles.pop_back();
}

bool CSBConstTable::ChargeNodes(uint32_t count)
{
    // The total never passes the limit, so this subtraction cannot wrap, while adding the count
    // first could. A charge that exactly reaches the limit is accepted.
    if (count > kSBMaxNodes - m_uNodes)
    {
        m_bBroken = true;
        return false;
    }
    m_uNodes += count;
    return true;
}

bool CSBConstTable::ChargeBytes(uint64_t count)
{
    if (count > kSBMaxBytes - m_uBytes)
    {
        m_bBroken = true;
        return false;
    }
    m_uBytes += count;
    return true;
}

#include "platform/Safeguards.h"
