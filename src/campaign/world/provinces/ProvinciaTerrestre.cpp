// CProvinciaTerrestre: buildings, classification and the display rules of a land province; the sea
// province's colours.
#include "campaign/world/provinces/ProvinciaTerrestre.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "core/procs/ObjectFactory.h"

namespace
{
constexpr float kRadioBandera = 50.0f;
} // namespace

CProvinciaTerrestre::CProvinciaTerrestre() : CProvincia()
{
    // Has to run in this constructor's body: the base constructor finishes before this class's
    // links exist, so it could not read them.
    TomarServicios();
}

CProvinciaTerrestre::CProvinciaTerrestre(CProc* pParent) : CProvincia(pParent)
{
    TomarServicios();
}

// Copies what the links found into the struct that the base class reads, for example for
// GetColaConstrucciones and GetMaxAgrupaciones. The copy is made once, at construction, so a
// link's later change would not show there.
void CProvinciaTerrestre::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pGenConstrucciones = m_GenConstrucciones.Get();
    servicios.pGenTecnologias = m_GenTecnologias.Get();
    servicios.pGenTropas = m_GenTropas.Get();
    servicios.pGenBarcos = m_GenBarcos.Get();
    servicios.pReglas = m_Reglas.Get();
    servicios.pEvaluadorConflictos = m_Conflictos.Get();
    servicios.pLocalizador = m_Localizador.Get();
    servicios.pTutorial = m_Tutorial.Get();
}

CProvinciaTerrestre::~CProvinciaTerrestre()
{
    // Stopping here lets the flag be taken down while this class's members still exist. The base
    // destructor could no longer reach this version of Stop.
    CProvinciaTerrestre::Stop();
}

std::vector<const void*> CProvinciaTerrestre::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios = CProvincia::GetServiciosEnlazados();
    // A link added to the class must be added here as well. The two definition links are reported
    // although TomarServicios does not copy them.
    AppendLinkedServices(servicios, m_DefTecnologias, m_GenConstrucciones, m_GenTecnologias, m_GenTropas,
                         m_GenBarcos, m_Reglas, m_Conflictos, m_DefArbol, m_Localizador, m_Tutorial);
    return servicios;
}

CProvinciaMaritima::CProvinciaMaritima() : CProvincia()
{
    TomarServicios();
}

CProvinciaMaritima::CProvinciaMaritima(CProc* pParent) : CProvincia(pParent)
{
    TomarServicios();
}

// Sets only the rules and the conflict evaluator. The production services are not filled here,
// which is why shared methods such as GetProgresoConstruccion check them for null.
void CProvinciaMaritima::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pReglas = m_Reglas.Get();
    servicios.pEvaluadorConflictos = m_Conflictos.Get();
}

CProvinciaMaritima::~CProvinciaMaritima()
{
    CProvincia::Stop();
}

std::vector<const void*> CProvinciaMaritima::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios = CProvincia::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_Reglas, m_Conflictos);
    return servicios;
}

// Gives the object factory's key for a building type; several types share one class. A null key
// means that the type has no object on the map, which Init treats as something to skip, not as a
// failure.
const char* CProvinciaTerrestre::ClaveDeTipo(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0: return "EDIFICIO_MILITAR";
    case 1:
    case 3:
    case 4: return "EDIFICIO_PUERTO";
    case 2:
    case 6: return "EDIFICIO_MAPA_GESTION";
    case 5: return "EDIFICIO_CAPITAL";
    default: return nullptr;
    }
}

// All or nothing: if one building of a known type or the flag cannot be made, the buildings
// already made are killed and the province is stopped. The base Init must succeed first, as the
// record and the state are used below without a check.
bool CProvinciaTerrestre::Init(uint32_t uIDProvincia)
{
    if (!CProvincia::Init(uIDProvincia))
        return false;
    const sProvincia* pRecord = Record();
    const CDatosMapaGestion& mapa = Servicios().pEstado->GetDatosMapa();
    const svcDefConstrucciones* pDefs = Servicios().pDefConstrucciones;
    bool bOk = true;
    m_Edificios.reserve(pRecord->setConstrucciones.GetCount());
    for (uint32_t uIDEdificio : pRecord->setConstrucciones)
    {
        const sConstruccion* pConstruccion = mapa.GetConstruccion(uIDEdificio);
        // The fallback matches no case in ClaveDeTipo, so a building without a record or
        // definition is passed over.
        const uint32_t uTipo = pConstruccion != nullptr && pDefs != nullptr
                                   ? pDefs->GetTipo(pConstruccion->uIdxIDDefThis)
                                   : 0xFFFFFFFFu;
        if (ClaveDeTipo(uTipo) == nullptr)
            continue;
        // From here a null result is a real failure, because the type is already known to have a
        // key.
        CEdificio* pEdificio = CrearObjetoEdificio(uIDEdificio);
        if (pEdificio == nullptr)
        {
            bOk = false;
            break;
        }
        m_Edificios.push_back(pEdificio);
        RecolocarAgrupaciones(*pEdificio);
    }
    if (bOk)
        bOk = CrearBanderaOcupacion();
    if (!bOk)
    {
        // Stop only empties the list, so the buildings have to be killed here while their pointers
        // are still held.
        for (CEdificio* pEdificio : m_Edificios)
            pEdificio->Kill();
        m_Edificios.clear();
        Stop();
    }
    return bOk;
}

// Returns an initialised building, or null when the record, the definition or the key is missing
// or its Init fails. It does not add the building to m_Edificios; both callers do that themselves.
CEdificio* CProvinciaTerrestre::CrearObjetoEdificio(uint32_t uIDEdificio)
{
    const sConstruccion* pConstruccion = Servicios().pEstado->GetDatosMapa().GetConstruccion(uIDEdificio);
    const svcDefConstrucciones* pDefs = Servicios().pDefConstrucciones;
    const char* pClave = pConstruccion != nullptr && pDefs != nullptr
                             ? ClaveDeTipo(pDefs->GetTipo(pConstruccion->uIdxIDDefThis))
                             : nullptr;
    CEdificio* pEdificio =
        pClave != nullptr ? dynamic_cast<CEdificio*>(CObjectFactory::Create(pClave, GetProc())) : nullptr;
    if (pEdificio != nullptr && !pEdificio->Init(uIDEdificio, IsVisibleGeo()))
    {
        // A building that failed to initialise is killed at once, so callers never have to dispose
        // of a half-made one.
        pEdificio->Kill();
        pEdificio = nullptr;
    }
    return pEdificio;
}

// The record is created before the object, which reads it by its number. The number is returned
// even when no object could be made, so a result other than 0 does not promise that GetEdificio
// finds something.
uint32_t CProvinciaTerrestre::NuevoEdificio(uint32_t uIDJugador, uint32_t uIdxDef)
{
    if (Servicios().pEstado == nullptr || Record() == nullptr)
        return 0;
    const uint32_t uID = Servicios().pEstado->GetDatosMapa().CreateConstruccion(uIdxDef, uIDJugador, GetID());
    if (uID == 0)
        return 0;
    if (CEdificio* pEdificio = CrearObjetoEdificio(uID))
    {
        m_Edificios.push_back(pEdificio);
        // All the buildings refresh their indicators, not just the new one.
        for (CEdificio* p : m_Edificios)
            p->ActualizarIndicadores();
    }
    return uID;
}

// Either raises a new building or turns a standing one into the next definition, keeping its
// number. Returns 0 when the required base is missing or the change fails.
uint32_t CProvinciaTerrestre::Construir(uint32_t uIDJugador, uint32_t uIdxDef)
{
    const svcDefConstrucciones* pDefs = Servicios().pDefConstrucciones;
    if (pDefs == nullptr || Record() == nullptr)
        return 0;
    CEdificio* pBase = nullptr;
    // A capital builds on whatever capital stands here, while other types build on their
    // definition's predecessor. If definition 12 has predecessor 11, the player's building 11
    // becomes 12; without one the order fails. A base of 0 means a new building.
    const uint32_t uIdxBase = pDefs->GetTipo(uIdxDef) == 5 ? (GetEdificioDeTipo(5) != nullptr
                                                                  ? GetEdificioDeTipo(5)->GetIdxIDDef()
                                                                  : 0)
                                                            : pDefs->GetIdxPredecesor(uIdxDef);
    if (uIdxBase != 0)
    {
        // The base must belong to the same player, so nobody can upgrade a building held by
        // another.
        for (CEdificio* pEdificio : m_Edificios)
            if (pEdificio->GetIdxIDDef() == uIdxBase && pEdificio->GetIDJugador() == uIDJugador)
            {
                pBase = pEdificio;
                break;
            }
        if (pBase == nullptr)
            return 0;
    }
    uint32_t uID = 0;
    if (pBase == nullptr)
        uID = NuevoEdificio(uIDJugador, uIdxDef);
    else if (Servicios().pEstado->GetDatosMapa().CambiarDefConstruccion(pBase->GetID(), uIdxDef))
    {
        // The record already carries the new definition at this point, so the object is rebuilt
        // from the changed data.
        pBase->Reconstruir();
        uID = pBase->GetID();
    }
    // A new or changed building can alter which of the others are shown, as with the port types,
    // so visibility is worked out again for the whole province.
    if (uID != 0 && Servicios().pMapa != nullptr)
        ActualizarEdificios(static_cast<uint32_t>(Servicios().pMapa->GetMapMode()));
    // Looked up again because a new record may have come without an object; groups are moved only
    // around a building that is really there.
    if (const CEdificio* pEdificio = uID != 0 ? GetEdificio(uID) : nullptr)
        RecolocarAgrupaciones(*pEdificio);
    return uID;
}

// An unknown number does nothing.
void CProvinciaTerrestre::DestruirEdificio(uint32_t uArg, uint32_t uIDEdificio)
{
    for (auto it = m_Edificios.begin(); it != m_Edificios.end(); ++it)
        if ((*it)->GetID() == uIDEdificio)
        {
            CEdificio* pEdificio = *it;
            // Taken out of the list first, so nothing that runs during its destruction can find it
            // through the province. The iterator is no longer valid after this, hence the return
            // below.
            m_Edificios.erase(it);
            pEdificio->Destruir(uArg);
            pEdificio->Kill();
            return;
        }
}

// Kills the objects without calling Destruir on them, unlike the removal of a single building.
void CProvinciaTerrestre::DestruirEdificios()
{
    while (!m_Edificios.empty())
    {
        m_Edificios.back()->Kill();
        m_Edificios.pop_back();
    }
}

void CProvinciaTerrestre::Stop()
{
    // Init's failure path and the destructor can both come here, so this class's part runs only on
    // an initialised province, while the base Stop is called every time. The flag goes first
    // because its removal still uses the services.
    if (IsInit())
    {
        m_Edificios.clear();
        DestruirBanderaOcupacion();
    }
    CProvincia::Stop();
}

// Makes the flag once and leaves it hidden; MostrarBanderaOcupacion shows it later.
bool CProvinciaTerrestre::CrearBanderaOcupacion()
{
    // A province with a capital object gets no flag of its own, and that counts as success.
    if (GetCapitalObjeto() != nullptr)
        return true;
    const SServicios& servicios = Servicios();
    // Kind 1, a model; its volume (kind 12) carries the province.
    if (!m_Bandera.Crear(servicios.pEngine, 1, StrHandle(kModeloBandera), StrHandle(), StrHandle(), 0, 12, GetID()))
        return false;
    // A figure without a volume is given up, since the volume is what ties it to the province.
    // Crear can also succeed without a figure existing, and that case is let through.
    if (m_Bandera.Existe() && m_Bandera.uVolumen == 0)
    {
        m_Bandera.Destruir();
        return false;
    }
    // The origin is kept when the locator or the building definitions are not there.
    TVector3 pos{0.0f, 0.0f, 0.0f};
    if (servicios.pLocalizador != nullptr && servicios.pDefConstrucciones != nullptr)
        pos = servicios.pLocalizador->GetPosicion(servicios.pDefConstrucciones->GetIdxFromID(StrHandle(kDummyBandera)),
                                                  GetIdxIDDef());
    m_Bandera.SetPosicion(pos);
    if (m_Bandera.Existe() && servicios.pPosiciones != nullptr)
        servicios.pPosiciones->ColocarFigura(&m_Bandera, GetID(), TVector2{pos.x, pos.z}, kRadioBandera);
    m_Bandera.SetVisibleYSeleccionable(false);
    // Kept in step with the hidden figure, because MostrarBanderaOcupacion does nothing when the
    // requested state equals this one.
    m_bBanderaVisible = false;
    return true;
}

void CProvinciaTerrestre::DestruirBanderaOcupacion()
{
    // The flag is withdrawn from the position service before it is destroyed, so the service is
    // not left holding a figure that is gone.
    if (m_Bandera.Existe() && Servicios().pPosiciones != nullptr)
        Servicios().pPosiciones->QuitarFigura(&m_Bandera);
    m_Bandera.Destruir();
    m_bBanderaVisible = false;
}

void CProvinciaTerrestre::MostrarBanderaOcupacion(bool bMostrar)
{
    if (bMostrar == m_bBanderaVisible)
        return;
    m_bBanderaVisible = bMostrar;
    m_Bandera.SetVisibleYSeleccionable(bMostrar);
}

// Mode 0 raises the flag over an invaded province that is visible on the military side. Modes 1
// and 2 lower it whatever the invasion's state, and other modes leave it as it is.
void CProvinciaTerrestre::ActualizarVisual(uint32_t uModo)
{
    CProvincia::ActualizarVisual(uModo);
    ActualizarEdificios(uModo);
    if (uModo == 0)
    {
        if (!m_bBanderaVisible && IsVisibleMilitar() && IsInvadida())
            MostrarBanderaOcupacion(true);
    }
    else if (uModo == 1 || uModo == 2)
        MostrarBanderaOcupacion(false);
}

// The order of the tests decides: a player with both mutual protection and a passage permit counts
// as an ally. Without a relations service everyone but the imperial holder is an enemy.
uint32_t CProvinciaTerrestre::ClasificarAgrupacion(uint32_t uIDAgrupacion) const
{
    const uint32_t uDueno = GetIDJugadorDeAgrupacion(uIDAgrupacion);
    const uint32_t uTitular = GetIDJugadorImperio();
    if (uDueno == uTitular)
        return CAT_PROPIOS;
    const svcGestorRelaciones* pRelaciones = Servicios().pRelaciones;
    if (pRelaciones != nullptr && pRelaciones->IsProteccionMutua(uDueno, uTitular))
        return CAT_ALIADOS;
    if (pRelaciones != nullptr && pRelaciones->TienePermisoPaso(uDueno, uTitular))
        return CAT_PERMISO_PASO;
    return CAT_ENEMIGOS;
}

// Refiles a player's groups after its relations with the holder change. Groups filed under the
// holder's own category are not looked at.
void CProvinciaTerrestre::ReclasificarAgrupacionesDe(uint32_t uIDJugador)
{
    CKeyedPoolList mover(true);
    for (uint32_t uCategoria : {CAT_ALIADOS, CAT_PERMISO_PASO, CAT_ENEMIGOS})
    {
        CKeyedPoolList set(true);
        GetAgrupacionesCategoria(uCategoria, set);
        for (const CKeyedPoolList::SNode* p = set.GetFirst(); p != nullptr; p = p->m_pNext)
            if (GetIDJugadorDeAgrupacion(p->m_data) == uIDJugador)
                mover.Insert(p->m_data);
    }
    // Done in a second pass because removing and adding changes the categories that the first pass
    // walks.
    for (const CKeyedPoolList::SNode* p = mover.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        RemoveAgrupacion(p->m_data);
        AddAgrupacion(p->m_data);
    }
}

bool CProvinciaTerrestre::IsInvadida() const
{
    const sProvincia* p = Record();
    if (p == nullptr)
        return false;
    // The entry is looked up under the country that holds the province now, together with the
    // province itself.
    return Servicios().pEstado->GetDatosMapa().GetProvInvadida(p->uIDActPais, p->uIDThis) != nullptr;
}

// Works in two passes: the first sets each building by the mode's types and hides the ports, the
// second decides the three port types together, since one can take another's place.
void CProvinciaTerrestre::ActualizarEdificios(uint32_t uModo)
{
    const bool bGeo = IsVisibleGeo();
    const bool bVisible = bGeo || IsVisibleMilitar();
    for (CEdificio* pEdificio : m_Edificios)
    {
        const uint32_t uTipo = pEdificio->GetTipo();
        // Mode 0 shows types 0, 2 and 5, mode 1 types 5 and 6, and mode 2 only type 5. Port types
        // 1, 3 and 4 are in none of these, so they leave this pass hidden.
        const bool bTipo = (uModo == 0 && (uTipo == 5 || uTipo == 0 || uTipo == 2)) ||
                           (uModo == 1 && (uTipo == 5 || uTipo == 6)) || (uModo == 2 && uTipo == 5);
        if (bTipo || uTipo == 1 || uTipo == 3 || uTipo == 4)
            pEdificio->SetVisible(bVisible && bTipo);
        else
            pEdificio->SetVisible(false);
    }
    const bool bHayPuerto = GetEdificioDeTipo(3) != nullptr;
    const bool bHayComercial = GetEdificioDeTipo(4) != nullptr;
    if (CEdificio* p3 = GetEdificioDeTipo(3))
        p3->SetVisible(uModo == 0 && bGeo);
    if (CEdificio* p4 = GetEdificioDeTipo(4))
        p4->SetVisible(uModo == 1 && bGeo);
    // Type 1 stands in where the mode's special port is not shown. In mode 0 with the province
    // visible, a type 3 port hides it; without type 3, or with the province not visible, type 1
    // appears. Mode 1 does the same with type 4, and other modes follow visibility alone.
    if (CEdificio* p1 = GetEdificioDeTipo(1))
    {
        bool bVer = bGeo;
        if (uModo == 0)
            bVer = !bHayPuerto || !bGeo;
        else if (uModo == 1)
            bVer = !bGeo || !bHayComercial;
        p1->SetVisible(bVer);
    }
}

const CEdificio* CProvinciaTerrestre::GetEdificio(uint32_t uIDEdificio) const
{
    for (const CEdificio* pEdificio : m_Edificios)
        if (pEdificio->GetID() == uIDEdificio)
            return pEdificio;
    return nullptr;
}

// With several buildings of one type the first in the list is returned, in the order they were
// created.
CEdificio* CProvinciaTerrestre::GetEdificioDeTipo(uint32_t uTipo) const
{
    for (CEdificio* pEdificio : m_Edificios)
        if (pEdificio->GetTipo() == uTipo)
            return pEdificio;
    return nullptr;
}

// A player of 0 accepts any owner.
uint32_t CProvinciaTerrestre::GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const
{
    for (const CEdificio* pEdificio : m_Edificios)
        if (pEdificio->GetTipo() == uTipo && (uIDJugador == 0 || pEdificio->GetIDJugador() == uIDJugador))
            return pEdificio->GetID();
    return 0;
}

void CProvinciaTerrestre::GetEdificiosDeJugador(uint32_t uIDJugador, CKeyedPoolList& edificios, uint32_t uTipo,
                                                bool bPorConstructor) const
{
    // A type of 4 lets every building through here, although in GetEdificioDeTipo the same number
    // picks out one kind. Ownership is judged by the initial player or the present one, as the
    // flag asks.
    for (const CEdificio* pEdificio : m_Edificios)
        if ((uTipo == 4 || pEdificio->GetTipo() == uTipo) &&
            (bPorConstructor ? pEdificio->GetIDJugadorInicial() : pEdificio->GetIDJugador()) == uIDJugador)
            edificios.Insert(pEdificio->GetID());
}

uint32_t CProvinciaMaritima::GetIDProvinciaCostera() const
{
    return Servicios().pMapa != nullptr ? Servicios().pMapa->GetIDProvinciaCosteraDe(GetID()) : 0;
}

uint32_t CProvinciaTerrestre::GetIdxDefPaisColores() const
{
    const sProvincia* p = Record();
    const sPais* pPais = p != nullptr ? Servicios().pEstado->GetDatosMapa().GetPais(p->uIDActPais) : nullptr;
    // Colours follow the country that holds the province now; 0 stands for a missing record or
    // country.
    return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
}

uint32_t CProvinciaMaritima::GetIdxDefPaisColores() const
{
    return Servicios().pConverter != nullptr
               ? Servicios().pConverter->GetIdxFromID(StrHandle("PLIBREDUMMY"), DEFCTX_PAISES)
               : 0;
}

// With enemies present the battle is between them and the holder's side. Otherwise two guests at
// war with each other can make one. The preferred player plays no part on land.
bool CProvinciaTerrestre::RellenarConflicto(TInfoConflicto& conflicto, uint32_t /*uIDJugadorPreferido*/) const
{
    const sProvincia* pRecord = Record();
    if (pRecord == nullptr)
        return false;
    CKeyedPoolList enemigos(true);
    GetAgrupacionesCategoria(CAT_ENEMIGOS, enemigos);
    CKeyedPoolList todas(true);
    uint32_t uAtacante = 0;
    uint32_t uDefensor = 0;
    const uint32_t uTitular = GetIDJugador();
    if (enemigos.GetCount() != 0)
    {
        // Among several invaders the one whose group comes first in the province's order is the
        // attacker.
        uAtacante = GetIDJugadorDeAgrupacion(GetPrimeraEnOrden(enemigos));
        CKeyedPoolList aliados(true);
        GetAgrupacionesCategoria(CAT_ALIADOS, aliados);
        // The holder defends if it has groups or a garrison here. Failing that, the first ally in
        // order takes its place, and with no ally either the holder is named although it has no
        // forces.
        if (uTitular != 0 && (GetNumAgrupacionesCategoria(CAT_PROPIOS, false) != 0 || GetGarrison(true) != 0))
            uDefensor = uTitular;
        else if (const uint32_t uAliado = GetPrimeraEnOrden(aliados))
            uDefensor = GetIDJugadorDeAgrupacion(uAliado);
        else
            uDefensor = uTitular;
        GetTodasAgrupaciones(todas);
    }
    else
    {
        CKeyedPoolList invitados(true);
        GetAgrupacionesCategoria(CAT_PERMISO_PASO, invitados);
        GetAgrupacionesCategoria(CAT_ALIADOS, invitados);
        // The defender is the first guest in order who is at war with another guest. If players A,
        // B and C arrived in that order and only B and C are at war, B defends.
        for (uint32_t uID : pRecord->efectivoMilitar.listOrdenAgrupaciones)
        {
            if (!invitados.Contains(uID))
                continue;
            const uint32_t uDueno = GetIDJugadorDeAgrupacion(uID);
            for (const CKeyedPoolList::SNode* p = invitados.GetFirst(); p != nullptr && uDefensor == 0; p = p->m_pNext)
                if (p->m_data != uID && IsEnGuerra(uDueno, GetIDJugadorDeAgrupacion(p->m_data)))
                    uDefensor = uDueno;
            if (uDefensor != 0)
                break;
        }
        // The attacker is the first guest in order at war with that defender, C in the example
        // above. With no defender found the loop does nothing.
        for (uint32_t uID : pRecord->efectivoMilitar.listOrdenAgrupaciones)
            if (uDefensor != 0 && invitados.Contains(uID) && IsEnGuerra(GetIDJugadorDeAgrupacion(uID), uDefensor))
            {
                uAtacante = GetIDJugadorDeAgrupacion(uID);
                break;
            }
    }
    // An invader that took the province is its holder now: its own armies there are no battle.
    if (uAtacante == 0 || uDefensor == 0 || uAtacante == uDefensor)
        return false;
    // Nothing is written to the caller's struct before this point, so a false answer leaves it as
    // it was.
    conflicto.uIDJugAtacante = uAtacante;
    conflicto.uIDJugDefensor = uDefensor;
    RellenarBandos(conflicto, todas, true);
    return true;
}

bool CProvinciaMaritima::RellenarConflicto(TInfoConflicto& conflicto, uint32_t uIDJugadorPreferido) const
{
    const sProvincia* pRecord = Record();
    if (pRecord == nullptr)
        return false;
    uint32_t uAtacante = 0;
    uint32_t uDefensor = 0;
    // A recorded encounter settles the sides by itself: the first fleet's owner attacks, and the
    // preferred player is not considered. If either owner is unknown the answer is false, with no
    // search for another pair.
    if (const TInfoEncuentroFlotas* pEncuentro = Servicios().pEstado->GetDatosMapa().GetEncuentroEnProvincia(GetID()))
    {
        uAtacante = GetIDJugadorDeAgrupacion(pEncuentro->uIDFlota1);
        uDefensor = GetIDJugadorDeAgrupacion(pEncuentro->uIDFlota2);
    }
    else
    {
        // The outer loop follows arrival, so the earliest fleet with an enemy present fixes the
        // pair.
        for (uint32_t uFlota : pRecord->efectivoMilitar.listOrdenAgrupaciones)
        {
            const uint32_t uA = GetIDJugadorDeAgrupacion(uFlota);
            for (uint32_t uOtra : pRecord->efectivoMilitar.setAgrupaciones)
            {
                const uint32_t uB = GetIDJugadorDeAgrupacion(uOtra);
                if (uOtra == uFlota || !IsEnGuerra(uA, uB))
                    continue;
                // The preferred player attacks whenever it is one of the pair. If the earlier
                // fleet belongs to 4 and the other to 7, preferring 4 makes 4 the attacker;
                // preferring 7 or nobody makes 7 the attacker and 4 the defender.
                uAtacante = uA == uIDJugadorPreferido ? uA : uB;
                uDefensor = uA == uIDJugadorPreferido ? uB : uA;
                break;
            }
            // The break above leaves only the inner loop; this one ends the search once a pair is
            // found.
            if (uAtacante != 0)
                break;
        }
    }
    if (uAtacante == 0 || uDefensor == 0)
        return false;
    CKeyedPoolList todas(true);
    GetTodasAgrupaciones(todas);
    conflicto.uIDJugAtacante = uAtacante;
    conflicto.uIDJugDefensor = uDefensor;
    RellenarBandos(conflicto, todas, false);
    return true;
}
