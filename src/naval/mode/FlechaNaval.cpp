// The naval battle screen's arrows: a two-part model over the sea, its shaft stretched to a length.
#include "naval/mode/FlechaNaval.h"

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/GrxNode.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
/// A squeezed shaft keeps this much of its length: a part scaled to nothing has no normals to light.
constexpr float kEscalaMinima = 1.0e-3f;

/// Scales along z, then moves along z.
void EscalaZ(TMatrix4& m, float fEscala, float fMover)
{
    MatrixScaling(m, 1.0f, 1.0f, fEscala);
    TMatrix4 mover;
    MatrixTranslation(mover, 0.0f, 0.0f, fMover);
    MatrixMultiplyInPlace(m, mover);
}
} // namespace

SEstiramientoFlecha EstirarFlecha(float fAstaIni, float fAstaFin, float fPuntaIni, float fPuntaFin,
                                  float fLargo)
{
    SEstiramientoFlecha e;
    const float fAsta = fAstaFin - fAstaIni;
    const float fPunta = fPuntaFin - fPuntaIni;
    if (!(fAsta > 0.0f) || !(fPunta > 0.0f) || !std::isfinite(fLargo) || !std::isfinite(fAsta) ||
        !std::isfinite(fPunta))
        return e;
    // The shaft grows from its start; the head follows it whole.
    const float fHastaPunta = fLargo - fPunta - fAstaIni;
    if (fHastaPunta >= kEscalaMinima * fAsta)
    {
        e.fEscalaAsta = fHastaPunta / fAsta;
        e.fMoverAsta = fAstaIni * (1.0f - e.fEscalaAsta);
        e.fMoverPunta = fLargo - fPuntaFin;
        return e;
    }
    e.fEscalaAsta = kEscalaMinima;
    e.fMoverAsta = fAstaIni * (1.0f - kEscalaMinima);
    e.fEscalaPunta = std::max(fLargo - fAstaIni, 0.0f) / fPunta;
    e.fMoverPunta = fAstaIni - fPuntaIni * e.fEscalaPunta;
    return e;
}

bool CFlechaNaval::EstirarPartes(CGrxNode* pModelo, float fLargo)
{
    if (pModelo == nullptr || pModelo->GetChildCount() < 2)
        return false;
    CGrxNode* pAsta = pModelo->GetChild(0);
    CGrxNode* pPunta = pModelo->GetChild(1);
    SEstiramientoFlecha e;
    if (fLargo > 0.0f)
        e = EstirarFlecha(pAsta->GetLocalBox()->vMin.z, pAsta->GetLocalBox()->vMax.z,
                          pPunta->GetLocalBox()->vMin.z, pPunta->GetLocalBox()->vMax.z, fLargo);
    TMatrix4 m;
    EscalaZ(m, e.fEscalaAsta, e.fMoverAsta);
    pAsta->SetLocalMatrix(m);
    EscalaZ(m, e.fEscalaPunta, e.fMoverPunta);
    pPunta->SetLocalMatrix(m);
    return true;
}

void CFlechaNaval::Crear(const StrHandle& hModelo)
{
    Liberar();
    m_pEscena = game::GetScene();
    if (m_pEscena == nullptr || !hModelo || hModelo.Text()[0] == '\0')
        return;
    m_pGrafico = dynamic_cast<game::CGrxStaticModel*>(m_pEscena->CreateObject(game::kGrxStaticModel));
    if (m_pGrafico == nullptr)
        return;
    m_pGrafico->Load(hModelo, kCacheFreeWhenUnused);
    m_pGrafico->SetVisible(false);
}

void CFlechaNaval::Liberar()
{
    // The scene may have gone with the battle's end: its objects went with it.
    if (m_pGrafico != nullptr && m_pEscena != nullptr && game::GetScene() == m_pEscena)
        m_pEscena->ReleaseObject(m_pGrafico);
    m_pGrafico = nullptr;
    m_pEscena = nullptr;
    m_bVisible = false;
}

void CFlechaNaval::Mostrar(const TVector2& desde, float fRumbo, float fLargo)
{
    if (!std::isfinite(desde.x) || !std::isfinite(desde.y) || !std::isfinite(fRumbo) ||
        !std::isfinite(fLargo))
        return;
    const bool bYaVisible = m_bVisible;
    m_Desde = desde;
    m_fRumbo = fRumbo;
    m_fLargo = fLargo;
    m_bVisible = true;
    if (m_pGrafico == nullptr)
        return;
    const TVector3 pos{desde.x, kAltura, desde.y};
    // Shown already, it glides with the ship over the frames of the step; shown afresh, it is there at once.
    if (bYaVisible)
    {
        m_pGrafico->MoveTo(pos);
        m_pGrafico->SetYaw(fRumbo);
    }
    else
    {
        m_pGrafico->SetPosition(pos);
        m_pGrafico->SetYawNow(fRumbo);
    }
    EstirarPartes(m_pGrafico->GetNode(), fLargo);
    m_pGrafico->SetVisible(true);
}

void CFlechaNaval::Ocultar()
{
    m_bVisible = false;
    if (m_pGrafico != nullptr)
        m_pGrafico->SetVisible(false);
}
