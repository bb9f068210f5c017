// The rule effects that end in changes of hostility between two players. Rule values are bonuses, so every
// change passes the negated value.
#include "campaign/rules/applier/AplicadorReglas.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <map>

namespace
{
const auto& Bonus(const CEvaluadorReglas& reglas)
{
    return reglas.GetReglasGenerales().reglasDiplomacia.bonusHostilidadAcciones;
}

// Copies the keys out of the linked list in walk order, so the loops below run over a plain vector
// and hold no node pointers while they call into other services. An empty list gives an empty
// vector, and the loops do nothing.
std::vector<uint32_t> ListaHostilidad(const CKeyedPoolList& lista)
{
    std::vector<uint32_t> out;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
    return out;
}
} // namespace

// Collects the friendship this player earns in a turn per other player and applies it in one
// change each. Two countries of the same player worth 0.5 and 0.25, plus 1.0 from trade, add up to
// 1.75 and lead to a single change of -1.75.
void CAplicadorReglas::AplicarAmistadPorTurno(uint32_t uIDJugador)
{
    const CJugador* pJugador = Activo() ? Jugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || m_svcGestorJugadores->IsJugadorEliminado(uIDJugador))
        return;
    std::map<uint32_t, float> sumas;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesEnAlcance(1, paises);
    for (const uint32_t uIDPais : ListaHostilidad(paises))
    {
        const float fValor = m_svcEvaluadorReglas->GetBonusAmistadTurnoPais(uIDJugador, uIDPais);
        // Zero and negative country values are dropped before the map entry is made, so they
        // neither reduce a sum nor create an entry for that player. The trade values further down
        // are added without this filter.
        if (fValor > 0.0f)
            sumas[m_svcMapaGestion->GetIDJugadorDePais(uIDPais)] += fValor;
    }
    // The trade service is optional here: when it is null the map stays empty and the country sums
    // are applied alone.
    std::map<uint32_t, float> comercio;
    if (m_svcGestorComercial != nullptr)
        m_svcGestorComercial->GetAmistadComercial(uIDJugador, comercio);
    for (const auto& [uIDOtro, fValor] : comercio)
        sumas[uIDOtro] += fValor;
    for (const auto& [uIDOtro, fSuma] : sumas)
        if (!m_svcGestorRelaciones->IsEnGuerra(uIDJugador, uIDOtro))
            CambiarHostilidad(uIDJugador, uIDOtro, -fSuma, 0);
}

// Each active won quest with a sympathy reward is applied on its own to the other players, not
// summed first. Two quests worth 3 and 2 give each of them a change of -3 and another of -2.
void CAplicadorReglas::AplicarHostilidadQuests(uint32_t uIDJugador)
{
    if (!Activo() || m_svcGestorQuest == nullptr)
        return;
    CKeyedPoolList quests(true);
    m_svcGestorQuest->GetQuestsDeJugador(uIDJugador, quests);
    std::vector<uint32_t> jugadores;
    m_svcGestorJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uIDQuest : ListaHostilidad(quests))
    {
        const CQuest* pQuest = m_svcGestorQuest->GetQuest(uIDQuest);
        // A quest ID may no longer resolve, and a quest that isn't won and active gives nothing,
        // so both are passed over before the reward is read.
        if (pQuest == nullptr || !pQuest->IsGanadoActivo())
            continue;
        const int32_t iSimpatia = pQuest->m_Recompensas.incrementoProduccion.iSumaSimpatia;
        if (iSimpatia == 0)
            continue;
        for (const uint32_t uIDOtro : jugadores)
            if (uIDOtro != uIDJugador)
                CambiarHostilidad(uIDJugador, uIDOtro, -static_cast<float>(iSimpatia), 0);
    }
}

// Walks the provinces and charges this player for armies standing next to players they could
// attack. The charge grows with the number of groups: a rule value of -2 with 3 groups in the
// province gives d = -6, so each threatened player gets a change of +6. A player threatened from
// two provinces is charged for both.
void CAplicadorReglas::AplicarAmenazaPermisoPaso(uint32_t uIDJugador)
{
    if (!Activo() || m_svcGestorJugadores->IsJugadorEliminado(uIDJugador))
        return;
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDeTipo(0, provincias);
    const float fAmenaza = Bonus(*m_svcEvaluadorReglas).fEjercitoPermisoPasoAmenza;
    for (const uint32_t uIDProvincia : ListaHostilidad(provincias))
    {
        std::vector<uint32_t> amenazados;
        const uint32_t n = GetAmenazadosPorPermisoPaso(uIDJugador, uIDProvincia, amenazados);
        const float d = fAmenaza * static_cast<float>(n);
        for (const uint32_t uIDOtro : amenazados)
            CambiarHostilidad(uIDJugador, uIDOtro, -d, 0);
    }
}

// Fills the vector with the owners of adjacent provinces that this player could declare war on,
// and returns the number of the player's groups in the province. The result is 0 exactly when the
// vector is empty, so callers may use either as the test for no threat.
uint32_t CAplicadorReglas::GetAmenazadosPorPermisoPaso(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                        std::vector<uint32_t>& amenazados) const
{
    // Cleared before the first early return, so a reused vector can't bring in names from an
    // earlier province.
    amenazados.clear();
    const CProvincia* pProvincia = Activo() ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return 0;
    CKeyedPoolList grupos(true);
    pProvincia->GetAgrupaciones(2, uIDJugador, grupos);
    const uint32_t n = grupos.GetCount();
    if (n == 0)
        return 0;
    CKeyedPoolList vecinas(true);
    pProvincia->GetProvinciasAdyacentes(vecinas);
    for (const uint32_t uIDVecina : ListaHostilidad(vecinas))
    {
        const CProvincia* pVecina = m_svcMapaGestion->GetProvincia(uIDVecina);
        if (pVecina == nullptr)
            continue;
        const uint32_t uIDDueno = pVecina->GetIDJugadorImperio();
        // One neighbour whose owner is already at war with the player cancels the threat for the
        // whole province, including owners gathered so far. The break is needed as well as the
        // clear, or later neighbours would fill the vector again.
        if (m_svcGestorRelaciones->IsEnGuerra(uIDJugador, uIDDueno))
        {
            amenazados.clear();
            break;
        }
        // An owner with several adjacent provinces is entered once, otherwise the caller would
        // apply the same change to them repeatedly.
        if (m_svcEvaluadorReglas->CanDeclararGuerra(uIDJugador, uIDDueno, true) &&
            std::find(amenazados.begin(), amenazados.end(), uIDDueno) == amenazados.end())
            amenazados.push_back(uIDDueno);
    }
    return amenazados.empty() ? 0 : n;
}

// Turns the route's destination into the player whose empire holds it and negates the bonus here.
// Callers must pass the rule value with its own sign: a bonus of 5 becomes a change of -5.
void CAplicadorReglas::CambioRelacionPorRuta(uint32_t uIDJugador, uint32_t uDestino, float fBonus)
{
    if (!Activo())
        return;
    CambiarHostilidad(uIDJugador, m_svcMapaGestion->GetIDJugadorImperioDestino(uDestino), -fBonus, 0);
}

void CAplicadorReglas::OnRutaComercialAbierta(uint32_t uIDJugador, uint32_t uDestino)
{
    // The check is repeated although the callee has it, because the evaluator is dereferenced to
    // build the argument before the callee runs.
    if (Activo())
        CambioRelacionPorRuta(uIDJugador, uDestino, m_svcEvaluadorReglas->GetBonusAmistadAperturaRuta());
}

void CAplicadorReglas::OnRutaComercialMejorada(uint32_t uIDJugador, uint32_t uDestino)
{
    if (Activo())
        CambioRelacionPorRuta(uIDJugador, uDestino, m_svcEvaluadorReglas->GetBonusAmistadMejoraRuta());
}

// Takes definition indices, not runtime IDs, and converts both before use. A player index that
// resolves to ID 0 or a province that can't be found ends the call without a change.
void CAplicadorReglas::OnSabotajeDescubierto(uint32_t uIdxJugador, uint32_t uIdxProvincia)
{
    if (!Activo())
        return;
    const uint32_t uIDSaboteador = m_svcGestorJugadores->GetIDJugadorPorIdxDef(uIdxJugador);
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvinciaPorIdxDef(uIdxProvincia);
    if (uIDSaboteador == 0 || pProvincia == nullptr)
        return;
    // The province's holder goes first and the saboteur second. In the other effects here the
    // acting player takes the first place, so the order must not be aligned with them.
    CambiarHostilidad(pProvincia->GetIDJugadorImperio(), uIDSaboteador,
                      -Bonus(*m_svcEvaluadorReglas).fConocimientoSabotaje, 3);
}

// Compares the player's history entry at their current branch level with the entry other players
// have at that same index. A matching handle applies the affinity bonus and a different one the
// non-affinity bonus. Players with no entry there yet, eliminated players and those at war with
// this one are left out.
void CAplicadorReglas::AplicarAfinidadGobierno(uint32_t uIDJugador)
{
    const CJugador* pJugador = Activo() ? Jugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    const uint32_t uIndice = pJugador->GetRamaNivel();
    const StrHandle hGobierno = pJugador->GetNivelHistorial(uIndice);
    std::vector<uint32_t> jugadores;
    m_svcGestorJugadores->GetIDsJugadores(jugadores);
    const auto& bonus = Bonus(*m_svcEvaluadorReglas);
    for (const uint32_t uIDOtro : jugadores)
    {
        const CJugador* pOtro = uIDOtro != uIDJugador ? Jugador(uIDOtro) : nullptr;
        if (pOtro == nullptr)
            continue;
        const StrHandle hOtro = pOtro->GetNivelHistorial(uIndice);
        // The players' history answers an empty text, not an empty handle, past its end.
        if (!hOtro || *hOtro.Text() == '\0' || m_svcGestorJugadores->IsJugadorEliminado(uIDOtro) ||
            m_svcGestorRelaciones->IsEnGuerra(uIDJugador, uIDOtro))
            continue;
        CambiarHostilidad(uIDJugador, uIDOtro,
                          -(hOtro == hGobierno ? bonus.fCambioGobiernoAfin : bonus.fCambioGobiernoNoAfin), 0);
    }
}

// Both the bonus and the player who receives the change come from the province's current country,
// not from the empire holding it. The type is handed on unchanged as the last argument of the
// hostility change.
void CAplicadorReglas::AplicarHostilidadEdificio(uint32_t uIDJugador, uint32_t uIdxConstruccion,
                                                 uint32_t uIDProvincia, uint32_t uTipo)
{
    const CProvincia* pProvincia = Activo() ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    const float x =
        m_svcEvaluadorReglas->GetBonusAmistadInicial(uIDJugador, pProvincia->GetIDPaisActual(), uIdxConstruccion);
    CambiarHostilidad(uIDJugador, pProvincia->GetIDJugadorPaisActual(), -x, uTipo);
}

// Applies the building's own effect first, then the rivalry over annexing the country. The second
// part needs a player who passes the initial country check, and a province that belongs to a
// country which is not a great power.
void CAplicadorReglas::OnEdificioInfluencia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion)
{
    if (!Activo())
        return;
    AplicarHostilidadEdificio(uIDJugador, uIdxConstruccion, uIDProvincia, 2);
    const CJugador* pJugador = Jugador(uIDJugador);
    const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
    if (pJugador == nullptr || pProvincia == nullptr || !pJugador->CheckPaisInicial())
        return;
    const uint32_t uIDPais = pProvincia->GetIDPaisPertenencia();
    if (uIDPais != 0 && !m_svcMapaGestion->IsPaisGranPotencia(uIDPais))
        AplicarCompetenciaAnexion(uIDJugador, uIDPais, Bonus(*m_svcEvaluadorReglas).fCompetenciaAnexConstruccionEdificio);
}

// The annexation rivalry is raised when the declaring player passes the initial country check and
// the target does not. Other pairings leave hostility untouched here.
void CAplicadorReglas::OnDeclaracionGuerra(uint32_t uIDJugador, uint32_t uIDOtro)
{
    const CJugador* pJugador = Activo() ? Jugador(uIDJugador) : nullptr;
    const CJugador* pOtro = Activo() ? Jugador(uIDOtro) : nullptr;
    if (pJugador == nullptr || pOtro == nullptr || !pJugador->CheckPaisInicial() || pOtro->CheckPaisInicial())
        return;
    AplicarCompetenciaAnexion(uIDJugador, pOtro->GetIDPais(),
                              Bonus(*m_svcEvaluadorReglas).fCompetenciaAnexDeclaracionGuerra);
}

// Changes hostility towards the living players who compete with this one for the given country;
// with no competitor nothing happens. The value is negated here, so callers pass the raw rule
// bonus.
void CAplicadorReglas::AplicarCompetenciaAnexion(uint32_t uIDJugador, uint32_t uIDPais, float fValor)
{
    if (!Activo())
        return;
    for (const uint32_t uIDOtro : JugadoresVivos())
        if (uIDOtro != uIDJugador && m_svcEvaluadorReglas->CompitenPorAnexion(uIDJugador, uIDOtro, uIDPais))
            CambiarHostilidad(uIDJugador, uIDOtro, -fValor, 0);
}

void CAplicadorReglas::LiberarPaisConTraicion(uint32_t uIDJugador, uint32_t uIDOtro)
{
    if (!Activo())
        return;
    // The reset must come before the declaration; swapped, it would run on a relation that had
    // just been put at war.
    m_svcGestorRelaciones->ResetRelacion(uIDJugador, uIDOtro);
    m_svcGestorDiplomacia->DeclararGuerra(uIDJugador, uIDOtro, false, true, true, true);
    std::vector<uint32_t> otros = JugadoresVivos();
    // The acting player is taken out, since the list call would otherwise pair them with
    // themselves. The betrayed player stays in and gets this change on top of the war.
    otros.erase(std::remove(otros.begin(), otros.end(), uIDJugador), otros.end());
    m_svcGestorRelaciones->CambiarHostilidadLista(uIDJugador, otros,
                                                  -Bonus(*m_svcEvaluadorReglas).fTraicionPorLiberacionPaisNeutral, 0);
}

void CAplicadorReglas::LiberarPaisNeutral(uint32_t uIDJugador, uint32_t /*uIDOtro*/)
{
    if (!Activo())
        return;
    std::vector<uint32_t> otros = JugadoresVivos();
    otros.erase(std::remove(otros.begin(), otros.end(), uIDJugador), otros.end());
    m_svcGestorRelaciones->CambiarHostilidadLista(uIDJugador, otros,
                                                  -Bonus(*m_svcEvaluadorReglas).fLiberacionPaisNeutral, 0);
}
