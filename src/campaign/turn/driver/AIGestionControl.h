// IAIGestionControl: the turn driver's control interface, found under its type by the player controllers,
// which end their turns through it, and by the campaign screens.
#pragma once

#include <cstdint>

class CAIGestionJugadorBase;
class CEvaluadorConflictos;
class ICampaignAIPresident;
class StrHandle;

class IAIGestionControl
{
public:
    virtual ~IAIGestionControl() = default;

    virtual bool IsInicializado() const = 0;
    /// The controller of the player; null when none.
    virtual CAIGestionJugadorBase* GetControlador(uint32_t uIDJugador) = 0;
    virtual const CAIGestionJugadorBase* GetControlador(uint32_t uIDJugador) const = 0;
    /// The acting player ends its turn; the turn moves on at the driver's next step.
    virtual void FinTurnoJugador() = 0;
    /// True only while a player's start hooks run.
    virtual bool IsStartTurnOfJugPending() const = 0;
    /// The player's controller shows a pop-up message of that kind.
    virtual uint32_t NotificarMensajeEmergente(uint32_t uIDJugador, uint32_t uTipo, uint32_t uParam) = 0;
    /// Opens the in-game menu over the campaign.
    virtual void AbrirMenuEsc() {}
    /// Every controller ends and the campaign leaves for the main menu.
    virtual void SalirAlMenu() = 0;
    virtual void ReanudarTurnos() = 0;
    virtual CEvaluadorConflictos* GetEvaluadorConflictos() = 0;
    virtual bool IsConIA() const = 0;
    /// The controller of the country's player and the given player's exchange their players.
    virtual void CambiarPaisJugador(uint32_t uIdxDefPais, uint32_t uIDJugador) = 0;
    /// The AI president of the player's controller, human or computer; null when none.
    virtual ICampaignAIPresident* GetPresidente(uint32_t uIDJugador) = 0;
    /// Shows the local human a diplomatic message (title and text as given) with its accept, reject and
    /// counter-offer buttons; the answer goes to the human's controller.
    virtual void ResponderMensajeDiplomatico(const StrHandle& /*hTitulo*/, const StrHandle& /*hTexto*/) {}
    /// False only while the turn driver swaps two players' controls. Stand-in: always ready.
    virtual bool IsListo() const { return true; }
};
