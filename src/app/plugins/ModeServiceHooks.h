// The slots of the services of other subsystems that the game-mode base proc holds for every mode, and the
// routines their libraries register in the plug-ins; a service that nobody registered is absent.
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
