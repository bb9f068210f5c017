// The fleet purchase screen: three classes of the governed country's ships, at most six ships in three slots.
#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/menu/UIMainMenu.h"
#include "frontend/setup/ConfigurationScreens.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/service/UIStyles.h"

#include <array>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kPaginaArmada = FourCC("M_CA");
constexpr uint32_t kComprarArmada = FourCC("OCOM");
constexpr uint32_t kAceptarArmada = FourCC("O_CC");
// The order counts: a class's position plus one is the number of its "WP" price label and its "BA"
// button.
constexpr std::array<const char*, 3> kClasesArmada = {"CORBETA", "FRAGATA", "NAVIO"};
// Offset from a class button to its ship picture: a button at (100, 200) puts the picture at (90,
// 178).
constexpr int32_t kPanelDX = -10;
constexpr int32_t kPanelDY = -22;

/// 1 to 3 for a class key, 0 for any other.
uint32_t ClassOfKey(const StrHandle& hKey)
{
    // The handle is tested in the loop condition, so an empty one falls through to 0 before its
    // text is read.
    for (uint32_t i = 0; hKey && i < kClasesArmada.size(); ++i)
        if (std::strcmp(hKey.Text(), kClasesArmada[i]) == 0)
            return i + 1;
    return 0;
}

// Picks the record that the page reads and writes. Outside a session bSeleccionLocal decides:
// while it is false the page edits the local fleet, once true the CPU's. The pointer leads into
// pDatos, so Store writes straight to the shared data.
svcDatosArranque::TConfigNavy* Flota(svcDatosArranque* pDatos, bool bRed)
{
    if (pDatos == nullptr)
        return nullptr;
    if (bRed)
        return &pDatos->m_SPartidaRed.flotaPropia;
    return pDatos->m_SPartidaRapida.bSeleccionLocal ? &pDatos->m_SPartidaRapida.CPUNavy
                                                    : &pDatos->m_SPartidaRapida.localNavy;
}
} // namespace

CUIConfigurarArmada::CUIConfigurarArmada()
    : CUIConfigurarFuerza(kPaginaArmada, 3, kClasesArmada.data(), static_cast<uint32_t>(kClasesArmada.size()))
{
}

void CUIConfigurarArmada::FindServices(const CProcTree& tree)
{
    CUIConfigurarFuerza::FindServices(tree);
    m_pDefBarcos = tree.FindService<svcDefBarcos>();
    m_pConverter = tree.FindService<svcIdxDefsConverter>();
}

// In a quick battle this runs once for each fleet, and the flag read by Flota tells which.
// BeginSetup receives the player before Country() is asked, and FinishSetup closes the work once
// icons, pictures and prices are in place.
void CUIConfigurarArmada::Setup(CUIC_GestorMenus* pGestorMenus, CUIMainMenu* pMainMenu)
{
    Attach(pGestorMenus, pMainMenu);
    const bool bRed = InNetworkSession();
    const svcDatosArranque::TConfigNavy* pFlota = Flota(m_pDatosArranque, bRed);
    const bool bCPU =
        !bRed && m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal;
    // The page can be entered again, so the channel is subscribed only if it is not yet.
    if (bRed && !IsSubscribed(1))
        Subscribe(1);
    BeginSetup(pFlota != nullptr ? pFlota->uIdxJugador : 0,
               bRed && m_pDatosArranque != nullptr ? m_pDatosArranque->m_SPartidaRed.uCreditosAtacante
                                                   : 30000,
               !bRed);

    const uint32_t uPais = Country();
    // All labels are blanked first because the loop below writes only the classes the country
    // really has; otherwise a missing class could show an earlier price.
    for (uint32_t i = 1; i <= kClasesArmada.size(); ++i)
        SetText(NumberedId("WP", i), StrHandle(" "));
    if (m_pDefBarcos != nullptr)
        for (const auto& pDef : m_pDefBarcos->GetDefs())
        {
            if (pDef->uIdxPais != uPais)
                continue;
            // A ship of the country outside the three classes gets no icon, picture or price.
            const uint32_t uClase = ClassOfKey(m_pDefBarcos->GetIDFromIdx(pDef->uIdxIDThis));
            if (uClase == 0)
                continue;
            const StrHandle hClave = m_pDefBarcos->MakeClavePaisBarco(pDef->uIdxIDThis);
            const StrHandle hEstilo((std::string(hClave ? hClave.Text() : "") + "_IMG_NORMAL").c_str());
            // Only the icon and the picture depend on the style; the price below is shown even for
            // a ship without an image.
            if (UIStyleExists(UI_STYLE_BITMAP, hEstilo))
            {
                AddIcon(pDef->uIdxIDThis, hEstilo);
                if (CUIC_Bitmap* pPanel = MakePicture(hEstilo, true))
                {
                    // If the button is missing, the picture is still added and keeps the position
                    // it was made with.
                    if (const CUIC* pBoton = Control(NumberedId("BA", uClase)))
                        pPanel->SetPosition(pBoton->GetX() + kPanelDX, pBoton->GetY() + kPanelDY);
                    AddPanelPicture(pPanel);
                }
            }
            SetNumber(NumberedId("WP", uClase), pDef->uCreditos);
        }
    FinishSetup("LTEXT_UI_MAINMENU_NO_BARCOS",
                bCPU ? "LTEXT_UI_TITLE_CONFIG_NAVY_CPU" : "LTEXT_UI_TITLE_CONFIG_NAVY");
}

// Turns a button into the governed country's own ship of that class; 0 for a button that is not a
// class button or without the service.
uint32_t CUIConfigurarArmada::DefForButton(uint32_t uFli) const
{
    const char* pszClave = ClassKeyOf(uFli);
    return pszClave != nullptr && m_pDefBarcos != nullptr
               ? m_pDefBarcos->GetIdxDefPais(StrHandle(pszClave), Country())
               : 0;
}

uint32_t CUIConfigurarArmada::Price(uint32_t uIdx) const
{
    const sDefBarco* pDef = m_pDefBarcos != nullptr ? m_pDefBarcos->GetDef(uIdx) : nullptr;
    return pDef != nullptr ? pDef->uCreditos : 0;
}

void CUIConfigurarArmada::ShowInfo(uint32_t uIdx)
{
    const sDefBarco* pDef = m_pDefBarcos != nullptr && uIdx != 0 ? m_pDefBarcos->GetDef(uIdx) : nullptr;
    if (pDef == nullptr)
    {
        ShowPanel(nullptr, StrHandle(" "));
        return;
    }
    // The values carry no labels, so their position alone tells ShowPanel which is which; the army
    // screen uses another order.
    const uint32_t valores[] = {pDef->uPorcDisparo,  pDef->uPorcAbordaje, pDef->uPorcVelocidad,
                                pDef->uPorcManiobra, pDef->uPorcDefensa,  pDef->uPorcTripulacion};
    ShowPanel(valores, pDef->hDesc);
}

// The limit counts ships, not slots. With a limit of six, slots of 3, 2 and 1 bring the notice,
// while 3, 2 and 0 take one more.
void CUIConfigurarArmada::Buy()
{
    uint32_t uTotal = 0;
    for (const TSlot& slot : m_vSlots)
        uTotal += slot.uUnidades;
    if (uTotal >= kMaxBarcos)
    {
        ShowNotice("LTEXT_UI_MAINMENU_LIMITE_BARCOS");
        return;
    }
    AddUnit(m_uIdxActual);
}

// Replaces the whole stored fleet with the page's content. It must run before bSeleccionLocal
// changes, or the local fleet would land in the CPU's record.
void CUIConfigurarArmada::Store()
{
    if (svcDatosArranque::TConfigNavy* pFlota = Flota(m_pDatosArranque, InNetworkSession()))
        pFlota->flotas = Contenido();
}

void CUIConfigurarArmada::Accept()
{
    if (m_pDatosArranque == nullptr)
        return;
    // Outside a session this point is reached only once bSeleccionLocal is set, so the CPU's fleet
    // is the one just stored.
    const svcDatosArranque::TConfigNavy& flota = InNetworkSession()
                                                     ? m_pDatosArranque->m_SPartidaRed.flotaPropia
                                                     : m_pDatosArranque->m_SPartidaRapida.CPUNavy;
    if (flota.flotas.empty())
    {
        ShowNotice("LTEXT_UI_MAINMENU_NO_BARCOS");
        return;
    }
    StartLoading();
}

void CUIConfigurarArmada::OnLoadingTick()
{
    if (m_pDatosArranque == nullptr)
        return;
    // Here the local fleet attacks and the CPU defends, with no key to swap them as the army
    // screen has.
    m_pDatosArranque->m_SPartidaRapida.localNavy.bAtacante = true;
    m_pDatosArranque->m_SPartidaRapida.CPUNavy.bAtacante = false;
}

void CUIConfigurarArmada::OnMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_DBCLICK)
    {
        // A double click on a button not yet pressed selects its ship first, so that the purchase
        // does not use the previous choice.
        if (!IsButtonPressed(msg.uSender))
        {
            PressButton(msg.uSender);
            Choose(msg.uSender);
        }
        Buy();
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_DOWN)
    {
        if (msg.uSender == kComprarArmada)
            Buy();
        else
            Choose(msg.uSender);
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == kAceptarArmada)
    {
        // Once loading has begun, another accept must not overwrite the fleet already stored.
        if (m_uTicksLoading == 0)
            Store();
        if (!InNetworkSession() && m_pDatosArranque != nullptr &&
            !m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal)
        {
            // The first accept of a quick battle only turns the page over to the CPU's fleet; the
            // second one takes the other branch and starts loading.
            m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal = true;
            if (m_pGestorMenus != nullptr)
                m_pGestorMenus->ChangeMenu(FourCC("M__2"));
        }
        else
            Accept();
    }
}
