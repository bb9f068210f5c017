// CLogicaGestionStartupProc: creates the procs of its start list beside itself, under its parent.
#pragma once

#include "core/procs/Proc.h"

class CLogicaGestionStartupProc final : public CProc
{
public:
    explicit CLogicaGestionStartupProc(CProc* pParent) : CProc(pParent) {}

    /// True, with or without a start list; the list is created once.
    bool Start(const CSBNode& params) override;
    void Stop() override { m_bStarted = false; }
    void Update() override {}

private:
    bool m_bStarted = false;
};

/// Registers the campaign mode's procs with the object factory.
void RegisterCampaignTurnProcCreators();
