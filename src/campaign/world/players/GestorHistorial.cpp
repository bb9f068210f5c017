// The history service: turn entries, balances, event records by kind and the queries on recorded turns.
#include "campaign/world/players/GestorHistorial.h"

#include "app/services/TreeAttachment.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"

#include <string_view>

namespace
{
// Builds balance, event and battle records and hands them to the map data in the campaign state,
// which stores them by turn. A turn runs from OnInicioTurno, which opens the entry, through the
// Registrar calls to OnFinTurno, which writes the balances. Init has to come first, because the
// mask is 0 until then and drops every filtered event, and the balances need the player service.
// Most queries find one entry through Turno and copy the matches out, while Suma walks back from
// the newest entry. Without a state, recording does nothing and the queries find no records.
std::u16string_view TextoAncho(const StrHandle& h)
{
    const char16_t* psz = h ? StrHandleGetTextW(h.Id()) : nullptr;
    return psz != nullptr ? std::u16string_view(psz) : std::u16string_view();
}
} // namespace

svcGestorHistorial::svcGestorHistorial()
{
    CTreeAttachment tree;
    if (tree.GetTree() != nullptr)
        m_pEstado = tree.GetTree()->FindService<CEstadoJuego>();
    tree.Attach<svcGestorHistorial>(this);
}

svcGestorHistorial::svcGestorHistorial(CEstadoJuego* pEstado) : m_pEstado(pEstado) {}

// Cannot fail. Calling it again puts the mask back to the default and replaces the player service.
bool svcGestorHistorial::Init(const svcGestorJugadores* pJugadores)
{
    m_svcGestorJugadores = pJugadores;
    m_uFlagsAccionesSave = kFlagsAccionesDefecto;
    m_bInitd = true;
    return true;
}

// Drops the player service, which stops the balances of OnFinTurno. The mask and the state pointer
// stay as they are, and the Registrar methods do not look at m_bInitd.
void svcGestorHistorial::Release()
{
    if (!m_bInitd)
        return;
    m_svcGestorJugadores = nullptr;
    m_bInitd = false;
}

// Without a state the turn is 0, which Turno answers with no entry.
uint32_t svcGestorHistorial::TurnoActual() const
{
    return m_pEstado != nullptr ? m_pEstado->GetDatosMapa().m_uActTurn : 0;
}

void svcGestorHistorial::OnInicioTurno()
{
    if (m_pEstado != nullptr)
        m_pEstado->GetDatosMapa().AddHistorialTurn();
}

// Each balance joins two sources: the live CJugador works out production and military upkeep, and
// the SJugador record holds the opening balance and the turn's running totals. A player missing
// from either is left out.
void svcGestorHistorial::OnFinTurno()
{
    if (m_pEstado == nullptr || m_svcGestorJugadores == nullptr)
        return;
    std::vector<uint32_t> jugadores;
    m_svcGestorJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uID : jugadores)
    {
        const CJugador* pJugador = m_svcGestorJugadores->GetJugador(uID);
        const SJugador* pRegistro = m_pEstado->GetJugador(uID);
        if (pJugador == nullptr || pRegistro == nullptr || pJugador->IsEliminado())
            continue;
        THistBalance balance;
        balance.uIDJugador = uID;
        // The number is taken from the state, so this has to run while m_uActTurn still names the
        // turn being closed.
        balance.uTurno = TurnoActual();
        balance.saldoInicial = pRegistro->saldoInicioTurnoActual;
        pJugador->GetProduccionNeta(balance.produccionTurno);
        balance.ingresoTurno = pRegistro->ingresoEnTurnoActual;
        sRiquezas mantenimiento;
        pJugador->GetMantenimientoMilitar(mantenimiento);
        // Upkeep is added to the recorded spending here, so the totals that Suma returns already
        // include it; adding it again in a caller would count it twice.
        balance.consumoTurno = pRegistro->consumoEnTurnoActual + mantenimiento;
        for (uint32_t k = 0; k < sPorcentajeRiquezas::kShares; ++k)
        {
            // Shares are fractions of the opening balance, worked out for each kind of wealth. An
            // opening 200 with income 50 and spending 80 gives 0.25 and 0.4. A balance of 0 or
            // less cannot serve as divisor, so income then counts as 0 and spending as 1, the
            // whole.
            const int32_t iSaldo = balance.saldoInicial.Get(k);
            balance.porcentajeIngreso.vRiqueza[k] =
                iSaldo > 0 ? static_cast<float>(balance.ingresoTurno.Get(k)) / static_cast<float>(iSaldo) : 0.0f;
            balance.porcentajeConsumo.vRiqueza[k] =
                iSaldo > 0 ? static_cast<float>(balance.consumoTurno.Get(k)) / static_cast<float>(iSaldo) : 1.0f;
        }
        m_pEstado->GetDatosMapa().AddBalanceHistorialTurnoActual(balance);
    }
}

// The one way in for events. It tests the state, so the Registrar methods need not, but it does
// not test the mask: each caller must ask Filtra first.
void svcGestorHistorial::Registra(const THistEventos& evento)
{
    if (m_pEstado != nullptr)
        m_pEstado->GetDatosMapa().AddEventoHistorialTurnoActual(evento);
}

namespace
{
// Sets just the two fields that all kinds have in common. The caller fills in the part that
// belongs to the kind, and readers pick that part by tipo.
THistEventos Evento(uint32_t uIDJugador, int32_t tipo)
{
    THistEventos evento;
    evento.uIDJugador = uIDJugador;
    evento.tipo = tipo;
    return evento;
}
} // namespace

// Defines one recording method for a kind that carries a province and a definition index. Every
// line but the last must end in its backslash, and a line comment inside would swallow the rest of
// the body.
#define CORVESSA_ENTIDAD_CREADA(NOMBRE, TIPO)                                                                  \
    void svcGestorHistorial::NOMBRE(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef)             \
    {                                                                                                          \
        if (!Filtra(TIPO))                                                                                     \
            return;                                                                                            \
        THistEventos evento = Evento(uIDJugador, TIPO);                                                        \
        evento.entidadCreada.uIDProvincia = uIDProvincia;                                                      \
        evento.entidadCreada.uIdxEntidad = uIdxDef;                                                            \
        Registra(evento);                                                                                      \
    }
// These three kinds all use the entidadCreada part, so a reader needs tipo to know whether
// uIdxEntidad is the index of a battalion, a ship or a building.
CORVESSA_ENTIDAD_CREADA(RegistrarBatallonCreado, THistEventos::BATALLON_CREADO)
CORVESSA_ENTIDAD_CREADA(RegistrarBarcoCreado, THistEventos::BARCO_CREADO)
CORVESSA_ENTIDAD_CREADA(RegistrarEdificioCreado, THistEventos::EDIFICIO_CREADO)
#undef CORVESSA_ENTIDAD_CREADA

void svcGestorHistorial::RegistrarEdificioMejorado(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxNuevo,
                                                   uint32_t uIdxAnterior)
{
    if (!Filtra(THistEventos::EDIFICIO_UPGRADEADO))
        return;
    THistEventos evento = Evento(uIDJugador, THistEventos::EDIFICIO_UPGRADEADO);
    evento.entidadUpgradeada.uIDProvincia = uIDProvincia;
    // The new building goes to uIdxEntidadUp and the one it replaces to uIdxEntidadReq. Both are
    // plain uint32_t, so the compiler would not notice a swap.
    evento.entidadUpgradeada.uIdxEntidadUp = uIdxNuevo;
    evento.entidadUpgradeada.uIdxEntidadReq = uIdxAnterior;
    Registra(evento);
}

void svcGestorHistorial::RegistrarAgrupacionMovida(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDProvSrc,
                                                   uint32_t uIDProvDest)
{
    // Picks the bit to test before the kind is checked, so everything other than 0 is filtered as
    // a fleet move.
    const int32_t tipo = uTipo == 0 ? THistEventos::EJERCITO_MOVIDO : THistEventos::FLOTA_MOVIDA;
    if (!Filtra(tipo))
        return;
    // The kind starts at 0 and is set just for kinds 0 and 1. A uTipo of 2 that passes the filter
    // is stored with its provinces and tipo 0.
    THistEventos evento = Evento(uIDJugador, 0);
    if (uTipo <= 1)
        evento.tipo = tipo;
    // Both moves share one layout.
    evento.ejercitoMovido.uIDProvSrc = uIDProvSrc;
    evento.ejercitoMovido.uIDProvDest = uIDProvDest;
    Registra(evento);
}

void svcGestorHistorial::RegistrarMandoAscendido(uint32_t uIDJugador, uint32_t uIDBatallon, uint32_t uIdxRango)
{
    if (!Filtra(THistEventos::MANDO_ASCENDIDO))
        return;
    THistEventos evento = Evento(uIDJugador, THistEventos::MANDO_ASCENDIDO);
    const SBatallon* pBatallon = m_pEstado != nullptr ? m_pEstado->GetBatallon(uIDBatallon) : nullptr;
    // The event carries the commander's name, not the battalion's ID. With no such battalion the
    // name is empty and the promotion is still recorded.
    evento.SetNombreMando(pBatallon != nullptr ? TextoAncho(pBatallon->hNombre) : std::u16string_view());
    evento.mandoAscendido.uIdxMandoAscendido = uIdxRango;
    Registra(evento);
}

void svcGestorHistorial::RegistrarCambioGobierno(uint32_t uIDJugador, const StrHandle& hNombre)
{
    if (!Filtra(THistEventos::CAMBIO_GOBIERNO))
        return;
    THistEventos evento = Evento(uIDJugador, THistEventos::CAMBIO_GOBIERNO);
    // An empty handle is recorded as an empty name.
    evento.SetNombreGobierno(TextoAncho(hNombre));
    Registra(evento);
}

void svcGestorHistorial::RegistrarEstadoDiplomatico(uint32_t uIDJugador, uint32_t uIDOtro, int32_t estado)
{
    if (!Filtra(THistEventos::ESTADO_DIPLOMATICO))
        return;
    THistEventos evento = Evento(uIDJugador, THistEventos::ESTADO_DIPLOMATICO);
    evento.estadoDiplomatico.uIDJugDest = uIDOtro;
    evento.estadoDiplomatico.estado = estado;
    Registra(evento);
}

// CAMPO is pasted after "evento.", so it may be a path into a nested part, such as
// asimilacionPais.uIDPais. The single ID of the call ends up there.
#define CORVESSA_EVENTO_ID(NOMBRE, TIPO, CAMPO)                                                                \
    void svcGestorHistorial::NOMBRE(uint32_t uIDJugador, uint32_t uID)                                         \
    {                                                                                                          \
        if (!Filtra(TIPO))                                                                                     \
            return;                                                                                            \
        THistEventos evento = Evento(uIDJugador, TIPO);                                                        \
        evento.CAMPO = uID;                                                                                    \
        Registra(evento);                                                                                      \
    }
// Invasion and liberation share one part, and so do the two kinds of assimilation; tipo alone
// tells them apart. GetTurnoUltimaAsimilacion depends on both assimilation kinds using the same
// field.
CORVESSA_EVENTO_ID(RegistrarInvasionProvincia, THistEventos::INVASION_PROVINCIA, accionMilitarEnProv.uIDProvincia)
CORVESSA_EVENTO_ID(RegistrarLiberacionProvincia, THistEventos::LIBERACION_PROVINCIA, accionMilitarEnProv.uIDProvincia)
CORVESSA_EVENTO_ID(RegistrarAsimilacionMilitar, THistEventos::ASIMILACION_MILITAR, asimilacionPais.uIDPais)
CORVESSA_EVENTO_ID(RegistrarAsimilacionPacifica, THistEventos::ASIMILACION_PACIFICA, asimilacionPais.uIDPais)
CORVESSA_EVENTO_ID(RegistrarTecnologiaDescubierta, THistEventos::TECNOLOGIA_DESCUBIERTA,
                   tecnologiaDescubierta.uIdxTecnologia)
#undef CORVESSA_EVENTO_ID

void svcGestorHistorial::RegistrarBatalla(const THistBatalla& batalla)
{
    if (m_pEstado != nullptr)
        m_pEstado->GetDatosMapa().AddBatallaHistorialTurnoActual(batalla);
}

const THistorialTurn* svcGestorHistorial::Turno(uint32_t uTurno) const
{
    if (m_pEstado == nullptr)
        return nullptr;
    CDatosMapaGestion& datos = m_pEstado->GetDatosMapa();
    const uint32_t uNum = datos.GetNumHistorialTurn();
    // With 12 entries, turn 15 reads entry 12, turn 3 reads entry 3 and turn 0 reads none. The
    // test for no entries comes first, because clamping to 0 would ask for an entry that does not
    // exist.
    return uNum == 0 || uTurno == 0 ? nullptr : datos.GetHistorialTurn(uTurno > uNum ? uNum : uTurno);
}

THistBatalla svcGestorHistorial::GetBatallaTurnoActual(uint32_t uIDJugador) const
{
    // Player 0 is compared here like any other ID, whereas GetBatallas takes it as every player.
    if (const THistorialTurn* pTurno = Turno(TurnoActual()))
        for (const THistBatalla& batalla : pTurno->histBatalla)
            if (batalla.uIDJugAtacante == uIDJugador || batalla.uIDJugDefensor == uIDJugador)
                return batalla;
    THistBatalla vacia;
    // Set by hand, so that the empty answer does not depend on the record's default.
    vacia.resultado = 0;
    return vacia;
}

sRiquezas svcGestorHistorial::Suma(uint32_t uIDJugador, uint32_t uTurnos, bool bIngresos) const
{
    sRiquezas suma;
    if (m_pEstado == nullptr)
        return suma;
    const CDatosMapaGestion& datos = m_pEstado->GetDatosMapa();
    uint32_t uVistos = 0;
    // uVistos counts entries, not balances found. An entry without a balance for the player, such
    // as the open turn before OnFinTurno, still uses up one of uTurnos. With 10 entries and
    // uTurnos 3, entries 10, 9 and 8 are read; asking for more than exist stops at the first.
    for (auto it = datos.HistorialEnd(); it != datos.HistorialBegin() && uVistos < uTurnos; ++uVistos)
    {
        // The end iterator points past the newest entry, so it must step back before it is read.
        --it;
        for (const THistBalance& balance : it->histBalance)
            if (balance.uIDJugador == uIDJugador)
            {
                suma += bIngresos ? balance.ingresoTurno : balance.consumoTurno;
                // One balance per player and entry is counted; a second one in the same entry
                // would be ignored.
                break;
            }
    }
    return suma;
}

sRiquezas svcGestorHistorial::GetIngresosUltimosTurnos(uint32_t uIDJugador, uint32_t uTurnos) const
{
    return Suma(uIDJugador, uTurnos, true);
}

sRiquezas svcGestorHistorial::GetConsumosUltimosTurnos(uint32_t uIDJugador, uint32_t uTurnos) const
{
    return Suma(uIDJugador, uTurnos, false);
}

// Appends to out without clearing it, so a caller can gather several turns in one vector but must
// empty it before reusing it.
void svcGestorHistorial::GetBalances(uint32_t uTurno, uint32_t uIDJugador, std::vector<THistBalance>& out) const
{
    if (const THistorialTurn* pTurno = Turno(uTurno))
        for (const THistBalance& balance : pTurno->histBalance)
            if (uIDJugador == 0 || balance.uIDJugador == uIDJugador)
                out.push_back(balance);
}

void svcGestorHistorial::GetEventos(uint32_t uTurno, uint32_t uIDJugador, uint32_t uMascara,
                                    std::vector<THistEventos>& out) const
{
    // The mask may join several kinds, and an event passes when it shares a bit with it. A mask of
    // 0 returns nothing, and an event whose tipo is 0 matches no mask. As in GetBalances, results
    // are appended.
    if (const THistorialTurn* pTurno = Turno(uTurno))
        for (const THistEventos& evento : pTurno->histEventos)
            if ((static_cast<uint32_t>(evento.tipo) & uMascara) != 0 &&
                (uIDJugador == 0 || evento.uIDJugador == uIDJugador))
                out.push_back(evento);
}

// A battle is returned once even if the player stands on both sides, since one test covers
// attacker and defender.
void svcGestorHistorial::GetBatallas(uint32_t uTurno, uint32_t uIDJugador, std::vector<THistBatalla>& out) const
{
    if (const THistorialTurn* pTurno = Turno(uTurno))
        for (const THistBatalla& batalla : pTurno->histBatalla)
            if (uIDJugador == 0 || batalla.uIDJugAtacante == uIDJugador || batalla.uIDJugDefensor == uIDJugador)
                out.push_back(batalla);
}

bool svcGestorHistorial::HayBatallasEnTurno(uint32_t uIDJugador) const
{
    std::vector<THistBatalla> batallas;
    // Reads through Turno, so a current turn with no entry of its own yet is answered from the
    // newest entry. Player 0 asks whether there was any battle at all.
    GetBatallas(TurnoActual(), uIDJugador, batallas);
    return !batallas.empty();
}

uint32_t svcGestorHistorial::GetTurnoUltimaAsimilacion(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const uint32_t uActual = TurnoActual();
    // There is no earlier turn to search, so the answer is 1, even when the turn is 0.
    if (uActual <= 1)
        return 1;
    // On turn 8 this tries 7 down to 1, so the first hit is the latest. The counter is unsigned:
    // it stops when it reaches 0, before it could wrap round.
    for (uint32_t uTurno = uActual - 1; uTurno >= 1; --uTurno)
    {
        std::vector<THistEventos> eventos;
        // Both kinds asked for carry asimilacionPais, so the field compared below belongs to every
        // event in the list.
        GetEventos(uTurno, uIDJugador, THistEventos::ASIMILACION_MILITAR | THistEventos::ASIMILACION_PACIFICA,
                   eventos);
        for (const THistEventos& evento : eventos)
            if (evento.asimilacionPais.uIDPais == uIDPais)
                return uTurno;
    }
    // The current turn is never searched, so getting it back means that no earlier assimilation
    // was found.
    return uActual;
}

#include "platform/Safeguards.h"
