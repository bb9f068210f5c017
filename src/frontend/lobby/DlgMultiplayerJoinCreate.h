// CUIC_DlgMultiplayerJoinCreate: the first page of the multiplayer road. It confirms the player name, searches
// the local network or a typed address for games (again every interval), joins the chosen one or hosts a new
// one; success forwards the button to the menu, whose links pick the next page, and failures open one error box.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

class svcCommonMB;
class svcDatosArranque;

class CUIC_DlgMultiplayerJoinCreate final : public CUIC_Dialogo
{
public:
    static constexpr uint32_t kEnumIntervalDefault = 60000;
    /// The address a manual search accepts, in characters.
    static constexpr size_t kMinAddress = 7;
    static constexpr size_t kMaxAddress = 15;
    /// The error box's buttons: accept only, closing with the box's id.
    static constexpr uint32_t kErrorFlags = 0xC0000001u;

    explicit CUIC_DlgMultiplayerJoinCreate(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    bool IsLAN() const { return m_bLAN; }
    uint32_t GetEnumInterval() const { return m_dwEnumInterval; }
    bool IsEnumPending() const { return m_bEnumPending; }
    bool IsEnumHalted() const { return m_bEnumHalted; }
    bool IsErrorShown() const { return m_bErrorShown; }

private:
    void ResetMembers();
    void SwitchMode(bool bLAN);
    void Search();
    void ShowSearching();
    void ShowError(const char* pszKey);
    void ClearList();
    /// False when the message must not reach the menu.
    bool OnSearchButton();
    bool OnCreateButton();
    bool OnJoinButton();
    void StoreName();
    /// Enables the button when the wish changed since the last call.
    void SetButton(uint32_t uId, bool bEnable, int32_t& iState);
    /// Edit boxes sit in the focus managers; anything else directly in the dialog.
    CUIC* FindControl(uint32_t uId) const;
    static uint32_t NowMs();

    svcDatosArranque* m_pDatosArranque = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
    bool m_bLAN = true;
    uint32_t m_dwLastEnum = 0; ///< 0 while the refresh timer has not started
    uint32_t m_dwEnumInterval = kEnumIntervalDefault;
    bool m_bEnumPending = false;
    bool m_bEnumHalted = false;
    bool m_bErrorShown = false;
    bool m_bNombrePorDefecto = false; ///< the name box showed the untouched default at the last update
    /// -1 unknown, 0 disabled, 1 enabled: the buttons change only when the wish does.
    int32_t m_iJoinState = -1;
    int32_t m_iCreateState = -1;
};
