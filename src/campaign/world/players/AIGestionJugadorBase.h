// CAIGestionJugadorBase: the controller that plays one campaign player's turns, created by the turn driver
// and driven through the turns; CAIGestionJugadorOrdenador plays a computer player through its AI
// president, which it runs once per logic step while its player's turn lasts and is suspended otherwise.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>

class CSBNode;
class IAIGestionControl;
class ICampaignAIPresident;
struct TMensajeDiplomatico;

class CAIGestionJugadorBase : public CProc
{
public:
    /// Finds the turn driver's control interface and has the AI library build the president.
    explicit CAIGestionJugadorBase(CProc* pParent);
    /// For tests: the control interface and the president given.
    CAIGestionJugadorBase(CProc* pParent, IAIGestionControl* pControl,
                          std::unique_ptr<ICampaignAIPresident> pPresident);
    ~CAIGestionJugadorBase() override;

    /// Clears the initialised flag.
    void Stop() override;
    /// The node runs again; with the AI on, the president begins its turn.
    void Resume() override;
    void Suspend() override;

    /// Binds the player once: a second call answers the first's result and changes nothing.
    virtual bool Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente);
    virtual bool EsOrdenador() const = 0;
    /// Resumes; with the AI on, whether the president takes the turn up.
    virtual bool IniciarTurno();
    virtual void FinalizarTurno();
    virtual uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& mensaje) = 0;
    virtual void EnviarAviso(uint32_t uValor) = 0;
    /// The answer to a diplomatic message this player sent or handed on: 0 accept, 1 reject, 5 counter-offer.
    virtual void OnRespuestaMensajeDiplomatico(uint32_t /*uRespuesta*/) {}
    /// Shows a pop-up message of that kind; the human's map controller answers, others show nothing.
    virtual uint32_t NotificarMensajeEmergente(uint32_t /*uTipo*/, uint32_t /*uParam*/) { return 0; }
    /// Plays another player; with the AI on, the president is set up again for it.
    virtual void CambiarJugador(uint32_t uIDJugador, const CSBNode& defsIA);

    /// With the AI off: false, true and true.
    bool PausarMinistro(uint32_t uMinistro, bool bPausa);
    bool MinistroEnPausa(uint32_t uMinistro) const;
    bool ActualizarMinistro(uint32_t uMinistro);

    bool IsInitd() const { return m_bInitd; }
    uint32_t GetIDJugador() const { return m_uIDJugador; }

protected:
    /// The turn driver says the AI is on and a president exists.
    bool ConIA() const;
    IAIGestionControl* m_pControl = nullptr;
    bool m_bInitd = false;
    uint32_t m_uIDJugador = 0;
    std::unique_ptr<ICampaignAIPresident> m_AIPresident;

public:
    /// The player's AI president; null when the AI library built none.
    ICampaignAIPresident* GetPresidente() const { return m_AIPresident.get(); }
};

class CAIGestionJugadorOrdenador final : public CAIGestionJugadorBase
{
public:
    using CAIGestionJugadorBase::CAIGestionJugadorBase;

    /// Runs the president a step while it has work, else ends the player's turn.
    void Update() override;
    /// The base's; then suspended until its player's turn, or stopped on failure.
    bool Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente) override;
    bool EsOrdenador() const override { return true; }
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico& mensaje) override;
    void EnviarAviso(uint32_t uValor) override;
    /// Handed to the president.
    void OnRespuestaMensajeDiplomatico(uint32_t uRespuesta) override;
};

/// Registers the player and controller keys with the object factory.
void RegisterCampaignWorldCreators();
