// The battalion garrisoning a building module: approach, slot, places, coming out.
#include "battle/troops/states/TropaStateApostar.h"

#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/ai/TropaAI.h"

namespace
{
template <class T> ITropaState* CreateState(CTropaAI* pTropaAI)
{
    return new T(pTropaAI);
}
} // namespace

bool FindGarrisonModule(const CTropaAI* pTropaAI, int32_t edificio, int32_t modulo,
                        game::CConstruccion*& pEdificio, game::TModulo*& pModulo)
{
    pEdificio = nullptr;
    pModulo = nullptr;
    game::svcObjetosMapa* objetos = pTropaAI != nullptr ? pTropaAI->GetObjetosMapa() : nullptr;
    if (objetos == nullptr || edificio < 0 || modulo < 0)
        return false;
    pEdificio = objetos->GetConstruccion(static_cast<uint32_t>(edificio));
    pModulo = pEdificio != nullptr ? pEdificio->GetModulo(static_cast<uint32_t>(modulo)) : nullptr;
    if (pModulo == nullptr)
        pEdificio = nullptr;
    return pModulo != nullptr;
}

void RegisterGarrisonTroopStates()
{
    for (uint32_t clase = 0; clase < 3; ++clase)
    {
        SetTropaStateCreator(clase, kTropaMeleeApostado, &CreateState<TropaState_MeleeApostado>);
        SetTropaStateCreator(clase, kTropaApostar, &CreateState<TropaState_Apostar>);
        SetTropaStateCreator(clase, kTropaAtacandoApostado, &CreateState<TropaState_AtacandoApostado>);
    }
}

void TropaState_Apostar::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}
void TropaState_Apostar::OnExit(ITropaState* /*pNext*/) {}
void TropaState_Apostar::Update() {}
bool TropaState_Apostar::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}
bool TropaState_Apostar::IsMeleeInside() const
{
    return m_SubState != nullptr && m_SubState->GetAction() == kTropaMeleeApostado;
}
void TropaState_Apostar::ComeOutToFight(uint32_t /*enemigo*/) {}

#include "platform/Safeguards.h"
