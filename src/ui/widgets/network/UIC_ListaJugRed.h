// CUIC_ListaJugRed: the dialog listing the players of the network session, kept up to date from the
// session's player notifications on channel 0, with a "KILL" button the host may use on a selected player.
#pragma once

#include "net/NetPeer.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUIC_ListBoxText;

class CUIC_ListaJugRed : public CUIC_Dialogo
{
public:
    /// The message the dialog's receiver gets when the list changed: player id, 1 added or 0 removed (0 and
    /// 0 when the list was emptied).
    static constexpr uint32_t MSG_NET_GAME_LISTA_USUARIOS_CHANGED = 122;

    struct sUser
    {
        std::u16string m_Name;
        int32_t m_iClave = 0; ///< the player's id in the session
        uint32_t m_User = 0;  ///< the key of the player's line in the list box
    };

    explicit CUIC_ListaJugRed(CProc* pParent);
    ~CUIC_ListaJugRed() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    uint32_t GetPlayerCount() const { return static_cast<uint32_t>(m_Users.size()); }
    /// Null for an index not below the count.
    const sUser* GetPlayerAt(uint32_t uIndex) const;
    /// The user the "KILL" button last looked up; null when none.
    const sUser* GetKillTarget() const { return m_pKillTarget; }

    /// Channel 0 of the session: players created and gone.
    void OnControlMessages();

private:
    /// Forwards channel 0 to the dialog.
    class CForwarder final : public CNetListener
    {
    public:
        explicit CForwarder(CUIC_ListaJugRed& owner) : m_Owner(owner) {}
        void OnNetMessages(uint8_t uChannel) override
        {
            if (uChannel == 0)
                m_Owner.OnControlMessages();
        }

    private:
        CUIC_ListaJugRed& m_Owner;
    };

    CUIC_ListBoxText* GetList() const;
    void EnableKill(bool bEnable);
    void Announce(uint32_t uPlayer, uint32_t uAdded);
    /// False when the player is listed already.
    bool AddUser(CNetPeer& peer, uint32_t uPlayer);
    void RemoveUser(uint32_t uPlayer);
    void Rebuild();

    std::vector<sUser> m_Users;
    std::unique_ptr<CForwarder> m_pForwarder;
    const sUser* m_pKillTarget = nullptr;
};
