// CUIC_InfoTecnologia: the technology window's information panel, showing one technology or one building.
// Declared here with its deactivation, layer and stop slots and Hide; its start and show operations are
// built with the technology window.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

class CUIC_Text;
class CUIC_WrapText;

class CUIC_InfoTecnologia : public CUIC
{
public:
    struct TInfoTecnologia
    {
        CUIC_Bitmap::sUICBitmapInitParams paramsIconoTecnologia;
        CUIC_Bitmap::sUICBitmapInitParams paramsIconoCiencia;
        CUIC_WrapText* pDescripcion = nullptr;
        CUIC_Text* pTitulo = nullptr;
        CUIC_Text* pPuntosRestantes = nullptr;
        CUIC_Text* pPuntosTotales = nullptr;
        CUIC_Text* pTextoPuntosCompletar = nullptr;
        CUIC_Bitmap* pIconoTecnologia = nullptr; ///< made by each show of a technology
        CUIC_Bitmap* pIconoCiencia = nullptr;
    };
    struct TInfoEdificio
    {
        CUIC_Bitmap::sUICBitmapInitParams paramsIconoEdificio;
        CUIC_WrapText* pDescripcion = nullptr;
        CUIC_Text* pTitulo = nullptr;
        CUIC_Bitmap* pIconoEdificio = nullptr; ///< made by each show of a building
    };

    explicit CUIC_InfoTecnologia(CProc* pParent);

    /// The parts are child controls: they go with the panel, so the pointers are only forgotten.
    void Stop() override;
    /// Deactivation hides the contents; activation shows nothing until a show operation fills it.
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    /// Deactivates every part and destroys the icon of the shown technology or building; the panel's own
    /// state stays.
    void Hide();

    TInfoTecnologia m_InfoTecnologia;
    TInfoEdificio m_InfoEdificio;
    int32_t m_iLayer = 0;
};
