// CElementosBatallaBase: the battle's battalions and melee.
#include "battle/mode/procs/ElementosBatallaBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/procs/ProcTree.h"
#include "core/sb/GameLoc.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Brings both sides' battalions into the battle and runs the melee step by step. The constructor
// looks the services up in the proc tree, builds the two combat worlds over them and publishes the
// melee manager; starting walks the defenders' and then the attackers' battalion identifiers and
// creates a troop for each at its deployment place. A service that is not in the tree stays null
// and its part is skipped, so the services must be there before this proc is built.
template <class T> T* Find(const CProc& proc)
{
    const CProcTree* pTree = proc.GetTree();
    return pTree != nullptr ? pTree->FindService<T>() : nullptr;
}
} // namespace

// Members are initialised in the order of their declaration: the service pointers must stay
// declared before the worlds that copy them.
CElementosBatallaBase::CElementosBatallaBase(CProc* pParent)
    : CProc(pParent), m_pEscenario(Find<game::svcEscenario>(*this)),
      m_pEstadoJuego(Find<svcEstadoJuego>(*this)), m_pGestorTropas(Find<svcGestorTropas>(*this)),
      m_pGestorRefuerzos(Find<svcGestorRefuerzos>(*this)), m_pGestorUnidades(Find<svcGestorUnidades>(*this)),
      m_pModeloCombate(Find<svcModeloCombate>(*this)), m_pPause(Find<CBattlePause>(*this)),
      m_CombatWorld(m_pGestorTropas, m_pGestorUnidades, m_pEscenario),
      m_MeleeWorld(m_pGestorTropas, m_pGestorUnidades, Find<svcDatosBatalla>(*this)), m_svcGestorCombate(&m_CombatWorld, &m_MeleeWorld)
{
    if (CProcTree* pTree = GetTree())
        pTree->AddService<svcGestorCombate>(&m_svcGestorCombate);
    // The combat rules read the battle through the mode's combat model.
    if (m_pModeloCombate != nullptr)
        m_pModeloCombate->SetWorld(&m_CombatWorld);
}

CElementosBatallaBase::~CElementosBatallaBase()
{
    Stop();
    // Another world may have been set since; only this object's own is taken back, as it dies with
    // the object.
    if (m_pModeloCombate != nullptr && m_pModeloCombate->GetWorld() == &m_CombatWorld)
        m_pModeloCombate->SetWorld(nullptr);
}

bool CElementosBatallaBase::Start(const CSBNode& /*params*/)
{
    return StartElements();
}

bool CElementosBatallaBase::StartElements()
{
    if (m_bStarted)
        return true;
    const uint32_t uHumano = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetJugadorLocalHumano() : 0;
    // Exactly one side is marked as the local human's: the defenders whenever he is not an
    // attacker.
    const bool bHumanoAtaca = m_pEstadoJuego != nullptr && m_pEstadoJuego->EsJugadorAtacante(uHumano);
    CreateSide(0, !bHumanoAtaca);
    CreateSide(1, bHumanoAtaca);
    m_bStarted = true;
    if (m_pGestorRefuerzos != nullptr)
        m_pGestorRefuerzos->SetTroopParentProc(this);
    return m_bStarted;
}

void CElementosBatallaBase::CreateSide(uint32_t uBando, bool bLocalHuman)
{
    if (m_pEstadoJuego == nullptr || m_pGestorTropas == nullptr)
        return;
    const uint32_t* pEfectivo =
        uBando == 0 ? m_pEstadoJuego->FirstEfecDefensor() : m_pEstadoJuego->FirstEfecAtacante();
    while (pEfectivo != nullptr)
    {
        const uint32_t uID = *pEfectivo;
        // An identifier for which the game state has no battalion is passed over.
        if (const SBatallon* batallon = m_pEstadoJuego->GetBatallon(uID))
        {
            game::SDeployPosition place;
            const int32_t iPlace =
                m_pEscenario != nullptr
                    ? m_pEscenario->GetDeploymentPosition(uBando, batallon->TipoTropa, place)
                    : -1;
            // Without a scenario the two sides get fixed places far apart: 30000 along x and along
            // z, about 42426 in a straight line.
            if (m_pEscenario == nullptr)
                place = uBando == 0 ? game::SDeployPosition{10000.0f, 0.0f, 10000.0f, 0}
                                    : game::SDeployPosition{40000.0f, 0.0f, 40000.0f, 0};
            game::SGameLoc loc;
            loc.pos = {place.x, place.y, place.z};
            loc.ang = static_cast<int32_t>(place.heading);
            // A battalion that fails is logged and the walk goes on. Without a scenario iPlace is
            // -1, which the cast turns into 4294967295.
            if (m_pGestorTropas->CreateTropa(uID, loc, static_cast<uint32_t>(iPlace), this, bLocalHuman) == 0)
                platform::LogLine("battle elements: the battalion " + std::to_string(uID) +
                                  " could not be created");
        }
        pEfectivo = uBando == 0 ? m_pEstadoJuego->NextEfecDefensor(pEfectivo)
                                : m_pEstadoJuego->NextEfecAtacante(pEfectivo);
    }
}

void CElementosBatallaBase::Stop()
{
    if (!m_bStarted)
        return;
    if (m_pGestorRefuerzos != nullptr && m_pGestorRefuerzos->GetTroopParentProc() == this)
        m_pGestorRefuerzos->SetTroopParentProc(nullptr);
    m_bStarted = false;
}

void CElementosBatallaBase::Update()
{
    // A missing pause service counts as a running battle.
    if (m_pPause != nullptr && m_pPause->IsPaused())
        return;
    m_svcGestorCombate.Update();
}

#include "platform/Safeguards.h"
