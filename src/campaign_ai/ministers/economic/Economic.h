// CAIGestion_Economic: the economic minister of an AI president. It judges buildings, battalions, ships, sea
// routes and quests by how they would move the report's resource values, chooses building sites, and each
// turn spends what is left of the budget on production of its own, country by country.
#pragma once

#include "campaign_ai/Minister.h"
#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "core/sb/ScriptBlockManager.h"

#include <set>
#include <vector>

class CEvaluadorReglas;
class CProvincia;
class IAIGestionControl;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
struct TDatosIAEconomica;
struct TMensajeDiplomatico;
struct TRecompensaQuest;

class CAIGestion_Economic final : public CAIGestion_Minister
{
public:
    /// Status bits of EvaluateOrder besides 0 and 4.
    static constexpr uint32_t kStatusCoste = 1;
    static constexpr uint32_t kStatusMantenimiento = 2;
    /// The kinds of production a country may start, all enabled.
    static constexpr uint32_t kFlagsAccionesTodas = 127;

    struct TPesosBeneficioAccion
    {
        float fPreferencia = 0.0f;
        float fEsfuerzo = 0.0f;
        float fNecesidad = 0.0f;
    };
    struct TPesosEsfuerzoAccion
    {
        float fCoste = 0.0f;
        float fTurnos = 0.0f;
        float fMantenimiento = 0.0f;
    };
    struct TAIDefs
    {
        TPesosBeneficioAccion pesosBeneficioAccion;
        TPesosEsfuerzoAccion pesosEsfuerzoAccion;
    };

    /// One possible production of the planning.
    struct TCandidato
    {
        uint32_t uTipo = 0;  ///< 0 building, 1 battalion, 2 ship
        uint32_t uDonde = 0; ///< province, barracks or port
        uint32_t uIdx = 0;   ///< definition index
        float fScore = 0.0f;
        float fPreferencia = 0.0f;
        float fEsfuerzo = 0.0f;
    };
    /// The least cost, upkeep and time of one kind of candidate in a province.
    struct TMinimos
    {
        sRiquezas coste{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0};
        sRiquezas mantenimiento{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0};
        uint32_t uTurnos = 16777215;
    };

    CAIGestion_Economic() = default;
    ~CAIGestion_Economic() override;

    int32_t GetTipoMinistro() const override { return MINISTER_ECONOMIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_EconomicReport& GetReportData() { return m_Report; }
    void UpdateReport(bool bCompleto) override { m_Report.Update(bCompleto); }
    bool CheckNewTurn() override;
    float EvaluatePreference(const TAIGestionOrder& orden) override;
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) override;
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) override;
    /// What the quest's reward moves: its wealth, the production rise, the troops' food saved, an annexed
    /// country and its buildings.
    float GetQuestPreference(uint32_t uIDQuest) override;
    bool LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero) override;
    void Shutdown() override;
    void ClearOrders() override;

    /// Records what a production improvement the president ordered will spend.
    void NotifyOrderAccepted(const TAIGestionOrder& orden);
    /// The province of the country where the building goes: the first possible one without a construction of
    /// the player; forced, the busiest possible one; 0 when none.
    uint32_t ElegirEmplazamiento(uint32_t uIDPais, uint32_t uIdxEdificio, bool bForce);
    /// The budget of that box covers the cost.
    bool CubrePresupuesto(const sRiquezas& coste, int32_t iTipoHucha, bool bFlag) const;
    /// The net production, less the upkeep already committed, covers the upkeep.
    bool CubreMantenimiento(const sRiquezas& mantenimiento) const;
    /// How much the economy gains: the mean over four resources of how their values would move.
    float EvaluarImpactoEconomico(const sRiquezas& ganancia, const sRiquezas& coste, const sRiquezas& cambio);
    /// One resource's move from current to projected, between -1 and 1.
    static float PuntuarCambioVR(float fActual, float fProyectado);

    /// The planning's parts, open for tests.
    std::vector<TCandidato> CountryCandidates(uint32_t uIDPais);
    sRiquezas PlanCountry(uint32_t uIDPais, const sRiquezas& presupuesto);
    uint32_t CheckAction(const TAIGestionAction& action);
    /// Queues the planned action, adds its cost and upkeep to the turn and locks its place.
    void BuildAction(const TAIGestionAction& action);
    float Esfuerzo(const sRiquezas& coste, const sRiquezas& mantenimiento, uint32_t uTurnos,
                   const TMinimos& m);

    /// The identifiers of the troops and warships the player's finished buildings in the province enable,
    /// each building only once the technology that permits it is researched.
    void ProduccionHabilitada(const CProvincia& provincia, std::set<uint32_t>& tropas,
                              std::set<uint32_t>& barcos) const;

    const TAIDefs& GetAIDefs() const { return m_AIDefs; }

    // The values behind the preferences, open for tests.

    float ValorBarcoComercial(uint32_t uIDPuerto, uint32_t uIdxBarco);
    /// -1 when the reward's buildings fit nowhere in the player's provinces, else 0.
    float ValorCobrarQuest(uint32_t uIDQuest);
    float ValorMensajes(const std::vector<TMensajeDiplomatico>& mensajes);
    /// A war against the player and its mutual protectors: twice their price for peace becomes the money
    /// cost, and the active routes to their capitals and ports are lost income.
    void GuerraContra(uint32_t uIDTercero, sRiquezas& coste, sRiquezas& cambio) const;
    /// The provinces an armistice hands over or gives back.
    void CambioArmisticio(const TMensajeDiplomatico& m, uint32_t uJugador, sRiquezas& cambio) const;
    /// Puts the reward's buildings (or their upgrades) as tentative constructions where the player may build
    /// them, one per province; the provinces that took one, whose tentative lists the caller empties.
    bool ColocarEdificiosQuest(const TRecompensaQuest& recompensa, std::vector<CProvincia*>& provincias);

private:
    bool ReadDefs(const StrHandle& hFichero);
    TDatosIAEconomica* DatosEconomicos() const;
    void InitDatosPaises();
    void ActualizarDatosPaises();
    uint32_t TurnoActual() const;
    const CProvincia* Provincia(uint32_t uIDProvincia) const;
    /// The first military building (any owner) of the country's capital province; 0 when none.
    uint32_t CuartelDePais(uint32_t uIDPais) const;
    bool ProduciendoEn(uint32_t uIDEdificio) const;
    /// The player has a construction in progress, or ordered, in the province.
    bool Construyendo(const CProvincia& provincia, uint32_t uIDProvincia) const;
    uint32_t CheckEmplazamiento(uint32_t uIDProvincia) const;
    uint32_t CheckCuartel(uint32_t uIDEdificio) const;
    uint32_t CheckPuerto(uint32_t uIDEdificio, bool bComercial) const;
    void CheckCoste(uint32_t& uStatus, const sRiquezas& coste, int32_t iTipoHucha, bool bFlag) const;
    void CheckMantenimiento(uint32_t& uStatus, const sRiquezas& mantenimiento) const;
    float ValorEdificio(uint32_t uIdxEdificio, uint32_t uIDPais);
    /// The port definition index of the province; 0 when it has no port.
    uint32_t IdxPuertoDeProvincia(uint32_t uIDProvincia) const;
    /// The capital definition index of the province; 0 when it holds no capital.
    uint32_t IdxCapitalDeProvincia(uint32_t uIDProvincia) const;
    /// The building definition's identifier, as provinces list tentative buildings.
    uint32_t IDEdificio(uint32_t uIdxEdificio) const;
    /// A definition's identifier in its context; 0 when none.
    uint32_t IDDef(uint32_t uIdx, int32_t iContexto) const;
    float PreferenciaCandidato(const TCandidato& c) const;
    void CosteCandidato(const TCandidato& c, sRiquezas& coste, sRiquezas& mantenimiento,
                        uint32_t& uTurnos) const;
    void ProvinceCandidates(uint32_t uIDProvincia, uint32_t uFlags, std::vector<TCandidato>& out);

    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcDefConstrucciones> m_svcDefConstrucciones;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcDefBarcos> m_svcDefBarcos;
    TServiceHandle<svcGeneradorTropas> m_svcGeneradorTropas;
    TServiceHandle<svcGeneradorBarcos> m_svcGeneradorBarcos;
    TServiceHandle<svcGeneradorConstrucciones> m_svcGeneradorConstrucciones;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    TServiceHandle<svcGestorComercial> m_svcGestorComercial;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<IAIGestionControl> m_IAIGestionControl;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    CAIGestion_EconomicReport m_Report;
    TAIDefs m_AIDefs;
    CScriptBlockManager m_sbDefs;
};
