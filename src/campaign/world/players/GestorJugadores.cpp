// svcGestorJugadores: the players' life cycle, lookups, forwarders and notices.
#include "campaign/world/players/GestorJugadores.h"

#include "app/services/TreeAttachment.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ObjectFactory.h"

// Keeps a list of live CJugador objects made from the player records of the campaign state, and
// answers lookups, forwards calls and passes turn notices through it. Init has to succeed first:
// it creates the players, then loads the notice converter, and undoes both if either step fails.
// Most later calls go by player ID through FindJugador, and an unknown ID ends in null, false, 0
// or no action. Per-player turn calls pass through JugadorEnJuego, which also holds back
// eliminated players and everything before the first turn.
svcGestorJugadores::svcGestorJugadores()
{
    CTreeAttachment tree;
    if (tree.GetTree() == nullptr)
        return;
    m_Servicios.pEstado = tree.GetTree()->FindService<CEstadoJuego>();
    m_Servicios.pDefJugadores = tree.GetTree()->FindService<svcDefJugadores>();
    m_Servicios.pEvaluadorReglas = tree.GetTree()->FindService<CEvaluadorReglas>();
}

svcGestorJugadores::svcGestorJugadores(const SServicios& servicios) : m_Servicios(servicios) {}

// Terminar does nothing if Init never succeeded or it has already run, so an explicit call
// beforehand does no harm.
svcGestorJugadores::~svcGestorJugadores()
{
    Terminar();
}

bool svcGestorJugadores::Init(CProc* pParent, const StrHandle& hFicheroNotificaciones)
{
    m_pParent = pParent;
    // The order matters: the converter is not loaded when creating the players fails, and the
    // cleanup below handles both cases.
    const bool bOk = CrearJugadores() && m_ConvNotificaciones.Init(hFicheroNotificaciones);
    if (!bOk)
    {
        // Players created before the failure are still in the list, so they are killed here before
        // the list gives up its memory.
        DestruirJugadores();
        std::vector<CJugador*>().swap(m_Jugadores);
        m_ConvNotificaciones.Limpiar();
    }
    m_bInitd = bOk;
    return bOk;
}

// Builds one player per record and stops at the first failure. A state without records gives an
// empty list and still counts as success.
bool svcGestorJugadores::CrearJugadores()
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    // Saves reallocations while the list grows; without the definitions the list still grows as
    // needed.
    if (m_Servicios.pDefJugadores != nullptr)
        m_Jugadores.reserve(m_Servicios.pDefJugadores->GetCount());
    bool bOk = true;
    for (const SJugador* pRecord = m_Servicios.pEstado->FirstJugador(); pRecord != nullptr && bOk;
         pRecord = m_Servicios.pEstado->NextJugador(pRecord))
    {
        // The player is created under m_pParent, so Init must have stored the parent before
        // calling this. An object of another type comes out of the cast as null and counts as a
        // failure.
        CJugador* pJugador = dynamic_cast<CJugador*>(CObjectFactory::Create("JUGADOR_GESTION", m_pParent));
        bOk = pJugador != nullptr && pJugador->Init(pRecord->uIDJugador);
        // A player enters the list only once its own Init has worked. One that failed is killed on
        // the spot, because DestruirJugadores sees just the list.
        if (bOk)
            m_Jugadores.push_back(pJugador);
        else if (pJugador != nullptr)
            pJugador->Kill();
    }
    return bOk;
}

void svcGestorJugadores::DestruirJugadores()
{
    while (!m_Jugadores.empty())
    {
        // Kill comes before the erase, which drops the pointer that the list holds.
        m_Jugadores.front()->Kill();
        m_Jugadores.erase(m_Jugadores.begin());
    }
}

// Lets go of the pointers without calling Kill, unlike the failure path in Init. The swap with an
// empty vector also frees the capacity, which clear would keep.
void svcGestorJugadores::Terminar()
{
    if (!m_bInitd)
        return;
    std::vector<CJugador*>().swap(m_Jugadores);
    m_ConvNotificaciones.Limpiar();
    m_bInitd = false;
}

// A linear search on the live players; null means that no player in the list has the ID. The
// public GetJugador gives the same object as const, and the non-const one is used here to change a
// player.
CJugador* svcGestorJugadores::FindJugador(uint32_t uIDJugador) const
{
    for (CJugador* pJugador : m_Jugadores)
        if (pJugador->GetIDJugador() == uIDJugador)
            return pJugador;
    return nullptr;
}

const CJugador* svcGestorJugadores::GetJugador(uint32_t uIDJugador) const
{
    return FindJugador(uIDJugador);
}

// Goes through the state: definition index to record, then record ID to live player. It is null
// when either step finds nothing.
CJugador* svcGestorJugadores::GetJugadorPorIdxDef(uint32_t uIdxDef) const
{
    const SJugador* pRecord = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugadorPorIdxDef(uIdxDef) : nullptr;
    return pRecord != nullptr ? FindJugador(pRecord->uIDJugador) : nullptr;
}

// Asks the live players directly and needs no state. 0 stands for no match, so it must not be
// treated as a player's ID.
uint32_t svcGestorJugadores::GetIDJugadorPorIdxDef(uint32_t uIdxDef) const
{
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->GetIdxIDDef() == uIdxDef)
            return pJugador->GetIDJugador();
    return 0;
}

uint32_t svcGestorJugadores::GetIDJugadorPorDef(const StrHandle& hDef) const
{
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->GetDefJugador() == hDef)
            return pJugador->GetIDJugador();
    return 0;
}

// Returns the first local human in creation order, or 0 when there is none.
uint32_t svcGestorJugadores::GetIDJugadorLocalHumano() const
{
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->IsLocalHumano())
            return pJugador->GetIDJugador();
    return 0;
}

bool svcGestorJugadores::IsLocalHumano(uint32_t uIDJugador) const
{
    return uIDJugador == GetIDJugadorLocalHumano();
}

// Reads the state's record, not the live player, so it can answer before Init has created anyone.
uint32_t svcGestorJugadores::GetIDPaisInicial(uint32_t uIDJugador) const
{
    const SJugador* pRecord = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    return pRecord != nullptr ? pRecord->uIDPaisInicial : 0;
}

// Replaces what out held; the order is that of the records at creation. Eliminated players are
// included.
void svcGestorJugadores::GetIDsJugadores(std::vector<uint32_t>& out) const
{
    out.clear();
    for (const CJugador* pJugador : m_Jugadores)
        out.push_back(pJugador->GetIDJugador());
}

// A player is active here when CheckPaisInicial holds, which is a separate test from IsEliminado.
// The vector is cleared first.
void svcGestorJugadores::GetIDsJugadoresActivos(std::vector<uint32_t>& out) const
{
    out.clear();
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->CheckPaisInicial())
            out.push_back(pJugador->GetIDJugador());
}

// Inserts into out without clearing it first, unlike the vector version it calls.
void svcGestorJugadores::GetSetJugadoresActivos(CKeyedPoolList& out) const
{
    std::vector<uint32_t> activos;
    GetIDsJugadoresActivos(activos);
    for (const uint32_t uID : activos)
        out.Insert(uID);
}

// Inserts the same IDs as GetSetJugadoresActivos, without the vector in between, so a change to
// the active test must reach both.
void svcGestorJugadores::AddJugadoresActivos(CKeyedPoolList& out) const
{
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->CheckPaisInicial())
            out.Insert(pJugador->GetIDJugador());
}

// Adds to what out already holds; pass an empty list to get the eliminated players alone.
void svcGestorJugadores::GetIDsJugadoresEliminados(CKeyedPoolList& out) const
{
    for (const CJugador* pJugador : m_Jugadores)
        if (pJugador->IsEliminado())
            out.Insert(pJugador->GetIDJugador());
}

uint32_t svcGestorJugadores::CuentaJugadoresActivos(const CKeyedPoolList& jugadores) const
{
    uint32_t uCuenta = 0;
    for (const CKeyedPoolList::SNode* p = jugadores.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CJugador* pJugador = GetJugador(p->m_data);
        // IDs with no live player count as inactive. For the list 1, 2, 9, where 1 passes, 2 does
        // not and 9 is unknown, the count is 1.
        uCuenta += pJugador != nullptr && pJugador->CheckPaisInicial() ? 1u : 0u;
    }
    return uCuenta;
}

namespace
{
/// How many other players in the player's scope of kind 1 pass the test.
template <class Test>
uint32_t CuentaOtrosEnAmbito(const svcGestorJugadores& servicio, uint32_t uIDJugador, Test test)
{
    // An unknown player has no scope to walk, so the count is 0 and the test is not run.
    const CJugador* pJugador = servicio.GetJugador(uIDJugador);
    if (pJugador == nullptr)
        return 0;
    CKeyedPoolList ambito(true);
    pJugador->GetJugadoresEnAmbito(1, ambito);
    uint32_t uCuenta = 0;
    for (const CKeyedPoolList::SNode* p = ambito.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // The player's own ID is turned into null, so it is not counted even if its scope lists
        // it. For player 7 with scope 4, 7, 9, where 7 and 9 pass the test, the result is 1.
        const CJugador* pOtro = p->m_data != uIDJugador ? servicio.GetJugador(p->m_data) : nullptr;
        uCuenta += pOtro != nullptr && test(*pOtro) ? 1u : 0u;
    }
    return uCuenta;
}
} // namespace

uint32_t svcGestorJugadores::CuentaJugadoresAmbitoConNivel(uint32_t uIDJugador, const StrHandle& hNivel) const
{
    // The lambda holds hNivel by reference, which is fine because the count finishes before this
    // call returns.
    return CuentaOtrosEnAmbito(*this, uIDJugador,
                               [&hNivel](const CJugador& otro) { return otro.HaAlcanzadoAlgunNivel({hNivel}); });
}

uint32_t svcGestorJugadores::CuentaJugadoresAmbitoConHistorial(uint32_t uIDJugador, uint32_t uIndice) const
{
    return CuentaOtrosEnAmbito(*this, uIDJugador,
                               [uIndice](const CJugador& otro)
                               {
                                   // The handle is tested before its text is read. An empty text
                                   // counts as no level, just like an empty handle.
                                   const StrHandle hNivel = otro.GetNivelHistorial(uIndice);
                                   return hNivel && hNivel.Text()[0] != '\0';
                               });
}

bool svcGestorJugadores::HasProvinciaEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo,
                                                     uint32_t uIDProvincia) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    // CJugador takes the province first and the kind second, the reverse of this method. Both are
    // uint32_t, so a mix-up would compile.
    return pJugador != nullptr && pJugador->HasProvinciaEnAmbito(uIDProvincia, uTipo);
}

bool svcGestorJugadores::IsPaisEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && pJugador->IsPaisEnAmbito(uIDPais, uTipo);
}

bool svcGestorJugadores::IsJugadorEliminado(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    // An unknown player is reported as not eliminated, so false does not prove that the player
    // exists.
    return pJugador != nullptr && pJugador->IsEliminado();
}

// Gives the same answer as IsPaisEnAmbitoJugador; a change to the rule has to be made in both.
bool svcGestorJugadores::IsPaisEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && pJugador->IsPaisEnAmbito(uIDPais, uTipo);
}

// Gives the same answer as HasProvinciaEnAmbitoJugador, and must be kept in step with it.
bool svcGestorJugadores::IsProvinciaEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && pJugador->HasProvinciaEnAmbito(uIDProvincia, uTipo);
}

uint32_t svcGestorJugadores::CountCheckPaisInicial(const CKeyedPoolList& jugadores) const
{
    return CuentaJugadoresActivos(jugadores);
}

bool svcGestorJugadores::CheckPaisInicialJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && pJugador->CheckPaisInicial();
}

// Returns a pointer, so that an unknown player (null) can be told from one whose name is empty.
// Callers must test it before reading.
const StrHandle* svcGestorJugadores::GetNombreJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr ? pJugador->GetNombre() : nullptr;
}

// 0 is the answer for an unknown player; check the ID first where index 0 could also be a real
// definition.
uint32_t svcGestorJugadores::GetIdxIDDefJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr ? pJugador->GetIdxIDDef() : 0;
}

uint32_t svcGestorJugadores::GetIdxIDDefPaisJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr ? pJugador->GetIdxIDDefPais() : 0;
}

uint32_t svcGestorJugadores::GetIDHerederoElegidoJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr ? pJugador->GetIDHerederoElegido() : 0;
}

// The list forwarders do nothing for an unknown player. The list then keeps what it held, so an
// unchanged list may mean either a wrong ID or no results.
void svcGestorJugadores::GetTecnologiasHabilitadasJugador(uint32_t uIDJugador, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetTecnologiasHabilitadas(out);
}

void svcGestorJugadores::GetPaisesControladosJugador(uint32_t uIDJugador, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetPaisesControlados(out);
}

void svcGestorJugadores::GetPaisesEnEstadoJugador(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetPaisesEnEstado(uEstado, out);
}

bool svcGestorJugadores::HasProvinciaJugador(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CJugador* pJugador = GetJugador(uIDJugador);
    return pJugador != nullptr && pJugador->HasProvincia(uIDProvincia);
}

void svcGestorJugadores::GetAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetAmbito(uTipo, out, true);
}

void svcGestorJugadores::GetProvinciasEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetProvinciasEnAmbito(uTipo, out);
}

void svcGestorJugadores::GetJugadoresEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetJugadoresEnAmbito(uTipo, out);
}

void svcGestorJugadores::GetBarcosHabilitadosJugador(uint32_t uIDJugador, uint32_t uIDProvincia, CKeyedPoolList& out,
                                                     bool bMilitares) const
{
    if (const CJugador* pJugador = GetJugador(uIDJugador))
        pJugador->GetBarcosHabilitadosEnProvincia(uIDProvincia, out, bMilitares);
}

// Uses FindJugador because the call changes the player. Income for an unknown ID is dropped
// without a sign to the caller.
void svcGestorJugadores::AddIngresoJugador(uint32_t uIDJugador, const sRiquezas& cantidad, uint32_t uTipo)
{
    if (CJugador* pJugador = FindJugador(uIDJugador))
        pJugador->AddIngreso(cantidad, uTipo);
}

void svcGestorJugadores::BorrarMensajesJugador(uint32_t uIDJugador, int32_t tipo, const std::vector<uint32_t>& params)
{
    if (CJugador* pJugador = FindJugador(uIDJugador))
        pJugador->BorrarMensajes(tipo, params);
}

// On an unknown player the result is false and out is not touched, so it may be read only after
// true.
bool svcGestorJugadores::SacarMensajeJugador(uint32_t uIDJugador, sNotificacion& out)
{
    CJugador* pJugador = FindJugador(uIDJugador);
    return pJugador != nullptr && pJugador->SacarMensaje(out);
}

void svcGestorJugadores::AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                                         const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                         const std::vector<StrHandle>& hStrParams, const StrHandle& hFormato)
{
    // Type, text, box type and icon all come from the one code. They are worked out before the
    // recipient is looked up, and a notice for an unknown player is then dropped.
    const int32_t tipo = m_ConvNotificaciones.GetTipo(hCodigo);
    const StrHandle hTexto = m_ConvNotificaciones.ComponerTexto(hCodigo, params, hFormato);
    const int32_t tipoMsgBox = m_ConvNotificaciones.GetTipoMsgBox(hCodigo);
    const SPictureParams* pIcono = m_ConvNotificaciones.GetIcono(hCodigo, params);
    if (CJugador* pJugador = FindJugador(uIDJugadorDest))
        pJugador->AddNotificacion(uIDJugadorSrc, prioridad, hTexto, tipo, tipoMsgBox, hStrParams, params, pIcono);
}

// Takes a finished text and type and writes to the state, going round the converter and the player
// list. The recipient is not looked up here, and the numeric parameters are passed as an empty
// list.
void svcGestorJugadores::AddNotificacionDirecta(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                                                const StrHandle& hText, int32_t tipo, int32_t tipoMsgBox,
                                                const std::vector<StrHandle>& hStrParams,
                                                const SPictureParams* pIconParams)
{
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->AddNotificacion(uIDJugadorDest, uIDJugadorSrc, prioridad, hText, tipo, tipoMsgBox,
                                             hStrParams, {}, pIconParams);
}

CJugador* svcGestorJugadores::JugadorEnJuego(uint32_t uIDJugador) const
{
    // Turn 0 means that no turn has begun, so the per-player start and end calls do nothing until
    // then.
    if (m_Servicios.pEstado == nullptr || m_Servicios.pEstado->GetDatosMapa().m_uActTurn == 0)
        return nullptr;
    CJugador* pJugador = FindJugador(uIDJugador);
    return pJugador != nullptr && !pJugador->IsEliminado() ? pJugador : nullptr;
}

// Redoes the ranking and then the scores for all players together, without the test in
// JugadorEnJuego that guards the per-player calls.
void svcGestorJugadores::OnInicioTurno()
{
    ActualizarRanking();
    ActualizarPuntuaciones();
}

void svcGestorJugadores::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    if (CJugador* pJugador = JugadorEnJuego(uIDJugador))
        pJugador->OnInicioTurnoJugador();
}

// The end of one player's turn; OnFinTurno below closes the turn for all of them.
void svcGestorJugadores::OnFinTurnoJugador(uint32_t uIDJugador)
{
    if (CJugador* pJugador = JugadorEnJuego(uIDJugador))
        pJugador->OnFinTurnoJugador();
}

// Clears each player's turn data, eliminated ones included, as it walks the list directly instead
// of going through JugadorEnJuego.
void svcGestorJugadores::OnFinTurno()
{
    for (CJugador* pJugador : m_Jugadores)
        pJugador->LimpiarTurno();
}

// Nothing is prepared per player at this point; the unnamed parameter keeps the signature without
// an unused-parameter warning.
void svcGestorJugadores::OnPreparaTurnoJugador(uint32_t /*uIDJugador*/) {}
