// The ship manager's list and definitions, the making of a ship proc from its entry, and the name tables.
#include "naval/ships/GestorBarcos.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "platform/Log.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
/// The side of the ship's owner: 1 attacker, 0 defender; 3 when the state does not say.
int32_t BandoDe(const svcEstadoJuego& estado, const TBarco& barco)
{
    // A side recorded for the ship itself wins; the owning player's side is asked for only when
    // there is none.
    const SBando* pBando = estado.GetBandoDeBarco(barco.uIDBarco);
    if (pBando == nullptr)
        if (const SJugador* pJugador = estado.GetJugador(barco.uIDJugador))
            pBando = estado.GetBando(pJugador->uIDBando);
    return pBando != nullptr ? static_cast<int32_t>(pBando->Tipo) : 3;
}
} // namespace

// The two lookups are made once, here. If either service is missing, CreateBarco returns 0 for
// every request, while the list and the name tables still work.
svcGestorBarcos::svcGestorBarcos(CProcTree* pTree)
{
    if (pTree != nullptr)
    {
        pTree->AddService<svcGestorFisicaBarcos>(&m_svcGestorFisicaBarcos);
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
    }
}

bool svcGestorBarcos::LoadDefBarcos(const StrHandle& hFichero)
{
    if (m_bLoaded)
        return false;
    m_hDefBarcosFileName = hFichero;
    // List and index are emptied together, because the index holds pointers to the list's nodes.
    m_listaBarcos.Destroy();
    m_listaBarcos.Init(kNodosPorBloque);
    m_Indice.Destroy();
    m_Indice.Init();
    // A failed parse leaves the flag false, so another load may be tried; after a good one the
    // definitions stay for the manager's life.
    m_bLoaded = hFichero && m_Defs.LoadFile(hFichero);
    m_idCounter = 1;
    return m_bLoaded;
}

// Goes from campaign record to definition key, definition node, proc, list entry and battle data,
// and calls Start last. By then GetBarco already finds the ship and its data carry both
// identifiers, its side and its type. Each failure after the proc exists kills it again, so a
// return of 0 leaves no ship behind.
uint32_t svcGestorBarcos::CreateBarco(uint32_t uIDBarcoGestion, const game::SGameLoc& locInicial, CProc* pPadre)
{
    const TBarco* pBarco = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetBarco(uIDBarcoGestion) : nullptr;
    if (!m_bLoaded || pBarco == nullptr || m_pDefBarcos == nullptr)
        return 0;
    // The campaign state needs no check of its own here: a record was found, so the service
    // exists.
    const StrHandle hClave = m_pDefBarcos->MakeClavePaisBarco(m_pEstadoJuego->GetBarcoIdxDef(uIDBarcoGestion));
    const CSBNode def = hClave ? m_Defs.GetChild(hClave) : CSBNode();
    const StrHandle hProc = def.GetChild("PROC").GetValueHandle();
    CProc* pProc = !def.IsEmpty() && hProc ? CObjectFactory::CreateByHandle(hProc, pPadre) : nullptr;
    auto* pNave = dynamic_cast<CBarcoBase*>(pProc);
    // Null covers two cases: no proc was made, or one of another type was. Only the second leaves
    // something to log and kill.
    if (pNave == nullptr)
    {
        if (pProc != nullptr)
        {
            platform::LogLine(std::string("ships: \"") + hProc.Text() + "\" of " + hClave.Text() + " is no ship");
            if (CProcTree* pTree = pProc->GetTree())
                pTree->KillProc(pProc);
        }
        return 0;
    }
    // With the counter at 5 the identifier is 0x42000005. The counter moves on only once the ship
    // is listed, so a failed insertion uses up no number.
    const uint32_t uID = kPrefijoID | m_idCounter;
    SNodo* pNodo = m_listaBarcos.PushBack();
    if (pNodo == nullptr || !m_Indice.Insert(uID, pNodo, false))
    {
        // The node goes back when the index refused it, so that list and index keep naming the
        // same ships.
        if (pNodo != nullptr)
            m_listaBarcos.Release(pNodo);
        platform::LogLine(std::string("ships: no room to list ") + hClave.Text());
        if (CProcTree* pTree = pNave->GetTree())
            pTree->KillProc(pNave);
        return 0;
    }
    ++m_idCounter;
    pNodo->m_data = {uID, pNave};
    game::svcDatosBarco& datos = pNave->GetDatos();
    datos.m_uIDBarco = uID;
    datos.m_uIDBarcoGestion = uIDBarcoGestion;
    datos.m_LocInicial = locInicial;
    datos.m_TipoBarco = pBarco->tipo;
    datos.m_TipoBando = BandoDe(*m_pEstadoJuego, *pBarco);
    if (!pNave->Start(def))
    {
        // A ship that cannot start (no campaign record, no controller) would be listed without the parts
        // the battle uses: it takes no part, and its identifier goes to the next ship.
        platform::LogLine(std::string("ships: ") + hClave.Text() + " could not start and is left out");
        // Unlisted before the kill, so that the list holds no pointer to a dying proc. Taking the
        // counter back lets the next ship have the same number.
        RemoveBarco(uID);
        --m_idCounter;
        if (CProcTree* pTree = pNave->GetTree())
            pTree->KillProc(pNave);
        return 0;
    }
    return uID;
}

uint32_t svcGestorBarcos::GetFirstBarcoID() const
{
    const SNodo* pNodo = m_listaBarcos.GetFirst();
    return pNodo != nullptr ? pNodo->m_data.m_uIDBarco : 0;
}

// The result 0 does not tell the last ship from an unlisted one. A loop that removes ships must
// fetch the next identifier before removing the current one.
uint32_t svcGestorBarcos::GetNextBarcoID(uint32_t uIDBarco) const
{
    const SNodo* pNodo = FindNodo(uIDBarco);
    return pNodo != nullptr && pNodo->m_pNext != nullptr ? pNodo->m_pNext->m_data.m_uIDBarco : 0;
}

CBarcoBase* svcGestorBarcos::GetBarco(uint32_t uIDBarco) const
{
    const SNodo* pNodo = FindNodo(uIDBarco);
    return pNodo != nullptr ? pNodo->m_data.m_pBarco : nullptr;
}

// A linear scan, as the index knows battle identifiers only. It follows each listed pointer
// unchecked, so a ship must leave the list before it is destroyed.
CBarcoBase* svcGestorBarcos::GetBarcoGestion(uint32_t uIDBarcoGestion) const
{
    for (const SNodo* pNodo = m_listaBarcos.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (pNodo->m_data.m_pBarco->GetDatos().m_uIDBarcoGestion == uIDBarcoGestion)
            return pNodo->m_data.m_pBarco;
    return nullptr;
}

CBarcoBase* svcGestorBarcos::GetBarcoSeleccionado() const
{
    for (const SNodo* pNodo = m_listaBarcos.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (const CBarcoAI* pAI = pNodo->m_data.m_pBarco->GetAI(); pAI != nullptr && pAI->IsSelected())
            return pNodo->m_data.m_pBarco;
    return nullptr;
}

// Only unlists the ship; ending its proc is left to the caller. An unknown identifier changes
// nothing.
void svcGestorBarcos::RemoveBarco(uint32_t uIDBarco)
{
    if (SNodo* pNodo = FindNodo(uIDBarco))
    {
        m_Indice.Remove(uIDBarco);
        m_listaBarcos.Release(pNodo);
    }
}

StrHandle svcGestorBarcos::GetNombreClase(int32_t iClase)
{
    // "NULO" fills position 3 so that 4 still gives "BERGANTIN"; -1 and 7 fall outside and give
    // "NULO" too. The bound 7 must change along with the table.
    static constexpr const char* kNombres[] = {"NAVIO_LINEA", "FRAGATA", "CORBETA", "NULO",
                                               "BERGANTIN",   "PAQUEBOTE", "URCA"};
    return StrHandle(iClase >= 0 && iClase < 7 ? kNombres[iClase] : "NULO");
}

StrHandle svcGestorBarcos::GetNombreTripulacion(int32_t iExperiencia)
{
    static constexpr const char* kNombres[] = {"TRIPULACION_NOVATA", "TRIPULACION_MEDIA",
                                               "TRIPULACION_EXPERIMENTADA", "TRIPULACION_VETERANA",
                                               "TRIPULACION_ELITE"};
    return StrHandle(iExperiencia >= 0 && iExperiencia < 5 ? kNombres[iExperiencia] : "TRIPULACION_NULA");
}
