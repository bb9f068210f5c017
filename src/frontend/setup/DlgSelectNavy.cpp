// The navy selection dialog: the three ship buttons, the purchase and its refunds, the panel, and the
// accept of each page.
#include "frontend/setup/DlgSelectNavy.h"

#include "app/procs/GameMode.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/setup/SelectionPanel.h"
#include "platform/Log.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <algorithm>
#include <cstring>

namespace
{
// One row for each ship class. A row's index is the class number that also indexes m_BotonParams
// and m_Botones and is kept in each purchase.
struct SShipClass
{
    const char* pszDefKey;
    uint32_t uButton;
    const char* pszButtonKey;
    const char* pszIconKey;
    const char* pszIconSelKey;
    uint32_t uTipoDef;
};
// The order is fixed by the callers: BuyCorvette, BuyFrigate and BuyShipOfTheLine pass 0, 1 and 2.
// The last column runs the other way, like the tipo values tested in ApplyAutobuy.
constexpr std::array<SShipClass, 3> kClasses = {{
    {"CORBETA", FourCC("BCOR"), "BOTON_CORBETA", "BITMAP_CORBETA", "BITMAP_CORBETA_SEL", 2},
    {"FRAGATA", FourCC("BFRA"), "BOTON_FRAGATA", "BITMAP_FRAGATA", "BITMAP_FRAGATA_SEL", 1},
    {"NAVIO", FourCC("BNAV"), "BOTON_NAVIO", "BITMAP_NAVIO", "BITMAP_NAVIO_SEL", 0},
}};
/// The country keys of the texture pairs, in pair order; any other country takes the first pair.
constexpr std::array<const char*, 5> kPairCountries = {"AUSTRIA", "RUSIA", "PRUSIA", "GRAN_BRETANYA", "FRANCIA"};
// Parallel to kPairCountries, so both must keep the same order. The parameter names shorten the
// fourth: GRAN_BRETANYA is looked up as GRANB.
constexpr std::array<const char*, 5> kPairSuffixes = {"AUSTRIA", "RUSIA", "PRUSIA", "GRANB", "FRANCIA"};

constexpr uint32_t kIdAcceptNavy = FourCC("SNR_");
constexpr uint32_t kIdBackNavy = FourCC("SNX_");
constexpr uint32_t kIdAutoNavy = FourCC("AUTO");
constexpr uint32_t kIdTechNavy = FourCC("MTE1");
constexpr uint32_t kIdGridNavy = FourCC("VIBA");

// Gives -1 for an id that is no ship button; OnChildMessage relies on it to go on to its other
// tests.
int32_t ClassOfButton(uint32_t uId)
{
    for (uint32_t i = 0; i < kClasses.size(); ++i)
        if (kClasses[i].uButton == uId)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace

SCompraBarco::SCompraBarco() = default;

// The purchase owns its icon and releases it before the pointer frees it.
SCompraBarco::~SCompraBarco()
{
    if (pIcono != nullptr)
        pIcono->Release(true);
}

CUIC_DlgSelectNavy::CUIC_DlgSelectNavy(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pDefBarcos = pTree->FindService<svcDefBarcos>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

CUIC_DlgSelectNavy::~CUIC_DlgSelectNavy() = default;

// Leaves purchases and credits alone. m_pSelected points into m_Compras, so it must be dropped no
// later than the purchases are.
void CUIC_DlgSelectNavy::ClearState()
{
    m_uIdxJugador = 0;
    m_uIdxPais = 0;
    m_pSelected = nullptr;
    m_uIdSelected = 0;
    m_bTecnologia = false;
    m_bErrorShown = false;
}

bool CUIC_DlgSelectNavy::Start(const CSBNode& params)
{
    ClearState();
    // The present values serve as defaults, so a parameter that is absent changes nothing.
    m_bPlayerArmy = params.GetChild("PLAYER_ARMY").GetBool(m_bPlayerArmy);
    m_iCreditos = params.GetChild("CREDITOS").GetInt(m_iCreditos);
    m_uPorcExperiencia = static_cast<uint32_t>(
        params.GetChild("COSTE_UPGRADE_EXPERIENCIA").GetInt(static_cast<int32_t>(m_uPorcExperiencia)));
    m_uCosteTecnologia =
        static_cast<uint32_t>(params.GetChild("COSTE_TECNOLOGIA").GetInt(static_cast<int32_t>(m_uCosteTecnologia)));
    for (uint32_t i = 0; i < kClasses.size(); ++i)
    {
        ReadBotonTextoParams(params.GetChild(kClasses[i].pszButtonKey), m_BotonParams[i]);
        // Icons lie in pairs, normal then selected: class 1 uses entries 2 and 3.
        ReadBitmapParams(params.GetChild(kClasses[i].pszIconKey), m_Iconos[2 * i]);
        ReadBitmapParams(params.GetChild(kClasses[i].pszIconSelKey), m_Iconos[2 * i + 1]);
    }
    for (uint32_t i = 0; i < kPairSuffixes.size(); ++i)
    {
        // Entries 0 to 4 hold the button textures and 5 to 9 the icon textures, so RUSIA has 1 and
        // 6.
        m_Texturas[i] = params.GetChild((std::string("FILE_BOTONES_") + kPairSuffixes[i]).c_str()).GetValueHandle();
        m_Texturas[5 + i] =
            params.GetChild((std::string("FILE_BITMAPS_") + kPairSuffixes[i]).c_str()).GetValueHandle();
    }
    const CSBNode autobuy = params.GetChild("AUTOBUY");
    if (!autobuy.IsEmpty())
    {
        // The experience percentage and technology cost go into the list's prices, so they must
        // have been read before this point.
        TTechCosts costs{{kIdxTecnologia, m_uCosteTecnologia}};
        LoadAutobuyList(m_Autobuy, autobuy, SAutobuyDefs{nullptr, m_pDefBarcos, m_pDefPaises, m_pDefTecnologias},
                        m_uPorcExperiencia, costs);
    }
    return CUIC_Dialogo::Start(params);
}

// Every purchase in the list got its icon in BuyClass, which is why pIcono is used without a test.
void CUIC_DlgSelectNavy::Stop()
{
    // The controls may be gone already (a tree ends children first): forget them, touch none.
    m_Botones.fill(nullptr);
    for (auto& pCompra : m_Compras)
        pCompra->pIcono->Release(false);
    m_Compras.clear();
    m_pSelected = nullptr;
    m_Autobuy.Clear();
    CUIC_Dialogo::Stop();
}

// The accept button is brought up to date on each update while the page is active, so the purchase
// methods need not do it.
void CUIC_DlgSelectNavy::Update()
{
    CUIC_Dialogo::Update();
    if (IsActive())
        UpdateAcceptButton();
}

// Deactivation kills the ship buttons, since ShowPlayer creates new ones each time. The purchases
// remain until the Reset of the next activation.
void CUIC_DlgSelectNavy::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        KillButtons();
        return;
    }
    // Must come before ShowPlayer: it clears the player and country that ShowPlayer then sets.
    Reset();
    if (CUIC* pWait = GetControl(FourCC("MBWA")))
        pWait->SetActive(false);
    uint32_t uIdxJugador = 0;
    if (m_pDatosArranque != nullptr)
    {
        const auto& rapida = m_pDatosArranque->m_SPartidaRapida;
        uIdxJugador = m_bPlayerArmy ? rapida.localNavy.uIdxJugador : rapida.CPUNavy.uIdxJugador;
    }
    ShowPlayer(uIdxJugador);
}

// The country is derived from the player first, because button textures and ship definitions
// depend on it. An unknown player gives country 0.
void CUIC_DlgSelectNavy::ShowPlayer(uint32_t uIdxJugador)
{
    selection::SetControlText(*this, FourCC("TITL"),
                              StrHandle(m_bPlayerArmy ? "LTEXT_UI_TITLE_CONFIG_NAVY" : "LTEXT_UI_TITLE_CONFIG_NAVY_CPU"));
    m_uIdxJugador = uIdxJugador;
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(m_uIdxJugador) : nullptr;
    m_uIdxPais = pJugador != nullptr ? pJugador->uIdxIDPaisGobernado : 0;
    if (m_pDefPaises != nullptr)
        if (const StrHandle hName = selection::CountryNameKey(m_pDefPaises->GetIDFromIdx(m_uIdxPais)))
            selection::SetControlText(*this, FourCC("WTIM"), hName);
    UpdateCredits();
    // The old buttons go first; creating new ones over them would overwrite the pointers needed to
    // remove them.
    KillButtons();
    CreateButtons();
    ClearPanel();
    if (CUIC* pSkip = GetControl(FourCC("SNK_")))
        pSkip->SetActive(false);
}

// Does not recompute the credits; ShowPlayer does that next on activation.
void CUIC_DlgSelectNavy::Reset()
{
    ClearState();
    selection::ShowChecked(*this, kIdTechNavy, false);
    RemoveAllShips();
}

// The grid was given plain pointers to icons that the purchases own, so it is emptied before
// m_Compras is cleared.
void CUIC_DlgSelectNavy::RemoveAllShips()
{
    m_pSelected = nullptr;
    m_uIdSelected = 0;
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridNavy)))
        pGrid->Clear();
    m_Compras.clear();
}

// Picks the texture pair of the country, then makes the three buttons. FRANCIA is pair 4 and takes
// textures 4 and 9; a country not listed keeps pair 0.
void CUIC_DlgSelectNavy::CreateButtons()
{
    m_uTexturePair = 0;
    const StrHandle hPais = m_pDefPaises != nullptr ? m_pDefPaises->GetIDFromIdx(m_uIdxPais) : StrHandle();
    for (uint32_t i = 0; hPais && i < kPairCountries.size(); ++i)
        if (std::strcmp(hPais.Text(), kPairCountries[i]) == 0)
            m_uTexturePair = i;
    const StrHandle& hButtons = m_Texturas[m_uTexturePair];
    for (auto& params : m_BotonParams)
    {
        params.hFileBacks[CUIC_BotonTexto::LOOK_SOLTADO] = hButtons;
        params.hFileBacks[CUIC_BotonTexto::LOOK_PULSADO] = hButtons;
        params.hFileBacks[CUIC_BotonTexto::LOOK_SELECCIONADO] = hButtons;
    }
    for (auto& icon : m_Iconos)
        icon.hFileName = m_Texturas[5 + m_uTexturePair];
    for (uint32_t i = 0; i < kClasses.size(); ++i)
    {
        auto* pButton =
            dynamic_cast<CUIC_BotonTexto*>(CreateControlUnder(StrHandle("UIC_BOTONTEXTO"), this, kClasses[i].uButton));
        // A button that cannot be made leaves its entry null and the other classes go on;
        // KillButtons skips such entries.
        if (pButton == nullptr)
            continue;
        if (!pButton->Init(m_BotonParams[i]))
        {
            pButton->Kill();
            continue;
        }
        m_Ctrls.push_back(pButton);
        AddControl(pButton, m_BotonParams[i].iX, m_BotonParams[i].iY);
        pButton->SetActive(true);
        m_Botones[i] = pButton;
    }
}

// The loop takes each entry by reference so that it can null it, which lets a second call do
// nothing.
void CUIC_DlgSelectNavy::KillButtons()
{
    for (CUIC_BotonTexto*& pButton : m_Botones)
    {
        if (pButton == nullptr)
            continue;
        pButton->SetActive(false);
        RemoveControl(pButton);
        pButton->Kill();
        pButton = nullptr;
    }
}

void CUIC_DlgSelectNavy::ClearPanel()
{
    ShowShipInfo(nullptr, -1, false, 1);
    selection::SetControlText(*this, FourCC("WINF"), std::string(" "));
}

// The definition is that of the class for the current country, so m_uIdxPais must be set first.
// Callers have to expect null.
const sDefBarco* CUIC_DlgSelectNavy::ClassDef(uint32_t uClase) const
{
    if (m_pDefBarcos == nullptr || uClase >= kClasses.size())
        return nullptr;
    return m_pDefBarcos->FindDefPais(StrHandle(kClasses[uClase].pszDefKey), m_uIdxPais);
}

// Recounted from the full amount each time, so removing a ship refunds it without further steps.
// With 1000 credits, ships at 300 and 250 and the technology at 200, 250 remain. Purchases are
// checked against this result, so each change to them has to end here.
void CUIC_DlgSelectNavy::UpdateCredits()
{
    int64_t iRemaining = m_iCreditos;
    for (const auto& pCompra : m_Compras)
        iRemaining -= pCompra->iCoste;
    if (m_bTecnologia)
        iRemaining -= m_uCosteTecnologia;
    m_iCreditosRestantes = static_cast<int32_t>(iRemaining);
    selection::ShowCredits(*this, m_iCreditosRestantes);
}

// At least one ship is needed to accept.
void CUIC_DlgSelectNavy::UpdateAcceptButton()
{
    if (CUIC* pAccept = GetControl(kIdAcceptNavy))
        pAccept->Enable(!m_Compras.empty());
}

// The two lists run in parallel: entry i of experiencia is the level of ship i in flotas. Both are
// emptied first, so accepting twice does not add the ships twice.
void CUIC_DlgSelectNavy::StoreNavy()
{
    if (m_pDatosArranque == nullptr)
        return;
    m_pDatosArranque->m_bPartidaRed = false;
    auto& rapida = m_pDatosArranque->m_SPartidaRapida;
    auto& target = m_bPlayerArmy ? rapida.localNavy : rapida.CPUNavy;
    target.flotas.clear();
    target.experiencia.clear();
    for (const auto& pCompra : m_Compras)
    {
        target.flotas.push_back(pCompra->uIdxDefBarco);
        target.experiencia.push_back(pCompra->uNivel);
    }
    // The naval manoeuvres bought here are carried by no field of the record.
    target.tecnologias = svcDatosArranque::STecnologiasDisponibles{};
    rapida.bSeleccionLocal = true;
}

// Leaves the back message to the parent by letting it pass.
void CUIC_DlgSelectNavy::Cancel(bool& bPassOn)
{
    bPassOn = true;
}

void CUIC_DlgSelectNavy::PassOnly(bool& bPassOn)
{
    bPassOn = false;
}

// The navy is stored before anything else hears of it. The player's page lets the message go on to
// the parent; the computer's page launches the battle itself and stops the message.
void CUIC_DlgSelectNavy::Accept(bool& bPassOn)
{
    StoreNavy();
    bPassOn = m_bPlayerArmy;
    if (m_bPlayerArmy)
        return;
    // Without a game mode service the launch gets mode code 0. A failed launch is just logged and
    // the page stays as it is.
    const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    if (m_pLanzador == nullptr || !m_pLanzador->Launch(uMode, 1))
        platform::LogLine("navy selection: the battle could not be launched");
}

// Turns a close request into a release of the back button, which goes through OnChildMessage and
// Cancel to the parent. The close message itself stops here.
void CUIC_DlgSelectNavy::OnCloseRequest(bool& bPassOn)
{
    m_bErrorShown = false;
    sUIMsg back;
    back.uMsg = MSG_GAME_BUTTON_RELEASE;
    back.uSender = kIdBackNavy;
    OnChildMessage(back);
    bPassOn = false;
}

// This and the next two methods stop the click whether or not the ship could be bought.
void CUIC_DlgSelectNavy::BuyCorvette(bool& bPassOn)
{
    BuyClass(0);
    bPassOn = false;
}

void CUIC_DlgSelectNavy::BuyFrigate(bool& bPassOn)
{
    BuyClass(1);
    bPassOn = false;
}

void CUIC_DlgSelectNavy::BuyShipOfTheLine(bool& bPassOn)
{
    BuyClass(2);
    bPassOn = false;
}

// Buys one ship, or changes nothing when the fleet is full, the definition or grid is absent, or
// the credits fall short. Exactly the price is enough.
void CUIC_DlgSelectNavy::BuyClass(uint32_t uClase)
{
    if (m_Compras.size() >= kMaxBarcos)
        return;
    const sDefBarco* pDef = ClassDef(uClase);
    auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridNavy));
    if (pDef == nullptr || pGrid == nullptr ||
        static_cast<int64_t>(m_iCreditosRestantes) < static_cast<int64_t>(pDef->uCreditos))
        return;
    auto pIcon = std::make_unique<CIconVisorMatrizObj>();
    const StrHandle hCaption;
    // Takes the class's normal and selected icons; the frigate, class 1, uses entries 2 and 3.
    if (!pIcon->Init(pGrid, &m_Iconos[2 * uClase], &m_Iconos[2 * uClase + 1], nullptr, nullptr, &hCaption))
    {
        pIcon->Release(true);
        return;
    }
    const uint32_t uId = pGrid->AddObj(pIcon.get());
    // An id of 0 means the grid did not take the icon. Any other id becomes the key by which
    // FindCompra finds the purchase.
    if (uId == 0)
    {
        pIcon->Release(true);
        return;
    }
    pIcon->SetVisible(true);
    pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    pIcon->SetPriority(100);
    auto pCompra = std::make_unique<SCompraBarco>();
    pCompra->uClase = uClase;
    pCompra->uIdxDefBarco = pDef->uIdxIDThis;
    // From here the purchase owns the icon, while the grid goes on using the pointer it was given.
    pCompra->pIcono = std::move(pIcon);
    // The base cost stays at the list price as the measure for experience steps; iCoste is the one
    // that grows with the level.
    pCompra->iCosteBase = static_cast<int32_t>(pDef->uCreditos);
    pCompra->iCoste = pCompra->iCosteBase;
    pCompra->uIdIcono = uId;
    m_Compras.push_back(std::move(pCompra));
    UpdateCredits();
    // The new ship becomes the selected one, which ApplyAutobuy relies on when it sets the level
    // next. The panel is left as it was.
    SelectShip(uId, false);
}

// The pointer stays good while other ships are bought, because the list holds pointers to the
// purchases; removing that purchase ends it.
SCompraBarco* CUIC_DlgSelectNavy::FindCompra(uint32_t uIdIcono) const
{
    for (const auto& pCompra : m_Compras)
        if (pCompra->uIdIcono == uIdIcono)
            return pCompra.get();
    return nullptr;
}

// An unknown id keeps the present selection.
void CUIC_DlgSelectNavy::SelectShip(uint32_t uIdIcono, bool bRefresh)
{
    SCompraBarco* pCompra = FindCompra(uIdIcono);
    if (pCompra == nullptr)
        return;
    // The old icon goes back to normal before the new one is marked, so choosing the same ship
    // again still ends with it marked.
    if (m_pSelected != nullptr && m_pSelected->pIcono != nullptr)
        m_pSelected->pIcono->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    m_pSelected = pCompra;
    m_uIdSelected = uIdIcono;
    if (pCompra->pIcono != nullptr)
        pCompra->pIcono->SetState(CIconVisorMatrizObj::STATE_SELECT);
    if (bRefresh)
        ShowShipInfo(ClassDef(pCompra->uClase), pCompra->iCoste, true, pCompra->uNivel);
}

// Takes the icon out of the grid before erasing the purchase that owns it. Erasing refunds the
// ship's full cost, experience included, through UpdateCredits.
void CUIC_DlgSelectNavy::RemoveShip(uint32_t uIdIcono)
{
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridNavy)))
        pGrid->RemoveObj(uIdIcono, true);
    const auto it = std::find_if(m_Compras.begin(), m_Compras.end(),
                                 [uIdIcono](const auto& pCompra) { return pCompra->uIdIcono == uIdIcono; });
    if (it != m_Compras.end())
    {
        // Dropped before the erase, which would leave the pointer dangling.
        if (m_pSelected == it->get())
        {
            m_pSelected = nullptr;
            m_uIdSelected = 0;
        }
        m_Compras.erase(it);
    }
    UpdateCredits();
    // Another selected ship stays selected. If the selected one was removed, the first left takes
    // over: of 4, 7 and 9, removing the selected 7 selects 4.
    if (m_pSelected != nullptr)
        return;
    if (!m_Compras.empty())
        SelectShip(m_Compras.front()->uIdIcono, true);
    else
        ClearPanel();
}

void CUIC_DlgSelectNavy::OnIconRightClick(uint32_t uIdIcono, bool& bPassOn)
{
    RemoveShip(uIdIcono);
    bPassOn = false;
}

// Giving the technology up needs no check; buying it needs the credits.
void CUIC_DlgSelectNavy::ToggleTechnology(bool& bPassOn)
{
    bPassOn = false;
    if (m_bTecnologia)
        m_bTecnologia = false;
    else if (static_cast<int64_t>(m_iCreditosRestantes) < static_cast<int64_t>(m_uCosteTecnologia))
    {
        // The box is set back to unticked, since nothing was bought.
        selection::ShowChecked(*this, kIdTechNavy, false);
        return;
    }
    else
    {
        selection::ShowChecked(*this, kIdTechNavy, true);
        m_bTecnologia = true;
    }
    UpdateCredits();
}

// Works on the selected ship, not on the icon id passed in, so the right ship must be selected
// beforehand.
void CUIC_DlgSelectNavy::SetExperience(uint32_t uNivel, uint32_t /*uIdIcono*/, bool& bPassOn)
{
    bPassOn = false;
    if (m_pSelected == nullptr || uNivel < 1 || uNivel > 5)
        return;
    const int32_t iStep = selection::ExperienceStep(m_uPorcExperiencia, m_pSelected->iCosteBase);
    // With a step of 50, going from level 1 to 3 costs 100 and going back gives -100, a refund.
    // With 80 credits left the rise is refused and the level stays 1.
    const int32_t iDelta = (static_cast<int32_t>(uNivel) - static_cast<int32_t>(m_pSelected->uNivel)) * iStep;
    if (m_iCreditosRestantes >= iDelta)
    {
        m_pSelected->iCoste += iDelta;
        m_pSelected->uNivel = uNivel;
    }
    // Shown after a refusal too, so the experience buttons return to the level the ship really
    // has.
    ShowShipInfo(ClassDef(m_pSelected->uClase), m_pSelected->iCoste, true, m_pSelected->uNivel);
    UpdateCredits();
}

// Unlike Reset, keeps the player and country, so the buttons remain valid. The credits come last,
// once ships and technology are both gone.
void CUIC_DlgSelectNavy::ClearPurchase()
{
    RemoveAllShips();
    m_bTecnologia = false;
    selection::ShowChecked(*this, kIdTechNavy, false);
    ClearPanel();
    UpdateCredits();
}

void CUIC_DlgSelectNavy::ApplyAutobuy()
{
    // The list is chosen by the page's full credits, not by what remains. Negative credits become
    // 0 before the unsigned cast, and without a match the present purchase is kept.
    if (!m_Autobuy.FindConfig(m_uIdxPais, static_cast<uint32_t>(std::max(m_iCreditos, 0))))
        return;
    ClearPurchase();
    bool bPassOn = false;
    uint32_t uPosition = 0;
    while (const TAutobuyItem* pItem = m_Autobuy.NextItem())
    {
        ++uPosition;
        const sDefBarco* pDef = m_pDefBarcos != nullptr ? m_pDefBarcos->GetDef(pItem->uIdxDef) : nullptr;
        if (pDef == nullptr)
            continue;
        // The item's definition serves only to find its class; the ship bought is the one ClassDef
        // gives for the current country.
        if (pDef->tipo == 2)
            BuyCorvette(bPassOn);
        else if (pDef->tipo == 1)
            BuyFrigate(bPassOn);
        else if (pDef->tipo == 0)
            BuyShipOfTheLine(bPassOn);
        SetExperience(pItem->uExperiencia, uPosition, bPassOn);
    }
    // ClearPurchase has turned the technology off, so this toggle buys it, provided the ships have
    // left enough credits.
    while (const uint32_t uTech = m_Autobuy.NextTechnology())
        if (uTech == kIdxTecnologia)
            ToggleTechnology(bPassOn);
}

// A null definition blanks the six fields. A negative cost asks for the definition's price, which
// is how the page shows a class that is not bought yet.
void CUIC_DlgSelectNavy::ShowShipInfo(const sDefBarco* pDef, int32_t iCoste, bool bShowExperience, uint32_t uNivel)
{
    if (pDef == nullptr)
    {
        for (uint32_t uId : {FourCC("WDIS"), FourCC("WDEF"), FourCC("WVEL"), FourCC("WABO"), FourCC("WDTR"),
                             FourCC("WNTR")})
            selection::SetControlText(*this, uId, std::string(" "));
    }
    else
    {
        selection::SetControlText(*this, FourCC("WDIS"), selection::ValueText(pDef->uPorcDisparo));
        selection::SetControlText(*this, FourCC("WDEF"), selection::ValueText(pDef->uPorcDefensa));
        selection::SetControlText(*this, FourCC("WVEL"), selection::ValueText(pDef->uPorcVelocidad));
        selection::SetControlText(*this, FourCC("WABO"), selection::ValueText(pDef->uPorcAbordaje));
        const uint32_t uCost = iCoste >= 0 ? static_cast<uint32_t>(iCoste) : pDef->uCreditos;
        selection::SetControlText(*this, FourCC("WDTR"), selection::ValueText(uCost));
        selection::SetControlText(*this, FourCC("WNTR"), pDef->hName);
    }
    selection::ShowExperienceButtons(*this, bShowExperience, uNivel);
}

// The four combat fields are blanked so that the values of a ship shown earlier do not stay beside
// the technology's cost.
void CUIC_DlgSelectNavy::ShowTechnologyInfo()
{
    if (m_pDefTecnologias == nullptr)
        return;
    const sDefTecnologia* pDef = m_pDefTecnologias->GetDef(kIdxTecnologia);
    if (pDef == nullptr)
        return;
    selection::SetControlText(*this, FourCC("WINF"), StrHandle("LTEXT_DESC_MANIOBRAS_NAVALES_SHORT"));
    for (uint32_t uId : {FourCC("WDIS"), FourCC("WDEF"), FourCC("WVEL"), FourCC("WABO")})
        selection::SetControlText(*this, uId, std::string(" "));
    selection::SetControlText(*this, FourCC("WDTR"), std::to_string(m_uCosteTecnologia));
    selection::SetControlText(*this, FourCC("WNTR"), pDef->hName);
    selection::ShowExperienceButtons(*this, false, 0);
}

// Handlers clear bPassOn to stop a message; what is still true at the end goes to the parent.
// Messages of other kinds go to the base class instead and are not sent on here.
void CUIC_DlgSelectNavy::OnChildMessage(sUIMsg& msg)
{
    bool bPassOn = true;
    const uint32_t uId = msg.uSender;
    const int32_t iClase = ClassOfButton(uId);
    if (msg.uMsg == MSG_GAME_BUTTON_SELECT)
    {
        if (iClase >= 0)
        {
            const sDefBarco* pDef = ClassDef(static_cast<uint32_t>(iClase));
            ShowShipInfo(pDef, -1, false, 1);
            selection::SetControlText(*this, FourCC("WINF"), pDef != nullptr ? pDef->hDescShort : StrHandle(" "));
        }
        else if (uId == kIdTechNavy)
            ShowTechnologyInfo();
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        // ApplyAutobuy does not touch bPassOn, so this release also reaches the parent.
        if (uId == kIdAutoNavy)
            ApplyAutobuy();
        else if (iClase == 0)
            BuyCorvette(bPassOn);
        else if (iClase == 1)
            BuyFrigate(bPassOn);
        else if (iClase == 2)
            BuyShipOfTheLine(bPassOn);
        else if (const uint32_t uLevel = selection::NumberOfId("EXP", uId))
        {
            // The number in the control's id is the level; 0 means no experience button and lets
            // the chain go on.
            SetExperience(uLevel, m_uIdSelected, bPassOn);
            CUIC_ToolTip::SetActiveForward(GetControl(uId));
        }
        else if (uId == kIdTechNavy)
            ToggleTechnology(bPassOn);
        else if (uId == kIdAcceptNavy)
            Accept(bPassOn);
        else if (uId == kIdBackNavy)
            Cancel(bPassOn);
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
        OnCloseRequest(bPassOn);
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_LCLICK && uId == kIdGridNavy)
    {
        // Param(1) is the icon's id in the grid, the same id the purchase keeps.
        SelectShip(msg.Param(1), true);
        bPassOn = false;
    }
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_RCLICK && uId == kIdGridNavy)
        OnIconRightClick(msg.Param(1), bPassOn);
    else
    {
        CUIC_Dialogo::OnChildMessage(msg);
        return;
    }
    // Sent after the handler has finished, so when the player's navy is accepted the parent finds
    // it already stored.
    if (bPassOn)
        SendMessage(msg);
}

#include "platform/Safeguards.h"
