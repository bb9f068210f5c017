// The battle sequencer: its narration, relative camera paths, default state and end.
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"

#include "core/math/Matrix4.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/script/ScriptHost.h"
#include "core/strings/TextCompare.h"
#include "ui/widgets/scripting/BattleMapPoints.h"
#include "ui/widgets/scripting/BattleScreen.h"
#include "ui/widgets/scripting/ScriptManagerNames.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Serves battle scripts by turning their calls into messages to the battle screen, changes to what
// it shows, and camera paths. estado_defecto_secuencia hides troops and controls, and EndSequence
// shows them again, so the two bracket a scripted scene. Narration goes out as message 33 and is
// cleared with 34, while 35 follows once a sequence has ended. Ending a sequence can free the
// manager, so the code that ends one holds the shared binding and checks it before touching the
// object again.
constexpr uint32_t kMsgNarracion = 33;
constexpr uint32_t kMsgBorraNarracion = 34;
constexpr uint32_t kMsgComenzarBatalla = 35;
constexpr uint32_t kBlanco = 0xFFFFFFFFu;

void SendToBattleScreen(uint32_t uMsg)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    SendMsg(StrHandle(kBattleScreenName), &msg);
}

/// The text's leading decimal digits, after blanks and an optional plus; false without a digit, for a
/// minus or beyond the 32-bit range.
bool LeadingIndex(const char* pszText, uint32_t& uIndex)
{
    while (*pszText == ' ' || *pszText == '\t')
        ++pszText;
    if (*pszText == '+')
        ++pszText;
    if (*pszText < '0' || *pszText > '9')
        return false;
    uint64_t uValue = 0;
    for (; *pszText >= '0' && *pszText <= '9'; ++pszText)
    {
        uValue = uValue * 10 + static_cast<uint64_t>(*pszText - '0');
        // Checking after each digit keeps the 64-bit value below about 43 billion, so it cannot
        // wrap. 4294967295 passes, while 4294967296 returns false and leaves uIndex as it was.
        if (uValue > 0xFFFFFFFFull)
            return false;
    }
    uIndex = static_cast<uint32_t>(uValue);
    return true;
}
} // namespace

const SPuntoReferencia* FindPuntoReferencia(const IBattleMapPoints& points, const char* pszName)
{
    // Names are tried before indices, so a point named "3" wins over the point at index 3. Indices
    // count from zero: with five points "4" gives the last one and "5" gives null.
    const uint32_t uCount = points.GetNumPuntosReferencia();
    for (uint32_t i = 0; i < uCount; ++i)
        if (const SPuntoReferencia* pPunto = points.GetPuntoReferencia(i);
            pPunto != nullptr && StrCmpNoCase(pPunto->hName.Text(), pszName) == 0)
            return pPunto;
    uint32_t uIndex = 0;
    return LeadingIndex(pszName, uIndex) && uIndex < uCount ? points.GetPuntoReferencia(uIndex) : nullptr;
}

CUI_LUABattleSequencer::CUI_LUABattleSequencer(CProc* pParent) : CUI_LUABattleManager(pParent) {}

bool CUI_LUABattleSequencer::InitLua(const char* pszPath)
{
    if (!CUI_LUABattleManager::InitLua(pszPath))
        return false;
    using M = CUI_LUABattleSequencer;
    RegisterFunction<M>("estado_defecto_secuencia", 0, &M::LuaEstadoDefecto);
    // The count is -1 instead of a fixed number because the loop flag and the speed may be left
    // out.
    RegisterFunction<M>("reproduce_camara_relativa", -1, &M::LuaReproduceCamaraRelativa);
    RegisterFunction<M>("comenzar_batalla", 0, &M::LuaComenzarBatalla);
    return true;
}

void CUI_LUABattleSequencer::ShowText(const StrHandle& hText, float fSeconds)
{
    sMsg msg;
    msg.m_Sender = StrHandle("");
    msg.m_uMsg = kMsgNarracion;
    msg.m_P1 = hText.Id();
    msg.m_P2 = kBlanco;
    // A negative duration is raised to 0 first, since the cast to unsigned would turn -1 into
    // 4294967295 seconds.
    msg.m_P5 = static_cast<uint32_t>(std::max(0, ScriptNumberToInt32(static_cast<double>(fSeconds))));
    SendMsg(StrHandle(kBattleScreenName), &msg);
}

void CUI_LUABattleSequencer::EndSequence()
{
    // The script's own handlers may free the manager; the steps after the base need it alive.
    const std::shared_ptr<SLuaManagerBinding> pBinding = GetBinding();
    CUI_LUABattleManager::EndSequence();
    // The local shared pointer keeps the binding alive even if the manager is gone. When it no
    // longer names this object, no member may be touched, so the function leaves at once.
    if (pBinding->pManager != this)
        return;
    SendToBattleScreen(kMsgBorraNarracion);
    if (IBattleScreen* pScreen = GetScreen())
    {
        pScreen->ShowEnemyTroops(true);
        pScreen->ShowFriendlyTroops(true);
        pScreen->ShowMinimap(true);
        pScreen->ShowBattleControls(true);
        pScreen->ShowPlayersBar(true);
    }
    StopTroopAnimations();
    if (game::ICamera* pCamara = GetCamera())
        pCamara->StopPath();
}

int CUI_LUABattleSequencer::LuaEstadoDefecto(const VariantList&)
{
    if (IBattleScreen* pScreen = GetScreen())
    {
        pScreen->ShowSideTroops(false, 1);
        pScreen->ShowSideTroops(false, 0);
        pScreen->ShowBattleControls(false);
        pScreen->ShowMinimap(false);
        pScreen->ShowPlayersBar(false);
    }
    return 0;
}

// Takes a path name, a reference point, an optional loop flag and an optional speed, and returns
// the path's length in seconds. An empty name, an unknown point, or no camera or map plays nothing
// and returns 0.
int CUI_LUABattleSequencer::LuaReproduceCamaraRelativa(const VariantList& args)
{
    float fSeconds = 0.0f;
    game::ICamera* pCamara = GetCamera();
    const IBattleMapPoints* pMapa = m_Mapa.Get();
    if (IsScriptText(args, 0) && IsScriptText(args, 1) && args[0].GetText()[0] != '\0' &&
        args[1].GetText()[0] != '\0' && pCamara != nullptr && pMapa != nullptr)
    {
        const bool bLoop = IsScriptBool(args, 2) && args[2].GetBool();
        // The script's own double is kept beside the converted float because the finite test below
        // has to see the value as it was given.
        const double fSpeedArg = IsScriptNumber(args, 3) ? args[3].GetNumber() : 1.0;
        const float fSpeed = ScriptNumberToFloat(fSpeedArg);
        if (const SPuntoReferencia* pPunto = FindPuntoReferencia(*pMapa, args[1].GetText()))
        {
            TMatrix4 rotX;
            TMatrix4 rotY;
            TMatrix4 translation;
            TMatrix4 rotation;
            TMatrix4 reference;
            MatrixRotationX(rotX, pPunto->fAngX);
            MatrixRotationY(rotY, pPunto->fAngY);
            MatrixTranslation(translation, pPunto->pos[0], pPunto->pos[1], pPunto->pos[2]);
            // Matrix products do not commute, so X turn, Y turn and then translation is a fixed
            // order. Swapping the factors would place or turn the path differently.
            MatrixMultiply(rotation, rotX, rotY);
            MatrixMultiply(reference, rotation, translation);
            if (pCamara->IsNodeFlagSet())
                pCamara->FinishPath();
            pCamara->PlayPathEx(args[0].GetText(), bLoop ? 1 : 0, 2, false);
            if (game::IGrxCamera* pGrx = pCamara->GetGrxCamera())
            {
                pGrx->SetPathReference(reference);
                pGrx->SetPathSpeed(fSpeed);
                // A speed that is not finite answers no length, though the path plays.
                fSeconds = std::isfinite(fSpeedArg) ? PathSeconds(pGrx, fSpeed) : 0.0f;
            }
        }
    }
    CScriptHost::Get()->PushReturnFloat(fSeconds);
    return 1;
}

// The sequence is closed first, so the narration is cleared before the start message leaves. If
// ending it detached or freed this manager, the start message is not sent.
int CUI_LUABattleSequencer::LuaComenzarBatalla(const VariantList&)
{
    const std::shared_ptr<SLuaManagerBinding> pBinding = GetBinding();
    EndSequence();
    if (pBinding->pManager == this)
        SendToBattleScreen(kMsgComenzarBatalla);
    return 0;
}
