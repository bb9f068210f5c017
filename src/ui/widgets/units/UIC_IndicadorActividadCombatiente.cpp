// The activity indicator of a troop button.
#include "ui/widgets/units/UIC_IndicadorActividadCombatiente.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/UIChildCreation.h"

#include <iterator>

namespace
{
// The order matches EIndicador: one index picks the key here, the block in indicadoresParams, the
// column of kShown and the slot in m_Indicadores, so a new picture has to be added at the same
// place in each.
constexpr const char* kIndicadorKeys[CUIC_IndicadorActividadCombatiente::IND_COUNT] = {"MOVIMIENTO",
                                                                                       "COMBATE", "APOSTAR"};

/// Which pictures an action shows, by indicator; actions past the table show none.
constexpr bool kShown[][CUIC_IndicadorActividadCombatiente::IND_COUNT] = {
    {false, false, false}, // 0 halted
    {false, false, false}, // 1 re-forming
    {true, false, false},  // 2 moving to a destination
    {false, true, false},  // 3 ranged attack
    {false, false, false}, // 4 dead
    {false, true, false},  // 5 melee
    {false, false, false}, // 6 melee while holding a position
    {false, false, true},  // 7 taking or holding a position
    {false, true, true},   // 8 firing while holding a position
    {false, true, false},  // 9 charge
};
} // namespace

bool ReadIndicadorActividadParams(
    const CSBNode& node,
    CUIC_IndicadorActividadCombatiente::sUICIndicadorActividadCombatienteInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    // All three blocks are required. The first missing or unreadable one ends the read, and the
    // blocks before it stay filled in params.
    for (uint32_t i = 0; i < CUIC_IndicadorActividadCombatiente::IND_COUNT; ++i)
    {
        const CSBNode block = node.GetChild(kIndicadorKeys[i]);
        if (block.IsEmpty() || !ReadBitmapParams(block, params.indicadoresParams[i]))
            return false;
    }
    return true;
}

CUIC_IndicadorActividadCombatiente::CUIC_IndicadorActividadCombatiente(CProc* pParent) : CUIC(pParent) {}

CUIC_IndicadorActividadCombatiente::~CUIC_IndicadorActividadCombatiente()
{
    Stop();
}

bool CUIC_IndicadorActividadCombatiente::Start(const CSBNode& params)
{
    sUICIndicadorActividadCombatienteInitParams record;
    return ReadIndicadorActividadParams(params, record) && Init(record);
}

bool CUIC_IndicadorActividadCombatiente::Init(const sUICIndicadorActividadCombatienteInitParams& params)
{
    if (!CUIC::Init(params))
        return false;
    bool bAll = true;
    for (uint32_t i = 0; i < IND_COUNT; ++i)
    {
        // The configured position is kept as an offset from the point later given to SetPosition,
        // not only as the picture's starting place.
        m_initPos[i][0] = params.indicadoresParams[i].iXPos;
        m_initPos[i][1] = params.indicadoresParams[i].iYPos;
        // A repeated Init kills the picture left by the earlier one before its slot is
        // overwritten.
        KillChild(m_Indicadores[i]);
        m_Indicadores[i] = CreateChildBitmap("UIC_BITMAP", this, params.indicadoresParams[i], m_uFliID);
        // The loop runs on after a failed creation, so every slot is renewed before the result is
        // judged.
        bAll = bAll && m_Indicadores[i] != nullptr;
    }
    if (!bAll)
    {
        // It is all or nothing: one failed picture takes the others with it, so after success the
        // loop below needs no null check.
        for (CUIC_Bitmap*& pIndicador : m_Indicadores)
            KillChild(pIndicador);
        return false;
    }
    // Nothing shows until an action arrives.
    for (CUIC_Bitmap* pIndicador : m_Indicadores)
        pIndicador->SetActive(false);
    return true;
}

void CUIC_IndicadorActividadCombatiente::Stop()
{
    // The pointers are cleared before the base stops, and the null checks elsewhere then turn
    // later calls into no-ops for the pictures.
    for (CUIC_Bitmap*& pIndicador : m_Indicadores)
        pIndicador = nullptr;
    CUIC::Stop();
}

void CUIC_IndicadorActividadCombatiente::Resume()
{
    for (CUIC_Bitmap* pIndicador : m_Indicadores)
        if (pIndicador != nullptr)
            pIndicador->Resume();
    CUIC::Resume();
}

void CUIC_IndicadorActividadCombatiente::Suspend()
{
    for (CUIC_Bitmap* pIndicador : m_Indicadores)
        if (pIndicador != nullptr)
            pIndicador->Suspend();
    CUIC::Suspend();
}

void CUIC_IndicadorActividadCombatiente::SetActive(bool bActive)
{
    // Switching off hides the pictures, but switching on does not bring them back: the action is
    // not stored, so SetActividad has to be called again.
    if (!bActive)
        for (CUIC_Bitmap* pIndicador : m_Indicadores)
            if (pIndicador != nullptr)
                pIndicador->SetActive(false);
    CUIC::SetActive(bActive);
}

void CUIC_IndicadorActividadCombatiente::SetPosition(int32_t iX, int32_t iY)
{
    // With a picture configured at (4, 6), SetPosition(100, 50) places it at (104, 56). The
    // offsets never change, so repeated moves do not add up.
    for (uint32_t i = 0; i < IND_COUNT; ++i)
        if (m_Indicadores[i] != nullptr)
            m_Indicadores[i]->SetPosition(iX + m_initPos[i][0], iY + m_initPos[i][1]);
}

void CUIC_IndicadorActividadCombatiente::SetPriority(int32_t iPriority)
{
    for (CUIC_Bitmap* pIndicador : m_Indicadores)
        if (pIndicador != nullptr)
            pIndicador->SetPriority(iPriority);
}

void CUIC_IndicadorActividadCombatiente::SetActividad(uint32_t uAccion)
{
    // Everything is hidden first, so an action past the table, 10 or more, leaves no picture of
    // the previous one. Action 8 then shows both the COMBATE and the APOSTAR picture.
    for (CUIC_Bitmap* pIndicador : m_Indicadores)
        if (pIndicador != nullptr)
            pIndicador->SetActive(false);
    if (uAccion >= std::size(kShown))
        return;
    // Passing m_bIsActive keeps the pictures hidden while the indicator is inactive.
    for (uint32_t i = 0; i < IND_COUNT; ++i)
        if (kShown[uAccion][i] && m_Indicadores[i] != nullptr)
            m_Indicadores[i]->SetActive(m_bIsActive);
}

#include "platform/Safeguards.h"
