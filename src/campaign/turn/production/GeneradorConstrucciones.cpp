// svcGeneradorConstrucciones: orders, payment, progress and completion of buildings.
#include "campaign/turn/production/GeneradorConstrucciones.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "platform/Log.h"

#include <string>

namespace
{
/// The game state's flag that completes buildings at once.
constexpr uint32_t kCheatEdificiosInmediatos = 0x1;
// Booking kinds: kPago goes with the expense when an entry is paid, kDevolucion with the income
// when an order is cancelled or a paid building cannot be raised.
constexpr uint32_t kPago = 1;
constexpr uint32_t kDevolucion = 7;
// Definition type whose completion posts no NG_CONST_COMPLETADA notice.
constexpr uint32_t kGeneradorTipoGobierno = 5;
} // namespace

// Services are looked up once, here. Without a process tree they stay null, which the methods
// below check for. Orders are still refused until Iniciar is called.
svcGeneradorConstrucciones::svcGeneradorConstrucciones()
{
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        m_Servicios.pEstado = pTree->FindService<CEstadoJuego>();
        m_Servicios.pReglas = pTree->FindService<CEvaluadorReglas>();
        m_Servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
        m_Servicios.pMapa = pTree->FindService<svcMapaGestion>();
        m_Servicios.pHistorial = pTree->FindService<svcGestorHistorial>();
        m_Servicios.pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
    }
}

// The pointer leads into the province's own record, so changes made through it change the game
// state. Without a map service the land test is skipped and any existing province has a list.
TColaProduccion* svcGeneradorConstrucciones::Cola(uint32_t uIDProvincia) const
{
    sProvincia* p =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia) : nullptr;
    // Sea provinces build nothing.
    if (p == nullptr || (m_Servicios.pMapa != nullptr && m_Servicios.pMapa->GetUbicacionProvincia(uIDProvincia) != 0))
        return nullptr;
    return &p->construccionesConstruyendose;
}

SJugador* svcGeneradorConstrucciones::Jugador(uint32_t uIDJugador) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
}

uint32_t svcGeneradorConstrucciones::TurnosDef(uint32_t uIdx) const
{
    const sDefConstruccion* pDef =
        m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? pDef->uTurnos : 0;
}

sRiquezas svcGeneradorConstrucciones::GetCoste(uint32_t uIDJugador, uint32_t uIdx) const
{
    return m_Servicios.pReglas != nullptr ? m_Servicios.pReglas->GetCosteConstruccionJugador(uIDJugador, uIdx)
                                          : sRiquezas();
}

// A player missing from the state can pay for nothing, not even a zero cost.
bool svcGeneradorConstrucciones::PuedePagar(uint32_t uIDJugador, const sRiquezas& coste) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && pJugador->riquezas.Covers(coste);
}

void svcGeneradorConstrucciones::Habilitar(uint32_t uIDJugador, uint32_t uIdx)
{
    if (SJugador* pJugador = Jugador(uIDJugador))
        pJugador->habilitados.construcciones.Insert(uIdx);
}

void svcGeneradorConstrucciones::Deshabilitar(uint32_t uIDJugador, uint32_t uIdx)
{
    if (SJugador* pJugador = Jugador(uIDJugador))
        pJugador->habilitados.construcciones.Remove(uIdx);
}

bool svcGeneradorConstrucciones::EstaHabilitado(uint32_t uIDJugador, uint32_t uIdx) const
{
    const SJugador* pJugador = Jugador(uIDJugador);
    return pJugador != nullptr && pJugador->habilitados.construcciones.Contains(uIdx);
}

// Asks for a known definition, an enabled building and a player still in the game; the last test
// is skipped when there is no player service. Money plays no part here, PuedeEncargar adds it.
bool svcGeneradorConstrucciones::PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const
{
    const bool bDef =
        m_Servicios.pDefConstrucciones != nullptr && m_Servicios.pDefConstrucciones->GetDef(uIdx) != nullptr;
    return bDef && EstaHabilitado(uIDJugador, uIdx) &&
           (m_Servicios.pJugadores == nullptr || !m_Servicios.pJugadores->IsJugadorEliminado(uIDJugador));
}

// The stock is only compared with the cost, nothing is taken. An order queued behind another of
// the same player is charged later, when PagarEntrada tests the stock again.
bool svcGeneradorConstrucciones::PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const
{
    return PuedeProducir(uIDJugador, uIdx) && PuedePagar(uIDJugador, GetCoste(uIDJugador, uIdx));
}

// An entry whose province object cannot be found is not held back.
bool svcGeneradorConstrucciones::PuedeAvanzar(const sProduccion& entrada) const
{
    const CProvincia* pProvincia =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetProvincia(entrada.uIDUbicacion) : nullptr;
    return pProvincia == nullptr || !pProvincia->IsAsediada();
}

bool svcGeneradorConstrucciones::Encargar(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx,
                                          bool bInmediato)
{
    TColaProduccion* pCola = Cola(uIDProvincia);
    const bool bDef =
        m_Servicios.pDefConstrucciones != nullptr && m_Servicios.pDefConstrucciones->GetDef(uIdx) != nullptr;
    // These conditions hold for gifts too; enabling, cost and list limit are checked only for
    // normal orders.
    if (!m_bIniciado || pCola == nullptr || !bDef || Jugador(uIDJugador) == nullptr)
        return false;
    if (bInmediato)
    {
        // The rules and quests raise it as a gift: no order checks and no payment.
        Cancelar(uIDJugador, uIDProvincia, uIdx, 0);
        // The player's first queued order of this building was cancelled just before, with a
        // refund if paid, so the gift takes its place. Further orders of the same building stay in
        // the list.
        Crear(uIDProvincia, uIDJugador, uIdx, true);
        return true;
    }
    return PuedeEncargar(uIDJugador, uIdx) && Encolar(*pCola, uIDJugador, uIDProvincia, uIdx, m_uMaxEnCola);
}

void svcGeneradorConstrucciones::Cancelar(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx, uint32_t n)
{
    QuitarOrden(m_Servicios.pJugadores, uIDJugador, uIDProvincia, uIdx, n, kDevolucion);
}

// Goes through the lists of all provinces, but CancelarEnUbicacion reaches them through Cola, so
// only land provinces are emptied of the player's orders.
void svcGeneradorConstrucciones::CancelarTodoJugador(uint32_t uIDJugador)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    for (const sProvincia* p = datos.FirstProvincia(); p != nullptr; p = datos.NextProvincia(p))
        if (!p->construccionesConstruyendose.empty())
            CancelarEnUbicacion(uIDJugador, p->uIDThis);
}

// Makes up to two passes per province: the first pays and advances the player's entry, the second
// only pays. If a paid A has 1 turn left and an unpaid B needs 3, the first pass builds A and the
// second charges B, which drops to 2 at the player's next turn.
void svcGeneradorConstrucciones::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    if (!m_bIniciado || m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    for (const sProvincia* p = datos.FirstProvincia(); p != nullptr; p = datos.NextProvincia(p))
    {
        if (EntradaJugador(p->construccionesConstruyendose, uIDJugador) == nullptr)
            continue;
        Procesar(p->uIDThis, uIDJugador, true);
        // Looked up again because Procesar may have finished and erased the entry found before.
        const sProduccion* pEntrada = EntradaJugador(p->construccionesConstruyendose, uIDJugador);
        if (pEntrada != nullptr && pEntrada->bEnEspera)
            Procesar(p->uIDThis, uIDJugador, false);
    }
}

// Works on the player's first entry only: pays it if still unpaid, then, when bAvanzar is set,
// takes off one turn and builds it at zero. Encolar and QuitarOrden pass false, so ordering or
// cancelling can charge an entry but never shortens it.
void svcGeneradorConstrucciones::Procesar(uint32_t uIDProvincia, uint32_t uIDJugador, bool bAvanzar)
{
    TColaProduccion* pCola = Cola(uIDProvincia);
    sProduccion* pEntrada = pCola != nullptr ? EntradaJugador(*pCola, uIDJugador) : nullptr;
    if (pEntrada == nullptr)
        return;
    PagarEntrada(m_Servicios.pJugadores, *pEntrada, kPago);
    // PagarEntrada returns nothing, so bEnEspera tells whether the payment went through. An entry
    // paid just now goes on and advances in this same call.
    if (!bAvanzar || pEntrada->bEnEspera || !PuedeAvanzar(*pEntrada))
        return;
    // The flag skips the remaining turns only; the entry must still be paid and its province free
    // of siege.
    const bool bForzado =
        m_Servicios.pEstado != nullptr && (m_Servicios.pEstado->m_dwCheats & kCheatEdificiosInmediatos) != 0;
    // The test keeps an unsigned 0 from wrapping round. An entry of 3 turns goes 3, 2, 1, 0 and is
    // built on the third advance; one queued with 0 turns is built on its first.
    if (pEntrada->uTurnos > 0)
        --pEntrada->uTurnos;
    if (pEntrada->uTurnos > 0 && !bForzado)
        return;
    // Copied first, since QuitarEntrada destroys the entry and leaves pEntrada dangling.
    const uint32_t uIdx = pEntrada->uIdxConstruible;
    QuitarEntrada(*pCola, pEntrada);
    Crear(uIDProvincia, uIDJugador, uIdx, false);
}

// Raises the building through the map, then posts the notice and writes the history. The order has
// already left the list by now, so a failure is not tried again next turn.
void svcGeneradorConstrucciones::Crear(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uIdx, bool bInmediato)
{
    if (m_Servicios.pMapa == nullptr || !m_Servicios.pMapa->CrearEdificio(uIDJugador, uIDProvincia, uIdx))
    {
        // A gift was never charged, so refunding it would hand the player riches from nothing. For
        // a paid building the cost is worked out anew, as the entry keeps no price.
        if (!bInmediato)
        {
            // The player paid for it: the cost goes back as for a cancellation.
            Devolver(m_Servicios.pJugadores, uIDJugador, GetCoste(uIDJugador, uIdx), kDevolucion);
            platform::LogLine("building " + std::to_string(uIdx) + " of player " + std::to_string(uIDJugador) +
                              " could not be raised in province " + std::to_string(uIDProvincia) +
                              "; its cost is given back");
        }
        return;
    }
    const sDefConstruccion* pDef =
        m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetDef(uIdx) : nullptr;
    // Without a definition no notice is posted, yet the building still enters the history as a new
    // one.
    if (pDef != nullptr && pDef->tipo != kGeneradorTipoGobierno && !bInmediato &&
        m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddNotificacion(uIDJugador, uIDJugador, 2, StrHandle("NG_CONST_COMPLETADA"),
                                                {uIdx, uIDProvincia}, {}, StrHandle());
    if (m_Servicios.pHistorial == nullptr)
        return;
    // A definition that names a required building counts as an upgrade of it, and the history gets
    // both indexes.
    if (pDef != nullptr && pDef->uIdxRequerida != 0)
        m_Servicios.pHistorial->RegistrarEdificioMejorado(uIDJugador, uIDProvincia, uIdx, pDef->uIdxRequerida);
    else
        m_Servicios.pHistorial->RegistrarEdificioCreado(uIDJugador, uIDProvincia, uIdx);
}

#include "platform/Safeguards.h"
