// CDefaultGameModeBaseProc: the root proc of every game mode; it publishes the mode interface and creates
// the mode's own procs from a start-up file.
#pragma once

#include "app/procs/GameMode.h"
#include "core/procs/Proc.h"

#include <cstdint>

class svcGestorModos;

class CDefaultGameModeBaseProc final : public CProc, public IGameMode
{
public:
    /// Finds the mode manager and attaches its own mode interface to its node.
    explicit CDefaultGameModeBaseProc(CProc* pParent);
    ~CDefaultGameModeBaseProc() override;

    /// Reads the mode code ("ID") and creates the procs of the "STARTUP" file below itself.
    bool Start(const CSBNode& params) override;
    /// Once started: the mode manager forgets this mode.
    void Stop() override;

    CProc* GetProc() override { return this; }
    uint32_t GetModeCode() const override { return m_uModeID; }
    void StopOwnMode() override;

private:
    svcGestorModos* m_pGestorModos = nullptr;
    bool m_bStarted = false;
    uint32_t m_uModeID = 0;
};
