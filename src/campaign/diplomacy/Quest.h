// CQuest: one quest of the campaign: what its entry of the quest file requires and grants, the claim, and
// the end of its reward period. What changes in a campaign (winner, offers, the active flag) stays in the
// game state's quest record. The factory builds it as CQuestProc, a proc of the campaign logic; the quest
// part alone is what the rules read, so that their stand-ins need no process tree.
#pragma once

#include "campaign/state/records/QuestRecords.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <span>
#include <vector>

class CEstadoJuego;
class CFmtArg;
class CEvaluadorReglas;
class CKeyedPoolList;
class CProcTree;
class CSBNode;
class svcDefBarcos;
class svcDefCapitales;
class svcDefConstrucciones;
class svcDefPuertos;
class svcDefQuests;
class svcDefTropas;
class svcGeneradorConstrucciones;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcNotificadorTurnos;
struct TInfoQuest;

/// The units handed over with a claim: battalions and ships.
struct SSeleccionQuest
{
    CIdSet batallones;
    CIdSet barcos;
};

class CQuest : public CReceptorMsg
{
public:
    /// Requirement kinds of the quest window's rows (also the computer players' constants).
    enum ETipoRequerimiento : uint32_t
    {
        TR_RIQUEZA_COMIDA = 0,
        TR_RIQUEZA_POBLACION = 1,
        TR_RIQUEZA_MAT_PRIMAS = 2,
        TR_RIQUEZA_DINERO = 3,
        TR_EDIFICIO = 4,
        TR_EFECTIVO_TERRESTRE = 5,
        TR_EFECTIVO_MARITIMO = 6,
        TR_CANTIDAD_RUTAS_TERRESTRES = 7,
        TR_CANTIDAD_RUTAS_MARITIMAS = 8,
        TR_ENLACE_RUTA_TERRESTRE = 9,
        TR_ENLACE_RUTA_MARITIMA = 10,
    };
    /// One row of the quest window.
    struct TInfoRequerimiento
    {
        uint32_t tipo = 0;
        uint32_t uIdxObj = 0;
        StrHandle hIdxObj;
        std::vector<uint32_t> params; ///< the first: the units the window offers
    };
    /// Result of the requirement test.
    static constexpr uint32_t kCumple = 0;
    static constexpr uint32_t kNoCumple = 2;
    /// Cheat bit: claims succeed without requirements.
    static constexpr uint32_t kCheatQuests = 0x800;
    /// Routes counted by the route requirements: active, blockaded or without link.
    static constexpr uint32_t kMascaraRutas = 49;
    /// Second parameter of the end-of-reward message.
    static constexpr uint32_t kFinRecompensa = 8;

    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefQuests* pDefQuests = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcGestorComercial* pComercial = nullptr;
        svcGestorMilitar* pMilitar = nullptr;
        svcMapaGestion* pMapa = nullptr;
        CEvaluadorReglas* pReglas = nullptr;
        svcNotificadorTurnos* pNotificador = nullptr;
        svcGestorDiplomacia* pDiplomacia = nullptr;
        svcGestorRelaciones* pRelaciones = nullptr;
        svcGeneradorConstrucciones* pConstrucciones = nullptr;
    };
    static SServicios BuscarServicios(const CProcTree& tree);

    CQuest() = default;
    ~CQuest() override;

    // As a receiver: unregistering only stops the quest; the name stays until the object goes.
    void Unregister() override { Parar(); }
    void OnMessage(const sMsg* pMsg) override;

    /// Reads the quest's entry; false (and stopped) when "REQUISITOS" or "RECOMPENSAS" is missing or rejected.
    bool Init(uint32_t uIDQuest, const CSBNode& nodo);
    /// Undoes Init; false when it was not initialised.
    bool Parar();
    bool IsInit() const { return m_bInit; }
    /// For services built without a tree (tests).
    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    const SServicios& GetServicios() const { return m_Servicios; }

    // Reading.
    bool LeerRequisitos(const CSBNode& nodo, TRequerimientoQuest& req) const;
    bool LeerRecompensas(const CSBNode& nodo, TRecompensaQuest& rec) const;

    // Requirements.
    uint32_t CumpleRequerimientos(uint32_t uIDJugador, const SSeleccionQuest& seleccion) const;
    bool CumpleRequerimiento(uint32_t uIDJugador, const TInfoRequerimiento& fila) const;
    void PagarRequerimientos(uint32_t uIDJugador, const SSeleccionQuest& seleccion);

    // Rewards.
    bool PuedeCobrarRecompensa(uint32_t uIDJugador) const;
    /// The claim: true when the quest is won by the player and its rewards applied.
    bool Cobrar(uint32_t uIDJugador, const SSeleccionQuest& seleccion);
    /// Orders the set's buildings with their chains wherever the player may build them; appends the province
    /// definition index of every building placed. With bPlanificacion they are only planned.
    void AsignarEdificios(uint32_t uIDJugador, const CIdSet& edificios, bool bPlanificacion,
                          std::vector<uint32_t>& provincias);
    bool PuedeAnexionar(uint32_t uIDJugador) const;
    bool PuedeLiberar(uint32_t uIDJugador) const;
    uint32_t ElegirImperioMasHostil(uint32_t uIDJugador, std::vector<StrHandle>& textos) const;
    void NotificarJugadorLocal(uint32_t uIDJugador, const StrHandle& hTexto, const StrHandle& hParametro) const;

    // Queries.

    /// Has a winner and its reward period runs.
    virtual bool IsActivo() const;
    /// The same question as the rules ask it.
    virtual bool IsGanadoActivo() const { return IsActivo(); }
    /// The reward's income factor of a wealth kind 0..4 (money, raw materials, food, population, science);
    /// 0 none.
    virtual int32_t GetFactorRecompensa(uint32_t uTipo) const;
    /// The country the reward would annex for the player; 0 when none.
    virtual uint32_t ElegirPaisAnexion(uint32_t uIDJugador) const;
    void SetActivo(bool bActivo);
    void HabilitarJugador(uint32_t uIDJugador);
    bool IsHabilitado(uint32_t uIDJugador) const;
    uint32_t GetIDJugadorGanador() const;
    uint32_t GetIdxDef() const;
    const StrHandle* GetNombre() const;
    const StrHandle* GetDescripcion() const;
    const StrHandle* GetTextoRecompensa() const;
    const StrHandle& GetTextoRecompensas() const { return m_hTextoRecompensas; }
    const StrHandle& GetTextoFinCobro() const { return m_hTextoFinCobro; }

    uint32_t m_uIDQuest = 0;
    TRequerimientoQuest m_Requerimientos;
    TRecompensaQuest m_Recompensas;

protected:
    // Test stand-ins keep quests by value: a copy is a new proc with the same data and no name.
    CQuest(const CQuest& otro);
    CQuest& operator=(const CQuest& otro);

private:
    /// A localised format filled with the arguments, cut to the longest quest text.
    static StrHandle ComponerTexto(const StrHandle& hFormato, std::span<const CFmtArg> args);
    TInfoQuest* Info() const;
    const struct sDefQuest* Def() const;
    StrHandle IDDef() const;
    bool IsLocalHumano(uint32_t uIDJugador) const;

    bool CumpleEfectivos(uint32_t uIDJugador, uint32_t uTipo, const CIdSet& unidades) const;
    bool CumpleRutas(uint32_t uIDJugador, bool bMaritimas) const;
    bool TieneEdificio(uint32_t uIDJugador, uint32_t uIdxEdificio) const;

    void AplicarRecompensas(uint32_t uIDJugador);
    void ActivarEfectosTemporales(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    void ConcederEdificios(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    bool PuedeConcederEdificios(uint32_t uIDJugador) const;
    std::vector<uint32_t> CadenaEdificio(uint32_t uIdxEdificio) const;
    std::vector<uint32_t> ProvinciasJugador(uint32_t uIDJugador) const;
    /// The set's identifiers in insertion order.
    static std::vector<uint32_t> IdsDe(const CKeyedPoolList& lista);
    void CrearAgrupaciones(uint32_t uIDJugador, uint32_t uTipo);
    std::vector<uint32_t> BuscarProvinciasAgrupaciones(uint32_t uIDJugador, uint32_t n, uint32_t uTipo) const;
    bool PuedeSituarAgrupaciones(uint32_t uIDJugador, uint32_t uTipo) const;
    uint32_t HuecosAgrupaciones(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uTipo) const;
    /// The sea served by the player's port in the province; 0 when the player has no port there.
    uint32_t MarDePuerto(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    void ConvertirEfectivos(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    void AplicarAcciones(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    std::vector<uint32_t> GetPaisesAnexionables() const;
    void AnexionarPais(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    void LiberarPaises(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    void ImponerPaz(uint32_t uIDJugador);
    void BarcosEnPuertos(uint32_t uIDJugador, std::vector<StrHandle>& textos);
    void NotificarAjeno(uint32_t uIDJugador) const;

    SServicios m_Servicios;
    bool m_bInit = false;
    StrHandle m_hTextoRecompensas;
    StrHandle m_hTextoCobrar;
    uint32_t m_uNumParamTxtCobrar = 0;
    StrHandle m_hTextoFinCobro;
};

/// The quest as the factory builds it: a proc below the campaign logic that finds its services from there,
/// with nothing to do per step.
class CQuestProc final : public CProc, public CQuest
{
public:
    explicit CQuestProc(CProc* pParent);
    bool Start(const CSBNode& /*params*/) override { return true; }
    void Stop() override { Parar(); }
    void Update() override {}
};

/// Registers the quest under its factory key.
void RegisterQuestCreator();
