// The computer player's campaign for the AI benchmarks: the sample's AI definitions and script over a
// generated campaign (the sample's map and players with seeded armies, fleets, buildings and two wars), or
// over the Europe campaign as it starts (its definitions' own armies, fleets and quartered battalions, and
// the same two wars); every player at the technology tree's first level with its starting technologies, the
// president of a great power with money to spend, and a conflict evaluator that weighs every battalion
// through a hand-set combat model, so that the forces have a strength. Made after the string table and
// message registry.
#pragma once

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/CampanaNueva.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/files/FileSystem.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "support/CampaignGenerator.h"
#include "support/FakeAIActionServices.h"
#include "support/FakeCombatModelTables.h"

#include <memory>
#include <string>
#include <vector>

enum class ECampanaIA
{
    Generada, ///< the sample's map with seeded forces
    Europa,   ///< the Europe campaign's definitions with their starting forces
};

struct SCampanaIA
{
    /// With bGuerraGeneral, the president's player is at war with every other player and groups move
    /// freely between provinces, so that its planning tries moves and attacks.
    explicit SCampanaIA(ECampanaIA eCampana = ECampanaIA::Generada, bool bGuerraGeneral = false)
    {
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        const bool bEuropa = eCampana == ECampanaIA::Europa;
        bCargadas = defs.LoadSvcDefs(StrHandle(bEuropa ? "campaign/europa.dat" : "campaign/definitions.dat"));
        pMundo = std::make_unique<CFakeCampaignWorld>(defs);
        if (bEuropa)
            CrearFuerzasIniciales();
        else
        {
            SCampaignGeneratorSizes tamanos;
            tamanos.uSemilla = 7;
            tamanos.uBatallones = 290; // about 24 armies of ten battalions, and garrisons
            tamanos.uFlotas = 8;
            tamanos.uConstrucciones = 40;
            CCampaignGenerator(*pMundo, tamanos).Generate();
        }
        CEstadoJuego& estado = pMundo->GetEstado();
        // Every battalion fights as twenty shooters, as worn as it was generated, so that forces have a
        // strength and the planning weighs them.
        DescriptorTiradores(modelo.desc, kSoldados);
        modelo.FilasDeTiradores();
        for (SBatallon* p = estado.FirstBatallon(); p != nullptr; p = estado.NextBatallon(p))
            if (p->Atributos.m_uUnidades == 0)
            {
                const float fVida = p->Atributos.m_VidaTotal > 0
                                        ? static_cast<float>(p->Atributos.m_VidaActual) /
                                              static_cast<float>(p->Atributos.m_VidaTotal)
                                        : 1.0f;
                DescriptorTiradores(p->Atributos, kSoldados);
                p->Atributos.m_VidaActual =
                    static_cast<int32_t>(fVida * static_cast<float>(p->Atributos.m_VidaTotal));
            }
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            const CJugador* pJugador = pMundo->GetJugador(p->uIDJugador);
            if (pJugador != nullptr && pJugador->CheckPaisInicial())
                potencias.push_back(p->uIDJugador);
        }
        if (potencias.size() >= 4)
        {
            pMundo->m_Guerras.insert({potencias[0], potencias[1]});
            pMundo->m_Guerras.insert({potencias[2], potencias[3]});
        }
        pMundo->m_bMovimientosLibres = bGuerraGeneral;
        if (bGuerraGeneral && !potencias.empty())
            for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
                if (p->uIDJugador != potencias[0])
                    pMundo->m_Guerras.insert({potencias[0], p->uIDJugador});
        estado.GetDatosMapa().m_uActTurn = 1;
        // The map's own queries (neighbours, the countries by class) read the state and the country
        // definitions; the graph asks for the neighbours when the president starts.
        svcMapaGestion::SServicios servMapa;
        servMapa.pEstado = &estado;
        servMapa.pDefPaises = &defs.GetDefPaises();
        pMundo->svcMapaGestion::SetServicios(servMapa);
        // Every player reaches the whole map, so that the military minister has provinces to plan over and
        // the diplomatic rules find every other player within reach.
        const CDatosMapaGestion& mapa = estado.GetDatosMapa();
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            for (const sProvincia* q = mapa.FirstProvincia(); q != nullptr; q = mapa.NextProvincia(q))
                pMundo->m_Alcanzables[p->uIDJugador].insert(q->uIDThis);
            for (const sPais* q = mapa.FirstPais(); q != nullptr; q = mapa.NextPais(q))
                pMundo->m_AlcancePaises[{p->uIDJugador, 1}].insert(q->uIDThis);
        }

        SystemRegistryInit();
        pArbol = CProcTree::Init();
        pRaiz = new CProc(nullptr);
        CFakeCampaignWorld& m = *pMundo;
        pArbol->AddServiceTo<svcEstadoJuego>(pRaiz, &estado);
        pArbol->AddServiceTo<CEstadoJuego>(pRaiz, &estado);
        pArbol->AddServiceTo<svcGestorJugadores>(pRaiz, &m);
        pArbol->AddServiceTo<svcMapaGestion>(pRaiz, &m);
        pArbol->AddServiceTo<svcGestorMilitar>(pRaiz, &m);
        pArbol->AddServiceTo<svcGestorRelaciones>(pRaiz, &m);
        pArbol->AddServiceTo<svcGestorComercial>(pRaiz, &m);
        pArbol->AddServiceTo<svcGestorQuests>(pRaiz, &m);
        CEvaluadorConflictos::SServicios servConflictos;
        servConflictos.pEstado = &estado;
        servConflictos.pMapa = &m;
        servConflictos.pMilitar = &m;
        servConflictos.pJugadores = &m;
        servConflictos.pRelaciones = &m;
        servConflictos.pModelo = &modelo;
        pConflictos = std::make_unique<CEvaluadorConflictos>(servConflictos);
        pArbol->AddServiceTo<CEvaluadorConflictos>(pRaiz, pConflictos.get());
        Definiciones<svcIdxDefsConverter>(defs.GetIdxDefsConverter());
        Definiciones<svcDefPaises>(defs.GetDefPaises());
        Definiciones<svcDefJugadores>(defs.GetDefJugadores());
        Definiciones<svcDefTecnologias>(defs.GetDefTecnologias());
        Definiciones<svcDefNivelesTecnologias>(defs.GetDefNivelesTecnologias());
        Definiciones<svcDefConstrucciones>(defs.GetDefConstrucciones());
        Definiciones<svcDefTropas>(defs.GetDefTropas());
        Definiciones<svcDefBarcos>(defs.GetDefBarcos());
        control.m_pEvaluadorConflictos = pConflictos.get();
        pArbol->AddServiceTo<IAIGestionControl>(pRaiz, &control);
        // The rules know the definitions (costs, technologies by key) and the state.
        CEvaluadorReglas::SServicios servReglas;
        servReglas.pDefJugadores = &defs.GetDefJugadores();
        servReglas.pEstadoJuego = &estado;
        servReglas.pDefTropas = &defs.GetDefTropas();
        servReglas.pDefBarcos = &defs.GetDefBarcos();
        servReglas.pDefConstrucciones = &defs.GetDefConstrucciones();
        servReglas.pDefTecnologias = &defs.GetDefTecnologias();
        servReglas.pDefPuertos = &defs.GetDefPuertos();
        servReglas.pDefProvincias = &defs.GetDefProvincias();
        servReglas.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        servReglas.pDefPaises = &defs.GetDefPaises();
        pReglas = std::make_unique<CEvaluadorReglas>(servReglas);
        const auto f = [](const char* pszNombre)
        { return StrHandle((std::string("Game/GameModes/Gestion/Reglas/") + pszNombre).c_str()); };
        bReglas = pReglas->Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"),
                                f("DefReglasTecnologias.sb"), f("DefReglasEdificios.sb"),
                                f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"), f("AfinidadRegimenes.sb"),
                                &m, &m, &m, nullptr, &m, &m, &m, pConflictos.get(), nullptr);
        pArbol->AddServiceTo<CEvaluadorReglas>(pRaiz, pReglas.get());
        // Built once the services above are attached, so that they find them.
        // The technology tree, and every player at its first level with the technologies a new campaign
        // gives it, so that research orders name a step that can be researched.
        pArbolTecnologias =
            std::make_unique<svcDefArbolTecnologias>(&defs.GetIdxDefsConverter(), &defs.GetDefTecnologias(),
                                                     &defs.GetDefJugadores(), &defs.GetDefConstrucciones());
        if (pArbolTecnologias->Load(StrHandle("campaign/tree.dat")))
            pArbolTecnologias->BuildTablas();
        pArbol->AddServiceTo<svcDefArbolTecnologias>(pRaiz, pArbolTecnologias.get());
        pTecnologias = std::make_unique<svcGestorTecnologias>();
        pArbol->AddServiceTo<svcGestorTecnologias>(pRaiz, pTecnologias.get());
        // Research orders carried out start the research, which a turn's later research orders respect.
        svcGeneradorTecnologias::SServicios servInvestigacion;
        servInvestigacion.pEstado = &estado;
        servInvestigacion.pDefTecnologias = &defs.GetDefTecnologias();
        servInvestigacion.pTecnologias = pTecnologias.get();
        servInvestigacion.pJugadores = &m;
        servInvestigacion.pDefJugadores = &defs.GetDefJugadores();
        pInvestigacion = std::make_unique<svcGeneradorTecnologias>(servInvestigacion);
        pArbol->AddServiceTo<svcGeneradorTecnologias>(pRaiz, pInvestigacion.get());
        for (SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            if (p->vHistorialNiveles.empty() && pArbolTecnologias->IsCargado())
                p->vHistorialNiveles.push_back(pArbolTecnologias->GetNombreRamaInicial());
            pTecnologias->InicializarJugador(p->uIDJugador);
        }
        pDiplomacia = std::make_unique<svcGestorDiplomacia>();
        pArbol->AddServiceTo<svcGestorDiplomacia>(pRaiz, pDiplomacia.get());

        CScriptHost::Create();
        bDefs = defsIA.LoadFile(StrHandle("Game/GameModes/Gestion/IA/DefsIA.sb")) &&
                CAIGestion_President::LoadIAConstants(defsIA.GetChild("IACONSTANTS").GetValueHandle());
        pServicio = std::make_unique<svcCallbacksAIBase>();
        pArbol->AddServiceTo<svcCallbacksAIBase>(pRaiz, pServicio.get());
        bServicio = pServicio->Start();
        pPresidente = std::make_unique<CAIGestion_President>();
        bPresidente = bDefs && !potencias.empty() && pPresidente->Init(potencias[0], defsIA);
        if (SJugador* pJugador = !potencias.empty() ? estado.GetJugador(potencias[0]) : nullptr)
            pJugador->riquezas = sRiquezas(20000, 4000, 4000, 800, 0, 0);
    }
    ~SCampanaIA()
    {
        pPresidente.reset();
        pServicio.reset();
        CAIGestion_President::ClearIAConstants();
        CScriptHost::Destroy();
        pDiplomacia.reset();
        pInvestigacion.reset();
        pTecnologias.reset();
        pArbolTecnologias.reset();
        pArbol->Shutdown();
        delete pArbol;
        SystemRegistryShutdown();
        pReglas.reset();
        pConflictos.reset();
        pMundo.reset();
        UnmountAll();
    }
    SCampanaIA(const SCampanaIA&) = delete;
    SCampanaIA& operator=(const SCampanaIA&) = delete;

    /// The definitions are read-only; the tree holds its services without const.
    template <class T> void Definiciones(const T& servicio)
    {
        pArbol->AddServiceTo<T>(pRaiz, const_cast<T*>(&servicio));
    }

    /// Every player's quartered battalions, armies and fleets as its definition lists them, as a new campaign
    /// raises them.
    void CrearFuerzasIniciales()
    {
        CEstadoJuego& estado = pMundo->GetEstado();
        for (SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            const sDefJugador* pDef = defs.GetDefJugadores().GetDef(p->uIdxIDDef);
            if (pDef == nullptr)
                continue;
            CrearAcuartelados(estado, *pDef, p->uIDJugador);
            estado.CrearEjercitosIniciales(p->uIDJugador);
            estado.CrearFlotasIniciales(p->uIDJugador);
        }
    }

    /// A whole turn; the calls until the turn answered false.
    static constexpr uint32_t kMaxLlamadasTurno = 1000;

    uint32_t Turno()
    {
        pPresidente->BeginTurn();
        uint32_t uLlamadas = 1;
        while (pPresidente->UpdateTurn() && uLlamadas < kMaxLlamadasTurno)
            ++uLlamadas;
        return uLlamadas;
    }

    static constexpr uint32_t kSoldados = 20;

    CCampaignDefs defs;
    std::unique_ptr<CFakeCampaignWorld> pMundo;
    CFakeCombatModelTables modelo;
    std::unique_ptr<CEvaluadorConflictos> pConflictos; ///< the strengths by the model above
    std::vector<uint32_t> potencias;
    CProcTree* pArbol = nullptr;
    CProc* pRaiz = nullptr;
    CFakeAIControl control; ///< AI on, nobody watching
    std::unique_ptr<CEvaluadorReglas> pReglas;
    std::unique_ptr<svcDefArbolTecnologias> pArbolTecnologias;
    std::unique_ptr<svcGestorTecnologias> pTecnologias;
    std::unique_ptr<svcGeneradorTecnologias> pInvestigacion;
    std::unique_ptr<svcGestorDiplomacia> pDiplomacia;
    CSBNode defsIA;
    std::unique_ptr<svcCallbacksAIBase> pServicio;
    std::unique_ptr<CAIGestion_President> pPresidente;
    bool bCargadas = false; ///< the campaign definitions loaded
    bool bReglas = false;
    bool bDefs = false;
    bool bServicio = false;
    bool bPresidente = false;
};
