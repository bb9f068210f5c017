// The technology information panel's parts: hiding them, their layer, and forgetting them at the stop.
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"

#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <array>

namespace
{
// Treats the panel's controls as two groups: the parts made in Start, which are only switched off
// and used again, and the two icons made by each show, which are destroyed when the panel is
// hidden. Hide does both, and SetActive(false) goes through it. KillIcon clears the member it is
// given, so later calls to Hide or SetLayer skip an icon that is gone.
template <class T> void KillIcon(T*& pIcon)
{
    if (pIcon != nullptr)
        pIcon->Kill();
    pIcon = nullptr;
}
} // namespace

CUIC_InfoTecnologia::CUIC_InfoTecnologia(CProc* pParent) : CUIC(pParent) {}

CUIC_InfoTecnologia::~CUIC_InfoTecnologia() = default;

void CUIC_InfoTecnologia::Hide()
{
    const TInfoTecnologia& t = m_InfoTecnologia;
    const TInfoEdificio& e = m_InfoEdificio;
    // The array holds copies of the pointers, which KillIcon does not clear. The loop therefore
    // has to finish before the icons are killed.
    const std::array<CUIC*, 10> partes = {t.pTitulo,          t.pPuntosRestantes, t.pPuntosTotales,
                                          t.pTextoPuntosCompletar, t.pIconoTecnologia, t.pIconoCiencia,
                                          t.pDescripcion,     e.pTitulo,          e.pDescripcion,
                                          e.pIconoEdificio};
    for (CUIC* pParte : partes)
        if (pParte != nullptr)
            pParte->SetActive(false);
    KillIcon(m_InfoTecnologia.pIconoTecnologia);
    KillIcon(m_InfoEdificio.pIconoEdificio);
}

void CUIC_InfoTecnologia::SetActive(bool bActive)
{
    CUIC::SetActive(bActive);
    // Only switching off reaches the parts. After switching on, they stay hidden until Show has
    // filled them and activates them itself.
    if (!bActive)
        Hide();
}

void CUIC_InfoTecnologia::SetLayer(int32_t iLayer)
{
    // Kept for the icons as well: those made by a later Show take their layer from this field.
    m_iLayer = iLayer;
    const TInfoTecnologia& t = m_InfoTecnologia;
    const TInfoEdificio& e = m_InfoEdificio;
    const std::array<CUIC*, 10> partes = {e.pTitulo,          e.pDescripcion,     e.pIconoEdificio,
                                          t.pTitulo,          t.pPuntosRestantes, t.pPuntosTotales,
                                          t.pTextoPuntosCompletar, t.pIconoTecnologia, t.pIconoCiencia,
                                          t.pDescripcion};
    for (CUIC* pParte : partes)
        if (pParte != nullptr)
            pParte->SetLayer(iLayer);
}

void CUIC_InfoTecnologia::Stop()
{
    // Nothing is killed here by hand, not even the two icons. The pointers are cleared so that a
    // Hide or SetLayer after the stop finds nothing to touch.
    CUIC::Stop();
    m_InfoTecnologia.pDescripcion = nullptr;
    m_InfoTecnologia.pTitulo = nullptr;
    m_InfoTecnologia.pPuntosRestantes = nullptr;
    m_InfoTecnologia.pPuntosTotales = nullptr;
    m_InfoTecnologia.pTextoPuntosCompletar = nullptr;
    m_InfoTecnologia.pIconoTecnologia = nullptr;
    m_InfoTecnologia.pIconoCiencia = nullptr;
    m_InfoEdificio.pDescripcion = nullptr;
    m_InfoEdificio.pTitulo = nullptr;
    m_InfoEdificio.pIconoEdificio = nullptr;
}
