// The ambient animal: its start from the species definition, its step, its placement and its states.
#include "battle/mode/scenario/Criatura.h"

#include "battle/mode/scenario/CriaturaEntorno.h"
#include "battle/mode/scenario/CriaturaStates.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/movement/engines/CMotorCriatura.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/runtime/Random.h"
#include "graphics/environment/GroundSource.h"

#include <cmath>
#include <cstdio>

namespace game
{
// Runs one animal around a shared record: an engine moves it, a state decides for it and a model
// shows it. InitFromDef fills the record and attaches state and engine; each Update then steps the
// engine, lets the state react, takes the ground height and places the model. Manager,
// environment, model and engine may be missing, so the code tests for them. The states call back
// here to change animation or to choose between eating, drinking and standing.
CCriatura::CCriatura(CProc* pParent) : CProc(pParent) {}

CCriatura::~CCriatura()
{
    // Stop reaches the environment through the manager to give back the model, so it runs while
    // the animal is still listed.
    CCriatura::Stop();
    if (m_pGestor != nullptr)
        m_pGestor->RemoveCreature(this);
}

bool CCriatura::Start(const CSBNode& /*params*/)
{
    return true;
}

bool CCriatura::InitFromDef(const CSBNode& species, const StrHandle& hKey)
{
    char name[16];
    const size_t count = m_pGestor != nullptr ? m_pGestor->GetCount() : 1;
    // A count of 7 gives "Crt007" and 1000 gives "Crt1000", since three digits are only a minimum.
    std::snprintf(name, sizeof name, "Crt%03u", static_cast<unsigned>(count));
    m_Def = hKey;
    ICriaturaEntorno* pEntorno = m_pGestor != nullptr ? m_pGestor->GetEntorno() : nullptr;
    if (pEntorno != nullptr && m_pModel == nullptr)
        m_pModel = pEntorno->CreateModel(species);
    m_svcDatosCriatura.ReadDefinition(species);
    m_svcDatosCriatura.m_Name = StrHandle(name);
    // SetState refuses an unregistered animal, so this must come before it. On failure the model
    // already made stays until Stop releases it.
    if (!Register(m_svcDatosCriatura.m_Name))
        return false;
    SetState(kCriaturaParada);
    m_pMotor =
        std::make_unique<CMotorCriatura>(m_pGestor != nullptr ? m_pGestor->GetNavMap() : nullptr, m_pGestor);
    if (m_pMotor->Init(m_svcDatosCriatura.m_uIDCriatura))
    {
        CConfigMotor turn;
        turn.m_VELOCIDAD_ANGULAR = kVelocidadAngular;
        turn.SetBit(CFG_VELOCIDAD_ANGULAR);
        m_pMotor->SetConfig(turn, true);
    }
    else
        m_pMotor.reset();
    m_svcDatosCriatura.m_Motor = m_pMotor.get();
    m_bStarted = true;
    return true;
}

void CCriatura::Stop()
{
    if (m_bStarted)
    {
        m_pMotor.reset();
        // Cleared before OnExit, because a walking state would otherwise call Stop on the engine
        // just destroyed.
        m_svcDatosCriatura.m_Motor = nullptr;
        if (m_pState != nullptr)
            m_pState->OnExit();
        m_pState.reset();
        m_svcDatosCriatura.m_State = nullptr;
        Unregister();
        m_bStarted = false;
    }
    // Kept outside the started block, since an animal whose name failed to register can still hold
    // a model.
    if (m_pModel != nullptr && m_pGestor != nullptr && m_pGestor->GetEntorno() != nullptr)
        m_pGestor->GetEntorno()->ReleaseModel(m_pModel);
    m_pModel = nullptr;
}

void CCriatura::Update()
{
    // An animal whose name did not register has neither state nor engine.
    if (m_pMotor != nullptr)
        m_pMotor->Step();
    if (m_pState != nullptr)
    {
        m_pState->Update();
        // The finished state is replaced only after its own Update has returned, because SetState
        // destroys it.
        if (m_pState->GetFinished() != 0)
            SetState(kCriaturaParada);
    }
    svcDatosCriatura& d = m_svcDatosCriatura;
    IGroundSource* pGround = m_pGestor != nullptr ? m_pGestor->GetGround() : nullptr;
    if (d.m_bAjustarAlSuelo && pGround != nullptr)
        d.m_Height = pGround->GetGroundHeightAt(d.m_Pos.pos.x, d.m_Pos.pos.y);
    if (m_pModel != nullptr && m_pGestor != nullptr && m_pGestor->GetEntorno() != nullptr)
        m_pGestor->GetEntorno()->PlaceModel(m_pModel, {d.m_Pos.pos.x, d.m_Height, d.m_Pos.pos.y}, d.m_Angle);
}

void CCriatura::OnMessage(const sMsg* pMsg)
{
    if (pMsg != nullptr && m_pState != nullptr && m_pState->HandleMessage(*pMsg))
        return;
    CMsgQueueReceiver::OnMessage(pMsg);
}

void CCriatura::PlaceAt(const TVector2& position, float heading)
{
    CNavMap* pNavMap = m_pGestor != nullptr ? m_pGestor->GetNavMap() : nullptr;
    const TPosMundo located = pNavMap != nullptr
                                  ? pNavMap->Locate(position, m_svcDatosCriatura.m_uFlagsTipoTerreno)
                                  : TPosMundo{position};
    // An engine that accepts the placement ends it here; with no engine, or a refusal, the record
    // is written directly.
    if (m_pMotor != nullptr && m_pMotor->PlaceAt(located, heading))
        return;
    m_svcDatosCriatura.m_Pos = located;
    m_svcDatosCriatura.m_Angle = heading;
}

// A species outside these five keeps the state it already has.
void CCriatura::EnterDefaultState()
{
    const uint32_t especie = m_svcDatosCriatura.m_uEspecie;
    if (especie == kEspecieAve || especie == kEspecieSoba || especie == kEspecieSuba)
        SetState(kCriaturaParada);
    else if (especie == kEspecieCarnivoro || especie == kEspecieHerbivoro)
        SetState(kCriaturaTerrestre);
}

void CCriatura::SetBombardmentZone(const TVector2& impact)
{
    m_svcDatosCriatura.m_EnZonaDeBombardeo = true;
    m_svcDatosCriatura.m_PosBombardeo[0] = impact.x;
    m_svcDatosCriatura.m_PosBombardeo[1] = impact.y;
}

void CCriatura::SetState(uint32_t kind, const SParamIrADestino* pParam)
{
    if (!IsRegistered())
        return;
    ICriaturaState::Replace(m_pState, kind, this, pParam, StrHandle());
    m_svcDatosCriatura.m_State = m_pState.get();
}

void CCriatura::PlayAnimation(uint32_t animation, float phase)
{
    // Remembered even without a model, since PlayStandingAnimation goes by this value.
    m_animLanzada = animation;
    if (m_pModel != nullptr && m_pGestor != nullptr && m_pGestor->GetEntorno() != nullptr)
        m_pGestor->GetEntorno()->PlayAnimation(m_pModel, animation, phase, kBlend);
}

void CCriatura::PlayStandingAnimation()
{
    if (m_animLanzada >= kAnimParada0 && m_animLanzada <= kAnimParada0 + 2)
        return;
    // Scales the draw to 0, 1 or 2: 10922 gives 0, 10923 gives 1 and 32767 gives 2, so the
    // animation is 82, 83 or 84.
    PlayAnimation(kAnimParada0 + static_cast<uint32_t>(RandomRange(0, 32767) * 3 / 32768), 0.0f);
}

void CCriatura::StartEatDrinkOrStand()
{
    svcDatosCriatura& d = m_svcDatosCriatura;
    const TSector* pSector = d.m_Pos.sec;
    TVector2 food{};
    const bool bFood = CriaturaFindsFood(*this, pSector, &food);
    const TVector2 toFood = food - d.m_Pos.pos;
    // A carnivore must be within 400 units of its food, compared as squares to spare a root; for
    // the others, food in the sector is enough.
    const bool bReach = d.m_uEspecie != kEspecieCarnivoro || Dot(toFood, toFood) <= 400.0f * 400.0f;
    // Food is tried before water, and a need of 0 fails because no draw lies below it. The flags
    // are only set here; the land state clears them when it leaves rest.
    if (bFood && bReach && RandomRange(0, 100) < d.m_iHambre)
        d.m_bComiendo = true;
    else if (SectorHasWater(pSector) && RandomRange(0, 100) < d.m_iSed)
        d.m_bBebiendo = true;
    if (d.m_bComiendo || d.m_bBebiendo)
        PlayAnimation(kAnimComer, RandomFloat());
    else
        PlayStandingAnimation();
}
} // namespace game

#include "platform/Safeguards.h"
