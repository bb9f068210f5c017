// The icon grid objects: pictures made from bitmap styles or records, the picture of each state, and the
// multi-icon's parts, layout, hit tests and game identifiers.
#include "ui/framework/windows/IconVisorMatrizObj.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"

#include <algorithm>
#include <new>

namespace
{
/// A bitmap child of the owner from a record; null, with nothing left, when it cannot be made.
CUIC_Bitmap* MakeImage(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams& record)
{
    // CreateChildControl reads the owner's identifier, so a null owner has to stop here.
    if (pOwner == nullptr)
        return nullptr;
    CUIC_Bitmap* pImage = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", pOwner);
    if (pImage != nullptr && !pImage->Init(record))
        KillChild(pImage);
    return pImage;
}

// A null pointer, a null handle and an empty name all mean that no picture is wanted. The record
// belongs to the style table and must be used before the next ClearUIStyles.
const CUIC_Bitmap::sUICBitmapInitParams* BitmapStyle(const StrHandle* pName)
{
    if (pName == nullptr || !*pName || StrHandleGetLength(pName->Id()) == 0)
        return nullptr;
    return dynamic_cast<const CUIC_Bitmap::sUICBitmapInitParams*>(GetUIStyle(UI_STYLE_BITMAP, *pName));
}

/// Parts are made with plain allocation; their identifiers come from this counter, never 0.
uint32_t NextPartId()
{
    static uint32_t s_uNext = 0;
    // After 4294967295 the counter wraps to 0 and is stepped on to 1, because GetPartIdAt uses 0
    // for "no part here".
    if (++s_uNext == 0)
        ++s_uNext;
    return s_uNext;
}
} // namespace

CIconVisorMatrizObj::~CIconVisorMatrizObj()
{
    // Only the pointers go; the pictures end with their owner control.
    ReleaseImages(false);
}

// A state without a picture and a number outside the four states both give null, so callers test
// the result rather than the state.
CUIC_Bitmap* CIconVisorMatrizObj::GetImage(uint32_t uState) const
{
    switch (uState)
    {
    case STATE_NORMAL:
        return m_pImgNormal;
    case STATE_SELECT:
        return m_pImgSelect;
    case STATE_PULSADA:
        return m_pImgPulsada;
    case STATE_VACIO:
        return m_pImgVacio;
    default:
        return nullptr;
    }
}

// Gives the pointer itself, so that it can be filled or cleared. Any number outside the other
// three states lands on the normal slot, so pass only the four picture states.
CUIC_Bitmap*& CIconVisorMatrizObj::ImageSlot(uint32_t uState)
{
    switch (uState)
    {
    case STATE_SELECT:
        return m_pImgSelect;
    case STATE_PULSADA:
        return m_pImgPulsada;
    case STATE_VACIO:
        return m_pImgVacio;
    default:
        return m_pImgNormal;
    }
}

// With bKill the pictures are removed from the tree; otherwise only the pointers are dropped and
// the pictures stay with their owner control. All four slots are null afterwards in both cases.
void CIconVisorMatrizObj::ReleaseImages(bool bKill)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
    {
        CUIC_Bitmap*& pImage = ImageSlot(u);
        if (bKill)
            KillChild(pImage);
        pImage = nullptr;
    }
}

// Makes one picture for each record given; a null record leaves that state without one. The array
// is indexed by state number, so its order must be normal, select, pulsada, vacio. The slots are
// overwritten, so callers release the old pictures first.
bool CIconVisorMatrizObj::CreateFromRecords(CUIC* pOwner,
                                            const CUIC_Bitmap::sUICBitmapInitParams* const (&apRecords)[4])
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
    {
        if (apRecords[u] == nullptr)
            continue;
        ImageSlot(u) = MakeImage(pOwner, *apRecords[u]);
        if (ImageSlot(u) == nullptr)
        {
            // All or nothing: if the third picture fails, the two already made are killed as well.
            ReleaseImages(true);
            return false;
        }
    }
    return true;
}

// Only the normal style is required. The other three may be missing, and their states then have no
// picture of their own. The styles are looked up before anything is made, so a missing normal
// style leaves no picture behind.
bool CIconVisorMatrizObj::CreateFromStyles(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                                           const StrHandle* pPulsada, const StrHandle* pVacio)
{
    const CUIC_Bitmap::sUICBitmapInitParams* pNormalStyle = BitmapStyle(pNormal);
    if (pNormalStyle == nullptr)
        return false;
    const CUIC_Bitmap::sUICBitmapInitParams* const apRecords[4] = {
        pNormalStyle, BitmapStyle(pSelect), BitmapStyle(pPulsada), BitmapStyle(pVacio)};
    return CreateFromRecords(pOwner, apRecords);
}

// Starts the object again from style names. Earlier pictures are only forgotten, not killed, so a
// caller that wants them gone calls Release(true) beforehand. On failure the object stays
// uninitialised.
bool CIconVisorMatrizObj::InitWithState(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                                        const StrHandle* pPulsada, const StrHandle* pVacio,
                                        const StrHandle* pTip, uint32_t uState)
{
    ReleaseImages(false);
    m_bInit = false;
    if (!CreateFromStyles(pOwner, pNormal, pSelect, pPulsada, pVacio))
        return false;
    m_hTip = pTip != nullptr ? *pTip : StrHandle();
    // Cleared before SetState, so the state is chosen but its picture stays off until
    // SetVisible(true).
    m_bShow = false;
    m_bInit = true;
    SetState(uState);
    return true;
}

bool CIconVisorMatrizObj::InitFromRecord(CUIC* pOwner, const sIconRecord& record)
{
    return InitWithState(pOwner, &record.hNormal, &record.hSelect, &record.hPulsada, &record.hVacio,
                         &record.hTip, record.uState);
}

// The same start from finished records. Here even the normal record may be null, and no state is
// chosen: the object begins in STATE_NONE and shows nothing until SetState names a state with a
// picture and SetVisible(true) has been called, in either order.
bool CIconVisorMatrizObj::Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
                               const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
                               const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
                               const CUIC_Bitmap::sUICBitmapInitParams* pVacio, const StrHandle* pTip)
{
    ReleaseImages(false);
    m_bInit = false;
    const CUIC_Bitmap::sUICBitmapInitParams* const apRecords[4] = {pNormal, pSelect, pPulsada, pVacio};
    if (!CreateFromRecords(pOwner, apRecords))
        return false;
    m_hTip = pTip != nullptr ? *pTip : StrHandle();
    m_bShow = false;
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u))
            pImage->SetActive(false);
    m_State = STATE_NONE;
    m_bInit = true;
    return true;
}

// Does nothing on an object that was never initialised or was already released, so it can be
// called twice.
void CIconVisorMatrizObj::Release(bool bKill)
{
    if (!m_bInit)
        return;
    ReleaseImages(bKill);
    m_bInit = false;
}

// Swaps the pictures while keeping position, state and visibility. A null tip keeps the old text,
// whereas InitWithState clears it.
bool CIconVisorMatrizObj::ChangeImages(CUIC* pOwner, const StrHandle* pNormal, const StrHandle* pSelect,
                                       const StrHandle* pPulsada, const StrHandle* pVacio,
                                       const StrHandle* pTip)
{
    int32_t iX = 0;
    int32_t iY = 0;
    // The position lives only in the pictures, so it is read before they are killed. Without a
    // normal picture it comes back as 0, 0.
    GetBaseImagePos(iX, iY);
    if (pTip != nullptr)
        m_hTip = *pTip;
    ReleaseImages(true);
    if (!CreateFromStyles(pOwner, pNormal, pSelect, pPulsada, pVacio))
    {
        // The old pictures are already gone at this point, so the object counts as uninitialised
        // and needs a new Init.
        m_bInit = false;
        return false;
    }
    SetPosition(iX, iY);
    ApplyState(m_State);
    return true;
}

// Does the same swap from records instead of style names, and leaves the tip alone.
bool CIconVisorMatrizObj::ReplaceImages(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
                                        const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
                                        const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
                                        const CUIC_Bitmap::sUICBitmapInitParams* pVacio)
{
    int32_t iX = 0;
    int32_t iY = 0;
    GetBaseImagePos(iX, iY);
    ReleaseImages(true);
    const CUIC_Bitmap::sUICBitmapInitParams* const apRecords[4] = {pNormal, pSelect, pPulsada, pVacio};
    if (!CreateFromRecords(pOwner, apRecords))
    {
        m_bInit = false;
        return false;
    }
    SetPosition(iX, iY);
    // Puts the new picture of the current state on or off according to m_bShow.
    ApplyState(m_State);
    return true;
}

// Switches the pictures to a state without recording it, which lets ChangeImages and ReplaceImages
// apply m_State again to new pictures.
void CIconVisorMatrizObj::ApplyState(uint32_t uState)
{
    if (uState == STATE_NONE)
    {
        for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
            if (CUIC_Bitmap* pImage = GetImage(u))
                pImage->SetActive(false);
        return;
    }
    CUIC_Bitmap* pShown = GetImage(uState);
    // A state without a picture changes nothing here, so the picture shown before remains.
    if (pShown == nullptr)
        return;
    // All go off before the chosen one is set, so two states never show at once.
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u))
            pImage->SetActive(false);
    pShown->SetActive(m_bShow);
}

// The state is recorded even when it has no picture, so m_State can differ from what is on the
// screen.
void CIconVisorMatrizObj::SetState(uint32_t uState)
{
    ApplyState(uState);
    m_State = uState;
}

// Hidden pictures move too, so a later change of state does not make the icon jump.
void CIconVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u))
            pImage->SetPosition(iX, iY);
}

void CIconVisorMatrizObj::SetPriority(uint8_t uPriority)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u))
            pImage->SetPriority(uPriority);
}

void CIconVisorMatrizObj::SetLayer(int32_t iLayer)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u))
            pImage->SetLayer(iLayer);
}

// The normal picture sets the icon's size in every state, so the layout does not shift when the
// state changes.
uint32_t CIconVisorMatrizObj::GetWidth() const
{
    return GetImageWidth(STATE_NORMAL);
}

uint32_t CIconVisorMatrizObj::GetHeight() const
{
    return GetImageHeight(STATE_NORMAL);
}

void CIconVisorMatrizObj::SetVisible(bool bVisible)
{
    if (CUIC_Bitmap* pImage = GetImage(m_State))
        pImage->SetActive(bVisible);
    // Kept for later: the next ApplyState uses it to decide whether the new state's picture is
    // shown.
    m_bShow = bVisible;
}

void CIconVisorMatrizObj::GetImagePos(uint32_t uState, int32_t& iX, int32_t& iY) const
{
    const CUIC_Bitmap* pImage = GetImage(uState);
    iX = pImage != nullptr ? pImage->GetX() : 0;
    iY = pImage != nullptr ? pImage->GetY() : 0;
}

// Takes the smallest x and the smallest y separately, so the point may belong to no single
// picture: pictures at (10, 40) and (30, 20) give (10, 20). Without pictures the result is 0, 0.
void CIconVisorMatrizObj::GetMinImagePos(int32_t& iX, int32_t& iY) const
{
    bool bAny = false;
    iX = 0;
    iY = 0;
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
    {
        const CUIC_Bitmap* pImage = GetImage(u);
        if (pImage == nullptr)
            continue;
        // The first picture sets the start value; comparing with the initial 0 would hide any
        // positive position.
        iX = bAny ? std::min(iX, pImage->GetX()) : pImage->GetX();
        iY = bAny ? std::min(iY, pImage->GetY()) : pImage->GetY();
        bAny = true;
    }
}

void CIconVisorMatrizObj::GetBaseImagePos(int32_t& iX, int32_t& iY) const
{
    GetImagePos(STATE_NORMAL, iX, iY);
}

uint32_t CIconVisorMatrizObj::GetImageWidth(uint32_t uState) const
{
    const CUIC_Bitmap* pImage = GetImage(uState);
    // A negative width becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    return pImage != nullptr ? static_cast<uint32_t>(std::max(0, pImage->GetWidth())) : 0;
}

uint32_t CIconVisorMatrizObj::GetImageHeight(uint32_t uState) const
{
    const CUIC_Bitmap* pImage = GetImage(uState);
    return pImage != nullptr ? static_cast<uint32_t>(std::max(0, pImage->GetHeight())) : 0;
}

// Looks at all four states, shown or not; 0 when there are no pictures.
uint32_t CIconVisorMatrizObj::GetMaxWidth() const
{
    uint32_t uMax = 0;
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        uMax = std::max(uMax, GetImageWidth(u));
    return uMax;
}

uint32_t CIconVisorMatrizObj::GetMaxHeight() const
{
    uint32_t uMax = 0;
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        uMax = std::max(uMax, GetImageHeight(u));
    return uMax;
}

// A picture may exist without a sprite, and it is then passed over.
void CIconVisorMatrizObj::SetColour(uint32_t uArgb)
{
    for (uint32_t u = STATE_NORMAL; u <= STATE_VACIO; ++u)
        if (CUIC_Bitmap* pImage = GetImage(u); pImage != nullptr && pImage->GetSprite() != nullptr)
            pImage->GetSprite()->SetColour(uArgb);
}

// Fetches the game state service that GetPartGameId needs to look up a ship's armies. Without a
// process tree there is none, and the secondaries' identifiers then come out as 0.
CMultiIconVisorMatrizObj::CMultiIconVisorMatrizObj()
{
    const auto* pTree = static_cast<const CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return;
    m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
    // Pairs with the successful SystemRegistryGet above; the early return has nothing to give
    // back.
    SystemRegistryRelease(kSystemRegistryCode);
}

// Deletes the parts, which this object allocated, but leaves their pictures to the owner control.
CMultiIconVisorMatrizObj::~CMultiIconVisorMatrizObj()
{
    Release(false);
}

CIconVisorMatrizObj* CMultiIconVisorMatrizObj::GetSecondary(uint32_t uIndex) const
{
    return uIndex == 1 ? m_pIconoSecundario1 : uIndex == 2 ? m_pIconoSecundario2 : nullptr;
}

CUIC_Bitmap* CMultiIconVisorMatrizObj::GetSecondaryBackground(uint32_t uIndex) const
{
    return uIndex == 1 ? m_pFondoSecundario1 : uIndex == 2 ? m_pFondoSecundario2 : nullptr;
}

// Builds the primary icon and up to two secondaries, each secondary with a background picture of
// its own. The second may be given without the first. If one piece fails, everything made so far
// is removed and the object ends uninitialised.
bool CMultiIconVisorMatrizObj::InitParts(CUIC* pOwner, const sIconRecord& primary,
                                         const sIconRecord* pSecondary1, const sIconRecord* pSecondary2)
{
    // Removes the parts of an earlier call, pictures included, before their pointers are
    // overwritten.
    Release(true);
    const auto makePart = [pOwner](const sIconRecord& record) -> CIconVisorMatrizObj*
    {
        auto* pPart = new (std::nothrow) CIconVisorMatrizObj();
        if (pPart == nullptr)
            return nullptr;
        pPart->m_id = NextPartId();
        if (!pPart->InitFromRecord(pOwner, record))
        {
            delete pPart;
            return nullptr;
        }
        return pPart;
    };
    const auto makeBack = [pOwner](const sIconRecord& record) -> CUIC_Bitmap*
    {
        // The background uses the secondary's vacio style. A plain icon can do without that style,
        // but a secondary cannot: a null background fails the whole build.
        const CUIC_Bitmap::sUICBitmapInitParams* pStyle = BitmapStyle(&record.hVacio);
        return pStyle != nullptr ? MakeImage(pOwner, *pStyle) : nullptr;
    };
    m_pParent = pOwner;
    m_bInit = true; // so that Release cleans a half-built object
    m_pIconoPrimario = makePart(primary);
    bool bOk = m_pIconoPrimario != nullptr;
    if (bOk && pSecondary1 != nullptr)
    {
        m_pIconoSecundario1 = makePart(*pSecondary1);
        m_pFondoSecundario1 = makeBack(*pSecondary1);
        bOk = m_pIconoSecundario1 != nullptr && m_pFondoSecundario1 != nullptr;
    }
    if (bOk && pSecondary2 != nullptr)
    {
        m_pIconoSecundario2 = makePart(*pSecondary2);
        m_pFondoSecundario2 = makeBack(*pSecondary2);
        bOk = m_pIconoSecundario2 != nullptr && m_pFondoSecundario2 != nullptr;
    }
    if (!bOk)
    {
        Release(true);
        return false;
    }
    // With the primary in focus, the next SetPosition lays out the whole group.
    m_pFocus = m_pIconoPrimario;
    return true;
}

// Frees the parts in either case; bKill decides only whether the pictures are killed too or left
// to their owner.
void CMultiIconVisorMatrizObj::Release(bool bKill)
{
    if (!m_bInit)
        return;
    for (CIconVisorMatrizObj** ppPart : {&m_pIconoPrimario, &m_pIconoSecundario1, &m_pIconoSecundario2})
    {
        if (*ppPart == nullptr)
            continue;
        (*ppPart)->ReleaseImages(bKill);
        (*ppPart)->Release(bKill);
        delete *ppPart;
        *ppPart = nullptr;
    }
    for (CUIC_Bitmap** ppBack : {&m_pFondoSecundario1, &m_pFondoSecundario2})
    {
        if (bKill)
            KillChild(*ppBack);
        *ppBack = nullptr;
    }
    // The focus points at one of the parts just deleted, so it must not outlive them.
    m_pFocus = nullptr;
    // Comes last because the base version checks m_bInit and then clears it.
    CIconVisorMatrizObj::Release(bKill);
}

// Tests the primary first, then the secondaries, and the first hit wins where they overlap. The
// area is that of the normal picture, whatever state the part is in and whether or not it is
// visible.
CIconVisorMatrizObj* CMultiIconVisorMatrizObj::HitTest(int32_t iX, int32_t iY) const
{
    for (CIconVisorMatrizObj* pPart : {m_pIconoPrimario, m_pIconoSecundario1, m_pIconoSecundario2})
    {
        if (pPart == nullptr || pPart->GetImage(STATE_NORMAL) == nullptr)
            continue;
        int32_t iLeft = 0;
        int32_t iTop = 0;
        pPart->GetBaseImagePos(iLeft, iTop);
        // Added in 64 bits, since a position near the 32-bit limit would overflow: 2147483640 + 32
        // is above 2147483647.
        const int64_t iRight = int64_t{iLeft} + pPart->GetImageWidth(STATE_NORMAL);
        const int64_t iBottom = int64_t{iTop} + pPart->GetImageHeight(STATE_NORMAL);
        // Both edges count as inside: a part at x 10 with width 32 is hit from 10 to 42.
        if (iX >= iLeft && iX <= iRight && iY >= iTop && iY <= iBottom)
            return pPart;
    }
    return nullptr;
}

uint32_t CMultiIconVisorMatrizObj::GetPartIdAt(int32_t iX, int32_t iY) const
{
    const CIconVisorMatrizObj* pPart = HitTest(iX, iY);
    return pPart != nullptr ? pPart->m_id : 0;
}

bool CMultiIconVisorMatrizObj::IsPrimaryAt(int32_t iX, int32_t iY) const
{
    // The null check matters: without a primary, a miss would compare null with null and count as
    // a hit.
    return m_pIconoPrimario != nullptr && HitTest(iX, iY) == m_pIconoPrimario;
}

// Translates a part into a game identifier: the primary stands for the ship itself, the
// secondaries for the first and second entries of its setEjercitos. The result is 0 for a null or
// foreign part, an unknown ship or an empty place.
uint32_t CMultiIconVisorMatrizObj::GetPartGameId(uint32_t uShipId, const CIconVisorMatrizObj* pPart) const
{
    if (pPart == nullptr)
        return 0;
    if (pPart == m_pIconoPrimario)
        return uShipId;
    // Index 2 marks a part that is not one of this object's own.
    const size_t uArmy = pPart == m_pIconoSecundario1 ? 0 : pPart == m_pIconoSecundario2 ? 1 : 2;
    if (uArmy > 1 || m_pEstadoJuego == nullptr)
        return 0;
    const TBarco* pShip = m_pEstadoJuego->GetBarco(uShipId);
    // With one army aboard, the second secondary has index 1, which is not below the size 1, so it
    // gives 0.
    return pShip != nullptr && uArmy < pShip->setEjercitos.size() ? pShip->setEjercitos[uArmy] : 0;
}

// After a click that hit no part the focus is null, and the result is 0.
uint32_t CMultiIconVisorMatrizObj::GetFocusGameId(uint32_t uShipId) const
{
    return GetPartGameId(uShipId, m_pFocus);
}

// What moves depends on the focus. With the primary in focus the whole group is laid out from this
// point; with a secondary in focus only that icon moves, and its background stays behind to mark
// the place. With no focus nothing moves.
void CMultiIconVisorMatrizObj::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pFocus == nullptr)
        return;
    if (m_pFocus != m_pIconoPrimario)
    {
        m_pFocus->SetPosition(iX, iY);
        return;
    }
    m_pIconoPrimario->SetPosition(iX, iY);
    // The secondaries form a column to the right of the primary: at x 100 with a primary 40 wide,
    // it starts at 140 + kPartGap.
    const int32_t iSecondX = iX + static_cast<int32_t>(m_pIconoPrimario->GetWidth()) + kPartGap;
    if (m_pIconoSecundario1 != nullptr)
        m_pIconoSecundario1->SetPosition(iSecondX, iY);
    if (m_pFondoSecundario1 != nullptr)
        m_pFondoSecundario1->SetPosition(iSecondX, iY);
    // The second secondary goes below the first. If there is no first, its height counts as 0 and
    // the second starts just kPartGap below iY.
    const int32_t iSecondY =
        iY + static_cast<int32_t>(m_pIconoSecundario1 != nullptr ? m_pIconoSecundario1->GetHeight() : 0) +
        kPartGap;
    if (m_pIconoSecundario2 != nullptr)
        m_pIconoSecundario2->SetPosition(iSecondX, iSecondY);
    if (m_pFondoSecundario2 != nullptr)
        m_pFondoSecundario2->SetPosition(iSecondX, iSecondY);
}

void CMultiIconVisorMatrizObj::SetPriority(uint8_t uPriority)
{
    for (CIconVisorMatrizObj* pPart : {m_pIconoPrimario, m_pIconoSecundario1, m_pIconoSecundario2})
        if (pPart != nullptr)
            pPart->SetPriority(uPriority);
}

// Measures the primary, the gap and the wider of the two secondaries, matching the column made by
// SetPosition: 64 with secondaries of 30 and 24 gives 94 + kPartGap.
uint32_t CMultiIconVisorMatrizObj::GetWidth() const
{
    if (m_pIconoPrimario == nullptr)
        return 0;
    uint32_t uWidth = m_pIconoPrimario->GetWidth();
    if (m_pIconoSecundario1 != nullptr || m_pIconoSecundario2 != nullptr)
    {
        uint32_t uSecond = 0;
        for (const CIconVisorMatrizObj* pPart : {m_pIconoSecundario1, m_pIconoSecundario2})
            if (pPart != nullptr)
                uSecond = std::max(uSecond, pPart->GetWidth());
        uWidth += kPartGap + uSecond;
    }
    return uWidth;
}

// The primary alone sets the height; the column of secondaries is not measured.
uint32_t CMultiIconVisorMatrizObj::GetHeight() const
{
    return m_pIconoPrimario != nullptr ? m_pIconoPrimario->GetHeight() : 0;
}

void CMultiIconVisorMatrizObj::SetVisible(bool bVisible)
{
    for (CIconVisorMatrizObj* pPart : {m_pIconoPrimario, m_pIconoSecundario1, m_pIconoSecundario2})
        if (pPart != nullptr)
            pPart->SetVisible(bVisible);
    // Backgrounds have no states, so they are switched directly, while each part shows only the
    // picture of its own state.
    for (CUIC_Bitmap* pBack : {m_pFondoSecundario1, m_pFondoSecundario2})
        if (pBack != nullptr)
            pBack->SetActive(bVisible);
    m_bShow = bVisible;
}

// The primary's tip serves the whole group, whichever part has the focus. The pointer leads into
// that part and ends with it.
StrHandle* CMultiIconVisorMatrizObj::GetToolTip()
{
    return m_pIconoPrimario != nullptr ? m_pIconoPrimario->GetToolTip() : nullptr;
}

// Remembers which part was pressed; CanDrag, SetPosition and GetFocusGameId then work on it. A
// click beside the parts clears the focus.
void CMultiIconVisorMatrizObj::OnLClick(int32_t iX, int32_t iY)
{
    m_pFocus = HitTest(iX, iY);
}

// Gives the focus back to the primary, so that the next SetPosition places all parts again,
// including a secondary that was dragged away.
void CMultiIconVisorMatrizObj::OnEndDrag(int32_t, int32_t)
{
    m_pFocus = m_pIconoPrimario;
}

// A part in the empty state has nothing to drag, and without a focus there is no part at all.
bool CMultiIconVisorMatrizObj::CanDrag()
{
    return m_pFocus != nullptr && m_pFocus->GetState() != STATE_VACIO;
}

void CMultiIconVisorMatrizObj::SetLayer(int32_t iLayer)
{
    for (CIconVisorMatrizObj* pPart : {m_pIconoPrimario, m_pIconoSecundario1, m_pIconoSecundario2})
        if (pPart != nullptr)
            pPart->SetLayer(iLayer);
    for (CUIC_Bitmap* pBack : {m_pFondoSecundario1, m_pFondoSecundario2})
        if (pBack != nullptr)
            pBack->SetLayer(iLayer);
}

void CMultiIconVisorMatrizObj::SetState(uint32_t uState)
{
    if (m_pIconoPrimario != nullptr)
        m_pIconoPrimario->SetState(uState);
    // An empty secondary keeps its state, so selecting the group does not make a vacant place look
    // occupied. Passing STATE_VACIO empties both, and later calls here do not fill them again;
    // that takes a SetState on the part itself.
    for (CIconVisorMatrizObj* pPart : {m_pIconoSecundario1, m_pIconoSecundario2})
        if (pPart != nullptr && pPart->GetState() != STATE_VACIO)
            pPart->SetState(uState);
    m_State = uState;
}

void CMultiIconVisorMatrizObj::SetColour(uint32_t uArgb)
{
    // Covers pictures held directly by this object; the parts and the backgrounds keep theirs
    // separately and follow below.
    CIconVisorMatrizObj::SetColour(uArgb);
    for (CIconVisorMatrizObj* pPart : {m_pIconoPrimario, m_pIconoSecundario1, m_pIconoSecundario2})
        if (pPart != nullptr)
            pPart->SetColour(uArgb);
    for (CUIC_Bitmap* pBack : {m_pFondoSecundario1, m_pFondoSecundario2})
        if (pBack != nullptr && pBack->GetSprite() != nullptr)
            pBack->GetSprite()->SetColour(uArgb);
}

#include "platform/Safeguards.h"
