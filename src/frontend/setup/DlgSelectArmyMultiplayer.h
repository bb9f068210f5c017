// CUIC_DlgSelectArmyMultiplayer: the army selection of a network battle. Every purchase action is a request to
// the host and is applied only when the host's echo comes back for the own side; readiness is declared with the
// accept and withdrawn by any change; when everybody is ready the host says so, every player sends his final
// army, and the battle starts once both armies are known.
#pragma once

#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/SeleccionRed.h"
#include "net/NetPeer.h"

#include <cstdint>
#include <vector>

class svcCommonMB;

class CUIC_DlgSelectArmyMultiplayer final : public CUIC_DlgSelectArmy, public CNetListener
{
public:
    explicit CUIC_DlgSelectArmyMultiplayer(CProc* pParent);
    ~CUIC_DlgSelectArmyMultiplayer() override;

    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnNetMessages(uint8_t uChannel) override;

    void UpdateAcceptButton() override;
    void Cancel(bool& bPassOn) override;
    void Accept(bool& bPassOn) override;
    void OnIconRightClick(uint32_t uIdIcono, bool& bPassOn) override;
    void ToggleTechnology(uint32_t uSlot, bool& bPassOn) override;
    void SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn) override;
    void BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn) override;
    void ClearPurchase() override;

    const seleccion_red::SEstado& GetEstado() const { return m_Estado; }

private:
    void ApplyRelay(const SNetMessage& msg);
    void ApplyAction(const SNetMessage& msg);
    void ApplyFinal(const SNetMessage& msg);
    void SendFinal();
    void SuspendInput(bool bChat);
    void ResumeInput();
    void ShowReadyMarkers();
    bool OwnSide() const;
    uint32_t OwnPlayer() const;
    CNetPeer* Peer() const;

    seleccion_red::SEstado m_Estado;
    svcCommonMB* m_pCommonMB = nullptr;
};
