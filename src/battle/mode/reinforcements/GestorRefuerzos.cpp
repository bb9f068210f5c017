// svcGestorRefuerzos: reinforcing armies entering the battle.
#include "battle/mode/reinforcements/GestorRefuerzos.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/sb/GameLoc.h"
#include "graphics/scene/GrxTroopGroup.h"

#include <numbers>

namespace
{
// Works out which army a player may call, checks it against the battalion limit and puts its
// battalions on the field one at a time. For each battalion CallReinforcement gathers the entry
// areas, lets ChooseEntry weigh them against the troops on the field, creates the troop under the
// registered parent and fades it in. The battle record is copied before the placing and written
// back after it, only if at least one troop was created. The choices read the field through
// virtual methods that answer 0, false or an empty list when their service is missing.
constexpr float kFadeInMs = 1000.0f;

// Half a turn is 2147483648 units, so an angle of 1073741824 gives pi / 2. The product is taken in
// double and narrowed to float only at the end.
float Angle32ToRadians(const game::Angle32& angle)
{
    return static_cast<float>(static_cast<double>(angle.Get()) * std::numbers::pi / 2147483648.0);
}
} // namespace

svcGestorRefuerzos::svcGestorRefuerzos()
{
    // Without a tree every service pointer stays null, which the methods below test before use.
    if (const CProcTree* pTree = m_Tree.GetTree())
    {
        m_pGestorTropas = pTree->FindService<svcGestorTropas>();
        m_pGestorUnidades = pTree->FindService<svcGestorUnidades>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pEscenario = pTree->FindService<game::svcEscenario>();
    }
}

svcGestorRefuerzos::svcGestorRefuerzos(svcGestorTropas* pTropas, svcGestorUnidades* pUnidades,
                                       svcEstadoJuego* pEstado, game::svcEscenario* pEscenario)
    : m_pEstadoJuego(pEstado), m_pGestorTropas(pTropas), m_pGestorUnidades(pUnidades),
      m_pEscenario(pEscenario)
{
}

svcGestorRefuerzos::~svcGestorRefuerzos() = default;

void svcGestorRefuerzos::GetLista(uint32_t uIDJugador, CIdSet& out) const
{
    // Without a campaign state the set is left as it came, so callers pass an empty one and read
    // that as no reinforcements.
    if (m_pEstadoJuego == nullptr)
        return;
    if (m_pEstadoJuego->EsJugadorAtacante(uIDJugador))
        m_pEstadoJuego->GetRefuerzosAtacantes(out);
    else
        m_pEstadoJuego->GetRefuerzosDefensores(out);
}

bool svcGestorRefuerzos::HasReinforcements(uint32_t uIDJugador) const
{
    CIdSet lista;
    GetLista(uIDJugador, lista);
    return !lista.IsEmpty();
}

void svcGestorRefuerzos::GetBatallones(uint32_t uIDEjercito, CIdSet& out) const
{
    const svcEstadoJuego::sEscenarioBatalla* escenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    if (escenario == nullptr)
        return;
    m_pEstadoJuego->GetEfectivosDeAgrupaciones(escenario->infoEscenarioBatalla.ubicacion, CIdSet{uIDEjercito},
                                               out);
}

bool svcGestorRefuerzos::Fits(uint32_t uIDJugador, uint32_t uIDEjercito) const
{
    CIdSet batallones;
    GetBatallones(uIDEjercito, batallones);
    // The whole army is counted, not just the battalion asked for: 12 living battalions and an
    // army of 6 make 18 and fit, an army of 7 does not.
    return CountLivingTropasOf(uIDJugador) + batallones.GetCount() <= kMaxTropasPorJugador;
}

bool svcGestorRefuerzos::CanCallReinforcement(uint32_t uIDJugador) const
{
    CIdSet lista;
    GetLista(uIDJugador, lista);
    return !lista.IsEmpty() && Fits(uIDJugador, lista.GetAt(0));
}

// Takes the largest of the smallest distances: for each entry the nearest enemy is found, then the
// entry whose nearest enemy is farthest wins. With enemies 10 and 50 away from one entry and 30
// and 40 away from another, the squares kept are 100 and 900, so the second is chosen. Squared
// distances order the same way as real ones and save the root.
int32_t svcGestorRefuerzos::ChooseEntry(const std::vector<game::SEntryArea>& entries, uint32_t uBando) const
{
    int32_t best = -1;
    float bestDistance2 = -1.0f;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const game::SEntryArea& entry = entries[i];
        float nearest2 = -1.0f;
        for (uint32_t id = GetFirstTropaId(); id != 0; id = GetNextTropaId(id))
        {
            uint32_t bando = 3;
            uint32_t soldados = 0;
            TVector2 pos{};
            // Every side other than uBando counts as an enemy, and a troop without soldiers holds
            // no ground against an entry.
            if (!GetTropaInfo(id, bando, soldados, pos) || soldados == 0 || bando == uBando)
                continue;
            const float dx = pos.x - entry.x;
            const float dz = pos.y - entry.z;
            const float d2 = dx * dx + dz * dz;
            if (nearest2 < 0.0f || d2 < nearest2)
                nearest2 = d2;
        }
        // A strictly farther enemy wins, so the earlier of two equal points stays.
        if (nearest2 >= 0.0f && nearest2 > bestDistance2)
        {
            bestDistance2 = nearest2;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

bool svcGestorRefuerzos::CallReinforcement(uint32_t uIDJugador, uint32_t uIDBatallon,
                                           std::vector<uint32_t>* pTropas, float* pX, float* pZ,
                                           float* pHeading)
{
    if (m_pEstadoJuego == nullptr || m_pEstadoJuego->GetEscenarioBatalla() == nullptr)
        return false;
    CIdSet lista;
    GetLista(uIDJugador, lista);
    if (lista.IsEmpty())
        return false;
    const SBatallon* pedido = m_pEstadoJuego->GetBatallon(uIDBatallon);
    // A battalion that is unknown, or whose army is not waiting in this side's list, falls back to
    // the first army, so the choice cannot leave the list.
    const uint32_t uIDEjercito =
        pedido != nullptr && lista.Contains(pedido->uIDEjercito) ? pedido->uIDEjercito : lista.GetAt(0);
    // The army that comes is the one that must fit, not merely the first of the list.
    if (!Fits(uIDJugador, uIDEjercito))
        return false;
    // Cleared only after the refusals above, so a refused call keeps the former name, while a call
    // that places nobody leaves it empty.
    m_hNombreMando = StrHandle();

    // A working copy: the early return for an army that placed nobody drops it and leaves the
    // record as it was.
    TInfoConflicto info = m_pEstadoJuego->GetEscenarioBatalla()->infoEscenarioBatalla;
    CIdSet batallones;
    GetBatallones(uIDEjercito, batallones);
    bool bResult = true;
    uint32_t uPlaced = 0;
    std::vector<game::SEntryArea> entries;
    for (uint32_t uID : batallones)
    {
        const SBatallon* batallon = m_pEstadoJuego->GetBatallon(uID);
        if (batallon == nullptr)
        {
            bResult = false;
            continue;
        }
        const SBando* bando = m_pEstadoJuego->GetBandoDeBatallon(uID);
        // A battalion without a side gets 3, the value of nobody, so ChooseEntry then treats
        // troops of both sides as enemies.
        const uint32_t uBando = bando != nullptr ? bando->Tipo : 3;
        GetEntryAreas(uBando, batallon->TipoTropa, entries);
        const int32_t chosen = ChooseEntry(entries, uBando);
        if (chosen < 0)
            continue;
        const game::SEntryArea& entry = entries[static_cast<size_t>(chosen)];
        if (pX != nullptr)
            *pX = entry.x;
        if (pZ != nullptr)
            *pZ = entry.z;
        if (pHeading != nullptr)
            *pHeading = Angle32ToRadians(entry.heading);
        const uint32_t uIDTropa = CreateTropa(uID, entry, static_cast<uint32_t>(chosen));
        bResult = uIDTropa != 0;
        if (uIDTropa == 0)
            continue;
        ++uPlaced;
        // Must follow CreateTropa, since the fade finds the soldiers by looking up the troop of
        // this battalion.
        FadeInTroop(*batallon);
        if (pTropas != nullptr)
            pTropas->push_back(uIDTropa);
    }
    // An army that put nobody on the field may still be called later.
    if (uPlaced == 0)
        return false;

    // The same test as in GetLista, so the army is removed from the list it was found in and joins
    // the matching side.
    const bool bAtacante = m_pEstadoJuego->EsJugadorAtacante(uIDJugador);
    (bAtacante ? info.setRefuerzosAtacantes : info.setRefuerzosDefensores).Remove(uIDEjercito);
    (bAtacante ? info.setAgrupAtacantes : info.setAgrupDefensoras).Insert(uIDEjercito);
    info.setRefuerzosUsados.Insert(uIDEjercito);
    m_pEstadoJuego->SetEscenarioBatalla(info);
    if (const SEjercito* ejercito = m_pEstadoJuego->GetEjercito(uIDEjercito))
        m_hNombreMando = ejercito->hName;
    return bResult;
}

// A second proc does not replace the first: with A registered, passing B returns A and keeps A. To
// change the parent, pass null first. CreateTropa hands the stored proc to the troop manager.
CProc* svcGestorRefuerzos::SetTroopParentProc(CProc* pProc)
{
    CProc* pBefore = m_pTroopParent;
    if (pProc == nullptr || m_pTroopParent == nullptr)
        m_pTroopParent = pProc;
    return pBefore;
}

void svcGestorRefuerzos::FadeInTroop(const SBatallon& batallon)
{
    if (m_pGestorTropas == nullptr || m_pGestorUnidades == nullptr)
        return;
    const CTropaBase* tropa =
        m_pGestorTropas->FindTropa(m_pGestorTropas->FindTropaOfBatallon(batallon.uIDBatallon));
    if (tropa == nullptr)
        return;
    for (uint32_t uIDUnidad : tropa->m_svcDatosTropa.m_Unidades)
    {
        CUnidadBase* unidad = m_pGestorUnidades->FindUnidad(uIDUnidad);
        game::CGrxObject* grx = unidad != nullptr ? unidad->m_svcDatosUnidad.m_pGrx : nullptr;
        if (grx == nullptr)
            continue;
        // The alpha is set to 0 first so that the fade to 1 starts from an invisible soldier;
        // units without a graphic object are passed over.
        grx->SetAlpha(0.0f);
        grx->FadeAlpha(1.0f, kFadeInMs);
    }
}

uint32_t svcGestorRefuerzos::GetFirstTropaId() const
{
    // The identifier 0 ends the walk in ChooseEntry, so a missing manager reads as an empty field.
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetFirstTropaId() : 0;
}

uint32_t svcGestorRefuerzos::GetNextTropaId(uint32_t uIDTropa) const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->GetNextTropaId(uIDTropa) : 0;
}

bool svcGestorRefuerzos::GetTropaInfo(uint32_t uIDTropa, uint32_t& uBando, uint32_t& uSoldados,
                                      TVector2& pos) const
{
    const CTropaBase* tropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(uIDTropa) : nullptr;
    // The outputs are untouched on failure, so a caller must test the result before reading them.
    if (tropa == nullptr)
        return false;
    const game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
    uBando = datos.m_TipoBando;
    // The count is the length of the unit list, so a troop whose list is empty reports 0 and
    // ChooseEntry ignores it.
    uSoldados = static_cast<uint32_t>(datos.m_Unidades.size());
    pos = datos.m_Pos.pos;
    return true;
}

uint32_t svcGestorRefuerzos::CountLivingTropasOf(uint32_t uIDJugador) const
{
    return m_pGestorTropas != nullptr ? m_pGestorTropas->CountLivingTropasOf(uIDJugador) : 0;
}

void svcGestorRefuerzos::GetEntryAreas(uint32_t uBando, uint32_t uTipoTropa,
                                       std::vector<game::SEntryArea>& out) const
{
    // CallReinforcement reuses one vector for all its battalions, so the areas of the previous one
    // must go first. Without a scenario the list stays empty and ChooseEntry answers -1.
    out.clear();
    if (m_pEscenario != nullptr)
        m_pEscenario->GetReinforcementAreas(uBando, uTipoTropa, out);
}

uint32_t svcGestorRefuerzos::CreateTropa(uint32_t uIDBatallon, const game::SEntryArea& entry, uint32_t uIndex)
{
    if (m_pGestorTropas == nullptr)
        return 0;
    game::SGameLoc loc;
    // The entry's ground coordinates go to the first and third components, with the height given
    // as 0. The heading stays in raw angle units here, unlike the radians reported to the caller
    // of CallReinforcement.
    loc.pos = {entry.x, 0.0f, entry.z};
    loc.ang = entry.heading.Get();
    return m_pGestorTropas->CreateTropa(uIDBatallon, loc, uIndex, m_pTroopParent, true);
}

#include "platform/Safeguards.h"
