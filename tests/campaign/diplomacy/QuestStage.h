// The quest service over the sample campaign's state and its two quest records, with the players service,
// the turn notifier and the military service working on that state; quests are read from texts written in
// the tests.
#pragma once

#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/files/FileSystem.h"
#include "support/CampaignWorldStage.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

// Builds the quest service on the sample campaign, so a test can offer, claim and time out quests
// without the rest of the game. SetUp wires the services from the bottom up: each later one holds
// raw pointers to the state, the definitions or an earlier service, so the order of construction
// matters. A test then calls Cargar with a quest text, which must succeed before Alianza is used,
// and works on the quest object, on its record in the state through Info, or on the service.
// InicioTurno moves a player's turns on, which lets scheduled notices fall due.
class QuestStage : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        RegisterQuestCreator();
        CCampaignDefs& defs = m_Sample.m_Defs;
        m_pTree->AddServiceTo<svcDefQuests>(m_pRaiz, const_cast<svcDefQuests*>(&defs.GetDefQuests()));
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uPrusia = Jugador("JUG_PRUSIA");
        // The players service reads this file by name, so it has to be written and its folder
        // added to the search path before Init runs.
        m_Dir.Write("avisos.sb", "[ .ID \"NG_OFERTAQUEST\" .TEXT \"offer\" ]");
        AddSearchPath(m_Dir.Path().string());
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), &m_Reglas});
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        svcGestorMilitar::SServicios militar;
        militar.pEstado = &m_Estado;
        militar.pDefTropas = &defs.GetDefTropas();
        militar.pDefBarcos = &defs.GetDefBarcos();
        militar.pJugadores = m_pJugadores.get();
        militar.pConverter = &defs.GetIdxDefsConverter();
        m_pMilitar = std::make_unique<svcGestorMilitar>(militar);
        m_pNotificador = std::make_unique<svcNotificadorTurnos>(&m_Estado);
        ASSERT_TRUE(m_pNotificador->Init());
        m_pQuests = std::make_unique<svcGestorQuests>(svcGestorQuests::SServicios{
            &defs.GetDefQuests(), &defs.GetDefTecnologias(), &m_Estado, &defs.GetIdxDefsConverter(),
            m_pNotificador.get(), m_pJugadores.get()});
        ASSERT_TRUE(m_Estado.InitQuests());
        uint32_t uAlianza = 0;
        // The record's own ID is not its definition index, so the quest is found by index and its
        // ID is kept. Zero stands for not found, which the assertion below turns into a failed
        // SetUp.
        for (const TInfoQuest* p = m_Estado.FirstQuest(); p != nullptr; p = m_Estado.NextQuest(p))
            if (p->uIdxThis == Idx("QUEST_ALIANZA_SAJONA", DEFCTX_QUESTS))
                uAlianza = p->uIDThis;
        m_uAlianza = uAlianza;
        ASSERT_NE(m_uAlianza, 0u);
    }
    void TearDown() override
    {
        // Reverse order of construction: the quest service points to the notifier and the players
        // service, and the military service to the players service, so the users go first.
        m_pQuests.reset();
        m_pNotificador.reset();
        m_pMilitar.reset();
        m_pJugadores.reset();
    }

    /// What a quest object works through here.
    CQuest::SServicios Servicios()
    {
        CCampaignDefs& defs = m_Sample.m_Defs;
        // The relations pointer is not filled in here. A test that needs hostility sets it on its
        // own copy and passes that to SetServicios.
        CQuest::SServicios s;
        s.pConverter = &defs.GetIdxDefsConverter();
        s.pDefQuests = &defs.GetDefQuests();
        s.pDefTropas = &defs.GetDefTropas();
        s.pDefBarcos = &defs.GetDefBarcos();
        s.pDefConstrucciones = &defs.GetDefConstrucciones();
        s.pEstado = &m_Estado;
        s.pJugadores = m_pJugadores.get();
        s.pComercial = &m_Comercio;
        s.pMilitar = m_pMilitar.get();
        s.pMapa = &m_Mapa;
        s.pNotificador = m_pNotificador.get();
        return s;
    }
    /// The service reads the file; its quests then work through this stage's services.
    bool Cargar(const std::string& fichero)
    {
        if (!m_pQuests->Init(ParseSbText(fichero), m_pRaiz))
            return false;
        // The service itself was given only six pointers, without the military, trade or map ones,
        // so each quest read gets the wider set before a test uses it.
        for (const svcGestorQuests::TQuest& quest : m_pQuests->GetQuests())
            quest.pQuest->SetServicios(Servicios());
        return true;
    }
    CQuest& Alianza() { return *m_pQuests->GetQuestMutable(m_uAlianza); }
    TInfoQuest& Info() { return *m_Estado.GetQuest(m_uAlianza); }
    // Troop definitions differ by country, so the name is resolved against the owner's country.
    // The battalion stands in ILE_DE_FRANCE whoever owns it and is in no army yet; its ID is
    // returned.
    uint32_t Batallon(const char* pszTropa, uint32_t uIDJugador)
    {
        const uint32_t uIdx = m_Sample.m_Defs.GetDefTropas().GetIdxDefPais(
            StrHandle(pszTropa), m_pJugadores->GetIdxIDDefPaisJugador(uIDJugador));
        return m_Estado.AddBatallonEnProvincia(uIdx, Provincia("ILE_DE_FRANCE"), uIDJugador);
    }
    /// How many of the player's notices are of that key.
    size_t Avisos(uint32_t uIDJugador, const char* pszClave)
    {
        const int32_t iTipo = m_pJugadores->GetConvNotificaciones().GetTipo(StrHandle(pszClave));
        size_t n = 0;
        for (const sNotificacion& aviso : Record(uIDJugador).notificaciones)
            n += aviso.tipo == iTipo ? 1 : 0;
        return n;
    }
    void InicioTurno(uint32_t uIDJugador) { m_pNotificador->OnInicioTurnoJugador(uIDJugador); }

    TempDir m_Dir;
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    std::unique_ptr<svcNotificadorTurnos> m_pNotificador;
    std::unique_ptr<svcGestorQuests> m_pQuests;
    uint32_t m_uFrancia = 0;
    uint32_t m_uPrusia = 0;
    uint32_t m_uAlianza = 0;
};
