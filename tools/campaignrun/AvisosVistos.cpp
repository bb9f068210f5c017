#include "AvisosVistos.h"

#include "OrdenesProduccion.h"
#include "ProcSearch.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "campaign/world/comercio/GestorComercial.h"

#include <cstdio>
#include <vector>

namespace
{
// Line breaks become spaces, since each notice must stay on one output line; a null handle gives
// an empty string.
std::string Una(const StrHandle& h)
{
    std::string s = h ? h.Text() : "";
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

// Sender, type, text and parameters joined by spaces, as in "3 7 Hello 12 0". Notices that agree
// in all of these count as the same.
std::string Huella(const sNotificacion& n)
{
    std::string s = std::to_string(n.uIDJugadorSrc) + " " + std::to_string(n.tipo) + " " + Una(n.hText);
    for (const uint32_t u : n.params)
        s += " " + std::to_string(u);
    return s;
}
} // namespace

void CAvisosVistos::Tomar(const CEstadoJuego& estado, const uint32_t* pTurno)
{
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
    {
        std::multiset<std::string> ahora;
        for (const sNotificacion& n : p->notificaciones)
            ahora.insert(Huella(n));
        // A copy to strike matches from. A player not seen before gets an empty set, so with a
        // turn given all of that player's notices print.
        std::multiset<std::string> antes = m_Vistos[p->uIDJugador];
        for (const sNotificacion& n : p->notificaciones)
            if (const auto it = antes.find(Huella(n)); it != antes.end())
                antes.erase(it);
            else if (pTurno != nullptr)
            {
                ImprimirAvisoConClave(estado, *pTurno, estado.GetIDDefJugador(p->uIDJugador).Text(), n);
                std::printf("notice %u %s %s\n", *pTurno, estado.GetIDDefJugador(p->uIDJugador).Text(),
                            Una(n.hText).c_str());
            }
        // Replaces the old set instead of adding to it, so a notice that was dropped and later
        // posted again prints as new.
        m_Vistos[p->uIDJugador] = std::move(ahora);
    }
}

void CObservadorAvisos::Tomar()
{
    const uint32_t uTurno = m_Estado.GetDatosMapa().m_uActTurn;
    m_Avisos.Tomar(m_Estado, &uTurno);
}

void CObservadorAvisos::OnInicioTurno()
{
    m_Servicio.OnInicioTurno();
    // The trade of the turn prints as it is computed, before the turn's notices.
    if (const auto* pComercio = dynamic_cast<const svcGestorComercial*>(&m_Servicio))
        m_Avisos.ImprimirComercio(*pComercio, m_Estado);
    Tomar();
}

void CAvisosVistos::ImprimirComercio(const svcGestorComercial& comercio, const CEstadoJuego& estado)
{
    const uint32_t uTurno = estado.GetDatosMapa().m_uActTurn;
    // Trade not yet computed leaves the turn unmarked, so a later hook can still print it. The
    // mark starts at 0, so turn 0 prints nothing.
    if (!comercio.IsComercioCalculado() || m_uComercioImpreso >= uTurno)
        return;
    m_uComercioImpreso = uTurno;
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        std::printf("trade %u %s %d %d\n", uTurno, estado.GetIDDefJugador(p->uIDJugador).Text(),
                    comercio.GetComercioInternacionalTerrestre(p->uIDJugador).iDinero,
                    comercio.GetComercioInternacionalMaritimo(p->uIDJugador).iDinero);
    // The routes behind those figures: those that earn, and those a war or a blockade cuts.
    const svcIdxDefsConverter* pConverter = estado.GetServicios().mapa.pConverter;
    // The "?" keeps the number of columns the same when an index has no name or there is no
    // converter.
    const auto nombre = [pConverter](uint32_t uIdx, int32_t iContexto) {
        const StrHandle& hID = pConverter != nullptr ? pConverter->GetIDFromIdx(uIdx, iContexto) : StrHandle();
        return hID ? hID.Text() : "?";
    };
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
    {
        std::vector<TRutaComercial> rutas;
        comercio.GetRutasTerrestres(p->uIDJugador, rutas, MASCARA_RUTAS_INGRESO);
        comercio.GetRutasMaritimas(p->uIDJugador, rutas, MASCARA_RUTAS_INGRESO);
        for (const TRutaComercial& ruta : rutas)
        {
            // An index names a definition only together with its context: type 0 routes join
            // capitals, the others ports.
            const int32_t iContexto = ruta.tipo == 0 ? DEFCTX_CAPITALES : DEFCTX_PUERTOS;
            std::printf("route %u %s %s %s %s %s\n", uTurno, estado.GetIDDefJugador(p->uIDJugador).Text(),
                        ruta.tipo == 0 ? "land" : "sea", nombre(ruta.uIdxOrigen, iContexto),
                        nombre(ruta.uIdxDestino, iContexto),
                        ruta.estado == TRutaComercial::RUTA_ACTIVA ? "active" : "blocked");
        }
    }
}

void CObservadorAvisos::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    m_Servicio.OnInicioTurnoJugador(uIDJugador);
    Tomar();
    if (m_pTras != nullptr && *m_pTras)
        (*m_pTras)();
}

void CObservadorAvisos::OnFinTurnoJugador(uint32_t uIDJugador)
{
    m_Servicio.OnFinTurnoJugador(uIDJugador);
    Tomar();
}

void CObservadorAvisos::OnFinTurno()
{
    m_Servicio.OnFinTurno();
    Tomar();
}

void CObservadorAvisos::OnPreparaTurnoJugador(uint32_t uIDJugador)
{
    m_Servicio.OnPreparaTurnoJugador(uIDJugador);
    Tomar();
}

CVigilanciaAvisos::~CVigilanciaAvisos()
{
    // Only into the driver that holds the stand-ins, and only while it lives.
    if (m_pControl == nullptr || m_pControl != FindLiveProc<CAIGestionControlBaseProc>(&m_Arbol.GetRoot()))
        return;
    for (uint32_t i = 0; i < kNumObservadoresTurno; ++i)
        if (m_Observadores[i] != nullptr)
            m_pControl->SetObservador(static_cast<EObservadorTurno>(i), &m_Observadores[i]->Servicio());
}

void CVigilanciaAvisos::Vigilar()
{
    CAIGestionControlBaseProc* pControl = FindLiveProc<CAIGestionControlBaseProc>(&m_Arbol.GetRoot());
    if (pControl == nullptr || pControl == m_pControl)
        return;
    m_pControl = pControl;
    for (uint32_t i = 0; i < kNumObservadoresTurno; ++i)
    {
        const auto eSlot = static_cast<EObservadorTurno>(i);
        IObservadorTurnos* pServicio = m_pControl->GetObservador(eSlot);
        // The rules' slot holds the last of a player's start hooks.
        const std::function<void()>* pTras =
            eSlot == EObservadorTurno::AplicadorReglas ? &m_TrasInicioJugador : nullptr;
        m_Observadores[i] = pServicio != nullptr
                                ? std::make_unique<CObservadorAvisos>(*pServicio, m_Estado, m_Avisos, pTras)
                                : nullptr;
        if (pServicio != nullptr)
            m_pControl->SetObservador(eSlot, m_Observadores[i].get());
    }
}
