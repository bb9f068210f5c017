// CFlotaComercial: the figure of one merchant ship at sea, over the ship's record. The trade service makes
// one per merchant ship, shows it and moves it along the trade routes; it takes a place in the placement grid
// of the sea province that lists the ship. What the map screen does with it is virtual, for its tests.
#pragma once

#include "campaign/world/FiguraMapa.h"
#include "core/math/Vector.h"

#include <cstdint>

class CEstadoJuego;
class CProc;
class ICampaignEngine;
class svcDefBarcos;
class svcMapaGestion;
class svcPosicionesMapa;
struct TBarcoComercial;

class CFlotaComercial
{
public:
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
    };

    CFlotaComercial() = default;
    virtual ~CFlotaComercial() = default;
    CFlotaComercial(const CFlotaComercial&) = delete;
    CFlotaComercial& operator=(const CFlotaComercial&) = delete;

    void Enlazar(CProc* pProc);
    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    /// Builds the figure from the ship's record, keeps the record's position as the one to return to, and
    /// hides it; false, with nothing kept, without a record, a definition or a loadable model.
    bool Init(uint32_t uIDBarco);
    void Stop();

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

    SServicios m_Servicios;
    bool m_bInit = false;
    uint32_t m_uIDBarco = 0;
    SFiguraMapa m_Figura;
    TVector3 m_posOriginal{0.0f, 0.0f, 0.0f};
};
