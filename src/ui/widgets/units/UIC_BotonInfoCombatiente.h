// CUIC_BotonInfoCombatiente: a text button bound to one combatant, with its activity indicator; the base of
// the troop and officer information buttons.
#pragma once

#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/widgets/units/UIC_IndicadorActividadCombatiente.h"

#include <cstdint>

class CUIC_BotonInfoCombatiente : public CUIC_BotonTexto
{
public:
    struct sUICBotonInfoCombatienteInitParams : CUIC_BotonTexto::sUICBotonTextoInitParams
    {
        uint32_t GetKind() const override { return 24; }

        CUIC_IndicadorActividadCombatiente::sUICIndicadorActividadCombatienteInitParams actividadParams;
    };

    explicit CUIC_BotonInfoCombatiente(CProc* pParent);
    ~CUIC_BotonInfoCombatiente() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    bool Init(const sUICBotonInfoCombatienteInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;

    virtual void SetCombatiente(uint32_t uID);
    /// 1 troop, 0 officer.
    virtual uint32_t GetTipoCombatiente() const = 0;

    /// Nothing until a combatant is bound.
    void SetActividad(uint32_t uAccion);

    uint32_t GetIDCombatiente() const { return m_uIDCombatiente; }
    bool IsDead() const { return m_bIsDead; }
    CUIC_IndicadorActividadCombatiente* GetIndicador() const { return m_pIndicadorActividad; }

protected:
    bool CreateIndicador(const sUICBotonInfoCombatienteInitParams& params);

    uint32_t m_uIDCombatiente = 0;
    CUIC_IndicadorActividadCombatiente* m_pIndicadorActividad = nullptr;
    bool m_bIsDead = true;
};

/// The text-button keys, then "INDICADORES_ACTIVIDAD" (required) as an indicator block.
bool ReadBotonInfoCombatienteParams(const CSBNode& node,
                                    CUIC_BotonInfoCombatiente::sUICBotonInfoCombatienteInitParams& params);
