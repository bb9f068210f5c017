// What a province yields its owner: each resource's multiplier from the best building of its line in the
// province or its country plus the player's technologies; the production rule of a building; and whether a
// bank lends the money a cost is short of.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <cstddef>
#include <cstring>

namespace
{
using TCampoProduccion = float TReglaConsAumentoProduccion::*;

/// The fourteen production buildings and where each keeps its rule.
struct SEdificioProduccion
{
    // Compared as exact, case-sensitive text, so it must be spelled just as the key in the
    // construction definitions.
    const char* pszClave;
    // Picks the member of TReglaConstruccion that holds this building's percentages. Nothing
    // checks the pairing with the key: a wrong member would compile and read another building's
    // figures.
    TReglaConsAumentoProduccion TReglaConstruccion::*pVariante;
};
// A building without a row here yields 0 percent even when its construction rule exists. A new
// production building therefore needs a row in this table and a use in one of the multipliers
// below.
constexpr SEdificioProduccion kEdificiosProduccion[] = {
    {"OFICINA_RECAUDACION", &TReglaConstruccion::oficinaRecaudacion},
    {"DPTO_TESORO", &TReglaConstruccion::dptoTesoro},
    {"ASERRADERO", &TReglaConstruccion::aserradero},
    {"MINAS_PROFUNDIDAD", &TReglaConstruccion::minasProfundidad},
    {"ALTOS_HORNOS", &TReglaConstruccion::altosHornos},
    {"ALMACEN_VIVERES", &TReglaConstruccion::almacenViveres},
    {"REGADIOS", &TReglaConstruccion::regadios},
    {"MINISTERIO_AGRICULTURA", &TReglaConstruccion::ministerioAgricultura},
    {"HOSPITAL_LOCAL", &TReglaConstruccion::hospitalLocal},
    {"HOSPITAL_MODERNO", &TReglaConstruccion::hospitalModerno},
    {"CASA_ALISTAMIENTO", &TReglaConstruccion::casaAlistamiento},
    {"ESCUELA_BASICA", &TReglaConstruccion::escuelaBasica},
    {"LICEO", &TReglaConstruccion::liceo},
    {"UNIVERSIDAD", &TReglaConstruccion::universidad},
};

// Returns a pointer into the constant table, so the result stays valid for the whole run and
// nobody frees it. The key must not be null, because std::strcmp reads it at once.
const SEdificioProduccion* FindEdificioProduccion(const char* pszClave)
{
    for (const SEdificioProduccion& edificio : kEdificiosProduccion)
        if (std::strcmp(edificio.pszClave, pszClave) == 0)
            return &edificio;
    // Null is the normal answer for a building that produces nothing, and both callers test for
    // it.
    return nullptr;
}

/// One building of a line: its key and whether it counts anywhere in the country or only in the province.
struct SEscalon
{
    const char* pszClave;
    // True asks the player about the whole country uIDPais; false asks only the province being
    // valued, and there the building must be found for this same player.
    bool bEnPais;
};

/// Where the multipliers look: the player, its country and province.
struct SContexto
{
    // The context borrows the evaluator, player and province. It is built on the stack for one
    // multiplier and must not be kept after that call.
    const CEvaluadorReglas& evaluador;
    const CJugador& jugador;
    uint32_t uIDJugador;
    uint32_t uIDPais;
    // May be null when the province is unknown. Province steps then count as not built, while
    // country steps and technologies still work.
    const CProvincia* pProvincia;

    // Tells whether one step of a line is present, choosing between a country-wide and a province
    // search by the step's own flag.
    bool Tiene(const SEscalon& escalon) const
    {
        const StrHandle hClave(escalon.pszClave);
        if (escalon.bEnPais)
            return jugador.TieneEdificioEnPais(hClave, uIDPais);
        return pProvincia != nullptr && pProvincia->TieneEdificio(uIDJugador, hClave, true);
    }
    /// The building's percentage for the field, 0 when its rule is missing.
    float PorcentajeEdificio(const char* pszClave, TCampoProduccion pCampo) const
    {
        // Two lookups are needed: the evaluator gives the rule with its numbers, the table tells
        // which member of that rule to read. Either one missing gives 0, which leaves a multiplier
        // unchanged.
        const TReglaConstruccion* pRegla = evaluador.GetReglaConstruccion(StrHandle(pszClave));
        const SEdificioProduccion* pEdificio = FindEdificioProduccion(pszClave);
        // The pointers to members are applied in turn, building first and resource second:
        // "ASERRADERO" with fMatPrimas reads pRegla->aserradero.fMatPrimas. The result is still a
        // percentage, so callers scale it by 0.01.
        return pRegla != nullptr && pEdificio != nullptr ? (pRegla->*(pEdificio->pVariante)).*pCampo : 0.0f;
    }
    /// 1 plus the first building of the line found, or 1.
    template <size_t N> float Base(const SEscalon (&linea)[N], TCampoProduccion pCampo) const
    {
        // The order of the array is the priority, and the search ends at the first building
        // present; percentages within a line are never summed. If the first step gives 30 and the
        // last 10, a player with both gets 1.30, not 1.40. A building found without a rule also
        // ends the search, with 1.0.
        for (const SEscalon& escalon : linea)
            if (Tiene(escalon))
                return 1.0f + PorcentajeEdificio(escalon.pszClave, pCampo) * 0.01f;
        return 1.0f;
    }
    /// The technology's percentage when the player has it; 0 otherwise.
    template <class TVariante>
    float Tecnologia(const char* pszClave, TVariante TReglaTecnologia::*pVariante,
                     float TVariante::*pCampo) const
    {
        const StrHandle hClave(pszClave);
        const TReglaTecnologia* pRegla = evaluador.GetReglaTecnologia(hClave);
        // Already scaled to a fraction, unlike PorcentajeEdificio: 15 percent comes back as 0.15
        // and can be added directly to a multiplier.
        return pRegla != nullptr && jugador.TieneTecnologia(hClave) ? (pRegla->*pVariante).*pCampo * 0.01f
                                                                    : 0.0f;
    }
};
} // namespace

// Leads from a construction index to its ID, then to the table row, then to the rule. It gives
// null as soon as one of these steps fails, so callers must test the result.
const TReglaConsAumentoProduccion*
CEvaluadorReglas::GetReglaProduccionEdificio(uint32_t uIdxConstruccion) const
{
    const StrHandle hID = GetIDConstruccion(uIdxConstruccion);
    // The handle is tested before its text is read, since GetIDConstruccion may return an empty
    // one.
    const SEdificioProduccion* pEdificio = hID ? FindEdificioProduccion(hID.Text()) : nullptr;
    const TReglaConstruccion* pRegla = pEdificio != nullptr ? GetReglaConstruccion(hID) : nullptr;
    // Points inside the construction rule rather than at a copy, so it is valid only as long as
    // that rule is.
    return pRegla != nullptr ? &(pRegla->*(pEdificio->pVariante)) : nullptr;
}

const TReglaConsAumentoProduccion* CEvaluadorReglas::GetBonusProduccionEdificio(uint32_t uIdxConstruccion) const
{
    // The treasury is held back here and gives null like a building without production, although
    // GetReglaProduccionEdificio does return its rule and GetMultiplicadorDinero counts it.
    return GetIDConstruccion(uIdxConstruccion) == StrHandle("DPTO_TESORO") ? nullptr
                                                                          : GetReglaProduccionEdificio(uIdxConstruccion);
}

StrHandle CEvaluadorReglas::GetIDConstruccion(uint32_t uIdxConstruccion) const
{
    // Index 0 stands for no construction. It gives the same empty handle as a missing converter,
    // so callers need a single test.
    if (uIdxConstruccion == 0 || m_Servicios.pIdxDefsConverter == nullptr)
        return StrHandle();
    return m_Servicios.pIdxDefsConverter->GetIDFromIdx(uIdxConstruccion, DEFCTX_CONSTRUCCIONES);
}

// Each multiplier: the first building of its line found, then the technologies the player has.

float CEvaluadorReglas::GetMultiplicadorCiencia(uint32_t uIDJugador, uint32_t uIDPais,
                                                uint32_t uIDProvincia) const
{
    // An unknown player gets the neutral factor 1, which leaves the base production as it is
    // instead of wiping it out.
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    const SContexto c{*this, *pJugador, uIDJugador, uIDPais, BuscarProvincia(uIDProvincia)};
    // All three steps count anywhere in the country, so the province has no influence on the
    // science multiplier.
    constexpr SEscalon kLinea[] = {{"UNIVERSIDAD", true}, {"LICEO", true}, {"ESCUELA_BASICA", true}};
    float f = c.Base(kLinea, &TReglaConsAumentoProduccion::fCiencia);
    // Technologies are added to the building's share, not multiplied with it: a building of 20
    // percent with technologies of 10 and 5 gives 1.20 + 0.10 + 0.05 = 1.35.
    f += c.Tecnologia("MECENAZGO", &TReglaTecnologia::mecenazgo,
                      &TReglaTecAumentoCiencia::fPorcentajeAumentoProdCiencia);
    f += c.Tecnologia("ILUSTRACION", &TReglaTecnologia::ilustracion,
                      &TReglaTecAumentoCiencia::fPorcentajeAumentoProdCiencia);
    return f;
}

float CEvaluadorReglas::GetMultiplicadorComida(uint32_t uIDJugador, uint32_t uIDPais,
                                               uint32_t uIDProvincia) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    const SContexto c{*this, *pJugador, uIDJugador, uIDPais, BuscarProvincia(uIDProvincia)};
    // A ministry anywhere in the country takes precedence over irrigation, which helps only the
    // province it stands in. With both present the irrigation percentage is not used.
    constexpr SEscalon kLinea[] = {{"MINISTERIO_AGRICULTURA", true}, {"REGADIOS", false}};
    // With 20 percent from the line, 10 from the warehouse and 5 from one technology the final
    // factor is 1.35. Without a building of the line, the warehouse still adds its 0.10 to the
    // starting 1.
    float f = c.Base(kLinea, &TReglaConsAumentoProduccion::fComida);
    // The food warehouse adds on top of the line.
    if (c.Tiene({"ALMACEN_VIVERES", true}))
        f += c.PorcentajeEdificio("ALMACEN_VIVERES", &TReglaConsAumentoProduccion::fComida) * 0.01f;
    f += c.Tecnologia("DIEZMO", &TReglaTecnologia::diezmo,
                      &TReglaTecAumentoComida::fPorcentajeAumentoProdComida);
    f += c.Tecnologia("PREFECTURA", &TReglaTecnologia::prefectura,
                      &TReglaTecAumentoComida::fPorcentajeAumentoProdComida);
    return f;
}

float CEvaluadorReglas::GetMultiplicadorMatPrimas(uint32_t uIDJugador, uint32_t uIDPais,
                                                  uint32_t uIDProvincia) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    const SContexto c{*this, *pJugador, uIDJugador, uIDPais, BuscarProvincia(uIDProvincia)};
    // Blast furnaces anywhere in the country hide a mine or sawmill in the province, whatever
    // their percentages are. Reordering the steps changes the result for players who own several.
    constexpr SEscalon kLinea[] = {
        {"ALTOS_HORNOS", true}, {"MINAS_PROFUNDIDAD", false}, {"ASERRADERO", false}};
    float f = c.Base(kLinea, &TReglaConsAumentoProduccion::fMatPrimas);
    f += c.Tecnologia("REVOLUCION_INDUSTRIAL", &TReglaTecnologia::revIndustrial,
                      &TReglaTecAumentoRecursos::fPorcentajeAumentoProdRecursos);
    return f;
}

float CEvaluadorReglas::GetMultiplicadorDinero(uint32_t uIDJugador, uint32_t uIDPais,
                                               uint32_t uIDProvincia) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    const SContexto c{*this, *pJugador, uIDJugador, uIDPais, BuscarProvincia(uIDProvincia)};
    // Both steps must stand in the province itself, so the country passed in does not affect the
    // money multiplier.
    constexpr SEscalon kLinea[] = {{"DPTO_TESORO", false}, {"OFICINA_RECAUDACION", false}};
    float f = c.Base(kLinea, &TReglaConsAumentoProduccion::fDinero);
    f += c.Tecnologia("CATASTRO", &TReglaTecnologia::catastro,
                      &TReglaTecAumentoOro::fPorcentajeAumentoProdOro);
    f += c.Tecnologia("CAPITALISMO", &TReglaTecnologia::capitalismo,
                      &TReglaTecAumentoOro::fPorcentajeAumentoProdOro);
    return f;
}

float CEvaluadorReglas::GetMultiplicadorPoblacion(uint32_t uIDJugador, uint32_t uIDPais,
                                                  uint32_t uIDProvincia) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    const SContexto c{*this, *pJugador, uIDJugador, uIDPais, BuscarProvincia(uIDProvincia)};
    // The enlistment house works for the whole country and is tried first; hospitals count only in
    // their own province, the modern one before the local one.
    constexpr SEscalon kLinea[] = {
        {"CASA_ALISTAMIENTO", true}, {"HOSPITAL_MODERNO", false}, {"HOSPITAL_LOCAL", false}};
    float f = c.Base(kLinea, &TReglaConsAumentoProduccion::fPoblacion);
    // Trade unionism's resource percentage raises population, not raw materials.
    f += c.Tecnologia("SINDICALISMO", &TReglaTecnologia::sindicalismo,
                      &TReglaTecAumentoRecursos::fPorcentajeAumentoProdRecursos);
    return f;
}

// Scales the province's five base amounts by their multipliers. The player comes from the caller
// and is not compared with the province's owner: it is this player's buildings and technologies
// that count.
sRiquezas CEvaluadorReglas::GetProduccionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return sRiquezas();
    // Works on a local copy, so the province keeps its base production and repeated calls do not
    // compound the multipliers.
    sRiquezas produccion = pProvincia->GetProduccion();
    // Country-wide buildings are searched for in this country. It is a different question from the
    // country the province belongs to, which CanCurarBatallon asks.
    const uint32_t uIDPais = pProvincia->GetIDPaisActual();
    // Each amount is scaled in float and turned back into an integer on its own. A float holds
    // whole numbers exactly only up to 16,777,216, so larger amounts may lose their last units
    // even with a factor of 1.
    const auto Aplicar = [](int32_t& iCantidad, float fMultiplicador)
    { iCantidad = sRiquezas::TruncateToAmount(static_cast<float>(iCantidad) * fMultiplicador); };
    Aplicar(produccion.iCiencia, GetMultiplicadorCiencia(uIDJugador, uIDPais, uIDProvincia));
    Aplicar(produccion.iDinero, GetMultiplicadorDinero(uIDJugador, uIDPais, uIDProvincia));
    Aplicar(produccion.iComida, GetMultiplicadorComida(uIDJugador, uIDPais, uIDProvincia));
    Aplicar(produccion.iMatPrimas, GetMultiplicadorMatPrimas(uIDJugador, uIDPais, uIDProvincia));
    Aplicar(produccion.iPoblacion, GetMultiplicadorPoblacion(uIDJugador, uIDPais, uIDProvincia));
    return produccion;
}

// True when the player can pay outright, or when money is the only thing short and the bank's
// limit closes the gap. It only answers: no loan is taken and no riches change.
bool CEvaluadorReglas::CanPagarConPrestamo(uint32_t uIDJugador, const sRiquezas& coste) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    const sRiquezas* pRiquezas = pJugador->GetRiquezas();
    // A player without riches is treated as holding a default sRiquezas, so the tests below need
    // no null check.
    const sRiquezas riquezas = pRiquezas != nullptr ? *pRiquezas : sRiquezas();
    if (riquezas.Covers(coste))
        return true;
    // The cost is known not to be covered at this point. If the money alone would suffice, the
    // shortage lies in another resource and a loan cannot help.
    if (!CanPrestamoBanco(uIDJugador) || riquezas.iDinero >= coste.iDinero)
        return false;
    // Only money may be borrowed: anything else short, as the covering test counts it, stops the loan.
    const auto Falta = [](int32_t iTiene, int32_t iCoste)
    { return !(iTiene < 0 && iCoste == 0) && iTiene < iCoste; };
    // A negative stock is no shortage when nothing of that resource is asked: -5 against 0 passes,
    // while -5 against 1 or 3 against 4 stops the loan.
    if (Falta(riquezas.iMatPrimas, coste.iMatPrimas) || Falta(riquezas.iPoblacion, coste.iPoblacion) ||
        Falta(riquezas.iComida, coste.iComida) || Falta(riquezas.iCiencia, coste.iCiencia))
        return false;
    const TReglaConstruccion* pBanco = GetReglaConstruccion(StrHandle("BANCO"));
    // Without a bank rule the loan is 0. As money is already known to be short, the final
    // comparison then fails.
    const int64_t iPrestamo = pBanco != nullptr ? int64_t{pBanco->banco.uMaxDineroPrestado} : 0;
    // Added in 64 bits because the sum may pass the 32-bit limit of 2,147,483,647. Reaching the
    // cost exactly is enough: 300 in hand and a limit of 700 pay for 1000.
    return int64_t{riquezas.iDinero} + iPrestamo >= int64_t{coste.iDinero};
}

#include "platform/Safeguards.h"
