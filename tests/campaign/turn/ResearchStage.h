// The sample campaign's technology tree over the world stage, with the research state, the players service
// (its notices from a small definitions file and texts) and the research queue.
#pragma once

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/files/FileSystem.h"
#include "support/CampaignWorldStage.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// Builds a working research queue over the sample campaign, from the technology tree up to the
// queue that points to it. SetUp follows the dependencies: the tree is loaded before the players
// are placed on it, and the players and technology services exist before the queue receives their
// raw pointers. JugadorEnNivel puts a player on the tree's initial branch, while Tec and Tipos
// turn names into indices and notices into kinds for the tests.
class ResearchStage : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        CCampaignDefs& defs = m_Sample.m_Defs;
        m_pArbol = std::make_unique<svcDefArbolTecnologias>(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                                            &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        // A failure returns from SetUp with the services below still null, so a derived SetUp
        // should stop on it too.
        ASSERT_TRUE(m_pArbol->Load(StrHandle("campaign/tree.dat")));
        // Works on the loaded tree, so it has to follow Load.
        m_pArbol->BuildTablas();
        m_uBretanya = JugadorEnNivel("JUG_GRAN_BRETANYA");
        m_uPrusia = JugadorEnNivel("JUG_PRUSIA");
        m_Dir.Write("avisos.sb", "[ .ID \"NG_TEC_INVESTIGADA\" .TEXT \"T\" ] [ .ID \"NG_CAMBIO_NIVEL\" .TEXT \"L\" ]");
        // Lets Init below find avisos.sb by its bare name.
        AddSearchPath(m_Dir.Path().string());
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), &m_Reglas});
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        m_pTec = std::make_unique<svcGestorTecnologias>(svcGestorTecnologias::SServicios{
            &m_Estado, m_pArbol.get(), &defs.GetDefTecnologias(), &defs.GetIdxDefsConverter(), nullptr});
        m_pCola = std::make_unique<svcGeneradorTecnologias>(svcGeneradorTecnologias::SServicios{
            &m_Estado, &defs.GetDefTecnologias(), m_pTec.get(), m_pJugadores.get(), nullptr, &m_Aplicador,
            &defs.GetDefJugadores(), &m_Quests});
    }
    uint32_t JugadorEnNivel(const char* pszDef)
    {
        const uint32_t uID = Jugador(pszDef);
        // The tree supplies the branch name, so m_pArbol must be loaded before this is called.
        Record(uID).vHistorialNiveles.push_back(m_pArbol->GetNombreRamaInicial());
        return uID;
    }
    uint32_t Tec(const char* pszID) const { return Idx(pszID, DEFCTX_TECNOLOGIAS); }
    std::vector<int32_t> Tipos(uint32_t uIDJugador)
    {
        std::vector<int32_t> tipos;
        for (const sNotificacion& aviso : Record(uIDJugador).notificaciones)
            tipos.push_back(aviso.tipo);
        return tipos;
    }

    TempDir m_Dir;
    std::unique_ptr<svcDefArbolTecnologias> m_pArbol;
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    std::unique_ptr<svcGestorTecnologias> m_pTec;
    // Declared after the services it points to. Members are destroyed in reverse order, so the
    // queue goes before them.
    std::unique_ptr<svcGeneradorTecnologias> m_pCola;
    uint32_t m_uBretanya = 0;
    uint32_t m_uPrusia = 0;
};
