// The battalion re-forming in place: the movement engine rebuilds the requested formation around it.
#pragma once

#include "battle/troops/formations/Formacion.h"
#include "battle/troops/states/TropaState.h"

#include <cstdint>

class CTropaBase;

class TropaState_Reformando final : public ITropaState
{
public:
    /// The requested formation, the first seven members of the engine's formation change.
    struct sDatosReformar final : STropaStateParams
    {
        int32_t m_Tipo = 0; ///< 0 keeps the current kind
        float m_Orientacion = 0.0f;
        bool m_Expandida = false;
        float m_SeparacionX = 0.0f;
        float m_SeparacionZ = 0.0f;
        int32_t m_Causa = 4;
        bool m_SoloOrientar = false;
    };

    /// The troop type whose soldiers gather before the formation changes.
    static constexpr uint32_t kTipoTropaReune = 4096;

    explicit TropaState_Reformando(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateReformando; }
    int32_t GetAction() const override { return kTropaReformando; }
    /// The parameter is never null for this action; a null one re-forms the current kind at m_Ang.
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& /*msg*/) override { return false; }

    sDatosReformar m_DatosIniciales;
    CFormacion m_FormacionDestino;
    int32_t m_NumUnidadesVivasAlComienzo = 0;
    CTropaBase* m_tropa = nullptr;
    int32_t m_SubCase = 0; ///< 0 waiting for the soldiers, 1 the formation change under way
    uint32_t m_IDSonido = 0;
    uint32_t m_PasosCambio = 0; ///< logic steps the formation change has run

private:
    void IssueFormationChange();
};
