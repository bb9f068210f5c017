// CLobbyPage: what the lobby's set-up pages after the configuration share: a listener on the session's
// control channel and the lobby channel, the chat, the battlefield picture's folder and look, the error box
// of a lost connection shown once, the host's start button, and leaving the game.
#pragma once

#include "core/strings/StrHandle.h"
#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>

class svcCommonMB;

class CLobbyPage : public CUIC_Dialogo
{
public:
    explicit CLobbyPage(CProc* pParent);

    /// The base start, the page's state reset, then "RUTA" (the pictures' folder) and the required "IMG" block.
    bool Start(const CSBNode& params) override;
    void Stop() override;

protected:
    /// The page's own state as on activation.
    virtual void ResetState() = 0;
    /// The page's messages of channel 0 and 1, while it listens.
    virtual void OnNetMessages(uint8_t uChannel) = 0;

    /// Listening, the chat and the picture follow the page's activity.
    void SetLobbyActive(bool bActive);
    void StopListening();
    /// The picture becomes a bitmap child 'MMAP' at its own position; false when it cannot be made.
    bool MakePicture(const CUIC_Bitmap::sUICBitmapInitParams& params);
    void KillPicture();
    /// Without a session the error box opens, once until its close clears the flag.
    void CheckConnection();
    /// The start button shows the state, changed only when it differs from the last one set.
    void ShowStartable(uint32_t uButton, bool bPuede);
    /// Closes the session; a lobby-launched program quits, otherwise the page passes on a release of the
    /// button, which the menu manager follows.
    void Leave(uint32_t uButton);
    CNetPeer* Peer() const;

    CNetPeer* ListenerPeer() const { return m_Listener.GetPeer(); }
    const StrHandle& GetRuta() const { return m_hRuta; }
    const CUIC_Bitmap::sUICBitmapInitParams& GetImg() const { return m_Img; }
    CUIC_Bitmap* m_pMapa = nullptr;
    uint8_t m_bMensajeError = 0;
    int8_t m_iEmpezar = -1; ///< the start button's state as last set; -1 before
    svcCommonMB* m_pCommonMB = nullptr;

private:
    class CListener final : public CNetListener
    {
    public:
        explicit CListener(CLobbyPage& page) : m_Page(page) {}
        void OnNetMessages(uint8_t uChannel) override { m_Page.OnNetMessages(uChannel); }

    private:
        CLobbyPage& m_Page;
    };

    CListener m_Listener{*this};
    StrHandle m_hRuta;
    CUIC_Bitmap::sUICBitmapInitParams m_Img;
};
