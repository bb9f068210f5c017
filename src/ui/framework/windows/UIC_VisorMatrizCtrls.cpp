// The grid viewer: its children, the cell layout, scrolling by rows, and the translation of its zones'
// messages into grid messages, with drag and drop.
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"

#include <algorithm>

namespace
{
// Moves are asked for by the viewer's zone alone, while the cells take clicks. That is why
// OnChildMessage finds the cell under a moving pointer through ZoneAt.
constexpr uint32_t kViewerZoneEvents = MOUSE_MOVE | MOUSE_ENTER_LEAVE | MOUSE_WHEEL;
constexpr uint32_t kCellZoneEvents = MOUSE_ENTER_LEAVE | MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON | MOUSE_WHEEL;

int32_t Signed(uint32_t uWord)
{
    return static_cast<int32_t>(uWord);
}

bool Contains(const SUIRect& rect, int32_t iX, int32_t iY)
{
    // All four edges count as inside, so two touching cells share their border. The searches below
    // go by index and return the lower cell there.
    return iX >= rect.left && iX <= rect.right && iY >= rect.top && iY <= rect.bottom;
}

/// A size of the definition: present when required, never negative.
bool ReadSize(const CSBNode& node, const char* key, bool bRequired, uint32_t uDefault, uint32_t& uOut)
{
    if (bRequired && !node.HasKey(key))
        return false;
    const int32_t iValue = node.GetChild(key).GetInt(static_cast<int32_t>(uDefault));
    // The sign is checked before the conversion, since -1 would otherwise become 4294967295. On
    // failure uOut keeps its old value.
    if (iValue < 0)
        return false;
    uOut = static_cast<uint32_t>(iValue);
    return true;
}
} // namespace

CUIC_VisorMatrizCtrls::CUIC_VisorMatrizCtrls(CProc* pParent) : CUIC(pParent) {}

CUIC_VisorMatrizCtrls::~CUIC_VisorMatrizCtrls()
{
    Stop();
}

// Serves both a repeated start and a failed one, so any of these may be null. The zones are walked
// by reference to let KillChild work on the stored pointers, and the list is emptied afterwards
// because its entries are dead.
void CUIC_VisorMatrizCtrls::KillViewerChildren()
{
    for (CUIC_ZonaSensible*& pZone : m_vZonas)
        KillChild(pZone);
    m_vZonas.clear();
    KillChild(m_pFondo);
    KillChild(m_pZSFondo);
    KillChild(m_pSlider);
    KillChild(m_pToolTip);
    KillChild(m_pSonidoPulsacion);
    KillChild(m_pSonidoSeleccion);
}

bool CUIC_VisorMatrizCtrls::Start(const CSBNode& params)
{
    if (!CUIC::Start(params) || !StartChildren(params))
    {
        // The children have to be killed before Stop, because Stop merely forgets the pointers and
        // would leave nothing here to kill.
        KillViewerChildren();
        Stop();
        return false;
    }
    return true;
}

// Reads the definition and builds the children step by step. The grid size and the draw sizes are
// required, the other parts optional. A false return may leave some children made, which Start
// then removes. Pointers are stored before the child's Init or Start is tried, so the clean-up
// finds them.
bool CUIC_VisorMatrizCtrls::StartChildren(const CSBNode& params)
{
    KillViewerChildren();
    m_bCenterIcons = params.GetChild("CENTER_ICONS").GetBool(true);
    const CSBNode matrix = params.GetChild("MATRIZ");
    if (matrix.IsEmpty())
        return false;
    const int32_t iRows = matrix.GetChild("FILAS").GetInt(1);
    const int32_t iColumns = matrix.GetChild("COLUMNAS").GetInt(1);
    // The product is formed in 64 bits. In 32 bits, 65536 by 65536 would wrap to 0 and pass the
    // limit.
    if (iRows <= 0 || iColumns <= 0 || int64_t{iRows} * iColumns > kMaxCells)
        return false;
    m_uNumFilas = static_cast<uint32_t>(iRows);
    m_uNumColumnas = static_cast<uint32_t>(iColumns);
    m_Ctrls.reserve(m_uNumFilas * m_uNumColumnas);

    const CSBNode back = params.GetChild("FONDO");
    if (!back.IsEmpty())
    {
        CUIC_Bitmap::sUICBitmapInitParams record;
        m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pFondo == nullptr || !ReadBitmapParams(back, record) || !m_pFondo->Init(record))
            return false;
    }
    const CSBNode draw = params.GetChild("DRAW_PARAMS");
    if (draw.IsEmpty())
        return false;
    sDrawParams& d = m_DrawParams;
    // The order matters for the last size: SLIDER_XSPACE falls back on the cell spacing, which
    // must have been read by then.
    if (!ReadSize(draw, "OBJ_WIDTH", true, 0, d.uObjWidth) ||
        !ReadSize(draw, "OBJ_HEIGHT", true, 0, d.uObjHeight) ||
        !ReadSize(draw, "CELL_XSPACE", false, 0, d.uCellXSpace) ||
        !ReadSize(draw, "CELL_YSPACE", false, 0, d.uCellYSpace) ||
        !ReadSize(draw, "SLIDER_XSPACE", false, d.uCellXSpace, d.uSliderXSpace))
        return false;
    // Cells beyond the virtual screen many times over are a broken definition, not a layout.
    if (d.uObjWidth > 0xFFFF || d.uObjHeight > 0xFFFF || d.uCellXSpace > 0xFFFF || d.uCellYSpace > 0xFFFF ||
        d.uSliderXSpace > 0xFFFF)
        return false;
    d.initDrawPos[0] = draw.GetChild("X").GetInt(0);
    d.initDrawPos[1] = draw.GetChild("Y").GetInt(0);
    // With a background, X and Y count from its corner. Without one they are screen positions.
    if (m_pFondo != nullptr)
    {
        d.initDrawPos[0] += m_pFondo->GetX();
        d.initDrawPos[1] += m_pFondo->GetY();
    }

    SUIRect whole;
    if (m_pFondo != nullptr)
    {
        whole = SUIRect{m_pFondo->GetX(), m_pFondo->GetY(), m_pFondo->GetX() + m_pFondo->GetWidth(),
                        m_pFondo->GetY() + m_pFondo->GetHeight()};
    }
    else
    {
        // Without a background the viewer's area is the grid itself. Three columns of 40 with a
        // spacing of 4 are 3 * 44 = 132 wide.
        const int32_t iPX = static_cast<int32_t>(d.uObjWidth + d.uCellXSpace);
        const int32_t iPY = static_cast<int32_t>(d.uObjHeight + d.uCellYSpace);
        whole = SUIRect{d.initDrawPos[0], d.initDrawPos[1], d.initDrawPos[0] + iColumns * iPX,
                        d.initDrawPos[1] + iRows * iPY};
        // Without centring, the objects sit at the start of their cells, so the gap after the last
        // column and row is left out: 132 becomes 128. Centred objects use the whole pitch, gap
        // included.
        if (!m_bCenterIcons)
        {
            whole.right -= static_cast<int32_t>(d.uCellXSpace);
            whole.bottom -= static_cast<int32_t>(d.uCellYSpace);
        }
    }
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    // The viewer's zone follows the viewer (screens resume their controls without activating them again);
    // the enabled flag stays on, as an active disabled control suspends itself.
    zone.bIsActive = m_bIsActive;
    zone.bWantFadeIn = false;
    zone.bWantFadeOut = false;
    zone.rZona = whole;
    zone.uEventos = kViewerZoneEvents;
    m_pZSFondo = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pZSFondo == nullptr || !m_pZSFondo->Init(zone))
        return false;

    if (params.HasKey("SLIDER"))
    {
        m_pSlider = CreateChildControl<CUIC_Slider>("UIC_SLIDER", this);
        if (m_pSlider == nullptr || !m_pSlider->Start(params.GetChild("SLIDER")))
            return false;
        // The slider starts with an empty range. UpdateSlider opens it once there are more rows
        // than the grid can show.
        m_pSlider->SetRange(0, 0);
        m_pSlider->SetValue(0);
        PlaceSlider();
    }
    if (params.HasKey("TOOL_TIP"))
    {
        m_pToolTip = CreateChildControl<CUIC_ToolTip>("UIC_TOOLTIP", this);
        if (m_pToolTip == nullptr || !m_pToolTip->Start(params.GetChild("TOOL_TIP")))
            return false;
    }
    m_InfoDrag = sInfoObjDrag();
    m_InfoDrag.basePriority = static_cast<uint8_t>(params.GetChild("PRIORITY_BASE").GetInt(0));
    // One above the base priority, so that a dragged object is drawn over its neighbours. The sum
    // is cut to 8 bits.
    m_InfoDrag.dragPriority = static_cast<uint8_t>(m_InfoDrag.basePriority + 1);
    m_InfoDrag.bCanUseDrag = params.GetChild("DRAG_ACTIVE").GetBool(false);
    m_InfoDrag.bHotSpotDrag = params.GetChild("HOTSPOT_DRAG").GetBool(true);

    // The record of the viewer's zone is reused, so the cells inherit its active and fade
    // settings. The rectangle sits at the origin because LayoutCells moves each cell to its place
    // later.
    zone.rZona = SUIRect{0, 0, static_cast<int32_t>(d.uObjWidth), static_cast<int32_t>(d.uObjHeight)};
    zone.uEventos = kCellZoneEvents;
    const uint32_t uCells = m_uNumFilas * m_uNumColumnas;
    m_vZonas.reserve(uCells);
    for (uint32_t i = 0; i < uCells; ++i)
    {
        auto* pCell = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
        if (pCell == nullptr)
            return false;
        m_vZonas.push_back(pCell);
        // An id of 0 marks an empty cell. Once filled, the cell carries the key of its object as
        // id, which is how its messages name the object. Until then it stays inactive and
        // suspended.
        pCell->m_uFliID = 0;
        if (!pCell->Init(zone))
            return false;
        pCell->SetActive(false);
        pCell->Suspend();
    }

    const CSBNode sounds = params.GetChild("SOUNDS");
    const auto makeSound = [this](const StrHandle& hName) { return CreateChildSound(this, hName, false); };
    // A sound may be left out, but one that is named and cannot be made fails the start.
    // IDSELECTSOUND is played on a click and IDHIGHLIGHTSOUND when the pointer enters an object.
    if (sounds.HasKey("IDSELECTSOUND") &&
        (m_pSonidoPulsacion = makeSound(sounds.GetChild("IDSELECTSOUND").GetValueHandle())) == nullptr)
        return false;
    if (sounds.HasKey("IDHIGHLIGHTSOUND") &&
        (m_pSonidoSeleccion = makeSound(sounds.GetChild("IDHIGHLIGHTSOUND").GetValueHandle())) == nullptr)
        return false;
    // Keys are handed out by incrementing first, so the first is 1 and 0 stays free to mean "no
    // object".
    m_uActKeyRet = 0;
    m_uVecIdxPos = 0;
    m_uIDLasZEnter = 0;
    LayoutCells();
    UpdateSlider();
    return true;
}

// Forgets the objects and children without destroying them. The objects are held by plain pointer
// and are not deleted here.
void CUIC_VisorMatrizCtrls::Stop()
{
    if (m_bInit)
    {
        m_Ctrls.clear();
        m_Ctrls.shrink_to_fit();
        m_vZonas.clear();
        m_vZonas.shrink_to_fit();
        m_pSlider = nullptr;
        m_pFondo = nullptr;
        m_pZSFondo = nullptr;
        m_pToolTip = nullptr;
        m_pSonidoPulsacion = nullptr;
        m_pSonidoSeleccion = nullptr;
        m_iLayer = 0;
        m_InfoDrag.bDragActive = false;
    }
    CUIC::Stop();
}

// Gives the position in the whole list, shown or not. ZoneOfKey answers for the shown cells
// instead: with three columns and one row scrolled away, entry 4 sits in cell 1.
int32_t CUIC_VisorMatrizCtrls::IndexOfKey(uint32_t uKey) const
{
    if (uKey == 0)
        return -1;
    for (size_t i = 0; i < m_Ctrls.size(); ++i)
        if (m_Ctrls[i].uKey == uKey)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CUIC_VisorMatrizCtrls::ZoneOfKey(uint32_t uKey) const
{
    // Empty cells carry 0 as id, so searching for key 0 would find one of them. It is refused
    // first.
    if (uKey == 0)
        return -1;
    for (size_t i = 0; i < m_vZonas.size(); ++i)
        if (m_vZonas[i]->m_uFliID == uKey)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CUIC_VisorMatrizCtrls::ZoneAt(int32_t iX, int32_t iY) const
{
    for (size_t i = 0; i < m_vZonas.size(); ++i)
    {
        const CUIC_ZonaSensible* pZone = m_vZonas[i];
        // Empty cells are suspended and so never match here.
        if (pZone->IsActive() && !pZone->IsSuspended() && Contains(pZone->GetRect(), iX, iY))
            return static_cast<int32_t>(i);
    }
    return -1;
}

iObjVisorMatriz* CUIC_VisorMatrizCtrls::FindObj(uint32_t uKey) const
{
    const int32_t iIndex = IndexOfKey(uKey);
    return iIndex < 0 ? nullptr : m_Ctrls[static_cast<size_t>(iIndex)].pObj;
}

uint32_t CUIC_VisorMatrizCtrls::GetObjKey(const iObjVisorMatriz* pObj) const
{
    for (const sInfoCtrl& entry : m_Ctrls)
        if (entry.pObj == pObj && pObj != nullptr)
            return entry.uKey;
    return 0;
}

// Unlike ZoneAt, this does not ask whether a cell is active or suspended, so it also answers while
// the viewer is switched off.
uint32_t CUIC_VisorMatrizCtrls::GetKeyAt(int32_t iX, int32_t iY) const
{
    for (const CUIC_ZonaSensible* pZone : m_vZonas)
        if (pZone->m_uFliID != 0 && Contains(pZone->GetRect(), iX, iY))
            return pZone->m_uFliID;
    return 0;
}

// Row and column count from 1 and refer to the whole list, not to the rows shown. Index 7 with
// three columns is row 3, column 2. Either pointer may be null, and on failure neither target is
// written.
bool CUIC_VisorMatrizCtrls::GetObjCell(uint32_t uKey, uint32_t* pRow, uint32_t* pColumn) const
{
    const int32_t iIndex = IndexOfKey(uKey);
    if (iIndex < 0 || m_uNumColumnas == 0)
        return false;
    if (pRow != nullptr)
        *pRow = static_cast<uint32_t>(iIndex) / m_uNumColumnas + 1;
    if (pColumn != nullptr)
        *pColumn = static_cast<uint32_t>(iIndex) % m_uNumColumnas + 1;
    return true;
}

// The number is that of a shown cell, counted row by row. With three columns and a pitch of 44 by
// 50, cell 4 lies at (44, 50) from the start. The column count must not be 0, which StartChildren
// ensures.
void CUIC_VisorMatrizCtrls::CellTopLeft(uint32_t uCell, int32_t& iX, int32_t& iY) const
{
    const uint32_t uPX = m_DrawParams.uObjWidth + m_DrawParams.uCellXSpace;
    const uint32_t uPY = m_DrawParams.uObjHeight + m_DrawParams.uCellYSpace;
    iX = m_DrawParams.initDrawPos[0] + static_cast<int32_t>((uCell % m_uNumColumnas) * uPX);
    iY = m_DrawParams.initDrawPos[1] + static_cast<int32_t>((uCell / m_uNumColumnas) * uPY);
}

// Ties an object to a shown cell: position, size, drawing order and the key as the zone's id. Both
// get the same corner, so clicks land where the object is drawn.
void CUIC_VisorMatrizCtrls::PlaceInZone(uint32_t uZone, const sInfoCtrl& entry)
{
    CUIC_ZonaSensible* pZone = m_vZonas[uZone];
    iObjVisorMatriz* pObj = entry.pObj;
    if (m_bIsActive)
        pObj->SetVisible(true);
    pObj->OnShow();
    const uint32_t uPX = m_DrawParams.uObjWidth + m_DrawParams.uCellXSpace;
    const uint32_t uPY = m_DrawParams.uObjHeight + m_DrawParams.uCellYSpace;
    int32_t iX = 0;
    int32_t iY = 0;
    CellTopLeft(uZone, iX, iY);
    // The object is centred in the full pitch and the zone shrinks to its size. An object 32 wide
    // in a pitch of 44 moves by 22 - 16 = 6. Without centring, the zone covers the whole pitch, so
    // the gaps react too.
    if (m_bCenterIcons)
    {
        const uint32_t uWidth = pObj->GetWidth();
        const uint32_t uHeight = pObj->GetHeight();
        iX += static_cast<int32_t>(uPX / 2) - static_cast<int32_t>(uWidth / 2);
        iY += static_cast<int32_t>(uPY / 2) - static_cast<int32_t>(uHeight / 2);
        pZone->SetPosition(iX, iY);
        pZone->SetSize(static_cast<int32_t>(uWidth), static_cast<int32_t>(uHeight));
    }
    else
    {
        pZone->SetPosition(iX, iY);
        pZone->SetSize(static_cast<int32_t>(uPX), static_cast<int32_t>(uPY));
    }
    pObj->SetPosition(iX, iY);
    pObj->SetPriority(m_InfoDrag.basePriority);
    pObj->SetLayer(m_iLayer);
    pZone->m_uFliID = entry.uKey;
    pZone->SetActive(m_bIsActive);
    // A cell filled while the viewer is suspended stays suspended. Resume wakes it later, because
    // its id is no longer 0.
    if (GetNode() != nullptr && IsSuspended())
        pZone->Suspend();
    else
        pZone->Resume();
}

// Brings the cells in line with m_uVecIdxPos after a scroll, an insertion or a removal. With 12
// objects, 6 cells and a first index of 3, entries 3 to 8 are shown. Entries outside that range
// get OnHide and those inside get OnShow on each call, even if nothing changed for them, so
// objects must bear repeated calls.
void CUIC_VisorMatrizCtrls::Relayout()
{
    const size_t uFirst = m_uVecIdxPos;
    const size_t uEnd = std::min(uFirst + m_vZonas.size(), m_Ctrls.size());
    for (size_t i = 0; i < m_Ctrls.size(); ++i)
    {
        if (i >= uFirst && i < uEnd)
            continue;
        m_Ctrls[i].pObj->SetVisible(false);
        m_Ctrls[i].pObj->OnHide();
    }
    uint32_t uZone = 0;
    for (size_t i = uFirst; i < uEnd; ++i)
        PlaceInZone(uZone++, m_Ctrls[i]);
    for (; uZone < m_vZonas.size(); ++uZone)
    {
        // Clearing the id detaches the cell from the object it showed before. A stale key would
        // still be found by ZoneOfKey and GetKeyAt.
        m_vZonas[uZone]->m_uFliID = 0;
        m_vZonas[uZone]->Suspend();
    }
}

// Gives every cell its full pitch and starts again from the first row. Relayout then fits the
// filled cells to their objects, so it has to come last.
void CUIC_VisorMatrizCtrls::LayoutCells()
{
    m_uVecIdxPos = 0;
    const int32_t iPX = static_cast<int32_t>(m_DrawParams.uObjWidth + m_DrawParams.uCellXSpace);
    const int32_t iPY = static_cast<int32_t>(m_DrawParams.uObjHeight + m_DrawParams.uCellYSpace);
    for (uint32_t i = 0; i < m_vZonas.size(); ++i)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        CellTopLeft(i, iX, iY);
        m_vZonas[i]->SetPosition(iX, iY);
        m_vZonas[i]->SetSize(iPX, iPY);
    }
    Relayout();
}

void CUIC_VisorMatrizCtrls::PlaceSlider()
{
    if (m_pSlider == nullptr)
        return;
    const sDrawParams& d = m_DrawParams;
    const int32_t iPX = static_cast<int32_t>(d.uObjWidth + d.uCellXSpace);
    const int32_t iPY = static_cast<int32_t>(d.uObjHeight + d.uCellYSpace);
    // The slider spans the rows without the gap after the last one: three rows of pitch 50 with a
    // spacing of 4 give 146. It stands uSliderXSpace to the right of the last column's objects and
    // keeps its own width.
    const int32_t iLength = static_cast<int32_t>(m_uNumFilas) * iPY - static_cast<int32_t>(d.uCellYSpace);
    m_pSlider->SetSize(m_pSlider->GetWidth(), iLength);
    m_pSlider->SetPosition(d.initDrawPos[0] + static_cast<int32_t>(m_uNumColumnas) * iPX -
                               static_cast<int32_t>(d.uCellXSpace) + static_cast<int32_t>(d.uSliderXSpace),
                           d.initDrawPos[1]);
}

void CUIC_VisorMatrizCtrls::UpdateSlider()
{
    if (m_uNumColumnas == 0)
        return;
    // Rounds up, so a partly filled row counts: 7 objects in three columns are (7 + 2) / 3 = 3
    // rows. ScrollDown relies on this number, so it must be refreshed whenever the list changes
    // size.
    m_uNumActFilas = static_cast<uint32_t>((m_Ctrls.size() + m_uNumColumnas - 1) / m_uNumColumnas);
    if (m_pSlider == nullptr)
        return;
    if (m_uNumActFilas > m_uNumFilas)
    {
        // A maximum of 0 means the slider was not needed until now, so it starts at the top. This
        // is tested before SetRange overwrites the maximum.
        if (m_pSlider->GetMaximum() == 0)
            m_pSlider->SetValue(0);
        m_pSlider->SetActive(m_bIsActive);
        // The value is the number of the first row shown. Ten rows with four in view give a range
        // of 0 to 6.
        m_pSlider->SetRange(0, static_cast<int32_t>(m_uNumActFilas - m_uNumFilas));
    }
    else
    {
        m_pSlider->SetActive(false);
        m_pSlider->SetRange(0, 0);
    }
}

bool CUIC_VisorMatrizCtrls::ScrollUp(uint32_t uRows)
{
    // Moves by at most the rows above the view. The index changes by whole rows, so the view keeps
    // starting at the first column. The slider's thumb is left to the caller.
    const uint32_t uMove = std::min(uRows, m_uVecIdxPos / m_uNumColumnas);
    if (uMove == 0)
        return false;
    m_uVecIdxPos -= uMove * m_uNumColumnas;
    Relayout();
    return true;
}

bool CUIC_VisorMatrizCtrls::ScrollDown(uint32_t uRows)
{
    // Counts the rows still below the view, in signed 64 bits because fewer rows than the grid
    // holds give a negative number, which the clamp turns into 0. With 10 rows, 4 in view and the
    // first at 5, one is left, so a request for 3 moves 1.
    const int64_t iLeft = int64_t{m_uNumActFilas} - m_uVecIdxPos / m_uNumColumnas - m_uNumFilas;
    const uint32_t uMove = static_cast<uint32_t>(std::clamp<int64_t>(iLeft, 0, uRows));
    if (uMove == 0)
        return false;
    m_uVecIdxPos += uMove * m_uNumColumnas;
    Relayout();
    return true;
}

uint32_t CUIC_VisorMatrizCtrls::AddObj(iObjVisorMatriz* pObj)
{
    // The largest row number lies beyond any list, so InsertObj appends.
    return InsertObj(pObj, 0xFFFFFFFFu, 1);
}

uint32_t CUIC_VisorMatrizCtrls::InsertObj(iObjVisorMatriz* pObj, uint32_t uRow, uint32_t uColumn)
{
    if (pObj == nullptr || !m_bInit)
        return 0;
    // Row and column count from 1: row 2, column 1 in a grid of three columns is index 3. The sum
    // is done in 64 bits, so huge rows cannot wrap back into the list. An index outside the list
    // appends the object.
    const int64_t iIndex = (int64_t{uRow} - 1) * m_uNumColumnas + (int64_t{uColumn} - 1);
    const uint32_t uKey = ++m_uActKeyRet;
    const sInfoCtrl entry{pObj, uKey};
    if (iIndex >= 0 && iIndex < static_cast<int64_t>(m_Ctrls.size()))
        m_Ctrls.insert(m_Ctrls.begin() + iIndex, entry);
    else
        m_Ctrls.push_back(entry);
    pObj->SetLayer(m_iLayer);
    Relayout();
    UpdateSlider();
    return uKey;
}

// Returns how many objects remain. An unknown key changes nothing. The caller keeps the object, as
// only its entry is erased.
int32_t CUIC_VisorMatrizCtrls::RemoveObj(uint32_t uKey, bool bRelayout)
{
    const int32_t iIndex = IndexOfKey(uKey);
    if (iIndex < 0)
        return static_cast<int32_t>(m_Ctrls.size());
    const int32_t iZone = ZoneOfKey(uKey);
    // An object under the pointer gets its leave first, while it is still listed, so that the
    // message can carry its row and column.
    if (iZone >= 0 && uKey == m_uIDLasZEnter)
    {
        int32_t iX = 0;
        int32_t iY = 0;
        if (IUIInput* pInput = GetUIPorts().pInput)
            pInput->GetMousePosition(iX, iY);
        // The receiver may destroy the viewer during the leave, so no member may be touched until
        // the guard has been asked.
        const CControlGuard guard(*this);
        SendZoneEvent(iZone, MSG_MOUSE_LEAVE, iX, iY);
        if (!guard.Alive())
            return 0;
    }
    // The receiver of the leave may have changed the entries.
    const int32_t iNow = IndexOfKey(uKey);
    if (iNow < 0)
        return static_cast<int32_t>(m_Ctrls.size());
    const uint32_t uIndex = static_cast<uint32_t>(iNow);
    iObjVisorMatriz* pObj = m_Ctrls[uIndex].pObj;
    // Entries before the visible range shift it as much as visible ones change it.
    const bool bAffectsView = uIndex < m_uVecIdxPos + m_vZonas.size();
    pObj->SetVisible(false);
    m_Ctrls.erase(m_Ctrls.begin() + uIndex);
    // Steps back one row when the last shown row has run empty. With three columns, a first index
    // of 6 and 7 objects, removing one leaves 6, and the index goes back to 3.
    if (m_uVecIdxPos >= m_Ctrls.size())
        m_uVecIdxPos =
            m_Ctrls.size() > m_uNumColumnas ? static_cast<uint32_t>(m_Ctrls.size()) - m_uNumColumnas : 0;
    if (bRelayout && bAffectsView)
    {
        // The tooltip is matched by text, since it does not know which object it speaks for.
        StrHandle* pTip = pObj->GetToolTip();
        if (m_pToolTip != nullptr && pTip != nullptr && m_pToolTip->GetTextInfo().hText == *pTip)
            HideToolTip();
        Relayout();
    }
    UpdateSlider();
    // Numbering starts over once the grid is empty, so a key is unique only until then and must
    // not be kept beyond it.
    if (m_Ctrls.empty())
        m_uActKeyRet = 0;
    return static_cast<int32_t>(m_Ctrls.size());
}

// Removes from the end, one at a time, so that an object under the pointer still gets its leave.
// The layout is put off until the end to avoid redoing it for every object.
void CUIC_VisorMatrizCtrls::Clear()
{
    while (!m_Ctrls.empty())
    {
        const uint32_t uKey = m_Ctrls.back().uKey;
        const CControlGuard guard(*this);
        RemoveObj(uKey, false);
        if (!guard.Alive())
            return;
        // A receiver that inserted during the removal cannot make this loop endless: the key left.
        if (IndexOfKey(uKey) >= 0)
            break;
    }
    m_uVecIdxPos = 0;
    Relayout();
    UpdateSlider();
    if (m_Ctrls.empty())
        m_uActKeyRet = 0;
}

void CUIC_VisorMatrizCtrls::HideToolTip()
{
    if (m_pToolTip != nullptr)
        m_pToolTip->SetActive(false);
}

// Passes a message on unchanged except for the sender, which becomes the viewer.
void CUIC_VisorMatrizCtrls::SendCopy(const sUIMsg& in)
{
    sUIMsg out = in;
    out.uSender = m_uFliID;
    SendMessage(out);
}

// Builds the form that grid messages share: key, row, column, x and y in parameters 1 to 5, the
// rest copied from the source message. A key that is not in the list gives row and column 0.
void CUIC_VisorMatrizCtrls::SendGrid(const sUIMsg& in, uint32_t uNumber, uint32_t uKey, int32_t iX,
                                     int32_t iY)
{
    sUIMsg out = in;
    out.uMsg = uNumber;
    out.uSender = m_uFliID;
    uint32_t uRow = 0;
    uint32_t uColumn = 0;
    GetObjCell(uKey, &uRow, &uColumn);
    out.Param(1) = uKey;
    out.Param(2) = uRow;
    out.Param(3) = uColumn;
    out.Param(4) = static_cast<uint32_t>(iX);
    out.Param(5) = static_cast<uint32_t>(iY);
    SendMessage(out);
}

// Plays an enter or leave for a cell when its object changes without the pointer moving, as after
// a scroll. It goes straight to the cell handlers and so has the same effects as real input. Any
// event but the enter is handled as a leave.
void CUIC_VisorMatrizCtrls::SendZoneEvent(int32_t iZone, uint32_t uEvent, int32_t iX, int32_t iY)
{
    if (iZone < 0 || static_cast<size_t>(iZone) >= m_vZonas.size())
        return;
    sUIMsg msg;
    msg.uMsg = uEvent;
    msg.uSender = m_vZonas[static_cast<size_t>(iZone)]->m_uFliID;
    msg.Param(1) = static_cast<uint32_t>(iX);
    msg.Param(2) = static_cast<uint32_t>(iY);
    if (uEvent == MSG_MOUSE_ENTER)
        OnCellEnter(msg, msg.uSender);
    else
        OnCellLeave(msg, msg.uSender);
}

void CUIC_VisorMatrizCtrls::OnCellEnter(const sUIMsg& in, uint32_t uKey)
{
    iObjVisorMatriz* pObj = FindObj(uKey);
    if (pObj == nullptr)
        return;
    if (m_pSonidoSeleccion != nullptr)
        m_pSonidoSeleccion->SetActive(true);
    pObj->OnEnter();
    // The cell being dragged travels under the pointer, so its own tooltip is held back.
    const bool bDragged = m_InfoDrag.bDragActive && m_InfoDrag.uIdxDrawObj < m_vZonas.size() &&
                          m_vZonas[m_InfoDrag.uIdxDrawObj]->m_uFliID == uKey;
    if (m_pToolTip != nullptr && !bDragged)
    {
        const StrHandle* pTip = pObj->GetToolTip();
        // An object without a tip sets an empty text, which clears the one left by the previous
        // object.
        m_pToolTip->SetText(pTip != nullptr ? *pTip : StrHandle());
        m_pToolTip->SetActive(m_bIsActive);
        m_pToolTip->FollowPointer(Signed(in.Param(1)), Signed(in.Param(2)));
    }
    // Noted before the message goes out, because the receiver may change or destroy the viewer.
    // Nothing is touched after SendGrid, and OnCellLeave keeps the same order.
    m_uIDLasZEnter = uKey;
    SendGrid(in, MSG_GAME_VISOR_MATRIZ_SELECT, uKey, Signed(in.Param(1)), Signed(in.Param(2)));
}

void CUIC_VisorMatrizCtrls::OnCellLeave(const sUIMsg& in, uint32_t uKey)
{
    iObjVisorMatriz* pObj = FindObj(uKey);
    if (pObj == nullptr)
        return;
    pObj->OnLeave();
    // The enter of the next cell may arrive before this leave. The tooltip then already belongs to
    // that cell and must stay.
    if (m_uIDLasZEnter == uKey)
        HideToolTip();
    m_uIDLasZEnter = 0;
    SendGrid(in, MSG_GAME_VISOR_MATRIZ_UNSELECT, uKey, Signed(in.Param(1)), Signed(in.Param(2)));
}

void CUIC_VisorMatrizCtrls::OnWheel(const sUIMsg& in)
{
    // A wheel turn that cannot scroll the grid, or comes during a drag, is handed on so that the
    // receiver can use it.
    if (m_pSlider == nullptr || !m_pSlider->IsActive() || m_InfoDrag.bDragActive)
    {
        SendCopy(in);
        return;
    }
    const int32_t iX = Signed(in.Param(1));
    const int32_t iY = Signed(in.Param(2));
    const int32_t iNotches = Signed(in.Param(3));
    const CControlGuard guard(*this);
    const int32_t iUnder = ZoneAt(iX, iY);
    // The object under the pointer is left before the scroll, while its cell still carries its
    // key.
    if (iUnder >= 0)
    {
        SendZoneEvent(iUnder, MSG_MOUSE_LEAVE, iX, iY);
        if (!guard.Alive())
            return;
    }
    HideToolTip();
    // The slider is checked again because the receiver of the leave may have stopped the viewer.
    if (m_pSlider == nullptr || iNotches == 0)
        return;
    // Negating in unsigned arithmetic also works for the lowest int32_t, whose positive value does
    // not fit in the signed type. Positive notches scroll up.
    const uint32_t uRows =
        iNotches > 0 ? static_cast<uint32_t>(iNotches) : 0u - static_cast<uint32_t>(iNotches);
    const bool bScrolled = iNotches > 0 ? ScrollUp(uRows) : ScrollDown(uRows);
    // The thumb shows the first row shown, however many rows the notches moved.
    m_pSlider->SetValue(static_cast<int32_t>(m_uVecIdxPos / m_uNumColumnas));
    if (!bScrolled)
        return;
    // The same spot may show a different object now, so the cell is looked up again and entered.
    const int32_t iNow = ZoneAt(iX, iY);
    if (iNow >= 0)
        SendZoneEvent(iNow, MSG_MOUSE_ENTER, iX, iY);
    else
        HideToolTip();
}

// Handles every step of a drag, not just the first, and sends MSG_GAME_VISOR_MATRIZ_BEGINLDRAG
// each time. Parameters 1 and 2 are the press point, 3 and 4 the pointer now. The cell's zone is
// moved and the object follows it. The list order does not change.
void CUIC_VisorMatrizCtrls::OnDrag(const sUIMsg& in, uint32_t uKey)
{
    iObjVisorMatriz* pObj = FindObj(uKey);
    const int32_t iZone = ZoneOfKey(uKey);
    if (pObj == nullptr || iZone < 0)
        return;
    const int32_t iPressX = Signed(in.Param(1));
    const int32_t iPressY = Signed(in.Param(2));
    bool bAccept = m_InfoDrag.bCanUseDrag || m_InfoDrag.bDragActive;
    // A viewer with this id accepts drags even when they are switched off, except for a
    // CMultiIconVisorMatrizObj pressed where IsPrimaryAt says yes. Objects of other types are
    // accepted.
    if (!bAccept && m_uFliID == FourCC("VMBA"))
    {
        const auto* pMulti = dynamic_cast<const CMultiIconVisorMatrizObj*>(pObj);
        bAccept = pMulti == nullptr || !pMulti->IsPrimaryAt(iPressX, iPressY);
    }
    if (!bAccept)
        return;
    pObj->SetPriority(m_InfoDrag.dragPriority);
    pObj->SetLayer(m_iLayer + 1);
    pObj->OnBeginDrag(iPressX, iPressY);
    HideToolTip();
    // Asked after OnBeginDrag, so the object has already been told of the press point when it
    // answers.
    if (!pObj->CanDrag())
        return;
    const int32_t iCurX = Signed(in.Param(3));
    const int32_t iCurY = Signed(in.Param(4));
    CUIC_ZonaSensible* pZone = m_vZonas[static_cast<size_t>(iZone)];
    int32_t iDX = iCurX - m_InfoDrag.lastPos[0];
    int32_t iDY = iCurY - m_InfoDrag.lastPos[1];
    // The first step notes the cell and its rectangle, which OnDrop needs to send both home.
    // lastPos still belongs to an earlier drag at this point, so the distance is measured from the
    // press point instead.
    if (!m_InfoDrag.bDragActive)
    {
        m_InfoDrag.uIdxDrawObj = static_cast<uint32_t>(iZone);
        m_InfoDrag.initRect = pZone->GetRect();
        if (m_InfoDrag.bHotSpotDrag)
        {
            // Keeps where the object was gripped. A zone at (100, 80) pressed at (110, 95) gives
            // (-10, -15), and a drop at (300, 200) is then reported as (290, 185), the corner of
            // the object.
            m_InfoDrag.deltaPos[0] = pZone->GetX() - iPressX;
            m_InfoDrag.deltaPos[1] = pZone->GetY() - iPressY;
        }
        m_InfoDrag.bDragActive = true;
        HideToolTip();
        if (IUIInput* pInput = GetUIPorts().pInput)
            pInput->SetHardwareCursorVisible(false);
        iDX = iCurX - iPressX;
        iDY = iCurY - iPressY;
    }
    // With a hot spot the object keeps its grip and moves by the distance travelled. Without one
    // its corner jumps to the pointer.
    if (m_InfoDrag.bHotSpotDrag)
        pZone->SetPosition(pZone->GetX() + iDX, pZone->GetY() + iDY);
    else
        pZone->SetPosition(iCurX, iCurY);
    m_InfoDrag.lastPos[0] = iCurX;
    m_InfoDrag.lastPos[1] = iCurY;
    pObj->SetPosition(pZone->GetX(), pZone->GetY());
    if (m_InfoDrag.bHotSpotDrag)
        SendGrid(in, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, uKey, pZone->GetX(), pZone->GetY());
    else
        SendGrid(in, MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, uKey, Signed(in.Param(4)), Signed(in.Param(5)));
}

// Ends the drag by putting the cell and object back where they started and reporting the drop
// point. The grid does not reorder itself, so any move is up to the receiver.
void CUIC_VisorMatrizCtrls::OnDrop(const sUIMsg& in, uint32_t uKey)
{
    // The drag flag and the pointer are restored before any early return, so a vanished object
    // cannot leave the viewer dragging with a hidden pointer.
    m_InfoDrag.bDragActive = false;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->SetHardwareCursorVisible(true);
    const uint32_t uZone = m_InfoDrag.uIdxDrawObj;
    CUIC_ZonaSensible* pZone = uZone < m_vZonas.size() ? m_vZonas[uZone] : nullptr;
    // The key comes from the cell noted when the drag began. The sender is used only when that
    // cell no longer exists.
    const uint32_t uDragged = pZone != nullptr ? pZone->m_uFliID : uKey;
    iObjVisorMatriz* pObj = FindObj(uDragged);
    if (pZone == nullptr || pObj == nullptr)
        return;
    const int32_t iHomeX = m_InfoDrag.initRect.left;
    const int32_t iHomeY = m_InfoDrag.initRect.top;
    pZone->SetPosition(iHomeX, iHomeY);
    pObj->OnEndDrag(iHomeX, iHomeY);
    pObj->SetPosition(iHomeX, iHomeY);
    // The input service ends a drag with a release at the press point: the drop is where the pointer is.
    int32_t iDropX = m_InfoDrag.lastPos[0];
    int32_t iDropY = m_InfoDrag.lastPos[1];
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->GetMousePosition(iDropX, iDropY);
    if (m_InfoDrag.bHotSpotDrag)
    {
        iDropX += m_InfoDrag.deltaPos[0];
        iDropY += m_InfoDrag.deltaPos[1];
    }
    pObj->SetPriority(m_InfoDrag.basePriority);
    pObj->SetLayer(m_iLayer);
    pObj->OnEndDrag(m_InfoDrag.lastPos[0], m_InfoDrag.lastPos[1]);
    const CControlGuard guard(*this);
    // The receiver may destroy the viewer, so the hover is refreshed only if the guard still
    // holds.
    SendGrid(in, MSG_GAME_VISOR_MATRIZ_ENDLDRAG, uDragged, iDropX, iDropY);
    if (guard.Alive())
        ResetHover();
}

// Slider and wheel messages are handled first, whoever sent them. The rest is split by sender: the
// viewer's own id means its zone, any other id is taken as an object's key. Messages of empty
// cells carry 0, find no object and end here.
void CUIC_VisorMatrizCtrls::OnChildMessage(sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    case MSG_GAME_SLIDER_UP:
    case MSG_GAME_SLIDER_DOWN:
    case MSG_GAME_SLIDER_DRAG:
    {
        bool bScrolled = false;
        if (msg.uMsg == MSG_GAME_SLIDER_UP)
            bScrolled = ScrollUp(1);
        else if (msg.uMsg == MSG_GAME_SLIDER_DOWN)
            bScrolled = ScrollDown(1);
        else if (Signed(msg.Param(2)) > Signed(msg.Param(1)))
            bScrolled =
                ScrollDown(static_cast<uint32_t>(int64_t{Signed(msg.Param(2))} - Signed(msg.Param(1))));
        else
            bScrolled = ScrollUp(static_cast<uint32_t>(int64_t{Signed(msg.Param(1))} - Signed(msg.Param(2))));
        if (bScrolled)
            SendCopy(msg);
        return;
    }
    case MSG_MOUSE_WHEEL:
        OnWheel(msg);
        return;
    default:
        break;
    }
    const bool bViewerZone = m_pZSFondo != nullptr && msg.uSender == m_uFliID;
    if (bViewerZone)
    {
        if (msg.uMsg == MSG_MOUSE_ENTER || msg.uMsg == MSG_MOUSE_LEAVE)
        {
            sUIMsg out = msg;
            out.uMsg = msg.uMsg == MSG_MOUSE_ENTER ? MSG_GAME_VISOR_MATRIZ_ONVISORENTER
                                                   : MSG_GAME_VISOR_MATRIZ_ONVISORLEAVE;
            out.uSender = m_uFliID;
            SendMessage(out);
        }
        else if (msg.uMsg == MSG_MOUSE_MOVE)
        {
            const int32_t iX = Signed(msg.Param(1));
            const int32_t iY = Signed(msg.Param(2));
            if (m_pToolTip != nullptr && m_pToolTip->IsActive())
                m_pToolTip->FollowPointer(iX, iY);
            // Catches a cell that came under the pointer without an enter of its own, for instance
            // after ResetHover. A cell already entered is skipped, or every move would repeat its
            // sound and message.
            const int32_t iUnder = ZoneAt(iX, iY);
            if (iUnder >= 0 && m_vZonas[static_cast<size_t>(iUnder)]->m_uFliID != 0 &&
                m_vZonas[static_cast<size_t>(iUnder)]->m_uFliID != m_uIDLasZEnter)
                SendZoneEvent(iUnder, MSG_MOUSE_ENTER, iX, iY);
        }
        return;
    }
    const uint32_t uKey = msg.uSender;
    iObjVisorMatriz* pObj = FindObj(uKey);
    if (pObj == nullptr)
        return;
    const int32_t iX = Signed(msg.Param(1));
    const int32_t iY = Signed(msg.Param(2));
    switch (msg.uMsg)
    {
    case MSG_MOUSE_ENTER:
        OnCellEnter(msg, uKey);
        return;
    case MSG_MOUSE_LEAVE:
        OnCellLeave(msg, uKey);
        return;
    case MSG_MOUSE_L_CLICK:
        if (m_pSonidoPulsacion != nullptr)
            m_pSonidoPulsacion->SetActive(true);
        pObj->OnLClick(iX, iY);
        SendGrid(msg, MSG_GAME_VISOR_MATRIZ_LCLICK, uKey, iX, iY);
        return;
    case MSG_MOUSE_L_RELEASE:
        // A release during a drag is the drop, so the object gets no OnLRelease for it.
        if (m_InfoDrag.bDragActive)
        {
            OnDrop(msg, uKey);
            return;
        }
        pObj->OnLRelease(iX, iY);
        {
            int32_t iPX = iX;
            int32_t iPY = iY;
            // The object is given the point in the message, while the grid message carries the
            // pointer's present position when an input service is there.
            if (IUIInput* pInput = GetUIPorts().pInput)
                pInput->GetMousePosition(iPX, iPY);
            SendGrid(msg, MSG_GAME_VISOR_MATRIZ_LRELEASE, uKey, iPX, iPY);
        }
        return;
    case MSG_MOUSE_L_DRAG:
        OnDrag(msg, uKey);
        return;
    case MSG_MOUSE_R_CLICK:
        pObj->OnRClick(iX, iY);
        SendGrid(msg, MSG_GAME_VISOR_MATRIZ_RCLICK, uKey, iX, iY);
        return;
    case MSG_MOUSE_R_RELEASE:
        // Undoes any raised drawing order before the object hears of the release.
        pObj->SetPriority(m_InfoDrag.basePriority);
        pObj->SetLayer(m_iLayer);
        pObj->OnRRelease(iX, iY);
        // Parameters 3 and 4 are added as offsets. The sum is unsigned and converted afterwards,
        // so a negative offset works: 100 plus the bit pattern of -5 gives 95.
        SendGrid(msg, MSG_GAME_VISOR_MATRIZ_RRELEASE, uKey, Signed(msg.Param(1) + msg.Param(3)),
                 Signed(msg.Param(2) + msg.Param(4)));
        return;
    default:
        return;
    }
}

void CUIC_VisorMatrizCtrls::ScrollToTop()
{
    if (m_pSlider == nullptr)
        return;
    int32_t iX = 0;
    int32_t iY = 0;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->GetMousePosition(iX, iY);
    const CControlGuard guard(*this);
    const int32_t iUnder = ZoneAt(iX, iY);
    // The leave is sent only if rows are scrolled away. At the top the object under the pointer
    // stays the same.
    if (iUnder >= 0 && m_uVecIdxPos != 0)
    {
        SendZoneEvent(iUnder, MSG_MOUSE_LEAVE, iX, iY);
        if (!guard.Alive())
            return;
    }
    const bool bScrolled = ScrollUp(m_uVecIdxPos / m_uNumColumnas);
    m_pSlider->SetValue(0);
    if (bScrolled)
    {
        // Looks again at the same point, where another object may have appeared, and enters it.
        const int32_t iNow = ZoneAt(iX, iY);
        if (iNow >= 0)
            SendZoneEvent(iNow, MSG_MOUSE_ENTER, iX, iY);
    }
}

// With no object noted as entered, the next enter or move over a cell counts as new, even for the
// object that was under the pointer before.
void CUIC_VisorMatrizCtrls::ResetHover()
{
    m_uIDLasZEnter = 0;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->UpdateHover();
}

void CUIC_VisorMatrizCtrls::SetClickSoundActive(bool bActive)
{
    if (m_pSonidoPulsacion != nullptr)
        m_pSonidoPulsacion->SetActive(bActive);
}

// Switches the viewer and its parts together. Empty cells become active too but stay suspended, so
// ZoneAt still passes over them. The tooltip and the sounds are only switched off here, since they
// are started by events on the cells.
void CUIC_VisorMatrizCtrls::SetActive(bool bActive)
{
    CUIC::SetActive(bActive);
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    if (m_pZSFondo != nullptr)
        m_pZSFondo->SetActive(bActive);
    for (CUIC_ZonaSensible* pZone : m_vZonas)
        pZone->SetActive(bActive);
    const size_t uEnd = std::min<size_t>(size_t{m_uVecIdxPos} + m_vZonas.size(), m_Ctrls.size());
    // Scrolled-out objects stay hidden even when the viewer is activated.
    for (size_t i = 0; i < m_Ctrls.size(); ++i)
        m_Ctrls[i].pObj->SetVisible(bActive && i >= m_uVecIdxPos && i < uEnd);
    // The slider returns only when there is something to scroll, the same condition UpdateSlider
    // uses.
    if (m_pSlider != nullptr)
        m_pSlider->SetActive(bActive && m_uNumActFilas > m_uNumFilas);
    if (!bActive)
    {
        HideToolTip();
        for (CUIC_Sound* pSound : {m_pSonidoPulsacion, m_pSonidoSeleccion})
            if (pSound != nullptr)
                pSound->SetActive(false);
    }
}

void CUIC_VisorMatrizCtrls::Resume()
{
    CUIC::Resume();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pZSFondo),
                         static_cast<CUIC*>(m_pSlider), static_cast<CUIC*>(m_pToolTip)})
        if (pChild != nullptr)
            pChild->Resume();
    // Cells without an object stay suspended until Relayout fills them. Resuming them would let
    // ZoneAt find an empty cell.
    for (CUIC_ZonaSensible* pZone : m_vZonas)
        if (pZone->m_uFliID != 0)
            pZone->Resume();
}

void CUIC_VisorMatrizCtrls::Suspend()
{
    CUIC::Suspend();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pZSFondo),
                         static_cast<CUIC*>(m_pSlider), static_cast<CUIC*>(m_pToolTip)})
        if (pChild != nullptr)
            pChild->Suspend();
    for (CUIC_ZonaSensible* pZone : m_vZonas)
        if (pZone->m_uFliID != 0)
            pZone->Suspend();
}

void CUIC_VisorMatrizCtrls::SetLayer(int32_t iLayer)
{
    for (const sInfoCtrl& entry : m_Ctrls)
        entry.pObj->SetLayer(iLayer);
    for (CUIC* pChild :
         {static_cast<CUIC*>(m_pSlider), static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pToolTip)})
        if (pChild != nullptr)
            pChild->SetLayer(iLayer);
    // Stored for objects placed or inserted later, and as the base of the raised layer during a
    // drag.
    m_iLayer = iLayer;
}

void CUIC_VisorMatrizCtrls::SetPosition(int32_t iX, int32_t iY)
{
    // The point given is the start of the first cell, not the background's corner. With the
    // background at (100, 100) and the cells at (110, 120), a call with (210, 120) moves the
    // background to (200, 100). The distance must be taken before initDrawPos is overwritten.
    const int32_t iDX = iX - m_DrawParams.initDrawPos[0];
    const int32_t iDY = iY - m_DrawParams.initDrawPos[1];
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(m_pFondo->GetX() + iDX, m_pFondo->GetY() + iDY);
    if (m_pZSFondo != nullptr)
        m_pZSFondo->SetPosition(m_pZSFondo->GetX() + iDX, m_pZSFondo->GetY() + iDY);
    m_DrawParams.initDrawPos[0] = iX;
    m_DrawParams.initDrawPos[1] = iY;
    // The new layout starts from the first row again, so a move also undoes any scrolling.
    LayoutCells();
    UpdateSlider();
    PlaceSlider();
}

#include "platform/Safeguards.h"
