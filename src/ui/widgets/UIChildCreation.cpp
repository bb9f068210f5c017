// The child-creation helpers of composite controls.
#include "ui/widgets/UIChildCreation.h"

#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"

#include <algorithm>

namespace
{
/// A control of the key and type under the parent, with the id and the parent as its receiver; null, with
/// nothing left behind, when the key makes none.
template <class T> T* MakeChild(const char* key, CUIC* pParent, uint32_t uId)
{
    CProc* pProc = CObjectFactory::Create(key, pParent);
    if (pProc == nullptr)
        return nullptr;
    T* pControl = dynamic_cast<T*>(pProc);
    if (pControl == nullptr)
    {
        // The object already exists under the parent, so one of the wrong type is killed rather
        // than just dropped.
        pProc->Kill();
        return nullptr;
    }
    // Id and receiver are set before the caller runs Init or Start.
    pControl->m_uFliID = uId;
    pControl->SetReceiverControl(pParent);
    return pControl;
}

// Turns a failed start into a killed child and a null result; a null child passes straight
// through.
template <class T> T* Started(T* pControl, bool bStarted)
{
    if (pControl != nullptr && !bStarted)
    {
        pControl->Kill();
        return nullptr;
    }
    return pControl;
}
} // namespace

CUIC_Bitmap* CreateChildBitmap(const char* key, CUIC* pParent,
                               const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId)
{
    auto* pChild = MakeChild<CUIC_Bitmap>(key, pParent, uId);
    // The && keeps Init from being called on a null child.
    return Started(pChild, pChild != nullptr && pChild->Init(params));
}

CUIC_BarraPorcentaje*
CreateChildBarraPorcentaje(const char* key, CUIC* pParent,
                           const CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& params, uint32_t uId)
{
    auto* pChild = MakeChild<CUIC_BarraPorcentaje>(key, pParent, uId);
    return Started(pChild, pChild != nullptr && pChild->Init(params));
}

CUIC* CreateChildControl(const char* key, CUIC* pParent, const CSBNode& node, uint32_t uId)
{
    // T is CUIC here, so the type check accepts every kind of control.
    auto* pChild = MakeChild<CUIC>(key, pParent, uId);
    return Started(pChild, pChild != nullptr && pChild->Start(node));
}

uint32_t ReadChildColour(const CSBNode& colour, uint32_t uAbsent)
{
    // The fallback is returned untouched, with its own alpha.
    if (colour.IsEmpty())
        return uAbsent;
    const auto channel = [&colour](const char* pszKey)
    { return static_cast<uint32_t>(std::clamp(colour.GetChild(pszKey).GetInt(0), 0, 255)); };
    // Clamping keeps a channel from spilling into its neighbour: R 300, G 128 and no B give
    // 0xFFFF8000.
    return 0xFF000000u | (channel("R") << 16) | (channel("G") << 8) | channel("B");
}

#include "platform/Safeguards.h"
