// The sample's land conflict dialog, the automatic battle's statistics and the armies information window drawn
// through the renderer on the OpenGL backend, over a conflict, a battle record and forces built here. The back buffers are compared with
// reference pictures. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/ui/corvessa_ui_tests --gtest_filter='GlCampaignConflicts*'
//   (one command line).
#include "ConflictoFakes.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/service/UIStyles.h"

#include <filesystem>
#include <string>

#include "platform/Safeguards.h"

namespace
{
class GlCampaignConflicts : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlCampaignConflictsWindow", 512, 384); }

    /// The control of that id in a campaign interface's sample definition, started under the receiver.
    CUIC_Dialogo* Dialogo(CReceptorConflicto* pReceptor, uint32_t uId, const char* pszFile = "ui/gestion_turnos.sb")
    {
        CSBNode defs;
        if (!defs.LoadFile(StrHandle(pszFile)))
            return nullptr;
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
                p->m_uFliID = uId;
                p->SetReceiverControl(pReceptor);
                return p->Start(entrada.GetChild("PARAMS")) ? p : nullptr;
            }
        }
        return nullptr;
    }
    void Mostrar()
    {
        for (int i = 0; i < 60; ++i)
        {
            m_Clock.Advance(16);
            m_pTree->UpdateAll();
        }
    }
    void Shot(const std::string& file, const char* pszReference)
    {
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF243040u, [] {}));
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
            if (check.eResult == EScreenshotCheck::Written)
                continue;
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << reference << ": " << check.message;
        }
    }

    std::vector<std::pair<std::string, std::string>> m_Checks;
};

TEST_F(GlCampaignConflicts, TheLandConflictAndItsStatisticsMatchTheirReferencePictures)
{
    TempDir dir;
    {
        RegisterCampaignScreenCreators();
        TextTableInit(1, "texto/DefText.sb");
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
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
        e.m_ClavesDef[10] = "JUG_FRANCIA";
        e.m_ClavesDef[11] = "JUG_AUSTRIA";
        e.m_uJugadorLocalHumano = kFrancia;
        const std::pair<uint32_t, uint32_t> batallones[] = {{100, 600}, {101, 550}, {102, 480}, {110, 700}};
        for (const auto& [uID, uValor] : batallones)
            e.m_Batallones[uID].Atributos.m_uValTropa = uValor;
        e.m_Ejercitos[40].setBatallones = {100, 101};
        e.m_Ejercitos[41].setBatallones = {102};
        militar.m_Ejercitos[40].m_hNombre = StrHandle("Armee du Nord");
        militar.m_Ejercitos[41].m_hNombre = StrHandle("Armee du Rhin");
        TInfoConflicto c(TInfoConflicto::kTierra, 1, kFrancia, kAustria);
        c.setAgrupAtacantes = {40};
        c.setRefuerzosAtacantes = {41};
        c.setEfectivosAcuartelados = {110};
        c.dificultadJugAtacante = 1;
        e.m_Escenario.infoEscenarioBatalla = c;

        CUIC_Dialogo* pConflicto = Dialogo(pReceptor, FourCC("DG_1"));
        ASSERT_NE(dynamic_cast<CUIC_DlgResolucionConflictos*>(pConflicto), nullptr);
        pConflicto->SetCaption(StrHandle("Battle in Bohemia"), 0);
        pConflicto->SetActive(true);
        Mostrar();
        Shot((dir.Path() / "conflicto.bmp").string(), "CampaignConflict.bmp");
        pConflicto->SetActive(false);
        Mostrar();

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

        // France's two armies above, a barracks holding battalion 110 below.
        e.m_Jugadores[kFrancia].setEjercitos = {40, 41};
        e.m_Batallones[110].hNombre = StrHandle("Grenadiers");
        militar.m_Edificios[70] = {kFrancia, 0, {110}};
        mapa.m_Edificios.try_emplace(70, 1, 0);
        auto* pEjercitos = dynamic_cast<CUIC_VentanaInformacionEjercitos*>(
            Dialogo(pReceptor, FourCC("V_IE"), "ui/gestion_informacion_ejercitos.sb"));
        ASSERT_NE(pEjercitos, nullptr);
        pEjercitos->Show(kFrancia, 0, CKeyedPoolList(), {});
        pEjercitos->SetActive(true);
        Mostrar();
        Shot((dir.Path() / "ejercitos.bmp").string(), "CampaignArmiesInformation.bmp");
        m_pTree->KillAll();
        ClearUIStyles();
        TextTableShutdown();
    }
    Compare();
}
} // namespace
