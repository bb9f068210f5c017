// CUIC_VentanaInfoTropa: the troop information window, a framed background with a morale picture and a
// resistance bar. Nothing chooses a troop picture, a morale or a resistance for it, so only its background
// is ever shown.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <cstdint>
#include <vector>

class CUIC_VentanaInfoTropa final : public CUIC
{
public:
    struct sCtrlInfo
    {
        CUIC_ZonaSensible* pZonaSensible = nullptr;
        CUIC_Bitmap* pImgFondo = nullptr;
        CUIC_Bitmap* pMoralFicticia = nullptr;
        CUIC_BarraPorcentaje* pBarraResistencia = nullptr;
        CUIC_Bitmap* pActImgTropa = nullptr;
    };

    struct sTipoBitmapTropa
    {
        StrHandle hDesc;
        CUIC_Bitmap* pBitTropa = nullptr;
    };

    explicit CUIC_VentanaInfoTropa(CProc* pParent);
    ~CUIC_VentanaInfoTropa() override;

    /// "FONDO", "MORAL_FICTICIA" and "BARRA_RESISTENCIA" are required.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;

    const sCtrlInfo& GetCtrlInfo() const { return m_CtrlInfo; }
    const StrHandle& GetGraficosTropas() const { return m_hSbGrapTropas; }

private:
    void KillAll();

    bool m_bStarted = false;
    uint32_t m_uIDPlayer = 0;
    StrHandle m_hSbGrapTropas;
    sCtrlInfo m_CtrlInfo;
    std::vector<sTipoBitmapTropa> m_ImgTropas;
};
