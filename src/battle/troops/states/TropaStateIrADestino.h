// The battalion marching to a point or after another battalion: it drives the troop engine leg by leg along
// the queued waypoints, keeps the march sound going, lowers its ranges while on the move, spends stamina
// running, falls back to column where its formation does not fit and takes its final formation and heading.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateParams.h"

#include <cstdint>

class CTropaBase;

namespace game
{
class CMotor;
}

class TropaState_IrADestino final : public ITropaState
{
public:
    using sDatosIrADestino = ::sDatosIrADestino;

    /// The march sound.
    struct sSonidoAndar
    {
        uint32_t m_IDSonido = 0;
        int32_t m_Audio = -1;              ///< the audio-set entry playing
        uint32_t m_TerrenoLastAndar = 0;   ///< terrain flags when it was chosen
        bool m_LanzarSonidoZapatos = true; ///< the first-step sound at the next leg
    };

    /// Phases.
    enum ESubCase : int32_t
    {
        kInicioTramo = 0,
        kMarchando = 1,
        kFormacionFinal = 3,
        kFormandoFinal = 4,
    };

    /// Audio-set entries.
    static constexpr uint32_t kSonidoPrimerPaso = 0;
    static constexpr uint32_t kSonidoMarcha = 1;
    static constexpr uint32_t kSonidoCorrer = 3;
    static constexpr uint32_t kSonidoCargaMelee = 5;

    explicit TropaState_IrADestino(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateIrADestino; }
    int32_t GetAction() const override { return kTropaIrADestino; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    /// A new destination while running (melee and charge states).
    void RetargetTo(const TVector2& point);
    /// The move action, for the engine and every soldier in his go-to state.
    void SetMoveAction(int32_t code);
    /// Sets the finish code; an artillery battalion told to unlimber on arrival unlimbers instead, which
    /// replaces this state: false then, and nothing of it may be touched afterwards.
    bool Finish(int32_t code);
    /// The troop AI switched running; off reconsiders the march sound.
    void OnRunningChanged(bool running);

    game::TPosMundo m_PuntoDestino{};
    game::TPosMundo m_PuntoDestinoSinCorregir{};
    int32_t m_TipoFormacionFinal = 0;
    float m_DistanciaFormarAlFinal = 0.0f;
    bool m_OrientarAlFinal = false;
    float m_OrientacionFinal = 0.0f;
    float m_VelMovimiento = 0.0f;
    int32_t m_TargetUpdateTickCount = 0;
    game::TPosMundo m_PosInicial{};
    CTropaBase* m_TropaTarget = nullptr;
    CTropaBase* m_tropa = nullptr;
    int32_t m_Accion = 2;
    bool m_ComienzoRapido = false;
    bool m_EsperandoParaCorrer = false;
    int32_t m_EsperandoParaFormar = 0;
    bool m_CalcNuevaPos = false;
    bool m_RunningSmokeEnabled = false;
    int32_t m_RunningSmokeTicksCounter = 0;
    bool m_bAnclarOnFinish = false;
    sSonidoAndar m_SonidoAndar;
    bool m_SolapeComprobado = false;
    sDatosIrADestino m_DatosIniciales;
    int32_t m_SubCase = kInicioTramo;

private:
    game::CMotor* Engine() const;
    int32_t EngineOrder() const;
    int32_t EngineState() const;
    /// The point placed on the navigation map for the mask; with its own sector only.
    game::TPosMundo Placed(const TVector2& point, uint32_t mask) const;
    game::TPosMundo WithSector(const TVector2& point) const;
    /// Gives the engine the leg's configuration and its route order.
    void StartLeg();
    /// The engine's order keeps no speed of its own.
    void DropSpeedOverride();
    // Each answers false when the state was replaced.
    bool UpdateLegStart();
    bool UpdateMarching();
    bool ArrivalStep();
    void IssueFinalFormation();
    void NextWaypoint();
    bool WithinFinalDistance() const;
    void CheckOverlap();
    void LowerRanges();
    void SwitchRunning(bool on);
    void ReconsiderRunning();
    void ReconsiderMarchSound();
    bool HasTerrainVariant(uint32_t entry) const;
    void RefreshMarchSound(bool force);
    void StopMarchSound();
    void SpendStamina();
    void FormationFallback();
    void FollowTarget();
    bool SoldiersArrived() const;
};
