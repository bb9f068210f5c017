// CUIC_DlgMultiConfig: the lobby page on which the host of a network game sets the credits of both sides, the
// battle time, the victory condition and the battlefield province, while every other player's copy of the page
// follows the host's settings read-only and goes on when the host does. The host's page has the key "SERVER".
#pragma once

#include "frontend/lobby/ListaProvincias.h"
#include "frontend/lobby/LobbyDropLog.h"
#include "net/NetPeer.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <memory>
#include <vector>

class svcDatosArranque;
class svcDefPaises;
class svcDefProvincias;

class CUIC_DlgMultiConfig final : public CUIC_Dialogo
{
public:
    enum ESubtipo : uint8_t
    {
        SUB_AJUSTES = 2,
        SUB_SEGUIR = 3,
    };
    static constexpr uint32_t kTamAjustes = 28;
    /// A held value button first repeats this long after it went down, then every kPasoRepeticion.
    static constexpr uint32_t kRetardoRepeticion = 750;
    static constexpr uint32_t kPasoRepeticion = 100;

    using sPaisProv = ::sPaisProv;

    explicit CUIC_DlgMultiConfig(CProc* pParent);
    ~CUIC_DlgMultiConfig() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override {}
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    bool IsServer() const { return m_bSoyServer; }
    const sPaisProv& GetPaisProvSel() const { return m_PaisProvSel; }
    const std::vector<sPaisProv>& GetClavesProv() const { return m_ClavesProv; }
    bool IsAvanzarASiguiente() const { return m_bAvanzarASiguiente; }

private:
    /// The page's listener, alive while the page is active.
    class CMultiConfigNetListener final : public CNetListener
    {
    public:
        explicit CMultiConfigNetListener(CUIC_DlgMultiConfig& page) : m_Page(page) {}
        void OnNetMessages(uint8_t uChannel) override { m_Page.OnNetMessages(uChannel); }

    private:
        CUIC_DlgMultiConfig& m_Page;
    };

    void OnNetMessages(uint8_t uChannel);
    /// A player's page takes the host's seven words; false (and nothing changed) when one is out of range or
    /// the province is no listed land province.
    bool ApplySettings(const SNetMessage& msg);
    void ShowSettings();
    void SendSettings();
    void SelectProvince(uint32_t uPais, uint32_t uProv);
    void UpdateSelection();
    void ContinueRule();
    /// A value button's step; false for any other id.
    bool Step(uint32_t uId);
    /// The page handles a release of one of its buttons as if it had been clicked.
    void Release(uint32_t uId);
    void StopListener();
    CNetPeer* Peer() const;

    uint32_t m_Ubic = 0;
    std::vector<sPaisProv> m_ClavesProv;
    sPaisProv m_PaisProvSel;
    uint32_t m_idButt = 0;
    uint32_t m_dwLastTime = 0;
    bool m_bInternMsg = false;
    bool m_bSoyServer = false;
    bool m_bAvanzarASiguiente = false;
    bool m_bSalirDePantalla = false;
    std::unique_ptr<CMultiConfigNetListener> m_pListener;
    CLobbyDropLog m_FueraDeOrden{"the network configuration page"};
    svcDefProvincias* m_pDefProvincias = nullptr;
    svcDefPaises* m_pDefPaises = nullptr;
    svcDatosArranque* m_pDatosArranque = nullptr;
};
