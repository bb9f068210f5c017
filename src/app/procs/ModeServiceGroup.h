// The services of other subsystems that the game-mode base proc holds for every mode, built from their
// registrations in the plug-ins; a service that nobody registered is absent and its steps are skipped.
#pragma once

#include "app/plugins/ModeServiceHooks.h"

#include <cstdint>

class StrHandle;

/// The service's name for the log ("combat model").
const char* GetModeServiceName(EModeService eService);

/// The services of a run of consecutive slots, built in slot order and destroyed in reverse.
class CModeServiceGroup final
{
public:
    CModeServiceGroup(EModeService eFirst, EModeService eLast);
    ~CModeServiceGroup();
    CModeServiceGroup(const CModeServiceGroup&) = delete;
    CModeServiceGroup& operator=(const CModeServiceGroup&) = delete;

    bool Holds(EModeService eService) const;
    /// A library had registered the service when the group was built.
    bool IsRegistered(EModeService eService) const;
    /// The built service, or null.
    void* Get(EModeService eService) const;
    /// The service's start step; false when the service could not be built or its step failed.
    bool Start(EModeService eService, const StrHandle& hFile) const;
    /// Empties every service of the group that empties itself on stop, last first.
    void Clear();

private:
    static constexpr uint32_t kSlots = static_cast<uint32_t>(EModeService::Count);

    uint32_t m_uFirst;
    uint32_t m_uLast;
    void* m_apServices[kSlots] = {};
    /// The routines each service was built with, in case the registration changes meanwhile.
    SModeServiceHooks m_aHooks[kSlots];
};
