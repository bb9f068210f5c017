// The unit and building production dialogs over a table of the campaign: a province with a barracks, a
// military port and a trade port, queues of several items, and a receiver that records every order.
#include "../ui/PointerFixture.h"
#include "UnidadesTablas.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEdificios.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEfectivos.h"
#include "core/containers/KeyedPoolList.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace dlg_produccion_derivados
{
// Stands in for the screen that owns the dialog: it is both the dialog's parent and its receiver.
// It copies each message in arrival order and never clears the list, so size checks in a test
// count everything sent since the test began.
class CReceptorOrdenes final : public CUIC
{
public:
    explicit CReceptorOrdenes(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Mensajes.push_back(msg); }
    std::vector<sUIMsg> m_Mensajes;
};

// Supplies the provinces that a dialog can step through. Types other than 0 leave the list as it
// was passed in.
class CMapaTierras final : public svcMapaGestion
{
public:
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const override
    {
        if (uTipo == 0)
            for (const uint32_t u : {kProvincia, kSoloCaballeria, 30u})
                provincias.Insert(u);
    }
};

// Turns an id held as a plain pointer into its code. The four characters are copied into a
// terminated five-character array, the same shape as the literals given to FourCC elsewhere. The
// argument must therefore have four readable characters, since no length is checked.
uint32_t Codigo(const char* p)
{
    const char codigo[5] = {p[0], p[1], p[2], p[3], '\0'};
    return FourCC(codigo);
}

// Writes one entry of the .CONTROLES list. The trailing space lets entries be joined by plain
// concatenation.
std::string Hijo(const char* pszTipo, const char* pszId, const std::string& params)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId + "' .PARAMS [ " + params + " ] ] ";
}

const std::string kFondo = ".FONDO [ .FILE \"pic.png\" .X 100 .Y 50 .SX 600 .SY 500 ]";
// The icon width of 20 and the horizontal gap of 4 matter beyond layout: the centring check of the
// enabled units computes its expected position from them. Change them together.
const std::string kRejilla = ".MATRIZ [ .FILAS 2 .COLUMNAS 4 ] .DRAW_PARAMS [ .X 10 .Y 10 .OBJ_WIDTH 20 "
                             ".OBJ_HEIGHT 20 .CELL_XSPACE 4 .CELL_YSPACE 2 ]";
const std::string kTexto = ".X 0 .Y 0 .SX 200 .SY 20";

// Writes the parameters of the tab group, one fixed-size check box per id in the order given. The
// ids are the codes that Pestanya and Habilitada later use to name a tab.
std::string Pestanyas(const std::vector<const char*>& ids)
{
    std::string texto = ".X 0 .Y 0 .CHECKBOXES [";
    for (const char* pszId : ids)
        texto +=
            std::string(" [ .ID '") + pszId +
            "' .PARAMS [ .TEXT \"x\" .COMPORTAMIENTO \"FIJO\" .FONDO [ .X 0 .Y 0 .SX 24 .SY 24 .SOLTADO [ "
            ".FILE \"pic.png\" ] .PULSADO [ .FILE \"pic.png\" ] ] ] ]";
    return texto + " ]";
}

// Builds either dialog under the recording receiver, feeds it from a table that the test can alter
// while the dialog lives, and sends it the messages its child controls would send. A test usually
// changes m_pFuente, calls Abrir or a Rellenar method so that the dialog reads the table again,
// and then checks lists, texts or recorded orders.
class DlgProduccionDerivadosTest : public PointerFixture
{
protected:
    // The base fixture runs first because the texture sizes, the style table and the control tree
    // used below are set up through it.
    void SetUp() override
    {
        PointerFixture::SetUp();
        m_Textures.m_Sizes["icons.png"] = {64, 64};
        std::string estilos;
        // Five base names times eight suffixes give 40 bitmap styles. A base missing from this
        // list, such as SIN_ESTILO in a later test, has no pictures of its own, which is how the
        // fallback to the default pictures gets exercised.
        for (const char* pszBase :
             {"ICONO", "DEFAULT_TROPA", "DEFAULT_BARCO", "DEFAULT_CONSTRUCCION", "EDIF"})
            for (const char* pszSufijo :
                 {"_BTN_NORMAL", "_BTN_SELECCIONADO", "_BTN_PULSADO", "_BTN_SMALL_NORMAL",
                  "_BTN_SMALL_SELECCIONADO", "_BTN_SMALL_PULSADO", "_BTN_NORMAL_SMALL", "_GRAFICO_BARRA"})
                estilos += std::string("[ .KEY \"") + pszBase + pszSufijo +
                           "\" .PARAMS [ .FILE \"icons.png\" .SX 20 .SY 16 .V 4 ] ] ";
        // A fatal failure here ends SetUp and makes the test framework skip the test body, so no
        // test runs with a null receiver.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));
        m_pReceptor = new CReceptorOrdenes(nullptr);
        // The map is registered on the receiver because the dialogs are created as its children.
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
    }
    // Joins background, colours, the caller's extra blocks and the controls into the text for
    // Start. The control list is the union of what the two dialogs are tested with, so only the
    // tabs and the extra blocks differ between them.
    std::string Controles(const std::vector<const char*>& pestanyas, const std::string& extra) const
    {
        std::string hijos =
            Hijo("UIC_VISORMATRIZCTRLS", "VPRO", kRejilla) + Hijo("UIC_VISORMATRIZCTRLS", "VCPR", kRejilla) +
            Hijo("UIC_VISORMATRIZCTRLS", "VMEE", kRejilla) + Hijo("UIC_DIALOGO", "EXIT", kFondo) +
            Hijo("UIC_DIALOGO", "NEXT", kFondo) + Hijo("UIC_DIALOGO", "PREV", kFondo) +
            Hijo("UIC_GESTORCHECKBOX", "G_CB", Pestanyas(pestanyas)) +
            Hijo("UIC_ZONASENSIBLE", "ZSIE", ".RECT [ 300 300 340 330 ]") +
            Hijo("UIC_BARRAPROGRESODISCRETA", "BDXP",
                 ".X 0 .Y 0 .MAX_VALUE 5 .FRAME [ .FILE \"icons.png\" .SX 4 .SY 4 ]") +
            Hijo("UIC_BITMAP", "BMST", ".FILE \"icons.png\" .SX 8 .SY 8");
        // These share one rectangle, since the tests read their strings and not their positions.
        for (const char* pszId : {"WTNS", "WPIN", "WTCD", "WTCC", "WTCR", "WTCP", "WTIT", "WTIN", "WTTP",
                                  "WTTI", "WTTR", "WTDE", "WTCA", "WTPU", "WTRA", "WTDC"})
            hijos += Hijo("UIC_WRAPTEXT", pszId, kTexto);
        return kFondo + " .INFO_COLOR [ .DESC [ .R 1 ] .RIQUEZAS [ .G 2 ] .RIQUEZAS_NEC [ .B 3 ] ] " + extra +
               " .CONTROLES [ " + hijos + " ]";
    }
    // Creates a dialog of type T and returns it started, or null when Start refuses the
    // parameters. Code, receiver and data source are all set before Start. Calling it again
    // redirects m_pFuente to the new dialog's table.
    template <class T>
    T* Dialogo(std::vector<const char*> pestanyas, const std::string& extra, const char* pszId)
    {
        auto* pDlg = new T(m_pReceptor);
        pDlg->m_uFliID = Codigo(pszId);
        pDlg->SetReceiverControl(m_pReceptor);
        auto pFuente = std::make_unique<CFuenteTabla>();
        // The raw pointer has to be taken before the move, because the unique_ptr is empty
        // afterwards. The dialog receives ownership, so m_pFuente must not be deleted here.
        m_pFuente = pFuente.get();
        pDlg->SetFuente(std::move(pFuente));
        if (!pDlg->Start(ParseSbText(Controles(pestanyas, extra))))
            return nullptr;
        return pDlg;
    }
    // The default extra text carries the offsets 200 and 250 at which the production bar is
    // expected. A test passes its own text to leave a block out.
    CUIC_DlgProduccionEfectivos* Efectivos(const std::string& extra = ".ICON_POS [ .X 200 .Y 250 ] "
                                                                      ".BARRA_PORCENTAJE [ .PRIORITY 3 ]")
    {
        return Dialogo<CUIC_DlgProduccionEfectivos>({"INFA", "CABA", "ARTI", "MAND", "BARC"}, extra, "DPTR");
    }
    // The second anchor, 300 by 400, is the point on which the icons of the enabled units are
    // centred.
    CUIC_DlgProduccionEdificios* Edificios()
    {
        return Dialogo<CUIC_DlgProduccionEdificios>(
            {"ERA1", "ERA2", "ERA3"}, ".ICON_POS [ .X 200 .Y 250 ] .ICON_TROPA_POS [ .X 300 .Y 400 ]",
            "DPED");
    }
    // Forges a message as if a child control had sent it. The sender is an array of exactly five
    // characters so that a literal can go straight to FourCC; Param(1) holds an icon key or a tab
    // code, depending on the message.
    static sUIMsg Aviso(uint32_t uMsg, const char (&pszSender)[5], uint32_t uParam = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC(pszSender);
        msg.Param(1) = uParam;
        return msg;
    }
    // Gives an empty string for a missing control, for one that is not a wrap text and for one
    // without text, so a check against "" cannot tell these apart. A blanked rating is a single
    // space and does compare differently.
    static std::string Texto(CUIC_DlgProduccion* pDlg, const char* pszId)
    {
        auto* pTexto = dynamic_cast<CUIC_WrapText*>(pDlg->GetControl(Codigo(pszId)));
        return pTexto != nullptr && pTexto->GetRawText() ? pTexto->GetRawText().Text() : "";
    }
    // Reduces a list to its object ids, keeping order and duplicates, so that a whole list can be
    // compared in one check.
    static std::vector<uint32_t> Objetos(const std::vector<CUIC_DlgProduccion::sInfoIcon>& lista)
    {
        std::vector<uint32_t> out;
        for (const auto& info : lista)
            out.push_back(info.uIDObjIcon);
        return out;
    }
    /// A press and release on the icon: an order or a cancellation.
    static void Pulsar(CUIC_DlgProduccion* pDlg, const char (&pszVisor)[5], uint32_t uKey)
    {
        // Both messages must carry the same sender and key, because the dialog acts on a release
        // only when it matches the press before it.
        sUIMsg pulsa = Aviso(60, pszVisor, uKey);
        sUIMsg suelta = Aviso(61, pszVisor, uKey);
        pDlg->OnChildMessage(pulsa);
        pDlg->OnChildMessage(suelta);
    }
    // Sends the tab change directly, without going through the check box. It therefore also works
    // for a suspended tab, which the tab priority test uses to leave a choice that cannot be kept.
    static void Pestanya(CUIC_DlgProduccion* pDlg, const char (&pszPestanya)[5])
    {
        sUIMsg msg = Aviso(95, "G_CB", FourCC(pszPestanya));
        pDlg->OnChildMessage(msg);
    }
    // Means present and not suspended. A missing group or box also gives false, so a false result
    // alone does not prove that the tab exists.
    static bool Habilitada(CUIC_DlgProduccion* pDlg, const char* pszPestanya)
    {
        auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(pDlg->GetControl(FourCC("G_CB")));
        const CUIC* pCaja = pGrupo != nullptr ? pGrupo->GetBox(Codigo(pszPestanya)) : nullptr;
        return pCaja != nullptr && !pCaja->IsSuspended();
    }
    // Needs at least one recorded message. The reference is into a vector, so it must not be kept
    // across another message to the dialog.
    const sUIMsg& Ultimo() const { return m_pReceptor->m_Mensajes.back(); }

    CMapaTierras m_Mapa;
    CReceptorOrdenes* m_pReceptor = nullptr;
    // Borrowed from the dialog created last; null until Dialogo has run.
    CFuenteTabla* m_pFuente = nullptr;
};

TEST_F(DlgProduccionDerivadosTest, UnitsOpenOnTheProducerOfTheMapModeAndOfTheLastOpening)
{
    CUIC_DlgProduccionEfectivos* pDlg = Efectivos();
    ASSERT_NE(pDlg, nullptr);
    auto* pBarco = pDlg->GetControl(FourCC("BMST"));
    // The table starts in a map mode that allows both barracks and military port. A first opening
    // picks the barracks, whose order message is 79.
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetProductorActual(), produccion::PRODUCTOR_CUARTEL);
    EXPECT_EQ(pDlg->GetIDProductor(), kCuartel);
    EXPECT_EQ(pDlg->GetMsgProducir(), 79u);
    EXPECT_FALSE(pBarco->IsActive());
    EXPECT_EQ(Texto(pDlg, "WTTP"), "LTEXT_UI_GESTION_PMGEST_INFOCOLAPRODBAT");

    // The ships tab switches to the military port; its ships come unfiltered, in the port's order.
    Pestanya(pDlg, "BARC");
    EXPECT_EQ(pDlg->GetProductorActual(), produccion::PRODUCTOR_PUERTO_MILITAR);
    EXPECT_EQ(pDlg->GetEnlaceActual(), produccion::kBARC);
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{kNavio, kFragata}));
    EXPECT_TRUE(pBarco->IsActive());
    EXPECT_EQ(Texto(pDlg, "WTTI"), "LTEXT_UI_GESTION_PMGEST_INFOICONOPRODBAR");
    // Index 1 is the frigate. The order goes out as 80 instead of 79 and names the port as
    // producer, which shows that message and producer change together with the tab.
    Pulsar(pDlg, "VPRO", pDlg->GetInfoProducibles()[1].uKey);
    // Guards Ultimo, which may not be called on an empty list.
    ASSERT_FALSE(m_pReceptor->m_Mensajes.empty());
    EXPECT_EQ(Ultimo().uMsg, 80u);
    EXPECT_EQ(Ultimo().Param(2), kPuerto);
    EXPECT_EQ(Ultimo().Param(3), kFragata);

    // With both producers the dialog comes back on the military port after it closed there.
    pDlg->Cerrar();
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetProductorActual(), produccion::PRODUCTOR_PUERTO_MILITAR);
    // Choosing a troop tab goes back to the barracks, and that choice is remembered even though
    // the dialog is opened again without being closed.
    Pestanya(pDlg, "INFA");
    EXPECT_EQ(pDlg->GetProductorActual(), produccion::PRODUCTOR_CUARTEL);
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetProductorActual(), produccion::PRODUCTOR_CUARTEL);

    // Map mode 1 uses the trade port alone, whose ratings stay blank; the statistics mode has no producer.
    m_pFuente->m_iModo = 1;
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetIDProductor(), kComercial);
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{kMercante}));
    EXPECT_FALSE(Habilitada(pDlg, "INFA"));
    EXPECT_TRUE(Habilitada(pDlg, "BARC"));
    // Calling MostrarInfo directly shows the texts without a hover message. The name is filled
    // while the rating is a single space.
    pDlg->MostrarInfo(0, kMercante, 0);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "MERCANTE");
    EXPECT_EQ(Texto(pDlg, "WTDE"), " ");
    EXPECT_TRUE(pDlg->PuedeProducir(kProvincia, kJugador));
    // This province has no trade port, so in map mode 1 it cannot produce, although its barracks
    // can in the default mode.
    EXPECT_FALSE(pDlg->PuedeProducir(kSoloCaballeria, kJugador));
    m_pFuente->m_iModo = 2;
    pDlg->Abrir(kProvincia, kJugador);
    // A message of 0 goes with having no producer: there is no order to send.
    EXPECT_EQ(pDlg->GetMsgProducir(), 0u);
    EXPECT_TRUE(pDlg->GetInfoProducibles().empty());
    EXPECT_FALSE(pDlg->PuedeProducir(kProvincia, kJugador));
}

TEST_F(DlgProduccionDerivadosTest, TabsFollowWhatTheBarracksProducesInTheirOrderOfPriority)
{
    CUIC_DlgProduccionEfectivos* pDlg = Efectivos();
    ASSERT_NE(pDlg, nullptr);

    // Only cavalry and no port: only its tab, chosen; ships are never listed.
    pDlg->Abrir(kSoloCaballeria, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), produccion::kCABA);
    // Only the first element spells out its type. The list's element type is deduced from it, and
    // the braces that follow are converted to the same pair.
    for (const auto& [pszPestanya, bHabilitada] : {std::pair<const char*, bool>{"INFA", false},
                                                   {"CABA", true},
                                                   {"ARTI", false},
                                                   {"MAND", false},
                                                   {"BARC", false}})
        EXPECT_EQ(Habilitada(pDlg, pszPestanya), bHabilitada) << pszPestanya;
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{kCaballeria}));

    // Every kind: the cavalry tab stays while it can be used; otherwise infantry goes first, then
    // commanders before artillery.
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), produccion::kCABA);
    for (const char* pszPestanya : {"INFA", "CABA", "ARTI", "MAND", "BARC"})
        EXPECT_TRUE(Habilitada(pDlg, pszPestanya)) << pszPestanya;
    // One round of the priority check: what the barracks offers and the tab that must be chosen.
    struct SCaso
    {
        std::vector<uint32_t> producibles;
        uint32_t uElegida;
    };
    // Each round drops the winner of the one before, which exposes the next in rank: infantry,
    // then commanders, then artillery. Cavalry is offered in all three and never chosen, so it
    // ranks last. The lists start with it to show that list order does not decide.
    for (const SCaso& caso : {SCaso{{kCaballeria, kArtilleria, kMando, kInfanteria}, produccion::kINFA},
                              SCaso{{kCaballeria, kArtilleria, kMando}, produccion::kMAND},
                              SCaso{{kCaballeria, kArtilleria}, produccion::kARTI}})
    {
        // Replaces what the next opening of the cavalry province lists.
        m_pFuente->m_Producibles[200] = caso.producibles;
        pDlg->Abrir(kSoloCaballeria, kJugador);
        Pestanya(pDlg, "BARC"); // no port there: a tab no barracks' troop matches
        // The second opening is the one under test. With the ships tab current and unusable here,
        // the dialog has to choose afresh; otherwise a tab that was still usable from the round
        // before would simply stay.
        pDlg->Abrir(kSoloCaballeria, kJugador);
        EXPECT_EQ(pDlg->GetEnlaceActual(), caso.uElegida);
    }
    Pestanya(pDlg, "INFA");
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{kInfanteria}));
    Pestanya(pDlg, "ARTI");
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{kArtilleria}));

    // Reopened with the tab unchanged, the list goes in by type, each icon at the first place; a tab that
    // takes several kinds shows them from the highest type down.
    m_pFuente->m_Tropas[kCaballeria].tipo = 0x1; // now infantry as well
    m_pFuente->m_Tropas[kInfanteria].tipo = 0x4;
    Pestanya(pDlg, "INFA");
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), produccion::kINFA);
    auto* pVPRO = dynamic_cast<CUIC_VisorMatrizCtrls*>(pDlg->GetControl(FourCC("VPRO")));
    ASSERT_NE(pVPRO, nullptr);
    ASSERT_EQ(pDlg->GetInfoProducibles().size(), 2u);
    // Cells count from 1, so starting at 0 makes sure that a lookup which wrote nothing could not
    // pass the checks below.
    uint32_t uFila = 0;
    uint32_t uColumna = 0;
    ASSERT_TRUE(pVPRO->GetObjCell(pDlg->GetInfoProducibles()[1].uKey, &uFila, &uColumna));
    EXPECT_EQ(pDlg->GetInfoProducibles()[1].uIDObjIcon, kInfanteria) << "type 4 is listed after type 1";
    EXPECT_EQ(uFila, 1u);
    EXPECT_EQ(uColumna, 1u) << "and shown first";
}

TEST_F(DlgProduccionDerivadosTest, TheItemInProductionIsABarAndTheQueueCancelsByPosition)
{
    CUIC_DlgProduccionEfectivos* pDlg = Efectivos();
    ASSERT_NE(pDlg, nullptr);
    auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(pDlg->GetControl(FourCC("BDXP")));
    ASSERT_NE(pNivel, nullptr);
    // Set before opening because the level bar is filled when the queue is read. A training value
    // of 2 is expected to show as three steps.
    m_pFuente->m_uEntrenamiento = 2;
    pDlg->Abrir(kProvincia, kJugador);

    // Infantry in production: its bar at two thirds of the way, turns left, the level it will have.
    CUIC_BarraPorcentaje* pBarra = pDlg->GetBarraProduccion();
    ASSERT_NE(pBarra, nullptr);
    // Two thirds of 100 is 66.67, and the fraction is dropped.
    EXPECT_EQ(pBarra->GetValue(), 66u);
    EXPECT_EQ(pBarra->GetMaxValue(), 100u);
    // The bar is placed relative to the dialog, by the .ICON_POS offsets 200 and 250.
    EXPECT_EQ(pBarra->GetX(), pDlg->GetX() + 200);
    EXPECT_EQ(pBarra->GetY(), pDlg->GetY() + 250);
    EXPECT_EQ(pDlg->GetIdxEfectivoActual(), kInfanteria);
    EXPECT_EQ(Texto(pDlg, "WTTR"), "2");
    EXPECT_EQ(pNivel->GetCount(), 3u);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "INFANTERIA") << "its information is shown at once";
    // The rest of the queue, the entry naming no definition left out.
    EXPECT_EQ(Objetos(pDlg->GetInfoCola()), (std::vector<uint32_t>{kCaballeria, kInfanteria}));

    // The item in production is not a grid icon. It is cancelled by a release over the sensitive
    // zone, with no press needed first.
    sUIMsg suelta = Aviso(MSG_MOUSE_L_RELEASE, "ZSIE");
    pDlg->OnChildMessage(suelta);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    EXPECT_EQ(Ultimo().uMsg, 82u);
    EXPECT_EQ(Ultimo().uSender, FourCC("DPTR"));
    EXPECT_EQ(Ultimo().Param(1), kJugador);
    EXPECT_EQ(Ultimo().Param(2), kCuartel);
    EXPECT_EQ(Ultimo().Param(3), kInfanteria);
    // Position 0 stands for the item in production; the waiting items count from 1.
    EXPECT_EQ(Ultimo().Param(4), 0u);
    // This is infantry again, the same object as the one in production. The object id cannot
    // separate the two, so the position does: list index 1 plus one gives 2.
    Pulsar(pDlg, "VCPR", pDlg->GetInfoCola()[1].uKey);
    EXPECT_EQ(Ultimo().Param(3), kInfanteria);
    EXPECT_EQ(Ultimo().Param(4), 2u);

    // The controller carried a cancellation out: the queue is read again.
    m_pFuente->m_Colas[kCuartel] = {kCaballeria};
    pDlg->RellenarCola();
    EXPECT_EQ(pDlg->GetIdxEfectivoActual(), kCaballeria);
    EXPECT_TRUE(pDlg->GetInfoCola().empty());
    // An empty queue leaves no bar at all: the getter returns null, the turns text becomes a space
    // and the level drops to 0.
    m_pFuente->m_Colas[kCuartel].clear();
    pDlg->RellenarCola();
    EXPECT_EQ(pDlg->GetBarraProduccion(), nullptr);
    EXPECT_EQ(Texto(pDlg, "WTTR"), " ");
    EXPECT_EQ(pNivel->GetCount(), 0u);
    pDlg->OnChildMessage(suelta);
    EXPECT_EQ(m_pReceptor->m_Mensajes.size(), 2u) << "nothing in production, nothing to cancel";

    // A ship in production shows the naval school's level.
    m_pFuente->m_Colas[kPuerto] = {kFragata};
    Pestanya(pDlg, "BARC");
    EXPECT_EQ(pDlg->GetIdxEfectivoActual(), kFragata);
    EXPECT_EQ(pNivel->GetCount(), 2u);
    // The same release message now cancels with 83 and the port's id, because message and producer
    // are taken from the current tab.
    pDlg->OnChildMessage(suelta);
    EXPECT_EQ(Ultimo().uMsg, 83u);
    EXPECT_EQ(Ultimo().Param(2), kPuerto);
}

TEST_F(DlgProduccionDerivadosTest, TheItemUnderTheMouseShowsItsPricesTimeAndRatings)
{
    CUIC_DlgProduccionEfectivos* pDlg = Efectivos();
    ASSERT_NE(pDlg, nullptr);
    pDlg->Abrir(kProvincia, kJugador);
    Pestanya(pDlg, "ARTI");
    // The checked access throws if the artillery list is empty, so the test fails there and does
    // not read past the end.
    sUIMsg entra = Aviso(58, "VPRO", pDlg->GetInfoProducibles().at(0).uKey);
    pDlg->OnChildMessage(entra);
    // Pairs a text control with the string it must show, so that a mismatch is reported with the
    // control's id.
    struct SEsperado
    {
        const char* pszId;
        const char* pszTexto;
    };
    for (const SEsperado e : {SEsperado{"WTNS", "ARTILLERIA"},
                              {"WPIN", "ARTILLERIA_CORTA"},
                              {"WTCD", "40"},
                              {"WTCC", "5"},
                              {"WTCR", "4"},
                              {"WTCP", "400"},
                              {"WTIT", "4"},
                              {"WTDE", "4096"},
                              {"WTCA", "11"},
                              {"WTPU", "21"},
                              {"WTRA", "300"}})
        EXPECT_EQ(Texto(pDlg, e.pszId), e.pszTexto) << e.pszId;

    // Any commander bit blanks the ratings; an index without a definition blanks every text.
    Pestanya(pDlg, "MAND");
    // The name still appears for a commander; only the ratings are blanked.
    pDlg->MostrarInfo(0, kMando, 0);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "TENIENTE");
    EXPECT_EQ(Texto(pDlg, "WTDE"), " ");
    // Blank takes two forms here: name and prices become empty, while ratings become a single
    // space.
    pDlg->MostrarInfo(0, kNada, 0);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "");
    EXPECT_EQ(Texto(pDlg, "WTCD"), "");
    EXPECT_EQ(Texto(pDlg, "WTRA"), " ");

    // A warship's ratings are its definition's percentages.
    Pestanya(pDlg, "BARC");
    // Ships go through the same call, but the tab has to be changed first because the current
    // producer decides how the index is read.
    pDlg->MostrarInfo(0, kFragata, 0);
    EXPECT_EQ(Texto(pDlg, "WTDE"), "40");
    EXPECT_EQ(Texto(pDlg, "WTRA"), "70");
    EXPECT_EQ(Texto(pDlg, "WTCC"), "12");
}

TEST_F(DlgProduccionDerivadosTest, TheUnitDialogNeedsItsBarBlock)
{
    // The text given replaces the default and so leaves out .BARRA_PORCENTAJE. Start refuses it,
    // and Dialogo reports that as null.
    EXPECT_EQ(Efectivos(".ICON_POS [ .X 1 ]"), nullptr);
}

TEST_F(DlgProduccionDerivadosTest, BuildingTabsFollowTheTechnologyLevelAndListTheirEraOnly)
{
    CUIC_DlgProduccionEdificios* pDlg = Edificios();
    ASSERT_NE(pDlg, nullptr);
    // Building 52 is left without a definition on purpose, although the list of possible ones
    // below names it.
    for (const uint32_t u : {50u, 51u, 60u, 61u, 70u})
        m_pFuente->m_DefsEdificio[u] = Def(("EDIF_" + std::to_string(u)).c_str(), 0, "EDIF");
    // The eras are interleaved, so a tab has to filter the whole list and cannot take a run of
    // neighbours.
    m_pFuente->m_Posibles = {60, 50, 70, 51, 61, 52};

    // The table begins at technology level 0, which enables the first tab alone. Level n enables n
    // + 1 tabs.
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), FourCC("ERA1"));
    EXPECT_TRUE(Habilitada(pDlg, "ERA1"));
    EXPECT_FALSE(Habilitada(pDlg, "ERA2"));
    EXPECT_FALSE(Habilitada(pDlg, "ERA3"));
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{50, 51})) << "52 names no building";
    EXPECT_EQ(Texto(pDlg, "WTTP"), "LTEXT_UI_GESTION_PMGEST_INFOCOLAPRODEDI");

    m_pFuente->m_iNivel = 1;
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), FourCC("ERA1")) << "the current tab stays while enabled";
    EXPECT_TRUE(Habilitada(pDlg, "ERA2"));
    EXPECT_FALSE(Habilitada(pDlg, "ERA3"));
    Pestanya(pDlg, "ERA2");
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{60, 61}));

    m_pFuente->m_iNivel = 2;
    // Reaching the third level does not move the dialog: the second tab is still enabled and
    // therefore kept.
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), FourCC("ERA2"));
    // Moves to the highest tab so that lowering the level by one makes the current tab unusable.
    // The next opening then falls back to the second era, not the first.
    Pestanya(pDlg, "ERA3");
    m_pFuente->m_iNivel = 1;
    pDlg->Abrir(kProvincia, kJugador);
    EXPECT_EQ(pDlg->GetEnlaceActual(), FourCC("ERA2")) << "a tab no longer reached gives way to the highest";
}

TEST_F(DlgProduccionDerivadosTest, BuildingsInProgressCancelFromTheBarAndTheGridChangesIncrementally)
{
    CUIC_DlgProduccionEdificios* pDlg = Edificios();
    ASSERT_NE(pDlg, nullptr);
    // Building 54 names a picture base that the style table lacks, yet it must still appear in the
    // queue.
    for (const uint32_t u : {50u, 51u, 53u, 54u})
        m_pFuente->m_DefsEdificio[u] =
            Def(("EDIF_" + std::to_string(u)).c_str(), 0, u == 54 ? "SIN_ESTILO" : "EDIF");
    m_pFuente->m_Posibles = {50, 51};
    // A vetoed building stays in the list, where it can be seen but not ordered.
    m_pFuente->m_Vetados = {51};
    // The first entry, 53, is under construction and goes to the bar; 54 and 50 wait in the grid.
    m_pFuente->m_ColasConstruccion[kProvincia] = {53, 54, 50};

    pDlg->Abrir(kProvincia, kJugador);
    ASSERT_NE(pDlg->GetBarraConstruccion(), nullptr);
    EXPECT_EQ(pDlg->GetBarraConstruccion()->GetValue(), 25u);
    EXPECT_EQ(pDlg->GetIdxEdificioActual(), 53u);
    EXPECT_EQ(Texto(pDlg, "WTTR"), "3");
    EXPECT_EQ(Objetos(pDlg->GetInfoCola()), (std::vector<uint32_t>{54, 50}))
        << "a building without its own pictures takes the default ones";

    sUIMsg suelta = Aviso(MSG_MOUSE_L_RELEASE, "ZSIE");
    pDlg->OnChildMessage(suelta);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    EXPECT_EQ(Ultimo().uMsg, 84u);
    // For buildings the second parameter is the province itself, where the unit dialog sends the
    // id of its barracks or port.
    EXPECT_EQ(Ultimo().Param(2), kProvincia);
    EXPECT_EQ(Ultimo().Param(3), 53u);
    EXPECT_EQ(Ultimo().Param(4), 0u);

    // 51 is not selectable: no order, and it shows nothing.
    Pulsar(pDlg, "VPRO", pDlg->GetInfoProducibles()[1].uKey);
    // The count is still the one cancellation from before, so the press on the vetoed building
    // sent nothing.
    EXPECT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    Pulsar(pDlg, "VPRO", pDlg->GetInfoProducibles()[0].uKey);
    EXPECT_EQ(Ultimo().uMsg, 81u);
    EXPECT_EQ(Ultimo().Param(3), 50u);

    // After the order: 50 stays where it was, 51 goes, 53 comes.
    const CIconVisorMatrizObj* pCincuenta = pDlg->GetInfoProducibles()[0].pIcon;
    m_pFuente->m_Posibles = {53, 50};
    pDlg->RellenarProducibles();
    // The source now gives 53 before 50, but the surviving icon keeps its place and the newcomer
    // is added after it.
    EXPECT_EQ(Objetos(pDlg->GetInfoProducibles()), (std::vector<uint32_t>{50, 53}));
    EXPECT_EQ(pDlg->GetInfoProducibles()[0].pIcon, pCincuenta);
    m_pFuente->m_ColasConstruccion[kProvincia] = {54};
    pDlg->RellenarCola();
    // The only queued building becomes the current one, so the waiting grid empties.
    EXPECT_EQ(pDlg->GetIdxEdificioActual(), 54u);
    EXPECT_TRUE(pDlg->GetInfoCola().empty());
}

TEST_F(DlgProduccionDerivadosTest, ABuildingShowsItsTextsAndTheUnitsItEnablesCentredOnTheAnchor)
{
    CUIC_DlgProduccionEdificios* pDlg = Edificios();
    ASSERT_NE(pDlg, nullptr);
    m_pFuente->m_DefsEdificio[51] = Def("EDIF_51", 0, "EDIF");
    m_pFuente->m_Posibles = {51};
    pDlg->Abrir(kProvincia, kJugador);
    sUIMsg entra = Aviso(58, "VPRO", pDlg->GetInfoProducibles().at(0).uKey);
    pDlg->OnChildMessage(entra);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "EDIF_51");
    EXPECT_EQ(Texto(pDlg, "WPIN"), "EDIF_51_DESC");
    EXPECT_EQ(Texto(pDlg, "WTDC"), "EDIF_51_CORTA");
    EXPECT_EQ(Texto(pDlg, "WTCD"), "510");
    EXPECT_EQ(Texto(pDlg, "WTCR"), "51");
    EXPECT_EQ(Texto(pDlg, "WTIT"), "52");
    // A building has no food price, so that text stays empty.
    EXPECT_EQ(Texto(pDlg, "WTCC"), "");

    // Three battalion kinds (one with the default picture) and a ship: four icons centred on the anchor.
    const auto& iconos = pDlg->GetIconosEfectivos();
    ASSERT_EQ(iconos.size(), 4u);
    EXPECT_EQ(iconos[3].uIDObjIcon, kFragata);
    EXPECT_EQ(iconos[3].pIcon->GetToolTip()->Text(), std::string("LTEXT_ICONO"));
    EXPECT_EQ(iconos[0].pIcon->GetToolTip()->Text(), std::string("INFANTERIA"));
    auto* pVMEE = dynamic_cast<CUIC_VisorMatrizCtrls*>(pDlg->GetControl(FourCC("VMEE")));
    ASSERT_NE(pVMEE, nullptr);
    EXPECT_EQ(pVMEE->GetCount(), 4u);
    // Four icons of 20 plus a gap of 4 take 96 pixels; half of that is 48, so the grid starts at
    // 300 - 48 = 252 from the dialog's left edge. The last icon's gap is counted too.
    EXPECT_EQ(pVMEE->GetX(), pDlg->GetX() + 300 - 4 * (20 + 4) / 2);
    EXPECT_EQ(pVMEE->GetY(), pDlg->GetY() + 400);

    // Clearing has to empty both the list and the grid, since the icons are held in the two of
    // them.
    pDlg->LimpiarInfo();
    EXPECT_TRUE(pDlg->GetIconosEfectivos().empty());
    EXPECT_EQ(pVMEE->GetCount(), 0u);
}

TEST_F(DlgProduccionDerivadosTest, ABuildingProvinceCountsWhileSomethingCanBeOrderedOrIsBeingBuilt)
{
    CUIC_DlgProduccionEdificios* pDlg = Edificios();
    ASSERT_NE(pDlg, nullptr);
    m_pFuente->m_DefsEdificio[50] = Def("EDIF_50", 0, "EDIF");
    m_pFuente->m_Posibles = {50};
    // Nothing has been opened: the question is answered from the table alone, for the province and
    // player passed in.
    EXPECT_TRUE(pDlg->PuedeProducir(kProvincia, kJugador));
    m_pFuente->m_Vetados = {50};
    EXPECT_FALSE(pDlg->PuedeProducir(kProvincia, kJugador));
    // The only building is still vetoed, so the queue alone makes the province count.
    m_pFuente->m_ColasConstruccion[kProvincia] = {50};
    EXPECT_TRUE(pDlg->PuedeProducir(kProvincia, kJugador)) << "a construction under way";
    // Building 30's queue is filled so that the refusal cannot be due to an empty one. The test
    // map lists this province too, so being listed is not enough either.
    m_pFuente->m_ColasConstruccion[30] = {50};
    EXPECT_FALSE(pDlg->PuedeProducir(30, kJugador)) << "a sea province";
}

} // namespace dlg_produccion_derivados
