// CUIC_DlgCargaPartida: lists the saved campaigns, deletes one, and hands the chosen one to the campaign
// loading mode.
#pragma once

#include "frontend/menu/DlgListaPartidas.h"

class IGameMode;
class svcCommonMB;
class svcDatosArranque;
class svcGestorModos;

class CUIC_DlgCargaPartida final : public CUIC_DlgListaPartidas
{
public:
    explicit CUIC_DlgCargaPartida(CProc* pParent);

    /// The save folder, "POS_BANDERA", and the controls 'OCPL', 'OCPB' and 'MBCB'.
    bool Start(const CSBNode& params) override;
    /// Activation fills the list, deactivation empties it; the delete box is hidden either way.
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Names the selected save to the loading mode and switches to it; false with no selection.
    bool Load();

    /// The id under which a successful load is reported to the receiver.
    uint32_t m_uFliIDCarga = 0;

private:
    bool SaveInActTurn() const;
    void AskLoad();

    CUIC* m_pMBBorrar = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
    IGameMode* m_pGameMode = nullptr;
};
