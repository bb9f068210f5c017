// The text option: its record, its backgrounds and caption, and the colours and backgrounds shown in each
// state.
#include "ui/framework/controls/UIC_OpcionTexto.h"

#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/UIChildControl.h"

#include <string>

namespace
{
// Builds an option from a caption and, when the record asks for them, a background per state, and
// shows a state by recolouring the caption and switching backgrounds. The reader has two paths:
// without a "FONDO" block the pointer zone is measured from the caption, with one it is the
// background's rectangle. Init lets the option base make the zone, sounds and key, then creates
// the backgrounds and last the caption. Pointer and key states go through ShowLook directly, while
// activation, suspending and resuming go through ShowEnabled, which chooses between the plain and
// the disabled look.
const char* const kDefaultOptionFont = "Fonts/Default.fnt";

/// A "COLOR" block of the state block as an opaque colour; components default to 255.
uint32_t ReadStateColour(const CSBNode& state, uint32_t uDefault)
{
    const CSBNode colour = state.GetChild("COLOR");
    if (colour.IsEmpty())
        return uDefault;
    // The mask keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
    const auto component = [&colour](const char* key)
    { return static_cast<uint32_t>(colour.GetChild(key).GetInt(255)) & 0xFF; };
    // Alpha is fixed at full: R 255, G 128, B 0 gives 0xFFFF8000.
    return 0xFF000000u | (component("R") << 16) | (component("G") << 8) | component("B");
}

void ReadOptionPicture(const CSBNode& block, StrHandle& hFile, int32_t& iU, int32_t& iV)
{
    hFile = block.GetChild("FILE").GetValueHandle(hFile);
    iU = block.GetChild("U").GetInt(iU);
    iV = block.GetChild("V").GetInt(iV);
}

/// The caption's size in its font and scale, truncated; codes are left out as the caption draws them.
void MeasureCaption(const CUIC_OpcionTexto::sUICOpcionTextoInitParams& params, int32_t& iWidth,
                    int32_t& iHeight)
{
    // The sizes are cleared first, so a missing scene or a font that does not load leaves a
    // caption of 0 by 0.
    iWidth = 0;
    iHeight = 0;
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return;
    const int32_t iFont = pScene->LoadFont(params.hFont);
    if (iFont < 0)
        return;
    // The localized text is measured, so the zone fits the words shown in the current language.
    const std::u16string text = StrHandleGetWString(GetLocalizedText(params.hText).Id());
    std::u16string visible;
    // Each segment adds its spaces and then its text: two spaces and "OK" count as four
    // characters, and the markup between segments adds no width.
    for (const CUIC_Text::SSegment& segment : CUIC_Text::SplitMarkup(text, 0))
        visible.append(static_cast<size_t>(segment.iSpaces), u' ').append(segment.text);
    iWidth = static_cast<int32_t>(pScene->GetTextWidth(iFont, visible, params.fScale));
    iHeight = static_cast<int32_t>(pScene->GetTextHeight(iFont, visible, params.fScale));
    // The font was loaded just for measuring; a new early return above this line would have to
    // release it as well.
    pScene->ReleaseFont(iFont);
}

/// A background of one picture at the option's rectangle.
CUIC_ImagenTileable::sUICImagenTileableInitParams
SinglePicture(const CUIC_OpcionTexto::sUICOpcionTextoInitParams& params, const StrHandle& hFile, int32_t iU,
              int32_t iV)
{
    // Wrapping a plain picture as a tiled image lets CreateBacks handle both kinds of background
    // with one control type.
    CUIC_Bitmap::sUICBitmapInitParams image;
    image.hFileName = hFile;
    image.iXPos = params.iX;
    image.iYPos = params.iY;
    image.iAncho = params.iSX;
    image.iAlto = params.iSY;
    image.iUPos = iU;
    image.iVPos = iV;
    image.bAlpha = params.bAlpha;
    image.transparency = params.transparency;
    image.priority = params.priority;
    return SinglePictureParams(image);
}
} // namespace

CUIC_OpcionTexto::sUICOpcionTextoInitParams::sUICOpcionTextoInitParams()
    : hText(" "), hFont(kDefaultOptionFont)
{
}

bool ReadOpcionTextoParams(const CSBNode& node, CUIC_OpcionTexto::sUICOpcionTextoInitParams& params)
{
    if (!ReadOpcionParams(node, params))
        return false;
    // Text, font and scale must be read before MeasureCaption runs below. A missing key sets the
    // default here and does not keep what the caller had put in the record.
    params.hText = node.GetChild("TEXT").GetValueHandle(StrHandle(" "));
    params.hFont = node.GetChild("FONT").GetValueHandle(StrHandle(kDefaultOptionFont));
    params.fScale = node.GetChild("SCALE").GetFloat(1.0f);
    params.clrNoSelect = ReadStateColour(node.GetChild("NO_SELECT"), 0xFFFFFFFF);
    params.clrSelect = ReadStateColour(node.GetChild("SELECT"), 0xFFFFFFFF);
    params.clrClick = ReadStateColour(node.GetChild("CLICK"), 0xFFFFFFFF);
    const CSBNode disabled = node.GetChild("DESHABILITADO");
    // The disabled look depends on its colour: without "COLOR" in this block bUseDisable is not
    // set here, and a disabled background under "FONDO" is then not read unless the caller had set
    // the flag.
    if (!disabled.IsEmpty() && disabled.HasKey("COLOR"))
    {
        params.bUseDisable = true;
        params.clrDisable = ReadStateColour(disabled, 0xFFFFFFFF);
    }
    const CSBNode back = node.GetChild("FONDO");
    if (back.IsEmpty())
    {
        params.bUseFondo = false;
        params.iX = node.GetChild("X").GetInt(0);
        params.iY = node.GetChild("Y").GetInt(0);
        int32_t iWidth = 0;
        int32_t iHeight = 0;
        MeasureCaption(params, iWidth, iHeight);
        const int32_t iPX = node.GetChild("PX").GetInt(0);
        const int32_t iPY = node.GetChild("PY").GetInt(0);
        // "PX" and "PY" give the caption's centre and replace "X" and "Y" only when both are
        // non-zero. With PX 400, PY 300 and a caption of 101 by 20, the corner becomes 350, 290.
        if (iPX != 0 && iPY != 0)
        {
            params.iX = iPX - iWidth / 2;
            params.iY = iPY - iHeight / 2;
            params.iSX = iWidth;
            params.iSY = iHeight;
        }
        // The edges are inclusive, so that caption covers 350 to 450 across and 290 to 309 down. A
        // caption measured as 0 wide puts the right edge one pixel left of the left edge.
        params.rAreaZona = SUIRect{params.iX, params.iY, params.iX + iWidth - 1, params.iY + iHeight - 1};
        return true;
    }
    params.bUseFondo = true;
    // The presence of the key decides, not its value: a "DX" of 0 turns centring off and puts the
    // caption at the background's left edge.
    params.bXCenterText = !back.HasKey("DX");
    params.bYCenterText = !back.HasKey("DY");
    params.iDX = back.GetChild("DX").GetInt(0);
    params.iDY = back.GetChild("DY").GetInt(0);
    params.bTileable = back.GetChild("TILEABLE").GetBool(false);
    // From here on position, size and drawing values come from the "FONDO" block; the same keys on
    // the option's own node are not read on this path.
    params.iX = back.GetChild("X").GetInt(0);
    params.iY = back.GetChild("Y").GetInt(0);
    params.iSX = back.GetChild("SX").GetInt(0);
    params.iSY = back.GetChild("SY").GetInt(0);
    params.bAlpha = back.GetChild("ALPHA").GetBool(false);
    params.priority = static_cast<uint8_t>(back.GetChild("PRIORITY").GetInt(0));
    params.transparency = static_cast<uint8_t>(back.GetChild("TRANSPARENCY").GetInt(255));
    if (params.bTileable)
    {
        // Each state needs its own tiled block, and one rejected block fails the whole record. The
        // disabled block is required only when the disabled look is in use.
        if (!ReadImagenTileableParams(back.GetChild("NO_SELECT"), params.noSelectTileable) ||
            !ReadImagenTileableParams(back.GetChild("SELECT"), params.selectTileable) ||
            !ReadImagenTileableParams(back.GetChild("CLICK"), params.clickTileable) ||
            (params.bUseDisable &&
             !ReadImagenTileableParams(back.GetChild("DESHABILITADO"), params.disableTileable)))
            return false;
    }
    else
    {
        ReadOptionPicture(back.GetChild("NO_SELECT"), params.hFileBackNoSelect, params.iUNoSelect,
                          params.iVNoSelect);
        ReadOptionPicture(back.GetChild("SELECT"), params.hFileBackSelect, params.iUSelect, params.iVSelect);
        ReadOptionPicture(back.GetChild("CLICK"), params.hFileBackClick, params.iUClick, params.iVClick);
        if (params.bUseDisable)
            ReadOptionPicture(back.GetChild("DESHABILITADO"), params.hFileBackDisable, params.iUDisable,
                              params.iVDisable);
    }
    // The zone follows the "FONDO" rectangle even for tiled backgrounds, which carry their own
    // positions and sizes, so the data has to keep the two in step. X 20 with SX 200 covers 20 to
    // 219.
    params.rAreaZona = SUIRect{params.iX, params.iY, params.iX + params.iSX - 1, params.iY + params.iSY - 1};
    return true;
}

CUIC_OpcionTexto::CUIC_OpcionTexto(CProc* pParent) : CUIC_Opcion(pParent) {}

CUIC_OpcionTexto::~CUIC_OpcionTexto()
{
    Stop();
}

bool CUIC_OpcionTexto::Start(const CSBNode& params)
{
    sUICOpcionTextoInitParams record;
    if (!ReadOpcionTextoParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_OpcionTexto::KillTextChildren()
{
    KillChild(m_BackInfo.pBackNoSelect);
    KillChild(m_BackInfo.pBackSelect);
    KillChild(m_BackInfo.pBackClick);
    KillChild(m_DisableInfo.pBackDisable);
    KillChild(m_TextInfo.pText);
}

bool CUIC_OpcionTexto::Init(const sUICOpcionTextoInitParams& params)
{
    if (!CUIC_Opcion::Init(params))
        return false;
    // Init may run again on the same option, so the backgrounds and caption of an earlier run are
    // killed before new ones replace their pointers.
    KillTextChildren();
    // The caption is not attempted once a background has failed.
    if ((params.bUseFondo && !CreateBacks(params)) || !CreateText(params))
    {
        // Both groups of children are killed while their pointers are still held; Stop may clear
        // them.
        KillTextChildren();
        KillOptionChildren();
        Stop();
        return false;
    }
    // These flags are set only after every child exists. Until m_bUseBack is true, ShowLook
    // changes the caption's colour and leaves backgrounds alone.
    m_bUseBack = params.bUseFondo;
    m_DisableInfo.bUseDisable = params.bUseDisable;
    return true;
}

bool CUIC_OpcionTexto::CreateBacks(const sUICOpcionTextoInitParams& params)
{
    const auto make = [&](const CUIC_ImagenTileable::sUICImagenTileableInitParams& tiled,
                          const StrHandle& hFile, int32_t iU, int32_t iV) -> CUIC_ImagenTileable*
    {
        CUIC_ImagenTileable* pBack = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
        // The tiled record is used as read, while a plain picture is wrapped to fill the option's
        // rectangle. A background that fails its Init is killed and counts as missing in the test
        // at the end.
        if (pBack != nullptr && !pBack->Init(params.bTileable ? tiled : SinglePicture(params, hFile, iU, iV)))
            KillChild(pBack);
        return pBack;
    };
    m_BackInfo.pBackNoSelect =
        make(params.noSelectTileable, params.hFileBackNoSelect, params.iUNoSelect, params.iVNoSelect);
    m_BackInfo.pBackSelect =
        make(params.selectTileable, params.hFileBackSelect, params.iUSelect, params.iVSelect);
    m_BackInfo.pBackClick = make(params.clickTileable, params.hFileBackClick, params.iUClick, params.iVClick);
    if (params.bUseDisable)
        m_DisableInfo.pBackDisable =
            make(params.disableTileable, params.hFileBackDisable, params.iUDisable, params.iVDisable);
    // The disabled background is required only when the record uses one; a missing background for
    // any of the other three states is a failure.
    return m_BackInfo.pBackNoSelect != nullptr && m_BackInfo.pBackSelect != nullptr &&
           m_BackInfo.pBackClick != nullptr && (!params.bUseDisable || m_DisableInfo.pBackDisable != nullptr);
}

bool CUIC_OpcionTexto::CreateText(const sUICOpcionTextoInitParams& params)
{
    m_TextInfo.pText = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    if (m_TextInfo.pText == nullptr)
        return false;
    CUIC_Text::sUICTextInitParams text;
    text.bIsActive = m_bIsActive;
    text.hText = params.hText;
    text.hFont = params.hFont;
    text.fScale = params.fScale;
    text.color = params.clrNoSelect;
    // The caption starts at the option's corner, because its real size is known only after its
    // Init; with a background it is moved below.
    text.iXPos = params.iX;
    text.iYPos = params.iY;
    if (!m_TextInfo.pText->Init(text))
    {
        KillChild(m_TextInfo.pText);
        return false;
    }
    if (params.bUseFondo)
    {
        const int32_t iWidth = m_TextInfo.pText->GetWidth();
        const int32_t iHeight = m_TextInfo.pText->GetHeight();
        // Half the free space goes on each side: X 20, SX 200 and a caption 80 wide give 20 + 60 =
        // 80. A caption of 120 on a width of 100 gives an offset of -10 and sticks out equally on
        // both sides.
        const int32_t iX = params.iX + (params.bXCenterText ? (params.iSX - iWidth) >> 1 : params.iDX);
        const int32_t iY = params.iY + (params.bYCenterText ? (params.iSY - iHeight) >> 1 : params.iDY);
        m_TextInfo.pText->SetPosition(iX, iY);
    }
    // The caption itself holds one colour at a time, so the colours of all states are kept here
    // for ShowLook to apply later.
    m_TextInfo.textNoSelect.color = params.clrNoSelect;
    m_TextInfo.textSelect.color = params.clrSelect;
    m_TextInfo.textClick.color = params.clrClick;
    m_DisableInfo.textDisable.color = params.clrDisable;
    return true;
}

void CUIC_OpcionTexto::Stop()
{
    // The children are forgotten, not killed. The colours and m_bUseBack stay as they were, and
    // the null tests in ShowLook and in the loops skip the dropped pointers.
    if (m_bInit)
    {
        m_TextInfo.pText = nullptr;
        m_BackInfo = sBackInfo();
        m_DisableInfo.pBackDisable = nullptr;
    }
    CUIC_Opcion::Stop();
}

CUIC_ImagenTileable* CUIC_OpcionTexto::GetBackground(uint32_t uState) const
{
    switch (uState)
    {
    case STATE_NO_SELECT:
        return m_BackInfo.pBackNoSelect;
    case STATE_SELECT:
        return m_BackInfo.pBackSelect;
    case STATE_CLICK:
        return m_BackInfo.pBackClick;
    case STATE_NONE:
        return m_DisableInfo.pBackDisable;
    default:
        return nullptr;
    }
}

/// The caption's colour, and with backgrounds the state's background alone among the three.
void CUIC_OpcionTexto::ShowLook(uint32_t uColour, uint32_t uState)
{
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->SetColour(uColour, true);
    if (!m_bUseBack)
        return;
    // STATE_NONE matches none of these, so the disabled look hides all three; ShowEnabled then
    // switches the disabled background itself.
    for (uint32_t u : {STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->SetActive(u == uState);
}

void CUIC_OpcionTexto::ShowEnabled(bool bEnabled)
{
    // Without a disabled look, a suspended option keeps the plain colour and background.
    const bool bDisabledLook = !bEnabled && m_DisableInfo.bUseDisable;
    if (bDisabledLook)
        ShowLook(m_DisableInfo.textDisable.color, STATE_NONE);
    else
        ShowLook(m_TextInfo.textNoSelect.color, STATE_NO_SELECT);
    // This runs for both looks, so returning to the plain one also takes the disabled background
    // away.
    if (m_bUseBack && m_DisableInfo.pBackDisable != nullptr)
        m_DisableInfo.pBackDisable->SetActive(bDisabledLook);
}

void CUIC_OpcionTexto::SetActive(bool bActive)
{
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->SetActive(bActive);
    if (bActive)
    {
        // Activation does not bring back an earlier highlight: the look is plain, or disabled
        // while the option is suspended or outside the tree, and the base call below resets the
        // state to match.
        ShowEnabled(GetNode() != nullptr && !IsSuspended());
    }
    else if (m_bUseBack)
    {
        // The disabled background goes too: an inactive option shows nothing.
        for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
            if (CUIC_ImagenTileable* pBack = GetBackground(u))
                pBack->SetActive(false);
    }
    CUIC_Opcion::SetActive(bActive);
}

void CUIC_OpcionTexto::Resume()
{
    CUIC_Opcion::Resume();
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->Resume();
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->Resume();
    // Resume and Suspend already know the answer and pass it directly, while SetActive has to ask
    // the tree. An inactive option is skipped, since showing a look would switch a background on.
    if (m_bIsActive)
        ShowEnabled(true);
}

void CUIC_OpcionTexto::Suspend()
{
    CUIC_Opcion::Suspend();
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->Suspend();
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->Suspend();
    // The look is changed after the children are suspended, and only the colour and the active
    // background change; the caption stays visible.
    if (m_bIsActive)
        ShowEnabled(false);
}

void CUIC_OpcionTexto::SetPosition(int32_t iX, int32_t iY)
{
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->SetPosition(iX, iY);
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->SetPosition(iX, iY);
    CUIC_Opcion::SetPosition(iX, iY);
}

void CUIC_OpcionTexto::SetPriority(int32_t iPriority)
{
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->SetPriority(iPriority);
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->SetPriority(iPriority);
    CUIC_Opcion::SetPriority(iPriority);
}

void CUIC_OpcionTexto::SetLayer(int32_t iLayer)
{
    if (m_TextInfo.pText != nullptr)
        m_TextInfo.pText->SetLayer(iLayer);
    // STATE_NONE is in the list so that the disabled background moves with the others;
    // GetBackground returns null for those that were never made.
    for (uint32_t u : {STATE_NONE, STATE_NO_SELECT, STATE_SELECT, STATE_CLICK})
        if (CUIC_ImagenTileable* pBack = GetBackground(u))
            pBack->SetLayer(iLayer);
}

bool CUIC_OpcionTexto::SetNoSelect()
{
    // The look is skipped while the option is suspended, so the disabled colours stay on, but the
    // base call still records the state of an active option.
    if (CanShowLook())
        ShowLook(m_TextInfo.textNoSelect.color, STATE_NO_SELECT);
    return CUIC_Opcion::SetNoSelect();
}

bool CUIC_OpcionTexto::SetSelect(bool bPlaySound)
{
    if (CanShowLook())
        ShowLook(m_TextInfo.textSelect.color, STATE_SELECT);
    return CUIC_Opcion::SetSelect(bPlaySound);
}

bool CUIC_OpcionTexto::SetClick(bool bPlaySound)
{
    // The pressed look is set before the base call records the state and plays the sound.
    // OnChildMessage sends its message after both, so the receiver finds the option already
    // changed.
    if (CanShowLook())
        ShowLook(m_TextInfo.textClick.color, STATE_CLICK);
    return CUIC_Opcion::SetClick(bPlaySound);
}

#include "platform/Safeguards.h"
