// CUIC_DlgMultiplayerSelectBando: the lobby page of a custom network battle on which the players take the
// attacking or the defending side, each side chooses its nation and every player declares readiness. Requests
// go to the host, which announces each to every player; the page applies announcements from the host only.
#pragma once

#include "frontend/lobby/BandosRed.h"
#include "frontend/lobby/LobbyDropLog.h"
#include "frontend/lobby/LobbyPage.h"

class CNetPeer;
class svcDatosArranque;
class svcDefProvincias;
class svcIdxDefsConverter;

class CUIC_DlgMultiplayerSelectBando final : public CLobbyPage
{
public:
    /// Channel-1 subtypes of the page.
    enum ESubtipo : uint8_t
    {
        SUB_INICIO = 3,
        SUB_UNIDO = 6,
        SUB_NACION = 7,
        SUB_LISTO = 8,
        SUB_PIDE_BANDO = 9,
        SUB_PIDE_NACION = 10,
        SUB_PIDE_LISTO = 11,
    };

    explicit CUIC_DlgMultiplayerSelectBando(CProc* pParent);
    ~CUIC_DlgMultiplayerSelectBando() override;

    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const CBandosRed& GetBandos() const { return m_Bandos; }
    uint8_t GetBandoLocal() const { return m_bBandoLocal; }
    bool IsInicioRecibido() const { return m_bInicioRecibido != 0; }
    /// The texture the battlefield picture was made with; empty before.
    const std::string& GetTexturaMapa() const { return m_sTexturaMapa; }

private:
    void ResetState() override;
    void OnNetMessages(uint8_t uChannel) override;
    /// The host answers a request with the announcement of the sender's id and the request's payload.
    void Relay(CNetPeer& peer, const SNetMessage& msg);
    void Apply(CNetPeer& peer, const SNetMessage& msg);
    void Request(uint8_t uSubtipo, bool bConNacion, uint32_t uNacion);
    void WriteStart();
    void ShowLists(const CNetPeer& peer);
    void ShowSlots();
    void ShowNations();
    void ShowSettings(CNetPeer* pPeer);
    void MakePicture();
    void SetNationButtonsLive(bool bLive);

    CBandosRed m_Bandos;
    uint8_t m_bBandoLocal = 0;
    uint8_t m_bInicioRecibido = 0;
    uint8_t m_bEscuchando = 1;
    CLobbyDropLog m_FueraDeOrden{"the side page"};
    std::string m_sTexturaMapa;
    svcDatosArranque* m_pDatosArranque = nullptr;
    svcDefProvincias* m_pDefProvincias = nullptr;
    svcIdxDefsConverter* m_pConverter = nullptr;
};
