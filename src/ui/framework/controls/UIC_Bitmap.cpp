// The bitmap control, its reader and the stream form of its record.
#include "ui/framework/controls/UIC_Bitmap.h"

#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"
#include "core/sb/SBNode.h"

#include <string>

namespace
{
/// Little-endian writer that remembers whether every byte went out.
class CByteWriter
{
public:
    explicit CByteWriter(CStream* pStream) : m_pStream(pStream) {}
    void Bytes(const uint8_t* pBytes, int32_t iCount)
    {
        if (m_bOk && m_pStream->Write(pBytes, iCount) != iCount)
            m_bOk = false;
    }
    void U8(uint8_t u) { Bytes(&u, 1); }
    void U32(uint32_t u)
    {
        const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                  static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
        Bytes(bytes, 4);
    }
    void I32(int32_t i) { U32(static_cast<uint32_t>(i)); }
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    CStream* m_pStream;
    bool m_bOk = true;
};

class CByteReader
{
public:
    explicit CByteReader(CStream* pStream) : m_pStream(pStream) {}
    uint8_t U8()
    {
        uint8_t u = 0;
        if (m_bOk && m_pStream->Read(&u, 1) != 1)
            m_bOk = false;
        return u;
    }
    uint32_t U32()
    {
        uint8_t bytes[4] = {};
        if (m_bOk && m_pStream->Read(bytes, 4) != 4)
            m_bOk = false;
        return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Fail() { m_bOk = false; }
    bool Ok() const { return m_bOk; }

private:
    CStream* m_pStream;
    bool m_bOk = true;
};
} // namespace

bool CUIC_Bitmap::sUICBitmapInitParams::Write(CStream* pStream) const
{
    if (pStream == nullptr)
        return false;
    CByteWriter out(pStream);
    const bool bWide = StrHandleIsWide(hFileName.Id());
    out.U8(bWide ? 1 : 0);
    if (out.Ok())
    {
        const int32_t iWritten = bWide ? StreamWriteWString(pStream, StrHandleGetTextW(hFileName.Id()))
                                       : StreamWriteString(pStream, hFileName.Text());
        if (iWritten <= 0)
            out.Fail();
    }
    for (const int32_t i : {iXPos, iYPos, iAncho, iAlto, iUPos, iVPos})
        out.I32(i);
    out.U8(bAlpha ? 1 : 0);
    out.U8(bAditivo ? 1 : 0);
    out.U8(transparency);
    out.U8(priority);
    out.U32(m_color);
    out.I32(iDXPos);
    out.I32(iDYPos);
    return out.Ok();
}

bool CUIC_Bitmap::sUICBitmapInitParams::Read(CStream* pStream)
{
    if (pStream == nullptr)
        return false;
    CByteReader in(pStream);
    const uint8_t uWide = in.U8();
    StrHandle hName;
    if (in.Ok())
    {
        if (uWide == 1)
        {
            std::u16string text;
            if (!StreamReadWString(pStream, text))
                in.Fail();
            hName = StrHandle(std::u16string_view(text));
        }
        else if (uWide == 0)
        {
            std::string text;
            if (!StreamReadString(pStream, text))
                in.Fail();
            hName = StrHandle(std::string_view(text));
        }
        else
        {
            in.Fail();
        }
    }
    int32_t aiBox[6];
    for (int32_t& i : aiBox)
        i = in.I32();
    const bool bReadAlpha = in.U8() != 0;
    const bool bReadAditivo = in.U8() != 0;
    const uint8_t uTransparency = in.U8();
    const uint8_t uPriority = in.U8();
    const uint32_t uColor = in.U32();
    const int32_t iDX = in.I32();
    const int32_t iDY = in.I32();
    if (!in.Ok())
        return false;
    hFileName = std::move(hName);
    iXPos = aiBox[0];
    iYPos = aiBox[1];
    iAncho = aiBox[2];
    iAlto = aiBox[3];
    iUPos = aiBox[4];
    iVPos = aiBox[5];
    bAlpha = bReadAlpha;
    bAditivo = bReadAditivo;
    transparency = uTransparency;
    priority = uPriority;
    m_color = uColor;
    iDXPos = iDX;
    iDYPos = iDY;
    return true;
}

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
        pScene->ReleaseObject(pSprite);
        return false;
    }
    pSprite->SetUVRect(params.iUPos, params.iVPos, params.iUPos + params.iAncho, params.iVPos + params.iAlto);
    pSprite->SetBlend(UI_BLEND_SRCALPHA, UI_BLEND_INVSRCALPHA);
    const uint32_t uRgb = params.m_color & 0x00FFFFFF;
    const uint32_t uAditivo = params.bAditivo ? UI_BLEND_ONE : UI_BLEND_INVSRCALPHA;
    if (params.transparency < 255)
    {
        pSprite->SetAlphaEnable(true);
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
    m_pSprite->FadeColour(static_cast<float>((uArgb >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((uArgb >> 8) & 0xFF) / 255.0f,
                          static_cast<float>(uArgb & 0xFF) / 255.0f, uMs);
    m_pSprite->FadeAlpha(static_cast<float>(uArgb >> 24) / 255.0f, uMs);
}

#include "platform/Safeguards.h"
