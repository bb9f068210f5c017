// CUIC_DlgSeleccionPartidaLAN: the page that lists the network games on the local network, refreshed every
// 30 seconds, and joins the chosen one with the player name and password kept in the start-up data.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <vector>

class svcDatosArranque;

class CUIC_DlgSeleccionPartidaLAN final : public CUIC_Dialogo
{
public:
    static constexpr uint32_t kRefrescoMs = 30000;

    struct sSesion
    {
        int32_t m_iClave = 0;      ///< key of the list line
        int32_t m_iNumSesion = -1; ///< index in the peer's session list; -1 for none
        StrHandle m_hstrNombre;
    };

    explicit CUIC_DlgSeleccionPartidaLAN(CProc* pParent);

    void Update() override;
    void Resume() override {}
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const std::vector<sSesion>& GetSesiones() const { return m_Sesiones; }
    const sSesion& GetSesionSel() const { return m_SesionSel; }

private:
    void Refresh();
    /// The join button: a player name and a chosen line.
    void UpdateJoinButton();
    bool IsErrorShowing() const;
    void EnableBoxes(bool bEnable);

    std::vector<sSesion> m_Sesiones;
    sSesion m_SesionSel;
    uint32_t m_dwLastUpdate = 0;
    svcDatosArranque* m_pDatosArranque = nullptr;
};
