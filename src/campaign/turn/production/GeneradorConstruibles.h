// svcGeneradorConstruibles: the base of the four production queues (research, battalions, ships,
// buildings). Each decides what can be ordered, takes the cost when an order reaches the front of the
// player's entries, counts the turns down at the start of the owner's turn, creates what is finished and
// posts its notices. The queues themselves are records of the game state.
#pragma once

#include "campaign/state/ObservadorTurnos.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class CJugador;
class svcGestorJugadores;
struct sProduccion;
struct sRiquezas;

using TColaProduccion = std::list<sProduccion>;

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
    /// Cancels every order of the player in the list, each as Cancelar does.
    virtual void CancelarEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion);
    /// Cancels every order of the list, whoever placed it.
    virtual void VaciarUbicacion(uint32_t uIDUbicacion);
    /// The definition index and turns (or science) left of the player's entry; (0, 0) when none.
    virtual std::pair<uint32_t, uint32_t> GetProduccionActual(uint32_t uIDJugador, uint32_t uIDUbicacion) const;
    virtual bool PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual bool PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const = 0;
    virtual bool EstaHabilitado(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) const { return true; }
    virtual uint32_t GetPosicion(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx) const;
    virtual const sProduccion* GetPrimeraEntrada(uint32_t uIDUbicacion) const;
    virtual const sProduccion* GetSiguienteEntrada(uint32_t uIDUbicacion, const sProduccion* pEntrada) const;
    virtual bool PuedeAvanzar(const sProduccion& entrada) const = 0;

    bool IsIniciado() const { return m_bIniciado; }

    /// The cost of the definition for the player, as the rules price it; nothing here.
    virtual sRiquezas GetCoste(uint32_t uIDJugador, uint32_t uIdx) const;
    /// The player's stock covers the cost; always here.
    virtual bool PuedePagar(uint32_t /*uIDJugador*/, const sRiquezas& /*coste*/) const { return true; }

    /// The definition indexes of the player's entries in the list, in list order.
    void GetIdxsEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion, std::vector<uint32_t>& idxs) const;
    /// (T - t) / T of the player's entry, T the definition's turns; 0 without an entry or a definition.
    float GetFraccionCompletada(uint32_t uIDJugador, uint32_t uIDUbicacion) const;

protected:
    /// The list of that location; null when there is none.
    virtual TColaProduccion* Cola(uint32_t /*uIDUbicacion*/) const { return nullptr; }
    /// The definition's turns; 0 for an unknown definition.
    virtual uint32_t TurnosDef(uint32_t /*uIdx*/) const { return 0; }

    /// Pays the player's entries of the list, and advances and completes them when asked; nothing here.
    virtual void Procesar(uint32_t /*uIDUbicacion*/, uint32_t /*uIDJugador*/, bool /*bAvanzar*/) {}
    /// Appends an unpaid order, paid at once when it is the player's entry and the player can pay; false when
    /// the list already holds uMax entries.
    bool Encolar(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx, uint32_t uMax);
    /// Takes out the player's n-th order of that definition, refunding a paid one with the kind; the list then
    /// pays its next entry when it can.
    void QuitarOrden(const svcGestorJugadores* pJugadores, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx,
                     uint32_t n, uint32_t uTipoDevolucion);
    /// Pays an unpaid entry, with the payment kind, when its owner can.
    void PagarEntrada(const svcGestorJugadores* pJugadores, sProduccion& entrada, uint32_t uTipoPago);
    static void QuitarEntrada(TColaProduccion& cola, const sProduccion* pEntrada);
    /// The player object of that ID; null when none.
    static CJugador* ObjetoJugador(const svcGestorJugadores* pJugadores, uint32_t uIDJugador);
    /// Books the cost on the player (payment kinds 1 buildings, 2 battalions, 3 ships), or gives it back
    /// (refund kinds 7, 8, 9); nothing without the player.
    static void Pagar(const svcGestorJugadores* pJugadores, uint32_t uIDJugador, const sRiquezas& coste,
                      uint32_t uTipo);
    static void Devolver(const svcGestorJugadores* pJugadores, uint32_t uIDJugador, const sRiquezas& coste,
                         uint32_t uTipo);

    bool m_bIniciado = false;
    std::vector<TProduccionPendiente> m_ProdPendiente;
};
