// The percentage bar and its reader.
#include "ui/framework/controls/UIC_BarraPorcentaje.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
/// "FILE", "ALPHA", "U" and "V" of one picture block.
void ReadBarPicture(const CSBNode& node, StrHandle& hFile, bool& bAlpha, int32_t& iU, int32_t& iV)
{
    // Results go straight into the caller's record, so a missing key replaces the record's own
    // default: without ALPHA the flag ends up false although the record starts it as true.
    hFile = node.GetChild("FILE").GetValueHandle();
    bAlpha = node.GetChild("ALPHA").GetBool(false);
    iU = node.GetChild("U").GetInt(0);
    iV = node.GetChild("V").GetInt(0);
}
} // namespace

// Fails only when the base keys cannot be read; the other keys have fallbacks. The two picture
// blocks bring their own texture origin and alpha flag but share one position, size and priority.
bool ReadBarraPorcentajeParams(const CSBNode& node,
                               CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    const char* pszFormat = node.GetChild("FORMATO").GetText("");
    // The comparison is exact, so a missing FORMATO or a lower-case "vertical" gives a horizontal
    // bar.
    params.formatoBarra = std::strcmp(pszFormat, "VERTICAL") == 0 ? CUIC_BarraPorcentaje::FORMATO_VERTICAL
                                                                  : CUIC_BarraPorcentaje::FORMATO_HORIZONTAL;
    ReadBarPicture(node.GetChild("FONDO"), params.hBarraFondo, params.bAlphaFondo, params.iUBarraFondo,
                   params.iVBarraFondo);
    ReadBarPicture(node.GetChild("SUPERIOR"), params.hBarraSup, params.bAlphaSup, params.iUBarraSup,
                   params.iVBarraSup);
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.iAncho = node.GetChild("SX").GetInt(0);
    params.iAlto = node.GetChild("SY").GetInt(0);
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    params.uMaxValue = static_cast<uint32_t>(node.GetChild("MAX_VALUE").GetInt(100));
    return true;
}

CUIC_BarraPorcentaje::CUIC_BarraPorcentaje(CProc* pParent) : CUIC(pParent) {}

CUIC_BarraPorcentaje::~CUIC_BarraPorcentaje()
{
    Stop();
}

bool CUIC_BarraPorcentaje::Start(const CSBNode& params)
{
    sUICBarraPorcentajeInitParams record;
    return ReadBarraPorcentajeParams(params, record) && Init(record);
}

void CUIC_BarraPorcentaje::KillBitmaps()
{
    KillChild(m_pBarraFondo);
    KillChild(m_pBarraSup);
}

// Builds the optional background and then the top picture from one shared picture record, and sets
// the scale in pixels per unit once they exist. A width of 200 with a maximum of 100 gives 2
// pixels per unit, so SetValue(25) shows 50 pixels.
bool CUIC_BarraPorcentaje::Init(const sUICBarraPorcentajeInitParams& params)
{
    // Init can run again on a live bar, so the pictures of an earlier run go before new ones take
    // their pointers.
    KillBitmaps();
    if (!CUIC::Init(params))
    {
        Stop();
        return false;
    }
    CUIC_Bitmap::sUICBitmapInitParams picture;
    picture.bIsActive = params.bIsActive;
    picture.iXPos = params.iXPos;
    picture.iYPos = params.iYPos;
    picture.iAncho = params.iAncho;
    picture.iAlto = params.iAlto;
    picture.priority = params.priority;
    bool bOk = true;
    if (params.hBarraFondo)
    {
        picture.hFileName = params.hBarraFondo;
        picture.iUPos = params.iUBarraFondo;
        picture.iVPos = params.iVBarraFondo;
        picture.bAlpha = params.bAlphaFondo;
        m_pBarraFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        // After a good background the shared record moves on to the next priority, so the two
        // pictures differ; without a background the top picture keeps the record's own.
        bOk = m_pBarraFondo != nullptr && m_pBarraFondo->Init(picture);
        if (bOk)
            picture.priority = static_cast<uint8_t>(picture.priority + 1);
    }
    if (bOk)
    {
        picture.hFileName = params.hBarraSup;
        picture.iUPos = params.iUBarraSup;
        picture.iVPos = params.iVBarraSup;
        picture.bAlpha = params.bAlphaSup;
        m_pBarraSup = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        bOk = m_pBarraSup != nullptr && m_pBarraSup->Init(picture);
    }
    if (!bOk)
    {
        // Killing has to come before Stop, which clears both pointers on an initialised bar and
        // would leave nothing to kill.
        KillBitmaps();
        Stop();
        return false;
    }
    m_FormatoBarra = params.formatoBarra;
    m_uMaxValue = params.uMaxValue;
    m_uBarraSize =
        static_cast<uint32_t>(std::max(0, m_FormatoBarra == FORMATO_VERTICAL ? params.iAlto : params.iAncho));
    // A maximum of 0 has no scale: the bar stays empty rather than dividing by zero.
    m_fPercent = m_uMaxValue == 0 ? 0.0f : static_cast<float>(m_uBarraSize) / static_cast<float>(m_uMaxValue);
    m_uActValue = m_uMaxValue;
    return true;
}

void CUIC_BarraPorcentaje::Stop()
{
    if (m_bInit)
    {
        m_pBarraFondo = nullptr;
        m_pBarraSup = nullptr;
    }
    CUIC::Stop();
}

void CUIC_BarraPorcentaje::Resume()
{
    CUIC::Resume();
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->Resume();
    if (m_pBarraSup != nullptr)
        m_pBarraSup->Resume();
}

void CUIC_BarraPorcentaje::Suspend()
{
    CUIC::Suspend();
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->Suspend();
    if (m_pBarraSup != nullptr)
        m_pBarraSup->Suspend();
}

// Same product as in SetValue, so at the maximum value both truncate alike and a full vertical bar
// has an offset of exactly 0.
int32_t CUIC_BarraPorcentaje::FullLength() const
{
    return static_cast<int32_t>(static_cast<float>(m_uMaxValue) * m_fPercent);
}

// The clamped value is kept even without a top picture. Lengths are cut to whole pixels: 200
// pixels over a maximum of 300 show a value of 100 as 66.
void CUIC_BarraPorcentaje::SetValue(uint32_t uValue)
{
    m_uActValue = std::min(uValue, m_uMaxValue);
    if (m_pBarraSup == nullptr)
        return;
    const int32_t iLength = static_cast<int32_t>(static_cast<float>(m_uActValue) * m_fPercent);
    if (m_FormatoBarra == FORMATO_HORIZONTAL)
    {
        m_pBarraSup->SetSize(iLength, m_pBarraSup->GetHeight(), true);
    }
    else if (m_FormatoBarra == FORMATO_VERTICAL)
    {
        // The geometry is read before the resize because the bottom edge, Y plus the old height,
        // is the fixed point. At Y 100 and height 80, a length of 20 moves Y to 160 and the bottom
        // stays at 180.
        const int32_t iX = m_pBarraSup->GetX();
        const int32_t iY = m_pBarraSup->GetY();
        const int32_t iWidth = m_pBarraSup->GetWidth();
        const int32_t iHeight = m_pBarraSup->GetHeight();
        m_pBarraSup->SetSize(iWidth, iLength, true);
        m_pBarraSup->SetPosition(iX, iY + iHeight - iLength);
        // Has to follow SetSize, since ScrollTexture takes the region's size from the sprite. A
        // full length of 80 and a length of 20 start the region 60 texels down, so the lower part
        // of the picture shows.
        m_pBarraSup->ScrollTexture(0, FullLength() - iLength);
    }
}

// The pixel size stays and the scale changes. On a 200-pixel bar at value 80, raising the maximum
// from 100 to 400 shrinks the picture from 160 to 40 pixels; lowering it to 50 cuts the value to
// 50 and fills the bar.
void CUIC_BarraPorcentaje::SetMaxValue(uint32_t uMax)
{
    if (uMax == m_uMaxValue)
        return;
    m_uMaxValue = uMax;
    m_fPercent = uMax == 0 ? 0.0f : static_cast<float>(m_uBarraSize) / static_cast<float>(uMax);
    SetValue(std::min(uMax, m_uActValue));
}

void CUIC_BarraPorcentaje::Increase(uint32_t uDelta)
{
    // Room left before 32 bits overflow. At 90 of 100, adding 4294967295 would wrap to 89; the
    // largest number is passed instead and SetValue clamps it to 100.
    const uint32_t uRoom = std::numeric_limits<uint32_t>::max() - m_uActValue;
    SetValue(uDelta > uRoom ? std::numeric_limits<uint32_t>::max() : m_uActValue + uDelta);
}

void CUIC_BarraPorcentaje::Decrease(uint32_t uDelta)
{
    // An unsigned result below 0 would wrap to a huge number that SetValue clamps to a full bar;
    // 30 minus 50 gives 0 instead.
    SetValue(uDelta > m_uActValue ? 0 : m_uActValue - uDelta);
}

void CUIC_BarraPorcentaje::SetColour(uint32_t uArgb)
{
    m_Color = uArgb;
    if (m_pBarraSup != nullptr && m_pBarraSup->GetSprite() != nullptr)
        m_pBarraSup->GetSprite()->SetColour(uArgb);
}

void CUIC_BarraPorcentaje::SetActive(bool bActive)
{
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetActive(bActive);
    if (m_pBarraSup != nullptr)
        m_pBarraSup->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_BarraPorcentaje::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pBarraSup != nullptr)
    {
        // A partly filled vertical bar starts below the requested corner: full length 80 and
        // current height 20 put it at iY + 60, which keeps its bottom edge in place.
        const int32_t iDrop = FullLength() - m_pBarraSup->GetHeight();
        m_pBarraSup->SetPosition(iX, m_FormatoBarra == FORMATO_VERTICAL && iDrop > 0 ? iY + iDrop : iY);
    }
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetPosition(iX, iY);
}

int32_t CUIC_BarraPorcentaje::GetX() const
{
    return m_pBarraSup != nullptr ? m_pBarraSup->GetX() : 0;
}

// For a vertical bar this is the top of the filled part, so it differs from the Y given to
// SetPosition unless the bar is full.
int32_t CUIC_BarraPorcentaje::GetY() const
{
    return m_pBarraSup != nullptr ? m_pBarraSup->GetY() : 0;
}

int32_t CUIC_BarraPorcentaje::GetWidth() const
{
    return m_pBarraSup != nullptr ? m_pBarraSup->GetWidth() : 0;
}

int32_t CUIC_BarraPorcentaje::GetHeight() const
{
    return m_pBarraSup != nullptr ? m_pBarraSup->GetHeight() : 0;
}

void CUIC_BarraPorcentaje::SetPriority(int32_t iPriority)
{
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetPriority(static_cast<uint8_t>(iPriority));
    if (m_pBarraSup != nullptr)
        m_pBarraSup->SetPriority(static_cast<uint8_t>(iPriority + 1));
}

void CUIC_BarraPorcentaje::SetLayer(int32_t iLayer)
{
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetLayer(iLayer);
    if (m_pBarraSup != nullptr)
        m_pBarraSup->SetLayer(iLayer);
}

#include "platform/Safeguards.h"
