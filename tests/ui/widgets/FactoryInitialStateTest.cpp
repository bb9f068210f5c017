// Interface objects as the factory builds them: their first members, the services they find from the procs
// above them, and that destroying them gives back every system-registry reference, however they go.
#include "WidgetFixture.h"
#include "core/procs/SystemRegistry.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_ImagenTileable.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"
#include "ui/widgets/panels/UIC_StaticReference.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <string>
#include <tuple>

namespace
{
/// What the procs above a new object offer: the mode's tutorial window and message box services.
struct SModeServices
{
    // Plain members owned by the test. The tree is given only their addresses, so they must
    // outlive the procs that look them up.
    CVentanaTutorialService tutorial;
    svcCommonMB box;
};

/// A proc that offers the services to everything built below it.
class CServiceOffer final : public CProc
{
public:
    // Registers the services in the constructor, so they can be found as soon as a child is built
    // below this proc. With a null pointer it offers none, which makes the "alone" cases.
    CServiceOffer(CProc* pParent, SModeServices* pServices) : CProc(pParent)
    {
        if (pServices == nullptr)
            return;
        // One tutorial object is registered under two types, so a lookup by either finds the same
        // address.
        GetTree()->AddService<CVentanaTutorialService>(&pServices->tutorial);
        GetTree()->AddService<svcGestorVentanaTutorial>(&pServices->tutorial);
        GetTree()->AddService<svcCommonMB>(&pServices->box);
    }
    bool Start(const CSBNode&) override { return true; }
};

/// One class of the group: its key and the checks of its state right after construction; the services
/// are null when no proc above offers them.
struct SInitialStateRow
{
    const char* key;
    // A plain function pointer, which the lambdas of the table convert to because they capture
    // nothing.
    void (*check)(CUIC& control, const SModeServices* pServices);
};

// Each check casts the control by reference to the class its key should give. If the factory built
// another class the cast throws and the test fails, so no check reads members of the wrong type.
// The values are read before anything is started or loaded, so they come from construction alone.
const SInitialStateRow kRows[] = {
    {"UIC_TEXT",
     [](CUIC& control, const SModeServices*)
     {
         auto& text = dynamic_cast<CUIC_Text&>(control);
         EXPECT_EQ(text.GetTextInfo().iFont, -1);
         EXPECT_TRUE(text.GetSegments().empty());
         EXPECT_FALSE(text.IsInit());
     }},
    {"UIC_CELDA",
     [](CUIC& control, const SModeServices*)
     {
         auto& cell = dynamic_cast<CUIC_Celda&>(control);
         EXPECT_EQ(cell.GetInitPos()[0], 0);
         EXPECT_EQ(cell.GetInitPos()[1], 0);
         EXPECT_EQ(cell.GetX(), 0);
         EXPECT_EQ(cell.GetY(), 0);
         EXPECT_EQ(cell.GetText(), nullptr);
         EXPECT_EQ(cell.GetBackImg(), nullptr);
         EXPECT_FALSE(cell.IsInit());
     }},
    {"UIC_CHECKBOX",
     [](CUIC& control, const SModeServices*)
     {
         auto& box = dynamic_cast<CUIC_CheckBox&>(control);
         EXPECT_FALSE(box.IsChecked());
         EXPECT_FALSE(box.IsInit());
     }},
    {"UIC_IMAGENTILEABLE",
     [](CUIC& control, const SModeServices*)
     {
         auto& image = dynamic_cast<CUIC_ImagenTileable&>(control);
         EXPECT_EQ(image.GetX(), 0);
         EXPECT_EQ(image.GetY(), 0);
         // Every image slot is read, so one left without a value by the constructor would show.
         for (uint32_t i = 0; i < CUIC_ImagenTileable::IMG_COUNT; ++i)
             EXPECT_EQ(image.GetImage(i), nullptr);
     }},
    {"UIC_VISORMATRIZCTRLS",
     [](CUIC& control, const SModeServices*)
     {
         auto& grid = dynamic_cast<CUIC_VisorMatrizCtrls&>(control);
         EXPECT_EQ(grid.GetX(), 0);
         EXPECT_EQ(grid.GetY(), 0);
         EXPECT_EQ(grid.GetCount(), 0u);
         EXPECT_TRUE(grid.GetZones().empty());
         EXPECT_EQ(grid.GetSlider(), nullptr);
         EXPECT_FALSE(grid.GetDragInfo().bDragActive);
         EXPECT_EQ(grid.GetDragInfo().uIdxDrawObj, 0u);
         EXPECT_TRUE(grid.GetDragInfo().bHotSpotDrag);
     }},
    {"UIC_GESTOROPCIONESGRID",
     [](CUIC& control, const SModeServices*)
     {
         auto& grid = dynamic_cast<CUIC_GestorOpcionesGrid&>(control);
         // The right and left keys must both start with no id and no key object.
         for (const CUIC_GestorOpciones::sInfoKey* pKey : {&grid.GetKeyRight(), &grid.GetKeyLeft()})
         {
             EXPECT_EQ(pKey->uIDKey, 0u);
             EXPECT_EQ(pKey->pTecla, nullptr);
         }
         for (const std::vector<uint32_t>& ids : grid.GetMovMatrix())
         {
             EXPECT_TRUE(ids.empty());
             // Zero capacity asks more than being empty: the constructor must not have reserved
             // memory either.
             EXPECT_EQ(ids.capacity(), 0u);
         }
         EXPECT_TRUE(grid.GetOptions().empty());
         EXPECT_EQ(grid.GetCurrent(), nullptr);
     }},
    {"UIC_DIALOGO",
     [](CUIC& control, const SModeServices*)
     {
         auto& dialog = dynamic_cast<CUIC_Dialogo&>(control);
         EXPECT_EQ(dialog.GetVentana(), nullptr);
         EXPECT_TRUE(dialog.GetButtons().empty());
     }},
    {"UIC_MESSAGEBOX",
     [](CUIC& control, const SModeServices*)
     {
         auto& box = dynamic_cast<CUIC_MessageBox&>(control);
         const CUIC_MessageBox::sInfoText& text = box.GetInfoText();
         EXPECT_EQ(text.pWrapText, nullptr);
         EXPECT_EQ(text.iYTopMargen, 0);
         EXPECT_EQ(text.iYBaseMargen, 0);
         EXPECT_EQ(text.iXLeftMargen, 0);
         EXPECT_EQ(text.iXRightMargen, 0);
         // The one member of this text block that starts at neither zero nor null.
         EXPECT_EQ(text.alignText, 1);
         EXPECT_FALSE(box.GetInfoBtns().bCanUse);
         EXPECT_TRUE(box.GetInfoBtns().buttons.empty());
         EXPECT_EQ(box.GetIcon(), nullptr);
     }},
    {"UIC_VENTANA_TUTORIAL",
     [](CUIC& control, const SModeServices* pServices)
     {
         auto& window = dynamic_cast<CUIC_VentanaTutorial&>(control);
         // The window looks for its service while it is being built. It must hold the address of
         // this test's own object, or null when no proc above offers one.
         EXPECT_EQ(window.GetService(), pServices != nullptr ? &pServices->tutorial : nullptr);
         EXPECT_EQ(window.m_pFondo, nullptr);
         EXPECT_EQ(window.m_pTitulo, nullptr);
         EXPECT_EQ(window.m_pTexto, nullptr);
         EXPECT_EQ(window.m_pTextoCorto, nullptr);
         EXPECT_EQ(window.m_pBoton, nullptr);
         EXPECT_EQ(window.m_posVentana[0], 0);
         EXPECT_EQ(window.m_posVentana[1], 0);
     }},
    {"UIC_FUNCIONGRAFICA",
     [](CUIC& control, const SModeServices*)
     {
         auto& chart = dynamic_cast<CUIC_FuncionGrafica&>(control);
         EXPECT_TRUE(chart.GetValues().empty());
         EXPECT_TRUE(chart.GetPoints().empty());
         EXPECT_EQ(chart.GetValues().capacity(), 0u);
         EXPECT_EQ(chart.GetPoints().capacity(), 0u);
         EXPECT_FALSE(chart.IsInit());
     }},
    {"UIC_STATICREFERENCE",
     [](CUIC& control, const SModeServices*)
     {
         auto& reference = dynamic_cast<CUIC_StaticReference&>(control);
         EXPECT_TRUE(reference.GetTextures().empty());
         EXPECT_EQ(reference.GetTextures().capacity(), 0u);
         EXPECT_FALSE(reference.IsInit());
     }},
    {"UIC_MINBATTLEMAPOBJETIVO",
     [](CUIC& control, const SModeServices*)
     {
         auto& objective = dynamic_cast<CUIC_MinBattleMapObjetivo&>(control);
         EXPECT_EQ(objective.GetIconoActual(), nullptr);
         EXPECT_EQ(objective.GetIcono(0), nullptr);
         // -1 means no zone yet, since 0 could be a real index.
         EXPECT_EQ(objective.m_nZona, -1);
         EXPECT_FALSE(objective.IsInit());
     }},
    {"UI_VISOR_TEXTO_EMERGENTE",
     [](CUIC& control, const SModeServices*)
     {
         auto& viewer = dynamic_cast<CUIC_VisorTextoEmergente&>(control);
         EXPECT_FALSE(viewer.m_DefFont);
         // The default colour and the six others all start with every bit set, which is opaque
         // white.
         for (const uint32_t uColour :
              {viewer.m_DefCol, viewer.m_colorFrancia, viewer.m_colorInglaterra, viewer.m_colorAustria,
               viewer.m_colorPrusia, viewer.m_colorRusia, viewer.m_colorNeutro})
             EXPECT_EQ(uColour, 0xFFFFFFFFu);
         EXPECT_TRUE(viewer.m_text.empty());
         EXPECT_TRUE(viewer.m_curState.empty());
     }},
};

// The order matters: the values index the array of name endings in InitialStateCaseName.
enum class EEnd
{
    Kill,         ///< killed, freed by the next walk
    DeleteAsProc, ///< destroyed through its proc base
    ParentKilled, ///< freed with the proc above it
};

using InitialStateParam = std::tuple<SInitialStateRow, bool, EEnd>;

class FactoryInitialStateTest : public WidgetFixture, public ::testing::WithParamInterface<InitialStateParam>
{
};

// Builds one control under an offering proc, checks its first state, then ends it in one of three
// ways. The registry's reference count before and after shows whether the control gave back all it
// took.
TEST_P(FactoryInitialStateTest, BuildsAsTabledAndGivesEveryReferenceBack)
{
    const auto& [row, bServices, eEnd] = GetParam();
    SModeServices services;
    // Created with new and never deleted here: the tree frees it in the walk after its Kill.
    auto* pOffer = new CServiceOffer(nullptr, bServices ? &services : nullptr);
    // Taken after the offering proc exists, so the count already includes that proc's own
    // reference. The control's references are whatever comes on top.
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);

    CProc* pProc = CObjectFactory::Create(row.key, pOffer);
    ASSERT_NE(pProc, nullptr) << row.key;
    auto* pControl = dynamic_cast<CUIC*>(pProc);
    ASSERT_NE(pControl, nullptr);
    // Shows that building the control does take references; without this, the equal count at the
    // end would prove nothing.
    EXPECT_GT(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    row.check(*pControl, bServices ? &services : nullptr);
    // Stopping what never started, twice, changes nothing.
    pControl->Stop();
    pControl->Stop();
    EXPECT_FALSE(pControl->IsInit());

    switch (eEnd)
    {
    case EEnd::Kill:
        pControl->Kill();
        // Kill only marks the proc. The walk is what frees it, so the count is right only after
        // this call.
        m_pTree->UpdateAll();
        break;
    case EEnd::DeleteAsProc:
        // Deletes through the CProc base, so the whole object is destroyed only through a virtual
        // destructor, which must also take the node out of the tree.
        delete pProc;
        break;
    case EEnd::ParentKilled:
        pOffer->Kill();
        m_pTree->UpdateAll();
        // One less than the starting count: the parent is gone too, and with it the one reference
        // it held when uRefs was read.
        EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs - 1);
        // Leaves here because the parent is already freed; the steps after the switch would kill
        // it a second time.
        return;
    }
    // The control is gone by now, so its address serves only as a key for the search and is not
    // followed.
    EXPECT_EQ(m_pTree->FindNode(pProc), nullptr);
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    // Frees the offering proc before the services on the stack go out of scope, so the tree is
    // left with no address of theirs.
    pOffer->Kill();
    m_pTree->UpdateAll();
}

/// "UIC_TEXT_services_killed" and the like.
struct InitialStateCaseName
{
    // Joins key, services and ending into a name of letters, digits and underscores, the
    // characters the test library accepts. Each combination gives a different name, which it also
    // requires.
    std::string operator()(const ::testing::TestParamInfo<InitialStateParam>& param) const
    {
        // In the order of EEnd; a value added there needs its ending here, or the index runs past
        // the array.
        static const char* const kEnds[] = {"killed", "deleted", "with_parent"};
        return std::string(std::get<0>(param.param).key) +
               (std::get<1>(param.param) ? "_services_" : "_alone_") +
               kEnds[static_cast<int>(std::get<2>(param.param))];
    }
};

// Every row runs with and without services and with each of the three endings: 13 rows times 2
// times 3 makes 78 tests.
INSTANTIATE_TEST_SUITE_P(FirstGroup, FactoryInitialStateTest,
                         ::testing::Combine(::testing::ValuesIn(kRows), ::testing::Bool(),
                                            ::testing::Values(EEnd::Kill, EEnd::DeleteAsProc,
                                                              EEnd::ParentKilled)),
                         InitialStateCaseName());

// Icon objects are built directly, not through the factory, and need no proc above them.
TEST_F(WidgetFixture, IconObjectsStartEmptyAndReleaseNothing)
{
    // Read before the inner block, whose end destroys the icon, so the last check covers the
    // destructor as well as Release.
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    {
        CIconVisorMatrizObj icon;
        EXPECT_EQ(icon.GetWidth(), 0u);
        EXPECT_EQ(icon.GetHeight(), 0u);
        EXPECT_FALSE(*icon.GetToolTip());
        // Releasing an icon that was never given anything must leave the count alone, and the
        // destructor that follows must cope with an icon already released.
        icon.Release(false);
    }
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
}
} // namespace
