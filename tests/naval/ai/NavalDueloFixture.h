// Two frigates of a naval battle with their real controllers, on a 60000-unit sea, and a recorder of what
// the controllers tell the human naval player.
#pragma once

#include "naval/ai/BarcoState.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/NavalModeProcs.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include "app/services/GestorVentanaTutorial.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "support/FakeEstadoJuego.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaign.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// Listens as the human naval player and keeps every notification.
class CNotificaciones final : public CReceptorMsg
{
public:
    // Needs the handle table and the message registry to exist already, which is why SetUp creates
    // the recorder after both.
    CNotificaciones() { Register(StrHandle(CBarcoAI::kJugadorHumano)); }
    ~CNotificaciones() override { Unregister(); }
    // Stores a copy, so a test can read the message after the send has returned.
    void OnMessage(const sMsg* pMsg) override { m_Msgs.push_back(*pMsg); }

    /// The numbers sent about one ship, in order.
    std::vector<uint32_t> Numeros(uint32_t uBarco) const
    {
        std::vector<uint32_t> v;
        for (const sMsg& m : m_Msgs)
            if (m.m_P1 == uBarco)
                v.push_back(m.m_uMsg);
        return v;
    }
    /// The last of that number about the ship; null when none.
    const sMsg* Ultimo(uint32_t uBarco, uint32_t uNumero) const
    {
        // Searches from the newest message back. The returned pointer refers into m_Msgs, so a
        // later notification may invalidate it; read it before running more steps.
        for (auto it = m_Msgs.rbegin(); it != m_Msgs.rend(); ++it)
            if (it->m_P1 == uBarco && it->m_uMsg == uNumero)
                return &*it;
        return nullptr;
    }

    std::vector<sMsg> m_Msgs;
};

// Writes small definition files to a temporary folder, fills a fake campaign state with ships,
// then starts the real battle logic on them. Tests place ships, send orders and advance the tree
// with Pasos, then read ship state or m_pNotif.
class NavalDueloFixture : public ProcTreeFixture
{
protected:
    // Ids under which the battle's ship manager finds Alfa and Beta; they are not the campaign ids
    // 8 and 9 passed to AddBarco.
    static constexpr uint32_t kA = 0x42000001u;
    static constexpr uint32_t kB = 0x42000002u;

    void SetUp() override
    {
        // The base comes first because Make and m_pTree, used below, depend on it.
        ProcTreeFixture::SetUp();
        // Every StrHandle below relies on this table, so it precedes the campaign, the ships and
        // the logic.
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
        m_pCampana = std::make_unique<CSampleCampaign>();
        // Lets the bare file names used below, such as "combate.sb", resolve to the files written
        // into m_Dir.
        AddSearchPath(m_Dir.Path().string() + "/");
        CObjectFactory::ClearCreators();
        RegisterNavalModeProcCreators();
        m_pRoot = Make("root");
        // The services are registered by address and stay owned by the fixture, so they must
        // outlive the tree's use of them.
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcGestorVentanaTutorial>(&m_Tutorial);
        m_pTree->AddService<svcDefBarcos>(const_cast<svcDefBarcos*>(&m_pCampana->m_Defs.GetDefBarcos()));
        m_Dir.Write("barcos.sb", R"(.FRANCIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ]
                                     .RUSIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ])");
        m_Dir.Write("fisica.sb", R"(.MASA 30000.0 .COEF_HIDRODINAMICO 9000.0 .FUERZA_CENTRIFUGA_MAX 15000.0
                                     .POLI_COLISION [ [ -1.0 -10.0 ] [ 0.0 10.0 ] [ 1.0 -10.0 ] ])");
        m_Dir.Write("combate.sb", R"(.REGLAS_COMBATE_NAVAL [ .TIEMPO_BARCO_FUERA_MAPA 2.0 .MAX_VELOCIDAD_ABORDAJE 3
            .K_ABORDAJE 0.1 .REDUCCION_VELAS_RECOGIDAS 0.5 .SECS_DURACION_SALVA 1.0 ])");
        // AddBarco gives its ships tipo 1, the first entry here, with ranges 500, 1000, 3000 and
        // 6000.
        m_Dir.Write("tipos.sb", R"(.TIPOS_DE_BARCOS [ [ .TIPO 1 .CASCO 700.0 .VELAS 400.0 .TRIPULACION 300.0
            .MIN_TRIPULACION 100.0 .NUM_CANYONES_LADO 12 .ANGULO_MAX_ATAQUE 40.0 .ANGULO_MIN_ATAQUE 10.0
            .RANGO_ABORDAJE 500.0 .RANGO_QUEMARROPA 1000.0 .RANGO_MEDIO 3000.0 .RANGO_LARGO 6000.0 ]
            [ .TIPO 0 .CASCO 1400.0 .VELAS 800.0 .TRIPULACION 600.0 .MIN_TRIPULACION 200.0 .NUM_CANYONES_LADO 24
              .RANGO_ABORDAJE 600.0 .RANGO_QUEMARROPA 1200.0 .RANGO_MEDIO 3500.0 .RANGO_LARGO 7000.0 ] ])");
        // The single crew type is 2, matching the tipoTripulacion set in AddBarco.
        m_Dir.Write("tripulaciones.sb", R"(.TIPOS_DE_TRIPULACION [ [ .TIPO 2 .CADENCIA_DISTANCIA 2.0
            .CAMBIO_MUNICION 1.0 .CADENCIA_ABORDAJE 1.0 .EFECTIVIDAD_ABORDAJE 1.0 .ARRANCAR 3.0 ] ])");
        m_Dir.Write("escenarios.sb", R"([ .NAME "DUELO" .MAPA "duelo.sb" ])");
        m_Dir.Write("duelo.sb", ".TOTAL_SIZE [ 60000.0 60000.0 ] .WORK_SIZE [ 60000.0 60000.0 ]");
        AddBarco(8, "FRANCIA", "Alfa", true);
        AddBarco(9, "RUSIA", "Beta", false);
        // Runs before the logic starts, so extra ships are already in the campaign state when
        // Start reads it.
        MasBarcos();
        m_pLogica = new CLogicaNavalBaseProc(m_pRoot);
        // Files, services, creators and ships must all be ready by now; the ships can be looked up
        // only after this succeeds.
        ASSERT_TRUE(m_pLogica->Start(ParseSbText(
            R"(.DEF_COMBAT "combate.sb" .DEF_SHIPS "tipos.sb" .DEF_CREWS "tripulaciones.sb" .START_PROCS [ [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" .PARAMS [ .DEF_ELEMENTS "barcos.sb" ] ] ])")));
        ASSERT_TRUE(m_pLogica->GetMapaNaval().Cargar(StrHandle("escenarios.sb"), StrHandle("DUELO")));
        m_pA = m_pLogica->GetGestorBarcos().GetBarco(kA);
        m_pB = m_pLogica->GetGestorBarcos().GetBarco(kB);
        ASSERT_NE(m_pA, nullptr);
        ASSERT_NE(m_pB, nullptr);
        ASSERT_NE(m_pA->GetAI(), nullptr);
        // The fake campaign names no sides: Alfa attacks, Beta defends.
        m_pA->GetDatos().m_TipoBando = 1;
        m_pB->GetDatos().m_TipoBando = 0;
        // Side by side 3000 apart in the middle of the sea, heading along z.
        Colocar(m_pA, {30000.0f, 30000.0f});
        // The gap of 3000 equals RANGO_MEDIO of ship type 1, so the pair starts exactly on that
        // limit.
        Colocar(m_pB, {27000.0f, 30000.0f});
        // Created last, so notifications sent during the setup are not recorded.
        m_pNotif = std::make_unique<CNotificaciones>();
    }
    void TearDown() override
    {
        // Unregisters the listener while the message registry still exists.
        m_pNotif.reset();
        m_pRoot = nullptr;
        ProcTreeFixture::TearDown();
        // Released after the tree, because the svcDefBarcos service points into this campaign's
        // definitions.
        m_pCampana.reset();
        CObjectFactory::ClearCreators();
        DestroyMsgRegistry();
        SBFileCacheClear();
        // Goes last, since the steps above may still use string handles.
        StrHandleTableShutdown();
    }

    /// Further ships of a larger fixture, made after Alfa and Beta.
    virtual void MasBarcos() {}

    // Adds a ship to the campaign state and to the attackers' or defenders' set. Call it before
    // the logic starts, from MasBarcos for extra ships; reusing a uID overwrites the earlier
    // entry.
    void AddBarco(uint32_t uID, const char* pszPais, const char* pszNombre, bool bAtacante)
    {
        TBarco barco;
        barco.uIDBarco = uID;
        barco.uIdxIDDef = m_pCampana->Barco("FRAGATA", pszPais);
        barco.tipo = 1;
        barco.tipoTripulacion = 2;
        barco.hNombreMsj = StrHandle(pszNombre);
        m_Estado.m_Ships[uID] = barco;
        (bAtacante ? m_Estado.m_Escenario.setEfecAtacantes : m_Estado.m_Escenario.setEfecDefensores).Insert(uID);
        m_Estado.m_Escenario.bEscenarioSet = true;
    }

    static void Colocar(CBarcoBase* pBarco, const TVector2& pos, float fAngulo = 0.0f)
    {
        pBarco->Place(pos, fAngulo);
        // Updates the movement at once, so the placement does not wait for the next Pasos.
        pBarco->GetMovimiento().Update();
    }

    /// The campaign players of the battle: that attacker of FRANCIA (side 1) against that defender of RUSIA.
    void EscenarioDuelo(uint32_t uAtacante, uint32_t uDefensor)
    {
        m_Estado.m_Escenario.infoEscenarioBatalla.uIDJugAtacante = uAtacante;
        m_Estado.m_Escenario.infoEscenarioBatalla.uIDJugDefensor = uDefensor;
        // Only the attacker goes into this set; the defender is known through uIDJugDefensor.
        m_Estado.m_JugadoresAtacantes.insert(uAtacante);
        m_Estado.m_Bandos[1].hNombre = StrHandle("FRANCIA");
        m_Estado.m_Bandos[2].hNombre = StrHandle("RUSIA");
        // Side types follow the ships' m_TipoBando set in SetUp: 1 attacks, 0 defends.
        m_Estado.m_Bandos[1].Tipo = 1;
        m_Estado.m_Bandos[2].Tipo = 0;
    }
    /// Their kinds; a "JUGADOR_LOCAL_HUMANO" becomes the local human.
    void TiposDuelo(uint32_t uAtacante, const char* pszAtacante, uint32_t uDefensor, const char* pszDefensor)
    {
        m_Estado.m_Jugadores[uAtacante].hTipo = StrHandle(pszAtacante);
        m_Estado.m_Jugadores[uDefensor].hTipo = StrHandle(pszDefensor);
        // These are the indices of m_Bandos filled by EscenarioDuelo, so pass the same player ids
        // to both methods.
        m_Estado.m_Jugadores[uAtacante].uIDBando = 1;
        m_Estado.m_Jugadores[uDefensor].uIDBando = 2;
        // Text decides whether a kind is human, while the pointer comparison tells which argument
        // it came from. With no human among them, m_uJugadorLocalHumano keeps its value.
        for (const char* psz : {pszAtacante, pszDefensor})
            if (std::string(psz) == "JUGADOR_LOCAL_HUMANO")
                m_Estado.m_uJugadorLocalHumano = psz == pszAtacante ? uAtacante : uDefensor;
    }

    /// Sends an order to the ship's name, as the fleet director does.
    static void Orden(const CBarcoBase* pBarco, uint32_t uOrden, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0)
    {
        const sMsg msg = sMsg::Make(uOrden, p1, p2, p3);
        SendMsg(pBarco->GetDatos().m_Nombre, &msg);
    }
    // For orders whose parameters are floats: they are packed with MsgParamFromFloat, whereas a
    // float passed straight to Orden would be converted as a number. The third parameter stays 0.
    static void OrdenF(const CBarcoBase* pBarco, uint32_t uOrden, float f1, float f2 = 0.0f)
    {
        Orden(pBarco, uOrden, MsgParamFromFloat(f1), MsgParamFromFloat(f2));
    }

    // Advances the whole tree n times, so both ships and the battle logic move on together.
    void Pasos(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            m_pTree->UpdateAll();
    }

    // Dereferences without a check, so the ship must have an AI; SetUp asserts that for m_pA.
    static CBarcoAI& AI(const CBarcoBase* pBarco) { return *pBarco->GetAI(); }

    TempDir m_Dir;
    std::unique_ptr<CSampleCampaign> m_pCampana;
    CFakeEstadoJuego m_Estado;
    svcGestorVentanaTutorial m_Tutorial;
    CProc* m_pRoot = nullptr;
    CLogicaNavalBaseProc* m_pLogica = nullptr;
    // Borrowed from the ship manager, as is m_pB: do not delete them, and do not use them after
    // TearDown.
    CBarcoBase* m_pA = nullptr;
    CBarcoBase* m_pB = nullptr;
    std::unique_ptr<CNotificaciones> m_pNotif;
};
