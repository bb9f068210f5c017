// CAgrupacionMilitar: what armies and fleets share: the record's place, the figure's life, display flags,
// placement and moves.
#include "campaign/world/groups/AgrupacionMilitar.h"

#include "app/options/OpcionesJuego.h"
#include "app/plugins/Plugins.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

namespace
{
constexpr uint32_t kTipoObjetoAgrupacion = 24;
// SetVisible takes milliseconds while the figure's fade is given in seconds.
constexpr float kMsPorSegundo = 1000.0f;

// Compares exactly, as the zero vector is used here as the mark for no position and not as a place
// near the origin.
bool EsCero(const TVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

CAgrupacionMilitar::CAgrupacionMilitar() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CAgrupacionMilitar::CAgrupacionMilitar(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

// Both constructors come through here. The engine depends on being in the tree; the other three
// services are taken from their links either way.
void CAgrupacionMilitar::TomarServicios()
{
    // Outside a tree the object draws nothing, as the services it would draw with are not there either.
    m_Servicios.pEngine = EnArbol() ? Plugins().pCampaignEngine : nullptr;
    m_Servicios.pGestorMilitar = m_GestorMilitar.Get();
    m_Servicios.pMapa = m_Mapa.Get();
    m_Servicios.pOpciones = m_Opciones.Get();
}

CAgrupacionMilitar::~CAgrupacionMilitar()
{
    // Removes the figure if the group is still initialised; after an earlier Stop the flag is
    // false and nothing more happens.
    CAgrupacionMilitar::Stop();
}

std::vector<const void*> CAgrupacionMilitar::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_GestorMilitar, m_Mapa, m_Opciones);
    return servicios;
}

// The identifier is stored first because ActProv finds the record through it. Init fails when the
// record does not exist or the figure cannot be created; a group without a model still succeeds,
// as ConstruirFigura returns true for it. On success the figure starts hidden, not highlighted and
// not selected.
bool CAgrupacionMilitar::Init(uint32_t uIDAgrupacion)
{
    m_uIDAgrupacion = uIDAgrupacion;
    // Set before the figure is built, so that Stop on the failure path sees an initialised group
    // and resets the flag.
    m_bInitd = true;
    const sProvPosInfo* pActual = ActProv();
    if (pActual == nullptr || !ConstruirFigura(pActual->vecPos))
    {
        DestruirFigura();
        Stop();
        return false;
    }
    SetVisible(false, 0.0f);
    SetResaltado(false);
    Deseleccionar();
    return true;
}

void CAgrupacionMilitar::Stop()
{
    if (m_bInitd)
        DestruirFigura();
    m_bInitd = false;
}

// Looks the record up in the game state on each call instead of keeping a pointer. Type 0 reads an
// army and any other type a fleet. Null means there is no state or no such record, and callers
// must check for it.
const sProvPosInfo* CAgrupacionMilitar::ActProv() const
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return nullptr;
    if (GetTipoAgrupacion() == 0)
    {
        const SEjercito* p = pEstado->GetEjercito(m_uIDAgrupacion);
        return p != nullptr ? &p->actProv : nullptr;
    }
    const TFlota* p = pEstado->GetFlota(m_uIDAgrupacion);
    return p != nullptr ? &p->actProv : nullptr;
}

// The same lookup for the previous place, but writable. ActProv hands out a const pointer, which
// is why the methods that change the current place cast it.
sProvPosInfo* CAgrupacionMilitar::PrevProv() const
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return nullptr;
    if (GetTipoAgrupacion() == 0)
    {
        SEjercito* p = pEstado->GetEjercito(m_uIDAgrupacion);
        return p != nullptr ? &p->prevProv : nullptr;
    }
    TFlota* p = pEstado->GetFlota(m_uIDAgrupacion);
    return p != nullptr ? &p->prevProv : nullptr;
}

// The province written in the group's own record, or 0 without a record. GetIDProvinciaQueLista
// answers from the map data instead.
uint32_t CAgrupacionMilitar::GetIDProvincia() const
{
    const sProvPosInfo* p = ActProv();
    return p != nullptr ? p->uIDProvincia : 0;
}

uint32_t CAgrupacionMilitar::GetIDProvinciaAnterior() const
{
    const sProvPosInfo* p = PrevProv();
    return p != nullptr ? p->uIDProvincia : 0;
}

// Without a record this gives the zero vector, which ConstruirFigura treats as no position.
TVector3 CAgrupacionMilitar::GetPosicion() const
{
    const sProvPosInfo* p = ActProv();
    return p != nullptr ? p->vecPos : TVector3{0.0f, 0.0f, 0.0f};
}

TVector3 CAgrupacionMilitar::GetPosicionAnterior() const
{
    const sProvPosInfo* p = PrevProv();
    return p != nullptr ? p->vecPos : TVector3{0.0f, 0.0f, 0.0f};
}

uint32_t CAgrupacionMilitar::GetIDJugador() const
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return 0;
    if (GetTipoAgrupacion() == 0)
    {
        const SEjercito* p = pEstado->GetEjercito(m_uIDAgrupacion);
        return p != nullptr ? p->uIDJugador : 0;
    }
    const TFlota* p = pEstado->GetFlota(m_uIDAgrupacion);
    return p != nullptr ? p->uIDJugador : 0;
}

uint32_t CAgrupacionMilitar::GetNumEfectivosCurables() const
{
    CKeyedPoolList efectivos(true);
    GetEfectivosCurables(efectivos);
    return efectivos.GetCount();
}

// One unit in transit is enough, so the search stops at the first. Type 1 makes the map look among
// the naval ones.
bool CAgrupacionMilitar::HayEfectivosEnTraslado() const
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    CKeyedPoolList efectivos(true);
    GetEfectivos(efectivos);
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const bool bMaritimo = GetTipoAgrupacion() == 1;
    for (const CKeyedPoolList::SNode* p = efectivos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (mapa.IsEfectivoEnTraslado(p->m_data, bMaritimo))
            return true;
    return false;
}

// Moves the record on: the current place becomes the previous one and is then overwritten, in that
// order, or the old place would be lost. Neither the figure nor the position service is touched.
void CAgrupacionMilitar::SetProvinciaActual(uint32_t uIDProvincia, const TVector3& vPosicion)
{
    sProvPosInfo* pAnterior = PrevProv();
    const sProvPosInfo* pActual = ActProv();
    // Both pointers are checked before anything is written, so the record is not left half
    // changed.
    if (pAnterior == nullptr || pActual == nullptr)
        return;
    *pAnterior = *pActual;
    *const_cast<sProvPosInfo*>(pActual) = sProvPosInfo(uIDProvincia, vPosicion);
}

// Asks the map data which province holds this group in its lists; 0 means none does.
uint32_t CAgrupacionMilitar::GetIDProvinciaQueLista() const
{
    const sProvincia* p = m_Servicios.pEstado != nullptr
                              ? m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeAgrupacion(
                                    m_uIDAgrupacion, GetTipoAgrupacion())
                              : nullptr;
    return p != nullptr ? p->uIDThis : 0;
}

// Moves the group's identifier between two players' sets; pGrupos picks which set of SJugador is
// meant. A player that does not exist is skipped, and the check before inserting avoids a
// duplicate. The owner stored in the group's record is not changed here.
void CAgrupacionMilitar::PasarAJugador(CIdSet SJugador::*pGrupos, uint32_t uIDAntes, uint32_t uIDAhora) const
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    if (SJugador* pAntes = pEstado->GetJugador(uIDAntes))
        (pAntes->*pGrupos).Remove(m_uIDAgrupacion);
    if (SJugador* pAhora = pEstado->GetJugador(uIDAhora);
        pAhora != nullptr && !(pAhora->*pGrupos).Contains(m_uIDAgrupacion))
        (pAhora->*pGrupos).Insert(m_uIDAgrupacion);
}

// Builds the figure anew while keeping its place on screen and its visibility. An existing
// figure's position wins over vRegistro, so a figure standing away from its recorded place does
// not jump.
void CAgrupacionMilitar::RehacerFigura(const TVector3& vRegistro)
{
    // Visibility and position are read before ConstruirFigura, which destroys the old figure.
    const bool bVisible = m_bVisible;
    const bool bHabia = m_Figura.Existe();
    const TVector3 vFigura = m_Figura.GetPosicion();
    ConstruirFigura(bHabia ? vFigura : vRegistro);
    SetVisible(bVisible, 0.0f);
    // Moves the figure alone; the record and the position service keep their values.
    if (bHabia)
        SetPosicion(vFigura, true);
}

// Follows the owner to its initial country and on to that country's definition. If any step finds
// nothing, the colour is white.
uint32_t CAgrupacionMilitar::GetColorDueno() const
{
    constexpr uint32_t kBlanco = 0xFFFFFFu;
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    const SJugador* pJugador = pEstado != nullptr ? pEstado->GetJugador(GetIDJugador()) : nullptr;
    const sPais* pPais =
        pJugador != nullptr ? pEstado->GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    const sDefPais* pDef = pPais != nullptr && m_Servicios.pDefPaises != nullptr
                               ? m_Servicios.pDefPaises->GetDef(pPais->uIdxIDDefThis)
                               : nullptr;
    // The mask drops the top byte and leaves red, green and blue: 0xFF336699 becomes 0x336699.
    return pDef != nullptr ? pDef->clrNormal.color & 0xFFFFFFu : kBlanco;
}

// Replaces any earlier figure, colours it for its owner and registers it with the position
// service. False means the figure could not be created; having no model counts as success.
bool CAgrupacionMilitar::ConstruirFigura(const TVector3& vPosicion)
{
    DestruirFigura();
    StrHandle hModelo;
    StrHandle hTexturas;
    // A group without its leading unit (an emptied fleet) shows nothing until it is refreshed.
    if (!GetModelo(hModelo, hTexturas))
        return true;
    if (!m_Figura.Crear(m_Servicios.pEngine, kTipoObjetoAgrupacion, hModelo, hTexturas, StrHandle(), 0,
                        GetTipoAgrupacion() == 0 ? 2u : 3u, m_uIDAgrupacion))
        return false;
    const uint32_t uColor = GetColorDueno();
    // Splits the packed colour into parts from 0 to 1: 0x336699 gives 51, 102 and 153, that is
    // 0.2, 0.4 and 0.6.
    m_Figura.SetColor(static_cast<float>((uColor >> 16) & 0xFF) / 255.0f,
                      static_cast<float>((uColor >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(uColor & 0xFF) / 255.0f, 0);
    // With a zero vector the figure stays where it was created.
    if (!EsCero(vPosicion))
        m_Figura.SetPosicion(vPosicion);
    // Registered only when some province lists the group and it has no place yet, so a second
    // registration is avoided.
    const uint32_t uProvincia = GetIDProvinciaQueLista();
    if (uProvincia != 0 && m_Servicios.pPosiciones != nullptr && !m_Servicios.pPosiciones->EstaColocado(this))
    {
        // Without a given position the figure's own one is registered. The service works on the
        // ground plane, so x and z are passed and the height is left out.
        const TVector3 v = EsCero(vPosicion) ? m_Figura.GetPosicion() : vPosicion;
        m_Servicios.pPosiciones->ColocarFigura(this, uProvincia, TVector2{v.x, v.z}, GetRadio());
    }
    return true;
}

// Fleets are withdrawn from the position service without asking, armies only if they are placed
// there.
void CAgrupacionMilitar::DestruirFigura()
{
    if (m_Servicios.pPosiciones != nullptr &&
        (GetTipoAgrupacion() == 1 || m_Servicios.pPosiciones->EstaColocado(this)))
        m_Servicios.pPosiciones->QuitarFigura(this);
    m_Figura.Destruir();
}

// Lets the position service pick a spot in the group's province, offering the figure's present one
// as the preference. The result goes to the service, the record and the figure together so that
// the three agree; the province itself is not changed in the record.
void CAgrupacionMilitar::ColocarEnProvincia()
{
    svcMapaGestion* pMapa = m_Servicios.pMapa;
    const uint32_t uProvincia =
        pMapa != nullptr ? pMapa->GetIDProvinciaAgrupacion(GetTipoAgrupacion(), m_uIDAgrupacion) : 0;
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->BuscarProvincia(uProvincia) : nullptr;
    const sProvPosInfo* pActual = ActProv();
    if (pProvincia == nullptr || pActual == nullptr || m_Servicios.pPosiciones == nullptr)
        return;
    const TVector3 vFigura = m_Figura.GetPosicion();
    const TVector2 vPreferido{vFigura.x, vFigura.z};
    const TVector2 v =
        m_Servicios.pPosiciones->ElegirPosicion(pProvincia->GetFilaRejilla(), &vPreferido, this);
    m_Servicios.pPosiciones->MoverFigura(this, uProvincia, v, GetRadio());
    // The y of the flat vector is the world's z; the height is set to 0.
    const TVector3 vPos{v.x, 0.0f, v.y};
    const_cast<sProvPosInfo*>(pActual)->vecPos = vPos;
    m_Figura.SetPosicion(vPos);
}

// With bSoloFigura just the figure moves; otherwise the record and, for a group already placed,
// the position service follow too. A group that is not placed is not registered here.
void CAgrupacionMilitar::SetPosicion(const TVector3& vPosicion, bool bSoloFigura)
{
    if (!bSoloFigura)
    {
        if (const sProvPosInfo* pActual = ActProv())
            const_cast<sProvPosInfo*>(pActual)->vecPos = vPosicion;
        if (m_Servicios.pPosiciones != nullptr && m_Servicios.pPosiciones->EstaColocado(this))
        {
            // The map's answer is preferred; the province in the record serves when there is no
            // map service.
            const uint32_t uProvincia =
                m_Servicios.pMapa != nullptr
                    ? m_Servicios.pMapa->GetIDProvinciaAgrupacion(GetTipoAgrupacion(), m_uIDAgrupacion)
                    : GetIDProvincia();
            m_Servicios.pPosiciones->MoverFigura(this, uProvincia, TVector2{vPosicion.x, vPosicion.z},
                                                 GetRadio());
        }
    }
    if (m_Figura.Existe())
        m_Figura.pEngine->MoverObjeto(m_Figura.uObjeto, vPosicion, 0.0f);
}

// Moves the figure over the given seconds and plays the movement sound. The record is not updated,
// so that is left to the caller.
void CAgrupacionMilitar::MoverFiguraEnTiempo(const TVector3& vPosicion, float fSegundos)
{
    if (!m_Figura.Existe())
        return;
    m_Figura.pEngine->MoverObjeto(m_Figura.uObjeto, vPosicion, fSegundos);
    m_Figura.pEngine->PlaySound(StrHandle(kSonidoMovimiento));
}

bool CAgrupacionMilitar::HaTerminadoMovimiento() const
{
    // A group without a figure counts as finished, so whoever waits for the move is not held up.
    return !m_Figura.Existe() || m_Figura.pEngine->GetDuracionMovimientoObjeto(m_Figura.uObjeto) == 0.0f;
}

// The option is an index into the table and the entry is halved: option 0 gives 1.0, option 1
// gives 0.75 and option 4 gives 0.05. An index past the end gives 0, and without an options
// service option 0 applies.
float CAgrupacionMilitar::GetDuracionMovimiento() const
{
    const uint32_t uOpcion =
        m_Servicios.pOpciones != nullptr ? m_Servicios.pOpciones->GetOpcionesJuego().m_uMovimientoFichas : 0;
    constexpr float kDuraciones[] = {2.0f, 1.5f, 1.0f, 0.5f, 0.1f};
    return uOpcion < std::size(kDuraciones) ? kDuraciones[uOpcion] / 2.0f : 0.0f;
}

void CAgrupacionMilitar::SetResaltado(bool bResaltado)
{
    // The flag mirrors the last state sent, so an unchanged request does not reach the figure.
    if (bResaltado == m_bResaltado)
        return;
    m_Figura.SetResaltado(bResaltado);
    m_bResaltado = bResaltado;
}

// Without a figure the flag stays false, so a later call can still select the group once it has
// one.
void CAgrupacionMilitar::Seleccionar()
{
    if (!m_Figura.Existe() || m_bSelect)
        return;
    // The engine plays the figure's selection animation with the marker.
    m_Figura.SetSeleccionado(true);
    m_bSelect = true;
}

void CAgrupacionMilitar::Deseleccionar()
{
    if (!m_bSelect)
        return;
    m_Figura.SetSeleccionado(false);
    m_bSelect = false;
}

void CAgrupacionMilitar::SetEscala(const TVector3& vEscala)
{
    m_Figura.SetEscala(vEscala, false);
}

void CAgrupacionMilitar::Ampliar()
{
    // Asks for one and a half times the size on each axis; RestaurarEscala asks for 1.0 again.
    m_Figura.SetEscala(TVector3{1.5f, 1.5f, 1.5f}, true);
}

void CAgrupacionMilitar::RestaurarEscala()
{
    m_Figura.SetEscala(TVector3{1.0f, 1.0f, 1.0f}, false);
}

// Hides or shows the figure and its selectable volume together, so a hidden group cannot be
// picked. If the group is hidden, showing it with 500 fades over 0.5 seconds; if it is already
// visible, the same call applies at once.
void CAgrupacionMilitar::SetVisible(bool bVisible, float fMilisegundos)
{
    // A change with a fade fades; anything else sets the figure at once.
    const bool bFundido = bVisible != m_bVisible && fMilisegundos > 0.0f;
    m_Figura.SetVisible(bVisible, bFundido ? fMilisegundos / kMsPorSegundo : 0.0f);
    // A volume of 0 means the figure has none to switch.
    if (m_Figura.Existe() && m_Figura.uVolumen != 0)
        m_Figura.pEngine->SetVolumenSeleccionable(m_Figura.uVolumen, bVisible);
    // Stored last, because the fade test above compares against the old value.
    m_bVisible = bVisible;
}
