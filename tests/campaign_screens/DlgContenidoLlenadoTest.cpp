// The contents panel filled from the campaign: an army's battalions in listing order over its commander's
// slot frames, a repeated show, textures and their defaults, a port's ships, a vanished army on refresh, and
// the drag and right-click messages of a fleet's ship.
#include "../ui/PointerFixture.h"
#include "EfectivosFakes.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/cells/EfectivoIconVisorMatrizObj.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "core/containers/KeyedPoolList.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// An army or fleet whose units, commander, owner and name are given.
class CGrupoLleno final : public CEjercito
{
public:
    // Hands the units over in the order the test gave them, so a different order in the panel is
    // the panel's own sorting.
    void GetEfectivos(CKeyedPoolList& efectivos) const override
    {
        for (uint32_t uID : m_Efectivos)
            efectivos.Insert(uID);
    }
    uint32_t GetIDMando() const override { return m_uMando; }
    // The same player number that the tests pass to the Show calls.
    uint32_t GetIDJugador() const override { return 3; }
    StrHandle GetNombreCompleto() const override { return m_hNombre; }
    void Seleccionar() override {}
    void Deseleccionar() override {}
    // Records the request and leaves m_hNombre alone, so a test can count the renames and see the
    // exact text sent.
    void SetNombre(const StrHandle& hNombre) override { m_Nombres.push_back(hNombre.Text()); }
    std::vector<std::string> m_Nombres;
    std::vector<uint32_t> m_Efectivos;
    uint32_t m_uMando = 0;
    StrHandle m_hNombre;
};

// Military service whose groups and garrisons are plain maps that the test fills. Erasing an entry
// makes the group vanish, as if it had been destroyed while the panel was showing it.
class CMilitarLleno final : public CMilitarSobreEstado
{
public:
    explicit CMilitarLleno(CEstadoJuego& estado) : CMilitarSobreEstado(estado) {}
    using svcGestorMilitar::GetAgrupacion;
    using svcGestorMilitar::GetEjercito;
    // The cast to a const pointer selects the const lookup below; without it this overload would
    // call itself without end. The groups are stored as non-const map values, so they may be
    // handed out as modifiable.
    CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID)
    {
        return const_cast<CAgrupacionMilitar*>(
            static_cast<const CMilitarLleno*>(this)->GetAgrupacion(uTipo, uID));
    }
    // Type 0 looks among the armies and every other type among the fleets. The pointer leads into
    // the map and lasts until that entry is erased; adding other groups does not move it.
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        const auto& grupos = uTipo == 0 ? m_Ejercitos : m_Flotas;
        const auto it = grupos.find(uID);
        return it != grupos.end() ? &it->second : nullptr;
    }
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? &it->second : nullptr;
    }
    // The unit type is ignored: a building has one list, which holds ships in the port test and
    // battalions in the barracks test. A building without an entry adds nothing.
    void GetEfectivosAlojados(uint32_t uIDEdificio, uint32_t /*uTipo*/, CIdSet& efectivos) const override
    {
        if (const auto it = m_Alojados.find(uIDEdificio); it != m_Alojados.end())
            for (uint32_t uID : it->second)
                efectivos.Insert(uID);
    }
    std::map<uint32_t, CGrupoLleno> m_Ejercitos;
    std::map<uint32_t, CGrupoLleno> m_Flotas;
    std::map<uint32_t, std::vector<uint32_t>> m_Alojados;
};

// A building with a fixed name and a definition index the test can set. The barracks test points
// the index at another definition to make the same building follow the barracks rules.
class CPuertoLleno final : public CEdificio
{
public:
    StrHandle GetNombreDef() const override { return StrHandle("Port of Brest"); }
    uint32_t GetIdxIDDef() const override { return m_uIdx; }
    uint32_t m_uIdx = 0;
};

class CMapaLleno final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetEdificio;
    // Building 70 is the only one on this map; any other id gives null, which the port test uses
    // for a building that is gone.
    const CEdificio* GetEdificio(uint32_t uID) const override { return uID == 70 ? &m_Puerto : nullptr; }
    CPuertoLleno m_Puerto;
};

// Text for one viewer of four rows by five columns. From x 10 it spans 5 * 40 + 4 * 4 = 216,
// ending at 226, and from y 100 it spans 4 * 40 + 3 * 4 = 172, ending at 272, so it fits the 300
// by 300 panel. The closing space lets several be joined into one control list.
std::string Visor(const char* pszId, int iY)
{
    return std::string("[ .TIPO \"UIC_VISORMATRIZCTRLS\" .ID '") + pszId +
           "' .PARAMS [ .MATRIZ [ .FILAS 4 .COLUMNAS 5 ] .DRAW_PARAMS [ .X 10 .Y " + std::to_string(iY) +
           " .OBJ_WIDTH 40 .OBJ_HEIGHT 40 .CELL_XSPACE 4 .CELL_YSPACE 4 ] ] ] ";
}

// A test first writes units into m_Estado and groups or garrisons into m_Militar, then builds the
// panel and calls one of its Show methods. What the panel sends out is collected in m_pReceptor.
class DlgContenidoLlenadoTest : public PointerFixture
{
protected:
    // The creators are registered first because Panel makes its window through the object factory.
    // Styles and services are in place before any panel starts.
    void SetUp() override
    {
        PointerFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pSample = std::make_unique<CSampleCampaign>();
        m_Textures.m_Sizes["def.png"] = {64, 64};
        m_Textures.m_Sizes["inf.png"] = {64, 64};
        const svcDefTropas& tropas = m_pSample->m_Defs.GetDefTropas();
        m_uInfanteria = m_pSample->Tropa("INFANTERIA", "FRANCIA");
        m_uMariscal = m_pSample->Tropa("MARISCAL", "FRANCIA");
        const svcDefBarcos& barcos = m_pSample->m_Defs.GetDefBarcos();
        std::string estilos;
        const auto estilo = [&estilos](const std::string& clave, const char* pszFichero)
        { estilos += "[ .KEY \"" + clave + "\" .PARAMS [ .FILE \"" + pszFichero + "\" .SX 32 .SY 32 ] ] "; };
        // Two defaults, three button states and two sizes make twelve styles, with keys such as
        // DEFAULT_TROPA_BTN_PULSADO_SMALL. The size suffix comes last.
        for (const char* psz : {"DEFAULT_TROPA", "DEFAULT_BARCO"})
            for (const char* pszEstado : {"_BTN_NORMAL", "_BTN_SELECCIONADO", "_BTN_PULSADO"})
                for (const char* pszTam : {"", "_SMALL"})
                    estilo(std::string(psz) + pszEstado + pszTam, "def.png");
        for (const char* psz :
             {"DEFAULT_BARCO_BTN_VACIO", "DEFAULT_BARCO_BTN_VACIO_SMALL", "DEFAULT_HUECO_IMG_NORMAL"})
            estilo(psz, "def.png");
        // The key starts with the texture name from the infantry's own definition. That gives the
        // line battalions a picture that can be told apart from the default by its file name.
        const std::string hInfanteria = tropas.GetTexturaBoton(m_uInfanteria).Text();
        estilo(hInfanteria + "_BTN_NORMAL", "inf.png");
        estilo(hInfanteria + "_BTN_SELECCIONADO", "inf.png");
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));
        // The text is a placeholder: the army test expects a number in its place, which shows that
        // the cell wrote its own text over the style's.
        ASSERT_TRUE(LoadStyleTable(
            ParseSbText("[ .KEY \"TEXT_BATALLON_NUMUNIDADES_BTN_NORMAL\" .PARAMS [ .TEXT \"x\" ] ]"),
            UI_STYLE_TEXT));

        m_pReceptor = new CReceptorMensajes(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pReceptor, &m_Militar);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        // The registry takes non-const services while the sample hands out const ones, hence the
        // casts. The tables still belong to m_pSample.
        m_pTree->AddServiceTo<svcDefTropas>(m_pReceptor, const_cast<svcDefTropas*>(&tropas));
        m_pTree->AddServiceTo<svcDefBarcos>(m_pReceptor, const_cast<svcDefBarcos*>(&barcos));
    }
    void TearDown() override
    {
        // The base is torn down while the sample is still alive, because the services registered
        // on its tree point into the sample's definition tables. The styles are loaded through
        // free functions and not held by the fixture, so they are cleared here to keep them out of
        // the next test.
        PointerFixture::TearDown();
        m_pSample.reset();
        ClearUIStyles();
    }
    void Batallon(uint32_t uID, uint32_t uIdxDef, uint32_t uTipo)
    {
        EscribirBatallon(m_Estado, uID, uIdxDef, uTipo)->hNombre =
            StrHandle(("Bat" + std::to_string(uID)).c_str());
    }
    // Stores the ship under its id and repeats the id inside the record. The returned pointer lets
    // the test add what it needs, such as the fleet, the name or the armies on board.
    TBarco* Barco(uint32_t uID, uint32_t uIdxDef)
    {
        TBarco* p = m_Estado.GetListaBarcos().Insert(uID);
        p->uIDBarco = uID;
        p->uIdxIDDef = uIdxDef;
        return p;
    }
    // Builds and starts a panel with three viewers and a name box. Null means that the factory or
    // the start failed, so every test checks the result before using it.
    CUIC_DlgContenidoPoliticoMilitar* Panel()
    {
        auto* pPanel = dynamic_cast<CUIC_DlgContenidoPoliticoMilitar*>(
            CObjectFactory::Create(CUIC_DlgContenidoPoliticoMilitar::kFactoryKey, m_pReceptor));
        if (pPanel == nullptr)
            return nullptr;
        // The panel signs its messages with this id; the drag test looks for it as the sender.
        pPanel->m_uFliID = FourCC("DCPM");
        pPanel->SetReceiverControl(m_pReceptor);
        // The three viewers lie on the same spot and differ only in their id, by which the panel
        // and the tests address them.
        const std::string hijos =
            Visor("VMEF", 100) + Visor("VMEH", 100) + Visor("VMBA", 100) +
            "[ .TIPO \"UIC_EDITBOX\" .ID 'EBNI' .PARAMS [ .X 10 .Y 10 .SX 100 .SY 20 .SIMPLE TRUE ] ] ";
        if (!pPanel->Start(
                ParseSbText(".FONDO [ .FILE \"def.png\" .SX 300 .SY 300 ] .CONTROLES [ " + hijos + " ]")))
            return nullptr;
        return pPanel;
    }
    static const CUIC_Bitmap* Normal(const CIconVisorMatrizObj* p)
    {
        return p != nullptr ? p->GetImage(CIconVisorMatrizObj::STATE_NORMAL) : nullptr;
    }

    std::unique_ptr<CSampleCampaign> m_pSample;
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
    CMilitarLleno m_Militar{m_Estado};
    CMapaLleno m_Mapa;
    CReceptorMensajes* m_pReceptor = nullptr;
    uint32_t m_uInfanteria = 0;
    uint32_t m_uMariscal = 0;
};

TEST_F(DlgContenidoLlenadoTest, AnArmyListsItsBattalionsByTypeOverItsCommandersSlotFrames)
{
    // 10 a commander, 11 a gun, 12 and 14 line infantry, 13 militia, 15 a type of two bits.
    Batallon(10, m_uMariscal, 0x40000);
    Batallon(11, m_uInfanteria, 0x2000);
    Batallon(12, m_uInfanteria, 0x1);
    // No definition has this index, so the battalion must still be listed, with the default
    // picture.
    Batallon(13, 9999, 0x10);
    Batallon(14, m_uInfanteria, 0x1);
    Batallon(15, m_uInfanteria, 0x3);
    CGrupoLleno& ejercito = m_Militar.m_Ejercitos[40];
    ejercito.m_Efectivos = {10, 11, 12, 13, 14, 15};
    ejercito.m_uMando = 10;
    ejercito.m_hNombre = StrHandle("Armee du Nord");
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);

    ASSERT_TRUE(pPanel->ShowEjercito(40, 3));
    std::vector<uint32_t> orden;
    for (const auto& info : pPanel->Info())
        orden.push_back(info.uIDIcon);
    // The commander, 10, is left out. The order is not that of the type numbers: militia (0x10)
    // comes before line infantry (0x1), then the gun (0x2000), and the type with two bits (0x3)
    // goes last. Units 12 and 14 share a type and keep the order in which they were given.
    EXPECT_EQ(orden, (std::vector<uint32_t>{13, 12, 14, 11, 15}));
    // The number of frames comes from the commander's definition, not from the five battalions
    // listed.
    EXPECT_EQ(pPanel->GetHuecos().size(), m_pSample->m_Defs.GetDefTropas().GetMaxTropas(m_uMariscal));
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Armee du Nord");
    EXPECT_EQ(pPanel->GetContextInfo().tipoContenido, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EJERCITO);
    // The militia's definition is unknown and falls back; the line battalions have their own pictures.
    EXPECT_STREQ(Normal(pPanel->Info()[0].pIcon)->GetParams().hFileName.Text(), "def.png");
    EXPECT_STREQ(Normal(pPanel->Info()[1].pIcon)->GetParams().hFileName.Text(), "inf.png");
    const auto* pLinea = dynamic_cast<const CBatallonIconVisorMatrizObj*>(pPanel->Info()[1].pIcon);
    ASSERT_NE(pLinea, nullptr);
    EXPECT_STREQ(pLinea->GetText(0)->GetTextInfo().hText.Text(), "112");

    // The icon's address serves as proof: a rebuild would be free to put another icon in the first
    // place.
    const CIconVisorMatrizObj* pPrimero = pPanel->Info()[0].pIcon;
    EXPECT_TRUE(pPanel->ShowEjercito(40, 3));
    EXPECT_EQ(pPanel->Info()[0].pIcon, pPrimero) << "the same content is not rebuilt";

    const auto* pVisor = dynamic_cast<const CUIC_VisorMatrizCtrls*>(pPanel->GetControl(FourCC("VMEF")));
    EXPECT_EQ(pVisor->GetCount(), 5u);
    // The army disappears behind the panel's back, and the refresh has to notice. From here on the
    // reference ejercito is dangling and must not be used.
    m_Militar.m_Ejercitos.erase(40);
    pPanel->Refresh(false);
    EXPECT_EQ(pPanel->GetContextInfo().tipoContenido, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_NINGUNO);
    EXPECT_TRUE(pPanel->Info().empty());
    EXPECT_TRUE(pPanel->GetHuecos().empty());
    EXPECT_EQ(pVisor->GetCount(), 0u);
    EXPECT_EQ(pPanel->IconsBatPool().GetNumFree(), 16u) << "every icon went back to its pool";
}

TEST_F(DlgContenidoLlenadoTest, APortListsItsShipsByTypeAndAVanishedPortClears)
{
    Barco(500, 0)->hNombre = StrHandle("Ship500");
    Barco(501, 0);
    // The types run against the order of the ids, so the sorting shows: 501 with type 0 comes
    // before 500 with type 2.
    m_Estado.GetBarco(500)->tipo = 2;
    m_Estado.GetBarco(501)->tipo = 0;
    m_Militar.m_Alojados[70] = {500, 501};
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->ShowBarcosPuerto(70, 3));
    ASSERT_EQ(pPanel->Info().size(), 2u);
    EXPECT_EQ(pPanel->Info()[0].uIDIcon, 501u);
    EXPECT_EQ(pPanel->Info()[1].uIDIcon, 500u);
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Port of Brest");
    EXPECT_TRUE(pPanel->GetHuecos().empty()) << "a port has no slot frames";
    // The failed call also clears the port shown before it, as the next two checks confirm: no
    // content, and all the ship icons back in their pool.
    EXPECT_FALSE(pPanel->ShowBarcosPuerto(71, 3)) << "a building the map does not know";
    EXPECT_EQ(pPanel->GetContextInfo().tipoContenido, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_NINGUNO);
    EXPECT_EQ(pPanel->IconsBarAcPool().GetNumFree(), 16u);
}

TEST_F(DlgContenidoLlenadoTest, ABarracksGarrisonShowsAsManySlotFramesAsTheRulesGiveIt)
{
    CEvaluadorReglas::SServicios servicios;
    servicios.pIdxDefsConverter = &m_pSample->m_Defs.GetIdxDefsConverter();
    CEvaluadorReglas reglas(servicios);
    ASSERT_TRUE(
        reglas.LoadReglasConstrucciones(StrHandle("Game/GameModes/Gestion/Reglas/DefReglasEdificios.sb")));
    m_pTree->AddServiceTo<CEvaluadorReglas>(m_pReceptor, &reglas);
    // Turns building 70 into a basic barracks, so that the loaded rules have an entry for it. This
    // has to happen before the garrison is shown.
    m_Mapa.m_Puerto.m_uIdx =
        m_pSample->m_Defs.GetDefConstrucciones().GetIdxFromID(StrHandle("CUARTEL_BASICO"));
    Batallon(10, m_uInfanteria, 0x1);
    Batallon(11, m_uInfanteria, 0x1);
    m_Militar.m_Alojados[70] = {10, 11};
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->ShowGuarnicionEdificio(70, 3));
    EXPECT_EQ(pPanel->Info().size(), 2u);
    // Two battalions are lodged but four frames appear: the frames show the room the rules grant,
    // not how much of it is taken.
    EXPECT_EQ(pPanel->GetHuecos().size(), 4u) << "the basic barracks' space";
}

TEST_F(DlgContenidoLlenadoTest, DraggingAShipReportsTheFleetAndASecondDragWaits)
{
    // No sample ship carries one or two armies by its definition, so the ship shows no carried-army layers.
    TBarco* pBarco = Barco(500, m_pSample->Barco("FRAGATA", "FRANCIA"));
    pBarco->uIDFlota = 60;
    // The ship does carry army 40, so the missing picture checked below is due to the definition's
    // capacity and not to an empty hold.
    pBarco->setEjercitos = {40};
    Barco(501, m_pSample->Barco("FRAGATA", "FRANCIA"))->uIDFlota = 60;
    m_Militar.m_Flotas[60].m_Efectivos = {500, 501};
    m_Militar.m_Flotas[60].m_hNombre = StrHandle("Flotte");
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->ShowFlota(60, 3));
    ASSERT_EQ(pPanel->Info().size(), 2u);
    const auto* pCelda = dynamic_cast<const CBarcoIconVisorMatrizObj*>(pPanel->Info()[0].pIcon);
    ASSERT_NE(pCelda, nullptr);
    EXPECT_EQ(pCelda->GetSecondary(1), nullptr);

    // Plays the ships' viewer: parameter 1 carries the key of the cell, 4 and 5 the pointer
    // position. The point 5000, 5000 lies far outside every viewer, so no cell is found under it.
    const auto enviar = [pPanel](uint32_t uMsg, uint32_t uKey)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("VMBA");
        msg.Param(1) = uKey;
        msg.Param(4) = 5000;
        msg.Param(5) = 5000;
        pPanel->OnChildMessage(msg);
    };
    // Beginning on 501 sends 75. Beginning on 500 is ignored because a drag is already running.
    // Ending on 501 sends 76, the unknown key 9999 sends nothing, and the right click on 500 sends
    // 77.
    enviar(MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, pPanel->Info()[1].uKey);
    enviar(MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, pPanel->Info()[0].uKey);
    enviar(MSG_GAME_VISOR_MATRIZ_ENDLDRAG, pPanel->Info()[1].uKey);
    enviar(MSG_GAME_VISOR_MATRIZ_ENDLDRAG, 9999);
    enviar(MSG_GAME_VISOR_MATRIZ_RRELEASE, pPanel->Info()[0].uKey);

    // Message number and ship, in the order sent.
    const uint32_t aEsperados[][2] = {{75, 501}, {76, 501}, {77, 500}};
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 3u) << "a second begin and an unknown key send nothing";
    for (size_t i = 0; i < 3; ++i)
    {
        const sUIMsg& enviado = m_pReceptor->m_Mensajes[i];
        EXPECT_EQ(enviado.uMsg, aEsperados[i][0]);
        EXPECT_EQ(enviado.uSender, FourCC("DCPM"));
        // Kind 5 is a ship of a fleet: the fleet travels in parameter 2 and the ship in parameter
        // 3. The landing in the next test uses kind 6 and puts the fleet in parameter 7.
        EXPECT_EQ(enviado.Param(1), 5u);
        EXPECT_EQ(enviado.Param(2), 60u);
        EXPECT_EQ(enviado.Param(3), aEsperados[i][1]);
        EXPECT_EQ(enviado.Param(4), 0u);
        EXPECT_EQ(enviado.Param(8), 0u) << "nothing under a point outside the viewer";
        EXPECT_EQ(enviado.Param(10), 5000u);
    }
}
TEST_F(DlgContenidoLlenadoTest, AnArmyDraggedOffItsShipIsSentAsALandingWithItsArmyAndFleet)
{
    // A frigate that carries up to two armies shows them as the small pictures beside it.
    const uint32_t uFragata = m_pSample->Barco("FRAGATA", "FRANCIA");
    // Must be set before the fleet is shown, since the cell decides on its army pictures when it
    // is filled. The previous test has the same ship and army without this capacity and gets no
    // picture.
    const_cast<sDefBarco*>(m_pSample->m_Defs.GetDefBarcos().GetDef(uFragata))->uMaxTropas = 2;
    Batallon(10, m_uMariscal, 0x40000);
    // Army 40 is written only into the campaign state and m_Militar has no group for it, so the
    // ship's cell has to find the army and its commander through the state.
    m_Estado.GetListaEjercitos().Insert(40)->uIDMando = 10;
    TBarco* pBarco = Barco(500, uFragata);
    pBarco->uIDFlota = 60;
    pBarco->setEjercitos = {40};
    m_Militar.m_Flotas[60].m_Efectivos = {500};
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->ShowFlota(60, 3));
    ASSERT_EQ(pPanel->Info().size(), 1u);
    auto* pCelda = dynamic_cast<CBarcoIconVisorMatrizObj*>(pPanel->Info()[0].pIcon);
    ASSERT_NE(pCelda, nullptr);
    const CIconVisorMatrizObj* pEjercito = pCelda->GetSecondary(1);
    ASSERT_NE(pEjercito, nullptr);

    // Pressed on the army's picture, the drag is the army's landing: kind 6, the army and its fleet.
    int32_t iX = 0, iY = 0;
    // Two pixels in from the picture's corner, so the point falls on the army and not on the ship
    // around it.
    pEjercito->GetBaseImagePos(iX, iY);
    iX += 2;
    iY += 2;
    // The click has to come before the drag message: it tells the cell which of its pictures was
    // pressed, and that turns the drag of a ship into the landing of an army.
    pCelda->OnLClick(iX, iY);
    const auto enviar = [pPanel, iX, iY](uint32_t uMsg, uint32_t uKey)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("VMBA");
        msg.Param(1) = uKey;
        msg.Param(4) = static_cast<uint32_t>(iX);
        msg.Param(5) = static_cast<uint32_t>(iY);
        pPanel->OnChildMessage(msg);
    };
    enviar(MSG_GAME_VISOR_MATRIZ_BEGINLDRAG, pPanel->Info()[0].uKey);
    // While the drag lasts, the panel's context is the landing and no longer the fleet. Ending the
    // drag brings the fleet back, as the last check shows.
    EXPECT_EQ(pPanel->GetContextInfo().tipoContenido, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_DESEMBARCO);
    enviar(MSG_GAME_VISOR_MATRIZ_ENDLDRAG, pPanel->Info()[0].uKey);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 2u);
    for (const sUIMsg& enviado : m_pReceptor->m_Mensajes)
    {
        EXPECT_EQ(enviado.Param(1), 6u);
        EXPECT_EQ(enviado.Param(3), 500u);
        EXPECT_EQ(enviado.Param(4), 40u) << "the army carried";
        EXPECT_EQ(enviado.Param(7), 60u) << "the fleet it leaves";
    }
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uMsg, 76u);
    EXPECT_EQ(pPanel->GetContextInfo().tipoContenido, CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_FLOTA)
        << "the fleet is shown again once the landing is dropped";
}
TEST_F(DlgContenidoLlenadoTest, ATypedNameRenamesTheArmyCutToASavedStringAndAnEmptyOneChangesNothing)
{
    Batallon(10, m_uMariscal, 0x40000);
    CGrupoLleno& ejercito = m_Militar.m_Ejercitos[40];
    ejercito.m_Efectivos = {10};
    ejercito.m_uMando = 10;
    ejercito.m_hNombre = StrHandle("Armee du Nord");
    // The army exists twice, as a group in m_Militar that receives the rename and as a record in
    // the state's list.
    m_Estado.GetListaEjercitos().Insert(40)->hName = StrHandle("Armee du Nord");
    CUIC_DlgContenidoPoliticoMilitar* pPanel = Panel();
    ASSERT_NE(pPanel, nullptr);
    ASSERT_TRUE(pPanel->ShowEjercito(40, 3));
    auto* pNombre = dynamic_cast<CUIC_EditBox*>(pPanel->GetControl(FourCC("EBNI")));
    ASSERT_NE(pNombre, nullptr);
    // Leaving the name box is what commits the name; the same message is sent twice below with
    // different text in the box.
    sUIMsg perdido;
    perdido.uMsg = MSG_EDITBOX_LOSE_FOCUS;
    perdido.uSender = FourCC("EBNI");

    // With an empty box no rename is requested and the title keeps the old name.
    pNombre->SetTextHandle(StrHandle());
    pPanel->OnChildMessage(perdido);
    EXPECT_TRUE(ejercito.m_Nombres.empty());
    EXPECT_STREQ(pPanel->GetTitulo().Text(), "Armee du Nord");

    // 300 characters go in and 255 come out. The single recorded name also shows that the empty
    // attempt before it left no trace. After the rename the box is emptied.
    pNombre->SetTextHandle(StrHandle(std::u16string(300, u'x')));
    pPanel->OnChildMessage(perdido);
    ASSERT_EQ(ejercito.m_Nombres.size(), 1u);
    EXPECT_EQ(ejercito.m_Nombres[0], std::string(255, 'x')) << "what a saved string holds";
    EXPECT_TRUE(pNombre->GetEditText().empty());

    // Both buttons send message 77 with the subject in parameter 3. ICOF takes it from the army
    // shown, whose commander is battalion 10, while DLED passes on the value that came in
    // parameter 1, here 33.
    sUIMsg boton;
    boton.uMsg = MSG_GAME_BUTTON_RELEASE;
    boton.uSender = FourCC("ICOF");
    pPanel->OnChildMessage(boton);
    boton.uSender = FourCC("DLED");
    boton.Param(1) = 33;
    pPanel->OnChildMessage(boton);
    // Exactly two, so neither the rename nor the empty attempt sent the receiver a message.
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 2u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uMsg, 77u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].Param(3), 10u) << "the commander's battalion";
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].Param(3), 33u) << "the building's definition index";
}
} // namespace
