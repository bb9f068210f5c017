// svcGestorTecnologias: the research state. It answers which technologies a player has researched, is
// researching and may research next, completes a research, and moves a player from one technology level (a
// group of the technology tree) to the next. The state itself lives in the player records; the research
// queue spends the science and calls this service to complete a technology.
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CIdSet;
class svcDefArbolTecnologias;
class svcDefTecnologias;
class svcGestorHistorial;
class svcIdxDefsConverter;
struct SJugador;

class svcGestorTecnologias : public IObservadorTurnos
{
public:
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefArbolTecnologias* pDefArbol = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
    };

    /// Finds its services from the proc being built.
    svcGestorTecnologias();
    explicit svcGestorTecnologias(const SServicios& servicios) : m_Servicios(servicios) {}
    svcGestorTecnologias(const svcGestorTecnologias&) = delete;
    svcGestorTecnologias& operator=(const svcGestorTecnologias&) = delete;

    /// Starts every player in list order; false at the first player that cannot be started.
    bool Init();
    void Shutdown() { m_bInit = false; }
    bool IsInit() const { return m_bInit; }
    /// The player's first level when it has researched nothing, then its own technologies completed.
    bool InicializarJugador(uint32_t uIDJugador);

    bool HaInvestigado(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    bool IsTecnologiaInvestigandose(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    bool HayInvestigacionEnCurso(uint32_t uIDJugador) const;
    uint32_t GetTurnosInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    uint32_t GetExtraInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    uint32_t GetIdxTecnologia(const StrHandle& hClave) const;
    StrHandle GetNombreTecnologia(uint32_t uIdxTecnologia) const;
    void GetRamasDeNivel(const StrHandle& hNivel, std::vector<StrHandle>& out) const;
    /// The first of the technology's levels the player has reached; " " when none, "NONE" without a player.
    StrHandle GetNivelDeTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    bool PuedeInvestigar(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    /// Adds to the set (not emptied first) what the player may research now.
    void GetTecnologiasInvestigables(uint32_t uIDJugador, CIdSet& set) const;
    bool IsTecnologiaInvestigable(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    uint32_t GetTecnologiasDesbloqueadas(uint32_t uIDJugador, uint32_t uIdxTecnologia, CIdSet& set) const;
    uint32_t GetTecnologiasBloqueadas(uint32_t uIDJugador, uint32_t uIdxTecnologia, CIdSet& set) const;
    void CompletarInvestigacion(uint32_t uIDJugador, uint32_t uIdxTecnologia);

    bool IsTecnologiaIndicadaEnNivel(const StrHandle& hNivel, uint32_t uIdxTecnologia) const;
    bool IsNivelCompletado(uint32_t uIDJugador, const StrHandle& hNivel) const;
    bool CompletaNivel(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    void GetNivelesSiguientes(uint32_t uIDJugador, std::vector<StrHandle>& out) const;
    void GetIndicesNivelesSiguientes(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    /// The empty name when the index is out of range.
    virtual StrHandle GetNivelSiguiente(uint32_t uIDJugador, uint32_t uIndice) const;
    virtual void ElegirNivel(uint32_t uIDJugador, uint32_t uIndice);

    /// The smallest positive distance to the technology from one the player may research now; -1 when none.
    int32_t GetDistanciaTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia, bool bPorJugador) const;
    /// The technology itself when researchable now, else the researchable one nearest to it; 0 when none.
    virtual uint32_t GetSiguientePasoHacia(uint32_t uIDJugador, uint32_t uIdxTecnologia, bool bPorJugador) const;

private:
    const SJugador* Jugador(uint32_t uIDJugador) const;
    SJugador* Jugador(uint32_t uIDJugador);
    void Indices(const std::vector<StrHandle>& claves, std::vector<uint32_t>& out) const;
    std::vector<StrHandle> NivelesDeTecnologia(uint32_t uIdxTecnologia) const;
    std::vector<uint32_t> Sucesores(uint32_t uIdxTecnologia) const;
    std::vector<uint32_t> Requisitos(uint32_t uIdxTecnologia, const StrHandle& hNivel) const;
    int32_t Distancia(const SJugador& jugador, uint32_t uDesde, uint32_t uHasta, bool bPorJugador) const;

    SServicios m_Servicios;
    bool m_bInit = false;
};
