// The wrapped-text icon cell: the text of the state shown follows the state and the cell's visibility.
#include "campaign_screens/cells/WrapTextIconVisorMatrizObj.h"

#include "core/procs/ObjectFactory.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Adds up to four wrapped texts, one per state, to the picture cell it derives from. InitTextos
// builds them through CrearTexto and ends in the state that shows nothing, so a caller has to set
// a state before a text appears. State, visibility, position and layer changes go to the texts and
// also to the base class, which handles the pictures. The texts are controls created under the
// parent control, so this cell kills them only when told to and otherwise just drops its pointers.
CUIC_WrapText* CrearTexto(CUIC* pParent, const CUIC_WrapText::sUICWrapTextInitParams& params)
{
    CProc* pProc = CObjectFactory::Create("UIC_WRAPTEXT", pParent);
    auto* pTexto = dynamic_cast<CUIC_WrapText*>(pProc);
    if (pTexto == nullptr)
    {
        // The factory may return a process of another type; it is killed here because nobody else
        // holds it.
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    pTexto->m_uFliID = pParent->m_uFliID;
    pTexto->SetReceiverControl(pParent);
    if (!pTexto->Init(params))
    {
        pTexto->Kill();
        return nullptr;
    }
    return pTexto;
}
} // namespace

CWrapTextIconVisorMatrizObj::~CWrapTextIconVisorMatrizObj()
{
    OlvidarTextos(false);
}

bool CWrapTextIconVisorMatrizObj::InitTextos(CUIC* pParent, const sTextParams* pNormal,
                                             const sTextParams* pSeleccionado, const sTextParams* pPulsado,
                                             const sTextParams* pVacio)
{
    if (pParent == nullptr)
        return false;
    // The states' order: normal 0, selected 1, pressed 2, empty 3.
    const sTextParams* const params[4] = {pNormal, pSeleccionado, pPulsado, pVacio};
    // A missing normal text fails the whole call, yet the loop still runs; what it makes is killed
    // below.
    bool bOk = pNormal != nullptr;
    for (uint32_t u = 0; u < 4; ++u)
        if (params[u] != nullptr)
        {
            m_apTextos[u] = CrearTexto(pParent, *params[u]);
            // A failure does not stop the loop: the remaining texts are still tried, and the
            // cleanup then covers all four slots.
            bOk = bOk && m_apTextos[u] != nullptr;
        }
    m_bInitd = bOk;
    if (!bOk)
    {
        OlvidarTextos(true);
        // The base's pictures go as well, so a failed cell is left with neither texts nor
        // pictures.
        CIconVisorMatrizObj::Release(true);
        return false;
    }
    SetState(STATE_NONE);
    return true;
}

void CWrapTextIconVisorMatrizObj::SetState(uint32_t uState)
{
    // STATE_NONE matches no index from 0 to 3, so it hides all four texts. A higher value leaves
    // the texts as they are and goes to the base only.
    if (uState <= STATE_NONE)
        for (uint32_t u = 0; u < 4; ++u)
            if (m_apTextos[u] != nullptr)
                m_apTextos[u]->SetActive(u == uState && m_bShow);
    CIconVisorMatrizObj::SetState(uState);
}

void CWrapTextIconVisorMatrizObj::SetVisible(bool bVisible)
{
    // Only the current state's text follows the visibility; the others stay as SetState left them.
    // In STATE_NONE GetTexto gives null and no text is touched.
    if (CUIC_WrapText* pTexto = GetTexto(m_State))
        pTexto->SetActive(bVisible);
    CIconVisorMatrizObj::SetVisible(bVisible);
}

void CWrapTextIconVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    for (CUIC_WrapText* pTexto : m_apTextos)
        if (pTexto != nullptr)
            pTexto->SetPosition(iX, iY);
    CIconVisorMatrizObj::SetPosition(iX, iY);
}

void CWrapTextIconVisorMatrizObj::SetLayer(int32_t iLayer)
{
    CIconVisorMatrizObj::SetLayer(iLayer);
    for (CUIC_WrapText* pTexto : m_apTextos)
        if (pTexto != nullptr)
            pTexto->SetLayer(iLayer);
}

void CWrapTextIconVisorMatrizObj::Extension(uint32_t uState, int32_t& iMinX, int32_t& iMinY, int32_t& iMaxX,
                                            int32_t& iMaxY) const
{
    // An absent picture or text counts as a box of size 0 at (0, 0).
    const CUIC_Bitmap* pImagen = GetImage(uState);
    const CUIC_WrapText* pTexto = GetTexto(uState);
    const int32_t aX[2] = {pImagen != nullptr ? pImagen->GetX() : 0, pTexto != nullptr ? pTexto->GetX() : 0};
    const int32_t aY[2] = {pImagen != nullptr ? pImagen->GetY() : 0, pTexto != nullptr ? pTexto->GetY() : 0};
    const int32_t aW[2] = {pImagen != nullptr ? pImagen->GetWidth() : 0,
                           pTexto != nullptr ? pTexto->GetWidth() : 0};
    const int32_t aH[2] = {pImagen != nullptr ? pImagen->GetHeight() : 0,
                           pTexto != nullptr ? pTexto->GetHeight() : 0};
    // With a picture at x 10, width 32, and a text at x 14, width 40, the box runs from 10 to 54,
    // so GetWidth returns 44.
    iMinX = std::min(aX[0], aX[1]);
    iMinY = std::min(aY[0], aY[1]);
    iMaxX = std::max(aX[0] + aW[0], aX[1] + aW[1]);
    iMaxY = std::max(aY[0] + aH[0], aY[1] + aH[1]);
}

uint32_t CWrapTextIconVisorMatrizObj::GetWidth() const
{
    int32_t iMinX = 0, iMinY = 0, iMaxX = 0, iMaxY = 0;
    // Measures the normal state whatever the current one is, so the cell's size does not change on
    // hover or click.
    Extension(STATE_NORMAL, iMinX, iMinY, iMaxX, iMaxY);
    // The floor at 0 keeps a negative extent from wrapping to a huge unsigned value.
    return static_cast<uint32_t>(std::max(0, iMaxX - iMinX));
}

uint32_t CWrapTextIconVisorMatrizObj::GetHeight() const
{
    int32_t iMinX = 0, iMinY = 0, iMaxX = 0, iMaxY = 0;
    Extension(STATE_NORMAL, iMinX, iMinY, iMaxX, iMaxY);
    return static_cast<uint32_t>(std::max(0, iMaxY - iMinY));
}

void CWrapTextIconVisorMatrizObj::Release(bool bKill)
{
    // A second call, or one on a cell whose InitTextos did not succeed, does nothing.
    if (!m_bInitd)
        return;
    OlvidarTextos(bKill);
    ReleaseImages(bKill);
    m_bInitd = false;
}

void CWrapTextIconVisorMatrizObj::OlvidarTextos(bool bKill)
{
    // The reference to the pointer lets the loop null the array slots themselves, so GetTexto
    // gives null afterwards.
    for (CUIC_WrapText*& pTexto : m_apTextos)
    {
        if (bKill && pTexto != nullptr)
            pTexto->Kill();
        pTexto = nullptr;
    }
}
