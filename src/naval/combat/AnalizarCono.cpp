// The cone analysis: which ships each battery bears on, with their share of the battery and the widest
// opening that reaches them.
#include "naval/combat/AnalizarCono.h"

#include "app/StartupConfig.h"
#include "core/runtime/Random.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/ConoDisparo.h"
#include "naval/physics/CronoNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
/// Every third cannon is traced, each standing for as many.
constexpr uint32_t kPaso = 3;
constexpr float kPeso = 6.0f;
} // namespace

CAnalizarCono::CAnalizarCono(svcConoDisparo& conos) : m_Conos(conos)
{
    // A configured rate of 0 counts as 10 steps a second, so the range drawn from below is not
    // empty.
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    const int iFps = static_cast<int>(uFps != 0 ? uFps : 10);
    // The order of the draws is fixed: the widest-opening table first, and in each table side 0
    // before side 1. Changing the order or number would shift later draws of the shared generator.
    for (TBarcosATiro* pTabla : {&m_tBarcosATiroMaxObertura, &m_tBarcosATiro})
        for (uint32_t& uNext : pTabla->m_uNextUpdate)
            uNext = static_cast<uint32_t>(RandomRange(0, iFps));
}

void CAnalizarCono::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Conos);
    ++m_uTickCount;
    for (TBarcosATiro* pTabla : {&m_tBarcosATiroMaxObertura, &m_tBarcosATiro})
        for (uint32_t uLado = 0; uLado < 2; ++uLado)
            Construir(uLado, pTabla->m_vLista[uLado]);
}

// Traces the battery's sampled guns one by one and gathers the hits by target ship, in the order
// the ships are first met.
void CAnalizarCono::Construir(uint32_t uLado, std::vector<TBarcoATiro>& lista) const
{
    // Cleared before the tests below, so a side without guns shows no targets instead of those of
    // the previous step.
    lista.clear();
    const CBarcoBase* pBarco = m_Conos.GetBarco();
    const svcCombateNaval* pCombate = m_Conos.GetCombate();
    const uint32_t n = m_Conos.GetNumCanyones(uLado);
    if (pBarco == nullptr || pCombate == nullptr || n == 0)
        return;
    // With 24 guns a traced gun adds 0.25, so four hits on one ship reach the full share of 1.
    const float fParte = kPeso / static_cast<float>(n);
    for (uint32_t i = 0; i < n; i += kPaso)
    {
        const TCanyon canyon = m_Conos.GetCanyon(i, uLado);
        // The deck is tested after the stride, so a sampled gun of another deck is dropped, not
        // replaced by its neighbour.
        if (canyon.m_uCubierta != 1)
            continue;
        uint32_t uBlanco = 0;
        const float t = pCombate->TrazarDisparo(*pBarco, canyon.m_Segmento, false, uBlanco);
        // Ship 0 means that the shot met no hull.
        if (uBlanco == 0)
            continue;
        const auto it = std::find_if(lista.begin(), lista.end(),
                                     [uBlanco](const TBarcoATiro& b) { return b.m_uIDBarco == uBlanco; });
        if (it != lista.end())
        {
            // A further hit can only widen the opening and raise the share, up to 1. The distance
            // and its band stay those of the first gun that found the ship.
            it->m_fMaxObertura = std::max(it->m_fMaxObertura, canyon.m_fAngulo);
            it->m_fPercent = std::min(1.0f, it->m_fPercent + fParte);
        }
        else
            lista.push_back({uBlanco, pCombate->BandaDistancia(t, pBarco->GetDatos(), true), t, fParte,
                             canyon.m_fAngulo});
    }
}

void CAnalizarCono::SumarPorBando(uint32_t uLado, float& fPrimero, float& fSegundo) const
{
    // Zeroed before any return, so the caller gets valid sums even for a wrong side or a missing
    // manager.
    fPrimero = 0.0f;
    fSegundo = 0.0f;
    const svcCombateNaval* pCombate = m_Conos.GetCombate();
    const svcGestorBarcos* pGestor = pCombate != nullptr ? pCombate->GetGestorBarcos() : nullptr;
    if (uLado > 1 || pGestor == nullptr)
        return;
    for (const TBarcoATiro& b : m_tBarcosATiroMaxObertura.m_vLista[uLado])
    {
        const CBarcoBase* pBlanco = pGestor->GetBarco(b.m_uIDBarco);
        const CBarcoAI* pAI = pBlanco != nullptr ? pBlanco->GetAI() : nullptr;
        // The list holds ids, not pointers, so a ship that can no longer be found is simply left
        // out.
        if (pAI == nullptr)
            continue;
        // Any value other than 0 and 1 counts in neither sum.
        const int32_t iBando = pAI->GetBandoEfectivo(true);
        if (iBando == 1)
            fPrimero += b.m_fPercent;
        else if (iBando == 0)
            fSegundo += b.m_fPercent;
    }
}
