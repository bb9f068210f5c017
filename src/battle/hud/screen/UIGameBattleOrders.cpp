// The battle screen's orders: the right-button capture and its dragged facing, the order records handed to
// the human player, the HUD's own move issue and the move commands of a network battle.
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudMarkers.h"
#include "battle/hud/adapters/HudTroops.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/math/Ray.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "net/NetLockstep.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_Sound.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Turns mouse input into order records and moves troops for the HUD itself. A right-button order
// starts in BeginMoveCapture, may gain a facing in DragOrientation and is written by
// BuildRightOrder; BuildLeftOrder serves the left button. They share m_ordenMovInfo, which holds
// the captured point and facing, and m_InteractStateInfo, which says what lies under the cursor
// and so picks the record. IssueMoveOrders instead places troops, sends them off locally, or in a
// network session sends commands to the host. Relayed commands are checked and queued by
// OnNetMessages, then run by ExecuteNetOrders when their tick comes.
constexpr uint32_t kKSCD = FourCC("KSCD");
constexpr char kMotorGrupo[] = "MOTORGRUPO";

/// A drag must reach past this on the ground before it sets a facing.
constexpr float kUmbralOrientacion = 50.0f;
/// The arrow floats this far over the ground.
constexpr float kAlturaFlecha = 20.0f;
/// Mouse-message modifier bits that queue an order.
constexpr uint32_t kModificadoresCola = 4u | 8u;
/// Network move command: sent on the orders channel, received back relayed on channel 1.
constexpr uint8_t kTipoEnvio = 2;
constexpr uint8_t kTipoRelevo = 1;

// Records are written by byte offset into the message. The helpers below do not check the offset,
// so the value must fit inside sUIMsg; payloads here start at byte 8 and reach at most byte 39.
uint8_t* Bytes(sUIMsg& msg)
{
    return reinterpret_cast<uint8_t*>(&msg);
}

// memcpy is used because the offset need not suit the type's alignment, and it avoids reading the
// message through a pointer of another type.
void PutU32(sUIMsg& msg, size_t uOffset, uint32_t uValue)
{
    std::memcpy(Bytes(msg) + uOffset, &uValue, sizeof(uValue));
}

void PutFloat(sUIMsg& msg, size_t uOffset, float fValue)
{
    std::memcpy(Bytes(msg) + uOffset, &fValue, sizeof(fValue));
}

void PutByte(sUIMsg& msg, size_t uOffset, uint8_t uValue)
{
    Bytes(msg)[uOffset] = uValue;
}

// Six floats take 24 bytes, origin first and then direction. A ray put at offset 8 fills bytes 8
// to 31, so the next free byte is 32.
void PutRay(sUIMsg& msg, size_t uOffset, const CRay& ray)
{
    const float values[6] = {ray.m_vOrigin.x,    ray.m_vOrigin.y,    ray.m_vOrigin.z,
                             ray.m_vDirection.x, ray.m_vDirection.y, ray.m_vDirection.z};
    std::memcpy(Bytes(msg) + uOffset, values, sizeof(values));
}

/// An empty record of the mouse message's number from that sender.
void BeginRecord(sUIMsg& out, uint32_t uMsg, uint32_t uSender)
{
    out = sUIMsg{};
    out.uMsg = uMsg;
    out.uSender = uSender;
}

/// Melee first (6, 10) rather than ranged first (4, 8).
bool CacPrimero(int32_t iState)
{
    return iState == CUIGameBattleMain::kAtaqueCac || iState == CUIGameBattleMain::kCacDist;
}

// Reverses FloatBits: the float travels as the bit pattern of a 32-bit integer, so it is read with
// the same loader as the troop ID.
float LoadFloat(const uint8_t* p)
{
    const uint32_t uBits = NetLoadU32(p);
    float fValue = 0.0f;
    std::memcpy(&fValue, &uBits, sizeof(fValue));
    return fValue;
}

uint32_t FloatBits(float fValue)
{
    uint32_t uBits = 0;
    std::memcpy(&uBits, &fValue, sizeof(uBits));
    return uBits;
}
} // namespace

// The navigation surface is tried first and the bare terrain second. On a miss the point is reset
// to zero, not left as it was, so callers that want another fallback must set it themselves.
bool CUIGameBattleMain::GroundPoint(const CRay& ray, TVector3& point) const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo != nullptr && (pCampo->NavIntersectRay(ray, point) || pCampo->CastTerrainRay(ray, point)))
        return true;
    point = TVector3{};
    return false;
}

// A missing control, or one that is not a key, counts as not pressed.
bool CUIGameBattleMain::KeyDown(uint32_t uId) const
{
    const auto* pTecla = dynamic_cast<const CUIC_Tecla*>(CUI::GetControl(uId));
    return pTecla != nullptr && pTecla->IsPressed();
}

// ---------------------------------------------------------------------------------------------------------
// Capture and facing

void CUIGameBattleMain::BeginMoveCapture(uint32_t x, uint32_t y)
{
    // Only a valid move and the two artillery states need a ground point remembered from the
    // press; other states leave the capture as it was.
    const int32_t iState = m_InteractStateInfo.state;
    if (iState != kMovValido && iState != kArtilleriaLejos && iState != kArtilleriaSuelo)
        return;
    // Cleared before the ray is built, so a failed ray leaves no old capture for DragOrientation
    // to act on.
    m_ordenMovInfo.captured = false;
    CRay ray;
    if (!MakeRay(x, y, ray))
        return;
    const IHudBattlefield* pCampo = m_Campo.Get();
    bool bPunto = false;
    // Over a building, a navigation point in an active sector is preferred; otherwise the pick
    // below would stop at the building's own shape.
    if (iState == kMovValido && m_InteractStateInfo.tipoObjetivo == kObjetivoEdificio && pCampo != nullptr)
    {
        TVector3 point{};
        IHudBattlefield::SSectorHud sector;
        if (pCampo->NavIntersectRay(ray, point) && pCampo->FindSectorAt(point.x, point.z, sector) &&
            sector.bActivo)
        {
            m_ordenMovInfo.startPos = point;
            bPunto = true;
        }
    }
    if (!bPunto)
    {
        CRayPicker* pPicker = m_Picker.Get();
        // FLT_MAX stands for no hit. The hits are searched for the smallest distance, so their
        // order does not matter: 80, 35 and 60 give the point at 35. Without a hit the ground is
        // used.
        float fT = FLT_MAX;
        if (pPicker != nullptr && pPicker->PickRay(ray, CRayPicker::kStopPerNode))
            for (const SPickHit& hit : pPicker->GetHits())
                fT = std::min(fT, hit.m_fT);
        if (fT < FLT_MAX)
            m_ordenMovInfo.startPos = ray.PointAt(fT);
        else
            GroundPoint(ray, m_ordenMovInfo.startPos);
    }
    m_ordenMovInfo.captured = true;
    m_ordenMovInfo.startX = x;
    m_ordenMovInfo.startY = y;
    // The old preview is let go first, so it fades on its own while the new order gets an empty
    // marker of its own.
    FadeCurrentPreview();
    NewPreviewMarker();
}

// Turns the drag from the captured point into a facing. The cursor is read from parameters 3 and 4
// here, whereas the order builders read it from 1 and 2.
void CUIGameBattleMain::DragOrientation(const sUIMsg& msg)
{
    if (!m_ordenMovInfo.captured)
        return;
    CRay ray;
    TVector3 point{};
    const bool bRayo = MakeRay(msg.Param(3), msg.Param(4), ray);
    if (bRayo)
        GroundPoint(ray, point);
    const TVector3& start = m_ordenMovInfo.startPos;
    float dx = point.x - start.x;
    float dz = point.z - start.z;
    // The distance is measured flat, in x and z. Offsets of 30 and 40 give exactly 50 and set no
    // facing yet; 40 and 40 give about 56.6 and do. Once orientar is set the threshold no longer
    // applies, so the cursor can come back close to the start and still turn the formation.
    if (!m_ordenMovInfo.orientar &&
        !(m_InteractStateInfo.state == kMovValido && std::sqrt(dx * dx + dz * dz) > kUmbralOrientacion))
        return;
    // Off the map and the terrain the point is the start itself: the facing reads 0.
    if (!bRayo || !GroundPoint(ray, point))
        point = start;
    dx = point.x - start.x;
    dz = point.z - start.z;
    // With dx first, 0 faces +z and a quarter turn faces +x. Offsets of 40 and 40 give about
    // 0.785.
    m_ordenMovInfo.orientacion = std::atan2(dx, dz);
    if (const IHudBattlefield* pCampo = m_Campo.Get())
    {
        IHudBattlefield::SSectorHud sector;
        if (pCampo->FindSectorAt(start.x, start.z, sector))
            SetArrow({start.x, pCampo->GetGroundHeight(start.x, start.z) + kAlturaFlecha, start.z},
                     m_ordenMovInfo.orientacion);
    }
    ShowArrow(true, false);
    m_ordenMovInfo.orientar = true;
    // PreviewFormation returns at once without a current marker, so one is ensured first. It runs
    // throttled because drags repeat quickly, and without a path so that the dragged facing is not
    // replaced.
    ActivePreview();
    PreviewFormation(start, m_ordenMovInfo.orientacion, true, false);
}

// ---------------------------------------------------------------------------------------------------------
// Order records

bool CUIGameBattleMain::BuildMoveRecord(uint32_t uMsg, sUIMsg& out)
{
    const IHudGroups* pGrupos = m_Grupos.Get();
    const uint32_t uNum = pGrupos != nullptr ? pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion) : 0;
    // An empty selection gives no order and leaves the output record untouched.
    if (uNum == 0)
        return false;
    const sOrdenMovInfo& info = m_ordenMovInfo;
    // This clears the whole record, so it has to come before any field is written; the bytes
    // skipped below stay zero.
    BeginRecord(out, uMsg, kBXGA);
    PutU32(out, 8, info.startX);
    PutU32(out, 12, info.startY);
    PutByte(out, 16, info.orientar ? 1 : 0);
    PutFloat(out, 20, info.orientacion);
    PutFloat(out, 24, info.startPos.x);
    PutFloat(out, 28, info.startPos.y);
    PutFloat(out, 32, info.startPos.z);
    // Either of the two keys sets this byte. The attack and occupy records take their queue flag
    // from the mouse message's modifier bits instead.
    PutByte(out, 36, KeyDown(kKSMU) || KeyDown(kKSCD) ? 1 : 0);
    PutByte(out, 37, 0);
    // A dragged order already has its preview on the ground. A plain click gets its feedback here:
    // a path preview for one troop, the multi-troop flag for several, and the click effect in both
    // cases.
    if (!info.orientar)
    {
        if (uNum == 1)
            ShowSinglePreview();
        else if (IHudGroups* pMutable = m_Grupos.Get())
            pMutable->SetMultiTroopMove(true);
        PlayClickEffect(info.startPos);
    }
    return true;
}

// Writes an attack on whatever the hover state points at. Troop and building records have
// different layouts, and a target of neither kind leaves an empty record.
void CUIGameBattleMain::BuildAttackRecord(const sUIMsg& msg, bool bCacPrimero, sUIMsg& out) const
{
    // Bits 4 and 8 both count: a modifier value of 5 queues the order, 3 does not.
    const uint8_t uCola = (msg.Param(3) & kModificadoresCola) != 0 ? 1 : 0;
    const sInteractStateInfo& info = m_InteractStateInfo;
    if (info.tipoObjetivo == kObjetivoTropa)
    {
        BeginRecord(out, msg.uMsg, kCTRO);
        PutU32(out, 8, info.tropaParams.uIDTropa);
        // Melee first is 1 and ranged first 0 in a troop record, but 2 and 1 in a building record,
        // so the two values cannot be swapped between layouts.
        PutU32(out, 12, bCacPrimero ? 1u : 0u);
        PutByte(out, 16, 0);
        PutByte(out, 17, uCola);
    }
    else if (info.tipoObjetivo == kObjetivoEdificio)
    {
        BeginRecord(out, msg.uMsg, kCOBJ);
        PutU32(out, 8, info.edificioParams.uIDEdificio);
        PutU32(out, 12, info.edificioParams.uIdxModulo);
        PutFloat(out, 20, info.edificioParams.puntoIntersecX);
        PutFloat(out, 24, info.edificioParams.puntoIntersecY);
        PutFloat(out, 28, info.edificioParams.puntoIntersecZ);
        PutByte(out, 32, 0);
        PutByte(out, 33, uCola);
        PutU32(out, 36, bCacPrimero ? 2u : 1u);
    }
    else
    {
        out = sUIMsg{};
    }
}

// Returns whether out holds an order to hand on. The arrow and the current preview start fading in
// every case, even when nothing is ordered.
bool CUIGameBattleMain::BuildRightOrder(const sUIMsg& msg, sUIMsg& out)
{
    ShowArrow(false, true);
    if (m_bInControlZone)
    {
        // Letting go over the controls cancels a move, and its facing is reset so that it does not
        // carry over into the next one.
        if (m_InteractStateInfo.state == kMovValido)
        {
            m_ordenMovInfo.orientar = false;
            m_ordenMovInfo.orientacion = 0.0f;
        }
        return false;
    }
    // The state is worked out again at the release position before the switch reads it, so the
    // order fits what is under the cursor now and not at the press.
    EvaluateHover(msg.Param(1), msg.Param(2));
    m_AutoUpdateInteractStateInfo.bAutoUpdateActive = false;
    bool bOrden = true;
    switch (m_InteractStateInfo.state)
    {
    case kMovValido:
        bOrden = BuildMoveRecord(msg.uMsg, out);
        break;
    case kAtaqueDist:
    case kDistCac:
    case kAtaqueCac:
    case kCacDist:
        BuildAttackRecord(msg, CacPrimero(m_InteractStateInfo.state), out);
        break;
    case kOcupar:
    {
        const uint8_t uCola = (msg.Param(3) & kModificadoresCola) != 0 ? 1 : 0;
        BeginRecord(out, msg.uMsg, kOEDI);
        PutU32(out, 8, m_InteractStateInfo.edificioParams.uIDEdificio);
        PutU32(out, 12, m_InteractStateInfo.edificioParams.uIdxModulo);
        // UINT32_MAX means no building is being pointed at, in which case location 0 is sent.
        PutU32(out, 16, m_uIDEdifApunta != UINT32_MAX ? m_uIDUbicApunta : 0u);
        PutByte(out, 32, 0);
        PutByte(out, 33, uCola);
        PutU32(out, 36, 0);
        break;
    }
    case kDesocupar:
        bOrden = BuildLeaveRecord(msg, out);
        break;
    case kArtilleriaLejos:
    case kArtilleriaSuelo:
        BeginRecord(out, msg.uMsg, kANCA);
        PutByte(out, 8, 0);
        // The target is the point stored by BeginMoveCapture, not one computed from the release
        // position.
        PutFloat(out, 12, m_ordenMovInfo.startPos.x);
        PutFloat(out, 16, m_ordenMovInfo.startPos.y);
        PutFloat(out, 20, m_ordenMovInfo.startPos.z);
        break;
    default:
        bOrden = false;
        break;
    }
    // Runs for each outcome of the switch, including those that produce no order.
    Refresh(false);
    return bOrden;
}

// The record carries the cursor ray and no building ID. If no ray can be made, the output is left
// untouched and there is no order.
bool CUIGameBattleMain::BuildLeaveRecord(const sUIMsg& msg, sUIMsg& out) const
{
    CRay ray;
    if (!MakeRay(msg.Param(1), msg.Param(2), ray))
        return false;
    BeginRecord(out, msg.uMsg, kDEDI);
    PutRay(out, 8, ray);
    PutByte(out, 32, 0);
    return true;
}

bool CUIGameBattleMain::BuildLeftOrder(const sUIMsg& msg, sUIMsg& out)
{
    if (m_bInControlZone)
        return false;
    // The hover state is recomputed only while automatic updating is on; otherwise the last
    // evaluated state decides the order.
    if (m_AutoUpdateInteractStateInfo.bAutoUpdateActive)
        EvaluateHover(msg.Param(1), msg.Param(2));
    const auto* pBarra = dynamic_cast<const CUIC_BarraControlTropa*>(CUI::GetControl(kBARC));
    // Without the troop bar the mode reads 0, which the attack cases below refuse.
    const uint32_t uAtaque = pBarra != nullptr ? pBarra->GetAttackMode() : 0;
    switch (m_InteractStateInfo.state)
    {
    case kMovValido:
    {
        // A left click on open ground moves troops only while the bar is in go-to mode 3.
        if (pBarra == nullptr || pBarra->GetGoToMode() != 3)
            return false;
        CRay ray;
        if (!MakeRay(msg.Param(1), msg.Param(2), ray))
            return false;
        // This ray record is what goes out if no ground point is found. When one is found,
        // BuildMoveRecord replaces it with the screen and ground position.
        BeginRecord(out, msg.uMsg, kBXGA);
        PutRay(out, 8, ray);
        const IHudBattlefield* pCampo = m_Campo.Get();
        TVector3 point{};
        bool bPunto = false;
        if (pCampo != nullptr)
        {
            IHudBattlefield::SSectorHud sector;
            // A navigation point counts only inside an active sector; failing that, the terrain
            // hit overwrites it.
            bPunto = pCampo->NavIntersectRay(ray, point) && pCampo->FindSectorAt(point.x, point.z, sector) &&
                     sector.bActivo;
            if (!bPunto)
                bPunto = pCampo->CastTerrainRay(ray, point);
        }
        if (bPunto)
            m_ordenMovInfo.startPos = point;
        FadeCurrentPreview();
        NewPreviewMarker();
        ShowArrow(false, false);
        if (!bPunto)
            return true;
        m_ordenMovInfo.startX = msg.Param(1);
        m_ordenMovInfo.startY = msg.Param(2);
        return BuildMoveRecord(msg.uMsg, out);
    }
    case kSeleccionarPropia:
        BeginRecord(out, msg.uMsg, kTSEL);
        PutU32(out, 8, m_InteractStateInfo.tropaParams.uIDTropa);
        return ValidateSelection(out);
    case kAtaqueDist:
    case kDistCac:
    case kAtaqueCac:
    case kCacDist:
        // The bar must be in attack mode 1 or 2, but whether melee comes first is still decided by
        // the hover state, not by the mode.
        if (uAtaque != 1 && uAtaque != 2)
            return false;
        BuildAttackRecord(msg, CacPrimero(m_InteractStateInfo.state), out);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The HUD's own moves

void CUIGameBattleMain::GoTo(uint32_t uIDTropa, float fX, float fZ)
{
    // The troop is taken out of its group movements before it gets a target of its own, so that
    // the group does not go on steering it.
    if (IHudGroups* pGrupos = m_Grupos.Get())
        pGrupos->RemoveTroopFromGroupMoves(uIDTropa);
    if (IHudTroops* pTropas = m_Tropas.Get())
        pTropas->SendGoToMsg(uIDTropa, fX, fZ, StrHandle(kMotorGrupo), false, 0.0f);
}

// Sends the move to the host and does nothing to the troop here; it starts moving when the relayed
// command comes back. The payload is twelve bytes, with the ID at 0, x at 4 and z at 8, and
// OnNetMessages and ExecuteNetOrders read it with the same offsets.
void CUIGameBattleMain::SendMoveCommand(uint32_t uIDTropa, float fX, float fZ)
{
    CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr)
        return;
    NetWriter::Begin();
    // A command cut short would move some troop somewhere on every machine: it goes whole or not at all.
    const bool bEntero = NetWriter::WriteU32(uIDTropa) && NetWriter::WriteU32(FloatBits(fX)) &&
                         NetWriter::WriteU32(FloatBits(fZ));
    SNetMessage msg;
    if (bEntero && msg.Set(kTipoEnvio, kSubtipoMovimiento, NetWriter::GetData(), NetWriter::GetLength(), 0))
        pPeer->Send(msg, pPeer->GetHostPlayerId(), true);
    else if (!bEntero)
        platform::LogLine("battle: a move command too large for the writer was not sent");
    // Closes the writer opened by Begin, whether or not the message was sent.
    NetWriter::End();
}

void CUIGameBattleMain::IssueMoveOrders(const std::vector<SHudMoveTarget>& targets, bool bOrden)
{
    IHudGroups* pGrupos = m_Grupos.Get();
    IHudTroops* pTropas = m_Tropas.Get();
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pGrupos == nullptr || pTropas == nullptr || pCampo == nullptr)
        return;
    const uint32_t uNum = pGrupos->GetNumTropas(ISelectionGroups::kGrupoSeleccion);
    // Targets belong to troops by their position in the selection, so a differing count means the
    // pairing is unknown and nothing is moved.
    if (targets.size() != uNum)
        return;
    const CNetPeer* pPeer = GetNetPeer();
    const bool bRed = pPeer != nullptr && pPeer->IsInSession();
    // The selection may change under the orders (a troop's go-to can reach the selection): take it first.
    std::vector<uint32_t> tropas(uNum);
    for (uint32_t i = 0; i < uNum; ++i)
        tropas[i] = pGrupos->GetTropaEnGrupo(ISelectionGroups::kGrupoSeleccion, i);
    for (uint32_t i = 0; i < uNum; ++i)
    {
        STroopView view;
        // A troop that is gone, or a target with no place its class can stand on, skips just that
        // troop; the rest still go.
        if (!pTropas->GetTropa(tropas[i], view))
            continue;
        TVector3 point{};
        if (!pCampo->Locate(targets[i].x, targets[i].z, PassabilityMask(view.uClase), point))
            continue;
        // Without an order the troop is set down on the spot and keeps its heading. In a session
        // the move takes the network route, so it is not also started locally.
        if (!bOrden)
            pTropas->PlaceAt(tropas[i], point.x, point.z, view.fAng);
        else if (bRed)
            SendMoveCommand(tropas[i], point.x, point.z);
        else
            GoTo(tropas[i], point.x, point.z);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Network move commands

void CUIGameBattleMain::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        // Other traffic on the channel is passed over without a log line; only move commands that
        // fail a check below are reported.
        if (pMsg == nullptr || pMsg->m_uType != kTipoRelevo || pMsg->m_uSubtype != kSubtipoMovimiento)
            continue;
        // Only the host relays moves; a command from anyone else, or one that does not read as a troop and
        // a finite point, is dropped here so that no machine ever runs it.
        const char* pszFallo = nullptr;
        // The order of the checks matters: length and data pointer are confirmed before the floats
        // are read from bytes 4 to 11.
        if (pMsg->m_uSender != pPeer->GetHostPlayerId())
            pszFallo = "not from the host";
        else if (pMsg->m_uLength != kBytesMovimiento || pMsg->m_pData == nullptr)
            pszFallo = "of the wrong size";
        else if (!std::isfinite(LoadFloat(pMsg->m_pData + 4)) || !std::isfinite(LoadFloat(pMsg->m_pData + 8)))
            pszFallo = "with a point not finite";
        if (pszFallo != nullptr)
        {
            platform::LogLine(std::string("battle: a move command ") + pszFallo + " was dropped");
            continue;
        }
        SNetMessage copia;
        // Accepted commands are only queued here, in order of arrival. Nothing moves until
        // ExecuteNetOrders finds them due.
        if (copia.CopyFrom(*pMsg))
            m_PendingNetOrders.push_back(std::move(copia));
    }
}

void CUIGameBattleMain::ExecuteNetOrders()
{
    if (m_PendingNetOrders.empty())
        return;
    const uint32_t uTick = GetNetLockstep().GetTickCount();
    // m_uParam is the tick at which a command falls due. At tick 120, commands stamped 118 and 120
    // run and one stamped 121 waits. Only the front is examined, so a command not yet due also
    // holds back those behind it.
    while (!m_PendingNetOrders.empty() && m_PendingNetOrders.front().m_uParam <= uTick)
    {
        const SNetMessage& msg = m_PendingNetOrders.front();
        // Checked on arrival: twelve bytes of troop, x and z.
        const uint32_t uIDTropa = NetLoadU32(msg.m_pData);
        const float fX = LoadFloat(msg.m_pData + 4);
        const float fZ = LoadFloat(msg.m_pData + 8);
        STroopView view;
        // The troop may have gone while the command waited; the command is then dropped without
        // effect.
        if (const IHudTroops* pTropas = m_Tropas.Get();
            pTropas != nullptr && pTropas->GetTropa(uIDTropa, view))
            GoTo(uIDTropa, fX, fZ);
        // Removed last, because msg refers to the front element, and removed even when the troop
        // is gone, so the loop moves on.
        m_PendingNetOrders.pop_front();
    }
}

#include "platform/Safeguards.h"
