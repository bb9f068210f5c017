// campaignrun's notices: those the players received since they were last looked at, printed as
// "notice T PLAYER TEXT", and turn hooks that look at them as soon as a service's hook has posted them.
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "campaign/turn/driver/ObservadoresTurno.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class CAIGestionControlBaseProc;
class CEstadoJuego;
class CProcTree;
class svcGestorComercial;

/// The notices each player holds, as the texts of their fields, so that the new ones of a turn can be told
/// from those it already had without taking them from the players.
class CAvisosVistos
{
public:
    /// Takes the notices the players hold now; with a turn, prints those that were not there before.
    void Tomar(const CEstadoJuego& estado, const uint32_t* pTurno);
    /// "trade T PLAYER LAND SEA" for every player, once a campaign turn, when the turn's trade is computed; then
    /// "route T PLAYER land|sea ORIGIN DESTINATION active|blocked" for each route that earns or is cut.
    void ImprimirComercio(const svcGestorComercial& comercio, const CEstadoJuego& estado);

private:
    std::map<uint32_t, std::multiset<std::string>> m_Vistos;
    uint32_t m_uComercioImpreso = 0; ///< the last turn whose trade was printed
};

/// Stands in a turn-hook slot for the service that fills it: forwards every hook, then prints the notices
/// it posted. A computer player reads and drops its notices in the step its turn opens, so those posted by
/// the start hooks would otherwise never be seen.
class CObservadorAvisos final : public IObservadorTurnos
{
public:
    /// pTras, when given, is called after each player's start hook of this slot.
    CObservadorAvisos(IObservadorTurnos& servicio, const CEstadoJuego& estado, CAvisosVistos& avisos,
                      const std::function<void()>* pTras = nullptr)
        : m_Servicio(servicio), m_Estado(estado), m_Avisos(avisos), m_pTras(pTras)
    {
    }
    IObservadorTurnos& Servicio() const { return m_Servicio; }

    void OnInicioTurno() override;
    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    void OnFinTurnoJugador(uint32_t uIDJugador) override;
    void OnFinTurno() override;
    void OnPreparaTurnoJugador(uint32_t uIDJugador) override;

private:
    void Tomar();

    IObservadorTurnos& m_Servicio;
    const CEstadoJuego& m_Estado;
    CAvisosVistos& m_Avisos;
    const std::function<void()>* m_pTras;
};

/// Keeps a CObservadorAvisos over the service of every filled turn-hook slot of the turn driver while the run
/// plays turns, so that every notice a hook posts prints before a computer player can take it: the driver
/// appears once the campaign runs, and the services go back into their slots when this ends.
class CVigilanciaAvisos
{
public:
    CVigilanciaAvisos(const CProcTree& arbol, const CEstadoJuego& estado, CAvisosVistos& avisos)
        : m_Arbol(arbol), m_Estado(estado), m_Avisos(avisos)
    {
    }
    ~CVigilanciaAvisos();
    CVigilanciaAvisos(const CVigilanciaAvisos&) = delete;
    CVigilanciaAvisos& operator=(const CVigilanciaAvisos&) = delete;

    /// Puts the stand-ins into the slots of the live driver, when there is one that does not hold them yet.
    void Vigilar();
    /// Called once a player's last start hook has run, before the player acts.
    void SetTrasInicioJugador(std::function<void()> tras) { m_TrasInicioJugador = std::move(tras); }

private:
    const CProcTree& m_Arbol;
    const CEstadoJuego& m_Estado;
    CAvisosVistos& m_Avisos;
    /// The stand-ins put into the current driver, by slot (null for an empty slot).
    std::array<std::unique_ptr<CObservadorAvisos>, kNumObservadoresTurno> m_Observadores;
    CAIGestionControlBaseProc* m_pControl = nullptr;
    std::function<void()> m_TrasInicioJugador;
};
