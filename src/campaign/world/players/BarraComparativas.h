// CGestorBarraComparativas: a province's comparison chart, a small 3-D bar chart standing at the province's
// resource-bar place, which the map screen fills in its comparison modes. It builds the chart's graphic
// object and passes the screen's settings on to it.
#pragma once

#include <cstdint>

class CProcTree;
class ICampaignEngine;
class svcDefLocalizadorConstrucciones;
class svcIdxDefsConverter;

class CGestorBarraComparativas
{
public:
    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefLocalizadorConstrucciones* pLocalizador = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };

    /// The services from the tree, the engine from the plug-ins.
    explicit CGestorBarraComparativas(const CProcTree* pTree);
    explicit CGestorBarraComparativas(const SServicios& servicios) : m_Servicios(servicios) {}
    virtual ~CGestorBarraComparativas();
    CGestorBarraComparativas(const CGestorBarraComparativas&) = delete;
    CGestorBarraComparativas& operator=(const CGestorBarraComparativas&) = delete;

    // Each does nothing until the chart is built.
    virtual void SetVisible(bool bVisible);
    virtual void SetTexto(uint32_t uBarra, const char* pszTexto);
    /// A percentage; the chart holds it within 0 to 300.
    virtual void SetValor(uint32_t uBarra, float fValor);
    virtual void SetTextoEntero(uint32_t uBarra, int32_t iValor);
    /// 0, or more than the model's bars, leaves the number as it was.
    virtual void SetNumBarras(uint32_t uNum);
    /// Colour 0 to 8: the textures BarraColor1 to BarraColor9.
    virtual void SetColor(uint32_t uBarra, uint32_t uColor);

    /// Builds the chart hidden with one bar at the province's resource-bar place; false when the model does
    /// not load. Without an engine there is no chart to build, which is no failure.
    bool Init(uint32_t uIdxProvincia);
    void Release();
    bool IsInitOk() const { return m_bInitOk; }
    uint32_t GetObjeto() const { return m_uObjeto; }

private:
    bool Activa() const { return m_uObjeto != 0 && m_bInitOk; }

    SServicios m_Servicios;
    uint32_t m_uObjeto = 0;
    bool m_bInitOk = false;
};
