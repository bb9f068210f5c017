// CUIC_IndicadorActividadCombatiente: three pictures (moving, fighting, holding a position) that tell a
// troop's current action.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CUIC_IndicadorActividadCombatiente : public CUIC
{
public:
    enum EIndicador : uint32_t
    {
        IND_MOVIMIENTO = 0,
        IND_COMBATE = 1,
        IND_APOSTAR = 2,
        IND_COUNT = 3,
    };

    struct sUICIndicadorActividadCombatienteInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 27; }

        CUIC_Bitmap::sUICBitmapInitParams indicadoresParams[IND_COUNT];
    };

    explicit CUIC_IndicadorActividadCombatiente(CProc* pParent);
    ~CUIC_IndicadorActividadCombatiente() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICIndicadorActividadCombatienteInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;

    /// Shows the pictures of the action; an inactive indicator shows none.
    void SetActividad(uint32_t uAccion);

    CUIC_Bitmap* GetIndicador(uint32_t uIndex) const
    {
        return uIndex < IND_COUNT ? m_Indicadores[uIndex] : nullptr;
    }

private:
    CUIC_Bitmap* m_Indicadores[IND_COUNT] = {};
    int32_t m_initPos[IND_COUNT][2] = {};
};

/// The base keys, then "MOVIMIENTO", "COMBATE" and "APOSTAR", each a picture block; false when one is
/// missing or unreadable.
bool ReadIndicadorActividadParams(
    const CSBNode& node,
    CUIC_IndicadorActividadCombatiente::sUICIndicadorActividadCombatienteInitParams& params);
