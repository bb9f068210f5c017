// A process tree holding the sample campaign's state with its map built, the definitions and the sample's
// general rules attached as services, and fakes of the world's neighbours (map, military, trade, quests,
// rule applier and turn driver) attached beside them, for the players, their services and controllers.
#pragma once

#include "campaign/defs/CampaignDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaignState.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Records the rule applier's calls as "name a b c"; the rebellion answers as set.
class CStageAplicador final : public CAplicadorReglas
{
public:
    void OnEdificioConstruido(uint32_t uIDJugador, uint32_t uIdx, uint32_t uIDProvincia) override
    {
        m_Llamadas.push_back("construido " + std::to_string(uIDJugador) + " " + std::to_string(uIdx) + " " +
                             std::to_string(uIDProvincia));
    }
    void OnSabotajeDescubierto(uint32_t u1, uint32_t u2) override
    {
        m_Llamadas.push_back("sabotaje " + std::to_string(u1) + " " + std::to_string(u2));
    }
    bool ComprobarRebelion(uint32_t uIDJugador) override
    {
        m_Llamadas.push_back("rebelion " + std::to_string(uIDJugador));
        return m_bRebelion;
    }
    void LicenciarPorAlarmaComida(uint32_t uIDJugador) override
    {
        m_Llamadas.push_back("impago " + std::to_string(uIDJugador));
    }
    void AplicarTecnologia(uint32_t uIDJugador, uint32_t uIdx) override
    {
        m_Llamadas.push_back("tecnologia " + std::to_string(uIDJugador) + " " + std::to_string(uIdx));
    }

    std::vector<std::string> m_Llamadas;
    bool m_bRebelion = false;
};

/// Production per country and province as set; annexations recorded.
class CStageMapa final : public svcMapaGestion
{
public:
    void GetProduccionPais(sRiquezas& out, uint32_t uIDPais) const override
    {
        // With province objects the rules count the country's production over them.
        if (!m_Objetos.empty())
        {
            svcMapaGestion::GetProduccionPais(out, uIDPais);
            return;
        }
        const auto found = m_PorPais.find(uIDPais);
        out = found != m_PorPais.end() ? found->second : sRiquezas();
    }
    void GetProduccionProvincia(sRiquezas& out, uint32_t uIDProvincia) const override
    {
        const auto found = m_PorProvincia.find(uIDProvincia);
        out = found != m_PorProvincia.end() ? found->second : sRiquezas();
    }
    void AnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais) override { m_Anexiones.emplace_back(uIDJugador, uIDPais); }
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        const auto found = m_Objetos.find(uIDProvincia);
        return found != m_Objetos.end() ? found->second : nullptr;
    }
    uint32_t GetIDJugadorProvincia(uint32_t uIDProvincia) const override
    {
        const CProvincia* pProvincia = GetProvincia(uIDProvincia);
        return pProvincia != nullptr ? pProvincia->GetIDJugador() : 0;
    }
    using svcMapaGestion::GetEdificio;
    /// With province objects, the building one of them answers for.
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        if (m_Objetos.empty())
            return svcMapaGestion::GetEdificio(uIDEdificio);
        for (const auto& [uID, pProvincia] : m_Objetos)
            if (const CEdificio* pEdificio = pProvincia->GetEdificio(uIDEdificio))
                return pEdificio;
        return nullptr;
    }

    /// The buildings set for a player in a country, when any is set; otherwise the map's own.
    void GetEdificiosJugadorEnPais(uint32_t uIDJugador, uint32_t uIDPais, CKeyedPoolList& edificios,
                                   uint32_t uClase) const override
    {
        if (m_EdificiosEnPais.empty())
        {
            svcMapaGestion::GetEdificiosJugadorEnPais(uIDJugador, uIDPais, edificios, uClase);
            return;
        }
        const auto found = m_EdificiosEnPais.find({uIDJugador, uIDPais});
        if (found != m_EdificiosEnPais.end())
            for (uint32_t uID : found->second)
                edificios.Insert(uID);
    }

    std::map<uint32_t, sRiquezas> m_PorPais;
    std::map<uint32_t, sRiquezas> m_PorProvincia;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_EdificiosEnPais; ///< (player, country)
    std::vector<std::pair<uint32_t, uint32_t>> m_Anexiones;
    std::map<uint32_t, CProvincia*> m_Objetos; ///< province objects by identifier (none by default)
};

/// Every player's upkeep is the one set.
class CStageMilitar final : public svcGestorMilitar
{
public:
    sRiquezas GetMantenimientoBatallones(uint32_t /*uIDJugador*/) const override { return m_Batallones; }
    sRiquezas GetMantenimientoBarcos(uint32_t /*uIDJugador*/) const override { return m_Barcos; }

    sRiquezas m_Batallones;
    sRiquezas m_Barcos;
};

/// Every country's internal trade and every player's routes are the ones set.
class CStageComercio final : public svcGestorComercial
{
public:
    sRiquezas GetIngresoComercioInterior(uint32_t, uint32_t) const override { return m_Interior; }
    sRiquezas GetIngresoRutas(uint32_t) const override { return m_Rutas; }
    sRiquezas GetIngresoRutasTerrestres(uint32_t) const override { return m_Rutas; }
    sRiquezas GetIngresoRutasMaritimas(uint32_t) const override { return sRiquezas(); }
    int32_t GetValorRutaTerrestre(uint32_t, uint32_t, uint32_t, uint32_t) const override { return m_iValorRuta; }
    int32_t GetValorRutaMaritima(uint32_t, uint32_t, uint32_t, uint32_t) const override { return m_iValorRuta; }

    sRiquezas m_Interior;
    sRiquezas m_Rutas;
    int32_t m_iValorRuta = 0; ///< every single route's value
};

class CStageQuest final : public CQuest
{
public:
    bool IsActivo() const override { return m_bActivo; }
    bool IsGanadoActivo() const override { return m_bGanado && m_bActivo; }
    int32_t GetFactorRecompensa(uint32_t uTipo) const override { return uTipo < 5 ? m_Factores[uTipo] : 0; }

    uint32_t m_uIDJugador = 0;
    bool m_bActivo = true;
    bool m_bGanado = false;
    int32_t m_Factores[5] = {};
};

class CStageQuests final : public svcGestorQuests
{
public:
    void GetQuestsDeJugador(uint32_t uIDJugador, CKeyedPoolList& quests) const override
    {
        for (const CStageQuest& quest : m_Quests)
            if (quest.m_uIDJugador == uIDJugador)
                quests.Insert(quest.m_uIDQuest);
    }
    const CQuest* GetQuest(uint32_t uIDQuest) const override
    {
        for (const CStageQuest& quest : m_Quests)
            if (quest.m_uIDQuest == uIDQuest)
                return &quest;
        return nullptr;
    }
    bool DescubreCienciaInmediata(uint32_t uIDJugador) const override { return uIDJugador == m_uCienciaInmediata; }
    void GetQuestsHabilitados(uint32_t uIDJugador, CKeyedPoolList& quests) const override
    {
        for (const CStageQuest& quest : m_Quests)
            if (quest.IsHabilitado(uIDJugador))
                quests.Insert(quest.m_uIDQuest);
    }
    uint32_t GetIDQuestPorClave(const StrHandle& hClave) const override
    {
        const auto found = hClave ? m_Claves.find(hClave.Text()) : m_Claves.end();
        return found != m_Claves.end() ? found->second : 0;
    }

    std::vector<CStageQuest> m_Quests;
    std::map<std::string, uint32_t> m_Claves; ///< quest IDs by their definitions' keys
    uint32_t m_uCienciaInmediata = 0;         ///< the player whose research completes at once
};

/// Counts the turn ends it is asked for; the AI flag as set.
class CStageControl final : public IAIGestionControl
{
public:
    void FinTurnoJugador() override { ++m_uFinTurno; }
    bool IsConIA() const override { return m_bConIA; }
    bool IsListo() const override { return m_bListo; }
    bool IsInicializado() const override { return true; }
    CAIGestionJugadorBase* GetControlador(uint32_t /*uIDJugador*/) override { return nullptr; }
    const CAIGestionJugadorBase* GetControlador(uint32_t /*uIDJugador*/) const override { return nullptr; }
    bool IsStartTurnOfJugPending() const override { return false; }
    uint32_t NotificarMensajeEmergente(uint32_t /*uIDJugador*/, uint32_t /*uTipo*/, uint32_t /*uParam*/) override
    {
        return 0;
    }
    void SalirAlMenu() override {}
    void ReanudarTurnos() override {}
    CEvaluadorConflictos* GetEvaluadorConflictos() override { return m_pEvaluadorConflictos; }
    void CambiarPaisJugador(uint32_t /*uIdxDefPais*/, uint32_t /*uIDJugador*/) override {}
    ICampaignAIPresident* GetPresidente(uint32_t uIDJugador) override
    {
        const auto it = m_Presidentes.find(uIDJugador);
        return it != m_Presidentes.end() ? it->second : nullptr;
    }

    uint32_t m_uFinTurno = 0;
    CEvaluadorConflictos* m_pEvaluadorConflictos = nullptr; ///< what the computer players' graphs are built with
    bool m_bConIA = true;
    bool m_bListo = true;
    std::map<uint32_t, ICampaignAIPresident*> m_Presidentes; ///< by player
};

class CCampaignWorldStage : public SampleCampaignStateTest
{
protected:
    CCampaignWorldStage()
        : m_Reglas(CEvaluadorReglas::SServicios{})
    {
        SystemRegistryInit();
        m_pTree = CProcTree::Init();
        CreateMsgRegistry();
        CreaMapa();
        m_pRaiz = new CRecordingProc(nullptr, "logica");
        m_bReglas = m_Reglas.LoadReglasGenerales(StrHandle("Game/GameModes/Gestion/Reglas/ReglasGenerales.sb"));
        CCampaignDefs& defs = m_Sample.m_Defs;
        AddServicio<CEstadoJuego>(&m_Estado);
        AddServicio<svcIdxDefsConverter>(&defs.GetIdxDefsConverter());
        AddServicio<svcDefProvincias>(&defs.GetDefProvincias());
        AddServicio<svcDefPaises>(&defs.GetDefPaises());
        AddServicio<svcDefPuertos>(&defs.GetDefPuertos());
        AddServicio<svcDefJugadores>(&defs.GetDefJugadores());
        AddServicio<CEvaluadorReglas>(&m_Reglas);
        AddServicio<CAplicadorReglas>(&m_Aplicador);
        AddServicio<svcMapaGestion>(&m_Mapa);
        AddServicio<svcGestorMilitar>(&m_Militar);
        AddServicio<svcGestorComercial>(&m_Comercio);
        AddServicio<svcGestorQuests>(&m_Quests);
        AddServicio<IAIGestionControl>(&m_Control);
        AddServicio<svcDefTecnologias>(&defs.GetDefTecnologias());
        AddServicio<svcDefConstrucciones>(&defs.GetDefConstrucciones());
        // The players read the ports' definitions through the map service.
        svcMapaGestion::SServicios mapa = m_Mapa.GetServicios();
        mapa.pDefPuertos = &defs.GetDefPuertos();
        m_Mapa.SetServicios(mapa);
    }
    ~CCampaignWorldStage() override
    {
        m_pTree->Shutdown();
        delete m_pTree;
        CObjectFactory::ClearCreators();
        DestroyMsgRegistry();
        SystemRegistryShutdown();
    }

    /// A player object over the player's record, built under the logic proc.
    CJugador& NuevoJugador(uint32_t uIDJugador)
    {
        auto* pJugador = new CJugador(m_pRaiz);
        pJugador->Init(uIDJugador);
        return *pJugador;
    }
    SJugador& Record(uint32_t uIDJugador) { return *m_Estado.GetJugador(uIDJugador); }
    /// A proc at the top of the tree holding only the services a test attaches to it, for the objects the
    /// test builds under it over fakes of its own; the tree frees it.
    CProc* NuevoAmbito() { return new CRecordingProc(nullptr, "ambito"); }
    template <class T, class U> void Adjuntar(CProc* pAmbito, U* pServicio)
    {
        m_pTree->AddServiceTo<T>(pAmbito, const_cast<T*>(static_cast<const T*>(pServicio)));
    }

    CProcTree* m_pTree = nullptr;
    CRecordingProc* m_pRaiz = nullptr;
    CEvaluadorReglas m_Reglas;
    bool m_bReglas = false;
    CStageAplicador m_Aplicador;
    CStageMapa m_Mapa;
    CStageMilitar m_Militar;
    CStageComercio m_Comercio;
    CStageQuests m_Quests;
    CStageControl m_Control;

private:
    template <class T, class U> void AddServicio(U* pServicio)
    {
        m_pTree->AddServiceTo<T>(m_pRaiz, const_cast<T*>(static_cast<const T*>(pServicio)));
    }
};
