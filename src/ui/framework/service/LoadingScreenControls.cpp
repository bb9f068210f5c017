// The loading screen's controls.
#include "ui/framework/service/LoadingScreenControls.h"

#include "core/runtime/FourCC.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/UIC.h"
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"

#include <algorithm>
#include <cstdint>

#include <string>

// Builds the loading screen's controls from a file through a control factory and lets the loader
// drive the progress bar and a random picture. Init must succeed before CreateFromFile; the bar
// and the picture loader are then looked up by four-character code on each use, so no pointer to
// them is kept.
CLoadingScreenControls::~CLoadingScreenControls()
{
    // The controls belong to the process tree; a set that goes away only forgets them.
    m_Factory.Reset(false);
}

bool CLoadingScreenControls::Init(CProc* pOwner)
{
    // A null owner is refused before the reset, so the present controls stay.
    if (pOwner == nullptr)
        return false;
    m_Factory.Reset(true);
    // The owner is a proc, not a control: the controls hang under it and report to nobody.
    return m_Factory.Init(nullptr, pOwner);
}

bool CLoadingScreenControls::CreateFromFile(const StrHandle& hFile)
{
    if (!m_Factory.IsInit() || !m_Factory.CreateFromFile(hFile))
        return false;
    platform::LogLine("loading screen: " + std::to_string(m_Factory.GetCount()) + " controls from \"" +
                      hFile.Text() + "\"");
    return true;
}

void CLoadingScreenControls::SetLayer(uint32_t uLayer)
{
    m_Factory.SetLayer(static_cast<int32_t>(uLayer));
}

bool CLoadingScreenControls::ShowRandomPicture(StrHandle& hName)
{
    auto* pLoader = dynamic_cast<CUIC_CargadorBitmaps*>(m_Factory.GetControl(FourCC("BMLO")));
    // Without a loader control the result is false and hName is left untouched.
    return pLoader != nullptr && pLoader->LoadRandomBitmap(&hName);
}

void CLoadingScreenControls::SetActive(bool bActive)
{
    m_Factory.SetActive(bActive);
}

namespace
{
// Null when the control is absent or of another class.
CUIC_BarraPorcentaje* FindBar(const game::UICFactory& factory)
{
    return dynamic_cast<CUIC_BarraPorcentaje*>(factory.GetControl(FourCC("BPLO")));
}
} // namespace

int32_t CLoadingScreenControls::CBarLink::GetMaximum() const
{
    const CUIC_BarraPorcentaje* pBar = FindBar(m_Factory);
    // Capped before the cast: 3000000000 gives 2147483647, not a negative maximum.
    return pBar != nullptr ? static_cast<int32_t>(std::min<uint32_t>(pBar->GetMaxValue(), INT32_MAX)) : 0;
}

void CLoadingScreenControls::CBarLink::SetPosition(int32_t iPosition)
{
    if (CUIC_BarraPorcentaje* pBar = FindBar(m_Factory))
        pBar->SetValue(static_cast<uint32_t>(std::max(iPosition, 0)));
}

ILoadingBar* CLoadingScreenControls::FindProgressBar()
{
    return FindBar(m_Factory) != nullptr ? &m_BarLink : nullptr;
}

void CLoadingScreenControls::Reset()
{
    m_Factory.Reset(true);
}

#include "platform/Safeguards.h"
