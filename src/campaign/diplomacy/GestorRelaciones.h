// svcGestorRelaciones: the relations between the campaign's players. The cells live in the game state; this
// service adds the hostility model on top of them: clamps, the war bound, the distance factor, both
// directions written, and propagation of a change to third players that care about the pair. Its questions
// are virtual so that tests and tools can answer them.
#pragma once

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CEvaluadorReglas;
class CKeyedPoolList;
class svcDatosArranque;
class svcGestorDiplomacia;
class svcGestorJugadores;
struct TCeldaRelacion;

class svcGestorRelaciones
{
public:
    static constexpr float kHostilidadNeutral = 50.0f;
    static constexpr float kTolerancia = 1e-6f;
    /// Propagation bits of a hostility change: to third great powers, to third minor countries.
    static constexpr uint32_t kModoPotencias = 1;
    static constexpr uint32_t kModoMenores = 2;

    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcGestorJugadores* pJugadores = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        const svcDatosArranque* pDatosArranque = nullptr;
    };

    /// Finds its services from the proc being built (none without a process tree).
    svcGestorRelaciones();
    explicit svcGestorRelaciones(const SServicios& servicios) : m_RelServicios(servicios) {}
    svcGestorRelaciones(const svcGestorRelaciones&) = delete;
    svcGestorRelaciones& operator=(const svcGestorRelaciones&) = delete;
    virtual ~svcGestorRelaciones() = default;

    const SServicios& GetServiciosRelaciones() const { return m_RelServicios; }
    void SetServiciosRelaciones(const SServicios& servicios) { m_RelServicios = servicios; }

    /// The mutual-protection turns still to run from A towards B; 0 when they have no relation cell.
    virtual uint32_t GetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const;

    // The state of a relation, cell A to B.

    virtual bool IsEnGuerra(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual bool IsTregua(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual bool IsPaz(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual bool IsProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual bool IsPazUniversal(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// Peace, mutual protection or universal peace.
    virtual bool IsRelacionPacifica(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// A passage permit runs one way: only the cell A to B is read or written; a missing cell reads 0.
    virtual uint32_t GetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const;
    void SetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos);
    /// Both directions.
    void SetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos);

    /// A's hostility towards B, 0 to 100 (50 without a cell); inside a push(true) bracket with the
    /// difficulty and ranking modifiers.
    virtual float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// 0 friendly, 1 neutral, 2 hostile, by the hostility's side of 50.
    virtual uint32_t GetGradoRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual uint32_t GetNivelRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const
    {
        return GetGradoRelacion(uIDJugador, uIDOtro);
    }
    /// The mean hostility towards every other living player; -1 when there is none.
    float GetHostilidadMedia(uint32_t uIDJugador) const;

    // Collections: only identifiers not yet in the list are added.

    virtual void GetJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& jugadores) const;
    virtual void GetEnemigos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const;
    virtual void GetProtectoresMutuos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const;
    void GetIDsEnemigos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const;
    void GetIDsProtectoresMutuos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const;
    /// In the game state's player order.
    virtual void GetListaProtectoresMutuos(uint32_t uIDJugador, std::vector<uint32_t>& jugadores) const;
    /// Every living other player of that relation degree from A, appended.
    void GetJugadoresPorGrado(uint32_t uIDJugador, uint32_t uGrado, std::vector<uint32_t>& jugadores) const;

    // Changes.

    /// Both directions.
    virtual void SetEstadoDiplomatico(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uEstado);
    /// Both directions back to peace without protection turns or common enemies.
    virtual void FinProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro);
    /// Adds the delta to A's hostility towards B within 0..100 and the war bound; the mode's bits
    /// propagate it to third players. False when the pair has no cell.
    virtual bool CambiarHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fDelta, uint32_t uModo);
    /// Moves A's hostility towards B to the target, weighted by distance unless bSinFactor.
    virtual void SetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fObjetivo, bool bSinFactor,
                               uint32_t uModo, bool bNotificar);
    /// CambiarHostilidad, mode 0, towards every other living player.
    virtual void CambiarHostilidadGlobal(uint32_t uIDJugador, float fDelta);
    /// CambiarHostilidad towards every listed player that is not eliminated.
    virtual void CambiarHostilidadConJugadores(uint32_t uIDJugador, const std::vector<uint32_t>& jugadores,
                                               float fDelta, uint32_t uModo);
    virtual void CambiarHostilidadLista(uint32_t uIDJugador, const std::vector<uint32_t>& jugadores, float fDelta,
                                        uint32_t uModo)
    {
        CambiarHostilidadConJugadores(uIDJugador, jugadores, fDelta, uModo);
    }
    /// Both cells back to a new relation.
    virtual void ReiniciarRelacion(uint32_t uIDJugador, uint32_t uIDOtro);
    virtual void ReiniciarRelacionesJugador(uint32_t uIDJugador);
    virtual void ResetRelacion(uint32_t uIDJugador, uint32_t uIDOtro) { ReiniciarRelacion(uIDJugador, uIDOtro); }
    virtual void ResetRelacionesJugador(uint32_t uIDJugador) { ReiniciarRelacionesJugador(uIDJugador); }

    /// The campaign AI brackets its readings with push(true) and pop; pop on an empty stack does nothing.
    void PushModificadoresHostilidad(bool bModificada) { m_tStackHostilidadModificada.push_back(bModificada); }
    void PopModificadoresHostilidad()
    {
        if (!m_tStackHostilidadModificada.empty())
            m_tStackHostilidadModificada.pop_back();
    }

    bool SetGestorDiplomacia(svcGestorDiplomacia* pDiplomacia)
    {
        m_svcGestorDiplomacia = pDiplomacia;
        m_bDiplomaciaAsignada = true;
        return true;
    }
    svcGestorDiplomacia* GetGestorDiplomacia() const { return m_svcGestorDiplomacia; }
    /// Set by the diplomacy service while it is virtual: no interface messages then.
    void SetVirtual(bool bVirtual) { m_uVirtual = bVirtual ? 1 : 0; }
    bool IsVirtual() const { return m_uVirtual != 0; }
    /// Tells the human player's map controller to refresh, when A is the local human and not virtual.
    void NotificarInterfaz(uint32_t uIDJugador) const;

    /// The war bound: at war hostility never falls below it, otherwise it never rises above it.
    float LimitarHostilidadPorGuerra(uint32_t uIDJugador, uint32_t uIDOtro, float fHostilidad) const;

private:
    TCeldaRelacion* CeldaRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const;
    bool EstadoEs(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uEstado) const;
    bool JugadorEliminadoRel(uint32_t uIDJugador) const;
    bool EsPotenciaRel(uint32_t uIDJugador) const;
    void JugadoresRel(std::vector<uint32_t>& out) const;
    void PropagarHostilidad(uint32_t uModo, uint32_t uIDJugador, uint32_t uIDOtro, float fDelta);
    float CalcularRelacionTercero(uint32_t uIDTercero, uint32_t uIDJugador, uint32_t uIDOtro, float fDelta) const;
    void AplicarCambioHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fDelta, bool bSinFactor);

    SServicios m_RelServicios;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    bool m_bDiplomaciaAsignada = false;
    uint8_t m_uVirtual = 0;
    std::vector<bool> m_tStackHostilidadModificada;
};
