// CAIJugadoresLogicaNavalBaseProc: the course and outcome of a naval battle. It makes both naval players from
// the battle's campaign players, checks at intervals whether a fleet is out of action, settles captures,
// tells both players the winner, writes every ship's fate back into the campaign, fills the statistics and
// leaves the mode. The naval players reach it through IBatallaNaval.
#pragma once

#include "core/procs/Proc.h"
#include "naval/mode/BatallaNaval.h"

#include <cstdint>
#include <memory>

class CAIJugadorNavalBase;
class CBattlePause;
class CNavalOrderCheck;
class CCamaraVigiaNaval;
class CNetCommandStore;
class IGameMode;
class svcCombateNaval;
class svcDatosArranque;
class svcEstadoJuego;
class svcGestorBarcos;
class svcGestorEstadisticasNaval;
class svcGestorModos;
class svcMapaNaval;

class CAIJugadoresLogicaNavalBaseProc final : public CProc, public IBatallaNaval
{
public:
    static constexpr const char* kFactoryKey = "NAVAL_MODEL_PLAYERS_AI_BASE_PROC";
    enum EState : int32_t
    {
        kIdle = 0,
        kRunning = 1,
        kDecided = 2,
        kWithdrawal = 3,
        kClosing = 4,
        kWaiting = 6,
    };
    /// Steps waited between end checks, after an end before finishing, and after closing before leaving.
    static constexpr uint32_t kPasosComprobacion = 50;
    static constexpr uint32_t kPasosDecidida = 160;
    static constexpr uint32_t kPasosCierre = 4;

    struct sStateInfo
    {
        int32_t state = kIdle;
        uint32_t uRunCount = 0;
    };

    explicit CAIJugadoresLogicaNavalBaseProc(CProc* pParent);
    ~CAIJugadoresLogicaNavalBaseProc() override;

    /// Fails when either naval player cannot be made or initialised.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    void BeginBattle() override;
    void Withdraw(uint32_t uIDJugador) override;
    void CloseBattle() override;
    /// Refused in a network battle.
    void SwapPlayers() override;
    uint32_t GetAttackerID() const override;
    uint32_t GetDefenderID() const override;
    StrHandle GetNombreEscenario() const override { return m_hNombreEscenario; }
    int32_t GetAttackerSide() const override;
    /// Still true once the players are told the winner (the state then waits).
    bool EndedByWithdrawal() const override { return m_bRetirada; }

    const sStateInfo& GetState() const { return m_State; }
    /// With no local human the camera follows the fighting unless told not to (a tool framing the sea itself).
    void SetSeguirCombate(bool bSeguir) { m_bSeguirCombate = bSeguir; }
    CAIJugadorNavalBase* GetAtacante() const { return m_JugadorAIAtaque; }
    CAIJugadorNavalBase* GetDefensor() const { return m_JugadorAIDefensa; }

private:
    CAIJugadorNavalBase* CrearJugador(uint32_t uIDJugador, const CSBNode& params);
    /// The battle's code after a look at both fleets; true when a player has lost, with whether the
    /// loser is not the local human.
    bool ComprobarFin(bool& bPlayerWin);
    int32_t Codigo() const;
    void EnviarFin();
    void Terminar();
    void Cerrar();
    bool EnRed() const;

    CAIJugadorNavalBase* m_JugadorAIAtaque = nullptr;
    CAIJugadorNavalBase* m_JugadorAIDefensa = nullptr;
    StrHandle m_hNombreEscenario;
    sStateInfo m_State;
    bool m_bRetirada = false;
    /// Neither player is the local human: nobody will begin the battle, so the first step does.
    bool m_bSinHumano = false;
    /// Neither player is the local human: a watcher's camera follows the fighting.
    std::unique_ptr<CCamaraVigiaNaval> m_pVigia;
    bool m_bSeguirCombate = true;

    IGameMode* m_pModo = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcCombateNaval* m_pCombate = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    svcGestorBarcos* m_pBarcos = nullptr;
    svcGestorEstadisticasNaval* m_pEstadisticas = nullptr;
    svcMapaNaval* m_pMapa = nullptr;
    CNetCommandStore* m_pStore = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    CBattlePause* m_pPause = nullptr;
    /// The host's check of ship orders while the battle runs.
    std::unique_ptr<CNavalOrderCheck> m_pOrderCheck;
};

/// Registers the players proc under its factory key.
void RegisterJugadoresNavalCreator();
