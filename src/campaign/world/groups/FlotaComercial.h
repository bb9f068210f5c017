// CFlotaComercial: the figure of one merchant ship at sea, over the ship's record. The trade service makes
// one per merchant ship, shows it and moves it along the trade routes; it takes a place in the placement grid
// of the sea province that lists the ship. What the map screen does with it is virtual, for its tests.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/world/map/FiguraMapa.h"
#include "core/math/Vector.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class ICampaignEngine;
class svcDefBarcos;
class svcMapaGestion;
class svcPosicionesMapa;
struct TBarcoComercial;

class CFlotaComercial : public CProc
{
public:
    /// The services its code asks, taken from its links (and the engine from the plug-ins) as it is built.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };

    /// Outside any process tree and without services, as a test's stand-in is.
    CFlotaComercial();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CFlotaComercial(CProc* pParent);
    /// Its own Stop, then the links go.
    ~CFlotaComercial() override;
    CFlotaComercial(const CFlotaComercial&) = delete;
    CFlotaComercial& operator=(const CFlotaComercial&) = delete;

    /// Builds the figure from the ship's record, keeps the record's position as the one to return to, and
    /// hides it; false, with nothing kept, without a record, a definition or a loadable model.
    bool Init(uint32_t uIDBarco);
    void Stop() override;
    /// The services its links found, in link order; for checks.
    std::vector<const void*> GetServiciosEnlazados() const;

    /// The figure's visibility and whether it can be picked.
    void SetVisible(bool bVisible);
    /// False without a figure.
    virtual bool SetResaltado(bool bResaltado);
    virtual void RestaurarEscala();
    virtual TVector3 GetPosicionFigura() const;
    /// Sets the figure there at once and writes the position into the record.
    virtual void SetPosicion(const TVector3& pos);
    /// The position becomes the one to return to; figure and record go there, and the province shows the
    /// ship.
    void MoverAProvincia(uint32_t uIDProvincia, const TVector3& pos);
    /// Figure and record go back to the position to return to.
    virtual void RestaurarPosicion();

    /// 0 without a record.
    virtual uint32_t GetIDJugador() const;
    /// 0, 1 and 2 for the types 4 to 6; 3 for any other type or without a record.
    uint32_t GetIndiceTipo() const;
    /// The port of the ship's province (its definition index); 0 when none.
    uint32_t GetIdxIDDefPuerto() const;
    /// The placement radius; every type takes that of the merchant types.
    float GetRadio() const { return 70.0f; }
    uint32_t GetIDBarco() const { return m_uIDBarco; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }
    const TVector3& GetPosicionOriginal() const { return m_posOriginal; }

private:
    TBarcoComercial* Record() const;
    void DestruirFigura();

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<svcDefBarcos> m_DefBarcos{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    SServicios m_Servicios;
    bool m_bInit = false;
    uint32_t m_uIDBarco = 0;
    SFiguraMapa m_Figura;
    TVector3 m_posOriginal{0.0f, 0.0f, 0.0f};
};
