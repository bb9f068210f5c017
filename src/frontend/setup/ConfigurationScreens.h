// The fleet and army purchase screens the main menu hosts on its pages 'M_CA' and 'M_CE', and the army and
// navy selection dialogs it resets.
#pragma once

#include "frontend/setup/ConfigurarFuerza.h"
#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/DlgSelectNavy.h"

class svcDefBarcos;
class svcDefTropas;
class svcIdxDefsConverter;
class CNetPeer;
struct SNetMessage;

class CUIConfigurarArmada final : public CUIConfigurarFuerza
{
public:
    using TBarco = TSlot;
    using TImagenBarco = TImagen;
    static constexpr uint32_t kMaxBarcos = 6;

    CUIConfigurarArmada();
    void FindServices(const CProcTree& tree) override;
    void Setup(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu);
    void OnMessage(sUIMsg& msg);

private:
    uint32_t DefForButton(uint32_t uFli) const override;
    uint32_t Price(uint32_t uIdx) const override;
    void ShowInfo(uint32_t uIdx) override;
    void SellFromSlot(uint32_t uIdx) override { RemoveUnit(uIdx); }
    void OnLoadingTick() override;
    void Buy();
    void Store();
    void Accept();

    const svcDefBarcos* m_pDefBarcos = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
};

class CUIConfigurarEjercito final : public CUIConfigurarFuerza
{
public:
    using TTropa = TSlot;
    using TImagenTropa = TImagen;
    /// The kinds of the army's messages on channel 1, subtype 5.
    enum : uint32_t
    {
        MSG_FINAL = 0,
        MSG_COMPRA = 1,
        MSG_VENTA = 2,
        MSG_PIDE_COMPRA = 3,
        MSG_PIDE_VENTA = 4,
        MSG_ACEPTA = 5,
        MSG_PIDE_ACEPTA = 6,
    };
    static constexpr uint8_t kSubtipo = 5;
    /// The most battalions a final army from the network may hold.
    static constexpr uint32_t kMaxBatallonesRed = 18;
    /// The Down arrow's key code.
    static constexpr uint32_t kTeclaAbajo = 0x28;

    CUIConfigurarEjercito();
    void FindServices(const CProcTree& tree) override;
    void Setup(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu);
    void OnMessage(sUIMsg& msg);
    void OnNetMessages(uint8_t uChannel) override;

private:
    uint32_t DefForButton(uint32_t uFli) const override;
    uint32_t Price(uint32_t uIdx) const override;
    void ShowInfo(uint32_t uIdx) override;
    void SellFromSlot(uint32_t uIdx) override;
    void Buy();
    void Store();
    void Accept();
    uint8_t OwnSide() const;
    void SendRequest(uint32_t uKind, bool bWithTroop, uint32_t uTroop);
    void OnNetMessage(CNetPeer& peer, const SNetMessage& msg);
    void OnFinalArmy(const CNetPeer& peer, const SNetMessage& msg);

    const svcDefTropas* m_pDefTropas = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
};
