// CUIC_VentanaInfoCursorBatallaEdificio: the window over a building module under the cursor: its name and
// number, its resistance when it can be destroyed and the garrisoned troop when it can be occupied.
#pragma once

#include "battle/hud/windows/UIC_VentanaInfoCursorBatalla.h"

#include <cstdint>
#include <vector>

class CUIC_VentanaInfoCursorBatallaEdificio final : public CUIC_VentanaInfoCursorBatallaEntidadDestruible
{
public:
    static constexpr uint32_t kNinguno = 0xFFFFFFFFu;
    /// Module flags: bits 1 and 2 destructible, bit 3 occupiable.
    static constexpr uint32_t kFlagsDestruible = 0x6u;
    static constexpr uint32_t kFlagOcupable = 0x8u;

    struct sHueco
    {
        CUIC_Bitmap* pMarco = nullptr;
        CUIC_Bitmap* pImgTropa = nullptr;
        CUIC* pBtnInfoTropa = nullptr;
    };

    struct sInfoMarcos
    {
        uint8_t maxMarcos = 0;
        int32_t iDXSpace = 0;
        int32_t iDYMargen = 0;
        std::vector<CUIC_Bitmap*> vecMarcos;
    };

    explicit CUIC_VentanaInfoCursorBatallaEdificio(CProc* pParent);
    ~CUIC_VentanaInfoCursorBatallaEdificio() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    /// Ignored when x or y is -1.
    void SetPosition(int32_t iX, int32_t iY) override;
    uint32_t GetTipoVentana() const override { return VENTANA_EDIFICIO; }

    /// The module shown only moves; another one is closed first. Nothing shows for a building or module
    /// the list does not hold.
    void ShowForModule(int32_t iX, int32_t iY, uint32_t uEdificio, uint32_t uModulo,
                       const THudBuildingList& list);
    void Close();
    void CloseIfShown(uint32_t uEdificio, uint32_t uModulo);
    void SetResistance(uint32_t uValor, uint32_t uEdificio, uint32_t uModulo);
    void OnTroopEntered(uint32_t uIDTropa, uint32_t uEdificio, uint32_t uModulo);
    void OnTroopLeft(uint32_t uIDTropa, uint32_t uEdificio, uint32_t uModulo);
    void OnCasualties(uint32_t uBajas);

    uint32_t GetIDEdificio() const { return m_uIDEdificio; }
    uint32_t GetIdxModulo() const { return m_uIdxModulo; }
    uint32_t GetIDTropa() const { return m_uIDTropa; }
    bool IsDestruible() const { return m_bDestruible; }
    bool IsOcupable() const { return m_bOcupable; }
    const sInfoMarcos& GetInfoMarcos() const { return m_InfoMarcos; }

private:
    bool IsShown(uint32_t uEdificio, uint32_t uModulo) const
    {
        return m_uIDEdificio != kNinguno && m_uIDEdificio == uEdificio && m_uIdxModulo == uModulo;
    }
    bool Fill(uint32_t uEdificio, uint32_t uModulo, const THudBuildingList& list);
    void ShowTroop(uint32_t uIDTropa);

    uint32_t m_uIDEdificio = kNinguno;
    uint32_t m_uIdxModulo = 0;
    uint32_t m_uIDTropa = 0;
    bool m_bDestruible = false;
    bool m_bOcupable = false;
    sInfoMarcos m_InfoMarcos;
    std::vector<sHueco> m_Huecos;
};
