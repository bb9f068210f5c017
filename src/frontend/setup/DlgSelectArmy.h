// CUIC_DlgSelectArmy: the purchase of a quick battle's army within a budget: battalions of the country's
// troop kinds at experience levels 1 to 5, five army technologies, ready-made purchases, and the accept
// that stores the army (the player's page) or launches the battle (the computer's page).
#pragma once

#include "frontend/setup/AutobuyList.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <memory>
#include <vector>

class CIconVisorMatrizObj;
class CUIC_VisorMatrizCtrls;
class IGameMode;
class svcDatosArranque;
class svcDefJugadores;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;
class svcIdxDefsConverter;
class svcLanzadorPartidaRapida;
class svcModeloCombate;

/// One bought battalion.
struct SCompraBatallon
{
    SCompraBatallon();
    ~SCompraBatallon();
    SCompraBatallon(const SCompraBatallon&) = delete;
    SCompraBatallon& operator=(const SCompraBatallon&) = delete;

    uint32_t uIdxDefTropa = 0;
    std::unique_ptr<CIconVisorMatrizObj> pIcono;
    uint32_t uIdIcono = 0;
    int32_t iCoste = 0;     ///< base cost and the levels bought above 1
    int32_t iCosteBase = 0; ///< the definition's price
    uint32_t uNivel = 1;
};

class CUIC_DlgSelectArmy : public CUIC_Dialogo
{
public:
    static constexpr uint32_t kMaxBatallones = 18;
    static constexpr uint32_t kNumTecnologias = 5;
    static constexpr uint32_t kMaskInfanteria = 0x3F;
    static constexpr uint32_t kMaskCaballeria = 0xC00F80;
    static constexpr uint32_t kMaskArtilleria = 0x3F000;

    explicit CUIC_DlgSelectArmy(CProc* pParent);
    ~CUIC_DlgSelectArmy() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    // The operations the networked variant overrides, in this order.
    virtual void UpdateAcceptButton();
    virtual void StoreArmy();
    virtual void Cancel(bool& bPassOn);
    virtual void PassOnly(bool& bPassOn);
    virtual void Accept(bool& bPassOn);
    virtual void OnCloseRequest(bool& bPassOn);
    virtual void OnIconClick(uint32_t uIdIcono, bool& bPassOn);
    virtual void OnIconRightClick(uint32_t uIdIcono, bool& bPassOn);
    virtual void ToggleTechnology(uint32_t uSlot, bool& bPassOn);
    virtual void SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn);
    virtual void BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn);
    virtual void ClearPurchase();

    /// The main menu's reset of the page: no player, no purchase, no technology.
    void Reset();
    void ApplyAutobuy();
    void SelectTroop(uint32_t uIdIcono, bool bRefresh);
    void RemoveTroop(uint32_t uIdIcono);
    /// A troop of the country (0 for none) at a level; a negative cost shows its price.
    void ShowTroopInfo(uint32_t uIdxDefTropa, uint32_t uNivel, int32_t iCoste, bool bShowExperience);
    void ShowTechnologyInfo(uint32_t uSlot);
    void ShowRow(uint32_t uRow);
    void UpdateCredits();

    int32_t GetCreditosRestantes() const { return m_iCreditosRestantes; }
    int32_t GetCreditos() const { return m_iCreditos; }
    bool IsPlayerArmy() const { return m_bPlayerArmy; }
    bool HasTechnology(uint32_t uSlot) const { return uSlot < kNumTecnologias && m_abTecnologias[uSlot]; }
    uint32_t GetTechnologyCost(uint32_t uSlot) const { return uSlot < kNumTecnologias ? m_auCosteTec[uSlot] : 0; }
    uint32_t GetIdxPais() const { return m_uIdxPais; }
    const std::vector<std::unique_ptr<SCompraBatallon>>& GetCompras() const { return m_Compras; }
    const SCompraBatallon* GetSelected() const { return m_pSelected; }
    /// The buttons of a row (0 infantry, 1 cavalry, 2 artillery).
    const std::vector<CUIC_BotonTexto*>& GetRow(uint32_t uRow) const { return m_Filas[uRow % 3]; }

protected:
    /// One troop button's template, keyed by the troop's identifier.
    struct STemplate
    {
        StrHandle hClave;
        CUIC_BotonTexto::sUICBotonTextoInitParams params;
    };

    void ClearState();
    /// The title, the player and his country with its name and rows of buttons, the first row shown.
    void ShowPlayer(uint32_t uIdxJugador);
    void RemoveAllBattalions();
    void BuildRow(uint32_t uRow, uint32_t uMask);
    void KillRows();
    void ClearPanel();
    bool CreateIcon(SCompraBatallon& compra);
    SCompraBatallon* FindCompra(uint32_t uIdIcono) const;
    StrHandle TextureOfCountry() const;

    const svcIdxDefsConverter* m_pConverter = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcDefTropas* m_pDefTropas = nullptr;
    const svcDefTecnologias* m_pDefTecnologias = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    const svcModeloCombate* m_pModelo = nullptr;
    IGameMode* m_pGameMode = nullptr;

    uint32_t m_uIdxJugador = 0;
    uint32_t m_uIdxPais = 0;
    int32_t m_iX = 0;
    int32_t m_iSX = 0;
    int32_t m_iCreditosRestantes = 0;
    uint32_t m_uPorcExperiencia = 10;
    std::array<uint32_t, kNumTecnologias> m_auCosteTec = {1000, 1000, 1000, 1000, 1000};
    std::array<bool, kNumTecnologias> m_abTecnologias = {};
    bool m_bPlayerArmy = true;
    int32_t m_iCreditos = 25000;
    std::vector<STemplate> m_Templates;
    std::array<std::vector<CUIC_BotonTexto*>, 3> m_Filas;
    /// By country index 1..5: England, France, Austria, Russia, Prussia; slot 0 unused.
    std::array<StrHandle, 6> m_FileTexturas;
    std::vector<std::unique_ptr<SCompraBatallon>> m_Compras;
    SCompraBatallon* m_pSelected = nullptr;
    uint32_t m_uIdSelected = 0;
    bool m_bErrorShown = false;
    TAutobuyList m_Autobuy;
};
