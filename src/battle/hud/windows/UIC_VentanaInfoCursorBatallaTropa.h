// CUIC_VentanaInfoCursorBatallaTropa: the window over the troop under the cursor: its name, a troop
// button, its soldiers as a health bar, its figures and four description lines.
#pragma once

#include "battle/hud/windows/UIC_VentanaInfoCursorBatalla.h"

#include <cstdint>

class CUIC_VentanaInfoCursorBatallaTropa final : public CUIC_VentanaInfoCursorBatallaEntidadDestruible
{
public:
    struct sTextInfo
    {
        CUIC_Text* pTextDesc = nullptr;
        CUIC_Text* pTextInfo = nullptr;
        uint32_t uDYLine = 0;
    };

    explicit CUIC_VentanaInfoCursorBatallaTropa(CProc* pParent);
    ~CUIC_VentanaInfoCursorBatallaTropa() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    /// Ignored when x or y is -1.
    void SetPosition(int32_t iX, int32_t iY) override;
    uint32_t GetTipoVentana() const override { return VENTANA_TROPA; }
    void AddDescWidth(uint32_t uWidth) override;

    /// The same troop only moves the window; another one is filled in first. Nothing shows for a troop
    /// the manager does not hold.
    void ShowForTroop(int32_t iX, int32_t iY, uint32_t uIDTropa);
    void Close();
    void OnCasualties(uint32_t uBajas);

    uint32_t GetIDTropa() const { return m_uIDTropa; }
    const sTextInfo& GetLinea(uint32_t i) const;

private:
    /// False, changing nothing, for a troop that does not resolve.
    bool Fill(uint32_t uIDTropa);
    void ForEachLine(void (*pfn)(sTextInfo&));

    sTextInfo m_TipoTropa;
    sTextInfo m_NumUnidades;
    sTextInfo m_NumBatallones;
    sTextInfo m_OficialMando;
    uint32_t m_uIDTropa = 0;
    bool m_bIsOficial = false;
    uint32_t m_uUnidadesVivas = 0;
};
