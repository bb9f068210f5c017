// CUIMainMenu: the screen that carries the whole front end. Its pages are data; the screen acts on the
// pages it knows by id, fills the lobby lists for its proc, shows its message box and hosts the army and
// fleet configuration sub-screens.
#pragma once

#include "frontend/setup/ConfigurationScreens.h"
#include "ui/framework/service/UI.h"

#include <cstdint>
#include <string>

class CUIC_GestorMenus;
class CUIC_MessageBox;
class IGrxText2D;
class svcDatosArranque;
class svcEstadoJuego;
class svcOpcionesJuego;
struct SInfoServidor;

class CUIMainMenu final : public CUI
{
public:
    /// Messages past the named ones: the historical scenario dialog asks the four selection pages to reset.
    static constexpr uint32_t kMsgResetSelectArmy1 = 128;
    static constexpr uint32_t kMsgResetSelectNavy2 = 131;

    explicit CUIMainMenu(CProc* pParent);
    ~CUIMainMenu() override;

    void Update() override;
    void OnResume() override;
    void OnUIMessage(sUIMsg& msg) override;

    void GoToMenu(uint32_t uPage);
    void ResetLobbyPage();
    void AddGameRow(const SInfoServidor& info);
    void UpdateGameRow(int32_t iRow, const SInfoServidor& info);
    void RemoveGameRow(int32_t iRow);
    void AddPlayerRow(const std::string& name, bool bReady, uint32_t uEmpire);
    void SetPlayerReady(int32_t iRow, bool bReady);
    void SetPlayerEmpire(int32_t iRow, uint32_t uEmpire);
    void RemovePlayerRow(int32_t iRow);
    void AddChatLine(const std::string& player, const std::string& text, bool bWithName);
    void AddChatLine(const std::string& text);
    void ShowMenuMessageBox(const StrHandle& hText, const StrHandle& hCaption, uint32_t uKind);
    void GetPlayerSettings(std::string& name, bool& bFlag) const;
    void GetJoinSelection(int32_t& iRow, std::string& password) const;
    void GetCreateSettings(std::string& gameName, std::string& password) const;
    void TakeChatInput(std::string& text);

    CUIC_GestorMenus* GetGestorMenus() const { return m_pGestorMenus; }
    const CUIConfigurarEjercito& GetConfigurarEjercito() const { return m_ConfigurarEjercito; }
    const CUIConfigurarArmada& GetConfigurarArmada() const { return m_ConfigurarArmada; }
    uint32_t GetMenuActual() const { return m_menuActual; }
    int32_t GetGameSelected() const { return m_idxGameSelected; }
    uint32_t GetTipoBox() const { return m_tipoBox; }
    /// The control of the page on show; null when the page or the control is missing.
    CUIC* GetPageControl(uint32_t uId) const;
    /// The text of the line drawn each step, in the language in force; shown from the first step.
    static StrHandle GetBannerText();

private:
    void OnPageJoin(const sUIMsg& msg);
    void OnPageQuickBattle(const sUIMsg& msg);
    void OnPageConfiguration(sUIMsg& msg, bool bArmy);
    void ResetSelectionPage(uint32_t uMsg);
    bool InNetworkSession() const;

    CUIC_GestorMenus* m_pGestorMenus = nullptr;
    uint32_t m_menuActual = 0;
    int32_t m_idxGameSelected = -1;
    uint32_t m_tipoBox = 0;
    CUIC_MessageBox* m_pMsgBox = nullptr;
    CUIConfigurarEjercito m_ConfigurarEjercito;
    CUIConfigurarArmada m_ConfigurarArmada;
    svcOpcionesJuego* m_pOpcionesJuego = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
    bool m_bMirroring = false; ///< a row selection is being copied to the other game columns
    IGrxText2D* m_pBanner = nullptr;
};
