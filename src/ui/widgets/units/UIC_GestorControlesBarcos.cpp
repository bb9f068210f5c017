// The ship controls manager and the selected-ship viewer of the naval HUD.
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

#include "app/MainWindow.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/containers/KeyedPoolList.h"
#include "core/math/Vector.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/GameTimer.h"
#include "core/text/TextTables.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/units/ShipSource.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
// Drives two parts of the naval display: recharge bars and icons that follow the ships on screen,
// and a viewer for one selected ship. The manager's Init only stores parameters; Populate creates
// the controls for each ship still afloat, and the position methods project a ship to the screen
// and place its active controls. Its control lists are searched by ship id and may hold null
// entries. Update drives the flashing of the ICONO_FUERA_MAPA icon. The viewer creates its
// children in Init, SetBarco binds it to a ship, and updates for other ships are then dropped.
const char* const kShipIconKeys[CUIC_GestorControlesBarcos::ICONO_COUNT] = {
    "ICONO_CAPTURADO", "ICONO_DERIVA",     "ICONO_INTENTO_ABORDAJE", "ICONO_ABORDANDO",
    "ICONO_SIN_VELAS", "ICONO_FUERA_MAPA", "ICONO_SEGUIMIENTO"};

/// The first live control of the ship, skipping the entries whose creation failed.
template <class T> T* FindById(const std::vector<T*>& controls, uint32_t uID)
{
    for (T* pControl : controls)
        if (pControl != nullptr && pControl->m_uFliID == uID)
            return pControl;
    return nullptr;
}

// Kills each control with the id, not just the first, and leaves null entries in place. erase
// returns the next valid iterator, so the loop steps forward only when nothing was erased.
template <class T> void KillById(std::vector<T*>& controls, uint32_t uID)
{
    for (auto it = controls.begin(); it != controls.end();)
    {
        if (*it != nullptr && (*it)->m_uFliID == uID)
        {
            (*it)->Kill();
            it = controls.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

template <class T> void KillAll(std::vector<T*>& controls)
{
    for (T* pControl : controls)
        if (pControl != nullptr)
            pControl->Kill();
    controls.clear();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// Ship controls manager

CUIC_GestorControlesBarcos::CUIC_GestorControlesBarcos(CProc* pParent) : CUIC(pParent) {}

CUIC_GestorControlesBarcos::~CUIC_GestorControlesBarcos() = default;

bool CUIC_GestorControlesBarcos::ReadParams(const CSBNode& node, sUICGestorControlesBarcosInitParams& params)
{
    ReadBaseParams(node, params);
    const CSBNode recarga = node.GetChild("DEF_RECARGA");
    if (recarga.IsEmpty() || !ReadBarrasRecargaParams(recarga, params.barras))
        return false;
    // The same index picks the key here and the icon list later, so the key table must follow the
    // order of EIcono.
    for (uint32_t i = 0; i < ICONO_COUNT; ++i)
    {
        const CSBNode icono = node.GetChild(kShipIconKeys[i]);
        if (icono.IsEmpty() || !ReadBitmapParams(icono, params.iconos[i]))
            return false;
    }
    if (!node.HasKey("MIN_BLINK_TIME") || !node.HasKey("MAX_BLINK_TIME"))
        return false;
    // The remainder step divides by the interval, which ends at the minimum: 0 is taken as 1 ms.
    params.uMinBlinkTime = std::max(static_cast<uint32_t>(node.GetChild("MIN_BLINK_TIME").GetInt(100)), 1u);
    params.uMaxBlinkTime = static_cast<uint32_t>(node.GetChild("MAX_BLINK_TIME").GetInt(1000));
    return true;
}

bool CUIC_GestorControlesBarcos::Start(const CSBNode& params)
{
    sUICGestorControlesBarcosInitParams record;
    return ReadParams(params, record) && Init(record);
}

bool CUIC_GestorControlesBarcos::Init(const sUICGestorControlesBarcosInitParams& params)
{
    if (!CUIC::Init(params))
    {
        KillAll(m_vRecargas);
        return false;
    }
    // Kept whole because Populate creates the bars and icons later, from m_params.
    m_params = params;
    m_uMinBlinkTime = std::max(params.uMinBlinkTime, 1u);
    m_uMaxBlinkTime = params.uMaxBlinkTime;
    return true;
}

void CUIC_GestorControlesBarcos::Stop()
{
    // Only the pointers are dropped here; ClearAll is the path that kills the controls.
    m_vRecargas.clear();
    for (std::vector<CUIC_Bitmap*>& icons : m_vIconos)
        icons.clear();
    m_vBlinks.clear();
    CUIC::Stop();
}

void CUIC_GestorControlesBarcos::Update()
{
    CGameTimer& timer = GetGameTimer();
    // A negative frame time becomes 0 before the unsigned cast; otherwise it would turn into a
    // huge step in the blink sum.
    UpdateBlink(static_cast<uint32_t>(timer.GetTimeMs()),
                static_cast<uint32_t>(std::max(timer.GetFrameTimeWhole(), 0)));
}

void CUIC_GestorControlesBarcos::Resume()
{
    for (CUIC_BarrasRecargaBarco* pBars : m_vRecargas)
        if (pBars != nullptr)
            pBars->Resume();
    for (CUIC_Bitmap* pIcon : m_vIconos[ICONO_CAPTURADO])
        if (pIcon != nullptr)
            pIcon->Resume();
    CUIC::Resume();
}

void CUIC_GestorControlesBarcos::Suspend()
{
    for (CUIC_BarrasRecargaBarco* pBars : m_vRecargas)
        if (pBars != nullptr)
            pBars->Suspend();
    for (CUIC_Bitmap* pIcon : m_vIconos[ICONO_CAPTURADO])
        if (pIcon != nullptr)
            pIcon->Suspend();
    CUIC::Suspend();
}

void CUIC_GestorControlesBarcos::ClearAll()
{
    for (CUIC_BarrasRecargaBarco* pBars : m_vRecargas)
        if (pBars != nullptr)
        {
            pBars->SetRecarga(CUIC_BarrasRecargaBarco::BABOR, 1.0f);
            pBars->SetRecarga(CUIC_BarrasRecargaBarco::ESTRIBOR, 1.0f);
        }
    for (CUIC_Bitmap* pIcon : m_vIconos[ICONO_CAPTURADO])
        if (pIcon != nullptr)
            pIcon->SetActive(false);
    // A second population must not leave the first one's controls on screen nor found before its own.
    KillAll(m_vRecargas);
    for (std::vector<CUIC_Bitmap*>& icons : m_vIconos)
        KillAll(icons);
    m_vBlinks.clear();
    m_uIDJugador = 0;
}

void CUIC_GestorControlesBarcos::Populate(uint32_t uIDJugador)
{
    // Clearing comes before the service tests, so a missing service leaves the manager empty
    // instead of keeping the previous controls.
    ClearAll();
    m_uIDJugador = uIDJugador;
    const svcEstadoJuego* pEstado = m_EstadoJuego.Get();
    const IShipSource* pBarcos = m_GestorBarcos.Get();
    if (pEstado == nullptr || pBarcos == nullptr)
        return;
    CKeyedPoolList campana(true);
    pEstado->GetBarcosAtacantes(campana);
    pEstado->GetBarcosDefensores(campana);
    for (const CKeyedPoolList::SNode* pNode = campana.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        // The list entry is translated to a battle id, and the controls are keyed by that id. A
        // ship with battle id 0, one the source does not hold and a sunk one get no controls.
        const uint32_t uIDBarco = pBarcos->GetIDBarcoBatalla(pNode->m_data);
        SShipView barco;
        if (uIDBarco == 0 || !pBarcos->GetBarco(uIDBarco, barco) || barco.bHundido)
            continue;
        auto* pBars = dynamic_cast<CUIC_BarrasRecargaBarco*>(
            CreateControlUnder(StrHandle("UIC_BARRASRECARGABARCO"), this, uIDBarco));
        if (pBars != nullptr && !pBars->Init(m_params.barras))
        {
            pBars->Kill();
            pBars = nullptr;
        }
        // A failed bar is stored as null, and the ship still gets its icons and blink record.
        m_vRecargas.push_back(pBars);
        for (uint32_t i = 0; i < ICONO_COUNT; ++i)
            m_vIconos[i].push_back(CreateChildBitmap("UIC_BITMAP", this, m_params.iconos[i], uIDBarco));
        // A duration of 0 means not blinking, so UpdateBlink passes over the ship until SetBlink
        // gives it a time.
        m_vBlinks.push_back(sBlink{uIDBarco, 0, 0, 0});
    }
}

bool CUIC_GestorControlesBarcos::ProjectWorld(float fX, float fY, float fZ, float& fScreenX,
                                              float& fScreenY) const
{
    const game::ICamera* pCamara = m_Camara.Get();
    if (pCamara == nullptr)
        return false;
    // The camera answers in back-buffer pixels.
    const TVector2 screen = pCamara->ProjectToScreen(TVector3{fX, fY, fZ});
    // Dividing by the screen scale turns pixels into interface units: pixel 960 at a scale of 1.5
    // gives 640. A scale of 0 or less is not divided by, and the pixel value is passed on.
    const float fScaleX = GetScreenScaleX();
    const float fScaleY = GetScreenScaleY();
    fScreenX = fScaleX > 0.0f ? screen.x / fScaleX : screen.x;
    fScreenY = fScaleY > 0.0f ? screen.y / fScaleY : screen.y;
    return true;
}

void CUIC_GestorControlesBarcos::PlaceIcon(CUIC_Bitmap* pIcono, int32_t iX, int32_t iY)
{
    pIcono->SetPosition(iX, iY);
}

void CUIC_GestorControlesBarcos::UpdateShipPosition(uint32_t uIDBarco)
{
    SShipView barco;
    const IShipSource* pBarcos = m_GestorBarcos.Get();
    if (pBarcos == nullptr || !pBarcos->GetBarco(uIDBarco, barco))
        return;
    float fX = 0.0f;
    float fY = 0.0f;
    // pos holds the two horizontal coordinates, so pos[1] goes in as the world's Z, while fAltura
    // plus kAlturaControles makes the Y.
    if (!ProjectWorld(barco.pos[0], barco.fAltura + kAlturaControles, barco.pos[1], fX, fY))
        return;
    // Hidden controls are not moved, so one that has just been switched on keeps its old place
    // until this method runs again.
    if (CUIC_BarrasRecargaBarco* pBars = FindRecarga(uIDBarco); pBars != nullptr && pBars->IsActive())
        pBars->SetPosition(static_cast<int32_t>(fX - static_cast<float>(pBars->GetAncho() / 2u)),
                           static_cast<int32_t>(fY));
    // Hidden icons take no room: the shown ones stand side by side, the first centred on the ship.
    float fIconX = fX;
    for (uint32_t i = 0; i < ICONO_COUNT; ++i)
    {
        CUIC_Bitmap* pIcon = FindById(m_vIconos[i], uIDBarco);
        if (pIcon == nullptr || !pIcon->IsActive())
            continue;
        // Half the icon's width centres it on fIconX, which then moves on by the full width. With
        // two icons 32 wide and the ship at 400, the left edges are 384 and 416, so they touch.
        PlaceIcon(pIcon, static_cast<int32_t>(fIconX - static_cast<float>(pIcon->GetWidth() / 2)),
                  static_cast<int32_t>(fY));
        fIconX += static_cast<float>(pIcon->GetWidth());
    }
}

void CUIC_GestorControlesBarcos::UpdateAllPositions()
{
    const IShipSource* pBarcos = m_GestorBarcos.Get();
    if (pBarcos == nullptr)
        return;
    for (uint32_t uID = pBarcos->GetFirstBarcoID(); uID != 0; uID = pBarcos->GetNextBarcoID(uID))
        UpdateShipPosition(uID);
}

CUIC_BarrasRecargaBarco* CUIC_GestorControlesBarcos::FindRecarga(uint32_t uIDBarco) const
{
    return FindById(m_vRecargas, uIDBarco);
}

CUIC_Bitmap* CUIC_GestorControlesBarcos::FindIcono(EIcono eIcono, uint32_t uIDBarco) const
{
    return eIcono < ICONO_COUNT ? FindById(m_vIconos[eIcono], uIDBarco) : nullptr;
}

void CUIC_GestorControlesBarcos::SetIconActive(EIcono eIcono, uint32_t uIDBarco, bool bActive)
{
    if (CUIC_Bitmap* pIcon = FindIcono(eIcono, uIDBarco))
        pIcon->SetActive(bActive);
}

void CUIC_GestorControlesBarcos::SetFueraMapa(uint32_t uIDBarco, uint32_t uDuracionMs)
{
    // A non-zero duration shows the icon and starts its flashing; 0 hides it and stops the
    // flashing.
    SetIconActive(ICONO_FUERA_MAPA, uIDBarco, uDuracionMs != 0);
    SetBlink(uIDBarco, uDuracionMs);
}

void CUIC_GestorControlesBarcos::SetBlink(uint32_t uIDBarco, uint32_t uDuracionMs)
{
    for (sBlink& blink : m_vBlinks)
        if (blink.uIDBarco == uIDBarco)
        {
            blink.uDuracion = uDuracionMs;
            // The start time is taken only when a duration is given, as UpdateBlink measures
            // progress from it. A ship without a blink record is ignored.
            if (uDuracionMs != 0)
                blink.uInicio = static_cast<uint32_t>(GetGameTimer().GetTimeMs());
            return;
        }
}

void CUIC_GestorControlesBarcos::RemoveShip(uint32_t uIDBarco)
{
    KillById(m_vRecargas, uIDBarco);
    for (std::vector<CUIC_Bitmap*>& icons : m_vIconos)
        KillById(icons, uIDBarco);
    m_vBlinks.erase(std::remove_if(m_vBlinks.begin(), m_vBlinks.end(),
                                   [uIDBarco](const sBlink& blink) { return blink.uIDBarco == uIDBarco; }),
                    m_vBlinks.end());
}

// Each ship's flashing changes pace over its duration. Frame time gathers in uAcumulado, and the
// icon is toggled once that exceeds the current interval, which runs from m_uMaxBlinkTime at the
// start to m_uMinBlinkTime at the end. After that the flashing goes on at the minimum until
// SetBlink is given 0.
void CUIC_GestorControlesBarcos::UpdateBlink(uint32_t uNowMs, uint32_t uFrameMs)
{
    // Placing an icon may not touch the records, but copy the ids first all the same.
    std::vector<uint32_t> flips;
    for (sBlink& blink : m_vBlinks)
    {
        if (blink.uDuracion == 0)
            continue;
        blink.uAcumulado += uFrameMs;
        // Progress is capped at 1 so that the interval stops at the minimum. The unsigned
        // subtraction gives the right elapsed time even when the millisecond counter has wrapped
        // in between.
        const float fProgress =
            std::min(static_cast<float>(uNowMs - blink.uInicio) / static_cast<float>(blink.uDuracion), 1.0f);
        // Signed arithmetic allows a maximum below the minimum, where the span is negative. With
        // 100 and 1000, the halfway point gives 1000 - 450 = 550.
        const int64_t iSpan = static_cast<int64_t>(m_uMaxBlinkTime) - static_cast<int64_t>(m_uMinBlinkTime);
        const int64_t iInterval = static_cast<int64_t>(m_uMaxBlinkTime) -
                                  static_cast<int64_t>(static_cast<float>(iSpan) * fProgress);
        const uint32_t uInterval = static_cast<uint32_t>(std::max<int64_t>(iInterval, 1));
        if (blink.uAcumulado <= uInterval)
            continue;
        // A long frame gives one toggle, not several: a sum of 1200 with an interval of 550 leaves
        // 650, and the remainder step brings that to 100.
        blink.uAcumulado -= uInterval;
        if (blink.uAcumulado > uInterval)
            blink.uAcumulado %= uInterval;
        flips.push_back(blink.uIDBarco);
    }
    for (uint32_t uIDBarco : flips)
    {
        CUIC_Bitmap* pIcon = FindIcono(ICONO_FUERA_MAPA, uIDBarco);
        // An icon shown again has missed the ship's moves while hidden, so it is placed at once
        // below. A missing icon counts as shown, which only places the ship's other active
        // controls.
        const bool bShown = pIcon == nullptr || !pIcon->IsActive();
        if (pIcon != nullptr)
            pIcon->SetActive(bShown);
        if (bShown)
            UpdateShipPosition(uIDBarco);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Selected-ship viewer

CUIC_VisorInfoBarcoSelected::CUIC_VisorInfoBarcoSelected(CProc* pParent) : CUIC(pParent) {}

CUIC_VisorInfoBarcoSelected::~CUIC_VisorInfoBarcoSelected() = default;

bool CUIC_VisorInfoBarcoSelected::ReadParams(const CSBNode& node,
                                             sUICVisorInfoBarcoSelectedInitParams& params)
{
    ReadBaseParams(node, params);
    // A bar block may be absent, and its record then keeps the defaults; one that is present but
    // cannot be read fails the whole read.
    for (auto [pszKey, pBar] : {std::pair{"BARRA_CASCO", &params.barraCasco},
                                std::pair{"BARRA_TRIPULACION", &params.barraTripulacion},
                                std::pair{"BARRA_VELAMEN", &params.barraVelamen}})
    {
        const CSBNode bar = node.GetChild(pszKey);
        if (!bar.IsEmpty() && !ReadBarraPorcentajeParams(bar, *pBar))
            return false;
    }
    params.nombre = node.GetChild("NOMBRE_BARCO");
    // The name is parsed into a throwaway record just to reject a bad block here; Init creates the
    // control from the stored node instead.
    CUIC_WrapText::sUICWrapTextInitParams nombre;
    if (!params.nombre.IsEmpty() && !ReadWrapTextParams(params.nombre, nombre))
        return false;
    const CSBNode estrella = node.GetChild("ESTRELLA");
    if (!estrella.IsEmpty() && !ReadBotonTextoParams(estrella, params.estrella))
        return false;
    params.iMaxEstrellas = node.GetChild("MAX_ESTRELLAS").GetInt(0);
    params.iEstrellasWidth = node.GetChild("ESTRELLAS_WIDTH").GetInt(0);
    const CSBNode recarga = node.GetChild("BARRAS_RECARGA");
    return recarga.IsEmpty() || ReadBarrasRecargaParams(recarga, params.barrasRecarga);
}

bool CUIC_VisorInfoBarcoSelected::Start(const CSBNode& params)
{
    sUICVisorInfoBarcoSelectedInitParams record;
    return ReadParams(params, record) && Init(record);
}

bool CUIC_VisorInfoBarcoSelected::Init(const sUICVisorInfoBarcoSelectedInitParams& params)
{
    CUIC::Init(params);
    bool bOk = true;
    for (auto [ppBar, pParams] : {std::pair{&m_pBarraCasco, &params.barraCasco},
                                  std::pair{&m_pBarraTripulacion, &params.barraTripulacion},
                                  std::pair{&m_pBarraVelamen, &params.barraVelamen}})
    {
        *ppBar = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, *pParams, m_uFliID);
        if (*ppBar == nullptr)
            bOk = false;
        else
            (*ppBar)->SetValue(0);
    }
    // The name is not counted in bOk: without it the pointer stays null, and Refresh and Clear
    // skip it.
    if (bOk && !params.nombre.IsEmpty())
        m_pNombreBarco =
            dynamic_cast<CUIC_WrapText*>(CreateChildControl("UIC_WRAPTEXT", this, params.nombre, m_uFliID));
    for (int32_t i = 0; bOk && i < params.iMaxEstrellas; ++i)
    {
        auto* pStar = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
        if (pStar == nullptr || !pStar->Init(params.estrella))
        {
            // This star is not in m_Estrellas yet, so KillParts would miss it.
            if (pStar != nullptr)
                pStar->Kill();
            bOk = false;
            break;
        }
        pStar->Release();
        // Star i moves right by i widths: from x 40 with a width of 18, the stars stand at 40, 58
        // and 76.
        pStar->SetPosition(pStar->GetX() + i * params.iEstrellasWidth, pStar->GetY());
        m_Estrellas.push_back(pStar);
    }
    if (bOk)
    {
        m_pBarrasRecarga = CreateChildControl<CUIC_BarrasRecargaBarco>("UIC_BARRASRECARGABARCO", this);
        if (m_pBarrasRecarga != nullptr)
        {
            m_pBarrasRecarga->m_uFliID = FourCC("BREC");
            // bOk is read from this pointer below, so bars whose Init failed must end up null
            // here.
            if (!m_pBarrasRecarga->Init(params.barrasRecarga))
                KillChild(m_pBarrasRecarga);
        }
        bOk = m_pBarrasRecarga != nullptr;
    }
    if (!bOk)
    {
        // KillParts works through the pointers and the star list that Stop empties, so it has to
        // run first.
        KillParts();
        Stop();
        return false;
    }
    return true;
}

void CUIC_VisorInfoBarcoSelected::KillParts()
{
    KillChild(m_pBarraCasco);
    KillChild(m_pBarraTripulacion);
    KillChild(m_pBarraVelamen);
    KillChild(m_pNombreBarco);
    KillChild(m_pBarrasRecarga);
    KillAll(m_Estrellas);
}

void CUIC_VisorInfoBarcoSelected::Stop()
{
    m_uIDBarco = 0;
    m_pBarraCasco = nullptr;
    m_pBarraTripulacion = nullptr;
    m_pBarraVelamen = nullptr;
    m_pNombreBarco = nullptr;
    m_pBarrasRecarga = nullptr;
    m_Estrellas.clear();
    CUIC::Stop();
}

// Visits the single children that exist and then the stars, which need no null test because Init
// stores only those it has created. A new child control must be added to this list to follow
// Resume, Suspend and SetActive.
template <class F> void CUIC_VisorInfoBarcoSelected::ForEachChild(F f) const
{
    for (CUIC* pChild : std::initializer_list<CUIC*>{m_pBarraCasco, m_pBarraTripulacion, m_pBarraVelamen,
                                                     m_pNombreBarco, m_pBarrasRecarga})
        if (pChild != nullptr)
            f(*pChild);
    for (CUIC_BotonTexto* pStar : m_Estrellas)
        f(*pStar);
}

void CUIC_VisorInfoBarcoSelected::Resume()
{
    // While the ship source reports a pause, neither the viewer nor its children are resumed.
    if (m_GestorBarcos.Get() != nullptr && m_GestorBarcos.Get()->IsPausa())
        return;
    ForEachChild([](CUIC& child) { child.Resume(); });
    CUIC::Resume();
}

void CUIC_VisorInfoBarcoSelected::Suspend()
{
    ForEachChild([](CUIC& child) { child.Suspend(); });
    CUIC::Suspend();
}

void CUIC_VisorInfoBarcoSelected::SetActive(bool bActive)
{
    ForEachChild([bActive](CUIC& child) { child.SetActive(bActive); });
    CUIC::SetActive(bActive);
}

void CUIC_VisorInfoBarcoSelected::SetBarco(uint32_t uIDBarco)
{
    // Set before Refresh, which looks the ship up through this member.
    m_uIDBarco = uIDBarco;
    if (m_pBarrasRecarga != nullptr)
        m_pBarrasRecarga->SetActive(true);
    Refresh();
    SShipView barco;
    if (m_GestorBarcos.Get() == nullptr || !m_GestorBarcos.Get()->GetBarco(uIDBarco, barco))
        return;
    SetRecargaSide(CUIC_BarrasRecargaBarco::BABOR, barco.fRecarga[0]);
    SetRecargaSide(CUIC_BarrasRecargaBarco::ESTRIBOR, barco.fRecarga[1]);
}

void CUIC_VisorInfoBarcoSelected::Refresh()
{
    SShipView barco;
    if (m_GestorBarcos.Get() == nullptr || !m_GestorBarcos.Get()->GetBarco(m_uIDBarco, barco))
        return;
    // fCondicion is not in the order of this list: 0 feeds the Casco bar, 1 the Tripulacion bar
    // and 2 the Velamen bar. Each fraction is converted using that bar's own maximum.
    for (auto [pBar, fFraction] :
         {std::pair{m_pBarraCasco, barco.fCondicion[0]}, std::pair{m_pBarraVelamen, barco.fCondicion[2]},
          std::pair{m_pBarraTripulacion, barco.fCondicion[1]}})
        if (pBar != nullptr)
            pBar->SetValue(BarValueFromFraction(fFraction, pBar->GetMaxValue()));
    if (m_pNombreBarco != nullptr)
        m_pNombreBarco->SetText(LocalizeNameParts(barco.hNombre));
    const uint32_t uLevel = barco.GetLevel();
    // Stars below the level are pressed and the rest selected: level 2 with four stars presses
    // stars 0 and 1. A level above the star count presses them all.
    for (size_t i = 0; i < m_Estrellas.size(); ++i)
        if (i < uLevel)
            m_Estrellas[i]->Press(true);
        else
            m_Estrellas[i]->Select(true);
}

void CUIC_VisorInfoBarcoSelected::RefreshIfShown(uint32_t uIDBarco)
{
    if (uIDBarco == m_uIDBarco)
        Refresh();
}

void CUIC_VisorInfoBarcoSelected::SetRecargaSide(int32_t iSide, float fFraction)
{
    if (m_pBarrasRecarga == nullptr)
        return;
    m_pBarrasRecarga->SetRecarga(iSide, fFraction);
    // A side is hidden only when its fraction is exactly 1.0, so 0.99 still shows. ShowSide takes
    // the side as its second argument, while SetRecarga takes it first.
    m_pBarrasRecarga->ShowSide(fFraction != 1.0f, iSide);
}

void CUIC_VisorInfoBarcoSelected::SetRecargaIfShown(uint32_t uIDBarco, int32_t iSide, float fFraction)
{
    if (uIDBarco == m_uIDBarco)
        SetRecargaSide(iSide, fFraction);
}

void CUIC_VisorInfoBarcoSelected::Clear(uint32_t uIDBarco)
{
    // A clear meant for another ship must not blank the one on show.
    if (uIDBarco != m_uIDBarco)
        return;
    for (CUIC_BarraPorcentaje* pBar : {m_pBarraCasco, m_pBarraTripulacion, m_pBarraVelamen})
        if (pBar != nullptr)
            pBar->SetValue(0);
    if (m_pNombreBarco != nullptr)
        m_pNombreBarco->SetText(StrHandle(" "));
    if (m_pBarrasRecarga != nullptr)
        m_pBarrasRecarga->SetActive(false);
    // Release is a third state beside the Press and Select that Refresh uses, and the one Init
    // leaves new stars in.
    for (CUIC_BotonTexto* pStar : m_Estrellas)
        pStar->Release();
    // With the id back at 0, later updates for the old ship no longer match in RefreshIfShown and
    // SetRecargaIfShown.
    m_uIDBarco = 0;
}

#include "platform/Safeguards.h"
