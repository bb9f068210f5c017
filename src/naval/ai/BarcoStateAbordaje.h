// BarcoState_Abordaje: a ship locked in a boarding fight. Both ships run it at once, each striking the
// other's crew at its own crew's cadence, the starting ship first; the side that falls to its least crew is
// to be captured and both fights end.
#pragma once

#include "naval/ai/BarcoState.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/combat/Impactos.h"

class CBarcoBase;

namespace game
{
class CGrxParticles;
}

class BarcoState_Abordaje final : public IBarcoState
{
public:
    struct TDatosAbordaje
    {
        uint32_t m_IdBarcoEnemigo = 0;
        bool m_bAtacante = false;
    };
    static constexpr uint32_t kIndicadorAtacante = 53;
    static constexpr uint32_t kIndicadorDefensor = 54;
    /// Strike records are named in a range of their own, apart from the shots'.
    static constexpr uint32_t kPrefijoGolpe = 0x80000000u;

    explicit BarcoState_Abordaje(CBarcoAI* pAI) : IBarcoState(pAI) {}
    ~BarcoState_Abordaje() override;
    uint32_t GetKind() const override { return 1; }
    uint32_t GetAction() const override { return 2; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void OnExit(IBarcoState* pSiguiente) override;
    void Update() override;
    std::string GetDebugText() const override;

    /// The strike being delivered under that identifier; null for any other and once its delivery returned.
    static const TImpacto* GetGolpe(uint32_t uID);
    /// Whether this ship may board or be boarded now.
    static bool PuedeAbordar(const CBarcoAI& ai);

    const TDatosAbordaje& GetAtaque() const { return m_Ataque; }
    uint32_t GetTickUltimoAtaque() const { return m_TickUltimoAtaque; }

private:
    void Golpear();
    void RefrescarBarra() const;

    uint32_t m_SubCase = 0;
    game::TparamsInstintos m_prevParams;
    TDatosAbordaje m_Ataque;
    uint32_t m_TickUltimoAtaque = 0;
    CBarcoBase* m_pBarcoObjetivo = nullptr;
    uint32_t m_SonidoID = 0;
    game::CGrxParticles* m_pIndicador = nullptr;
};
