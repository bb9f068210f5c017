// What a player pays for a battalion or ship after the discounts of its technologies, the forced
// recruitment of cheap infantry, and what regenerating a battalion costs.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/records/TurnRecords.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The news kind under which the forced recruitment period is looked up in the game state. It must
// match the kind the entry is stored with, or the period is never found active.
constexpr uint32_t kNoticiaReclutamientoForzoso = 3;
constexpr const char* kReclutamientoForzoso = "RECLUTAMIENTO_FORZOSO";
// Troop identifiers that forced recruitment makes cheaper. They are compared as whole identifiers,
// so a variant under another name gets no saving.
constexpr const char* const kTropasReclutamientoForzoso[] = {"MILICIA", "FUSILERO", "TIRADOR"};

// The percentage is a whole number of percent and the result is truncated: 10 percent of 255 is
// 25.5 and gives 25.
int32_t Porcentaje(int32_t iCantidad, float fPorcentaje)
{
    return sRiquezas::TruncateToAmount(static_cast<float>(iCantidad) * fPorcentaje * 0.01f);
}

// Computes the amount to take off, not the reduced price. Food has no percentage in this kind of
// rule, so the discount's food stays as constructed.
sRiquezas Reduccion(const sRiquezas& lista, const TReglaTecReduccionCoste& regla)
{
    sRiquezas descuento;
    descuento.iDinero = Porcentaje(lista.iDinero, regla.fPorcReduccionDinero);
    descuento.iMatPrimas = Porcentaje(lista.iMatPrimas, regla.fPorcReduccionMatPrimas);
    descuento.iPoblacion = Porcentaje(lista.iPoblacion, regla.fPorcReduccionPoblacion);
    return descuento;
}

/// The list price less the discount, no amount of the four capped ones going below 0 by it.
sRiquezas Descontar(const sRiquezas& lista, sRiquezas descuento)
{
    // Discounts are added before they arrive here and can exceed the price. With a list price of
    // 100 money and discounts of 60 and 50, the 110 is cut to 100 and the unit costs 0 instead of
    // -10.
    descuento.iDinero = std::min(descuento.iDinero, lista.iDinero);
    descuento.iMatPrimas = std::min(descuento.iMatPrimas, lista.iMatPrimas);
    descuento.iPoblacion = std::min(descuento.iPoblacion, lista.iPoblacion);
    descuento.iComida = std::min(descuento.iComida, lista.iComida);
    return lista - descuento;
}
} // namespace

// Returns what the technology takes off the given list price, or an empty amount if its rule is
// not configured or the player doesn't have it. Callers can thus add the result without testing
// it.
sRiquezas CEvaluadorReglas::GetDescuentoCuerpoVoluntarios(uint32_t uIDJugador, const sRiquezas& lista) const
{
    const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle("CUERPO_VOLUNTARIOS"));
    if (pRegla == nullptr || !HasCuerpoVoluntarios(uIDJugador))
        return {};
    return Reduccion(lista, pRegla->cuerpoVoluntarios);
}

// Works like the volunteer corps discount but with its own percentages, so a player with both gets
// both.
sRiquezas CEvaluadorReglas::GetDescuentoNacionalismo(uint32_t uIDJugador, const sRiquezas& lista) const
{
    const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle("NACIONALISMO"));
    if (pRegla == nullptr || !HasNacionalismo(uIDJugador))
        return {};
    return Reduccion(lista, pRegla->nacionalismo);
}

// Unlike the other two discounts, a single percentage applies to all four amounts, food included,
// and it depends on the troop as well as on the player.
sRiquezas CEvaluadorReglas::GetAhorroReclutamientoForzoso(uint32_t uIDJugador, uint32_t uIdxDefTropa,
                                                          const sRiquezas& lista) const
{
    const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle(kReclutamientoForzoso));
    if (pRegla == nullptr || !IsReclutamientoForzosoAplicable(uIDJugador, uIdxDefTropa))
        return {};
    const float fAhorro = pRegla->reclutamientoForzoso.fPorcentajeAhorro * 0.01f;
    sRiquezas ahorro;
    ahorro.iDinero = sRiquezas::TruncateToAmount(static_cast<float>(lista.iDinero) * fAhorro);
    ahorro.iMatPrimas = sRiquezas::TruncateToAmount(static_cast<float>(lista.iMatPrimas) * fAhorro);
    ahorro.iPoblacion = sRiquezas::TruncateToAmount(static_cast<float>(lista.iPoblacion) * fAhorro);
    ahorro.iComida = sRiquezas::TruncateToAmount(static_cast<float>(lista.iComida) * fAhorro);
    return ahorro;
}

// Three conditions must hold together: the player has the technology, its period is running, and
// the troop is one of the listed kinds. Having the technology alone saves nothing.
bool CEvaluadorReglas::IsReclutamientoForzosoAplicable(uint32_t uIDJugador, uint32_t uIdxDefTropa) const
{
    const svcIdxDefsConverter* pConverter = m_Servicios.pIdxDefsConverter;
    if (pConverter == nullptr || !TieneTecnologiaJugador(uIDJugador, kReclutamientoForzoso))
        return false;
    // The news entry is keyed by the technology's index, not by its name, so the name is converted
    // first.
    const uint32_t uIdxTecnologia = pConverter->GetIdxFromID(StrHandle(kReclutamientoForzoso), DEFCTX_ALL);
    if (!IsPeriodoReclutamientoForzosoActivo(uIDJugador, uIdxTecnologia))
        return false;
    const StrHandle& hTropa = pConverter->GetIDFromIdx(uIdxDefTropa, DEFCTX_TROPAS);
    return std::any_of(std::begin(kTropasReclutamientoForzoso), std::end(kTropasReclutamientoForzoso),
                       [&hTropa](const char* pszClave) { return hTropa == StrHandle(pszClave); });
}

// A period is running when a news entry exists for this player and technology and its uParam3 is
// 0. A missing entry and one with another uParam3 both count as not running.
bool CEvaluadorReglas::IsPeriodoReclutamientoForzosoActivo(uint32_t uIDJugador, uint32_t uIdxTecnologia) const
{
    if (m_Servicios.pEstadoJuego == nullptr)
        return false;
    const TNoticiaTurnos* pNoticia =
        m_Servicios.pEstadoJuego->GetNoticiaTurnos(uIDJugador, kNoticiaReclutamientoForzoso, uIdxTecnologia);
    return pNoticia != nullptr && pNoticia->uParam3 == 0;
}

// Gives the configured number of active turns, and 0 for a technology other than forced
// recruitment, so callers may pass an arbitrary technology index.
uint32_t CEvaluadorReglas::GetTurnosActivosReclutamientoForzoso(uint32_t uIdxTecnologia) const
{
    if (m_Servicios.pIdxDefsConverter == nullptr ||
        m_Servicios.pIdxDefsConverter->GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS) !=
            StrHandle(kReclutamientoForzoso))
        return 0;
    const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle(kReclutamientoForzoso));
    return pRegla != nullptr ? pRegla->reclutamientoForzoso.uTurnosActivos : 0;
}

// The waiting-turns counterpart, with the same 0 for other technologies or a missing rule.
uint32_t CEvaluadorReglas::GetTurnosEsperaReclutamientoForzoso(uint32_t uIdxTecnologia) const
{
    if (m_Servicios.pIdxDefsConverter == nullptr ||
        m_Servicios.pIdxDefsConverter->GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS) !=
            StrHandle(kReclutamientoForzoso))
        return 0;
    const TReglaTecnologia* pRegla = GetReglaTecnologia(StrHandle(kReclutamientoForzoso));
    return pRegla != nullptr ? pRegla->reclutamientoForzoso.uTurnosEspera : 0;
}

// Each discount is worked out on the full list price and then added, so they don't compound and
// their order is irrelevant. At a price of 200, discounts of 10 and 20 percent take 20 + 40 and
// leave 140, where compounding would leave 144.
sRiquezas CEvaluadorReglas::GetCosteTropa(uint32_t uIDJugador, uint32_t uIdxDefTropa) const
{
    const sDefTropa* pDef = BuscarDefTropa(uIdxDefTropa);
    if (pDef == nullptr)
        return {};
    const sRiquezas& lista = pDef->coste;
    sRiquezas descuento = GetDescuentoCuerpoVoluntarios(uIDJugador, lista);
    descuento += GetAhorroReclutamientoForzoso(uIDJugador, uIdxDefTropa, lista);
    descuento += GetDescuentoNacionalismo(uIDJugador, lista);
    return Descontar(lista, descuento);
}

// Same sum as for troops but without forced recruitment, whose list holds only troop kinds.
sRiquezas CEvaluadorReglas::GetCosteBarco(uint32_t uIDJugador, uint32_t uIdxDefBarco) const
{
    const sDefBarco* pDef = BuscarDefBarco(uIdxDefBarco);
    if (pDef == nullptr)
        return {};
    const sRiquezas& lista = pDef->coste;
    sRiquezas descuento = GetDescuentoCuerpoVoluntarios(uIDJugador, lista);
    descuento += GetDescuentoNacionalismo(uIDJugador, lista);
    return Descontar(lista, descuento);
}

// Share of life left, as a plain fraction. The zero test avoids dividing by a total of 0 and makes
// such a battalion count as having none.
float CEvaluadorReglas::GetFraccionVida(const SBatallon& batallon)
{
    if (batallon.Atributos.m_VidaTotal == 0)
        return 0.0f;
    return static_cast<float>(batallon.Atributos.m_VidaActual) /
           static_cast<float>(batallon.Atributos.m_VidaTotal);
}

// Starts from the troop's discounted price, so technologies lower this charge too, then takes the
// life share and the fCuracion percentage. At 50 of 80 life the share is 62 percent: a price of
// 155 gives 96.1, truncated to 96, and an fCuracion of 50 charges 48.
sRiquezas CEvaluadorReglas::GetCosteRegeneracionBatallon(uint32_t uIDBatallon, uint32_t uIDJugador) const
{
    const SBatallon* pBatallon = BuscarBatallon(uIDBatallon);
    if (pBatallon == nullptr)
        return {};
    // Current life is widened to 64 bits before being multiplied by 100, so large values don't
    // overflow. The integer division then drops the fraction of a percent, and a total of 0 skips
    // it.
    const TDescTropa& vida = pBatallon->Atributos;
    // The share of life kept, through a whole percentage: the charge moves in steps of one percent.
    const float fVida =
        vida.m_VidaTotal != 0
            ? static_cast<float>(static_cast<int64_t>(vida.m_VidaActual) * 100 / vida.m_VidaTotal) * 0.01f
            : 0.0f;
    const float fCuracion = m_ReglasGen.reglasPorcentajeRebajaRegeneracion.fCuracion;
    const sRiquezas coste = GetCosteTropa(uIDJugador, pBatallon->uIdxIDDef);
    sRiquezas regeneracion;
    for (const uint32_t uKind : {sRiquezas::KIND_DINERO, sRiquezas::KIND_MATPRIMAS, sRiquezas::KIND_COMIDA,
                                 sRiquezas::KIND_POBLACION})
    {
        // Each amount is truncated twice, after the life share and after the percentage, so
        // merging the two products into one could change the result by a unit.
        const int32_t iParte = sRiquezas::TruncateToAmount(static_cast<float>(coste.Get(uKind)) * fVida);
        regeneracion.Set(uKind, Porcentaje(iParte, fCuracion));
    }
    return regeneracion;
}

#include "platform/Safeguards.h"
