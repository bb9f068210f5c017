// CUIC_BarraProgresoDiscreta: segments added and removed at the front and laid out by the bar's type.
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>

#include "platform/Safeguards.h"

// Shows a number as that many segment pictures, where the length of m_listaFrames is itself the
// current value. Start reads the block into a record and hands it to Init, which makes the
// background, stores the segment records and fills the bar through SetValue. SetValue compares the
// wanted count with the list and adds or removes the difference at the front, after which Layout
// places the segments again from newest to oldest. Position, priority and layer are kept as well
// as applied, so segments made later match those already there.
bool ReadBarraProgresoParams(const CSBNode& node,
                             CUIC_BarraProgresoDiscreta::sUICBarraProgresoInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    params.priority = node.GetChild("PRIORITY").GetInt(0);
    params.uMaxValue = static_cast<uint32_t>(node.GetChild("MAX_VALUE").GetInt(10));
    params.uMinValue = static_cast<uint32_t>(node.GetChild("MIN_VALUE").GetInt(0));
    params.iInterspaceX = node.GetChild("INTERSPACE_X").GetInt(0);
    const std::string tipo = node.GetChild("TIPO").GetText("");
    // Any other text, or none, gives the plain horizontal bar.
    params.tipoBarra = tipo == "VERTICAL"             ? CUIC_BarraProgresoDiscreta::TIPO_VERTICAL
                       : tipo == "HORIZONTAL_INVERSA" ? CUIC_BarraProgresoDiscreta::TIPO_HORIZONTAL_INVERSA
                                                      : CUIC_BarraProgresoDiscreta::TIPO_HORIZONTAL;
    // Segments and header get a priority one above the background's.
    const uint8_t uFramePriority = static_cast<uint8_t>(params.priority + 1);
    const CSBNode fondo = node.GetChild("FONDO");
    if (!fondo.IsEmpty())
    {
        if (!ReadBitmapParams(fondo, params.paramsFondo))
            return false;
        // The background's own position and priority are overwritten: it sits exactly at the bar's
        // origin.
        params.paramsFondo.iXPos = params.iXPos;
        params.paramsFondo.iYPos = params.iYPos;
        params.paramsFondo.priority = static_cast<uint8_t>(params.priority);
        params.bFondo = true;
    }
    const CSBNode frame = node.GetChild("FRAME");
    // The segment picture is required, unlike the background and the header, so a block without it
    // fails.
    if (frame.IsEmpty() || !ReadBitmapParams(frame, params.paramsFrame))
        return false;
    params.paramsFrame.priority = uFramePriority;
    const CSBNode header = node.GetChild("HDR_FRAME");
    if (!header.IsEmpty())
    {
        if (!ReadBitmapParams(header, params.paramsHdrFrame))
            return false;
        params.paramsHdrFrame.priority = uFramePriority;
        params.bHeader = true;
    }
    return true;
}

CUIC_BarraProgresoDiscreta::CUIC_BarraProgresoDiscreta(CProc* pParent) : CUIC(pParent) {}

CUIC_BarraProgresoDiscreta::~CUIC_BarraProgresoDiscreta()
{
    Stop();
}

bool CUIC_BarraProgresoDiscreta::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICBarraProgresoInitParams record;
    if (!ReadBarraProgresoParams(params, record))
        return false;
    return Init(record);
}

bool CUIC_BarraProgresoDiscreta::Init(const sUICBarraProgresoInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    if (params.bFondo)
    {
        m_pBarraFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pBarraFondo == nullptr || !m_pBarraFondo->Init(params.paramsFondo))
        {
            // Killed before Stop, which only forgets the pointer and would leave the child behind.
            KillChild(m_pBarraFondo);
            Stop();
            return false;
        }
    }
    m_bFondo = params.bFondo;
    m_bHdrFrame = params.bHeader;
    m_paramsFrame = params.paramsFrame;
    m_paramsHdrFrame = params.paramsHdrFrame;
    m_uMaxValue = params.uMaxValue;
    m_uMinValue = params.uMinValue;
    m_pos[0] = params.iXPos;
    m_pos[1] = params.iYPos;
    m_iInterspaceX = params.iInterspaceX;
    m_tipoBarra = params.tipoBarra;
    // Must come after the fields above: SetValue clamps with the limits, and the segments are made
    // from the stored records and placed by the stored position and type.
    SetValue(m_uMaxValue);
    return true;
}

void CUIC_BarraProgresoDiscreta::Stop()
{
    // Drops the pointers without killing the pictures; RemoveSegments is the one that kills
    // segments.
    m_pBarraFondo = nullptr;
    m_listaFrames.clear();
    CUIC::Stop();
}

void CUIC_BarraProgresoDiscreta::SetActive(bool bActive)
{
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetActive(bActive);
    for (CUIC_Bitmap* pSegment : m_listaFrames)
        pSegment->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_BarraProgresoDiscreta::SetPosition(int32_t iX, int32_t iY)
{
    m_pos[0] = iX;
    m_pos[1] = iY;
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetPosition(iX, iY);
    Layout();
}

void CUIC_BarraProgresoDiscreta::SetPriority(int32_t iPriority)
{
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetPriority(static_cast<uint8_t>(iPriority));
    const uint8_t uSegment = static_cast<uint8_t>(iPriority + 1);
    for (CUIC_Bitmap* pSegment : m_listaFrames)
        pSegment->SetPriority(uSegment);
    // The records change too, so that segments added later start with the same priority.
    m_paramsFrame.priority = uSegment;
    m_paramsHdrFrame.priority = uSegment;
}

void CUIC_BarraProgresoDiscreta::SetLayer(int32_t iLayer)
{
    // Kept for AddSegments, which gives it to each new segment.
    m_iLayer = iLayer;
    if (m_pBarraFondo != nullptr)
        m_pBarraFondo->SetLayer(iLayer);
    for (CUIC_Bitmap* pSegment : m_listaFrames)
        pSegment->SetLayer(iLayer);
}

void CUIC_BarraProgresoDiscreta::SetValue(uint32_t uValue)
{
    // With a range of 2 to 10, a value of 15 becomes 10 and 0 becomes 2.
    const uint32_t uTarget = std::max(std::min(uValue, m_uMaxValue), m_uMinValue);
    const uint32_t uCount = GetCount();
    if (uTarget == uCount)
        return;
    if (uTarget < uCount)
        RemoveSegments(uCount - uTarget);
    else
        AddSegments(uTarget - uCount);
}

void CUIC_BarraProgresoDiscreta::Clear()
{
    // Goes past SetValue on purpose of the count: the bar ends empty even when the minimum is
    // above 0.
    RemoveSegments(GetCount());
}

void CUIC_BarraProgresoDiscreta::AddSegments(uint32_t uCount)
{
    const uint32_t uBefore = GetCount();
    // uAdded counts attempts, not successes, so the loop ends even if no segment can be made; the
    // bar may then hold fewer than asked.
    for (uint32_t uAdded = 0; uAdded < uCount && GetCount() < m_uMaxValue; ++uAdded)
    {
        // Only the first segment of an empty bar takes the header picture. If it cannot be made
        // the list is still empty, and the next attempt tries the header again.
        const bool bHeader = m_bHdrFrame && m_listaFrames.empty();
        CUIC_Bitmap* pSegment = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (pSegment == nullptr)
            continue;
        if (!pSegment->Init(bHeader ? m_paramsHdrFrame : m_paramsFrame))
        {
            pSegment->Kill();
            continue;
        }
        pSegment->SetLayer(m_iLayer);
        // A segment added while the bar is hidden stays hidden with it.
        pSegment->SetActive(m_bIsActive);
        // The newest goes first: appended, then turned to the front.
        m_listaFrames.push_back(pSegment);
        // The reverse iterators move the last element to the front and keep the order of the rest:
        // a, b, c, new becomes new, a, b, c.
        std::rotate(m_listaFrames.rbegin(), m_listaFrames.rbegin() + 1, m_listaFrames.rend());
    }
    if (GetCount() != uBefore)
        Layout();
}

void CUIC_BarraProgresoDiscreta::RemoveSegments(uint32_t uCount)
{
    for (uint32_t i = 0; i < uCount && !m_listaFrames.empty(); ++i)
    {
        // Taken from the front, newest first, so the header is the last to go.
        CUIC_Bitmap* pSegment = m_listaFrames.front();
        pSegment->Stop();
        pSegment->Kill();
        m_listaFrames.erase(m_listaFrames.begin());
    }
    // The remaining segments close the gap left at the origin's end.
    Layout();
}

void CUIC_BarraProgresoDiscreta::Layout()
{
    // Positions are summed in 64 bits, because step times maximum can exceed 32 bits before the
    // cast back.
    int64_t iX = m_pos[0];
    int64_t iY = m_pos[1];
    // The test for zero also keeps the unsigned m_uMaxValue - 1 from wrapping.
    if (m_tipoBarra == TIPO_HORIZONTAL_INVERSA && m_uMaxValue != 0)
    {
        const int64_t iStep = static_cast<int64_t>(m_paramsFrame.iAncho) + m_iInterspaceX;
        // Finds the right end of a full bar. Ten segments of width 8 with a gap of 2 reach 10 * 10
        // - 2 = 98; with a header of width 12 it is 10 * 9 + 12 = 102.
        iX += m_bHdrFrame ? iStep * (m_uMaxValue - 1) + m_paramsHdrFrame.iAncho
                          : iStep * m_uMaxValue - m_iInterspaceX;
    }
    for (CUIC_Bitmap* pSegment : m_listaFrames)
    {
        // Each segment's own size is used, as the header may differ from the others.
        const int32_t iWidth = pSegment->GetWidth();
        const int32_t iHeight = pSegment->GetHeight();
        switch (m_tipoBarra)
        {
        case TIPO_VERTICAL:
            // The height is taken off first, so the segment stands on the running line: from y
            // 100, height 8 and gap 2 give 92, 82, 72. The one gap setting serves both directions.
            pSegment->SetPosition(m_pos[0], static_cast<int32_t>(iY - iHeight));
            iY -= static_cast<int64_t>(iHeight) + m_iInterspaceX;
            break;
        case TIPO_HORIZONTAL_INVERSA:
            // The newest segment ends at the right end and older ones follow leftward: from 98 the
            // left edges are 90, 80, 70.
            pSegment->SetPosition(static_cast<int32_t>(iX - iWidth), m_pos[1]);
            iX -= static_cast<int64_t>(iWidth) + m_iInterspaceX;
            break;
        default:
            pSegment->SetPosition(static_cast<int32_t>(iX), m_pos[1]);
            iX += static_cast<int64_t>(iWidth) + m_iInterspaceX;
            break;
        }
    }
}
