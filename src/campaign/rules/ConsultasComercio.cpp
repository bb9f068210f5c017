// The trade rule queries: the shares and multipliers the trade service values routes with, the levels of
// trade buildings, trade posts and sea routes, and the trade effects of technologies.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/MapDefs.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>

namespace
{
/// A route whose one end alone is the player's is worth the other end; otherwise the weaker end.
uint32_t NivelPorPropietarios(uint32_t uIDJugador, uint32_t uPropietario1, uint32_t uNivel1,
                              uint32_t uPropietario2, uint32_t uNivel2)
{
    // With the player at end 1 on level 0 and a foreign end 2 on level 2, the route is worth 2:
    // the player's own end does not lower it.
    if (uPropietario1 == uIDJugador && uPropietario2 != uIDJugador)
        return uNivel2;
    if (uPropietario2 == uIDJugador && uPropietario1 != uIDJugador)
        return uNivel1;
    // Reached when the player owns both ends or neither: levels 3 and 1 give 1, and a level of 0
    // at either end makes the whole route 0.
    return std::min(uNivel1, uNivel2);
}

/// The level of the first of the buildings (highest level first) the player has in the province; 0 for none
/// or without a province.
uint32_t NivelEdificios(const CProvincia* pProvincia, uint32_t uIDJugador, const char* const* ppszClaves,
                        uint32_t uNiveles, bool bTerminado)
{
    if (pProvincia == nullptr)
        return 0;
    // The position decides the level: with three keys, the first gives 3, the second 2 and the
    // third 1. The search stops at the first hit, so a lower building beside a higher one adds
    // nothing.
    for (uint32_t i = 0; i < uNiveles; ++i)
        if (pProvincia->TieneEdificio(uIDJugador, StrHandle(ppszClaves[i]), bTerminado))
            return uNiveles - i;
    return 0;
}

// The order is part of the rule, highest level first in each table. The length is passed by hand
// at the calls, so a key added here needs the new count there and one more entry in any value
// table indexed by the level.
constexpr const char* kEdificiosComerciales[] = {"EDIFICIO_BOLSA", "RED_COMERCIAL", "OFICINA_COMERCIAL"};
constexpr const char* kAduanas[] = {"ADUANAS", "PUESTO_FRONTERIZO"};
constexpr const char* kPuestosComerciales[] = {"EMBAJADA_COMERCIAL", "DPTO_COMERCIAL",
                                               "DELEGACION_COMERCIAL"};

/// A three-value table read at a category; 1.0 outside it.
float EnCategoria(const float (&tabla)[3], uint32_t uCategoria)
{
    // 1.0 is neutral in a product, so an unknown category leaves the value as it is.
    return uCategoria < 3 ? tabla[uCategoria] : 1.0f;
}
} // namespace

// Null without a player manager, as for provinces and the map manager below. The queries test the
// result and fall back to a neutral value.
const CJugador* CEvaluadorReglas::BuscarJugador(uint32_t uIDJugador) const
{
    return m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
}

const CProvincia* CEvaluadorReglas::BuscarProvincia(uint32_t uIDProvincia) const
{
    return m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
}

// Looks in the other player's capital province for buildings that belong to the first player. The
// level, 0 to 3, indexes the table directly, so entry 0 is the value for no building and also for
// no capital province.
float CEvaluadorReglas::GetModificadorComercioInterior(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    const CProvincia* pCapital =
        m_svcMapaGestion != nullptr ? BuscarProvincia(m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDOtro))
                                    : nullptr;
    return m_ReglasComercio
        .fModificadorComercioInterior[NivelEdificios(pCapital, uIDJugador, kEdificiosComerciales, 3, false)];
}

// Levels 1 to 3 read entries 0 to 2. Outside that range the result is 0, not the neutral 1.0 of
// the category tables, so a route without a level is worth nothing once multiplied.
float CEvaluadorReglas::GetModificadorNivelRuta(uint32_t uNivel) const
{
    return uNivel >= 1 && uNivel <= 3 ? m_ReglasComercio.fModificadorNivelRuta[uNivel - 1] : 0.0f;
}

// Shifts the type by one so that 0 is free to mean no level: types 0, 1 and 2 give 1, 2 and 3, the
// range GetModificadorNivelRuta accepts. Larger types give 0.
uint32_t CEvaluadorReglas::GetNivelPorTipoRuta(uint32_t /*uIDJugador*/, uint32_t uTipo)
{
    return uTipo <= 2 ? uTipo + 1 : 0;
}

// Neutral for every player.
float CEvaluadorReglas::GetFactorComercioJugador(uint32_t /*uIDJugador*/)
{
    return 1.0f;
}

float CEvaluadorReglas::GetModificadorCategoriaCapital(uint32_t uIdxCapital) const
{
    const sDefCapital* pDef =
        m_Servicios.pDefCapitales != nullptr ? m_Servicios.pDefCapitales->GetDef(uIdxCapital) : nullptr;
    // A missing definition is treated like a category outside the table.
    return pDef != nullptr ? EnCategoria(m_ReglasComercio.fModificadorCategoriaCapital, pDef->uCategoria)
                           : 1.0f;
}

float CEvaluadorReglas::GetModificadorCategoriaPuerto(uint32_t uIdxPuerto) const
{
    const sDefPuerto* pDef =
        m_Servicios.pDefPuertos != nullptr ? m_Servicios.pDefPuertos->GetDef(uIdxPuerto) : nullptr;
    return pDef != nullptr ? EnCategoria(m_ReglasComercio.fModificadorCategoriaPuerto, pDef->uCategoria)
                           : 1.0f;
}

// Here the player's own capital province is searched. Two customs buildings give levels 0 to 2, so
// the table needs three entries, with the first for a player who has neither.
float CEvaluadorReglas::GetModificadorExplotacionRutaAjena(uint32_t uIDJugador) const
{
    const CProvincia* pCapital =
        m_svcMapaGestion != nullptr
            ? BuscarProvincia(m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDJugador))
            : nullptr;
    return m_ReglasComercio
        .fModificadorExplotacionRutaAjena[NivelEdificios(pCapital, uIDJugador, kAduanas, 2, false)];
}

// Ranks a building by its ID alone, without asking whether anybody owns one. The numbers agree
// with those NivelEdificios finds from the same table: 3, 2 and 1, and 0 for any other building.
uint32_t CEvaluadorReglas::GetNivelPuestoComercial(uint32_t /*uIDJugador*/, const StrHandle& hID)
{
    for (uint32_t i = 0; i < 3; ++i)
        if (hID == StrHandle(kPuestosComerciales[i]))
            return 3 - i;
    return 0;
}

// Rates each port by the commercial fleet type the player has on it and by who owns its province,
// then lets NivelPorPropietarios choose between the two ends.
uint32_t CEvaluadorReglas::GetNivelRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto1,
                                                uint32_t uIdxPuerto2) const
{
    const CDatosMapaGestion* pMapa =
        m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetDatosMapaGestion() : nullptr;
    const auto Nivel = [&](uint32_t uIdxPuerto) -> uint32_t
    {
        // The destination is fetched only once the map data confirms it exists. A port the player
        // has no destination for counts as level 0.
        const TInfoDestinoRutaMaritima* pDestino =
            pMapa != nullptr && pMapa->HasDestinoRutaMaritima(uIDJugador, uIdxPuerto)
                ? pMapa->GetDestinoRutaMaritima(uIDJugador, uIdxPuerto)
                : nullptr;
        return pDestino != nullptr ? GetNivelPorTipoRuta(uIDJugador, pDestino->tipoFlotaComercial) : 0;
    };
    // Goes from the port to its building, then to the province and its owner. A break anywhere on
    // that path gives owner 0.
    const auto Propietario = [&](uint32_t uIdxPuerto) -> uint32_t
    {
        const CEdificio* pPuerto =
            m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetEdificioPuertoPorIdx(uIdxPuerto) : nullptr;
        const CProvincia* pProvincia =
            pPuerto != nullptr ? BuscarProvincia(pPuerto->GetIDProvincia()) : nullptr;
        return pProvincia != nullptr ? pProvincia->GetIDJugador() : 0;
    };
    return NivelPorPropietarios(uIDJugador, Propietario(uIdxPuerto1), Nivel(uIdxPuerto1),
                                Propietario(uIdxPuerto2), Nivel(uIdxPuerto2));
}

// The land counterpart of GetNivelRutaMaritima: the levels come from the player's trade posts in
// the two capitals' provinces, not from fleets.
uint32_t CEvaluadorReglas::GetNivelPuestoComercialRuta(uint32_t uIDJugador, uint32_t uIdxCapital1,
                                                       uint32_t uIdxCapital2) const
{
    const CDatosMapaGestion* pMapa =
        m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetDatosMapaGestion() : nullptr;
    const auto Provincia = [&](uint32_t uIdxCapital) -> const CProvincia*
    {
        // Two steps, because the map manager finds a province by the capital's ID while the caller
        // has a definition index; the saved map data translates one into the other.
        return m_svcMapaGestion != nullptr && pMapa != nullptr
                   ? m_svcMapaGestion->GetProvinciaDeCapital(pMapa->GetCapitalIDPorIdxDef(uIdxCapital))
                   : nullptr;
    };
    const CProvincia* pProvincia1 = Provincia(uIdxCapital1);
    const CProvincia* pProvincia2 = Provincia(uIdxCapital2);
    // Only finished posts count here, since true is passed; the two modifiers that read trade and
    // customs buildings pass false. A province that is not found enters as owner 0 with level 0.
    return NivelPorPropietarios(uIDJugador, pProvincia1 != nullptr ? pProvincia1->GetIDJugador() : 0,
                                NivelEdificios(pProvincia1, uIDJugador, kPuestosComerciales, 3, true),
                                pProvincia2 != nullptr ? pProvincia2->GetIDJugador() : 0,
                                NivelEdificios(pProvincia2, uIDJugador, kPuestosComerciales, 3, true));
}

// The percentages are added to 1 rather than multiplied together: rules of 10 and 5 with both
// technologies give 1 + 0.10 + 0.05 = 1.15, where compounding would give 1.155.
float CEvaluadorReglas::GetMultiplicadorValorComercial(uint32_t uIDJugador) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return 1.0f;
    struct STecnologia
    {
        const char* pszClave;
        // A pointer to member lets one loop read a different part of the rule record for each
        // technology.
        TReglaTecAumentoComercio TReglaTecnologia::*pVariante;
    };
    float fMultiplicador = 1.0f;
    for (const STecnologia& tecnologia : {STecnologia{"PROTECCIONISMO", &TReglaTecnologia::proteccionismo},
                                          STecnologia{"LIBERALISMO", &TReglaTecnologia::liberalismo}})
    {
        const StrHandle hClave(tecnologia.pszClave);
        const TReglaTecnologia* pRegla = GetReglaTecnologia(hClave);
        // Both are needed: a technology without a rule adds nothing, and a rule counts only for a
        // player who has the technology.
        if (pRegla != nullptr && pJugador->TieneTecnologia(hClave))
            fMultiplicador += (pRegla->*tecnologia.pVariante).fPorcentajeAumentoValorComercial * 0.01f;
    }
    return fMultiplicador;
}

namespace
{
// The part of a blocked route's value that can still be used, as a fraction: a rule of 25 gives
// 0.25. It takes the player, the rule, the technology and the hidden store in the capital
// together; if one is missing the result is 0.
float ExplotacionBloqueada(const CJugador* pJugador, const TReglaTecnologia* pRegla,
                           const StrHandle& hTecnologia,
                           const TReglaTecRutasBloqueadas TReglaTecnologia::*pVariante,
                           const char* pszAlmacen)
{
    if (pJugador == nullptr || pRegla == nullptr || !pJugador->TieneTecnologia(hTecnologia) ||
        !pJugador->TieneEdificioEnCapital(StrHandle(pszAlmacen)))
        return 0.0f;
    return (pRegla->*pVariante).fPorcentajeExplotacionRutasBloqueadas * 0.01f;
}
} // namespace

float CEvaluadorReglas::GetExplotacionContrabando(uint32_t uIDJugador) const
{
    const StrHandle hTecnologia("CONTRABANDO");
    // The same key finds the rule and tests the technology. The player may be null here, as the
    // helper checks it.
    return ExplotacionBloqueada(BuscarJugador(uIDJugador), GetReglaTecnologia(hTecnologia), hTecnologia,
                                &TReglaTecnologia::contrabando, "ALMACENES_OCULTOS");
}

float CEvaluadorReglas::GetExplotacionPirateria(uint32_t uIDJugador) const
{
    // Differs from smuggling only in the key, the part of the rule record read and the building
    // asked for.
    const StrHandle hTecnologia("PIRATERIA");
    return ExplotacionBloqueada(BuscarJugador(uIDJugador), GetReglaTecnologia(hTecnologia), hTecnologia,
                                &TReglaTecnologia::pirateria, "ENSENADAS_OCULTAS");
}

#include "platform/Safeguards.h"
