// The ship cell: the class picture by the ship's definition and three bars cropped by what the ship has
// left.
#include "campaign_screens/cells/InfoBarcoVisorMatrizObj.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign_screens/cells/CeldasHijos.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Builds a ship's cell from its layout node: a class picture chosen by the ship's definition, and
// bars for crew, sails and hull whose width is cut to the share left. Init reads the ship's state
// once, so later damage does not show until a cell is made again. The controls are children of the
// parent, placed by SetPosition at the offsets that Init read. Release(true) kills them, while the
// destructor merely forgets them.
void LeerPunto(const CSBNode& node, const char* pszClave, const char* pszX, const char* pszY,
               int32_t (&punto)[2])
{
    const CSBNode bloque = node.GetChild(pszClave);
    punto[0] = bloque.GetChild(pszX).GetInt(0);
    punto[1] = bloque.GetChild(pszY).GetInt(0);
}

// The joined string is a temporary that lives until the end of the return expression, long enough
// for the view that the handle is built from.
StrHandle Con(const StrHandle& hBase, const char* pszSufijo)
{
    return StrHandle(std::string_view(std::string(hBase.Text()) + pszSufijo));
}

// Init calls this once for each bar right after making it, since the share is taken of the width
// the bar has at that moment. The result is cut down to whole pixels: 50 wide at 0.75 is 37.5 and
// gives 37.
void Recortar(CUIC_Bitmap* pBarra, float fFraccion)
{
    if (pBarra == nullptr)
        return;
    const auto iAncho =
        static_cast<int32_t>(std::trunc(static_cast<float>(pBarra->GetWidth()) * FraccionBarra(fFraccion)));
    pBarra->SetSize(iAncho, pBarra->GetHeight(), true);
}
} // namespace

float FraccionBarra(float fFraccion)
{
    // NaN has to be caught first: std::clamp would hand it back unchanged, and Recortar would then
    // convert it to an integer, which is undefined.
    return std::isnan(fFraccion) ? 0.0f : std::clamp(fFraccion, 0.0f, 1.0f);
}

CInfoBarcoVisorMatrizObj::~CInfoBarcoVisorMatrizObj()
{
    // Named with its class because virtual calls in a destructor do not reach a derived override.
    // An owner that wants the controls gone calls Release(true) before deleting the cell.
    CInfoBarcoVisorMatrizObj::Release(false);
}

StrHandle CInfoBarcoVisorMatrizObj::ClaveIcono(uint32_t uIDBarco) const
{
    StrHandle hClave;
    if (m_pEstado != nullptr && m_pDefBarcos != nullptr)
        hClave = m_pDefBarcos->GetTexturaBoton(m_pEstado->GetBarcoIdxDef(uIDBarco));
    // The default name serves three cases: a service is null, the definition names no texture, or
    // its name has no "_IMG_NORMAL" style. The default itself is not looked up here.
    if (hClave.Text()[0] == '\0' || !EstiloSiExiste(Con(hClave, "_IMG_NORMAL")))
        hClave = StrHandle("DEFAULT_BARCO");
    return hClave;
}

// Does not report failure: it returns true even for an unknown ship or missing controls, and the
// setters skip the null ones.
bool CInfoBarcoVisorMatrizObj::Init(CUIC* pParent, const CSBNode& node, uint32_t uIDBarco)
{
    const TBarco* pBarco = m_pEstado != nullptr ? m_pEstado->GetBarco(uIDBarco) : nullptr;
    if (pBarco != nullptr)
        m_hTip = pBarco->hNombre;
    m_pImagenBarco = CrearBitmapDeEstilo(pParent, Con(ClaveIcono(uIDBarco), "_IMG_NORMAL"));
    LeerPunto(node, "ICONO", "X", "Y", m_ImagenBarcoDesp);
    int32_t tama[2] = {0, 0};
    LeerPunto(node, "TAM_TOTAL", "W", "H", tama);
    // Negative sizes become 0 before the cast; otherwise -5 would turn into a width of 4294967291.
    m_TamaTotal[0] = static_cast<uint32_t>(std::max(0, tama[0]));
    m_TamaTotal[1] = static_cast<uint32_t>(std::max(0, tama[1]));
    m_pBarraPersonas = CrearBitmapCelda(pParent, node, "BARRA_PERSONAS");
    m_pBarraVelas = CrearBitmapCelda(pParent, node, "BARRA_VELAS");
    m_pBarraCasco = CrearBitmapCelda(pParent, node, "BARRA_CASCO");
    LeerPunto(node, "DESP_BARRA_PERSONAS", "X", "Y", m_barraPersonasDesp);
    LeerPunto(node, "DESP_BARRA_VELAS", "X", "Y", m_barraVelasDesp);
    LeerPunto(node, "DESP_BARRA_CASCO", "X", "Y", m_barraCascoDesp);
    // A ship the state does not hold shows full bars.
    Recortar(m_pBarraPersonas, pBarco != nullptr ? pBarco->fTripulacion : 1.0f);
    Recortar(m_pBarraVelas, pBarco != nullptr ? pBarco->fVelamen : 1.0f);
    Recortar(m_pBarraCasco, pBarco != nullptr ? pBarco->fCasco : 1.0f);
    m_bInit = true;
    return true;
}

void CInfoBarcoVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    const std::pair<CUIC_Bitmap*, const int32_t*> partes[] = {{m_pImagenBarco, m_ImagenBarcoDesp},
                                                              {m_pBarraPersonas, m_barraPersonasDesp},
                                                              {m_pBarraVelas, m_barraVelasDesp},
                                                              {m_pBarraCasco, m_barraCascoDesp}};
    for (const auto& [pControl, desp] : partes)
        if (pControl != nullptr)
            pControl->SetPosition(iX + desp[0], iY + desp[1]);
}

void CInfoBarcoVisorMatrizObj::SetPriority(uint8_t uPriority)
{
    for (CUIC_Bitmap* pControl : {m_pImagenBarco, m_pBarraPersonas, m_pBarraVelas, m_pBarraCasco})
        if (pControl != nullptr)
            pControl->SetPriority(uPriority);
}

void CInfoBarcoVisorMatrizObj::SetVisible(bool bVisible)
{
    for (CUIC_Bitmap* pControl : {m_pImagenBarco, m_pBarraPersonas, m_pBarraVelas, m_pBarraCasco})
        if (pControl != nullptr)
            pControl->SetActive(bVisible);
}

void CInfoBarcoVisorMatrizObj::SetLayer(int32_t iLayer)
{
    for (CUIC_Bitmap* pControl : {m_pImagenBarco, m_pBarraPersonas, m_pBarraVelas, m_pBarraCasco})
        if (pControl != nullptr)
            pControl->SetLayer(iLayer);
}

void CInfoBarcoVisorMatrizObj::Release(bool bKill)
{
    // The controls must be killed before the pointers are cleared, as DestroyControls reads those
    // same members.
    if (bKill)
        DestroyControls();
    m_pImagenBarco = m_pBarraPersonas = m_pBarraVelas = m_pBarraCasco = nullptr;
    m_bInit = false;
}

void CInfoBarcoVisorMatrizObj::DestroyControls()
{
    MatarHijo(m_pImagenBarco);
    MatarHijo(m_pBarraPersonas);
    MatarHijo(m_pBarraVelas);
    MatarHijo(m_pBarraCasco);
}
