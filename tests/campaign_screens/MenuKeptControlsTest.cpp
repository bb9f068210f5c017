// Controls of the campaign screens kept with the front end: the map screen's pick filters, the technology
// tree's element cursor and the technology information panel's hiding, layer and stop.
#include "../ui/UIFixture.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/techtree/CursorElementosGrafo.h"
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"
#include "core/math/PickList.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>
#include <vector>

namespace
{
// The least the cursor template needs as an element; iKind lets the test tell the elements apart
// and read their order.
struct SCursorElement
{
    int iKind = 0;
};

// GetElementos returns the live vector by reference, so a cursor that kept that reference instead
// of a copy would notice a later clear().
struct SCursorGraph
{
    std::vector<SCursorElement*> elements;
    const std::vector<SCursorElement*>& GetElementos() const { return elements; }
};

using FilterFn = bool (*)(const PickRecord&);

// Tries a pick filter on kinds 0 to 10, one record each, and returns the accepted ones in rising
// order, so a filter can be compared with a plain list. FiltroAgrupacion, for example, gives {2,
// 3}.
std::vector<uint32_t> Accepted(FilterFn filter)
{
    std::vector<uint32_t> kinds;
    for (uint32_t uKind = 0; uKind <= 10; ++uKind)
    {
        PickRecord record{};
        record.m_auUser[0] = uKind;
        // The second slot holds the same number in each record, so the answers can differ only
        // through the kind in slot 0.
        record.m_auUser[1] = 77;
        if (filter(record))
            kinds.push_back(uKind);
    }
    return kinds;
}

class InfoTecnologiaTest : public UIFixture
{
protected:
    // Creates a control as a child of the panel, starts it from the text block and activates it.
    // The result is null if the factory gives nothing, the type is not T, or Start refuses the
    // block. m_pPanel must be set before the call.
    template <class T> T* Control(const char* pszKey, const char* pszBlock)
    {
        auto* pControl = dynamic_cast<T*>(CObjectFactory::Create(pszKey, m_pPanel));
        if (pControl != nullptr && !pControl->Start(ParseSbText(pszBlock)))
            return nullptr;
        if (pControl != nullptr)
            pControl->SetActive(true);
        return pControl;
    }
    // The panel comes first because Control() makes it the parent of each part. Failures are not
    // reported here: a part that could not be made is left null, so a test has to assert the ones
    // it uses.
    void Build()
    {
        m_pPanel = new CUIC_InfoTecnologia(nullptr);
        auto& t = m_pPanel->m_InfoTecnologia;
        auto& e = m_pPanel->m_InfoEdificio;
        t.pTitulo = Control<CUIC_Text>("UIC_TEXT", R"(.TEXT "t")");
        t.pPuntosRestantes = Control<CUIC_Text>("UIC_TEXT", R"(.TEXT "r")");
        t.pDescripcion = Control<CUIC_WrapText>("UIC_WRAPTEXT", R"(.X 0 .Y 0 .SX 100 .SY 50)");
        t.pIconoTecnologia = Control<CUIC_Bitmap>("UIC_BITMAP", R"(.FILE "pic.png" .SX 10 .SY 10)");
        e.pTitulo = Control<CUIC_Text>("UIC_TEXT", R"(.TEXT "e")");
        e.pIconoEdificio = Control<CUIC_Bitmap>("UIC_BITMAP", R"(.FILE "pic.png" .SX 10 .SY 10)");
    }
    CUIC_InfoTecnologia* m_pPanel = nullptr;
};
} // namespace

TEST(GestMapaPickFilters, EachSearchTakesItsKinds)
{
    using M = CUIGameGestMapa;
    EXPECT_EQ(Accepted(&M::FiltroEjercito), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Accepted(&M::FiltroFlota), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Accepted(&M::FiltroAgrupacion), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Accepted(&M::FiltroProvincia), (std::vector<uint32_t>{0, 1}));
    // The list stops at 10 because Accepted tries no higher kind.
    EXPECT_EQ(Accepted(&M::FiltroNoProvincia), (std::vector<uint32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Accepted(&M::FiltroEdificioMilitar), (std::vector<uint32_t>{8}));
    EXPECT_EQ(Accepted(&M::FiltroEdificioOtro), (std::vector<uint32_t>{5, 6, 7}));
    // Building types 0 to 5 become pick kinds 8, 5, 9, 6, 7, 9. Type 0 is thus what the military
    // filter takes and types 1, 3 and 4 what the other one takes, while types 2 and 5 share kind
    // 9, which neither building filter accepts.
    const std::vector<uint32_t> kinds = {M::PickTipoEdificio(0), M::PickTipoEdificio(1), M::PickTipoEdificio(2),
                                         M::PickTipoEdificio(3), M::PickTipoEdificio(4), M::PickTipoEdificio(5)};
    EXPECT_EQ(kinds, (std::vector<uint32_t>{8, 5, 9, 6, 7, 9}));
}

TEST(TechTreeElementCursor, WalksItsOwnCopyOfTheElements)
{
    SCursorElement node{0};
    SCursorElement arrow{1};
    SCursorGraph graph;
    CCursorElementosGrafo<SCursorGraph, SCursorElement> cursor;
    // Begin reports success even with no elements, so callers must test AtEnd before using Get.
    EXPECT_TRUE(cursor.Begin(&graph));
    EXPECT_TRUE(cursor.AtEnd()) << "an empty graph ends at once";
    graph.elements = {&node, &arrow};
    ASSERT_TRUE(cursor.Begin(&graph));
    graph.elements.clear(); // a change during the walk does not reach it
    std::vector<int> kinds;
    for (; !cursor.AtEnd(); cursor.Next())
        kinds.push_back(cursor.Get()->iKind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
    // Past the last element Get gives null instead of reading beyond the copy.
    EXPECT_EQ(cursor.Get(), nullptr);
}

TEST_F(InfoTecnologiaTest, DeactivationHidesItsControlsAndDestroysTheShownIcon)
{
    Build();
    auto& t = m_pPanel->m_InfoTecnologia;
    ASSERT_NE(t.pTitulo, nullptr);
    ASSERT_NE(t.pIconoTecnologia, nullptr);
    // Kept apart because the panel nulls its own field on hiding; this copy is what still lets the
    // test ask the icon whether it died.
    CUIC* pIcon = t.pIconoTecnologia;
    m_pPanel->SetActive(true);
    m_pPanel->SetActive(false);
    EXPECT_FALSE(t.pTitulo->IsActive());
    EXPECT_FALSE(t.pDescripcion->IsActive());
    EXPECT_FALSE(m_pPanel->m_InfoEdificio.pTitulo->IsActive());
    EXPECT_TRUE(pIcon->IsDead());
    EXPECT_EQ(t.pIconoTecnologia, nullptr);
    EXPECT_EQ(m_pPanel->m_InfoEdificio.pIconoEdificio, nullptr);
    m_pPanel->SetActive(true);
    // The title outlived the deactivation, merely hidden, so it can be asked again here, while the
    // icon fields are already null.
    EXPECT_FALSE(t.pTitulo->IsActive()) << "activation shows nothing by itself";

    // Hide on an empty panel destroys nothing; Hide leaves the panel's own state.
    m_pPanel->Hide();
    EXPECT_TRUE(m_pPanel->IsActive());
    m_pPanel->SetLayer(7);
    EXPECT_EQ(m_pPanel->m_iLayer, 7);
    m_pPanel->Stop();
    // Stop drops the text controls that deactivation had kept. Since t refers into the panel,
    // these checks must come before Kill.
    EXPECT_EQ(t.pTitulo, nullptr);
    EXPECT_EQ(m_pPanel->m_InfoEdificio.pTitulo, nullptr);
    m_pPanel->Kill();
}
