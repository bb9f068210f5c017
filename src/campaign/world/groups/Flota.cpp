// CFlota: a fleet's ships, name, owner, indicators, and the armies its ships carry.
#include "campaign/world/groups/Flota.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/ReglasRecords.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <vector>

// Gives a fleet its behaviour on the campaign map over a record kept in the game state. The record
// is looked up again by the group's identifier through Registro() instead of being cached, so a
// fleet without state or record answers with zero, false or nothing. The first ship in the
// record's set stands for the whole fleet: its name, radius and model come from it. Armies are
// listed on the ships, not on the fleet; boarding picks a ship, takes the army out of its province
// and then lists it aboard, while landing lets the map move it first and only then strikes it off.
CFlota::CFlota() : CAgrupacionMilitar()
{
    // Called in the body, when the base and the member links are already built and can be read.
    TomarServicios();
}

CFlota::CFlota(CProc* pParent) : CAgrupacionMilitar(pParent)
{
    TomarServicios();
}

// Reads the links once and keeps plain pointers in the services shared with the base class. A
// service that appears in the tree later is not picked up through these pointers.
void CFlota::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pConverter = m_Converter.Get();
    servicios.pDefPaises = m_DefPaises.Get();
    servicios.pDefBarcos = m_DefBarcos.Get();
    servicios.pEstado = m_Estado.Get();
    servicios.pReglas = m_Reglas.Get();
    servicios.pPosiciones = m_Posiciones.Get();
    servicios.pGestorJugadores = m_GestorJugadores.Get();
}

CFlota::~CFlota()
{
    CAgrupacionMilitar::Stop();
}

// The base's services come first and this class's follow in the order its links are declared.
std::vector<const void*> CFlota::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios = CAgrupacionMilitar::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_Converter, m_DefPaises, m_DefBarcos, m_Estado, m_RayPicker, m_Mapa,
                         m_Reglas, m_Posiciones, m_GestorJugadores);
    return servicios;
}

// A non-null result also proves that pEstado is set, and the methods below rely on that when they
// use the state after testing only the record.
TFlota* CFlota::Registro() const
{
    return Servicios().pEstado != nullptr ? Servicios().pEstado->GetFlota(GetIDAgrupacion()) : nullptr;
}

// Without rules the limit is 0, so HayPlazaLibre answers false and GetPlazasLibres answers 0.
uint32_t CFlota::GetMaxBarcosEnFlota() const
{
    return Servicios().pReglas != nullptr
               ? Servicios().pReglas->GetReglasGenerales().valoresGenerales.uMaxBarcosEnFlota
               : 0;
}

uint32_t CFlota::GetIDPrimerBarco() const
{
    const TFlota* p = Registro();
    // The count is tested first because begin() of an empty set must not be dereferenced. Callers
    // read 0 as no ship.
    return p != nullptr && p->setBarcos.GetCount() != 0 ? *p->setBarcos.begin() : 0;
}

// Asks the military manager about the first ship; the record's own hNombre, which SetNombre
// writes, plays no part here.
StrHandle CFlota::GetNombreCompleto() const
{
    const uint32_t uPrimero = GetIDPrimerBarco();
    return uPrimero != 0 && Servicios().pGestorMilitar != nullptr
               ? Servicios().pGestorMilitar->GetNombreCompletoEfectivo(uPrimero, 1)
               : StrHandle();
}

void CFlota::SetNombre(const StrHandle& hNombre)
{
    if (TFlota* p = Registro())
        p->hNombre = hNombre;
}

bool CFlota::AnyadirEfectivo(uint32_t uIDEfectivo)
{
    // The limit of ships is not compared here; the answer is whatever AddBarcoAFlota reports.
    return Registro() != nullptr && Servicios().pEstado->AddBarcoAFlota(GetIDAgrupacion(), uIDEfectivo);
}

void CFlota::QuitarEfectivo(uint32_t uIDEfectivo, bool bMantenerUltimo)
{
    // With bMantenerUltimo a fleet of two can lose one ship, but a fleet of one keeps it. Nothing
    // tells the caller that the removal was skipped.
    if (Registro() == nullptr || (bMantenerUltimo && GetNumEfectivos() <= 1))
        return;
    Servicios().pEstado->QuitarBarcoDeFlota(GetIDAgrupacion(), uIDEfectivo, false);
}

bool CFlota::HayPlazaLibre() const
{
    return Registro() != nullptr && GetNumEfectivos() < GetMaxBarcosEnFlota();
}

uint32_t CFlota::GetPlazasLibres() const
{
    const uint32_t uMax = GetMaxBarcosEnFlota();
    const uint32_t uBarcos = GetNumEfectivos();
    // The comparison guards the unsigned subtraction: 12 ships against a limit of 10 would
    // otherwise wrap to 4294967294 free places. With 7 ships and a limit of 10 the answer is 3.
    return Registro() != nullptr && uBarcos < uMax ? uMax - uBarcos : 0;
}

uint32_t CFlota::GetNumEfectivos() const
{
    const TFlota* p = Registro();
    return p != nullptr ? p->setBarcos.GetCount() : 0;
}

// Adds to the list without clearing it and skips identifiers already there, so one list can gather
// the ships of several fleets.
void CFlota::GetEfectivos(CKeyedPoolList& efectivos) const
{
    if (const TFlota* p = Registro())
        for (const uint32_t uID : p->setBarcos)
            if (!efectivos.Contains(uID))
                efectivos.Insert(uID);
}

bool CFlota::ContieneEfectivo(uint32_t uIDEfectivo) const
{
    const TFlota* p = Registro();
    return p != nullptr && p->setBarcos.Contains(uIDEfectivo);
}

// Gathers as GetEfectivos does, but keeps only the ships that the rules let this fleet's owner
// repair where they are.
void CFlota::GetEfectivosCurables(CKeyedPoolList& efectivos) const
{
    const TFlota* p = Registro();
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    if (p == nullptr || pReglas == nullptr)
        return;
    for (const uint32_t uID : p->setBarcos)
        if (!efectivos.Contains(uID) && pReglas->PuedeRepararBarcoEnFlota(uID, p->uIDJugador))
            efectivos.Insert(uID);
}

// The two indicators exclude each other: repairable ships take precedence, and damage is shown
// only when no ship can be repaired now. With three damaged ships of which one is repairable,
// indicator 3 goes on and 5 goes off.
void CFlota::ActualizarIconos()
{
    const TFlota* p = Registro();
    const uint32_t uLocal =
        Servicios().pGestorJugadores != nullptr ? Servicios().pGestorJugadores->GetIDJugadorLocalHumano() : 0;
    // Only the local human's fleets are marked. The test for 0 keeps a fleet whose owner is 0 from
    // matching when there is no local player. On this return the indicators stay as they were.
    if (p == nullptr || !GetFigura().Existe() || uLocal == 0 || p->uIDJugador != uLocal)
        return;
    const bool bReparables = GetNumEfectivosCurables() != 0;
    bool bAverias = false;
    if (!bReparables && Servicios().pGestorMilitar != nullptr)
        for (const uint32_t uID : p->setBarcos)
            bAverias = bAverias || Servicios().pGestorMilitar->NecesitaReparacion(1, uID);
    // Both are written on each full pass, so the one that no longer applies is switched off.
    SetIndicador(kIndicadorReparables, bReparables);
    SetIndicador(kIndicadorAverias, bAverias);
}

float CFlota::GetRadio() const
{
    const TBarco* pPrimero =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetBarco(GetIDPrimerBarco()) : nullptr;
    if (pPrimero == nullptr)
        return 1.0f;
    if (pPrimero->tipo >= 0 && pPrimero->tipo <= 2)
        return 80.0f;
    // Any type outside 0 to 3 ends up with 70, a negative one included.
    return pPrimero->tipo == 3 ? 65.0f : 70.0f;
}

// The ship is looked up in the whole state without checking that it belongs to this fleet. Further
// armies aboard are not reported.
uint32_t CFlota::GetIDEjercitoEnBarco(uint32_t uIDBarco) const
{
    const TBarco* pBarco = Servicios().pEstado != nullptr ? Servicios().pEstado->GetBarco(uIDBarco) : nullptr;
    return pBarco != nullptr && !pBarco->setEjercitos.empty() ? pBarco->setEjercitos.front() : 0;
}

void CFlota::GetEjercitosEmbarcados(CKeyedPoolList& ejercitos) const
{
    const TFlota* p = Registro();
    if (p == nullptr)
        return;
    for (const uint32_t uIDBarco : p->setBarcos)
        if (const TBarco* pBarco = Servicios().pEstado->GetBarco(uIDBarco))
            for (const uint32_t uIDEjercito : pBarco->setEjercitos)
                if (!ejercitos.Contains(uIDEjercito))
                    ejercitos.Insert(uIDEjercito);
}

// Adds up the lengths of the ships' lists, without the duplicate check of GetEjercitosEmbarcados:
// ships carrying 2, 0 and 1 armies give 3. A ship without a record adds nothing.
uint32_t CFlota::GetNumEjercitosEmbarcados() const
{
    const TFlota* p = Registro();
    uint32_t n = 0;
    if (p != nullptr)
        for (const uint32_t uIDBarco : p->setBarcos)
            if (const TBarco* pBarco = Servicios().pEstado->GetBarco(uIDBarco))
                n += static_cast<uint32_t>(pBarco->setEjercitos.size());
    return n;
}

// Compares, for each army aboard, the province in its own record with the one the map places it in
// now. The answer is true as soon as one army is recorded on land (type 0) and now stands at sea
// (type 1).
bool CFlota::IsEmbarcandoEjercito() const
{
    const svcMapaGestion* pMapa = Servicios().pMapa;
    if (pMapa == nullptr)
        return false;
    CKeyedPoolList ejercitos(true);
    GetEjercitosEmbarcados(ejercitos);
    for (const CKeyedPoolList::SNode* p = ejercitos.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const SEjercito* pEjercito = Servicios().pEstado->GetEjercito(p->m_data);
        const uint32_t uRegistrada = pEjercito != nullptr ? pEjercito->actProv.uIDProvincia : 0;
        const uint32_t uActual = pMapa->GetIDProvinciaAgrupacion(0, p->m_data);
        // Equal provinces are dismissed first, which spares the two type lookups.
        if (uRegistrada != uActual && pMapa->GetTipoProvincia(uRegistrada) == 0 &&
            pMapa->GetTipoProvincia(uActual) == 1)
            return true;
    }
    return false;
}

uint32_t CFlota::GetIDBarcoConEjercito(uint32_t uIDEjercito) const
{
    const TFlota* p = Registro();
    // Identifier 0 means no army, so it is never searched for in the ships' lists.
    if (p == nullptr || uIDEjercito == 0)
        return 0;
    for (const uint32_t uIDBarco : p->setBarcos)
        if (const TBarco* pBarco = Servicios().pEstado->GetBarco(uIDBarco);
            pBarco != nullptr && std::find(pBarco->setEjercitos.begin(), pBarco->setEjercitos.end(),
                                           uIDEjercito) != pBarco->setEjercitos.end())
            return uIDBarco;
    return 0;
}

uint32_t CFlota::ElegirBarcoParaEjercito() const
{
    const TFlota* p = Registro();
    if (p == nullptr || Servicios().pDefBarcos == nullptr)
        return 0;
    // The pointers are sorted in a list of their own, which leaves the order of the fleet's set,
    // and so its first ship, untouched.
    std::vector<const TBarco*> barcos;
    for (const uint32_t uIDBarco : p->setBarcos)
        if (const TBarco* pBarco = Servicios().pEstado->GetBarco(uIDBarco))
            barcos.push_back(pBarco);
    // Transports of higher type numbers go first; equal types keep the fleet's order.
    std::stable_sort(barcos.begin(), barcos.end(),
                     [](const TBarco* a, const TBarco* b) { return a->tipo > b->tipo; });
    // The strict comparison leaves room for one more army. With ships of types 4, 6 and 4 where
    // the 6 is full, the first 4 is chosen. A ship without a definition is passed over.
    for (const TBarco* pBarco : barcos)
        if (const sDefBarco* pDef = Servicios().pDefBarcos->GetDef(pBarco->uIdxIDDef);
            pDef != nullptr && pBarco->setEjercitos.size() < pDef->uMaxTropas)
            return pBarco->uIDBarco;
    return 0;
}

bool CFlota::PuedeEmbarcar(uint32_t uIDEjercito) const
{
    const SEjercito* pEjercito =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetEjercito(uIDEjercito) : nullptr;
    if (pEjercito == nullptr || Registro() == nullptr)
        return false;
    const svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    // Looks through all the fleets the military manager lists, since the army may already be
    // aboard a ship of another one.
    for (uint32_t i = 0; pMilitar != nullptr && i < pMilitar->GetNumAgrupaciones(1); ++i)
        if (const auto* pFlota = dynamic_cast<const CFlota*>(pMilitar->GetAgrupacionPorIndice(1, i));
            pFlota != nullptr && pFlota->GetIDBarcoConEjercito(uIDEjercito) != 0)
            return false;
    // Repeated for this fleet because the loop does not cover it when there is no manager or the
    // manager does not list it.
    if (GetIDBarcoConEjercito(uIDEjercito) != 0)
        return false;
    const TMovAgrupacionTurnInfo* pMov = Servicios().pEstado->GetDatosMapa().GetMovAgrupacion(uIDEjercito);
    // An army without a pending move, or with destination 0, may go on; one heading for another
    // group is refused.
    if (pMov != nullptr && pMov->uIDAgrupacionDest != 0 && pMov->uIDAgrupacionDest != GetIDAgrupacion())
        return false;
    return pEjercito->setBatallones.GetCount() != 0 && ElegirBarcoParaEjercito() != 0;
}

// Tests less than PuedeEmbarcar: battalions, pending moves and other fleets are not looked at, so
// a caller that needs those conditions must ask it first.
uint32_t CFlota::EmbarcarEjercito(uint32_t uIDEjercito)
{
    if (Registro() == nullptr || GetIDBarcoConEjercito(uIDEjercito) != 0)
        return 0;
    const uint32_t uBarco = ElegirBarcoParaEjercito();
    TBarco* pBarco = uBarco != 0 ? Servicios().pEstado->GetBarco(uBarco) : nullptr;
    if (pBarco == nullptr)
        return 0;
    // The army leaves its province before it joins the ship's list, so it is not listed in both
    // places at once.
    if (const sProvincia* pProvincia =
            Servicios().pEstado->GetDatosMapa().GetProvinciaDeAgrupacionTerrestre(uIDEjercito);
        pProvincia != nullptr && Servicios().pMapa != nullptr)
        Servicios().pMapa->QuitarAgrupacionDe(uIDEjercito, pProvincia->uIDThis);
    // A ship was chosen, which already proves that pDefBarcos is set.
    const sDefBarco* pDef = Servicios().pDefBarcos->GetDef(pBarco->uIdxIDDef);
    if (pDef == nullptr || pBarco->setEjercitos.size() >= pDef->uMaxTropas)
        return 0;
    // Added at the end, so GetIDEjercitoEnBarco goes on naming the army that boarded earlier.
    pBarco->setEjercitos.push_back(uIDEjercito);
    return uBarco;
}

bool CFlota::DesembarcarEjercito(uint32_t uIDBarco, uint32_t uIDEjercito, uint32_t uIDDestino,
                                 bool bGuerraDeclarada)
{
    TBarco* pBarco = Servicios().pEstado != nullptr ? Servicios().pEstado->GetBarco(uIDBarco) : nullptr;
    svcMapaGestion* pMapa = Servicios().pMapa;
    // The move comes last in the chain, after the tests that need no change. The army is struck
    // off only once it has succeeded; a refused one stays aboard.
    if (pBarco == nullptr || pMapa == nullptr || Registro() == nullptr ||
        !pMapa->MoverAgrupacion(uIDEjercito, GetIDAgrupacion(), GetIDProvincia(), uIDDestino, TVector3{},
                                bGuerraDeclarada, false))
        return false;
    std::erase(pBarco->setEjercitos, uIDEjercito);
    return true;
}

bool CFlota::GetModelo(StrHandle& hModelo, StrHandle& hTexturas) const
{
    const TBarco* pPrimero =
        Servicios().pEstado != nullptr ? Servicios().pEstado->GetBarco(GetIDPrimerBarco()) : nullptr;
    // Stays null for an empty fleet or a missing service, and ModeloDe is then asked with null.
    const sDefBarco* pDef = pPrimero != nullptr && Servicios().pDefBarcos != nullptr
                                ? Servicios().pDefBarcos->GetDef(pPrimero->uIdxIDDef)
                                : nullptr;
    return ModeloDe(pDef, hModelo, hTexturas);
}

void CFlota::CambiarPropietario(uint32_t uIDJugador, bool bCeder)
{
    TFlota* p = Registro();
    if (p == nullptr)
        return;
    CEstadoJuego& estado = *Servicios().pEstado;
    // Needs the old owner from the record, so it must run before uIDJugador is overwritten below.
    PasarAJugador(&SJugador::setFlotas, p->uIDJugador, uIDJugador);
    if (svcGestorMilitar* pMilitar = Servicios().pGestorMilitar)
        for (const uint32_t uID : CIdSet(p->setBarcos))
            pMilitar->CambiarPropietarioBarco(uID, uIDJugador, bCeder);
    p->uIDJugador = uIDJugador;
    // Read after the ships have changed hands, so the fleet takes the name its first ship has by
    // then.
    if (const TBarco* pPrimero = estado.GetBarco(GetIDPrimerBarco()))
        p->hNombre = pPrimero->hNombre;
    // Comes last so that the figure is rebuilt from the new owner and name, at the recorded
    // position.
    RehacerFigura(p->actProv.vecPos);
}
