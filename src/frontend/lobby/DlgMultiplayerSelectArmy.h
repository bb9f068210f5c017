// CUIC_DlgMultiplayerSelectArmy: the lobby's army page of a network land battle. It prepares the troop button
// templates of its definition and looks up the player's definition, but offers no purchase: the player may
// only talk and leave the session.
#pragma once

#include "core/strings/StrHandle.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>
#include <vector>

class svcDatosArranque;

class CUIC_DlgMultiplayerSelectArmy final : public CUIC_Dialogo, public CNetListener
{
public:
    struct STemplate
    {
        StrHandle hClave;
        CUIC_BotonTexto::sUICBotonTextoInitParams params;
    };
    enum EFila : uint32_t
    {
        FILA_ARTILLERIA = 0,
        FILA_INFANTERIA = 1,
        FILA_CABALLERIA = 2,
    };

    explicit CUIC_DlgMultiplayerSelectArmy(CProc* pParent);
    ~CUIC_DlgMultiplayerSelectArmy() override;

    /// Fails without the three lists of templates and a placement with X, Y and SX, or with a template that
    /// cannot be read.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    void OnNetMessages(uint8_t uChannel) override;

    const std::vector<STemplate>& GetTemplates(uint32_t uFila) const { return m_Templates[uFila % 3]; }
    uint32_t GetIdxJugador() const { return m_uIdxJugador; }

private:
    svcDatosArranque* m_pDatosArranque = nullptr;
    uint32_t m_uIdxJugador = 0;
    std::array<std::vector<STemplate>, 3> m_Templates;
};
