// CInfoBarcoVisorMatrizObj: a grid cell showing a ship: its class picture and three bars cropped to the
// share of crew, sails and hull it has left.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <cstdint>

class CSBNode;
class CUIC;
class CUIC_Bitmap;
class svcDefBarcos;
class svcEstadoJuego;

/// The share kept within 0 to 1; anything that is not a number counts as 0.
float FraccionBarra(float fFraccion);

class CInfoBarcoVisorMatrizObj : public iObjVisorMatriz
{
public:
    /// The state and ship definitions its owner found; either may be null.
    CInfoBarcoVisorMatrizObj(const svcEstadoJuego* pEstado, const svcDefBarcos* pDefBarcos)
        : m_pEstado(pEstado), m_pDefBarcos(pDefBarcos)
    {
    }
    ~CInfoBarcoVisorMatrizObj() override;
    CInfoBarcoVisorMatrizObj(const CInfoBarcoVisorMatrizObj&) = delete;
    CInfoBarcoVisorMatrizObj& operator=(const CInfoBarcoVisorMatrizObj&) = delete;

    bool Init(CUIC* pParent, const CSBNode& node, uint32_t uIDBarco);
    virtual void Release(bool bKill);

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(uint8_t uPriority) override;
    uint32_t GetWidth() const override { return m_TamaTotal[0]; }
    uint32_t GetHeight() const override { return m_TamaTotal[1]; }
    void SetVisible(bool bVisible) override;
    StrHandle* GetToolTip() override { return &m_hTip; }
    void SetLayer(int32_t iLayer) override;

    CUIC_Bitmap* GetImagenBarco() const { return m_pImagenBarco; }
    CUIC_Bitmap* GetBarraPersonas() const { return m_pBarraPersonas; }
    CUIC_Bitmap* GetBarraVelas() const { return m_pBarraVelas; }
    CUIC_Bitmap* GetBarraCasco() const { return m_pBarraCasco; }

protected:
    virtual void DestroyControls();

private:
    StrHandle ClaveIcono(uint32_t uIDBarco) const;

    const svcEstadoJuego* m_pEstado = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    uint32_t m_TamaTotal[2] = {0, 0};
    CUIC_Bitmap* m_pImagenBarco = nullptr;
    int32_t m_ImagenBarcoDesp[2] = {0, 0};
    CUIC_Bitmap* m_pBarraPersonas = nullptr;
    int32_t m_barraPersonasDesp[2] = {0, 0};
    CUIC_Bitmap* m_pBarraVelas = nullptr;
    int32_t m_barraVelasDesp[2] = {0, 0};
    CUIC_Bitmap* m_pBarraCasco = nullptr;
    int32_t m_barraCascoDesp[2] = {0, 0};
    bool m_bInit = false;
    StrHandle m_hTip;
};
