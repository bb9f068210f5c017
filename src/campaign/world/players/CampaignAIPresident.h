// ICampaignAIPresident: what a computer player's controller asks of its AI president, which the campaign AI
// library builds through the plug-ins (SCampaignAIHooks) so that the campaign knows nothing of it.
#pragma once

#include <cstdint>

class CSBNode;
struct TMensajeDiplomatico;

class ICampaignAIPresident
{
public:
    virtual ~ICampaignAIPresident() = default;

    /// Prepares the president for the player with the AI definitions; false on failure.
    virtual bool Init(uint32_t uIDJugador, const CSBNode& defs) = 0;
    /// Drops an initialised president's state before it is initialised again.
    virtual void Release() = 0;
    virtual bool IsInitialised() const = 0;
    /// The president's turn starts: reports reset, turn state 1.
    virtual void BeginTurn() = 0;
    /// Initialised, player in play and its own turn behind the campaign's: it takes the turn up.
    virtual bool StartTurnDecisions() = 0;
    /// The player is in play and the president's own turn is behind the campaign's.
    virtual bool HasTurnPending() const = 0;
    /// One step of the turn; true while work remains.
    virtual bool UpdateTurn() = 0;
    /// The diplomatic minister's answer to a message.
    virtual uint32_t EvaluarMensajeDiplomatico(const TMensajeDiplomatico& mensaje) = 0;
    /// The diplomatic minister's fair price of a proposal made to its player (ValorarMensaje), and the money
    /// value of what the proposal offers or asks (ValorDineroMensaje); 0 without a minister.
    virtual int32_t ValorarMensaje(const TMensajeDiplomatico& /*mensaje*/, bool /*bFlag*/) const { return 0; }
    virtual int32_t ValorDineroMensaje(const TMensajeDiplomatico& /*mensaje*/) const { return 0; }
    /// The answer to the diplomatic message the player last sent: 0 accept, 1 reject, 5 counter-offer.
    virtual void SetRespuestaMensajeDiplomatico(uint32_t /*uRespuesta*/) {}
    /// Lets the player's actions run again once the human has answered the message they were waiting on.
    virtual void ReanudarAcciones() {}
    /// Stores the value and raises the pending flag.
    virtual void SetAvisoPendiente(uint32_t uValor) = 0;
    virtual void SetMinisterPause(uint32_t uMinistro, bool bPausa) = 0;
    virtual bool IsMinisterPaused(uint32_t uMinistro) const = 0;
    /// The minister recomputes its report.
    virtual bool UpdateMinisterReport(uint32_t uMinistro) = 0;
};
