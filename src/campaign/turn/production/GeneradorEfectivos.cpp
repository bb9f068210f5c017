// svcGeneradorEfectivos: the battalion and ship lists of the military buildings and ports.
#include "campaign/turn/production/GeneradorEfectivos.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "platform/Log.h"

#include <string>

namespace
{
/// The game state's flag that completes battalions and ships at once where their building has room.
constexpr uint32_t kCheatEfectivosInmediatos = 0x2;
} // namespace

// Without a process tree the struct keeps its null defaults, so the methods that use a service
// test its pointer first.
svcGeneradorEfectivos::SServicios svcGeneradorEfectivos::BuscarServicios()
{
    SServicios servicios;
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        servicios.pEstado = pTree->FindService<CEstadoJuego>();
        servicios.pReglas = pTree->FindService<CEvaluadorReglas>();
        servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        servicios.pMapa = pTree->FindService<svcMapaGestion>();
        servicios.pHistorial = pTree->FindService<svcGestorHistorial>();
        servicios.pDefTropas = pTree->FindService<svcDefTropas>();
        servicios.pDefBarcos = pTree->FindService<svcDefBarcos>();
    }
    return servicios;
}

// A missing map service looks the same to callers as a missing building. A non-null result
// therefore also proves that pMapa is set, which PuedeAvanzar relies on when it asks pMapa for the
// province untested.
const CEdificio* svcGeneradorEfectivos::Edificio(uint32_t uIDEdificio) const
{
    return m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificio(uIDEdificio) : nullptr;
}

bool svcGeneradorEfectivos::PuedePagar(uint32_t uIDJugador, const sRiquezas& coste) const
{
    const SJugador* pJugador = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->riquezas.Covers(coste);
}

// Needs the definition and the player's record, but treats a missing player service as "not
// eliminated". Cost plays no part here; PuedeEncargar adds it.
bool svcGeneradorEfectivos::PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const
{
    if (!ExisteDef(uIdx) || m_Servicios.pEstado == nullptr || m_Servicios.pEstado->GetJugador(uIDJugador) == nullptr)
        return false;
    return m_Servicios.pJugadores == nullptr || !m_Servicios.pJugadores->IsJugadorEliminado(uIDJugador);
}

// The stock must cover the price when the order is placed, even though a queued order may be paid
// only later. Nothing is reserved, so the stock can have shrunk by the time the entry's turn to be
// paid comes.
bool svcGeneradorEfectivos::PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const
{
    return PuedeProducir(uIDJugador, uIdx) && PuedePagar(uIDJugador, GetCoste(uIDJugador, uIdx));
}

// Only a siege that can be established stops production: when the building or its province is not
// found, the answer is true.
bool svcGeneradorEfectivos::PuedeAvanzar(const sProduccion& entrada) const
{
    const CEdificio* pEdificio = Edificio(entrada.uIDUbicacion);
    const CProvincia* pProvincia =
        pEdificio != nullptr ? m_Servicios.pMapa->GetProvincia(pEdificio->GetIDProvincia()) : nullptr;
    return pProvincia == nullptr || !pProvincia->IsAsediada();
}

bool svcGeneradorEfectivos::Encargar(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdx, bool bInmediato)
{
    const CEdificio* pEdificio = Edificio(uIDEdificio);
    TColaProduccion* pCola = Cola(uIDEdificio);
    // Orders come from players, scripts and files: only a player's own building takes them.
    if (!m_bIniciado || pEdificio == nullptr || pCola == nullptr || pEdificio->GetIDJugador() != uIDJugador ||
        !PuedeProducir(uIDJugador, uIdx) || !PuedeEncargar(uIDJugador, uIdx))
        return false;
    if (bInmediato)
    {
        // Cancelling comes before paying, so a queued order of the same type that was already paid
        // is refunded first and the player does not pay twice for one unit. With no such order
        // queued, the unit is simply bought.
        Cancelar(uIDJugador, uIDEdificio, uIdx, 0);
        Pagar(m_Servicios.pJugadores, uIDJugador, GetCoste(uIDJugador, uIdx), KindPago());
        Crear(uIDEdificio, uIDJugador, uIdx);
        return true;
    }
    return Encolar(*pCola, uIDJugador, uIDEdificio, uIdx, m_uMaxEnCola);
}

void svcGeneradorEfectivos::Cancelar(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdx, uint32_t n)
{
    QuitarOrden(m_Servicios.pJugadores, uIDJugador, uIDEdificio, uIdx, n, KindDevolucion());
}

// Orders are reached through the buildings the player owns now, province by province. Each list is
// then emptied through Cancelar, so paid entries are refunded with this queue's own refund kind.
void svcGeneradorEfectivos::CancelarTodoJugador(uint32_t uIDJugador)
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = pEstado->GetDatosMapa();
    for (const sProvincia* p = datos.FirstProvincia(); p != nullptr; p = datos.NextProvincia(p))
        for (const uint32_t uIDEdificio : p->setConstrucciones)
            if (const CEdificio* pEdificio = Edificio(uIDEdificio);
                pEdificio != nullptr && pEdificio->GetIDJugador() == uIDJugador)
                CancelarEnUbicacion(uIDJugador, uIDEdificio);
}

// Works in two passes over each province: the first pays and advances the player's entries, the
// second only pays. An entry that moves up behind a finished one is thus paid this turn but starts
// counting down on the next.
void svcGeneradorEfectivos::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (!m_bIniciado || pEstado == nullptr || m_Servicios.pMapa == nullptr)
        return;
    const CDatosMapaGestion& datos = pEstado->GetDatosMapa();
    std::vector<uint32_t> edificios;
    for (const sProvincia* p = datos.FirstProvincia(); p != nullptr; p = datos.NextProvincia(p))
    {
        // Only provinces with constructions and a location value of 0 are processed; the others
        // keep their entries unchanged this turn.
        if (p->setConstrucciones.GetCount() == 0 || m_Servicios.pMapa->GetUbicacionProvincia(p->uIDThis) != 0)
            continue;
        // Works on a copy because ProcesarColas erases IDs that have no building object, and the
        // province's own set must not change under it. The second pass then walks the reduced
        // copy.
        edificios.assign(p->setConstrucciones.begin(), p->setConstrucciones.end());
        ProcesarColas(edificios, uIDJugador, true);
        // An entry that became the player's first during the advance is paid now when it can be.
        for (const uint32_t uIDEdificio : edificios)
            if (const TColaProduccion* pCola = Cola(uIDEdificio))
                if (const sProduccion* pEntrada = EntradaJugador(*pCola, uIDJugador);
                    pEntrada != nullptr && pEntrada->bEnEspera)
                    Procesar(uIDEdificio, uIDJugador, false);
    }
}

void svcGeneradorEfectivos::ProcesarColas(std::vector<uint32_t>& edificios, uint32_t uIDJugador, bool bAvanzar)
{
    // The iterator moves on by hand: erase already returns the following element, so a further
    // increment there would skip a building.
    for (auto it = edificios.begin(); it != edificios.end();)
    {
        if (Edificio(*it) == nullptr)
        {
            it = edificios.erase(it);
            continue;
        }
        Procesar(*it, uIDJugador, bAvanzar);
        ++it;
    }
}

// Handles one entry per call, the player's own in this list. The order is pay, check the siege,
// count down, create; an entry still unpaid after the first step goes no further.
void svcGeneradorEfectivos::Procesar(uint32_t uIDEdificio, uint32_t uIDJugador, bool bAvanzar)
{
    const CEdificio* pEdificio = Edificio(uIDEdificio);
    TColaProduccion* pCola = Cola(uIDEdificio);
    sProduccion* pEntrada = pEdificio != nullptr && pCola != nullptr ? EntradaJugador(*pCola, uIDJugador) : nullptr;
    if (pEntrada == nullptr)
        return;
    // Runs before the check on bAvanzar, so a call with false is a pure payment attempt. An entry
    // paid here during an advance also loses its first turn in the same call.
    PagarEntrada(m_Servicios.pJugadores, *pEntrada, KindPago());
    if (!bAvanzar || pEntrada->bEnEspera || !PuedeAvanzar(*pEntrada))
        return;
    // Room matters only for the last turn. With 3 turns left and no room the entry still drops to
    // 2, then to 1; at 1 it stays there and waits until there is room.
    const bool bLugar = HayLugar(*pEdificio, *pEntrada);
    if (pEntrada->uTurnos > 1 || bLugar)
    {
        // The flag skips the remaining turns but not the need for room: with 5 turns left and
        // room, the count drops to 4 and the unit is made anyway.
        const bool bForzado = bLugar && m_Servicios.pEstado != nullptr &&
                              (m_Servicios.pEstado->m_dwCheats & kCheatEfectivosInmediatos) != 0;
        // The counter is unsigned, so an entry already at 0 must not be decremented or it would
        // wrap to a huge number of turns.
        if (pEntrada->uTurnos > 0)
            --pEntrada->uTurnos;
        if (pEntrada->uTurnos > 0 && !bForzado)
            return;
        // The index is copied first because QuitarEntrada destroys the entry. The entry leaves the
        // list before the unit is made, so a failed creation is not tried again next turn; Crear
        // refunds it instead.
        const uint32_t uIdx = pEntrada->uIdxConstruible;
        QuitarEntrada(*pCola, pEntrada);
        Crear(uIDEdificio, uIDJugador, uIdx);
        return;
    }
    EsperarLugar(*pEdificio, *pEntrada);
}

// Expects the cost to have been booked already, by Procesar for a queued entry or by Encargar for
// an immediate one. That is why the failure path can refund without asking whether anything was
// paid.
void svcGeneradorEfectivos::Crear(uint32_t uIDEdificio, uint32_t uIDJugador, uint32_t uIdx)
{
    // An ID of 0 stands for failure, and a missing map service is folded into the same value so
    // that both take the refund path.
    const uint32_t uID =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->CrearEfectivoEnEdificio(uIDJugador, uIDEdificio, uIdx) : 0;
    const CEdificio* pEdificio = Edificio(uIDEdificio);
    if (uID == 0 || pEdificio == nullptr)
    {
        // The player paid for it: the cost goes back as for a cancellation.
        Devolver(m_Servicios.pJugadores, uIDJugador, GetCoste(uIDJugador, uIdx), KindDevolucion());
        platform::LogLine(std::string(GetTipoEfectivo() == 1 ? "battalion" : "ship") + " " + std::to_string(uIdx) +
                          " of player " + std::to_string(uIDJugador) + " could not be made in building " +
                          std::to_string(uIDEdificio) + "; its cost is given back");
        return;
    }
    Creado(*pEdificio, uIDJugador, uIdx, uID);
}

#include "platform/Safeguards.h"
