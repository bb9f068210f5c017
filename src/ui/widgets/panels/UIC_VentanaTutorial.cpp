// The tutorial window: its parts, built from the window's block, and how they follow the window.
#include "ui/widgets/panels/UIC_VentanaTutorial.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/UIC_WrapText.h"

namespace
{
/// A part of the window from its block; null when the block is missing or the part fails to start.
template <class T>
T* MakePart(CUIC_VentanaTutorial& window, const CSBNode& params, const char* key, const char* factoryKey,
            uint32_t uId)
{
    const CSBNode node = params.GetChild(key);
    if (node.IsEmpty())
        return nullptr;
    T* pPart = CreateChildControl<T>(factoryKey, &window);
    if (pPart == nullptr)
        return nullptr;
    // The identifier is set before Start, so it is already in place while the part reads its
    // block.
    pPart->m_uFliID = uId;
    if (!pPart->Start(node))
    {
        // The part was created under the window, so a failed one is killed here. The null result
        // makes every later use skip it.
        pPart->Kill();
        return nullptr;
    }
    return pPart;
}
} // namespace

CUIC_VentanaTutorial::CUIC_VentanaTutorial(CProc* pParent) : CUIC(pParent) {}

CUIC_VentanaTutorial::~CUIC_VentanaTutorial()
{
    CUIC_VentanaTutorial::Stop();
}

// Missing parts are skipped here, so the callers can pass a function without testing for null. The
// array upcasts the different part types to CUIC, which limits the function to the common
// interface.
template <class F> void CUIC_VentanaTutorial::ForEachPart(F f) const
{
    CUIC* const parts[] = {m_pFondo, m_pTitulo, m_pTexto, m_pTextoCorto, m_pBoton};
    for (CUIC* pPart : parts)
        if (pPart != nullptr)
            f(*pPart);
}

bool CUIC_VentanaTutorial::Start(const CSBNode& params)
{
    if (params.IsEmpty() || !CUIC::Start(params))
        return false;
    m_pFondo = MakePart<CUIC_Bitmap>(*this, params, "FONDO", "UIC_BITMAP", FourCC("BMPF"));
    m_pTitulo = MakePart<CUIC_WrapText>(*this, params, "TITULO", "UIC_WRAPTEXT", FourCC("TXTT"));
    m_pTexto = MakePart<CUIC_WrapText>(*this, params, "TEXTO", "UIC_WRAPTEXT", FourCC("TXTI"));
    m_pTextoCorto = MakePart<CUIC_WrapText>(*this, params, "TEXTO_CORTO", "UIC_WRAPTEXT", FourCC("TXTC"));
    m_pBoton = MakePart<CUIC_BotonTexto>(*this, params, "BOTON", "UIC_BOTONTEXTO", FourCC("BTNO"));
    ForEachPart([](CUIC& part) { part.SetActive(false); });
    if (m_pFondo != nullptr && m_pBoton != nullptr)
    {
        // The button is drawn one step above the background.
        const IGrxSprite2D* pSprite = m_pFondo->GetSprite();
        // A background without a sprite counts as priority 0, which gives the button 1; a sprite
        // at 20 gives it 21.
        m_pBoton->SetPriority((pSprite != nullptr ? pSprite->GetPriority() : 0) + 1);
    }
    // The parts stand where their own blocks put them, and that counts as window position (0, 0).
    // The first SetPosition(300, 200) therefore shifts each part by the full 300 and 200.
    m_posVentana[0] = 0;
    m_posVentana[1] = 0;
    return m_bInit;
}

void CUIC_VentanaTutorial::Stop()
{
    if (m_bInit)
    {
        m_pFondo = nullptr;
        m_pTitulo = nullptr;
        m_pTexto = nullptr;
        m_pTextoCorto = nullptr;
        m_pBoton = nullptr;
        if (CVentanaTutorialService* pService = m_Service.Get())
            pService->Forget(this);
    }
    CUIC::Stop();
}

void CUIC_VentanaTutorial::Resume()
{
    CUIC::Resume();
    ForEachPart([](CUIC& part) { part.Resume(); });
}

void CUIC_VentanaTutorial::Suspend()
{
    CUIC::Suspend();
    ForEachPart([](CUIC& part) { part.Suspend(); });
}

void CUIC_VentanaTutorial::SetActive(bool bActive)
{
    ForEachPart([bActive](CUIC& part) { part.SetActive(bActive); });
    CUIC::SetActive(bActive);
}

void CUIC_VentanaTutorial::SetLayer(int32_t iLayer)
{
    ForEachPart([iLayer](CUIC& part) { part.SetLayer(iLayer); });
}

void CUIC_VentanaTutorial::SetPosition(int32_t iX, int32_t iY)
{
    // Parts keep their places relative to one another because only the difference is applied. With
    // the window at (100, 50), a move to (130, 40) gives +30 and -10, so a part at (110, 60) goes
    // to (140, 50). The new position must be stored afterwards, or the next move would start from
    // a stale origin.
    const int32_t iDX = iX - m_posVentana[0];
    const int32_t iDY = iY - m_posVentana[1];
    ForEachPart([iDX, iDY](CUIC& part) { part.SetPosition(part.GetX() + iDX, part.GetY() + iDY); });
    m_posVentana[0] = iX;
    m_posVentana[1] = iY;
}

void CUIC_VentanaTutorial::OnChildMessage(sUIMsg& msg)
{
    SendMessage(msg);
}

bool CUIC_VentanaTutorial::Show(int32_t iX, int32_t iY, const StrHandle& hTitle, const StrHandle& hText,
                                const StrHandle& hShortText, bool bShowButton)
{
    if (m_pTitulo != nullptr)
        m_pTitulo->SetText(hTitle);
    if (m_pTexto != nullptr)
        m_pTexto->SetText(hText);
    if (m_pTextoCorto != nullptr)
        m_pTextoCorto->SetText(hShortText);
    SetActive(true);
    // SetActive(true) has just turned on all the parts, the button included, so hiding it has to
    // come after that call.
    if (!bShowButton && m_pBoton != nullptr)
        m_pBoton->SetActive(false);
    // The position is absolute: showing the window again at the same place gives a difference of 0
    // and moves nothing.
    SetPosition(iX, iY);
    return true;
}

#include "platform/Safeguards.h"
