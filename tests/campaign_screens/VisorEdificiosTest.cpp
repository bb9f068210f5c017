// The province buildings viewer over the sample's technology tree: the era tabs by the ruler's level, the
// foreign province's own tab, what stands and what is being built as the local human sees it, the government
// icon that may be missing, the trade departments of a capital, and a right click reporting a building.
#include "../ui/UIFixture.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/cells/IconEdificioObj.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "core/containers/KeyedPoolList.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace visor_edificios
{
// The three living players: the local human, the ruler of the foreign province, and the one who
// owns a finished department there.
constexpr uint32_t kLocal = 3;
constexpr uint32_t kOtro = 5;
constexpr uint32_t kTercero = 7;
// Links two answers of the province: GetIDEdificioDeTipo hands this id out and GetEdificio
// resolves it to m_Palacio.
constexpr uint32_t kPalacio = 90;

class CEdificioGobierno final : public CEdificio
{
public:
    uint32_t GetIDJugador() const override { return kLocal; }
};

// A province whose answers come from plain fields that the tests set before calling Show. Most of
// them depend on who asks, so the viewer can be checked for asking about the right player.
class CProvinciaVisor final : public CProvincia
{
public:
    // All three questions about the ruler read the same field, so changing m_uGobernante hands the
    // whole province over at once.
    uint32_t GetIDJugadorImperio() const override { return m_uGobernante; }
    uint32_t GetIDJugadorPaisDeImperio() const override { return m_uGobernante; }
    uint32_t GetIDJugadorPaisInicial() const override { return m_uGobernante; }
    uint32_t GetMascaraUbicacion(uint32_t /*uIDJugador*/) const override { return 0xFF; }
    void GetColaConstrucciones(uint32_t uIDJugador, std::vector<uint32_t>& out) const override
    {
        // Only the ruler has a queue. For anyone else the output is replaced by an empty list, so
        // nothing left in it by the caller survives.
        out = uIDJugador == m_uGobernante ? m_Cola : std::vector<uint32_t>{};
    }
    float GetProgresoConstruccion(uint32_t /*uIDJugador*/, uint32_t uIdx) const override
    {
        // Progress belongs to the front of the queue alone; waiting constructions report 0. The
        // emptiness test comes first because front() on an empty vector is undefined.
        return !m_Cola.empty() && uIdx == m_Cola.front() ? 0.456f : 0.0f;
    }
    // Looks the building up by text id and ignores whether only finished ones were asked for, so
    // an entry of m_Hechos counts either way.
    bool TieneEdificio(uint32_t uIDJugador, const StrHandle& hID, bool /*bTerminado*/) const override
    {
        return uIDJugador == m_uGobernante &&
               std::find(m_Hechos.begin(), m_Hechos.end(), hID) != m_Hechos.end();
    }
    // Adds to the caller's list without clearing it. The third player gets his department even
    // though he does not rule here, while the ruler gets the buildings in m_Terminados.
    void GetEdificiosTerminadosJugador(uint32_t uIDJugador, CKeyedPoolList& set, uint32_t, uint32_t,
                                       bool) const override
    {
        if (uIDJugador == kTercero && m_uDepartamento != 0)
            set.Insert(m_uDepartamento);
        if (uIDJugador == m_uGobernante)
            for (const uint32_t uIdx : m_Terminados)
                set.Insert(uIdx);
    }
    const CCapital* GetCapital() const override { return m_bCapital ? &m_Capital : nullptr; }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        // Only the local human has a government building. Any other player gets 0, which leaves a
        // foreign ruler without the icon.
        return m_bGobierno && uTipo == 5 && uIDJugador == kLocal ? kPalacio : 0;
    }
    const CEdificio* GetEdificio(uint32_t uID) const override
    {
        return uID == kPalacio ? &m_Palacio : nullptr;
    }

    uint32_t m_uGobernante = kLocal;
    // Definition indices in building order; the first is the one under construction.
    std::vector<uint32_t> m_Cola;
    // Text ids answered by TieneEdificio. Together with m_Terminados this gives two separate ways
    // for a building to stand, and the first test uses one building for each.
    std::vector<StrHandle> m_Hechos;
    std::vector<uint32_t> m_Terminados; ///< the ruler's finished buildings, by definition index
    // Definition index of the third player's department; 0 means he has built none.
    uint32_t m_uDepartamento = 0;
    bool m_bCapital = false;
    bool m_bGobierno = true;
    CCapital m_Capital;
    CEdificioGobierno m_Palacio;
};

// A map with one province, number 0, which is also the capital of whatever country is asked about.
// The using declaration keeps the base class's other GetProvincia overloads visible, since the
// override would otherwise hide them.
class CMapaVisor final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uID) const override { return uID == 0 ? &m_Provincia : nullptr; }
    uint32_t GetProvinciaCapitalDePais(uint32_t /*uIDPais*/) const override { return 0; }
    CProvinciaVisor m_Provincia;
};

// A player whose past levels follow from m_uNivel. At level 1, index 0 gives LTEXT_RAMA_I, index 1
// gives LTEXT_RAMA_IIA and index 2 gives an empty handle. The level must stay within 0 to 2,
// because the name table has three entries.
class CJugadorVisor final : public CJugador
{
public:
    uint32_t GetRamaNivel() const override { return m_uNivel; }
    StrHandle GetNivelHistorial(uint32_t uIndice) const override
    {
        static const char* const kNiveles[] = {"LTEXT_RAMA_I", "LTEXT_RAMA_IIA", "LTEXT_RAMA_IIIA"};
        return uIndice <= m_uNivel ? StrHandle(kNiveles[uIndice]) : StrHandle();
    }
    uint32_t m_uNivel = 0;
};

class CJugadoresVisor final : public svcGestorJugadores
{
public:
    // Made with the fixture, before its process tree: a player made under the tree would be the tree's.
    CJugadoresVisor()
    {
        // Indexing the map creates each player in place, with level 0 until a test raises it.
        for (uint32_t uID : {kLocal, kOtro, kTercero})
            m_Jugadores[uID];
    }
    const CJugador* GetJugador(uint32_t uID) const override
    {
        // Uses find because indexing would create a missing player and is not allowed in a const
        // method. An unknown id gives null.
        const auto it = m_Jugadores.find(uID);
        return it != m_Jugadores.end() ? &it->second : nullptr;
    }
    uint32_t GetIDJugadorLocalHumano() const override { return kLocal; }
    // The order matters to the foreign province test: the departments follow it, so kOtro's comes
    // before kTercero's once the local human is left out.
    void GetIDsJugadoresVivos(std::vector<uint32_t>& out) const override { out = {kLocal, kOtro, kTercero}; }
    std::map<uint32_t, CJugadorVisor> m_Jugadores;
};

// Parent of the viewer, holder of the services it uses, and receiver of what it reports. It keeps
// whole messages without filtering, so the tests can check the sender as well as the parameters.
class CReceptorVisor final : public CUIC
{
public:
    explicit CReceptorVisor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// One check box of the tab group. Its id is written in single quotes as a four-letter code, and
// the trailing space lets several be joined into one list.
std::string Casilla(const char* pszId)
{
    return std::string("[ .ID '") + pszId +
           "' .PARAMS [ .TEXT \"x\" .COMPORTAMIENTO \"FIJO\" .FONDO [ .SX 20 .SY 20 .SOLTADO [ .FILE "
           "\"pic.png\" ] "
           ".PULSADO [ .FILE \"pic.png\" ] ] ] ] ";
}

// One tab link with its picture. Tests give it the same id as a check box, which is how a pushed
// box leads to its tab.
std::string Enlace(const char* pszId)
{
    return std::string("[ .ID '") + pszId + "' .BMAP [ .FILE \"pic.png\" .X 0 .Y 0 .SX 40 .SY 10 ] ] ";
}

// Builds the technology tree from the sample's definitions, hangs the services on the receiver and
// lets Visor create the dialog below it. Tests then set the province and the players' levels
// before calling Show.
class VisorEdificiosTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pSample = std::make_unique<CSampleCampaign>();
        const CCampaignDefs& defs = m_pSample->m_Defs;
        // The tree keeps working on the sample's definitions through pointers, so the sample is
        // made first and released after it.
        m_pArbol =
            std::make_unique<svcDefArbolTecnologias>(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                                     &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        ASSERT_TRUE(m_pArbol->Load(StrHandle("campaign/tree.dat")));
        // The tables are built from what Load has just read, so the two steps cannot change
        // places.
        m_pArbol->BuildTablas();
        std::string estilos;
        // Keys are made from the prefix and each suffix, for example
        // DEFAULT_CONSTRUCCION_BTN_SMALL_NORMAL. The progress bar needs a style of its own, added
        // below.
        for (const char* pszSufijo : {"_BTN_SMALL_DISABLE", "_BTN_SMALL_NORMAL", "_BTN_NORMAL"})
            estilos += std::string("[ .KEY \"DEFAULT_CONSTRUCCION") + pszSufijo +
                       "\" .PARAMS [ .FILE \"pic.png\" .SX 32 .SY 32 ] ] ";
        estilos += "[ .KEY \"DEFAULT_CONSTRUCCION_SMALL_GRAFICO_BARRA\" .PARAMS [ .FILE \"pic.png\" .X 2 .Y "
                   "26 .SX 28 "
                   ".SY 4 ] ] ";
        ASSERT_TRUE(LoadStyleTable(ParseSbText(estilos), UI_STYLE_BITMAP));

        m_pReceptor = new CReceptorVisor(nullptr);
        // The services are added to the receiver before any viewer exists, since viewers are
        // created as its children and rely on them in Show.
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pReceptor, &m_Jugadores);
        // The sample gives its definitions out as const while the service registry takes plain
        // pointers, hence the casts here and for the constructions.
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            m_pReceptor, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pTree->AddServiceTo<svcDefConstrucciones>(
            m_pReceptor, const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
        m_pTree->AddServiceTo<svcDefArbolTecnologias>(m_pReceptor, m_pArbol.get());
        CEvaluadorReglas::SServicios servicios;
        servicios.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
        servicios.pDefArbolTecnologias = m_pArbol.get();
        m_pReglas = std::make_unique<CEvaluadorReglas>(servicios);
        m_pTree->AddServiceTo<CEvaluadorReglas>(m_pReceptor, m_pReglas.get());
    }
    // Goes from user to used: the base fixture first, then the rules, which point to the tree,
    // then the tree, which points to the sample, and the sample last. Another order would leave
    // pointers to released objects.
    void TearDown() override
    {
        UIFixture::TearDown();
        m_pReglas.reset();
        m_pArbol.reset();
        m_pSample.reset();
        ClearUIStyles();
    }
    // Creates a started and active viewer with the given tab links. Returns null when the factory
    // gives no such dialog or when Start fails.
    CUIC_DlgVisorEdificios* Visor(const std::string& enlaces)
    {
        auto* p = dynamic_cast<CUIC_DlgVisorEdificios*>(
            CObjectFactory::Create(CUIC_DlgVisorEdificios::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        p->m_uFliID = FourCC("DLED");
        p->SetReceiverControl(m_pReceptor);
        // Layout shared by both grids: VMME shows the icons of the open tab and VMEM the
        // departments. Four rows of six give 24 cells.
        const std::string visor = ".MATRIZ [ .FILAS 4 .COLUMNAS 6 ] .DRAW_PARAMS [ .X 10 .Y 40 .OBJ_WIDTH 32 "
                                  ".OBJ_HEIGHT 32 .CELL_XSPACE 2 .CELL_YSPACE 2 ] ";
        const std::string def =
            ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 300 .SY 300 ] .EDIFICIO_GOBIERNO [ .X 240 .Y 8 ] "
            ".CONTROLES [ "
            "[ .TIPO \"UIC_GESTORCHECKBOX\" .ID 'G_CB' .PARAMS [ .X 0 .Y 0 .CHECKBOXES [ " +
            Casilla("ERA1") + Casilla("ERA2") + Casilla("ERA3") + Casilla("NEUT") +
            " ] ] ] [ .TIPO \"UIC_VISORMATRIZCTRLS\" .ID 'VMME' .PARAMS [ " + visor +
            " ] ] [ .TIPO \"UIC_VISORMATRIZCTRLS\" .ID 'VMEM' .PARAMS [ " + visor + " ] ] ] .ENLACES [ " +
            enlaces + " ]";
        if (!p->Start(ParseSbText(def)))
        {
            // A viewer that could not start is killed here, because the caller gets null and has
            // no other way to reach it.
            p->Kill();
            return nullptr;
        }
        // The government icon follows the viewer's active state, so the tests that expect it
        // visible depend on this call.
        p->SetActive(true);
        return p;
    }
    CUIC_DlgVisorEdificios* Visor()
    {
        return Visor(Enlace("ERA1") + Enlace("ERA2") + Enlace("ERA3") + Enlace("NEUT"));
    }
    // Tests name buildings by text id and the viewer stores definition indices; this translates
    // between them.
    uint32_t Idx(const char* pszID) const
    {
        return m_pSample->m_Defs.GetDefConstrucciones().GetIdxFromID(StrHandle(pszID));
    }
    // Finds a building in one of the viewer's groups, or null. The pointer leads into the group
    // itself, so it must not be used after another Show has rebuilt the groups.
    static const CUIC_DlgVisorEdificios::sEdificio*
    Busca(const std::vector<CUIC_DlgVisorEdificios::sEdificio>& grupo, uint32_t uIdx)
    {
        const auto it =
            std::find_if(grupo.begin(), grupo.end(), [uIdx](const auto& e) { return e.uIdxDef == uIdx; });
        return it != grupo.end() ? &*it : nullptr;
    }
    // Takes exactly four letters plus the terminator, as the control codes need. A missing group
    // or box gives false just like a suspended one, so tests also expect true for other boxes.
    static bool Habilitada(const CUIC_DlgVisorEdificios& v, const char (&id)[5])
    {
        const auto* pGrupo = dynamic_cast<const CUIC_GestorCheckBox*>(v.GetControl(FourCC("G_CB")));
        const CUIC_CheckBox* pCasilla = pGrupo != nullptr ? pGrupo->GetBox(FourCC(id)) : nullptr;
        return pCasilla != nullptr && !pCasilla->IsSuspended();
    }

    // These three are declared in the order they depend on each other, so automatic destruction
    // would also run from the rules back to the sample.
    std::unique_ptr<CSampleCampaign> m_pSample;
    std::unique_ptr<svcDefArbolTecnologias> m_pArbol;
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    CMapaVisor m_Mapa;
    CJugadoresVisor m_Jugadores;
    CReceptorVisor* m_pReceptor = nullptr;
};

TEST_F(VisorEdificiosTest, AProvinceOfTheViewerShowsHisErasWithTheFirstConstructionsBar)
{
    // Level 1 is the second one, so two era tabs open and the third stays suspended.
    m_Jugadores.m_Jugadores[kLocal].m_uNivel = 1;
    CProvinciaVisor& provincia = m_Mapa.m_Provincia;
    // Two constructions from different eras: the first should show a bar and the second, still
    // waiting, should not.
    provincia.m_Cola = {Idx("CONSULADO"), Idx("CUARTEL_AVANZADO")};
    provincia.m_Hechos = {StrHandle("OFICINA_RECAUDACION")};
    provincia.m_Terminados = {Idx("PERIODICO")};
    CUIC_DlgVisorEdificios* v = Visor();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Show(kLocal, &provincia));

    // The own tab of a foreign province stays off because the viewer and the ruler are the same
    // player.
    EXPECT_FALSE(Habilitada(*v, "NEUT"));
    EXPECT_TRUE(Habilitada(*v, "ERA1"));
    EXPECT_TRUE(Habilitada(*v, "ERA2"));
    EXPECT_FALSE(Habilitada(*v, "ERA3"));
    EXPECT_EQ(v->GetEnlaceActual(), FourCC("ERA2")) << "the highest era enabled";
    EXPECT_TRUE(v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_NEUT).empty());
    EXPECT_TRUE(v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_ERA3).empty());
    EXPECT_TRUE(v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_DEPARTAMENTOS).empty())
        << "no capital, no departments";
    EXPECT_EQ(v->GetJugadorActual(), kLocal);

    const auto& era1 = v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_ERA1);
    const auto* pBasico = Busca(era1, Idx("OFICINA_RECAUDACION"));
    const auto* pAvanzado = Busca(era1, Idx("CONSULADO"));
    ASSERT_NE(pBasico, nullptr);
    ASSERT_NE(pAvanzado, nullptr);
    EXPECT_TRUE(pBasico->bConstruido);
    EXPECT_FALSE(pBasico->pIcono->GetShowBar());
    const auto* pPeriodico = Busca(era1, Idx("PERIODICO"));
    ASSERT_NE(pPeriodico, nullptr);
    EXPECT_TRUE(pPeriodico->bConstruido) << "a building standing in the province";
    // A standing building shows the selected state, while one not yet finished stays normal, as
    // the consulate does below.
    EXPECT_EQ(pPeriodico->pIcono->GetState(), CIconVisorMatrizObj::STATE_SELECT);
    EXPECT_FALSE(pAvanzado->bConstruido);
    ASSERT_TRUE(pAvanzado->pIcono->GetShowBar()) << "the construction in progress";
    // The province reports 0.456 for the front of the queue; as a percentage that is 45.6, shown
    // rounded to 46 and not cut to 45.
    EXPECT_EQ(pAvanzado->pIcono->GetBarra()->GetValue(), 46u);
    EXPECT_EQ(pAvanzado->pIcono->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    const auto* pSegundo = Busca(v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_ERA2), Idx("CUARTEL_AVANZADO"));
    ASSERT_NE(pSegundo, nullptr);
    EXPECT_FALSE(pSegundo->pIcono->GetShowBar()) << "only the first of the queue is being built";

    // The shown tab's icons are in the shared viewer; another tab replaces them there.
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(v->GetControl(FourCC("VMME")));
    ASSERT_NE(pVisor, nullptr);
    EXPECT_EQ(pVisor->GetCount(), v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_ERA2).size());
    sUIMsg pulsada;
    // Imitates a push on the ERA1 box: the group is the sender and the box goes in the first
    // parameter.
    pulsada.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    pulsada.uSender = FourCC("G_CB");
    pulsada.Param(1) = FourCC("ERA1");
    v->OnChildMessage(pulsada);
    EXPECT_EQ(v->GetEnlaceActual(), FourCC("ERA1"));
    ASSERT_EQ(pVisor->GetCount(), era1.size());
    EXPECT_EQ(pBasico->pIcono->GetState(), CIconVisorMatrizObj::STATE_SELECT);

    // A right click reports the building's definition to the contents panel.
    sUIMsg clic;
    clic.uMsg = MSG_GAME_VISOR_MATRIZ_RCLICK;
    clic.uSender = FourCC("VMME");
    // The click carries the icon's key in the grid, but the report carries the building's
    // definition index, so the viewer has to translate one into the other.
    clic.Param(1) = pAvanzado->uKey;
    v->OnChildMessage(clic);
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_BUTTON_RELEASE));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uSender, FourCC("DLED"));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].Param(1), Idx("CONSULADO"));
    // No icon has this key, so the click must end without a report and the count stays at 1.
    clic.Param(1) = 999;
    v->OnChildMessage(clic);
    EXPECT_EQ(m_pReceptor->m_Msgs.size(), 1u) << "no such icon";

    ASSERT_NE(v->GetIconoGobierno(), nullptr);
    // The icon is placed relative to the viewer, 240 being the .X of .EDIFICIO_GOBIERNO in the
    // definition.
    EXPECT_EQ(v->GetIconoGobierno()->GetX(), v->GetX() + 240);
    EXPECT_TRUE(v->GetIconoGobierno()->IsActive());

    // Filled while hidden, the government icon stays hidden with the viewer until it shows.
    v->SetActive(false);
    ASSERT_TRUE(v->Show(kLocal, &provincia));
    // The icon is asked for again after the second Show instead of reusing an earlier pointer, as
    // Show fills the viewer anew.
    ASSERT_NE(v->GetIconoGobierno(), nullptr);
    EXPECT_FALSE(v->GetIconoGobierno()->IsActive());
    v->SetActive(true);
    EXPECT_TRUE(v->GetIconoGobierno()->IsActive());
}

TEST_F(VisorEdificiosTest, AForeignProvinceHidesWhatStandsAndWhatIsBuilt)
{
    CProvinciaVisor& provincia = m_Mapa.m_Provincia;
    // The queue and the standing building are set for kOtro, so the province would answer about
    // both if asked for its ruler. What the test expects is that the local human is shown neither.
    provincia.m_uGobernante = kOtro;
    provincia.m_Cola = {Idx("CONSULADO")};
    provincia.m_Hechos = {StrHandle("OFICINA_RECAUDACION")};
    provincia.m_bCapital = true;
    provincia.m_uDepartamento = Idx("DPTO_COMERCIAL");
    CUIC_DlgVisorEdificios* v = Visor();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->Show(kLocal, &provincia));

    EXPECT_TRUE(Habilitada(*v, "NEUT"));
    EXPECT_TRUE(Habilitada(*v, "ERA1"));
    EXPECT_FALSE(Habilitada(*v, "ERA2"));
    // The foreign province's own tab is enabled too, but the tab opened first is still the highest
    // era.
    EXPECT_EQ(v->GetEnlaceActual(), FourCC("ERA1")) << "a ruler at the first level";
    const auto& era1 = v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_ERA1);
    // Without this the loop below would pass on an empty group and prove nothing.
    ASSERT_FALSE(era1.empty());
    for (const auto& e : era1)
    {
        EXPECT_FALSE(e.bConstruido);
        EXPECT_FALSE(e.pIcono->GetShowBar());
    }
    // The ruler has no government building: the buildings show without its icon.
    EXPECT_EQ(v->GetIconoGobierno(), nullptr);

    // Every living player but the local human keeps a department here; the third has built his.
    const auto& departamentos = v->GetGrupo(CUIC_DlgVisorEdificios::GRUPO_DEPARTAMENTOS);
    // Three players are alive and the local human is left out, which gives two: kOtro with nothing
    // built, then kTercero with his department.
    ASSERT_EQ(departamentos.size(), 2u);
    EXPECT_FALSE(departamentos[0].bConstruido);
    EXPECT_TRUE(departamentos[1].bConstruido);
    EXPECT_EQ(departamentos[1].uIdxDef, Idx("DPTO_COMERCIAL"));
    auto* pDepartamentos = dynamic_cast<CUIC_VisorMatrizCtrls*>(v->GetControl(FourCC("VMEM")));
    ASSERT_NE(pDepartamentos, nullptr);
    EXPECT_EQ(pDepartamentos->GetCount(), 2u);

    // Shown again for its ruler, the province's own tab goes and the groups are rebuilt.
    m_Jugadores.m_Jugadores[kOtro].m_uNivel = 2;
    ASSERT_TRUE(v->Show(kOtro, &provincia));
    EXPECT_FALSE(Habilitada(*v, "NEUT"));
    EXPECT_EQ(v->GetEnlaceActual(), FourCC("ERA3"));
    // The departments are replaced on a new Show and not added to the earlier ones; otherwise the
    // count would be 4.
    EXPECT_EQ(pDepartamentos->GetCount(), 2u);
}

TEST_F(VisorEdificiosTest, ATabWithoutIdOrPictureFailsAndAMissingBarFailsTheShow)
{
    // Start refuses a link whose id is 0 and, on the next line, one that has an id but no picture.
    EXPECT_EQ(Visor("[ .ID 0 .BMAP [ .FILE \"pic.png\" .SX 4 .SY 4 ] ]"), nullptr);
    EXPECT_EQ(Visor("[ .ID 'ERA1' ]"), nullptr);
    CUIC_DlgVisorEdificios* v = Visor();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetEnlaces().size(), 4u);
    // A null province is turned down with false, and the viewer can still be used afterwards.
    EXPECT_FALSE(v->Show(kLocal, nullptr));
    // The styles are removed after a successful Start, so the failure can only come from Show. One
    // button style is put back while the bar's style stays absent.
    ClearUIStyles();
    ASSERT_TRUE(LoadStyleTable(ParseSbText("[ .KEY \"DEFAULT_CONSTRUCCION_BTN_SMALL_NORMAL\" .PARAMS [ .FILE "
                                           "\"pic.png\" .SX 32 .SY 32 ] ]"),
                               UI_STYLE_BITMAP));
    EXPECT_FALSE(v->Show(kLocal, &m_Mapa.m_Provincia));
    // A Show that fails must leave no partly filled group behind, so each one is checked.
    for (uint32_t uGrupo = 0; uGrupo < CUIC_DlgVisorEdificios::NUM_GRUPOS; ++uGrupo)
        EXPECT_TRUE(v->GetGrupo(uGrupo).empty());
}
} // namespace visor_edificios
