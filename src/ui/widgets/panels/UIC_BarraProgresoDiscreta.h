// CUIC_BarraProgresoDiscreta: an integer value shown as a row or column of identical segment pictures, one
// per unit, over an optional background; an optional header picture is the first segment made and stays
// at the bar's tip.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>
#include <vector>

class CUIC_BarraProgresoDiscreta final : public CUIC
{
public:
    enum ETipo : int32_t
    {
        TIPO_HORIZONTAL = 0,
        TIPO_VERTICAL = 1,           ///< grows upward from the origin
        TIPO_HORIZONTAL_INVERSA = 2, ///< anchored at the right end of the full bar
    };

    struct sUICBarraProgresoInitParams : CUIC::sUICInitParams
    {
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t iInterspaceX = 0;
        int32_t priority = 0;
        uint32_t uMaxValue = 10;
        uint32_t uMinValue = 0;
        CUIC_Bitmap::sUICBitmapInitParams paramsFondo;
        bool bFondo = false;
        CUIC_Bitmap::sUICBitmapInitParams paramsFrame;
        CUIC_Bitmap::sUICBitmapInitParams paramsHdrFrame;
        bool bHeader = false;
        int32_t tipoBarra = TIPO_HORIZONTAL;
    };

    explicit CUIC_BarraProgresoDiscreta(CProc* pParent);
    ~CUIC_BarraProgresoDiscreta() override;

    bool Start(const CSBNode& params) override;
    /// A new bar starts full.
    bool Init(const sUICBarraProgresoInitParams& params);
    void Stop() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override { return m_pos[0]; }
    int32_t GetY() const override { return m_pos[1]; }
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;

    /// The count becomes the value kept within the range; nothing when it is the count already.
    void SetValue(uint32_t uValue);
    void Clear();

    uint32_t GetCount() const { return static_cast<uint32_t>(m_listaFrames.size()); }
    uint32_t GetMaxValue() const { return m_uMaxValue; }
    /// Newest first: the header, when used, is the last.
    const std::vector<CUIC_Bitmap*>& GetSegments() const { return m_listaFrames; }
    CUIC_Bitmap* GetBackground() const { return m_pBarraFondo; }

private:
    void AddSegments(uint32_t uCount);
    void RemoveSegments(uint32_t uCount);
    void Layout();

    uint32_t m_uMaxValue = 0;
    uint32_t m_uMinValue = 0;
    int32_t m_iLayer = 0;
    int32_t m_pos[2] = {0, 0};
    int32_t m_iInterspaceX = 0;
    CUIC_Bitmap* m_pBarraFondo = nullptr;
    bool m_bFondo = false;
    bool m_bHdrFrame = false;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsFrame;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsHdrFrame;
    std::vector<CUIC_Bitmap*> m_listaFrames;
    int32_t m_tipoBarra = TIPO_HORIZONTAL;
};

/// The base keys, "X", "Y", "PRIORITY", "MAX_VALUE", "MIN_VALUE", "INTERSPACE_X", "TIPO", the optional
/// "FONDO", the required "FRAME" and the optional "HDR_FRAME"; false when a present picture cannot be read.
bool ReadBarraProgresoParams(const CSBNode& node,
                             CUIC_BarraProgresoDiscreta::sUICBarraProgresoInitParams& params);
