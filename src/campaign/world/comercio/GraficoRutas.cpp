// The trade route drawing: one graphic object whose segments, one per graph edge, are painted by the state
// of the route and registered with the campaign map's picker.
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/comercio/MundoComercio.h"
#include "platform/Log.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>

using enum TRutaComercial::EEstado;

namespace
{
// The object type is used to create the drawing; the two pick types are handed over with each
// segment, so that land and sea routes register differently with the picker.
constexpr uint32_t kTipoObjetoRutas = 29;
constexpr uint32_t kTipoPickTerrestre = 10;
constexpr uint32_t kTipoPickMaritimo = 11;
constexpr const char* kRutasModelo = "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComerciales.V3D";
constexpr const char* kVolumen = "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComercialesVol.V3D";
// The engine receives these as one array with its length, so an entry's position matters:
// inserting or moving one shifts those after it.
constexpr const char* kTexturas[] = {
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaNoDisponible.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaDisponible.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivandose.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel1.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel2.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaActivaNivel3.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaInterna.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaBloqueadaHostilidad.tga",
    "Game/GameModes/Gestion/Comercio/RutasComerciales/RutaBloqueadaNoCamino.tga",
};

// The binary search needs the vector in ascending order. An ID of 0 stands for no province and is
// never contained.
bool Contiene(const std::vector<uint32_t>& ordenado, uint32_t uID)
{
    return uID != 0 && std::binary_search(ordenado.begin(), ordenado.end(), uID);
}
} // namespace

// Any earlier drawing is released first, so a repeated call does not leave two. If no object can
// be created the handle stays 0, and the other drawing methods then do nothing.
void svcGestorComercial::CrearGraficoRutas()
{
    LiberarGraficoRutas();
    ICampaignEngine* pEngine = m_Servicios.pEngine;
    if (pEngine == nullptr)
        return;
    m_GraficoRutas = pEngine->CrearObjetoMapa(kTipoObjetoRutas);
    if (m_GraficoRutas == 0)
        return;
    StrHandle texturas[std::size(kTexturas)];
    for (size_t i = 0; i < std::size(kTexturas); ++i)
        texturas[i] = StrHandle(kTexturas[i]);
    // A failed load is only logged; the object is kept and the segments are still registered on
    // it.
    if (!pEngine->CargarRutas(m_GraficoRutas, StrHandle(kRutasModelo), StrHandle(kVolumen), texturas,
                              static_cast<uint32_t>(std::size(texturas))))
        platform::LogLine(std::string("trade: the route drawing \"") + kRutasModelo + "\" did not load");
    ConstruirTramos(RUTA_TERRESTRE);
    ConstruirTramos(RUTA_MARITIMA);
    // The drawing starts hidden and unpickable until MostrarRutas. This comes after both
    // ConstruirTramos calls because SetTramosSeleccionables reaches only the entries already in
    // m_TramosRutas.
    pEngine->SetVisibleObjeto(m_GraficoRutas, false, 0.0f);
    SetTramosSeleccionables(false);
}

// Walks the graph breadth first from its first definition and registers one segment per edge.
// Nodes that cannot be reached from that definition get none. The entries are added to
// m_TramosRutas, so land and sea share one list.
void svcGestorComercial::ConstruirTramos(uint32_t uTipo)
{
    ICampaignEngine* pEngine = m_Servicios.pEngine;
    if (pEngine == nullptr || m_GraficoRutas == 0 || m_pMundo == nullptr || uTipo > RUTA_MARITIMA)
        return;
    const uint32_t uPick = uTipo == RUTA_TERRESTRE ? kTipoPickTerrestre : kTipoPickMaritimo;
    const uint32_t uPrimero = m_pMundo->GetPrimeraDefinicion(uTipo);
    if (uPrimero == 0)
        return;
    std::deque<uint32_t> cola{uPrimero};
    std::unordered_set<uint32_t> vistos{uPrimero};
    std::unordered_set<uint64_t> aristas;
    std::vector<uint32_t> vecinos;
    uint32_t uSinTramo = 0;
    while (!cola.empty())
    {
        const uint32_t d = cola.front();
        cola.pop_front();
        m_pMundo->GetAdyacentes(d, vecinos, uTipo);
        for (const uint32_t e : vecinos)
        {
            // A node is marked as seen when it is queued, not when it is taken out, so it enters
            // the queue once even if several neighbours lead to it.
            if (vistos.insert(e).second)
                cola.push_back(e);
            // The smaller index goes in the high 32 bits, so both directions give one key: 3 to 5
            // and 5 to 3 both become 12884901893. Without this an edge met from both ends would be
            // registered twice.
            const uint64_t uClave = d < e ? (uint64_t{d} << 32) | e : (uint64_t{e} << 32) | d;
            if (!aristas.insert(uClave).second)
                continue;
            const uint32_t uEntrada = pEngine->RegistrarTramoRuta(
                m_GraficoRutas, m_pMundo->GetIDDefinicion(uTipo, d), m_pMundo->GetIDDefinicion(uTipo, e), uPick, d, e);
            // An entry of 0 means the engine has no such segment. It is counted but not stored, so
            // later picking and release calls get only real entries.
            if (uEntrada != 0)
                m_TramosRutas.push_back(uEntrada);
            else
                ++uSinTramo;
        }
    }
    // The drawing's data should hold every edge; one line says how many it lacks.
    if (uSinTramo != 0)
        platform::LogLine("trade: " + std::to_string(uSinTramo) + (uTipo == RUTA_TERRESTRE ? " land" : " sea") +
                          " routes have no segment in the drawing");
}

// Turns a route's state into the number the engine paints by. Blocked and unlinked routes look
// alike, and a state not listed gives 0, the same value RepintarTramos sends for a route the
// observer may not see.
uint32_t svcGestorComercial::GetEstadoGrafico(const TRutaComercial& ruta) const
{
    switch (ruta.estado)
    {
    case RUTA_ACTIVA:
        return 5;
    case RUTA_INTERNA:
        return 1;
    case RUTA_BLOQUEADA:
    case RUTA_SIN_ENLACE:
        return 7;
    default:
        return 0;
    }
}

// Uses the engine and the world without checking them, so it must be called only after the guards
// in ActualizarGraficoRutas. The routes are the player's, while the known provinces are the
// observer's.
void svcGestorComercial::RepintarTramos(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDObservador)
{
    std::vector<TRutaComercial> rutas;
    Rutas(uTipo, uIDJugador, rutas, MASCARA_RUTAS_TODAS);
    std::vector<uint32_t> conocidas;
    m_pMundo->GetProvinciasConocidas(uIDObservador, conocidas);
    for (const TRutaComercial& r : rutas)
    {
        const uint32_t uA = uTipo == RUTA_TERRESTRE ? m_pMundo->GetProvinciaCapital(r.uIdxOrigen)
                                                    : m_pMundo->GetProvinciaPuerto(r.uIdxOrigen);
        const uint32_t uB = uTipo == RUTA_TERRESTRE ? m_pMundo->GetProvinciaCapital(r.uIdxDestino)
                                                    : m_pMundo->GetProvinciaPuerto(r.uIdxDestino);
        // Both ends must lie in provinces the observer knows; one unknown end, or an end without a
        // province, hides the whole segment.
        const bool bVisible = Contiene(conocidas, uA) && Contiene(conocidas, uB);
        m_Servicios.pEngine->SetEstadoTramoRuta(m_GraficoRutas, m_pMundo->GetIDDefinicion(uTipo, r.uIdxOrigen),
                                                m_pMundo->GetIDDefinicion(uTipo, r.uIdxDestino),
                                                bVisible ? GetEstadoGrafico(r) : 0, bVisible);
    }
}

void svcGestorComercial::ActualizarGraficoRutas(uint32_t uIDJugador, uint32_t uIDObservador)
{
    if (uIDObservador == 0)
        uIDObservador = uIDJugador;
    // An observer who may not see the player's routes leaves the drawing as it was last painted.
    if (m_Servicios.pEngine == nullptr || m_GraficoRutas == 0 || m_pMundo == nullptr ||
        !m_pMundo->PuedeVerRutas(uIDObservador, uIDJugador))
        return;
    RepintarTramos(RUTA_TERRESTRE, uIDJugador, uIDObservador);
    RepintarTramos(RUTA_MARITIMA, uIDJugador, uIDObservador);
}

// Repaints before showing, so the segments already have their current states when the object
// appears.
void svcGestorComercial::MostrarRutas(uint32_t uIDJugador, uint32_t uIDObservador)
{
    ActualizarGraficoRutas(uIDJugador, uIDObservador);
    if (m_Servicios.pEngine == nullptr || m_GraficoRutas == 0)
        return;
    m_Servicios.pEngine->SetVisibleObjeto(m_GraficoRutas, true, 0.0f);
    SetTramosSeleccionables(true);
}

// Only visibility and picking are switched off; the segments stay registered and keep their
// states.
void svcGestorComercial::OcultarRutas()
{
    if (m_Servicios.pEngine == nullptr || m_GraficoRutas == 0)
        return;
    m_Servicios.pEngine->SetVisibleObjeto(m_GraficoRutas, false, 0.0f);
    SetTramosSeleccionables(false);
}

// Does not check the engine, so callers must have done so. Picking is set on each segment because
// hiding the object is a separate engine call.
void svcGestorComercial::SetTramosSeleccionables(bool bSeleccionables)
{
    for (const uint32_t uEntrada : m_TramosRutas)
        m_Servicios.pEngine->SetVolumenSeleccionable(uEntrada, bSeleccionables);
}

// Takes the picker entries out before releasing the object they belong to. The handle is set to 0
// last, which makes a second call do nothing; CrearGraficoRutas and Release both rely on that.
void svcGestorComercial::LiberarGraficoRutas()
{
    if (m_GraficoRutas == 0 || m_Servicios.pEngine == nullptr)
        return;
    for (const uint32_t uEntrada : m_TramosRutas)
        m_Servicios.pEngine->QuitarVolumen(uEntrada);
    // A later drawing must not hold the released entries.
    m_TramosRutas.clear();
    m_Servicios.pEngine->LiberarObjetoMapa(m_GraficoRutas);
    m_GraficoRutas = 0;
}

#include "platform/Safeguards.h"
