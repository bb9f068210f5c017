// game::CCriatura: an ambient animal on the battlefield: a proc that owns its record, its creature movement
// engine, its animated model and its state machine, and a message receiver named "Crt" and a number.
#pragma once

#include "battle/mode/scenario/DatosCriatura.h"
#include "core/messaging/MsgQueueReceiver.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>

namespace game
{
class CGrxObject;
class CMotorCriatura;
class ICriaturaState;
class svcGestorCriaturas;

/// What a state is entered with: the going-to state's target, heading and run flag.
struct SParamIrADestino
{
    TVector2 target{};
    float heading = 0.0f;
    bool bRun = false;
};

class CCriatura final : public CProc, public CMsgQueueReceiver
{
public:
    static constexpr uint32_t kAnimParada0 = 82;
    static constexpr uint32_t kAnimAndar = 85;
    static constexpr uint32_t kAnimCorrer = 86;
    static constexpr uint32_t kAnimComer = 87;
    static constexpr uint32_t kBlend = 225;
    static constexpr float kVelocidadAngular = 0.2f;

    explicit CCriatura(CProc* pParent);
    ~CCriatura() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void OnMessage(const sMsg* pMsg) override;

    /// Once: the name, the model, the record, the receiver, state 0 and the engine. False when the name
    /// could not be registered: the animal then has neither state nor engine.
    bool InitFromDef(const CSBNode& species, const StrHandle& hKey);
    void PlaceAt(const TVector2& position, float heading);
    void EnterDefaultState();
    void SetBombardmentZone(const TVector2& impact);

    /// The new state by kind (0 standing, 1 going to a point, 2 life on land).
    void SetState(uint32_t kind, const SParamIrADestino* pParam = nullptr);
    void PlayAnimation(uint32_t animation, float phase);
    /// A standing animation unless one plays already.
    void PlayStandingAnimation();
    /// Eating, drinking or standing, as the sector offers and the needs decide.
    void StartEatDrinkOrStand();

    svcDatosCriatura m_svcDatosCriatura;
    StrHandle m_Def;
    uint32_t m_animLanzada = 0;
    svcGestorCriaturas* m_pGestor = nullptr;
    CGrxObject* m_pModel = nullptr;
    bool m_bStarted = false;

private:
    std::unique_ptr<ICriaturaState> m_pState;
    std::unique_ptr<CMotorCriatura> m_pMotor;
};
} // namespace game
