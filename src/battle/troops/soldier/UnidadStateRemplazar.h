// A living soldier walking into the formation place of a fallen one, and firing again afterwards when his
// battalion was firing.
#pragma once

#include "battle/troops/soldier/UnidadState.h"
#include "core/math/Vector.h"

#include <cstdint>

class UnidadState_Remplazar final : public IUnidadState
{
public:
    /// Sub-phases.
    enum ESubCase : int32_t
    {
        kInicio = 0,
        kAndando = 1,
        kLlegado = 2,
    };

    /// OnEnter's parameters: the fallen soldier and whether to resume firing.
    struct sDatosInit final : SUnidadStateParams
    {
        CUnidadBase* m_pCaido = nullptr;
        bool m_bAtacar = false;
    };

    explicit UnidadState_Remplazar(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateRemplazar; }
    int32_t GetAction() const override { return kAccionRemplazar; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void Update() override;

    int32_t m_SubCase = kInicio;
    TVector2 m_Pos{};
    float m_Ang = 0.0f;
    bool m_bAtacar = false;
    int32_t m_ModoAtaque = 0;
};
