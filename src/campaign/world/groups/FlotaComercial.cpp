// CFlotaComercial: a merchant ship's figure, where it stands and where it returns to.
#include "campaign/world/groups/FlotaComercial.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

namespace
{
// Ties one merchant ship's record to a figure on the map and to a place in the placement grid.
// Init must come first: it stores the ship's identifier, through which the record is found again
// on later calls, then builds the figure, places it and leaves it hidden. Moves write to both
// figure and record, and a separate return position decides where RestaurarPosicion brings them
// back to. Stop undoes the figure and the grid place, once for each successful Init.
constexpr uint32_t kTipoObjetoFlotaComercial = 23;
constexpr uint32_t kVolumenFlota = 3;
} // namespace

CFlotaComercial::CFlotaComercial() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CFlotaComercial::CFlotaComercial(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

// Runs once, from the constructors. A null engine does not make Init fail, since
// SFiguraMapa::Crear then succeeds without a figure.
void CFlotaComercial::TomarServicios()
{
    // Outside a tree the object draws nothing, as the services it would draw with are not there either.
    m_Servicios.pEngine = EnArbol() ? Plugins().pCampaignEngine : nullptr;
    m_Servicios.pEstado = m_Estado.Get();
    m_Servicios.pDefBarcos = m_DefBarcos.Get();
    m_Servicios.pMapa = m_Mapa.Get();
    m_Servicios.pPosiciones = m_Posiciones.Get();
}

CFlotaComercial::~CFlotaComercial()
{
    // The destructor may follow an earlier Stop: m_bInit is then false and nothing is released
    // twice.
    CFlotaComercial::Stop();
}

std::vector<const void*> CFlotaComercial::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_Estado, m_DefBarcos, m_Mapa, m_Posiciones);
    return servicios;
}

TBarcoComercial* CFlotaComercial::Record() const
{
    return m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarcoComercial(m_uIDBarco) : nullptr;
}

bool CFlotaComercial::Init(uint32_t uIDBarco)
{
    // Set before Record() is called, which searches by it; a failed Init puts it back to 0.
    m_uIDBarco = uIDBarco;
    const TBarcoComercial* pBarco = Record();
    const sDefBarco* pDef = pBarco != nullptr && m_Servicios.pDefBarcos != nullptr
                                ? m_Servicios.pDefBarcos->GetDef(pBarco->uIdxIDDef)
                                : nullptr;
    // A definition can only have been found through a record and a state, so both are used below
    // without further tests. On failure m_bInit is not set here and the grid has not been touched.
    if (pDef == nullptr ||
        !m_Figura.Crear(m_Servicios.pEngine, kTipoObjetoFlotaComercial, pDef->hGRXModelMapaGestFile,
                        pDef->hPathTexturas, StrHandle(), 0, kVolumenFlota, uIDBarco))
    {
        m_uIDBarco = 0;
        return false;
    }
    m_Figura.SetPosicion(pBarco->prov.vecPos);
    const sProvincia* pMar =
        m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeElementoComercialMaritimo(uIDBarco);
    // The grid works on the map plane, so it takes x and z and leaves the height out. Without a
    // sea that lists the ship, the figure exists but takes no place.
    if (m_Servicios.pPosiciones != nullptr && pMar != nullptr)
        m_Servicios.pPosiciones->ColocarFigura(
            this, pMar->uIDThis, TVector2{pBarco->prov.vecPos.x, pBarco->prov.vecPos.z}, GetRadio());
    m_posOriginal = pBarco->prov.vecPos;
    m_bInit = true;
    // Hidden and not selectable until SetVisible is called with true.
    SetVisible(false);
    return true;
}

void CFlotaComercial::Stop()
{
    if (m_bInit)
        DestruirFigura();
    m_bInit = false;
}

void CFlotaComercial::DestruirFigura()
{
    // The grid was given this object's own pointer, so the entry has to go before the object does.
    if (m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->QuitarFigura(this);
    m_Figura.Destruir();
}

void CFlotaComercial::SetVisible(bool bVisible)
{
    m_Figura.SetVisibleYSeleccionable(bVisible);
}

bool CFlotaComercial::SetResaltado(bool bResaltado)
{
    if (!m_Figura.Existe())
        return false;
    m_Figura.SetResaltado(bResaltado);
    return true;
}

void CFlotaComercial::RestaurarEscala()
{
    m_Figura.SetEscala(TVector3{1.0f, 1.0f, 1.0f}, false);
}

TVector3 CFlotaComercial::GetPosicionFigura() const
{
    return m_Figura.GetPosicion();
}

// Leaves m_posOriginal alone, which is what lets RestaurarPosicion undo the move.
void CFlotaComercial::SetPosicion(const TVector3& pos)
{
    m_Figura.SetPosicion(pos);
    if (TBarcoComercial* pBarco = Record())
        pBarco->prov.vecPos = pos;
}

// Unlike SetPosicion, this also moves the return position, so a later RestaurarPosicion stays in
// the new province.
void CFlotaComercial::MoverAProvincia(uint32_t uIDProvincia, const TVector3& pos)
{
    m_posOriginal = pos;
    m_Figura.SetPosicion(pos);
    // Replaces the whole entry, province and position together, where SetPosicion changes only the
    // position.
    if (TBarcoComercial* pBarco = Record())
        pBarco->prov = sProvPosInfo(uIDProvincia, pos);
    if (CProvincia* pProvincia =
            m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->BuscarProvincia(uIDProvincia) : nullptr)
        pProvincia->AddBarcoComercial(m_uIDBarco);
}

void CFlotaComercial::RestaurarPosicion()
{
    SetPosicion(m_posOriginal);
}

uint32_t CFlotaComercial::GetIDJugador() const
{
    const TBarcoComercial* pBarco = Record();
    return pBarco != nullptr ? pBarco->uIDJugador : 0;
}

uint32_t CFlotaComercial::GetIndiceTipo() const
{
    const TBarcoComercial* pBarco = Record();
    // The range is checked before the subtraction below: type 4 gives 0 and 6 gives 2, while types
    // 3 and 7 both give 3.
    if (pBarco == nullptr || pBarco->tipo < 4 || pBarco->tipo > 6)
        return 3;
    return static_cast<uint32_t>(pBarco->tipo - 4);
}

// Goes from the ship's sea and owner to a port, and from that port to its definition index. When
// the owner holds no port on that sea, the map service falls back on the first one there.
uint32_t CFlotaComercial::GetIdxIDDefPuerto() const
{
    const TBarcoComercial* pBarco = Record();
    if (pBarco == nullptr || m_Servicios.pMapa == nullptr || m_Servicios.pEstado == nullptr)
        return 0;
    // A sea can wash several ports, and the ship was built at one of its player's.
    const uint32_t uIDPuerto =
        m_Servicios.pMapa->GetIDPuertoDeProvinciaMaritima(pBarco->prov.uIDProvincia, pBarco->uIDJugador);
    return uIDPuerto != 0 ? m_Servicios.pEstado->GetDatosMapa().GetIdxDefPuerto(uIDPuerto) : 0;
}
