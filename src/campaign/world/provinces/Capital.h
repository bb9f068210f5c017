// CCapital: the city model of a capital on the campaign map, over the capital's record and definition. The
// province that holds the capital makes it; it shows one figure with a picking volume and takes a place in
// the placement grid. Made without services (as tests' stand-ins are) it answers "none".
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/world/map/FiguraMapa.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CRayPicker;
class ICampaignEngine;
class svcDefCapitales;
class svcIdxDefsConverter;
class svcPosicionesMapa;

class CCapital : public CProc
{
public:
    /// The services its code asks, taken from its links (and the engine from the plug-ins) as it is built.
    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };
    static constexpr float kRadio = 130.0f;

    /// Outside any process tree and without services, as a test's stand-in is.
    CCapital();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CCapital(CProc* pParent);
    /// Its own Stop, then the links go.
    ~CCapital() override;
    CCapital(const CCapital&) = delete;
    CCapital& operator=(const CCapital&) = delete;

    /// The capital's definition index; 0 without a record.
    virtual uint32_t GetIdxIDDef() const;
    /// The player holding the capital's province; 0 when none.
    virtual uint32_t GetIDJugador() const;

    /// Looks the record and its definition up and builds the figure; false (stopped) when either is missing
    /// or the model does not load.
    bool Init(uint32_t uIDCapital);
    /// Destroys the figure when initialised.
    void Stop() override;
    /// The services its links found, in link order; for checks.
    std::vector<const void*> GetServiciosEnlazados() const;

    /// The definition's key is one of the five great powers' capitals.
    bool EsCapitalPrincipal() const;
    uint32_t GetIDCapital() const { return m_uIDCapital; }
    bool IsInit() const { return m_bInit; }
    bool IsVisible() const { return m_bVisible; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }

private:
    bool CrearFigura();
    void DestruirFigura();

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<svcDefCapitales> m_DefCapitales{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<CRayPicker> m_RayPicker{EnArbol()};
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    bool m_bInit = false;
    SServicios m_Servicios;
    uint32_t m_uIDCapital = 0;
    SFiguraMapa m_Figura;
    bool m_bVisible = false;
};
