// The scenario selection page over the sample campaign's definitions: land provinces only with their owners,
// the description of the chosen line, the province stored on accept, and the filters with their look.
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/MapDefs.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/DlgSeleccionEscenario.h"
#include "frontend/menu/MenuControls.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A plain parent process that carries the start data, country and province services for the page
// created under it.
class CScenarioHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Records the senders that the page passes on, which shows that the list and the accept button go
// outward while the filter buttons do not.
class CScenarioReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// Writes the page's controls as text: the list with its slider, then one button for each filter
// label and the two OSS buttons.
std::string ScenarioControls()
{
    std::string controls =
        R"([ .TIPO "UIC_LISTBOXTEXT" .ID 'LIST' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 100 .SLIDER_VERTICAL [ )" +
        SliderBlock(false, 100) + " ] ] ] ";
    int32_t iX = 0;
    // The position is raised before it is written, so the buttons start at X 22, 44 and so on up
    // to 176. At 20 wide, they never overlap.
    for (const char* pszId : {"T_TO", "T_CO", "T_DE", "T_ME", "T_HU", "T_NE", "OSSC", "OSSX"})
        controls += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                    R"(' .PARAMS [ .TEXT "b" .FONDO [ .X )" + std::to_string(iX += 22) +
                    R"( .Y 200 .SX 20 .SY 20
                       .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ] )";
    return controls;
}

class ScenarioListPage : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        RegisterMainMenuControls();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        CProc* pHolder = CreateProcOf<CScenarioHolder>(nullptr);
        m_pTree->AddServiceTo<svcDatosArranque>(pHolder, &m_Arranque);
        // The page gets the sample campaign's own tables, so the tests can work out the expected
        // rows from the same data.
        m_pTree->AddServiceTo<svcDefPaises>(pHolder, const_cast<svcDefPaises*>(&Paises()));
        m_pTree->AddServiceTo<svcDefProvincias>(pHolder, const_cast<svcDefProvincias*>(&Provincias()));
        m_pReceiver = static_cast<CScenarioReceiver*>(CreateProcOf<CScenarioReceiver>(pHolder));
        m_pPage = dynamic_cast<CUIC_DlgSeleccionEscenario*>(
            CObjectFactory::Create("UIC_DLGSELECCIONESCENARIO", pHolder));
        ASSERT_NE(m_pPage, nullptr);
        m_pPage->SetReceiverControl(m_pReceiver);
        ASSERT_TRUE(m_pPage->Start(ParseSbText(R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .CONTROLES [ )" +
                                               ScenarioControls() + " ]")));
        // The page is active from here on, but each test calls Resume itself before it looks at
        // the list.
        m_pPage->SetActive(true);
    }
    void TearDown() override
    {
        // The processes are ended while the campaign is still alive, because their services point
        // into its tables. Only then can the campaign be freed.
        m_pTree->KillAll();
        m_pCampaign.reset();
        UIFixture::TearDown();
    }
    const svcDefPaises& Paises() const { return m_pCampaign->m_Defs.GetDefPaises(); }
    const svcDefProvincias& Provincias() const { return m_pCampaign->m_Defs.GetDefProvincias(); }
    // Delivers a message as if the control had sent it. The default is a button release, and list
    // tests pass the line-select message instead.
    void Press(uint32_t uId, uint32_t uMsg = MSG_GAME_BUTTON_RELEASE)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uId;
        m_pPage->OnChildMessage(msg);
    }
    CUIC_ListBoxText* List() const
    {
        return dynamic_cast<CUIC_ListBoxText*>(m_pPage->GetControl(FourCC("LIST")));
    }
    // A missing item or a null text reads as "?", so a bad row fails its comparison instead of
    // crashing.
    std::string Line(int32_t i) const
    {
        const auto* pItem = dynamic_cast<const iListBoxText*>(List()->GetItem(i));
        return pItem != nullptr && pItem->hText.Text() != nullptr ? pItem->hText.Text() : "?";
    }
    // The page shows the current filter by putting its label in the in-area look, so that state is
    // what gets read. The array of five takes a four-letter id plus its terminator.
    bool Selected(const char (&id)[5]) const
    {
        const auto* pButton = dynamic_cast<const CUIC_Boton*>(m_pPage->GetControl(FourCC(id)));
        return pButton != nullptr && pButton->IsInArea();
    }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CScenarioReceiver* m_pReceiver = nullptr;
    CUIC_DlgSeleccionEscenario* m_pPage = nullptr;
};
} // namespace

TEST_F(ScenarioListPage, ListsEveryLandProvinceWithItsOwnerAndStoresTheAcceptedOne)
{
    m_pPage->Resume();
    const std::vector<sPaisProv>& claves = m_pPage->GetClavesProv();
    ASSERT_FALSE(claves.empty());
    // Rows and keys run in parallel: line i describes claves[i], and the checks below rely on
    // that.
    ASSERT_EQ(List()->GetLineCount(), static_cast<int32_t>(claves.size()));
    size_t uTierra = 0;
    // Counts the land provinces independently of the page, by walking each country's starting
    // provinces and skipping any index without a definition.
    for (const auto& pPais : Paises().GetDefs())
        for (const auto* pNode = pPais->setProvIniciales.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
            if (const sDefProvincia* pProv = Provincias().GetDef(pNode->m_data); pProv != nullptr)
                uTierra += pProv->ubicacion == sDefProvincia::UBICACION_TIERRA ? 1 : 0;
    EXPECT_EQ(claves.size(), uTierra) << "sea provinces never appear";
    const std::string sNeutral = GetLocalizedText(StrHandle("LTEXT_UI_PAISNEUTRAL")).Text();
    bool bNeutral = false;
    bool bPotencia = false;
    for (size_t i = 0; i < claves.size(); ++i)
    {
        const sDefProvincia* pProv = Provincias().GetDef(claves[i].m_Prov);
        ASSERT_NE(pProv, nullptr);
        EXPECT_EQ(pProv->ubicacion, sDefProvincia::UBICACION_TIERRA);
        // Owners of category 1 share one neutral label, and other owners show their own localized
        // name.
        const std::string sDueno = Paises().GetCategoriaPais(claves[i].m_Pais) == 1
                                       ? sNeutral
                                       : GetLocalizedText(Paises().GetDef(claves[i].m_Pais)->hName).Text();
        (Paises().GetCategoriaPais(claves[i].m_Pais) == 1 ? bNeutral : bPotencia) = true;
        EXPECT_EQ(Line(static_cast<int32_t>(i)),
                  std::string(GetLocalizedText(pProv->hName).Text()) + " - " + sDueno);
    }
    EXPECT_TRUE(bNeutral && bPotencia) << "the sample has both kinds of owner";
    EXPECT_EQ(List()->GetSelected(), 0) << "the first line when none was chosen";
    EXPECT_EQ(m_pPage->GetPaisProvSel().m_Prov, claves[0].m_Prov);
    List()->Select(2);
    // Moving the selection is not enough for this check, so the message that a click would cause
    // is sent as well.
    Press(FourCC("LIST"), CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    EXPECT_EQ(m_pPage->GetPaisProvSel().m_Pais, claves[2].m_Pais);
    Press(FourCC("OSSC"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.uIdxProvincia, claves[2].m_Prov);
    // Both the line choice and the accept are passed on, in that order.
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("LIST"), FourCC("OSSC")}));
    m_pPage->Suspend();
    // Leaving the page clears the rows and the keys together, so they stay in step for the next
    // visit.
    EXPECT_EQ(List()->GetLineCount(), 0);
    EXPECT_TRUE(m_pPage->GetClavesProv().empty());
}

TEST_F(ScenarioListPage, AcceptingWithoutALineStoresProvinceZero)
{
    m_pPage->Resume();
    // Emptying the list and then reporting a selection leaves the page with no chosen province.
    List()->RemoveAll();
    Press(FourCC("LIST"), CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    // A value other than zero is planted, so the zero found afterwards must have been written by
    // the accept.
    m_Arranque.m_SPartidaRapida.uIdxProvincia = 77;
    Press(FourCC("OSSC"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.uIdxProvincia, 0u);
}

TEST_F(ScenarioListPage, TheFilterShowsOnItsLabelAndGoesBackToAllOnResume)
{
    m_pPage->Resume();
    Press(FourCC("T_HU"));
    EXPECT_EQ(m_pPage->GetFiltro(), 4u);
    // The id given starts with B, yet the label that lights up is T_ME. Both forms of the id lead
    // to the same label.
    m_pPage->SetFiltro(3, FourCC("B_ME"));
    EXPECT_EQ(m_pPage->GetFiltro(), 3u);
    EXPECT_TRUE(Selected("T_ME"));
    // Just one label may be lit at a time, so each of the others is checked as well.
    for (uint32_t uOther : {FourCC("T_TO"), FourCC("T_CO"), FourCC("T_DE"), FourCC("T_HU"), FourCC("T_NE")})
        EXPECT_FALSE(dynamic_cast<const CUIC_Boton*>(m_pPage->GetControl(uOther))->IsInArea()) << uOther;
    m_pPage->SetFiltro(1, FourCC("T_CO"));
    EXPECT_FALSE(Selected("T_ME"));
    m_pPage->SetFiltro(9, FourCC("B_TO"));
    EXPECT_EQ(m_pPage->GetFiltro(), 9u) << "kept, but nothing is shown for it";
    // Resuming replaces even a filter value that has no label, so no filter survives from one
    // visit to the next.
    m_pPage->Resume();
    EXPECT_EQ(m_pPage->GetFiltro(), 0u);
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "filter buttons are not passed on";
}

// Each label keeps its provinces of the sample: a coast by a port or a sea neighbour alone (Ile-de-France
// borders the Channel but has no port), the other kinds by the ground their battlefield's entry names.
TEST_F(ScenarioListPage, EachFilterListsItsProvinces)
{
    // A province may belong to several filters, as ILE_DE_FRANCE does under T_CO and T_ME. The two
    // empty lists cover a filter that nothing passes, where the chosen province has to become 0.
    const struct
    {
        uint32_t uLabel;
        std::vector<const char*> provinces;
    } aCases[] = {
        {FourCC("T_CO"), {"ILE_DE_FRANCE", "BRETANYA", "POMERANIA", "LITUANIA", "INGLATERRA"}},
        {FourCC("T_HU"), {"BAJA_AUSTRIA", "BOHEMIA", "SUIZA"}},
        {FourCC("T_ME"),
         {"ILE_DE_FRANCE", "BRETANYA", "PROVENZA", "BRANDEBURGO", "POMERANIA", "MOSCOVIA", "LITUANIA",
          "INGLATERRA", "MISNIA"}},
        {FourCC("T_DE"), {}},
        {FourCC("T_NE"), {}},
    };
    m_pPage->Resume();
    const size_t uTodas = m_pPage->GetClavesProv().size();
    for (const auto& c : aCases)
    {
        // The filters are pressed one after another without going back to the full list, so each
        // must start from all the provinces and not narrow the result before it.
        Press(c.uLabel);
        std::vector<uint32_t> listed;
        for (const sPaisProv& clave : m_pPage->GetClavesProv())
            listed.push_back(clave.m_Prov);
        std::vector<uint32_t> expected;
        for (const char* pszProvince : c.provinces)
            expected.push_back(m_pCampaign->Idx(pszProvince, DEFCTX_PROVINCIAS));
        // Both sides are sorted, so this compares which provinces are listed and not their order.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << c.uLabel;
        EXPECT_EQ(List()->GetLineCount(), static_cast<int32_t>(listed.size())) << c.uLabel;
        EXPECT_EQ(m_pPage->GetPaisProvSel().m_Prov, listed.empty() ? 0u : m_pPage->GetClavesProv()[0].m_Prov)
            << c.uLabel << ": the first line is chosen, or none";
    }
    // Comes right after a filter that lists nothing, so the full count shows that the page can
    // refill from an empty list.
    Press(FourCC("T_TO"));
    EXPECT_EQ(m_pPage->GetClavesProv().size(), uTodas);
}

// The chosen province stays chosen through a filter that keeps it, and accepting stores it; a filter that
// drops it chooses its first line; the next visit lists every province again.
TEST_F(ScenarioListPage, AFilterKeepsTheChosenProvinceWhenItPasses)
{
    m_pPage->Resume();
    // SUIZA passes the T_HU filter but not T_CO, so this one province covers both the kept and the
    // dropped case.
    const uint32_t uSuiza = m_pCampaign->Idx("SUIZA", DEFCTX_PROVINCIAS);
    const std::vector<sPaisProv>& claves = m_pPage->GetClavesProv();
    const auto it = std::find_if(claves.begin(), claves.end(),
                                 [uSuiza](const sPaisProv& c) { return c.m_Prov == uSuiza; });
    ASSERT_NE(it, claves.end());
    // The position in the keys is also the row number, since the two run in the same order.
    List()->Select(static_cast<int32_t>(it - claves.begin()));
    Press(FourCC("LIST"), CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    Press(FourCC("T_HU"));
    // No line was picked after the filter, so the page itself carried the choice over to the
    // shorter list.
    EXPECT_EQ(m_pPage->GetPaisProvSel().m_Prov, uSuiza);
    Press(FourCC("OSSC"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.uIdxProvincia, uSuiza);
    Press(FourCC("T_CO"));
    ASSERT_FALSE(m_pPage->GetClavesProv().empty());
    EXPECT_EQ(List()->GetSelected(), 0);
    EXPECT_EQ(m_pPage->GetPaisProvSel().m_Prov, m_pPage->GetClavesProv()[0].m_Prov);
    m_pPage->Suspend();
    m_pPage->Resume();
    EXPECT_EQ(m_pPage->GetFiltro(), 0u);
    // T_CO leaves five provinces in the sample, so more than five shows that the filter is gone.
    EXPECT_GT(m_pPage->GetClavesProv().size(), 5u);
}
