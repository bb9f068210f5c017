// CFlota: a fleet on the campaign map over its record: its first ship gives its figure and name, its ships
// are its members, and they carry armies.
#pragma once

#include "campaign/world/groups/AgrupacionMilitar.h"

#include <cstdint>

class CEjercito;
class CKeyedPoolList;
struct TFlota;

class CFlota : public CAgrupacionMilitar
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CFlota();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CFlota(CProc* pParent);
    /// Its Stop (the group's), then its own links go.
    ~CFlota() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    static constexpr uint32_t kIndicadorReparables = 3;
    static constexpr uint32_t kIndicadorAverias = 5;

    uint32_t GetTipoAgrupacion() const override { return 1; }
    /// The display name of its first ship; empty for an empty fleet.
    StrHandle GetNombreCompleto() const override;
    void SetNombre(const StrHandle& hNombre) override;
    /// Refused when the fleet holds its limit of ships.
    bool AnyadirEfectivo(uint32_t uIDEfectivo) override;
    void QuitarEfectivo(uint32_t uIDEfectivo, bool bMantenerUltimo) override;
    void CambiarPropietario(uint32_t uIDJugador, bool bCeder) override;
    /// Fewer ships than the rules' limit of a fleet.
    bool HayPlazaLibre() const override;
    uint32_t GetNumEfectivos() const override;
    void GetEfectivos(CKeyedPoolList& efectivos) const override;
    bool ContieneEfectivo(uint32_t uIDEfectivo) const override;
    void GetEfectivosCurables(CKeyedPoolList& efectivos) const override;
    void ActualizarIconos() override;
    /// By the first ship's type: 80 for types 0 to 2, 65 for 3, 70 for 4 to 6; 1 for an empty fleet.
    float GetRadio() const override;

    /// The first ship; 0 for an empty fleet.
    uint32_t GetIDPrimerBarco() const;
    /// The first army the ship carries; 0 when none.
    uint32_t GetIDEjercitoEnBarco(uint32_t uIDBarco) const;
    /// Adds the armies its ships carry, ships in order.
    virtual void GetEjercitosEmbarcados(CKeyedPoolList& ejercitos) const;
    virtual uint32_t GetNumEjercitosEmbarcados() const;
    /// The rules' limit of a fleet minus its ships; 0 when full.
    virtual uint32_t GetPlazasLibres() const;
    /// An army on its ships is moving between land and sea.
    virtual bool IsEmbarcandoEjercito() const;
    /// The ship of the highest type number (in fleet order among equals) with room for one more army; 0
    /// when none.
    uint32_t ElegirBarcoParaEjercito() const;
    /// The army may board: no ship carries it yet, a pending boarding leads to this fleet, it has
    /// battalions and a ship has room for it.
    virtual bool PuedeEmbarcar(uint32_t uIDEjercito) const;
    /// Boards the army on the ship chosen for it, taking it out of the province that lists it; that ship,
    /// 0 when none took it.
    virtual uint32_t EmbarcarEjercito(uint32_t uIDEjercito);
    /// The first ship, in the fleet's order, that carries the army; 0 when none.
    virtual uint32_t GetIDBarcoConEjercito(uint32_t uIDEjercito) const;
    /// Moves the army its ship carries into the destination and off the ship; false when the move is
    /// refused.
    virtual bool DesembarcarEjercito(uint32_t uIDBarco, uint32_t uIDEjercito, uint32_t uIDDestino,
                                     bool bGuerraDeclarada);

protected:
    bool GetModelo(StrHandle& hModelo, StrHandle& hTexturas) const override;

private:
    TFlota* Registro() const;
    uint32_t GetMaxBarcosEnFlota() const;

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<svcDefPaises> m_DefPaises{EnArbol()};
    TServiceLink<svcDefBarcos> m_DefBarcos{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<CRayPicker> m_RayPicker{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    TServiceLink<svcGestorJugadores> m_GestorJugadores{EnArbol()};
};
