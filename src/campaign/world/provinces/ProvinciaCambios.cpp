// CProvincia: a province changing hands (its current country, its empire), the production that stops with
// it, and the arrival order of the groups standing in it.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/production/GeneradorConstruibles.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>

namespace
{
/// Diplomatic states: 0 war, 1 truce, 2 peace, 3 mutual protection, 4 universal peace.
bool EstadoEs(const svcGestorRelaciones& relaciones, uint32_t uA, uint32_t uB, uint32_t uEstado)
{
    // A value outside 0 to 4 matches no pair of players, so callers get an empty result rather
    // than an error.
    switch (uEstado)
    {
    case 0:
        return relaciones.IsEnGuerra(uA, uB);
    case 1:
        return relaciones.IsTregua(uA, uB);
    case 2:
        return relaciones.IsPaz(uA, uB);
    case 3:
        return relaciones.IsProteccionMutua(uA, uB);
    case 4:
        return relaciones.IsPazUniversal(uA, uB);
    default:
        return false;
    }
}
} // namespace

// Returns 0 when the province has no port or no adjacent sea. With several seas, the first in the
// list is used.
uint32_t CProvincia::GetIDMarDelPuerto() const
{
    const sProvincia* p = Record();
    if (p == nullptr || p->uIDPuerto == 0 || m_Servicios.pMapa == nullptr)
        return 0;
    CKeyedPoolList mares(true);
    m_Servicios.pMapa->GetProvinciasMaritimasAdyacentes(m_uIDProvincia, mares);
    const CKeyedPoolList::SNode* pPrimero = mares.GetFirst();
    return pPrimero != nullptr ? pPrimero->m_data : 0;
}

// The order matters: ships and production are handled while the record still names the old holder,
// then the country changes, and only then are groups sorted and battalions captured. bSinEfectos
// spares the ships alone; the other steps still run.
void CProvincia::CambiarPaisActual(uint32_t uIDPais, bool bSinEfectos, bool bBorrarImperio)
{
    sProvincia* p = Record();
    if (p == nullptr)
        return;
    CEstadoJuego& estado = *m_Servicios.pEstado;
    const sPais* pNuevo = estado.GetDatosMapa().GetPais(uIDPais);
    const uint32_t uTitular = pNuevo != nullptr ? pNuevo->uIDJugador : 0;
    if (!bSinEfectos && m_Servicios.pGestorMilitar != nullptr)
        if (const sProvincia* pMar = estado.GetDatosMapa().GetProvincia(GetIDMarDelPuerto()))
        {
            // A copy: each removal changes the sea province's units.
            const CIdSet barcos = pMar->efectivoMilitar.setElementos;
            for (uint32_t uBarco : barcos)
                m_Servicios.pGestorMilitar->BorrarBarco(uBarco);
        }
    // Read before uIDActPais is overwritten: the capital counts as lost only if the initial
    // country was still holding it. Moved below the assignment, this would test the new holder
    // instead.
    CancelarProduccionTodos(m_pCapital != nullptr && p->uIDActPais == p->uIDInitPais);
    p->uIDActPais = uIDPais;
    if (bBorrarImperio)
        p->uIDPaisImperial = 0;
    // Every group is sorted again against the new holder.
    CKeyedPoolList grupos(true);
    // All four lists are gathered and emptied before any group is added back, so none is sorted
    // twice. Init readies each list again after Destroy.
    for (uint32_t uCategoria : {CAT_ENEMIGOS, CAT_PERMISO_PASO, CAT_ALIADOS, CAT_PROPIOS})
    {
        GetAgrupacionesCategoria(uCategoria, grupos);
        m_Agrupaciones[uCategoria].Destroy();
        m_Agrupaciones[uCategoria].Init(16);
    }
    for (const CKeyedPoolList::SNode* n = grupos.GetFirst(); n != nullptr; n = n->m_pNext)
        AddAgrupacion(n->m_data);
    // Loose battalions of the new holder's enemies are taken.
    CJugador* pCaptor = m_Servicios.pGestorJugadores != nullptr
                            ? m_Servicios.pGestorJugadores->GetJugadorMutable(uTitular)
                            : nullptr;
    // Capture applies to land provinces only, and needs a player behind the new country.
    if (pCaptor != nullptr && GetTipoProvincia() == 0)
    {
        // Copied because a capture may change the set being walked.
        const CIdSet sueltos = p->efectivoMilitar.setElementos;
        for (uint32_t uBatallon : sueltos)
        {
            const SJugador* pDueno = estado.GetJugadorDeBatallon(uBatallon);
            if (pDueno != nullptr && IsEnGuerra(pDueno->uIDJugador, uTitular))
                pCaptor->CapturarBatallon(uBatallon);
        }
    }
    SetModoColor(0);
}

// Sets the empire in every case where the record and the player exist, but changes the current
// country only if the player is on peaceful terms with its holder. In a war the province thus gets
// the imperial mark while its holder stays.
void CProvincia::CambiarImperio(uint32_t uIDJugador, bool bMilitar)
{
    sProvincia* p = Record();
    const SJugador* pJugador =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (p == nullptr || pJugador == nullptr)
        return;
    const uint32_t uPais = pJugador->uIDPaisInicial;
    if (uPais != p->uIDActPais)
    {
        const SJugador* pActual = m_Servicios.pEstado->GetJugadorPorPaisInicial(p->uIDActPais);
        const uint32_t uActual = pActual != nullptr ? pActual->uIDJugador : 0;
        // bMilitar is passed as bSinEfectos, so a military change leaves the ships in the port's
        // sea. The empire is not cleared, since it is written just below.
        if (m_Servicios.pRelaciones != nullptr &&
            m_Servicios.pRelaciones->IsRelacionPacifica(uIDJugador, uActual))
            CambiarPaisActual(uPais, bMilitar, false);
    }
    p->uIDPaisImperial = uPais;
}

// Troops and ships are cancelled by building id, and a building id of 0 means there is none to
// cancel at. Constructions go by province id. Research has no place, so bInvestigacion stops all
// of the player's research, not just what belongs to this province.
void CProvincia::CancelarProduccion(uint32_t uIDJugador, bool bInvestigacion) const
{
    const SServicios& s = m_Servicios;
    if (s.pGenTropas != nullptr)
        if (const uint32_t uCuartel = GetIDEdificioDeTipo(0, 0))
            s.pGenTropas->CancelarEnUbicacion(uIDJugador, uCuartel);
    if (s.pGenBarcos != nullptr)
        for (uint32_t uTipo : {4u, 3u})
            if (const uint32_t uPuerto = GetIDEdificioDeTipo(uTipo, 0))
                s.pGenBarcos->CancelarEnUbicacion(uIDJugador, uPuerto);
    if (s.pGenConstrucciones != nullptr)
        s.pGenConstrucciones->CancelarEnUbicacion(uIDJugador, m_uIDProvincia);
    if (bInvestigacion && s.pGenTecnologias != nullptr)
        s.pGenTecnologias->CancelarTodoJugador(uIDJugador);
}

// Goes through every player, not only the holder. Research stops for just one: the player of the
// initial country, and only when the capital is lost.
void CProvincia::CancelarProduccionTodos(bool bCapitalPerdida) const
{
    if (m_Servicios.pGestorJugadores == nullptr)
        return;
    const uint32_t uInicial = GetIDJugadorPaisInicial();
    std::vector<uint32_t> jugadores;
    m_Servicios.pGestorJugadores->GetIDsJugadores(jugadores);
    for (uint32_t uJugador : jugadores)
        CancelarProduccion(uJugador, bCapitalPerdida && uJugador == uInicial);
}

// Ranks start at 1, and 0 means the group is not here or not in the order list. With a player id,
// only that player's groups are counted: in the order A1, B1, A2, group A2 is third overall but
// second for player A.
uint32_t CProvincia::GetPosicionEnOrden(uint32_t uIDAgrupacion, uint32_t uIDJugador) const
{
    const sProvincia* p = Record();
    if (p == nullptr || !p->efectivoMilitar.setAgrupaciones.Contains(uIDAgrupacion))
        return 0;
    uint32_t uRango = 0;
    for (uint32_t uGrupo : p->efectivoMilitar.listOrdenAgrupaciones)
    {
        if (uIDJugador == 0 || GetIDJugadorDeAgrupacion(uGrupo) == uIDJugador)
            ++uRango;
        if (uGrupo == uIDAgrupacion)
            return uRango;
    }
    return 0;
}

// Adds to the end of out without clearing it. Groups with ranks 1, 3 and 2 come out as 3, 2, 1; a
// group without a rank has 0 and goes last.
void CProvincia::OrdenarPorLlegada(const CKeyedPoolList& set, std::vector<uint32_t>& out) const
{
    std::vector<std::pair<uint32_t, uint32_t>> rangos;
    for (const CKeyedPoolList::SNode* n = set.GetFirst(); n != nullptr; n = n->m_pNext)
        rangos.emplace_back(GetPosicionEnOrden(n->m_data, 0), n->m_data);
    // Latest arrivals first; equal ranks keep the set's order.
    std::stable_sort(rangos.begin(), rangos.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& rango : rangos)
        out.push_back(rango.second);
}

// Finds players through the groups standing here, so a player with none in the province is not
// reported. Ownerless groups and the player's own are skipped. Matches are added to what out
// already holds, and the result tells whether this call found one.
bool CProvincia::GetJugadoresEnEstadoCon(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& out) const
{
    if (m_Servicios.pRelaciones == nullptr)
        return false;
    CKeyedPoolList grupos(true);
    GetTodasAgrupaciones(grupos);
    bool bAlguno = false;
    for (const CKeyedPoolList::SNode* n = grupos.GetFirst(); n != nullptr; n = n->m_pNext)
    {
        const uint32_t uDueno = GetIDJugadorDeAgrupacion(n->m_data);
        if (uDueno == 0 || uDueno == uIDJugador ||
            !EstadoEs(*m_Servicios.pRelaciones, uIDJugador, uDueno, uEstado))
            continue;
        out.Insert(uDueno);
        bAlguno = true;
    }
    return bAlguno;
}
