// The military service: its life cycle, the registry of armies and fleets, the turn bookkeeping, and the
// creation and removal of groups with the dismissal of their units.
#include "campaign/world/military/GestorMilitar.h"

#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/DefsNombres.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace
{
// The object factory finds the map classes by these keys; Init checks them through Construible and
// CrearObjeto builds from them.
constexpr const char* kClaveEjercito = "EJERCITO_MAPA_GESTION";
constexpr const char* kClaveFlota = "FLOTA_MAPA_GESTION";
// Both masks are tested against a battalion's TipoTropa. This one covers bits 18 to 21 and the
// artillery one bits 12 to 17, so they do not overlap.
constexpr uint32_t kMilitarMascaraMando = 0x3C0000;
constexpr uint32_t kMascaraArtilleria = 0x3F000;
constexpr uint32_t kReservaAgrupaciones = 16;
constexpr float kFundido = 500.0f;

// Erases the first match and keeps the order of the rest. The pointer is only compared, not
// followed, which lets the removal methods call this after Matar.
template <class T> void Quitar(std::vector<T*>& v, const T* p)
{
    const auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end())
        v.erase(it);
}

/// Whether the game has the class of the key: the groups of a state cannot stand on the map without it.
bool Construible(const char* pszClave)
{
    // A key can be known and still have no creator, so both are checked.
    const int32_t iIndice = CObjectFactory::FindKey(pszClave);
    if (iIndice >= 0 && CObjectFactory::GetCreator(static_cast<uint32_t>(iIndice)) != nullptr)
        return true;
    platform::LogLine(std::string("military service: no class is registered for \"") + pszClave + "\"");
    return false;
}

/// The wide format with its one text argument filled: the first %s or %ls takes the text.
std::string Rellenar(const std::string& formato, const std::string& texto)
{
    // With "Fleet %s" and "2" the result is "Fleet 2". The text is spliced in by hand, so other
    // percent signs stay as they are, and a format without a marker comes back unchanged, without
    // the text.
    for (const char* pszMarca : {"%ls", "%s"})
    {
        const size_t i = formato.find(pszMarca);
        if (i != std::string::npos)
            return formato.substr(0, i) + texto +
                   formato.substr(i + std::char_traits<char>::length(pszMarca));
    }
    return formato;
}
} // namespace

svcGestorMilitar::~svcGestorMilitar()
{
    // Does nothing if the service was already shut down or never finished Init.
    Shutdown();
}

// Collects the services in one pass over the tree. A pointer may be null, so the methods test what
// they use before relying on it.
svcGestorMilitar::SServicios svcGestorMilitar::BuscarServicios(const CProcTree& tree)
{
    SServicios s;
    s.pDatosArranque = tree.FindService<svcDatosArranque>();
    s.pEstado = tree.FindService<CEstadoJuego>();
    s.pMapa = tree.FindService<svcMapaGestion>();
    s.pDefBarcos = tree.FindService<svcDefBarcos>();
    s.pDefTropas = tree.FindService<svcDefTropas>();
    s.pJugadores = tree.FindService<svcGestorJugadores>();
    s.pConverter = tree.FindService<svcIdxDefsConverter>();
    s.pEvaluadorReglas = tree.FindService<CEvaluadorReglas>();
    s.pHistorial = tree.FindService<svcGestorHistorial>();
    s.pNombres = tree.FindService<svcDefsNombres>();
    return s;
}

// A result other than null also proves that pEstado is set; BorrarBatallon relies on this and uses
// the state without a test of its own.
SBatallon* svcGestorMilitar::Batallon(uint32_t uID) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBatallon(uID) : nullptr;
}

TBarco* svcGestorMilitar::Barco(uint32_t uID) const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarco(uID) : nullptr;
}

// Ends only the map object. The pointer stays in the registry until the caller takes it out, and a
// null group is ignored because the cast then yields null.
void svcGestorMilitar::Matar(CAgrupacionMilitar* pAgrupacion)
{
    if (auto* pProc = dynamic_cast<CProc*>(pAgrupacion))
        pProc->Kill();
}

// Builds the map object for a record that already exists in the state, under m_pParent, which Init
// must have set. The caller adds the result to the registry.
CAgrupacionMilitar* svcGestorMilitar::CrearObjeto(const char* pszClave, uint32_t uID) const
{
    CProc* pProc = CObjectFactory::CreateByHandle(StrHandle(pszClave), m_pParent);
    auto* pAgrupacion = dynamic_cast<CAgrupacionMilitar*>(pProc);
    if (pAgrupacion != nullptr && pAgrupacion->Init(uID))
        return pAgrupacion;
    // Reached when the object is of another class or its Init refused the id; it is killed so that
    // no half-built proc stays in the tree.
    if (pProc != nullptr)
        pProc->Kill();
    return nullptr;
}

// Rebuilds the registry from the records in the state, all or nothing: one group that cannot be
// built undoes those made before it. The services must already be in m_Servicios.
bool svcGestorMilitar::Init(CProc* pParent, CEvaluadorConflictos* pEvaluadorConflictos,
                            svcGestorDiplomacia* pGestorDiplomacia)
{
    m_pParent = pParent;
    m_Ejercitos.reserve(kReservaAgrupaciones);
    m_Flotas.reserve(kReservaAgrupaciones);
    bool bOk = true;
    if (const CEstadoJuego* pEstado = m_Servicios.pEstado)
    {
        // The classes are required only if the state has groups of that kind, so a game without
        // fleets starts even when the fleet class is missing.
        bOk = (pEstado->FirstEjercito() == nullptr || Construible(kClaveEjercito)) &&
              (pEstado->FirstFlota() == nullptr || Construible(kClaveFlota));
        for (const SEjercito* p = bOk ? pEstado->FirstEjercito() : nullptr; bOk && p != nullptr;
             p = pEstado->NextEjercito(p))
        {
            auto* pEjercito = dynamic_cast<CEjercito*>(CrearObjeto(kClaveEjercito, p->uIDEjercito));
            bOk = pEjercito != nullptr;
            if (bOk)
                m_Ejercitos.push_back(pEjercito);
        }
        for (const TFlota* p = bOk ? pEstado->FirstFlota() : nullptr; bOk && p != nullptr;
             p = pEstado->NextFlota(p))
        {
            auto* pFlota = dynamic_cast<CFlota*>(CrearObjeto(kClaveFlota, p->uIDFlota));
            bOk = pFlota != nullptr;
            if (bOk)
                m_Flotas.push_back(pFlota);
        }
    }
    if (!bOk)
    {
        // This path must clean up by itself, because Shutdown does nothing while m_bInit is false.
        for (CEjercito* p : m_Ejercitos)
            Matar(p);
        for (CFlota* p : m_Flotas)
            Matar(p);
        m_Ejercitos.clear();
        m_Flotas.clear();
        return false;
    }
    // The two services are stored only after success, so a failed Init leaves them untouched.
    m_svcEvaluadorConflictos = pEvaluadorConflictos;
    m_svcGestorDiplomacia = pGestorDiplomacia;
    m_bInit = true;
    // A loaded game, or the campaign built again after a battle, resumes a player's turn without its start
    // hooks: what stands grouped now stood so when the turn began, or has its movement entry.
    if (m_Servicios.pEstado != nullptr && m_Servicios.pEstado->GetDatosMapa().m_bFirstInitDone)
        AnotarAgrupados();
    return true;
}

void svcGestorMilitar::Shutdown()
{
    if (!m_bInit)
        return;
    // The procs go with the proc tree.
    std::vector<CEjercito*>().swap(m_Ejercitos);
    // Swapping with an empty vector also frees the room reserved by Init, which clear() would
    // keep.
    std::vector<CFlota*>().swap(m_Flotas);
    m_svcEvaluadorConflictos = nullptr;
    m_svcGestorDiplomacia = nullptr;
    m_bInit = false;
}

// The player's id is ignored: the groups of all players are noted, not only those of the one whose
// turn begins.
void svcGestorMilitar::OnInicioTurnoJugador(uint32_t /*uIDJugador*/)
{
    AnotarAgrupados();
}

// Fills the three start-of-turn sets from the groups now registered. It only adds, so the sets
// describe a single turn because OnFinTurnoJugador empties them.
void svcGestorMilitar::AnotarAgrupados()
{
    for (const CFlota* pFlota : m_Flotas)
    {
        CKeyedPoolList barcos(true);
        pFlota->GetEfectivos(barcos);
        for (const CKeyedPoolList::SNode* p = barcos.GetFirst(); p != nullptr; p = p->m_pNext)
            m_setBarcosInicioTurno.Insert(p->m_data);
    }
    for (const CEjercito* pEjercito : m_Ejercitos)
    {
        // Commanders go into a set of their own, and IsEfectivoAgrupadoInicioTurno looks them up
        // there.
        m_setMandosInicioTurno.Insert(pEjercito->GetIDMando());
        CKeyedPoolList batallones(true);
        pEjercito->GetEfectivos(batallones);
        for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
            m_setBatallonesInicioTurno.Insert(p->m_data);
    }
}

// Drops what was remembered for the turn. Without this, units grouped in an earlier turn would
// still count as grouped at the start of the next, and old groups as newly created.
void svcGestorMilitar::OnFinTurnoJugador(uint32_t /*uIDJugador*/)
{
    if (m_Servicios.pEstado != nullptr)
    {
        m_Servicios.pEstado->GetDatosMapa().ClearTraslados(0);
        m_Servicios.pEstado->GetDatosMapa().ClearTraslados(1);
    }
    m_CreacionAgrupaciones.setEjercitos.Clear();
    m_CreacionAgrupaciones.setFlotas.Clear();
    m_setBarcosInicioTurno.Clear();
    m_setMandosInicioTurno.Clear();
    m_setBatallonesInicioTurno.Clear();
}

// The registry.

const CEjercito* svcGestorMilitar::GetEjercito(uint32_t uIDEjercito) const
{
    // Searches the registry, not the state, so a record without a map object is not found. Callers
    // must expect null.
    for (CEjercito* p : m_Ejercitos)
        if (p->GetIDAgrupacion() == uIDEjercito)
            return p;
    return nullptr;
}

CEjercito* svcGestorMilitar::GetEjercito(uint32_t uIDEjercito)
{
    // Casting the const away is sound here because the registry holds pointers to non-const
    // armies.
    return const_cast<CEjercito*>(static_cast<const svcGestorMilitar*>(this)->GetEjercito(uIDEjercito));
}

CFlota* svcGestorMilitar::GetFlota(uint32_t uIDFlota) const
{
    for (CFlota* p : m_Flotas)
        if (p->GetIDAgrupacion() == uIDFlota)
            return p;
    return nullptr;
}

// Throughout this service type 0 means armies and type 1 fleets; another type yields null.
const CAgrupacionMilitar* svcGestorMilitar::GetAgrupacion(uint32_t uTipo, uint32_t uID) const
{
    if (uTipo == 0)
        return GetEjercito(uID);
    return uTipo == 1 ? GetFlota(uID) : nullptr;
}

CAgrupacionMilitar* svcGestorMilitar::GetAgrupacion(uint32_t uTipo, uint32_t uID)
{
    return const_cast<CAgrupacionMilitar*>(
        static_cast<const svcGestorMilitar*>(this)->GetAgrupacion(uTipo, uID));
}

uint32_t svcGestorMilitar::GetNumAgrupaciones(uint32_t uTipo) const
{
    if (uTipo == 0)
        return static_cast<uint32_t>(m_Ejercitos.size());
    return uTipo == 1 ? static_cast<uint32_t>(m_Flotas.size()) : 0;
}

// An index past the end gives null. Removing a group shifts the ones after it, so an index must
// not be kept across removals; an id can be.
CAgrupacionMilitar* svcGestorMilitar::GetAgrupacionPorIndice(uint32_t uTipo, uint32_t uIndice) const
{
    if (uTipo == 0)
        return uIndice < m_Ejercitos.size() ? m_Ejercitos[uIndice] : nullptr;
    if (uTipo == 1)
        return uIndice < m_Flotas.size() ? m_Flotas[uIndice] : nullptr;
    return nullptr;
}

// Asks the groups of the type one by one and returns the first that holds the unit, or 0 if none
// does.
uint32_t svcGestorMilitar::BuscarAgrupacionDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    for (uint32_t i = 0; i < GetNumAgrupaciones(uTipo); ++i)
        if (const CAgrupacionMilitar* p = GetAgrupacionPorIndice(uTipo, i); p->ContieneEfectivo(uIDEfectivo))
            return p->GetIDAgrupacion();
    return 0;
}

// Type 2 stands for both kinds here, unlike in the lookups above.
void svcGestorMilitar::ActualizarIconosAgrupaciones(uint32_t uTipo)
{
    if (uTipo == 0 || uTipo == 2)
        for (CEjercito* p : m_Ejercitos)
            p->ActualizarIconos();
    if (uTipo == 1 || uTipo == 2)
        for (CFlota* p : m_Flotas)
            p->ActualizarIconos();
}

void svcGestorMilitar::ActualizarIconosDe(uint32_t uTipo, const CKeyedPoolList& agrupaciones)
{
    // Ids whose group is no longer registered are skipped.
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, p->m_data))
            pAgrupacion->ActualizarIconos();
}

// Turn bookkeeping.

bool svcGestorMilitar::IsEfectivoAgrupadoInicioTurno(uint32_t uIDEfectivo, uint32_t uTipo) const
{
    if (uTipo == 1)
        return m_setBarcosInicioTurno.Contains(uIDEfectivo);
    if (uTipo != 0)
        return false;
    // An army's unit can be a commander or a battalion, and the two were noted in different sets,
    // so IsMando chooses the set to ask.
    return IsMando(uIDEfectivo) ? m_setMandosInicioTurno.Contains(uIDEfectivo)
                                : m_setBatallonesInicioTurno.Contains(uIDEfectivo);
}

bool svcGestorMilitar::IsAgrupacionCreadaEnTurno(uint32_t uID, uint32_t uTipo) const
{
    if (uTipo == 0)
        return m_CreacionAgrupaciones.setEjercitos.Contains(uID);
    return uTipo == 1 && m_CreacionAgrupaciones.setFlotas.Contains(uID);
}

// Builds a set of flags: 0x01 the group exists, 0x02 a unit has a pending movement, 0x04 army
// created this turn, 0x08 fleet created this turn, 0x10 an army is embarking, 0x20 the fleet is in
// an encounter, 0x40 the group is moving. A fleet created this turn and now moving gives 0x49; an
// unknown group gives 0.
uint32_t svcGestorMilitar::GetEstadoAgrupacion(uint32_t uID, uint32_t uTipo) const
{
    const CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, uID);
    if (pAgrupacion == nullptr)
        return 0;
    uint32_t uEstado = 0x01;
    CKeyedPoolList efectivos(true);
    pAgrupacion->GetEfectivos(efectivos);
    // The commander is added explicitly so that his own pending movement counts for the army too.
    // The cast holds because type 0 is looked up among the armies only.
    if (uTipo == 0)
        efectivos.Insert(static_cast<const CEjercito*>(pAgrupacion)->GetIDMando());
    for (const CKeyedPoolList::SNode* p = efectivos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (HayMovimientoPendiente(p->m_data, uTipo))
        {
            // One such unit is enough, so the search stops here.
            uEstado |= 0x02;
            break;
        }
    if (m_Servicios.pMapa != nullptr && m_Servicios.pMapa->IsAgrupacionMoviendose(uID))
        uEstado |= 0x40;
    if (uTipo == 1)
    {
        if (m_Servicios.pEstado != nullptr)
        {
            const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
            // The fleet may be on either side of the encounter, hence the two lookups.
            if (datos.GetEncuentroPorFlota1(uID) != nullptr || datos.GetEncuentroPorFlota2(uID) != nullptr)
                uEstado |= 0x20;
        }
        if (static_cast<const CFlota*>(pAgrupacion)->IsEmbarcandoEjercito())
            uEstado |= 0x10;
    }
    if (IsAgrupacionCreadaEnTurno(uID, uTipo))
        uEstado |= uTipo == 1 ? 0x08 : 0x04;
    return uEstado;
}

bool svcGestorMilitar::IsAgrupacionLibre(uint32_t uID, uint32_t uTipo) const
{
    // The mask 0x7E leaves out 0x01, so an idle group (0x01) is free and one with a pending
    // movement (0x03) is not. An unknown group gives 0 and also counts as free, so a caller that
    // needs the group to exist must check that separately.
    return (GetEstadoAgrupacion(uID, uTipo) & 0x7E) == 0;
}

// Creation.

uint32_t svcGestorMilitar::CrearEjercito(uint32_t uIDJugador, const StrHandle& hNombre, uint32_t uIDMando,
                                         uint32_t uIDProvincia, const TVector3& vPosicion)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 0;
    // The record comes first because the map object is initialised from its id. If the object
    // cannot be built, the record is taken out again and the caller gets 0.
    const uint32_t uID = pEstado->AddEjercito(uIDJugador, hNombre, uIDMando, uIDProvincia);
    if (uID == 0)
        return 0;
    auto* pEjercito = dynamic_cast<CEjercito*>(CrearObjeto(kClaveEjercito, uID));
    if (pEjercito == nullptr)
    {
        pEstado->RemoveEjercito(uID, false);
        return 0;
    }
    m_Ejercitos.push_back(pEjercito);
    // Hidden at once and then shown with the fade, so the army appears from nothing instead of
    // starting visible.
    pEjercito->SetVisible(false, 0.0f);
    pEjercito->SetVisible(true, kFundido);
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ColocarAgrupacion(pEjercito, uIDProvincia, vPosicion);
    pEjercito->ActualizarIconos();
    // An army counts as created this turn only if its commander was not already leading one when
    // the turn began.
    if (!IsEfectivoAgrupadoInicioTurno(uIDMando, 0))
        m_CreacionAgrupaciones.setEjercitos.Insert(uID);
    return uID;
}

// The state takes the same three values in another order: definition, province, player. Returns 0
// without a state.
uint32_t svcGestorMilitar::CrearBatallon(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDefTropa)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    return pEstado != nullptr ? pEstado->AddBatallonEnProvincia(uIdxDefTropa, uIDProvincia, uIDJugador) : 0;
}

uint32_t svcGestorMilitar::CrearEjercito(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIDMando)
{
    const SBatallon* pMando = Batallon(uIDMando);
    // The commander must exist, belong to this player and not be assigned to an army; otherwise
    // nothing is created. The new army takes his name.
    if (pMando == nullptr || pMando->uIDJugador != uIDJugador || pMando->uIDEjercito != 0)
        return 0;
    return CrearEjercito(uIDJugador, pMando->hNombre, uIDMando, uIDProvincia, TVector3{});
}

void svcGestorMilitar::AddBatallonEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon)
{
    // An unknown army id is ignored.
    if (CEjercito* pEjercito = GetEjercito(uIDEjercito))
        pEjercito->AnyadirEfectivo(uIDBatallon);
}

uint32_t svcGestorMilitar::CrearFlota(uint32_t uIDJugador, const StrHandle& hNombre, uint32_t uIDPrimerBarco,
                                      uint32_t uIDProvincia, const TVector3& vPosicion)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 0;
    // As with armies, the record is made before the map object and withdrawn if the object fails.
    const uint32_t uID = pEstado->AddFlota(uIDJugador, uIDPrimerBarco, hNombre, uIDProvincia);
    if (uID == 0)
        return 0;
    // The fleet is named by the names service's count of ship names, not by the name given.
    const uint32_t n =
        m_Servicios.pNombres != nullptr ? m_Servicios.pNombres->GetNumNombresBarcoUsados(uIDJugador) : 0;
    // The number is left out for a count of 0 or 1, so the first fleet has a plain name, while a
    // count of 3 puts "3" into the format.
    const std::string numero = n > 1 ? std::to_string(n) : std::string();
    const StrHandle hIDDef = pEstado->GetIDDefJugador(uIDJugador);
    // The text key ends in the id of the player's definition, so the wording can differ between
    // players; if the text is missing, the name ends up empty.
    const StrHandle hFormato = GetLocalizedText(
        StrHandle(std::string("LTEXT_GESTION_NOMBRE_FLOTA_") + (hIDDef ? hIDDef.Text() : "")));
    std::string nombre = Rellenar(hFormato ? hFormato.Text() : "", numero);
    // Caps the name at 1024 bytes.
    if (nombre.size() > 1024)
        nombre.resize(1024);
    // Replaces the name that AddFlota received, before the map object is created from the record.
    if (TFlota* pRegistro = pEstado->GetFlota(uID))
        pRegistro->hNombre = StrHandle(nombre);
    auto* pFlota = dynamic_cast<CFlota*>(CrearObjeto(kClaveFlota, uID));
    if (pFlota == nullptr)
    {
        pEstado->RemoveFlota(uID, false);
        return 0;
    }
    m_Flotas.push_back(pFlota);
    pFlota->SetVisible(false, 0.0f);
    pFlota->SetVisible(true, kFundido);
    if (m_Servicios.pMapa != nullptr)
    {
        m_Servicios.pMapa->ColocarAgrupacion(pFlota, uIDProvincia, vPosicion);
        // Outside map mode 0 the new fleet is hidden again, undoing the fade begun above. This
        // comes after the placement on the map.
        if (m_Servicios.pMapa->GetMapMode() != 0)
            pFlota->SetVisible(false, 0.0f);
    }
    // The same rule as for armies, judged by the first ship: one already in a fleet at the start
    // of the turn does not make this fleet new.
    if (!IsEfectivoAgrupadoInicioTurno(uIDPrimerBarco, 1))
        m_CreacionAgrupaciones.setFlotas.Insert(uID);
    return uID;
}

// Follows the player to the country he started with and returns that country's definition index. A
// missing state, player or country gives 0.
uint32_t svcGestorMilitar::GetIdxPaisJugador(uint32_t uIDJugador) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    const SJugador* pJugador = pEstado != nullptr ? pEstado->GetJugador(uIDJugador) : nullptr;
    const sPais* pPais =
        pJugador != nullptr ? pEstado->GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
}

uint32_t svcGestorMilitar::CrearEjercitoConTropas(uint32_t uIDJugador, const StrHandle& hClaveMando,
                                                  const std::vector<StrHandle>& vClavesTropas,
                                                  uint32_t uIDProvincia)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr || m_Servicios.pDefTropas == nullptr)
        return 0;
    const uint32_t uIdxPais = GetIdxPaisJugador(uIDJugador);
    // Resolves the key to the definition for the player's country and puts one battalion of it in
    // the province; gives the new battalion's id.
    auto crear = [&](const StrHandle& hClave)
    {
        const uint32_t uIdxDef = m_Servicios.pDefTropas->GetIdxDefPais(hClave, uIdxPais);
        return pEstado->AddBatallonEnProvincia(uIdxDef, uIDProvincia, uIDJugador);
    };
    // The commander is created first because an army needs one. If he or the army fails, the
    // method returns before creating the other troops.
    const uint32_t uIDMando = crear(hClaveMando);
    const SBatallon* pMando = pEstado->GetBatallon(uIDMando);
    if (pMando == nullptr)
        return 0;
    const uint32_t uID = CrearEjercito(uIDJugador, pMando->hNombre, uIDMando, uIDProvincia, TVector3{});
    CEjercito* pEjercito = GetEjercito(uID);
    if (pEjercito == nullptr)
        return 0;
    // A troop that cannot be created is skipped, so the army may stand with fewer battalions than
    // keys.
    for (const StrHandle& hClave : vClavesTropas)
        if (const uint32_t uIDBatallon = crear(hClave); uIDBatallon != 0)
            pEjercito->AnyadirEfectivo(uIDBatallon);
    return uID;
}

uint32_t svcGestorMilitar::CrearFlotaConBarcos(uint32_t uIDJugador,
                                               const std::vector<StrHandle>& vClavesBarcos,
                                               uint32_t uIDProvincia)
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr || m_Servicios.pDefBarcos == nullptr)
        return 0;
    const uint32_t uIdxPais = GetIdxPaisJugador(uIDJugador);
    uint32_t uID = 0;
    for (const StrHandle& hClave : vClavesBarcos)
    {
        const uint32_t uIdxDef = m_Servicios.pDefBarcos->GetIdxDefPais(hClave, uIdxPais);
        const uint32_t uIDBarco = pEstado->AddBarco(uIDJugador, uIdxDef, uIDProvincia);
        const TBarco* pBarco = pEstado->GetBarco(uIDBarco);
        // A ship that cannot be created is passed over, and the next one may found the fleet
        // instead.
        if (pBarco == nullptr)
            continue;
        // The first ship founds the fleet and the later ones join it. If the founding fails, uID
        // stays 0 and the next ship tries again; with no success at all the result is 0.
        if (uID == 0)
            uID = CrearFlota(uIDJugador, pBarco->hNombre, uIDBarco, uIDProvincia, TVector3{});
        else if (CFlota* pFlota = GetFlota(uID))
            pFlota->AnyadirEfectivo(uIDBarco);
    }
    return uID;
}

// Removal and dismissal.

void svcGestorMilitar::EliminarEjercito(uint32_t uIDEjercito, bool bConservarBatallones)
{
    // The removal runs from the outside in: first the map, while the object and its record still
    // exist, then the record, the object, the registry and the note of creation.
    CEjercito* pEjercito = GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return;
    const uint32_t uIDProvincia = pEjercito->GetIDProvincia();
    if (m_Servicios.pMapa != nullptr)
    {
        // An army aboard a ship does not stand in a province, so only one ashore is taken off it.
        // The movement entry below is deleted in both cases.
        if (pEjercito->GetIDBarcoEmbarque() == 0)
        {
            m_Servicios.pMapa->QuitarAgrupacionDeProvincia(pEjercito, uIDProvincia);
            m_Servicios.pMapa->ActualizarProvinciaJugador(pEjercito->GetIDJugador(), uIDProvincia);
        }
        m_Servicios.pMapa->BorrarMovimientoAgrupacion(uIDEjercito, true);
    }
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->RemoveEjercito(uIDEjercito, bConservarBatallones);
    Matar(pEjercito);
    Quitar(m_Ejercitos, pEjercito);
    m_CreacionAgrupaciones.setEjercitos.Remove(uIDEjercito);
}

void svcGestorMilitar::EliminarFlota(uint32_t uIDFlota, bool bConservarBarcos, bool bSinEmbarcados)
{
    CFlota* pFlota = GetFlota(uIDFlota);
    if (pFlota == nullptr)
        return;
    // Read now because the vision check at the end runs after the fleet object has been killed.
    const uint32_t uIDJugador = pFlota->GetIDJugador();
    if (m_Servicios.pMapa != nullptr)
    {
        m_Servicios.pMapa->QuitarAgrupacionDeProvincia(pFlota, pFlota->GetIDProvincia());
        m_Servicios.pMapa->BorrarMovimientoAgrupacion(uIDFlota, true);
    }
    // Armies aboard go down with the fleet unless bSinEmbarcados is set. Their ids are gathered in
    // a separate list first, since each removal changes the game's records.
    if (!bSinEmbarcados && pFlota->GetNumEjercitosEmbarcados() != 0)
    {
        CKeyedPoolList ejercitos(true);
        pFlota->GetEjercitosEmbarcados(ejercitos);
        for (const CKeyedPoolList::SNode* p = ejercitos.GetFirst(); p != nullptr; p = p->m_pNext)
            EliminarEjercito(p->m_data, false);
    }
    // bSinEmbarcados also keeps the ships: either flag is enough for RemoveFlota to be told to
    // conserve them.
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->RemoveFlota(uIDFlota, bConservarBarcos || bSinEmbarcados);
    Matar(pFlota);
    Quitar(m_Flotas, pFlota);
    m_CreacionAgrupaciones.setFlotas.Remove(uIDFlota);
    // The local player's vision is refreshed only when the fleet was his and its ships were lost
    // with it; kept ships skip the update.
    if (!bConservarBarcos && !bSinEmbarcados && m_Servicios.pMapa != nullptr &&
        m_Servicios.pEstado != nullptr && uIDJugador == m_Servicios.pEstado->GetJugadorLocalHumano())
        m_Servicios.pMapa->ActualizarVisionJugadorLocal();
}

bool svcGestorMilitar::BorrarBatallon(uint32_t uIDBatallon)
{
    const SBatallon* pBatallon = Batallon(uIDBatallon);
    if (pBatallon == nullptr)
        return false;
    // For a commander, the notifications of type 3 that concern him go first, while the battalion
    // can still be read for its owner.
    if ((pBatallon->TipoTropa & kMilitarMascaraMando) != 0)
        m_Servicios.pEstado->RemoveNotificaciones(pBatallon->uIDJugador, 3, {uIDBatallon});
    m_Servicios.pEstado->RetirarBatallon(uIDBatallon, false);
    // Success is judged by looking the battalion up again, so true means that it is really gone
    // from the state.
    return m_Servicios.pEstado->GetBatallon(uIDBatallon) == nullptr;
}

void svcGestorMilitar::BorrarBarco(uint32_t uIDBarco)
{
    if (Barco(uIDBarco) == nullptr)
        return;
    const uint32_t uIDFlota = BuscarAgrupacionDeEfectivo(1, uIDBarco);
    // Removing the only ship would leave an empty fleet, so the whole fleet is removed and the
    // ship goes with it. A ship in no fleet, or in one with others, is removed alone.
    if (const CFlota* pFlota = GetFlota(uIDFlota); pFlota != nullptr && pFlota->GetNumEfectivos() == 1)
        EliminarFlota(uIDFlota, false, false);
    else
        m_Servicios.pEstado->RemoveBarco(uIDBarco);
}

// Dismisses one battalion if the rules allow it: refund first, then deletion. False means that
// nothing was changed.
bool svcGestorMilitar::Licenciar(uint32_t uIDBatallon)
{
    const SBatallon* pBatallon = Batallon(uIDBatallon);
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (pBatallon == nullptr || pReglas == nullptr || !pReglas->PuedeLicenciarEfectivo(0, uIDBatallon))
        return false;
    // The refund is worked out while the battalion still exists, since the rules are asked by its
    // id. Artillery has its own rate.
    const sRiquezas reembolso = (pBatallon->TipoTropa & kMascaraArtilleria) != 0
                                    ? pReglas->GetDevolucionLicenciaArtilleria(uIDBatallon)
                                    : pReglas->GetDevolucionLicenciaBatallon(uIDBatallon);
    if (m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddIngresoJugador(pBatallon->uIDJugador, reembolso, 2);
    // Copied because pBatallon must not be used after the deletion below.
    const uint32_t uIDEjercito = pBatallon->uIDEjercito;
    const CEjercito* pEjercito = GetEjercito(uIDEjercito);
    // Dismissing the commander of a standing army removes the army with its remaining battalions,
    // for which no refund is paid here. DisolverEjercito therefore dismisses him last.
    if ((pBatallon->TipoTropa & kMilitarMascaraMando) != 0 && pEjercito != nullptr &&
        pEjercito->GetIDMando() == uIDBatallon)
    {
        EliminarEjercito(uIDEjercito, false);
        return true;
    }
    BorrarBatallon(uIDBatallon);
    // The army has lost a battalion, so its icons are redrawn; a battalion without an army finds
    // nothing here.
    if (CEjercito* pSuyo = GetEjercito(uIDEjercito))
        pSuyo->ActualizarIconos();
    return true;
}

void svcGestorMilitar::LicenciarBatallon(uint32_t uIDBatallon)
{
    Licenciar(uIDBatallon);
}

void svcGestorMilitar::LicenciarBarco(uint32_t uIDBarco)
{
    const TBarco* pBarco = Barco(uIDBarco);
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (pBarco == nullptr || pReglas == nullptr || !pReglas->PuedeLicenciarEfectivo(1, uIDBarco))
        return;
    // The owner is paid before BorrarBarco, after which pBarco is no longer valid.
    if (m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddIngresoJugador(pBarco->uIDJugador,
                                                  pReglas->GetDevolucionLicenciaBarco(uIDBarco), 1);
    BorrarBarco(uIDBarco);
}

void svcGestorMilitar::DisolverEjercito(uint32_t uIDEjercito)
{
    const SEjercito* pRegistro =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetEjercito(uIDEjercito) : nullptr;
    if (pRegistro == nullptr)
        return;
    const uint32_t uIDMando = pRegistro->uIDMando;
    // Works on a copy, because each dismissal can change the set kept in the record.
    const CIdSet batallones = pRegistro->setBatallones;
    for (const uint32_t uIDBatallon : batallones)
        Licenciar(uIDBatallon);
    // The commander goes last: his dismissal removes the army, and battalions still in it would be
    // lost without their refund.
    Licenciar(uIDMando);
}

void svcGestorMilitar::DisolverFlota(uint32_t uIDFlota)
{
    CFlota* pFlota = GetFlota(uIDFlota);
    if (pFlota == nullptr)
        return;
    CKeyedPoolList ejercitos(true);
    // Armies aboard are dissolved before the ships. Otherwise the last ship's dismissal would
    // remove the fleet and those armies with it, unpaid.
    pFlota->GetEjercitosEmbarcados(ejercitos);
    for (const CKeyedPoolList::SNode* p = ejercitos.GetFirst(); p != nullptr; p = p->m_pNext)
        DisolverEjercito(p->m_data);
    LicenciarFlota(uIDFlota);
}

void svcGestorMilitar::LicenciarFlota(uint32_t uIDFlota)
{
    const CFlota* pFlota = GetFlota(uIDFlota);
    if (pFlota == nullptr)
        return;
    CKeyedPoolList barcos(true);
    // The ids are collected up front, and pFlota is not used again, since the fleet object may be
    // gone before the loop ends.
    pFlota->GetEfectivos(barcos);
    // The last ship dismissed takes the fleet with it.
    for (const CKeyedPoolList::SNode* p = barcos.GetFirst(); p != nullptr; p = p->m_pNext)
        LicenciarBarco(p->m_data);
}

TVector3 svcGestorMilitar::IniciarMovimientoFigura(uint32_t uTipo, uint32_t uIDAgrupacion,
                                                   uint32_t uIDDestino, uint32_t uIDReferencia)
{
    return AnimarHaciaProvincia(uTipo, uIDAgrupacion, uIDDestino, uIDReferencia);
}

bool svcGestorMilitar::IsFiguraParada(uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    const CAgrupacionMilitar* pGrupo = uTipo <= 1 ? GetAgrupacion(uTipo, uIDAgrupacion) : nullptr;
    // A group that does not exist counts as standing still, so a caller waiting for the end of a
    // movement is not held up by a group removed meanwhile.
    return pGrupo == nullptr || pGrupo->HaTerminadoMovimiento();
}

void svcGestorMilitar::EliminarAgrupacionesJugador(uint32_t uTipo, uint32_t uIDJugador)
{
    const SJugador* pJugador =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || uTipo > 1)
        return;
    // A copy of the player's set, since each removal can alter the original while the loop runs.
    const CIdSet agrupaciones = uTipo == 0 ? pJugador->setEjercitos : pJugador->setFlotas;
    for (const uint32_t uID : agrupaciones)
        if (uTipo == 0)
            EliminarEjercito(uID, false);
        else
            EliminarFlota(uID, false, false);
}

void svcGestorMilitar::BorrarEfectivosJugador(uint32_t uTipo, uint32_t uIDJugador)
{
    CIdSet efectivos;
    // The ids are gathered before the first deletion. One that has vanished by its turn does no
    // harm: BorrarBatallon and BorrarBarco look the unit up first and return if it is missing.
    GetEfectivosJugador(uTipo, uIDJugador, efectivos);
    for (const uint32_t uID : efectivos)
        if (uTipo == 0)
            BorrarBatallon(uID);
        else
            BorrarBarco(uID);
}

void svcGestorMilitar::EliminarTodo(uint32_t uTipo)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    // The player ids are listed first, so the walk through the state's players is over before
    // anything is removed.
    std::vector<uint32_t> jugadores;
    for (const SJugador* p = m_Servicios.pEstado->FirstJugador(); p != nullptr;
         p = m_Servicios.pEstado->NextJugador(p))
        jugadores.push_back(p->uIDJugador);
    for (const uint32_t uIDJugador : jugadores)
    {
        // Groups go first, with the units in them; the second call then deletes the units that are
        // left, such as those that belonged to no group.
        EliminarAgrupacionesJugador(uTipo, uIDJugador);
        BorrarEfectivosJugador(uTipo, uIDJugador);
    }
}

#include "platform/Safeguards.h"
