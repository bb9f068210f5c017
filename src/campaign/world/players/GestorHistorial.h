// svcGestorHistorial: the campaign's history. It opens one entry per campaign turn, records the players'
// balances at its end, turns the other services' calls into event records filtered by a mask of kinds,
// keeps the battles, and answers questions about the recorded turns. The records are the campaign state's.
#pragma once

#include "campaign/state/records/HistoryRecords.h"
#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class svcGestorJugadores;
struct THistorialTurn;

class svcGestorHistorial final : public IObservadorTurnos
{
public:
    /// Every kind but the moves of armies and fleets.
    static constexpr uint32_t kFlagsAccionesDefecto = 0x3FFFCF;

    /// Looks up the campaign state and attaches itself under its type on the proc being built.
    svcGestorHistorial();
    explicit svcGestorHistorial(CEstadoJuego* pEstado);
    svcGestorHistorial(const svcGestorHistorial&) = delete;
    svcGestorHistorial& operator=(const svcGestorHistorial&) = delete;

    bool Init(const svcGestorJugadores* pJugadores);
    void Release();
    bool IsInitd() const { return m_bInitd; }
    uint32_t GetFlagsAccionesSave() const { return m_uFlagsAccionesSave; }

    /// A new entry for the current turn.
    void OnInicioTurno() override;
    /// The balance of every player not eliminated.
    void OnFinTurno() override;

    // Recording; calls made before the first entry are dropped.

    void RegistrarBatallonCreado(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef);
    void RegistrarBarcoCreado(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef);
    void RegistrarEdificioCreado(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef);
    void RegistrarEdificioMejorado(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxNuevo,
                                   uint32_t uIdxAnterior);
    /// Kind 0 an army, 1 a fleet; any other kind tests the fleet's bit and leaves the kind unset.
    void RegistrarAgrupacionMovida(uint32_t uTipo, uint32_t uIDJugador, uint32_t uIDProvSrc, uint32_t uIDProvDest);
    void RegistrarMandoAscendido(uint32_t uIDJugador, uint32_t uIDBatallon, uint32_t uIdxRango);
    void RegistrarCambioGobierno(uint32_t uIDJugador, const StrHandle& hNombre);
    void RegistrarEstadoDiplomatico(uint32_t uIDJugador, uint32_t uIDOtro, int32_t estado);
    void RegistrarInvasionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia);
    void RegistrarLiberacionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia);
    void RegistrarAsimilacionMilitar(uint32_t uIDJugador, uint32_t uIDPais);
    void RegistrarAsimilacionPacifica(uint32_t uIDJugador, uint32_t uIDPais);
    void RegistrarTecnologiaDescubierta(uint32_t uIDJugador, uint32_t uIdxTecnologia);
    /// Whatever the mask.
    void RegistrarBatalla(const THistBatalla& batalla);

    // Queries. Turns are counted from 1; a turn beyond the last recorded reads the newest.

    /// The first battle of the current turn's entry with the player on either side; an empty record
    /// (result 0) when none.
    THistBatalla GetBatallaTurnoActual(uint32_t uIDJugador) const;
    sRiquezas GetIngresosUltimosTurnos(uint32_t uIDJugador, uint32_t uTurnos) const;
    sRiquezas GetConsumosUltimosTurnos(uint32_t uIDJugador, uint32_t uTurnos) const;
    /// Player 0: every player.
    void GetBalances(uint32_t uTurno, uint32_t uIDJugador, std::vector<THistBalance>& out) const;
    void GetEventos(uint32_t uTurno, uint32_t uIDJugador, uint32_t uMascara, std::vector<THistEventos>& out) const;
    void GetBatallas(uint32_t uTurno, uint32_t uIDJugador, std::vector<THistBatalla>& out) const;
    bool HayBatallasEnTurno(uint32_t uIDJugador) const;
    /// The latest turn before the current one in which the player assimilated the country; the current
    /// turn when none.
    uint32_t GetTurnoUltimaAsimilacion(uint32_t uIDJugador, uint32_t uIDPais) const;

private:
    /// A fresh event of the kind when its bit is in the mask; null otherwise.
    bool Filtra(int32_t tipo) const { return (m_uFlagsAccionesSave & static_cast<uint32_t>(tipo)) != 0; }
    void Registra(const THistEventos& evento);
    const THistorialTurn* Turno(uint32_t uTurno) const;
    uint32_t TurnoActual() const;
    sRiquezas Suma(uint32_t uIDJugador, uint32_t uTurnos, bool bIngresos) const;

    CEstadoJuego* m_pEstado = nullptr;
    const svcGestorJugadores* m_svcGestorJugadores = nullptr;
    bool m_bInitd = false;
    uint32_t m_uFlagsAccionesSave = 0;
};
