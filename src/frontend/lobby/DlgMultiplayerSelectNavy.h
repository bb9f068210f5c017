// CUIC_DlgMultiplayerSelectNavy: the lobby's fleet page of a network naval battle. Each player buys at most
// six ships with the network game's credits, without experience or technology; buys and removals go through
// the host and come back to their requester, the final fleets to everybody; two updates after both fleets are
// known the battle starts.
#pragma once

#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CIconVisorMatrizObj;
class svcCommonMB;
class svcDatosArranque;
class svcDefBarcos;
class svcDefJugadores;
class svcDefPaises;
class svcLanzadorPartidaRapida;

class CUIC_DlgMultiplayerSelectNavy final : public CUIC_Dialogo, public CNetListener
{
public:
    static constexpr uint32_t kMaxBarcos = 6;
    /// A quarter of a second at the built-in ten logic steps a second.
    static constexpr uint32_t kCuentaAtras = 2;

    struct SBarco
    {
        SBarco() = default;
        ~SBarco();
        SBarco(const SBarco&) = delete;
        SBarco& operator=(const SBarco&) = delete;

        uint32_t uClase = 0; ///< 0 corvette, 1 frigate, 2 ship of the line
        std::unique_ptr<CIconVisorMatrizObj> pIcono;
        uint32_t uIdIcono = 0;
        int32_t iCoste = 0;
    };

    explicit CUIC_DlgMultiplayerSelectNavy(CProc* pParent);
    ~CUIC_DlgMultiplayerSelectNavy() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    void OnNetMessages(uint8_t uChannel) override;

    const std::vector<std::unique_ptr<SBarco>>& GetBarcos() const { return m_Barcos; }
    int32_t GetCreditosRestantes() const { return m_iCreditosRestantes; }
    uint32_t GetCuentaAtras() const { return m_uCuentaAtras; }
    bool IsOwnFleetStored() const { return m_bFlotaPropia; }
    bool IsOpponentReceived() const { return m_bFlotaRival; }

private:
    void Relay(CNetPeer& peer, const SNetMessage& msg);
    void Apply(const SNetMessage& msg);
    void Buy(uint32_t uClase);
    void Remove(uint32_t uSlot);
    void ApplyFinal(const SNetMessage& msg);
    /// A final fleet's side, player and ships; false unless the side is 0 or 1, the player is defined and
    /// every ship is of his country.
    bool ReadFinal(const SNetMessage& msg, uint8_t& uLado, uint32_t& uJugador,
                   std::vector<uint32_t>& flotas) const;
    void SendFinal();
    void Request(uint8_t uSubtipo, uint32_t uValor);
    void RemoveAll();
    void CreateButtons();
    void KillButtons();
    void ShowSlots();
    void UpdateCredits();
    uint32_t IdxPais() const;
    bool OwnSide() const;
    CNetPeer* Peer() const;

    svcDatosArranque* m_pDatosArranque = nullptr;
    const svcDefBarcos* m_pDefBarcos = nullptr;
    const svcDefJugadores* m_pDefJugadores = nullptr;
    const svcDefPaises* m_pDefPaises = nullptr;
    svcLanzadorPartidaRapida* m_pLanzador = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
    int32_t m_iCreditosRestantes = 0;
    bool m_bFlotaRival = false;
    bool m_bFlotaPropia = false;
    bool m_bErrorMostrado = false;
    uint32_t m_uCuentaAtras = 0;
    std::vector<uint32_t> m_FinalesRelevados; ///< host: the players whose final fleet went on
    std::vector<std::unique_ptr<SBarco>> m_Barcos;
    /// Normal and selected picture of the corvette, the frigate and the ship of the line.
    std::array<CUIC_Bitmap::sUICBitmapInitParams, 6> m_Bitmaps{};
    std::array<CUIC_BotonTexto::sUICBotonTextoInitParams, 3> m_BotonParams{};
    std::array<CUIC_BotonTexto*, 3> m_Botones{};
};
