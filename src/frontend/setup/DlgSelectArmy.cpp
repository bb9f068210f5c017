// The army selection dialog: its rows of troop buttons, the purchase and its refunds, the panel, and the
// accept of each page.
#include "frontend/setup/DlgSelectArmy.h"

#include "app/procs/GameMode.h"
#include "app/services/DatosArranque.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/setup/SelectionPanel.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_ToolTip.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <algorithm>

namespace
{
// Ties a technology slot to its definition index and its description text. The slot is the
// position in the table, and the same number indexes the flags and the costs; the button "MTE"
// carries the slot plus one.
struct STechnology
{
    uint32_t uIdxDef;
    const char* pszDescKey;
};
// The order here is a contract: StoreArmy copies flag 0 to bInstruccionOficiales and so on down to
// flag 4 for bAltoMando, and kTechCostKeys is read by the same index. Moving an entry means moving
// it in all three places.
constexpr std::array<STechnology, CUIC_DlgSelectArmy::kNumTecnologias> kTechnologies = {{
    {43, "LTEXT_DESC_INSTRUCCION_OFICIALES_SHORT"},
    {58, "LTEXT_DESC_INFANTERIA_AVANZADA_SHORT"},
    {67, "LTEXT_DESC_MANIOBRAS_MILITARES_SHORT"},
    {63, "LTEXT_DESC_MANIOBRAS_NACIONALES_SHORT"},
    {35, "LTEXT_DESC_ALTO_MANDO_SHORT"},
}};
/// The cost key of each slot: the fifth technology has none of its own and shares the fourth's.
constexpr std::array<const char*, CUIC_DlgSelectArmy::kNumTecnologias> kTechCostKeys = {
    "COSTE_TECNOLOGIA_1", "COSTE_TECNOLOGIA_2", "COSTE_TECNOLOGIA_3", "COSTE_TECNOLOGIA_4", "COSTE_TECNOLOGIA_4"};
// Masks, configuration keys and option ids of the rows share one order, infantry, cavalry,
// artillery, which is also the index into m_Filas.
constexpr std::array<uint32_t, 3> kRowMasks = {CUIC_DlgSelectArmy::kMaskInfanteria,
                                               CUIC_DlgSelectArmy::kMaskCaballeria,
                                               CUIC_DlgSelectArmy::kMaskArtilleria};
constexpr std::array<const char*, 3> kRowKeys = {"INFANTERIA", "CABALLERIA", "ARTILLERIA"};
/// Texture keys by country index 1..5.
constexpr std::array<const char*, 5> kFileKeys = {"FILE_INGLATERRA", "FILE_FRANCIA", "FILE_AUSTRIA",
                                                  "FILE_RUSIA", "FILE_PRUSIA"};

constexpr uint32_t kIdAcceptArmy = FourCC("MSAR");
constexpr uint32_t kIdBackArmy = FourCC("MSAX");
constexpr uint32_t kIdLeave = FourCC("MSAE");
constexpr uint32_t kIdAutoArmy = FourCC("AUTO");
constexpr uint32_t kIdGroup = FourCC("GCB1");
constexpr uint32_t kIdGridArmy = FourCC("VMTR");
// Compared with parameter 1 of the button group's message; the position that matches is the row
// handed to ShowRow.
constexpr std::array<uint32_t, 3> kRowOptions = {FourCC("BINF"), FourCC("BCAB"), FourCC("BART")};
} // namespace

// Defined here and not in the header, which only forward declares the icon class: the unique_ptr
// needs the complete type to destroy it.
SCompraBatallon::SCompraBatallon() = default;

SCompraBatallon::~SCompraBatallon()
{
    // The pointer is null when CreateIcon failed and BuyTroop drops the half-made purchase.
    if (pIcono != nullptr)
        pIcono->Release(true);
}

CUIC_DlgSelectArmy::CUIC_DlgSelectArmy(CProc* pParent) : CUIC_Dialogo(pParent)
{
    // Without a tree the service pointers all keep their null defaults, so the methods that use
    // them test for null first.
    if (const CProcTree* pTree = GetTree())
    {
        m_pConverter = pTree->FindService<svcIdxDefsConverter>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDefTropas = pTree->FindService<svcDefTropas>();
        m_pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_pDefPaises = pTree->FindService<svcDefPaises>();
        m_pLanzador = pTree->FindService<svcLanzadorPartidaRapida>();
        m_pModelo = pTree->FindService<svcModeloCombate>();
        m_pGameMode = pTree->FindService<IGameMode>();
    }
}

CUIC_DlgSelectArmy::~CUIC_DlgSelectArmy() = default;

// Forgets the player, the country, the selection and the technology flags. The purchases, the tick
// boxes on screen and the credits are not touched; Reset deals with the first two.
void CUIC_DlgSelectArmy::ClearState()
{
    m_uIdxJugador = 0;
    m_uIdxPais = 0;
    m_pSelected = nullptr;
    m_uIdSelected = 0;
    m_bErrorShown = false;
    m_abTecnologias.fill(false);
}

bool CUIC_DlgSelectArmy::Start(const CSBNode& params)
{
    ClearState();
    // Set again on each start, because the read below passes the member itself as the fallback and
    // would otherwise carry over the value of an earlier start.
    m_uPorcExperiencia = 10;
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_bPlayerArmy = params.GetChild("PLAYER_ARMY").GetBool(m_bPlayerArmy);
    m_iCreditos = params.GetChild("CREDITOS").GetInt(m_iCreditos);
    m_uPorcExperiencia =
        static_cast<uint32_t>(params.GetChild("COSTE_UPGRADE_EXPERIENCIA").GetInt(static_cast<int32_t>(m_uPorcExperiencia)));
    for (uint32_t i = 0; i < kNumTecnologias; ++i)
        m_auCosteTec[i] =
            static_cast<uint32_t>(params.GetChild(kTechCostKeys[i]).GetInt(static_cast<int32_t>(m_auCosteTec[i])));

    const CSBNode autobuy = params.GetChild("AUTOBUY");
    // This block has to come after the experience percentage and the technology costs are read,
    // since both go into the ready-made purchases.
    if (!autobuy.IsEmpty())
    {
        TTechCosts costs;
        // Rekeys the costs from slot to technology definition index: slot 0 goes in under 43, slot
        // 4 under 35.
        for (uint32_t i = 0; i < kNumTecnologias; ++i)
            costs[kTechnologies[i].uIdxDef] = m_auCosteTec[i];
        LoadAutobuyList(m_Autobuy, autobuy, SAutobuyDefs{m_pDefTropas, nullptr, m_pDefPaises, m_pDefTecnologias},
                        m_uPorcExperiencia, costs);
    }

    const CSBNode place = params.GetChild("POSICIONAMIENTO_TROPAS");
    m_iX = place.GetChild("X").GetInt(m_iX);
    // The height stays local because it is copied into the templates below; X and SX are kept as
    // members since BuildRow computes the positions later.
    const int32_t iY = place.GetChild("Y").GetInt(0);
    m_iSX = place.GetChild("SX").GetInt(m_iSX);
    for (size_t i = 0; i < kFileKeys.size(); ++i)
        m_FileTexturas[i + 1] = params.GetChild(kFileKeys[i]).GetValueHandle();
    // Emptied first so that a second start does not pile up duplicates. The three blocks end in
    // one flat list: the row of a button is decided by the troop mask in BuildRow, not by the
    // block its template stood in.
    m_Templates.clear();
    for (const char* pszRow : kRowKeys)
    {
        const CSBNode row = params.GetChild(pszRow);
        for (CSBNode child = row.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling())
        {
            STemplate entry;
            // The child's key is the troop identifier that BuildRow searches for.
            entry.hClave = child.GetKeyHandle();
            // An incomplete block still makes a template: the button may fail later, alone.
            ReadBotonTextoParams(child, entry.params);
            entry.params.iY = iY;
            m_Templates.push_back(std::move(entry));
        }
    }
    return true;
}

void CUIC_DlgSelectArmy::Stop()
{
    // The controls may be gone already (a tree ends children first): forget them, touch none.
    for (auto& row : m_Filas)
        row.clear();
    // No null test is needed: BuyTroop stores a purchase only after CreateIcon has given it an
    // icon.
    for (auto& pCompra : m_Compras)
        pCompra->pIcono->Release(false);
    m_Compras.clear();
    m_pSelected = nullptr;
    m_Templates.clear();
    m_Autobuy.Clear();
    CUIC_Dialogo::Stop();
}

void CUIC_DlgSelectArmy::Update()
{
    // The accept button is refreshed by polling here, so the code that buys or removes battalions
    // need not touch it.
    CUIC_Dialogo::Update();
    if (IsActive())
        UpdateAcceptButton();
}

// Showing the page starts a new purchase for the player of this side; hiding it destroys only the
// troop buttons, so the bought battalions stay in m_Compras until the next Reset or Stop.
void CUIC_DlgSelectArmy::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        KillRows();
        return;
    }
    // Reset has to precede ShowPlayer, because it zeroes the country that ShowPlayer then sets and
    // BuildRow reads. The credits come last, counted over the emptied purchase, so the page opens
    // with the full budget.
    Reset();
    uint32_t uIdxJugador = 0;
    if (m_pDatosArranque != nullptr)
    {
        const auto& rapida = m_pDatosArranque->m_SPartidaRapida;
        uIdxJugador = m_bPlayerArmy ? rapida.localArmy.uIdxJugador : rapida.CPUArmy.uIdxJugador;
    }
    ShowPlayer(uIdxJugador);
    UpdateCredits();
}

void CUIC_DlgSelectArmy::ShowPlayer(uint32_t uIdxJugador)
{
    selection::SetControlText(*this, FourCC("TITL"),
                              StrHandle(m_bPlayerArmy ? "LTEXT_UI_TITLE_CONFIG_ARMY" : "LTEXT_UI_TITLE_CONFIG_ARMY_CPU"));
    // The country is derived from the player's definition. An unknown player gives country 0, for
    // which TextureOfCountry returns an empty handle.
    m_uIdxJugador = uIdxJugador;
    const sDefJugador* pJugador = m_pDefJugadores != nullptr ? m_pDefJugadores->GetDef(m_uIdxJugador) : nullptr;
    m_uIdxPais = pJugador != nullptr ? pJugador->uIdxIDPaisGobernado : 0;
    if (m_pDefPaises != nullptr)
        if (const StrHandle hName = selection::CountryNameKey(m_pDefPaises->GetIDFromIdx(m_uIdxPais)))
            selection::SetControlText(*this, FourCC("WTIM"), hName);
    // The old buttons must go before the new ones are built, or the rows would mix the troops of
    // two countries.
    KillRows();
    for (uint32_t i = 0; i < kRowMasks.size(); ++i)
        BuildRow(i, kRowMasks[i]);
    ShowRow(0);
    ClearPanel();
}

// ClearState only drops the flags, so the tick boxes are cleared here by hand to match. The
// remaining credits are not recomputed; SetActive does that afterwards.
void CUIC_DlgSelectArmy::Reset()
{
    ClearState();
    for (uint32_t i = 1; i <= kNumTecnologias; ++i)
        selection::ShowChecked(*this, selection::NumberedId("MTE", i), false);
    RemoveAllBattalions();
}

void CUIC_DlgSelectArmy::RemoveAllBattalions()
{
    // The selection is a bare pointer into m_Compras and must be dropped before the purchases it
    // may point to are destroyed.
    m_pSelected = nullptr;
    m_uIdSelected = 0;
    // The grid was handed plain pointers to the icons while the purchases own them, so it is
    // emptied before the purchases are cleared.
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridArmy)))
        pGrid->Clear();
    m_Compras.clear();
}

StrHandle CUIC_DlgSelectArmy::TextureOfCountry() const
{
    return m_uIdxPais >= 1 && m_uIdxPais <= 5 ? m_FileTexturas[m_uIdxPais] : StrHandle();
}

// Makes one button for each kind of troop that fits the mask, belongs to the country and has a
// template. Buttons start inactive; ShowRow decides later which row is seen.
void CUIC_DlgSelectArmy::BuildRow(uint32_t uRow, uint32_t uMask)
{
    if (m_pDefTropas == nullptr)
        return;
    CKeyedPoolList set;
    m_pDefTropas->CollectDefsPais(uMask, m_uIdxPais, set);
    std::vector<const sDefTropa*> defs;
    for (const auto* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (const sDefTropa* pDef = m_pDefTropas->GetDef(pNode->m_data))
            defs.push_back(pDef);
    // Centred for every kind the country has, whether or not each gets a button.
    int32_t iPos = m_iX - static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(defs.size()) * m_iSX) / 2);
    // Cheapest first, left to right. The sort is stable, so kinds of equal price keep the order in
    // which they were collected.
    std::stable_sort(defs.begin(), defs.end(),
                     [](const sDefTropa* a, const sDefTropa* b) { return a->uCreditos < b->uCreditos; });
    const StrHandle hTexture = TextureOfCountry();
    for (const sDefTropa* pDef : defs)
    {
        // Templates are matched by the troop's identifier, not by its index; a kind with no
        // identifier or no template is skipped and takes up no place in the row.
        const StrHandle& hClave = m_pDefTropas->GetIDFromIdx(pDef->uIdxIDThis);
        const auto it = std::find_if(m_Templates.begin(), m_Templates.end(),
                                     [&hClave](const STemplate& entry) { return entry.hClave == hClave; });
        if (!hClave || it == m_Templates.end())
            continue;
        CUIC_BotonTexto::sUICBotonTextoInitParams params = it->params;
        // The country's texture replaces whatever file the template named, with the same file for
        // the three looks.
        params.hFileBacks[CUIC_BotonTexto::LOOK_SOLTADO] = hTexture;
        params.hFileBacks[CUIC_BotonTexto::LOOK_PULSADO] = hTexture;
        params.hFileBacks[CUIC_BotonTexto::LOOK_SELECCIONADO] = hTexture;
        params.iX = iPos;
        params.bIsActive = false;
        // With X 400, SX 60 and five kinds the row starts at 400 - 300 / 2 = 250 and goes on at
        // 310, 370, 430 and 490. The step is taken before the button is created, so a button that
        // fails leaves a gap, while a kind without a template does not.
        iPos += m_iSX;
        // The control's id is the troop's definition index. OnChildMessage depends on this: it
        // passes the sender's id straight to BuyTroop and ShowTroopInfo.
        auto* pButton = dynamic_cast<CUIC_BotonTexto*>(
            CreateControlUnder(StrHandle("UIC_BOTONTEXTO"), this, pDef->uIdxIDThis));
        if (pButton == nullptr)
            continue;
        if (!pButton->Init(params))
        {
            // At this point the button is in neither the dialog's controls nor the row, so killing
            // it leaves no stale pointer behind.
            pButton->Kill();
            continue;
        }
        // Among the dialog's controls, so that it and the menu find a troop's button by its id.
        m_Ctrls.push_back(pButton);
        AddControl(pButton, params.iX, params.iY);
        pButton->SetActive(false);
        m_Filas[uRow].push_back(pButton);
    }
}

// The rows hold plain pointers. Each button is taken out of the dialog before it is killed, and
// the row is then cleared, so neither list keeps a pointer to a dead control.
void CUIC_DlgSelectArmy::KillRows()
{
    for (auto& row : m_Filas)
    {
        for (CUIC_BotonTexto* pButton : row)
        {
            pButton->SetActive(false);
            RemoveControl(pButton);
            pButton->Kill();
        }
        row.clear();
    }
}

void CUIC_DlgSelectArmy::ShowRow(uint32_t uRow)
{
    for (uint32_t i = 0; i < m_Filas.size(); ++i)
        for (CUIC_BotonTexto* pButton : m_Filas[i])
            pButton->SetActive(i == uRow);
}

void CUIC_DlgSelectArmy::ClearPanel()
{
    // Definition 0 blanks the seven texts, which makes the level and the cost irrelevant, and the
    // last argument hides the experience buttons.
    ShowTroopInfo(0, 1, -1, false);
}

// Counts down from the whole budget each time instead of adjusting a running total, so a refund is
// simply a purchase that is no longer there. With 25000 credits, a battalion at 3000 and one
// technology at 1000, 21000 remain. Call it after any change to the purchases or flags, since the
// affordability checks read the stored result.
void CUIC_DlgSelectArmy::UpdateCredits()
{
    // Summed in 64 bits so that the unsigned technology costs are subtracted without wrapping.
    int64_t iRemaining = m_iCreditos;
    for (const auto& pCompra : m_Compras)
        iRemaining -= pCompra->iCoste;
    for (uint32_t i = 0; i < kNumTecnologias; ++i)
        if (m_abTecnologias[i])
            iRemaining -= m_auCosteTec[i];
    m_iCreditosRestantes = static_cast<int32_t>(iRemaining);
    selection::ShowCredits(*this, m_iCreditosRestantes);
}

void CUIC_DlgSelectArmy::UpdateAcceptButton()
{
    // One battalion is enough to accept; technologies alone are not.
    if (CUIC* pAccept = GetControl(kIdAcceptArmy))
        pAccept->Enable(!m_Compras.empty());
}

void CUIC_DlgSelectArmy::StoreArmy()
{
    if (m_pDatosArranque == nullptr)
        return;
    m_pDatosArranque->m_bPartidaRed = false;
    auto& rapida = m_pDatosArranque->m_SPartidaRapida;
    auto& target = m_bPlayerArmy ? rapida.localArmy : rapida.CPUArmy;
    // Both lists are emptied first, so accepting again replaces the army. They are parallel: entry
    // i of experiencia is the level of entry i of batallones.
    target.batallones.clear();
    target.experiencia.clear();
    for (const auto& pCompra : m_Compras)
    {
        target.batallones.push_back(pCompra->uIdxDefTropa);
        target.experiencia.push_back(pCompra->uNivel);
    }
    // Set when either page is stored, not only the player's.
    rapida.bSeleccionLocal = true;
    // The buttons always agree with the flags.
    target.tecnologias.bInstruccionOficiales = m_abTecnologias[0];
    target.tecnologias.bInfanteriaAvanzada = m_abTecnologias[1];
    target.tecnologias.bManiobrasMilitares = m_abTecnologias[2];
    target.tecnologias.bManiobrasNacionales = m_abTecnologias[3];
    target.tecnologias.bAltoMando = m_abTecnologias[4];
}

void CUIC_DlgSelectArmy::Cancel(bool& bPassOn)
{
    bPassOn = true;
}

void CUIC_DlgSelectArmy::PassOnly(bool& bPassOn)
{
    bPassOn = true;
}

// Both pages store their army. The player's page then lets the message go on to the parent, while
// the computer's page keeps it and launches the battle itself.
void CUIC_DlgSelectArmy::Accept(bool& bPassOn)
{
    StoreArmy();
    bPassOn = m_bPlayerArmy;
    if (m_bPlayerArmy)
        return;
    // Mode 0 is used when the game mode service is absent. A failed launch is only logged, and the
    // dialog stays as it is.
    const uint32_t uMode = m_pGameMode != nullptr ? m_pGameMode->GetModeCode() : 0;
    if (m_pLanzador == nullptr || !m_pLanzador->Launch(uMode, 1))
        platform::LogLine("army selection: the battle could not be launched");
}

void CUIC_DlgSelectArmy::OnCloseRequest(bool& bPassOn)
{
    m_bErrorShown = false;
    // Closing is turned into a release of the back button and sent through OnChildMessage again,
    // so both ways out end in Cancel. The parent gets the back message, and the close request
    // itself goes no further.
    sUIMsg back;
    back.uMsg = MSG_GAME_BUTTON_RELEASE;
    back.uSender = kIdBackArmy;
    OnChildMessage(back);
    bPassOn = false;
}

void CUIC_DlgSelectArmy::OnIconClick(uint32_t uIdIcono, bool& bPassOn)
{
    // The id is the one the grid gave the icon in CreateIcon, not a troop index.
    SelectTroop(uIdIcono, true);
    bPassOn = false;
}

void CUIC_DlgSelectArmy::OnIconRightClick(uint32_t uIdIcono, bool& bPassOn)
{
    RemoveTroop(uIdIcono);
    bPassOn = false;
}

// Switching off is unconditional and refunds the cost through UpdateCredits; switching on needs
// the credits. At a cost of 1000, 999 remaining credits are refused and exactly 1000 are accepted,
// leaving 0.
void CUIC_DlgSelectArmy::ToggleTechnology(uint32_t uSlot, bool& bPassOn)
{
    bPassOn = false;
    if (uSlot >= kNumTecnologias)
        return;
    const uint32_t uButton = selection::NumberedId("MTE", uSlot + 1);
    if (m_abTecnologias[uSlot])
        m_abTecnologias[uSlot] = false;
    else if (static_cast<int64_t>(m_iCreditosRestantes) < static_cast<int64_t>(m_auCosteTec[uSlot]))
    {
        // The box is set back to unticked to agree with the flag, which stays false. No credits
        // changed, so nothing is recounted.
        selection::ShowChecked(*this, uButton, false);
        return;
    }
    else
    {
        // Ticked explicitly because ApplyAutobuy also comes this way, without a click on the box.
        selection::ShowChecked(*this, uButton, true);
        m_abTecnologias[uSlot] = true;
    }
    UpdateCredits();
}

// Works on the selected battalion; the icon id is ignored here. Levels outside 1 to 5, or no
// selection, change nothing.
void CUIC_DlgSelectArmy::SetExperience(uint32_t uNivel, uint32_t /*uIdIcono*/, bool& bPassOn)
{
    bPassOn = false;
    if (m_pSelected == nullptr || uNivel < 1 || uNivel > 5)
        return;
    const int32_t iStep = selection::ExperienceStep(m_uPorcExperiencia, m_pSelected->iCosteBase);
    // The difference is signed, so lowering a level gives credits back. With a step of 100, going
    // from level 1 to 4 costs 300, and from 4 down to 2 yields -200, which a balance of zero or
    // more lets through.
    const int32_t iDelta = (static_cast<int32_t>(uNivel) - static_cast<int32_t>(m_pSelected->uNivel)) * iStep;
    if (m_iCreditosRestantes >= iDelta)
    {
        m_pSelected->iCoste += iDelta;
        m_pSelected->uNivel = uNivel;
    }
    // Shown again even when the new level was refused, so that the panel and the experience
    // buttons return to the level the battalion really has.
    ShowTroopInfo(m_pSelected->uIdxDefTropa, m_pSelected->uNivel, m_pSelected->iCoste, true);
    UpdateCredits();
}

// Builds the battalion's icon and adds it to the grid. On failure the purchase keeps a null icon,
// which tells the caller to discard it.
bool CUIC_DlgSelectArmy::CreateIcon(SCompraBatallon& compra)
{
    auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridArmy));
    if (pGrid == nullptr || m_pDefTropas == nullptr)
        return false;
    // The names of the two styles are this key for country and troop with a suffix for the
    // released or pressed look; both styles must exist.
    const StrHandle hBase = m_pDefTropas->MakeClavePaisTropa(compra.uIdxDefTropa);
    if (!hBase)
        return false;
    CUIC_Bitmap::sUICBitmapInitParams normal;
    CUIC_Bitmap::sUICBitmapInitParams pressed;
    if (!CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(std::string(hBase.Text()) + "_BTN_SOLTADO")),
                     normal) ||
        !CopyUIStyle(UI_STYLE_BITMAP, StrHandle(std::string_view(std::string(hBase.Text()) + "_BTN_PULSADO")),
                     pressed))
        return false;
    auto pIcon = std::make_unique<CIconVisorMatrizObj>();
    const StrHandle hCaption;
    if (!pIcon->Init(pGrid, &normal, &pressed, nullptr, nullptr, &hCaption))
    {
        pIcon->Release(true);
        return false;
    }
    // An id of 0 means the grid did not take the icon, so 0 does not occur as the id of a stored
    // purchase.
    compra.uIdIcono = pGrid->AddObj(pIcon.get());
    if (compra.uIdIcono == 0)
    {
        pIcon->Release(true);
        return false;
    }
    pIcon->SetVisible(true);
    pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    pIcon->SetPriority(100);
    // Ownership moves to the purchase only once nothing can fail any more. The icon object itself
    // stays where it is, so the pointer given to the grid remains valid.
    compra.pIcono = std::move(pIcon);
    return true;
}

void CUIC_DlgSelectArmy::BuyTroop(uint32_t uIdxDefTropa, bool& bPassOn)
{
    bPassOn = false;
    // The eighteenth battalion is the last one accepted; further requests are ignored.
    if (m_Compras.size() >= kMaxBatallones || m_pDefTropas == nullptr)
        return;
    // Goes from index to identifier and back to the country's own definition. A sender that is no
    // troop of this country finds none here and buys nothing, which matters because OnChildMessage
    // sends its unrecognised ids this way.
    const sDefTropa* pDef = m_pDefTropas->FindDefPais(m_pDefTropas->GetIDFromIdx(uIdxDefTropa), m_uIdxPais);
    if (pDef == nullptr || static_cast<int64_t>(m_iCreditosRestantes) < static_cast<int64_t>(pDef->uCreditos))
        return;
    auto pCompra = std::make_unique<SCompraBatallon>();
    pCompra->uIdxDefTropa = pDef->uIdxIDThis;
    pCompra->iCosteBase = static_cast<int32_t>(pDef->uCreditos);
    pCompra->iCoste = pCompra->iCosteBase;
    // Nothing has been stored or charged yet, so a missing icon just drops the purchase.
    if (!CreateIcon(*pCompra))
        return;
    // Read before the move, after which pCompra is null.
    const uint32_t uId = pCompra->uIdIcono;
    m_Compras.push_back(std::move(pCompra));
    UpdateCredits();
    // The new battalion becomes the selected one, which ApplyAutobuy needs for the SetExperience
    // call that follows. The panel is left as it is.
    SelectTroop(uId, false);
}

SCompraBatallon* CUIC_DlgSelectArmy::FindCompra(uint32_t uIdIcono) const
{
    for (const auto& pCompra : m_Compras)
        if (pCompra->uIdIcono == uIdIcono)
            return pCompra.get();
    return nullptr;
}

void CUIC_DlgSelectArmy::SelectTroop(uint32_t uIdIcono, bool bRefresh)
{
    SCompraBatallon* pCompra = FindCompra(uIdIcono);
    if (pCompra == nullptr)
        return;
    // The old icon goes back to normal before the new one is marked, so selecting the same
    // battalion again still leaves it marked. An unknown id has already returned and keeps the
    // current selection.
    if (m_pSelected != nullptr && m_pSelected->pIcono != nullptr)
        m_pSelected->pIcono->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    m_pSelected = pCompra;
    m_uIdSelected = uIdIcono;
    if (pCompra->pIcono != nullptr)
        pCompra->pIcono->SetState(CIconVisorMatrizObj::STATE_SELECT);
    if (bRefresh)
        ShowTroopInfo(pCompra->uIdxDefTropa, pCompra->uNivel, pCompra->iCoste, true);
}

void CUIC_DlgSelectArmy::RemoveTroop(uint32_t uIdIcono)
{
    // The icon leaves the grid first, because erasing the purchase below destroys it.
    if (auto* pGrid = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(kIdGridArmy)))
        pGrid->RemoveObj(uIdIcono, true);
    const auto it = std::find_if(m_Compras.begin(), m_Compras.end(),
                                 [uIdIcono](const auto& pCompra) { return pCompra->uIdIcono == uIdIcono; });
    if (it != m_Compras.end())
    {
        // The selection must be dropped before the erase, or it would point to a destroyed
        // battalion.
        if (m_pSelected == it->get())
        {
            m_pSelected = nullptr;
            m_uIdSelected = 0;
        }
        m_Compras.erase(it);
    }
    // Recounting without the battalion refunds its whole cost, including the levels bought for it.
    UpdateCredits();
    // Removing a battalion that was not selected leaves the selection and the panel alone.
    // Otherwise the first remaining battalion takes over, or the panel is blanked when none is
    // left.
    if (m_pSelected != nullptr)
        return;
    if (!m_Compras.empty())
        SelectTroop(m_Compras.front()->uIdIcono, true);
    else
        ClearPanel();
}

// Unlike Reset this keeps the player and the country, which the purchases that follow in
// ApplyAutobuy still need, and it recounts the credits back to the full budget.
void CUIC_DlgSelectArmy::ClearPurchase()
{
    RemoveAllBattalions();
    m_abTecnologias.fill(false);
    for (uint32_t i = 1; i <= kNumTecnologias; ++i)
        selection::ShowChecked(*this, selection::NumberedId("MTE", i), false);
    ClearPanel();
    UpdateCredits();
}

void CUIC_DlgSelectArmy::ApplyAutobuy()
{
    // Searched before anything is cleared, so the current purchase survives when no configuration
    // fits. The budget is held at 0 or more because a negative value would turn into a huge
    // unsigned one: -1 would become 4294967295.
    if (!m_Autobuy.FindConfig(m_uIdxPais, static_cast<uint32_t>(std::max(m_iCreditos, 0))))
        return;
    ClearPurchase();
    bool bPassOn = false;
    uint32_t uPosition = 0;
    // The items go through the same calls as clicks do, so the limit of battalions and the credit
    // checks apply here too.
    while (const TAutobuyItem* pItem = m_Autobuy.NextItem())
    {
        ++uPosition;
        BuyTroop(pItem->uIdxDef, bPassOn);
        SetExperience(pItem->uExperiencia, uPosition, bPassOn);
    }
    // An index of 0 ends the list. ClearPurchase left the flags false, so a toggle here switches a
    // technology on if the credits allow it.
    while (const uint32_t uTech = m_Autobuy.NextTechnology())
    {
        for (uint32_t i = 0; i < kNumTecnologias; ++i)
            if (kTechnologies[i].uIdxDef == uTech)
                ToggleTechnology(i, bPassOn);
    }
}

void CUIC_DlgSelectArmy::ShowTroopInfo(uint32_t uIdxDefTropa, uint32_t uNivel, int32_t iCoste, bool bShowExperience)
{
    const sDefTropa* pDef = nullptr;
    if (uIdxDefTropa != 0 && m_pDefTropas != nullptr)
        pDef = m_pDefTropas->FindDefPais(m_pDefTropas->GetIDFromIdx(uIdxDefTropa), m_uIdxPais);
    const uint32_t aIds[] = {FourCC("WRAN"), FourCC("WCAR"), FourCC("WDEF"), FourCC("WDIS"), FourCC("WDTR"),
                             FourCC("WNTR"), FourCC("WINF")};
    if (pDef == nullptr)
    {
        // The fields are overwritten with a space, so no text of the previous troop stays on the
        // panel.
        for (uint32_t uId : aIds)
            selection::SetControlText(*this, uId, std::string(" "));
    }
    else
    {
        uint32_t uRange = 0;
        uint32_t uCharge = 0;
        uint32_t uDefence = 0;
        uint32_t uFire = 0;
        if (m_pModelo != nullptr)
        {
            // Levels count from 1 and the combat model's index from 0: level 3 reads index 2, and
            // level 0 is treated like level 1.
            const uint32_t uIndex = uNivel > 0 ? uNivel - 1 : 0;
            const TDescTropa& desc = m_pModelo->GetTroopDesc(pDef->tipo, uIndex);
            // A negative range is raised to 0 before it becomes unsigned, and 0 is then shown as a
            // dash instead of metres.
            uRange = static_cast<uint32_t>(std::max(svcModeloCombate::GetDetectionRangeShort(desc), 0));
            uCharge = m_pModelo->RateMeleeAttack(desc, pDef->tipo, uIndex, nullptr);
            uDefence = m_pModelo->RateArmour(desc);
            uFire = m_pModelo->RateRangedAttack(desc, pDef->tipo, uIndex, nullptr);
        }
        selection::SetControlText(*this, FourCC("WRAN"),
                                  uRange == 0 ? std::string("  -") : std::to_string(uRange) + "m");
        selection::SetControlText(*this, FourCC("WCAR"), selection::ValueText(uCharge));
        selection::SetControlText(*this, FourCC("WDEF"), selection::ValueText(uDefence));
        selection::SetControlText(*this, FourCC("WDIS"), selection::ValueText(uFire));
        // A bought battalion passes its own cost with its levels; the row buttons pass -1 and get
        // the definition's price.
        const uint32_t uCost = iCoste >= 0 ? static_cast<uint32_t>(iCoste) : pDef->uCreditos;
        selection::SetControlText(*this, FourCC("WDTR"), selection::ValueText(uCost));
        selection::SetControlText(*this, FourCC("WNTR"), pDef->hName);
        selection::SetControlText(*this, FourCC("WINF"), pDef->hDescShort);
    }
    selection::ShowExperienceButtons(*this, bShowExperience, uNivel);
}

void CUIC_DlgSelectArmy::ShowTechnologyInfo(uint32_t uSlot)
{
    if (uSlot >= kNumTecnologias || m_pDefTecnologias == nullptr)
        return;
    const sDefTecnologia* pDef = m_pDefTecnologias->GetDef(kTechnologies[uSlot].uIdxDef);
    if (pDef == nullptr)
        return;
    selection::SetControlText(*this, FourCC("WINF"), StrHandle(kTechnologies[uSlot].pszDescKey));
    // The combat values do not apply to a technology, so those left by a troop are blanked.
    for (uint32_t uId : {FourCC("WRAN"), FourCC("WCAR"), FourCC("WDEF"), FourCC("WDIS")})
        selection::SetControlText(*this, uId, std::string(" "));
    selection::SetControlText(*this, FourCC("WDTR"), std::to_string(m_auCosteTec[uSlot]));
    selection::SetControlText(*this, FourCC("WNTR"), pDef->hName);
    selection::ShowExperienceButtons(*this, false, 0);
}

void CUIC_DlgSelectArmy::OnChildMessage(sUIMsg& msg)
{
    // Handlers clear this flag when the message is dealt with; if it is still set at the end, the
    // message goes on through SendMessage.
    bool bPassOn = true;
    const uint32_t uId = msg.uSender;
    if (msg.uMsg == MSG_GAME_BUTTON_SELECT)
    {
        // NumberOfId counts from 1 and gives 0 for other ids, so the subtraction below cannot
        // wrap.
        if (const uint32_t uTech = selection::NumberOfId("MTE", uId))
            ShowTechnologyInfo(uTech - 1);
        else
        {
            // The id is checked against the buttons of all rows, so other controls leave the panel
            // unchanged.
            for (const auto& row : m_Filas)
                for (const CUIC_BotonTexto* pButton : row)
                    if (pButton->m_uFliID == uId)
                        ShowTroopInfo(uId, 1, -1, false);
        }
    }
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE || msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        // The known ids are tested first, and whatever is left is taken for a troop index and goes
        // to BuyTroop, which also stops the message. A new button in this dialog therefore needs
        // its own branch ahead of that last one.
        if (uId == kIdAutoArmy)
            ApplyAutobuy();
        else if (const uint32_t uLevel = selection::NumberOfId("EXP", uId))
        {
            // The selected icon's id goes along for overriding versions; the one in this class
            // acts on m_pSelected.
            SetExperience(uLevel, m_uIdSelected, bPassOn);
            CUIC_ToolTip::SetActiveForward(GetControl(uId));
        }
        else if (uId == kIdGroup)
        {
            for (uint32_t i = 0; i < kRowOptions.size(); ++i)
                if (msg.Param(1) == kRowOptions[i])
                    ShowRow(i);
            bPassOn = false;
        }
        else if (uId == kIdAcceptArmy)
            Accept(bPassOn);
        else if (uId == kIdBackArmy)
            Cancel(bPassOn);
        else if (uId == kIdLeave)
            bPassOn = true;
        else if (const uint32_t uTech = selection::NumberOfId("MTE", uId))
            ToggleTechnology(uTech - 1, bPassOn);
        else
            BuyTroop(uId, bPassOn);
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
        OnCloseRequest(bPassOn);
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_LCLICK && uId == kIdGridArmy)
        OnIconClick(msg.Param(1), bPassOn);
    else if (msg.uMsg == MSG_GAME_VISOR_MATRIZ_RCLICK && uId == kIdGridArmy)
        OnIconRightClick(msg.Param(1), bPassOn);
    else
    {
        // The base class handles the remaining messages entirely; returning here keeps them from
        // being sent on again below.
        CUIC_Dialogo::OnChildMessage(msg);
        return;
    }
    if (bPassOn)
        SendMessage(msg);
}

#include "platform/Safeguards.h"
