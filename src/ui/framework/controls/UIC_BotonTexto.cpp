// The text button: its record over a style, its caption and backgrounds, and the look of each state.
#include "ui/framework/controls/UIC_BotonTexto.h"

#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"

#include <cmath>

namespace
{
// Turns a configuration node into a button made of a caption and up to four background pictures,
// one for each look. The readers fill a record, taking style values first and the node's own keys
// over them; Init then builds the base button, the backgrounds and the caption from it and places
// them. After that the state operations choose the caption's colour and offset and which
// background shows, then hand on to the base button for the state itself. Backgrounds may be
// missing for some looks, so the helpers accept null ones, and the three parts are moved together
// through offsets stored at Init.
constexpr const char* kLookKeys[CUIC_BotonTexto::LOOK_COUNT] = {"SOLTADO", "PULSADO", "DISABLE",
                                                                "SELECCIONADO"};

uint32_t Channel(uint32_t uColour, uint32_t uShift)
{
    return (uColour >> uShift) & 0xFF;
}

uint32_t ReadChannel(const CSBNode& colour, const char* pszKey, uint32_t uDefault)
{
    // Only the low eight bits survive: 256 becomes 0 and -1 becomes 255.
    return static_cast<uint32_t>(colour.GetChild(pszKey).GetInt(static_cast<int32_t>(uDefault))) & 0xFF;
}

/// "R", "G", "B" over the defaults' channels; a colour read from a block is opaque.
uint32_t ReadColour(const CSBNode& colour, uint32_t uDefaults)
{
    // A block with only "R" = 16 over the default 0xFF204060 gives 0xFF104060.
    return 0xFF000000u | (ReadChannel(colour, "R", Channel(uDefaults, 16)) << 16) |
           (ReadChannel(colour, "G", Channel(uDefaults, 8)) << 8) |
           ReadChannel(colour, "B", Channel(uDefaults, 0));
}

/// The caption's drawn size, rounded, as the text control will measure it.
void MeasureCaption(const StrHandle& hText, const StrHandle& hFont, float fScale, int32_t& iWidth,
                    int32_t& iHeight)
{
    // Cleared first, so that without a scene or a font the caption counts as 0 by 0.
    iWidth = 0;
    iHeight = 0;
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return;
    const int32_t iFont = pScene->LoadFont(hFont);
    if (iFont < 0)
        return;
    // The record holds the text before localization; the width must be that of the string the
    // player sees.
    const StrHandle hShown = GetLocalizedText(hText);
    const std::u16string& text = StrHandleGetWString(hShown.Id());
    iWidth = static_cast<int32_t>(std::lround(pScene->GetTextWidth(iFont, text, fScale)));
    iHeight = static_cast<int32_t>(std::lround(pScene->GetTextHeight(iFont, text, fScale)));
    // The font was loaded for this measurement alone, so its reference is given back here.
    pScene->ReleaseFont(iFont);
}
} // namespace

CUIC_BotonTexto::sUICBotonTextoInitParams::sUICBotonTextoInitParams()
    : hText(" "),
      hFont("Fonts/Default.fnt"), hFileBacks{StrHandle(" "), StrHandle(" "), StrHandle(" "), StrHandle(" ")}
{
}

// Fills the record in layers: what the caller passed, then the style, then the node's keys, each
// read with the present value as its default. The order of the later steps matters: the hover
// colour and the shadow depend on the released colour, and the sensitive zone depends on the final
// position and size.
bool ReadBotonTextoParams(const CSBNode& node, CUIC_BotonTexto::sUICBotonTextoInitParams& params)
{
    using Record = CUIC_BotonTexto::sUICBotonTextoInitParams;
    bool bStyled = false;
    if (node.HasKey("STYLE"))
    {
        // A style carries no activation, enabling or fade: those stay the control's own.
        const CUIC::sUICInitParams base = params;
        bStyled = CopyUIStyle<Record>(UI_STYLE_BTNTEXTO, node.GetChild("STYLE").GetValueHandle(), params);
        static_cast<CUIC::sUICInitParams&>(params) = base;
    }
    const bool bBase = ReadBotonParams(node, params);
    params.hText = node.GetChild("TEXT").GetValueHandle(params.hText);
    params.hFont = node.GetChild("FONT").GetValueHandle(params.hFont);
    params.fScale = node.GetChild("SCALE").GetFloat(params.fScale);
    params.bIsActive = node.GetChild("ACTIVO").GetBool(params.bIsActive);
    params.botonClick = static_cast<uint8_t>(node.GetChild("BOTON").GetInt(params.botonClick));
    // An absent or unknown alignment keeps the value already in the record.
    const StrHandle hAlign = node.GetChild("ALIGN").GetValueHandle();
    if (hAlign == StrHandle("CENTER"))
        params.align = 1;
    else if (hAlign == StrHandle("RIGHT"))
        params.align = 2;
    else if (hAlign == StrHandle("LEFT"))
        params.align = 0;

    uint32_t* colours = params.colours;
    const CSBNode released = node.GetChild("SOLTADO");
    if (released.HasKey("COLOR"))
        colours[CUIC_BotonTexto::LOOK_SOLTADO] =
            ReadColour(released.GetChild("COLOR"), colours[CUIC_BotonTexto::LOOK_SOLTADO]);
    const CSBNode pressed = node.GetChild("PULSADO");
    if (pressed.HasKey("COLOR"))
        colours[CUIC_BotonTexto::LOOK_PULSADO] =
            ReadColour(pressed.GetChild("COLOR"), colours[CUIC_BotonTexto::LOOK_PULSADO]);
    const CSBNode hover = node.GetChild("SELECCIONADO");
    // Without a style, channels missing from the hover colour come from the released one, which is
    // why that is read first: released 0xFF204060 and a hover "R" of 255 give 0xFFFF4060. With a
    // style they come from the style's own hover colour.
    if (hover.HasKey("COLOR"))
        colours[CUIC_BotonTexto::LOOK_SELECCIONADO] =
            ReadColour(hover.GetChild("COLOR"), bStyled ? colours[CUIC_BotonTexto::LOOK_SELECCIONADO]
                                                        : colours[CUIC_BotonTexto::LOOK_SOLTADO]);
    params.iDXPulsado = pressed.GetChild("DX").GetInt(params.iDXPulsado);
    params.iDYPulsado = pressed.GetChild("DY").GetInt(params.iDYPulsado);

    const CSBNode back = node.GetChild("FONDO");
    // The look may be asked for by a colour in the node or by a picture in "FONDO". Either one
    // switches it on; nothing here switches off what a style has set.
    if (node.HasKey("DISABLE") || back.HasKey("DISABLE"))
        params.bUseDisable = true;
    if (back.HasKey("SELECCIONADO") || node.HasKey("SELECCIONADO"))
        params.bUseSeleccionado = true;
    // Missing channels start from white here, not from the style, so a "DISABLE" block without a
    // colour gives opaque white.
    if (node.HasKey("DISABLE"))
        colours[CUIC_BotonTexto::LOOK_DISABLE] =
            ReadColour(node.GetChild("DISABLE").GetChild("COLOR"), 0xFFFFFF);

    // When "SHADOW" is absent, the released colour decides, whatever the style held: a shadow is
    // drawn if the length of its RGB vector reaches 128. Grey 74 gives about 128.2 and has one;
    // grey 73 gives about 126.4 and has none.
    const uint32_t uReleased = colours[CUIC_BotonTexto::LOOK_SOLTADO];
    const double fRed = Channel(uReleased, 16);
    const double fGreen = Channel(uReleased, 8);
    const double fBlue = Channel(uReleased, 0);
    params.bShadow =
        node.GetChild("SHADOW").GetBool(std::sqrt(fRed * fRed + fGreen * fGreen + fBlue * fBlue) >= 128.0);
    const CSBNode shadow = node.GetChild("SHADOW_COLOR");
    // Unlike the caption colours, the shadow keeps an alpha channel of its own, so ReadColour
    // cannot be used.
    if (!shadow.IsEmpty())
        params.shadowColor = (ReadChannel(shadow, "A", Channel(params.shadowColor, 24)) << 24) |
                             (ReadChannel(shadow, "R", Channel(params.shadowColor, 16)) << 16) |
                             (ReadChannel(shadow, "G", Channel(params.shadowColor, 8)) << 8) |
                             ReadChannel(shadow, "B", Channel(params.shadowColor, 0));
    params.shadowDist = node.GetChild("SHADOW_DIST").GetInt(params.shadowDist);
    const CSBNode area = node.GetChild("CENTER_AREA");
    if (!area.IsEmpty())
    {
        params.bUseCenterArea = true;
        SUIRect& rect = params.centerArea;
        // Edges that the block leaves out keep the values of the style or the defaults.
        rect = SUIRect{area.GetChild("X1").GetInt(rect.left), area.GetChild("Y1").GetInt(rect.top),
                       area.GetChild("X2").GetInt(rect.right), area.GetChild("Y2").GetInt(rect.bottom)};
    }

    // Tells whether this node has a background block of its own. It is not the same as bUseFondo,
    // which may already be set by the style.
    const bool bBack = !back.IsEmpty();
    if (bBack)
    {
        params.bUseFondo = true;
        params.iX = back.GetChild("X").GetInt(params.iX);
        params.iY = back.GetChild("Y").GetInt(params.iY);
    }
    else
    {
        params.iX = node.GetChild("X").GetInt(params.iX);
        params.iY = node.GetChild("Y").GetInt(params.iY);
        params.bXCenterText = false;
        params.bYCenterText = false;
    }
    int32_t iTextWidth = 0;
    int32_t iTextHeight = 0;
    MeasureCaption(params.hText, params.hFont, params.fScale, iTextWidth, iTextHeight);
    if (params.bUseFondo)
    {
        params.iDX = node.GetChild("DX").GetInt(params.iDX);
        params.iDY = node.GetChild("DY").GetInt(params.iDY);
    }
    else
    {
        // Both edges of the zone are inclusive, hence the -1: a caption 100 wide at X 10 covers 10
        // to 109.
        params.rAreaZona =
            SUIRect{params.iX, params.iY, params.iX + iTextWidth - 1, params.iY + iTextHeight - 1};
    }
    bool bBackgrounds = true;
    if (bBack)
    {
        params.iX = back.GetChild("X").GetInt(params.iX);
        params.iY = back.GetChild("Y").GetInt(params.iY);
        params.iSX = back.GetChild("SX").GetInt(params.iSX);
        params.iSY = back.GetChild("SY").GetInt(params.iSY);
        params.bTileable = back.GetChild("TILEABLE").GetBool(params.bTileable);
        for (uint32_t i = 0; i < CUIC_BotonTexto::LOOK_COUNT; ++i)
        {
            const CSBNode look = back.GetChild(kLookKeys[i]);
            // A look without a block keeps the picture it got from the style.
            if (look.IsEmpty())
                continue;
            if (params.bTileable)
            {
                // A frame block the frame reader rejects makes the button fail.
                if (!ReadImagenTileableParams(look, params.tileables[i]))
                    bBackgrounds = false;
                // The frames of all the looks take the size of "FONDO", including those that came
                // from the style, so the button does not change size with its state. This has to
                // follow the reading of the frame, so that the size set here is the one that
                // stays.
                for (auto& tileable : params.tileables)
                {
                    tileable.uAncho = params.iSX;
                    tileable.uAlto = params.iSY;
                }
            }
            else
            {
                params.hFileBacks[i] = look.GetChild("FILE").GetValueHandle(params.hFileBacks[i]);
                params.iU[i] = look.GetChild("U").GetInt(params.iU[i]);
                params.iV[i] = look.GetChild("V").GetInt(params.iV[i]);
            }
        }
        params.bAlpha = back.GetChild("ALPHA").GetBool(params.bAlpha);
        params.bAditivo = back.GetChild("ALPHA_ADITIVO").GetBool(params.bAditivo);
        params.priority = static_cast<uint8_t>(back.GetChild("PRIORITY").GetInt(params.priority));
        params.transparency = static_cast<uint8_t>(back.GetChild("TRANSPARENCY").GetInt(params.transparency));
        params.rAreaZona =
            SUIRect{params.iX, params.iY, params.iX + params.iSX - 1, params.iY + params.iSY - 1};
    }
    // "PX" and "PY" give the centre and work only as a pair; they replace the position and the
    // zone found so far. With "PX" 100 and a width of 51 the left edge is 100 - 25 = 75 and the
    // right edge 125.
    if (node.HasKey("PX") && node.HasKey("PY"))
    {
        const int32_t iWidth = params.bUseFondo ? params.iSX : iTextWidth;
        const int32_t iHeight = params.bUseFondo ? params.iSY : iTextHeight;
        params.iX = node.GetChild("PX").GetInt(0) - iWidth / 2;
        params.iY = node.GetChild("PY").GetInt(0) - iHeight / 2;
        params.rAreaZona = SUIRect{params.iX, params.iY, params.iX + iWidth - 1, params.iY + iHeight - 1};
    }
    if (!bBase || !bBackgrounds)
        return false;
    const CSBNode manual = node.GetChild("ZSENSIBLE_MANUAL");
    // Shifts the zone found above and replaces its size, so it must come after the centring. A
    // zone starting at 100 with "DX" 5 and "SX" 40 runs from 105 to 145; an absent "SX" or "SY"
    // counts as 0.
    if (!manual.IsEmpty())
    {
        const int32_t iDX = manual.GetChild("DX").GetInt(0);
        const int32_t iDY = manual.GetChild("DY").GetInt(0);
        const SUIRect found = params.rAreaZona;
        params.rAreaZona =
            SUIRect{found.left + iDX, found.top + iDY, found.left + iDX + manual.GetChild("SX").GetInt(0),
                    found.top + iDY + manual.GetChild("SY").GetInt(0)};
    }
    return true;
}

// Reads the record of a purely graphic button. There is no style here, and absent position, size
// and drawing keys are set to fixed defaults instead of keeping the record's values. Released and
// pressed pictures are both required, or the result is false; the disabled one is looked for only
// when those two exist, while the hover one is independent of them.
bool ReadBotonGraficoParams(const CSBNode& node, sUICBotonGraficoInitParams& params)
{
    const bool bBase = ReadBotonParams(node, params);
    params.iX = node.GetChild("X").GetInt(0);
    params.iY = node.GetChild("Y").GetInt(0);
    params.iSX = node.GetChild("SX").GetInt(0);
    params.iSY = node.GetChild("SY").GetInt(0);
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    params.bAlpha = node.GetChild("ALPHA").GetBool(false);
    params.transparency = static_cast<uint8_t>(node.GetChild("TRANSPARENCY").GetInt(255));
    const auto readLook = [](const CSBNode& look, StrHandle& hFile, int32_t& iU, int32_t& iV)
    {
        hFile = look.GetChild("FILE").GetValueHandle();
        iU = look.GetChild("U").GetInt(0);
        iV = look.GetChild("V").GetInt(0);
    };
    bool bLooks = false;
    const CSBNode released = node.GetChild("SOLTADO");
    if (!released.IsEmpty())
    {
        readLook(released, params.hFileSoltado, params.iUSoltado, params.iVSoltado);
        const CSBNode pressed = node.GetChild("PULSADO");
        if (!pressed.IsEmpty())
        {
            readLook(pressed, params.hFilePulsado, params.iUPulsado, params.iVPulsado);
            bLooks = true;
            const CSBNode disabled = node.GetChild("DESHABILITADO");
            if (!disabled.IsEmpty())
            {
                readLook(disabled, params.hFileDisable, params.iUDisable, params.iVDisable);
                params.bUseDisable = true;
            }
        }
    }
    const CSBNode hover = node.GetChild("SELECCIONADO");
    if (!hover.IsEmpty())
    {
        readLook(hover, params.hFileSelect, params.iUSelect, params.iVSelect);
        params.bUseSelect = true;
    }
    return bBase && bLooks;
}

CUIC_BotonTexto::CUIC_BotonTexto(CProc* pParent) : CUIC_Boton(pParent) {}

CUIC_BotonTexto::~CUIC_BotonTexto()
{
    // A virtual call made in a destructor stops at the class being destroyed, so each level has to
    // call its own Stop.
    Stop();
}

bool CUIC_BotonTexto::Start(const CSBNode& params)
{
    sUICBotonTextoInitParams record;
    if (!ReadBotonTextoParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_BotonTexto::KillBackgrounds()
{
    // Taken by reference, so that KillChild is given the slot of the array and not a copy of the
    // pointer.
    for (CUIC_ImagenTileable*& pBack : m_pBacks)
        KillChild(pBack);
}

// Builds the button from a finished record. Earlier backgrounds and caption are killed first, so
// it can be called again on a live button. The base comes first because the caption copies its
// active state. If a part cannot be made, whatever exists is killed, including the base's own
// children, and the button is stopped.
bool CUIC_BotonTexto::Init(const sUICBotonTextoInitParams& params)
{
    if (!CUIC_Boton::Init(params))
        return false;
    KillBackgrounds();
    KillChild(m_pText);
    if ((params.bUseFondo && !CreateBackgrounds(params)) || !CreateCaption(params))
    {
        KillBackgrounds();
        KillChild(m_pText);
        KillOwnChildren();
        Stop();
        return false;
    }
    // This flag and the offsets must be in place before SetPosition below, which uses them to
    // decide what to move and how far.
    m_bUseBack = params.bUseFondo;
    m_bUseDisable = params.bUseDisable;
    m_bUseSeleccionado = params.bUseSeleccionado;
    // A zone left of or above the origin is moved to the origin.
    m_ZSensibleDeltaPos[0] = params.iX < params.rAreaZona.left ? params.rAreaZona.left - params.iX : 0;
    // With iY 20, a zone starting at 25 stores 5 and keeps that distance on later moves; a zone
    // starting at 15 stores 0.
    m_ZSensibleDeltaPos[1] = params.iY < params.rAreaZona.top ? params.rAreaZona.top - params.iY : 0;
    SetPosition(params.iX, params.iY);
    return true;
}

CUIC_ImagenTileable::sUICImagenTileableInitParams
CUIC_BotonTexto::SingleBackground(const sUICBotonTextoInitParams& params, const StrHandle& hFile, int32_t iU,
                                  int32_t iV)
{
    // Wraps a plain picture as a frame record, so that the rest of the class deals with one type
    // of background, tileable or not.
    CUIC_Bitmap::sUICBitmapInitParams image;
    image.hFileName = hFile;
    image.iXPos = params.iX;
    image.iYPos = params.iY;
    image.iAncho = params.iSX;
    image.iAlto = params.iSY;
    image.iUPos = iU;
    image.iVPos = iV;
    image.bAlpha = params.bAlpha;
    image.bAditivo = params.bAditivo;
    image.transparency = params.transparency;
    image.priority = params.priority;
    return SinglePictureParams(image);
}

// Disabled and hover backgrounds are made only when the record uses them, and their slots stay
// null otherwise; the released and pressed ones are made in any case. A failure returns at once
// with the set half built, and Init clears it.
bool CUIC_BotonTexto::CreateBackgrounds(const sUICBotonTextoInitParams& params)
{
    for (uint32_t i = 0; i < LOOK_COUNT; ++i)
    {
        if ((i == LOOK_DISABLE && !params.bUseDisable) ||
            (i == LOOK_SELECCIONADO && !params.bUseSeleccionado))
            continue;
        CUIC_ImagenTileable::sUICImagenTileableInitParams single;
        if (!params.bTileable)
            single = SingleBackground(params, params.hFileBacks[i], params.iU[i], params.iV[i]);
        m_pBacks[i] = CreateChildControl<CUIC_ImagenTileable>("UIC_IMAGENTILEABLE", this);
        // The child is already stored in its slot when its Init runs, so one that fails here can
        // still be reached by KillBackgrounds.
        if (m_pBacks[i] == nullptr || !m_pBacks[i]->Init(params.bTileable ? params.tileables[i] : single))
            return false;
    }
    return true;
}

bool CUIC_BotonTexto::CreateCaption(const sUICBotonTextoInitParams& params)
{
    m_pText = CreateChildControl<CUIC_Text>("UIC_TEXT", this);
    if (m_pText == nullptr)
        return false;
    CUIC_Text::sUICTextInitParams text;
    text.bIsActive = m_bIsActive;
    text.hFont = params.hFont;
    text.fScale = params.fScale;
    text.color = params.colours[LOOK_SOLTADO];
    text.hText = params.hText;
    // The caption sits at an offset from the button's origin; the same offset is stored below for
    // SetPosition.
    text.iXPos = params.iX + params.iDX;
    text.iYPos = params.iY + params.iDY;
    text.bUseCenterArea = params.bUseCenterArea;
    text.centerArea = params.centerArea;
    text.align = params.align;
    text.bShadow = params.bShadow;
    text.shadowColor = params.shadowColor;
    text.shadowDist = params.shadowDist;
    if (!m_pText->Init(text))
        return false;
    m_DeltaPos[0] = params.iDX;
    m_DeltaPos[1] = params.iDY;
    // The disabled colour is taken only when that look is in use. The hover colour is copied
    // regardless, since Select tests m_bUseSeleccionado before showing it.
    for (uint32_t i = 0; i < LOOK_COUNT; ++i)
        if (i != LOOK_DISABLE || params.bUseDisable)
            m_Aspects[i].color = params.colours[i];
    m_iDXPulsado = params.iDXPulsado;
    m_iDYPulsado = params.iDYPulsado;
    return true;
}

// Has to bear repeated calls: a failing Init stops the button, Start then stops it again, and so
// does the destructor. The children are only forgotten here, not killed.
void CUIC_BotonTexto::Stop()
{
    if (m_bInit)
    {
        m_pText = nullptr;
        for (CUIC_ImagenTileable*& pBack : m_pBacks)
            pBack = nullptr;
        m_ZSensibleDeltaPos[0] = 0;
        m_ZSensibleDeltaPos[1] = 0;
    }
    CUIC_Boton::Stop();
}

void CUIC_BotonTexto::SetCaptionColour(uint32_t uColour)
{
    if (m_pText != nullptr)
        m_pText->SetColour(uColour, true);
}

void CUIC_BotonTexto::SetCaptionLook(uint32_t uColour, int32_t iDX, int32_t iDY)
{
    SetCaptionColour(uColour);
    // The offset is a displacement from the caption's resting place, so 0, 0 puts it back.
    if (m_pText != nullptr)
        m_pText->SetDiffPos(iDX, iDY);
}

void CUIC_BotonTexto::ShowBack(uint32_t uLook, bool bShow)
{
    // An empty slot is normal, since unused looks get no background; callers need not check.
    if (m_pBacks[uLook] != nullptr)
        m_pBacks[uLook]->SetActive(bShow);
}

void CUIC_BotonTexto::ShowDisabledLook()
{
    SetCaptionColour(m_Aspects[LOOK_DISABLE].color);
    if (!m_bUseBack)
        return;
    ShowBack(LOOK_DISABLE, true);
    ShowBack(LOOK_SOLTADO, false);
    ShowBack(LOOK_PULSADO, false);
    ShowBack(LOOK_SELECCIONADO, false);
    if (m_pText != nullptr)
        m_pText->SetDiffPos(0, 0);
}

// An inactive button ignores the whole call: neither its look nor its pressed state changes. An
// active one changes its look first and leaves the state and the sound to the base.
void CUIC_BotonTexto::Press(bool bSound)
{
    if (!m_bIsActive)
        return;
    SetCaptionLook(m_Aspects[LOOK_PULSADO].color, m_iDXPulsado, m_iDYPulsado);
    if (m_bUseBack)
    {
        ShowBack(LOOK_PULSADO, true);
        ShowBack(LOOK_SOLTADO, false);
        ShowBack(LOOK_SELECCIONADO, false);
        ShowBack(LOOK_DISABLE, false);
    }
    CUIC_Boton::Press(bSound);
}

// Goes to the plain released look even with the pointer over the button; a caller that wants the
// hover look back calls Select afterwards, as the check box does.
void CUIC_BotonTexto::Release()
{
    if (!m_bIsActive)
        return;
    SetCaptionLook(m_Aspects[LOOK_SOLTADO].color, 0, 0);
    if (m_bUseBack)
    {
        ShowBack(LOOK_SOLTADO, true);
        ShowBack(LOOK_PULSADO, false);
        ShowBack(LOOK_SELECCIONADO, false);
        ShowBack(LOOK_DISABLE, false);
    }
    CUIC_Boton::Release();
}

void CUIC_BotonTexto::Select(bool bSound)
{
    if (!m_bIsActive)
        return;
    // The hover look needs a background and a hover look in the record, so a caption without a
    // background keeps its colour. A pressed button keeps its pressed look, but the base is still
    // told below that the pointer has entered.
    if (m_bUseBack && m_bUseSeleccionado && !m_bIsPulsado)
    {
        SetCaptionLook(m_Aspects[LOOK_SELECCIONADO].color, 0, 0);
        ShowBack(LOOK_SELECCIONADO, true);
        ShowBack(LOOK_SOLTADO, false);
        ShowBack(LOOK_PULSADO, false);
    }
    CUIC_Boton::Select(bSound);
}

void CUIC_BotonTexto::Unselect()
{
    if (!m_bIsActive)
        return;
    // A pressed button, such as a latched toggle, must still look pressed when the pointer leaves.
    if (!m_bIsPulsado)
    {
        SetCaptionColour(m_Aspects[LOOK_SOLTADO].color);
        if (m_bUseBack)
        {
            ShowBack(LOOK_SELECCIONADO, false);
            ShowBack(LOOK_SOLTADO, true);
        }
    }
    CUIC_Boton::Unselect();
}

// Rebuilds the look from the pressed flag after the button was enabled or disabled. A disabled
// button without a disabled look is drawn like an enabled one. The hover background is hidden in
// both cases and comes back with the next Select.
void CUIC_BotonTexto::RefreshAspect(bool bEnabled)
{
    if (!m_bIsActive)
        return;
    if (!bEnabled && m_bUseDisable)
    {
        ShowDisabledLook();
        return;
    }
    SetCaptionColour(m_bIsPulsado ? m_Aspects[LOOK_PULSADO].color : m_Aspects[LOOK_SOLTADO].color);
    if (!m_bUseBack)
        return;
    ShowBack(LOOK_SOLTADO, !m_bIsPulsado);
    ShowBack(LOOK_PULSADO, m_bIsPulsado);
    if (m_pText != nullptr)
        m_pText->SetDiffPos(m_bIsPulsado ? m_iDXPulsado : 0, m_bIsPulsado ? m_iDYPulsado : 0);
    ShowBack(LOOK_SELECCIONADO, false);
    // If the button is disabled at this point, it has no disabled look, so there is no such
    // background to hide.
    if (bEnabled)
        ShowBack(LOOK_DISABLE, false);
}

// Sets the looks directly instead of through RefreshAspect, which does nothing on an inactive
// button: the base changes the active state only at the end.
void CUIC_BotonTexto::SetActive(bool bActive)
{
    if (m_pText != nullptr)
        m_pText->SetActive(bActive);
    if (bActive)
    {
        if ((GetNode() == nullptr || IsSuspended()) && m_bUseDisable)
        {
            SetCaptionColour(m_Aspects[LOOK_DISABLE].color);
            ShowBack(LOOK_DISABLE, true);
            ShowBack(LOOK_SELECCIONADO, false);
        }
        else
        {
            SetCaptionColour(m_Aspects[LOOK_SOLTADO].color);
            if (m_bUseBack)
            {
                ShowBack(LOOK_SOLTADO, true);
                ShowBack(LOOK_PULSADO, false);
                if (m_pText != nullptr)
                    m_pText->SetDiffPos(0, 0);
                ShowBack(LOOK_SELECCIONADO, false);
            }
        }
    }
    else if (m_bUseBack)
    {
        // The backgrounds are hidden one by one, whichever look was showing.
        for (uint32_t i = 0; i < LOOK_COUNT; ++i)
            ShowBack(i, false);
    }
    CUIC_Boton::SetActive(bActive);
}

void CUIC_BotonTexto::Enable(bool bEnable)
{
    // Both calls are virtual, so a derived button's extra work runs too: disabling a checked check
    // box also unchecks it.
    if (bEnable)
        Resume();
    else
        Suspend();
}

void CUIC_BotonTexto::Resume()
{
    CUIC_Boton::Resume();
    if (m_pText != nullptr)
        m_pText->Resume();
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->Resume();
    // Comes last, when the base and the children have resumed, to replace the disabled look with
    // that of the pressed state.
    RefreshAspect(true);
}

void CUIC_BotonTexto::Suspend()
{
    CUIC_Boton::Suspend();
    if (m_pText != nullptr)
        m_pText->Suspend();
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->Suspend();
    // Shows the disabled look, or that of the pressed state if the record had none.
    RefreshAspect(false);
}

// The position is that of the background; caption and zone follow at their stored offsets. For X
// 100, a caption offset of 12 and a zone offset of 5, the caption goes to 112 and the base button,
// which handles the zone, gets 105.
void CUIC_BotonTexto::SetPosition(int32_t iX, int32_t iY)
{
    if (m_bUseBack)
        for (CUIC_ImagenTileable* pBack : m_pBacks)
            if (pBack != nullptr)
                pBack->SetPosition(iX, iY);
    if (m_pText != nullptr)
        m_pText->SetPosition(iX + m_DeltaPos[0], iY + m_DeltaPos[1]);
    CUIC_Boton::SetPosition(iX + m_ZSensibleDeltaPos[0], iY + m_ZSensibleDeltaPos[1]);
}

void CUIC_BotonTexto::SetPriority(int32_t iPriority)
{
    if (m_pText != nullptr)
        m_pText->SetPriority(iPriority);
    // The backgrounds share one priority, which lets GetPriority read it from the released one
    // alone.
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->SetPriority(iPriority);
    CUIC_Boton::SetPriority(iPriority);
}

void CUIC_BotonTexto::SetLayer(int32_t iLayer)
{
    if (m_pText != nullptr)
        m_pText->SetLayer(iLayer);
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->SetLayer(iLayer);
    CUIC_Boton::SetLayer(iLayer);
}

void CUIC_BotonTexto::SetAlpha(uint8_t uAlpha)
{
    if (m_pText != nullptr)
        m_pText->SetAlpha(uAlpha);
    // Hidden looks are changed as well, so the alpha stays the same when the state switches.
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->SetAlpha(uAlpha);
}

void CUIC_BotonTexto::FadeIn(float fSeconds)
{
    // The target is full opacity, not the transparency given in the record.
    if (m_pText != nullptr)
        m_pText->FadeToAlpha(fSeconds, 255);
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->FadeToAlpha(fSeconds, 255);
}

void CUIC_BotonTexto::FadeOut(float fSeconds)
{
    // Only the alpha goes to 0; the active state and the sensitive zone are not touched here.
    if (m_pText != nullptr)
        m_pText->FadeToAlpha(fSeconds, 0);
    for (CUIC_ImagenTileable* pBack : m_pBacks)
        if (pBack != nullptr)
            pBack->FadeToAlpha(fSeconds, 0);
}

void CUIC_BotonTexto::SetCaption(const StrHandle& hText)
{
    if (m_pText == nullptr)
        return;
    // The text must be set first, because FitToText measures the caption as it now stands.
    m_pText->SetText(hText);
    FitToText();
}

// Widens the button when its caption has outgrown it. The caption must exist; SetCaption checks
// that.
void CUIC_BotonTexto::FitToText()
{
    const int32_t iTextWidth = m_pText->GetWidth();
    const int32_t iWidth = iTextWidth + 8;
    const int32_t iHeight = m_pText->GetHeight();
    if (m_bUseBack)
    {
        // A released background at least as wide as the bare text is left alone, along with the
        // centre area and the zone. For a text 60 wide, a background of 64 stays, while one of 50
        // grows to 68, the text plus 8.
        if (m_pBacks[LOOK_SOLTADO] != nullptr && m_pBacks[LOOK_SOLTADO]->GetWidth() >= iTextWidth)
            return;
        for (CUIC_ImagenTileable* pBack : m_pBacks)
            if (pBack != nullptr)
                pBack->SetWidth(iWidth, true);
    }
    m_pText->SetCenterArea(0, 0, iWidth, iHeight);
    const SUIRect zone = GetZoneRect();
    // Only the right edge moves. The double click setting is read back and passed in again because
    // SetZoneRect sets it together with the rectangle.
    SetZoneRect(SUIRect{zone.left, zone.top, zone.left + iWidth, zone.bottom}, IsDBClickAsRelease());
}

uint8_t CUIC_BotonTexto::GetPriority() const
{
    // Without a released background the answer is 0, whatever priority the caption was given.
    return m_pBacks[LOOK_SOLTADO] != nullptr ? m_pBacks[LOOK_SOLTADO]->GetPriority() : 0;
}

#include "platform/Safeguards.h"
