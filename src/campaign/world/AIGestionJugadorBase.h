// CAIGestionJugadorBase: a campaign player's controller, the proc through which a player plays its turns.
// Until the human's map controller and the computer players' AI are built, every controller ends its turn
// at its first step.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

class CSBNode;
class IAIGestionControl;

class CAIGestionJugadorBase : public CProc
{
public:
    /// Finds the turn driver's control interface.
    explicit CAIGestionJugadorBase(CProc* pParent);

    virtual bool Init(uint32_t uIDJugador, const CSBNode& aiDefs, bool bConIA);
    /// Plays for another player from now on.
    virtual bool Reiniciar(uint32_t uIDJugador, const CSBNode& aiDefs);
    /// Resumed for its turn.
    virtual void IniciarTurno();
    /// Suspended until its next turn.
    virtual void FinalizarTurno();
    virtual uint32_t NotificarMensajeEmergente(uint32_t /*uTipo*/, uint32_t /*uParam*/) { return 0; }
    /// Ends a started turn at once.
    void Update() override;

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    bool IsEnTurno() const { return m_bEnTurno; }

protected:
    IAIGestionControl* m_pControl = nullptr;
    uint32_t m_uIDJugador = 0;
    bool m_bConIA = false;
    bool m_bEnTurno = false;
};

/// The factory keys of the players' controllers.
void RegisterCampaignControllerCreators();
