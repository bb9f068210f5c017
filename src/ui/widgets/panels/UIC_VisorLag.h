// CUIC_VisorLag: the network lag of a multiplayer game as a percentage bar over an optional background,
// with a tooltip zone; while the lockstep runs it is the lockstep's lag observer.
#pragma once

#include "net/NetLockstep.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <cstdint>

class CUIC_VisorLag final : public CUIC, public CNetLagObserver
{
public:
    struct sUICVisorLagInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 46; }

        int32_t iPosX = 0;
        int32_t iPosY = 0;
        float fMinPercent = 10.0f;
        float fMaxLagTime = 5000.0f; ///< milliseconds shown as a full bar
        bool bUseBarra = false;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams paramsBarra;
        bool bUseFondo = false;
        CUIC_Bitmap::sUICBitmapInitParams paramsFondo;
        CUIC_ZonaSensible::sUICZonaSensibleInitParams paramsZona;
    };

    explicit CUIC_VisorLag(CProc* pParent);
    ~CUIC_VisorLag() override;

    bool Start(const CSBNode& params) override;
    bool Init(const sUICVisorLagInitParams& params);
    /// Forgets the three children; they die with the control's node.
    void Stop() override;
    /// Follows the lockstep: shown and observing only while it runs.
    void Update() override;
    /// Registers with the lockstep or leaves it and hides the children; the control's own flag stays as
    /// its definition gave it.
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    void OnLagInfo(const SNetLagInfo& info) override;

    CUIC_BarraPorcentaje* GetBarra() const { return m_pBarra; }
    CUIC_Bitmap* GetFondo() const { return m_pFondo; }
    CUIC_ZonaSensible* GetZona() const { return m_pZonaSensible; }

private:
    sUICVisorLagInitParams m_Params;
    CUIC_BarraPorcentaje* m_pBarra = nullptr;
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
};

/// "X", "Y", "MIN_PERCENT", "MAX_LAG_TIME", "USE_BARRA", "PARAMS_BARRA", "USE_FONDO", "PARAMS_FONDO" and
/// "ZONA_TOOL_TIP", the children placed from (X, Y); false for a block that fails to read and for a lag
/// time that is not a positive finite number.
bool ReadVisorLagParams(const CSBNode& node, CUIC_VisorLag::sUICVisorLagInitParams& params);
