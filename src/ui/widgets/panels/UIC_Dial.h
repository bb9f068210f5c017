// CUIC_Dial: a value between 0 and a maximum chosen by clicking on a percentage bar or dragging the knob
// that sits on the bar at the value. The value lives in the bar; each change is reported with
// MSG_GAME_DIAL_VALUE_CHANGED.
#pragma once

#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <cstdint>

class CUIC_Dial final : public CUIC
{
public:
    static constexpr uint32_t MSG_GAME_DIAL_VALUE_CHANGED = 66;
    static constexpr uint32_t kZoneId = 0x5A4F5345;   // 'ZOSE'
    static constexpr uint32_t kButtonId = 0x4254434E; // 'BTCN'

    struct sUICDialInitParams : CUIC::sUICInitParams
    {
        int32_t iXPos = 0;
        int32_t iYPos = 0;
        int32_t priority = 0;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams paramsBarra;
        CUIC_BotonTexto::sUICBotonTextoInitParams paramsBoton;
    };

    explicit CUIC_Dial(CProc* pParent);
    ~CUIC_Dial() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICDialInitParams& params);
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// Clamped to 0 and the maximum; the knob follows. No message.
    void SetValue(int32_t iValue);
    uint32_t GetValue() const;

    CUIC_BarraPorcentaje* GetBar() const { return m_pBarraPorcentaje; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }
    CUIC_BotonTexto* GetButton() const { return m_pBotonCentral; }

private:
    void PlaceButton(bool bCentre);
    /// The value at a point of the bar, as maximum / length × offset, truncated; 0 for a bar without
    /// length.
    int64_t ValueAt(int32_t iOffset) const;
    void KillChildren() override;

    CUIC_BarraPorcentaje* m_pBarraPorcentaje = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_BotonTexto* m_pBotonCentral = nullptr;
};

/// The base keys, "X", "Y", "PRIORITY", the bar's keys and the required "BOTON" text-button block (made
/// draggable).
bool ReadDialParams(const CSBNode& node, CUIC_Dial::sUICDialInitParams& params);
