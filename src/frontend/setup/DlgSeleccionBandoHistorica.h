// CUIC_DlgSeleccionBandoHistorica: the sides of a historical battle loaded from its map file into the
// start-up data, with the battle's title and text, the flags of each side, the own side's units, the
// participants, the side swap and the start.
#pragma once

#include "app/services/DatosArranque.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <memory>
#include <string>
#include <vector>

class CIconVisorMatrizObj;
class CUIC_Text;
class svcCommonMB;
class svcDefBarcos;
class svcDefJugadores;
class svcDefPaises;
class svcDefProvincias;
class svcDefTropas;
class svcIdxDefsConverter;
class svcLanzadorPartidaRapida;

class CUIC_DlgSeleccionBandoHistorica : public CUIC_Dialogo, public CNetListener
{
public:
    static constexpr uint32_t kMaxIconosTierra = 27;
    static constexpr uint32_t kMaxIconosMar = 6;
    /// Channel 1 subtypes of the network setting: the host's start, a newcomer's question, a player's side
    /// (0 attacker, 1 defender) and readiness.
    static constexpr uint8_t SUB_EMPEZAR = 3;
    static constexpr uint8_t SUB_PREGUNTA = 5;
    static constexpr uint8_t SUB_BANDO = 6;
    static constexpr uint8_t SUB_LISTO = 8;

    struct SBanderaPais
    {
        uint32_t uIdxPais = 0;
        int32_t iU = 0;
        int32_t iV = 0;
        int32_t iSX = 0;
        int32_t iSY = 0;
        StrHandle hFile;
    };
    struct SIconoBarco
    {
        CUIC_Bitmap::sUICBitmapInitParams params;
        uint32_t uIdxPais = 0;
        StrHandle hFile;
        uint32_t uTipoBarco = 0; ///< the ship definitions' class: 0 ship of the line, 1 frigate, 2 corvette
    };
    struct SParticipante
    {
        int32_t iTipo = 0; ///< -1 computer, 0 human
        uint32_t uIDJugador = 0;
        int32_t iBando = 0; ///< 1 attacker, 0 defender
        uint8_t bListo = 0;
    };

    explicit CUIC_DlgSeleccionBandoHistorica(CProc* pParent);
    ~CUIC_DlgSeleccionBandoHistorica() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    /// The network setting's messages; single-player dialogs never subscribe.
    void OnNetMessages(uint8_t uChannel) override;

    /// The participant's side (1 attacker, 0 defender); an unknown id is appended as a human not ready.
    void SetParticipantSide(uint32_t uIDJugador, int32_t iBando);
    /// The participant's readiness; an unknown id is ignored.
    void SetParticipantReady(uint32_t uIDJugador, bool bListo);
    /// The host's start is resumed only over the network, on the host, with everybody ready and both sides
    /// manned.
    void UpdateStartButton();

    int32_t GetBandoLocal() const { return iBandoLocal; }
    uint32_t GetUbicacion() const { return uUbicacion; }
    const std::vector<SParticipante>& GetParticipantes() const { return m_Participantes; }
    const std::vector<SBanderaPais>& GetTablaBanderas() const { return m_TablaBanderas; }
    const std::vector<SIconoBarco>& GetTablaIconosBarcos() const { return m_TablaIconosBarcos; }
    const std::vector<CUIC_Bitmap*>& GetFlags() const { return m_Banderas; }
    const std::vector<CUIC_Text*>& GetParticipantTexts() const { return m_TextosParticipantes; }
    const std::vector<std::unique_ptr<CIconVisorMatrizObj>>& GetUnitIcons() const { return m_Iconos; }
    CUIC_Bitmap* GetPicture() const { return m_pMapa; }

private:
    void LoadSides();
    void LoadNations(bool bAtacantes);
    void ShowTitle();
    void ShowOwnUnits();
    void ClearOwnUnits();
    void BuildParticipants();
    void ShowParticipants();
    void ClearParticipants();
    void ClearFlags();
    void ChooseSide(int32_t iBando);
    void StartBattle();
    /// What the chosen battle lacks to be fought (its map, a side's units, its battlefield), or empty.
    std::string MissingFromBattle() const;
    void TakeCopies();
    CIconVisorMatrizObj* MakeShipIcon(uint32_t uIdxDefBarco, CUIC* pOwner) const;
    CIconVisorMatrizObj* MakeTroopIcon(uint32_t uIdxDefTropa, CUIC* pOwner) const;
    CUIC_Bitmap* MakeBitmap(const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId);
    void KillControl(CUIC* pControl);
    svcDatosArranque::TConfigArmy& LocalArmy() const;
    svcDatosArranque::TConfigArmy& OtherArmy() const;
    svcDatosArranque::TConfigNavy& LocalNavy() const;
    svcDatosArranque::TConfigNavy& OtherNavy() const;
    CNetPeer* Peer() const;
    void OnNetMessage(const CNetPeer& peer, uint8_t uChannel, const SNetMessage& msg);
    std::vector<SParticipante>::iterator FindParticipant(uint32_t uIDJugador);
    /// The local player's readiness as the messages that came back set it; false before any.
    bool IsLocalReady();
    void SendToAll(uint8_t uSubtipo, const uint8_t* pDatos, uint32_t uLongitud);
    void SendSide();
    void SendReady(bool bListo);
    void RefreshParticipants();
    void ListenToSession(bool bEscuchar);
    void Cancel();
    void ShowError();

    // Single-player: 1; network: 0.
    uint32_t bUnJugador = 1;
    uint32_t uProvincia = 0;
    uint32_t uUbicacion = 0;
    int32_t iBandoLocal = 1;
    float fBaseU = 0.0f;
    float fBaseV = 0.0f;
    svcDatosArranque::TConfigArmy m_EjercitoAtacante;
    svcDatosArranque::TConfigArmy m_EjercitoDefensor;
    svcDatosArranque::TConfigNavy m_ArmadaAtacante;
    svcDatosArranque::TConfigNavy m_ArmadaDefensora;
    std::vector<SBanderaPais> m_TablaBanderas;
    std::vector<SIconoBarco> m_TablaIconosBarcos;
    std::vector<SParticipante> m_Participantes;
    std::vector<CUIC_Bitmap*> m_Banderas;
    std::vector<std::unique_ptr<CIconVisorMatrizObj>> m_Iconos;
    std::vector<CUIC_Text*> m_TextosParticipantes;
    std::vector<CUIC_Bitmap*> m_MarcasListo;
    CUIC_Bitmap* m_pMapa = nullptr;
    StrHandle m_hBitmapReady;
    CUIC_Bitmap::sUICBitmapInitParams m_ImgMinimapa;
    StrHandle m_hRutaMinimapas;
    bool bConexionPerdida = false;
    bool bMensajeError = false;

    const svcDefTropas* m_pDefTropas = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    const svcDefProvincias* m_pDefProvincias = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
};
