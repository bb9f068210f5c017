// The building cell: the plain cell's pictures and a percentage bar that follows them.
#include "campaign_screens/cells/IconEdificioObj.h"

#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

// Adds a percentage bar to the plain picture cell and passes position, priority, visibility and
// layer on to both. The bar is a child of the owner and the cell merely points to it, so it is
// killed through Release or ReleaseBarraEImagenes with bKill set, never by the destructor. Until
// Init has made the bar, and again after a release, the pointer is null and the setters act on the
// pictures alone.
CIconEdificioObj::~CIconEdificioObj()
{
    m_pBarraPorcentaje = nullptr;
}

bool CIconEdificioObj::Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
                            const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
                            const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
                            const CUIC_Bitmap::sUICBitmapInitParams* pVacio,
                            const CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams* pBarra,
                            const StrHandle* pTip)
{
    if (!CIconVisorMatrizObj::Init(pOwner, pNormal, pSelect, pPulsada, pVacio, pTip))
        return false;
    if (pBarra == nullptr || pOwner == nullptr)
        return false;
    // The place given in the parameters is kept as an offset: SetPosition adds it to the cell's
    // corner at every move.
    m_posBarraPorcentaje[0] = pBarra->iXPos;
    m_posBarraPorcentaje[1] = pBarra->iYPos;
    m_pBarraPorcentaje = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", pOwner, *pBarra, pOwner->m_uFliID);
    return m_pBarraPorcentaje != nullptr;
}

void CIconEdificioObj::SetPorcentaje(float fFraccion)
{
    if (m_pBarraPorcentaje == nullptr)
        return;
    // With a maximum of 25, a fraction of 0.5 gives 12.5 and so a value of 13.
    const double dValor = std::round(static_cast<double>(fFraccion) *
                                     static_cast<double>(m_pBarraPorcentaje->GetMaxValue()));
    // Anything below 0 or not a number is an empty bar; above the maximum the bar clamps.
    const double dLimite = static_cast<double>(UINT32_MAX);
    // The limit comes before the cast because converting a double beyond the range of uint32_t is
    // undefined. NaN ends at 0 because its comparison with 0.0 is false.
    m_pBarraPorcentaje->SetValue(dValor > 0.0 ? static_cast<uint32_t>(std::min(dValor, dLimite)) : 0u);
}

void CIconEdificioObj::SetShowBar(bool bShow)
{
    m_bShowBar = bShow;
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetActive(bShow);
}

void CIconEdificioObj::ReleaseBarraEImagenes(bool bKill)
{
    if (bKill && m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->Kill();
    m_pBarraPorcentaje = nullptr;
    ReleaseImages(bKill);
}

void CIconEdificioObj::SetPosition(int32_t iX, int32_t iY)
{
    CIconVisorMatrizObj::SetPosition(iX, iY);
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPosition(iX + m_posBarraPorcentaje[0], iY + m_posBarraPorcentaje[1]);
}

void CIconEdificioObj::SetPriority(uint8_t uPriority)
{
    CIconVisorMatrizObj::SetPriority(uPriority);
    // The sum is made as an int, so 255 becomes 256 and is cut back to 255; in uint8_t it would
    // wrap to 0.
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPriority(std::min<int32_t>(uPriority + 1, UINT8_MAX));
}

void CIconEdificioObj::SetVisible(bool bVisible)
{
    CIconVisorMatrizObj::SetVisible(bVisible);
    // While m_bShowBar is false, which is how it starts, showing the cell does not switch the bar
    // on.
    if (m_bShowBar && m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetActive(bVisible);
}

void CIconEdificioObj::SetLayer(int32_t iLayer)
{
    CIconVisorMatrizObj::SetLayer(iLayer);
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetLayer(iLayer);
}

void CIconEdificioObj::Release(bool bKill)
{
    CIconVisorMatrizObj::Release(bKill);
    if (bKill && m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->Kill();
    // Forgotten in both cases, so a second release cannot kill the bar twice.
    m_pBarraPorcentaje = nullptr;
}
