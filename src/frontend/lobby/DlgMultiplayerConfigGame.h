// CUIC_DlgMultiplayerConfigGame: the lobby page on which the host of a network game chooses the kind of battle,
// its province, the credits and the victory condition; every other player's page follows the host's choices
// read-only. The host's start makes every peer write the set-up for the battle and move on to the sides.
#pragma once

#include "core/strings/StrHandle.h"
#include "frontend/lobby/LobbyDropLog.h"
#include "frontend/lobby/LobbyPage.h"

#include <array>
#include <cstdint>
#include <vector>

class svcDatosArranque;
class svcDefPaises;
class svcDefProvincias;
class svcIdxDefsConverter;

class CUIC_DlgMultiplayerConfigGame final : public CLobbyPage
{
public:
    /// Channel-1 subtypes of the page.
    enum ESubtipo : uint8_t
    {
        SUB_CONFIG = 2,
        SUB_INICIO = 3,
    };
    enum ETipo : uint32_t
    {
        TIPO_TIERRA = 0,
        TIPO_NAVAL = 1,
        TIPO_HISTORICA = 2,
    };
    static constexpr std::array<uint32_t, 3> kCreditos = {20000, 30000, 50000};
    static constexpr uint32_t kTamConfig = 16;

    /// One line of the province list: the owner country and the province.
    struct SEntradaEscenario
    {
        uint32_t uIdxPais = 0;
        uint32_t uIdxProvincia = 0;
    };

    explicit CUIC_DlgMultiplayerConfigGame(CProc* pParent);
    ~CUIC_DlgMultiplayerConfigGame() override;

    void Update() override;
    void Resume() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// The host sends the kind, credits, line and victory to every player.
    void SendConfig();

    uint32_t GetTipo() const { return m_uTipo; }
    uint32_t GetIdxCreditos() const { return m_uIdxCreditos; }
    bool IsVictoriaTotal() const { return m_bVictoriaTotal; }
    const std::vector<SEntradaEscenario>& GetEntradas() const { return m_Entradas; }
    bool IsInicioRecibido() const { return m_bInicioRecibido != 0; }
    /// The battlefield picture; null when the province has none.
    const CUIC_Bitmap* GetMapa() const { return m_pMapa; }

private:
    struct SLinea
    {
        StrHandle hNombre;
        SEntradaEscenario entrada;
    };

    void ResetState() override;
    void OnNetMessages(uint8_t uChannel) override;
    /// A player's page takes the host's settings; false (and nothing changed) for a malformed message.
    bool ApplyConfig(const SNetMessage& msg);
    void WriteStart();
    /// The lines of a kind of battle, in list order.
    std::vector<SLinea> Lineas(uint32_t uTipo) const;
    void FillList();
    void SetTipo(uint32_t uTipo);
    void ShowKind();
    void ShowObjectives();
    void ShowCredits();
    void ShowVictory();
    void ShowPicture();
    void SetUpControls(bool bHost);
    int32_t SelectedLine() const;
    bool IsHostPage() const;

    uint32_t m_uTipo = TIPO_TIERRA;
    uint32_t m_uIdxCreditos = 0;
    bool m_bVictoriaTotal = true;
    std::vector<SEntradaEscenario> m_Entradas;
    uint8_t m_bInicioRecibido = 0;
    uint8_t m_bEscuchando = 1;
    CLobbyDropLog m_FueraDeOrden{"the game configuration page"};
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcDefProvincias* m_pDefProvincias = nullptr;
    svcDefPaises* m_pDefPaises = nullptr;
    svcIdxDefsConverter* m_pConverter = nullptr;
};
