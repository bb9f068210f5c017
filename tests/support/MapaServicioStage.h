// The map service over the sample campaign's state, drawn through the fake engine: the definitions, the
// placement grid and the service attached to the logic proc, and two players, France's and Austria's.
#pragma once

#include "app/plugins/Plugins.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/ObjetosMapa.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "support/CampaignWorldStage.h"
#include "support/FakeCampaignEngine.h"

#include <string>

class svcGestorJugadores;
class svcGestorRelaciones;

class CMapaServicioStage : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        Plugins().pCampaignEngine = &m_Engine;
        RegisterCampaignMapCreators();
        const CCampaignDefs& defs = m_Sample.m_Defs;
        Servicio<svcDefCapitales>(&defs.GetDefCapitales());
        Servicio<svcDefConstrucciones>(&defs.GetDefConstrucciones());
        Servicio<svcDefLocalizadorConstrucciones>(&defs.GetDefLocalizadorConstrucciones());
        Servicio<svcDefBarcos>(&defs.GetDefBarcos());
        Servicio<svcPosicionesMapa>(&m_Posiciones);
        Servicio<svcMapaGestion>(&m_Servicio);
        svcMapaGestion::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pPosiciones = &m_Posiciones;
        servicios.pDefProvincias = &defs.GetDefProvincias();
        servicios.pDefPaises = &defs.GetDefPaises();
        servicios.pDefPuertos = &defs.GetDefPuertos();
        servicios.pEngine = &m_Engine;
        m_Servicio.SetServicios(servicios);
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
    }
    void TearDown() override
    {
        // The provinces and what hangs from them go while the fake engine still stands.
        m_Servicio.DestruirProvincias();
        m_Servicio.Liberar();
        m_pTree->UpdateAll();
        Plugins().pCampaignEngine = nullptr;
    }
    template <class T> void Servicio(const T* pServicio)
    {
        m_pTree->AddServiceTo<T>(m_pRaiz, const_cast<T*>(pServicio));
    }
    bool Init() { return m_Servicio.Init(m_pRaiz, nullptr, nullptr, nullptr, nullptr); }
    /// The grid with the campaign's cells, never cached, so that every grid is computed; and the service
    /// with the buildings' and technologies' definitions and the rules besides.
    void ConRejillaYEdificios()
    {
        m_Posiciones.Init("SinCache/PosicionesMapa.gp", 70.0f, 70.0f);
        const CCampaignDefs& defs = m_Sample.m_Defs;
        svcMapaGestion::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pPosiciones = &m_Posiciones;
        servicios.pDefProvincias = &defs.GetDefProvincias();
        servicios.pDefPaises = &defs.GetDefPaises();
        servicios.pDefPuertos = &defs.GetDefPuertos();
        servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
        servicios.pDefTecnologias = &defs.GetDefTecnologias();
        servicios.pReglas = &m_Reglas;
        servicios.pEngine = &m_Engine;
        m_Servicio.SetServicios(servicios);
    }
    /// The rules with all the sample's files, asking the services given, this map and the stage's quests.
    bool IniciarReglasMuestra(CEvaluadorReglas& reglas, svcGestorJugadores* pJugadores,
                              svcGestorMilitar* pMilitar, svcGestorRelaciones* pRelaciones)
    {
        const std::string dir = "Game/GameModes/Gestion/Reglas/";
        const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
        return reglas.Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"),
                           f("DefReglasTecnologias.sb"), f("DefReglasEdificios.sb"),
                           f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"), f("AfinidadRegimenes.sb"),
                           pJugadores, &m_Servicio, pMilitar, nullptr, pRelaciones, nullptr, &m_Quests,
                           nullptr, nullptr);
    }
    /// A military service's links to this state, map and the sample's definitions.
    svcGestorMilitar::SServicios ServiciosMilitar()
    {
        const CCampaignDefs& defs = m_Sample.m_Defs;
        svcGestorMilitar::SServicios militar;
        militar.pEstado = &m_Estado;
        militar.pMapa = &m_Servicio;
        militar.pDefTropas = &defs.GetDefTropas();
        militar.pDefBarcos = &defs.GetDefBarcos();
        militar.pConverter = &defs.GetIdxDefsConverter();
        return militar;
    }
    /// Rules' links to this state and every sample definition they read.
    CEvaluadorReglas::SServicios ServiciosReglasMuestra()
    {
        const CCampaignDefs& defs = m_Sample.m_Defs;
        CEvaluadorReglas::SServicios reglas;
        reglas.pDefJugadores = &defs.GetDefJugadores();
        reglas.pDefProvincias = &defs.GetDefProvincias();
        reglas.pDefTropas = &defs.GetDefTropas();
        reglas.pDefBarcos = &defs.GetDefBarcos();
        reglas.pDefConstrucciones = &defs.GetDefConstrucciones();
        reglas.pDefTecnologias = &defs.GetDefTecnologias();
        reglas.pDefPaises = &defs.GetDefPaises();
        reglas.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        reglas.pEstadoJuego = &m_Estado;
        return reglas;
    }
    uint32_t Edificio(const char* pszDef, uint32_t uIDJugador, const char* pszProvincia)
    {
        return m_Estado.GetDatosMapa().CreateConstruccion(Idx(pszDef, DEFCTX_CONSTRUCCIONES), uIDJugador,
                                                          Provincia(pszProvincia));
    }
    /// A proc holding the state, the provinces' definitions and the military service (and the relations
    /// service when given), for provinces a test builds over fakes of its own.
    CProc* AmbitoProvincias(svcGestorMilitar& militar, svcGestorRelaciones* pRelaciones = nullptr)
    {
        CProc* pAmbito = NuevoAmbito();
        Adjuntar<CEstadoJuego>(pAmbito, &m_Estado);
        Adjuntar<svcDefProvincias>(pAmbito, &m_Sample.m_Defs.GetDefProvincias());
        Adjuntar<svcGestorMilitar>(pAmbito, &militar);
        if (pRelaciones != nullptr)
            Adjuntar<svcGestorRelaciones>(pAmbito, pRelaciones);
        return pAmbito;
    }
    CProvinciaTerrestre* Terrestre(const char* pszProvincia)
    {
        return dynamic_cast<CProvinciaTerrestre*>(m_Servicio.BuscarProvincia(Provincia(pszProvincia)));
    }

    CFakeCampaignEngine m_Engine;
    svcPosicionesMapa m_Posiciones;
    svcMapaGestion m_Servicio;
    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
};
