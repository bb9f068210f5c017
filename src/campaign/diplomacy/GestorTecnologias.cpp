// svcGestorTecnologias: researched, researchable and level bookkeeping over the player records.
#include "campaign/diplomacy/GestorTecnologias.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorHistorial.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>

namespace
{
// Copies the list's values in list order into a vector, so callers can use plain range loops and
// the temporary list can go away. An empty list gives an empty vector.
std::vector<uint32_t> DeLista(const CKeyedPoolList& lista)
{
    std::vector<uint32_t> out;
    for (const CKeyedPoolList::SNode* pNodo = lista.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        out.push_back(pNodo->m_data);
    return out;
}

bool ContieneTecnologia(const std::vector<StrHandle>& v, const StrHandle& h)
{
    return std::find(v.begin(), v.end(), h) != v.end();
}
} // namespace

// Without a process tree the lookups are skipped altogether. The queries below then fall back to
// neutral answers such as an empty list, 0 or false, because they test the service pointers before
// use.
svcGestorTecnologias::svcGestorTecnologias()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_Servicios.pDefArbol = pTree->FindService<svcDefArbolTecnologias>();
        m_Servicios.pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_Servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_Servicios.pHistorial = pTree->FindService<svcGestorHistorial>();
    }
}

// Null when there is no game state service, so callers test the result before reading the record.
// The non-const overload below does the same for the methods that change the player.
const SJugador* svcGestorTecnologias::Jugador(uint32_t uIDJugador) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
}

SJugador* svcGestorTecnologias::Jugador(uint32_t uIDJugador)
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
}

// Appends to out without clearing it. Index 0 means "no technology" here, so a key that does not
// resolve is dropped and the result can be shorter than claves.
void svcGestorTecnologias::Indices(const std::vector<StrHandle>& claves, std::vector<uint32_t>& out) const
{
    for (const StrHandle& hClave : claves)
        if (const uint32_t u = GetIdxTecnologia(hClave); u != 0)
            out.push_back(u);
}

// The levels whose branches hold this technology, in the order the tree gives them;
// GetNivelDeTecnologia depends on that order. Empty without a tree.
std::vector<StrHandle> svcGestorTecnologias::NivelesDeTecnologia(uint32_t uIdxTecnologia) const
{
    std::vector<StrHandle> niveles;
    if (m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetRamasTecnologia(uIdxTecnologia, niveles);
    return niveles;
}

std::vector<uint32_t> svcGestorTecnologias::Sucesores(uint32_t uIdxTecnologia) const
{
    CKeyedPoolList set(true);
    if (m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetSucesores(uIdxTecnologia, set);
    return DeLista(set);
}

// Prerequisites are asked for within one level, because the same technology can be looked up under
// different levels. Without a tree the list is empty, which callers read as nothing left to
// require.
std::vector<uint32_t> svcGestorTecnologias::Requisitos(uint32_t uIdxTecnologia, const StrHandle& hNivel) const
{
    CKeyedPoolList set(true);
    if (m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetPrerrequisitos(uIdxTecnologia, set, hNivel);
    return DeLista(set);
}

// The ready flag is cleared first and set only after the whole walk, so a player that fails to
// initialise leaves the service marked as not ready.
bool svcGestorTecnologias::Init()
{
    m_bInit = false;
    if (m_Servicios.pEstado == nullptr)
        return false;
    for (const SJugador* pJugador = m_Servicios.pEstado->FirstJugador(); pJugador != nullptr;
         pJugador = m_Servicios.pEstado->NextJugador(pJugador))
        if (!InicializarJugador(pJugador->uIDJugador))
            return false;
    m_bInit = true;
    return true;
}

bool svcGestorTecnologias::InicializarJugador(uint32_t uIDJugador)
{
    SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    // The starting level is given only to a player with nothing researched, so an existing record
    // keeps its level. This has to come before the completions below, which fill the researched
    // set and would make the test fail.
    if (pJugador->tecnologiasInvestigadas.IsEmpty() && m_Servicios.pDefArbol != nullptr)
        pJugador->hNivelTecnologias = m_Servicios.pDefArbol->GetNombreRamaInicial();
    // A missing tree counts as success: there is simply nothing to grant.
    if (m_Servicios.pDefArbol == nullptr)
        return true;
    CKeyedPoolList propias(true);
    if (m_Servicios.pConverter != nullptr)
        m_Servicios.pDefArbol->GetTecnologiasDeJugador(
            m_Servicios.pConverter->GetIDFromIdx(pJugador->uIdxIDDef, DEFCTX_JUGADORES), propias);
    // The player's own technologies go through the full completion, which also enables their
    // constructions and successors. The check skips those already researched, so running this
    // again does not complete them twice.
    for (const uint32_t t : DeLista(propias))
        if (!HaInvestigado(uIDJugador, t))
            CompletarInvestigacion(uIDJugador, t);
    CKeyedPoolList iniciales(true);
    m_Servicios.pDefArbol->GetTecnologiasIniciales(iniciales);
    // Starting technologies are only enabled, not researched. They go in after the completions
    // because each completion prunes the enabled set by level history, and an earlier insertion
    // could be pruned with it.
    for (const uint32_t t : DeLista(iniciales))
        if (!HaInvestigado(uIDJugador, t))
            pJugador->habilitados.tecnologias.Insert(t);
    return true;
}

bool svcGestorTecnologias::HaInvestigado(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && pJugador->tecnologiasInvestigadas.Contains(uIdxTecnologia);
}

bool svcGestorTecnologias::IsTecnologiaInvestigandose(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr &&
           std::any_of(pJugador->tecnologiasInvestigandose.begin(), pJugador->tecnologiasInvestigandose.end(),
                       [&](const sProduccion& p) { return p.uIdxConstruible == uIdxTecnologia; });
}

bool svcGestorTecnologias::HayInvestigacionEnCurso(uint32_t uIDJugador) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && !pJugador->tecnologiasInvestigandose.empty();
}

// Reads the first queue entry for the technology. A result of 0 can mean either that it is not
// being researched or that its entry has 0 turns; IsTecnologiaInvestigandose tells the two apart.
uint32_t svcGestorTecnologias::GetTurnosInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    if (const SJugador* pJugador = Jugador(uIDJugador))
        for (const sProduccion& p : pJugador->tecnologiasInvestigandose)
            if (p.uIdxConstruible == uIdxTecnologia)
                return p.uTurnos;
    return 0;
}

uint32_t svcGestorTecnologias::GetExtraInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    if (const SJugador* pJugador = Jugador(uIDJugador))
        for (const sProduccion& p : pJugador->tecnologiasInvestigandose)
            if (p.uIdxConstruible == uIdxTecnologia)
                return p.uExtraParam;
    return 0;
}

// Returns 0 for an empty key or without a converter, the value that Indices treats as "not found".
uint32_t svcGestorTecnologias::GetIdxTecnologia(const StrHandle& hClave) const
{
    return m_Servicios.pConverter != nullptr && hClave
               ? m_Servicios.pConverter->GetIdxFromID(hClave, DEFCTX_TECNOLOGIAS)
               : 0;
}

StrHandle svcGestorTecnologias::GetNombreTecnologia(uint32_t uIdxTecnologia) const
{
    const sDefTecnologia* pDef =
        m_Servicios.pDefTecnologias != nullptr ? m_Servicios.pDefTecnologias->GetDef(uIdxTecnologia) : nullptr;
    return pDef != nullptr ? pDef->hName : StrHandle();
}

void svcGestorTecnologias::GetRamasDeNivel(const StrHandle& hNivel, std::vector<StrHandle>& out) const
{
    if (m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetIDsRamas(hNivel, out);
}

// Picks the first of the technology's levels that the player has been through. "NONE" means there
// is no such player, and a single blank means that none of the technology's levels is in the
// player's history.
StrHandle svcGestorTecnologias::GetNivelDeTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return StrHandle("NONE");
    for (const StrHandle& hNivel : NivelesDeTecnologia(uIdxTecnologia))
        if (ContieneTecnologia(pJugador->vHistorialNiveles, hNivel))
            return hNivel;
    return StrHandle(" ");
}

// Tests only the definition and the prerequisites, taken at the level the player holds for this
// technology. It does not look at whether the technology is already researched, nor reject one
// whose level is outside the history; GetTecnologiasInvestigables does both. A technology without
// prerequisites passes.
bool svcGestorTecnologias::PuedeInvestigar(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    if (m_Servicios.pDefTecnologias == nullptr || m_Servicios.pDefTecnologias->GetDef(uIdxTecnologia) == nullptr)
        return false;
    for (const uint32_t r : Requisitos(uIdxTecnologia, GetNivelDeTecnologia(uIDJugador, uIdxTecnologia)))
        if (!HaInvestigado(uIDJugador, r))
            return false;
    return true;
}

// Adds to the set in two passes and then prunes it. Entries the caller already had stay unless
// their levels are all outside the player's history, so a caller that wants just the current
// answer must pass an empty set.
void svcGestorTecnologias::GetTecnologiasInvestigables(uint32_t uIDJugador, CIdSet& set) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    // First pass: successors of what is researched. If C needs A and B and only A is done, C is
    // reached through A but PuedeInvestigar refuses it until B is in.
    for (const uint32_t t : pJugador->tecnologiasInvestigadas)
        for (const uint32_t c : Sucesores(t))
            if (!HaInvestigado(uIDJugador, c) && PuedeInvestigar(uIDJugador, c))
                set.Insert(c);
    // The set may be the player's own enabled set, so the walk goes over a copy.
    const CIdSet habilitadas = pJugador->habilitados.tecnologias;
    for (const uint32_t t : habilitadas)
        if (!HaInvestigado(uIDJugador, t))
        {
            // The level is either one from the history or a marker text, so this test leaves out
            // enabled technologies for which the player has no level.
            const StrHandle hNivel = GetNivelDeTecnologia(uIDJugador, t);
            if (ContieneTecnologia(pJugador->vHistorialNiveles, hNivel))
                set.Insert(t);
        }
    // The rejects are gathered first and removed afterwards, so the set is not changed while it is
    // being walked. This is also where successors from the first pass lose out if they belong to
    // no level in the history.
    std::vector<uint32_t> quitar;
    for (const uint32_t t : set)
    {
        const std::vector<StrHandle> niveles = NivelesDeTecnologia(t);
        if (std::none_of(niveles.begin(), niveles.end(),
                         [&](const StrHandle& h)
                         { return ContieneTecnologia(pJugador->vHistorialNiveles, h); }))
            quitar.push_back(t);
    }
    for (const uint32_t t : quitar)
        set.Remove(t);
}

// Builds the whole researchable set for a single answer; a caller with many technologies to test
// does better to call GetTecnologiasInvestigables once.
bool svcGestorTecnologias::IsTecnologiaInvestigable(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    CIdSet set;
    GetTecnologiasInvestigables(uIDJugador, set);
    return set.Contains(uIdxTecnologia);
}

// Answers as if the given technology were already researched: if S needs T and U and U is done,
// asking about T yields S. Successors that are already researched are not filtered out, and the
// returned count includes whatever the set held before.
uint32_t svcGestorTecnologias::GetTecnologiasDesbloqueadas(uint32_t uIDJugador, uint32_t uIdxTecnologia,
                                                          CIdSet& set) const
{
    for (const uint32_t s : Sucesores(uIdxTecnologia))
    {
        bool bLibre = true;
        for (const uint32_t r : Requisitos(s, GetNivelDeTecnologia(uIDJugador, s)))
            bLibre = bLibre && (r == uIdxTecnologia || HaInvestigado(uIDJugador, r));
        if (bLibre)
            set.Insert(s);
    }
    return set.GetCount();
}

// The complement of GetTecnologiasDesbloqueadas among the direct successors: with successors 5, 6
// and 7 of which 6 would be unlocked, the set gains 5 and 7. The unlocked ones are computed in a
// set of their own so that they can be subtracted.
uint32_t svcGestorTecnologias::GetTecnologiasBloqueadas(uint32_t uIDJugador, uint32_t uIdxTecnologia,
                                                       CIdSet& set) const
{
    for (const uint32_t s : Sucesores(uIdxTecnologia))
        set.Insert(s);
    CIdSet desbloqueadas;
    GetTecnologiasDesbloqueadas(uIDJugador, uIdxTecnologia, desbloqueadas);
    for (const uint32_t s : desbloqueadas)
        set.Remove(s);
    return set.GetCount();
}

// Grants the technology without checking its prerequisites or the research queue; those are up to
// the caller.
void svcGestorTecnologias::CompletarInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia)
{
    SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    const sDefTecnologia* pDef =
        m_Servicios.pDefTecnologias != nullptr ? m_Servicios.pDefTecnologias->GetDef(uIdxTecnologia) : nullptr;
    if (pDef != nullptr && pDef->uIDConstruccionPermitida != 0)
        pJugador->habilitados.construcciones.Insert(pDef->uIDConstruccionPermitida);
    // The technology must be in the researched set before the refresh, since its successors are
    // found by walking that set. The refresh writes straight into the player's enabled set and
    // prunes only by level, so the finished technology has to be taken out by hand.
    pJugador->tecnologiasInvestigadas.Insert(uIdxTecnologia);
    GetTecnologiasInvestigables(uIDJugador, pJugador->habilitados.tecnologias);
    pJugador->habilitados.tecnologias.Remove(uIdxTecnologia);
    // A technology that opens a quest is announced to the quest service by the rules applier; no delayed
    // notice is armed for it.
}

bool svcGestorTecnologias::IsTecnologiaIndicadaEnNivel(const StrHandle& hNivel, uint32_t uIdxTecnologia) const
{
    if (m_Servicios.pDefArbol == nullptr)
        return false;
    std::vector<StrHandle> claves;
    m_Servicios.pDefArbol->GetNodosMarcadosRama(hNivel, claves);
    std::vector<uint32_t> indicadas;
    Indices(claves, indicadas);
    return std::find(indicadas.begin(), indicadas.end(), uIdxTecnologia) != indicadas.end();
}

// Looks only at the level's marked technologies, not at the whole branch. With none marked, or
// without a tree, the level counts as completed for an existing player.
bool svcGestorTecnologias::IsNivelCompletado(uint32_t uIDJugador, const StrHandle& hNivel) const
{
    if (Jugador(uIDJugador) == nullptr)
        return false;
    std::vector<StrHandle> claves;
    if (m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetNodosMarcadosRama(hNivel, claves);
    std::vector<uint32_t> indicadas;
    Indices(claves, indicadas);
    return std::all_of(indicadas.begin(), indicadas.end(),
                       [&](uint32_t t) { return HaInvestigado(uIDJugador, t); });
}

// True only when this technology is one of the marked ones and all of them are researched, itself
// included, so ask after CompletarInvestigacion. With 3 and 8 marked and 3 done, finishing 8 gives
// true; finishing an unmarked 5 later gives false.
bool svcGestorTecnologias::CompletaNivel(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && IsTecnologiaIndicadaEnNivel(pJugador->hNivelTecnologias, uIdxTecnologia) &&
           IsNivelCompletado(uIDJugador, pJugador->hNivelTecnologias);
}

void svcGestorTecnologias::GetNivelesSiguientes(uint32_t uIDJugador, std::vector<StrHandle>& out) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador != nullptr && m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetRamasSiguientes(pJugador->hNivelTecnologias, out);
}

void svcGestorTecnologias::GetIndicesNivelesSiguientes(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador != nullptr && m_Servicios.pDefArbol != nullptr)
        m_Servicios.pDefArbol->GetIndicesRamasSiguientes(pJugador->hNivelTecnologias, out);
}

// uIndice is a position in the GetNivelesSiguientes list, not one of the values from
// GetIndicesNivelesSiguientes. Out of range gives an empty handle, which ElegirNivel takes as no
// choice.
StrHandle svcGestorTecnologias::GetNivelSiguiente(uint32_t uIDJugador, uint32_t uIndice) const
{
    std::vector<StrHandle> siguientes;
    GetNivelesSiguientes(uIDJugador, siguientes);
    return uIndice < siguientes.size() ? siguientes[uIndice] : StrHandle();
}

void svcGestorTecnologias::ElegirNivel(uint32_t uIDJugador, uint32_t uIndice)
{
    const StrHandle hElegido = GetNivelSiguiente(uIDJugador, uIndice);
    SJugador* pJugador = Jugador(uIDJugador);
    if (!hElegido || pJugador == nullptr)
        return;
    // The alternatives must be read before hNivelTecnologias changes, because the next levels are
    // derived from it. A non-empty choice also proves that the tree exists, which is why the calls
    // on it below need no test.
    std::vector<StrHandle> alternativas;
    GetNivelesSiguientes(uIDJugador, alternativas);
    alternativas.erase(std::remove(alternativas.begin(), alternativas.end(), hElegido), alternativas.end());
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarCambioGobierno(uIDJugador, hElegido);
    pJugador->hNivelTecnologias = hElegido;
    pJugador->vHistorialNiveles.push_back(hElegido);
    // Discards each level not chosen along with the levels directly after it, no deeper. If B and
    // C follow and C leads to D, choosing B discards C and D. Distancia later passes this list to
    // the tree's searches.
    for (const StrHandle& hAlternativa : alternativas)
    {
        pJugador->vNivelesDescartados.push_back(hAlternativa);
        std::vector<StrHandle> siguientes;
        m_Servicios.pDefArbol->GetRamasSiguientes(hAlternativa, siguientes);
        pJugador->vNivelesDescartados.insert(pJugador->vNivelesDescartados.end(), siguientes.begin(),
                                             siguientes.end());
    }
    const auto Raices = [this](const StrHandle& hNivel)
    {
        std::vector<StrHandle> claves;
        m_Servicios.pDefArbol->GetRaicesRama(hNivel, claves);
        std::vector<uint32_t> raices;
        Indices(claves, raices);
        return raices;
    };
    // The roots of the rejected levels are removed before those of the chosen one are added, so a
    // root shared by both ends up enabled.
    for (const StrHandle& hAlternativa : alternativas)
        for (const uint32_t t : Raices(hAlternativa))
            pJugador->habilitados.tecnologias.Remove(t);
    for (const uint32_t t : Raices(hElegido))
        pJugador->habilitados.tecnologias.Insert(t);
}

// Either the tree's cost for this player's definition or a plain number of steps, both given the
// player's discarded levels. Without a tree it is 0, which the two callers below skip.
int32_t svcGestorTecnologias::Distancia(const SJugador& jugador, uint32_t uDesde, uint32_t uHasta,
                                        bool bPorJugador) const
{
    if (m_Servicios.pDefArbol == nullptr)
        return 0;
    if (bPorJugador)
        return m_Servicios.pDefArbol->GetCoste(jugador.uIdxIDDef, uDesde, uHasta, jugador.vNivelesDescartados, false);
    // The step count is unsigned, so it is capped before the cast: 4294967295 becomes 2147483647
    // rather than -1, and so still passes the callers' d > 0 test.
    return static_cast<int32_t>(
        std::min<uint32_t>(m_Servicios.pDefArbol->GetPasos(uDesde, uHasta, jugador.vNivelesDescartados, false),
                           INT32_MAX));
}

// The shortest distance from a technology the player can research now to the target, or -1 without
// a player or a positive distance.
int32_t svcGestorTecnologias::GetDistanciaTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia,
                                                     bool bPorJugador) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return -1;
    CIdSet investigables;
    GetTecnologiasInvestigables(uIDJugador, investigables);
    int32_t iMejor = -1;
    // iMejor below 0 means nothing found yet. Distances of 4, 0 and 2 give 2: the 0 is skipped,
    // not taken as the best.
    for (const uint32_t t : investigables)
        if (const int32_t d = Distancia(*pJugador, t, uIdxTecnologia, bPorJugador); d > 0 && (iMejor < 0 || d < iMejor))
            iMejor = d;
    return iMejor;
}

// The researchable technology to take next on the way to the target; 0 when there is no player or
// no candidate with a positive distance.
uint32_t svcGestorTecnologias::GetSiguientePasoHacia(uint32_t uIDJugador, uint32_t uIdxTecnologia,
                                                     bool bPorJugador) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return 0;
    CIdSet investigables;
    GetTecnologiasInvestigables(uIDJugador, investigables);
    // A target that can be researched at once is its own next step, so no distances are compared.
    if (investigables.Contains(uIdxTecnologia))
        return uIdxTecnologia;
    uint32_t uMejor = 0;
    int32_t iMejor = -1;
    // Same search as GetDistanciaTecnologia, but it also keeps the starting point. The strict
    // comparison means that on a tie the first one in set order wins.
    for (const uint32_t t : investigables)
        if (const int32_t d = Distancia(*pJugador, t, uIdxTecnologia, bPorJugador); d > 0 && (iMejor < 0 || d < iMejor))
        {
            iMejor = d;
            uMejor = t;
        }
    return uMejor;
}

#include "platform/Safeguards.h"
