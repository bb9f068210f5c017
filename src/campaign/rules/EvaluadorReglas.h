// CEvaluadorReglas: the campaign's rule evaluator. It holds every rule value of a campaign, read once from
// seven rule files by Init, and answers the campaign's rule questions; after Init nothing changes a value.
#pragma once

#include "campaign/rules/IndiceClaves.h"
#include "campaign/rules/ReglasRecords.h"
#include "campaign/state/Riquezas.h"
#include "core/messaging/ReceptorMsg.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCampaignDefs;
class CEvaluadorConflictos;
class CJugador;
class CKeyedPoolList;
class CProvincia;
struct SBatallon;
struct TDescTropa;
struct TBarco;
struct sDefBarco;
struct sDefProvincia;
struct sDefTropa;
class CProcTree;
class CSBNode;
class IDescTropaSource;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefCapitales;
class svcDefConstrucciones;
class svcDefJugadores;
class svcDefPaises;
class svcDefProvincias;
class svcDefPuertos;
class svcDefQuests;
class svcDefTecnologias;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorHerederos;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcNotificadorTurnos;

class CEvaluadorReglas final : public CReceptorMsg
{
public:
    /// The services found at construction; any may be null.
    struct SServicios
    {
        const svcDefQuests* pDefQuests = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcEstadoJuego* pEstadoJuego = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefArbolTecnologias* pDefArbolTecnologias = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcIdxDefsConverter* pIdxDefsConverter = nullptr;
        svcNotificadorTurnos* pNotificadorTurnos = nullptr;
        svcGestorHistorial* pGestorHistorial = nullptr;
        const IDescTropaSource* pModeloCombate = nullptr; ///< the combat model
        const svcDefPaises* pDefPaises = nullptr;
    };

    /// The seven rule files in the order Init reads them.
    enum EFichero : uint32_t
    {
        FICHERO_GENERALES,
        FICHERO_RES_BATALLA,
        FICHERO_TECNOLOGIAS,
        FICHERO_EDIFICIOS,
        FICHERO_PUNTUACIONES,
        FICHERO_COMERCIO,
        FICHERO_AFINIDADES,
        NUM_FICHEROS
    };
    /// The definition keys that name the seven files, in that order.
    static const char* const kClavesFicheros[NUM_FICHEROS];

    /// Where a failed Init stopped: the file and, when the file was read, its missing section.
    struct SFallo
    {
        std::string sFichero;
        std::string sSeccion; ///< empty when the file itself could not be read
    };

    struct sReglasGenerales
    {
        TReglaValoresGenerales valoresGenerales;
        TReglasAnexionMilitar reglasAnexMilitar;
        TReglasAsedio reglasAsedio;
        TReglasLicencia reglasLicencia;
        TReglasSaldoNegativo reglasSaldoNegativo;
        TReglasCapacidadProvincia reglasCapacidadProvincia;
        TReglasPorcentajeInversionBarco reglasPorcentajeInversionBarco;
        TReglasPorcentajeRebajaRegeneracion reglasPorcentajeRebajaRegeneracion;
        TReglasDesercionPorLiberacion reglasDesercionPorLiberacion;
        TReglasMantenimientoBatallonUbicacion reglasMantenimientoBatallonUbic;
        TReglasMantenimientoBarcoUbicacion reglasMantenimientoBarcoUbic;
        TReglasEquivalenciaCiencia reglasEquivalenciaCiencia;
        TReglasDiplomacia reglasDiplomacia;
        TReglasRiquezaAnexionLiberacion reglasRiquezaAnexionLiberacion;
    };

    struct sReglasResolucionBatalla
    {
        TIncExpCombates incExpCombatesMandos; ///< no file fills it
        TIncMoralMandos incMoralMandos;
        TIncExpCombates incExpCombatesTierra;
        TIncExpCombates incExpCombatesMar;
        TExpOfMandos expOfRangosMandos;
        TExpOfRangos expOfRangosBatallonesTerrestres;
        TExpOfRangos expOfRangosBatallonesMar;
        TRangoDificultadCombate rangoDificultad;
        TCapturasPorHuida capturasPorHuida;
    };

    struct TReglasPuntuacion
    {
        struct TPuntosRanking
        {
            uint32_t uPrimero = 0;
            uint32_t uSegundo = 0;
            uint32_t uTercero = 0;
        };
        struct TTipoVictoria
        {
            uint32_t uPuntuacionMinima = 0;
            std::string sTextoCabecera;
            std::string sTextoDescripcion;
            bool operator<(const TTipoVictoria& other) const
            {
                return uPuntuacionMinima < other.uPuntuacionMinima;
            }
        };
        uint32_t uPuntosConservarCapital = 0;
        uint32_t uPuntosConservarProvincias = 0;
        uint32_t uPuntosDominarCapitalImperial = 0;
        uint32_t uPuntosDominarTerritorioImperial = 0;
        uint32_t uPuntosDominarCapitalNeutral = 0;
        uint32_t uPuntosDominarTerritorioNeutral = 0;
        uint32_t uPuntosQuestRealizado = 0;
        TPuntosRanking uPuntosBanderasCapturadas;
        TPuntosRanking uPuntosPoderMilitar;
        TPuntosRanking uPuntosPoderEconomico;
        std::set<TTipoVictoria> tiposVictoria; ///< ascending, one per minimum score
    };

    /// The services of a campaign's definitions file that the rules read, the rest null: the rules as a tool
    /// reads them, outside a running campaign.
    static SServicios ServiciosDeDefiniciones(const CCampaignDefs& defs);

    /// Finds the services from the proc being built.
    CEvaluadorReglas();
    explicit CEvaluadorReglas(const SServicios& servicios);
    CEvaluadorReglas(const CEvaluadorReglas&) = delete;
    CEvaluadorReglas& operator=(const CEvaluadorReglas&) = delete;
    ~CEvaluadorReglas() override;

    /// Reads the seven files in order, stopping at the first that fails (what was read stays), and then
    /// registers as "EvaluadorReglas". False on any failure, which is logged in one line.
    bool Init(const StrHandle& hGenerales, const StrHandle& hResBatalla, const StrHandle& hTecnologias,
              const StrHandle& hEdificios, const StrHandle& hPuntuaciones, const StrHandle& hComercio,
              const StrHandle& hAfinidades, svcGestorJugadores* pGestorJugadores,
              svcMapaGestion* pMapaGestion, svcGestorMilitar* pGestorMilitar,
              svcGestorDiplomacia* pGestorDiplomacia, svcGestorRelaciones* pGestorRelaciones,
              svcGestorComercial* pGestorComercial, svcGestorQuests* pGestorQuests,
              CEvaluadorConflictos* pEvaluadorConflictos, svcGestorHerederos* pGestorHerederos);
    /// After a successful Init: frees the technology and building rules and forgets the nine services.
    /// Nothing otherwise. The name stays registered.
    void Reset();
    /// Takes the place of the base's unregistering.
    void Unregister() override { Reset(); }
    /// Registered under a name, but reacts to no message.
    void OnMessage(const sMsg* /*pMsg*/) override {}

    // Rule files, each reporting only through its result.

    bool LoadReglasGenerales(const StrHandle& hFile);
    /// Reads a per-government list ("GOBIERNO" and the value key per item; the first item of a name wins)
    /// into the map. Always true.
    static bool LoadFactoresPorGobierno(const CSBNode& lista, TFactoresPorGobierno& mapa,
                                        const char* pszClaveValor);
    bool LoadReglasDiplomacia(const CSBNode& seccion, TReglasDiplomacia& reglas);
    bool LoadReglasResBatalla(const StrHandle& hFile);
    bool LoadReglasTecnologias(const StrHandle& hFile);
    bool LoadReglasConstrucciones(const StrHandle& hFile);
    bool LoadReglasPuntuacion(const StrHandle& hFile);
    bool LoadReglasComercio(const StrHandle& hFile);
    bool LoadAfinidadRegimenes(const StrHandle& hFile);

    // Queries.

    /// The player's score; 0 for an unknown player or one that is no great power.
    uint32_t GetPuntuacionJugador(uint32_t uIDJugador) const;
    /// The terms of the score one by one, without the great-power test; 0 for an unknown player.
    uint32_t GetPuntosConservarCapital(uint32_t uIDJugador) const;
    uint32_t GetPuntosConservarProvincias(uint32_t uIDJugador) const;
    uint32_t GetPuntosDominarCapitales(uint32_t uIDJugador) const;
    uint32_t GetPuntosDominarTerritorios(uint32_t uIDJugador) const;
    uint32_t GetPuntosQuests(uint32_t uIDJugador) const;
    /// Ranking terms: the points of places 1 to 3, 0 for any other.
    uint32_t GetPuntosBanderas(uint32_t uIDJugador) const;
    uint32_t GetPuntosPoderMilitar(uint32_t uIDJugador) const;
    uint32_t GetPuntosPoderEconomico(uint32_t uIDJugador) const;
    /// The first record of the key; null when there is none.
    const TReglaTecnologia* GetReglaTecnologia(const StrHandle& hClave) const;
    const TReglaConstruccion* GetReglaConstruccion(const StrHandle& hClave) const;

    // Experience ranks: ranks 0 (novice) to 4 (elite); commander ranks are the troop-type bits 0x40000,
    // 0x80000, 0x100000 and 0x200000.

    uint32_t GetRangoBatallon(uint32_t uExperiencia) const;
    uint32_t GetRangoBarco(uint32_t uExperiencia) const;
    /// Asked when two battalions merge.
    uint32_t GetRangoBatallonFusion(uint32_t uExperiencia) const;
    /// The experience at which the rank begins; 0 for a rank outside 0..4.
    uint32_t GetExpRangoBatallon(uint32_t uRango) const;
    uint32_t GetExpRangoBarco(uint32_t uRango) const;
    /// The experience at which the rank after this one begins; 0 for ranks outside 0..3.
    uint32_t GetExpSiguienteRangoBatallon(uint32_t uRango) const;
    uint32_t GetExpSiguienteRangoBarco(uint32_t uRango) const;
    /// The same for a commander rank; 0 for the highest and for a type that is no commander rank.
    uint32_t GetExpSiguienteRangoMando(uint32_t uTipoMando) const;
    /// One rank up, up to 4; a value outside 0..4 comes back unchanged.
    static uint32_t GetRangoSiguiente(uint32_t uRango);
    /// The rank after gaining the increment: at most one rank higher, never lower.
    uint32_t SubirRangoBatallon(uint32_t uRango, uint32_t uExperiencia, uint32_t uIncremento) const;
    uint32_t SubirRangoBarco(uint32_t uRango, uint32_t uExperiencia, uint32_t uIncremento) const;
    /// Experience earned in a battle of difficulty 0 (easy) to 2 (hard), or by fleeing from it.
    uint32_t GetIncExpBatallon(uint32_t uDificultad, bool bHuida) const;
    uint32_t GetIncExpBarco(uint32_t uDificultad, bool bHuida) const;
    /// Progress within the rank (0 at its start, 1 at the next); a rank the experience does not reach
    /// falls back to the rank it does reach. 1.0 for the highest rank or when the thresholds do not rise.
    float GetProgresoRangoBatallon(uint32_t uExperiencia, uint32_t uRango) const;
    float GetProgresoRangoBarco(uint32_t uExperiencia, uint32_t uRango) const;
    float GetProgresoRangoMando(uint32_t uExperiencia, uint32_t uTipoMando) const;
    /// Starting rank of a unit raised by the player in the province, from the player's training buildings
    /// there.
    uint32_t GetRangoInicialBatallon(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    uint32_t GetRangoInicialBarco(uint32_t uIDJugador, uint32_t uIDProvincia) const;

    // Technology and building tests.

    bool HasCuerpoVoluntarios(uint32_t uIDJugador) const;
    bool HasNacionalismo(uint32_t uIDJugador) const;
    /// The player exists and has the technology; false otherwise.
    bool TieneTecnologiaJugador(uint32_t uIDJugador, const char* pszClave) const;
    /// The player exists and has a building of that key in the province; false otherwise.
    bool TieneConstruccionJugador(uint32_t uIDJugador, const char* pszClave, uint32_t uIDProvincia) const;
    /// The player exists, is not eliminated, the battalion has lost strength, the province is an ordinary
    /// land province the player holds, and the player has "HOSPITAL_CAMPANA" in the capital province of the
    /// country the province belongs to.
    bool CanCurarBatallon(uint32_t uIDBatallon, uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// The player has "SUBVERSION" and "CENTRAL_INTELIGENCIA" in its home capital province.
    bool CanSubversion(uint32_t uIDJugador) const;
    /// The player exists and is not eliminated, and the province is an ordinary land province, neither
    /// invaded nor besieged, whose initial country is in none of the states 2, 3 and 5.
    bool IsProvinciaOperativa(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// The player exists, is not eliminated, has "INGENIERIA_FISCAL" and "BANCO" in its home capital
    /// province.
    bool CanPrestamoBanco(uint32_t uIDJugador) const;
    /// Passage turns after a country changes player: the general value or the mutual-protection turns of A
    /// towards B, the larger, and never fewer than 2.
    uint32_t GetTurnosPPasoPorCambioJug(uint32_t uIDJugador, uint32_t uIDOtro) const;

    // Unit prices and forced recruitment. A definition, battalion or player that names nothing gives a zero
    // amount, 0 or false.

    /// The troop's list price less the volunteer-corps, forced-recruitment and nationalism discounts, each
    /// of money, raw materials, food and population capped at the list price.
    sRiquezas GetCosteTropa(uint32_t uIDJugador, uint32_t uIdxDefTropa) const;
    /// The same for a ship, which forced recruitment never lowers.
    sRiquezas GetCosteBarco(uint32_t uIDJugador, uint32_t uIdxDefBarco) const;
    sRiquezas GetDescuentoCuerpoVoluntarios(uint32_t uIDJugador, const sRiquezas& lista) const;
    sRiquezas GetDescuentoNacionalismo(uint32_t uIDJugador, const sRiquezas& lista) const;
    sRiquezas GetAhorroReclutamientoForzoso(uint32_t uIDJugador, uint32_t uIdxDefTropa,
                                            const sRiquezas& lista) const;
    /// The player has "RECLUTAMIENTO_FORZOSO", its period is active and the troop is "MILICIA", "FUSILERO"
    /// or "TIRADOR".
    bool IsReclutamientoForzosoAplicable(uint32_t uIDJugador, uint32_t uIdxDefTropa) const;
    /// The player's own period record of the technology says active.
    bool IsPeriodoReclutamientoForzosoActivo(uint32_t uIDJugador, uint32_t uIdxTecnologia) const;
    /// Lengths of the periods; 0 for any technology but "RECLUTAMIENTO_FORZOSO".
    uint32_t GetTurnosActivosReclutamientoForzoso(uint32_t uIdxTecnologia) const;
    uint32_t GetTurnosEsperaReclutamientoForzoso(uint32_t uIdxTecnologia) const;
    /// What bringing the battalion back to full strength costs: its price scaled by the share of life it
    /// still has, then by the healing percentage.
    sRiquezas GetCosteRegeneracionBatallon(uint32_t uIDBatallon, uint32_t uIDJugador) const;

    // Battalion upkeep.

    /// A battalion's food and money upkeep, the food lowered by every quest reward of the player that holds.
    sRiquezas GetMantenimientoTropa(uint32_t uIDJugador, uint32_t uIdxDefTropa) const;
    /// The same by the percentage of a location kind: 0 garrisoned, 1 in the player's own province, 2 in a
    /// province of another, 3 carried by a fleet; any other kind leaves it unscaled.
    sRiquezas GetMantenimientoTropaUbicacion(uint32_t uIDJugador, uint32_t uIdxDefTropa,
                                             uint32_t uUbicacion) const;
    /// The battalion's troop upkeep by the percentage of where it stands (garrisoned, carried by a fleet,
    /// in the player's own province or in another's) and then by the share of life it keeps.
    sRiquezas GetMantenimientoBatallon(uint32_t uIDJugador, uint32_t uIDBatallon,
                                       uint32_t uIDProvincia) const;
    /// The same in the province where the battalion stands now: of its garrison, or of its army (its pending
    /// destination first).
    sRiquezas GetMantenimientoBatallonUbicacion(uint32_t uIDJugador, uint32_t uIDBatallon) const;
    /// The sum over the army's commander and its battalions, each counted once, where each stands.
    sRiquezas GetMantenimientoEjercito(uint32_t uIDJugador, uint32_t uIDEjercito) const;

    // Troop figures of a player.

    /// The combat model's action flags of the troop type at the rank, with those the player's officer
    /// training (0x2) and advanced infantry (0x10) add, within the flags the type can have.
    uint32_t GetAccionesDisponibles(uint32_t uTipoTropa, uint32_t uRango, uint32_t uIDJugador) const;
    /// The combat model's descriptor of the troop type at the rank, with the player's action flags, its
    /// military technologies' bonuses and, while a quest reward grants one, its attack multiplier in place of
    /// every damage bonus.
    TDescTropa GetDescTropaJugador(uint32_t uIDJugador, uint32_t uTipoTropa, uint32_t uRango) const;

    // Refunds.

    /// The refund of a disbanded unit: the three percentages of money, raw materials and population of
    /// the cost, scaled by the fraction left of it; other amounts 0.
    static sRiquezas CalcularDevolucion(float fFraccion, const sRiquezas& coste,
                                        const TPorcentajeDevolucionLicencia& porcentajes);
    /// A battalion's life left as a share of its whole; 0 for a battalion without life.
    static float GetFraccionVida(const SBatallon& batallon);
    /// Each amount x percentage x 0.01 in single precision, truncated.
    static sRiquezas AplicarPorcentaje(const sRiquezas& cantidades, float fPorcentaje);
    /// The artillery percentages of the battalion's price, by the share of life it keeps.
    sRiquezas GetDevolucionLicenciaArtilleria(uint32_t uIDBatallon) const;
    /// The ship percentages of its price, by the mean state of crew, sails and hull.
    sRiquezas GetDevolucionLicenciaBarco(uint32_t uIDBarco) const;
    /// Artillery (any type bit of 0x3f000) as artillery, other battalions by the battalion percentages.
    sRiquezas GetDevolucionLicenciaBatallon(uint32_t uIDBatallon) const;

    // Upkeep of ships, build times and military capacities.

    /// Money and food upkeep of the ship definition.
    sRiquezas GetMantenimientoBaseBarco(uint32_t uIDJugador, uint32_t uIdxDefBarco) const;
    /// The base upkeep by the crew's state and, moored outside any fleet, by the moored percentage.
    sRiquezas GetMantenimientoBarco(uint32_t uIDJugador, uint32_t uIDBarco) const;
    /// What restoring the ship's crew, hull and sails costs in money, raw materials and population, by the
    /// investment shares of each and the repair percentage. The two further arguments change nothing.
    sRiquezas GetCosteReparacionBarco(uint32_t uIDBarco, uint32_t uParam1 = 0, uint32_t uParam2 = 0) const;
    /// The building's cost after the player's balancing coefficient; zero for index 0 or an unknown player.
    sRiquezas GetCosteConstruccionJugador(uint32_t uIDJugador, uint32_t uIdxDefConstruccion) const;
    uint32_t GetTurnosTropa(uint32_t uIDJugador, uint32_t uIdxDefTropa) const;
    uint32_t GetTurnosBarco(uint32_t uIDJugador, uint32_t uIdxDefBarco) const;
    uint32_t GetTurnosConstruccion(uint32_t uIDJugador, uint32_t uIdxDefConstruccion) const;
    /// Places of a barracks building ("CUARTEL_BASICO", "CUARTEL_AVANZADO", "CUARTEL_ELITE"); 0 for others.
    uint32_t GetCapacidadCuartel(uint32_t uIdxDefConstruccion) const;
    /// Places of a port, by the naval technology that permits the building; 0 for others.
    uint32_t GetCapacidadPuerto(uint32_t uIdxDefConstruccion) const;
    /// The battalion's troop has an upgrade and, with the check, the battalion has the experience of the
    /// next commander rank of its type.
    bool CanMejorarBatallon(uint32_t uIDBatallon, bool bCheckExperiencia) const;
    /// Whether the battalion may be healed where it stands: in its garrison's province, or in its army's
    /// province as the map records it and, when the army stands elsewhere, there too.
    bool CanCurarBatallonEnUbicacion(uint32_t uIDBatallon, uint32_t uIDJugador) const;
    /// The attacker's factor 1.0 and the defender's, the province definition's; 1.0 for a province that
    /// names nothing.
    void GetFactoresDefensivos(uint32_t uIDProvincia, float& fFactorAtacante, float& fFactorDefensor) const;
    /// The same; the conflict evaluator passes the two players, which change nothing.
    void GetFactoresDefensivos(uint32_t uIDAtacante, uint32_t uIDDefensor, uint32_t uIDProvincia,
                               float& fFactorAtacante, float& fFactorDefensor) const;
    /// The province's weight in a military annexation: its production's share of the largest, by the
    /// production weight, and the port's and capital's weights when it has them; 0 for a province that
    /// names nothing.
    float GetPesoAnexionProvincia(uint32_t uIDProvincia) const;

    // Player, country and unit predicates. Players, countries and units that name nothing answer false or 0.

    /// The player exists and is not eliminated (CJugador::IsEliminado).
    bool EsJugadorNoEliminado(uint32_t uIDJugador) const;
    /// The same through the players service.
    bool EsJugadorEnJuego(uint32_t uIDJugador) const;
    /// Two great powers, both alive, both reaching (kind 3) an ordinary country outside any empire.
    bool CompitenPorAnexion(uint32_t uIDJugadorA, uint32_t uIDJugadorB, uint32_t uIDPais) const;
    /// Kinds 1, 2 and 4 change the relations of everyone.
    static bool EsMsjConCambioGlobal(uint32_t uTipoMensaje);
    /// The country is neither the player's own nor a great power's, and the player is not at war with its
    /// player.
    bool PuedeInfluirEnPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The player is alive, the country is free or in an empire, not yet the player's, and in its reach of
    /// kind 1.
    bool IsPaisAnexionable(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The player owns the province or reaches it (kind 1).
    bool IsProvinciaVisible(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// The player owns the group or reaches (kind 0) the province where it stands.
    bool IsEjercitoVisible(uint32_t uIDJugador, uint32_t uIDEjercito) const;
    bool IsFlotaVisible(uint32_t uIDJugador, uint32_t uIDFlota) const;
    /// The country is in none of the states 2, 3 and 5.
    bool EsPosibleConstruirEnPais(uint32_t uIDPais) const;
    /// The passage turns of a new permission, or the mutual-protection turns of A towards B when longer.
    uint32_t GetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const;
    uint32_t GetMaxTurnosProteccionMutua() const;
    /// The player is alive and fewer protection blocs exist than the rules allow.
    bool HayProteccionesLibres(uint32_t uIDJugador) const;
    /// The player is alive, may marry and its heir is not married yet.
    bool PuedeCasarHeredero(uint32_t uIDJugador) const;
    /// Kind 0 battalion, 1 ship: in an army or fleet always; else when the building lodging it is usable.
    bool PuedeLicenciarEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// A lodged unit may pass to another player at peace with its owner; a great power's battalion of a
    /// type the receiver lacks only when it was raised abroad.
    bool PuedeCederEfectivo(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t uIDReceptor) const;
    /// A damaged ship of the player may be repaired at the sea province of a port of the player or of a
    /// mutual protector.
    bool PuedeRepararBarco(uint32_t uIDBarco, uint32_t uIDJugador, uint32_t uIDProvinciaMar) const;
    /// The same where the ship is: outside a fleet where it is moored; in a fleet where the fleet goes and,
    /// when it stands elsewhere, there too.
    bool PuedeRepararBarcoEnFlota(uint32_t uIDBarco, uint32_t uIDJugador) const;

    // Technology and building gates. An eliminated player has none.

    /// The technology a diplomatic message kind needs; 0 (none) for the kinds outside the table.
    uint32_t GetIdxTecnologiaRequeridaPorMensaje(uint32_t uTipoMensaje) const;
    bool TienePeriodismo(uint32_t uIDJugador) const;
    bool TieneMercadoDomestico(uint32_t uIDJugador) const;
    bool TieneRedMercados(uint32_t uIDJugador) const;
    bool TieneAnexionPacifica(uint32_t uIDJugador) const;
    bool TieneInfluenciaCultural(uint32_t uIDJugador) const;
    bool TieneCaballeriaBasica(uint32_t uIDJugador) const;
    bool TieneConstruccionArtilleria(uint32_t uIDJugador) const;
    /// "CONSERVACION_ALIMENTOS" and an "ALMACEN_VIVERES" in the home capital province.
    bool TieneConservacionAlimentos(uint32_t uIDJugador) const;
    static bool EsEdificioInfluencia(const StrHandle& hClave);
    /// A cultural centre, a newspaper or a consulate of the player in some province of the country.
    bool TieneEdificioInfluenciaEnPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// A great power with an influence building in a minor player's reached country, without hostility.
    bool PuedeAnexionarPorInfluencia(uint32_t uIDJugador, uint32_t uIDPais) const;
    bool PuedeEspiarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    bool PuedePoliticaExterior(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// 0..3 (3 none), the first matching case.
    uint32_t GetNivelReconocimientoNaval(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    uint32_t GetNivelEspionaje(uint32_t uIDJugador, uint32_t uTipo) const;

    // Diplomatic messages: checks in order, the first failing refuses.

    /// Diplomatic message kinds.
    enum EMensajeDiplomatico : uint32_t
    {
        MD_PERMISOPASO = 0,
        MD_MEJORARELACIONES = 1,
        MD_DECLARACIONGUERRA = 2,
        MD_PROPOSICIONTREGUA = 3,
        MD_PROPOSICIONARMISTICIO = 4,
        MD_PROTECCIONMUTUA = 5,
        MD_TRATOCOMERCIALESPECIAL = 6,
        MD_PROPOSICIONMATRIMONIO = 7,
        MD_ALIANZASCONTRATERCEROS = 8,
        MD_ENVIO_EFECTIVOS = 9,
        MD_SOLICITUD_AYUDA_MILITAR = 10,
    };
    /// Some country B controls is annexable by A.
    bool IsJugadorEnAmbito(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    /// Both alive and distinct, A reaches B, and they are neither at war nor on two sides of a conflict.
    bool CanComunicar(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    bool CanPermisoPaso(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanMejorarRelaciones(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanProponerArmisticio(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanProteccionMutua(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanTratoComercialEspecial(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanProponerMatrimonio(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanEnviarEfectivos(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanSolicitarAyudaMilitar(uint32_t uIDEmisor, uint32_t uIDReceptor) const;
    bool CanDeclararGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB, bool bForzada) const;
    bool CanAlianzaContraTercero(uint32_t uIDJugadorA, uint32_t uIDJugadorB, uint32_t uIDTercero) const;
    bool CanActuarEnProvincia(uint32_t uIDJugadorA, uint32_t uIDProvincia, uint32_t uIDJugadorB,
                              bool bSinAmbito) const;
    /// The turns a new mutual protection lasts: a group's remaining time for a player joining it.
    uint32_t GetDuracionProteccionMutua(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    bool HasPazObligatoria(uint32_t uIDJugador) const;
    /// Adds, in the players service's order, every player holding the obligatory peace.
    void GetJugadoresConPazObligatoria(CKeyedPoolList& jugadores) const;
    bool HasInfluenciaMaritimaGlobal(uint32_t uIDJugador) const;
    /// Turns since the last armistice between the two (whichever proposed it) within the consolidation
    /// window; the window plus one otherwise.
    uint32_t GetTurnosDesdeArmisticio(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    bool IsArmisticioNoConsolidado(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;

    // Influence, annexation and siege values.

    /// Friendship a building wins in a country when built, and each turn.
    float GetBonusAmistadInicial(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIdxDefConstruccion) const;
    float GetBonusAmistadTurno(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIdxDefConstruccion) const;
    /// The per-turn friendship of all the player's finished buildings in the country.
    float GetBonusAmistadTurnoPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The combat value of the player's armies in the country's provinces and its lost ones.
    float GetPoderMilitarEnPais(uint32_t uIDJugador, uint32_t uIDPais, bool bInvadidas) const;
    /// The annexation weight of the country's provinces by the largest power of a province; lost provinces
    /// nobody gained count too (only those of the player, when one is given).
    float GetResistenciaPais(uint32_t uIDPais, uint32_t uIDJugador) const;
    /// The government building's annexation mark for the player over a country: the player is alive and is
    /// annexing the country (state 2), which is not its home.
    bool GetIndicadorCapital(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The mark's two bars, in percent (at most 100): the player's military strength in the country against
    /// the country's resistance, then against the resistance its police and repression leave.
    void GetBarrasCapital(uint32_t uIDJugador, uint32_t uIDPais, float& fPrimera, float& fSegunda) const;
    /// The resistance lowered by the player's secret police and repression.
    float GetResistenciaAnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The province's resistance above the player's military power there, by the government's factor.
    float GetEnfadoProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    bool CanAnexionarPacificamente(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    /// A great power may occupy an occupied country it reaches while its army stands in the capital.
    bool CanOcuparPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    bool IsCapitalVisible(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    /// The observer may see the player's trade routes: its own always; another's while the observer is in
    /// play and sees that player's capital.
    bool PuedeVerRutas(uint32_t uIDObservador, uint32_t uIDJugador) const;

    // Retreat.

    /// The mean factor of the army's battalions by arm; 0 for an army without battalions.
    float GetFactorArmaEjercito(uint32_t uIDEjercito,
                                const TCapturasPorHuida::TFactorExitoDesplazamientoEjercito& factores) const;
    /// Adds the neighbours of a land province that can receive an army of the player.
    void GetProvinciasRetirada(uint32_t uIDJugador, uint32_t uIDProvincia, CKeyedPoolList& provincias) const;
    bool CanRetirarse(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// A winner may pursue a withdrawing loser: a player in the game with basic cavalry.
    bool PuedePerseguir(uint32_t uIDJugador) const;
    /// Twice the retreat factor, less the pursuit factor, plus the origin and destination terms.
    float GetProbabilidadRetirada(uint32_t uIDEjercito, uint32_t uIDPerseguidor, uint32_t uIDOrigen,
                                  uint32_t uIDDestino) const;

    // The records, for the queries and the tools.

    bool IsInit() const { return m_bInit; }
    const SFallo& GetFallo() const { return m_Fallo; }
    const SServicios& GetServicios() const { return m_Servicios; }
    const sReglasGenerales& GetReglasGenerales() const { return m_ReglasGen; }
    const sReglasResolucionBatalla& GetReglasResBatalla() const { return m_ReglasResBatalla; }
    const std::vector<std::unique_ptr<TReglaTecnologia>>& GetReglasTecnologias() const
    {
        return m_ReglasTecnologias;
    }
    const std::vector<std::unique_ptr<TReglaConstruccion>>& GetReglasConstrucciones() const
    {
        return m_ReglasConstrucciones;
    }
    const TReglasPuntuacion& GetReglasPuntuacion() const { return m_ReglasPuntuacion; }
    const TReglasComercio& GetReglasComercio() const { return m_ReglasComercio; }
    const TAfinidadRegimenes& GetAfinidadRegimenes() const { return m_AfinidadRegimenesPoliticos; }
    svcGestorJugadores* GetGestorJugadores() const { return m_svcGestorJugadores; }
    svcGestorQuests* GetGestorQuests() const { return m_svcGestorQuests; }
    CEvaluadorConflictos* GetEvaluadorConflictos() const { return m_svcEvaluadorConflictos; }

private:
    /// Notes the missing section (a path: "VALORES_DIPLOMACIA/MISC") for the failure line; returns false for
    /// the loader to pass on.
    bool FaltaSeccion(std::string sSeccion);
    const CJugador* GetJugadorPuntuado(uint32_t uIDJugador) const;
    // Units and their definitions; null for what names nothing or without the service.
    const SBatallon* BuscarBatallon(uint32_t uIDBatallon) const;
    const TBarco* BuscarBarco(uint32_t uIDBarco) const;
    const sDefTropa* BuscarDefTropa(uint32_t uIdxDefTropa) const;
    const sDefBarco* BuscarDefBarco(uint32_t uIdxDefBarco) const;
    /// The definition of the province the map service knows by that ID; null otherwise.
    const sDefProvincia* BuscarDefProvincia(uint32_t uIDProvincia) const;
    /// The player, or null when it does not exist or is eliminated.
    const CJugador* GetJugadorEnJuego(uint32_t uIDJugador) const;
    /// The two values of the general file computed from the definitions.
    void CalcularValoresAnexion();
    void LeerDuracionAsedios(const CSBNode& duracion);
    /// The country's category (0 great power, 1 ordinary, -1 placeholder); -1 for a country of nobody's
    /// definition.
    int32_t GetCategoriaPais(uint32_t uIDPais) const;
    /// The player's technology by identifier, researched only; false for an eliminated player.
    bool HaInvestigado(uint32_t uIDJugador, const char* pszClave) const;
    /// The player is alive and has the technology enabled.
    bool TieneTecnologiaEnJuego(uint32_t uIDJugador, const char* pszClave) const;
    /// A's reach of that kind holds the country, for the players service.
    bool IsPaisEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const;
    bool IsProvinciaEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const;
    bool IsEnGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    bool IsAliadoEnConflicto(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    /// Dead to the players service (unknown players count as dead).
    bool IsMuerto(uint32_t uIDJugador) const;
    /// The group of that kind (0 army, 1 fleet) is the player's or stands where the player reaches.
    bool IsAgrupacionVisible(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion) const;

    CProcTree* m_pTree = nullptr; ///< the tree the services were found through, holding one reference
    SServicios m_Servicios;

    svcGestorComercial* m_svcGestorComercial = nullptr;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    svcGestorRelaciones* m_svcGestorRelaciones = nullptr;
    svcGestorJugadores* m_svcGestorJugadores = nullptr;
    svcMapaGestion* m_svcMapaGestion = nullptr;
    svcGestorMilitar* m_svcGestorMilitar = nullptr;
    svcGestorQuests* m_svcGestorQuests = nullptr;
    CEvaluadorConflictos* m_svcEvaluadorConflictos = nullptr;
    svcGestorHerederos* m_svcGestorHerederos = nullptr;

    bool m_bInit = false;
    sReglasGenerales m_ReglasGen;
    sReglasResolucionBatalla m_ReglasResBatalla;
    std::vector<std::unique_ptr<TReglaTecnologia>> m_ReglasTecnologias;
    std::vector<std::unique_ptr<TReglaConstruccion>> m_ReglasConstrucciones;
    // Each key's first position in the two lists, for the lookups.
    CIndiceClaves m_ClavesTecnologias;
    CIndiceClaves m_ClavesConstrucciones;
    TReglasPuntuacion m_ReglasPuntuacion;
    TReglasComercio m_ReglasComercio;
    TAfinidadRegimenes m_AfinidadRegimenesPoliticos;

    SFallo m_Fallo;

public:
    // Trade rule queries.

    float GetValorPuntosComerciales() const { return m_ReglasComercio.fValorPuntosComerciales; }
    /// The home-trade share at the level of A's trade buildings in B's home capital province.
    float GetModificadorComercioInterior(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// 0.0 for level 0 and above 3; the route-level share for levels 1 to 3.
    float GetModificadorNivelRuta(uint32_t uNivel) const;
    /// Kinds 0, 1 and 2 give levels 1, 2 and 3; any other 0.
    static uint32_t GetNivelPorTipoRuta(uint32_t uIDJugador, uint32_t uTipo);
    int32_t GetMaxTratadosComerciales() const
    {
        return m_ReglasGen.reglasDiplomacia.misc.iValorMaximoTratadosComerciales;
    }
    /// 1.0 for every player.
    static float GetFactorComercioJugador(uint32_t uIDJugador);
    /// The multiplier of the capital's or port's category; 1.0 for a category outside 0..2 or an unknown
    /// definition.
    float GetModificadorCategoriaCapital(uint32_t uIdxCapital) const;
    float GetModificadorCategoriaPuerto(uint32_t uIdxPuerto) const;
    /// The share of others' routes at the customs level of A's home capital province.
    float GetModificadorExplotacionRutaAjena(uint32_t uIDJugador) const;
    /// "EMBAJADA_COMERCIAL" 3, "DPTO_COMERCIAL" 2, "DELEGACION_COMERCIAL" 1, any other 0; the player
    /// changes nothing.
    static uint32_t GetNivelPuestoComercial(uint32_t uIDJugador, const StrHandle& hID);
    /// Level 0..3 of X's sea route between the two ports: the far end's level when X owns only one end's
    /// province, the weaker end's otherwise.
    uint32_t GetNivelRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto1, uint32_t uIdxPuerto2) const;
    float GetBonusAmistadAperturaRuta() const { return m_ReglasComercio.fBonusAmistadAperturaRuta; }
    float GetBonusAmistadMejoraRuta() const { return m_ReglasComercio.fBonusAmistadMejoraRuta; }
    float GetBonusAmistadTurnoRutaSimple() const { return m_ReglasComercio.fBonusAmistadTurnoRutaSimple; }
    float GetBonusAmistadTurnoRutaDoble() const { return m_ReglasComercio.fBonusAmistadTurnoRutaDoble; }
    float GetModificadorRutasMaritimas() const { return m_ReglasComercio.fModificadorRutasMaritimas; }

    // Buildings a player may build.

    /// Fills the list (readied when it is not) with the buildings the player may start in the province;
    /// flags bit 0 keeps those already under construction. The result carries no meaning.
    bool GetConstruccionesPosibles(uint32_t uIDJugador, uint32_t uIDProvincia, CKeyedPoolList& out,
                                   uint32_t uFlags) const;
    bool CanConstruirEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion) const;
    bool CumpleCondicionesEspeciales(uint32_t uIDJugador, uint32_t uIDProvincia,
                                     uint32_t uIdxConstruccion) const;
    /// Adds to out, once each and in order, the buildings of in whose application flags meet the mask and,
    /// for a province, whose requirements pass the same filter (a landing stage must stand there); a
    /// requirement chain that comes back to a building fails.
    void FiltrarConstruccionesPorAplicacion(const CKeyedPoolList& in, CKeyedPoolList& out, uint32_t uMascara,
                                            uint32_t uIDProvincia) const;
    /// A building of kind 1 or 5 always stays; another stays with a player that researched a technology of
    /// its line.
    bool PuedeConservarEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIDEdificio) const;

    // Production, trade and loan effects of buildings and technologies.

    /// The province's production times its current country's multipliers for the player, truncated; the
    /// trade value unchanged.
    sRiquezas GetProduccionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    /// 1.0 plus the first building of the line found and the technologies; 1.0 for an unknown player.
    float GetMultiplicadorCiencia(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia) const;
    float GetMultiplicadorComida(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia) const;
    float GetMultiplicadorMatPrimas(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia) const;
    float GetMultiplicadorDinero(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia) const;
    float GetMultiplicadorPoblacion(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia) const;
    float GetMultiplicadorValorComercial(uint32_t uIDJugador) const;
    /// The share of a blockaded route still exploited: the technology's with its hidden store in the home
    /// capital, else 0.
    float GetExplotacionContrabando(uint32_t uIDJugador) const;
    float GetExplotacionPirateria(uint32_t uIDJugador) const;
    /// The trade-post level of a route between two capitals (definition indexes), by the rule of sea routes.
    uint32_t GetNivelPuestoComercialRuta(uint32_t uIDJugador, uint32_t uIdxCapital1,
                                         uint32_t uIdxCapital2) const;
    /// The wealth covers the cost, or only money is short and the bank lends what is missing.
    bool CanPagarConPrestamo(uint32_t uIDJugador, const sRiquezas& coste) const;
    /// The production rule of one of the fourteen production buildings; null for any other.
    const TReglaConsAumentoProduccion* GetReglaProduccionEdificio(uint32_t uIdxConstruccion) const;
    /// The production bonus a building's information shows (percentages of money, raw materials, food,
    /// population and science): the production rule of the thirteen buildings that raise a province's own
    /// output; null for the treasury department and every other building.
    const TReglaConsAumentoProduccion* GetBonusProduccionEdificio(uint32_t uIdxConstruccion) const;

    // Government factors, victory types and technology-tree queries.

    /// Science bought by one unit of a resource: 1.0 for science, the government's money equivalence for
    /// money, 0.0 for anything else.
    float GetFactorGobierno(uint32_t uIDJugador, uint32_t uTipoRecurso) const;
    /// A's government's hostility factor for B's influence zone; 0.0 when the maps lack the government.
    float GetFactorHostilidadPorDistancia(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// The first regime's affinity towards the second; 0.0 when the file does not give it.
    float GetAfinidadRegimenes(StrHandle hRegimenA, StrHandle hRegimenB) const;
    /// The texts of the victory type with the largest minimum not above the score; empty below every
    /// minimum.
    std::string GetTextoCabeceraVictoria(uint32_t uPuntuacion) const;
    std::string GetTextoDescripcionVictoria(uint32_t uPuntuacion) const;
    /// The era (0..3) of the tree branch of the technology that unlocks the building.
    uint32_t GetEraConstruccion(uint32_t uIdxConstruccion) const;
    /// Adds the buildings whose technology belongs to a level of the player's history.
    void GetConstruccionesNivelesAlcanzados(uint32_t uIDJugador, CKeyedPoolList& out) const;

    /// A won and active quest offered to the player grants it the free country: its reward's maritime
    /// influence over the whole map. Never for an eliminated player.
    bool TienePaisLibre(uint32_t uIDJugador) const { return HasInfluenciaMaritimaGlobal(uIDJugador); }

private:
    const CJugador* BuscarJugador(uint32_t uIDJugador) const;
    const CProvincia* BuscarProvincia(uint32_t uIDProvincia) const;
    /// The player's government name: its level history at its current era; empty for an unknown player.
    std::string GetNombreGobierno(uint32_t uIDJugador) const;
    /// The building's identifier; none for an index that names no building.
    StrHandle GetIDConstruccion(uint32_t uIdxConstruccion) const;
    const TReglasPuntuacion::TTipoVictoria* BuscarTipoVictoria(uint32_t uPuntuacion) const;
    bool PasaFiltroAplicacion(uint32_t uIdxConstruccion, uint32_t uMascara, uint32_t uIDProvincia,
                              std::vector<uint32_t>& camino) const;
};
