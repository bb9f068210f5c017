// The formation slots around a ship: reserving, assigning the nearest, releasing with the row compacted,
// and the periodic re-sort by distance from the owner.
#include "naval/ai/Formacion.h"

#include "core/math/Matrix4.h"
#include "core/procs/ProcTree.h"
#include "naval/ai/AngulosNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/physics/MovimientoBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/DatosBarco.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Escort slots lie this far to either side of the owner's line, and kEscoltaPaso is the distance
// astern from one to the next.
constexpr float kEscoltaLado = 4000.0f;
constexpr float kEscoltaPaso = 8000.0f;
// Spacing of the attack slots, used both across and ahead or astern.
constexpr float kAnillo = 13000.0f;
} // namespace

// A null tree leaves all three pointers null. The other methods accept that, putting the owner at
// the origin and its step count at 0.
svcFormacion::svcFormacion(const CProcTree* pTree)
    : svcFormacion(pTree != nullptr ? pTree->FindService<game::svcDatosBarco>() : nullptr,
                   pTree != nullptr ? pTree->FindService<svcGestorBarcos>() : nullptr,
                   pTree != nullptr ? pTree->FindService<svcMovimientoBarco>() : nullptr)
{
}

svcFormacion::svcFormacion(const game::svcDatosBarco* pDatos, const svcGestorBarcos* pGestor,
                           const svcMovimientoBarco* pMovimiento)
    : m_pDatos(pDatos), m_pGestor(pGestor), m_pMovimiento(pMovimiento)
{
}

// Escort slots zigzag astern: slot 0 is (4000, -8000), slot 1 (-4000, -16000) and slot 5 (-4000,
// -48000). Row 0 has slots but no layout, so they all fall on the owner, as does an index out of
// range.
TVector2 svcFormacion::GetLocal(uint32_t uFila, uint32_t uHueco)
{
    if (uHueco >= kHuecos)
        return {0.0f, 0.0f};
    if (uFila == kFilaEscolta)
        return {uHueco % 2 == 0 ? kEscoltaLado : -kEscoltaLado, -static_cast<float>(uHueco + 1) * kEscoltaPaso};
    if (uFila == kFilaAtaque)
    {
        // Slots 0 to 2 lie astern and 3 to 5 ahead, each trio running from x -13000 through 0 to
        // 13000. Slot 0 is (-13000, -13000) and slot 4 is (0, 13000); none lies straight abeam.
        const float x = (static_cast<float>(uHueco % 3) - 1.0f) * kAnillo;
        return {x, uHueco < 3 ? -kAnillo : kAnillo};
    }
    return {0.0f, 0.0f};
}

// The slot's second coordinate goes into z, and the owner's matrix turns and moves it, so slots
// follow the owner's heading.
TVector2 svcFormacion::GetMundo(uint32_t uFila, uint32_t uHueco) const
{
    const TVector2 local = GetLocal(uFila, uHueco);
    TMatrix4 mundo;
    if (m_pMovimiento != nullptr)
        m_pMovimiento->GetMatriz(mundo);
    else
        MatrixIdentity(mundo);
    const TVector3 p = TransformPoint({local.x, 0.0f, local.y}, mundo);
    return {p.x, p.z};
}

TVector2 svcFormacion::PosicionBarco(uint32_t uBarco) const
{
    const CBarcoBase* pBarco = m_pGestor != nullptr ? m_pGestor->GetBarco(uBarco) : nullptr;
    const CMotorBarco* pMotor = pBarco != nullptr ? pBarco->GetMovimiento().GetMotor() : nullptr;
    return pMotor != nullptr ? pMotor->GetPosicion() : TVector2{0.0f, 0.0f};
}

// Takes the first free slot by index, whatever the distance, and does nothing when the row is
// full. A ship reserved twice holds two slots until Release clears both.
void svcFormacion::Reserve(uint32_t uBarco, uint32_t uFila)
{
    if (uFila >= kFilas)
        return;
    for (sPosFormacion& hueco : m_sPosiciones[uFila])
        if (hueco.m_uBarcoId == 0)
        {
            hueco.m_uBarcoId = uBarco;
            return;
        }
}

void svcFormacion::AssignNearest(uint32_t uBarco, const TVector2& pos, uint32_t uFila)
{
    if (uFila >= kFilas)
        return;
    // -1 means no free slot found yet. The strict comparison below gives a tie to the lower index,
    // and a full row leaves the ship without a slot.
    int32_t iMejor = -1;
    float fMejor = 0.0f;
    for (uint32_t i = 0; i < kHuecos; ++i)
    {
        if (m_sPosiciones[uFila][i].m_uBarcoId != 0)
            continue;
        const float d = naval::Distancia2(GetMundo(uFila, i), pos);
        if (iMejor < 0 || d < fMejor)
        {
            iMejor = static_cast<int32_t>(i);
            fMejor = d;
        }
    }
    if (iMejor >= 0)
        m_sPosiciones[uFila][static_cast<size_t>(iMejor)].m_uBarcoId = uBarco;
}

void svcFormacion::Release(uint32_t uBarco, uint32_t uFila)
{
    if (uFila >= kFilas)
        return;
    auto& fila = m_sPosiciones[uFila];
    for (sPosFormacion& hueco : fila)
        if (hueco.m_uBarcoId == uBarco)
            hueco.m_uBarcoId = 0;
    // Moves the held slots to the front in their old order, so releasing B from A, B, C leaves A,
    // C and a free slot. C goes from slot 2 to slot 1, and its position changes with it.
    const auto fin = std::stable_partition(fila.begin(), fila.end(),
                                           [](const sPosFormacion& h) { return h.m_uBarcoId != 0; });
    std::fill(fin, fila.end(), sPosFormacion{});
}

void svcFormacion::GetPosition(TVector2& out, uint32_t uBarco, uint32_t uFila)
{
    const CBarcoAI* pAI = m_pDatos != nullptr ? m_pDatos->m_pBarcoAI : nullptr;
    const uint32_t uAhora = pAI != nullptr ? pAI->GetTickCount() : 0u;
    // The re-sort is driven by these queries. The limit starts at 0, so the first call sorts, and
    // it then grows by 20 rather than restarting from now: a first call at step 45 sets it to 20,
    // and the next two calls sort again until it is 60.
    if (uAhora >= m_uNextRecalc)
    {
        for (uint32_t f = 0; f < kFilas; ++f)
            Reordenar(f);
        m_uNextRecalc += kPeriodoRecalculo;
    }
    out = {0.0f, 0.0f};
    if (uFila >= kFilas)
        return;
    // Id 0 marks a free slot, so it must not match one here.
    for (uint32_t i = 0; i < kHuecos; ++i)
        if (m_sPosiciones[uFila][i].m_uBarcoId == uBarco && uBarco != 0)
        {
            out = GetMundo(uFila, i);
            return;
        }
}

void svcFormacion::Reordenar(uint32_t uFila)
{
    struct SBarco
    {
        uint32_t uID;
        float fDist;
    };
    std::vector<SBarco> barcos;
    const TVector2 propio = m_pMovimiento != nullptr && m_pMovimiento->GetMotor() != nullptr
                                ? m_pMovimiento->GetMotor()->GetPosicion()
                                : TVector2{0.0f, 0.0f};
    // Collects the ships and empties the row in one pass, so that AssignNearest below finds every
    // slot free.
    for (sPosFormacion& hueco : m_sPosiciones[uFila])
    {
        if (hueco.m_uBarcoId != 0)
            barcos.push_back({hueco.m_uBarcoId, naval::Distancia2(propio, PosicionBarco(hueco.m_uBarcoId))});
        hueco = sPosFormacion{};
    }
    // Ships nearer the owner choose first, and equal distances keep their former slot order.
    std::stable_sort(barcos.begin(), barcos.end(), [](const SBarco& a, const SBarco& b) { return a.fDist < b.fDist; });
    // Each ship takes the free slot nearest to itself, not the next index, so gaps may remain in
    // the row. No more ships than slots were collected, so each one gets a place.
    for (const SBarco& b : barcos)
        AssignNearest(b.uID, PosicionBarco(b.uID), uFila);
}
