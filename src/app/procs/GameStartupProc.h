// CGameStartupProc: lives for one start, in which it asks the mode manager for the first game mode.
#pragma once

#include "core/procs/Proc.h"

#include <string>
#include <vector>

class IModeStarter;

class CGameStartupProc final : public CProc
{
public:
    /// Looks the mode manager up while the tree can still find it.
    explicit CGameStartupProc(CProc* pParent);
    ~CGameStartupProc() override;

    /// Starts "START_MODE", or "NET_START_MODE" for a lobby launch, or the demonstration 'DEMO' when the
    /// command line asks for it, then kills itself; true when the mode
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

/// Whether the command line's second word (argument 0 is the program) is "-demo" in any case.
bool HasDemoSwitch(const std::vector<std::string>& args);
