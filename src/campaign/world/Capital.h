// CCapital: the city model of a capital on the campaign map, over the capital's record and definition. The
// province that holds the capital makes it; it shows one figure with a picking volume and takes a place in
// the placement grid. Made without services (as tests' stand-ins are) it answers "none".
#pragma once

#include "campaign/world/FiguraMapa.h"

#include <cstdint>

class CEstadoJuego;
class CProc;
class ICampaignEngine;
class svcDefCapitales;
class svcIdxDefsConverter;
class svcPosicionesMapa;

class CCapital
{
public:
    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };
    static constexpr float kRadio = 130.0f;

    CCapital() = default;
    virtual ~CCapital() = default;
    CCapital(const CCapital&) = delete;
    CCapital& operator=(const CCapital&) = delete;

    /// The capital's definition index; 0 without a record.
    virtual uint32_t GetIdxIDDef() const;
    /// The player holding the capital's province; 0 when none.
    virtual uint32_t GetIDJugador() const;

    /// Finds its services from the proc's tree.
    void Enlazar(CProc* pProc);
    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    /// Looks the record and its definition up and builds the figure; false (stopped) when either is missing
    /// or the model does not load.
    bool Init(uint32_t uIDCapital);
    /// Destroys the figure when initialised.
    void Stop();

    /// The definition's key is one of the five great powers' capitals.
    bool EsCapitalPrincipal() const;
    uint32_t GetIDCapital() const { return m_uIDCapital; }
    bool IsInit() const { return m_bInit; }
    bool IsVisible() const { return m_bVisible; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }

private:
    bool CrearFigura();
    void DestruirFigura();

    SServicios m_Servicios;
    bool m_bInit = false;
    uint32_t m_uIDCapital = 0;
    SFiguraMapa m_Figura;
    bool m_bVisible = false;
};
