// CObjectFactory: key lookup, creator registration and the stamping of new objects.
#include "core/procs/ObjectFactory.h"

#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/strings/StrHandle.h"
#include "core/strings/TextCompare.h"
#include "platform/Log.h"

#include <string>
#include <string_view>

namespace
{
// Indexed by FindKey's result, the same number Create stamps into the proc; a null slot means no
// class is registered for that key.
ProcCreator g_Creators[kFactoryKeyCount] = {};
ILoadingProgress* g_pLoadingProgress = nullptr;

/// Keys come from data files: the log gets a bounded, printable copy.
std::string PrintableKey(const char* key)
{
    constexpr size_t kMaxShown = 64;
    std::string shown;
    const std::string_view text(key);
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i)
    {
        // Control bytes and bytes above ASCII become '?', so a key with a newline in it stays on
        // one log line.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    // A key of 70 characters shows its first 64 and then the dots.
    if (text.size() > kMaxShown)
        shown += "...";
    return shown;
}
} // namespace

int32_t CObjectFactory::FindKey(const char* key)
{
    if (key == nullptr || *key == '\0')
        return -1;
    for (uint32_t index = 0; index < kFactoryKeyCount; ++index)
        if (StrCmpNoCase(GetFactoryKey(index), key) == 0)
            return static_cast<int32_t>(index);
    return -1;
}

CProc* CObjectFactory::Create(const char* key, CProc* pParent)
{
    if (key == nullptr || *key == '\0')
    {
        platform::LogLine("object factory: no key given");
        return nullptr;
    }
    const int32_t index = FindKey(key);
    if (index < 0)
    {
        platform::LogLine("object factory: unknown key \"" + PrintableKey(key) + "\"");
        return nullptr;
    }
    const ProcCreator creator = g_Creators[index];
    if (creator == nullptr)
    {
        platform::LogLine(std::string("object factory: no class is registered for ") +
                          GetFactoryKey(static_cast<uint32_t>(index)));
        return nullptr;
    }
    CProc* pProc = creator(pParent);
    if (pProc == nullptr)
        return nullptr;
    // The CProc constructor leaves the node null when no tree is registered or AddProc refuses the
    // proc.
    if (pProc->GetNode() == nullptr)
    {
        // Nothing would ever free an object outside the tree.
        delete pProc;
        platform::LogLine(std::string("object factory: no process tree for ") +
                          GetFactoryKey(static_cast<uint32_t>(index)));
        return nullptr;
    }
    // Stamped after construction, so a derived constructor still sees kNoFactoryIndex and serial
    // 0. The index must stay below 0xFF, which marks a proc not made here.
    pProc->SetFactoryStamp(static_cast<uint8_t>(index), pProc->GetTree()->TakeSerial());
    return pProc;
}

CProc* CObjectFactory::CreateByHandle(const StrHandle& key, CProc* pParent)
{
    // Unlike Create with an empty key, this returns without a log line.
    if (!key)
        return nullptr;
    return Create(key.Text(), pParent);
}

bool CObjectFactory::RegisterCreator(const char* key, ProcCreator creator)
{
    const int32_t index = FindKey(key);
    if (index < 0)
        return false;
    // A second registration replaces the first, and a null creator empties the slot, so Create
    // then reports the key as unregistered.
    g_Creators[index] = creator;
    return true;
}

ProcCreator CObjectFactory::GetCreator(uint32_t index)
{
    return index < kFactoryKeyCount ? g_Creators[index] : nullptr;
}

void CObjectFactory::SetLoadingProgress(ILoadingProgress* pProgress)
{
    // Only the pointer is kept and nothing here deletes it, so the object must outlive its use or
    // be replaced with null first.
    g_pLoadingProgress = pProgress;
}

ILoadingProgress* CObjectFactory::GetLoadingProgress()
{
    return g_pLoadingProgress;
}

void CObjectFactory::ClearCreators()
{
    for (ProcCreator& creator : g_Creators)
        creator = nullptr;
}

#include "platform/Safeguards.h"
