// CEjercito: an army on the campaign map over its record: its commander leads it and gives its figure and
// name, its battalions are its members, and a ship may carry it.
#pragma once

#include "campaign/world/groups/AgrupacionMilitar.h"

#include <cstdint>

class CKeyedPoolList;
struct SEjercito;

class CEjercito : public CAgrupacionMilitar
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CEjercito();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CEjercito(CProc* pParent);
    /// Its Stop (the group's), then its own links go.
    ~CEjercito() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    static constexpr uint32_t kIndicadorSinBatallones = 0;
    static constexpr uint32_t kIndicadorExceso = 1;
    static constexpr uint32_t kIndicadorHeridos = 2;
    static constexpr uint32_t kIndicadorCurables = 4;

    /// "LTEXT_" and the commander's troop key, localised, a blank and the army's localised name.
    StrHandle GetNombreCompleto() const override;
    /// The army's name and its commander's.
    void SetNombre(const StrHandle& hNombre) override;
    /// Refused for a command unit or a full army; then the indicators.
    bool AnyadirEfectivo(uint32_t uIDEfectivo) override;
    /// The battalion goes to its province's garrison; then the indicators.
    void QuitarEfectivo(uint32_t uIDEfectivo, bool bMantenerUltimo) override;
    void CambiarPropietario(uint32_t uIDJugador, bool bCeder) override;
    /// Fewer battalions than its commander's limit.
    bool HayPlazaLibre() const override;
    uint32_t GetNumEfectivos() const override;
    void GetEfectivos(CKeyedPoolList& efectivos) const override;
    bool ContieneEfectivo(uint32_t uIDEfectivo) const override;
    /// The commander first, then the battalions.
    void GetEfectivosCurables(CKeyedPoolList& efectivos) const override;
    void ActualizarIconos() override;

    /// The army's commander battalion.
    virtual uint32_t GetIDMando() const;
    virtual uint32_t GetTipoTropaMando() const;
    uint32_t GetMaxBatallones() const;
    /// The first fleet, in the military service's order, that carries this army; 0 when none.
    uint32_t GetIDFlotaTransporte() const override;
    /// The ship of that fleet that carries the army; 0 when none.
    virtual uint32_t GetIDBarcoEmbarque() const;
    /// Adds the IDs of the army's battalions (without its commander).
    virtual void GetBatallones(CKeyedPoolList& batallones) const { GetEfectivos(batallones); }

    /// The army is aboard a ship.
    virtual bool IsEmbarcado() const { return GetIDBarcoEmbarque() != 0; }
    /// Its owner holds the army's province.
    virtual bool IsEnProvinciaPropia() const;
    /// A member that may leave: the last battalion only where its owner owns the province's country.
    bool PuedeQuitarEfectivo(uint32_t uIDEfectivo) const;
    /// Takes its figure and name from its commander again and, unless aboard, stands among its province's
    /// groups; the military service calls it after changing the records.
    virtual void RefrescarMando();

protected:
    bool GetModelo(StrHandle& hModelo, StrHandle& hTexturas) const override;

private:
    SEjercito* Registro() const;

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<svcDefTropas> m_DefTropas{EnArbol()};
    TServiceLink<svcDefPaises> m_DefPaises{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<CRayPicker> m_RayPicker{EnArbol()};
    TServiceLink<svcGestorMilitar> m_GestorMilitar{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcGestorJugadores> m_GestorJugadores{EnArbol()};
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
};
