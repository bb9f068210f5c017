// The map's contents panel: which viewer is shown and what follows it, the map markers of the object shown,
// the name box of an army, the viewers' select notifications during a drag, and the ship cell look-ups.
#include "../ui/PointerFixture.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "support/FakeEstadoJuego.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <map>
#include <memory>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Drives the panel against in-memory services and reads back what it shows and marks. SetUp puts
// the map, military and game state services on a receiver control, and Panel() builds the panel
// below that receiver from an inline definition. A test then writes the panel's context through
// Mostrar, which changes nothing on screen by itself, and calls a panel method or feeds
// OnChildMessage. Results are read from control visibility, icon states and the counters kept in
// the fake groups. The services are fixture members passed by address, so they stay alive through
// TearDown.
class CContenidoReceptor final : public CUIC
{
public:
    explicit CContenidoReceptor(CProc* pParent) : CUIC(pParent) {}
    // Succeeds without reading the node, because the receiver serves just as a parent and as the
    // holder of the services.
    bool Start(const CSBNode&) override { return true; }
};

/// An army or a fleet that counts its marker's changes.
class CContenidoGrupo final : public CEjercito
{
public:
    void Seleccionar() override { ++m_iSelecciones; }
    void Deseleccionar() override { ++m_iDeselecciones; }
    // Ownership is a plain field, so a test decides whose army it is. The fleet never sets it and
    // so belongs to player 0.
    uint32_t GetIDJugador() const override { return m_uJugador; }
    uint32_t m_uJugador = 0;
    // Counters instead of a flag, so that a second, superfluous selection would show up as 2.
    int m_iSelecciones = 0;
    int m_iDeselecciones = 0;
};

/// Army 40 of player 3, army 41 of player 4 and fleet 50; a drop is allowed only onto battalion 7.
class CContenidoMilitar final : public svcGestorMilitar
{
public:
    CContenidoMilitar()
    {
        // Indexing creates the entry. Since 40 and 41 are the two armies made here, an ID such as
        // 42 is one that does not exist.
        m_Ejercitos[40].m_uJugador = 3;
        m_Ejercitos[41].m_uJugador = 4;
    }
    using svcGestorMilitar::GetAgrupacion;
    using svcGestorMilitar::GetEjercito;
    // The group kinds here are 0 for an army and 1 for a fleet. They differ from the panel's
    // content kinds, where the test rows use 4 with army 40 and 5 with fleet 50. Other kinds give
    // null.
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        if (uTipo == 1)
            return uID == 50 ? &m_Flota : nullptr;
        return uTipo == 0 ? GetEjercito(uID) : nullptr;
    }
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        // A find and not an index: the method is const, and an unknown ID must give null rather
        // than bring a new army into being.
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? &it->second : nullptr;
    }
    bool PuedeFusionarBatallones(uint32_t uIDArrastrado, uint32_t uIDDestino) const override
    {
        // The order of the pair counts: 99 dragged onto 7 is accepted, 7 dragged onto 99 is not.
        return uIDArrastrado == 99 && uIDDestino == 7;
    }
    std::map<uint32_t, CContenidoGrupo> m_Ejercitos;
    CContenidoGrupo m_Flota;
};

/// Province 1 only.
class CContenidoMapa final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        // The address of the member itself is returned, so a test can compare pointers to prove
        // which province was passed on.
        return uIDProvincia == 1 ? &m_Provincia : nullptr;
    }
    CProvincia m_Provincia;
};

/// A buildings viewer whose fill answers as told.
class CVisorEdificiosPrueba final : public CUIC_DlgVisorEdificios
{
public:
    explicit CVisorEdificiosPrueba(CProc* pParent) : CUIC_DlgVisorEdificios(pParent) {}
    bool Show(uint32_t uIDJugador, CProvincia* pProvincia) override
    {
        // The arguments are recorded before the answer is worked out, so they can be read after a
        // refusal too. A null province is the one case that answers false.
        m_uJugador = uIDJugador;
        m_pProvincia = pProvincia;
        return pProvincia != nullptr;
    }
    uint32_t m_uJugador = 0;
    CProvincia* m_pProvincia = nullptr;
};

// Builds one entry of a .CONTROLES list. The parameters go in unescaped, so their brackets must
// balance, and the trailing space lets entries be joined with +. Hijo("UIC_DIALOGO", "VMEF", p)
// gives [ .TIPO "UIC_DIALOGO" .ID 'VMEF' .PARAMS [ p ] ], and the control is later found with
// FourCC("VMEF").
std::string Hijo(const char* pszTipo, const char* pszId, const std::string& params)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId + "' .PARAMS [ " + params + " ] ] ";
}

// The smallest definition used for a dialog here, a background of 200 by 100. The panel, three of
// its viewers and the officer button share it.
const std::string kDialogo = ".FONDO [ .FILE \"pic.png\" .SX 200 .SY 100 ]";

class DlgContenidoTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // This must come before the registration below: both set a creator for the buildings
        // viewer's key, and the later one has to win for the tests to receive
        // CVisorEdificiosPrueba.
        RegisterCampaignScreenCreators();
        // The viewer's own key, for as long as the test runs.
        CObjectFactory::RegisterCreator(CUIC_DlgVisorEdificios::kFactoryKey,
                                        &CreateProcOf<CVisorEdificiosPrueba>);
        m_pReceptor = new CContenidoReceptor(nullptr);
        // The services hang on the receiver and not on the panel, which is created below it and
        // reaches them from there.
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pReceptor, &m_Militar);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        // Names come from the game state's own army table, which is separate from the armies in
        // m_Militar. Army 40 has to be present in both for the name box test.
        m_Estado.m_Ejercitos[40].hName = StrHandle("Armee du Nord");
    }
    void TearDown() override
    {
        PointerFixture::TearDown();
        // Registering again puts back the viewer creator that SetUp replaced. Otherwise later
        // tests in the same program would still be given the test viewer.
        RegisterCampaignScreenCreators();
    }
    /// The panel with its viewers, a name box, a ship grid of one row and an officer button, active.
    CUIC_DlgContenidoPoliticoMilitar* Panel()
    {
        // Goes through the factory, as the creators registered in SetUp are part of what is used.
        // On failure the method returns null, which is why callers assert on the result before
        // using it.
        auto* pPanel = dynamic_cast<CUIC_DlgContenidoPoliticoMilitar*>(
            CObjectFactory::Create(CUIC_DlgContenidoPoliticoMilitar::kFactoryKey, m_pReceptor));
        if (pPanel == nullptr)
            return nullptr;
        // The panel is created directly and not from a parent's control list, so its ID and
        // receiver are set by hand before Start.
        pPanel->m_uFliID = FourCC("DCPM");
        pPanel->SetReceiverControl(m_pReceptor);
        // DLED is made through the viewer's factory key and therefore becomes the test class. VMBA
        // is a real grid of one row and two columns, which the ship cell test fills.
        const std::string hijos =
            Hijo(CUIC_DlgVisorEdificios::kFactoryKey, "DLED", kDialogo) +
            Hijo("UIC_DIALOGO", "VMEF", kDialogo) + Hijo("UIC_DIALOGO", "VMEH", kDialogo) +
            Hijo("UIC_VISORMATRIZCTRLS", "VMBA",
                 ".MATRIZ [ .FILAS 1 .COLUMNAS 2 ] .DRAW_PARAMS [ .X 100 .Y 100 .OBJ_WIDTH 60 .OBJ_HEIGHT 40 "
                 ".CELL_XSPACE 10 .CELL_YSPACE 10 ]") +
            Hijo("UIC_EDITBOX", "EBNI", ".X 10 .Y 10 .SX 100 .SY 20 .SIMPLE TRUE");
        if (!pPanel->Start(ParseSbText(kDialogo + " .CONTROLES [ " + hijos + " ]")))
            return nullptr;
        // The officer button is not in the .CONTROLES list; the panel learns of it through
        // SetBotonOficial. A plain dialog will do, since the tests look at nothing but its active
        // and suspended states.
        m_pOficial = dynamic_cast<CUIC*>(CObjectFactory::Create("UIC_DIALOGO", pPanel));
        if (m_pOficial == nullptr || !m_pOficial->Start(ParseSbText(kDialogo)))
            return nullptr;
        pPanel->SetBotonOficial(m_pOficial);
        // Activation comes last, so that the viewers and the officer button are already in place
        // when the panel first becomes active.
        pPanel->SetActive(true);
        return pPanel;
    }
    // Active and suspended are two separate states, and a control runs when it is active and not
    // suspended. The tests check the single states where the difference matters.
    static bool Corre(const CUIC* pControl) { return pControl->IsActive() && !pControl->IsSuspended(); }
    static CUIC_EditBox* Nombre(CUIC_DlgContenidoPoliticoMilitar* pPanel)
    {
        // Gives null if there is no such edit box. The tests use the result directly, relying on
        // Panel() having built EBNI.
        return dynamic_cast<CUIC_EditBox*>(pPanel->GetControl(FourCC("EBNI")));
    }
    // Writes the context fields and nothing else: bObjSelect keeps its value, and viewers change
    // when the panel is next told to select or activate. The player is fixed at 3, the owner of
    // army 40.
    static void Mostrar(CUIC_DlgContenidoPoliticoMilitar* pPanel, uint32_t uTipo, uint32_t uObj)
    {
        auto& contexto = pPanel->ContextInfo();
        contexto.uIDJugador = 3;
        contexto.tipoContenido = uTipo;
        contexto.uIDObjContext = uObj;
    }
    // Builds what a child control would send: the child's ID as sender and, for the matrix
    // viewers, the key of the icon in the first parameter.
    static sUIMsg Aviso(uint32_t uMsg, uint32_t uSender, uint32_t uKey)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = uKey;
        return msg;
    }

    CContenidoMapa m_Mapa;
    CContenidoMilitar m_Militar;
    CFakeEstadoJuego m_Estado;
    CContenidoReceptor* m_pReceptor = nullptr;
    CUIC* m_pOficial = nullptr;
};

TEST_F(DlgContenidoTest, TheShownViewerCarriesItsCompanionsAndTheSameIdChangesNothing)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    CUIC* pVMEF = pPanel->GetControl(FourCC("VMEF"));
    CUIC* pVMEH = pPanel->GetControl(FourCC("VMEH"));
    CUIC* pVMBA = pPanel->GetControl(FourCC("VMBA"));
    // One call has three effects: VMEF runs, and VMEH and the officer button come on with it.
    EXPECT_EQ(pPanel->SetVisorActivo(FourCC("VMEF")), pVMEF);
    EXPECT_TRUE(Corre(pVMEF));
    EXPECT_TRUE(pVMEH->IsActive());
    EXPECT_TRUE(Corre(m_pOficial));

    // Hidden by hand so that the next call can be judged. If asking for the same ID went through
    // the switch again, the viewer would be active afterwards.
    pVMEF->SetActive(false);
    EXPECT_EQ(pPanel->SetVisorActivo(FourCC("VMEF")), pVMEF);
    EXPECT_FALSE(pVMEF->IsActive()) << "the viewer already shown is left as it is";

    // The switch away suspends the old viewer and turns its companions off. VMBA has neither of
    // them.
    pPanel->SetVisorActivo(FourCC("VMBA"));
    EXPECT_TRUE(Corre(pVMBA));
    EXPECT_TRUE(pVMEF->IsSuspended());
    EXPECT_FALSE(pVMEH->IsActive());
    EXPECT_FALSE(m_pOficial->IsActive());
    EXPECT_TRUE(m_pOficial->IsSuspended());

    pPanel->SetVisorActivo(FourCC("VMEF"));
    EXPECT_TRUE(Corre(pVMEF));
    EXPECT_TRUE(pVMEH->IsActive());
    EXPECT_TRUE(Corre(m_pOficial));
    EXPECT_FALSE(Corre(pVMBA));

    pPanel->SetActive(false);
    EXPECT_FALSE(m_pOficial->IsActive()) << "the officer button follows the panel";
    // The choice of viewer and its visibility are separate: the ID may change while the panel is
    // hidden, but the viewer is not activated.
    pPanel->SetVisorActivo(FourCC("VMBA"));
    EXPECT_FALSE(pVMBA->IsActive()) << "a viewer shown on a hidden panel stays hidden";
    // Zero means no viewer. It clears the stored ID and gives null.
    EXPECT_EQ(pPanel->SetVisorActivo(0), nullptr);
    EXPECT_EQ(pPanel->GetVisorActivo(), 0u);
    // Suspending and resuming have to reach the officer button as well, even with no viewer
    // chosen.
    pPanel->Suspend();
    EXPECT_TRUE(m_pOficial->IsSuspended());
    pPanel->Resume();
    EXPECT_FALSE(m_pOficial->IsSuspended());
}

TEST_F(DlgContenidoTest, MarkersOfTheContextObjectFollowItsKind)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    CUIC* pDLED = pPanel->GetControl(FourCC("DLED"));
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA, 1);
    // Selecting does three things together: it marks the province on the map, shows the viewer of
    // that kind and sets bObjSelect.
    pPanel->SelectObjContext(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA);
    EXPECT_TRUE(m_Mapa.m_Provincia.IsSeleccionada());
    EXPECT_EQ(pPanel->GetVisorActivo(), FourCC("DLED"));
    EXPECT_TRUE(pDLED->IsActive());
    EXPECT_TRUE(pPanel->GetContextInfo().bObjSelect);

    pPanel->UnselectObjContext(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA);
    EXPECT_FALSE(m_Mapa.m_Provincia.IsSeleccionada());
    EXPECT_FALSE(pDLED->IsActive());
    EXPECT_EQ(pPanel->GetVisorActivo(), FourCC("DLED")) << "still the viewer, only hidden";

    // Armies and fleets are asked of the military service by their own group kind.
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO, 40);
    // The context holds an army while a fleet is asked for, so the call must leave army 40 alone.
    pPanel->SelectObjContext(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_FLOTA);
    EXPECT_EQ(m_Militar.m_Ejercitos[40].m_iSelecciones, 0) << "another kind than the one shown";
    pPanel->SelectObjContext(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO);
    // The repeated call is deliberate. bObjSelect is already set by the first one, so the count
    // has to stay at 1.
    pPanel->SelectObjContext(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO);
    EXPECT_EQ(m_Militar.m_Ejercitos[40].m_iSelecciones, 1) << "already selected: nothing happens";
    // SetObjSelect takes its own kind and ID instead of the context's object, yet writes the
    // shared flag. Fleet 50 is unmarked and bObjSelect falls to false although the context still
    // names army 40.
    pPanel->SetObjSelect(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_FLOTA, 50, false);
    EXPECT_EQ(m_Militar.m_Flota.m_iDeselecciones, 1);
    EXPECT_FALSE(pPanel->GetContextInfo().bObjSelect);
    EXPECT_EQ(pPanel->GetContextInfo().uIDObjContext, 40u) << "the context itself is not changed";

    // Objects that do not exist, and kinds without one, only change the flag.
    pPanel->SetObjSelect(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA, 9, true);
    pPanel->SetObjSelect(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_BATALLONES_EDIFICIO, 9, false);
    pPanel->SetObjSelect(CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_DESEMBARCO, 50, true);
    EXPECT_TRUE(pPanel->GetContextInfo().bObjSelect);
    EXPECT_EQ(m_Militar.m_Flota.m_iSelecciones, 0);
}

TEST_F(DlgContenidoTest, ActivationShowsTheKindsPartsAndTheNameBoxOnlyForTheOwnArmy)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    // A kind and an object, then the expected visibility of DLED, VMEF and the name box EBNI, in
    // that order.
    struct SCaso
    {
        uint32_t uTipo;
        uint32_t uObj;
        bool bEdificios;
        bool bBatallones;
        bool bNombre;
    };
    // Kind 4 appears three times: army 40 belongs to player 3, army 41 to player 4, and army 42
    // does not exist. The battalions show in each case, while the name box needs the army to exist
    // and to belong to the context's player.
    for (const SCaso& caso : {SCaso{1, 1, true, false, false}, SCaso{2, 9, false, true, false},
                              SCaso{4, 40, false, true, true}, SCaso{4, 41, false, true, false},
                              SCaso{4, 42, false, true, false}, SCaso{5, 50, false, false, false}})
    {
        Mostrar(pPanel, caso.uTipo, caso.uObj);
        // The panel is already active, from Panel() or from the previous row. Switching it off
        // first makes each row pass through a real activation with its own context.
        pPanel->SetActive(false);
        pPanel->SetActive(true);
        const std::string sCaso =
            "kind " + std::to_string(caso.uTipo) + ", object " + std::to_string(caso.uObj);
        EXPECT_EQ(pPanel->GetControl(FourCC("DLED"))->IsActive(), caso.bEdificios) << sCaso;
        EXPECT_EQ(pPanel->GetControl(FourCC("VMEF"))->IsActive(), caso.bBatallones) << sCaso;
        EXPECT_EQ(Nombre(pPanel)->IsActive(), caso.bNombre) << sCaso;
    }
}

TEST_F(DlgContenidoTest, TheArmysNameFillsTheBoxAndTheCaptionGoesBlank)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    pPanel->SetTitulo(StrHandle("Provincia"));
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Provincia");
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_FLOTA, 50);
    // One focus message serves both halves of the test, so the different outcomes can come from
    // nothing but the context.
    sUIMsg foco = Aviso(MSG_EDITBOX_GAIN_FOCUS, FourCC("EBNI"), 0);
    pPanel->OnChildMessage(foco);
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Provincia") << "only an army names the box";

    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO, 40);
    // On gaining focus with an army shown, the stored name goes both to the panel's title and to
    // the edit box, whose text is UTF-16.
    pPanel->OnChildMessage(foco);
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Armee du Nord");
    EXPECT_EQ(Nombre(pPanel)->GetEditText(), u"Armee du Nord");
    ASSERT_NE(pPanel->GetVentana(), nullptr);

    // Text put in the box is overwritten by the refresh with the name from the game state, and the
    // box is left out of editing.
    Nombre(pPanel)->SetTextHandle(StrHandle("typed"));
    pPanel->RefreshNombre();
    EXPECT_EQ(Nombre(pPanel)->GetEditText(), u"Armee du Nord");
    EXPECT_FALSE(Nombre(pPanel)->IsEditing());
}

TEST_F(DlgContenidoTest, SelectNotificationsHighlightOnlyWhereADropIsAllowed)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    CIconVisorMatrizObj aceptado;
    CIconVisorMatrizObj rechazado;
    // Each record holds the icon, the object's ID, a zero and the key that messages carry. Message
    // key 100 thus leads to object 7, which the drop rule accepts for 99, and key 101 to object 8,
    // which it refuses.
    pPanel->Info() = {{&aceptado, 7, 0, 100}, {&rechazado, 8, 0, 101}};
    const auto estado = [](const CIconVisorMatrizObj& icon) { return icon.GetState(); };
    const uint32_t kSel = MSG_GAME_VISOR_MATRIZ_SELECT;
    const uint32_t kUnsel = MSG_GAME_VISOR_MATRIZ_UNSELECT;
    const uint32_t kVMEF = FourCC("VMEF");

    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO, 40);
    pPanel->SetDrag(true, 99);
    // Key 100 lights its icon, 101 is found but refused, and 555 has no record and must be passed
    // over without harm.
    for (uint32_t uKey : {100u, 101u, 555u})
    {
        sUIMsg msg = Aviso(kSel, kVMEF, uKey);
        pPanel->OnChildMessage(msg);
    }
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_SELECT);
    EXPECT_EQ(estado(rechazado), CIconVisorMatrizObj::STATE_NORMAL) << "the drop test refuses it";
    sUIMsg fuera = Aviso(kUnsel, kVMEF, 100);
    pPanel->OnChildMessage(fuera);
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_NORMAL);

    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_FLOTA, 50);
    // The drag of 99 is still on here. Key 100 would pass the drop rule, so the icon staying
    // normal is due to the fleet context.
    sUIMsg enFlota = Aviso(kSel, FourCC("VMBA"), 100);
    pPanel->OnChildMessage(enFlota);
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_NORMAL) << "a fleet highlights nothing in a drag";
    pPanel->SetDrag(false, 0);
    // The very same message now lights the icon, since the drag has ended in between. The other
    // icon stays normal because the message names key 100 alone.
    pPanel->OnChildMessage(enFlota);
    EXPECT_EQ(estado(rechazado), CIconVisorMatrizObj::STATE_NORMAL);
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_SELECT) << "without a drag any icon lights";

    sUIMsg marcos = Aviso(kUnsel, FourCC("VMEH"), 100);
    pPanel->OnChildMessage(marcos);
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_SELECT) << "the frames' viewer is not listened to";
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA, 1);
    // This unselect worked earlier, from the same viewer and with the same key. With a province's
    // buildings as context it has no effect, so the icon stays lit.
    pPanel->OnChildMessage(fuera);
    EXPECT_EQ(estado(aceptado), CIconVisorMatrizObj::STATE_SELECT) << "a province's buildings ignore them";

    EXPECT_EQ(pPanel->FindInfoByIcon(&rechazado)->uIDIcon, 8u);
    EXPECT_EQ(pPanel->FindInfoByIcon(nullptr), nullptr);
    // The two searches report a miss differently: FindInfo gives the end of the list,
    // FindInfoByIcon a null pointer.
    EXPECT_EQ(pPanel->FindInfo(555), pPanel->Info().end());
    // Kind 6 still gives the record's icon, while 0 and 7 give null.
    EXPECT_EQ(CUIC_DlgContenidoPoliticoMilitar::GetIcon(pPanel->Info()[0], 6), &aceptado);
    EXPECT_EQ(CUIC_DlgContenidoPoliticoMilitar::GetIcon(pPanel->Info()[0], 0), nullptr);
    EXPECT_EQ(CUIC_DlgContenidoPoliticoMilitar::GetIcon(pPanel->Info()[0], 7), nullptr);
    // The records point at icons on this test's stack, and the panel is torn down later, in
    // TearDown. The list must be emptied before those icons go out of scope.
    pPanel->Info().clear();
}

TEST_F(DlgContenidoTest, TheProvincesBuildingsAreAskedOfTheViewerForThePlayer)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    // The cast also proves that the factory gave out the class registered in SetUp and not the
    // ordinary viewer.
    auto* pVisor = dynamic_cast<CVisorEdificiosPrueba*>(pPanel->GetControl(FourCC("DLED")));
    ASSERT_NE(pVisor, nullptr);
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA, 1);
    EXPECT_TRUE(pPanel->ShowEdificiosProvincia());
    EXPECT_EQ(pVisor->m_uJugador, 3u);
    EXPECT_EQ(pVisor->m_pProvincia, &m_Mapa.m_Provincia);
    EXPECT_EQ(pPanel->GetVisorActivo(), FourCC("DLED"));
    Mostrar(pPanel, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA, 9);
    EXPECT_FALSE(pPanel->ShowEdificiosProvincia()) << "no such province";
}

TEST_F(DlgContenidoTest, AShipCellAnswersTheIconAtAPointAndWhetherItsFocusIsAnArmy)
{
    // The styles below cut their pictures from this one sheet: 32 by 24 for the ship, 20 by 20
    // from row 64 and 16 by 16 from row 96 for the army.
    m_Textures.m_Sizes["icons.png"] = {128, 128};
    ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
        [ .KEY "BARCO" .PARAMS [ .FILE "icons.png" .SX 32 .SY 24 ] ]
        [ .KEY "VACIO" .PARAMS [ .FILE "icons.png" .SX 20 .SY 20 .V 64 ] ]
        [ .KEY "EJERCITO" .PARAMS [ .FILE "icons.png" .SX 16 .SY 16 .V 96 ] ])"),
                               UI_STYLE_BITMAP));
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(pPanel->GetControl(FourCC("VMBA")));
    ASSERT_NE(pVisor, nullptr);
    CMultiIconVisorMatrizObj celda(&m_Estado);
    const CIconVisorMatrizObj::sIconRecord barco{StrHandle("BARCO"), {}, {}, {}, {}, 0};
    const CIconVisorMatrizObj::sIconRecord ejercito{StrHandle("EJERCITO"), {}, {}, StrHandle("VACIO"), {}, 3};
    // The same army record is given twice, so the cell has a ship as its primary icon and two
    // secondary icons of equal size.
    ASSERT_TRUE(celda.InitParts(pPanel, barco, &ejercito, &ejercito));
    const uint32_t uKey = pVisor->AddObj(&celda);
    // Adding the cell is expected to give the viewer a sensitive zone. The check guards the
    // front() call below, which needs a list that is not empty.
    ASSERT_FALSE(pVisor->GetZones().empty());
    const CUIC_ZonaSensible* pZona = pVisor->GetZones().front();

    int32_t iX = 0;
    int32_t iY = 0;
    celda.GetPrimary()->GetBaseImagePos(iX, iY);
    EXPECT_NE(pPanel->GetBarcoIconId(pZona, iX, iY), 0u);
    EXPECT_EQ(pPanel->GetBarcoIconId(pZona, iX, iY), celda.GetPartIdAt(iX, iY));
    celda.GetSecondary(2)->GetBaseImagePos(iX, iY);
    // The army picture is 16 wide, so its last pixel is at iX + 15. The point iX + 16, iY + 16
    // lies one step further and still has to hit, which fixes the test as inclusive.
    const uint32_t uSegundo = pPanel->GetBarcoIconId(pZona, iX + 16, iY + 16);
    EXPECT_NE(uSegundo, 0u) << "the far edge belongs to the icon";
    EXPECT_EQ(pPanel->GetBarcoIconId(pZona, 1000, 700), 0u) << "outside all three icons";
    EXPECT_EQ(pPanel->GetBarcoIconId(pPanel, iX, iY), 0u) << "not a cell of the ship viewer";

    EXPECT_FALSE(pPanel->IsBarcoSecondaryIcon(pZona));
    // iX and iY still hold the corner of the second secondary icon. The click gives that icon the
    // focus, and the panel's answer turns true.
    celda.OnLClick(iX + 1, iY + 1);
    EXPECT_TRUE(pPanel->IsBarcoSecondaryIcon(pZona));
    celda.GetPrimary()->GetBaseImagePos(iX, iY);
    celda.OnLClick(iX + 1, iY + 1);
    EXPECT_FALSE(pPanel->IsBarcoSecondaryIcon(pZona)) << "the ship itself";
    // The cell lives on the stack, so it is taken out of the viewer before its parts are released
    // and before it goes out of scope.
    pVisor->RemoveObj(uKey, false);
    celda.Release(true);
}
} // namespace

TEST_F(DlgContenidoTest, AnIconGoesBackOnlyToThePoolOfItsKindThatHoldsIt)
{
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->IconsBatPool().IsInitialised() && pPanel->IconsBarPool().IsInitialised() &&
                pPanel->IconsBarAcPool().IsInitialised() && pPanel->IconsEdiPool().IsInitialised())
        << "the panel's start sets its pools up";
    CIconVisorMatrizObj* pBatallon = pPanel->IconsBatPool().Alloc();
    CMultiIconVisorMatrizObj* pBarco = pPanel->IconsBarPool().Alloc();
    CIconVisorMatrizObj* pAmarrado = pPanel->IconsBarAcPool().Alloc();
    // An icon that came from no pool, to check that giving it back is refused instead of being
    // added to a free list.
    CIconVisorMatrizObj ajeno;
    using C = CUIC_DlgContenidoPoliticoMilitar;
    // The order of the rows matters. Both refusals of pBatallon come before the row that accepts
    // it, because once returned it is no longer an icon in use. The refused attempts must leave it
    // with its own pool for that row to succeed.
    struct sCaso
    {
        CIconVisorMatrizObj* pIcon;
        uint32_t uTipo;
        bool bDevuelto;
    } casos[] = {
        {&ajeno, C::CONTENIDO_EJERCITO, false},             // no pool's node
        {pBatallon, C::CONTENIDO_FLOTA, false},             // another kind's pool
        {pBarco, C::CONTENIDO_BARCOS_EDIFICIO, false},      // a fleet's ship is not a moored ship
        {pBatallon, C::CONTENIDO_DESEMBARCO, false},        // kind 6 has no pool
        {pBatallon, C::CONTENIDO_BATALLONES_EDIFICIO, true}, // garrison and army share one pool
        {pBarco, C::CONTENIDO_FLOTA, true},
        {pAmarrado, C::CONTENIDO_BARCOS_EDIFICIO, true},
        {nullptr, C::CONTENIDO_EJERCITO, false},
    };
    for (const sCaso& caso : casos)
        EXPECT_EQ(pPanel->DevolverIcono(caso.pIcon, caso.uTipo), caso.bDevuelto) << caso.uTipo;
    // Each pool is back at 16 free. One icon had been taken from each of the first three; the
    // buildings pool was never used, so its count shows that nothing was put there by mistake.
    EXPECT_EQ(pPanel->IconsBatPool().GetNumFree(), 16u);
    EXPECT_EQ(pPanel->IconsBarPool().GetNumFree(), 16u);
    EXPECT_EQ(pPanel->IconsBarAcPool().GetNumFree(), 16u);
    EXPECT_EQ(pPanel->IconsEdiPool().GetNumFree(), 16u);
    EXPECT_EQ(pPanel->IconsBatPool().Alloc(), pBatallon) << "the icon given back is handed out again";
}
