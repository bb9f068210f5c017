// A small campaign for the campaign AI: the sample's state with its players (France, Austria, Saxony and
// Prussia, the local human), their players service and the services the AI looks up attached, a fresh script
// host, and a temporary data folder searched before the sample's for the AI's files and scripts.
#pragma once

#include "campaign/defs/BarcoDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/files/FileSystem.h"
#include "core/script/ScriptHost.h"
#include "support/CampaignWorldStage.h"
#include "support/TempDir.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Hostility as set per ordered pair (50, neutral, otherwise). With m_bCambiosEnTabla, changes and settings
/// of hostility write that table (within 0..100) instead of the campaign's relations.
class CAIStageRelaciones final : public svcGestorRelaciones
{
public:
    float GetHostilidad(uint32_t uA, uint32_t uB) const override
    {
        const auto it = m_Hostilidad.find({uA, uB});
        return it != m_Hostilidad.end() ? it->second : 50.0f;
    }
    bool CambiarHostilidad(uint32_t uA, uint32_t uB, float fDelta, uint32_t uModo) override
    {
        if (!m_bCambiosEnTabla)
            return svcGestorRelaciones::CambiarHostilidad(uA, uB, fDelta, uModo);
        m_Hostilidad[{uA, uB}] = std::clamp(GetHostilidad(uA, uB) + fDelta, 0.0f, 100.0f);
        return true;
    }
    void SetHostilidad(uint32_t uA, uint32_t uB, float fObjetivo, bool bSinFactor, uint32_t uModo,
                       bool bNotificar) override
    {
        if (!m_bCambiosEnTabla)
            return svcGestorRelaciones::SetHostilidad(uA, uB, fObjetivo, bSinFactor, uModo, bNotificar);
        m_Hostilidad[{uA, uB}] = std::clamp(fObjetivo, 0.0f, 100.0f);
    }
    std::map<std::pair<uint32_t, uint32_t>, float> m_Hostilidad;
    bool m_bCambiosEnTabla = false;
};

/// Counts the virtual states pushed and not popped.
class CAIStageDiplomacia final : public svcGestorDiplomacia
{
public:
    void PushEstadoVirtual() override { ++m_iVirtuales; }
    void PopEstadoVirtual() override
    {
        if (m_iVirtuales > 0)
            --m_iVirtuales;
    }
    int m_iVirtuales = 0;
};

/// Records the heir choices; draws the value set.
class CAIStageHerederos final : public svcGestorHerederos
{
public:
    uint32_t ElegirTipoHeredero(uint32_t /*uIDJugador*/) override { return m_uValor; }
    void SeleccionarHeredero(uint32_t uIDJugador, uint32_t uValor) override
    {
        m_Elegidos.emplace_back(uIDJugador, uValor);
    }
    uint32_t m_uValor = 1;
    std::vector<std::pair<uint32_t, uint32_t>> m_Elegidos;
};

/// Researchable now: the set; any other leads to the one mapped, else to none.
class CAIStageTecnologias final : public svcGestorTecnologias
{
public:
    uint32_t GetSiguientePasoHacia(uint32_t /*uIDJugador*/, uint32_t uIdx,
                                   bool /*bPorJugador*/) const override
    {
        const auto it = m_Hacia.find(uIdx);
        return it != m_Hacia.end() ? it->second : 0;
    }
    std::map<uint32_t, uint32_t> m_Hacia;
};

/// The keys and sections the diplomatic minister needs, all at their defaults, for a shared minister file.
inline constexpr const char* kDefsDiplomaticoVacias =
    " .CANTIDAD_MINIMA_INTERCAMBIABLE 0 .PRECIO_BASE_TRATADOS [ ] .PRECIO_MINIMO_TRATADOS [ ]"
    " .PRECIOS_ESPECIFICOS [ ] .PROBABILIDADES_RECHAZO [ ] .PRECIOS_RECURSOS [ ] .MEMORIA [ ] ";

/// The military minister's keys: a graph folder outside the data tree (the graph is built in memory and no
/// cache file is written), the configuration block with every class at its default.
inline constexpr const char* kDefsMilitarVacias =
    " .GRAPH_PATH \"../sin_cache\" .MODIFICADORES_CONFIANZA [ .DISTANCIA_EXPANSION [ ] .VALOR_MILITAR [ ] ]"
    " .TIEMPO_VIDA_MEMORIA_NAVAL 4 .IMPORTANCIA_PUERTOS [ ] .TURNOS_ESPERA_GUERRA_BLOQUEADA 3"
    " .AGRESIVIDAD_POR_ENEMISTAD [ ] ";

class CAICampaignFixture : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        RegisterCampaignWorldCreators();
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
        m_uSajonia = Jugador("JUG_SAJONIA");
        m_uPrusia = Jugador("JUG_PRUSIA", "JUGADOR_LOCAL_HUMANO");
        m_pJugadores = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &m_Sample.m_Defs.GetDefJugadores(), &m_Reglas});
        ASSERT_TRUE(m_pJugadores->Init(m_pRaiz, StrHandle("avisos.sb")));
        Servicio<svcEstadoJuego>(&m_Estado);
        Servicio<svcGestorJugadores>(m_pJugadores.get());
        Servicio<svcGestorRelaciones>(&m_Relaciones);
        Servicio<svcGestorDiplomacia>(&m_Diplomacia);
        Servicio<svcGestorHerederos>(&m_Herederos);
        Servicio<svcGestorTecnologias>(&m_Tecnologias);
        m_Control.m_pEvaluadorConflictos = &m_Conflictos;
        Servicio<svcDefBarcos>(const_cast<svcDefBarcos*>(&m_Sample.m_Defs.GetDefBarcos()));
        ASSERT_TRUE(CScriptHost::Create());
    }
    void TearDown() override
    {
        CScriptHost::Destroy();
        m_pJugadores->DestruirJugadores();
    }

    template <class T, class U> void Servicio(U* pServicio) { m_pTree->AddServiceTo<T>(m_pRaiz, pServicio); }
    /// The sample's rules files into the rules, over the stage's players, map and services.
    bool IniciarReglasMuestra(CEvaluadorReglas& reglas)
    {
        const std::string dir = "Game/GameModes/Gestion/Reglas/";
        const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
        return reglas.Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"),
                           f("DefReglasTecnologias.sb"), f("DefReglasEdificios.sb"),
                           f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"), f("AfinidadRegimenes.sb"),
                           m_pJugadores.get(), &m_Mapa, &m_Militar, nullptr, nullptr, &m_Comercio, &m_Quests,
                           nullptr, nullptr);
    }
    /// Rules that also know the sample's unit, building and technology definitions (their costs), and the
    /// troop descriptors when given, serving in place of the stage's; null when they do not start.
    std::unique_ptr<CEvaluadorReglas> ReglasConDefiniciones(const IDescTropaSource* pModeloCombate = nullptr)
    {
        const CCampaignDefs& defs = m_Sample.m_Defs;
        CEvaluadorReglas::SServicios s;
        s.pDefJugadores = &defs.GetDefJugadores();
        s.pEstadoJuego = &m_Estado;
        s.pDefTropas = &defs.GetDefTropas();
        s.pDefBarcos = &defs.GetDefBarcos();
        s.pDefConstrucciones = &defs.GetDefConstrucciones();
        s.pDefTecnologias = &defs.GetDefTecnologias();
        s.pDefPuertos = &defs.GetDefPuertos();
        s.pDefProvincias = &defs.GetDefProvincias();
        s.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        s.pDefPaises = &defs.GetDefPaises();
        s.pModeloCombate = pModeloCombate;
        auto pReglas = std::make_unique<CEvaluadorReglas>(s);
        m_Reglas.CReceptorMsg::Unregister(); // its message name passes to these rules
        if (!IniciarReglasMuestra(*pReglas))
            return nullptr;
        Servicio<CEvaluadorReglas>(pReglas.get());
        return pReglas;
    }
    /// "defs.sb": a president whose four ministers read one "min.sb", the empty diplomatic and military
    /// blocks followed by the rest given.
    void DefinicionesUnMinistro(const char* pszResto)
    {
        m_Dir.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ ] ]");
        m_Dir.Write("min.sb", std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias + pszResto);
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
    }
    /// Objects built now find their services from the last proc built, below the logic proc.
    template <class T> std::unique_ptr<T> Construir() { return std::make_unique<T>(); }
    /// A script file of the AI under the scripts' folder.
    void Script(const std::string& sRuta, const std::string& sTexto)
    {
        m_Dir.Write("Game/LuaScripts/" + sRuta, sTexto);
    }
    double Global(const char* szNombre) const
    {
        const char* szTexto = CScriptHost::Get()->GetGlobalString(szNombre);
        return szTexto != nullptr ? std::stod(szTexto) : -12345.0;
    }
    bool GlobalNil(const char* szNombre) const
    {
        return CScriptHost::Get()->GetGlobalString(szNombre) == nullptr;
    }

    TempDir m_Dir;
    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
    uint32_t m_uSajonia = 0;
    uint32_t m_uPrusia = 0;
    std::unique_ptr<svcGestorJugadores> m_pJugadores;
    CAIStageRelaciones m_Relaciones;
    CAIStageDiplomacia m_Diplomacia;
    CAIStageHerederos m_Herederos;
    CAIStageTecnologias m_Tecnologias;
    CEvaluadorConflictos m_Conflictos;
};
