// CEdificio: a building's figure, level and destruction.
#include "campaign/world/provinces/Edificio.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/players/DefsNombres.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

#include <cstring>

namespace
{
// Keeps a building's figure on the map in step with its construction record, and adds the berth
// and garrison sums of ports and barracks. The record and its province are looked up by
// m_uIDConstruccion at each call, so state changed elsewhere shows at once in the queries, while
// the figure changes only when a method rebuilds it. Init, SetUsable and AjustarNivelATecnologias
// go through Reconstruir, which drops the old figure before CrearFigura makes one and places it in
// the grid. The derived classes add their own services to the table the base constructor has
// already filled.
constexpr uint32_t kEdificioTipoObjeto = 25;
} // namespace

CEdificio::CEdificio() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CEdificio::CEdificio(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

void CEdificio::TomarServicios()
{
    // Outside a tree the object draws nothing, as the services it would draw with are not there either.
    m_Servicios.pEngine = EnArbol() ? Plugins().pCampaignEngine : nullptr;
    m_Servicios.pEstado = m_Estado.Get();
    m_Servicios.pConverter = m_Converter.Get();
    m_Servicios.pDefConstrucciones = m_DefConstrucciones.Get();
    m_Servicios.pLocalizador = m_Localizador.Get();
    m_Servicios.pDefTecnologias = m_DefTecnologias.Get();
    m_Servicios.pGestorJugadores = m_GestorJugadores.Get();
    m_Servicios.pGestorMilitar = m_GestorMilitar.Get();
    m_Servicios.pPosiciones = m_Posiciones.Get();
    m_Servicios.pDefBarcos = m_DefBarcos.Get();
    m_Servicios.pMapa = m_Mapa.Get();
    m_Servicios.pDefJugadores = m_DefJugadores.Get();
}

CEdificio::~CEdificio()
{
    // The call names the class because a destructor no longer reaches an override in a derived
    // class; such a class stops itself in its own destructor.
    CEdificio::Stop();
}

std::vector<const void*> CEdificio::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_Converter, m_DefJugadores, m_DefTropas, m_DefBarcos, m_Localizador,
                         m_DefConstrucciones, m_DefTecnologias, m_DefArbol, m_GenTropas, m_GenBarcos,
                         m_RayPicker, m_Estado, m_GestorMilitar, m_GestorJugadores, m_Mapa, m_Posiciones);
    return servicios;
}

CEdificioMilitar::CEdificioMilitar() : CEdificio()
{
    // The base constructor has run its own TomarServicios by now; this one adds only what the
    // military building needs on top.
    TomarServicios();
}

CEdificioMilitar::CEdificioMilitar(CProc* pParent) : CEdificio(pParent)
{
    TomarServicios();
}

void CEdificioMilitar::TomarServicios()
{
    // Writes into the base's table, so the fields CEdificio filled stay as they are.
    SServicios& servicios = ServiciosEnlazados();
    servicios.pReglas = m_Reglas.Get();
    servicios.pNombres = m_Nombres.Get();
}

CEdificioMilitar::~CEdificioMilitar()
{
    // Clears the figure while the derived part still exists. The base destructor calls Stop again,
    // which then does nothing because m_bInit is false.
    CEdificio::Stop();
}

std::vector<const void*> CEdificioMilitar::GetServiciosEnlazados() const
{
    // The base's services come first, then this class's; m_DefTropas and m_GestorMilitar are
    // passed in both steps.
    std::vector<const void*> servicios = CEdificio::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_DefTropas, m_GestorMilitar, m_Reglas, m_ModeloCombate, m_Nombres);
    return servicios;
}

CEdificioPuerto::CEdificioPuerto() : CEdificio()
{
    TomarServicios();
}

CEdificioPuerto::CEdificioPuerto(CProc* pParent) : CEdificio(pParent)
{
    TomarServicios();
}

void CEdificioPuerto::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pDefPuertos = m_DefPuertos.Get();
    servicios.pComercial = m_Comercial.Get();
    servicios.pReglas = m_Reglas.Get();
    servicios.pNombres = m_Nombres.Get();
}

CEdificioPuerto::~CEdificioPuerto()
{
    CEdificio::Stop();
}

std::vector<const void*> CEdificioPuerto::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios = CEdificio::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_Mapa, m_DefPuertos, m_Comercial, m_Reglas, m_Nombres);
    return servicios;
}

CEdificioCapital::CEdificioCapital() : CEdificio()
{
    TomarServicios();
}

CEdificioCapital::CEdificioCapital(CProc* pParent) : CEdificio(pParent)
{
    TomarServicios();
}

void CEdificioCapital::TomarServicios()
{
    SServicios& servicios = ServiciosEnlazados();
    servicios.pDefNiveles = m_DefNiveles.Get();
    servicios.pRelaciones = m_Relaciones.Get();
    servicios.pReglas = m_Reglas.Get();
}

CEdificioCapital::~CEdificioCapital()
{
    CEdificioCapital::Stop();
}

std::vector<const void*> CEdificioCapital::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios = CEdificio::GetServiciosEnlazados();
    AppendLinkedServices(servicios, m_DefNiveles, m_DefJugadores, m_Relaciones, m_Reglas, m_Diplomacia);
    return servicios;
}

// Looks the record up again at each call, so no pointer is held across changes to the state. The
// pointer is writable even from this const method: SetUsable, SetPropietario and
// AjustarNivelATecnologias change the campaign state through it.
sConstruccion* CEdificio::Record() const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetDatosMapa().GetConstruccion(m_uIDConstruccion)
                                          : nullptr;
}

const sProvincia* CEdificio::Provincia() const
{
    return m_Servicios.pEstado != nullptr
               ? m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeConstruccion(m_uIDConstruccion)
               : nullptr;
}

uint32_t CEdificio::GetIdxIDDef() const
{
    const sConstruccion* p = Record();
    return p != nullptr ? p->uIdxIDDefThis : 0;
}

bool CEdificio::IsUsable() const
{
    const sConstruccion* p = Record();
    return p != nullptr && p->bUsable;
}

uint32_t CEdificio::GetIDProvincia() const
{
    const sProvincia* p = Provincia();
    return p != nullptr ? p->uIDThis : 0;
}

uint32_t CEdificio::GetIdxIDDefProvincia() const
{
    const sProvincia* p = Provincia();
    return p != nullptr ? p->uIdxIDDefThis : 0;
}

uint32_t CEdificio::GetTipo() const
{
    // A 0 for a missing service cannot be told from type 0, which VarianteDeTipo and VolumenDeTipo
    // treat as a type of its own.
    return m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetTipo(GetIdxIDDef()) : 0;
}

// Adds to the set without emptying it, so the caller decides whether it starts empty. Ships whose
// definition is not found are left out.
void CEdificio::GetConstruibles(CKeyedPoolList& set, bool bMilitares) const
{
    const sDefConstruccion* pDef = m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetDef(GetIdxIDDef())
                                       : nullptr;
    if (pDef == nullptr || m_Servicios.pDefBarcos == nullptr)
        return;
    for (const CKeyedPoolList::SNode* p = pDef->setBarcosHabilitados.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sDefBarco* pBarco = m_Servicios.pDefBarcos->GetDef(p->m_data);
        // Merchant ships are of the kinds 4 to 6.
        const bool bMercante = pBarco != nullptr && pBarco->tipo >= 4 && pBarco->tipo <= 6;
        // The two flags must differ for a ship to pass. With bMilitares false, kind 5 is merchant
        // and goes in; with bMilitares true, kind 5 is left out and kind 2 goes in.
        if (pBarco != nullptr && bMercante != bMilitares)
            set.Insert(p->m_data);
    }
}

uint32_t CEdificio::GetIDJugador() const
{
    const sConstruccion* p = Record();
    return p != nullptr ? p->uIDJugador : 0;
}

uint32_t CEdificio::GetIDJugadorInicial() const
{
    const sConstruccion* p = Record();
    return p != nullptr ? p->uIDJugInicial : 0;
}

// Walks from this building down through the ones it requires, adding the technology of each. With
// 3 definitions the walk takes at most 4 steps.
void CEdificio::GetTecnologiasLinea(CKeyedPoolList& set) const
{
    if (m_Servicios.pDefTecnologias == nullptr || m_Servicios.pDefConstrucciones == nullptr)
        return;
    uint32_t uIdx = GetIdxIDDef();
    // A damaged chain could loop; no chain is longer than the buildings defined.
    for (uint32_t uPasos = m_Servicios.pDefConstrucciones->GetCount() + 1; uIdx != 0 && uPasos > 0; --uPasos)
    {
        const uint32_t uTecnologia = m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdx);
        // The first building without a technology ends the walk, even if it requires others.
        if (uTecnologia == 0)
            return;
        set.Insert(uTecnologia);
        uIdx = m_Servicios.pDefConstrucciones->GetIdxRequerida(uIdx);
    }
}

bool CEdificio::Init(uint32_t uIDConstruccion, bool bVisible)
{
    m_uIDConstruccion = uIDConstruccion;
    // Has to be set before Reconstruir, since CrearFigura ends by applying it to the new figure.
    m_bVisible = bVisible;
    m_bIsDestruido = false;
    m_bIsResaltado = false;
    m_bIsSelect = false;
    m_bInit = true;
    // A building that is unusable or under siege still initialises, only without a figure.
    if (EsOperativo())
        m_bInit = Reconstruir();
    if (!m_bInit)
    {
        // Raised again so that Stop does its clearing; Stop then lowers it, and the method returns
        // false.
        m_bInit = true;
        Stop();
    }
    return m_bInit;
}

void CEdificio::Stop()
{
    if (m_bInit)
        DestruirFigura();
    m_bInit = false;
}

bool CEdificio::EsOperativo() const
{
    const sProvincia* pProvincia = Provincia();
    // A siege shows as a player id other than 0 in infoAsedio. A building with no province found
    // counts as not besieged.
    return IsUsable() && (pProvincia == nullptr || pProvincia->infoAsedio.uIDJugador == 0);
}

void CEdificio::SetUsable(bool bUsable)
{
    sConstruccion* p = Record();
    if (p == nullptr || p->bUsable == bUsable)
        return;
    // The record is written before the figure is touched, because Reconstruir asks IsUsable and
    // would otherwise build nothing.
    p->bUsable = bUsable;
    if (bUsable)
        Reconstruir();
    else
        DestruirFigura();
}

void CEdificio::SetVisible(bool bVisible)
{
    m_Figura.SetVisibleYSeleccionable(bVisible);
    // Kept even when there is no figure, so one built later starts with the visibility last asked
    // for.
    m_bVisible = bVisible;
}

void CEdificio::SetResaltado(bool bResaltado)
{
    // Without a figure the request is dropped and the flag stays as it was, unlike SetVisible,
    // which remembers it.
    if (!m_Figura.Existe() || bResaltado == m_bIsResaltado)
        return;
    m_Figura.SetResaltado(bResaltado);
    m_bIsResaltado = bResaltado;
}

void CEdificio::Seleccionar()
{
    if (!m_Figura.Existe() || m_bIsSelect)
        return;
    m_Figura.SetSeleccionado(true);
    m_bIsSelect = true;
}

void CEdificio::Deseleccionar()
{
    if (!m_Figura.Existe() || !m_bIsSelect)
        return;
    m_Figura.SetSeleccionado(false);
    m_bIsSelect = false;
}

bool CEdificio::FiguraSeleccionada() const
{
    return m_Figura.Existe() && m_bIsSelect;
}

void CEdificio::SetPropietario(uint32_t uIDJugador)
{
    // The new owner goes in first, because the level is then checked against the technologies of
    // the player named in the record.
    if (sConstruccion* p = Record())
        p->uIDJugador = uIDJugador;
    AjustarNivelATecnologias();
}

// Lowers the building to the highest level its owner has the technology for, and never raises it.
// If definition 3 follows 2 and the owner has researched only the technology of 2, the walk goes
// from 3 to 2 and stops, and the record becomes 2.
void CEdificio::AjustarNivelATecnologias()
{
    sConstruccion* pRecord = Record();
    if (pRecord == nullptr || m_Servicios.pDefTecnologias == nullptr || m_Servicios.pDefConstrucciones == nullptr)
        return;
    const CJugador* pJugador = m_Servicios.pGestorJugadores != nullptr
                                   ? m_Servicios.pGestorJugadores->GetJugador(pRecord->uIDJugador)
                                   : nullptr;
    uint32_t uIdx = pRecord->uIdxIDDefThis;
    // The step limit ends the walk even if the predecessors form a loop.
    for (uint32_t uPasos = m_Servicios.pDefConstrucciones->GetCount() + 1; uPasos > 0; --uPasos)
    {
        const uint32_t uTecnologia = m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdx);
        // With no player found nothing counts as researched, so the walk goes on down to a level
        // without a technology or without a predecessor.
        if (uTecnologia == 0 || (pJugador != nullptr && pJugador->HaInvestigadoTecnologia(uTecnologia)))
            break;
        const uint32_t uAnterior = m_Servicios.pDefConstrucciones->GetIdxPredecesor(uIdx);
        // The lowest level is kept even when its technology is not researched.
        if (uAnterior == 0)
            break;
        uIdx = uAnterior;
    }
    if (uIdx == pRecord->uIdxIDDefThis)
        return;
    pRecord->uIdxIDDefThis = uIdx;
    // The record already holds the new index, from which the rebuild takes model, type and
    // position. Under siege or unusable, only the record changes.
    if (EsOperativo())
        Reconstruir();
}

void CEdificio::Destruir(uint32_t /*uArg*/)
{
    // A second call does nothing, so the construction is removed from the state once; Init lowers
    // the flag again.
    if (m_bIsDestruido)
        return;
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->GetDatosMapa().RemoveConstruccion(m_uIDConstruccion);
    DestruirFigura();
    m_bIsDestruido = true;
}

// An empty handle means there is nothing to draw, and CrearFigura takes it as success. The two
// commercial buildings get a model only when their owner is the local human player, so those of
// rivals do not appear.
StrHandle CEdificio::GetModelo(uint32_t uIDJugador, uint32_t uIdxDef) const
{
    if (m_Servicios.pDefConstrucciones == nullptr)
        return StrHandle();
    const StrHandle& hClave = m_Servicios.pDefConstrucciones->GetIDFromIdx(uIdxDef);
    const bool bComercial = hClave && (std::strcmp(hClave.Text(), "DPTO_COMERCIAL") == 0 ||
                                       std::strcmp(hClave.Text(), "DELEGACION_COMERCIAL") == 0);
    // Without a player manager the local id is 0, so a commercial building owned by any other id
    // gets no model.
    const uint32_t uLocal =
        m_Servicios.pGestorJugadores != nullptr ? m_Servicios.pGestorJugadores->GetIDJugadorLocalHumano() : 0;
    if (bComercial && uIDJugador != uLocal)
        return StrHandle();
    return m_Servicios.pDefConstrucciones->GetModeloMapGestion(uIdxDef);
}

uint32_t CEdificio::VarianteDeTipo(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0: return 2;
    case 5: return 1;
    case 1:
    case 3:
    case 4: return 3;
    // Type 2 ends here, as does any type not listed.
    default: return 0;
    }
}

uint32_t CEdificio::VolumenDeTipo(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0: return 8;
    case 1: return 5;
    case 3: return 6;
    case 4: return 7;
    // Types 2 and 5 share this value, although type 5 has a variant of its own.
    default: return 9;
    }
}

bool CEdificio::Reconstruir()
{
    // Dropping the old figure first also frees its place in the grid, so a rebuild does not leave
    // two entries for one building.
    DestruirFigura();
    // Having nothing to show is a success, so that Init does not fail for an unusable building.
    if (!IsUsable())
        return true;
    return CrearFigura();
}

bool CEdificio::CrearFigura()
{
    const uint32_t uIdxDef = GetIdxIDDef();
    const StrHandle hModelo = GetModelo(GetIDJugador(), uIdxDef);
    if (!hModelo)
        return true;
    const uint32_t uTipo = GetTipo();
    if (!m_Figura.Crear(m_Servicios.pEngine, kEdificioTipoObjeto, hModelo, StrHandle(), StrHandle(),
                        VarianteDeTipo(uTipo), VolumenDeTipo(uTipo), m_uIDConstruccion))
        return false;
    // The position is set only once the figure exists, and the same point goes to the grid as x
    // and z, so the two agree.
    const TVector3 pos = GetPosicionEnProvincia();
    m_Figura.SetPosicion(pos);
    if (m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->ColocarFigura(this, GetIDProvincia(), TVector2{pos.x, pos.z}, kRadio);
    m_Figura.SetVisible(m_bVisible);
    return true;
}

StrHandle CEdificio::GetNombreDef() const
{
    const sDefConstruccion* pDef =
        m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetDef(GetIdxIDDef()) : nullptr;
    return pDef != nullptr ? pDef->hName : StrHandle();
}

TVector3 CEdificio::GetPosicionEnProvincia() const
{
    return m_Servicios.pLocalizador != nullptr
               ? m_Servicios.pLocalizador->GetPosicion(GetIdxIDDef(), GetIdxIDDefProvincia())
               : TVector3{0.0f, 0.0f, 0.0f};
}

void CEdificio::DestruirFigura()
{
    // Existe has to be asked before Destruir. CrearFigura enters the grid only after the figure is
    // made, so without a figure there is no entry to take out.
    if (m_Figura.Existe() && m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->QuitarFigura(this);
    m_Figura.Destruir();
}

uint32_t CEdificioMilitar::GetPlazasLibres() const
{
    const sProvincia* pProvincia = Provincia();
    if (Servicios().pReglas == nullptr || pProvincia == nullptr)
        return 0;
    const uint32_t uCapacidad = Servicios().pReglas->GetCapacidadCuartel(GetIdxIDDef());
    const uint32_t uGuarnicion = pProvincia->efectivoMilitar.setElementos.GetCount();
    // Compared before subtracting because the counts are unsigned: capacity 5 with 8 units gives
    // 0, where 5 - 8 would wrap to a huge number. Capacity 10 with 7 units gives 3.
    return uCapacidad > uGuarnicion ? uCapacidad - uGuarnicion : 0;
}

bool CEdificioPuerto::TieneAmarre() const
{
    const uint32_t uTipo = GetTipo();
    return uTipo != 1 && uTipo != 4;
}

// Follows the province to its port, the port to its definition, and the first entry of
// setNivelInfluencia1 to the province on the map. Any missing link gives 0.
uint32_t CEdificioPuerto::GetIDProvinciaMaritima() const
{
    const sProvincia* pProvincia = Provincia();
    if (pProvincia == nullptr || pProvincia->uIDPuerto == 0 || Servicios().pDefPuertos == nullptr)
        return 0;
    // pEstado needs no test of its own here, since Provincia() returns null without it.
    const CDatosMapaGestion& mapa = Servicios().pEstado->GetDatosMapa();
    const sDefPuerto* pDef = Servicios().pDefPuertos->GetDef(mapa.GetIdxDefPuerto(pProvincia->uIDPuerto));
    const CKeyedPoolList::SNode* pPrimera = pDef != nullptr ? pDef->setNivelInfluencia1.GetFirst() : nullptr;
    const sProvincia* pMar = pPrimera != nullptr ? mapa.GetProvinciaPorIdxDef(pPrimera->m_data) : nullptr;
    return pMar != nullptr ? pMar->uIDThis : 0;
}

uint32_t CEdificioPuerto::GetPlazasLibres() const
{
    if (!TieneAmarre() || Servicios().pReglas == nullptr)
        return 0;
    const sProvincia* pMar = Servicios().pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaMaritima());
    // Counts every element in the sea province, not only those that came from this port. With no
    // sea province 0 are counted, and the whole capacity is free.
    const uint32_t uAmarrados = pMar != nullptr ? pMar->efectivoMilitar.setElementos.GetCount() : 0;
    const uint32_t uCapacidad = Servicios().pReglas->GetCapacidadPuerto(GetIdxIDDef());
    // Held at 0 when the sea province has more than the port can take; capacity 6 with 2 moored
    // gives 4.
    return uCapacidad > uAmarrados ? uCapacidad - uAmarrados : 0;
}
