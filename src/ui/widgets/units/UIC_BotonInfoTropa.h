// CUIC_BotonInfoTropa: the troop information button: strength as a number and a bar, fatigue as a second
// bar, the rank as a picture and the selection group as a small caption.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/UICFactory.h"
#include "ui/widgets/units/TroopSource.h"
#include "ui/widgets/units/UIC_BotonInfoCombatiente.h"

#include <cstdint>

class CUIC_BotonInfoTropa : public CUIC_BotonInfoCombatiente
{
public:
    struct sUICBotonInfoTropaInitParams : CUIC_BotonInfoCombatiente::sUICBotonInfoCombatienteInitParams
    {
        sUICBotonInfoTropaInitParams();
        uint32_t GetKind() const override { return 25; }

        StrHandle hFontTextBarra;
        int32_t iDXTextBarra = 0;
        int32_t iDYTextBarra = 0;
        uint32_t clrTextBarra = 0xFFFFFFFF;
        float fTextBarraScale = 1.0f;
        StrHandle hBarraFondo;
        StrHandle hBarraSup;
        int32_t iDXPosBarra = 0;
        int32_t iDYPosBarra = 0;
        int32_t iAnchoBarra = 0;
        int32_t iAltoBarra = 0;
        int32_t iDXPosBtnGrupo = 0;
        int32_t iDYPosBtnGrupo = 0;
        CUIC_BotonTexto::sUICBotonTextoInitParams initParamsBtnGrupo;
        int32_t iUBarraFondo = 0;
        int32_t iVBarraFondo = 0;
        int32_t iUBarraSup = 0;
        int32_t iVBarraSup = 0;
        bool bAlphaBarraFondo = true;
        bool bAlphaBarraSup = true;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams fatigaParams;
        StrHandle experienciaFile;
    };

    explicit CUIC_BotonInfoTropa(CProc* pParent);
    ~CUIC_BotonInfoTropa() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Also the creators that take a style call this; false leaves no child behind.
    bool Init(const sUICBotonInfoTropaInitParams& params);

    void SetActive(bool bActive) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(int32_t iPriority) override;
    void Press(bool bSound) override;
    void Release() override;
    uint32_t GetTipoCombatiente() const override { return 1; }

    /// Binds the button to the troop and fills it; a troop the source does not hold changes nothing.
    void SetTropa(uint32_t uIDTropa, const ITroopSource* pTropas);
    void SetUnidades(uint32_t uUnidades);
    /// The bar's value less the casualties, never below 0.
    void SubtractBajas(uint32_t uBajas);
    void SetFatiga(uint32_t uFatiga);
    /// 0 hides the group caption.
    void SetGrupo(uint32_t uGrupo);
    /// The first control group (0 to 9) that holds the troop, then SetGrupo.
    void UpdateGrupo();
    void ShowBtnGrupo(bool bShow);

    CUIC_Text* GetTextBarra() const { return m_pTextBarra; }
    CUIC_BarraPorcentaje* GetBarra() const { return m_pBarra; }
    CUIC_BarraPorcentaje* GetBarraFatiga() const { return m_pBarraFatiga; }
    CUIC_BotonTexto* GetBtnGrupo() const { return m_BtnGrupo; }
    const game::UICFactory& GetExperiencia() const { return m_Experiencia; }
    uint32_t GetRango() const { return m_rangoTropa; }
    uint32_t GetGrupo() const { return m_grupo; }

private:
    bool InitTropa(const sUICBotonInfoTropaInitParams& params);
    void KillParts();
    void ShowRank(bool bActive);
    uint32_t FindGrupo() const;

    int32_t m_iDXBarra = 0;
    int32_t m_iDYBarra = 0;
    int32_t m_iDXTextBarra = 0;
    int32_t m_iDYTextBarra = 0;
    CUIC_Text* m_pTextBarra = nullptr;
    CUIC_BarraPorcentaje* m_pBarra = nullptr;
    CUIC_BarraPorcentaje* m_pBarraFatiga = nullptr;
    game::UICFactory m_Experiencia;
    CUIC_BotonTexto* m_BtnGrupo = nullptr;
    int32_t m_posFatiga[2] = {0, 0};
    int32_t m_posExperiencia[2] = {0, 0};
    int32_t m_posBtnGrupo[2] = {0, 0};
    uint32_t m_rangoTropa = 0;
    uint32_t m_grupo = 0;
    bool m_showBtnGrupo = true;
    TServiceLink<ISelectionGroups> m_Grupos;
};

/// The combatant button's keys, then the strength text and bar ("INFO_PORCENTAJE" with "TEXT" and "BARRA",
/// whose "SUPERIOR" is required), "BARRA_FATIGA" (its maximum forced to 100), "BARRA_EXPERIENCIA" (the
/// rank-picture file, required and not empty) and the optional "BOTON_GRUPO".
bool ReadBotonInfoTropaParams(const CSBNode& node, CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams& params);
