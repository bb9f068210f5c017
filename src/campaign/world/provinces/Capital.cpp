// CCapital: a capital's figure, its place in the grid and its standing among the great powers' capitals.
#include "campaign/world/provinces/Capital.h"

#include "app/plugins/Plugins.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

#include <cstring>

namespace
{
// Puts a capital's city model on the campaign map and answers which definition it follows and who
// holds it. The constructors copy the linked services into m_Servicios. Init then stores the
// capital's id, through which the queries and CrearFigura look up the record and province afresh.
// CrearFigura builds the figure from the definition and enters it in the placement grid;
// DestruirFigura undoes both and is reached through Stop, which acts only while m_bInit is set.
constexpr uint32_t kTipoObjetoEdificio = 25;
constexpr uint32_t kVarianteCapital = 1;
// CEdificio passes the same object type 25, but its VolumenDeTipo returns 5 to 9, so 4 does not
// clash with a building's value.
constexpr uint32_t kVolumenCapital = 4;
} // namespace

CCapital::CCapital() : CProc(SFueraDelArbol{})
{
    TomarServicios();
}

CCapital::CCapital(CProc* pParent) : CProc(pParent)
{
    TomarServicios();
}

void CCapital::TomarServicios()
{
    // Outside a tree the object draws nothing, as the services it would draw with are not there either.
    m_Servicios.pEngine = EnArbol() ? Plugins().pCampaignEngine : nullptr;
    m_Servicios.pConverter = m_Converter.Get();
    m_Servicios.pDefCapitales = m_DefCapitales.Get();
    m_Servicios.pEstado = m_Estado.Get();
    m_Servicios.pPosiciones = m_Posiciones.Get();
}

CCapital::~CCapital()
{
    // Must run before the members go, as DestruirFigura still uses m_Servicios and m_Figura.
    CCapital::Stop();
}

std::vector<const void*> CCapital::GetServiciosEnlazados() const
{
    std::vector<const void*> servicios;
    AppendLinkedServices(servicios, m_Converter, m_DefCapitales, m_Estado, m_RayPicker, m_Posiciones);
    return servicios;
}

uint32_t CCapital::GetIdxIDDef() const
{
    const sCapital* pCapital = m_Servicios.pEstado != nullptr
                                   ? m_Servicios.pEstado->GetDatosMapa().GetCapital(m_uIDCapital)
                                   : nullptr;
    return pCapital != nullptr ? pCapital->uIdxIDDefThis : 0;
}

uint32_t CCapital::GetIDJugador() const
{
    // The owner is read through the province each time, so nothing here needs updating when the
    // province changes hands.
    const sProvincia* pProvincia =
        m_Servicios.pEstado != nullptr
            ? m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeCapital(m_uIDCapital)
            : nullptr;
    const SJugador* pJugador =
        pProvincia != nullptr ? m_Servicios.pEstado->GetJugadorDeProvincia(pProvincia->uIDThis) : nullptr;
    return pJugador != nullptr ? pJugador->uIDJugador : 0;
}

bool CCapital::Init(uint32_t uIDCapital)
{
    m_uIDCapital = uIDCapital;
    // The id is stored first because CrearFigura finds the definition by it. The tests run left to
    // right, and CrearFigura uses pDefCapitales and pEstado unchecked, so it has to come last.
    const bool bOk = m_Servicios.pEstado != nullptr && m_Servicios.pDefCapitales != nullptr &&
                     m_Servicios.pEstado->GetDatosMapa().GetCapital(uIDCapital) != nullptr && CrearFigura();
    if (!bOk)
    {
        // Stop skips an object that is not initialised, so the flag is raised first to make it
        // clear what CrearFigura may have left.
        m_bInit = true;
        Stop();
        return false;
    }
    m_bVisible = true;
    m_bInit = true;
    return true;
}

void CCapital::Stop()
{
    if (m_bInit)
        DestruirFigura();
    m_bInit = false;
}

bool CCapital::EsCapitalPrincipal() const
{
    static const char* const kPrincipales[] = {"LONDRES", "PARIS", "VIENA", "BERLIN", "SANPETESBURGO"};
    if (m_Servicios.pConverter == nullptr)
        return false;
    const StrHandle& hClave = m_Servicios.pConverter->GetIDFromIdx(GetIdxIDDef(), DEFCTX_CAPITALES);
    if (!hClave)
        return false;
    for (const char* pNombre : kPrincipales)
        if (std::strcmp(hClave.Text(), pNombre) == 0)
            return true;
    return false;
}

bool CCapital::CrearFigura()
{
    const sDefCapital* pDef = m_Servicios.pDefCapitales->GetDef(GetIdxIDDef());
    if (pDef == nullptr)
        return false;
    // A definition without a model is no failure: Init succeeds with neither a figure nor a place
    // in the grid.
    if (!pDef->hGRXModel)
        return true;
    if (!m_Figura.Crear(m_Servicios.pEngine, kTipoObjetoEdificio, pDef->hGRXModel, StrHandle(), StrHandle(),
                        kVarianteCapital, kVolumenCapital, m_uIDCapital))
        return false;
    const TVector3 pos{pDef->grxModelProvPos[0], pDef->grxModelProvPos[1], pDef->grxModelProvPos[2]};
    m_Figura.SetPosicion(pos);
    const sProvincia* pProvincia = m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeCapital(m_uIDCapital);
    // The grid takes the ground plane only, x and z; the height stays with the figure.
    if (m_Servicios.pPosiciones != nullptr && pProvincia != nullptr)
        m_Servicios.pPosiciones->ColocarFigura(this, pProvincia->uIDThis, TVector2{pos.x, pos.z}, kRadio);
    return true;
}

void CCapital::DestruirFigura()
{
    if (m_Servicios.pPosiciones != nullptr)
        m_Servicios.pPosiciones->QuitarFigura(this);
    m_Figura.Destruir();
}
