// CUIC_DlgSelectNavyMultiplayer: the fleet selection of a network battle, as the networked army selection:
// every action is a request applied on the host's echo for the own side, readiness with the accept, the
// final fleets after the host's word, the battle once both fleets are known.
#pragma once

#include "frontend/setup/DlgSelectNavy.h"
#include "frontend/setup/SeleccionRed.h"
#include "net/NetPeer.h"

#include <cstdint>

class svcCommonMB;

class CUIC_DlgSelectNavyMultiplayer final : public CUIC_DlgSelectNavy, public CNetListener
{
public:
    explicit CUIC_DlgSelectNavyMultiplayer(CProc* pParent);
    ~CUIC_DlgSelectNavyMultiplayer() override;

    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnNetMessages(uint8_t uChannel) override;

    void UpdateAcceptButton() override;
    void Cancel(bool& bPassOn) override;
    void Accept(bool& bPassOn) override;
    void BuyCorvette(bool& bPassOn) override;
    void BuyFrigate(bool& bPassOn) override;
    void BuyShipOfTheLine(bool& bPassOn) override;
    void OnIconRightClick(uint32_t uIdIcono, bool& bPassOn) override;
    void ToggleTechnology(bool& bPassOn) override;
    void SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn) override;
    void ClearPurchase() override;

    const seleccion_red::SEstado& GetEstado() const { return m_Estado; }

private:
    void RequestBuy(uint32_t uClase);
    void ApplyRelay(const SNetMessage& msg);
    void ApplyAction(const SNetMessage& msg);
    void ApplyFinal(const SNetMessage& msg);
    void SendFinal();
    void SuspendInput(bool bChat);
    void ResumeInput();
    bool OwnSide() const;
    uint32_t OwnPlayer() const;
    CNetPeer* Peer() const;

    seleccion_red::SEstado m_Estado;
    svcCommonMB* m_pCommonMB = nullptr;
};
