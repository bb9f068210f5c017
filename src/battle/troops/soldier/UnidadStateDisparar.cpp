#include "battle/troops/soldier/UnidadStateDisparar.h"

#include "audio/SoundManager.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaState.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"

#include <algorithm>

namespace
{
// Musket animations.
constexpr int32_t kAnimApuntarDePie = 38;
constexpr int32_t kAnimApuntarCicloPie = 39;
constexpr int32_t kAnimDispararDePie = 40;
constexpr int32_t kAnimApuntarRodilla = 42;
constexpr int32_t kAnimApuntarCicloRod = 43;
constexpr int32_t kAnimDispararRodilla = 44;

int32_t ByMode(int32_t mode, int32_t dePie, int32_t rodilla)
{
    if (mode == UnidadState_Disparar::kModoDePie)
        return dePie;
    return mode == UnidadState_Disparar::kModoRodilla ? rodilla : -1;
}

const CTropaAI* TroopAIOf(const CUnidadBase& soldado)
{
    const CTropaBase* tropa = soldado.m_svcDatosUnidad.m_pTropa;
    return tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

/// An effect of the table at the soldier model's world transform.
void MuzzleEffect(CUnidadBase& soldado, uint32_t efecto)
{
    game::CGrxUnitModel* model = soldado.m_svcDatosUnidad.m_pGrx;
    if (model == nullptr || game::GetScene() == nullptr)
        return;
    if (game::CGrxParticles* humo = game::CreateObjectFromDefinition(game::GetEffectTable(), efecto, 2))
    {
        const TVector3& donde = model->GetPosition();
        TMatrix4 mundo;
        TMatrix4 paso;
        MatrixRotationY(mundo, model->GetYaw());
        MatrixTranslation(paso, donde.x, donde.y, donde.z);
        MatrixMultiplyInPlace(mundo, paso);
        humo->SetTransform(mundo);
    }
}
} // namespace

uint32_t FiringSpreadSteps(uint32_t logicFps)
{
    const auto f = static_cast<uint32_t>(static_cast<float>(logicFps) * 0.35f);
    // A low configured rate must not give an empty draw range.
    return std::max<uint32_t>(f, 1);
}

// Musket fire.

void UnidadState_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    const int32_t f = static_cast<int32_t>(FiringSpreadSteps(GetGameTimer().GetRate()));
    m_FramesTransition = static_cast<uint32_t>(RandomRange(1, f));
    if (const auto* p = dynamic_cast<const SDispararParams*>(pParams))
    {
        m_Mode = p->m_Modo;
        m_Desincronizada = p->m_Desincronizada;
    }
    m_SubCase = 0;
    m_FrameCount = 0;
    m_bFirstTime = true;
}

bool UnidadState_Disparar::Wait()
{
    ++m_FrameCount;
    return m_FrameCount >= m_WaitFrames;
}

void UnidadState_Disparar::Update()
{
    if (m_UnidadAI == nullptr)
        return;
    CUnidadBase& soldado = *m_UnidadAI;
    switch (m_SubCase)
    {
    case 0:
    {
        const int32_t anim = ByMode(m_Mode, kAnimApuntarDePie, kAnimApuntarRodilla);
        soldado.PlayAnimation(anim, 0.0f, 0, true);
        m_WaitFrames = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
        m_FrameCount = 0;
        m_SubCase = 1;
        break;
    }
    case 1:
    {
        if (!Wait())
            break;
        const CTropaAI* ai = TroopAIOf(soldado);
        const bool apostada = ai != nullptr && ai->GetCurrentAction() == kTropaApostar;
        if (m_bFirstTime && ai != nullptr && !ai->IsReloading() && !apostada)
        {
            // The first shot waits only for this soldier's place in the volley.
            m_WaitFrames = m_FramesTransition;
            m_FrameCount = 0;
            m_SubCase = 3;
        }
        else
            m_SubCase = 2;
        break;
    }
    case 2:
    {
        const int32_t anim = ByMode(m_Mode, kAnimApuntarCicloPie, kAnimApuntarCicloRod);
        soldado.PlayAnimation(anim, 0.0f, 200, true);
        const uint32_t largo = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
        m_WaitFrames = std::max(largo, soldado.GetTroopReloadTime()) + m_FramesTransition;
        m_FrameCount = 0;
        m_SubCase = 3;
        break;
    }
    case 3:
        if (Wait())
            m_SubCase = 4;
        break;
    case 4:
        Fire();
        m_SubCase = 5;
        break;
    case 5:
        if (Wait())
            m_SubCase = 6;
        break;
    case 6:
    {
        const uint32_t f = FiringSpreadSteps(GetGameTimer().GetRate());
        m_WaitFrames = f + 1 - std::min(m_FramesTransition, f);
        m_FrameCount = 0;
        m_SubCase = 7;
        break;
    }
    case 7:
        if (Wait())
            m_SubCase = 2;
        break;
    default:
        break;
    }
}

void UnidadState_Disparar::Fire()
{
    CUnidadBase& soldado = *m_UnidadAI;
    const int32_t anim = ByMode(m_Mode, kAnimDispararDePie, kAnimDispararRodilla);
    soldado.PlayAnimation(anim, 0.0f, 0, true);
    m_WaitFrames = anim >= 0 ? soldado.GetAnimationLength(anim) : 0;
    if (anim >= 0)
    {
        int32_t primero = 28;
        if (soldado.m_svcDatosUnidad.m_ClaseTropa == kClaseInfanteria)
            primero = m_Mode == kModoDePie ? 22 : 25;
        MuzzleEffect(soldado, static_cast<uint32_t>(LocalRandomRange(primero, primero + 2)));
        if (m_Desincronizada)
        {
            const game::svcDatosUnidad& datos = soldado.m_svcDatosUnidad;
            const TVector3 donde{datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
            GetSoundManager().Play(StrHandle("S_INF_DISPARA_15"), &donde, 1.0f);
        }
    }
    m_FrameCount = 0;
    m_bFirstTime = false;
}

// The gun service.

void UnidadState_Art_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

void UnidadState_Art_Disparar::OnExit(IUnidadState* /*pNext*/) {}

void UnidadState_Art_Disparar::Update() {}

bool UnidadState_Art_Disparar::IsBusy() const
{
    return m_SubCase >= 6 && m_SubCase <= 12;
}

void UnidadState_Art_Disparar::StartMelee(const SUnidadStateParams* /*pAttacker*/) {}

void UnidadState_Art_Disparar::EndMelee() {}

#include "platform/Safeguards.h"
