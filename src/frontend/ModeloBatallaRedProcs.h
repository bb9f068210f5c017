// The network battle modes: their start-up procs load the front-end resources and create the main proc,
// which replaces the mode by the land or naval battle and tells the host this machine is ready.
#pragma once

#include "core/procs/Proc.h"
#include "core/sb/SBNode.h"

#include <cstdint>

class IGameMode;
class svcDatosArranque;
class svcGestorModos;

/// Cursors, interface definitions and texts of a network battle, then the procs of "START_PROCS" beside
/// itself; false when "CURSORES" or "UI_DEFS" is missing or cannot be loaded.
class CModeloBatallaRedStartupProc final : public CProc
{
public:
    explicit CModeloBatallaRedStartupProc(CProc* pParent) : CProc(pParent) {}
    bool Start(const CSBNode& params) override;
};

class CModeloBatallaRedNavalStartupProc final : public CProc
{
public:
    explicit CModeloBatallaRedNavalStartupProc(CProc* pParent) : CProc(pParent) {}
    bool Start(const CSBNode& params) override;
};

/// Lives for one step: stops its mode, starts the battle mode and, in a network game, sends the lockstep
/// the ready byte, the first army's (fleet's) attacking flag of the network set-up.
class CModeloBatallaRedMainProcBase : public CProc
{
public:
    CModeloBatallaRedMainProcBase(CProc* pParent, uint32_t uBattleMode, bool bNaval);
    ~CModeloBatallaRedMainProcBase() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

private:
    /// Gives the players of the session their sides, this machine's player its own.
    static void FixSides(uint32_t uPropio);
    svcGestorModos* m_pGestorModos = nullptr;
    IGameMode* m_pGameMode = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    CSBNode m_Params; ///< a copy of the parameters, kept while started
    uint32_t m_uBattleMode;
    bool m_bNaval;
    bool m_bStarted = false;
};

/// "MODELO_BATALLA_RED_MAIN_PROC": to the land battle 'BATL'.
class CModeloBatallaRedMainProc final : public CModeloBatallaRedMainProcBase
{
public:
    explicit CModeloBatallaRedMainProc(CProc* pParent);
};

/// "MODELO_BATALLA_RED_NAVAL_MAIN_PROC": to the naval battle 'NBAT'.
class CModeloBatallaRedNavalMainProc final : public CModeloBatallaRedMainProcBase
{
public:
    explicit CModeloBatallaRedNavalMainProc(CProc* pParent);
};

/// The four keys of the network battle procs.
void RegisterModeloBatallaRedProcs();
