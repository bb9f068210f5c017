// svcGeneradorConstruibles: the base of the four production queues (research, battalions, ships,
// buildings). Each decides what can be ordered, takes the cost when an order reaches the front of the
// player's entries, counts the turns down at the start of the owner's turn, creates what is finished and
// posts its notices. The queues themselves are records of the game state.
#pragma once

#include "campaign/turn/ObservadorTurnos.h"

#include <cstdint>
#include <utility>
#include <vector>

struct sProduccion;

class svcGeneradorConstruibles : public IObservadorTurnos
{
public:
    struct TProduccionPendiente
    {
        uint32_t uIDJugador = 0;
        uint32_t uIDProvincia = 0;
    };

    virtual void Habilitar(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) {}
    virtual void Deshabilitar(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) {}
    /// Places an order; false when it was refused.
    virtual bool Encargar(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx, bool bInmediato) = 0;
    /// Cancels the player's n-th order (from 0) of that definition in that list.
    virtual void Cancelar(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx, uint32_t n) = 0;
    virtual void CancelarTodoJugador(uint32_t uIDJugador) = 0;
    virtual void CancelarEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion) = 0;
    virtual void VaciarUbicacion(uint32_t uIDUbicacion) = 0;
    /// The definition index and turns (or science) left of the player's entry; (0, 0) when none.
    virtual std::pair<uint32_t, uint32_t> GetProduccionActual(uint32_t uIDJugador, uint32_t uIDUbicacion) const = 0;
    virtual bool PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual bool PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual bool EstaHabilitado(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) const { return true; }
    virtual uint32_t GetPosicion(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx) const = 0;
    virtual const sProduccion* GetPrimeraEntrada(uint32_t uIDUbicacion) const = 0;
    virtual const sProduccion* GetSiguienteEntrada(uint32_t uIDUbicacion, const sProduccion* pEntrada) const = 0;
    virtual bool PuedeAvanzar(const sProduccion& entrada) const = 0;

    bool IsIniciado() const { return m_bIniciado; }

protected:
    bool m_bIniciado = false;
    std::vector<TProduccionPendiente> m_ProdPendiente;
};
