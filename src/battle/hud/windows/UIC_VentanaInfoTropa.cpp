// The troop information window.
#include "battle/hud/windows/UIC_VentanaInfoTropa.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

namespace
{
// Builds a window from a background, a sensitive zone of the same size, a morale picture and a
// resistance bar, and pauses, resumes and hides them together. Start succeeds only with all four;
// any failure kills what was made and stops the base. m_CtrlInfo and m_ImgTropas hold plain
// pointers to the children: KillAll kills them, while Stop and the destructor merely forget them.
// SetActive shows the morale picture and the bar only when a troop picture is set as well.
constexpr uint32_t kWindowZoneEvents = 0x1FFF7;

void SetRunningTropa(CUIC* pControl, bool bRunning)
{
    // Null is skipped, so Resume and Suspend can pass each member unchecked, also before Start or
    // after Stop.
    if (pControl == nullptr)
        return;
    if (bRunning)
        pControl->Resume();
    else
        pControl->Suspend();
}

/// A child of the key started from the block, reporting to the window; null when it cannot start.
template <class T> T* StartedChild(CUIC* pWindow, const char* key, const CSBNode& block)
{
    auto* pChild = CreateChildControl<T>(key, pWindow);
    // An empty block counts as a failure, just like a child that refuses to start. The child is
    // killed here, so the caller has nothing to clean up for a null result.
    if (pChild != nullptr && (block.IsEmpty() || !pChild->Start(block)))
    {
        pChild->Kill();
        return nullptr;
    }
    return pChild;
}
} // namespace

CUIC_VentanaInfoTropa::CUIC_VentanaInfoTropa(CProc* pParent) : CUIC(pParent) {}

CUIC_VentanaInfoTropa::~CUIC_VentanaInfoTropa()
{
    m_CtrlInfo = sCtrlInfo();
    m_ImgTropas.clear();
}

void CUIC_VentanaInfoTropa::KillAll()
{
    KillChild(m_CtrlInfo.pZonaSensible);
    KillChild(m_CtrlInfo.pImgFondo);
    KillChild(m_CtrlInfo.pMoralFicticia);
    KillChild(m_CtrlInfo.pBarraResistencia);
    // This pointer is only cleared; the pictures killed below are those in the list.
    m_CtrlInfo.pActImgTropa = nullptr;
    for (sTipoBitmapTropa& entry : m_ImgTropas)
        KillChild(entry.pBitTropa);
    m_ImgTropas.clear();
}

bool CUIC_VentanaInfoTropa::Start(const CSBNode& params)
{
    // KillAll has to run first: Stop kills no child, and during a first start m_bStarted is still
    // false, so Stop would pass straight to the base.
    const auto fail = [this]
    {
        KillAll();
        Stop();
        m_bStarted = false;
        return false;
    };
    if (!CUIC::Start(params))
        return fail();
    m_CtrlInfo.pImgFondo = StartedChild<CUIC_Bitmap>(this, "UIC_BITMAP", params.GetChild("FONDO"));
    if (m_CtrlInfo.pImgFondo == nullptr)
        return fail();
    m_CtrlInfo.pImgFondo->SetPriority(0);
    m_CtrlInfo.pImgFondo->SetActive(false);
    const int32_t iX = m_CtrlInfo.pImgFondo->GetX();
    const int32_t iY = m_CtrlInfo.pImgFondo->GetY();

    m_CtrlInfo.pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zona;
    // The zone is given as left, top, right and bottom, so the background must have started before
    // it. A background at (40, 30) sized 200 by 120 gives {40, 30, 240, 150}.
    zona.rZona = {iX, iY, iX + m_CtrlInfo.pImgFondo->GetWidth(), iY + m_CtrlInfo.pImgFondo->GetHeight()};
    zona.uEventos = kWindowZoneEvents;
    if (m_CtrlInfo.pZonaSensible == nullptr || !m_CtrlInfo.pZonaSensible->Init(zona))
        return fail();

    // The parts over the background draw one step above it, where their blocks place them from its corner.
    const IGrxSprite2D* pSprite = m_CtrlInfo.pImgFondo->GetSprite();
    // A background priority of 4 gives the parts 5. Without a sprite the priority counts as 0 and
    // the parts get 1.
    const int32_t iPriority = (pSprite != nullptr ? m_CtrlInfo.pImgFondo->GetParams().priority : 0) + 1;
    const CSBNode moral = params.GetChild("MORAL_FICTICIA");
    m_CtrlInfo.pMoralFicticia = StartedChild<CUIC_Bitmap>(this, "UIC_BITMAP", moral);
    if (m_CtrlInfo.pMoralFicticia == nullptr)
        return fail();
    m_CtrlInfo.pMoralFicticia->SetPriority(iPriority);
    m_CtrlInfo.pMoralFicticia->SetActive(false);
    // The picture adds its own "DX", "DY" to the place it is given.
    m_CtrlInfo.pMoralFicticia->SetPosition(iX, iY);

    const CSBNode barra = params.GetChild("BARRA_RESISTENCIA");
    m_CtrlInfo.pBarraResistencia = StartedChild<CUIC_BarraPorcentaje>(this, "UIC_BARRAPORCENTAJE", barra);
    if (m_CtrlInfo.pBarraResistencia == nullptr)
        return fail();
    m_CtrlInfo.pBarraResistencia->SetPriority(iPriority);
    m_CtrlInfo.pBarraResistencia->SetActive(false);
    // The bar's offsets are added by hand, unlike the picture's: a background at (40, 30) with
    // "DX" 12 and "DY" 80 puts the bar at (52, 110). A missing offset counts as 0.
    m_CtrlInfo.pBarraResistencia->SetPosition(iX + barra.GetChild("DX").GetInt(0),
                                              iY + barra.GetChild("DY").GetInt(0));
    m_CtrlInfo.pBarraResistencia->SetMaxValue(100);

    // Only the handle is kept; no troop picture is created here.
    m_hSbGrapTropas = params.GetChild("GRAFICOS_TROPAS").GetValueHandle();
    m_ImgTropas.reserve(1);
    m_uIDPlayer = 0;
    m_CtrlInfo.pActImgTropa = nullptr;
    // Set last, so it is true only once all the parts exist.
    m_bStarted = true;
    return m_bInit;
}

void CUIC_VentanaInfoTropa::Stop()
{
    // The pointers are reset only after a completed Start, but the base stops in either case,
    // which the failure path of Start relies on.
    if (m_bStarted)
    {
        m_CtrlInfo = sCtrlInfo();
        m_ImgTropas.clear();
        m_bStarted = false;
    }
    CUIC::Stop();
}

void CUIC_VentanaInfoTropa::Resume()
{
    CUIC::Resume();
    SetRunningTropa(m_CtrlInfo.pMoralFicticia, true);
    SetRunningTropa(m_CtrlInfo.pBarraResistencia, true);
    SetRunningTropa(m_CtrlInfo.pImgFondo, true);
    SetRunningTropa(m_CtrlInfo.pZonaSensible, true);
    for (const sTipoBitmapTropa& entry : m_ImgTropas)
        SetRunningTropa(entry.pBitTropa, true);
}

void CUIC_VentanaInfoTropa::Suspend()
{
    CUIC::Suspend();
    SetRunningTropa(m_CtrlInfo.pMoralFicticia, false);
    SetRunningTropa(m_CtrlInfo.pBarraResistencia, false);
    SetRunningTropa(m_CtrlInfo.pImgFondo, false);
    SetRunningTropa(m_CtrlInfo.pZonaSensible, false);
    for (const sTipoBitmapTropa& entry : m_ImgTropas)
        SetRunningTropa(entry.pBitTropa, false);
}

void CUIC_VentanaInfoTropa::SetActive(bool bActive)
{
    if (m_CtrlInfo.pImgFondo != nullptr)
        m_CtrlInfo.pImgFondo->SetActive(bActive);
    if (m_CtrlInfo.pZonaSensible != nullptr)
        m_CtrlInfo.pZonaSensible->SetActive(bActive);
    // The background and the zone follow bActive alone. With no troop picture set, SetActive(true)
    // still keeps the morale picture and the bar hidden.
    const bool bTropa = bActive && m_CtrlInfo.pActImgTropa != nullptr;
    if (m_CtrlInfo.pMoralFicticia != nullptr)
        m_CtrlInfo.pMoralFicticia->SetActive(bTropa);
    if (m_CtrlInfo.pBarraResistencia != nullptr)
        m_CtrlInfo.pBarraResistencia->SetActive(bTropa);
    if (m_CtrlInfo.pActImgTropa != nullptr)
        m_CtrlInfo.pActImgTropa->SetActive(bTropa);
    CUIC::SetActive(bActive);
}

#include "platform/Safeguards.h"
