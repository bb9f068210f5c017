// CAIGestionJugadorHumanoMapa: the human player's controller. Until the map controller that lets the player
// act on the campaign map is built, it ends its player's turn at its first step, which is what a headless
// campaign run needs.
#pragma once

#include "campaign/world/AIGestionJugadorBase.h"

class CAIGestionJugadorHumanoMapa final : public CAIGestionJugadorBase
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

    /// A message box of the map screen, by localised keys; nothing is shown until the map screen is built.
    virtual void MostrarMensaje(const char* pszTitulo, const char* pszTexto);
    /// The end-of-campaign window, as a defeat or a victory; likewise.
    virtual void MostrarFinJuego(bool bPerdida);
};

/// The factory keys of both players' controllers.
void RegisterCampaignControllerCreators();
