// The cursor information window over a building module.
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"

#include "battle/map/Construccion.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <algorithm>
#include <string>

namespace
{
/// Frames beyond this are refused: a row of them would not fit the screen.
constexpr int32_t kMaxMarcos = 255;

// Clamps negative life to zero before the unsigned conversion; a plain cast would turn -5 into
// 4294967291.
uint32_t Natural(int32_t iValue)
{
    return iValue > 0 ? static_cast<uint32_t>(iValue) : 0u;
}
} // namespace

CUIC_VentanaInfoCursorBatallaEdificio::CUIC_VentanaInfoCursorBatallaEdificio(CProc* pParent)
    : CUIC_VentanaInfoCursorBatallaEntidadDestruible(pParent)
{
}

CUIC_VentanaInfoCursorBatallaEdificio::~CUIC_VentanaInfoCursorBatallaEdificio() = default;

// Starts the base window and its health line, then builds the whole pool of MAXMARCOS frames up
// front. It is all or nothing: a missing MARCO block, a count outside 1 to kMaxMarcos or one frame
// that fails to start undoes everything and returns false.
bool CUIC_VentanaInfoCursorBatallaEdificio::Start(const CSBNode& params)
{
    if (!CUIC_VentanaInfoCursorBatallaEntidadDestruible::Start(params))
        return false;
    AddDescWidth(0);
    const CSBNode marco = params.GetChild("INFO_VENTANA").GetChild("TROPAS_APOSTADAS").GetChild("MARCO");
    const int32_t iMax = marco.GetChild("MAXMARCOS").GetInt(0);
    bool bOk = !marco.IsEmpty() && iMax > 0 && iMax <= kMaxMarcos;
    if (bOk)
    {
        m_InfoMarcos.iDXSpace = marco.GetChild("DXSPACE").GetInt(0);
        m_InfoMarcos.iDYMargen = marco.GetChild("DYMARGEN").GetInt(0);
        // The narrowing is lossless because the count was checked against 255 above.
        m_InfoMarcos.maxMarcos = static_cast<uint8_t>(iMax);
        const int32_t iPriority = m_pFondo != nullptr ? m_pFondo->GetParams().priority + 1 : 1;
        for (int32_t i = 0; bOk && i < iMax; ++i)
        {
            auto* pMarco = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
            bOk = pMarco != nullptr && pMarco->Start(marco);
            if (!bOk)
            {
                // This frame has not joined vecMarcos yet, so the cleanup below would not reach
                // it.
                if (pMarco != nullptr)
                    pMarco->Kill();
                break;
            }
            pMarco->SetActive(false);
            pMarco->SetPriority(iPriority);
            m_InfoMarcos.vecMarcos.push_back(pMarco);
        }
    }
    if (!bOk)
    {
        // The frames must be killed before the reset, which drops the pointers to them.
        for (CUIC_Bitmap* pMarco : m_InfoMarcos.vecMarcos)
            pMarco->Kill();
        m_InfoMarcos = sInfoMarcos();
        KillChild(m_PorcentajeVida.pTextDesc);
        KillChild(m_PorcentajeVida.pBarra);
        KillBaseChildren();
        Stop();
        return false;
    }
    m_uIDEdificio = kNinguno;
    m_uIdxModulo = 0;
    m_uIDTropa = 0;
    m_Huecos.reserve(m_InfoMarcos.maxMarcos);
    return m_bInit;
}

void CUIC_VentanaInfoCursorBatallaEdificio::Stop()
{
    // Only the pointers are dropped here; the frames are not killed by this step.
    m_InfoMarcos.vecMarcos.clear();
    m_Huecos.clear();
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Stop();
}

void CUIC_VentanaInfoCursorBatallaEdificio::Resume()
{
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Resume();
    for (CUIC_Bitmap* pMarco : m_InfoMarcos.vecMarcos)
        pMarco->Resume();
}

void CUIC_VentanaInfoCursorBatallaEdificio::Suspend()
{
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::Suspend();
    for (CUIC_Bitmap* pMarco : m_InfoMarcos.vecMarcos)
        pMarco->Suspend();
}

// Applies the state to the slot parts only while a building is shown, so m_uIDEdificio must still
// be set when the window is being hidden.
void CUIC_VentanaInfoCursorBatallaEdificio::SetActive(bool bActive)
{
    if (m_uIDEdificio != kNinguno)
        for (const sHueco& hueco : m_Huecos)
            for (CUIC* pPart :
                 {static_cast<CUIC*>(hueco.pMarco), static_cast<CUIC*>(hueco.pImgTropa), hueco.pBtnInfoTropa})
                if (pPart != nullptr)
                    pPart->SetActive(bActive);
    // Derived afresh from the troop id on each call, before the base call, so callers must update
    // m_uIDTropa first.
    m_bShowTropaInfo = m_uIDTropa != 0;
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetActive(bActive);
}

void CUIC_VentanaInfoCursorBatallaEdificio::SetPosition(int32_t iX, int32_t iY)
{
    // A -1 in either coordinate means no move: nothing is repositioned, the base included.
    if (iX == -1 || iY == -1)
        return;
    if (m_pFondo != nullptr)
        m_pFondo->SetPriority(1);
    if (m_BitmapFondo != nullptr)
        m_BitmapFondo->SetPriority(2);
    if (!m_Huecos.empty() && !m_InfoMarcos.vecMarcos.empty())
    {
        const int32_t iW = m_iSXVentana;
        const int32_t iFW = m_InfoMarcos.vecMarcos.front()->GetWidth();
        const int32_t iFH = m_InfoMarcos.vecMarcos.front()->GetHeight();
        const auto iN = static_cast<int32_t>(m_Huecos.size());
        // Centres the row of slots on the window. With iX 100, width 300 and two frames of 40
        // spaced by 10, the row is 90 wide, so it starts at 100 + 150 - 45 = 205 and the second
        // frame is at 255.
        int32_t iSlotX = iX + iW / 2 - (iFW * iN + m_InfoMarcos.iDXSpace * (iN - 1)) / 2;
        const int32_t iSlotY = iY + m_InfoMarcos.iDYMargen;
        for (const sHueco& hueco : m_Huecos)
        {
            if (hueco.pMarco != nullptr)
                hueco.pMarco->SetPosition(iSlotX, iSlotY);
            // Image and button are centred in their frame: a part 30 wide in a frame of 40 sits 5
            // to the right of the frame's edge.
            for (CUIC* pPart : {static_cast<CUIC*>(hueco.pImgTropa), hueco.pBtnInfoTropa})
                if (pPart != nullptr)
                    pPart->SetPosition(iSlotX + (iFW - pPart->GetWidth()) / 2,
                                       iSlotY + (iFH - pPart->GetHeight()) / 2);
            iSlotX += iFW + m_InfoMarcos.iDXSpace;
        }
    }
    CUIC_VentanaInfoCursorBatallaEntidadDestruible::SetPosition(iX, iY);
}

void CUIC_VentanaInfoCursorBatallaEdificio::ShowTroop(uint32_t uIDTropa)
{
    KillTroopButton();
    CreateTroopButton(uIDTropa);
    ShowTroopProperties(uIDTropa);
}

// Loads the window's contents from one module without moving or activating it. Both indices and
// the list entry are checked before anything changes, so a false return leaves the window as it
// was.
bool CUIC_VentanaInfoCursorBatallaEdificio::Fill(uint32_t uEdificio, uint32_t uModulo,
                                                 const THudBuildingList& list)
{
    const game::CConstruccion* pEdificio = uEdificio < list.size() ? list[uEdificio] : nullptr;
    if (pEdificio == nullptr)
        return false;
    const std::vector<game::TModulo>& modulos = pEdificio->m_DatosConstruccion.m_Modulos;
    if (uModulo >= modulos.size())
        return false;
    const game::TModulo& modulo = modulos[uModulo];
    m_bOcupable = (pEdificio->m_Flags & kFlagOcupable) != 0;
    m_bDestruible = (pEdificio->m_Flags & kFlagsDestruible) != 0;
    // The first slot that holds a troop.
    uint32_t uApostada = 0;
    // Zero stands for an empty slot: {0, 7, 9} gives 7, and a module with no troop leaves 0.
    for (uint32_t uTropa : modulo.m_TropaApostada)
        if (uApostada == 0)
            uApostada = uTropa;
    if (m_bOcupable && uApostada != 0)
        ShowTroop(uApostada);
    else
        KillTroopButton();
    if (m_bDestruible)
    {
        // Must come before SetHealth, which changes nothing while the health line is not in use.
        m_bUseOfBarra = true;
        SetHealth(Natural(modulo.m_VidaTotal), Natural(modulo.m_Vida));
    }
    else
    {
        m_bUseOfBarra = false;
    }
    const StrHandle& hKey = pEdificio->m_DatosConstruccion.m_Name;
    const StrHandle hName = hKey ? GetLocalizedText(hKey) : StrHandle("");
    if (modulos.size() >= 2)
    {
        std::u16string title = StrHandleGetWString(hName.Id());
        // Modules are counted from 0 but shown from 1, so index 0 of three adds " - 1 / 3". A
        // building with a single module keeps its plain name.
        title += FormatText(std::u16string_view(u" - %u / %u"), uModulo + 1,
                            static_cast<uint32_t>(modulos.size()));
        SetTitle(StrHandle(title.c_str()));
    }
    else
    {
        SetTitle(hName);
    }
    m_uIDEdificio = uEdificio;
    m_uIdxModulo = uModulo;
    // Zero for a building that cannot be occupied, which makes SetActive turn the troop
    // information off.
    m_uIDTropa = m_bOcupable ? uApostada : 0;
    return true;
}

// Hovering over the module already shown only moves the window; its contents are not read again,
// and later changes arrive through SetResistance, OnTroopEntered, OnTroopLeft and OnCasualties.
// Another module closes the window first, so it stays closed if Fill then refuses the new one.
void CUIC_VentanaInfoCursorBatallaEdificio::ShowForModule(int32_t iX, int32_t iY, uint32_t uEdificio,
                                                          uint32_t uModulo, const THudBuildingList& list)
{
    if (m_uIDEdificio != kNinguno)
    {
        if (IsShown(uEdificio, uModulo))
        {
            SetPosition(iX, iY);
            return;
        }
        Close();
    }
    if (!Fill(uEdificio, uModulo, list))
        return;
    SetPosition(iX, iY);
    SetActive(true);
}

void CUIC_VentanaInfoCursorBatallaEdificio::Close()
{
    // Has to run before the resets: SetActive skips the slot parts once the building is kNinguno
    // or the slots are cleared.
    SetActive(false);
    m_Huecos.clear();
    m_uIDEdificio = kNinguno;
    m_uIdxModulo = 0;
    m_uIDTropa = 0;
}

void CUIC_VentanaInfoCursorBatallaEdificio::CloseIfShown(uint32_t uEdificio, uint32_t uModulo)
{
    if (IsShown(uEdificio, uModulo))
        Close();
}

void CUIC_VentanaInfoCursorBatallaEdificio::SetResistance(uint32_t uValor, uint32_t uEdificio,
                                                          uint32_t uModulo)
{
    if (IsShown(uEdificio, uModulo))
        SetHealthValue(uValor);
}

void CUIC_VentanaInfoCursorBatallaEdificio::OnTroopEntered(uint32_t uIDTropa, uint32_t uEdificio,
                                                           uint32_t uModulo)
{
    if (!IsShown(uEdificio, uModulo))
        return;
    ShowTroop(uIDTropa);
    // Set before SetActive, which works out m_bShowTropaInfo from this id.
    m_uIDTropa = uIDTropa;
    m_bShowTropaInfo = true;
    SetActive(true);
}

void CUIC_VentanaInfoCursorBatallaEdificio::OnTroopLeft(uint32_t, uint32_t uEdificio, uint32_t uModulo)
{
    if (!IsShown(uEdificio, uModulo))
        return;
    KillTroopButton();
    m_bShowTropaInfo = false;
    // Without this reset, the SetActive call below would switch the troop information back on.
    m_uIDTropa = 0;
    SetActive(true);
}

// Takes no module, so it relies on m_uIDTropa being 0 when the window is closed or shows no troop.
void CUIC_VentanaInfoCursorBatallaEdificio::OnCasualties(uint32_t uBajas)
{
    if (m_uIDTropa == 0)
        return;
    // The button can be missing even with a troop shown, since its creation may fail; the figures
    // are refreshed either way.
    if (m_BotonTropa != nullptr)
        m_BotonTropa->SubtractBajas(uBajas);
    ShowTroopProperties(m_uIDTropa);
}

#include "platform/Safeguards.h"
