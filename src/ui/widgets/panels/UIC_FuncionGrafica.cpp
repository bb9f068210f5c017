// CUIC_FuncionGrafica: the series kept sorted, its screen points and the clipped segments drawn.
#include "ui/widgets/panels/UIC_FuncionGrafica.h"

#include "core/math/Lines2D.h"
#include "core/sb/SBNode.h"
#include "render/frame/ThickLines2D.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
/// The clip lines run from x 0 to x 10000.
constexpr float kClipSpan = 10000.0f;

// The mask keeps a channel within its byte, so it can't spill into its neighbour when the colour
// is packed: 256 becomes 0 and -1 becomes 255.
uint32_t ColourByte(const CSBNode& colour, const char* key, int32_t iDefault)
{
    return static_cast<uint32_t>(colour.GetChild(key).GetInt(iDefault) & 0xFF);
}
} // namespace

bool ReadFuncionGraficaParams(const CSBNode& node, CUIC_FuncionGrafica::sUICFuncionGraficaInitParams& params)
{
    // Only the base keys decide the result; the rest have defaults, so reading goes on.
    const bool bOk = ReadBaseParams(node, params);
    const CSBNode scale = node.GetChild("RELACION_PINTADO");
    params.fScaleX = scale.GetChild("X").GetFloat(1.0f);
    params.fScaleY = scale.GetChild("Y").GetFloat(1.0f);
    const CSBNode rect = node.GetChild("RECUADRO_PINTADO");
    params.iX1 = rect.GetChild("X1").GetInt(0);
    params.iY1 = rect.GetChild("Y1").GetInt(0);
    params.iX2 = rect.GetChild("X2").GetInt(1024);
    params.iY2 = rect.GetChild("Y2").GetInt(768);
    params.iInitPosX = node.GetChild("INIT_X").GetInt(0);
    params.iInitPosY = node.GetChild("INIT_Y").GetInt(0);
    const CSBNode colour = node.GetChild("COLOR");
    params.dwColor = 0xFF000000u | ColourByte(colour, "R", 255) << 16 | ColourByte(colour, "G", 255) << 8 |
                     ColourByte(colour, "B", 0);
    params.fThickness = node.GetChild("THICKNESS").GetFloat(1.0f);
    return bOk;
}

CUIC_FuncionGrafica::CUIC_FuncionGrafica(CProc* pParent) : CUIC(pParent) {}

CUIC_FuncionGrafica::~CUIC_FuncionGrafica() = default;

bool CUIC_FuncionGrafica::Start(const CSBNode& params)
{
    sUICFuncionGraficaInitParams record;
    record.dwColor = 0xFFFFFFFF;
    if (!ReadFuncionGraficaParams(params, record))
        return false;
    return Init(record);
}

// Stores the settings without touching the points; those are computed by the next SetValues,
// SetInitPosX or SetPosition.
bool CUIC_FuncionGrafica::Init(const sUICFuncionGraficaInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    m_recDibujado[0] = params.iX1;
    m_recDibujado[1] = params.iY1;
    m_recDibujado[2] = params.iX2;
    m_recDibujado[3] = params.iY2;
    m_fRelacionPintadoX = params.fScaleX;
    m_fRelacionPintadoY = params.fScaleY;
    m_iInitPosX = params.iInitPosX;
    m_iInitPosY = params.iInitPosY;
    m_dwColor = params.dwColor;
    m_fThickness = params.fThickness;
    return true;
}

void CUIC_FuncionGrafica::Update()
{
    if (m_bIsActive && !IsSuspended())
        Draw();
}

// The arguments are a shift, not a target: two calls with 10, 0 move the rectangle by 20.
void CUIC_FuncionGrafica::SetPosition(int32_t iX, int32_t iY)
{
    m_recDibujado[0] += iX;
    m_recDibujado[2] += iX;
    m_recDibujado[1] += iY;
    m_recDibujado[3] += iY;
    RebuildPoints();
}

void CUIC_FuncionGrafica::SetValues(const std::vector<TValorXY>& values)
{
    m_vecValores = values;
    RebuildPoints();
}

void CUIC_FuncionGrafica::SetInitPosX(int32_t iInitPosX)
{
    m_iInitPosX = iInitPosX;
    RebuildPoints();
}

// Must run after a change to the values, the rectangle or the start offsets, since Draw uses just
// the stored points. With the rectangle 100, 50, 500, 300, scales of 2 and 1 and offsets of 0, the
// value 10, 40 lands at 100 + 20 = 120 and 300 - 40 = 260: larger y is higher on screen.
void CUIC_FuncionGrafica::RebuildPoints()
{
    // Values of equal x keep their order, so the chart draws the same every run.
    std::stable_sort(m_vecValores.begin(), m_vecValores.end(),
                     [](const TValorXY& a, const TValorXY& b) { return a.x < b.x; });
    m_vecPuntos.clear();
    m_vecPuntos.reserve(m_vecValores.size());
    const double dScaleX = static_cast<double>(m_fRelacionPintadoX);
    const double dScaleY = static_cast<double>(m_fRelacionPintadoY);
    for (const TValorXY& value : m_vecValores)
    {
        const double dX = m_iInitPosX * dScaleX + value.x * dScaleX + m_recDibujado[0];
        const double dY = m_recDibujado[3] - value.y * dScaleY + m_iInitPosY * dScaleY;
        m_vecPuntos.push_back({static_cast<float>(dX), static_cast<float>(dY)});
    }
}

// Cuts a segment to the rectangle's top and bottom; left and right are not cut. From 0, 0 to 10,
// 100 with top 20 and bottom 80, the first cut moves b to 8, 80 and the second moves a to 2, 20.
// False means the whole segment lies above or below.
bool CUIC_FuncionGrafica::ClipSegmentY(TVector2& a, TVector2& b) const
{
    const float fTop = static_cast<float>(m_recDibujado[1]);
    const float fBottom = static_cast<float>(m_recDibujado[3]);
    if ((a.y > fBottom && b.y > fBottom) || (a.y < fTop && b.y < fTop))
        return false;
    // Puts the higher point in a, as the cuts below replace b at the bottom and a at the top.
    if (b.y < a.y)
        std::swap(a, b);
    const auto clip = [&a, &b](float fLine, bool bLower)
    {
        const Segment2D segment{a, {b.x - a.x, b.y - a.y}};
        const Segment2D edge{{0.0f, fLine}, {kClipSpan, 0.0f}};
        float t = 0.0f;
        float u = 0.0f;
        if (segment.Intersect(edge, t, u) != 1)
            return;
        const TVector2 hit{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        (bLower ? b : a) = hit;
    };
    clip(fBottom, true);
    clip(fTop, false);
    return true;
}

void CUIC_FuncionGrafica::Draw() const
{
    // Written as i + 1 < size because size() - 1 would wrap for an empty series; a single point
    // draws nothing.
    for (size_t i = 0; i + 1 < m_vecPuntos.size(); ++i)
    {
        // Copies, because ClipSegmentY moves the ends and the stored points are used again on the
        // next draw.
        TVector2 a = m_vecPuntos[i];
        TVector2 b = m_vecPuntos[i + 1];
        if (a.x == b.x && a.y == b.y)
            continue;
        if (!ClipSegmentY(a, b))
            continue;
        DrawThickLine2D(a, b, m_dwColor, m_fThickness);
    }
}
