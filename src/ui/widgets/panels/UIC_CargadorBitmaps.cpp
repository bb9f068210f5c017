// The bitmap loader.
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"

#include "core/sb/SBNode.h"
#include "platform/CrtRand.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIChildControl.h"

// Keeps a list of named child bitmaps, each built from a block of a definitions file whose name
// Start stores. The file is read again on every load, and the named and the random load both end
// in AddBitmap, which fills the list. That step lets in only pictures that exist and have started,
// so the other methods can walk the list and pass their call on. RemoveAll kills the listed
// pictures, while Stop just drops the pointers.
CUIC_CargadorBitmaps::CUIC_CargadorBitmaps(CProc* pParent) : CUIC(pParent) {}

CUIC_CargadorBitmaps::~CUIC_CargadorBitmaps() = default;

bool CUIC_CargadorBitmaps::Start(const CSBNode& params)
{
    const bool bStarted = CUIC::Start(params);
    if (!params.HasKey("BITMAPS_FILE"))
    {
        // Kill first: Stop may clear the list, and the pictures could then no longer be reached
        // from here.
        RemoveAll();
        Stop();
        return false;
    }
    m_hSBBitmap = params.GetChild("BITMAPS_FILE").GetValueHandle();
    return bStarted;
}

void CUIC_CargadorBitmaps::Stop()
{
    if (m_bInit)
    {
        m_Bitmaps.clear();
        m_iLayer = 0;
    }
    CUIC::Stop();
}

void CUIC_CargadorBitmaps::Resume()
{
    CUIC::Resume();
    for (const sBitmapInfo& info : m_Bitmaps)
        info.pBitmap->Resume();
}

void CUIC_CargadorBitmaps::Suspend()
{
    CUIC::Suspend();
    for (const sBitmapInfo& info : m_Bitmaps)
        info.pBitmap->Suspend();
}

void CUIC_CargadorBitmaps::SetActive(bool bActive)
{
    // A repeated call must end here: a second deactivation would find the pictures already hidden
    // and overwrite bWasActive with false, so none would come back.
    if (m_bIsActive == bActive)
        return;
    for (sBitmapInfo& info : m_Bitmaps)
    {
        if (info.pBitmap == nullptr)
            break;
        if (!bActive)
            info.bWasActive = info.pBitmap->IsActive();
        info.pBitmap->SetActive(bActive && info.bWasActive);
    }
    CUIC::SetActive(bActive);
}

void CUIC_CargadorBitmaps::SetPriority(int32_t iPriority)
{
    for (const sBitmapInfo& info : m_Bitmaps)
        info.pBitmap->SetPriority(iPriority);
}

void CUIC_CargadorBitmaps::SetLayer(int32_t iLayer)
{
    for (const sBitmapInfo& info : m_Bitmaps)
        info.pBitmap->SetLayer(iLayer);
    // Kept for AddBitmap, which gives it to pictures loaded later.
    m_iLayer = iLayer;
}

CUIC_Bitmap* CUIC_CargadorBitmaps::FindBitmap(const StrHandle& hName) const
{
    for (const sBitmapInfo& info : m_Bitmaps)
        if (info.hDesc == hName)
            return info.pBitmap;
    return nullptr;
}

bool CUIC_CargadorBitmaps::HasBitmap(const StrHandle& hName) const
{
    return FindBitmap(hName) != nullptr;
}

bool CUIC_CargadorBitmaps::AddBitmap(const StrHandle& hName, const CSBNode& node)
{
    auto* pBitmap = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pBitmap == nullptr)
        return false;
    if (!pBitmap->Start(node))
    {
        pBitmap->Kill();
        return false;
    }
    pBitmap->SetLayer(m_iLayer);
    bool bWasActive = false;
    // A picture that starts visible under an inactive loader is hidden but marked, so the next
    // SetActive(true) shows it.
    if (!m_bIsActive && pBitmap->IsActive())
    {
        pBitmap->SetActive(false);
        bWasActive = true;
    }
    m_Bitmaps.push_back({hName, pBitmap, bWasActive});
    return true;
}

bool CUIC_CargadorBitmaps::LoadBitmap(const StrHandle& hName)
{
    if (!hName || HasBitmap(hName))
        return false;
    CSBNode defs;
    if (!m_hSBBitmap || !defs.LoadFile(m_hSBBitmap))
        return false;
    const CSBNode node = defs.GetChild(hName);
    return !node.IsEmpty() && AddBitmap(hName, node);
}

bool CUIC_CargadorBitmaps::LoadRandomBitmap(StrHandle* phName)
{
    CSBNode defs;
    if (!m_hSBBitmap || !defs.LoadFile(m_hSBBitmap))
        return false;
    const uint32_t uCount = defs.GetCount();
    if (uCount == 0)
        return false;
    // Scales the draw to an index: with 10 blocks a draw of 16384 gives 5 and 32767 gives 9, so
    // draws up to 32767 stay below the count. The product is 64-bit because a large count would
    // overflow 32 bits.
    const auto uIndex =
        static_cast<uint32_t>(uint64_t{uCount} * static_cast<uint32_t>(platform::CrtRand()) / 32768);
    const CSBNode node = defs.GetChildAt(uIndex);
    const StrHandle hName = node.GetKeyHandle();
    if (!AddBitmap(hName, node))
        return false;
    if (phName != nullptr)
        *phName = hName;
    return true;
}

void CUIC_CargadorBitmaps::ShowBitmap(const StrHandle& hName, bool bActive)
{
    CUIC_Bitmap* pBitmap = FindBitmap(hName);
    if (pBitmap != nullptr && m_bIsActive)
        pBitmap->SetActive(bActive);
}

void CUIC_CargadorBitmaps::RemoveAll()
{
    for (const sBitmapInfo& info : m_Bitmaps)
        if (info.pBitmap != nullptr)
            info.pBitmap->Kill();
    m_Bitmaps.clear();
}

#include "platform/Safeguards.h"
