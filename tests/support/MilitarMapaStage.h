// The map service over the sample campaign with the real military and players services and the sample's
// rules, so that armies and fleets are live objects built through the object factory and drawn through the
// fake engine: France and Austria as computer players, Russia as the local human.
#pragma once

#include "app/options/OpcionesJuego.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "support/FakeMapaRelaciones.h"
#include "support/MapaServicioStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Sets up a campaign map whose armies and fleets come from the real military service. SetUp runs
// the base stage first, then builds the rules evaluator, the military service and the players
// service, registers them and initialises them before the map service, which takes pointers to
// both. Tests then call Ejercito and Flota to place groups, which the military service looks up by
// id. TearDown kills those groups before the base stage is taken down.
class CMilitarMapaStage : public CMapaServicioStage
{
protected:
    void SetUp() override
    {
        CMapaServicioStage::SetUp();
        RegisterCampaignWorldCreators();
        m_uRusia = Jugador("JUG_RUSIA", "JUGADOR_LOCAL_HUMANO");
        // The players service's Init below is given this file by its bare name, so the file has to
        // exist and its folder has to be on the search path by then.
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        const CCampaignDefs& defs = m_Sample.m_Defs;
        CEvaluadorReglas::SServicios reglas;
        reglas.pDefJugadores = &defs.GetDefJugadores();
        reglas.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        m_pReglas = std::make_unique<CEvaluadorReglas>(reglas);
        svcGestorMilitar::SServicios militar;
        militar.pEstado = &m_Estado;
        // Only the address is passed here: the map service is initialised at the end of SetUp,
        // because its own Init needs the military service in turn.
        militar.pMapa = &m_Servicio;
        militar.pDefTropas = &defs.GetDefTropas();
        militar.pDefBarcos = &defs.GetDefBarcos();
        militar.pConverter = &defs.GetIdxDefsConverter();
        militar.pEvaluadorReglas = m_pReglas.get();
        m_pMilitar = std::make_unique<svcGestorMilitar>(militar);
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &defs.GetDefJugadores(), m_pReglas.get()});
        m_pOpciones = std::make_unique<svcOpcionesJuego>();
        // Raw pointers are registered, while the unique_ptr members and the sample keep ownership.
        Servicio<CEvaluadorReglas>(m_pReglas.get());
        Servicio<svcDefTropas>(&defs.GetDefTropas());
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        Servicio<svcGestorJugadores>(m_pJugadores.get());
        Servicio<svcOpcionesJuego>(m_pOpciones.get());
        ConRejillaYEdificios();
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, nullptr, nullptr));
        ASSERT_TRUE(m_Servicio.Init(m_pRaiz, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones, nullptr));
        // The rules come last because they are given the players and military services, both
        // initialised just above.
        ASSERT_TRUE(IniciarReglasMuestra(*m_pReglas, m_pJugadores.get(), m_pMilitar.get(), &m_Relaciones));
    }

    // Walks group types 0 and 1 by rising index and reads the count again on each pass, so it
    // relies on Kill leaving the list itself as it is: a group removed at once would shift the
    // next one into the index already done.
    void TearDown() override
    {
        // The groups' figures go while the fake engine still stands.
        for (uint32_t uTipo : {0u, 1u})
            for (uint32_t i = 0; i < m_pMilitar->GetNumAgrupaciones(uTipo); ++i)
                dynamic_cast<CProc*>(m_pMilitar->GetAgrupacionPorIndice(uTipo, i))->Kill();
        CMapaServicioStage::TearDown();
    }

    CEjercito& Ejercito(uint32_t uIDJugador, const char* pszProvincia, std::vector<StrHandle> tropas)
    {
        const uint32_t uID = m_pMilitar->CrearEjercitoConTropas(uIDJugador, StrHandle("GENERAL"), tropas,
                                                                Provincia(pszProvincia));
        CEjercito* p = m_pMilitar->GetEjercito(uID);
        EXPECT_NE(p, nullptr);
        return *p;
    }
    /// A fleet of the player in the sea with one ship of each kind, in order.
    CFlota& Flota(uint32_t uIDJugador, const char* pszMar, const char* pszPais,
                  std::vector<const char*> barcos)
    {
        // Zero stands for no fleet yet. With three ships, the first creates the fleet and the
        // other two join it through AnyadirEfectivo. The list needs at least one name, since
        // nothing else creates the fleet.
        uint32_t uIDFlota = 0;
        for (const char* pszBarco : barcos)
        {
            const uint32_t uBarco =
                m_Estado.AddBarco(uIDJugador, m_Sample.Barco(pszBarco, pszPais), Provincia(pszMar));
            if (uIDFlota == 0)
                uIDFlota = m_pMilitar->CrearFlota(uIDJugador, StrHandle("Flota"), uBarco, Provincia(pszMar),
                                                  TVector3{});
            else
                EXPECT_TRUE(m_pMilitar->GetFlota(uIDFlota)->AnyadirEfectivo(uBarco));
        }
        CFlota* p = m_pMilitar->GetFlota(uIDFlota);
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // Members are destroyed in reverse order, so the options, players and military services go
    // before the relations and the rules evaluator they were given pointers to.
    TempDir m_Dir;
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    CMapaRelaciones m_Relaciones;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    std::unique_ptr<svcOpcionesJuego> m_pOpciones;
    uint32_t m_uRusia = 0;
};
