// CUIC_Tabla: reading the columns, making the cells of a row, laying the rows out and scrolling them.
#include "ui/widgets/panels/UIC_Tabla.h"

#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/panels/Celda.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Builds a table of text cells and scrolls it by whole rows. Start reads the column settings and
// the optional slider, and AddRow depends on them because it makes one cell per column. Slider
// messages only change m_uPrimeraFila; LayoutRows then places the cells again and recounts what is
// hidden. m_uPrimeraFila, m_uSliderValue and m_iShownHeight belong together: AddRow adjusts the
// last two for one new row, while LayoutRows works them out afresh. The rows own their cells, but
// the slider is a child control held by a plain pointer.
constexpr uint32_t kCellShadowColour = 0xFF000000;
constexpr int32_t kCellShadowDist = 2;
const char* const kDefaultColumnFont = "Fonts/Default.fnt";
} // namespace

CUIC_Tabla::CUIC_Tabla(CProc* pParent) : CUIC(pParent) {}

// Has to be defined here, where CCelda is a complete type: the header only declares it, and
// destroying the rows' unique_ptr members needs the full class.
CUIC_Tabla::~CUIC_Tabla()
{
    Stop();
}

bool CUIC_Tabla::Start(const CSBNode& params)
{
    const bool bBase = CUIC::Start(params);
    m_posTabla[0] = params.GetChild("X").GetInt(0);
    m_posTabla[1] = params.GetChild("Y").GetInt(0);
    const CSBNode columns = params.GetChild("CELDAS");
    if (!bBase || columns.IsEmpty() || columns.GetCount() == 0)
        return false;
    // Emptied first, so that a second Start does not append its columns to the earlier ones.
    m_infoTabla.infoColumna.clear();
    for (uint32_t i = 0; i < columns.GetCount(); ++i)
    {
        const CSBNode entry = columns.GetChildAt(i);
        TInfoCelda column;
        column.uSX = static_cast<uint32_t>(entry.GetChild("SX").GetInt(0));
        const std::string align = entry.GetChild("ALIGN").GetText("");
        // Any value other than RIGHT or CENTER, a missing one included, means left.
        column.infoText.alignType = align == "RIGHT" ? 2u : align == "CENTER" ? 1u : 0u;
        const CSBNode colour = entry.GetChild("COLOR");
        // Packs an opaque ARGB colour, with 255 for a missing channel. The masks keep a channel
        // from spilling into its neighbour: R 255, G 128, B 0 gives 0xFFFF8000.
        column.infoText.color = 0xFF000000u |
                                (static_cast<uint32_t>(colour.GetChild("R").GetInt(255) & 0xFF) << 16) |
                                (static_cast<uint32_t>(colour.GetChild("G").GetInt(255) & 0xFF) << 8) |
                                static_cast<uint32_t>(colour.GetChild("B").GetInt(255) & 0xFF);
        column.infoText.fScale = entry.GetChild("SCALE").GetFloat(1.0f);
        column.infoText.hFont = StrHandle(entry.GetChild("FONT").GetText(kDefaultColumnFont));
        column.infoText.hText = entry.GetChild("TEXT").GetValueHandle();
        m_infoTabla.infoColumna.push_back(column);
    }
    m_infoTabla.uDefaultRowSY = static_cast<uint32_t>(params.GetChild("ROW_HEIGHT").GetInt(0));
    if (m_infoTabla.uDefaultRowSY == 0)
        return false;
    const int32_t iHeight = params.GetChild("HEIGHT").GetInt(0);
    if (iHeight < static_cast<int32_t>(m_infoTabla.uDefaultRowSY))
        return false;
    m_infoTabla.uHeight = static_cast<uint32_t>(iHeight);
    const CSBNode sliderBlock = params.GetChild("SLIDER");
    if (sliderBlock.IsEmpty())
        return true;
    CUIC_Slider::sUICSliderInitParams sliderParams;
    // The parsed values serve only as a check that the block can be read; the slider receives the
    // same block in its own Start.
    if (!ReadSliderParams(sliderBlock, sliderParams))
        return false;
    CUIC_Slider* pSlider = CreateChildControl<CUIC_Slider>("UIC_SLIDER", this);
    if (pSlider == nullptr)
        return false;
    pSlider->m_uFliID = kSliderId;
    if (!pSlider->Start(sliderBlock))
    {
        // Killed before it is stored in m_infoTabla, so the table keeps no pointer to a slider
        // that failed to start.
        pSlider->Kill();
        return false;
    }
    m_infoTabla.pVSlider = pSlider;
    // Shown only while rows are hidden.
    pSlider->SetActive(false);
    pSlider->SetSize(pSlider->GetWidth(), static_cast<int32_t>(m_infoTabla.uHeight));
    // The block places the slider relative to the table: X 200 in a table at 100 ends up at 300.
    pSlider->SetPosition(pSlider->GetX() + m_posTabla[0], pSlider->GetY() + m_posTabla[1]);
    return true;
}

// Frees the cells but keeps the row entries; both callers empty m_Tabla right after it.
void CUIC_Tabla::ReleaseCells()
{
    for (TInfoFila& row : m_Tabla)
        row.listaCeldas.clear();
}

void CUIC_Tabla::Stop()
{
    ReleaseCells();
    m_Tabla.clear();
    m_iShownHeight = 0;
    m_infoTabla.pVSlider = nullptr;
    CUIC::Stop();
}

void CUIC_Tabla::Resume()
{
    CUIC::Resume();
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->Resume();
}

void CUIC_Tabla::Suspend()
{
    CUIC::Suspend();
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->Suspend();
}

// A row that does not fit stays hidden when the table becomes active, and the slider comes back
// only if m_bVScroll is set.
void CUIC_Tabla::SetActive(bool bActive)
{
    CUIC::SetActive(bActive);
    for (TInfoFila& row : m_Tabla)
        for (const auto& pCell : row.listaCeldas)
            pCell->SetVisible(bActive && row.bVisible);
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->SetActive(bActive && m_bVScroll);
}

void CUIC_Tabla::SetPosition(int32_t iX, int32_t iY)
{
    // Moves the slider by the table's own shift, which keeps its offset: when the table goes from
    // 100 to 150, a slider at 300 goes to 350. This must come before m_posTabla is overwritten,
    // since the old position is part of the sum.
    if (CUIC_Slider* pSlider = m_infoTabla.pVSlider)
        pSlider->SetPosition(pSlider->GetX() + iX - m_posTabla[0], pSlider->GetY() + iY - m_posTabla[1]);
    m_posTabla[0] = iX;
    m_posTabla[1] = iY;
    LayoutRows();
}

void CUIC_Tabla::SetPriority(int32_t iPriority)
{
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->SetPriority(iPriority);
}

void CUIC_Tabla::SetLayer(int32_t iLayer)
{
    for (TInfoFila& row : m_Tabla)
        for (const auto& pCell : row.listaCeldas)
            pCell->SetLayer(iLayer);
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->SetLayer(iLayer);
    // Remembered for the cells that CreateCell makes later.
    m_iLayer = iLayer;
}

void CUIC_Tabla::OnChildMessage(sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    case MSG_GAME_SLIDER_UP:
        // The index is unsigned, so a step below 0 would wrap to a huge row number.
        if (m_uPrimeraFila > 0)
            --m_uPrimeraFila;
        break;
    case MSG_GAME_SLIDER_DOWN:
        // The hidden count covers rows above and below the view, so it serves as the limit at
        // every scroll position. With 10 equal rows of which 4 fit it is 6, and row 6 is the last
        // that can come first.
        if (m_uPrimeraFila < m_uSliderValue)
            ++m_uPrimeraFila;
        break;
    case MSG_GAME_SLIDER_DRAG:
    {
        // The slider's difference moves the first row, which stays between 0 and the hidden count: a
        // stale or foreign value never scrolls rows out of reach or wraps the index.
        const int64_t iMoved = static_cast<int64_t>(m_uPrimeraFila) + static_cast<int32_t>(msg.Param(2)) -
                               static_cast<int32_t>(msg.Param(1));
        // With first row 2, 6 hidden rows and parameters 3 and 5, the result is 2 + 5 - 3 = 4; a
        // result of 9 would be cut to 6.
        m_uPrimeraFila = static_cast<uint32_t>(std::clamp<int64_t>(iMoved, 0, m_uSliderValue));
        break;
    }
    default:
        // Other messages are sent on, and the return skips the layout because no row has moved.
        SendMessage(msg);
        return;
    }
    LayoutRows();
}

std::unique_ptr<CCelda> CUIC_Tabla::CreateCell(int32_t iX, int32_t iY, const StrHandle& hText,
                                               const TInfoCelda& column, uint32_t uHeight) const
{
    auto pCell = std::make_unique<CCelda>();
    if (!pCell->Init(column.infoText.hFont, static_cast<int32_t>(column.uSX), static_cast<int32_t>(uHeight),
                     iX, iY, GetLocalizedText(hText), column.infoText.color, column.infoText.fScale, m_iLayer,
                     column.infoText.alignType, true, kCellShadowColour, kCellShadowDist))
        return nullptr;
    return pCell;
}

bool CUIC_Tabla::AddRow(uint32_t uHeight, const std::vector<StrHandle>& texts)
{
    const int64_t iTop = m_posTabla[1];
    // The new row goes below those already laid out, and m_iShownHeight gives that place without a
    // loop. It goes to the top when the table has no row at m_uPrimeraFila yet.
    const int64_t iY = m_uPrimeraFila < m_Tabla.size() ? iTop + m_iShownHeight : iTop;
    TInfoFila row;
    row.uSY = uHeight;
    // A row ending exactly on the lower edge still counts as visible. With height 100 and rows of
    // 30, the third ends at 90 and shows, while the fourth would end at 120 and is hidden.
    row.bVisible = iY + uHeight <= iTop + m_infoTabla.uHeight;
    row.listaCeldas.reserve(m_infoTabla.infoColumna.size());
    int64_t iX = m_posTabla[0];
    for (size_t i = 0; i < m_infoTabla.infoColumna.size(); ++i)
    {
        const TInfoCelda& column = m_infoTabla.infoColumna[i];
        std::unique_ptr<CCelda> pCell = CreateCell(static_cast<int32_t>(iX), static_cast<int32_t>(iY),
                                                   i < texts.size() ? texts[i] : m_hSpace, column, uHeight);
        // Leaves before any member has changed; the cells made so far are destroyed with the local
        // row.
        if (pCell == nullptr)
            return false;
        iX += column.uSX;
        pCell->SetVisible(m_bIsActive && row.bVisible);
        row.listaCeldas.push_back(std::move(pCell));
    }
    if (m_Tabla.size() >= m_uPrimeraFila)
        m_iShownHeight += uHeight;
    // Copied because row is moved from on the next line.
    const bool bShown = row.bVisible;
    m_Tabla.push_back(std::move(row));
    if (!bShown)
    {
        ++m_uSliderValue;
        if (m_infoTabla.pVSlider != nullptr)
        {
            m_bVScroll = true;
            m_infoTabla.pVSlider->SetRange(
                m_infoTabla.pVSlider->GetMinimum(),
                static_cast<int32_t>(std::min<uint32_t>(m_uSliderValue, INT32_MAX)));
            m_infoTabla.pVSlider->SetActive(m_bIsActive);
        }
    }
    return true;
}

// Stacks the rows from m_uPrimeraFila on, hides those before it and recounts. Lower edges never
// move up from one row to the next, so once a row does not fit, no later one does. With height
// 100, five rows of 30 and first row 1, rows 1 to 3 show, row 4 would end at 120, and the hidden
// count is 2.
void CUIC_Tabla::LayoutRows()
{
    const uint32_t uOld = m_uSliderValue;
    uint32_t uHidden = 0;
    const int64_t iTop = m_posTabla[1];
    int64_t iY = iTop;
    m_iShownHeight = 0;
    for (size_t i = 0; i < m_Tabla.size(); ++i)
    {
        TInfoFila& row = m_Tabla[i];
        if (i < m_uPrimeraFila)
        {
            row.bVisible = false;
            for (const auto& pCell : row.listaCeldas)
                pCell->SetVisible(false);
            ++uHidden;
            continue;
        }
        row.bVisible = iY + row.uSY <= iTop + m_infoTabla.uHeight;
        int64_t iX = m_posTabla[0];
        for (size_t c = 0; c < row.listaCeldas.size(); ++c)
        {
            CCelda& cell = *row.listaCeldas[c];
            cell.SetPosition(static_cast<int32_t>(iX), static_cast<int32_t>(iY));
            iX += cell.GetInfo().iWidth;
            cell.SetVisible(row.bVisible && m_bIsActive);
        }
        iY += row.uSY;
        // Rows past the lower edge count too, because AddRow puts the next row after the last one,
        // whether that one shows or not.
        m_iShownHeight += row.uSY;
        if (!row.bVisible)
            ++uHidden;
    }
    m_uSliderValue = uHidden;
    UpdateSlider(uOld);
}

void CUIC_Tabla::UpdateSlider(uint32_t uOldHidden)
{
    // The range depends only on the hidden count, so an unchanged count leaves the slider alone.
    if (m_uSliderValue == uOldHidden)
        return;
    CUIC_Slider* pSlider = m_infoTabla.pVSlider;
    if (m_uSliderValue > 0)
    {
        if (pSlider == nullptr)
            return;
        m_bVScroll = true;
        pSlider->SetRange(pSlider->GetMinimum(),
                          static_cast<int32_t>(std::min<uint32_t>(m_uSliderValue, INT32_MAX)));
        pSlider->SetActive(m_bIsActive);
        return;
    }
    m_bVScroll = false;
    if (pSlider != nullptr)
        pSlider->SetActive(false);
}

// Keeps the columns and the slider, which is only deactivated.
void CUIC_Tabla::Clear()
{
    ReleaseCells();
    m_Tabla.clear();
    m_iShownHeight = 0;
    m_uSliderValue = 0;
    m_bVScroll = false;
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->SetActive(false);
}

void CUIC_Tabla::ScrollToTop()
{
    if (m_infoTabla.pVSlider != nullptr)
        m_infoTabla.pVSlider->SetToStart();
    // Set after SetToStart, so that row 0 comes first even if a slider message has changed the
    // index in between.
    m_uPrimeraFila = 0;
    LayoutRows();
}
