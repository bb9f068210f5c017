// CUIC_FondoTecnologia: the background of a technology node, one of five atlas pictures chosen by the node's
// state, and the cells of the technology's large icon that the information panel shows.
#pragma once

#include "ui/framework/controls/UIC_BarraPorcentaje.h"

#include <cstdint>

class CUIC_BitmapTecnologias;

class CUIC_FondoTecnologia final : public CUIC
{
public:
    static constexpr const char* kFactoryKey = "UIC_FONDOTECNOLOGIA";
    enum EEstado : int32_t
    {
        ESTADO_DESHABILITADO = 0,
        ESTADO_NORMAL = 1,
        ESTADO_ILUMINADO = 2,
        ESTADO_PULSADO = 3,
        ESTADO_INVESTIGADO = 4,
    };
    struct TRect
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iAncho = 0;
        int32_t iAlto = 0;
    };

    explicit CUIC_FondoTecnologia(CProc* pParent);
    ~CUIC_FondoTecnologia() override;

    /// The entry of the visual definitions ("PARAMS" with a block per picture) at a screen position; a
    /// picture whose block is missing is simply absent. Starts in the normal state.
    bool Init(const CSBNode& entrada, int32_t iX, int32_t iY);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Shows only the picture of the state, and only when on.
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;

    /// The normal picture's box; zeros without one.
    TRect GetRect() const;
    int32_t GetEstado() const { return m_Estado; }
    /// Takes effect on the pictures at the next SetActive.
    void SetEstado(int32_t iEstado) { m_Estado = iEstado; }
    CUIC_BitmapTecnologias* GetImagen(int32_t iEstado) const;
    /// FONDO's cell in iUBarraFondo/iVBarraFondo and BARRA's in iUBarraSup/iVBarraSup.
    const CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& GetParamsIconoGrande() const
    {
        return m_paramsIconoGrande;
    }

private:
    template <class F> void ForEachImagen(F f) const;

    CUIC_BitmapTecnologias* m_pDeshabilitado = nullptr;
    CUIC_BitmapTecnologias* m_pInvestigado = nullptr;
    CUIC_BitmapTecnologias* m_pNormal = nullptr;
    CUIC_BitmapTecnologias* m_pIluminado = nullptr;
    CUIC_BitmapTecnologias* m_pPulsado = nullptr;
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams m_paramsIconoGrande;
    int32_t m_Estado = ESTADO_NORMAL;
};
