// The naval battle's script functions: each sends one order to the local human naval player.
#include "ui/widgets/scripting/UI_LUANavalManager.h"

#include "core/messaging/ReceptorMsg.h"
#include "core/script/ScriptHost.h"
#include "ui/widgets/scripting/ScriptManagerNames.h"

#include "platform/Safeguards.h"

namespace
{
// Turns each naval script call into one message to the human naval player, numbered 25 to 29 for
// selecting, switching the AI, moving, stopping and following with the camera. The handlers check
// argument types before sending and return no values, so a wrong type sends nothing and the script
// is not told. InitLua lets the base run the script, then adds the functions and constants, and
// takes the tutorial name last.
void SendToNavalPlayer(uint32_t uMsg, MsgParam p1, MsgParam p2 = 0)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    msg.m_P2 = p2;
    SendMsg(StrHandle(kNavalHumanPlayerName), &msg);
}

// The number passes through a signed 32-bit value, so -1 reaches the player as 4294967295.
MsgParam IndexParam(const SVariant& value)
{
    return static_cast<uint32_t>(ScriptNumberToInt32(value.GetNumber()));
}
} // namespace

bool CUI_LUANavalManager::InitLua(const char* pszPath)
{
    if (!CUI_LUAManager::InitLua(pszPath))
        return false;
    using M = CUI_LUANavalManager;
    RegisterFunction<M>("select_barco_by_index", 1, &M::LuaSelectBarcoByIndex);
    RegisterFunction<M>("enable_IA", 1, &M::LuaEnableIA);
    RegisterFunction<M>("move_barco", 2, &M::LuaMoveBarco);
    RegisterFunction<M>("stop_barco", 0, &M::LuaStopBarco);
    RegisterFunction<M>("camera_follow_barco", 1, &M::LuaCameraFollowBarco);
    if (CScriptHost* pHost = CScriptHost::Get())
    {
        // Values 1 to 4 are numbered apart from the orders 25 to 29 that this manager sends.
        pHost->SetGlobalInt(1, "MSG_NAVAL_MOVER_BARCO");
        pHost->SetGlobalInt(2, "MSG_NAVAL_CAMBIO_MUNICION");
        pHost->SetGlobalInt(3, "MSG_NAVAL_SIN_VELAS");
        pHost->SetGlobalInt(4, "MSG_NAVAL_CAPTURADO");
    }
    return CMsgQueueReceiver::Register(StrHandle(kLuaManagerTutorialName));
}

int CUI_LUANavalManager::LuaSelectBarcoByIndex(const VariantList& args)
{
    if (IsScriptNumber(args, 0))
        SendToNavalPlayer(25, IndexParam(args[0]));
    return 0;
}

int CUI_LUANavalManager::LuaEnableIA(const VariantList& args)
{
    if (IsScriptBool(args, 0))
        SendToNavalPlayer(26, args[0].GetBool() ? 1 : 0);
    return 0;
}

int CUI_LUANavalManager::LuaMoveBarco(const VariantList& args)
{
    // Both coordinates have to be numbers; with only one of them no order is sent.
    if (IsScriptNumber(args, 0) && IsScriptNumber(args, 1))
        SendToNavalPlayer(27, MsgParamFromFloat(ScriptNumberToFloat(args[0].GetNumber())),
                          MsgParamFromFloat(ScriptNumberToFloat(args[1].GetNumber())));
    return 0;
}

int CUI_LUANavalManager::LuaStopBarco(const VariantList&)
{
    SendToNavalPlayer(28, 0);
    return 0;
}

int CUI_LUANavalManager::LuaCameraFollowBarco(const VariantList& args)
{
    if (IsScriptNumber(args, 0))
        SendToNavalPlayer(29, IndexParam(args[0]));
    return 0;
}
