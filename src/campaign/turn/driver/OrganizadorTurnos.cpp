// The turn order: reading the order lists and stepping through the blocks of a campaign turn.
#include "campaign/turn/driver/OrganizadorTurnos.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Reads one list of players for each great power from a definitions file, then uses the list in
// force to cut the campaign turn into blocks and step through them. Init must succeed first, since
// the blocks are built from the lists it stores. After that, repeated calls to Avanzar drive
// everything: the first builds the blocks, later ones move the position, and a return of 0 closes
// the turn. The blocks and the position live in the game state's map data, while the lists stay in
// this object.
constexpr const char* kPotencias[] = {"JUG_GRAN_BRETANYA", "JUG_FRANCIA", "JUG_AUSTRIA", "JUG_PRUSIA",
                                      "JUG_RUSIA"};

// Each pointer stays null when there is no proc tree, and the methods that use them test for that.
// The registry entry is released once the lookups are done.
COrganizadorTurnos::SServicios FindServiciosTurnos()
{
    COrganizadorTurnos::SServicios servicios;
    auto* pTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return servicios;
    servicios.pConverter = pTree->FindService<svcIdxDefsConverter>();
    servicios.pEstado = pTree->FindService<CEstadoJuego>();
    servicios.pJugadores = pTree->FindService<svcGestorJugadores>();
    SystemRegistryRelease(kSystemRegistryCode);
    return servicios;
}

void Log(const StrHandle& hFile, const std::string& what)
{
    platform::LogLine(std::string("turn order ") + hFile.Text() + ": " + what);
}
} // namespace

COrganizadorTurnos::COrganizadorTurnos() : COrganizadorTurnos(FindServiciosTurnos()) {}

COrganizadorTurnos::COrganizadorTurnos(const SServicios& servicios) : m_Servicios(servicios) {}

CDatosMapaGestion* COrganizadorTurnos::Datos() const
{
    return m_Servicios.pEstado != nullptr ? &m_Servicios.pEstado->GetDatosMapa() : nullptr;
}

// Goes from identifier to definition index and from there to player. A missing service or an empty
// handle gives 0, the same answer callers treat as "names no player".
uint32_t COrganizadorTurnos::JugadorDe(const StrHandle& hID) const
{
    if (m_Servicios.pConverter == nullptr || m_Servicios.pJugadores == nullptr || !hID)
        return 0;
    return m_Servicios.pJugadores->GetIDJugadorPorIdxDef(
        m_Servicios.pConverter->GetIdxFromID(hID, DEFCTX_ALL));
}

uint32_t COrganizadorTurnos::JugadorLocalHumano() const
{
    return m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetIDJugadorLocalHumano() : 0;
}

// A load can fail after some lists are already stored, for example when the third power's list is
// missing. The partial result is dropped, so GetOrdenLocal finds nothing after a failure.
bool COrganizadorTurnos::Init(const StrHandle& hFile)
{
    Limpiar();
    m_bLoaded = Cargar(hFile);
    if (!m_bLoaded)
    {
        m_OrdenTurnos.clear();
        m_uPrimeraPotencia = 0;
    }
    return m_bLoaded;
}

bool COrganizadorTurnos::Cargar(const StrHandle& hFile)
{
    CSBNode root;
    if (!root.LoadFile(hFile))
    {
        Log(hFile, "cannot be read");
        return false;
    }
    for (const char* clave : kPotencias)
    {
        const CSBNode lista = root.GetChild(clave);
        // A missing or empty list fails the whole load, even for a power that does not play,
        // because this test comes before the player lookup.
        if (lista.IsEmpty())
        {
            Log(hFile, std::string("\"") + clave + "\" is missing");
            return false;
        }
        const uint32_t uPotencia = JugadorDe(StrHandle(clave));
        if (uPotencia == 0)
        {
            // A power that does not play in this campaign has no order of its own.
            Log(hFile, std::string("\"") + clave + "\" names no player; its list is left out");
            continue;
        }
        // The power itself heads its own order, so the file's list names only those who act after
        // it.
        std::vector<uint32_t> orden{uPotencia};
        for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
        {
            const StrHandle hID = hijo.GetValueHandle();
            const uint32_t uJugador = JugadorDe(hID);
            if (uJugador == 0)
            {
                Log(hFile, std::to_string(hijo.GetLine()) + ": \"" + hID.Text() + "\" under \"" + clave +
                               "\" names no player; left out");
                continue;
            }
            orden.push_back(uJugador);
        }
        // Must run before the emplace below, while an empty map still means that no list has been
        // kept. If the first key names no player and the second does, the second becomes the
        // fallback.
        if (m_OrdenTurnos.empty())
            m_uPrimeraPotencia = uPotencia;
        m_OrdenTurnos.emplace(uPotencia, std::move(orden));
    }
    return true;
}

// No list is ever stored under player 0, so after a load that kept none the fallback power is
// still 0, its search fails too and the result is null.
const std::vector<uint32_t>* COrganizadorTurnos::GetOrdenLocal() const
{
    const uint32_t uLocal = JugadorLocalHumano();
    auto it = m_OrdenTurnos.find(uLocal);
    if (uLocal == 0 || it == m_OrdenTurnos.end())
        it = m_OrdenTurnos.find(m_uPrimeraPotencia);
    return it != m_OrdenTurnos.end() ? &it->second : nullptr;
}

// Makes one block for each distinct player, in list order. An order of 3, 1, 3, 2 gives the blocks
// {3}, {1}, {2}, as the second 3 is refused by the set.
void COrganizadorTurnos::ConstruirBloques()
{
    CDatosMapaGestion* pDatos = Datos();
    if (pDatos == nullptr)
        return;
    // Cleared before the order is looked up, so that having no order leaves no blocks from the
    // previous turn and Avanzar sees that it cannot start.
    pDatos->ClearBloquesTurno();
    const std::vector<uint32_t>* pOrden = GetOrdenLocal();
    if (pOrden == nullptr)
        return;
    CIdSet colocados;
    for (const uint32_t uJugador : *pOrden)
        if (colocados.Insert(uJugador))
        {
            TInfoBloqueTurno bloque;
            bloque.setJugadores.Insert(uJugador);
            pDatos->AddBloqueTurno(bloque);
        }
}

// Appends to the vector without clearing it: GetOrdenTurno relies on this to join the blocks, and
// Avanzar clears its list beforehand. The sequence comes from the order list in force, the block's
// set only says who belongs, so a member absent from that list is not added. An index past the
// last block adds nothing.
void COrganizadorTurnos::RellenarOrdenBloque(uint32_t uIdxBloque, std::vector<uint32_t>& orden) const
{
    const CDatosMapaGestion* pDatos = Datos();
    const std::vector<uint32_t>* pOrden = GetOrdenLocal();
    if (pDatos == nullptr || pOrden == nullptr || uIdxBloque >= pDatos->m_InfoBloquesTurno.size())
        return;
    const CIdSet& jugadores = pDatos->m_InfoBloquesTurno[uIdxBloque].setJugadores;
    // A player listed twice acts once in its block too.
    CIdSet anadidos;
    for (const uint32_t uJugador : *pOrden)
        if (jugadores.Contains(uJugador) && anadidos.Insert(uJugador))
            orden.push_back(uJugador);
}

uint32_t COrganizadorTurnos::GetJugadorActual() const
{
    const CDatosMapaGestion* pDatos = Datos();
    if (pDatos == nullptr)
        return 0;
    const TInfoActBloqueTurno& act = pDatos->m_InfoActBloqueTurno;
    // The index is -1 between turns, so the sign is tested before the cast to an unsigned size.
    if (act.iIdxActJugador < 0 || static_cast<size_t>(act.iIdxActJugador) >= act.listOrdenActuacion.size())
        return 0;
    return act.listOrdenActuacion[static_cast<size_t>(act.iIdxActJugador)];
}

// A block index below 0 means no turn is under way, and the call starts one. Otherwise it moves to
// the next player of the block, then to the next block, and after the last one resets the
// position. With blocks {3}, {1}, {2}, successive calls return 3, 1, 2 and 0, and the fifth
// rebuilds the blocks and starts again.
uint32_t COrganizadorTurnos::Avanzar()
{
    CDatosMapaGestion* pDatos = Datos();
    if (pDatos == nullptr)
        return 0;
    TInfoActBloqueTurno& act = pDatos->m_InfoActBloqueTurno;
    if (act.iIdxActBloque < 0)
    {
        // Rebuilt at the start of each campaign turn, so the blocks follow whichever list is in
        // force at that moment.
        ConstruirBloques();
        // With no players to order the campaign turn cannot start.
        if (pDatos->m_InfoBloquesTurno.empty())
            return 0;
        act.iIdxActBloque = 0;
        act.iIdxActJugador = 0;
        act.listOrdenActuacion.clear();
        RellenarOrdenBloque(0, act.listOrdenActuacion);
        return GetJugadorActual();
    }
    ++act.iIdxActJugador;
    if (static_cast<size_t>(act.iIdxActJugador) < act.listOrdenActuacion.size())
        return GetJugadorActual();
    ++act.iIdxActBloque;
    if (static_cast<size_t>(act.iIdxActBloque) < pDatos->m_InfoBloquesTurno.size())
    {
        act.iIdxActJugador = 0;
        act.listOrdenActuacion.clear();
        RellenarOrdenBloque(static_cast<uint32_t>(act.iIdxActBloque), act.listOrdenActuacion);
        return GetJugadorActual();
    }
    // Both indexes go back to -1, which makes GetJugadorActual return 0 and the next Avanzar open
    // a new turn.
    act.iIdxActBloque = -1;
    act.iIdxActJugador = -1;
    act.listOrdenActuacion.clear();
    return 0;
}

// Holds from the Avanzar that opens the turn until the following one. The -1 position between
// turns does not match.
bool COrganizadorTurnos::IsInicioTurno() const
{
    const CDatosMapaGestion* pDatos = Datos();
    return pDatos != nullptr && pDatos->m_InfoActBloqueTurno.iIdxActBloque == 0 &&
           pDatos->m_InfoActBloqueTurno.iIdxActJugador == 0;
}

std::vector<uint32_t> COrganizadorTurnos::GetOrdenBloque(uint32_t uIdxBloque) const
{
    std::vector<uint32_t> orden;
    RellenarOrdenBloque(uIdxBloque, orden);
    return orden;
}

std::vector<uint32_t> COrganizadorTurnos::GetOrdenTurno() const
{
    std::vector<uint32_t> orden;
    for (uint32_t i = 0; i < GetNumBloques(); ++i)
        RellenarOrdenBloque(i, orden);
    return orden;
}

uint32_t COrganizadorTurnos::GetNumBloques() const
{
    const CDatosMapaGestion* pDatos = Datos();
    return pDatos != nullptr ? static_cast<uint32_t>(pDatos->m_InfoBloquesTurno.size()) : 0;
}

// Forgets only what was read from the file. The blocks and the turn position belong to the game
// state and are left as they are.
void COrganizadorTurnos::Limpiar()
{
    m_OrdenTurnos.clear();
    m_uPrimeraPotencia = 0;
    m_bLoaded = false;
}

#include "platform/Safeguards.h"
