// The stretchable frame: reading its record, making its pictures and laying them out by mode.
#include "ui/framework/controls/UIC_ImagenTileable.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <cstring>

namespace
{
// The order is that of the picture indices, row by row from the top left: the reader pairs
// kImageKeys[i] with images[i], so moving a name here would load a picture into the wrong place.
constexpr const char* kImageKeys[CUIC_ImagenTileable::IMG_COUNT] = {
    "IMG_ESQUINA_SUP_IZQ", "IMG_LATERAL_SUP", "IMG_ESQUINA_SUP_DCHA",
    "IMG_LATERAL_IZQ",     "IMG_CENTRAL",     "IMG_LATERAL_DCHA",
    "IMG_ESQUINA_INF_IZQ", "IMG_LATERAL_INF", "IMG_ESQUINA_INF_DCHA",
};

/// Whether the mode draws the picture of that index.
bool ModeUses(int32_t iMode, uint32_t uIndex)
{
    switch (iMode)
    {
    case CUIC_ImagenTileable::TILE_COMPLETO:
        return uIndex < CUIC_ImagenTileable::IMG_COUNT;
    case CUIC_ImagenTileable::TILE_LATERAL:
        // Relies on left, centre and right having consecutive indices, 3 to 5.
        return uIndex >= CUIC_ImagenTileable::IMG_LEFT && uIndex <= CUIC_ImagenTileable::IMG_RIGHT;
    case CUIC_ImagenTileable::TILE_CENTRAL:
        return uIndex == CUIC_ImagenTileable::IMG_CENTRE;
    default:
        return false;
    }
}

int32_t Width(const CUIC_Bitmap* pImage)
{
    // A missing picture counts as 0 wide, so the sums in Layout and ApplyWidth need no checks of
    // their own.
    return pImage != nullptr ? pImage->GetWidth() : 0;
}

int32_t Height(const CUIC_Bitmap* pImage)
{
    return pImage != nullptr ? pImage->GetHeight() : 0;
}

void Resize(CUIC_Bitmap* pImage, int32_t iWidth, int32_t iHeight)
{
    if (pImage != nullptr)
        pImage->SetSize(iWidth, iHeight, false);
}

void Place(CUIC_Bitmap* pImage, int32_t iX, int32_t iY)
{
    if (pImage != nullptr)
        pImage->SetPosition(iX, iY);
}
} // namespace

bool ReadImagenTileableParams(const CSBNode& node, CUIC_ImagenTileable::sUICImagenTileableInitParams& params)
{
    ReadBaseParams(node, params);
    // A record without the key is a full nine-picture frame; a text that is none of the three
    // names makes the reading fail.
    const char* pszMode = node.GetChild("MODO_TILEADO").GetText("COMPLETO");
    if (std::strcmp(pszMode, "COMPLETO") == 0)
        params.modoTileado = CUIC_ImagenTileable::TILE_COMPLETO;
    else if (std::strcmp(pszMode, "LATERAL") == 0)
        params.modoTileado = CUIC_ImagenTileable::TILE_LATERAL;
    else if (std::strcmp(pszMode, "CENTRAL") == 0)
        params.modoTileado = CUIC_ImagenTileable::TILE_CENTRAL;
    else
        return false;
    // Only the pictures the mode draws are read and required; the other entries of params.images
    // stay as they were.
    for (uint32_t i = 0; i < CUIC_ImagenTileable::IMG_COUNT; ++i)
        if (ModeUses(params.modoTileado, i) &&
            !ReadBitmapParams(node.GetChild(kImageKeys[i]), params.images[i]))
            return false;
    params.posImagen[0] = node.GetChild("X").GetInt(0);
    params.posImagen[1] = node.GetChild("Y").GetInt(0);
    const auto& images = params.images;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    switch (params.modoTileado)
    {
    case CUIC_ImagenTileable::TILE_COMPLETO:
        iWidth = images[0].iAncho + images[1].iAncho + images[2].iAncho;
        // The top row's heights, not the left column's: kept as the frames were drawn for it.
        iHeight = images[0].iAlto + images[1].iAlto + images[2].iAlto;
        break;
    case CUIC_ImagenTileable::TILE_LATERAL:
        // A horizontal strip: the three widths add up, for example 8 + 16 + 8 = 32, while the
        // height is taken from the centre alone.
        iWidth = images[3].iAncho + images[4].iAncho + images[5].iAncho;
        iHeight = images[4].iAlto;
        break;
    default:
        iWidth = images[4].iAncho;
        iHeight = images[4].iAlto;
        break;
    }
    // The sums are only defaults; "ANCHO" and "ALTO" in the record override them independently,
    // and Init then stretches the pictures to fit.
    params.uAncho = node.GetChild("ANCHO").GetInt(iWidth);
    params.uAlto = node.GetChild("ALTO").GetInt(iHeight);
    return true;
}

CUIC_ImagenTileable::CUIC_ImagenTileable(CProc* pParent) : CUIC(pParent) {}

CUIC_ImagenTileable::~CUIC_ImagenTileable()
{
    Stop();
}

bool CUIC_ImagenTileable::Start(const CSBNode& params)
{
    sUICImagenTileableInitParams record;
    return ReadImagenTileableParams(params, record) && Init(record);
}

void CUIC_ImagenTileable::KillImages()
{
    // The loop variable is a reference to the array slot, so KillChild works on the member itself
    // and not on a copy of the pointer.
    for (CUIC_Bitmap*& pImage : m_Imagenes)
        KillChild(pImage);
}

bool CUIC_ImagenTileable::Init(const sUICImagenTileableInitParams& params)
{
    if (!CUIC::Init(params))
    {
        KillImages();
        Stop();
        return false;
    }
    // Pictures of an earlier Init go before the mode changes, so none from the old mode remains in
    // a slot the new mode skips.
    KillImages();
    m_ModoTileado = params.modoTileado;
    for (uint32_t i = 0; i < IMG_COUNT; ++i)
    {
        if (!ModeUses(m_ModoTileado, i))
            continue;
        CUIC_Bitmap* pImage = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (pImage == nullptr || !pImage->Init(params.images[i]))
        {
            // Layout needs every picture of the mode, so a frame with a hole is no frame.
            KillChild(pImage);
            // KillImages reaches only the pictures already stored in m_Imagenes; the one that
            // failed was not stored yet, which is why it is killed separately first.
            KillImages();
            Stop();
            return false;
        }
        // The pictures stay inactive until SetActive is called on the frame.
        pImage->SetActive(false);
        m_Imagenes[i] = pImage;
    }
    m_Pos[0] = params.posImagen[0];
    m_Pos[1] = params.posImagen[1];
    m_uWidth = params.uAncho;
    m_uHeight = params.uAlto;
    // Sizes come before positions because Layout reads the pictures' current widths and heights.
    // ApplyWidth leaves the heights alone and ApplyHeight the widths, so the second does not undo
    // the first; the last Layout sets the final places.
    ApplyWidth(m_uWidth);
    Layout(m_Pos[0], m_Pos[1]);
    ApplyHeight(m_uHeight);
    Layout(m_Pos[0], m_Pos[1]);
    return true;
}

void CUIC_ImagenTileable::Stop()
{
    if (m_bInit)
        m_Imagenes.fill(nullptr);
    CUIC::Stop();
}

void CUIC_ImagenTileable::Resume()
{
    CUIC::Resume();
    ForEachImage([](CUIC_Bitmap& image) { image.Resume(); });
}

void CUIC_ImagenTileable::Suspend()
{
    CUIC::Suspend();
    ForEachImage([](CUIC_Bitmap& image) { image.Suspend(); });
}

void CUIC_ImagenTileable::Hook()
{
    // Applies the stored size again and, through SetPosition, the stored position, before the base
    // class is hooked.
    SetSize(m_uWidth, m_uHeight);
    CUIC::Hook();
}

void CUIC_ImagenTileable::SetActive(bool bActive)
{
    ForEachImage([bActive](CUIC_Bitmap& image) { image.SetActive(bActive); });
    CUIC::SetActive(bActive);
}

// Places each picture from the actual size of its neighbours, without storing the point;
// SetPosition does that. Example for the full mode at (10, 20), with 8 by 8 corners, a top edge 84
// wide and a left side 34 high: the top edge goes to (18, 20), the top right corner to (102, 20),
// the middle row to y = 28 and the bottom row to y = 62.
void CUIC_ImagenTileable::Layout(int32_t iX, int32_t iY)
{
    const auto& img = m_Imagenes;
    switch (m_ModoTileado)
    {
    case TILE_COMPLETO:
    {
        Place(img[IMG_TOP_LEFT], iX, iY);
        Place(img[IMG_TOP], iX + Width(img[IMG_TOP_LEFT]), iY);
        Place(img[IMG_TOP_RIGHT], iX + Width(img[IMG_TOP_LEFT]) + Width(img[IMG_TOP]), iY);
        const int32_t iY2 = iY + Height(img[IMG_TOP_LEFT]);
        Place(img[IMG_LEFT], iX, iY2);
        Place(img[IMG_CENTRE], iX + Width(img[IMG_LEFT]), iY2);
        Place(img[IMG_RIGHT], iX + Width(img[IMG_LEFT]) + Width(img[IMG_CENTRE]), iY2);
        const int32_t iY3 = iY2 + Height(img[IMG_LEFT]);
        Place(img[IMG_BOTTOM_LEFT], iX, iY3);
        Place(img[IMG_BOTTOM], iX + Width(img[IMG_BOTTOM_LEFT]), iY3);
        Place(img[IMG_BOTTOM_RIGHT], iX + Width(img[IMG_BOTTOM_LEFT]) + Width(img[IMG_BOTTOM]), iY3);
        break;
    }
    case TILE_LATERAL:
        Place(img[IMG_LEFT], iX, iY);
        Place(img[IMG_CENTRE], iX + Width(img[IMG_LEFT]), iY);
        Place(img[IMG_RIGHT], iX + Width(img[IMG_LEFT]) + Width(img[IMG_CENTRE]), iY);
        break;
    case TILE_CENTRAL:
        Place(img[IMG_CENTRE], iX, iY);
        break;
    default:
        break;
    }
}

// Stretches the middle column only; corners and sides keep their widths. The pictures are not
// moved, so what lies to the right of the middle is out of place until the next Layout.
void CUIC_ImagenTileable::ApplyWidth(int32_t iWidth)
{
    auto& img = m_Imagenes;
    switch (m_ModoTileado)
    {
    case TILE_COMPLETO:
    {
        // With corners 8 wide, a frame of 100 gets a middle of 100 - 8 - 8 = 84. Below 16 the
        // middle stays at 0 and the frame is as wide as its corners. The top corners set the width
        // for all three rows, so the rows line up only when the left and right pictures have the
        // same widths in each.
        const int32_t iCentre = std::max(0, iWidth - Width(img[IMG_TOP_LEFT]) - Width(img[IMG_TOP_RIGHT]));
        for (uint32_t i : {IMG_TOP, IMG_CENTRE, IMG_BOTTOM})
            Resize(img[i], iCentre, Height(img[i]));
        break;
    }
    case TILE_LATERAL:
    {
        // The same sum as above, but with the side pictures, since this mode has no corners.
        const int32_t iCentre = std::max(0, iWidth - Width(img[IMG_LEFT]) - Width(img[IMG_RIGHT]));
        Resize(img[IMG_CENTRE], iCentre, Height(img[IMG_CENTRE]));
        break;
    }
    case TILE_CENTRAL:
        Resize(img[IMG_CENTRE], iWidth, Height(img[IMG_CENTRE]));
        break;
    default:
        break;
    }
}

void CUIC_ImagenTileable::ApplyHeight(int32_t iHeight)
{
    auto& img = m_Imagenes;
    switch (m_ModoTileado)
    {
    case TILE_COMPLETO:
    {
        // The two top corners, as the frames were drawn for it.
        const int32_t iCentre = std::max(0, iHeight - Height(img[IMG_TOP_LEFT]) - Height(img[IMG_TOP_RIGHT]));
        // Only the middle row is stretched; the top and bottom rows keep their heights.
        for (uint32_t i : {IMG_LEFT, IMG_CENTRE, IMG_RIGHT})
            Resize(img[i], Width(img[i]), iCentre);
        break;
    }
    case TILE_LATERAL:
        // There is a single row here, so all three pictures take the whole height and nothing is
        // subtracted for corners.
        for (uint32_t i : {IMG_LEFT, IMG_CENTRE, IMG_RIGHT})
            Resize(img[i], Width(img[i]), std::max(0, iHeight));
        break;
    case TILE_CENTRAL:
        Resize(img[IMG_CENTRE], Width(img[IMG_CENTRE]), iHeight);
        break;
    default:
        break;
    }
}

void CUIC_ImagenTileable::SetPosition(int32_t iX, int32_t iY)
{
    Layout(iX, iY);
    m_Pos[0] = iX;
    m_Pos[1] = iY;
}

void CUIC_ImagenTileable::SetWidth(int32_t iWidth, bool bRelayout)
{
    // Without bRelayout the pictures keep their old positions, so the caller must follow with
    // SetPosition, as the arrow does when it lays out its body.
    ApplyWidth(iWidth);
    m_uWidth = iWidth;
    if (bRelayout)
        SetPosition(m_Pos[0], m_Pos[1]);
}

void CUIC_ImagenTileable::SetSize(int32_t iWidth, int32_t iHeight)
{
    // Both sizes are applied first and the pictures placed once at the end, when every width and
    // height that Layout reads is final.
    ApplyWidth(iWidth);
    m_uWidth = iWidth;
    ApplyHeight(iHeight);
    m_uHeight = iHeight;
    SetPosition(m_Pos[0], m_Pos[1]);
}

void CUIC_ImagenTileable::SetPriority(int32_t iPriority)
{
    ForEachImage([iPriority](CUIC_Bitmap& image) { image.SetPriority(iPriority); });
}

void CUIC_ImagenTileable::SetLayer(int32_t iLayer)
{
    ForEachImage([iLayer](CUIC_Bitmap& image) { image.SetLayer(iLayer); });
}

void CUIC_ImagenTileable::FadeIn(float fSeconds)
{
    ForEachImage([fSeconds](CUIC_Bitmap& image) { image.FadeIn(fSeconds); });
}

void CUIC_ImagenTileable::FadeOut(float fSeconds)
{
    ForEachImage([fSeconds](CUIC_Bitmap& image) { image.FadeOut(fSeconds); });
}

void CUIC_ImagenTileable::SetAlpha(uint8_t uAlpha)
{
    ForEachImage([uAlpha](CUIC_Bitmap& image) { image.SetAlpha(uAlpha); });
}

void CUIC_ImagenTileable::FadeToAlpha(float fSeconds, uint8_t uAlpha)
{
    // Converted once, so every picture fades over the same number of milliseconds.
    const uint32_t uMs = FadeSecondsToMs(fSeconds);
    ForEachImage(
        [uMs, uAlpha](CUIC_Bitmap& image)
        {
            // The sprite takes alpha as a fraction, so 255 becomes 1.0 and 51 becomes 0.2. A
            // picture without a sprite is passed over.
            if (IGrxSprite2D* pSprite = image.GetSprite())
                pSprite->FadeAlpha(static_cast<float>(uAlpha) / 255.0f, uMs);
        });
}

void CUIC_ImagenTileable::SetRotation(float fRadians)
{
    const CUIC_Bitmap* pCentre = m_Imagenes[IMG_CENTRE];
    // Only the one-picture mode turns. In the others each sprite would turn about its own point
    // and the frame would come apart, so the call does nothing there.
    if (m_ModoTileado == TILE_CENTRAL && pCentre != nullptr && pCentre->GetSprite() != nullptr)
        pCentre->GetSprite()->SetRotation(fRadians);
}

void CUIC_ImagenTileable::SetRotationCentre(float fX, float fY)
{
    const CUIC_Bitmap* pCentre = m_Imagenes[IMG_CENTRE];
    if (m_ModoTileado == TILE_CENTRAL && pCentre != nullptr && pCentre->GetSprite() != nullptr)
        pCentre->GetSprite()->SetRotationCentre(fX, fY);
}

uint8_t CUIC_ImagenTileable::GetPriority() const
{
    // The centre speaks for the whole frame: all three modes have one, and SetPriority gives every
    // picture the same value. Without a centre or its sprite the answer is 0.
    const CUIC_Bitmap* pCentre = m_Imagenes[IMG_CENTRE];
    return pCentre != nullptr && pCentre->GetSprite() != nullptr ? pCentre->GetSprite()->GetPriority() : 0;
}

// Wraps one picture's record as a TILE_CENTRAL frame, so that it can be given to Init like any
// other. The position and size are copied from the picture; the frame's own base fields keep their
// defaults.
CUIC_ImagenTileable::sUICImagenTileableInitParams
SinglePictureParams(const CUIC_Bitmap::sUICBitmapInitParams& image)
{
    CUIC_ImagenTileable::sUICImagenTileableInitParams single;
    single.modoTileado = CUIC_ImagenTileable::TILE_CENTRAL;
    single.images[CUIC_ImagenTileable::IMG_CENTRE] = image;
    single.posImagen[0] = image.iXPos;
    single.posImagen[1] = image.iYPos;
    // The size must be set here, because the defaults worked out from the pictures belong to
    // ReadImagenTileableParams, which this path does not use, and Init stretches the centre to
    // whatever these two hold.
    single.uAncho = image.iAncho;
    single.uAlto = image.iAlto;
    return single;
}

#include "platform/Safeguards.h"
