// The numbers behind influence and annexation: the friendship a player's buildings win in a foreign
// country, a country's military weight and resistance, the anger an occupied province keeps, and whether a
// country may be annexed peacefully or occupied.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <cstring>

namespace
{
/// The buildings whose rule record gives friendship, each with its record.
struct SEdificioAmistad
{
    const char* pszClave;
    // Selects the variant of the record that belongs to the key, so one search can serve all five
    // buildings.
    TReglaConsMejoraAmistad TReglaConstruccion::*pRegla;
};
// A building absent from this list wins no friendship through ReglaAmistad, even if its section in
// the rule file has values. The two trade buildings are absent because their bonuses come from the
// trade rules.
constexpr SEdificioAmistad kEdificiosAmistad[] = {
    {"PERIODICO", &TReglaConstruccion::periodico},
    {"CTO_CULTURAL", &TReglaConstruccion::ctoCultural},
    {"BOLETIN_ARMADA", &TReglaConstruccion::boletinArmada},
    {"INFRAESTRUCTURAS", &TReglaConstruccion::infraestructuras},
    {"CONSULADO", &TReglaConstruccion::consulado},
};
// Slack for rounding when the reduced resistance is tested against zero.
constexpr float kInfluenciaTolerancia = 1e-6f;
constexpr uint32_t kEstadoOcupado = 2;

/// The friendship record of an influence building's key; null for other keys or without their record.
const TReglaConsMejoraAmistad* ReglaAmistad(const CEvaluadorReglas& evaluador, const StrHandle& hClave)
{
    // An empty handle is what ClaveEdificioInfluyente returns on refusal, so it is sorted out here
    // before its text is compared.
    if (!hClave)
        return nullptr;
    for (const SEdificioAmistad& edificio : kEdificiosAmistad)
        if (std::strcmp(hClave.Text(), edificio.pszClave) == 0)
        {
            const TReglaConstruccion* pRegla = evaluador.GetReglaConstruccion(hClave);
            // The pointer leads into the evaluator's own record; the caller only reads it and must
            // not keep it beyond that record.
            return pRegla != nullptr ? &(pRegla->*edificio.pRegla) : nullptr;
        }
    return nullptr;
}

/// The building's key when the player may win friendship in the country; none otherwise.
StrHandle ClaveEdificioInfluyente(const CEvaluadorReglas& evaluador, uint32_t uIDJugador, uint32_t uIDPais,
                                  uint32_t uIdxDefConstruccion)
{
    const svcIdxDefsConverter* pConverter = evaluador.GetServicios().pIdxDefsConverter;
    // Both friendship bonuses pass through this test, so a player who may not influence the
    // country gets 0 from either of them, whatever the building is.
    if (pConverter == nullptr || !evaluador.PuedeInfluirEnPais(uIDJugador, uIDPais))
        return StrHandle();
    return pConverter->GetIDFromIdx(uIdxDefConstruccion, DEFCTX_CONSTRUCCIONES);
}
} // namespace

// The trade keys are tested before the table search because ReglaAmistad would return null for
// them and the bonus would be lost as 0.
float CEvaluadorReglas::GetBonusAmistadInicial(uint32_t uIDJugador, uint32_t uIDPais,
                                               uint32_t uIdxDefConstruccion) const
{
    const StrHandle hClave = ClaveEdificioInfluyente(*this, uIDJugador, uIDPais, uIdxDefConstruccion);
    if (!hClave)
        return 0.0f;
    // Trade posts win friendship once, when they open their route.
    if (std::strcmp(hClave.Text(), "DELEGACION_COMERCIAL") == 0)
        return m_ReglasComercio.fBonusAmistadAperturaRuta;
    if (std::strcmp(hClave.Text(), "DPTO_COMERCIAL") == 0)
        return m_ReglasComercio.fBonusAmistadMejoraRuta;
    const TReglaConsMejoraAmistad* pRegla = ReglaAmistad(*this, hClave);
    return pRegla != nullptr ? pRegla->fBonusAmistadInicial : 0.0f;
}

// Trade buildings fall through to 0 here because ReglaAmistad does not know them, which is why
// they give nothing per turn.
float CEvaluadorReglas::GetBonusAmistadTurno(uint32_t uIDJugador, uint32_t uIDPais,
                                             uint32_t uIdxDefConstruccion) const
{
    const TReglaConsMejoraAmistad* pRegla =
        ReglaAmistad(*this, ClaveEdificioInfluyente(*this, uIDJugador, uIDPais, uIdxDefConstruccion));
    return pRegla != nullptr ? pRegla->fBonusAmistadTurno : 0.0f;
}

float CEvaluadorReglas::GetBonusAmistadTurnoPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    if (m_svcMapaGestion == nullptr)
        return 0.0f;
    CKeyedPoolList edificios(true);
    m_svcMapaGestion->GetEdificiosJugadorEnPais(uIDJugador, uIDPais, edificios, 4);
    float fTotal = 0.0f;
    // Ids that no longer lead to a building are skipped. Buildings worth 1.5, 0.5 and 0 add up to
    // 2.0 for the turn.
    for (const CKeyedPoolList::SNode* pNodo = edificios.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (const CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(pNodo->m_data))
            fTotal += GetBonusAmistadTurno(uIDJugador, uIDPais, pEdificio->GetIdxIDDef());
    return fTotal;
}

// Gathers the player's armies from the country's provinces into one list and has the conflict
// evaluator value them as a single force. bInvadidas is handed on to the province query; a missing
// service gives 0.
float CEvaluadorReglas::GetPoderMilitarEnPais(uint32_t uIDJugador, uint32_t uIDPais, bool bInvadidas) const
{
    if (m_svcMapaGestion == nullptr || m_svcEvaluadorConflictos == nullptr)
        return 0.0f;
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, bInvadidas);
    // Lost provinces go into the same list, so armies standing in land the country no longer holds
    // count as well.
    m_svcMapaGestion->GetProvinciasPerdidas(uIDPais, provincias);
    CKeyedPoolList ejercitos(true);
    for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(pNodo->m_data))
            pProvincia->GetEjercitosDeJugador(uIDJugador, ejercitos);
    TPresenciaMilitar estadisticas;
    // The evaluator is asked once for the whole list, not once per province, so the value is that
    // of the combined force.
    m_svcEvaluadorConflictos->GetValorCombateEjercito(estadisticas, ejercitos);
    return estadisticas.fValorBando;
}

// Adds up the annexation weight of the provinces the country holds and of some it has lost. A lost
// province counts only when GetPaisQueGanoProvincia gives 0 for it and, if a player is named, when
// that player has it.
float CEvaluadorReglas::GetResistenciaPais(uint32_t uIDPais, uint32_t uIDJugador) const
{
    if (m_svcMapaGestion == nullptr)
        return 0.0f;
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, false);
    CKeyedPoolList perdidas(true);
    m_svcMapaGestion->GetProvinciasPerdidas(uIDPais, perdidas);
    CKeyedPoolList delJugador(true);
    // Player 0 means no filter by holder. The list then stays empty, and the test below does not
    // consult it.
    if (uIDJugador != 0)
        m_svcMapaGestion->GetProvinciasJugador(uIDJugador, delJugador);
    for (const CKeyedPoolList::SNode* pNodo = perdidas.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (m_svcMapaGestion->GetPaisQueGanoProvincia(pNodo->m_data) == 0 &&
            (uIDJugador == 0 || delJugador.Contains(pNodo->m_data)))
            provincias.Insert(pNodo->m_data);
    float fTotal = 0.0f;
    // With a maximum of 1000 per province, weights of 0.5 and 0.3 make a resistance of 800.
    for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        fTotal += GetPesoAnexionProvincia(pNodo->m_data) * m_ReglasGen.reglasAnexMilitar.fPotenciaMaxEnProv;
    return fTotal;
}

bool CEvaluadorReglas::GetIndicadorCapital(uint32_t uIDJugador, uint32_t uIDPais) const
{
    if (m_svcMapaGestion == nullptr || m_svcGestorJugadores == nullptr ||
        m_svcGestorJugadores->IsJugadorEliminado(uIDJugador))
        return false;
    // The state must be 2, the same value as kEstadoOcupado, and the player whose initial country
    // this is gets no indicator for it.
    return m_svcMapaGestion->GetEstadoPais(uIDPais) == 2 &&
           m_svcMapaGestion->GetIDJugadorPaisInicial(uIDPais) != uIDJugador;
}

void CEvaluadorReglas::GetBarrasCapital(uint32_t uIDJugador, uint32_t uIDPais, float& fPrimera,
                                        float& fSegunda) const
{
    // The power is computed once and measured against two resistances, so the bars differ only by
    // the annexation reductions.
    const float fPoder = GetPoderMilitarEnPais(uIDJugador, uIDPais, true);
    // A resistance of zero or less counts as already overcome, which also avoids the division. A
    // power of 300 gives 75 against 400 and is capped at 100 against 250.
    const auto Porcentaje = [fPoder](float fResistencia)
    { return fResistencia > 0.0f ? std::min(100.0f, 100.0f * fPoder / fResistencia) : 100.0f; };
    fPrimera = Porcentaje(GetResistenciaPais(uIDPais, uIDJugador));
    fSegunda = Porcentaje(GetResistenciaAnexionMilitar(uIDJugador, uIDPais));
}

// Starts from the country's resistance and takes off the player's percentage reductions, which are
// added together and not applied one after the other.
float CEvaluadorReglas::GetResistenciaAnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const float fResistencia = GetResistenciaPais(uIDPais, uIDJugador);
    float fReduccion = 0.0f;
    const uint32_t uIDCapital =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDJugador) : 0;
    // The COMISARIA reduction needs both the technology and the building in the player's capital,
    // while REPRESION below needs the technology alone.
    if (TieneTecnologiaJugador(uIDJugador, "POLICIA_SECRETA") &&
        TieneConstruccionJugador(uIDJugador, "COMISARIA", uIDCapital))
        if (const TReglaConstruccion* pRegla = GetReglaConstruccion(StrHandle("COMISARIA")))
            fReduccion = pRegla->comisaria.fPorcentajeReduccionAnexion * 0.01f;
    if (TieneTecnologiaJugador(uIDJugador, "REPRESION"))
        if (const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle("REPRESION")))
            fReduccion = fReduccion + pRegla->represion.fPorcentajeReduccionAnexMilitar * 0.01f;
    // Reductions of 20 and 10 add up to 0.3, so a resistance of 1000 falls to 700.
    const float fEfectiva = (1.0f - fReduccion) * fResistencia;
    // Reductions above 100 percent in total would turn the resistance negative: 60 and 50 on 1000
    // give -100, which is returned as 0.
    return fEfectiva < -kInfluenciaTolerancia ? 0.0f : fEfectiva;
}

float CEvaluadorReglas::GetEnfadoProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pJugador == nullptr || pProvincia == nullptr)
        return 0.0f;
    // The power is that of the player's armies across the province's initial country, not just in
    // the province, so a garrison next door also calms it. More power than resistance leaves no
    // anger, never a negative one.
    const float fEnfado =
        std::max(0.0f, pProvincia->GetResistencia() -
                           GetPoderMilitarEnPais(uIDJugador, pProvincia->GetIDPaisInicial(), true));
    const StrHandle hGobierno = pJugador->GetNivelHistorial(pJugador->GetRamaNivel());
    const TFactoresPorGobierno& factores = m_ReglasGen.reglasAsedio.factorReduccionEnfado;
    // The factor is looked up by the text of the player's current government level. Without a
    // level, or with one the rules do not list, the anger is 0 and not the unscaled value.
    const auto found = hGobierno ? factores.find(hGobierno.Text()) : factores.end();
    return found != factores.end() ? fEnfado * found->second : 0.0f;
}

bool CEvaluadorReglas::CanAnexionarPacificamente(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    return TieneAnexionPacifica(uIDJugadorA) && EsJugadorNoEliminado(uIDJugadorB);
}

bool CEvaluadorReglas::CanOcuparPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    // The null tests come first because the later operands use both pointers; reordering the chain
    // would dereference them unchecked.
    if (pJugador == nullptr || m_svcMapaGestion == nullptr || !pJugador->CheckPaisInicial() ||
        pJugador->IsPaisControlado(uIDPais) || m_svcMapaGestion->GetEstadoPais(uIDPais) != kEstadoOcupado ||
        !IsPaisEnAlcance(uIDJugador, 3, uIDPais))
        return false;
    const CProvincia* pCapital =
        m_svcMapaGestion->GetProvincia(m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais));
    // Reaching the country is not enough: at least one army of the player must stand in its
    // capital province.
    return pCapital != nullptr && pCapital->GetNumEjercitosDeJugador(uIDJugador) > 0;
}

bool CEvaluadorReglas::IsCapitalVisible(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    // Tested before the equality below, so player 0 does not see even its own capital.
    if (uIDJugadorA == 0)
        return false;
    if (uIDJugadorA == uIDJugadorB)
        return true;
    return m_svcMapaGestion != nullptr &&
           PuedePoliticaExterior(uIDJugadorA, m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDJugadorB));
}

bool CEvaluadorReglas::PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const
{
    if (uIDObservador == 0)
        return false;
    // A player's own routes are visible even after elimination, since equality is tested first.
    // Only a view of someone else's routes requires the observer to be still in play.
    return uIDObservador == uIDJugador ||
           (EsJugadorNoEliminado(uIDObservador) && IsCapitalVisible(uIDObservador, uIDJugador));
}

#include "platform/Safeguards.h"
