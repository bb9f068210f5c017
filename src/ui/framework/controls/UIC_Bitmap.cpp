// The bitmap control, its reader and the stream form of its record.
#include "ui/framework/controls/UIC_Bitmap.h"

#include "core/sb/SBNode.h"

#include <string>

// Turns a picture description, read from a node or filled by code, into one scene sprite and then
// steers that sprite. Start and Init set up the base first, then CreateSprite builds the sprite
// and TakeRecord keeps the texture origin and position offset; a failure ends in Stop. SetSize and
// ScrollTexture later work out the texture region from that origin. Setters and getters go to the
// sprite and tolerate its absence. The reader requires FILE, and a TRANSPARENCY other than 255
// turns alpha on whatever ALPHA says.
bool ReadBitmapParams(const CSBNode& node, CUIC_Bitmap::sUICBitmapInitParams& params)
{
    ReadBaseParams(node, params);
    if (!node.HasKey("FILE"))
        return false;
    params.hFileName = node.GetChild("FILE").GetValueHandle();
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.iAncho = node.GetChild("SX").GetInt(0);
    params.iAlto = node.GetChild("SY").GetInt(0);
    params.iUPos = node.GetChild("U").GetInt(0);
    params.iVPos = node.GetChild("V").GetInt(0);
    params.iDXPos = node.GetChild("DX").GetInt(0);
    params.iDYPos = node.GetChild("DY").GetInt(0);
    params.transparency = static_cast<uint8_t>(node.GetChild("TRANSPARENCY").GetInt(255));
    if (params.transparency == 255)
        params.bAlpha = node.GetChild("ALPHA").GetBool(false);
    else
        params.bAlpha = true;
    params.bAditivo = node.GetChild("ALPHA_ADITIVO").GetBool(false);
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    return true;
}

CUIC_Bitmap::CUIC_Bitmap(CProc* pParent) : CUIC(pParent) {}

CUIC_Bitmap::~CUIC_Bitmap()
{
    ReleaseSprite();
    CUIC::Stop();
}

// Clearing the pointer makes a second call do nothing, so Stop and the destructor can both come
// here. Without a scene service the pointer is only dropped.
void CUIC_Bitmap::ReleaseSprite()
{
    if (m_pSprite == nullptr)
        return;
    if (IUIScene2D* pScene = GetUIPorts().pScene)
        pScene->ReleaseObject(m_pSprite);
    m_pSprite = nullptr;
}

bool CUIC_Bitmap::CreateSprite(const sUICBitmapInitParams& params)
{
    // A second start or init gives the first sprite back rather than losing it.
    ReleaseSprite();
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return false;
    // Zero is accepted, while -1 and 16385 are refused before a sprite exists. This also keeps the
    // unsigned casts in TakeRecord in range.
    if (params.iAncho < 0 || params.iAlto < 0 || params.iAncho > kMaxPictureSize ||
        params.iAlto > kMaxPictureSize)
        return false;
    IGrxSprite2D* pSprite = pScene->CreateSprite();
    if (pSprite == nullptr)
        return false;
    const bool bMade = params.bSinGrafico
                           ? pSprite->InitPlain(params.iXPos, params.iYPos, params.iAncho, params.iAlto, 0)
                           : pSprite->InitFromFile(params.hFileName, params.iXPos, params.iYPos,
                                                   params.iAncho, params.iAlto, 0);
    if (!bMade)
    {
        // m_pSprite is set only at the very end, so a sprite that failed to initialise is known
        // only by this local pointer and has to be handed back here.
        pScene->ReleaseObject(pSprite);
        return false;
    }
    // The region is as large as the picture, so texels map one to one: U 32 with a width of 64
    // covers 32 to 96.
    pSprite->SetUVRect(params.iUPos, params.iVPos, params.iUPos + params.iAncho, params.iVPos + params.iAlto);
    pSprite->SetBlend(UI_BLEND_SRCALPHA, UI_BLEND_INVSRCALPHA);
    const uint32_t uRgb = params.m_color & 0x00FFFFFF;
    // Additive pictures add to the full destination instead of one scaled by inverse alpha. It
    // matters only with alpha on: at transparency 255 and alpha off, the blend set above stays.
    const uint32_t uAditivo = params.bAditivo ? UI_BLEND_ONE : UI_BLEND_INVSRCALPHA;
    if (params.transparency < 255)
    {
        pSprite->SetAlphaEnable(true);
        // The record's transparency replaces the top byte of its colour: 128 over white gives
        // 0x80FFFFFF.
        pSprite->SetColour((static_cast<uint32_t>(params.transparency) << 24) | uRgb);
        pSprite->SetBlend(UI_BLEND_SRCALPHA, uAditivo);
    }
    else
    {
        pSprite->SetAlphaEnable(params.bAlpha);
        pSprite->SetColour(0xFF000000 | uRgb);
        if (params.bAlpha)
            pSprite->SetBlend(UI_BLEND_SRCALPHA, uAditivo);
    }
    pSprite->SetPriority(params.priority);
    // Takes the control's own flag, not the record's, so the base Start or Init has to run before
    // CreateSprite.
    pSprite->SetActive(m_bIsActive);
    m_pSprite = pSprite;
    return true;
}

void CUIC_Bitmap::TakeRecord(const sUICBitmapInitParams& params)
{
    m_bitMapParams = params;
    m_iU = params.iUPos;
    m_iV = params.iVPos;
    m_uOriginalAncho = static_cast<uint32_t>(params.iAncho);
    m_uOriginalAlto = static_cast<uint32_t>(params.iAlto);
    m_iLayer = 0;
    m_iPosDespX = params.iDXPos;
    m_iPosDespY = params.iDYPos;
}

bool CUIC_Bitmap::Start(const CSBNode& params)
{
    const bool bBase = CUIC::Start(params);
    sUICBitmapInitParams record;
    // A picture that cannot be shown leaves the control out rather than keeping an empty one.
    if (bBase && ReadBitmapParams(params, record) && CreateSprite(record))
        TakeRecord(record);
    else
        Stop();
    return m_bInit;
}

bool CUIC_Bitmap::Init(const sUICBitmapInitParams& params)
{
    CUIC::Init(params);
    if (CreateSprite(params))
        TakeRecord(params);
    else
        Stop();
    return m_bInit;
}

void CUIC_Bitmap::Stop()
{
    ReleaseSprite();
    CUIC::Stop();
}

void CUIC_Bitmap::SetActive(bool bActive)
{
    if (m_pSprite != nullptr)
        m_pSprite->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Bitmap::SetPosition(int32_t iX, int32_t iY)
{
    // The record's DX and DY are added on each move, and GetX, which asks the sprite, includes
    // them: with DX 5, SetPosition(100, 0) places the sprite at 105.
    if (m_pSprite != nullptr)
        m_pSprite->SetPosition(iX + m_iPosDespX, iY + m_iPosDespY);
}

int32_t CUIC_Bitmap::GetX() const
{
    return m_pSprite != nullptr ? m_pSprite->GetX() : 0;
}

int32_t CUIC_Bitmap::GetY() const
{
    return m_pSprite != nullptr ? m_pSprite->GetY() : 0;
}

int32_t CUIC_Bitmap::GetWidth() const
{
    return m_pSprite != nullptr ? m_pSprite->GetWidth() : 0;
}

int32_t CUIC_Bitmap::GetHeight() const
{
    return m_pSprite != nullptr ? m_pSprite->GetHeight() : 0;
}

void CUIC_Bitmap::SetPriority(int32_t iPriority)
{
    if (m_pSprite != nullptr)
        m_pSprite->SetPriority(static_cast<uint8_t>(iPriority));
}

void CUIC_Bitmap::SetLayer(int32_t iLayer)
{
    if (m_pSprite != nullptr)
        m_pSprite->SetLayer(iLayer);
    m_iLayer = iLayer;
}

void CUIC_Bitmap::FadeIn(float fSeconds)
{
    if (m_pSprite != nullptr)
        m_pSprite->FadeAlpha(1.0f, FadeSecondsToMs(fSeconds));
}

void CUIC_Bitmap::FadeOut(float fSeconds)
{
    if (m_pSprite != nullptr)
        m_pSprite->FadeAlpha(0.0f, FadeSecondsToMs(fSeconds));
}

void CUIC_Bitmap::SetAlpha(uint8_t uAlpha)
{
    if (m_pSprite != nullptr)
        m_pSprite->SetAlpha(static_cast<float>(uAlpha) / 255.0f);
}

void CUIC_Bitmap::SetSize(int32_t iWidth, int32_t iHeight, bool bCropTexture)
{
    if (m_pSprite == nullptr)
        return;
    m_pSprite->SetSize(iWidth, iHeight);
    if (bCropTexture)
        m_pSprite->SetUVRect(m_iU, m_iV, m_iU + iWidth, m_iV + iHeight);
}

// The offset counts from the record's origin and not from the last scroll, so ScrollTexture(0, 60)
// called twice gives the same region. The region's size comes from the sprite, so a resize has to
// come first.
void CUIC_Bitmap::ScrollTexture(int32_t iDU, int32_t iDV)
{
    if (m_pSprite == nullptr)
        return;
    const int32_t iU = m_iU + iDU;
    const int32_t iV = m_iV + iDV;
    m_pSprite->SetUVRect(iU, iV, iU + m_pSprite->GetWidth(), iV + m_pSprite->GetHeight());
}

uint32_t CUIC_Bitmap::GetTexelColour(int32_t iX, int32_t iY) const
{
    return m_pSprite != nullptr ? m_pSprite->GetTexelColour(iX, iY) : 0;
}

void CUIC_Bitmap::FadeToColour(float fSeconds, uint32_t uArgb)
{
    if (m_pSprite == nullptr)
        return;
    const uint32_t uMs = FadeSecondsToMs(fSeconds);
    // 0x80FF0000 splits into red 1, green 0, blue 0 and alpha 128/255, about 0.5. Colour and alpha
    // are separate fades given the same time, so they run in step.
    m_pSprite->FadeColour(static_cast<float>((uArgb >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((uArgb >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(uArgb & 0xFF) / 255.0f, uMs);
    m_pSprite->FadeAlpha(static_cast<float>(uArgb >> 24) / 255.0f, uMs);
}

#include "platform/Safeguards.h"
