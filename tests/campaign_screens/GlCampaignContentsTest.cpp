// The sample's contents panel and army organisation window on the campaign map screen, drawn through the
// renderer on the OpenGL backend: the panel with an army's battalions under its commander, the panel with a
// province's buildings by era, and the organisation window after two battalions changed places. The back
// buffers are compared with reference pictures. It needs a display (CI runs it under xvfb-run).
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/ui/corvessa_ui_tests --gtest_filter='GlCampaignContents*'
//   (one command line).
#include "EfectivosFakes.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/SampleCampaign.h"
#include "support/TempDir.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Safeguards.h"

namespace gl_contenido
{
// Fakes of the campaign's services answer the screen from one shared CEstadoJuego, so a change to
// an army's record shows at the next query without touching its fake. The test fills that state,
// registers the services on a holder, creates the screen under it and drives it by contexts, a
// hand-made message and direct calls. Shot steps the tree, draws, saves the frame and notes it
// with its reference name. Compare goes through the notes once the UI is torn down, while the
// temporary folder still exists.
constexpr uint32_t kJugador = 1;
// The id under which CMapaGl gives out its province. It is not tied to the id AddProvincia returns
// for the armies' province in the state.
constexpr uint32_t kParis = 7;

/// An army whose battalions are those of its record.
class CEjercitoGl final : public CEjercito
{
public:
    // Keeps only the id and looks the record up at each query, so the state must outlive the army,
    // while the record's battalions may be replaced at will.
    CEjercitoGl(CEstadoJuego& estado, uint32_t uID) : m_Estado(estado), m_uID(uID) {}
    // The commander is left out, as GetIDMando reports him: army 40 inserts 11, 12 and 13 but not
    // 10. Without a record the list stays as it came.
    void GetEfectivos(CKeyedPoolList& efectivos) const override
    {
        if (const SEjercito* p = m_Estado.GetEjercito(m_uID))
            for (const uint32_t uID : p->setBatallones)
                efectivos.Insert(uID);
    }
    // Counts the same set that GetEfectivos lists, so army 40 gives 3 with its commander not
    // counted.
    uint32_t GetNumEfectivos() const override
    {
        const SEjercito* p = m_Estado.GetEjercito(m_uID);
        return p != nullptr ? p->setBatallones.GetCount() : 0;
    }
    // 0 stands for no commander, and is also the answer when the record is missing.
    uint32_t GetIDMando() const override
    {
        const SEjercito* p = m_Estado.GetEjercito(m_uID);
        return p != nullptr ? p->uIDMando : 0;
    }
    uint32_t GetIDJugador() const override { return kJugador; }
    // Both armies answer with this name, so it cannot tell 40 from 41 in a window.
    StrHandle GetNombreCompleto() const override { return StrHandle("Armee du Nord"); }
    void Seleccionar() override {}
    void Deseleccionar() override {}

private:
    CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

// An army lives in two places: its record in the state and its object in m_Ejercitos. The search
// by battalion needs both, since it walks the objects and reads the records.
class CMilitarGl final : public CMilitarSobreEstado
{
public:
    CMilitarGl(CEstadoJuego& estado, const svcIdxDefsConverter* pConverter)
        : CMilitarSobreEstado(estado, pConverter), m_Estado(estado)
    {
    }
    using svcGestorMilitar::GetAgrupacion;
    using svcGestorMilitar::GetEjercito;
    // Type 0 is an army here and other types give null. This is not the number SetContexto takes,
    // where the test opens army 40 with 2. The using lines keep the base's other overloads
    // visible, which an override would hide.
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        return uTipo == 0 ? GetEjercito(uID) : nullptr;
    }
    // The map keeps ownership; the pointer holds as long as the army's entry does.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? it->second.get() : nullptr;
    }
    // A commander belongs to his army as well: 10 gives 40 and 20 gives 41. The records are read
    // afresh, so after the exchange 21 gives 40 and 11 gives 41. A battalion in no army gives 0,
    // and one listed twice would give the lower army id, as the map is walked in order.
    uint32_t GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const override
    {
        for (const auto& [uID, pEjercito] : m_Ejercitos)
            if (const SEjercito* p = m_Estado.GetEjercito(uID);
                p != nullptr && (p->uIDMando == uIDBatallon || p->setBatallones.Contains(uIDBatallon)))
                return uID;
        return 0;
    }
    CEstadoJuego& m_Estado;
    std::map<uint32_t, std::unique_ptr<CEjercitoGl>> m_Ejercitos;
};

/// Paris: its ruler is the player, a tax office stands and a consulate is half built.
class CProvinciaGl final : public CProvincia
{
public:
    // The three ownership queries agree, so the province is the player's own whichever of them is
    // asked.
    uint32_t GetIDJugadorImperio() const override { return kJugador; }
    uint32_t GetIDJugadorPaisDeImperio() const override { return kJugador; }
    uint32_t GetIDJugadorPaisInicial() const override { return kJugador; }
    uint32_t GetMascaraUbicacion(uint32_t) const override { return 0x1F; }
    // Assigns rather than appends, so whatever the caller had in the vector is dropped. The queue
    // has exactly one entry, even before the test sets m_uEnCurso, when that entry is index 0.
    void GetColaConstrucciones(uint32_t, std::vector<uint32_t>& out) const override { out = {m_uEnCurso}; }
    // Half done for the queued building and nothing for the others, including the tax office,
    // which TieneEdificio reports as standing.
    float GetProgresoConstruccion(uint32_t, uint32_t uIdx) const override
    {
        return uIdx == m_uEnCurso ? 0.5f : 0.0f;
    }
    // Answers by text id, whatever the province or the flag. The consulate gives false here, so it
    // is known only through the queue.
    bool TieneEdificio(uint32_t, const StrHandle& hID, bool) const override
    {
        return hID == StrHandle("OFICINA_RECAUDACION");
    }
    // Index in the building definitions, not a text id. The test must set it before the province
    // is shown.
    uint32_t m_uEnCurso = 0;
};

class CMapaGl final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    // Points at the member, so it is valid as long as the map service. Ids other than kParis give
    // null.
    const CProvincia* GetProvincia(uint32_t uID) const override { return uID == kParis ? &m_Paris : nullptr; }
    CProvinciaGl m_Paris;
};

class CJugadorGl final : public CJugador
{
public:
    const sRiquezas* GetRiquezas() const override { return &m_Stock; }
    uint32_t GetRamaNivel() const override { return 1; }
    // Names exist for indices 0 and 1, matching the level of 1 from GetRamaNivel; from 2 on the
    // handle is empty.
    StrHandle GetNivelHistorial(uint32_t uIndice) const override
    {
        return uIndice == 0   ? StrHandle("LTEXT_RAMA_I")
               : uIndice == 1 ? StrHandle("LTEXT_RAMA_IIA")
                              : StrHandle();
    }
    sRiquezas m_Stock;
};

class CJugadoresGl final : public svcGestorJugadores
{
public:
    const CJugador* GetJugador(uint32_t uID) const override { return uID == kJugador ? m_pJugador : nullptr; }
    // The same id that owns the province and the armies, so the local human looks at his own
    // possessions.
    uint32_t GetIDJugadorLocalHumano() const override { return kJugador; }
    CJugadorGl* m_pJugador = nullptr; ///< a proc of the tree, which frees it
};

// Open takes the address of an owner; this one drops its messages, so nothing in the test depends
// on them.
class COyenteGl final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg&) override {}
};

// The services are added to this proc and the screen is created with it as parent.
class CHolderGl final : public CProc
{
public:
    explicit CHolderGl(CProc* pParent) : CProc(pParent) {}
};

class GlCampaignContents : public GlUiSceneTest
{
protected:
    // The reference pictures belong to this window size; another size needs new references.
    void SetUp() override { StartScene("GlCampaignContentsShotWindow", 512, 384); }

    // A failed ASSERT leaves only this method: the picture is then not noted for Compare, and the
    // test goes on to its next step.
    void Shot(const std::string& file, const char* pszReference)
    {
        // 30 steps of 16 ms put 480 ms on the test's clock, so changes the UI makes over several
        // steps are under way or done before the picture.
        for (int i = 0; i < 30; ++i)
        {
            m_Clock.Advance(16);
            m_pTree->UpdateAll();
        }
        // A fixed step instead of measured time keeps the frame repeatable.
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
        // Saved before Present, because the back buffer's contents are undefined after a swap.
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(file.c_str()));
        GetRendererService()->Present();
        m_Checks.push_back({file, pszReference});
    }
    void Compare()
    {
        for (const auto& [file, reference] : m_Checks)
        {
            // EXPECT below, unlike ASSERT, lets one run report each picture that differs.
            const SScreenshotCheck check =
                CheckScreenshot(file, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / reference, true);
            // The reference has just been written from this picture, so there is nothing to
            // compare.
            if (check.eResult == EScreenshotCheck::Written)
                continue;
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << reference << ": " << check.message;
        }
    }

    // Path of the saved picture and file name of its reference, in the order of the shots.
    std::vector<std::pair<std::string, std::string>> m_Checks;
};

TEST_F(GlCampaignContents, AnArmyAProvincesBuildingsAndTheOrganisationWindowMatchTheirReferencePictures)
{
    // Declared outside the inner block so that the pictures are still on disk when Compare reads
    // them.
    TempDir dir;
    {
        // Comes before the factory is asked for the screen by its key.
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        // Owns the definitions that the tree, the rules and the state point into, so it is
        // declared before them and destroyed after them.
        CSampleCampaign sample;
        const CCampaignDefs& defs = sample.m_Defs;
        svcDefArbolTecnologias arbol(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                     &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        ASSERT_TRUE(arbol.Load(StrHandle("campaign/tree.dat")));
        // Works on what Load has read, so it follows it and precedes the evaluator that uses the
        // tree.
        arbol.BuildTablas();
        CEvaluadorReglas::SServicios servicios;
        servicios.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
        servicios.pDefArbolTecnologias = &arbol;
        CEvaluadorReglas reglas(servicios);

        // The commanders' ranks and the armies' province by their definitions, as the windows name them.
        CEstadoJuego::SServicios serviciosEstado;
        serviciosEstado.mapa.pConverter = &defs.GetIdxDefsConverter();
        serviciosEstado.mapa.pDefProvincias = &defs.GetDefProvincias();
        serviciosEstado.mapa.pDefCapitales = &defs.GetDefCapitales();
        serviciosEstado.mapa.pDefPuertos = &defs.GetDefPuertos();
        CEstadoJuego estado{serviciosEstado};
        // The province is added by its definition's index, and both armies' records get the id
        // that comes back.
        const uint32_t uProvincia = estado.GetDatosMapa().AddProvincia(
            defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("ILE_DE_FRANCE"), DEFCTX_PROVINCIAS));
        CMilitarGl militar(estado, &defs.GetIdxDefsConverter());
        CMapaGl mapa;
        // The text id is turned into the index that the queue and the progress query work with.
        mapa.m_Paris.m_uEnCurso = defs.GetDefConstrucciones().GetIdxFromID(StrHandle("CONSULADO"));
        CJugadoresGl jugadores;
        jugadores.m_pJugador = new CJugadorGl();
        jugadores.m_pJugador->m_Stock.iDinero = 1250;
        // Army 40: a marshal with two line battalions and a gun; army 41: a general with one line battalion.
        const uint32_t uInfanteria = sample.Tropa("INFANTERIA", "FRANCIA");
        const uint32_t uArtilleria = sample.Tropa("ARTILLERIA", "FRANCIA");
        const uint32_t uMariscal = sample.Tropa("MARISCAL", "FRANCIA");
        const uint32_t uGeneral = sample.Tropa("GENERAL", "FRANCIA");
        // 10 and 20 are the commanders. They enter the armies as uIDMando and not in
        // setBatallones.
        EscribirBatallon(estado, 10, uMariscal, 0x40000)->hNombre = StrHandle("Davout");
        EscribirBatallon(estado, 11, uInfanteria, 0x1)->hNombre = StrHandle("1er de ligne");
        EscribirBatallon(estado, 12, uInfanteria, 0x1)->hNombre = StrHandle("2e de ligne");
        EscribirBatallon(estado, 13, uArtilleria, 0x2000)->hNombre = StrHandle("Artillerie");
        EscribirBatallon(estado, 20, uGeneral, 0x80000)->hNombre = StrHandle("Ney");
        EscribirBatallon(estado, 21, uInfanteria, 0x1)->hNombre = StrHandle("3e de ligne");
        for (const auto& [uID, uMando, batallones] :
             {std::tuple{40u, 10u, CIdSet{11, 12, 13}}, std::tuple{41u, 20u, CIdSet{21}}})
        {
            // Record and fake get the same id, through which the fake finds its record.
            SEjercito* p = estado.GetListaEjercitos().Insert(uID);
            p->uIDMando = uMando;
            p->setBatallones = batallones;
            p->actProv.uIDProvincia = uProvincia;
            militar.m_Ejercitos[uID] = std::make_unique<CEjercitoGl>(estado, uID);
        }

        auto* pHolder = new CHolderGl(nullptr);
        // The services are locals of this block and are registered before the screen exists. The
        // tree must be emptied before they go out of scope.
        m_pTree->AddServiceTo<svcGestorJugadores>(pHolder, &jugadores);
        m_pTree->AddServiceTo<svcMapaGestion>(pHolder, &mapa);
        m_pTree->AddServiceTo<svcEstadoJuego>(pHolder, &estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(pHolder, &militar);
        m_pTree->AddServiceTo<CEvaluadorReglas>(pHolder, &reglas);
        m_pTree->AddServiceTo<svcDefArbolTecnologias>(pHolder, &arbol);
        // The definitions are handed out as const while the registration takes a plain pointer,
        // hence the casts.
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            pHolder, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pTree->AddServiceTo<svcDefConstrucciones>(
            pHolder, const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
        m_pTree->AddServiceTo<svcDefTropas>(pHolder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));

        CSBNode interfaz;
        ASSERT_TRUE(interfaz.LoadFile(StrHandle("ui/gestion_mapa.sb")));
        auto* pPantalla =
            dynamic_cast<CUIGameGestMapa*>(CObjectFactory::Create(CUIGameGestMapa::kFactoryKey, pHolder));
        // Null if the factory made nothing or an object of another class.
        ASSERT_NE(pPantalla, nullptr);
        COyenteGl oyente;
        ASSERT_TRUE(pPantalla->Open(StrHandle(CUIGameGestMapa::kNombreInterfaz), &oyente, 1,
                                    interfaz.GetChildAt(0).GetChild("PARAMS")));
        pPantalla->SetJugador(kJugador);
        pPantalla->IniciarTurno();

        // Context 2 takes an army's id; context 0 below takes a province's.
        pPantalla->SetContexto(2, 40);
        Shot((dir.Path() / "ejercito.bmp").string(), "CampaignContentsArmy.png");
        pPantalla->SetContexto(0, kParis);
        // The first era's tab: the tax office stands, the consulate is half built.
        const auto* pContenido = dynamic_cast<const CUIC_Dialogo*>(pPantalla->GetControl(FourCC("DCPM")));
        ASSERT_NE(pContenido, nullptr);
        // The viewer is a child of the contents panel, so it is asked of the panel and not of the
        // screen.
        auto* pVisor = dynamic_cast<CUIC_DlgVisorEdificios*>(pContenido->GetControl(FourCC("DLED")));
        ASSERT_NE(pVisor, nullptr);
        // Stands in for a click on the tab: the message is handed straight to the viewer, with the
        // tab's code in Param(1).
        sUIMsg pestanya;
        pestanya.uMsg = MSG_GAME_CHECKBOX_PUSHED;
        pestanya.uSender = FourCC("G_CB");
        pestanya.Param(1) = FourCC("ERA1");
        pVisor->OnChildMessage(pestanya);
        Shot((dir.Path() / "edificios.bmp").string(), "CampaignContentsBuildings.png");

        // The organisation window after the campaign exchanged a line battalion of each army.
        auto* pVentana =
            dynamic_cast<CUIC_VentanaOrganizacionEjercitos*>(pPantalla->GetControl(FourCC("VOEJ")));
        ASSERT_NE(pVentana, nullptr);
        // The window takes the armies while 40 still has 11 and 41 still has 21, so that the
        // exchange below reaches a window already filled.
        ASSERT_TRUE(pVentana->SetEjercitos(40, 41));
        pVentana->SetActive(true);
        // The state changes first and the window is told afterwards: 40 goes from 11, 12, 13 to
        // 21, 12, 13, and 41 from 21 to 11. The call then names each army with the battalion it
        // gave up.
        estado.GetEjercito(40)->setBatallones = CIdSet{21, 12, 13};
        estado.GetEjercito(41)->setBatallones = CIdSet{11};
        pVentana->IntercambiarBatallones(40, 11, 41, 21);
        Shot((dir.Path() / "organizacion.bmp").string(), "CampaignContentsOrganisation.png");
        // Ends the procs while the services, the state and the listener they were given still
        // exist; styles and texts go after them.
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}
} // namespace gl_contenido
