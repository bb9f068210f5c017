// CAIJugadoresBatallaBaseProc: the referee of a land battle. It creates one battle player per side and the
// battle AI of computer-controlled sides, checks victory each step once the battle has started, lets the
// winners celebrate, writes the outcome back into the campaign state and leaves the mode.
#pragma once

#include "battle/mode/referee/BattleFlow.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/mode/referee/EsperaColocacionRed.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <functional>
#include <string>

class CAIJugadorBase;
class CBattlePause;
class CBattleWatcher;
class CNetCommandStore;
class CSBNode;
class IGameMode;
class svcDatosArranque;
class svcEstadoJuego;
class svcGestorEstadisticas;
class svcGestorModos;
class svcModeloCombate;
namespace game
{
class CAI_Player;
class ICombatWorld;
class svcEscenario;
} // namespace game

class CAIJugadoresBatallaBaseProc final : public CProc, public IBattleFlow
{
public:
    static constexpr const char* kFactoryKey = "AI_JUGADORES_BATALLA_BASE_PROC";

    /// Values of m_CheckState.
    enum ECheckState : int32_t
    {
        kInactivo = 0,
        kComprobandoVictoria = 1,
        kFinPorRetirada = 2,
        kSaliendo = 3,
        kVolviendoAlMenu = 4,
    };

    /// What the referee does to the troops and the sound; the defaults act on the battle's own.
    struct SHooks
    {
        /// Halts the side's troops and lets their soldiers celebrate.
        std::function<void(uint32_t side)> celebrate;
        std::function<void()> stopArtilleryFire;
        std::function<void(const StrHandle& hSound)> playSound;
        /// Stops the battle's ambience and every playing sound.
        std::function<void()> stopSounds;
        /// Leaves the mode for the one to enter: at once, or through the deferred switch.
        std::function<void(uint32_t uLeave, uint32_t uEnter, bool bAtOnce)> switchMode;
    };

    explicit CAIJugadoresBatallaBaseProc(CProc* pParent);
    ~CAIJugadoresBatallaBaseProc() override;

    /// "NOMBRE_UI_BATALLA" (required), "JUGADORES" (handed to every player) and "ACTIVAR_IA".
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;

    // IBattleFlow.
    void StartBattle() override;
    void Retreat(uint32_t uIDJugador) override;
    void EndBattle() override;
    void SwapSides() override;
    void CreateMissingAI() override;
    void StopAI() override;

    /// Replaces the hooks that are set in the argument.
    void SetHooks(const SHooks& hooks);
    /// The troops the referee reads; null reads the combat model's world.
    void SetTroops(const game::ICombatWorld* pTropas) { m_pTropas = pTropas; }

    game::svcCondicionesVictoria& GetCondicionesVictoria() { return m_svcCondicionesVictoria; }
    const svcDatosComunesJugadoresBatalla& GetDatosComunes() const
    {
        return m_svcDatosComunesJugadoresBatalla;
    }
    CAIJugadorBase* GetAtacante() const { return m_pAIJugAtacante; }
    CAIJugadorBase* GetDefensor() const { return m_pAIJugDefensor; }
    game::CAI_Player* GetAIAtacante() const { return m_AIAtacante; }
    /// The watcher of a battle nobody here plays, in a window; null otherwise.
    CBattleWatcher* GetWatcher() const { return m_pEspectador; }
    game::CAI_Player* GetAIDefensor() const { return m_AIDefensor; }
    int32_t GetCheckState() const { return m_CheckState; }
    uint32_t GetTicksToVictoryCheck() const { return m_uTicksToVictoryCheck; }

    /// The cheer's sound for that many living soldiers of a winner of that nation key.
    static StrHandle CheerSound(int32_t iSoldados, const StrHandle& hNacion);

private:
    bool CreatePlayers(const CSBNode& jugadores);
    void ActivateAI();
    /// The watcher's screen and camera of a battle nobody here plays.
    void OpenSpectator();
    game::CAI_Player* CreateAI(uint32_t side, const CAIJugadorBase* pJugador);
    void CheckVictory();
    void Celebrate(const CAIJugadorBase& ganador);
    void EndForWinner(CAIJugadorBase* pGanador);
    /// Each side's losses, for the log of the battle's end.
    void LogLosses() const;
    void LeaveBattle();
    void WriteBack();
    uint32_t CurrentMode() const;
    const game::ICombatWorld& Troops() const;
    bool IsNetworkBattle() const;
    bool IsQuickBattle() const;
    bool HasLocalHuman() const;

    svcDatosComunesJugadoresBatalla m_svcDatosComunesJugadoresBatalla;
    game::svcCondicionesVictoria m_svcCondicionesVictoria;
    IGameMode* m_pModo = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcGestorModos* m_pGestorModos = nullptr;
    svcGestorEstadisticas* m_pEstadisticas = nullptr;
    CNetCommandStore* m_pNetCommandStore = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcModeloCombate* m_pModeloCombate = nullptr;
    game::svcEscenario* m_pEscenario = nullptr;
    const CBattlePause* m_pPausa = nullptr;
    const game::ICombatWorld* m_pTropas = nullptr;
    SHooks m_Hooks;
    bool m_bStarted = false;
    int32_t m_CheckState = kInactivo;
    uint32_t m_uRunCount = 0;
    CAIJugadorBase* m_pAIJugAtacante = nullptr;
    CAIJugadorBase* m_pAIJugDefensor = nullptr;
    game::CAI_Player* m_AIAtacante = nullptr;
    game::CAI_Player* m_AIDefensor = nullptr;
    uint32_t m_uTicksToVictoryCheck = 0;
    /// Why the battle ended, for the log: "time limit", "side 1 destroyed", "retreat of side 0".
    std::string m_sMotivoFin;
    /// A battle without a local human has nobody to start it or to close its result: the referee does both.
    bool m_bSinHumano = false;
    bool m_bArrancadaSinHumano = false;
    /// In a network battle the start without a human waits for the host's placement answer.
    CEsperaColocacionRed m_EsperaRed;
    /// Whoever watches a battle nobody plays, in a window; a child proc, null headless.
    CBattleWatcher* m_pEspectador = nullptr;
};

/// Registers the players proc and the computer and network players under their keys.
void RegisterBattleRefereeCreators();
