// CUIC_DlgSelectNavyMultiplayer: the fleet selection of a network battle: the network page's rules over the
// quick battle's fleet page, with its three ship buttons, experience and the naval manoeuvres.
#pragma once

#include "frontend/setup/DlgSelectNavy.h"
#include "frontend/setup/PaginaSeleccionRed.h"

#include <cstdint>

class CUIC_DlgSelectNavyMultiplayer final : public CPaginaSeleccionRed<CUIC_DlgSelectNavy>
{
public:
    explicit CUIC_DlgSelectNavyMultiplayer(CProc* pParent);

    void BuyCorvette(bool& bPassOn) override;
    void BuyFrigate(bool& bPassOn) override;
    void BuyShipOfTheLine(bool& bPassOn) override;
    void ToggleTechnology(bool& bPassOn) override;

private:
    void RequestBuy(uint32_t uClase);
    const SPaginaRed& Pagina() const override;
    bool OwnSide() const override;
    uint32_t OwnPlayer() const override;
    void ShowOwnPlayer(int32_t iCreditos) override;
    void KillPurchaseButtons() override { KillButtons(); }
    void SuspendPurchase(bool bSuspend) override;
    bool ApplyAction(const SNetMessage& msg) override;
    bool ReadFinal(const SNetMessage& msg, seleccion_red::SFinal& out) const override;
    void StoreFinal(seleccion_red::SFinal& final, bool bPropio) override;
    void SendFinal() override;
};
