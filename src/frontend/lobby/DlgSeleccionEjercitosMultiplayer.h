// CUIC_DlgSeleccionEjercitosMultiplayer: the lobby page on which the players of a network game split into
// defenders and attackers, choose their side's empire and declare readiness. Requests go to the host, which
// relays each to every player with the sender's id; the page applies relays from the host only, and when
// everybody is ready on two manned sides it passes on a release of 'GOCE' for the menu to go on.
#pragma once

#include "frontend/lobby/EjercitosRed.h"
#include "frontend/lobby/LobbyDropLog.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CIconVisorMatrizObj;
class CUIC_VisorMatrizCtrls;
class svcDatosArranque;
class svcDefJugadores;
class svcIdxDefsConverter;

class CUIC_DlgSeleccionEjercitosMultiplayer final : public CUIC_Dialogo
{
public:
    enum EAccion : uint8_t
    {
        ACC_LISTO = 1,
        ACC_BANDO = 2,
        ACC_IMPERIO = 3,
        ACC_PIDE_LISTO = 4,
        ACC_PIDE_BANDO = 5,
        ACC_PIDE_IMPERIO = 6,
    };
    static constexpr uint8_t kSubtipo = 4;
    static constexpr uint32_t kTamMensaje = 10;
    /// How long the lost connection is said before the page leaves.
    static constexpr int32_t kAvisoConexionMs = 1000;

    explicit CUIC_DlgSeleccionEjercitosMultiplayer(CProc* pParent);
    ~CUIC_DlgSeleccionEjercitosMultiplayer() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const CEjercitosRed& GetEjercitos() const { return m_Ejercitos; }
    /// The side's state column (0) or players column (1); null before the start.
    const CUIC_VisorMatrizCtrls* GetColumna(bool bAtacante, uint32_t uCual) const;

private:
    class CListener final : public CNetListener
    {
    public:
        explicit CListener(CUIC_DlgSeleccionEjercitosMultiplayer& page) : m_Page(page) {}
        void OnNetMessages(uint8_t uChannel) override { m_Page.OnNetMessages(uChannel); }

    private:
        CUIC_DlgSeleccionEjercitosMultiplayer& m_Page;
    };

    struct SVisor
    {
        CUIC_VisorMatrizCtrls* pMatrizEstado = nullptr;
        CUIC_VisorMatrizCtrls* pMatrizJugadores = nullptr;
    };

    void OnNetMessages(uint8_t uChannel);
    /// False for a readiness that came out of order, of a player on no side.
    bool Apply(CNetPeer& peer, uint8_t uAccion, uint32_t uJugador, uint32_t uImperio, bool bAtacante);
    void Request(uint8_t uAccion, uint32_t uImperio, bool bAtacante);
    void EnterPage();
    void CleanUp();
    void LeaveSession();
    void Exit();
    /// Both sides' columns show the players, their flags and their readiness again.
    void ShowSides();
    void ClearCells();
    void WriteLocalPlayer(const CEjercitosRed::SJugador& jugador);
    void ShowBox(const char* pszKey);
    CNetPeer* Peer() const;

    CListener m_Listener{*this};
    CLobbyDropLog m_FueraDeOrden{"the readiness page"};
    CEjercitosRed m_Ejercitos;
    uint32_t m_uIDImperioPulsado = 0;
    bool m_bExitMenu = false;
    bool m_bConexionPerdida = false;
    int32_t m_iSalidaMs = 0;
    std::array<SVisor, 2> m_Visores{}; ///< defenders, attackers
    std::array<CUIC_Bitmap::sUICBitmapInitParams, CEjercitosRed::kImperios> m_BmapsImperio{};
    std::array<CUIC_Bitmap::sUICBitmapInitParams, 2> m_BmapsEstados{}; ///< not ready, ready
    CUIC_Text::sUICTextInitParams m_Texts{};
    std::vector<std::unique_ptr<CIconVisorMatrizObj>> m_Celdas;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcDefJugadores* m_pDefJugadores = nullptr;
    svcIdxDefsConverter* m_pConverter = nullptr;
};
