// CUIC_MinMap: keys, the shared build steps, coordinate mapping, input, blinking and the unit icons.
#include "ui/widgets/maps/UIC_MinMap.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/units/TroopSource.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace
{
/// Frame widths are bytes.
uint8_t ReadFrameWidth(const CSBNode& node)
{
    // Clamped before the cast, which would otherwise wrap: 300 gives 255 instead of 44, and -5
    // gives 0 instead of 251.
    return static_cast<uint8_t>(std::clamp(node.GetInt(0), 0, 255));
}

bool CopyStyle(const std::string& name, CUIC_Bitmap::sUICBitmapInitParams& style)
{
    return CopyUIStyle(UI_STYLE_BITMAP, StrHandle(name.c_str()), style);
}

// Takes only the file, the picture's origin in it and the alpha flag; the size and priority of a
// style are handled by ReadEfectivoStyles.
SMinMapGrap GrapFromStyle(const CUIC_Bitmap::sUICBitmapInitParams& style)
{
    return SMinMapGrap{style.hFileName, style.iUPos, style.iVPos, style.bAlpha};
}
} // namespace

CUIC_MinMap::CUIC_MinMap(CProc* pParent) : CUIC(pParent) {}

CUIC_MinMap::~CUIC_MinMap()
{
    // In a destructor the virtual call resolves to this class's own Stop, even for a derived map.
    Stop();
}

// Reads the configuration only; the picture, camera and zone wait for BuildImage, BuildCamera and
// BuildZone.
bool CUIC_MinMap::Start(const CSBNode& params)
{
    CUIC::Start(params);
    ReadBaseParams(params, m_ParamsCfg);
    m_ParamsCfg.hsbInfoMinMap = params.GetChild("INFOMINMAP_FILE").GetValueHandle();
    m_ParamsCfg.iXMapaPos = params.GetChild("X").GetInt(0);
    m_ParamsCfg.iYMapaPos = params.GetChild("Y").GetInt(0);
    m_ParamsCfg.iUMinMap = params.GetChild("U").GetInt(0);
    m_ParamsCfg.iVMinMap = params.GetChild("V").GetInt(0);
    // A missing key gives 255. Clamping comes before the cast to a byte so that values outside the
    // range do not wrap.
    m_ParamsCfg.transparencyMap =
        static_cast<uint8_t>(std::clamp(params.GetChild("TRANSPARENCY").GetInt(255), 0, 255));
    m_uIDBandoAtacante = 0;
    m_uIDBandoDefensor = 0;
    m_bCursorInArea = false;
    return m_bInit;
}

void CUIC_MinMap::Stop()
{
    // Forgets the child pointers without killing them one by one; from here the null tests and
    // empty lists make the other methods skip them.
    if (m_bInit)
        m_BattleMapCtrls = sBattleMapCtrls();
    CUIC::Stop();
}

bool CUIC_MinMap::BuildForSides(uint32_t uAtacante, uint32_t uDefensor, const StrHandle* phEscenario)
{
    return Build(uAtacante, uDefensor, 0, phEscenario);
}

// Scans in file order, and the first entry with the name wins. When none matches, the outputs are
// left untouched, so BuildImage can call again with another name. Missing numbers read as 0.
bool CUIC_MinMap::ReadScenarioImage(const CSBNode& escenarios, const StrHandle& hEscenario,
                                    CUIC_Bitmap::sUICBitmapInitParams& imagen, uint8_t& uMarcoX,
                                    uint8_t& uMarcoY)
{
    const uint32_t uCount = escenarios.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = escenarios.GetChildAt(i);
        if (entry.GetChild("NAME").GetValueHandle() != hEscenario)
            continue;
        const CSBNode img = entry.GetChild("IMG");
        imagen.hFileName = img.GetChild("FILE").GetValueHandle();
        imagen.iAncho = img.GetChild("SX").GetInt(0);
        imagen.iAlto = img.GetChild("SY").GetInt(0);
        imagen.iUPos = img.GetChild("U").GetInt(0);
        imagen.iVPos = img.GetChild("V").GetInt(0);
        const CSBNode marco = entry.GetChild("MARCO");
        uMarcoX = ReadFrameWidth(marco.GetChild("SX"));
        uMarcoY = ReadFrameWidth(marco.GetChild("SY"));
        return true;
    }
    return false;
}

// Without the block or its "FILE" key nothing is written to the parameters; the other keys may be
// missing and then read as 0 or false.
bool CUIC_MinMap::ReadCameraParams(const CSBNode& root, CUIC_MinMapCamera::sUICMinMapCameraInitParams& params)
{
    const CSBNode camara = root.GetChild("CAMARA");
    if (camara.IsEmpty() || !camara.HasKey("FILE"))
        return false;
    params.hFile = camara.GetChild("FILE").GetValueHandle();
    params.iSXObj = camara.GetChild("SX").GetInt(0);
    params.iSYObj = camara.GetChild("SY").GetInt(0);
    params.iU = camara.GetChild("U").GetInt(0);
    params.iV = camara.GetChild("V").GetInt(0);
    params.bAlpha = camara.GetChild("ALPHA").GetBool(false);
    return true;
}

// Builds four style names from the prefix, such as "JUGADOR_ATACANTE_DEFECTO", and needs them all:
// one missing style returns false before anything is written to the output.
bool CUIC_MinMap::ReadEfectivoStyles(const StrHandle& hPrefijo,
                                     CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams& out)
{
    const std::string prefijo = hPrefijo.Text();
    CUIC_Bitmap::sUICBitmapInitParams defecto, moviendose, combate, seleccionado;
    if (!CopyStyle(prefijo + "_DEFECTO", defecto) || !CopyStyle(prefijo + "_MOVIENDOSE", moviendose) ||
        !CopyStyle(prefijo + "_COMBATE", combate) || !CopyStyle(prefijo + "_SELECCIONADO", seleccionado))
        return false;
    // One size serves all four states; the sizes in the other three styles are not used.
    out.iSXObj = defecto.iAncho;
    out.iSYObj = defecto.iAlto;
    // Drawn at the default picture's priority, so that the icons stand above the map's picture.
    out.priority = defecto.priority;
    out.grapDefecto = GrapFromStyle(defecto);
    out.grapMoviendose = GrapFromStyle(moviendose);
    out.grapCombate = GrapFromStyle(combate);
    out.grapSeleccionada = GrapFromStyle(seleccionado);
    return true;
}

// Only 1 means the attacker; every other value, 0 included, gets the defender's styles.
bool CUIC_MinMap::ReadSideStyles(uint32_t uBando, CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams& out)
{
    return ReadEfectivoStyles(StrHandle(uBando == 1 ? "JUGADOR_ATACANTE" : "JUGADOR_DEFENSOR"), out);
}

bool CUIC_MinMap::LoadInfo(CSBNode& root) const
{
    // The handle is tested first, so no load is tried when no file was configured.
    return m_ParamsCfg.hsbInfoMinMap && root.LoadFile(m_ParamsCfg.hsbInfoMinMap);
}

// Makes the map's picture and derives from it the inner rectangle and the scales. The camera, the
// zone and the object parameters all use these, so this step must run before BuildCamera,
// BuildZone and FillObjParams.
bool CUIC_MinMap::BuildImage(const CSBNode& root, const StrHandle* phEscenario, float fAnchoMundo,
                             float fAltoMundo)
{
    // A battlefield without extent would make every scale a division by nothing.
    if (!std::isfinite(fAnchoMundo) || !std::isfinite(fAltoMundo) || !(fAnchoMundo >= 1.0f) ||
        !(fAltoMundo >= 1.0f))
        return false;
    const CSBNode escenarios = root.GetChild("ESCENARIOS");
    CUIC_Bitmap::sUICBitmapInitParams imagen;
    uint8_t uMarcoX = 0;
    uint8_t uMarcoY = 0;
    // Tries the named scenario, then "DEFAULT"; a null name goes straight to "DEFAULT". It fails
    // only when neither entry is found.
    if ((phEscenario == nullptr || !ReadScenarioImage(escenarios, *phEscenario, imagen, uMarcoX, uMarcoY)) &&
        !ReadScenarioImage(escenarios, StrHandle("DEFAULT"), imagen, uMarcoX, uMarcoY))
        return false;
    imagen.bIsActive = m_bIsActive;
    imagen.iXPos = m_ParamsCfg.iXMapaPos;
    imagen.iYPos = m_ParamsCfg.iYMapaPos;
    imagen.transparency = m_ParamsCfg.transparencyMap;
    imagen.priority = kPrioridadImagen;
    // The old picture goes only once the new parameters are known, so the failures above leave the
    // existing map and its scales intact.
    KillChild(m_BattleMapCtrls.pImgMinMap);
    auto* pImagen = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (pImagen == nullptr || !pImagen->Init(imagen))
    {
        KillChild(pImagen);
        return false;
    }
    m_BattleMapCtrls.pImgMinMap = pImagen;
    // The frame is taken off on both sides. With X 10, width 220 and frame 10, the rectangle runs
    // from 20 to 220, 200 pixels; a world 1000 wide then gives a scale of 0.2 and an inverse of 5.
    m_rMap.left = imagen.iXPos + uMarcoX;
    m_rMap.right = imagen.iXPos + imagen.iAncho - uMarcoX;
    m_rMap.top = imagen.iYPos + uMarcoY;
    m_rMap.bottom = imagen.iYPos + imagen.iAlto - uMarcoY;
    m_fXPercentUnits = static_cast<float>(m_rMap.right - m_rMap.left) / fAnchoMundo;
    m_fYPercentUnits = static_cast<float>(m_rMap.bottom - m_rMap.top) / fAltoMundo;
    // A frame that eats the whole picture, such as 50 on a width of 100, gives scale 0. The
    // inverse is then set to 0 as well, so ScreenToWorld returns 0 rather than infinity.
    m_fXPercentUnitsInv = m_fXPercentUnits != 0.0f ? 1.0f / m_fXPercentUnits : 0.0f;
    m_fYPercentUnitsInv = m_fYPercentUnits != 0.0f ? 1.0f / m_fYPercentUnits : 0.0f;
    return true;
}

void CUIC_MinMap::ClearEfectivos()
{
    // Taken by reference so that KillChild works on the list's own entry; the list is then emptied
    // so that no pointer to a killed icon remains.
    for (CUIC_MinMapEfectivo*& pIcon : m_BattleMapCtrls.vecEfectivos)
        KillChild(pIcon);
    m_BattleMapCtrls.vecEfectivos.clear();
}

void CUIC_MinMap::ClearObjetivos()
{
    for (CUIC_MinMapObj*& pObj : m_BattleMapCtrls.vecObj)
        KillChild(pObj);
    m_BattleMapCtrls.vecObj.clear();
}

// Hands an object the current rectangle and scales, so its parameters are meaningful only after
// BuildImage has succeeded.
void CUIC_MinMap::FillObjParams(CUIC_MinMapObj::sUICMinMapObjInitParams& params) const
{
    params.bIsActive = m_bIsActive;
    params.rMap = m_rMap;
    params.fXPercentUnits = m_fXPercentUnits;
    params.fYPercentUnits = m_fYPercentUnits;
}

bool CUIC_MinMap::BuildCamera(const CSBNode& root)
{
    CUIC_MinMapCamera::sUICMinMapCameraInitParams params;
    if (!ReadCameraParams(root, params))
        return false;
    FillObjParams(params);
    // Above the map's picture, which is drawn at priority 1.
    params.priority = kPrioridadCamara;
    // Reached only when the new parameters were read, so a file without a camera block leaves the
    // present camera in place.
    KillChild(m_BattleMapCtrls.pCamera);
    auto* pCamera = CreateChildControl<CUIC_MinMapCamera>("UIC_MINMAPCAMERA", this);
    if (pCamera == nullptr || !pCamera->Init(params))
    {
        KillChild(pCamera);
        return false;
    }
    m_BattleMapCtrls.pCamera = pCamera;
    // Places the camera at once instead of leaving it unplaced until the next update from outside.
    UpdateCamera();
    return true;
}

bool CUIC_MinMap::BuildZone()
{
    KillChild(m_BattleMapCtrls.pZonaSensible);
    auto* pZona = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    params.bIsActive = m_bIsActive;
    // The zone covers the inner rectangle, not the whole picture, so the frame does not react to
    // the mouse. This is why BuildImage has to come first.
    params.rZona = m_rMap;
    params.uEventos = CUIC_ZonaSensible::kMouseEvents;
    if (pZona == nullptr || !pZona->Init(params))
    {
        KillChild(pZona);
        return false;
    }
    m_BattleMapCtrls.pZonaSensible = pZona;
    return true;
}

void CUIC_MinMap::FinishBuild(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando)
{
    // New children are resumed here only when the map itself is running; on a suspended map that
    // is left to Resume.
    if (!IsSuspended())
        ResumeChildren();
    m_uIDBandoAtacante = uAtacante;
    m_uIDBandoDefensor = uDefensor;
    m_uIDMiBando = uMiBando;
}

void CUIC_MinMap::ResumeChildren()
{
    if (m_BattleMapCtrls.pImgMinMap != nullptr)
        m_BattleMapCtrls.pImgMinMap->Resume();
    if (m_BattleMapCtrls.pZonaSensible != nullptr)
        m_BattleMapCtrls.pZonaSensible->Resume();
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        pIcon->Resume();
    for (CUIC_MinMapObj* pObj : m_BattleMapCtrls.vecObj)
        pObj->Resume();
}

void CUIC_MinMap::SuspendChildren()
{
    if (m_BattleMapCtrls.pImgMinMap != nullptr)
        m_BattleMapCtrls.pImgMinMap->Suspend();
    if (m_BattleMapCtrls.pZonaSensible != nullptr)
        m_BattleMapCtrls.pZonaSensible->Suspend();
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        pIcon->Suspend();
    for (CUIC_MinMapObj* pObj : m_BattleMapCtrls.vecObj)
        pObj->Suspend();
}

void CUIC_MinMap::Resume()
{
    CUIC::Resume();
    // Before the build there are no children to resume; FinishBuild takes care of those made
    // later.
    if (IsBuilt())
        ResumeChildren();
}

void CUIC_MinMap::Suspend()
{
    if (IsBuilt())
        SuspendChildren();
}

void CUIC_MinMap::SetActive(bool bActive)
{
    if (m_BattleMapCtrls.pImgMinMap != nullptr)
        m_BattleMapCtrls.pImgMinMap->SetActive(bActive);
    if (m_BattleMapCtrls.pZonaSensible != nullptr)
        m_BattleMapCtrls.pZonaSensible->SetActive(bActive);
    // This reaches every icon, so showing the map also shows icons that HideEfectivo had hidden
    // one by one.
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
    {
        pIcon->SetActive(bActive);
        // Icons are placed again when shown, using the rectangle and scales, which exist only
        // after the build.
        if (bActive && IsBuilt())
            pIcon->UpdatePosition(m_rMap, m_fXPercentUnits, m_fYPercentUnits);
    }
    for (CUIC_MinMapObj* pObj : m_BattleMapCtrls.vecObj)
        pObj->SetActive(bActive);
    if (m_BattleMapCtrls.pCamera != nullptr)
    {
        m_BattleMapCtrls.pCamera->SetActive(bActive);
        if (bActive)
            UpdateCamera();
    }
    CUIC::SetActive(bActive);
}

void CUIC_MinMap::SetLayer(int32_t iLayer)
{
    if (m_BattleMapCtrls.pCamera != nullptr)
        m_BattleMapCtrls.pCamera->SetLayer(iLayer);
    if (m_BattleMapCtrls.pImgMinMap != nullptr)
        m_BattleMapCtrls.pImgMinMap->SetLayer(iLayer);
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        pIcon->SetLayer(iLayer);
    for (CUIC_MinMapObj* pObj : m_BattleMapCtrls.vecObj)
        pObj->SetLayer(iLayer);
}

void CUIC_MinMap::Update()
{
    // Counted in a byte: each wrap gives one period of 16 steps.
    ++m_tickCount;
    // Flips at 20, 40 and so on up to 240, then at 0 after the wrap. That makes 13 flips in 256
    // calls, an odd number, so the same count finds the opposite state in the next round.
    if (m_tickCount % 20 != 0)
        return;
    m_bflickState = !m_bflickState;
    // One flag drives all icons in combat, so they blink in step; icons in other states are not
    // touched.
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        if (pIcon->GetState() == CUIC_MinMapEfectivo::kStateCombate)
            pIcon->Blink(m_bflickState);
}

// The inverse of the map's scaling. Screen Y grows downwards and world Y upwards, so Y is measured
// from the bottom edge. With left 20, bottom 210 and both inverses 5, the point (120, 110) becomes
// (500, 500). Nothing is clamped: a point left of the map gives a negative X.
void CUIC_MinMap::ScreenToWorld(int32_t iX, int32_t iY, float& fWorldX, float& fWorldY) const
{
    // Subtracted in 64 bits, since the coordinates come from messages and an extreme value could
    // overflow 32.
    fWorldX = static_cast<float>(static_cast<int64_t>(iX) - m_rMap.left) * m_fXPercentUnitsInv;
    fWorldY = static_cast<float>(static_cast<int64_t>(m_rMap.bottom) - iY) * m_fYPercentUnitsInv;
}

void CUIC_MinMap::SendWorldPoint(uint32_t uMsg, int32_t iX, int32_t iY)
{
    float fWorldX = 0.0f;
    float fWorldY = 0.0f;
    ScreenToWorld(iX, iY, fWorldX, fWorldY);
    sUIMsg out;
    out.uMsg = uMsg;
    out.uSender = m_uFliID;
    // The floats travel as their raw bits, so the receiver must bit_cast them back; reading them
    // as integers would give 1.0 as 0x3F800000.
    out.Param(1) = std::bit_cast<uint32_t>(fWorldX);
    out.Param(2) = std::bit_cast<uint32_t>(fWorldY);
    SendMessage(out);
}

// Translates the zone's mouse events into the map's own messages. Entering and leaving are passed
// on under the map's id, clicks and drags become world points, and anything else is dropped.
void CUIC_MinMap::OnChildMessage(sUIMsg& msg)
{
    // The parameters are unsigned; the cast brings back negative coordinates, so 0xFFFFFFFB is -5
    // again.
    const auto iX = static_cast<int32_t>(msg.Param(1));
    const auto iY = static_cast<int32_t>(msg.Param(2));
    switch (msg.uMsg)
    {
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
    {
        // This flag decides whether the click cases below send anything, so it must be set on both
        // enter and leave.
        m_bCursorInArea = msg.uMsg == MSG_MOUSE_ENTER;
        sUIMsg out;
        out.uMsg = msg.uMsg;
        out.uSender = m_uFliID;
        out.Param(1) = msg.Param(1);
        out.Param(2) = msg.Param(2);
        SendMessage(out);
        break;
    }
    case MSG_MOUSE_L_CLICK:
        if (m_bCursorInArea)
            SendWorldPoint(MSG_MINI_MAPA_CLICK, iX, iY);
        break;
    case MSG_MOUSE_L_DRAG:
        // A drag takes its point from parameters 3 and 4 and goes out as the click message, so the
        // receiver sees it as a run of clicks. It does not test the cursor flag, so the point may
        // lie outside the map.
        SendWorldPoint(MSG_MINI_MAPA_CLICK, static_cast<int32_t>(msg.Param(3)),
                       static_cast<int32_t>(msg.Param(4)));
        break;
    case MSG_MOUSE_R_CLICK:
        if (m_bCursorInArea)
            SendWorldPoint(MSG_MINI_MAPA_RIGHT_CLICK, iX, iY);
        break;
    case MSG_MOUSE_R_DBLCLICK:
        if (m_bCursorInArea)
            SendWorldPoint(MSG_MINI_MAPA_RIGHT_DBLCLICK, iX, iY);
        break;
    default:
        break;
    }
}

// Does nothing without a camera, so callers need no test of their own.
void CUIC_MinMap::UpdateCamera()
{
    if (m_BattleMapCtrls.pCamera != nullptr)
        m_BattleMapCtrls.pCamera->UpdatePosition(m_rMap, m_fXPercentUnits, m_fYPercentUnits);
}

// Returns the first icon with the id, or null. The methods below that take an id rely on this and
// quietly ignore an unknown one.
CUIC_MinMapEfectivo* CUIC_MinMap::FindEfectivo(uint32_t uID) const
{
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        if (pIcon->GetIDEfectivo() == uID)
            return pIcon;
    return nullptr;
}

// With several icons in combat, the first in list order is returned.
CUIC_MinMapEfectivo* CUIC_MinMap::FindEfectivoInCombat() const
{
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        if (pIcon->GetState() == CUIC_MinMapEfectivo::kStateCombate)
            return pIcon;
    return nullptr;
}

void CUIC_MinMap::SelectEfectivo(uint32_t uID)
{
    if (CUIC_MinMapEfectivo* pIcon = FindEfectivo(uID))
        pIcon->SetSelected(true);
}

void CUIC_MinMap::UnselectEfectivo(uint32_t uID)
{
    if (CUIC_MinMapEfectivo* pIcon = FindEfectivo(uID))
        pIcon->SetSelected(false);
}

void CUIC_MinMap::UnselectAllEfectivos()
{
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        pIcon->SetSelected(false);
}

// Sets the mark both ways: icons whose troop is in the selection group are marked and the others
// lose their mark, so no UnselectAllEfectivos is needed first.
void CUIC_MinMap::SyncEfectivoSelection(const ISelectionGroups& groups)
{
    for (CUIC_MinMapEfectivo* pIcon : m_BattleMapCtrls.vecEfectivos)
        pIcon->SetSelected(
            groups.FindTroopInGroup(pIcon->GetIDEfectivo(), ISelectionGroups::kGrupoSeleccion, nullptr));
}

void CUIC_MinMap::ShowEfectivo(uint32_t uID)
{
    if (CUIC_MinMapEfectivo* pIcon = FindEfectivo(uID))
        pIcon->SetActive(true);
}

void CUIC_MinMap::HideEfectivo(uint32_t uID)
{
    if (CUIC_MinMapEfectivo* pIcon = FindEfectivo(uID))
        pIcon->SetActive(false);
}

// Moves a single icon with the map's present rectangle and scales; SetActive does the same for all
// icons when the map is shown.
void CUIC_MinMap::UpdateEfectivo(uint32_t uID)
{
    if (CUIC_MinMapEfectivo* pIcon = FindEfectivo(uID))
        pIcon->UpdatePosition(m_rMap, m_fXPercentUnits, m_fYPercentUnits);
}

// Removes the first icon with the id; an unknown id changes nothing.
void CUIC_MinMap::RemoveEfectivo(uint32_t uID)
{
    auto& icons = m_BattleMapCtrls.vecEfectivos;
    const auto found =
        std::find_if(icons.begin(), icons.end(),
                     [uID](const CUIC_MinMapEfectivo* p) { return p->GetIDEfectivo() == uID; });
    if (found == icons.end())
        return;
    (*found)->SetSelected(false);
    (*found)->Kill();
    // The entry must leave the list as well, or Update and the searches would go on using a killed
    // icon. Erasing comes last because it invalidates the iterator used above.
    icons.erase(found);
}
