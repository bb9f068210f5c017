// CIconEdificioObj: a building's grid cell, its picture by state with a progress bar drawn over it at a
// fixed offset; the bar is shown or hidden apart from the picture.
#pragma once

#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"

class CIconEdificioObj : public CIconVisorMatrizObj
{
public:
    CIconEdificioObj() = default;
    /// Forgets the bar without killing it: it ends with its owner.
    ~CIconEdificioObj() override;

    /// The pictures as the plain cell makes them, then the bar, a child of the owner; false without bar
    /// parameters or when the bar cannot start (the pictures stay: the caller deletes the cell).
    bool Init(CUIC* pOwner, const CUIC_Bitmap::sUICBitmapInitParams* pNormal,
              const CUIC_Bitmap::sUICBitmapInitParams* pSelect,
              const CUIC_Bitmap::sUICBitmapInitParams* pPulsada,
              const CUIC_Bitmap::sUICBitmapInitParams* pVacio,
              const CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams* pBarra, const StrHandle* pTip);
    /// The bar's share of its maximum, rounded to the nearest (halves up); the bar clamps above it.
    void SetPorcentaje(float fFraccion);
    void SetShowBar(bool bShow);
    void ReleaseBarraEImagenes(bool bKill);

    void SetPosition(int32_t iX, int32_t iY) override;
    /// The bar one above the pictures, stopping at the top priority so that it never falls under them.
    void SetPriority(uint8_t uPriority) override;
    /// The bar follows only while it is to be shown.
    void SetVisible(bool bVisible) override;
    void SetLayer(int32_t iLayer) override;
    void Release(bool bKill) override;

    CUIC_BarraPorcentaje* GetBarra() const { return m_pBarraPorcentaje; }
    bool GetShowBar() const { return m_bShowBar; }

private:
    CUIC_BarraPorcentaje* m_pBarraPorcentaje = nullptr;
    int32_t m_posBarraPorcentaje[2] = {0, 0};
    bool m_bShowBar = false;
};
