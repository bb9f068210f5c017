// CGameBaseProc: the game root, which creates the control interfaces and the start-up procs under them.
#pragma once

#include "core/procs/Proc.h"

class CGameBaseProc final : public CProc
{
public:
    explicit CGameBaseProc(CProc* pParent);
    ~CGameBaseProc() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;

    CProc* GetControlInterfaces() const { return m_pCI; }
    bool IsStarted() const { return m_bStarted; }

private:
    void Release();

    bool m_bStarted = false;
    CProc* m_pCI = nullptr; ///< the control-interface service proc, null without one
};
