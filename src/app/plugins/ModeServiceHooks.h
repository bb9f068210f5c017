// The services of other subsystems that the game-mode base proc holds for every mode, registered by their
// libraries in the plug-ins at start-up; a service that nobody registered is absent and its steps are
// skipped.
#pragma once

#include <cstdint>

class StrHandle;

/// In the order in which the game-mode base proc builds them.
enum class EModeService : uint32_t
{
    CombatModel,         ///< land-battle combat model tables
    Definitions,         ///< campaign definition services and their index converter
    TechTree,            ///< technology tree
    Adjacency,           ///< adjacency tables
    Calendar,            ///< campaign calendar
    CommonMessageBox,    ///< common message boxes
    TutorialWindow,      ///< tutorial window
    GameState,           ///< campaign game state
    Camera,              ///< camera service
    Options,             ///< game, video and audio options
    QuickBattleLauncher, ///< quick-battle launcher
    NetCommandStore,     ///< network command store of battles
    Count,
};

struct SModeServiceHooks
{
    /// Builds the service while the base proc is being built; it attaches itself to the proc's node. Null
    /// when it cannot be built.
    void* (*pfnCreate)() = nullptr;
    /// The base proc's start step for the service, with the file its key names (none for a step that reads
    /// no file); null for a service without a step.
    bool (*pfnStart)(void* pService, const StrHandle& hFile) = nullptr;
    /// Empties the service when the base proc stops; null for a service that keeps its contents.
    void (*pfnClear)(void* pService) = nullptr;
    void (*pfnDestroy)(void* pService) = nullptr;
};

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
