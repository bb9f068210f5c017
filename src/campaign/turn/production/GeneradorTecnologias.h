// svcGeneradorTecnologias: the research queue. At the start of a player's turn it shares the player's net
// science among its research entries, completes those that need no more (through the research state), and
// tells the player: a technology researched, or a technology level completed with the levels that follow.
#pragma once

#include "campaign/turn/production/GeneradorConstruibles.h"

#include <cstdint>

class CAplicadorReglas;
class CEstadoJuego;
class svcDefJugadores;
class svcDefTecnologias;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorQuests;
class svcGestorTecnologias;
struct SJugador;

class svcGeneradorTecnologias final : public svcGeneradorConstruibles
{
public:
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        svcGestorTecnologias* pTecnologias = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        CAplicadorReglas* pAplicador = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcGestorQuests* pQuests = nullptr;
    };

    /// Finds its services from the proc being built.
    svcGeneradorTecnologias();
    explicit svcGeneradorTecnologias(const SServicios& servicios) : m_Servicios(servicios) {}

    /// Keeps the quest service, found now that every service is built.
    void Iniciar(const svcGestorQuests* pQuests);
    void Parar() { m_bIniciado = false; }

    void OnInicioTurnoJugador(uint32_t uIDJugador) override;

    void Habilitar(uint32_t uIDJugador, uint32_t uIdx) override;
    void Deshabilitar(uint32_t uIDJugador, uint32_t uIdx) override;
    /// A new research replaces the player's current one; a research put aside resumes from its progress.
    bool Encargar(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx, bool bInmediato) override;
    /// With exactly one research under way, it is put aside with its progress when it had any.
    void Cancelar(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx, uint32_t n) override;
    void CancelarTodoJugador(uint32_t uIDJugador) override;
    void CancelarEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion) override;
    void VaciarUbicacion(uint32_t uIDUbicacion) override;
    std::pair<uint32_t, uint32_t> GetProduccionActual(uint32_t uIDJugador, uint32_t uIDUbicacion) const override;
    bool PuedeProducir(uint32_t uIDJugador, uint32_t uIdx) const override;
    bool PuedeEncargar(uint32_t uIDJugador, uint32_t uIdx) const override;
    bool EstaHabilitado(uint32_t uIDJugador, uint32_t uIdx) const override;
    uint32_t GetPosicion(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx) const override;
    const sProduccion* GetPrimeraEntrada(uint32_t uIDUbicacion) const override;
    const sProduccion* GetSiguienteEntrada(uint32_t uIDUbicacion, const sProduccion* pEntrada) const override;
    /// Research goes on while the player's capital is not besieged.
    bool PuedeAvanzar(const sProduccion& entrada) const override;

    /// The technology's science cost for the player, balanced by the player's definition.
    uint32_t GetCosteCiencia(uint32_t uIDJugador, uint32_t uIdx) const;
    /// (C - r) x 100 / C; 0 when the cost is 0 or the technology is not under way.
    uint32_t GetPorcentajeInvestigacion(uint32_t uIDJugador, uint32_t uIdx) const;
    /// Completes a technology the player has not researched, with its notice.
    void CompletarTecnologia(uint32_t uIDJugador, uint32_t uIdx);

private:
    SJugador* Jugador(uint32_t uIDJugador) const;

    SServicios m_Servicios;
};
