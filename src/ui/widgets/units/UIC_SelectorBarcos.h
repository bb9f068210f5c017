// CUIC_SelectorBarcos: the naval HUD's two rows of ship buttons, one for each ship of the local player's
// side, kept in the order of the ships' battle ids.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_BotonInfoBarco;
class IShipSource;
class StrHandle;
class svcDefBarcos;
class svcEstadoJuego;

class CUIC_SelectorBarcos : public CUIC
{
public:
    struct sUICSelectorBarcosInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 39; }

        int32_t initPos[2] = {0, 0};
        int32_t initPos2[2] = {0, 0};
        uint32_t uMaxBarcos = 0;
        uint32_t uSeparacion = 0;
    };

    explicit CUIC_SelectorBarcos(CProc* pParent);
    ~CUIC_SelectorBarcos() override;

    /// The base keys, "INIT_POS", "INIT_POS2" and "SEPARADOR", each block required.
    static bool ReadParams(const CSBNode& node, sUICSelectorBarcosInitParams& params);
    bool Start(const CSBNode& params) override;
    bool Init(const sUICSelectorBarcosInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Rebuilds every button for the player's side.
    void Populate(uint32_t uIDJugador);
    void AddShip(uint32_t uIDBarco);
    void RemoveShip(uint32_t uIDBarco);
    /// 0 at or past the number of buttons.
    uint32_t GetShipIdAt(uint32_t uIndex) const;
    void PressShip(uint32_t uIDBarco);
    void ReleaseShip(uint32_t uIDBarco);
    void RefreshCondition(uint32_t uIDBarco);
    void SetReload(uint32_t uIDBarco, int32_t iSide, float fFraction);
    void SetSpeed(uint32_t uIDBarco, float fValue);

    CUIC_BotonInfoBarco* FindButton(uint32_t uIDBarco) const;
    const std::vector<CUIC_BotonInfoBarco*>& GetButtons() const { return m_Barcos; }
    uint32_t GetIDJugador() const { return m_uIDJugador; }

private:
    CUIC_BotonInfoBarco* CreateShipButton(uint32_t uIDBarco, const StrHandle& hStyle);
    /// The style prefix ("COUNTRY_SHIP") of a campaign ship; none when unknown.
    StrHandle StylePrefix(uint32_t uIDCampana) const;
    void Insert(CUIC_BotonInfoBarco* pButton);
    void LayoutButtons(int32_t iWidth);
    void LayoutButtons();

    int32_t m_initPos[2] = {0, 0};
    int32_t m_initPos2[2] = {0, 0};
    uint32_t m_uMaxBarcos = 0;
    uint32_t m_uSeparacion = 0;
    std::vector<CUIC_BotonInfoBarco*> m_Barcos; ///< not owned: they die with the node
    uint32_t m_uIDJugador = 0;
    TServiceLink<svcDefBarcos> m_DefBarcos;
    TServiceLink<svcEstadoJuego> m_EstadoJuego;
    TServiceLink<IShipSource> m_GestorBarcos;
};
