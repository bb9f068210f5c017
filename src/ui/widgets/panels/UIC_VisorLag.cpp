// CUIC_VisorLag: reading, the children and the bar from each lag report.
#include "ui/widgets/panels/UIC_VisorLag.h"

#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Identifiers given to the bar, the background and the tooltip zone when Init creates them.
constexpr uint32_t kIdBarra = FourCC("BNET");
constexpr uint32_t kIdFondo = FourCC("BMPF");
constexpr uint32_t kIdZona = FourCC("ZONA");
} // namespace

bool ReadVisorLagParams(const CSBNode& node, CUIC_VisorLag::sUICVisorLagInitParams& params)
{
    if (node.HasKey("X"))
        params.iPosX = node.GetChild("X").GetInt(0);
    if (node.HasKey("Y"))
        params.iPosY = node.GetChild("Y").GetInt(0);
    // The value already in the record is the fallback, so a block without these keys keeps 10
    // percent and 5000 milliseconds.
    params.fMinPercent = node.GetChild("MIN_PERCENT").GetFloat(params.fMinPercent);
    params.fMaxLagTime = node.GetChild("MAX_LAG_TIME").GetFloat(params.fMaxLagTime);
    // A lag time of 0, below it or not a number would make every report a division by nothing.
    if (!std::isfinite(params.fMaxLagTime) || !(params.fMaxLagTime > 0.0f))
        return false;
    params.bUseBarra = node.GetChild("USE_BARRA").GetBool(false);
    const CSBNode barra = node.GetChild("PARAMS_BARRA");
    if (!barra.IsEmpty())
    {
        // The block is read whenever it is present, even with USE_BARRA off, so a bar block that
        // cannot be read fails the whole control. The background below follows the same rule.
        if (!ReadBarraPorcentajeParams(barra, params.paramsBarra))
            return false;
        // The child's own position is an offset from the control: X of 200 and a bar at 10 give
        // 210.
        params.paramsBarra.iXPos += params.iPosX;
        params.paramsBarra.iYPos += params.iPosY;
    }
    params.bUseFondo = node.GetChild("USE_FONDO").GetBool(false);
    const CSBNode fondo = node.GetChild("PARAMS_FONDO");
    if (!fondo.IsEmpty())
    {
        if (!ReadBitmapParams(fondo, params.paramsFondo))
            return false;
        params.paramsFondo.iXPos += params.iPosX;
        params.paramsFondo.iYPos += params.iPosY;
    }
    const CSBNode zona = node.GetChild("ZONA_TOOL_TIP");
    if (!zona.IsEmpty())
    {
        if (!ReadZonaSensibleParams(zona, params.paramsZona))
            return false;
        // All four edges move by the same offset, so the zone keeps its size: left 5 and right 105
        // with X of 200 become 205 and 305.
        params.paramsZona.rZona.left += params.iPosX;
        params.paramsZona.rZona.top += params.iPosY;
        params.paramsZona.rZona.right += params.iPosX;
        params.paramsZona.rZona.bottom += params.iPosY;
    }
    return true;
}

CUIC_VisorLag::CUIC_VisorLag(CProc* pParent) : CUIC(pParent) {}

CUIC_VisorLag::~CUIC_VisorLag()
{
    Stop();
}

bool CUIC_VisorLag::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICVisorLagInitParams record;
    if (!ReadBaseParams(params, record) || !ReadVisorLagParams(params, record))
        return false;
    if (!Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

bool CUIC_VisorLag::Init(const sUICVisorLagInitParams& params)
{
    // Dropping the children of an earlier set-up first lets Init start from empty pointers.
    Stop();
    if (!CUIC::Init(params))
        return false;
    // The copy is needed after set-up: OnLagInfo takes the full-bar time and the minimum
    // percentage from it.
    m_Params = params;
    if (params.bUseFondo)
    {
        m_pFondo = CreateChildBitmap("UIC_BITMAP", this, params.paramsFondo, kIdFondo);
        // Children start hidden and appear with the first lag report, not when the control is
        // activated.
        if (m_pFondo != nullptr)
            m_pFondo->SetActive(false);
    }
    if (params.bUseBarra)
    {
        m_pBarra = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params.paramsBarra, kIdBarra);
        if (m_pBarra != nullptr)
            m_pBarra->SetActive(false);
    }
    // No flag governs the zone: it is created with default parameters even when the block has no
    // ZONA_TOOL_TIP. A failure here does not fail Init, since the later code accepts a null child.
    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pZonaSensible != nullptr)
    {
        m_pZonaSensible->m_uFliID = kIdZona;
        if (m_pZonaSensible->Init(params.paramsZona))
            m_pZonaSensible->SetActive(false);
        else
            KillChild(m_pZonaSensible);
    }
    return true;
}

void CUIC_VisorLag::Stop()
{
    m_pBarra = nullptr;
    m_pFondo = nullptr;
    m_pZonaSensible = nullptr;
    CUIC::Stop();
}

void CUIC_VisorLag::Update()
{
    // This runs on each update, so the control registers again while the lockstep runs and hides
    // its children once it stops.
    SetActive(GetNetLockstep().IsRunning());
}

void CUIC_VisorLag::SetActive(bool bActive)
{
    CNetLockstep& lockstep = GetNetLockstep();
    if (bActive)
    {
        // Activation shows nothing by itself; the children wait for OnLagInfo to have a value to
        // display.
        lockstep.SetLagObserver(this);
        return;
    }
    // Another observer may have registered since, and its registration must not be removed.
    if (lockstep.GetLagObserver() == this)
        lockstep.ClearLagObserver();
    // The casts give the list one element type, which the loop needs to deduce it from three
    // different classes.
    for (CUIC* pChild :
         {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pBarra), static_cast<CUIC*>(m_pZonaSensible)})
        if (pChild != nullptr)
            pChild->SetActive(false);
}

void CUIC_VisorLag::SetLayer(int32_t iLayer)
{
    for (CUIC* pChild :
         {static_cast<CUIC*>(m_pFondo), static_cast<CUIC*>(m_pBarra), static_cast<CUIC*>(m_pZonaSensible)})
        if (pChild != nullptr)
            pChild->SetLayer(iLayer);
}

void CUIC_VisorLag::OnLagInfo(const SNetLagInfo& info)
{
    if (!m_bIsActive)
        return;
    // With a full-bar time of 5000, a total of 1250 gives 25 percent. A total of 10000 gives 200
    // and is cut to 100, while 200 gives 4 and is raised to the default minimum of 10.
    float fPercent = static_cast<float>(info.uTotal) / m_Params.fMaxLagTime * 100.0f;
    fPercent = std::min(fPercent, 100.0f);
    // A meter with little lag still shows a sliver.
    if (fPercent < m_Params.fMinPercent)
        fPercent = m_Params.fMinPercent;
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(true);
    if (m_pBarra != nullptr)
    {
        m_pBarra->SetActive(true);
        // The conversion drops the fraction, so 33.7 percent is passed to the bar as 33.
        m_pBarra->SetValue(static_cast<uint32_t>(fPercent));
    }
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(true);
}
