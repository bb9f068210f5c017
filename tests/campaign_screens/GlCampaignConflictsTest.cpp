// The sample's land conflict dialog, the automatic battle's statistics and the armies information window
// drawn through the renderer on the OpenGL backend, over a conflict, a battle record and forces built here;
// and the diplomacy window with a receiver picked and the quest window with a quest selected, over tables.
// The back buffers are compared with reference pictures. It needs a display (CI runs it under xvfb-run);
// without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/ui/corvessa_ui_tests
//   --gtest_filter='GlCampaignConflicts*:GlCampaignDiplomacy*:GlCampaignEnd*' (one command line).
#include "ConflictoFakes.h"
#include "FuenteDiplomaciaTabla.h"
#include "FuenteFinJuegoTabla.h"
#include "FuenteQuestsTabla.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"
#include "campaign_screens/end/UIC_DlgPuntuaciones.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "campaign_screens/quests/UIC_VentanaQuest.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "platform/registry/Registry.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Campaign windows are created from the sample's definition files, stepped, drawn and compared
// with stored pictures. Dialogo finds, creates and starts a window, Mostrar lets time pass, Shot
// draws and saves a frame and queues it in m_Checks, and Compare goes through the queue at the
// end. Each test registers the creators and loads texts and styles before its first window. The
// interface work sits in an inner block and the temporary folder outside it, because Compare still
// reads the saved files after the procs have been killed. A window is switched off and stepped
// before the next one opens, to keep it out of the next picture.
class GlCampaignConflicts : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlCampaignConflictsWindow", 512, 384); }

    /// The control of that id in a campaign interface's sample definition, started under the receiver after
    /// what is to be done before its start.
    CUIC_Dialogo* Dialogo(CReceptorConflicto* pReceptor, uint32_t uId,
                          const char* pszFile = "ui/gestion_turnos.sb",
                          const std::function<void(CUIC_Dialogo*)>& antes = {})
    {
        // Null comes back when the file can't be loaded, the ID isn't found, the control is no
        // dialog or Start refuses. The callers test the pointer, so these cases all end in the
        // same assertion.
        CSBNode defs;
        if (!defs.LoadFile(StrHandle(pszFile)))
            return nullptr;
        // Looks in the .CONTROLES of each top-level entry of the file; the first control with the
        // ID wins. An entry without .ID counts as 0.
        for (uint32_t i = 0; i < defs.GetCount(); ++i)
        {
            const CSBNode controles = defs.GetChildAt(i).GetChild("PARAMS").GetChild("CONTROLES");
            for (uint32_t j = 0; j < controles.GetCount(); ++j)
            {
                const CSBNode entrada = controles.GetChildAt(j);
                if (static_cast<uint32_t>(entrada.GetChild("ID").GetInt(0)) != uId)
                    continue;
                auto* p = dynamic_cast<CUIC_Dialogo*>(
                    CObjectFactory::Create(entrada.GetChild("TIPO").GetText(""), pReceptor));
                if (p == nullptr)
                    return nullptr;
                // The ID and the receiver are set before Start, and then the caller's hook runs,
                // so that a window has its data source by the time Start reads its definition.
                p->m_uFliID = uId;
                p->SetReceiverControl(pReceptor);
                if (antes)
                    antes(p);
                return p->Start(entrada.GetChild("PARAMS")) ? p : nullptr;
            }
        }
        return nullptr;
    }
    // 60 steps of 16 ms, 960 ms in all, on the scene's clock and not in real time, so the same
    // state is reached on each run.
    void Mostrar()
    {
        for (int i = 0; i < 60; ++i)
        {
            m_Clock.Advance(16);
            m_pTree->UpdateAll();
        }
    }
    // A fatal assertion here leaves only this helper and the test goes on. The picture is queued
    // last, so Compare never looks for a file that was not saved.
    void Shot(const std::string& file, const char* pszReference)
    {
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
        // Saved before Present, since the content of an OpenGL back buffer is undefined once the
        // buffers have been swapped.
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(file.c_str()));
        GetRendererService()->Present();
        m_Checks.push_back({file, pszReference});
    }
    void Compare()
    {
        for (const auto& [file, reference] : m_Checks)
        {
            const SScreenshotCheck check =
                CheckScreenshot(file, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / reference, true);
            // When references are being regenerated the picture has just been written, so there is
            // nothing to compare.
            if (check.eResult == EScreenshotCheck::Written)
                continue;
            // A mismatch doesn't stop the loop, so one run reports all the pictures that differ.
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << reference << ": " << check.message;
        }
    }

    // The saved file first, then the name of its reference picture.
    std::vector<std::pair<std::string, std::string>> m_Checks;
};

TEST_F(GlCampaignConflicts, TheLandConflictAndTheStatisticsMatchTheirReferencePictures)
{
    TempDir dir;
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        // The fakes are locals of this block and the tree gets their addresses, so KillAll has to
        // run before the block ends. They hang on the receiver, which is the parent of the windows
        // started below.
        CEstadoConflicto estado;
        CMilitarConflicto militar;
        CMapaConflicto mapa;
        CJugadoresConflicto jugadores;
        auto* pReceptor = new CReceptorConflicto(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(pReceptor, &estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(pReceptor, &militar);
        m_pTree->AddServiceTo<svcMapaGestion>(pReceptor, &mapa);
        m_pTree->AddServiceTo<svcGestorJugadores>(pReceptor, &jugadores);
        CFakeEstadoJuego& e = estado.m_Base;
        e.m_Jugadores[kFrancia] = MakeJugador(kFrancia, StrHandle(), 10, 1);
        e.m_Jugadores[kAustria] = MakeJugador(kAustria, StrHandle(), 11, 2);
        // 10 and 11 are the same numbers given to MakeJugador above; they lead from a player to
        // its definition key.
        e.m_ClavesDef[10] = "JUG_FRANCIA";
        e.m_ClavesDef[11] = "JUG_AUSTRIA";
        e.m_uJugadorLocalHumano = kFrancia;
        // Battalion IDs with their troop values. They agree with the battle record further down:
        // 600 + 550 is the 1150 that the command starts with, and the 700 of battalion 110 is the
        // garrison.
        const std::pair<uint32_t, uint32_t> batallones[] = {{100, 600}, {101, 550}, {102, 480}, {110, 700}};
        for (const auto& [uID, uValor] : batallones)
            e.m_Batallones[uID].Atributos.m_uValTropa = uValor;
        e.m_Ejercitos[40].setBatallones = {100, 101};
        e.m_Ejercitos[41].setBatallones = {102};
        // An army is split over two fakes, battalions in the state and name in the military
        // service, so the keys 40 and 41 have to match in both.
        militar.m_Ejercitos[40].m_hNombre = StrHandle("Armee du Nord");
        militar.m_Ejercitos[41].m_hNombre = StrHandle("Armee du Rhin");
        // France attacks with army 40, has army 41 as reinforcement, and battalion 110 is
        // barracked in the province.
        TInfoConflicto c(TInfoConflicto::kTierra, 1, kFrancia, kAustria);
        c.setAgrupAtacantes = {40};
        c.setRefuerzosAtacantes = {41};
        c.setEfectivosAcuartelados = {110};
        c.dificultadJugAtacante = 1;
        e.m_Escenario.infoEscenarioBatalla = c;

        CUIC_Dialogo* pConflicto = Dialogo(pReceptor, FourCC("DG_1"));
        // The cast gives null for a null pointer as well as for another dialog type, so one check
        // covers both.
        ASSERT_NE(dynamic_cast<CUIC_DlgResolucionConflictos*>(pConflicto), nullptr);
        pConflicto->SetCaption(StrHandle("Battle in Bohemia"), 0);
        pConflicto->SetActive(true);
        Mostrar();
        Shot((dir.Path() / "conflicto.bmp").string(), "CampaignConflict.bmp");
        pConflicto->SetActive(false);
        Mostrar();

        // The record of a battle France won as the attacker: its command drops from 1150 to 980
        // units, a loss of 170, while the garrison goes from 700 to 0 and 240 prisoners are taken.
        THistBatalla h;
        h.resultado = 1;
        h.tipoUbic = 0;
        h.uIDProv = 1;
        h.uIDJugAtacante = kFrancia;
        h.uIDJugDefensor = kAustria;
        h.uIDJugGanador = kFrancia;
        TInfoMandosHistBatalla mando;
        mando.hName = StrHandle("Armee du Nord");
        mando.tipoMando = 0x100000;
        mando.uNumUnidadesInicial = 1150;
        mando.uNumUnidadesFinal = 980;
        mando.uExperienciaInicial = 20;
        mando.uExperienciaFinal = 35;
        mando.nivelFinal = 1;
        // The braces copy the command, so its fields have to be complete before this line.
        h.datosMandosAtacante = {mando};
        h.datosBatallonesAcuartelados.uNumUnidadesIniciales = 700;
        h.datosBatallonesAcuartelados.uNumUnidadesFinales = 0;
        h.capturasJugAtacante.uNumPrisioneros = 240;
        h.capturasJugAtacante.uNumUnidades = 240;
        h.capturasJugAtacante.setEfecCapturados = {110};
        auto* pEstadisticas =
            dynamic_cast<CUIC_DlgEstadisticasBatallaAtuomatica*>(Dialogo(pReceptor, FourCC("DEBT")));
        ASSERT_NE(pEstadisticas, nullptr);
        pEstadisticas->SetActive(true);
        pEstadisticas->Fill(h);
        Mostrar();
        Shot((dir.Path() / "estadisticas.bmp").string(), "CampaignBattleStatistics.bmp");
        pEstadisticas->SetActive(false);
        Mostrar();

        // At sea: France lost a ship and kept the one it took; its rows show each ship's damage.
        THistBatalla n;
        n.resultado = 1;
        n.tipoUbic = 1;
        n.uIDProv = 1;
        n.uIDJugAtacante = kFrancia;
        n.uIDJugDefensor = kAustria;
        n.uIDJugGanador = kFrancia;
        n.bajasJugAtacante.uNumBarcos = 1;
        n.bajasJugDefensor.uNumBarcos = 2;
        n.capturasJugAtacante.uNumBarcos = 1;
        // fEstado goes into fPorcentajeDanos: 0.62 for the one ship still afloat and 0 for the
        // three lost ones.
        const auto barco = [](const char* pszNombre, int32_t tipo, float fEstado, bool bPerdido)
        {
            TInfoBarcosHistBatalla b;
            b.hName = StrHandle(pszNombre);
            b.tipoBarco = tipo;
            b.fPorcentajeDanos = fEstado;
            b.bPerdido = bPerdido;
            b.uExperienciaInicial = 10;
            b.uExperienciaFinal = 14;
            return b;
        };
        // The rows have to agree with the totals above: one ship lost on France's side, two on
        // Austria's, and one capture.
        n.datosBarcosAtacante = {barco("Redoutable", 0, 0.62f, false), barco("Hermione", 1, 0.0f, true)};
        n.datosBarcosDefensor = {barco("Erzherzog", 1, 0.0f, true), barco("Adria", 2, 0.0f, true)};
        auto* pNaval =
            dynamic_cast<CUIC_DlgEstadisticasBatallaAtuomatica*>(Dialogo(pReceptor, FourCC("DEBN")));
        ASSERT_NE(pNaval, nullptr);
        pNaval->SetActive(true);
        pNaval->Fill(n);
        Mostrar();
        Shot((dir.Path() / "estadisticas_naval.bmp").string(), "CampaignNavalBattleStatistics.bmp");
        pNaval->SetActive(false);
        Mostrar();

        // France's two armies above, a barracks holding battalion 110 below.
        e.m_Jugadores[kFrancia].setEjercitos = {40, 41};
        e.m_Batallones[110].hNombre = StrHandle("Grenadiers");
        // The building is entered in two fakes under the same key 70: here with its owner and
        // battalion, and in the map on the next line.
        militar.m_Edificios[70] = {kFrancia, 0, {110}};
        mapa.m_Edificios.try_emplace(70, 1, 0);
        auto* pEjercitos = dynamic_cast<CUIC_VentanaInformacionEjercitos*>(
            Dialogo(pReceptor, FourCC("V_IE"), "ui/gestion_informacion_ejercitos.sb"));
        ASSERT_NE(pEjercitos, nullptr);
        pEjercitos->Show(kFrancia, 0, CKeyedPoolList(), {});
        pEjercitos->SetActive(true);
        Mostrar();
        Shot((dir.Path() / "ejercitos.bmp").string(), "CampaignArmiesInformation.png");
        // The procs go first, while the styles, the texts and the fakes they were given still
        // exist.
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}

// Adds nothing to the base; the separate name gives its test a suite that the --gtest_filter
// pattern can pick.
class GlCampaignDiplomacy : public GlCampaignConflicts
{
};

/// The table source with the sample's texts where the window shows them: players by their keys, a bloc
/// named as the game names one (its members' names), and the offer written from the composer's pieces.
class CFuenteDiplomaciaConTextos final : public pruebas_ventana_diplomacia::CFuenteTabla
{
public:
    // The array is indexed by player ID, so its order must follow the IDs of the table source. If
    // the base class came to accept an ID above 5, a further key would be needed here.
    StrHandle GetNombreJugador(uint32_t u) const override
    {
        static const char* const kClaves[] = {"", "JUG_FRANCIA", "JUG_PRUSIA", "JUG_AUSTRIA", "JUG_RUSIA",
                                              "JUG_SAJONIA"};
        return ExisteJugador(u) ? StrHandle(kClaves[u]) : StrHandle();
    }
    // The base class decides whether the bloc exists; an existing one gets this fixed name
    // whatever its number.
    StrHandle GetNombreBloque(uint32_t u) const override
    {
        return CFuenteTabla::GetNombreBloque(u) ? StrHandle("Prussia-Austria-Russia") : StrHandle();
    }
    // A negative type means no offer is chosen: the message is left untouched and false returned.
    // The offer named in the text is fixed to the protection pact, which suits the one picture
    // that uses it.
    bool ComponerTexto(TMensajeDiplomatico& m) const override
    {
        if (m.tipo < 0)
            return false;
        // Returns a std::string so that the pieces can be joined with +. No spaces are put between
        // them, so the spacing has to come from the texts themselves.
        const auto texto = [](const StrHandle& hClave) { return std::string(GetLocalizedText(hClave).Text()); };
        m.hTexto = StrHandle((texto(GetNombreJugador(m.uIDJugadorEmisor)) +
                              texto(StrHandle("LTEXT_DIPLOMACIA_OFRECEN")) +
                              texto(StrHandle("LTEXT_MD_PROTECCIONMUTUA")) +
                              texto(GetNombreJugador(m.uIDJugadorReceptor)) + ".")
                                 .c_str());
        return true;
    }
};

TEST_F(GlCampaignDiplomacy, TheDiplomacyAndQuestWindowsMatchTheirReferencePictures)
{
    namespace dip = pruebas_ventana_diplomacia;
    namespace qst = pruebas_ventana_quest;
    TempDir dir;
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        auto* pReceptor = new CReceptorConflicto(nullptr);

        // France offers Prussia's bloc a protection pact: the receivers by friendship, the comparison filled.
        auto pDiplomacia = std::make_unique<CFuenteDiplomaciaConTextos>();
        // Filled in before the source is moved into the window, since the pointer here is null
        // afterwards. Prussia gets 85 and Austria 10, far enough apart to show in the order of the
        // receivers.
        pDiplomacia->m_Hostilidad = {{{dip::kFrancia, dip::kPrusia}, 85.0f},
                                     {{dip::kFrancia, dip::kAustria}, 10.0f}};
        // The hook hands over the source just before Start. Capturing by reference works because
        // Dialogo calls the hook before it returns.
        auto* pVentana = dynamic_cast<CUIC_VentanaDiplomacia*>(
            Dialogo(pReceptor, FourCC("V_DP"), "ui/gestion_diplomacia.sb",
                    [&](CUIC_Dialogo* p)
                    { static_cast<CUIC_VentanaDiplomacia*>(p)->SetFuente(std::move(pDiplomacia)); }));
        ASSERT_NE(pVentana, nullptr);
        pVentana->SetJugador(dip::kFrancia);
        pVentana->SetActive(true);
        // The option is marked first, then the window is told by hand what the checkbox group
        // would send: the group as sender and the option in the second parameter.
        pVentana->GetOpciones()->SelectOption(FourCC("CBPR"), false);
        sUIMsg pulsado;
        pulsado.uMsg = MSG_GAME_CHECKBOX_PUSHED;
        pulsado.uSender = FourCC("GCPR");
        pulsado.Param(1) = FourCC("CBPR");
        pVentana->OnChildMessage(pulsado);
        // Picking Prussia on the map chooses the receiver and brings up the comparison, which is
        // checked before the picture is taken.
        pVentana->GetMapa()->PressGroupByIdx(dip::kPrusia);
        ASSERT_TRUE(pVentana->IsComparativaVisible());
        Mostrar();
        Shot((dir.Path() / "diplomacia.bmp").string(), "CampaignDiplomacy.png");
        pVentana->SetActive(false);
        Mostrar();

        // Three sample quests of the player, the first selected with one requirement met.
        auto pQuests = std::make_unique<qst::CFuenteTabla>();
        // Three rows with different keys; only the first has requirements, one of money and one of
        // troops, and it is the one clicked below.
        pQuests->m_Filas = {
            {1,
             qst::kIDCarto,
             "QUEST_ALIANZA_SAJONA",
             true,
             {qst::Requisito("300 coins", CQuest::TR_RIQUEZA_DINERO),
              qst::Requisito("3 line battalions", CQuest::TR_EFECTIVO_TERRESTRE, "INFANTERIA")}},
            {2, qst::kIDFerro, "QUEST_RUTAS_BALTICO", true, {}},
            {3, qst::kIDExpo, "QUEST_PAZ_UNIVERSAL", false, {}}};
        auto* pQuest = dynamic_cast<CUIC_VentanaQuest*>(Dialogo(
            pReceptor, FourCC("V_QS"), "ui/gestion_quests.sb",
            [&](CUIC_Dialogo* p) { static_cast<CUIC_VentanaQuest*>(p)->SetFuente(std::move(pQuests)); }));
        ASSERT_NE(pQuest, nullptr);
        pQuest->MostrarQuestsJugador(qst::kJugador);
        pQuest->SetActive(true);
        // The click below reads the first element, so an empty list has to stop the test here.
        ASSERT_FALSE(pQuest->GetInfoQuests().empty());
        sUIMsg clic;
        clic.uMsg = MSG_GAME_VISOR_MATRIZ_LCLICK;
        clic.uSender = FourCC("MTQS");
        // The window gives its quest controls their IDs, so the ID for the click is asked of the
        // window and not written out.
        clic.Param(1) = pQuest->GetInfoQuests()[0].uIDCtrlQuest;
        pQuest->OnChildMessage(clic);
        Mostrar();
        Shot((dir.Path() / "quests.bmp").string(), "CampaignQuests.png");
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}

// Again a suite name of its own over the shared helpers.
class GlCampaignEnd : public GlCampaignConflicts
{
};

TEST_F(GlCampaignEnd, TheEndWindowOfAWonCampaignAndANewBestScoreMatchTheirReferencePictures)
{
    TempDir dir;
    TempDir hive;
    // Redirects the registry to a temporary folder, so the score written below stays out of the
    // user's own settings. It has to precede the first registry access.
    platform::RegistrySetHiveFolders(hive.Path().string(), "");
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
        auto* pReceptor = new CReceptorConflicto(nullptr);

        // France won with 1234 points over the other four powers.
        auto pCinco = std::make_unique<pruebas_fin_juego::CFuenteFinTabla>();
        // Adds Russia as player 4 with 300 points to the players the table already has. This must
        // happen before the source is moved into the window.
        pCinco->m_Jugadores["JUG_RUSIA"] = 4;
        pCinco->m_Puntos[4] = 300;
        auto* pFin = dynamic_cast<CUIC_VentanaFinJuegoGestion*>(
            Dialogo(pReceptor, FourCC("V_FJ"), "ui/gestion_fin_juego.sb",
                    [&](CUIC_Dialogo* p)
                    { static_cast<CUIC_VentanaFinJuegoGestion*>(p)->SetFuente(std::move(pCinco)); }));
        ASSERT_NE(pFin, nullptr);
        pFin->SetActive(true);
        pFin->SetTipoDialogo(0);
        // The window's own method, unlike the call on the next line, which is the fixture's and
        // steps the clock.
        pFin->Mostrar();
        Mostrar();
        Shot((dir.Path() / "fin.bmp").string(), "CampaignEnd.png");
        pFin->SetActive(false);
        Mostrar();

        // 900 points: a new best of the third rank, highlighted, beside the first rank's stored one.
        ASSERT_TRUE(EscribirSalonFama("Software\\Corvessa", 1, {310, "Blucher"}));
        auto pTabla = std::make_unique<pruebas_fin_juego::CFuenteFinTabla>();
        // 900 points for player 1 this time, against the 1234 of the end window above.
        pTabla->m_Puntos[1] = 900;
        auto* pSalon = dynamic_cast<CUIC_DlgPuntuacionesFinal*>(
            Dialogo(pReceptor, FourCC("V_EN"), "ui/gestion_fin_juego.sb",
                    [&](CUIC_Dialogo* p)
                    {
                        // Both the source and the registry key are set inside the hook, so they
                        // are in place before Start.
                        auto* pFinal = static_cast<CUIC_DlgPuntuacionesFinal*>(p);
                        pFinal->SetFuente(std::move(pTabla));
                        pFinal->SetClaveRegistro("Software\\Corvessa");
                    }));
        ASSERT_NE(pSalon, nullptr);
        pSalon->SetActive(true);
        Mostrar();
        Shot((dir.Path() / "salon.bmp").string(), "CampaignHallOfFame.bmp");
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    // The redirection ends while its temporary folder still exists; Compare needs only the saved
    // pictures.
    platform::RegistryReset();
    Compare();
}
} // namespace
