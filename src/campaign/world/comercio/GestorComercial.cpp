// The trade service's life cycle, turn hooks, merchant fleets and sea-route destinations.
#include "campaign/world/comercio/GestorComercial.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/comercio/MundoComercioServicios.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "platform/Log.h"

#include <algorithm>
#include <initializer_list>
#include <string>

using enum TRutaComercial::EEstado;

namespace
{
void LogComercio(const std::string& text)
{
    platform::LogLine("trade: " + text);
}
} // namespace

// Members start from their defaults, so until Enlazar or the setters have supplied services and a
// world, the guarded methods return early, and NuevaFlota makes nothing before Init has given it a
// run node.
svcGestorComercial::svcGestorComercial() = default;

// Release returns at once when the service was never initialised or has already been released.
// Otherwise it frees the drawing through the engine, so an engine given to this service has to be
// alive at this point.
svcGestorComercial::~svcGestorComercial()
{
    svcGestorComercial::Release();
}

// The world is owned by the unique pointer, and m_pMundo is only a view of it. A later SetMundo
// therefore redirects the queries without destroying this one.
void svcGestorComercial::Enlazar(CProcTree* pTree)
{
    m_pMundoServicios = std::make_unique<CMundoComercioServicios>(pTree);
    m_pMundo = m_pMundoServicios.get();
    m_Servicios = m_pMundoServicios->GetServiciosComercio();
}

// Services and world must be set before this call, because the drawing and the fleets are built
// from them. The run node is stored first since NuevaFlota gives up without it; with the node
// still null the rebuild would leave the fleet table empty.
bool svcGestorComercial::Init(CProc* pParentRunNode)
{
    m_pParentRunNode = pParentRunNode;
    CrearGraficoRutas();
    ReconstruirFlotasComerciales();
    m_uIDUltimaProvincia = 0;
    m_uIDUltimoJugador = 0;
    m_bComercioCalculado = false;
    VaciarTablas();
    m_bInicializado = true;
    return true;
}

bool svcGestorComercial::Release()
{
    if (!m_bInicializado)
        return false;
    LiberarGraficoRutas();
    m_pParentRunNode = nullptr;
    VaciarTablas();
    m_bComercioCalculado = false;
    m_bInicializado = false;
    return true;
}

void svcGestorComercial::OnInicioTurno()
{
    CalcularComercio(m_DatosComercioInternacional, m_DatosComercioInternacionalTerrestre,
                     m_DatosComercioInternacionalMaritimo, m_DatosAmistad);
    // A player ID of 0 means there is no local human, and then nothing is repainted. Passing the
    // same ID twice makes the player its own observer.
    if (m_Servicios.pJugadores != nullptr)
        if (const uint32_t uLocal = m_Servicios.pJugadores->GetIDJugadorLocalHumano(); uLocal != 0)
            ActualizarGraficoRutas(uLocal, uLocal);
}

void svcGestorComercial::OnFinTurno()
{
    m_bComercioCalculado = false;
    VaciarTablas();
}

// Merchant fleets.

CFlotaComercial* svcGestorComercial::NuevaFlota(uint32_t uIDBarco)
{
    if (m_pParentRunNode == nullptr)
        return nullptr;
    CProc* pProc = CObjectFactory::Create("FLOTA_COMERCIAL", m_pParentRunNode);
    auto* pFlota = dynamic_cast<CFlotaComercial*>(pProc);
    if (pFlota != nullptr && pFlota->Init(uIDBarco))
        return pFlota;
    // Reached when the object is not a fleet or when its Init failed. The kill goes through pProc
    // because pFlota is null after a failed cast, and the half-made proc would otherwise stay in
    // the tree.
    if (pProc != nullptr)
        pProc->Kill();
    LogComercio("no fleet for merchant ship " + std::to_string(uIDBarco));
    return nullptr;
}

CFlotaComercial* svcGestorComercial::CrearFlotaComercial(uint32_t uIDBarco, bool bOculta)
{
    CFlotaComercial* pFlota = NuevaFlota(uIDBarco);
    if (pFlota == nullptr)
        return nullptr;
    // emplace leaves an existing entry alone and reports false, so calling twice for ship 7
    // returns the first fleet both times.
    const auto [it, bNueva] = m_FlotasComerciales.emplace(uIDBarco, pFlota);
    if (!bNueva)
    {
        // The first fleet of a ship stays; the second goes with its proc.
        pFlota->Kill();
        return it->second;
    }
    // A fleet asked for as hidden skips this call and keeps whatever visibility its Init gave it.
    // Without a map service the others are set invisible.
    if (!bOculta)
        pFlota->SetVisible(m_Servicios.pMapa != nullptr && m_Servicios.pMapa->GetMapMode() == 1);
    return pFlota;
}

// Makes one fleet for each merchant ship in the campaign state and sets no visibility on them. A
// ship whose fleet could not be made gets no entry, so GetFlotaComercial answers null for it.
void svcGestorComercial::ReconstruirFlotasComerciales()
{
    m_FlotasComerciales.clear();
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    for (const TBarcoComercial* p = pEstado->FirstBarcoComercial(); p != nullptr;
         p = pEstado->NextBarcoComercial(p))
        if (CFlotaComercial* pFlota = NuevaFlota(p->uIDBarco))
            m_FlotasComerciales.emplace(p->uIDBarco, pFlota);
}

CFlotaComercial* svcGestorComercial::GetFlotaComercial(uint32_t uIDBarco) const
{
    const auto it = m_FlotasComerciales.find(uIDBarco);
    return it != m_FlotasComerciales.end() ? it->second : nullptr;
}

// Removes the ship altogether: its fleet, its place on the map and its record in the state.
// Pointers to the fleet obtained earlier must not be used afterwards.
void svcGestorComercial::EliminarFlotaComercial(uint32_t uIDBarco)
{
    if (const auto it = m_FlotasComerciales.find(uIDBarco); it != m_FlotasComerciales.end())
    {
        it->second->Kill();
        m_FlotasComerciales.erase(it);
    }
    // A ship without a fleet still leaves its province and the state.
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    // The sea province is looked up by the ship's ID and the ship is taken off it before its
    // record is deleted. A ship found in no sea province skips this step and is still deleted.
    if (sProvincia* pMar = pEstado->GetDatosMapa().GetProvinciaDeElementoComercialMaritimo(uIDBarco))
        pEstado->GetDatosMapa().RemoveElemento(uIDBarco, pMar->uIDThis, false);
    pEstado->BorrarBarcoComercial(uIDBarco);
}

// Uses up the ship to open or improve the route. It does not check who owns the ship or whether it
// can reach the port; GenerarRutaMaritima does that before calling here.
void svcGestorComercial::EstablecerRutaMaritima(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto)
{
    const CFlotaComercial* pFlota = GetFlotaComercial(uIDBarco);
    if (pFlota == nullptr || m_Servicios.pEstado == nullptr || m_pMundo == nullptr)
    {
        LogComercio("merchant ship " + std::to_string(uIDBarco) + " has no fleet to sail");
        return;
    }
    // Asked before the destination is stored, so the answer describes the route as it was without
    // this ship. A route already active, blocked or unlinked counts as an improvement, and the
    // friendship bonus below depends on it.
    const bool bMejora =
        TieneRutaMaritimaEn(uIDJugador, uIdxPuerto, RUTA_ACTIVA | RUTA_BLOQUEADA | RUTA_SIN_ENLACE);
    TInfoDestinoRutaMaritima destino;
    destino.uIdxPuertoDestino = uIdxPuerto;
    destino.uIDJugador = uIDJugador;
    // The type must be read now, because EliminarFlotaComercial kills the fleet a few lines down
    // and pFlota is not valid after that.
    destino.tipoFlotaComercial = pFlota->GetIndiceTipo();
    destino.uTurnosRestantesActivacion = 0;
    m_Servicios.pEstado->GetDatosMapa().SetDestinoRutaMaritima(destino);
    EliminarFlotaComercial(uIDBarco);
    // The list ends at the first null player. Production is recalculated after the destination is
    // stored and the ship is gone, so it works from the new situation.
    if (m_Servicios.pJugadores != nullptr)
        for (size_t i = 0; CJugador* pJugador = m_Servicios.pJugadores->GetJugadorAt(i); ++i)
            if (pJugador->GetID() == uIDJugador)
                pJugador->RecalcularProduccion();
    const uint32_t uDueno = m_pMundo->GetJugadorPais(PaisExtremo(RUTA_MARITIMA, uIdxPuerto));
    // Friendship is given as negative hostility: a bonus of 5 is passed as -5. A port in a country
    // without an owner, or in the player's own, changes no relation.
    if (m_Servicios.pRelaciones != nullptr && uDueno != 0 && uDueno != uIDJugador)
        m_Servicios.pRelaciones->CambiarHostilidad(uIDJugador, uDueno,
                                                   -m_pMundo->GetBonusAmistadRuta(bMejora), 0);
    ActualizarGraficoRutas(uIDJugador, uIDJugador);
}

// The checked way to open a route: the fleet must exist, belong to the player and have the port
// among its destinations. On false nothing has changed; on true the ship no longer exists.
bool svcGestorComercial::GenerarRutaMaritima(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto)
{
    const CFlotaComercial* pFlota = GetFlotaComercial(uIDBarco);
    if (pFlota == nullptr || pFlota->GetIDJugador() != uIDJugador ||
        !EsDestinoFlota(uIDJugador, uIDBarco, uIdxPuerto))
        return false;
    EstablecerRutaMaritima(uIDJugador, uIDBarco, uIdxPuerto);
    return true;
}

// Appends without clearing out. The IDs come in ascending order because the table is a map keyed
// by ship.
void svcGestorComercial::GetFlotasComercialesJugador(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    for (const auto& [uIDBarco, pFlota] : m_FlotasComerciales)
        if (pFlota->GetIDJugador() == uIDJugador)
            out.push_back(uIDBarco);
}

// Needs both the fleet, for the port it lies in, and the ship's record, for its definition. If
// either is lacking, out stays as it was.
void svcGestorComercial::GetDestinosFlota(uint32_t uIDJugador, uint32_t uIDBarco,
                                          std::vector<uint32_t>& out) const
{
    const CFlotaComercial* pFlota = GetFlotaComercial(uIDBarco);
    const TBarcoComercial* pBarco =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarcoComercial(uIDBarco) : nullptr;
    if (pFlota == nullptr || pBarco == nullptr)
        return;
    GetDestinosPosibles(uIDJugador, pBarco->uIdxIDDef, pFlota->GetIdxIDDefPuerto(), out);
}

// Builds the whole destination list on each call and searches it, so the answer cannot differ from
// what GetDestinosFlota offers.
bool svcGestorComercial::EsDestinoFlota(uint32_t uIDJugador, uint32_t uIDBarco, uint32_t uIdxPuerto) const
{
    std::vector<uint32_t> destinos;
    GetDestinosFlota(uIDJugador, uIDBarco, destinos);
    return std::find(destinos.begin(), destinos.end(), uIdxPuerto) != destinos.end();
}

// Two owners count here: that of the port's country, for war, and that of the port building, for
// whose port it is. Without a world no port is blocked.
bool svcGestorComercial::IsPuertoBloqueado(uint32_t uIDJugador, uint32_t uIdxPuerto) const
{
    if (m_pMundo == nullptr)
        return false;
    const uint32_t uDuenoProvincia = m_pMundo->GetJugadorPais(PaisExtremo(RUTA_MARITIMA, uIdxPuerto));
    const uint32_t uMar = m_pMundo->GetProvinciaMarPuerto(uIdxPuerto);
    // Either cause is enough: war with the country's owner, or enemies in the sea province beside
    // the port. An ID of 0, for no owner or no sea, rules out its own cause.
    const bool bBloqueado = (uDuenoProvincia != 0 && uDuenoProvincia != uIDJugador &&
                             m_pMundo->IsEnGuerra(uIDJugador, uDuenoProvincia)) ||
                            (uMar != 0 && m_pMundo->HayEnemigos(uMar, uIDJugador));
    const uint32_t uDuenoEdificio = m_pMundo->GetJugadorEdificioPuerto(uIdxPuerto);
    if (uDuenoEdificio == uIDJugador)
        return bBloqueado;
    // Another player's port is reported only if this player has a destination there. If player 3
    // is at war with the country's owner and the building is player 5's, the answer is true with a
    // destination and false without one. A port with no building owner gives false.
    return uDuenoEdificio != 0 && bBloqueado && m_pMundo->GetDestino(uIDJugador, uIdxPuerto) != nullptr;
}

uint32_t svcGestorComercial::GetIdxPuerto(const char* pszID) const
{
    if (m_Servicios.pConverter == nullptr || pszID == nullptr || *pszID == '\0')
        return 0;
    return m_Servicios.pConverter->GetIdxFromID(StrHandle(pszID), DEFCTX_PUERTOS);
}

void svcGestorComercial::QuitarDestino(uint32_t uIDJugador, uint32_t uIdxPuerto)
{
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->GetDatosMapa().RemoveDestinoRutaMaritima(uIDJugador, uIdxPuerto);
}

namespace
{
// An empty handle matches none of the kinds, so a building without an identifier is not a trade
// building.
bool EsUnoDe(const StrHandle& hTipo, std::initializer_list<const char*> tipos)
{
    return hTipo && std::any_of(
                        tipos.begin(), tipos.end(),
                        [&hTipo](const char* pszTipo) { return hTipo == StrHandle(pszTipo); });
}
} // namespace

bool svcGestorComercial::EsEdificioComercialTerrestre(const StrHandle& hTipo)
{
    return EsUnoDe(hTipo, {"DELEGACION_COMERCIAL", "DPTO_COMERCIAL", "EMBAJADA_COMERCIAL"});
}

bool svcGestorComercial::EsEdificioComercialMaritimo(const StrHandle& hTipo)
{
    return EsUnoDe(hTipo, {"DARSENA_MERCANTIL", "MUELLE_MERCANTIL", "PUERTO_MERCANTIL"});
}

bool svcGestorComercial::EsEdificioComercialTerrestre(uint32_t uIdxEdificio) const
{
    return m_Servicios.pConverter != nullptr &&
           EsEdificioComercialTerrestre(
               m_Servicios.pConverter->GetIDFromIdx(uIdxEdificio, DEFCTX_CONSTRUCCIONES));
}

bool svcGestorComercial::EsEdificioComercialMaritimo(uint32_t uIdxEdificio) const
{
    return m_Servicios.pConverter != nullptr &&
           EsEdificioComercialMaritimo(
               m_Servicios.pConverter->GetIDFromIdx(uIdxEdificio, DEFCTX_CONSTRUCCIONES));
}

#include "platform/Safeguards.h"
