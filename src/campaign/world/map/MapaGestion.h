// svcMapaGestion: the campaign map service. It owns the live province objects (sea provinces first, then
// land), answers questions about provinces and countries from the records, keeps what the local human player
// sees of the map and its display mode, and at the end of a player's turn queues the conflicts the player is
// in. Made without Init (as tests' stand-ins are) every question answers "none".
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/ObservadorTurnos.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <utility>
#include <vector>

class CAgrupacionMilitar;
class CAplicadorReglas;
class svcGestorHistorial;
struct SJugador;
class CDatosMapaGestion;
class CEdificio;
class CEvaluadorReglas;
class CEstadoJuego;
class CIdSet;
class CJugador;
class CProc;
class CProcTree;
class CProvincia;
class CKeyedPoolList;
class ICampaignEngine;
class StrHandle;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefPuertos;
class svcDefProvincias;
class svcDefTecnologias;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcPosicionesMapa;
struct sPais;
struct sProvincia;

class svcMapaGestion : public IObservadorTurnos
{
public:
    ~svcMapaGestion() override;

    /// The province of that identifier; null when none.
    virtual const CProvincia* GetProvincia(uint32_t uIDProvincia) const;
    /// The location value of the province's definition; 0 for an ordinary land province.
    virtual uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const;
    /// A land province in its country's list of invaded provinces; false for a sea province.
    virtual bool IsProvinciaInvadida(uint32_t uIDProvincia) const;
    /// The country's state word.
    virtual uint32_t GetEstadoPais(uint32_t uIDPais) const;
    /// The first of the country's initial provinces that has a capital; 0 when none.
    virtual uint32_t GetProvinciaCapitalDePais(uint32_t uIDPais) const;
    /// The capital province of the player's home country; 0 when none.
    virtual uint32_t GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const;
    /// The province of a group (kind 0 army, 1 fleet): the destination of its pending movement entry if it
    /// has one, else where it stands; 0 when none.
    virtual uint32_t GetIDProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const;

    // Countries, their provinces and the buildings in them.

    /// Adds the country's provinces: initial and gained, minus lost, with the invaded ones when asked.
    virtual void GetProvinciasDePais(uint32_t uIDPais, CKeyedPoolList& provincias, bool bInvadidas) const;
    /// Adds the country's lost provinces.
    virtual void GetProvinciasPerdidas(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    /// The country whose gained provinces hold the province; 0 when none.
    virtual uint32_t GetPaisQueGanoProvincia(uint32_t uIDProvincia) const;
    /// Adds the provinces of the player's countries.
    virtual void GetProvinciasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    /// Adds the IDs of the player's finished buildings in every province of the country, of that branch (4
    /// any).
    virtual void GetEdificiosJugadorEnPais(uint32_t uIDJugador, uint32_t uIDPais, CKeyedPoolList& edificios,
                                           uint32_t uRama) const;
    /// The building of that ID; null when none.
    virtual const CEdificio* GetEdificio(uint32_t uIDEdificio) const;
    /// The country's definition index; 0 when none.
    virtual uint32_t GetIdxIDDefPais(uint32_t uIDPais) const;
    /// The player that holds the country now; 0 when none.
    virtual uint32_t GetIDJugadorDePais(uint32_t uIDPais) const;

    // Buildings, countries and capitals.

    /// One of the player's finished buildings in the province is that building or has it in its
    /// requirement chain.
    virtual bool CumpleRequisitoEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                         uint32_t uIdxConstruccion) const;
    /// The country's definition is one of the five great powers'; false for an ID that names no country.
    virtual bool IsPaisGranPotencia(uint32_t uIDPais) const;
    /// The building of the port of that definition index; null when none.
    virtual const CEdificio* GetEdificioPuertoPorIdx(uint32_t uIdxPuerto) const;
    /// 0 when B is in A's first influence set, 1 when in its second, 2 otherwise.
    virtual uint32_t GetZonaInfluencia(uint32_t uIDPaisA, uint32_t uIDPaisB) const;
    /// The province of that definition index; null when none.
    virtual const CProvincia* GetProvinciaPorIdxDef(uint32_t uIdxProvincia) const;
    /// The province whose record holds the capital of that identifier; null when none.
    virtual const CProvincia* GetProvinciaDeCapital(uint32_t uIDCapital) const;

    // Production and annexation, as the players' economy asks them.

    /// The summed production of the country's present provinces.
    virtual void GetProduccionPais(sRiquezas& out, uint32_t uIDPais) const;
    /// The production of a land province; zero for a sea province.
    virtual void GetProduccionProvincia(sRiquezas& out, uint32_t uIDProvincia) const;
    /// The country joins the player's empire by force, its player's forces with it.
    virtual void AnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais);
    // The province graph of the computer players.

    /// Appends the provinces reached from the province in up to that many steps of adjacency, selected by
    /// the flags (0x01 the start, 0x02 same country, 0x08 other countries, 0x10 land, 0x20 sea, 0x40 land
    /// whose port opens into a sea reached, 0x80 seas the ports of the land reached open into); each once.
    virtual void GetProvinciasVecinas(uint32_t uIDProvincia, uint32_t uFlags, uint32_t uProfundidad,
                                      CKeyedPoolList& provincias) const;

    // As the rule applier asks and changes them.

    /// The province and the building of that ID, to change; null when none. Unless a map says otherwise,
    /// the same objects its questions answer with.
    virtual CProvincia* GetProvincia(uint32_t uIDProvincia)
    {
        return const_cast<CProvincia*>(static_cast<const svcMapaGestion*>(this)->GetProvincia(uIDProvincia));
    }
    virtual CEdificio* GetEdificio(uint32_t uIDEdificio)
    {
        return const_cast<CEdificio*>(static_cast<const svcMapaGestion*>(this)->GetEdificio(uIDEdificio));
    }
    /// Adds the IDs of all provinces of that kind (0 land).
    virtual void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const;
    /// The empire owner of a trade route's destination.
    virtual uint32_t GetIDJugadorImperioDestino(uint32_t /*uDestino*/) const { return 0; }
    /// The player whose home country it is; 0 when none.
    virtual uint32_t GetIDJugadorPaisInicial(uint32_t uIDPais) const;
    /// Adds the provinces the player besieges.
    virtual void GetProvinciasAsediadasPor(uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    /// Adds the country's initial, or enlarged, provinces.
    virtual void GetProvinciasIniciales(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    virtual void GetProvinciasAmpliadas(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    /// The provinces where units leaving the country may be placed, in the service's order.
    virtual void GetProvinciasReubicacion(uint32_t /*uIDJugador*/, uint32_t /*uIDPais*/,
                                          std::vector<uint32_t>& /*provincias*/) const
    {
    }
    /// The player's buildings of that kind in those provinces, province by province.
    virtual void GetEdificiosDeTipo(uint32_t uTipo, uint32_t uIDJugador,
                                    const std::vector<uint32_t>& provincias,
                                    std::vector<uint32_t>& edificios) const;
    /// Every land province refreshes its buildings of that kind (-1 all).
    virtual void ParaTodasProvinciasTerrestres(int32_t iParam) { RefrescarEdificiosTodas(iParam); }
    /// The whole country passes to the player by treaty: its forces, its provinces and its capital. False
    /// when a record is missing, or the country is the player's own or already in its empire.
    virtual bool AnexionarPais(uint32_t uIDJugador, uint32_t uIDPais);

    // The service itself.

    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        ICampaignEngine* pEngine = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        CAplicadorReglas* pAplicador = nullptr;
    };
    /// The map's decoration, the fog and the province objects' keys.
    static constexpr const char* kDecoracion1 = "Game/GameModes/Gestion/Mapa/MapaDecoracion.v3d";
    static constexpr const char* kDecoracion2 = "Game/GameModes/Gestion/Mapa/MapaDecoracion2.v3d";
    static constexpr const char* kNiebla = "Game/GameModes/Gestion/Mapa/Niebla/Niebla.sb";

    svcMapaGestion() = default;
    svcMapaGestion(const svcMapaGestion&) = delete;
    svcMapaGestion& operator=(const svcMapaGestion&) = delete;

    /// Finds its services from the proc being built.
    void Enlazar(CProc* pProc);
    /// The same from the tree itself, for a service made while its owner is being built.
    void Enlazar(const CProcTree* pTree);
    void SetServicios(const SServicios& servicios) { m_Servicios = servicios; }
    const SServicios& GetServicios() const { return m_Servicios; }
    /// Builds the map objects, then the sea and the land provinces under the parent; on the first turn the
    /// initial wars; then the visibility. False, holding nothing, when the decoration or a province fails.
    bool Init(CProc* pParent, svcGestorJugadores* pJugadores, svcGestorMilitar* pMilitar,
              svcGestorRelaciones* pRelaciones, svcGestorDiplomacia* pDiplomacia);
    /// Releases the map objects and forgets the provinces.
    void Liberar();
    /// Kills every province object, last first.
    void DestruirProvincias();
    bool CrearObjetosMapa();
    /// Creates the provinces of the location (0 land, 1 sea); false at the first that fails.
    bool CrearProvincias(int32_t iUbicacion);
    /// Every enemy group's owner not at war with a land province's holder declares war on it.
    void DeclararGuerrasIniciales();

    /// The live province; null when none.
    CProvincia* BuscarProvincia(uint32_t uIDProvincia) const;
    const std::vector<CProvincia*>& GetProvincias() const { return m_Provincias; }
    uint32_t GetNumProvinciasDeTipo(uint32_t uTipo) const;
    /// The province's colour mode; 4 when none has the identifier.
    uint32_t GetModoColorProvincia(uint32_t uIDProvincia) const;
    /// The port whose first ring holds the sea province; 0 when none. Given a player, the first such port in
    /// a province the player holds comes first, the sea's first port when it holds none there.
    uint32_t GetIDPuertoDeProvinciaMaritima(uint32_t uIDProvincia, uint32_t uIDJugador = 0) const;

    int32_t GetMapMode() const { return m_MapMode; }
    /// Nothing when the mode is applied; else hides everything and shows the mode.
    void SetMapMode(int32_t iModo);
    /// The display of the players again, after two players exchanged their controllers: the local human's
    /// sight, then the current mode applied afresh.
    void RefrescarModoMapa();
    void OcultarTodo();
    void SetVisibleMapa(bool bVisible);
    /// Recomputes what the local human player sees.
    virtual void ActualizarVisibilidad();
    void ActualizarVisibilidadGeo();
    void ActualizarVisibilidadMilitar();
    /// Every province militarily hidden, then those of the player's military scope shown.
    void ActualizarVisibilidadMilitarJugador(uint32_t uIDJugador);
    /// Attaches a province figure to the fog, when there is one.
    void AddAFog(uint32_t uObjeto);
    /// Applies the camera description of that name; false when the engine has none.
    bool CargarCamara(const StrHandle& hNombre);
    /// Every land province refreshes its buildings for the current mode.
    void RefrescarEdificiosTodas(int32_t iTipo);
    /// Every land province shows its occupation flag exactly when the local player sees it militarily and
    /// it is invaded.
    void ActualizarBanderas();

    void CentrarCamaraEnProvincia(uint32_t uIDProvincia, bool bViaje);
    /// Plays the camera path of the V3D file on the campaign map.
    void ReproducirCaminoCamara(const StrHandle& hFichero);
    /// A camera path or a travel is under way.
    virtual bool IsCamaraEnMovimiento() const;
    /// The map's extent from the first province figure's box, reaching 3500 beyond it on the near side and
    /// 1000 inside it on the far side; false without provinces.
    bool GetLimitesMapa(TVector3& vMin, TVector3& vMax) const;
    /// The box round every province figure (both corners at its middle height); false without provinces.
    bool GetCajaProvincias(TVector3& vMin, TVector3& vMax) const;
    uint32_t GetTiempoViajeCamara() const { return 500; }
    /// 0 for 2, 1 for 3, 2 otherwise.
    static uint32_t GetTipoFlotaBatalla(uint32_t uTipo) { return uTipo == 2 ? 0 : uTipo == 3 ? 1 : 2; }

    /// The start of a player's turn: peaceful annexations, then sieges, advance.
    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    /// The end of a player's turn: its moves complete, liberations and abandoned sieges are settled, then
    /// the conflicts it is in are queued.
    void OnFinTurnoJugador(uint32_t uIDJugador) override;
    /// Queues a copy of every province's conflict that the player attacks or defends in; a naval one first
    /// drops the province's first fleet encounter.
    void RegistrarConflictos(uint32_t uIDJugador);

    // Provinces by identifier.

    /// 0 land, 1 sea, 2 for another kind of object; 2 when none has the identifier.
    uint32_t GetTipoProvincia(uint32_t uIDProvincia) const;
    virtual uint32_t GetIDJugadorProvincia(uint32_t uIDProvincia) const;
    uint32_t GetIDPaisInicialProvincia(uint32_t uIDProvincia) const;
    bool HasPuertoProvincia(uint32_t uIDProvincia) const;
    /// The land province holding the first port whose first ring holds the sea province; 0 when none.
    uint32_t GetIDProvinciaCosteraDe(uint32_t uIDProvincia) const;
    bool HayAgrupacionEn(uint32_t uIDProvincia, uint32_t uIDAgrupacion) const;
    /// The armies and fleets the province object holds.
    virtual void GetAgrupacionesProvincia(uint32_t uIDProvincia, CKeyedPoolList& agrupaciones) const;
    void SetModoColorProvincia(uint32_t uIDProvincia, uint32_t uModo);
    void SetModoColorProvincias(const CKeyedPoolList& provincias, uint32_t uModo);
    /// Selects or clears every province the country holds, invaded ones aside.
    void SeleccionarPais(uint32_t uIDPais, bool bSeleccion);
    /// The first building of the kind of every land province, where the player owns it.
    void GetEdificiosTipoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& edificios) const;
    /// The player's buildings in the province, of any kind.
    void GetEdificiosJugadorProvincia(uint32_t uIDJugador, uint32_t uIDProvincia,
                                      CKeyedPoolList& edificios) const;

    // Countries.

    /// The player whose home country it is; 0 when none.
    uint32_t GetIDJugadorPaisInicialDe(uint32_t uIDPais) const;
    /// 0 when the other country is in the country's first influence ring, 1 in its second, else 2.
    uint32_t GetAnilloPais(uint32_t uIDPais, uint32_t uIDOtro) const;
    /// The name of the country's definition; null when none.
    const StrHandle* GetNombrePais(uint32_t uIDPais) const;
    virtual const StrHandle* GetNombrePaisJugador(uint32_t uIDJugador) const;
    /// The class of the country's definition is 0 (the players' home countries) or 1; false for no country.
    bool IsPaisClase0(uint32_t uIDPais) const;
    bool IsPaisClase1(uint32_t uIDPais) const;
    void GetPaisesClase0(std::vector<uint32_t>& paises) const;
    void GetPaisesClase1(std::vector<uint32_t>& paises) const;
    void GetPaisesClase1(CKeyedPoolList& paises) const;
    /// The first country whose gained provinces hold the province; 0 when none.
    uint32_t GetPaisDeProvinciaAmpliada(uint32_t uIDProvincia) const;
    /// The empire country of the country's capital province; 0 without one.
    uint32_t GetIDPaisImperioDePais(uint32_t uIDPais) const;

    // Province sets of countries and players; each adds to the set given.

    void GetProvIniciales(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    void GetProvAmpliadas(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    void GetProvPerdidas(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    void GetProvinciasInvadidas(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    /// The country's initial and gained provinces less the lost ones.
    void GetProvinciasActualesDePais(uint32_t uIDPais, CKeyedPoolList& provincias) const;
    /// The present provinces of every country the player controls.
    void GetProvinciasControladasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    void GetProvinciasInvadidasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    void GetProvPerdidasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    /// The provinces of the kind that the local player sees militarily.
    void GetProvinciasVisiblesDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const;

    // Ports.

    /// The ports of the country's initial land provinces, those of lost provinces only when asked.
    void GetPuertosDePais(uint32_t uIDPais, CKeyedPoolList& puertos, bool bIncluirPerdidas) const;
    /// The sea provinces of the port's first ring (0), first two (1) or three rings (2).
    void GetProvinciasAlcancePuerto(uint32_t uIDPuerto, uint32_t uAnillo, CKeyedPoolList& provincias) const;
    /// For a land province with a port, the sea provinces of its port's first ring.
    void GetProvinciasMaritimasAdyacentes(uint32_t uIDProvincia, CKeyedPoolList& provincias) const;
    /// Every land province whose port opens into the sea province.
    void GetProvinciasCosterasDe(uint32_t uIDProvinciaMaritima, CKeyedPoolList& provincias) const;
    /// The first port building of the land province holding the port; 0 when none.
    uint32_t GetIDEdificioPuerto(uint32_t uIDPuerto) const;
    uint32_t GetIDEdificioPuertoPorIdxDef(uint32_t uIdxPuerto) const;
    uint32_t GetIDJugadorImperioDePuerto(uint32_t uIdxPuerto) const;

    // Rings of countries.

    /// The country's first ring (0), first two (1) or every country but the placeholder (2), then itself.
    void GetPaisesEnAnillo(uint32_t uIDPais, uint32_t uAnillo, CKeyedPoolList& paises) const;
    /// The country, then its rings 0 to the last asked, in order.
    void GetPaisesPorAnillos(uint32_t uIDPais, CKeyedPoolList& paises, uint32_t uAnilloMax) const;
    /// The same, keeping only the countries the player controls.
    void GetPaisesPorAnillosDe(uint32_t uIDPais, uint32_t uIDJugador, CKeyedPoolList& paises,
                               uint32_t uAnilloMax) const;

    // Groups and the players' provinces.

    /// The group's pending move is its first into an invaded country.
    bool IsMovPrimeraInvasion(uint32_t uIDAgrupacion) const;
    /// The fleet an army's pending move boards; 0 when none.
    uint32_t GetFlotaDeMovimiento(uint32_t uIDEjercito) const;
    /// The provinces the player's pending moves of that kind (0 army, 1 fleet) go to.
    void GetProvinciasDestinoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& provincias) const;
    /// An army of the player stands in one of the other player's provinces.
    bool HayEjercitoEnProvinciasDe(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// The other player's provinces classify the player's groups again.
    void ReclasificarEnProvinciasDe(uint32_t uIDJugador, uint32_t uIDOtro);
    /// The player's military scope; false without such a player.
    bool GetProvinciasEnAmbitoMilitar(uint32_t uIDJugador, CKeyedPoolList& provincias) const;

    // Reach.

    /// Adds the provinces reached in up to that many steps, selected by the flags of GetProvinciasVecinas.
    void BuscarAlcanceDesde(uint32_t uIDProvincia, uint32_t uFlags, int32_t iProfundidad,
                            CKeyedPoolList& alcance) const;
    /// The provinces a dragged group may reach: the search above from the start under the movement mask.
    virtual void GetProvinciasAlcanzables(uint32_t uIDProvincia, uint32_t uMascara, uint32_t uProfundidad,
                                          CKeyedPoolList& provincias) const
    {
        BuscarAlcanceDesde(uIDProvincia, uMascara, static_cast<int32_t>(uProfundidad), provincias);
    }
    /// A province's highlight as a drag's destination: 0 none, 1 valid, 2 under the mouse; nothing for a
    /// province the service does not hold. Kept here until the provinces' shapes show it.
    virtual void SetEstadoResaltadoProvincia(uint32_t uIDProvincia, uint32_t uEstado);
    /// 4 for a province the service does not hold.
    virtual uint32_t GetEstadoResaltadoProvincia(uint32_t uIDProvincia) const;
    /// The coastal provinces of the sea provinces met going out along the sea from this one, nearest first.
    void BuscarPuertosCercanos(uint32_t uIDProvinciaMaritima, std::vector<uint32_t>& costeras) const;

    bool IsInit() const { return m_bInit; }
    uint32_t GetObjetoNiebla() const { return m_uObjetos[4]; }

    // Placing groups and buildings.

    /// Places the group in the province at a free spot near the position; false when refused.
    bool ColocarAgrupacionEn(uint32_t uIDAgrupacion, uint32_t uIDProvincia, const TVector3& vPosicion);
    void QuitarAgrupacionDe(uint32_t uIDAgrupacion, uint32_t uIDProvincia);
    /// The land province builds the building for the player; false when it could not.
    virtual bool CrearEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef);
    /// The land province builds the definition for the player (a level raises the building it upgrades);
    /// the building's ID, 0 when refused.
    uint32_t ConstruirEnProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef);
    /// The building's province destroys it with the argument.
    void DestruirEdificioMapa(uint32_t uArg, uint32_t uIDEdificio);
    /// The building forms a battalion or a ship of the definition for the player; its ID, 0 on failure.
    virtual uint32_t CrearEfectivoEnEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdxDef);
    /// The building's forming call, with no group made: the unit's ID, 0 when none.
    uint32_t LlamarEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdxDef)
    {
        return CrearEfectivoEnEdificio(uIDJugador, uIDEdificio, uIdxDef);
    }
    /// The province object of the country's capital province; null when none.
    CProvincia* GetProvinciaCapitalPais(uint32_t uIDPais) const;
    /// Every province of the player's countries sorts all its groups again.
    void ReclasificarProvinciasJugador(uint32_t uIDJugador);
    /// The fleet lands the army carried by its ship in the destination; false when refused.
    bool DesembarcarEjercitoDeFlota(uint32_t uIDFlota, uint32_t uIDBarco, uint32_t uIDEjercito,
                                    uint32_t uIDDestino, bool bGuerraDeclarada);
    /// The first building of the kind, of any owner, in every province of the countries the player controls.
    void GetEdificiosDeTipoEnPaisesJugador(uint32_t uIDJugador, uint32_t uTipo,
                                           CKeyedPoolList& edificios) const;
    /// The buildings the rules let the player start in the country's provinces, of that balancing class (4
    /// any).
    void GetConstruccionesPosiblesEnPais(uint32_t uIDJugador, uint32_t uIDPais,
                                         CKeyedPoolList& construcciones, uint32_t uClase) const;

    // The steps of a player's turn that armies, fleets, sieges and annexations settle; the movement and
    // conquest rules fill them.

    /// At the start of the player's turn each country it is annexing peacefully gains the rules' points;
    /// one whose points reach the threshold joins its empire. Nothing for an eliminated player.
    virtual void ProgresarAnexionesPacificas(uint32_t uIDJugador);
    /// At the start of the besieger's turn each of its sieges lasts a turn longer; one that has lasted the
    /// defender's siege length conquers the province. Nothing for an eliminated player.
    virtual void ProgresarAsedios(uint32_t uIDJugador);
    /// At the end of the player's turn every pending move takes its group to its destination, with the
    /// history's record; the entries are emptied.
    virtual void CompletarMovimientos(uint32_t uIDJugador);
    /// The provinces of the player's countries whose holder keeps no troops there are freed.
    virtual void ComprobarLiberaciones(uint32_t uIDJugador);
    /// The player's sieges of provinces where it has no group left end, telling those concerned.
    virtual void CancelarAsediosAbandonados(uint32_t uIDJugador);

    // Provinces and countries changing hands by force. Countries are passed as their records, null when
    // none.

    /// The player's army won the province: the holder's armies there are destroyed and its loose units
    /// taken; a capital still held by its own country is besieged when asked, any other capital falls; a
    /// province without capital is taken.
    virtual void ConquistarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, bool bAsediar);
    /// The player besieges the province; the defender, the besieger and the defender's protectors are told
    /// once.
    void IniciarAsedio(uint32_t uIDJugador, CProvincia& provincia);
    /// A capital falls to the player: the notices of a siege won, then a great power's capital is captured,
    /// a minor country submits, or an annexed country leaves its empire.
    void ExitoAsedio(uint32_t uIDJugador, CProvincia& provincia, sPais* pCasa, sPais* pActual,
                     sPais* pInicial);
    /// A province without capital passes to the taker's country as invaded.
    void TomarProvincia(CProvincia& provincia, sPais* pToma, sPais* pActual, sPais* pInicial);
    /// The great power loses the provinces it still holds, the ones the conqueror invaded, its forces and
    /// its empire; its country takes state 5.
    void CapturarCapitalImperio(CProvincia& provincia, sPais* pCasa, sPais* pActual, sPais* pInicial);
    /// A minor country passes to the conqueror to be annexed (state 2); one in an empire only leaves it.
    void SometerPais(CProvincia& provincia, sPais* pCasa, sPais* pActual, sPais* pInicial, sPais* pImperio);
    /// The country and its provinces pass to the receiver's player, except provinces enemy armies stand in.
    void TransferirPais(CProvincia& provincia, sPais* pReceptor, sPais* pActual, sPais* pPais,
                        sPais* pImperio, bool bSinEfectos);
    /// The country leaves the empire it was annexed into (only from state 4); its empire is told unless
    /// asked not to.
    void PerderPaisAnexionado(uint32_t uIDPais, bool bSinNotificar);
    /// The country goes back to its own player, or into the given empire, with its provinces.
    void LiberarPais(CProvincia& capital, sPais* pActual, sPais* pLibre, sPais* pImperio);
    /// Armies caught in a province that changes hands, of players at peace with its new holder, get a
    /// passage permit from it.
    void ConcederPermisosLiberacion(uint32_t uIDJugador, uint32_t uIDProvincia,
                                    const CKeyedPoolList& ejercitos);
    /// The same, then the first friendly army whose country had invaded the province gives the invasion up.
    void LimpiarInvasiones(uint32_t uIDJugador, uint32_t uIDProvincia, const CKeyedPoolList& ejercitos);

    // Annexation, cession and liberation.

    /// The country joins the player's empire (by force or peacefully), at peace with its own player.
    void AnexionarPais(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDJugadorAnterior, bool bMilitar,
                       const std::vector<uint32_t>& ejercitos, const std::vector<uint32_t>& flotas);
    /// The country's own player's forces, then the country, pass to the player, by force or by treaty.
    bool AnexionCompleta(uint32_t uIDJugador, uint32_t uIDPais, bool bMilitar);
    /// The forces of the province's empire owner pass to the player, then its initial country is annexed.
    void AnexionPacificaProvincia(uint32_t uIDJugador, uint32_t uIDProvincia);
    /// The provinces the player's countries had lost and another of them gained come back to their own.
    void ReintegrarProvincias(uint32_t uIDJugador);
    /// A land province of the player's whose holder keeps nothing there (or whose country fell or is being
    /// annexed) is freed.
    void ComprobarLiberacionProvincia(uint32_t uIDJugador, uint32_t uIDProvincia);
    /// The land province of the player's would be freed at the end of the player's turn if none of the
    /// player's groups stood in it: a captured capital whose country fell or was subdued, or an invaded
    /// province.
    virtual bool SeLiberaSinTropas(uint32_t uIDJugador, uint32_t uIDProvincia) const;
    void LiberarProvincia(uint32_t uIDProvincia);
    void LiberarProvinciaSinCapital(CProvincia& provincia, sPais* pActual, sPais* pInicial, sPais* pImperio);
    /// The fallen great power gets its country and provinces back, except those hostile armies stand in.
    void LiberarCapitalImperio(CProvincia& provincia, sPais* pActual, sPais* pInicial);

    // Movement.

    /// A move into a land province not the owner's own is allowed unless some players hold a quest's
    /// obligatory peace and the owner is not one of them.
    bool PermisoMovimiento(uint32_t uIDAgrupacion, uint32_t uTipo, uint32_t uIDProvincia) const;
    /// Moves the group back along its pending move (or only forgets the move); false without one.
    bool DeshacerMovimiento(uint32_t uIDAgrupacion, bool bSoloBorrar);
    /// Places the group directly in the province, its pending move undone first.
    bool CambiarProvinciaAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo, uint32_t uIDProvincia);
    /// One of the group's units is being moved between groups.
    bool HayEfectivosEnTraslado(uint32_t uIDAgrupacion, uint32_t uTipo) const;

private:
    /// On the plain map, the local player's own armies and fleets wherever they stand.
    void MostrarAgrupacionesPropias() const;
    sPais* Pais(uint32_t uIDPais) const;
    /// The player whose home country it is; null when none.
    SJugador* JugadorCasa(uint32_t uIDPais) const;
    SJugador* JugadorRegistro(uint32_t uIDJugador) const;
    uint32_t IdxDefPais(uint32_t uIDPais) const;
    /// The owner of an army (kind 0) or fleet (kind 1) by its record; 0 when none.
    uint32_t GetDuenoAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const;
    /// Takes the province out of the country's invaded list; false when it was not there.
    static bool QuitarInvadida(sPais* pPais, uint32_t uIDProvincia);
    static bool TieneInvadida(const sPais* pPais, uint32_t uIDProvincia);
    void Notificar(uint32_t uDestino, uint32_t uSujeto, int32_t iTipo, const char* szCodigo,
                   const std::vector<uint32_t>& params) const;
    /// Every army and fleet of the player is destroyed.
    void DestruirFuerzas(uint32_t uIDJugador);
    void RefrescarColoresYBanderas();
    bool IsEnGuerraJugadores(uint32_t uA, uint32_t uB) const;
    void SetVisibilidad(bool bGeo);
    const CDatosMapaGestion* DatosMapa() const;
    const sPais* RegistroPais(uint32_t uIDPais) const;
    const sProvincia* RegistroProvincia(uint32_t uIDProvincia) const;
    /// The player's object; null when none or without players service.
    const CJugador* ObjetoJugador(uint32_t uIDJugador) const;
    /// The country's initial and gained provinces less the lost ones, with the invaded ones when asked.
    void ProvinciasDePais(uint32_t uIDPais, bool bInvadidas, CKeyedPoolList& provincias) const;
    /// Adds the country's countries by ring as definition indexes.
    void IndicesEnAnillo(uint32_t uIDPais, uint32_t uAnillo, CIdSet& indices) const;

    SServicios m_Servicios;
    svcGestorMilitar* m_svcGestorMilitar = nullptr;
    svcGestorJugadores* m_svcGestorJugadores = nullptr;
    svcGestorRelaciones* m_svcGestorRelaciones = nullptr;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    bool m_bInit = false;
    std::vector<CProvincia*> m_Provincias;
    std::vector<CProc*> m_ProcsProvincias; ///< the provinces' procs, in the same order
    uint32_t m_uObjetos[5] = {};           ///< two decorations, two unused slots and the fog
    int32_t m_MapMode = -1;
    CProc* m_pParent = nullptr;

public:
    // As diplomacy asks them.

    /// In every province of B's countries, A's armies and fleets leave the province's lists.
    virtual void ExpulsarAgrupaciones(uint32_t uIDJugadorA, uint32_t uIDJugadorB);
    /// The province is handed to the player's country by treaty, unless an enemy army takes it.
    virtual void CederProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, bool bMilitar);
    /// A has armies or fleets in a province of B's countries.
    virtual bool HayAgrupacionesEnTerritorio(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const;
    /// Refreshes every province of the player's countries.
    virtual void ActualizarProvinciasJugador(uint32_t uIDJugador);
    // The military service's groups on the map.

    /// Places an army or fleet in the province at the position.
    virtual void ColocarAgrupacion(CAgrupacionMilitar* pAgrupacion, uint32_t uIDProvincia,
                                   const TVector3& vPosicion);
    /// Takes an army or fleet out of the province's display and lists.
    virtual void QuitarAgrupacionDeProvincia(CAgrupacionMilitar* pAgrupacion, uint32_t uIDProvincia);
    /// Refreshes the player's land province after one of its groups left it.
    virtual void ActualizarProvinciaJugador(uint32_t uIDJugador, uint32_t uIDProvincia);
    /// Drops the map's movement entry of the group.
    virtual void BorrarMovimientoAgrupacion(uint32_t uIDAgrupacion, bool bFlag);
    /// The group has a pending move on the map this turn.
    virtual bool IsAgrupacionMoviendose(uint32_t uIDAgrupacion) const;
    /// Recomputes what the local human player sees.
    virtual void ActualizarVisionJugadorLocal() { ActualizarVisibilidad(); }
    // The moves of the computer players.

    /// The group (kind 0 army, 1 fleet) may move now from the origin to the destination.
    virtual bool PuedeMoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo, const CProvincia* pOrigen,
                                      const CProvincia* pDestino, bool bDesembarco, bool bEmbarque) const;
    /// Moves the group, recording the move with its arrival point and war flag; shown moves keep the figure
    /// where its travel left it. False leaves everything unchanged.
    virtual bool MoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDFlota, uint32_t uIDOrigen,
                                 uint32_t uIDDestino, const TVector3& punto, bool bGuerraDeclarada,
                                 bool bMostrado);
    /// The campaign camera is not travelling.
    virtual bool IsCamaraLibre() const { return true; }
    /// Embarks the army on the fleet and records the move into it; false when the army's pending move goes
    /// into another fleet or the fleet refuses it.
    virtual bool EmbarcarEjercito(uint32_t uIDEjercito, uint32_t uIDFlota);
    /// The ship of the fleet carries the army, and the army may land from the fleet's sea on its coast.
    bool PuedeDesembarcar(uint32_t uIDFlota, uint32_t uIDBarco, uint32_t uIDEjercito,
                          uint32_t uIDProvincia) const;
    /// Lands the army from the fleet into the province; false when the move is refused.
    virtual bool DesembarcarEjercito(uint32_t uIDFlota, uint32_t uIDBarco, uint32_t uIDEjercito,
                                     uint32_t uIDDestino, bool bGuerraDeclarada)
    {
        return DesembarcarEjercitoDeFlota(uIDFlota, uIDBarco, uIDEjercito, uIDDestino, bGuerraDeclarada);
    }
    /// Adds the target provinces of the player's pending movement entries of that kind (0 armies, 1 fleets).
    virtual void GetDestinosEjercitos(uint32_t /*uIDJugador*/, uint32_t /*uTipo*/,
                                      CKeyedPoolList& /*destinos*/) const
    {
    }
};
