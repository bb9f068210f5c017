// The cursor information window base and the health window.
#include "battle/hud/windows/UIC_VentanaInfoCursorBatalla.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
// Colours are packed as alpha, red, green and blue from the top byte down. ShowModifier uses the
// first for values of zero or less and the second for positive ones.
constexpr uint32_t kRojo = 0xFFFF0000u;
constexpr uint32_t kAzul = 0xFF0014F0u;
constexpr int32_t kPrioridadBotonTropa = 20;

StrHandle Text(const std::string& text)
{
    return StrHandle(text.c_str());
}

/// The text a text control shows now, in its narrow form.
std::string Shown(const CUIC_Text& text)
{
    const StrHandle& hText = text.GetTextInfo().hText;
    return hText ? hText.Text() : "";
}

// Accepts null, so Resume and Suspend can pass optional parts without testing them.
void SetRunningCursor(CUIC* pControl, bool bRunning)
{
    if (pControl == nullptr)
        return;
    if (bRunning)
        pControl->Resume();
    else
        pControl->Suspend();
}

// Reads a count or a distance that may not be negative. A configured -5 becomes 0 instead of
// wrapping round to a huge unsigned number.
uint32_t Natural(const CSBNode& node, const char* pszKey)
{
    return static_cast<uint32_t>(std::max(node.GetChild(pszKey).GetInt(0), 0));
}
} // namespace

// Returns a started text or null. A child that was created but could not start is killed here, so
// on null the caller has nothing to clean up.
CUIC_Text* CreateWindowText(CUIC* pWindow, const CSBNode& block)
{
    auto* pText = CreateChildControl<CUIC_Text>("UIC_TEXT", pWindow);
    if (pText == nullptr)
        return nullptr;
    if (block.IsEmpty() || !pText->Start(block))
    {
        pText->Kill();
        return nullptr;
    }
    return pText;
}

// ---------------------------------------------------------------------------------------------------------
// The base.

CUIC_VentanaInfoCursorBatalla::CUIC_VentanaInfoCursorBatalla(CProc* pParent) : CUIC(pParent) {}

CUIC_VentanaInfoCursorBatalla::~CUIC_VentanaInfoCursorBatalla()
{
    m_BotonTropa = nullptr;
}

// Builds the window's parts from its block. The background and the title are required and their
// absence fails the start; the tiny title and the troop data are optional and leave null pointers,
// which the other methods test for.
bool CUIC_VentanaInfoCursorBatalla::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
    {
        Stop();
        return false;
    }
    const CSBNode info = params.GetChild("INFO_VENTANA");
    if (!info.IsEmpty())
    {
        m_ValoresEspaciado.uDXMargen = Natural(info, "DXMARGEN");
        m_ValoresEspaciado.uDYMargen = Natural(info, "DYMARGEN");
        m_ValoresEspaciado.uDYLineSize = Natural(info, "DYLINE_SIZE");
        m_ValoresEspaciado.uDXDescInfoSpace = Natural(info, "DXDESC_INFO_SPACE");
        m_StartPosX = info.GetChild("STARTPOSX").GetInt(0);
        m_StartPosY = info.GetChild("STARTPOSY").GetInt(0);
        m_FinalPosX = info.GetChild("FINALPOSX").GetInt(0);
        m_FinalPosY = info.GetChild("FINALPOSY").GetInt(0);
        const StrHandle hFormat = info.GetChild("TITLEFORMAT").GetChild("TEXT").GetValueHandle();
        m_TitleFormat = hFormat ? GetLocalizedText(hFormat) : StrHandle();
    }

    const auto fail = [this]
    {
        // The children must be killed before Stop, because Stop sets the pointers to them to null
        // and nothing could reach them here afterwards.
        KillBaseChildren();
        Stop();
        return false;
    };

    // The background takes the drawing priority of the window's own block.
    CUIC_Bitmap::sUICBitmapInitParams fondo;
    const CSBNode fondoNode = params.GetChild("FONDO");
    if (fondoNode.IsEmpty() || !ReadBitmapParams(fondoNode, fondo))
        return fail();
    // The priority is stored in one byte, so it is clamped first: 300 becomes 255 rather than
    // wrapping to 44.
    fondo.priority = static_cast<uint8_t>(std::clamp(params.GetChild("PRIORITY").GetInt(0), 0, 255));
    // Every part starts hidden: the window shows only when the controller slides it in.
    fondo.bIsActive = false;
    m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (m_pFondo == nullptr || !m_pFondo->Init(fondo))
        return fail();

    const CSBNode titulo = params.GetChild("TITULO");
    if (titulo.IsEmpty())
        return fail();
    CUIC_Text::sUICTextInitParams texto;
    texto.hFont = titulo.GetChild("FONT").GetValueHandle(texto.hFont);
    const CSBNode colour = titulo.GetChild("COLOR");
    // Each channel is limited to one byte before it is shifted, and a missing one counts as 255. R
    // 255, G 128, B 0 gives 0xFFFF8000. Without a COLOR block the record's own default colour
    // stays.
    if (!colour.IsEmpty())
        texto.color = 0xFF000000u |
                      (static_cast<uint32_t>(std::clamp(colour.GetChild("R").GetInt(255), 0, 255)) << 16) |
                      (static_cast<uint32_t>(std::clamp(colour.GetChild("G").GetInt(255), 0, 255)) << 8) |
                      static_cast<uint32_t>(std::clamp(colour.GetChild("B").GetInt(255), 0, 255));
    texto.fScale = titulo.GetChild("SCALE").GetFloat(1.0f);
    texto.bShadow = true;
    texto.bIsActive = false;
    texto.hText = StrHandle("");
    m_iDYTitulo = titulo.GetChild("DY").GetInt(0);
    m_pTitulo = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    if (m_pTitulo == nullptr || !m_pTitulo->Init(texto))
        return fail();
    const CSBNode tiny = params.GetChild("TITULO_TINY");
    if (!tiny.IsEmpty())
    {
        // The small title starts as a copy of the normal one and so shares its colour and shadow.
        // Its font falls back to the title's, but a missing scale falls back to 1.0, not to the
        // title's scale.
        CUIC_Text::sUICTextInitParams small = texto;
        small.bIsActive = false;
        small.hFont = tiny.GetChild("FONT").GetValueHandle(texto.hFont);
        small.fScale = tiny.GetChild("SCALE").GetFloat(1.0f);
        m_pTituloTiny = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
        if (m_pTituloTiny == nullptr || !m_pTituloTiny->Init(small))
            return fail();
        m_pTituloTiny->SetActive(false);
    }

    // Parts are configured with their own positions, which are turned into offsets from the
    // background's corner so that SetPosition can move everything together. With the background at
    // (100, 50), a part at (130, 60) gets the offset (30, 10) and lands at (430, 310) when the
    // window moves to (400, 300).
    const int32_t iX = m_pFondo->GetX();
    const int32_t iY = m_pFondo->GetY();
    const auto offsetOf = [iX, iY](const CUIC* pControl) {
        return SOffset{pControl->GetX() - iX, pControl->GetY() - iY};
    };
    const CSBNode datos = params.GetChild("DATOS_VENTANA");
    if (!datos.IsEmpty())
    {
        // A part that fails to start is kept, hidden.
        const auto make = [this](const char* pszKey, const CSBNode& block) -> CUIC*
        {
            CUIC* pControl = CreateChildControl<CUIC>(pszKey, this);
            if (pControl != nullptr)
            {
                const bool bStarted = pControl->Start(block);
                if (bStarted || pControl->IsInit())
                    pControl->SetActive(false);
            }
            return pControl;
        };
        m_BitmapFondo = dynamic_cast<CUIC_Bitmap*>(make("UIC_BITMAP", datos.GetChild("BITMAP_FONDO_PARAMS")));
        if (m_BitmapFondo != nullptr)
            m_OffFondoDatos = offsetOf(m_BitmapFondo);
        const CSBNode props = datos.GetChild("BITMAPS_PROPS");
        const CSBNode textos = datos.GetChild("TEXTOS_PROPS");
        for (uint32_t i = 0; i < kMaxProps; ++i)
        {
            // The block may list fewer entries than kMaxProps, and the slots left over stay null.
            // Entries beyond kMaxProps are ignored.
            if (i < props.GetCount())
            {
                m_BitmapsProps[i] = dynamic_cast<CUIC_Bitmap*>(make("UIC_BITMAP", props.GetChildAt(i)));
                if (m_BitmapsProps[i] != nullptr)
                    m_OffProps[i] = offsetOf(m_BitmapsProps[i]);
            }
            if (i < textos.GetCount())
            {
                m_TextosProps[i] = dynamic_cast<CUIC_Text*>(make("UIC_TEXT", textos.GetChildAt(i)));
                // The modifier is built from the same block as its value text, so both begin with
                // the same look and place. ShowModifier later moves it to the right of the value.
                m_ModifProps[i] = dynamic_cast<CUIC_Text*>(make("UIC_TEXT", textos.GetChildAt(i)));
                if (m_TextosProps[i] != nullptr)
                    m_OffTextos[i] = offsetOf(m_TextosProps[i]);
                if (m_ModifProps[i] != nullptr)
                    m_OffModifs[i] = offsetOf(m_ModifProps[i]);
            }
        }
        // A missing key keeps the member's present value as the button's offset.
        m_iDXBotonTropa = datos.GetChild("BOTONTROPA_DX").GetInt(m_iDXBotonTropa);
        m_iDYBotonTropa = datos.GetChild("BOTONTROPA_DY").GetInt(m_iDYBotonTropa);
    }

    m_uDXCursor = Natural(params, "DXCURSOR");
    m_uDYCursor = Natural(params, "DYCURSOR");
    m_iSXVentana = m_pFondo->GetWidth();
    m_iSYVentana = m_pFondo->GetHeight();
    m_iXRes = 1024;
    m_iYRes = 768;
    return m_bInit;
}

// Also runs after a start that failed half way, when some of these pointers are still null, so it
// depends on KillChild accepting null. A new child part has to be added here and in Stop, Resume
// and Suspend as well.
void CUIC_VentanaInfoCursorBatalla::KillBaseChildren()
{
    KillChild(m_pFondo);
    KillChild(m_pTitulo);
    KillChild(m_pTituloTiny);
    KillChild(m_BitmapFondo);
    KillChild(m_BotonTropa);
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        KillChild(m_BitmapsProps[i]);
        KillChild(m_TextosProps[i]);
        KillChild(m_ModifProps[i]);
    }
}

// Only forgets the parts; it does not kill them. Being virtual, it is reached in its derived form
// even when the base's Start fails.
void CUIC_VentanaInfoCursorBatalla::Stop()
{
    m_pFondo = nullptr;
    m_pTitulo = nullptr;
    m_pTituloTiny = nullptr;
    m_BotonTropa = nullptr;
    m_BitmapFondo = nullptr;
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        m_BitmapsProps[i] = nullptr;
        m_TextosProps[i] = nullptr;
        m_ModifProps[i] = nullptr;
    }
    CUIC::Stop();
}

// The parts are resumed explicitly along with the window. The derived window does the same for its
// bar and its text.
void CUIC_VentanaInfoCursorBatalla::Resume()
{
    CUIC::Resume();
    for (CUIC* pPart :
         {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pTitulo), static_cast<CUIC*>(m_pTituloTiny),
          static_cast<CUIC*>(m_BotonTropa), static_cast<CUIC*>(m_BitmapFondo)})
        SetRunningCursor(pPart, true);
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        SetRunningCursor(m_BitmapsProps[i], true);
        SetRunningCursor(m_TextosProps[i], true);
        SetRunningCursor(m_ModifProps[i], true);
    }
}

void CUIC_VentanaInfoCursorBatalla::Suspend()
{
    CUIC::Suspend();
    for (CUIC* pPart :
         {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pTitulo), static_cast<CUIC*>(m_pTituloTiny),
          static_cast<CUIC*>(m_BotonTropa), static_cast<CUIC*>(m_BitmapFondo)})
        SetRunningCursor(pPart, false);
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        SetRunningCursor(m_BitmapsProps[i], false);
        SetRunningCursor(m_TextosProps[i], false);
        SetRunningCursor(m_ModifProps[i], false);
    }
}

// Activating the window does not show everything: one of the two titles appears according to
// m_TinyTitle, and the troop parts need m_bShowTropaInfo as well. Deactivating hides all of them.
void CUIC_VentanaInfoCursorBatalla::SetActive(bool bActive)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    if (m_pTitulo != nullptr)
        m_pTitulo->SetActive(bActive && !m_TinyTitle);
    if (m_pTituloTiny != nullptr)
        m_pTituloTiny->SetActive(bActive && m_TinyTitle);
    const bool bTropa = bActive && m_bShowTropaInfo;
    if (m_BotonTropa != nullptr)
        m_BotonTropa->SetActive(bTropa);
    if (m_BitmapFondo != nullptr)
        m_BitmapFondo->SetActive(bTropa);
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        if (m_BitmapsProps[i] != nullptr)
            m_BitmapsProps[i]->SetActive(bTropa);
        if (m_TextosProps[i] != nullptr)
            m_TextosProps[i]->SetActive(bTropa);
        // Modifiers are shown only by the figures' display.
        if (!bTropa && m_ModifProps[i] != nullptr)
            m_ModifProps[i]->SetActive(false);
    }
    CUIC::SetActive(bActive);
}

void CUIC_VentanaInfoCursorBatalla::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(iX, iY);
    // Both titles share one horizontal offset, which SetTitle works out for whichever of them is
    // in use.
    if (m_pTitulo != nullptr)
        m_pTitulo->SetPosition(iX + m_iDXTitulo, iY + m_iDYTitulo);
    if (m_pTituloTiny != nullptr)
        m_pTituloTiny->SetPosition(iX + m_iDXTitulo, iY + m_iDYTitulo);
    if (m_BotonTropa != nullptr)
        m_BotonTropa->SetPosition(iX + m_iDXBotonTropa, iY + m_iDYBotonTropa);
    if (m_BitmapFondo != nullptr)
        m_BitmapFondo->SetPosition(iX + m_OffFondoDatos.iDX, iY + m_OffFondoDatos.iDY);
    for (uint32_t i = 0; i < kMaxProps; ++i)
    {
        if (m_BitmapsProps[i] != nullptr)
            m_BitmapsProps[i]->SetPosition(iX + m_OffProps[i].iDX, iY + m_OffProps[i].iDY);
        if (m_TextosProps[i] != nullptr)
            m_TextosProps[i]->SetPosition(iX + m_OffTextos[i].iDX, iY + m_OffTextos[i].iDY);
        if (m_ModifProps[i] == nullptr)
            continue;
        // A modifier on show stays at the right end of its value text.
        const bool bBeside = m_ModifProps[i]->IsActive() && m_TextosProps[i] != nullptr;
        // The value text has been moved just above, so its right end is already the new one. Only
        // the horizontal place depends on it; the height comes from the stored offset in both
        // cases.
        m_ModifProps[i]->SetPosition(bBeside ? m_TextosProps[i]->GetX() + m_TextosProps[i]->GetWidth()
                                             : iX + m_OffModifs[i].iDX,
                                     iY + m_OffModifs[i].iDY);
    }
}

// The window has no position of its own to report: it is wherever its background is, or at 0
// without one.
int32_t CUIC_VentanaInfoCursorBatalla::GetX() const
{
    return m_pFondo != nullptr ? m_pFondo->GetX() : 0;
}

int32_t CUIC_VentanaInfoCursorBatalla::GetY() const
{
    return m_pFondo != nullptr ? m_pFondo->GetY() : 0;
}

// Widens the description column by adding to the present width, so two calls with 20 widen it by
// 40.
void CUIC_VentanaInfoCursorBatalla::AddDescWidth(uint32_t uWidth)
{
    m_ValoresEspaciado.uDXDescInfoSpace += uWidth;
}

// Puts the text in the normal title and falls back to the tiny one when it comes out wider than
// the background. With a background of 200, a title of 120 is centred at offset 40; a title of 260
// gives way to the tiny one, which at 180 wide gets offset 10.
void CUIC_VentanaInfoCursorBatalla::SetTitle(const StrHandle& hText)
{
    if (m_pTitulo == nullptr || m_pFondo == nullptr)
        return;
    m_pTitulo->SetText(hText);
    // The background's state stands for the window's, so setting a title while the window is
    // hidden does not make the title appear.
    const bool bShown = m_pFondo->IsActive();
    const int32_t iFondo = m_pFondo->GetWidth();
    if (m_pTitulo->GetWidth() > iFondo && m_pTituloTiny != nullptr)
    {
        m_pTituloTiny->SetText(hText);
        m_pTituloTiny->SetActive(bShown);
        m_pTitulo->SetActive(false);
        m_TinyTitle = true;
        const int32_t iDX = (iFondo - m_pTituloTiny->GetWidth()) / 2;
        // If even the tiny title is as wide as the background or wider, the previous offset is
        // kept.
        if (iDX > 0)
            m_iDXTitulo = iDX;
    }
    else
    {
        m_pTitulo->SetActive(bShown);
        if (m_pTituloTiny != nullptr)
            m_pTituloTiny->SetActive(false);
        m_TinyTitle = false;
        // A title that is too wide also ends up here when there is no tiny one. 260 over a
        // background of 200 gives -30, so it sticks out equally on both sides.
        m_iDXTitulo = (iFondo - m_pTitulo->GetWidth()) / 2;
    }
    m_pTitulo->SetPosition(m_pFondo->GetX() + m_iDXTitulo, m_pFondo->GetY() + m_iDYTitulo);
}

void CUIC_VentanaInfoCursorBatalla::KillTroopButton()
{
    KillChild(m_BotonTropa);
}

// Builds the troop's button from a style chosen by its battalion's definition. An unknown troop, a
// style that cannot be copied or a failed start leaves m_BotonTropa as it was.
void CUIC_VentanaInfoCursorBatalla::CreateTroopButton(uint32_t uIDTropa)
{
    const IHudTroops* pTropas = Troops();
    STroopView view;
    if (pTropas == nullptr || !pTropas->GetTropa(uIDTropa, view))
        return;
    // The kind's own style, else the default one.
    StrHandle hStyle;
    const svcEstadoJuego* pEstado = m_EstadoJuego.Get();
    const svcDefTropas* pDefs = m_DefTropas.Get();
    if (pEstado != nullptr && pDefs != nullptr)
    {
        if (const SBatallon* pBatallon = pEstado->GetBatallon(pTropas->GetIDBatallon(uIDTropa)))
        {
            const StrHandle hBase = pDefs->GetClaveBotonInfo(pBatallon->uIdxIDDef);
            // A definition key of X asks for the style X_BTN_INFO_TROPA.
            if (hBase)
                hStyle = Text(std::string(hBase.Text()) + "_BTN_INFO_TROPA");
        }
    }
    // Catches every way of ending without a usable style: a missing service, battalion or key, and
    // a key whose style is not defined.
    if (!hStyle || !UIStyleExists(UI_STYLE_BTNTROPA, hStyle))
        hStyle = StrHandle("DEFAULT_BTN_INFO_TROPA");
    CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams record;
    if (!CopyUIStyle(UI_STYLE_BTNTROPA, hStyle, record))
        return;
    auto* pBoton = CreateChildControl<CUIC_BotonInfoTropa>("UIC_BOTONINFOTROPA", this);
    if (pBoton == nullptr)
        return;
    pBoton->m_uFliID = uIDTropa;
    // The pointer is stored only once the button has started, so the member does not refer to a
    // button that was killed here.
    if (!pBoton->Init(record))
    {
        pBoton->Kill();
        return;
    }
    // A previous button is not killed here, only its pointer replaced, so KillTroopButton has to
    // be called before a second one is made.
    m_BotonTropa = pBoton;
    pBoton->ShowBtnGrupo(false);
    pBoton->SetTropa(uIDTropa, pTropas);
    pBoton->SetPriority(kPrioridadBotonTropa);
    if (m_pFondo != nullptr)
        pBoton->SetPosition(m_pFondo->GetX() + m_iDXBotonTropa, m_pFondo->GetY() + m_iDYBotonTropa);
    // The button may be made while the window is suspended, after Suspend has already gone through
    // the parts, so it has to take on that state by itself.
    if (IsSuspended())
        pBoton->Suspend();
    pBoton->SetActive(m_bIsActive && m_bShowTropaInfo);
}

// Splits a modifier between two texts: the sign is appended to the value and the bare amount goes
// into the modifier. A value of 85 with -15 per cent reads "85 - " followed by "15%" in red.
// Because the sign is appended, the value text must be set afresh before each call or the signs
// pile up.
void CUIC_VentanaInfoCursorBatalla::ShowModifier(CUIC_Text* pModif, int32_t iValor, CUIC_Text* pTexto,
                                                 bool bPercent)
{
    if (pModif == nullptr || pTexto == nullptr)
        return;
    // Widened before the sign is dropped, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const long long llAbs = std::llabs(static_cast<long long>(iValor));
    pModif->SetText(Text(std::to_string(llAbs) + (bPercent ? "%" : "")));
    pModif->SetActive(true);
    pModif->SetColour(iValor <= 0 ? kRojo : kAzul, true);
    pTexto->SetText(Text(Shown(*pTexto) + (iValor <= 0 ? " - " : " + ")));
    // Placed after the sign has been appended, since that changes the value's width. The modifier
    // keeps its own height.
    pModif->SetPosition(pTexto->GetX() + pTexto->GetWidth(), pModif->GetY());
}

// Fills the four value texts and then shows the modifiers that matter. If the figures cannot be
// had, the texts keep what they showed before.
void CUIC_VentanaInfoCursorBatalla::ShowTroopProperties(uint32_t uIDTropa)
{
    const IHudTroops* pTropas = Troops();
    STroopFigures fig;
    if (pTropas == nullptr || !pTropas->GetInfoFigures(uIDTropa, fig))
        return;
    const int32_t* F = fig.figuras;
    const int32_t* M = fig.modificadores;
    // All modifiers are hidden first, so one left over from the previous troop does not stay
    // beside a value it no longer belongs to.
    for (CUIC_Text* pModif : m_ModifProps)
        if (pModif != nullptr)
            pModif->SetActive(false);
    // Texts 2 and 3 show the fourth and the third figure.
    const std::string textos[kMaxProps] = {std::to_string(F[0]) + "m.", std::to_string(F[1]),
                                           std::to_string(F[3]), std::to_string(F[2])};
    // Setting the plain figures also removes the signs that ShowModifier appended last time, so
    // this must come before the calls below.
    for (uint32_t i = 0; i < kMaxProps; ++i)
        if (m_TextosProps[i] != nullptr)
            m_TextosProps[i]->SetText(Text(textos[i]));
    // The first modifier is a plain amount without a percent sign, and it is shown whatever its
    // figure is.
    if (M[0] != 0)
        ShowModifier(m_ModifProps[0], M[0], m_TextosProps[0], false);
    // A reduction of a figure that is already 0 is left out, while an increase is shown: with a
    // figure of 0, -10 stays hidden and 10 appears.
    if (M[1] != 0 && (F[1] != 0 || M[1] > 0))
        ShowModifier(m_ModifProps[1], M[1], m_TextosProps[1], true);
    // The indices cross over here and in the next case because the third figure sits in text 3 and
    // the fourth in text 2. A modifier has to follow its figure, not its own index.
    if (M[2] != 0 && (F[2] != 0 || M[2] > 0))
        ShowModifier(m_ModifProps[3], M[2], m_TextosProps[3], true);
    if (M[3] != 0 && (F[3] != 0 || M[3] > 0))
        ShowModifier(m_ModifProps[2], M[3], m_TextosProps[2], true);
}

// ---------------------------------------------------------------------------------------------------------
// The health window.

CUIC_VentanaInfoCursorBatallaEntidadDestruible::CUIC_VentanaInfoCursorBatallaEntidadDestruible(CProc* pParent)
    : CUIC_VentanaInfoCursorBatalla(pParent)
{
}

CUIC_VentanaInfoCursorBatallaEntidadDestruible::~CUIC_VentanaInfoCursorBatallaEntidadDestruible() = default;

// Adds the health line to the base window. Its description text and its bar are both required: if
// either fails, the whole window is undone, base parts included.
bool CUIC_VentanaInfoCursorBatallaEntidadDestruible::Start(const CSBNode& params)
{
    if (!CUIC_VentanaInfoCursorBatalla::Start(params))
        return false;
    const CSBNode vida = params.GetChild("INFO_VENTANA").GetChild("PORCENTAJE_VIDA");
    const auto fail = [this]
    {
        // The window's own two children go first, then the base's, and Stop comes last because it
        // clears the pointers.
        KillChild(m_PorcentajeVida.pTextDesc);
        KillChild(m_PorcentajeVida.pBarra);
        KillBaseChildren();
        Stop();
        return false;
    };
    m_PorcentajeVida.pTextDesc = CreateWindowText(this, vida.GetChild("DESC"));
    if (m_PorcentajeVida.pTextDesc == nullptr)
        return fail();
    m_PorcentajeVida.pTextDesc->SetActive(false);
    const CSBNode info = vida.GetChild("INFO");
    if (info.IsEmpty())
        return fail();
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barra;
    // A missing picture block leaves the record's defaults in place, and a block without ALPHA
    // keeps the flag it had.
    const auto picture = [](const CSBNode& node, StrHandle& hFile, int32_t& iU, int32_t& iV, bool& bAlpha)
    {
        if (node.IsEmpty())
            return;
        hFile = node.GetChild("FILE").GetValueHandle();
        iU = node.GetChild("U").GetInt(0);
        iV = node.GetChild("V").GetInt(0);
        bAlpha = node.GetChild("ALPHA").GetBool(bAlpha);
    };
    picture(info.GetChild("FONDO"), barra.hBarraFondo, barra.iUBarraFondo, barra.iVBarraFondo,
            barra.bAlphaFondo);
    picture(info.GetChild("SUPERIOR"), barra.hBarraSup, barra.iUBarraSup, barra.iVBarraSup, barra.bAlphaSup);
    barra.iXPos = info.GetChild("X").GetInt(0);
    barra.iYPos = info.GetChild("Y").GetInt(0);
    barra.iAncho = info.GetChild("SX").GetInt(0);
    barra.iAlto = info.GetChild("SY").GetInt(0);
    // One above the configured priority, clamped after the addition, so 255 stays 255 instead of
    // wrapping to 0.
    barra.priority = static_cast<uint8_t>(std::clamp(info.GetChild("PRIORITY").GetInt(0) + 1, 0, 255));
    // The bar starts on a scale of 100 until SetHealth gives it another maximum.
    barra.uMaxValue = 100;
    barra.bIsActive = false;
    m_PorcentajeVida.pBarra = CreateChildControl<CUIC_BarraPorcentaje>("UIC_BARRAPORCENTAJE", this);
    if (m_PorcentajeVida.pBarra == nullptr || !m_PorcentajeVida.pBarra->Init(barra))
        return fail();
    // Set only once the bar exists. SetActive and the health setters look at this flag before they
    // touch the bar.
    m_bUseOfBarra = true;
    m_PorcentajeVida.uDYLine = Natural(vida, "LINE") * m_ValoresEspaciado.uDYLineSize;
    return m_bInit;
}

void CUIC_VentanaInfoCursorBatallaEntidadDestruible::Stop()
{
    m_PorcentajeVida.pTextDesc = nullptr;
    m_PorcentajeVida.pBarra = nullptr;
    CUIC_VentanaInfoCursorBatalla::Stop();
}

void CUIC_VentanaInfoCursorBatallaEntidadDestruible::Resume()
{
    CUIC_VentanaInfoCursorBatalla::Resume();
    SetRunningCursor(m_PorcentajeVida.pBarra, true);
    SetRunningCursor(m_PorcentajeVida.pTextDesc, true);
}

void CUIC_VentanaInfoCursorBatallaEntidadDestruible::Suspend()
{
    CUIC_VentanaInfoCursorBatalla::Suspend();
    SetRunningCursor(m_PorcentajeVida.pBarra, false);
    SetRunningCursor(m_PorcentajeVida.pTextDesc, false);
}

// The health line needs both the window active and the bar in use. The base call then handles the
// titles, the troop parts and the window itself.
void CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetActive(bool bActive)
{
    const bool bVida = bActive && m_bUseOfBarra;
    if (m_PorcentajeVida.pTextDesc != nullptr)
        m_PorcentajeVida.pTextDesc->SetActive(bVida);
    if (m_PorcentajeVida.pBarra != nullptr)
        m_PorcentajeVida.pBarra->SetActive(bVida);
    CUIC_VentanaInfoCursorBatalla::SetActive(bActive);
}

void CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetPosition(int32_t iX, int32_t iY)
{
    // The health line sits in the description column and the value column like the troop lines.
    const auto iLineX = iX + static_cast<int32_t>(m_ValoresEspaciado.uDXMargen);
    // With the window at x 100, a margin of 8 and a description column of 60, the text starts at
    // 108 and the bar at 168. Both share the same height.
    const auto iLineY = iY + static_cast<int32_t>(m_ValoresEspaciado.uDYMargen) +
                        static_cast<int32_t>(m_PorcentajeVida.uDYLine);
    if (m_PorcentajeVida.pTextDesc != nullptr)
        m_PorcentajeVida.pTextDesc->SetPosition(iLineX, iLineY);
    if (m_PorcentajeVida.pBarra != nullptr)
        m_PorcentajeVida.pBarra->SetPosition(
            iLineX + static_cast<int32_t>(m_ValoresEspaciado.uDXDescInfoSpace), iLineY);
    CUIC_VentanaInfoCursorBatalla::SetPosition(iX, iY);
}

// The column grows by at least the width of this window's own description: a request for 40 with a
// text of 55 adds 55. A missing text or a negative width counts as 0.
void CUIC_VentanaInfoCursorBatallaEntidadDestruible::AddDescWidth(uint32_t uWidth)
{
    const int32_t iDesc = m_PorcentajeVida.pTextDesc != nullptr ? m_PorcentajeVida.pTextDesc->GetWidth() : 0;
    CUIC_VentanaInfoCursorBatalla::AddDescWidth(std::max(uWidth, static_cast<uint32_t>(std::max(iDesc, 0))));
}

void CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetHealth(uint32_t uMax, uint32_t uValor)
{
    if (!m_bUseOfBarra || m_PorcentajeVida.pBarra == nullptr)
        return;
    // The maximum goes in before the value, so a new value is not set against the previous
    // maximum.
    m_PorcentajeVida.pBarra->SetMaxValue(uMax);
    m_PorcentajeVida.pBarra->SetValue(uValor);
}

// Changes the value alone and leaves the maximum from the last SetHealth, or the initial 100, in
// force.
void CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetHealthValue(uint32_t uValor)
{
    if (m_bUseOfBarra && m_PorcentajeVida.pBarra != nullptr)
        m_PorcentajeVida.pBarra->SetValue(uValor);
}

// Takes a relative amount, unlike SetHealthValue, and hands it to the bar, which holds the current
// value; the window keeps no copy of it.
void CUIC_VentanaInfoCursorBatallaEntidadDestruible::DecreaseHealth(uint32_t uCantidad)
{
    if (m_bUseOfBarra && m_PorcentajeVida.pBarra != nullptr)
        m_PorcentajeVida.pBarra->Decrease(uCantidad);
}

#include "platform/Safeguards.h"
