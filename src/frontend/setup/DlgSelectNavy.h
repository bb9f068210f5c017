// CUIC_DlgSelectNavy: the purchase of a quick naval battle's fleet within a budget: corvettes, frigates and
// ships of the line of the country at experience levels 1 to 5, and the naval manoeuvres technology.
#pragma once

#include "frontend/setup/AutobuyList.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <memory>
#include <vector>

class CIconVisorMatrizObj;
class IGameMode;
class svcDatosArranque;
class svcDefBarcos;
class svcDefJugadores;
class svcDefPaises;
class svcDefTecnologias;
class svcIdxDefsConverter;
class svcLanzadorPartidaRapida;
struct sDefBarco;

/// One bought ship.
struct SCompraBarco
{
    SCompraBarco();
    ~SCompraBarco();
    SCompraBarco(const SCompraBarco&) = delete;
    SCompraBarco& operator=(const SCompraBarco&) = delete;

    uint32_t uClase = 0; ///< 0 corvette, 1 frigate, 2 ship of the line: the reverse of the definitions' kind
    uint32_t uIdxDefBarco = 0;
    std::unique_ptr<CIconVisorMatrizObj> pIcono;
    int32_t iCoste = 0;
    uint32_t uIdIcono = 0;
    int32_t iCosteBase = 0;
    uint32_t uNivel = 1;
};

class CUIC_DlgSelectNavy : public CUIC_Dialogo
{
public:
    static constexpr uint32_t kMaxBarcos = 6;
    static constexpr uint32_t kIdxTecnologia = 33;

    explicit CUIC_DlgSelectNavy(CProc* pParent);
    ~CUIC_DlgSelectNavy() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    // The operations the networked variant overrides, in this order.
    virtual void UpdateAcceptButton();
    virtual void StoreNavy();
    virtual void Cancel(bool& bPassOn);
    virtual void PassOnly(bool& bPassOn);
    virtual void Accept(bool& bPassOn);
    virtual void OnCloseRequest(bool& bPassOn);
    virtual void BuyCorvette(bool& bPassOn);
    virtual void BuyFrigate(bool& bPassOn);
    virtual void BuyShipOfTheLine(bool& bPassOn);
    virtual void OnIconRightClick(uint32_t uIdIcono, bool& bPassOn);
    virtual void ToggleTechnology(bool& bPassOn);
    virtual void SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn);
    virtual void ClearPurchase();

    void Reset();
    void ApplyAutobuy();
    void SelectShip(uint32_t uIdIcono, bool bRefresh);
    void RemoveShip(uint32_t uIdIcono);
    /// A negative cost shows the definition's price.
    void ShowShipInfo(const sDefBarco* pDef, int32_t iCoste, bool bShowExperience, uint32_t uNivel);
    void ShowTechnologyInfo();
    void UpdateCredits();

    int32_t GetCreditosRestantes() const { return m_iCreditosRestantes; }
    bool HasTechnology() const { return m_bTecnologia; }
    uint32_t GetIdxPais() const { return m_uIdxPais; }
    const std::vector<std::unique_ptr<SCompraBarco>>& GetCompras() const { return m_Compras; }
    const SCompraBarco* GetSelected() const { return m_pSelected; }
    /// The texture pair chosen for the country at the last activation: 0 Austria .. 4 France.
    uint32_t GetTexturePair() const { return m_uTexturePair; }

protected:
    void ClearState();
    /// The title, the player and his country with its name, credits, ship buttons and an empty panel.
    void ShowPlayer(uint32_t uIdxJugador);
    void RemoveAllShips();
    void BuyClass(uint32_t uClase);
    void CreateButtons();
    void KillButtons();
    void ClearPanel();
    const sDefBarco* ClassDef(uint32_t uClase) const;
    SCompraBarco* FindCompra(uint32_t uIdIcono) const;

    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcIdxDefsConverter* m_pConverter = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    const svcDefTecnologias* m_pDefTecnologias = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    IGameMode* m_pGameMode = nullptr;

    int32_t m_iCreditosRestantes = 0;
    uint32_t m_uIdxJugador = 0;
    uint32_t m_uIdxPais = 0;
    bool m_bPlayerArmy = true;
    bool m_bTecnologia = false;
    uint32_t m_uCosteTecnologia = 1000;
    uint32_t m_uPorcExperiencia = 25;
    int32_t m_iCreditos = 25000;
    std::vector<std::unique_ptr<SCompraBarco>> m_Compras;
    SCompraBarco* m_pSelected = nullptr;
    uint32_t m_uIdSelected = 0;
    /// Normal and selected icon of each class: corvette, frigate, ship of the line.
    std::array<CUIC_Bitmap::sUICBitmapInitParams, 6> m_Iconos;
    std::array<CUIC_BotonTexto::sUICBotonTextoInitParams, 3> m_BotonParams;
    std::array<CUIC_BotonTexto*, 3> m_Botones = {};
    /// FILE_BOTONES_ then FILE_BITMAPS_ of Austria, Russia, Prussia, Britain, France.
    std::array<StrHandle, 10> m_Texturas;
    uint32_t m_uTexturePair = 0;
    bool m_bErrorShown = false;
    TAutobuyList m_Autobuy;
};
