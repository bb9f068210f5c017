// The salvo planner: planning a broadside and firing its shots one by one.
#include "naval/combat/DispararSalva.h"

#include "app/StartupConfig.h"
#include "audio/SoundManager.h"
#include "core/math/Matrix4.h"
#include "core/runtime/Random.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "naval/combat/CombateNaval.h"
#include "naval/combat/ConoDisparo.h"
#include "naval/physics/CronoNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/DatosBarco.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
/// Muzzle effect and sound by ammunition: round shot, grapeshot, incendiary.
constexpr std::array<uint32_t, 3> kEfectosBoca = {52, 57, 58};
constexpr std::array<const char*, 3> kSonidosDisparo = {"S_DISPARAR_CANYONES", "S_DISPARAR_METRALLA",
                                                        "S_DISPARAR_FUEGO"};
/// A stray this small lands where the trace found.
constexpr float kDispersionMinima = 0.1f;
/// Flights are counted in steps; none is longer than this.
constexpr float kVueloMaximo = 1.0e9f;

bool MunicionValida(int32_t iMunicion)
{
    // PlanearSalva lets only ammunition in this range through, and Fuego relies on that when it
    // indexes the muzzle tables without checking again.
    return iMunicion >= MUNICION_BOMBA && iMunicion <= MUNICION_FUEGO;
}
} // namespace

bool CDispararSalva::Disparar(uint32_t uLado)
{
    const game::svcDatosBarco* pDatos = m_Conos.GetDatos();
    const CBarcoAI* pAI = pDatos != nullptr ? pDatos->m_pBarcoAI : nullptr;
    // The controller test precedes the reload query, and a controller can only have come from
    // valid ship data, so the last test may use pDatos freely. A progress of 1 means the battery
    // is loaded.
    if (uLado > 1 || pAI == nullptr || pAI->GetProgresoRecarga(uLado) < 1.0f || !MunicionValida(pDatos->m_TipoMunicion))
        return false;
    PlanearSalva(uLado, pDatos->m_TipoMunicion);
    return true;
}

void CDispararSalva::PlanearSalva(uint32_t uLado, int32_t iMunicion)
{
    const svcCombateNaval* pCombate = m_Conos.GetCombate();
    game::svcDatosBarco* pDatos = m_Conos.GetDatos();
    // Direct callers skip the reload test in Disparar, so the side and the ammunition are checked
    // again here.
    if (uLado > 1 || pCombate == nullptr || !MunicionValida(iMunicion))
        return;
    const TReglasCombateNaval& reglas = pCombate->GetReglas();
    // The cap keeps the unsigned rule value within what an int can hold as the upper bound of the
    // random draw.
    const int iDuracion = static_cast<int>(std::min<uint32_t>(reglas.m_uDuracionSalva, 32767u));
    int32_t a = 0;
    // Each battery iterates its own cannons.
    for (uint32_t i = 0; i < m_Conos.GetNumCanyones(uLado); ++i)
    {
        if (!m_Conos.EsActivo(i, uLado))
            continue;
        // Each cannon draws its own delay, so shots need not leave in cannon order. As Update
        // advances the counter before comparing, delays of 0 and 1 both fire on the next step.
        const auto r = static_cast<uint32_t>(RandomRange(0, iDuracion));
        // Counts active cannons in planning order and marks the last of each group. With groups of
        // 3 and 10 cannons, the third, sixth and ninth are shown and the tenth is not; a group
        // size of 1 or less shows them all.
        const bool bPintar = a + 1 >= reglas.m_uAgruparCanyones;
        m_lCanyonesPorDisparar.push_back({static_cast<int32_t>(i), m_uTickCount + r, bPintar, iMunicion,
                                          static_cast<int32_t>(uLado)});
        a = bPintar ? 0 : a + 1;
    }
    // The time is recorded in the controller's ticks, not in this planner's own counter; the two
    // must not be mixed.
    if (pDatos != nullptr && pDatos->m_pBarcoAI != nullptr)
        pDatos->m_TickUltimoDisparo[uLado] = pDatos->m_pBarcoAI->GetTickCount();
}

void CDispararSalva::Update()
{
    const naval::CMedirParte medir(naval::EParteNaval::Disparos);
    ++m_uTickCount;
    for (auto it = m_lCanyonesPorDisparar.begin(); it != m_lCanyonesPorDisparar.end();)
    {
        if (it->m_uTick <= m_uTickCount)
        {
            // Copied because erase destroys the list node, and Fuego takes its argument by
            // reference.
            const TCanyonesPorDisparar disparo = *it;
            it = m_lCanyonesPorDisparar.erase(it);
            Fuego(disparo);
        }
        else
            ++it;
    }
}

void CDispararSalva::Fuego(const TCanyonesPorDisparar& disparo)
{
    const auto uLado = static_cast<uint32_t>(disparo.m_eLado);
    const auto uCanyon = static_cast<uint32_t>(disparo.m_IdCanyon);
    CBarcoBase* pBarco = m_Conos.GetBarco();
    svcCombateNaval* pCombate = m_Conos.GetCombate();
    // The cannon may have been destroyed between planning and firing; its shot is then dropped
    // without effect, sound or damage.
    if (!m_Conos.EsActivo(uCanyon, uLado) || pBarco == nullptr || pCombate == nullptr)
        return;
    const game::svcDatosBarco& datos = pBarco->GetDatos();
    const TCanyon canyon = m_Conos.GetCanyon(uCanyon, uLado);
    const float fRango = m_Conos.GetRangoLargo();
    const bool bBomba = datos.m_TipoMunicion == MUNICION_BOMBA;

    TImpacto impacto;
    float t = pCombate->TrazarDisparo(*pBarco, canyon.m_Segmento, !bBomba, impacto.m_uIDBarcoImpactado);
    float fDistancia = t * fRango;
    const float c = pCombate->ProbabilidadImpacto(fDistancia, *pBarco);
    const float u = RandomFloat();
    // The shot misses when the draw exceeds the hit chance, and the excess is handed to the
    // dispersion: chance 0.7 and draw 0.9 miss by 0.2. A draw of 0.5 would land where the trace
    // found.
    if (c - u < 0.0f)
    {
        const float fDesvio = pCombate->Dispersion(t, u - c, datos);
        // Round shot that would stray long, and any stray below the minimum, keep the traced
        // landing and still count as hits. For round shot at t = 0.6, a stray of -0.15 moves it to
        // 0.45 and marks it dispersed, while 0.15 changes nothing.
        if (!((bBomba && fDesvio >= 0.0f) || std::fabs(fDesvio) < kDispersionMinima))
        {
            impacto.m_bDispersado = true;
            t += fDesvio;
            fDistancia = t * fRango;
        }
    }
    // Computed after the stray, so the damage goes by the distance actually flown.
    impacto.m_fDanyo = pCombate->DanyoDisparo(fDistancia, datos, disparo.m_eMunicion);

    const float fVel = pCombate->GetReglas().m_fVelCanyones;
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    // A distance of 4000 at speed 2 with 10 steps a second takes 4000 * 0.01 / 2 * 10 = 200 steps,
    // with the half-way point at 100. A speed of 0 gives no flight time, and the clamp keeps the
    // conversion to an unsigned integer in range.
    const float f = fVel > 0.0f ? fDistancia * 0.01f / fVel * static_cast<float>(uFps != 0 ? uFps : 10) : 0.0f;
    const float fVuelo = std::clamp(f, 0.0f, kVueloMaximo);
    // Both ticks are still relative to the moment of firing; svcImpactos::Add turns them into its
    // own clock.
    impacto.m_uTickLlegada = static_cast<uint32_t>(fVuelo);
    impacto.m_uTickMedioCamino = static_cast<uint32_t>(fVuelo * 0.5f);

    TMatrix4 mundo;
    pBarco->GetMovimiento().GetMatriz(mundo);
    // The muzzle is transformed as a point and takes the ship's position; the shot is transformed
    // as a vector and takes only its orientation, then is cut to the fraction t.
    impacto.m_v3PuntoOrigen = TransformPoint(canyon.m_Segmento[0], mundo);
    impacto.m_v3PuntoImpacto = impacto.m_v3PuntoOrigen + TransformVector(canyon.m_Segmento[1], mundo) * t;
    impacto.m_TipoMunicion = disparo.m_eMunicion;
    impacto.m_uBarcoID = datos.m_uIDBarco;
    impacto.m_bPintar = disparo.m_bPintar;
    pCombate->GetImpactos().Add(impacto);

    // An unshown shot is already in flight and does its damage; only smoke and sound are left out
    // here, and its landing likewise.
    if (!disparo.m_bPintar)
        return;
    const auto uMunicion = static_cast<size_t>(disparo.m_eMunicion);
    if (game::GetScene() != nullptr)
        if (game::CGrxParticles* pHumo =
                game::CreateObjectFromDefinition(game::GetEffectTable(), kEfectosBoca[uMunicion], 2))
        {
            TMatrix4 en = mundo;
            // Side 1 gets the effect turned half round, so that it faces the opposite way from
            // side 0. The translation is then replaced by the muzzle's world position.
            if (uLado == 1)
            {
                TMatrix4 giro;
                MatrixRotationY(giro, std::numbers::pi_v<float>);
                MatrixMultiply(en, giro, mundo);
            }
            MatrixSetTranslation(en, impacto.m_v3PuntoOrigen);
            pHumo->SetTransform(en);
        }
    GetSoundManager().Play(StrHandle(kSonidosDisparo[uMunicion]), &impacto.m_v3PuntoOrigen);
}
