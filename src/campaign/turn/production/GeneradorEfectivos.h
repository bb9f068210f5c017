// svcGeneradorEfectivos: what the battalion and ship queues share. Each military building or port keeps its
// own list; at the start of a player's turn the player's entry of every list is paid when it can be,
// counted down while its province is not besieged and there is room for what it makes, and created when
// finished. A paid production whose creation fails is given back, as a cancellation would.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/turn/production/ColaProduccion.h"
#include "campaign/turn/production/GeneradorConstruibles.h"

#include <cstdint>
#include <vector>

class CEdificio;
class CEstadoJuego;
class CEvaluadorReglas;
class svcDefBarcos;
class svcDefTropas;
class svcGestorHistorial;
class svcGestorJugadores;
class svcMapaGestion;

class svcGeneradorEfectivos : public svcGeneradorConstruibles
{
public:
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
    };
    static constexpr uint32_t kMaxEnCola = 7;

    /// Sets the list limit; until then nothing can be ordered.
    void Iniciar()
    {
        m_uMaxEnCola = kMaxEnCola;
        m_bIniciado = true;
    }
    void Parar() { m_bIniciado = false; }
    /// A shorter list limit than the started one (the campaign tutorial's one entry).
    void LimitarCola(uint32_t uMaxEnCola) { m_uMaxEnCola = uMaxEnCola; }

    void OnInicioTurnoJugador(uint32_t uIDJugador) override;

    /// An order in the player's own building; immediate orders replace the player's first one of that type.
    bool Encargar(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdx, bool bInmediato) override;
    void Cancelar(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdx, uint32_t n) override;
    void CancelarTodoJugador(uint32_t uIDJugador) override;
    /// A known definition, for a player still in the game.
    bool PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const override;
    bool PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const override;
    /// While the building's province is not besieged.
    bool PuedeAvanzar(const sProduccion& entrada) const override;

    /// 1 for battalions, 0 for ships.
    virtual uint32_t GetTipoEfectivo() const = 0;
    /// The cost of the definition for the player, as the rules price it.
    sRiquezas GetCoste(uint32_t uIDJugador, uint32_t uIdx) const override = 0;
    /// The player's stock covers the cost.
    bool PuedePagar(uint32_t uIDJugador, const sRiquezas& coste) const override;

    /// For each building: the player's entry is paid when it can be and, when advancing, counted down and
    /// created. Identifiers without a building object are taken out of the list.
    void ProcesarColas(std::vector<uint32_t>& edificios, uint32_t uIDJugador, bool bAvanzar);
    uint32_t GetMaxEnCola() const { return m_uMaxEnCola; }

protected:
    explicit svcGeneradorEfectivos(const SServicios& servicios) : m_Servicios(servicios) {}
    /// The services found from the proc being built.
    static SServicios BuscarServicios();

    TColaProduccion* Cola(uint32_t uIDEdificio) const override = 0;
    uint32_t TurnosDef(uint32_t uIdx) const override = 0;
    virtual bool ExisteDef(uint32_t uIdx) const = 0;
    /// A last turn may pass: there is room for what the entry makes.
    virtual bool HayLugar(const CEdificio& edificio, const sProduccion& entrada) const = 0;
    /// The entry waits for room.
    virtual void EsperarLugar(const CEdificio& edificio, sProduccion& entrada) = 0;
    /// The history event and notice of a unit made at the building.
    virtual void Creado(const CEdificio& edificio, uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDEfectivo) = 0;

    const SServicios& Servicios() const { return m_Servicios; }
    uint32_t KindPago() const { return GetTipoEfectivo() == 1 ? 2 : 3; }
    uint32_t KindDevolucion() const { return GetTipoEfectivo() == 1 ? 8 : 9; }

private:
    /// The building's object; null when it is gone.
    const CEdificio* Edificio(uint32_t uIDEdificio) const;
    void Procesar(uint32_t uIDEdificio, uint32_t uIDJugador, bool bAvanzar) override;
    /// Makes the unit of a paid entry; a failure gives the cost back.
    void Crear(uint32_t uIDEdificio, uint32_t uIDJugador, uint32_t uIdx);

    SServicios m_Servicios;
    uint32_t m_uMaxEnCola = 0;
};
