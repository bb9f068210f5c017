// CAIGestionJugadorHumanoAutomatico: the local human's controller where no campaign map is shown (headless
// runs, the turn driver's own tests): it ends its player's turn at its first step. The game registers the
// map controller of the campaign screens over it.
#pragma once

#include "campaign/turn/driver/JugadorHumanoMapa.h"
#include "campaign/world/players/AIGestionJugadorBase.h"

class CAIGestionJugadorHumanoAutomatico final : public CAIGestionJugadorBase, public IJugadorHumanoMapa
{
public:
    using CAIGestionJugadorBase::CAIGestionJugadorBase;

    /// Ends a started turn at once.
    void Update() override;
    /// The base's; then suspended until its player's turn.
    bool Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente) override;
    bool EsOrdenador() const override { return false; }
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& /*mensaje*/) override { return 0; }
    void EnviarAviso(uint32_t /*uValor*/) override {}

    /// Logged: there is no screen to show it on.
    void MostrarMensaje(const char* pszTitulo, const char* pszTexto) override;
    void MostrarFinJuego(bool bPerdida) override;
};

/// The factory keys of both players' controllers, the human's being the automatic one.
void RegisterCampaignControllerCreators();
/// The local human's key only, back to the automatic controller.
void RegisterHumanoAutomaticoCreator();
