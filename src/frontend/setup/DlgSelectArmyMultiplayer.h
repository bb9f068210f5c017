// CUIC_DlgSelectArmyMultiplayer: the army selection of a network battle: the network page's rules over the
// quick battle's army page, with its troop rows, experience and five technologies.
#pragma once

#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/PaginaSeleccionRed.h"

#include <cstdint>

class CUIC_DlgSelectArmyMultiplayer final : public CPaginaSeleccionRed<CUIC_DlgSelectArmy>
{
public:
    explicit CUIC_DlgSelectArmyMultiplayer(CProc* pParent);

    void ToggleTechnology(uint32_t uSlot, bool& bPassOn) override;
    void BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn) override;

private:
    const SPaginaRed& Pagina() const override;
    bool OwnSide() const override;
    uint32_t OwnPlayer() const override;
    void ShowOwnPlayer(int32_t iCreditos) override;
    void KillPurchaseButtons() override { KillRows(); }
    void SuspendPurchase(bool bSuspend) override;
    bool ApplyAction(const SNetMessage& msg) override;
    bool ReadFinal(const SNetMessage& msg, seleccion_red::SFinal& out) const override;
    void StoreFinal(seleccion_red::SFinal& final, bool bPropio) override;
    void SendFinal() override;
};
