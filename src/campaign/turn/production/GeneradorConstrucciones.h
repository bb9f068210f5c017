// svcGeneradorConstrucciones: the building lists of the land provinces. At the start of a player's turn its
// entry of every province's list is paid when it can be, counted down while the province is not besieged,
// and built when finished; a paid building that cannot be built is given back.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/turn/production/ColaProduccion.h"
#include "campaign/turn/production/GeneradorConstruibles.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CEvaluadorReglas;
class svcDefConstrucciones;
class svcGestorHistorial;
class svcGestorJugadores;
class svcMapaGestion;
struct SJugador;

class svcGeneradorConstrucciones : public svcGeneradorConstruibles
{
public:
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
    };
    static constexpr uint32_t kMaxEnCola = 6;

    /// Finds its services from the proc being built.
    svcGeneradorConstrucciones();
    explicit svcGeneradorConstrucciones(const SServicios& servicios) : m_Servicios(servicios) {}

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

    void Habilitar(uint32_t uIDJugador, uint32_t uIdx) override;
    void Deshabilitar(uint32_t uIDJugador, uint32_t uIdx) override;
    /// Immediate orders replace the player's first one of that building and build it at once.
    bool Encargar(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx, bool bInmediato) override;
    void Cancelar(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx, uint32_t n) override;
    void CancelarTodoJugador(uint32_t uIDJugador) override;
    /// A building the player may raise, for a player still in the game.
    bool PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const override;
    bool PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const override;
    bool EstaHabilitado(uint32_t uIDJugador, uint32_t uIdx) const override;
    /// While the province is not besieged.
    bool PuedeAvanzar(const sProduccion& entrada) const override;

    /// The building's cost for the player, as the rules price it.
    sRiquezas GetCoste(uint32_t uIDJugador, uint32_t uIdx) const override;
    /// The player's stock covers the cost.
    bool PuedePagar(uint32_t uIDJugador, const sRiquezas& coste) const override;

    uint32_t GetMaxEnCola() const { return m_uMaxEnCola; }

    // As the rule applier and the computer players use it.

    virtual void HabilitarConstruccion(uint32_t uIDJugador, uint32_t uIdxConstruccion)
    {
        Habilitar(uIDJugador, uIdxConstruccion);
    }
    virtual void Construir(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion, bool bInmediato)
    {
        Encargar(uIDJugador, uIDProvincia, uIdxConstruccion, bInmediato);
    }
    /// The player's entry in the province is that building.
    virtual bool IsConstruccionPendiente(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion) const
    {
        return uIdxConstruccion != 0 && GetProduccionActual(uIDJugador, uIDProvincia).first == uIdxConstruccion;
    }
    /// Cancels the player's first order of that building in the province, refunding it when paid.
    virtual void CancelarConstruccion(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion)
    {
        Cancelar(uIDJugador, uIDProvincia, uIdxConstruccion, 0);
    }

protected:
    /// The province's list; null for a sea province or none.
    TColaProduccion* Cola(uint32_t uIDProvincia) const override;
    uint32_t TurnosDef(uint32_t uIdx) const override;

private:
    SJugador* Jugador(uint32_t uIDJugador) const;
    void Procesar(uint32_t uIDProvincia, uint32_t uIDJugador, bool bAvanzar) override;
    /// Builds a paid entry; a failure gives the cost back. Immediate buildings post no notice.
    void Crear(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uIdx, bool bInmediato);

    SServicios m_Servicios;
    uint32_t m_uMaxEnCola = 0;
};
