// The trade service's view of the campaign over the definitions, the state, the map, the players, the
// relations and the rules.
#include "campaign/world/comercio/MundoComercioServicios.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/GestorAdyacencias.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"

#include <algorithm>

namespace
{
// Answers the trade service's questions about the campaign by asking the state, map, players,
// relations, rules and definitions that the constructor finds in the process tree. Callers speak
// in definition indices while the state and the map work on record IDs, so several methods
// translate between the two. An absent service becomes a plain answer such as 0, false, null or an
// untouched list, which lets the route searches run over a partial tree. The building tables below
// decide trade presence, land route level and interior share. Some methods that fill a list empty
// it first and others append, so check before reusing a vector.
const char* const kServiciosEdificiosComerciales[] = {"DPTO_COMERCIAL", "DELEGACION_COMERCIAL",
                                                      "EMBAJADA_COMERCIAL"};
// The land trade posts and the interior trade buildings, best first, with their level.
const std::pair<const char*, uint32_t> kServiciosPuestosComerciales[] = {
    {"EMBAJADA_COMERCIAL", 3}, {"DPTO_COMERCIAL", 2}, {"DELEGACION_COMERCIAL", 1}};
// The order matters because the lookup stops at the first building found. The number is also the
// position read in fModificadorComercioInterior, where position 0 stands for a capital with none
// of these buildings.
const std::pair<const char*, uint32_t> kEdificiosInteriores[] = {
    {"EDIFICIO_BOLSA", 3}, {"RED_COMERCIAL", 2}, {"OFICINA_COMERCIAL", 1}};
} // namespace

// Services are looked up once, here. One that joins the tree later is not seen by this object.
CMundoComercioServicios::CMundoComercioServicios(CProcTree* pTree)
{
    // The engine comes from the plugins and not from the tree, so it is set even when the tree is
    // null.
    m_Servicios.pEngine = Plugins().pCampaignEngine;
    if (pTree == nullptr)
        return;
    m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
    m_Servicios.pMapa = pTree->FindService<svcMapaGestion>();
    m_Servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
    m_Servicios.pRelaciones = pTree->FindService<svcGestorRelaciones>();
    m_Servicios.pAplicador = pTree->FindService<CAplicadorReglas>();
    m_Servicios.pReglas = pTree->FindService<CEvaluadorReglas>();
    m_Servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
    m_Servicios.pDefCapitales = pTree->FindService<svcDefCapitales>();
    m_Servicios.pDefPuertos = pTree->FindService<svcDefPuertos>();
    m_Servicios.pDefBarcos = pTree->FindService<svcDefBarcos>();
    m_pAdyacencias = pTree->FindService<svcGestorAdyacencias>();
    m_pQuests = pTree->FindService<svcGestorQuests>();
}

// Shared lookup of the live player object. It gives null without the players service, so callers
// test one pointer for both cases.
const CJugador* CMundoComercioServicios::Jugador(uint32_t uIDJugador) const
{
    return m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
}

// The output is emptied before the service is tested. The searches reuse one vector for node after
// node, and without this a missing adjacency service would leave the previous node's neighbours in
// it.
void CMundoComercioServicios::GetAdyacentes(uint32_t uIdx, std::vector<uint32_t>& out, uint32_t uTipo) const
{
    out.clear();
    if (m_pAdyacencias != nullptr)
        m_pAdyacencias->GetAdyacentes(uIdx, out, uTipo);
}

// Takes the first entry's own index field instead of assuming a value. An empty list, a missing
// service or a kind other than 0 and 1 all give 0.
uint32_t CMundoComercioServicios::GetPrimeraDefinicion(uint32_t uTipo) const
{
    if (uTipo == 0 && m_Servicios.pDefCapitales != nullptr && m_Servicios.pDefCapitales->GetAt(0) != nullptr)
        return m_Servicios.pDefCapitales->GetAt(0)->uIdxIDThis;
    if (uTipo == 1 && m_Servicios.pDefPuertos != nullptr && m_Servicios.pDefPuertos->GetAt(0) != nullptr)
        return m_Servicios.pDefPuertos->GetAt(0)->uIdxIDThis;
    return 0;
}

// The output is not emptied here; without the players service it stays as the caller passed it.
void CMundoComercioServicios::GetJugadores(std::vector<uint32_t>& out) const
{
    if (m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->GetIDsJugadores(out);
}

// An unknown player counts as eliminated, so callers need no separate existence test.
bool CMundoComercioServicios::IsEliminado(uint32_t uIDJugador) const
{
    const CJugador* pJugador = Jugador(uIDJugador);
    return pJugador == nullptr || pJugador->IsEliminado();
}

// Starts from the home country in the player's state record, not from the countries held now, and
// returns the capital's definition index rather than its record ID. The index is what the
// adjacency graph uses.
uint32_t CMundoComercioServicios::GetCapitalInicial(uint32_t uIDJugador) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    const SJugador* pJugador = pEstado != nullptr ? pEstado->GetJugador(uIDJugador) : nullptr;
    // A player record can only come from a state that exists, so testing the player also covers
    // the state used in the same expression.
    const sCapital* pCapital =
        pJugador != nullptr ? pEstado->GetDatosMapa().GetCapitalDePais(pJugador->uIDPaisInicial) : nullptr;
    return pCapital != nullptr ? pCapital->uIdxIDDefThis : 0;
}

// Appends to the output. Countries come from the live player, ports from the map, and the state
// turns each port ID into the definition index that the sea graph needs.
void CMundoComercioServicios::GetPuertosPropios(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    const CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr || m_Servicios.pMapa == nullptr || m_Servicios.pEstado == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // A new list for each country keeps the ports of the previous one from being added again.
        CKeyedPoolList puertos(true);
        m_Servicios.pMapa->GetPuertosDePais(p->m_data, puertos, false);
        // A port with no definition index is dropped, since 0 means "none" to the callers and is
        // no node of the graph.
        for (const CKeyedPoolList::SNode* q = puertos.GetFirst(); q != nullptr; q = q->m_pNext)
            if (const uint32_t uIdx = m_Servicios.pEstado->GetDatosMapa().GetIdxDefPuerto(q->m_data); uIdx != 0)
                out.push_back(uIdx);
    }
}

// Joins two sources, the provinces within reach and the player's own provinces, into one ascending
// list without repeats. An unknown player knows nothing and gets an empty list.
void CMundoComercioServicios::GetProvinciasConocidas(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    out.clear();
    const CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    // The provinces a player knows are those of its reach of the trade kind.
    CKeyedPoolList provincias(true);
    pJugador->GetProvinciasEnAmbito(1, provincias);
    pJugador->GetProvincias(provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
    // Sorting has to come first: unique removes only neighbouring repeats, and the route network
    // looks provinces up by binary search. For instance 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Goes from definition index to capital record, then by that record's ID to its province. A break
// at either step gives 0.
uint32_t CMundoComercioServicios::GetProvinciaCapital(uint32_t uIdxCapital) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    const sCapital* pCapital = datos.GetCapitalPorIdxDef(uIdxCapital);
    const sProvincia* pProvincia = pCapital != nullptr ? datos.GetProvinciaDeCapital(pCapital->uIDThis) : nullptr;
    return pProvincia != nullptr ? pProvincia->uIDThis : 0;
}

uint32_t CMundoComercioServicios::GetProvinciaPuerto(uint32_t uIdxPuerto) const
{
    if (m_Servicios.pEstado == nullptr)
        return 0;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    const sPuerto* pPuerto = datos.GetPuertoPorIdxDef(uIdxPuerto);
    const sProvincia* pProvincia = pPuerto != nullptr ? datos.GetProvinciaDePuerto(pPuerto->uIDThis) : nullptr;
    return pProvincia != nullptr ? pProvincia->uIDThis : 0;
}

// Only a port building has a sea province. The cast yields null both for a missing building and
// for one of another type, so the single test below covers the two cases.
uint32_t CMundoComercioServicios::GetProvinciaMarPuerto(uint32_t uIdxPuerto) const
{
    const CEdificio* pEdificio =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificioPuertoPorIdx(uIdxPuerto) : nullptr;
    const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pEdificio);
    return pPuerto != nullptr ? pPuerto->GetIDProvinciaMaritima() : 0;
}

uint32_t CMundoComercioServicios::GetPaisProvincia(uint32_t uIDProvincia) const
{
    const sProvincia* pProvincia =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    return pProvincia != nullptr ? pProvincia->uIDActPais : 0;
}

// Country 0 is answered without asking the map. This lets callers chain it on GetPaisProvincia,
// whose 0 for an unknown province then becomes "no player".
uint32_t CMundoComercioServicios::GetJugadorPais(uint32_t uIDPais) const
{
    return m_Servicios.pMapa != nullptr && uIDPais != 0 ? m_Servicios.pMapa->GetIDJugadorDePais(uIDPais) : 0;
}

// This is the owner of the building itself, which is read separately from the holder of the
// province's country.
uint32_t CMundoComercioServicios::GetJugadorEdificioPuerto(uint32_t uIdxPuerto) const
{
    const CEdificio* pEdificio =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificioPuertoPorIdx(uIdxPuerto) : nullptr;
    return pEdificio != nullptr ? pEdificio->GetIDJugador() : 0;
}

bool CMundoComercioServicios::IsEnGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    return m_Servicios.pRelaciones != nullptr && m_Servicios.pRelaciones->IsEnGuerra(uIDJugadorA, uIDJugadorB);
}

// Looks through the military groups standing in the province and stops at the first whose owner is
// at war with the player.
bool CMundoComercioServicios::HayEnemigos(uint32_t uIDProvincia, uint32_t uIDJugador) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    const sProvincia* pProvincia = pEstado != nullptr ? pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return false;
    for (const uint32_t uID : pProvincia->efectivoMilitar.setAgrupaciones)
    {
        // The set mixes fleets and armies under plain IDs, so each ID is tried as a fleet and then
        // as an army. One that is neither keeps owner 0 and is skipped.
        uint32_t uDueno = 0;
        if (const TFlota* pFlota = pEstado->GetFlota(uID))
            uDueno = pFlota->uIDJugador;
        else if (const SEjercito* pEjercito = pEstado->GetEjercito(uID))
            uDueno = pEjercito->uIDJugador;
        if (uDueno != 0 && uDueno != uIDJugador && IsEnGuerra(uIDJugador, uDueno))
            return true;
    }
    return false;
}

// One building of the three is enough, so the order of the names has no effect here. Keep them
// equal to those of the level table: a name present only in this list would give presence in a
// province but level 0 to its routes.
bool CMundoComercioServicios::TieneEdificioComercial(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    for (const char* pszClave : kServiciosEdificiosComerciales)
        if (pJugador->TieneEdificioEnProvincia(StrHandle(pszClave), uIDProvincia))
            return true;
    return false;
}

const TInfoDestinoRutaMaritima* CMundoComercioServicios::GetDestino(uint32_t uIDJugador, uint32_t uIdxPuerto) const
{
    return m_Servicios.pEstado != nullptr
               ? m_Servicios.pEstado->GetDatosMapa().GetDestinoRutaMaritima(uIDJugador, uIdxPuerto)
               : nullptr;
}

bool CMundoComercioServicios::IsImperioBloqueado(uint32_t uIDJugador) const
{
    return m_pQuests != nullptr && m_pQuests->IsImperioBloqueado(uIDJugador);
}

// Appends in the order of the state's own iteration and does not empty the output.
void CMundoComercioServicios::GetPaises(std::vector<uint32_t>& out) const
{
    if (m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    for (const sPais* p = datos.FirstPais(); p != nullptr; p = datos.NextPais(p))
        out.push_back(p->uIDThis);
}

// Without a map the result is whatever a newly built sRiquezas holds.
int32_t CMundoComercioServicios::GetValorComercialPais(uint32_t uIDPais) const
{
    sRiquezas produccion;
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->GetProduccionPais(produccion, uIDPais);
    return produccion.iValorComercial;
}

// The fallback is 1, which leaves a product unchanged, while most other factors here fall back to
// 0. Any kind other than 0 is treated as a port.
float CMundoComercioServicios::GetModificadorCategoria(uint32_t uTipo, uint32_t uIdx) const
{
    if (m_Servicios.pReglas == nullptr)
        return 1.0f;
    return uTipo == 0 ? m_Servicios.pReglas->GetModificadorCategoriaCapital(uIdx)
                      : m_Servicios.pReglas->GetModificadorCategoriaPuerto(uIdx);
}

// Sea routes take their level from the rules. Land routes take it from the player's trade posts:
// with one own end and a DPTO_COMERCIAL at the other the level is 2, and with posts of level 3 and
// 1 at two foreign ends it is 1.
uint32_t CMundoComercioServicios::GetNivelRuta(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIdxA,
                                               uint32_t uIdxB) const
{
    if (m_Servicios.pReglas == nullptr)
        return 0;
    if (uTipo != 0)
        return m_Servicios.pReglas->GetNivelRutaMaritima(uIDJugador, uIdxA, uIdxB);
    // The best trade post of the player at each end; an end the player owns takes the other end's level.
    const CJugador* pJugador = Jugador(uIDJugador);
    // Walks the table from best to worst, so several posts in one province count as the highest.
    // No post, or an unknown player, gives 0.
    auto nivel = [pJugador](uint32_t uProvincia) -> uint32_t
    {
        for (const auto& [pszClave, uNivel] : kServiciosPuestosComerciales)
            if (pJugador != nullptr && pJugador->TieneEdificioEnProvincia(StrHandle(pszClave), uProvincia))
                return uNivel;
        return 0;
    };
    const uint32_t uProvA = GetProvinciaCapital(uIdxA);
    const uint32_t uProvB = GetProvinciaCapital(uIdxB);
    const bool bPropiaA = GetJugadorPais(GetPaisProvincia(uProvA)) == uIDJugador;
    const bool bPropiaB = GetJugadorPais(GetPaisProvincia(uProvB)) == uIDJugador;
    if (bPropiaA && !bPropiaB)
        return nivel(uProvB);
    if (bPropiaB && !bPropiaA)
        return nivel(uProvA);
    // Reached when both ends are the player's or neither is. The weaker end decides, so one end
    // without a post brings the level to 0.
    return std::min(nivel(uProvA), nivel(uProvB));
}

float CMundoComercioServicios::GetFactorNivelRuta(uint32_t uNivel) const
{
    return m_Servicios.pReglas != nullptr ? m_Servicios.pReglas->GetModificadorNivelRuta(uNivel) : 0.0f;
}

// A static rule, so it answers even when no rules service was found.
float CMundoComercioServicios::GetFactorComercioJugador(uint32_t uIDJugador) const
{
    return CEvaluadorReglas::GetFactorComercioJugador(uIDJugador);
}

float CMundoComercioServicios::GetValorPuntosComerciales() const
{
    return m_Servicios.pReglas != nullptr ? m_Servicios.pReglas->GetValorPuntosComerciales() : 0.0f;
}

float CMundoComercioServicios::GetPorcentajeRutaAjena(uint32_t uIDJugadorDueno) const
{
    return m_Servicios.pReglas != nullptr ? m_Servicios.pReglas->GetModificadorExplotacionRutaAjena(uIDJugadorDueno)
                                          : 0.0f;
}

// Kind 0 reads the smuggling share and any other kind the piracy share.
float CMundoComercioServicios::GetPorcentajeBloqueada(uint32_t uTipo, uint32_t uIDJugador) const
{
    if (m_Servicios.pReglas == nullptr)
        return 0.0f;
    return uTipo == 0 ? m_Servicios.pReglas->GetExplotacionContrabando(uIDJugador)
                      : m_Servicios.pReglas->GetExplotacionPirateria(uIDJugador);
}

float CMundoComercioServicios::GetBonusRutaMaritima() const
{
    return m_Servicios.pReglas != nullptr ? m_Servicios.pReglas->GetModificadorRutasMaritimas() : 0.0f;
}

float CMundoComercioServicios::GetBonusAmistadTurno(bool bDoble) const
{
    if (m_Servicios.pReglas == nullptr)
        return 0.0f;
    return bDoble ? m_Servicios.pReglas->GetBonusAmistadTurnoRutaDoble()
                  : m_Servicios.pReglas->GetBonusAmistadTurnoRutaSimple();
}

float CMundoComercioServicios::GetBonusAmistadRuta(bool bMejora) const
{
    if (m_Servicios.pReglas == nullptr)
        return 0.0f;
    return bMejora ? m_Servicios.pReglas->GetBonusAmistadMejoraRuta() : m_Servicios.pReglas->GetBonusAmistadAperturaRuta();
}

// The player is ignored and the factor is 1, so friendship values pass through unscaled.
float CMundoComercioServicios::GetFactorAmistadJugador(uint32_t /*uIDJugador*/) const
{
    return 1.0f;
}

// Refuses the player's own countries and great powers, then those whose owner is at war with the
// player. Without a map the answer is false.
bool CMundoComercioServicios::EsPaisBonusAmistad(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const uint32_t uDueno = GetJugadorPais(uIDPais);
    if (uDueno == uIDJugador || m_Servicios.pMapa == nullptr || m_Servicios.pMapa->IsPaisGranPotencia(uIDPais))
        return false;
    return !IsEnGuerra(uIDJugador, uDueno);
}

// Only a building in the country's capital province counts, and the best one wins: RED_COMERCIAL
// together with OFICINA_COMERCIAL reads position 2. An unknown player or capital falls to position
// 0.
float CMundoComercioServicios::GetFactorComercioInterior(uint32_t uIDJugador, uint32_t uIDPais) const
{
    if (m_Servicios.pReglas == nullptr)
        return 0.0f;
    const float* pFactores = m_Servicios.pReglas->GetReglasComercio().fModificadorComercioInterior;
    const CJugador* pJugador = Jugador(uIDJugador);
    const uint32_t uCapital = m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetProvinciaCapitalDePais(uIDPais) : 0;
    if (pJugador != nullptr && uCapital != 0)
        for (const auto& [pszClave, uNivel] : kEdificiosInteriores)
            if (pJugador->TieneEdificioEnProvincia(StrHandle(pszClave), uCapital))
                return pFactores[uNivel];
    return pFactores[0];
}

// The rule is static and works on the definition's identifier, so only the index converter has to
// be present.
uint32_t CMundoComercioServicios::GetNivelConstruccion(uint32_t uIdxDefConstruccion) const
{
    if (m_Servicios.pConverter == nullptr)
        return 0;
    return CEvaluadorReglas::GetNivelPuestoComercial(
        0, m_Servicios.pConverter->GetIDFromIdx(uIdxDefConstruccion, DEFCTX_CONSTRUCCIONES));
}

// The -1 is a real input further on: NivelFlotaDeTipo sends it to its default level.
int32_t CMundoComercioServicios::GetTipoDefBarco(uint32_t uIdxDefBarco) const
{
    const sDefBarco* pDef = m_Servicios.pDefBarcos != nullptr ? m_Servicios.pDefBarcos->GetDef(uIdxDefBarco) : nullptr;
    return pDef != nullptr ? static_cast<int32_t>(pDef->tipo) : -1;
}

// Players see their own routes even without the rules service. Observer 0 never matches this way
// and is left to the rules.
bool CMundoComercioServicios::PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const
{
    if (uIDObservador != 0 && uIDObservador == uIDJugador)
        return true;
    return m_Servicios.pReglas != nullptr && m_Servicios.pReglas->PuedeVerRutas(uIDObservador, uIDJugador);
}

// Capitals and ports are numbered separately, so the kind has to choose the context; the same
// index names a different definition in each.
StrHandle CMundoComercioServicios::GetIDDefinicion(uint32_t uTipo, uint32_t uIdx) const
{
    if (m_Servicios.pConverter == nullptr)
        return StrHandle();
    return m_Servicios.pConverter->GetIDFromIdx(uIdx, uTipo == 0 ? DEFCTX_CAPITALES : DEFCTX_PUERTOS);
}

#include "platform/Safeguards.h"
