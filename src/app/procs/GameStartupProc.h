// CGameStartupProc: lives for one start, in which it asks the mode manager for the first game mode.
#pragma once

#include "core/procs/Proc.h"

class IModeStarter;

class CGameStartupProc final : public CProc
{
public:
    /// Looks the mode manager up while the tree can still find it.
    explicit CGameStartupProc(CProc* pParent);
    ~CGameStartupProc() override;

    /// Starts "START_MODE", or "NET_START_MODE" for a lobby launch, then kills itself; true when the mode
    /// manager started the mode.
    bool Start(const CSBNode& params) override;
    void Stop() override;

private:
    IModeStarter* m_pModes = nullptr;
    bool m_bHoldsTree = false; ///< a system registry reference kept beside the mode manager
    bool m_bStarted = false;
};

/// Whether a network lobby launched the program; the network library's answer, false without it.
bool IsLobbyLaunched();
