// The naval battle's screen: camera, combat zone and the translation of its controls' messages.
#include "naval/mode/NavalModelMainUI.h"

#include "app/MainWindow.h"
#include "app/input/InputEvents.h"
#include "app/services/DatosArranque.h"
#include "app/services/TreeAttachment.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinNavalMap.h"
#include "battle/mode/players/CameraKeys.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "core/math/Ray.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/RayPicker.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/FuenteBarcosNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/BarcoObjective.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/widgets/maps/UIC_MinMap.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/panels/UIC_Brujula.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Stands between the battle's controls and the human player. OnUIMessage takes each message,
// offers it to a running tutorial, sends it through CamaraYZona, TeclaCamara or Botones, which may
// rewrite or stop it, and hands what is left to Pasar, which calls the player or notifies the
// owner. In the other direction the Mostrar methods carry the battle's state to the controls,
// found by their four-letter codes, and pass over a control that is absent. Both the filter and
// the hover code rely on m_bInCombatZone, which tells whether the pointer is over the sea or over
// a control.
constexpr uint32_t kZSCN = FourCC("ZSCN");
constexpr uint32_t kSELB = FourCC("SELB");
constexpr uint32_t kPOBA = FourCC("POBA");
constexpr uint32_t kBABO = FourCC("BABO");
constexpr uint32_t kESTR = FourCC("ESTR");
constexpr uint32_t kBMAP = FourCC("BMAP");
constexpr uint32_t kMMNA = FourCC("MMNA");
constexpr uint32_t kBRUJ = FourCC("BRUJ");
constexpr uint32_t kBCBA = FourCC("BCBA");
constexpr uint32_t kGRBA = FourCC("GRBA");
constexpr uint32_t kVIBS = FourCC("VIBS");
constexpr uint32_t kTPAU = FourCC("TPAU");
constexpr uint32_t kCBNA = FourCC("CBNA");
constexpr uint32_t kCURB = FourCC("CURB");
constexpr uint32_t kCHAT = FourCC("CHAT");
constexpr uint32_t kKEYX = FourCC("KEYX");
constexpr uint32_t kKALT = FourCC("KALT");

// Pairs a control at the screen's border with the camera movement flag that CamaraYZona sets when
// the pointer enters it and clears when the pointer leaves.
struct SBorde
{
    uint32_t uId;
    uint32_t uFlag;
};
constexpr SBorde kBordes[] = {
    {FourCC("ZSUP"), game::ICamera::kKeyForward},
    {FourCC("ZSDO"), game::ICamera::kKeyBack},
    {FourCC("ZSIZ"), game::ICamera::kKeyLeft},
    {FourCC("ZSDR"), game::ICamera::kKeyRight},
};
/// The camera's keys, released when the chat takes the keyboard.
constexpr uint32_t kTeclasCamara[] = {FourCC("K_UP"), FourCC("K_DN"), FourCC("K_LT"), FourCC("K_RT"),
                                      FourCC("K_IN"), FourCC("K_DE"), FourCC("K_NE"), FourCC("K_PR"),
                                      FourCC("K_HO"), FourCC("K_EN"), FourCC("K_AF"), FourCC("K_SF")};

// Null means that the sender is not one of the four borders, so callers use the result both as the
// test and as the source of the flag.
const SBorde* Borde(uint32_t uId)
{
    const auto* p =
        std::find_if(std::begin(kBordes), std::end(kBordes), [uId](const SBorde& b) { return b.uId == uId; });
    return p != std::end(kBordes) ? p : nullptr;
}

} // namespace

// Keeps the services the screen will use later and publishes a ship source for other code to find.
// Without a tree or a ship manager no source is made, so later methods test their pointers before
// use.
CNavalModelMainUI::CNavalModelMainUI(CProc* pParent) : CUI(pParent)
{
    CTreeAttachment arbol;
    CProcTree* pTree = arbol.GetTree();
    if (pTree == nullptr)
        return;
    // The tree answers look-ups only while procs are made: the battle's services are kept now.
    m_pCamara = pTree->FindService<game::ICamera>();
    m_pPicker = pTree->FindService<CRayPicker>();
    m_pMapa = pTree->FindService<svcMapaNaval>();
    m_pBarcos = pTree->FindService<svcGestorBarcos>();
    m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    const svcGestorBarcos* pBarcos = m_pBarcos;
    if (pBarcos == nullptr)
        return;
    // The screen owns the source through its unique_ptr, while the tree is handed a bare pointer
    // under the interface type, which is the type a look-up must ask for.
    m_pFuenteBarcos = std::make_unique<CFuenteBarcosNaval>(*pBarcos, pTree->FindService<svcMapaNaval>(),
                                                           pTree->FindService<CBattlePause>());
    arbol.Attach<IShipSource>(m_pFuenteBarcos.get());
}

CNavalModelMainUI::~CNavalModelMainUI()
{
    // A followed ship's objective reads the battle's ships, which go with the battle.
    if (game::ICamera* pCamara = Camara();
        pCamara != nullptr && pCamara->GetGrxCamera() != nullptr &&
        dynamic_cast<CBarcoObjective*>(pCamara->GetGrxCamera()->GetObjective()))
        pCamara->StopMovement();
    // The player must drop its pointer to this screen before the screen goes. A second call after
    // an ordinary close does nothing, as OnClose clears m_pJugador.
    OnClose();
    Unregister();
}

void CNavalModelMainUI::OnClose()
{
    if (m_pJugador != nullptr)
        m_pJugador->SetHud(nullptr);
    m_pJugador = nullptr;
}

// Prepares the screen after the base class has read its own data. Only a failure of the base class
// gives false: a receiver that cannot be registered or a tutorial script that cannot run is
// logged, and the screen opens all the same.
bool CNavalModelMainUI::ReadUIData(const CSBNode& node)
{
    if (!CUI::ReadUIData(node))
        return false;
    // The screen answers under its own name, whatever name the interface opened it with.
    Unregister();
    if (!Register(StrHandle(kNombreReceptor)))
        platform::LogLine("the receiver NavalModelMainUI could not be registered");
    m_OrientArrowFile = StrHandle(node.GetChild("MOV_ARROW").GetText(""));
    m_WindArrowFile = StrHandle(node.GetChild("WIND_ARROW").GetText(""));
    m_CenterArrowFile = StrHandle(node.GetChild("CENTER_ARROW").GetText(""));
    m_FlechaRumbo.Crear(m_OrientArrowFile);
    m_FlechaViento.Crear(m_WindArrowFile);
    m_FlechaRegreso.Crear(m_CenterArrowFile);
    m_strScriptTutorial = StrHandle(node.GetChild("SECUENCIA_TUTORIAL").GetText(""));
    m_bAltKey = false;
    const bool bTutorial = m_pDatosArranque != nullptr &&
                           (m_pDatosArranque->m_uFlagTutoriales & svcMapaNaval::kFlagTutorial) != 0;
    // The manager is made only when the launch data carry the tutorial flag and the node names a
    // script. The null test keeps a second reading of the data from making another one.
    if (bTutorial && node.HasKey("SECUENCIA_TUTORIAL") && m_pLUAManager == nullptr)
    {
        CProc* pProc = CObjectFactory::Create("UI_GAME_NAVAL_LUA_MANAGER", this);
        m_pLUAManager = dynamic_cast<CUI_LUANavalManager*>(pProc);
        // A proc of another type is of no use here and would otherwise stay on as a child of this
        // screen.
        if (m_pLUAManager == nullptr && pProc != nullptr)
            pProc->Kill();
        if (m_pLUAManager != nullptr)
        {
            // The screen is set before InitLua so that the script already has it when it first
            // runs.
            m_pLUAManager->SetScreen(this);
            if (!m_pLUAManager->InitLua(m_strScriptTutorial.Text()))
                platform::LogLine(std::string("naval screen: the tutorial script \"") +
                                  m_strScriptTutorial.Text() + "\" could not be run");
        }
    }
    // With an owner of any other type the cast gives null, and Pasar then drops every message it
    // receives.
    m_pJugador = dynamic_cast<CAIJugadorNavalHumano*>(GetOwner());
    if (m_pJugador != nullptr)
        m_pJugador->SetHud(this);
    return true;
}

// The stored pointer counts only while the screen still has an owner. Code that calls the player
// goes through this method so that it does not use a player whose link to the screen has been cut.
CAIJugadorNavalHumano* CNavalModelMainUI::Jugador() const
{
    return GetOwner() != nullptr ? m_pJugador : nullptr;
}

// May be called again for the same player: the ship bar is filled anew each time, while the signs
// are normally only moved to their current places.
void CNavalModelMainUI::SetJugador(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
    {
        pBarra->Populate(uIDJugador);
        // The rebuilt list shows the selected ship pressed again.
        if (const uint32_t uSeleccionado = pBarra->GetIDBarco(); uSeleccionado != 0)
            pBarra->SelectShip(uSeleccionado);
    }
    if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
    {
        // Built once for the player: building again would drop the signs the ships have raised.
        if (pSignos->GetIDJugador() != uIDJugador || pSignos->GetRecargas().empty())
            pSignos->Populate(uIDJugador);
        else
            pSignos->UpdateAllPositions();
    }
}

// A fixed cursor refuses every change. A change that comes from hovering is also refused outside
// the combat zone, so it cannot replace the default cursor set when the pointer moved onto a
// control.
void CNavalModelMainUI::SetCursor(const char* pszCursor, bool bDesdeHover)
{
    if (m_bFixedCursor || (bDesdeHover && !m_bInCombatZone))
        return;
    m_hCursor = StrHandle(pszCursor);
    if (IUICursor* pCursor = GetUIPorts().pCursor)
        pCursor->SetCursor(m_hCursor);
}

// Alt is forgotten here and again in Resume, because its release may go unheard while the screen
// is suspended and the next double click would then be read as an Alt double click.
void CNavalModelMainUI::Suspend()
{
    if (game::ICamera* pCamara = Camara())
        pCamara->StopMovement();
    m_bAltKey = false;
    CUI::Suspend();
}

void CNavalModelMainUI::Resume()
{
    m_bAltKey = false;
    CUI::Resume();
}

void CNavalModelMainUI::MostrarSeleccion(const SSeleccionVista& vista)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
    {
        // The old ship is released before the new one is pressed, and nothing happens if both are
        // the same. With 7 in the bar and 9 in the view, 7 is deselected and 9 selected; with 0 in
        // the view, 7 is only deselected.
        if (pBarra->GetIDBarco() != 0 && pBarra->GetIDBarco() != vista.uIDPrimero)
            pBarra->DeselectShip(pBarra->GetIDBarco());
        if (vista.uIDPrimero != 0 && pBarra->GetIDBarco() != vista.uIDPrimero)
            pBarra->SelectShip(vista.uIDPrimero);
        pBarra->SetAvailableOrders(vista.uAcciones);
        pBarra->SetAttackType(vista.iMunicion);
        // The first argument chooses the side: false is port and true is starboard.
        pBarra->SetAutoFire(false, vista.bAutoBabor);
        pBarra->SetAutoFire(true, vista.bAutoEstribor);
        pBarra->SetRangeFraction(vista.fApertura);
        pBarra->SetAnchored(vista.bAnclado);
    }
    if (auto* pVisor = dynamic_cast<CUIC_VisorInfoBarcoSelected*>(GetControl(kVIBS)))
        pVisor->SetBarco(vista.uIDPrimero);
    if (auto* pMapa = dynamic_cast<CUIC_MinNavalMap*>(GetControl(kMMNA)))
    {
        // The view carries the whole selection, so the minimap's marks are wiped and set again. A
        // null list leaves no ship marked.
        pMapa->UnselectAllEfectivos();
        if (vista.pSeleccion != nullptr)
            for (uint32_t uIDBarco : *vista.pSeleccion)
                pMapa->SelectEfectivo(uIDBarco);
    }
}

// The minimap is touched only once SetBatalla has recorded a successful build. The signs over the
// ships do not depend on it and are always repositioned.
void CNavalModelMainUI::RefrescarMapas()
{
    // Not the minimap's own test of being built: a campaign player's identifier may be 0.
    if (auto* pMapa = dynamic_cast<CUIC_MinNavalMap*>(GetControl(kMMNA)); pMapa != nullptr && m_bMapaHecho)
    {
        for (CUIC_MinMapEfectivo* pIcono : pMapa->GetCtrls().vecEfectivos)
            pMapa->UpdateEfectivo(pIcono->GetIDEfectivo());
        pMapa->UpdateCamera();
    }
    if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
        pSignos->UpdateAllPositions();
}

void CNavalModelMainUI::Update()
{
    CUI::Update();
    // The ships sail and the camera moves: the minimap's icons and the signs over the ships follow them.
    RefrescarMapas();
    ColocarFlechaRegreso();
    auto* pBrujula = dynamic_cast<CUIC_Brujula*>(GetControl(kBRUJ));
    game::IGrxCamera* pGrx = m_pCamara != nullptr ? m_pCamara->GetGrxCamera() : nullptr;
    // This return skips only the compass. Work that must be done at every update belongs above it,
    // since the compass control or the camera may be missing.
    if (pBrujula == nullptr || pGrx == nullptr)
        return;
    game::IGrxCamera::SData estado;
    pGrx->GetState(estado);
    // The needle points north: against the camera's turn.
    pBrujula->SetAngle(-estado.angle.y);
}

// Shows an arrow at a selected ship that has left the map, turned towards the map's middle. Sunk
// ships and ships without an AI are ignored, and the arrow is hidden when no selected ship is
// outside.
void CNavalModelMainUI::ColocarFlechaRegreso()
{
    CAIJugadorNavalHumano* pJugador = Jugador();
    if (pJugador == nullptr || m_pBarcos == nullptr || m_pMapa == nullptr)
    {
        m_FlechaRegreso.Ocultar();
        return;
    }
    const TVector2 centro{m_pMapa->GetWorkSize().x * 0.5f, m_pMapa->GetWorkSize().y * 0.5f};
    bool bAlguno = false;
    for (const uint32_t uIDBarco : pJugador->GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion))
    {
        const CBarcoBase* pBarco = m_pBarcos->GetBarco(uIDBarco);
        if (pBarco == nullptr || pBarco->GetAI() == nullptr || pBarco->GetDatos().m_bHundido)
            continue;
        const TVector2 pos = pBarco->GetAI()->GetPosicion();
        if (m_pMapa->DentroDelMapa(pos))
            continue;
        // With x as the first argument of atan2, angle 0 lies along the second axis and a quarter
        // turn along the first. On a map of 1000 by 1000, a ship at (-100, 500) has the centre 600
        // away along x, which gives atan2(600, 0), about 1.57.
        m_FlechaRegreso.Mostrar(pos, std::atan2(centro.x - pos.x, centro.y - pos.y), 0.0f);
        bAlguno = true;
    }
    if (!bAlguno)
        m_FlechaRegreso.Ocultar();
}

// The direction vector supplies both the angle and the length of the heading arrow: (3, 4) gives a
// length of 5 and an angle of about 0.64 radians. The wind arrow starts at the same point.
void CNavalModelMainUI::MostrarRumbo(const TVector2& desde, const TVector2& direccion)
{
    m_FlechaRumbo.Mostrar(desde, std::atan2(direccion.x, direccion.y), std::hypot(direccion.x, direccion.y));
    float fDireccion = 0.0f;
    float fFuerza = 0.0f;
    Viento(fDireccion, fFuerza);
    // Viento reports a strength of 0 when there is no map, so that case hides the arrow just as
    // calm weather does.
    if (fFuerza > 0.0f)
        m_FlechaViento.Mostrar(desde, fDireccion, fFuerza * kLargoPorFuerzaViento);
    else
        m_FlechaViento.Ocultar();
}

void CNavalModelMainUI::OcultarRumbo()
{
    m_FlechaRumbo.Ocultar();
    m_FlechaViento.Ocultar();
}

void CNavalModelMainUI::SetBatalla(uint32_t uIDAtacante, uint32_t uIDDefensor, uint32_t uMiBando,
                                   const StrHandle& hEscenario)
{
    auto* pMapa = dynamic_cast<CUIC_MinNavalMap*>(GetControl(kMMNA));
    // The result is kept because RefrescarMapas may move the icons only on a minimap that was
    // really built. A screen without the control also gives false, but only a failed build is
    // logged.
    m_bMapaHecho = pMapa != nullptr && pMapa->Build(uIDAtacante, uIDDefensor, uMiBando, &hEscenario);
    if (pMapa != nullptr && !m_bMapaHecho)
        platform::LogLine("naval screen: the minimap MMNA could not be drawn");
    if (auto* pContador = dynamic_cast<CUIC_ContadorBajasNaval*>(GetControl(kCBNA)))
        pContador->SetBandos(uIDAtacante, uIDDefensor);
}

// Only the pause sign and the ship bar are changed here. Suspend and Resume have to stay paired
// with the two values of the flag, or the bar would remain suspended after the pause.
void CNavalModelMainUI::MostrarPausa(bool bPausa)
{
    if (CUIC* pSigno = GetControl(kTPAU))
        pSigno->SetActive(bPausa);
    if (CUIC* pBarra = GetControl(kBCBA))
    {
        if (bPausa)
            pBarra->Suspend();
        else
            pBarra->Resume();
    }
}

// Takes the ship out of each control that lists it by identifier. The information panel is given
// no identifier and simply refreshes what it is showing.
void CNavalModelMainUI::QuitarBarco(uint32_t uIDBarco)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
        pBarra->RemoveShip(uIDBarco);
    if (auto* pMapa = dynamic_cast<CUIC_MinNavalMap*>(GetControl(kMMNA)))
        pMapa->RemoveEfectivo(uIDBarco);
    if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
        pSignos->RemoveShip(uIDBarco);
    if (auto* pVisor = dynamic_cast<CUIC_VisorInfoBarcoSelected*>(GetControl(kVIBS)))
        pVisor->Refresh();
}

void CNavalModelMainUI::MostrarRecarga(uint32_t uIDBarco, uint32_t uLado, float fFraccion)
{
    // Only sides 0 and 1 exist. Any other value is dropped before the bar receives it as a signed
    // index.
    if (uLado > 1)
        return;
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
        pBarra->SetReload(uIDBarco, static_cast<int32_t>(uLado), fFraccion);
    if (auto* pVisor = dynamic_cast<CUIC_VisorInfoBarcoSelected*>(GetControl(kVIBS)))
        pVisor->Refresh();
}

void CNavalModelMainUI::MostrarAncla(uint32_t uIDBarco, float fFraccion)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
        pBarra->SetAnchorProgress(uIDBarco, fFraccion);
}

// Side 1 becomes true and any other value false, the same meaning of the flag as in the automatic
// fire calls of MostrarSeleccion.
void CNavalModelMainUI::MostrarEnemigoEnCono(uint32_t uIDBarco, uint32_t uLado, bool bEnCono)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
        pBarra->SetBroadsideBlink(uIDBarco, uLado == 1, bEnCono);
}

void CNavalModelMainUI::IniciarTutorial()
{
    if (m_pLUAManager != nullptr)
        m_pLUAManager->StartTutorialSequence();
}

void CNavalModelMainUI::MostrarChat(bool bEnRed)
{
    if (auto* pChat = dynamic_cast<CUIC_Chat*>(GetControl(kCHAT)))
    {
        pChat->SetActive(bEnRed);
        pChat->SetNetActive(bEnRed, true);
    }
}

// Makes the camera follow a ship that exists at the moment of the call. The objective is given the
// manager and the identifier rather than a ship pointer, and the destructor stops the camera if it
// is still following one.
void CNavalModelMainUI::SeguirBarco(uint32_t uIDBarco)
{
    game::ICamera* pCamara = Camara();
    if (pCamara != nullptr && m_pBarcos != nullptr && m_pBarcos->GetBarco(uIDBarco) != nullptr)
        pCamara->SetObjective(new CBarcoObjective(m_pBarcos, uIDBarco));
}

// Returns 0 when there is no ship bar, the same value the rest of this screen uses for no ship.
uint32_t CNavalModelMainUI::BarcoDeLista(uint32_t uIndice) const
{
    auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA));
    return pBarra != nullptr ? pBarra->GetShipIdAt(uIndice) : 0;
}

void CNavalModelMainUI::MostrarTrimado(uint32_t uIDBarco, float fTrimado)
{
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
        pBarra->SetSpeed(uIDBarco, fTrimado);
}

// Adds the value to the side's counter and refreshes the struck ship wherever it is shown. With
// bHover set, the bar also receives a newly read view of the ship.
void CNavalModelMainUI::MostrarImpacto(uint32_t uIDBarco, uint32_t uBando, int32_t iValor, bool bHover)
{
    if (auto* pContador = dynamic_cast<CUIC_ContadorBajasNaval*>(GetControl(kCBNA)))
        pContador->AddToSide(uBando, iValor);
    if (auto* pBarra = dynamic_cast<CUIC_BarraControlBarcos*>(GetControl(kBCBA)))
    {
        // The view is local to this block, so the pointer given to the bar is valid only during
        // the call.
        SShipView vista;
        if (bHover && m_pFuenteBarcos != nullptr && m_pFuenteBarcos->GetBarco(uIDBarco, vista))
            pBarra->SetControlInfo(&vista);
        pBarra->RefreshCondition(uIDBarco);
    }
    if (auto* pVisor = dynamic_cast<CUIC_VisorInfoBarcoSelected*>(GetControl(kVIBS)))
        pVisor->RefreshIfShown(uIDBarco);
}

void CNavalModelMainUI::MostrarSigno(uint32_t uIDBarco, uint32_t uIcono, bool bActivo)
{
    // The icon arrives as a plain number and is checked before the cast, so no value beyond the
    // enumeration reaches the control.
    if (uIcono >= CUIC_GestorControlesBarcos::ICONO_COUNT)
        return;
    if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
        pSignos->SetIconActive(static_cast<CUIC_GestorControlesBarcos::EIcono>(uIcono), uIDBarco, bActivo);
}

void CNavalModelMainUI::MostrarFueraMapa(uint32_t uIDBarco, uint32_t uMs)
{
    if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
        pSignos->SetFueraMapa(uIDBarco, uMs);
}

// ---------------------------------------------------------------------------------------------------------
// What lies under the cursor

game::ICamera* CNavalModelMainUI::Camara() const
{
    return m_pCamara;
}

void CNavalModelMainUI::Viento(float& fDireccion, float& fFuerza) const
{
    fDireccion = m_pMapa != nullptr ? m_pMapa->GetDirViento() : 0.0f;
    fFuerza = m_pMapa != nullptr ? m_pMapa->GetFuerzaViento() : 0.0f;
}

bool CNavalModelMainUI::IsFullScreen() const
{
    return IsFullscreen();
}

// Tells three cases apart. Nothing hit gives 0 with bAlgo false; something other than a ship gives
// 0 with bAlgo true; a ship gives its identifier with bAlgo true. RefrescarHover needs the
// difference between the first two to tell open water from an obstacle.
uint32_t CNavalModelMainUI::BarcoBajo(int32_t x, int32_t y, bool& bAlgo) const
{
    bAlgo = false;
    const game::ICamera* pCamara = Camara();
    CRayPicker* pPicker = m_pPicker;
    if (pCamara == nullptr || pPicker == nullptr)
        return 0;
    const game::ICamera::SScreenRay rayo =
        pCamara->UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
    if (!pPicker->PickRay(CRay(rayo.origin, rayo.direction), CRayPicker::kStopPerNode))
        return 0;
    const SPickHit* pHit = pPicker->GetNearestHit();
    if (pHit == nullptr || pHit->m_pRecord == nullptr)
        return 0;
    bAlgo = true;
    // The first user word of a pick record tells its kind, and the second is read as a ship's
    // identifier only when the kind is a ship.
    return pHit->m_pRecord->m_auUser[0] == CBarcoBase::kTipoPickBarco ? pHit->m_pRecord->m_auUser[1] : 0;
}

// Turns a screen point into a point on the sea. Height is dropped, so the result's second
// coordinate is the world's z, and on failure punto keeps its former value.
bool CNavalModelMainUI::PuntoMar(int32_t x, int32_t y, TVector2& punto) const
{
    const svcMapaNaval* pMapa = m_pMapa;
    TVector3 p{};
    if (pMapa == nullptr || !pMapa->PuntoMar(static_cast<float>(x), static_cast<float>(y), p))
        return false;
    punto = {p.x, p.z};
    return true;
}

void CNavalModelMainUI::RefrescarHover(int32_t x, int32_t y)
{
    // The position is stored before the early return, so that a later camera change or key can
    // test the same point again even if this call goes no further.
    m_mouse[0] = x;
    m_mouse[1] = y;
    CAIJugadorNavalHumano* pJugador = Jugador();
    if (pJugador == nullptr || !m_bInCombatZone || IsSuspended())
        return;
    bool bAlgo = false;
    const uint32_t uBarco = BarcoBajo(x, y, bAlgo);
    // State 4 is set here for an obstacle that is not a ship. In every other case the player
    // decides, and it is also asked about ship 0, which stands for open water.
    m_iHover = bAlgo && uBarco == 0 ? 4 : pJugador->EstadoHover(uBarco);
    // State 4 may also come from the player, and the ship is dropped then too, so a click that
    // follows passes 0.
    m_uHoverBarco = m_iHover == 4 ? 0 : uBarco;
    static constexpr const char* kCursores[] = {
        "CUR_MN_POS_MOV_VALIDA",     "CUR_MN_POS_MOV_VALIDA", "CUR_MN_SELECT_TROPA_AMIGA",
        "CUR_MN_SELECT_TROPA_AMIGA", "CUR_DEFAULT",           "CUR_DEFAULT",
        "CUR_MN_POS_MOV_VALIDA"};
    // The table is indexed by hover state and has entries for 0 to 6. The clamp keeps any other
    // value from reading outside it.
    SetCursor(kCursores[std::clamp(m_iHover, 0, 6)], true);
    MostrarCajaHover();
}

// Places a box with three condition bars above the ship under the pointer, or hides them all when
// the hover state calls for none or the ship can no longer be read.
void CNavalModelMainUI::MostrarCajaHover()
{
    CUIC* pCaja = GetControl(kCURB);
    if (pCaja == nullptr)
        return;
    // The bars, in the box's order: crew, sails, hull.
    static constexpr uint32_t kBarras[] = {FourCC("BPTR"), FourCC("BPVL"), FourCC("BPCS")};
    // The bars and the ship's condition values are in different orders: bar 0 reads value 1, bar 1
    // reads value 2 and bar 2 reads value 0. This table must change together with kBarras.
    static constexpr int32_t kCondicion[] = {1, 2, 0};
    const bool bBarco =
        m_uHoverBarco != 0 && (m_iHover == 2 || m_iHover == 3 || m_iHover == 5 || m_iHover == 6);
    SShipView vista;
    const game::ICamera* pCamara = Camara();
    if (!bBarco || m_pFuenteBarcos == nullptr || pCamara == nullptr ||
        !m_pFuenteBarcos->GetBarco(m_uHoverBarco, vista))
    {
        pCaja->SetActive(false);
        // The bars are looked up and switched one by one, as the box is not relied on to hide
        // them.
        for (const uint32_t uBarra : kBarras)
            if (CUIC* pBarra = GetControl(uBarra))
                pBarra->SetActive(false);
        return;
    }
    const TVector2 p = pCamara->ProjectToScreen({vista.pos[0], vista.fAltura, vista.pos[1]});
    // Centres the box on the ship's projected point and puts its lower edge 50 pixels higher. For
    // a point at (400, 300) and a box of 80 by 40, the corner is at (360, 210).
    const int32_t x = static_cast<int32_t>(p.x) - pCaja->GetWidth() / 2;
    const int32_t y = static_cast<int32_t>(p.y) - 50 - pCaja->GetHeight();
    pCaja->SetPosition(x, y);
    pCaja->SetActive(true);
    for (size_t i = 0; i < std::size(kBarras); ++i)
        if (auto* pBarra = dynamic_cast<CUIC_BarraPorcentaje*>(GetControl(kBarras[i])))
        {
            // Each bar is set 6 pixels in from the box's left edge, and they follow each other
            // every 8 pixels, at 6, 14 and 22 below its top.
            pBarra->SetPosition(x + 6, y + 6 + static_cast<int32_t>(i) * 8);
            const float fFraccion = std::clamp(vista.fCondicion[kCondicion[i]], 0.0f, 1.0f);
            // The bar takes a whole percentage: 0.756 becomes 76. The clamp above keeps the result
            // from 0 to 100, so the conversion to unsigned never meets a negative number.
            pBarra->SetValue(static_cast<uint32_t>(std::lround(fFraccion * 100.0f)));
            pBarra->SetActive(true);
        }
}

// ---------------------------------------------------------------------------------------------------------
// The filter

void CNavalModelMainUI::OnUIMessage(sUIMsg& msg)
{
    // A running tutorial sees every message first and may keep it.
    if (m_pLUAManager != nullptr && m_pLUAManager->IsSequencing())
    {
        // The tutorial hears the message before it is asked about blocking it, so it can react
        // even to input that it keeps from the player.
        m_pLUAManager->OnUIMessage(msg);
        if (m_pLUAManager->IsUIMessageBlocked(msg))
            return;
    }
    switch (msg.uMsg)
    {
    case MSG_MOUSE_L_DRAG:
    case MSG_MOUSE_M_CLICK:
    case MSG_MOUSE_M_DRAG:
    case MSG_MOUSE_R_DBLCLICK:
    case MSG_MOUSE_WHEEL:
        // Drags, middle clicks and the wheel count only over the sea. Moves and releases below are
        // let through from anywhere, so a middle drag that began over the sea can still end over a
        // control.
        if (!m_bInCombatZone)
            return;
        [[fallthrough]];
    case MSG_MOUSE_MOVE:
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
    case MSG_MOUSE_L_RELEASE:
    case MSG_MOUSE_M_RELEASE:
    case MSG_MOUSE_R_CLICK:
    case MSG_MOUSE_R_RELEASE:
    case MSG_GAME_BUTTON_SELECT:
    case MSG_GAME_BUTTON_NO_SELECT:
        if (CamaraYZona(msg))
            Pasar(msg);
        return;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
        if (TeclaCamara(msg))
            Pasar(msg);
        return;
    case MSG_GAME_BUTTON_DOWN:
        // The map button shows or hides the minimap and the compass, each according to its own
        // present state. The message then falls through and is treated like any other button
        // press.
        if (msg.uSender == kBMAP)
            for (uint32_t uId : {kMMNA, kBRUJ})
                if (CUIC* pControl = GetControl(uId))
                    pControl->SetActive(!pControl->IsActive());
        [[fallthrough]];
    case MSG_GAME_BUTTON_DBCLICK:
    case MSG_GAME_BUTTON_RELEASE:
    case MSG_GAME_SLIDER_UP:
    case MSG_GAME_SLIDER_DOWN:
    case MSG_GAME_SLIDER_DRAG:
        // Over a control, Botones translates the message into the player's terms. Over the sea,
        // CamaraYZona leaves these messages as they are.
        if (m_bInCombatZone ? CamaraYZona(msg) : Botones(msg))
            Pasar(msg);
        return;
    case MSG_MINI_MAPA_CLICK:
        if (m_bInCombatZone)
        {
            if (CamaraYZona(msg))
                Pasar(msg);
        }
        else if (game::ICamera* pCamara = Camara())
        {
            // The map coordinates travel as the raw bits of floats inside integer parameters, so
            // they are reinterpreted and not converted: 0x3F800000 is 1.0, where a numeric cast
            // would give 1065353216.
            pCamara->CenterOn({std::bit_cast<float>(msg.Param(1)), std::bit_cast<float>(msg.Param(2))});
            if (auto* pSignos = dynamic_cast<CUIC_GestorControlesBarcos*>(GetControl(kGRBA)))
                pSignos->UpdateAllPositions();
        }
        return;
    case MSG_EDITBOX_GAIN_FOCUS:
        SoltarTeclasCamara();
        Pasar(msg);
        return;
    default:
        Pasar(msg);
        return;
    }
}

// Keeps track of what lies under the pointer and carries out the mouse's camera movements.
// Messages that move the camera are rewritten as MSG_CAMERA_CHANGED, which makes Pasar test the
// hover again at the stored position. Only BotonBajoRaton can make the result false.
bool CNavalModelMainUI::CamaraYZona(sUIMsg& msg)
{
    game::ICamera* pCamara = Camara();
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        // The sea lies under everything: it hears the moves over the controls too.
        if (msg.uSender == kZSCN && (m_uCtrlUnderMouse == 0 || m_uCtrlUnderMouse == kZSCN))
            m_bInCombatZone = true;
        return true;
    case MSG_GAME_BUTTON_SELECT:
    case MSG_GAME_BUTTON_NO_SELECT:
        return BotonBajoRaton(msg);
    case MSG_MOUSE_ENTER:
        // In full screen a border moves the camera and leaves the zone state untouched; otherwise
        // it is handled like any other control. During a middle drag the flag is not set, so the
        // two movements do not mix.
        if (const SBorde* pBorde = Borde(msg.uSender); pBorde != nullptr && IsFullScreen())
        {
            if (!m_InfoMDrag.bDragActive && pCamara != nullptr)
                pCamara->SetMoveKeyFlag(pBorde->uFlag, true);
            msg.uMsg = MSG_CAMERA_CHANGED;
            return true;
        }
        if (msg.uSender == kZSCN)
            m_bInCombatZone = true;
        else
        {
            if (m_bInCombatZone)
                SetCursor("CUR_DEFAULT", false);
            m_bInCombatZone = false;
        }
        m_uCtrlUnderMouse = msg.uSender;
        return true;
    case MSG_MOUSE_LEAVE:
        // Leaving clears the flag without asking for full screen, so a change of window mode while
        // the pointer is on a border does not leave the camera moving.
        if (const SBorde* pBorde = Borde(msg.uSender); pBorde != nullptr && pCamara != nullptr)
            pCamara->SetMoveKeyFlag(pBorde->uFlag, false);
        // Only the control recorded last can return the pointer to the sea. If entering B is
        // reported before leaving A, the late message from A does not match and B stays recorded.
        if (msg.uSender == m_uCtrlUnderMouse)
        {
            m_uCtrlUnderMouse = kZSCN;
            m_bInCombatZone = true;
        }
        return true;
    case MSG_MOUSE_M_RELEASE:
        MoverCamara({0.0f, 0.0f, 0.0f});
        m_InfoMDrag.bDragActive = false;
        msg.uMsg = MSG_CAMERA_CHANGED;
        return true;
    case MSG_MOUSE_M_DRAG:
        ArrastreMedio(msg);
        msg.uMsg = MSG_CAMERA_CHANGED;
        return true;
    case MSG_MOUSE_WHEEL:
        if (msg.uSender == kZSCN)
        {
            // The wheel's step is signed but arrives in an unsigned parameter. Going through
            // int32_t first turns 0xFFFFFF88 into -120 instead of a huge positive number.
            ZoomCamera(pCamara, static_cast<float>(static_cast<int32_t>(msg.Param(3))));
            msg.uMsg = MSG_CAMERA_CHANGED;
        }
        return true;
    default:
        return true;
    }
}

// Does for buttons what the enter and leave messages do for other controls, and gives false for
// the parts of the order panel that the player is not told about.
bool CNavalModelMainUI::BotonBajoRaton(sUIMsg& msg)
{
    // The buttons tell of the pointer coming and going as their selection: the control under the mouse,
    // and the part of it (the order panel's button) in the first parameter.
    if (msg.uSender == kZSCN)
        return true;
    if (msg.uMsg == MSG_GAME_BUTTON_SELECT)
    {
        if (m_bInCombatZone)
            SetCursor("CUR_DEFAULT", false);
        m_bInCombatZone = false;
        m_uCtrlUnderMouse = msg.uSender;
        // The part is kept because the buttons of one panel share a sender. If the second button
        // is selected before the first reports its end, that late message does not match and the
        // pointer is not taken to be over the sea.
        m_uParteBajoRaton = msg.Param(1);
    }
    else if (msg.uSender == m_uCtrlUnderMouse && msg.Param(1) == m_uParteBajoRaton)
    {
        m_uCtrlUnderMouse = kZSCN;
        m_uParteBajoRaton = 0;
        m_bInCombatZone = true;
    }
    // Over the order panel only its fire buttons are told on, as themselves.
    if (msg.uSender != kPOBA)
        return true;
    if (msg.Param(1) != kBABO && msg.Param(1) != kESTR)
        return false;
    // The sender is replaced only after the tracking above, so m_uCtrlUnderMouse holds the panel's
    // own code and still matches when the pointer leaves.
    msg.uSender = msg.Param(1);
    return true;
}

void CNavalModelMainUI::ArrastreMedio(const sUIMsg& msg)
{
    if (!m_InfoMDrag.bDragActive)
    {
        // The first message of a drag supplies its starting point in parameters 1 and 2, so the
        // first step is measured from there and not from where an earlier drag ended.
        m_InfoMDrag.lastPos[0] = static_cast<int32_t>(msg.Param(1));
        m_InfoMDrag.lastPos[1] = static_cast<int32_t>(msg.Param(2));
        m_InfoMDrag.bDragActive = true;
    }
    const int32_t dx = CameraPanStep(m_InfoMDrag.lastPos[0], static_cast<int32_t>(msg.Param(3)));
    const int32_t dy = CameraPanStep(m_InfoMDrag.lastPos[1], static_cast<int32_t>(msg.Param(4)));
    // The two axes have opposite signs: steps of 10 and 10 give a direction of -10 and +10 times
    // the scale, with no vertical part.
    MoverCamara({static_cast<float>(dx) * -kArrastreEscala, 0.0f, static_cast<float>(dy) * kArrastreEscala});
}

void CNavalModelMainUI::MoverCamara(const TVector3& direccion)
{
    m_MovArrastre = direccion;
    if (game::ICamera* pCamara = Camara())
        pCamara->SetMoveDirection(direccion);
}

// True means that the key is not the camera's and should go on to Pasar. Alt is only remembered,
// for the double click in Botones, and is not passed on.
bool CNavalModelMainUI::TeclaCamara(const sUIMsg& msg)
{
    const bool bDown = msg.uMsg == MSG_KEY_DOWN;
    if (msg.uSender == kKALT)
    {
        m_bAltKey = bDown;
        return false;
    }
    if (!ApplyCameraKey(Camara(), msg.uSender, bDown, m_InfoMDrag.bDragActive))
        return true;
    // A copy is rewritten because the original is constant. The false that follows keeps the same
    // key from reaching Pasar a second time.
    sUIMsg cambio = msg;
    cambio.uMsg = MSG_CAMERA_CHANGED;
    Pasar(cambio);
    return false;
}

// Sends a release for every camera key, held or not. Once an edit box has the focus, the real
// release may not arrive here and the camera would go on moving.
void CNavalModelMainUI::SoltarTeclasCamara()
{
    for (uint32_t uTecla : kTeclasCamara)
        ApplyCameraKey(Camara(), uTecla, false, m_InfoMDrag.bDragActive);
}

// Rewrites the controls' own messages as the ones Pasar and the player work with. False means that
// the message has been dealt with here.
bool CNavalModelMainUI::Botones(sUIMsg& msg)
{
    if (msg.uSender == kSELB)
    {
        if (msg.uMsg == MSG_GAME_BUTTON_DBCLICK)
        {
            const svcGestorBarcos* pBarcos = m_pBarcos;
            const CBarcoBase* pBarco = pBarcos != nullptr ? pBarcos->GetBarco(msg.Param(1)) : nullptr;
            game::ICamera* pCamara = Camara();
            if (pBarco != nullptr && pBarco->GetAI() != nullptr && pCamara != nullptr)
            {
                const TVector2 pos = pBarco->GetAI()->GetPosicion();
                // With Alt the camera goes to the ship's position using its last direction;
                // without it, the camera keeps following the ship.
                if (m_bAltKey)
                    pCamara->GoToWithAngle(pos, pBarco->GetMovimiento().GetLastDireccion(), 0);
                else
                    SeguirBarco(msg.Param(1));
            }
            // A double click on the list ends here even when the ship no longer exists, so it
            // never reaches the player as a selection.
            return false;
        }
        if (msg.uMsg == MSG_GAME_BUTTON_DOWN || msg.uMsg == MSG_GAME_BUTTON_RELEASE)
            msg.uMsg = MSG_GAME_SELECTOR_BARCO_PRESSED;
        return true;
    }
    if (msg.uMsg == MSG_GAME_SLIDER_UP || msg.uMsg == MSG_GAME_SLIDER_DOWN ||
        msg.uMsg == MSG_GAME_SLIDER_DRAG)
    {
        // The panel sends the slider's fraction third; an order carries its value second.
        msg.uMsg = CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED;
        msg.Param(2) = msg.Param(3);
    }
    else if (msg.uSender == kPOBA &&
             (msg.uMsg == MSG_GAME_BUTTON_DOWN || msg.uMsg == MSG_GAME_BUTTON_RELEASE))
        msg.uMsg = CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// To the player

void CNavalModelMainUI::Pasar(sUIMsg& msg)
{
    // Without a player nothing is delivered, not even the messages that would only go to the
    // owner.
    CAIJugadorNavalHumano* pJugador = Jugador();
    if (pJugador == nullptr)
        return;
    const auto x = static_cast<int32_t>(msg.Param(1));
    const auto y = static_cast<int32_t>(msg.Param(2));
    // A case that returns has used up its message. One that breaks lets it go on to NotifyOwner at
    // the end, as happens with a left release outside the sea or a key that has no use here.
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        if (msg.uSender == kZSCN)
            RefrescarHover(x, y);
        return;
    case MSG_CAMERA_CHANGED:
        // The pointer has not moved but the view beneath it has, so the last known position is
        // tested again.
        RefrescarHover(m_mouse[0], m_mouse[1]);
        return;
    case MSG_MOUSE_L_RELEASE:
        if (msg.uSender != kZSCN)
            break;
        // The hover is refreshed first so that the click acts on what lies under the point of
        // release and not on the result of the last move.
        RefrescarHover(x, y);
        pJugador->Clic(m_uHoverBarco);
        return;
    case MSG_MOUSE_R_DRAG:
        if (msg.uSender == kZSCN)
        {
            // The current point is the drag's second.
            TVector2 punto{};
            if (PuntoMar(static_cast<int32_t>(msg.Param(3)), static_cast<int32_t>(msg.Param(4)), punto))
                pJugador->ArrastreDerecho(punto);
        }
        return;
    case MSG_MOUSE_R_RELEASE:
        // The sender is not checked, because a right drag that began over the sea may be released
        // over a control and must still end.
        pJugador->SoltarDerecho();
        RefrescarHover(x, y);
        return;
    case MSG_KEY_UP:
        if (msg.uSender == kKEYX)
        {
            // Over open water with ships selected, the key puts them there.
            RefrescarHover(m_mouse[0], m_mouse[1]);
            TVector2 punto{};
            // State 1 alone is not enough: the pointer must still be over the sea and the ray must
            // meet the water, or there is no point to give the player.
            if (m_iHover == 1 && m_bInCombatZone && PuntoMar(m_mouse[0], m_mouse[1], punto))
                pJugador->Colocar(punto);
            return;
        }
        break;
    case MSG_GAME_SELECTOR_BARCO_PRESSED:
        if (msg.uSender == kSELB)
        {
            // Choosing a ship in the list has the same effect as clicking on it in the sea. The
            // hover is tested again afterwards, since the player's answer for the same point may
            // depend on the selection.
            pJugador->Clic(msg.Param(1));
            RefrescarHover(m_mouse[0], m_mouse[1]);
        }
        return;
    default:
        break;
    }
    NotifyOwner(msg);
}

void RegisterNavalModelMainUICreator()
{
    CObjectFactory::RegisterCreator("NAVAL_MODEL_MAIN_UI", &CreateProcOf<CNavalModelMainUI>);
}

#include "platform/Safeguards.h"
