// The game-mode base proc's services of other subsystems, built from their registrations in the plug-ins.
#include "app/procs/ModeServiceGroup.h"

#include "app/plugins/Plugins.h"

namespace
{
// Creates, starts, clears and destroys a contiguous range of mode services through functions that
// plug-ins register. The constructor copies the hooks and creates the services in enum order;
// clearing and destruction run in reverse. A service without a create function stays null and is
// skipped.
constexpr uint32_t kCount = static_cast<uint32_t>(EModeService::Count);

// Indexed by EModeService, so the order must follow the enum.
constexpr const char* kNames[kCount] = {
    "combat model",      "campaign definitions", "technology tree",       "adjacency tables",
    "campaign calendar", "common message boxes", "tutorial window",       "campaign game state",
    "camera service",    "game options",         "quick-battle launcher", "battle command store",
};

uint32_t Index(EModeService eService)
{
    return static_cast<uint32_t>(eService);
}
} // namespace

const char* GetModeServiceName(EModeService eService)
{
    return Index(eService) < kCount ? kNames[Index(eService)] : "service";
}

CModeServiceGroup::CModeServiceGroup(EModeService eFirst, EModeService eLast)
    : m_uFirst(Index(eFirst)), m_uLast(Index(eLast) < kCount ? Index(eLast) : kCount - 1)
{
    for (uint32_t i = m_uFirst; i <= m_uLast; ++i)
    {
        // Later calls use this copy, so a service is destroyed by the hooks it was created with
        // even if the registration changes.
        m_aHooks[i] = Plugins().aModeServices[i];
        if (m_aHooks[i].pfnCreate != nullptr)
            m_apServices[i] = m_aHooks[i].pfnCreate();
    }
}

CModeServiceGroup::~CModeServiceGroup()
{
    // The test decrements i before the body runs: for a range of 0 to 6, i starts at 7 and the
    // body sees 6 down to 0, so the unsigned index never wraps inside it.
    for (uint32_t i = m_uLast + 1; i-- > m_uFirst;)
        if (m_apServices[i] != nullptr && m_aHooks[i].pfnDestroy != nullptr)
            m_aHooks[i].pfnDestroy(m_apServices[i]);
}

bool CModeServiceGroup::Holds(EModeService eService) const
{
    return Index(eService) >= m_uFirst && Index(eService) <= m_uLast;
}

bool CModeServiceGroup::IsRegistered(EModeService eService) const
{
    return Holds(eService) && m_aHooks[Index(eService)].pfnCreate != nullptr;
}

void* CModeServiceGroup::Get(EModeService eService) const
{
    return Holds(eService) ? m_apServices[Index(eService)] : nullptr;
}

bool CModeServiceGroup::Start(EModeService eService, const StrHandle& hFile) const
{
    void* pService = Get(eService);
    if (pService == nullptr)
        return false;
    const auto pfnStart = m_aHooks[Index(eService)].pfnStart;
    // A service without a start function counts as started.
    return pfnStart == nullptr || pfnStart(pService, hFile);
}

// The service pointers stay set, so the destructor still destroys the services after a Clear.
void CModeServiceGroup::Clear()
{
    for (uint32_t i = m_uLast + 1; i-- > m_uFirst;)
        if (m_apServices[i] != nullptr && m_aHooks[i].pfnClear != nullptr)
            m_aHooks[i].pfnClear(m_apServices[i]);
}

#include "platform/Safeguards.h"
