// The reinforcement list: commanders of the side's reinforcement armies as picture buttons a page at a
// time, the frame around the chosen one and the pictures of his battalions.
#include "campaign_screens/UIC_DlgSeleccionRefuerzo.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Shows the commanders of a side's reinforcement armies a page at a time, with the battalions of
// the chosen one, and reports acceptance or cancellation by message. Show fills m_oficiales from
// the game state, ShowPageFrom turns a stretch of it into buttons, and OnChildMessage maps a
// pressed button back through m_nStartOfi to a commander. The controls on screen are throwaway:
// they are removed and rebuilt on every page change or choice, while m_oficiales and m_uCurOficial
// persist between redraws. Picture names are assembled from a country prefix, a rank or troop
// prefix and a suffix, then looked up among the bitmap styles.
constexpr uint32_t kSLID = FourCC("SLID");
constexpr uint32_t kBTSI = FourCC("BTSI");
constexpr uint32_t kBTNO = FourCC("BTNO");
constexpr uint32_t kTXT_ = FourCC("TXT_");
/// 'BTE0' to 'BTE9': the commander buttons by slot.
constexpr uint32_t kBTE0 = FourCC("BTE0");
// Limits both the slots used per page and the button ids accepted in OnChildMessage, so the two
// stay in step. With 12 positions configured, only the first 10 are used.
constexpr uint32_t kMaxBotonesOficial = 10;

constexpr const char* kMarcoSeleccion = "Game\\UI\\ModeloBatalla\\Refuerzos\\SelectorRefuerzos.tga";
constexpr int32_t kMarcoAncho = 92;
constexpr int32_t kMarcoAlto = 119;

// The order of the children becomes the slot number, so slot 0 is the first entry of the list.
// Each entry gives a position and then a size.
std::vector<CUIC_DlgSeleccionRefuerzo::SUbic> ReadSlots(const CSBNode& list)
{
    std::vector<CUIC_DlgSeleccionRefuerzo::SUbic> out;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode n = list.GetChildAt(i);
        out.push_back({{n.GetChild("X").GetFloat(0.0f), n.GetChild("Y").GetFloat(0.0f)},
                       {n.GetChild("SX").GetFloat(0.0f), n.GetChild("SY").GetFloat(0.0f)}});
    }
    return out;
}

/// The bitmap style's picture, when the style exists.
bool StylePicture(const std::string& key, StrHandle& hFile, int32_t& iU, int32_t& iV, int32_t& iSX,
                  int32_t& iSY)
{
    // The outputs are written only once the style has been found, so on false the caller's values
    // stay as they were.
    CUIC_Bitmap::sUICBitmapInitParams style;
    if (!CopyUIStyle(UI_STYLE_BITMAP, StrHandle(key.c_str()), style))
        return false;
    hFile = style.hFileName;
    iU = style.iUPos;
    iV = style.iVPos;
    iSX = style.iAncho;
    iSY = style.iAlto;
    return true;
}
} // namespace

CUIC_DlgSeleccionRefuerzo::CUIC_DlgSeleccionRefuerzo(CProc* pParent) : CUIC_Dialogo(pParent)
{
    // The state service is looked up once and kept. Without a tree no lookup happens, which is why
    // the methods that use m_pEstado test it for null.
    if (CProcTree* pTree = GetTree())
        m_pEstado = pTree->FindService<svcEstadoJuego>();
}

CUIC_DlgSeleccionRefuerzo::~CUIC_DlgSeleccionRefuerzo() = default;

// Translates a player definition into the first part of a style key by exact comparison. A null or
// unlisted name gives an empty prefix, so the key then starts with the rank or troop part.
std::string CUIC_DlgSeleccionRefuerzo::CountryPrefix(const char* pszDefJugador)
{
    static const char* const kPaises[][2] = {{"JUG_FRANCIA", "FRANCIA_"},
                                             {"JUG_GRAN_BRETANYA", "GRAN_BRETANYA_"},
                                             {"JUG_AUSTRIA", "AUSTRIA_"},
                                             {"JUG_PRUSIA", "PRUSIA_"},
                                             {"JUG_RUSIA", "RUSIA_"}};
    if (pszDefJugador != nullptr)
        for (const auto& pais : kPaises)
            if (std::string(pszDefJugador) == pais[0])
                return pais[1];
    return {};
}

// Bits are tested from the lowest up and the first hit wins: 0xC0000 has two rank bits set and
// yields "TENIENTE_". No rank bit gives an empty string.
std::string CUIC_DlgSeleccionRefuerzo::RankPrefix(uint32_t uTipoTropa)
{
    if ((uTipoTropa & 0x40000u) != 0)
        return "TENIENTE_";
    if ((uTipoTropa & 0x80000u) != 0)
        return "CAPITAN_";
    if ((uTipoTropa & 0x100000u) != 0)
        return "GENERAL_";
    if ((uTipoTropa & 0x200000u) != 0)
        return "MARISCAL_";
    return {};
}

std::string CUIC_DlgSeleccionRefuerzo::TroopPrefix(uint32_t uTipoTropa)
{
    // Table order decides when several bits are set: 0x11 matches the first row and gives
    // "MILICIA_", not "FUSILERO_". The row 0xC00800 is a mask of three bits (0x800000, 0x400000
    // and 0x800), and any one of them is enough.
    static const std::pair<uint32_t, const char*> kTropas[] = {
        {0x10u, "MILICIA_"},       {0x1u, "FUSILERO_"},      {0x2u, "TIRADOR_"},
        {0x4u, "CAZADOR_"},        {0x8u, "GRANADERO_"},     {0x20u, "ELITE_"},
        {0x80u, "CAB_HUSAR_"},     {0x100u, "CAB_LANCERO_"}, {0x200u, "CAB_DRAGON_"},
        {0x400u, "CAB_CORACERO_"}, {0xC00800u, "MILICIA_"},  {0x1000u, "MORTERO_"},
        {0x2000u, "CANON_"},       {0x4000u, "OBUS_"},       {0x8000u, "CANON_CAB_"},
        {0x10000u, "OBUS_CAB_"},   {0x20000u, "CANON_CAMP_"}};
    for (const auto& [uBits, pszPrefijo] : kTropas)
        if ((uTipoTropa & uBits) != 0)
            return pszPrefijo;
    return {};
}

bool CUIC_DlgSeleccionRefuerzo::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_uIDJugador = 0;
    m_pSelOfi = nullptr;
    // The positions must be read before SetupSlider, because the page count is derived from the
    // number of commander slots.
    m_posOficiales = ReadSlots(params.GetChild("POS_OFICIALES"));
    m_posBatallones = ReadSlots(params.GetChild("POS_BATALLONES"));
    SetupSlider();
    return true;
}

void CUIC_DlgSeleccionRefuerzo::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
        return;
    // Activation forgets the player and the choice, so Show has to come after it; a player id set
    // earlier would be lost. The accept button stays off until a commander is picked.
    m_uIDJugador = 0;
    m_uCurOficial = 0;
    SetAcceptEnabled(false);
}

void CUIC_DlgSeleccionRefuerzo::Resume()
{
    CUIC_Dialogo::Resume();
    // Runs after the base class has resumed, so that the accept button ends up matching whether a
    // commander is chosen.
    SetAcceptEnabled(m_uCurOficial != 0);
}

void CUIC_DlgSeleccionRefuerzo::SetAcceptEnabled(bool bEnabled)
{
    // The button is sought among the dialog's buttons first and then among its general controls. A
    // layout without one is tolerated and nothing happens.
    CUIC* pAceptar = GetButton(kBTSI);
    if (pAceptar == nullptr)
        pAceptar = GetControl(kBTSI);
    if (pAceptar == nullptr)
        return;
    if (bEnabled)
        pAceptar->Resume();
    else
        pAceptar->Suspend();
}

size_t CUIC_DlgSeleccionRefuerzo::SlotsPerPage() const
{
    return std::min<size_t>(m_posOficiales.size(), kMaxBotonesOficial);
}

int32_t CUIC_DlgSeleccionRefuerzo::PageCount() const
{
    // A partly filled last page counts, so that every commander can be reached.
    const size_t uSlots = SlotsPerPage();
    // Rounds up: 23 commanders on 10 slots give (23 + 9) / 10 = 3 pages. The test for zero slots
    // prevents a division by zero.
    return uSlots == 0 ? 0 : static_cast<int32_t>((m_oficiales.size() + uSlots - 1) / uSlots);
}

void CUIC_DlgSeleccionRefuerzo::SetupSlider()
{
    auto* pSlider = dynamic_cast<CUIC_Slider*>(GetControl(kSLID));
    if (pSlider == nullptr)
        return;
    const int32_t iPaginas = PageCount();
    // With one page or none there is nothing to scroll, so the slider is switched off. Otherwise
    // its value is the zero-based page number, reset to 0 to agree with the first page that Show
    // draws.
    if (iPaginas <= 1)
    {
        pSlider->SetActive(false);
        return;
    }
    pSlider->SetActive(true);
    pSlider->SetRange(0, iPaginas - 1);
    pSlider->SetValue(0);
}

// Rebuilds the list for one player. An unknown player or side leaves it empty, and no buttons are
// drawn.
void CUIC_DlgSeleccionRefuerzo::Show(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
    ClearBattalions();
    ClearCommanders();
    m_oficiales.clear();
    const SJugador* pJugador = m_pEstado != nullptr ? m_pEstado->GetJugador(uIDJugador) : nullptr;
    const SBando* pBando = pJugador != nullptr ? m_pEstado->GetBando(pJugador->uIDBando) : nullptr;
    if (pBando != nullptr)
    {
        CIdSet ejercitos;
        // Side type 1 takes the attackers' reinforcements; every other value takes the defenders'.
        // Armies that cannot be found or have no commander are left out, so ids in m_oficiales are
        // never zero.
        if (pBando->Tipo == 1)
            m_pEstado->GetRefuerzosAtacantes(ejercitos);
        else
            m_pEstado->GetRefuerzosDefensores(ejercitos);
        for (uint32_t uIDEjercito : ejercitos)
            if (const SEjercito* pEjercito = m_pEstado->GetEjercito(uIDEjercito);
                pEjercito != nullptr && pEjercito->uIDMando != 0)
                m_oficiales.push_back(pEjercito->uIDMando);
    }
    m_uCurOficial = 0;
    SetAcceptEnabled(false);
    SetupSlider();
    ShowPageFrom(0);
}

std::string CUIC_DlgSeleccionRefuerzo::OwnerPrefix(uint32_t uIDBatallon) const
{
    const SJugador* pDueno = m_pEstado != nullptr ? m_pEstado->GetJugadorDeBatallon(uIDBatallon) : nullptr;
    return pDueno != nullptr ? CountryPrefix(m_pEstado->GetIDDefJugador(pDueno->uIDJugador).Text())
                             : std::string();
}

void CUIC_DlgSeleccionRefuerzo::ShowPageFrom(int32_t iInicio)
{
    // iInicio is an index into m_oficiales, not a page number. This check also keeps the
    // subtraction in the loop condition from wrapping around. Old buttons are not removed here, so
    // callers clear them first.
    if (iInicio < 0 || static_cast<size_t>(iInicio) >= m_oficiales.size() || m_pEstado == nullptr)
        return;
    const size_t uInicio = static_cast<size_t>(iInicio);
    const int32_t iPrioridad = GetPriority();
    for (size_t i = 0; i < SlotsPerPage() && i < m_oficiales.size() - uInicio; ++i)
    {
        const uint32_t uOficial = m_oficiales[uInicio + i];
        const SBatallon* pBatallon = m_pEstado->GetBatallon(uOficial);
        const SJugador* pDueno = m_pEstado->GetJugadorDeBatallon(uOficial);
        const SEjercito* pEjercito =
            pBatallon != nullptr ? m_pEstado->GetEjercito(pBatallon->uIDEjercito) : nullptr;
        // A commander with incomplete data leaves his slot empty instead of moving the others up,
        // because the slot number must still lead back to his index in the list.
        if (pBatallon == nullptr || pDueno == nullptr || pEjercito == nullptr)
            continue;
        const std::string prefijo = OwnerPrefix(uOficial) + RankPrefix(pBatallon->TipoTropa);
        const SUbic& ubic = m_posOficiales[i];
        const int32_t iX = static_cast<int32_t>(ubic.m_pos.x);
        const int32_t iY = static_cast<int32_t>(ubic.m_pos.y);

        CUIC_BotonTexto::sUICBotonTextoInitParams boton;
        boton.iX = iX;
        boton.iY = iY;
        // Truncates both edges and subtracts, instead of truncating the size. For x 10.5 and width
        // 20.6 the right edge becomes 31 and the width 31 - 10 = 21, so the button ends where its
        // slot does.
        boton.iDX = static_cast<int32_t>(ubic.m_pos.x + ubic.m_size.x) - iX;
        boton.iDY = static_cast<int32_t>(ubic.m_pos.y + ubic.m_size.y) - iY;
        // Capped at 255 because the field is a byte; 250 + 10 would otherwise wrap to 4 and change
        // the order. The selection frame uses one more step than the button.
        boton.priority = static_cast<uint8_t>(std::min(iPrioridad + 10, 255));
        const std::pair<uint32_t, const char*> kAspectos[] = {
            {CUIC_BotonTexto::LOOK_SOLTADO, "IMG_NORMAL"},
            {CUIC_BotonTexto::LOOK_PULSADO, "IMG_PULSADO"},
            {CUIC_BotonTexto::LOOK_SELECCIONADO, "IMG_SELECCIONADO"}};
        for (const auto& [uAspecto, pszClave] : kAspectos)
        {
            int32_t iSX = 0;
            int32_t iSY = 0;
            // A look without a style is skipped and the others are still used. The source size is
            // shared by all looks, so the last one found sets it.
            if (!StylePicture(prefijo + pszClave, boton.hFileBacks[uAspecto], boton.iU[uAspecto],
                              boton.iV[uAspecto], iSX, iSY))
                continue;
            boton.bUseFondo = true;
            boton.iSX = iSX;
            boton.iSY = iSY;
            if (uAspecto == CUIC_BotonTexto::LOOK_SELECCIONADO)
                boton.bUseSeleccionado = true;
        }
        auto* pBoton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
        if (pBoton == nullptr)
            continue;
        // The id encodes the slot: with the page starting at 10, slot 3 gets kBTE0 + 3 and
        // OnChildMessage resolves it to commander 13.
        pBoton->m_uFliID = kBTE0 + static_cast<uint32_t>(i);
        if (!pBoton->Init(boton))
        {
            pBoton->Kill();
            continue;
        }
        pBoton->Resume();
        pBoton->SetActive(true);
        AddControl(pBoton, iX, iY);
        m_BtnOfi.push_back(pBoton);

        // Only the page that holds the chosen commander gets a frame. The choice survives paging,
        // so the frame comes back when that page is drawn again.
        if (uOficial == m_uCurOficial)
        {
            CUIC_Bitmap::sUICBitmapInitParams marco;
            marco.hFileName = StrHandle(kMarcoSeleccion);
            marco.iXPos = iX - 10;
            marco.iYPos = iY - 5;
            marco.iAncho = kMarcoAncho;
            marco.iAlto = kMarcoAlto;
            marco.priority = static_cast<uint8_t>(std::min(iPrioridad + 11, 255));
            if ((m_pSelOfi = CreateChildBitmap("UIC_BITMAP", this, marco, 0)) != nullptr)
            {
                m_pSelOfi->Resume();
                m_pSelOfi->SetActive(true);
                AddControl(m_pSelOfi, iX - 10, iY - 5);
            }
        }
        // Counts the army's whole battalion set, including the commander's own entry if it is
        // there, whereas ShowBattalions leaves him out of the pictures.
        if (const uint32_t uTropas = pEjercito->setBatallones.GetCount(); uTropas > 0)
            if (CUIC_WrapText* pTexto = MakeNumber(iX + 36, iY + 1, iX + 71, iY + 30, uTropas))
                m_TxtOfi.push_back(pTexto);
    }
    // Remembered so that a later button press can be turned into a commander and the same page
    // redrawn.
    m_nStartOfi = iInicio;
}

// Takes two corners and converts them to position and size; the commander's number, from iX + 36
// to iX + 71, is 35 wide. The caller must keep the returned pointer in its text list, since
// clearing works from those lists. Null means creation or initialisation failed.
CUIC_WrapText* CUIC_DlgSeleccionRefuerzo::MakeNumber(int32_t iX1, int32_t iY1, int32_t iX2, int32_t iY2,
                                                     uint32_t uNumero)
{
    auto* pTexto = CreateChildControl<CUIC_WrapText>("UIC_WRAPTEXT", this);
    if (pTexto == nullptr)
        return nullptr;
    pTexto->m_uFliID = kTXT_;
    CUIC_WrapText::sUICWrapTextInitParams params;
    if (!pTexto->Init(params))
    {
        pTexto->Kill();
        return nullptr;
    }
    pTexto->SetPosition(iX1, iY1);
    pTexto->SetSize(iX2 - iX1, iY2 - iY1);
    const std::string numero = std::to_string(uNumero);
    pTexto->SetText(StrHandle(numero.c_str()));
    pTexto->Resume();
    pTexto->SetActive(true);
    AddControl(pTexto, iX1, iY1);
    return pTexto;
}

void CUIC_DlgSeleccionRefuerzo::ShowPage(int32_t iPagina)
{
    ClearCommanders();
    // Multiplied in 64 bits so that a large page number cannot overflow before the range check.
    // Page 2 with 10 slots starts at 20; a page outside the list leaves the area blank, as the old
    // buttons are already gone.
    const int64_t iInicio = static_cast<int64_t>(iPagina) * static_cast<int64_t>(SlotsPerPage());
    if (iInicio >= 0 && iInicio < static_cast<int64_t>(m_oficiales.size()))
        ShowPageFrom(static_cast<int32_t>(iInicio));
}

void CUIC_DlgSeleccionRefuerzo::ShowBattalions()
{
    ClearBattalions();
    const SBatallon* pOficial =
        m_uCurOficial != 0 && m_pEstado != nullptr ? m_pEstado->GetBatallon(m_uCurOficial) : nullptr;
    const SEjercito* pEjercito =
        pOficial != nullptr ? m_pEstado->GetEjercito(pOficial->uIDEjercito) : nullptr;
    if (pEjercito == nullptr)
        return;
    // k counts the pictures actually placed, so skipped battalions leave no gaps in the slots.
    size_t k = 0;
    for (uint32_t uIDBatallon : pEjercito->setBatallones)
    {
        if (k >= m_posBatallones.size())
            break;
        const SBatallon* pBatallon = m_pEstado->GetBatallon(uIDBatallon);
        if (uIDBatallon == m_uCurOficial || pBatallon == nullptr)
            continue;
        const std::string clave = OwnerPrefix(uIDBatallon) + TroopPrefix(pBatallon->TipoTropa) + "IMG";
        CUIC_Bitmap::sUICBitmapInitParams imagen;
        CopyUIStyle(UI_STYLE_BITMAP, StrHandle(clave.c_str()), imagen);
        const int32_t iX = static_cast<int32_t>(m_posBatallones[k].m_pos.x);
        const int32_t iY = static_cast<int32_t>(m_posBatallones[k].m_pos.y);
        // The position is set after the style has been copied, so the slot overrides any position
        // the style carries.
        imagen.iXPos = iX;
        imagen.iYPos = iY;
        CUIC_Bitmap* pImagen = CreateChildBitmap("UIC_BITMAP", this, imagen, 0);
        if (pImagen == nullptr)
            continue;
        pImagen->Resume();
        pImagen->SetActive(true);
        AddControl(pImagen, iX, iY);
        pImagen->SetLayer(GetLayer());
        pImagen->SetPriority(255);
        m_BtnBat.push_back(pImagen);
        // Grows together with m_BtnBat, so the same index gives a picture and its battalion.
        // m_TxtBat does not line up with them, because battalions with no units get no number.
        m_curBatallones.push_back(uIDBatallon);
        ++k;
        if (pBatallon->Atributos.m_uUnidades > 0)
            if (CUIC_WrapText* pTexto =
                    MakeNumber(iX + 23, iY + 52, iX + 58, iY + 78, pBatallon->Atributos.m_uUnidades))
                m_TxtBat.push_back(pTexto);
    }
}

void CUIC_DlgSeleccionRefuerzo::RemoveChild(CUIC* pCtrl)
{
    // Null is accepted because ClearCommanders passes the frame even when no commander is framed.
    // The control is detached from the dialog before it is killed.
    if (pCtrl == nullptr)
        return;
    RemoveControl(pCtrl);
    pCtrl->Kill();
}

// Removes only the controls. The commander list and the choice remain, which lets a page be
// redrawn straight afterwards.
void CUIC_DlgSeleccionRefuerzo::ClearCommanders()
{
    for (CUIC_BotonTexto* p : m_BtnOfi)
        RemoveChild(p);
    for (CUIC_WrapText* p : m_TxtOfi)
        RemoveChild(p);
    RemoveChild(m_pSelOfi);
    m_BtnOfi.clear();
    m_TxtOfi.clear();
    m_pSelOfi = nullptr;
}

void CUIC_DlgSeleccionRefuerzo::ClearBattalions()
{
    for (CUIC_Bitmap* p : m_BtnBat)
        RemoveChild(p);
    for (CUIC_WrapText* p : m_TxtBat)
        RemoveChild(p);
    m_BtnBat.clear();
    m_TxtBat.clear();
    m_curBatallones.clear();
}

void CUIC_DlgSeleccionRefuerzo::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        if (msg.uSender >= kBTE0 && msg.uSender < kBTE0 + kMaxBotonesOficial)
        {
            const size_t uIndice = static_cast<size_t>(m_nStartOfi) + (msg.uSender - kBTE0);
            if (uIndice >= m_oficiales.size())
                return;
            // The choice is stored before the redraw, because ShowPageFrom compares against it to
            // place the frame and ShowBattalions reads it to find the army.
            m_uCurOficial = m_oficiales[uIndice];
            ClearCommanders();
            ShowPageFrom(m_nStartOfi);
            ShowBattalions();
            SetAcceptEnabled(true);
        }
        else if (msg.uSender == kBTSI || msg.uSender == kBTNO)
        {
            // The message says which dialog closes and with which result; it does not carry the
            // chosen commander.
            sUIMsg cierre;
            cierre.uMsg = MSG_GAME_CLOSE_DIALOGO;
            cierre.uSender = m_uFliID;
            cierre.Param(1) = msg.uSender == kBTSI ? BUTTON_ACEPTAR : BUTTON_CANCELAR;
            SendMessage(cierre);
        }
        return;
    }
    auto* pSlider = dynamic_cast<CUIC_Slider*>(GetControl(kSLID));
    if (pSlider == nullptr)
        return;
    // Up means one page back and down one page forward, both stopping at the ends. A drag passes
    // its page number straight to ShowPage, which does the range check.
    if (msg.uMsg == MSG_GAME_SLIDER_UP && pSlider->GetValue() > 0)
    {
        pSlider->SetValue(pSlider->GetValue() - 1);
        ShowPage(pSlider->GetValue());
    }
    else if (msg.uMsg == MSG_GAME_SLIDER_DOWN && pSlider->GetValue() < PageCount() - 1)
    {
        pSlider->SetValue(pSlider->GetValue() + 1);
        ShowPage(pSlider->GetValue());
    }
    else if (msg.uMsg == MSG_GAME_SLIDER_DRAG)
        ShowPage(static_cast<int32_t>(msg.Param(2)));
}
