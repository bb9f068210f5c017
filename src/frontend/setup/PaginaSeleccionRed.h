// CPaginaSeleccionRed: what the networked army and fleet selection pages share over their quick-battle
// pages: every purchase action is a request to the host, applied when the host's echo comes back for the own
// side; readiness is declared with the accept and withdrawn by any change; when everybody is ready the host
// says so, every player sends his final force, and the battle starts once both forces are known. A lost
// connection freezes the page with its box once; back leaves the session. The army and fleet pages fill in
// what differs: their controls, their actions and the contents of a final force.
#pragma once

#include "frontend/setup/SeleccionRed.h"
#include "net/NetPeer.h"

#include <cstdint>

class CProc;
class svcCommonMB;

template <class TPagina> class CPaginaSeleccionRed : public TPagina, public CNetListener
{
public:
    explicit CPaginaSeleccionRed(CProc* pParent);
    ~CPaginaSeleccionRed() override;

    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnNetMessages(uint8_t uChannel) override;

    void UpdateAcceptButton() override;
    void Cancel(bool& bPassOn) override;
    void Accept(bool& bPassOn) override;
    void OnIconRightClick(uint32_t uIdIcono, bool& bPassOn) override;
    void SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn) override;
    void ClearPurchase() override;

    const seleccion_red::SEstado& GetEstado() const { return m_Estado; }

protected:
    /// What names the page's controls and messages.
    struct SPaginaRed
    {
        uint32_t uAceptar;               ///< the accept button
        uint32_t uSalir;                 ///< the release the menu hears when the page is left
        const char* pszNombre;           ///< for the log
        seleccion_red::STamanos tamanos; ///< its relays' payload sizes
    };
    virtual const SPaginaRed& Pagina() const = 0;
    /// The own configuration's side (true attacking) and player definition.
    virtual bool OwnSide() const = 0;
    virtual uint32_t OwnPlayer() const = 0;
    /// At activation: the player, his country and the purchase buttons, with the network game's credits.
    virtual void ShowOwnPlayer(int32_t iCreditos) = 0;
    /// At deactivation: the purchase buttons go.
    virtual void KillPurchaseButtons() = 0;
    /// The purchase controls (not the chat) suspended or resumed.
    virtual void SuspendPurchase(bool bSuspend) = 0;
    /// The echo of an action for the own side (buy, clear, remove, experience, technology); true when it was
    /// applied.
    virtual bool ApplyAction(const SNetMessage& msg) = 0;
    /// A final force read and checked whole, its tail included; false when malformed.
    virtual bool ReadFinal(const SNetMessage& msg, seleccion_red::SFinal& out) const = 0;
    /// A final force taken into the own or the opponent's configuration.
    virtual void StoreFinal(seleccion_red::SFinal& final, bool bPropio) = 0;
    /// The request of this player's final force.
    virtual void SendFinal() = 0;

    CNetPeer* Peer() const;

    seleccion_red::SEstado m_Estado;

private:
    void ApplyRelay(const SNetMessage& msg);
    void ApplyEcho(const SNetMessage& msg);
    void ApplyFinal(const SNetMessage& msg);
    void SuspendInput(bool bChat);
    void ShowReadyMarkers();

    svcCommonMB* m_pCommonMB = nullptr;
};
