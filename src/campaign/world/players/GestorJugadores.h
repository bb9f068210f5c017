// svcGestorJugadores: the campaign's players service. It owns the live players (one CJugador per saved
// player record), finds them for the whole campaign, answers the list questions, turns events into stored
// notices through its notifications converter, keeps three rankings and a score table, and forwards the
// turn hooks to the players. The questions others ask are virtual so that tests and tools can answer them.
#pragma once

#include "campaign/turn/notices/ConvNotificacionesGest.h"
#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CEstadoJuego;
class CEvaluadorReglas;
class CJugador;
class CKeyedPoolList;
class CProc;
class svcDefJugadores;
struct SPictureParams;
struct sNotificacion;
struct sRiquezas;

class svcGestorJugadores : public IObservadorTurnos
{
public:
    /// The three rankings (key to player, ascending keys, equal keys in insertion order) and the score
    /// table (score, player) sorted ascending.
    struct TRankingJugadores
    {
        std::multimap<uint32_t, uint32_t> banderas;
        std::multimap<uint32_t, uint32_t> valorMilitar;
        std::multimap<uint32_t, uint32_t> riqueza;
        std::vector<std::pair<uint32_t, uint32_t>> puntuaciones;
    };

    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const CEvaluadorReglas* pEvaluadorReglas = nullptr;
    };

    /// Finds its services from the proc being built (none without a process tree).
    svcGestorJugadores();
    explicit svcGestorJugadores(const SServicios& servicios);
    svcGestorJugadores(const svcGestorJugadores&) = delete;
    svcGestorJugadores& operator=(const svcGestorJugadores&) = delete;
    ~svcGestorJugadores() override;

    // Life cycle.

    /// Creates the players under the parent and loads the converter; on a failure of either nothing stays.
    bool Init(CProc* pParent, const StrHandle& hFicheroNotificaciones);
    /// One player proc per saved player, in the state's order; stops at the first failure.
    bool CrearJugadores();
    /// Kills every player proc and empties the list.
    void DestruirJugadores();
    void Terminar();
    bool IsInitd() const { return m_bInitd; }

    // Lookups.

    virtual const CJugador* GetJugador(uint32_t uIDJugador) const;
    /// The player's object, to act on; null when none.
    CJugador* GetJugadorMutable(uint32_t uIDJugador) const { return FindJugador(uIDJugador); }
    CJugador* GetJugadorPorIdxDef(uint32_t uIdxDef) const;
    virtual uint32_t GetIDJugadorPorIdxDef(uint32_t uIdxDef) const;
    virtual uint32_t GetIDJugadorPorDef(const StrHandle& hDef) const;
    virtual uint32_t GetIDJugadorLocalHumano() const;
    virtual bool IsLocalHumano(uint32_t uIDJugador) const;
    uint32_t GetIDPaisInicial(uint32_t uIDJugador) const;
    virtual void GetIDsJugadores(std::vector<uint32_t>& out) const;
    virtual void GetIDsJugadoresActivos(std::vector<uint32_t>& out) const;
    void GetSetJugadoresActivos(CKeyedPoolList& out) const;
    void AddJugadoresActivos(CKeyedPoolList& out) const;
    void GetIDsJugadoresEliminados(CKeyedPoolList& out) const;
    virtual uint32_t CuentaJugadoresActivos(const CKeyedPoolList& jugadores) const;
    uint32_t CuentaJugadoresAmbitoConNivel(uint32_t uIDJugador, const StrHandle& hNivel) const;
    uint32_t CuentaJugadoresAmbitoConHistorial(uint32_t uIDJugador, uint32_t uIndice) const;
    virtual bool HasProvinciaEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const;
    virtual bool IsPaisEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const;
    size_t GetNumJugadores() const { return m_Jugadores.size(); }
    CJugador* GetJugadorAt(size_t uIndex) const { return uIndex < m_Jugadores.size() ? m_Jugadores[uIndex] : nullptr; }

    // Forwarders to the player of that identifier.

    virtual bool IsJugadorEliminado(uint32_t uIDJugador) const;
    bool CheckPaisInicialJugador(uint32_t uIDJugador) const;
    const StrHandle* GetNombreJugador(uint32_t uIDJugador) const;
    uint32_t GetIdxIDDefJugador(uint32_t uIDJugador) const;
    uint32_t GetIdxIDDefPaisJugador(uint32_t uIDJugador) const;
    uint32_t GetIDHerederoElegidoJugador(uint32_t uIDJugador) const;
    void GetTecnologiasHabilitadasJugador(uint32_t uIDJugador, CKeyedPoolList& out) const;
    void GetPaisesControladosJugador(uint32_t uIDJugador, CKeyedPoolList& out) const;
    void GetPaisesEnEstadoJugador(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& out) const;
    bool HasProvinciaJugador(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    virtual void GetAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const;
    virtual void GetProvinciasEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const;
    void GetJugadoresEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const;
    void GetBarcosHabilitadosJugador(uint32_t uIDJugador, uint32_t uIDProvincia, CKeyedPoolList& out,
                                     bool bMilitares) const;
    void AddIngresoJugador(uint32_t uIDJugador, const sRiquezas& cantidad, uint32_t uTipo);
    void BorrarMensajesJugador(uint32_t uIDJugador, int32_t tipo, const std::vector<uint32_t>& params);
    bool SacarMensajeJugador(uint32_t uIDJugador, sNotificacion& out);

    // Notices.

    /// Composes the notice of the code through the converter and stores it for the destination.
    void AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                         const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                         const std::vector<StrHandle>& hStrParams, const StrHandle& hFormato);
    /// Stores the notice as given: no numbers, no converter.
    void AddNotificacionDirecta(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                                const StrHandle& hText, int32_t tipo, int32_t tipoMsgBox,
                                const std::vector<StrHandle>& hStrParams, const SPictureParams* pIconParams);
    CConvNotificacionesGest& GetConvNotificaciones() { return m_ConvNotificaciones; }

    // Rankings: places counted from the top (1 the best), 0 when absent.

    void ActualizarRanking();
    virtual uint32_t GetPosicionBanderas(uint32_t uIDJugador) const;
    virtual uint32_t GetPosicionValorMilitar(uint32_t uIDJugador) const;
    virtual uint32_t GetPosicionRiqueza(uint32_t uIDJugador) const;
    virtual uint32_t GetPosicionPuntuacion(uint32_t uIDJugador) const;
    const TRankingJugadores& GetRanking() const
    {
        AsegurarRanking();
        return m_Ranking;
    }

    // Turn hooks.

    /// The rankings, then the score table.
    void OnInicioTurno() override;
    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    void OnFinTurnoJugador(uint32_t uIDJugador) override;
    /// Every player's turn figures cleared, eliminated ones too.
    void OnFinTurno() override;
    void OnPreparaTurnoJugador(uint32_t uIDJugador) override;

    // Reach, by the rules' kinds 0..3; a player ID of nobody reaches nothing.

    /// The country is among those the player reaches for that kind.
    virtual bool IsPaisEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const;
    /// The province is in the player's province reach of that kind.
    virtual bool IsProvinciaEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const;
    /// How many of the listed players pass CJugador::CheckPaisInicial; IDs of nobody do not.
    virtual uint32_t CountCheckPaisInicial(const CKeyedPoolList& jugadores) const;

private:
    void ActualizarPuntuaciones();
    /// A game entered from a save resumes inside a turn whose start computed no ranking: the first
    /// question computes the rankings and the score table from the campaign as it stands.
    void AsegurarRanking() const;
    CJugador* FindJugador(uint32_t uIDJugador) const;
    /// A player whose hook may run: the campaign has started and the player is still in play.
    CJugador* JugadorEnJuego(uint32_t uIDJugador) const;

    SServicios m_Servicios;
    bool m_bInitd = false;
    std::vector<CJugador*> m_Jugadores;
    CConvNotificacionesGest m_ConvNotificaciones;
    CProc* m_pParent = nullptr;
    TRankingJugadores m_Ranking;
    bool m_bRankingCalculado = false;

public:
    // As the rule applier tells and asks them.

    /// A notice of that kind and NG_ code with its numbers and texts, through the converter.
    virtual void AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t iTipo,
                                 const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                 const std::vector<StrHandle>& hTextos);
    /// Adds the IDs of the players that are not eliminated, in the service's order.
    virtual void GetIDsJugadoresVivos(std::vector<uint32_t>& out) const;
};
