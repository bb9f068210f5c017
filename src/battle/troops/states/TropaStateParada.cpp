// The stopped troop state.
#include "battle/troops/states/TropaStateParada.h"

#include "audio/SoundManager.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateParada.h"
#include "core/messaging/Msg.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "core/sb/SoundNames.h"

#include <algorithm>

namespace
{
/// Farther than this (squared, 250 units) from its place a soldier makes the battalion re-form.
constexpr float kDistanciaReformar2 = 62500.0f;
/// The halt sound of the battalion's audio set.
constexpr uint32_t kSonidoAlto = 2;
// CheckOverlap tests this bit in m_uFlagsAutomatismos; a battalion without it stays where it
// stands.
constexpr uint32_t kParadaAutomatismoSolape = 0x1000;
/// The move action of the step aside.
constexpr uint32_t kAccionApartarse = 6;
// Indexed by m_ClaseTropa, so the order is fixed and HandleMessage rejects classes above 2 before
// reading it.
constexpr const char* kSonidosBajoFuego[3] = {"S_UNDERFIRE_INF", "S_UNDERFIRE_CAB", "S_UNDERFIRE_ART"};

// Compares whole values and not bits: 64 asks for a re-form, while 64 and 256 together (320) do
// not.
bool FormationNeedsReform(uint32_t estado)
{
    return estado == 0 || estado == 64 || estado == 256 || estado == 512 || estado == 1024;
}
} // namespace

// Counted in updates, so it follows the timer's rate: 20 steps per second give 30, and 25 give 37
// because 37.5 is truncated.
int32_t TropaState_Parada::ReformDelay()
{
    return static_cast<int32_t>(static_cast<float>(GetGameTimer().GetRate()) * 1.5f);
}

void TropaState_Parada::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    // Parameters that are null or of another type leave m_LanzarSonido as it was, which is true on
    // a fresh state.
    if (const auto* datos = dynamic_cast<const sDatosParada*>(pParams))
        m_LanzarSonido = datos->m_LanzarSonido;
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    m_TropaAI->SetSoldiersState(kAccionParada, nullptr);
    m_TropaAI->StopEngine();
    datos.m_FormacionAct.m_NecesitaReformar = FormationNeedsReform(datos.m_EstadoFormacion);
    m_TicksCountBeforeReform = 0;
    // An automatic attack that just ended resumes the order it interrupted once the battalion stands.
    if (!datos.m_bFinAutomatismo)
        datos.m_OrdenUsuario.Reset();
    if (m_LanzarSonido)
        m_TropaAI->PlaySound(kSonidoAlto, 0);
    m_TropaAI->NotifyHudOrdersChanged();
    // Re-arms the checks for this stay: the distances are measured once on the next Update, and
    // the overlap until its conditions are met.
    m_ComprobacionDistanciasRealizada = false;
    m_ReformarPosDistancia = false;
    m_ComprobarSolape = true;
}

void TropaState_Parada::OnExit(ITropaState* /*pNext*/)
{
    if (m_TropaAI != nullptr)
        m_TropaAI->Datos().m_AngCabeza = 0.0f;
}

void TropaState_Parada::Update()
{
    if (m_TropaAI == nullptr)
        return;
    if (!m_ComprobacionDistanciasRealizada)
        CheckSoldierDistances();
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (datos.m_FormacionAct.m_NecesitaReformar || m_ReformarPosDistancia)
    {
        // Tested before it is incremented: with a delay of 30, thirty updates only count and the
        // thirty-first re-forms. A formation that becomes tidy in between starts again from zero.
        if (m_TicksCountBeforeReform >= ReformDelay())
        {
            // The re-form replaces this state: nothing of it may be touched afterwards.
            m_TropaAI->Reform(true);
            return;
        }
        ++m_TicksCountBeforeReform;
    }
    else
        m_TicksCountBeforeReform = 0;
    LookAround();
    CheckOverlap();
}

// Runs once per stay. One soldier too far from his place is enough, and the flag then holds until
// the next OnEnter, even if he walks back meanwhile.
void TropaState_Parada::CheckSoldierDistances()
{
    m_ComprobacionDistanciasRealizada = true;
    const std::vector<sFormUbic>& slots = m_TropaAI->Datos().m_FormacionAct.m_Ubics;
    for (const CUnidadBase* unidad : m_TropaAI->Soldiers())
    {
        const game::svcDatosUnidad& soldado = unidad->m_svcDatosUnidad;
        // A soldier without a valid slot has no place to be measured against, so he cannot trigger
        // the re-form.
        if (soldado.m_RefUbicIndex < 0 || static_cast<size_t>(soldado.m_RefUbicIndex) >= slots.size())
            continue;
        const TVector2& lugar = slots[static_cast<size_t>(soldado.m_RefUbicIndex)].m_Pos;
        const float dx = soldado.m_Pos.pos.x - lugar.x;
        const float dz = soldado.m_Pos.pos.y - lugar.y;
        // Squared lengths spare the root: offsets of 150 and 200 give exactly 62500 and are
        // tolerated, 200 and 200 give 80000 and are not.
        if (dx * dx + dz * dz > kDistanciaReformar2)
            m_ReformarPosDistancia = true;
    }
}

// Swings the head angle between the two limits by one speed step per call. Clamping before the
// sign flips makes the next step go inwards, so the speed is not reversed twice at the same limit.
void TropaState_Parada::LookAround()
{
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    datos.m_AngCabeza += datos.m_VelAngCabeza;
    if (datos.m_AngCabeza >= kAngCabezaMax)
    {
        datos.m_AngCabeza = kAngCabezaMax;
        datos.m_VelAngCabeza = -datos.m_VelAngCabeza;
    }
    else if (datos.m_AngCabeza <= -kAngCabezaMax)
    {
        datos.m_AngCabeza = -kAngCabezaMax;
        datos.m_VelAngCabeza = -datos.m_VelAngCabeza;
    }
}

void TropaState_Parada::CheckOverlap()
{
    if (!m_ComprobarSolape)
        return;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    // Leaving here keeps m_ComprobarSolape set, so the test is repeated on later updates. Once the
    // conditions hold the check is spent, even when no free position is found.
    if (m_TropaAI->GetTropa() == nullptr || !m_TropaAI->GroupMoveActive() ||
        (datos.m_uFlagsAutomatismos & kParadaAutomatismoSolape) == 0)
        return;
    m_ComprobarSolape = false;
    TVector2 libre;
    if (m_TropaAI->FindFreePosition(libre))
        m_TropaAI->StartMove(libre, kAccionApartarse, true, datos.m_Ang, true, 0.0f, 0, 0.0f, false, nullptr,
                             0);
}

bool TropaState_Parada::HandleMessage(const sMsg& msg)
{
    ITropaState::HandleMessage(msg);
    if (msg.m_uMsg != kMsgAtacadoPor || m_bAvisoBajoFuego || m_TropaAI == nullptr)
        return false;
    // Each attack message draws again until one passes the half chance; only then is the cue
    // marked as used.
    if (RandomFloat() <= 0.5f)
        return false;
    // Set before the class and the troop are checked, so a battalion without a cue does not draw
    // again. OnEnter leaves it set, which limits the cue to one per state object.
    m_bAvisoBajoFuego = true;
    const game::svcDatosTropa& datos = m_TropaAI->Datos();
    CTropaBase* tropa = m_TropaAI->GetTropa();
    if (datos.m_ClaseTropa > 2 || tropa == nullptr)
        return false;
    const StrHandle sonido(kSonidosBajoFuego[datos.m_ClaseTropa]);
    const TVector3 donde{datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
    CSoundManager& sonidos = GetSoundManager();
    // The nation's own variant goes first; a result of 0 means it did not play, and the common
    // sound takes its place.
    if (sonidos.Play(NationSoundName(sonido, tropa->GetOwnerDefinitionKey()), &donde, 1.0f) == 0)
        sonidos.Play(sonido, &donde, 1.0f);
    return false;
}

float TropaState_Parada::PlayExternal(int32_t anim, int32_t loops)
{
    float mayor = 0.0f;
    if (m_TropaAI == nullptr)
        return mayor;
    for (CUnidadBase* unidad : m_TropaAI->Soldiers())
    {
        if (unidad->GetState() == nullptr || unidad->GetState()->GetAction() == kAccionMuerta)
            continue;
        // Soldiers busy with something else are brought to rest first. The state is fetched again
        // below because this call can replace it, and the cast skips a soldier who did not reach
        // the standing state.
        if (unidad->GetState()->GetAction() != kAccionParada)
            unidad->ChangeState(kAccionParada, nullptr, StrHandle(), true);
        if (auto* parada = dynamic_cast<UnidadState_Parada*>(unidad->GetState()))
            mayor = std::max(mayor, parada->PlayExternal(anim, loops));
    }
    return mayor;
}

void TropaState_Parada::StopExternalLoops()
{
    if (m_TropaAI == nullptr)
        return;
    // Does not force a state as PlayExternal does: the cast gives null for a missing or different
    // state, and that soldier is passed over.
    for (CUnidadBase* unidad : m_TropaAI->Soldiers())
        if (auto* parada = dynamic_cast<UnidadState_Parada*>(unidad->GetState()))
            parada->StopExternalLoop();
}

#include "platform/Safeguards.h"
