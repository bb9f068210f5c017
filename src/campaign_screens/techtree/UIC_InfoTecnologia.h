// CUIC_InfoTecnologia: the technology window's information panel: the technology under the mouse for the
// local human (name, description, cost, turns left, its large icon with the research progress) and the
// building it unlocks.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"

class CUIC_NodoTecnologia;
class CUIC_Text;
class CUIC_WrapText;
class svcDefConstrucciones;
class svcDefTecnologias;
class svcGeneradorTecnologias;
class svcGestorJugadores;
class svcGestorTecnologias;

class CUIC_InfoTecnologia : public CUIC
{
public:
    struct TInfoTecnologia
    {
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams paramsIconoTecnologia;
        CUIC_Bitmap::sUICBitmapInitParams paramsIconoCiencia;
        CUIC_WrapText* pDescripcion = nullptr;
        CUIC_Text* pTitulo = nullptr;
        CUIC_Text* pPuntosRestantes = nullptr;
        CUIC_Text* pPuntosTotales = nullptr;
        CUIC_Text* pTextoPuntosCompletar = nullptr;
        CUIC* pIconoTecnologia = nullptr; ///< the large icon's bar, made by each show of a technology
        CUIC_Bitmap* pIconoCiencia = nullptr;
    };
    struct TInfoEdificio
    {
        CUIC_Bitmap::sUICBitmapInitParams paramsIconoEdificio;
        CUIC_WrapText* pDescripcion = nullptr;
        CUIC_Text* pTitulo = nullptr;
        CUIC_Bitmap* pIconoEdificio = nullptr; ///< made by each show of a building
    };

    static constexpr const char* kFactoryKey = "UIC_INFOTECNOLOGIA";
    /// The large icons' sheet pitch.
    static constexpr int32_t kCeldaGrandeAncho = 141;
    static constexpr int32_t kCeldaGrandeAlto = 50;

    explicit CUIC_InfoTecnologia(CProc* pParent);
    ~CUIC_InfoTecnologia() override;

    /// Fails without any of its blocks or when a part cannot be made.
    bool Start(const CSBNode& params) override;
    /// Fills the panel for the node's technology; true when the large icon (and a building's picture) could
    /// be made.
    bool Show(const CUIC_NodoTecnologia& nodo);
    void Clear() { Hide(); }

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

private:
    bool MostrarEdificio(uint32_t uIdxEdificio);

    TServiceLink<svcDefTecnologias> m_DefTecnologias;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcGestorTecnologias> m_GestorTecnologias;
    TServiceLink<svcGeneradorTecnologias> m_Generador;
};
