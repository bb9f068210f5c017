// The land battle's script functions, constants and event handlers.
#include "ui/widgets/scripting/UI_LUABattleManager.h"

#include "core/messaging/ReceptorMsg.h"
#include "core/script/ScriptHost.h"
#include "ui/widgets/scripting/BattleScreen.h"
#include "ui/widgets/scripting/LuaEventoBatalla.h"
#include "ui/widgets/scripting/ScriptManagerNames.h"
#include "ui/widgets/units/TroopSource.h"

#include <algorithm>
#include <numbers>

#include "platform/Safeguards.h"

namespace
{
// Gives the battle script its functions and turns their calls into orders. InitLua takes the event
// name, runs the base set-up and registers the handlers. The handlers then act through three
// links: the screen for what is shown, the troop source for troops and their animations, and the
// camera. Selection orders go as messages to the human player's receiver instead. A script names a
// troop by a tutorial key, which KeyTroop resolves at each call. A missing screen, troop source,
// camera or troop makes the handler that needs it do nothing.
constexpr uint32_t kAccionParada = 0;
// These values are compared with the action and class that the troop source reports in STroopView,
// so they must stay in step with it.
constexpr uint32_t kAccionMuerta = 4;
constexpr uint32_t kAccionApostada = 7;
constexpr uint32_t kClaseArtilleria = 2;

/// A heading argument in degrees, in radians; a non-number is 0.
float HeadingArg(const VariantList& args, size_t i)
{
    if (!IsScriptNumber(args, i))
        return 0.0f;
    // Converts in double and narrows once at the end: 90 degrees gives about 1.5708.
    return ScriptNumberToFloat(args[i].GetNumber() * (2.0 * std::numbers::pi / 360.0));
}

/// A coordinate argument; a non-number is 0.
float CoordArg(const VariantList& args, size_t i)
{
    return IsScriptNumber(args, i) ? ScriptNumberToFloat(args[i].GetNumber()) : 0.0f;
}

// Addresses the receiver by name, so this manager holds no pointer to the player; the troop id
// travels in the first parameter.
void SendToHumanPlayer(uint32_t uMsg, uint32_t uTropa)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = uTropa;
    SendMsg(StrHandle(kBattleHumanPlayerName), &msg);
}
} // namespace

CUI_LUABattleManager::CUI_LUABattleManager(CProc* pParent) : CUI_LUAManager(pParent) {}

CUI* CUI_LUABattleManager::GetParentScreen()
{
    // Null until SetScreen has been called.
    return m_pScreen != nullptr ? m_pScreen->GetScreenUI() : nullptr;
}

bool CUI_LUABattleManager::InitLua(const char* pszPath)
{
    // The name is claimed first, and the short circuit keeps the base set-up from starting when
    // that fails. The constants and functions below are added only after the base call has
    // returned, so they exist only for script code that runs later.
    if (!CMsgQueueReceiver::Register(StrHandle(kLuaManagerTutorialName)) || !CUI_LUAManager::InitLua(pszPath))
        return false;
    if (CScriptHost* pHost = CScriptHost::Get())
    {
        // The values are the message numbers themselves: a handler built with one of these
        // constants compares it directly with the number of the incoming message.
        pHost->SetGlobalInt(LUA_EVENTO_TROPA_MOVIDA, "tipo_mensaje_tropa_movida");
        pHost->SetGlobalInt(LUA_EVENTO_ORDEN_MOV, "tipo_mensaje_orden_mov");
        pHost->SetGlobalInt(LUA_EVENTO_ORDEN_APOSTAR, "tipo_mensaje_orden_apostar");
        pHost->SetGlobalInt(LUA_EVENTO_ORDEN_ATACARADIST, "tipo_mensaje_orden_atacaradist");
        pHost->SetGlobalInt(LUA_EVENTO_TROPAS_SELECCIONADAS, "tipo_mensaje_tropas_seleccionadas");
    }
    using M = CUI_LUABattleManager;
    // Movement orders are always allowed: the screen keeps no permission to switch.
    RegisterFunction<M>("activa_movimiento_tropas_por_ui", 0, &M::LuaNada);
    RegisterFunction<M>("activa_movimiento_tropas", 0, &M::LuaNada);
    RegisterFunction<M>("desactiva_movimiento_tropas_por_ui", 0, &M::LuaNada);
    RegisterFunction<M>("desactiva_movimiento_tropas", 0, &M::LuaNada);
    RegisterFunction<M>("oculta_tropas", 0, &M::LuaOcultaTropas);
    RegisterFunction<M>("muestra_tropas", 0, &M::LuaMuestraTropas);
    RegisterFunction<M>("oculta_tropas_enemigas", 0, &M::LuaOcultaEnemigas);
    RegisterFunction<M>("muestra_tropas_enemigas", 0, &M::LuaMuestraEnemigas);
    RegisterFunction<M>("oculta_tropas_amigas", 0, &M::LuaOcultaAmigas);
    RegisterFunction<M>("muestra_tropas_amigas", 0, &M::LuaMuestraAmigas);
    RegisterFunction<M>("muestra_ui_batalla", 0, &M::LuaMuestraUI);
    RegisterFunction<M>("oculta_ui_batalla", 0, &M::LuaOcultaUI);
    RegisterFunction<M>("muestra_minimapa", 0, &M::LuaMuestraMinimapa);
    RegisterFunction<M>("oculta_minimapa", 0, &M::LuaOcultaMinimapa);
    RegisterFunction<M>("muestra_barra_jugadores", 0, &M::LuaMuestraBarra);
    RegisterFunction<M>("oculta_barra_jugadores", 0, &M::LuaOcultaBarra);
    // Every handler here that reads its arguments is registered with -1; those registered with 0
    // ignore their list.
    RegisterFunction<M>("pone_animacion_tropas_atacantes", -1, &M::LuaAnimacionAtacantes);
    RegisterFunction<M>("pone_animacion_tropas_defensoras", -1, &M::LuaAnimacionDefensoras);
    RegisterFunction<M>("anular_animacion_tropas", 0, &M::LuaAnularAnimacion);
    RegisterFunction<M>("teleportTropa", -1, &M::LuaTeleportTropa);
    RegisterFunction<M>("moverCamaraATropa", -1, &M::LuaMoverCamaraATropa);
    RegisterFunction<M>("selectTropa", -1, &M::LuaSelectTropa);
    RegisterFunction<M>("unselectAllTropas", -1, &M::LuaUnselectAll);
    RegisterFunction<M>("goTropa", -1, &M::LuaGoTropa);
    RegisterFunction<M>("permitirSeleccionTropas", -1, &M::LuaNada);
    RegisterFunction<M>("crearCirculo3D", -1, &M::LuaCrearCirculo);
    RegisterFunction<M>("borraCirculo3D", -1, &M::LuaBorraCirculo);
    return true;
}

std::unique_ptr<CLuaEvento> CUI_LUABattleManager::CreateEventHandler(const VariantList& values)
{
    // The battle kinds are tried first and a null result passes the values on to the base. The
    // record keeps the troop source pointer as it is at this moment; if it is null, the record's
    // key resolves to 0 at every test.
    if (std::unique_ptr<CLuaEvento> pEvento = CreateLuaEventoBatalla(values, m_Tropas.Get()))
        return pEvento;
    return CUI_LUAManager::CreateEventHandler(values);
}

// A result other than 0 also proves that the troop source is present. The callers rely on this
// when they use m_Tropas.Get() without testing it again.
uint32_t CUI_LUABattleManager::KeyTroop(const VariantList& args) const
{
    if (args.empty() || m_Tropas.Get() == nullptr)
        return 0;
    uint32_t uKey = 0;
    if (!ScriptNumberToWord(args[0], uKey))
        uKey = 0;
    return m_Tropas.Get()->FindTutorialTroop(uKey);
}

// Accepts a script call and does nothing, so scripts that use these names still run. As in the
// other handlers, the returned int is the number of values pushed for the script: 0 here, 1 after
// PushReturnFloat.
int CUI_LUABattleManager::LuaNada(const VariantList&)
{
    return 0;
}

int CUI_LUABattleManager::LuaOcultaTropas(const VariantList&)
{
    if (m_pScreen != nullptr)
    {
        m_pScreen->ShowFriendlyTroops(false);
        m_pScreen->ShowEnemyTroops(false);
    }
    return 0;
}

int CUI_LUABattleManager::LuaMuestraTropas(const VariantList&)
{
    if (m_pScreen != nullptr)
    {
        m_pScreen->ShowFriendlyTroops(true);
        m_pScreen->ShowEnemyTroops(true);
    }
    return 0;
}

int CUI_LUABattleManager::LuaOcultaEnemigas(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowEnemyTroops(false);
    return 0;
}

int CUI_LUABattleManager::LuaMuestraEnemigas(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowEnemyTroops(true);
    return 0;
}

int CUI_LUABattleManager::LuaOcultaAmigas(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowFriendlyTroops(false);
    return 0;
}

int CUI_LUABattleManager::LuaMuestraAmigas(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowFriendlyTroops(true);
    return 0;
}

// Switches only the troop control bar and the selector; the minimap and the players' bar have
// their own functions.
int CUI_LUABattleManager::LuaMuestraUI(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowBattleControls(true);
    return 0;
}

int CUI_LUABattleManager::LuaOcultaUI(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowBattleControls(false);
    return 0;
}

int CUI_LUABattleManager::LuaMuestraMinimapa(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowMinimap(true);
    return 0;
}

int CUI_LUABattleManager::LuaOcultaMinimapa(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowMinimap(false);
    return 0;
}

int CUI_LUABattleManager::LuaMuestraBarra(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowPlayersBar(true);
    return 0;
}

int CUI_LUABattleManager::LuaOcultaBarra(const VariantList&)
{
    if (m_pScreen != nullptr)
        m_pScreen->ShowPlayersBar(false);
    return 0;
}

// Plays the named animation on the troops of one side and returns the longest duration reported,
// so a script can wait for all of them: durations of 2.5 and 4 give 4. Without an animation name
// or a troop source the result is 0, as it is when no troop qualifies. A missing or non-numeric
// speed counts as 1.
float CUI_LUABattleManager::PlaySideAnimation(const VariantList& args, uint32_t uBando)
{
    ITroopSource* pTropas = m_Tropas.Get();
    if (!IsScriptText(args, 0) || pTropas == nullptr)
        return 0.0f;
    const StrHandle hAnim(args[0].GetText());
    const int32_t iSpeed = IsScriptNumber(args, 1) ? ScriptNumberToInt32(args[1].GetNumber()) : 1;
    float fLongest = 0.0f;
    // Id 0 ends the walk, so it can never be a troop's own id.
    for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        // Artillery, garrisoned troops and dead troops are passed over before their state is
        // touched.
        if (!pTropas->GetTropa(uID, view) || view.uBando != uBando || view.uClase == kClaseArtilleria ||
            view.uAccion == kAccionApostada || view.uAccion == kAccionMuerta)
            continue;
        // The troop has to be stopped before it can play. The view read above is stale after this
        // call, so it is read again, and a troop that did not reach the stopped state is left out
        // of both the animation and the maximum.
        pTropas->ChangeState(uID, kAccionParada);
        if (pTropas->GetTropa(uID, view) && view.uAccion == kAccionParada)
            fLongest = std::max(fLongest, pTropas->PlayAnimation(uID, hAnim, iSpeed));
    }
    return fLongest;
}

int CUI_LUABattleManager::LuaAnimacionAtacantes(const VariantList& args)
{
    // Side 1 is the attackers. The value is pushed even when it is 0, because the handler always
    // announces one result.
    const float fSeconds = PlaySideAnimation(args, 1);
    CScriptHost::Get()->PushReturnFloat(fSeconds);
    return 1;
}

int CUI_LUABattleManager::LuaAnimacionDefensoras(const VariantList& args)
{
    const float fSeconds = PlaySideAnimation(args, 0);
    CScriptHost::Get()->PushReturnFloat(fSeconds);
    return 1;
}

// Covers both sides, and only troops that are still in the stopped state in which
// PlaySideAnimation started them. A troop that has since gone on to another action is left alone.
void CUI_LUABattleManager::StopTroopAnimations()
{
    ITroopSource* pTropas = m_Tropas.Get();
    if (pTropas == nullptr)
        return;
    for (uint32_t uID = pTropas->GetFirstTropaId(); uID != 0; uID = pTropas->GetNextTropaId(uID))
    {
        STroopView view;
        if (pTropas->GetTropa(uID, view) && view.uAccion == kAccionParada)
            pTropas->StopAnimation(uID);
    }
}

int CUI_LUABattleManager::LuaAnularAnimacion(const VariantList&)
{
    StopTroopAnimations();
    return 0;
}

int CUI_LUABattleManager::LuaTeleportTropa(const VariantList& args)
{
    // The key and both coordinates must be numbers, so the 0 that CoordArg gives for a non-number
    // cannot send a troop to the origin.
    if (args.size() < 3 || !IsScriptNumber(args, 0) || !IsScriptNumber(args, 1) || !IsScriptNumber(args, 2))
        return 0;
    // The flag depends on whether a fourth argument is present, not on its type: (3, 100, 200, 90)
    // passes true and about 1.5708, while a text in fourth place passes true and heading 0.
    if (const uint32_t uTropa = KeyTroop(args); uTropa != 0)
        m_Tropas.Get()->SendGoToMsg(uTropa, CoordArg(args, 1), CoordArg(args, 2), StrHandle(),
                                    args.size() > 3, HeadingArg(args, 3));
    return 0;
}

int CUI_LUABattleManager::LuaMoverCamaraATropa(const VariantList& args)
{
    STroopView view;
    const uint32_t uTropa = KeyTroop(args);
    // The test for a troop comes first because it also guarantees the troop source used at the end
    // of the condition. The camera gets x and z, elements 0 and 2 of the position; the height is
    // dropped.
    if (uTropa != 0 && m_Camara.Get() != nullptr && m_Tropas.Get()->GetTropa(uTropa, view))
        m_Camara.Get()->GoTo({view.pos[0], view.pos[2]}, 0);
    return 0;
}

int CUI_LUABattleManager::LuaSelectTropa(const VariantList& args)
{
    // Message 15 carries the troop to select, and 14 below clears the selection and needs no
    // troop. An unresolved key sends nothing, so the current selection stays.
    if (const uint32_t uTropa = KeyTroop(args); uTropa != 0)
        SendToHumanPlayer(15, uTropa);
    return 0;
}

int CUI_LUABattleManager::LuaUnselectAll(const VariantList&)
{
    SendToHumanPlayer(14, 0);
    return 0;
}

int CUI_LUABattleManager::LuaGoTropa(const VariantList& args)
{
    // Unlike in LuaTeleportTropa, only the key must be a number here; a coordinate of another type
    // is read as 0.
    if (args.size() < 3 || !IsScriptNumber(args, 0))
        return 0;
    const uint32_t uTropa = KeyTroop(args);
    if (uTropa == 0)
        return 0;
    sMsg msg;
    // The argument count picks the message: 13 when a heading follows in fifth place, else 12. For
    // example (3, 100, 200, 1, 90) sends 13 with x 100, z 200, a third parameter of 1 and about
    // 1.5708 as the fourth.
    msg.m_uMsg = args.size() > 4 ? 13 : 12;
    // The coordinates start at the first parameter, because the troop is passed beside the message
    // and not inside it.
    msg.m_P1 = MsgParamFromFloat(CoordArg(args, 1));
    msg.m_P2 = MsgParamFromFloat(CoordArg(args, 2));
    // Only a number above 0 sets this flag; a missing argument, another type, 0 or a negative
    // number leaves it 0.
    msg.m_P3 = args.size() > 3 && IsScriptNumber(args, 3) && args[3].GetNumber() > 0.0 ? 1 : 0;
    if (msg.m_uMsg == 13)
        msg.m_P4 = MsgParamFromFloat(HeadingArg(args, 4));
    m_Tropas.Get()->SendTropaAIMessage(uTropa, msg);
    return 0;
}

int CUI_LUABattleManager::LuaCrearCirculo(const VariantList& args)
{
    uint32_t uID = 0;
    // All four values must be usable, with no fallback to 0, so a malformed call draws nothing
    // instead of a circle at the origin or one without a radius.
    if (m_pScreen != nullptr && args.size() >= 4 && ScriptNumberToWord(args[0], uID) &&
        IsScriptNumber(args, 1) && IsScriptNumber(args, 2) && IsScriptNumber(args, 3))
        m_pScreen->AddCircle3D(uID, CoordArg(args, 1), CoordArg(args, 2), CoordArg(args, 3));
    return 0;
}

int CUI_LUABattleManager::LuaBorraCirculo(const VariantList& args)
{
    uint32_t uID = 0;
    // An identifier that does not convert is ignored, so it cannot remove circle 0 by accident.
    if (m_pScreen != nullptr && !args.empty() && ScriptNumberToWord(args[0], uID))
        m_pScreen->RemoveCircle3D(uID);
    return 0;
}
