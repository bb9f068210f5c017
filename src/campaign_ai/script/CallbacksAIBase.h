// svcCallbacksAIBase: the bridge between the campaign AI script and the presidents. Started with the
// campaign, it gives the one script interpreter the AI's constants and native functions and runs the AI
// script; during a computer player's turn that player's president is bound, and every native works for it.
#pragma once

#include "app/plugins/CampaignAIHooks.h"
#include "campaign_ai/ServiceHandle.h"
#include "core/script/SVariant.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CAIGestion_Diplomatic;
class CAIGestion_President;
class IAIGestion_MilitarReport;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class CJugador;
class CQuest;
class IAIGestionControl;
class svcCompositorMsgDiplomaticos;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;
class svcEstadoJuego;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcGestorTecnologias;
class svcIdxDefsConverter;
class svcMapaGestion;
struct TAIGestEconomicConstruction;
struct TAIGestionOrder;
struct sProvincia;
struct TMensajeDiplomatico;
class CScriptLector;

/// What the registered natives hold: the service while it is started, null once it shut down or died, so
/// that a native outliving it returns nothing.
struct SCallbacksAILink
{
    class svcCallbacksAIBase* pService = nullptr;
};

class svcCallbacksAIBase final : public ICampaignAIScriptService
{
public:
    static constexpr const char* kScript = "IA_Gestion\\mainAI.lua";

    /// The functions of one set bound to one president at a time.
    class CPresidentSet
    {
    public:
        /// False when a president is bound already or the argument is null.
        bool Bind(CAIGestion_President* pPresident);
        /// False when none is bound.
        bool Unbind();
        CAIGestion_President* GetPresident() const { return m_pPresident; }

    private:
        CAIGestion_President* m_pPresident = nullptr;
    };
    class CPredicateSet final : public CPresidentSet
    {
    };
    class CQuerySet final : public CPresidentSet
    {
    };

    /// Finds its services among those of the proc being built.
    svcCallbacksAIBase();
    ~svcCallbacksAIBase() override;
    svcCallbacksAIBase(const svcCallbacksAIBase&) = delete;
    svcCallbacksAIBase& operator=(const svcCallbacksAIBase&) = delete;

    // ICampaignAIScriptService.
    /// False when started already or Init fails.
    bool Start() override;
    /// Stopped: no president, and every native registered so far returns nothing.
    void Shutdown() override;
    svcCallbacksAIBase* GetService() override { return this; }

    /// Constants, natives and the AI script, stopping at the first failure. The script runs on every start,
    /// so a second campaign in the same interpreter starts like the first.
    bool Init();
    /// Binds both sets and the service to the president, sets MY_PLAYER_ID and calls "generar_incidencias";
    /// false, and nothing changed, when stopped, bound already or null.
    bool BindPresident(CAIGestion_President* pPresident);
    bool UnbindPresident();
    /// Calls one of the script's entry points, with an optional boolean argument, and pops what the script
    /// left pushed of the virtual diplomatic states. False when the call failed.
    bool CallEntryPoint(const char* szNombre, const bool* pArg);

    bool RegisterConstants();
    bool RegisterFunctions();
    bool RegisterQueryFunctions();
    bool RegisterPredicateFunctions();
    /// The quest of a quest initiative (28 to 43); 0 for any other.
    uint32_t GetQuestKeyByInitiative(int32_t iIniciativa) const;

    bool IsStarted() const { return m_uEstado == 1; }
    CAIGestion_President* GetPresident() const { return m_pPresident; }
    const CPredicateSet& GetPredicateSet() const { return m_PredicateSet; }
    const CQuerySet& GetQuerySet() const { return m_QuerySet; }

    // Natives: each reads the flat argument list, pushes its results and returns their number.
    using Native = int (svcCallbacksAIBase::*)(const VariantList& args);

    // Order constructors.
    int AtacarJugador(const VariantList& args);
    int HostigarJugador(const VariantList& args);
    int ConstruirEdificio(const VariantList& args);
    int InvestigarTecnologia(const VariantList& args);
    int FormarBatallon(const VariantList& args);
    int CurarEfectivo(const VariantList& args);
    int FormarBarco(const VariantList& args);
    int GenerarRutaMaritima(const VariantList& args);
    int ConstruirBarco(const VariantList& args);
    int SetMinBarraCiencia(const VariantList& args);
    int AhorrarRecursos(const VariantList& args);
    int CobrarQuest(const VariantList& args);
    int EnviarMensajeDiplomatico(const VariantList& args);
    int GetPreferenciaOrden(const VariantList& args);

    // Data functions.
    int Log(const VariantList& args);
    int UnionMejoras(const VariantList& args);
    int GetMyId(const VariantList& args);
    int GetJugadores(const VariantList& args);
    int GetPaises(const VariantList& args);
    int GetAllPaises(const VariantList& args);
    int GetPaisInicial(const VariantList& args);
    int GetProvincias(const VariantList& args);
    int GetJugadorOfPais(const VariantList& args);
    int GetVR(const VariantList& args);
    int GetVRNormalizado(const VariantList& args);
    int GetVROfJugador(const VariantList& args);
    int GetSaldo(const VariantList& args);
    int GetSaldoOfJugador(const VariantList& args);
    int GetProduccion(const VariantList& args);
    int GetProduccionOfJugador(const VariantList& args);
    int GetProduccionOfPais(const VariantList& args);
    int GetCosteMantenimiento(const VariantList& args);
    int GetPerfil(const VariantList& args);
    int GetGradoRelacion(const VariantList& args);
    int GetGradoHostilidad(const VariantList& args);
    int GetAliadosOfJugador(const VariantList& args);
    int GetEnemigosOfJugador(const VariantList& args);
    int GetEdificios(const VariantList& args);
    int GetTecnologias(const VariantList& args);
    int GetTropas(const VariantList& args);
    int GetBarcos(const VariantList& args);
    int GetIdxEdificio(const VariantList& args);
    int GetNameEdificio(const VariantList& args);
    int GetIdxTecnologia(const VariantList& args);
    int GetNameTecnologia(const VariantList& args);
    int GetTurnosRebelionDeuda(const VariantList& args);
    int GetEquivalenciaCienciaRiqueza(const VariantList& args);
    int GetMinBarraCiencia(const VariantList& args);
    int GetNivelInfluenciaMilitar(const VariantList& args);
    int GetNivelInfluenciaGeografica(const VariantList& args);
    int GetNivelInfluenciaExpansionista(const VariantList& args);
    int NotifyIncidencia(const VariantList& args);
    int GetPresupuestoRiqueza(const VariantList& args);
    int GetPrioridadPonderada(const VariantList& args);
    int PushStateVirtual(const VariantList& args);
    int PopStateVirtual(const VariantList& args);

    // Data functions: trade, the military report, quests and diplomacy.
    int GetProvinciasConPuerto(const VariantList& args);
    int GetCuarteles(const VariantList& args);
    int GetPuertosMilitares(const VariantList& args);
    int GetPaisesSinCuartel(const VariantList& args);
    int GetProvinciasSinPuerto(const VariantList& args);
    int GetEfectivosDanados(const VariantList& args);
    int GetBarcosDanados(const VariantList& args);
    int GetNecesidadMejorarVisibilidadMilitar(const VariantList& args);
    int GetJugadoresPeticionAyuda(const VariantList& args);
    int GetBatallonesParaEnvio(const VariantList& args);
    int GetPrioridadQuestPorRecompensa(const VariantList& args);
    int TieneQuestHabilitado(const VariantList& args);
    int GetJugadorGanadorQuest(const VariantList& args);
    int PuedeCobrarRecompensaQuest(const VariantList& args);
    int CumpleRequerimientosQuest(const VariantList& args);
    int GetNumeroRequerimientosQuest(const VariantList& args);
    int GetTipoRequerimientoQuest(const VariantList& args);
    int GetRequerimientoQuest(const VariantList& args);
    int GetRutasTerrestres(const VariantList& args);
    int GetFlotasConstruiblesEnPuerto(const VariantList& args);
    int GetRutasMaritimasConstruibles(const VariantList& args);
    /// Returns nothing, whatever it is given.
    int Nada(const VariantList& args);

    // Query functions.
    int GetName(const VariantList& args);
    int GetPaisName(const VariantList& args);
    int GetTecnologiaName(const VariantList& args);
    int GetEdificioName(const VariantList& args);
    int GetTropaName(const VariantList& args);
    int GetEfectivoIdx(const VariantList& args);
    int GetImportanciaEconomica(const VariantList& args);
    int GetDistanciaTecnologia(const VariantList& args);
    int GetPreferenciaTropa(const VariantList& args);
    int GetPreferenciaBarco(const VariantList& args);
    int GetPreferenciaDanado(const VariantList& args);
    int GetPreferenciaBarcoDanado(const VariantList& args);
    int GetPreferenciaPaisSinCuartel(const VariantList& args);
    int GetPreferenciaProvinciaSinPuerto(const VariantList& args);
    int GetPaisOfCapitalIdx(const VariantList& args);
    int GetPuertoComercialOfProvincia(const VariantList& args);
    int GetPreferenciaCuartel(const VariantList& args);
    int GetPaisOfCuartel(const VariantList& args);
    int GetPaisOfProvincia(const VariantList& args);
    int GetProvinciaOfPuerto(const VariantList& args);
    int GetPorcentajeTurnosSinAtacar(const VariantList& args);
    int GetValorActualConversionCiencia(const VariantList& args);
    int GetIdxTecnologiaRequeridaPorEdificio(const VariantList& args);
    int GetIdxEdificioOfTecnologia(const VariantList& args);
    int GetNumeroRutasTerrestres(const VariantList& args);
    int GetNumeroRutasMaritimas(const VariantList& args);
    int GetNivelAtacante(const VariantList& args);
    int GetNivelDefensivo(const VariantList& args);
    int GetNivelDefensivoAttack(const VariantList& args);
    int GetDistanciaPais(const VariantList& args);
    int GetDistanciaPaises(const VariantList& args);
    int GetDistanciaJugador(const VariantList& args);
    int GetDistanciaJugadores(const VariantList& args);
    int GetPotenciaMilitarRelativa(const VariantList& args);
    int GetAfinidadPoliticaReceptor(const VariantList& args);
    int GetAfinidadPoliticaEmisor(const VariantList& args);
    int GetJugadorAsediando(const VariantList& args);
    int GetCapitalIdxOfPais(const VariantList& args);
    int GetNumeroEfectivosTerrestresOfTipo(const VariantList& args);
    int GetNumeroEfectivosMaritimosOfTipo(const VariantList& args);
    int GetValorRealEdificio(const VariantList& args);
    int GetValorRutaMaritimaConstruible(const VariantList& args);
    int GetValorRutaTerrestre(const VariantList& args);
    int GetValorRutaMaritima(const VariantList& args);
    int GetIdxTecnologiaRequeridaPorMensaje(const VariantList& args);
    int PuedeEnviarMensajeDiplomaticoPorTipo(const VariantList& args);
    int PuedeEnviarMensajeDiplomatico(const VariantList& args);
    int PuedeActivarMensajeDiplomaticoPorTipo(const VariantList& args);
    int GetPrecioOfTratado(const VariantList& args);
    int GetValorOfTratado(const VariantList& args);
    int GetFlotasComerciales(const VariantList& args);
    int GetRutasMaritimas(const VariantList& args);

    // Predicate functions.
    int EsEdificioConstruible(const VariantList& args);
    int EsEdificioConstruibleEnPais(const VariantList& args);
    int EstaEdificioConstruido(const VariantList& args);
    int EstaEdificioConstruidoEnPais(const VariantList& args);
    int EstaEdificioConstruyendose(const VariantList& args);
    int EstaEdificioConstruyendoseEnPais(const VariantList& args);
    int EsEdificioConstruibleEnProvincia(const VariantList& args);
    int TieneEdificioMejora(const VariantList& args);
    int EsTecnologiaInvestigable(const VariantList& args);
    int EstaTecnologiaInvestigandose(const VariantList& args);
    int HaInvestigadoTecnologia(const VariantList& args);
    int TieneTecnologiaMejora(const VariantList& args);
    int EsJugadorImperial(const VariantList& args);
    int EsPaisImperial(const VariantList& args);
    int EsJugadorVisibleMilitarmente(const VariantList& args);
    int EsPaisVisibleGeograficamente(const VariantList& args);
    int EsPaisVisibleMilitarmente(const VariantList& args);
    /// Both annexation predicates: militarily and diplomatically.
    int EsPaisAnexionable(const VariantList& args);
    int EsJugadorAliado(const VariantList& args);
    int EsJugadorEnemigo(const VariantList& args);
    int EsPaisAliado(const VariantList& args);
    int EsPaisEnemigo(const VariantList& args);
    int EsTropaConstruible(const VariantList& args);
    int EsTropaConstruibleEnPais(const VariantList& args);
    int EsBarcoConstruibleEnPuerto(const VariantList& args);
    int EsEdificioRutaTerrestre(const VariantList& args);
    int TienePuertoComercial(const VariantList& args);
    int PuedeDeclararGuerra(const VariantList& args);
    int EsArmisticioReciente(const VariantList& args);
    int PuedeActivarDiplomacia(const VariantList& args);
    int EsPosibleConstruirEnPais(const VariantList& args);
    int EsMando(const VariantList& args);
    int EstaJugadorEliminado(const VariantList& args);
    int EstaJugadorAsediado(const VariantList& args);
    int EstaPaisAnexionado(const VariantList& args);
    int TieneRutaTerrestre(const VariantList& args);
    int TieneRutaMaritima(const VariantList& args);

    /// A registered native: its script name, its argument count (-1 any) and its function; null for one
    /// whose subject the campaign does not have yet, which logs that once and returns nothing.
    struct SNativa
    {
        const char* szNombre;
        int iArgs;
        Native pfn;
    };

private:
    /// Registers one native on the current host through the link.
    bool Registrar(Native pfn, int iArgs, const char* szNombre);
    /// Registers a table of natives, stopping at the first failure.
    bool RegistrarTabla(const SNativa* pNativas, size_t uNum);
    /// The military report of the bound president; null when none is bound.
    const IAIGestion_MilitarReport* InformeMilitar() const;
    /// A float of the military report for the only argument.
    int ValorInformeMilitar(float (IAIGestion_MilitarReport::*pfn)(uint32_t) const, const VariantList& args);
    /// The localised name of a definition of that kind, by the only argument's index.
    template <class TDefs> int NombreDefinicion(const TDefs* pDefs, const VariantList& args);
    /// The player named by the only argument, for a bound president; null otherwise.
    const CJugador* JugadorDelArgumento(const VariantList& args) const;
    /// The province of the only argument, through the map's records; null when missing.
    const sProvincia* ProvinciaRegistro(uint32_t uIDProvincia) const;
    /// The quest a quest initiative names; null for any other number or a quest that does not exist.
    const CQuest* QuestDeIniciativa(int32_t iIniciativa) const;
    /// An entry of the quest's requirement list: its kind, or with bValor its value.
    int EntradaRequerimientoQuest(const VariantList& args, bool bValor);
    /// The number of land (true) or sea routes in the player's economic report.
    int NumeroRutas(bool bTerrestres, const VariantList& args);
    /// Which of the military minister's what-ifs a strength query asks.
    enum class ENivelFuerza
    {
        Atacante,
        Defensivo,
        DefensivoAtaque
    };
    int NivelFuerza(ENivelFuerza eNivel, const VariantList& args);
    /// Hops between players (true) or countries: from the first value to the second, or to mine.
    int Distancia(bool bJugadores, const VariantList& args);
    /// A land (true) or sea route's value for my player between the two ends.
    int ValorRuta(bool bTerrestre, const VariantList& args);
    /// Reads the message table at the start of the list into the first message; my diplomatic minister, or
    /// null without a president, for an empty table or a script error.
    const CAIGestion_Diplomatic* LeerMensajeParaDiplomatico(CScriptLector& lector,
                                                            TMensajeDiplomatico& mensaje) const;
    /// My political system's affinity towards the player's (receiver) or the player's towards mine.
    int AfinidadPolitica(bool bReceptor, const VariantList& args);
    /// The player's units (kind 0 battalions, 1 ships) of one definition, in the field or in its buildings.
    int NumeroEfectivosDeTipo(uint32_t uTipo, const VariantList& args);
    /// Reads the common head of a constructor; deuda_maxima follows the origin.
    static bool LeerCabecera(CScriptLector& lector, TAIGestionOrder& orden);
    /// Reads the order of that kind from the reader (the constructor's arguments); false on a script error.
    bool LeerOrden(int32_t iTipo, CScriptLector& lector, TAIGestionOrder& orden, bool bSustituirTecnologia);
    bool LeerMensaje(CScriptLector& lector, uint32_t uElementos, TMensajeDiplomatico& mensaje) const;
    bool LeerMensajes(CScriptLector& lector, std::vector<TMensajeDiplomatico>& mensajes) const;
    /// Builds the order of that kind and hands it to the president.
    int Construir(int32_t iTipo, const VariantList& args);
    /// The definition keys of a context as a table of their indexes.
    int TablaDefiniciones(int32_t iContexto, const VariantList& args);
    int IdxDeClave(int32_t iContexto, const VariantList& args);
    int ClaveDeIdx(int32_t iContexto, const VariantList& args);
    /// The player named by the only argument; 0 on a wrong list.
    static bool UnID(const VariantList& args, uint32_t& uID);
    /// The player of the predicate set's president; null when none is bound.
    const CJugador* MiJugadorPredicados() const;
    /// Whether a construction record of my economic report holds the value: any record, or the first of the
    /// country that follows it; nothing without a bound president.
    using TieneConstruccion = bool (*)(const TAIGestEconomicConstruction&, uint32_t);
    int PredicadoConstruccion(const VariantList& args, bool bPais, TieneConstruccion pfnTiene);
    /// The technology's improvement flags share a bit with the second argument.
    int MejoraDeTecnologia(uint32_t uTecnologia, const VariantList& args);
    int PaisEnAmbito(const VariantList& args, uint32_t uAmbito);
    /// Mutual protection or war with the player, or with the country's owner; never with myself.
    int Relacion(const VariantList& args, bool bPais, bool bGuerra);
    int TieneRuta(const VariantList& args, bool bTerrestre);
    /// My influence of one aspect (0 military, 1 geographic, 3 expansionist) on the script's NIVEL_ scale.
    int NivelInfluencia(uint32_t uAspecto, const VariantList& args);

    TServiceHandle<svcDefBarcos> m_svcDefBarcos;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<svcDefPaises> m_svcDefPaises;
    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcDefArbolTecnologias> m_svcDefArbolTecnologias;
    TServiceHandle<svcGestorTecnologias> m_svcGestorTecnologias;
    TServiceHandle<svcDefConstrucciones> m_svcDefConstrucciones;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<CEvaluadorConflictos> m_CEvaluadorConflictos;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcGestorHistorial> m_svcGestorHistorial;
    TServiceHandle<svcGeneradorTropas> m_svcGeneradorTropas;
    TServiceHandle<svcGeneradorBarcos> m_svcGeneradorBarcos;
    TServiceHandle<svcGeneradorConstrucciones> m_svcGeneradorConstrucciones;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    TServiceHandle<svcGestorComercial> m_svcGestorComercial;
    TServiceHandle<svcGestorDiplomacia> m_svcGestorDiplomacia;
    TServiceHandle<svcCompositorMsgDiplomaticos> m_svcCompositorMsgDiplomaticos;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<IAIGestionControl> m_IAIGestionControl;

    CAIGestion_President* m_pPresident = nullptr;
    uint32_t m_uEstado = 0;
    CPredicateSet m_PredicateSet;
    CQuerySet m_QuerySet;
    std::shared_ptr<SCallbacksAILink> m_pLink;
    /// Virtual diplomatic states the script pushed and has not popped.
    uint32_t m_uEstadosVirtuales = 0;
};
