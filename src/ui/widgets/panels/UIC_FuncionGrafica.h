// CUIC_FuncionGrafica: one series of integer (x, y) values drawn as a polyline of thick 2-D lines in a
// screen rectangle, clipped at its top and bottom edges, each logic step while the chart is active.
#pragma once

#include "core/math/Vector.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

struct TValorXY
{
    int32_t x = 0;
    int32_t y = 0;
};

class CUIC_FuncionGrafica final : public CUIC
{
public:
    struct sUICFuncionGraficaInitParams : CUIC::sUICInitParams
    {
        int32_t iX1 = 0;
        int32_t iY1 = 0;
        int32_t iX2 = 1024;
        int32_t iY2 = 768;
        float fScaleX = 1.0f;
        float fScaleY = 1.0f;
        int32_t iInitPosX = 0;
        int32_t iInitPosY = 0;
        uint32_t dwColor = 0xFFFFFFFF;
        float fThickness = 1.0f;
    };

    explicit CUIC_FuncionGrafica(CProc* pParent);
    ~CUIC_FuncionGrafica() override;

    bool Start(const CSBNode& params) override;
    /// Draws the series while active and not suspended.
    void Update() override;
    /// Moves the rectangle by (x, y).
    void SetPosition(int32_t iX, int32_t iY) override;
    bool Init(const sUICFuncionGraficaInitParams& params);

    void SetValues(const std::vector<TValorXY>& values);
    /// The horizontal pan, in units of x.
    void SetInitPosX(int32_t iInitPosX);
    /// Every segment between consecutive points, clipped, to the frame's 2-D lines.
    void Draw() const;

    /// Clips the segment to the band between Y1 and Y2; false when nothing of it is left.
    bool ClipSegmentY(TVector2& a, TVector2& b) const;

    const std::vector<TValorXY>& GetValues() const { return m_vecValores; }
    const std::vector<TVector2>& GetPoints() const { return m_vecPuntos; }
    const int32_t (&GetRect() const)[4] { return m_recDibujado; }
    int32_t GetInitPosX() const { return m_iInitPosX; }

private:
    void RebuildPoints();

    std::vector<TValorXY> m_vecValores;
    std::vector<TVector2> m_vecPuntos;
    int32_t m_recDibujado[4] = {0, 0, 0, 0}; ///< X1, Y1, X2, Y2
    float m_fRelacionPintadoX = 0.0f;
    float m_fRelacionPintadoY = 0.0f;
    uint32_t m_dwColor = 0;
    float m_fThickness = 0.0f;
    int32_t m_iInitPosX = 0;
    int32_t m_iInitPosY = 0;
};

/// The base keys, "RELACION_PINTADO", "RECUADRO_PINTADO", "INIT_X", "INIT_Y", "COLOR" and "THICKNESS".
bool ReadFuncionGraficaParams(const CSBNode& node, CUIC_FuncionGrafica::sUICFuncionGraficaInitParams& params);
