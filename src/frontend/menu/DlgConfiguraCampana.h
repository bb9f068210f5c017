// CUIC_DlgConfiguraCampana: the new campaign's set-up page: the victory objective, the difficulty and the two
// helps, kept in the start-up data; it also opens the load dialog it owns.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

class CEstadoJuego;
class CUIC_DlgCargaPartida;
class svcDatosArranque;

class CUIC_DlgConfiguraCampana final : public CUIC_Dialogo
{
public:
    static constexpr const char* kDefsCarga = "Game/UI/MainMenu/UIDefs_CargaPartida.sb";

    explicit CUIC_DlgConfiguraCampana(CProc* pParent);

    /// The dialog, then the load dialog from its definition file; every step must succeed.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// Activation clears the tutorial choice and shows the stored campaign set-up.
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    CUIC_DlgCargaPartida* GetCargaPartida() const { return m_pCargaPartida; }

private:
    void ShowVictoria();

    CUIC_DlgCargaPartida* m_pCargaPartida = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    CEstadoJuego* m_pEstadoJuego = nullptr;
};
