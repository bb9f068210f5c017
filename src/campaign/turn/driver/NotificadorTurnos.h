// svcNotificadorTurnos: delayed messages. A service arms a record naming a receiver; at each turn start of
// the record's player the notifier counts, and once the count is reached it sends the receiver the
// record's parameters, once, a set number of times or for ever. The records are the campaign state's, so
// they travel with a saved game.
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CEstadoJuego;
struct TNoticiaTurnos;

class svcNotificadorTurnos final : public IObservadorTurnos
{
public:
    /// The sender name of every message it sends.
    static constexpr const char* kNombre = "svcNotificadorTurnos";

    /// Looks up the campaign state and attaches itself under its type on the proc being built.
    svcNotificadorTurnos();
    /// Over a state of the caller's, attached nowhere.
    explicit svcNotificadorTurnos(CEstadoJuego* pEstado);
    ~svcNotificadorTurnos() override;
    svcNotificadorTurnos(const svcNotificadorTurnos&) = delete;
    svcNotificadorTurnos& operator=(const svcNotificadorTurnos&) = delete;

    bool Init();
    void Release();
    bool IsInitd() const { return m_bInitd; }

    /// Arms the record for the receiver of that name, counters at 0. Armed while a turn-start pass runs
    /// (or deferred), it joins the list after the pass, so that pass does not count it.
    void AddObservador(const StrHandle& hObservador, std::unique_ptr<TNoticiaTurnos> pNoticia, bool bDiferir);
    /// The first record of the player with those first and third parameters; the caller may change it.
    TNoticiaTurnos* BuscarNoticia(uint32_t uIDJugador, uint32_t uParam1, uint32_t uParam3) const;

    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    /// Records sent their last time leave the list.
    void OnFinTurno() override;

private:
    struct TAddObserverInfoPendiente
    {
        StrHandle hObservador;
        std::unique_ptr<TNoticiaTurnos> pNoticia;
    };

    void Armar(const StrHandle& hObservador, std::unique_ptr<TNoticiaTurnos> pNoticia);
    /// The rest of a turn-start pass from the first record that fell due, which is counted already.
    void EnviarDesde(uint32_t uIDJugador, size_t uPrimero);
    /// Sends the record's message; the record may be gone afterwards.
    void Enviar(const TNoticiaTurnos& noticia);
    /// One more sending; the last makes the record inactive.
    void ContarEnvio(TNoticiaTurnos& noticia);
    void ProcesarPendientes();

    CEstadoJuego* m_pEstado = nullptr;
    bool m_bInitd = false;
    std::vector<TAddObserverInfoPendiente> m_vecObserverPending;
    bool m_bOnStartTurn = false;
};
