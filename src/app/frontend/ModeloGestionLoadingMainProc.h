// CModeloGestionLoadingMainProc: the main proc of the campaign loading mode, which loads a saved campaign
// when one is named and then hands over to the next mode.
#pragma once

#include "core/procs/Proc.h"

class IGameMode;
class svcDatosArranque;
class svcGestorModos;

class CModeloGestionLoadingMainProc final : public CProc
{
public:
    /// Finds the mode manager, the start-up data and the mode's interface.
    explicit CModeloGestionLoadingMainProc(CProc* pParent);
    ~CModeloGestionLoadingMainProc() override;

    /// Loads the interface definitions of "UI_DEFS" and marks the loading request as being shown.
    bool Start(const CSBNode& params) override;
    /// The first step requests the switch to the mode the loading request names.
    void Update() override;
    void Stop() override;

private:
    svcGestorModos* m_pGestorModos = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    IGameMode* m_pGameMode = nullptr;
    bool m_bStarted = false;
    bool m_bDone = false;
};
