// CUIC_BarraPorcentaje: a value between 0 and a maximum shown as a bar, a top picture cut to a length
// proportional to the value over an optional background picture.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CUIC_BarraPorcentaje : public CUIC
{
public:
    enum EFormato : int32_t
    {
        FORMATO_HORIZONTAL = 0, ///< grows to the right
        FORMATO_VERTICAL = 1,   ///< grows upward
    };

    struct sUICBarraPorcentajeInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 1; }

        int32_t formatoBarra = FORMATO_HORIZONTAL;
        StrHandle hBarraFondo;
        StrHandle hBarraSup;
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t iAncho = 0;
        int32_t iAlto = 0;
        int32_t iUBarraFondo = 0;
        int32_t iVBarraFondo = 0;
        int32_t iUBarraSup = 0;
        int32_t iVBarraSup = 0;
        uint8_t priority = 0;
        bool bAlphaFondo = true;
        bool bAlphaSup = true;
        uint32_t uMaxValue = 0;
    };

    explicit CUIC_BarraPorcentaje(CProc* pParent);
    ~CUIC_BarraPorcentaje() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// A new bar is full. A maximum of 0 leaves the bar empty whatever its value (no scale).
    bool Init(const sUICBarraPorcentajeInitParams& params);

    void SetValue(uint32_t uValue);
    void SetMaxValue(uint32_t uMax);
    /// Saturates at the maximum rather than wrapping past it.
    void Increase(uint32_t uDelta);
    void Decrease(uint32_t uDelta);
    void SetColour(uint32_t uArgb);
    void RestoreAfterLoad() { SetValue(m_uActValue); }

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;

    uint32_t GetValue() const { return m_uActValue; }
    uint32_t GetMaxValue() const { return m_uMaxValue; }
    /// The full bar's length in pixels along its axis.
    uint32_t GetBarSize() const { return m_uBarraSize; }
    uint32_t GetColour() const { return m_Color; }
    CUIC_Bitmap* GetBackground() const { return m_pBarraFondo; }
    CUIC_Bitmap* GetBar() const { return m_pBarraSup; }

private:
    void KillBitmaps();
    /// Pixels of the full bar: the maximum times the scale, truncated.
    int32_t FullLength() const;

    int32_t m_FormatoBarra = FORMATO_HORIZONTAL;
    uint32_t m_uMaxValue = 0;
    uint32_t m_uActValue = 0;
    float m_fPercent = 0.0f; ///< pixels per unit of value
    CUIC_Bitmap* m_pBarraFondo = nullptr;
    CUIC_Bitmap* m_pBarraSup = nullptr;
    uint32_t m_uBarraSize = 0;
    uint32_t m_Color = 0xFFFFFFFF;
};

/// Reads a bar block after the base keys; false when they cannot be read.
bool ReadBarraPorcentajeParams(const CSBNode& node,
                               CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& params);
