// CProvincia: a province of the campaign map, land or sea, over its record: its figure and colours, its
// capital, and the armies or fleets standing in it sorted into five categories by their owner's relation to
// the province's holder. The land and sea provinces add what differs. Every answer is read from the records
// when asked; made without services (as tests' stand-ins are) it answers "none".
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "campaign/world/map/FiguraMapa.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAgrupacionMilitar;
class CGestorBarraComparativas;
class CCapital;
class CEdificio;
class CEstadoJuego;
class CRayPicker;
class ICampaignEngine;
class StrHandle;
class svcDefConstrucciones;
class svcGeneradorConstruibles;
class svcGestorVentanaTutorial;
class svcDefLocalizadorConstrucciones;
class svcDefPaises;
class svcDefProvincias;
class svcGestorComercial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcPosicionesMapa;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class CIdSet;
struct TInfoConflicto;
struct sProvincia;

class CProvincia : public CProc
{
public:
    /// The services its code asks: its own links and those of the land or sea province it is, and the engine
    /// from the plug-ins.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        svcGestorJugadores* pGestorJugadores = nullptr;
        svcGestorMilitar* pGestorMilitar = nullptr;
        svcMapaGestion* pMapa = nullptr;
        const svcGestorRelaciones* pRelaciones = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        const CEvaluadorConflictos* pEvaluadorConflictos = nullptr;
        ICampaignEngine* pEngine = nullptr;
        const svcDefLocalizadorConstrucciones* pLocalizador = nullptr;
        svcGeneradorConstruibles* pGenTropas = nullptr;
        svcGeneradorConstruibles* pGenBarcos = nullptr;
        svcGeneradorConstruibles* pGenConstrucciones = nullptr;
        svcGeneradorConstruibles* pGenTecnologias = nullptr;
        const svcGestorVentanaTutorial* pTutorial = nullptr;
        const svcGestorComercial* pComercial = nullptr;
    };
    /// Group categories; 5 names the merchant ships.
    enum ECategoria : uint32_t
    {
        CAT_PROPIOS = 0,
        CAT_ALIADOS = 1,
        CAT_PERMISO_PASO = 2,
        CAT_ENEMIGOS = 3,
        CAT_NEUTRALES = 4,
        CAT_COMERCIALES = 5,
    };

    CProvincia(const CProvincia&) = delete;
    CProvincia& operator=(const CProvincia&) = delete;

    /// The province's definition index.
    virtual uint32_t GetIdxIDDef() const;
    /// The province's initial country.
    virtual uint32_t GetIDPaisInicial() const;
    /// The country the province belongs to now: a country that gained it, or the country whose initial
    /// province it is and that has not lost it; 0 when none.
    virtual uint32_t GetIDPaisPertenencia() const;
    /// True while the province is besieged.
    virtual bool IsAsediada() const;
    /// The besieging player; 0 when none.
    uint32_t GetAsediador() const;

    // Buildings, production and owners.

    /// The player owning the province now (owner of its current country); 0 when none.
    virtual uint32_t GetIDJugador() const;
    /// The province's current country.
    virtual uint32_t GetIDPaisActual() const;
    /// The player recorded for the province's current country.
    virtual uint32_t GetIDJugadorPaisActual() const;
    /// The player recorded for the country of the empire the province belongs to; 0 when it belongs to none.
    virtual uint32_t GetIDJugadorPaisDeImperio() const;
    /// The capital object in the province; null when none.
    virtual const CCapital* GetCapital() const;
    /// The province's building of that ID; null when none.
    virtual const CEdificio* GetEdificio(uint32_t /*uIDEdificio*/) const { return nullptr; }
    /// Adds the definition indexes of the player's finished buildings whose enabling technology (if any) the
    /// player has researched: of that kind (3 every kind) and branch (4 any branch).
    virtual void GetEdificiosTerminadosJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*set*/,
                                               uint32_t /*uTipo*/, uint32_t /*uRama*/, bool /*bFlag*/) const
    {
    }
    /// Adds the building definitions the player has under construction in the province.
    virtual void GetConstruccionesEnCurso(uint32_t /*uIDJugador*/, CKeyedPoolList& /*set*/) const {}
    /// The ID of the owner's first building of that kind (owner 0: anyone's); 0 when none.
    virtual uint32_t GetIDEdificioDeTipo(uint32_t /*uTipo*/, uint32_t /*uIDJugador*/) const { return 0; }
    /// A building of the player has that definition or has it in its requirement chain (finished, when
    /// asked), or the identifier is assumed in the province for an evaluation of the computer player.
    virtual bool TieneEdificio(uint32_t uIDJugador, const StrHandle& hID, bool bTerminado) const;
    /// The province's production; empty while a siege is recorded.
    virtual sRiquezas GetProduccion() const;

    // Empire, armies, port and neighbours, as the rules between players ask them.

    /// The owner of the empire the province belongs to.
    virtual uint32_t GetIDJugadorImperio() const;
    /// The province's port building; 0 when none.
    virtual uint32_t GetIDEdificioPuerto() const { return 0; }
    /// The province's capital is one of the five great powers' capitals.
    virtual bool HasCapital() const;
    /// Adds the IDs of the player's armies standing in the province.
    virtual void GetEjercitosDeJugador(uint32_t uIDJugador, CKeyedPoolList& ejercitos) const;
    virtual uint32_t GetNumEjercitosDeJugador(uint32_t uIDJugador) const;
    /// The province's resistance against a siege: the rules' resistance of its initial country against its
    /// besieger.
    virtual float GetResistencia() const;
    /// Adds the provinces adjacent to this one, in the definition's order.
    virtual void GetProvinciasAdyacentes(CKeyedPoolList& provincias) const;
    /// How many further groups of the player the province can take: none when the player may not enter,
    /// else the rules' limit of groups less the player's groups there.
    virtual uint32_t GetPlazasLibres(uint32_t uIDJugador) const;
    /// The player may enter by the relations of those in the province, and has a place left.
    virtual bool PuedeEntrarJugador(uint32_t uIDJugador) const;
    /// The group (army on land, fleet at sea) may come in: its owner by the relations, within the rules'
    /// places; an invader only with units, and an army not carried by a ship one more as reinforcement.
    virtual bool PuedeEntrarAgrupacion(uint32_t uIDAgrupacion) const;
    /// The player may bring one more army (land) or fleet (sea) in by the relations and the places left.
    virtual bool PuedeEntrarConEjercito(uint32_t /*uIDJugador*/) const { return false; }
    /// An army of the player may land in the province from the sea; false at sea and without port.
    virtual bool PermiteDesembarco(uint32_t /*uIDJugador*/) const { return false; }
    /// The holder keeps groups in the sea its port serves; true without port, false at sea.
    virtual bool IsPuertoDefendido() const { return false; }
    /// The groups of the player standing in the province.
    uint32_t GetNumAgrupacionesDeJugador(uint32_t uIDJugador) const;
    /// Military groups of that kind (0 own, 1 allied, 2 under passage permission, 3 enemy, 4 neutral).
    virtual uint32_t GetNumAgrupaciones(uint32_t /*uTipo*/, bool /*bFlag*/) const { return 0; }
    /// The land province a sea province refers to (its coast); 0 when none.
    virtual uint32_t GetIDProvinciaCostera() const { return 0; }

    // Sieges and buildings, as the rule applier uses them.

    /// Adds the player's groups of that kind (2 under passage permission); false when none.
    virtual bool GetAgrupaciones(uint32_t /*uTipo*/, uint32_t /*uIDJugador*/,
                                 CKeyedPoolList& /*grupos*/) const
    {
        return false;
    }
    /// The player whose home country is the province's initial country.
    virtual uint32_t GetIDJugadorPaisInicial() const;
    /// Adds to the besieged inhabitants' anger and returns it; 0 when the province is not besieged.
    virtual float AddEnfadoAsedio(float fEnfado);
    virtual void ResetEnfadoAsedio();
    /// Destroys the building and removes it from the province; nothing when it has none such.
    virtual void EliminarEdificio(uint32_t /*uIDJugador*/, uint32_t /*uIDEdificio*/) {}
    /// The first building of that identifier belonging to the player; null when none.
    virtual CEdificio* GetEdificioDeJugador(const StrHandle& /*hID*/, uint32_t /*uIDJugador*/)
    {
        return nullptr;
    }
    /// Adds the IDs of the player's buildings of that kind (4 all), by owner or, with the flag, by builder.
    virtual void GetEdificiosDeJugador(uint32_t /*uIDJugador*/, CKeyedPoolList& /*edificios*/,
                                       uint32_t /*uTipo*/, bool /*bPorConstructor*/) const
    {
    }

    // The live object.

    /// Outside any process tree and without services, as a test's stand-in is.
    CProvincia();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CProvincia(CProc* pParent);
    /// Its own Stop; the group sets, from the neutral ones to its own holder's, and the merchant ships' list
    /// go; then the links.
    ~CProvincia() override;
    /// Builds the figure, the capital and the group categories; false (stopped) when the figure or the
    /// capital cannot be built.
    virtual bool Init(uint32_t uIDProvincia);
    /// Releases the figure, forgets the capital (its proc ends with the province's) and empties the sets.
    void Stop() override;
    /// The services its links found, in link order from the base class on; for checks.
    virtual std::vector<const void*> GetServiciosEnlazados() const;

    /// 0 land, 1 sea.
    virtual uint32_t GetTipoProvincia() const { return 0; }
    /// The category of a group by its owner's relation to the province's holder.
    virtual uint32_t ClasificarAgrupacion(uint32_t /*uIDAgrupacion*/) const { return CAT_NEUTRALES; }
    void AddAgrupacion(uint32_t uIDAgrupacion);
    void RemoveAgrupacion(uint32_t uIDAgrupacion);
    bool HayAgrupacion(uint32_t uIDAgrupacion) const;
    /// The set's size, or with the flag the units of its groups; 0 for a category above 5.
    uint32_t GetNumAgrupacionesCategoria(uint32_t uCategoria, bool bEfectivos) const;
    /// Adds the groups of the category.
    void GetAgrupacionesCategoria(uint32_t uCategoria, CKeyedPoolList& out) const;
    /// Takes the player's groups of categories 1 to 3 out and classifies them again.
    virtual void ReclasificarAgrupacionesDe(uint32_t /*uIDJugador*/) {}
    /// The groups of the province's own holder hold units, or the province has a garrison.
    bool TieneFuerzasPropias() const;
    /// The loose units of the province; on land without the command units unless all are asked.
    uint32_t GetGarrison(bool bTodos) const;
    virtual bool IsInvadida() const { return false; }
    /// Fills the record of the fight in the province, the preferred player attacking at sea when it can;
    /// false, the record untouched, when there is none.
    virtual bool RellenarConflicto(TInfoConflicto& /*conflicto*/, uint32_t /*uIDJugadorPreferido*/) const
    {
        return false;
    }
    // Sieges.

    /// The player besieges the province from now; nothing when it already does.
    void SetAsedio(uint32_t uIDJugador);
    uint32_t GetTurnosAsedio() const;
    /// One more turn, only while besieged.
    void IncTurnosAsedio();
    /// The siege length the rules give the initial country's player.
    uint32_t GetTurnosAsedioNecesarios() const;
    /// False without besieger.
    bool IsDuracionAsedioCumplida() const;
    /// Ends the siege; one broken off before its length tells the defender, its allies and the besieger.
    void TerminarAsedio();
    /// The capital's definition index; 0 without capital.
    uint32_t GetIdxIDDefCapital() const;

    // Placing groups.

    /// Places the group (army on land, fleet at sea) at the position, or at the grid's free spot nearest it
    /// unless the position is final, then sorts it into its category and the record. False, changing
    /// nothing, when the grid offers no spot.
    virtual bool ColocarAgrupacion(uint32_t uIDAgrupacion, const TVector3& vPosicion,
                                   uint32_t uIDProvinciaOrigen, bool bPosicionDada);
    /// A running tutorial sequence learns which army was just placed on land.
    void AvisarTutorialEjercito(uint32_t uIDEjercito) const;
    /// Takes the group out of its category and the record, clears its position and, in map mode 0, hides
    /// its figure.
    virtual void QuitarAgrupacion(uint32_t uIDAgrupacion);
    /// A free spot of the grid: any for the zero position, else the nearest for the group; height 0. Without
    /// a grid (nothing drawn) the position stands as given.
    TVector3 CalcularPosicion(const TVector3& vPosicion, const CAgrupacionMilitar* pGrupo);
    /// Group figures are drawn smaller once the province holds 7 groups or more.
    void AplicarEscalaFiguras();
    /// Sorts the record's groups into their categories and gives each a spot of the grid near where its
    /// record places it; once the grid has no spot left, the rest keep their recorded positions.
    void ColocarAgrupacionesIniciales();
    /// Once the building has a figure, every group moves to the grid's free spot nearest where it stands, so
    /// that none covers the building.
    void RecolocarAgrupaciones(const CEdificio& edificio);

    /// Adds every group standing in the province (categories 0 to 4).
    void GetTodasAgrupaciones(CKeyedPoolList& out) const;
    /// The first group of the arrival order that the set holds; 0 when none.
    uint32_t GetPrimeraEnOrden(const CKeyedPoolList& set) const;
    /// The group's 1-based rank in the arrival order among the player's groups (all groups for player 0);
    /// 0 when the group is not in the province.
    uint32_t GetPosicionEnOrden(uint32_t uIDAgrupacion, uint32_t uIDJugador) const;
    /// Appends the set's groups, the latest arrival first.
    void OrdenarPorLlegada(const CKeyedPoolList& set, std::vector<uint32_t>& out) const;
    /// Adds the owners of the groups present, the player aside, whose diplomatic state with the player is
    /// that one (0 war to 4 universal peace); false when none.
    bool GetJugadoresEnEstadoCon(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& out) const;

    // Changing hands.

    /// The province passes to the country: the sea its port serves loses its loose ships (unless without
    /// effects), every production there stops, the groups are sorted again, loose battalions of the new
    /// holder's enemies are taken prisoner, and the colours follow.
    void CambiarPaisActual(uint32_t uIDPais, bool bSinEfectos, bool bBorrarImperio);
    /// The province joins the player's empire, passing to its home country unless the present holder is
    /// at war or in truce with it.
    void CambiarImperio(uint32_t uIDJugador, bool bMilitar);
    /// The player's production in the province stops: battalions, ships, buildings, and research when
    /// asked.
    void CancelarProduccion(uint32_t uIDJugador, bool bInvestigacion) const;
    /// Every player's; research too for the initial country's player when the capital is lost.
    void CancelarProduccionTodos(bool bCapitalPerdida) const;
    /// The sea province the port serves (the first of its first ring); 0 without port.
    uint32_t GetIDMarDelPuerto() const;

    // Display.

    /// 0.7 for a visible province that is invaded or whose initial country is being annexed; 1 otherwise.
    float GetAlpha() const;
    /// Colours the figure for the mode (0 owner, 1, 2 the country's other colours, 3 neutral).
    void SetModoColor(uint32_t uModo);
    void RefrescarColor() { SetModoColor(m_ActColor); }
    uint32_t GetModoColor() const { return m_ActColor; }
    void SetSeleccion(bool bSeleccion);
    void Seleccionar();
    void Deseleccionar();
    bool IsSeleccionada() const { return m_bIsSelect; }
    /// Highlight states while a group is carried over the map.
    static constexpr uint32_t kResaltadoNinguno = 0;
    static constexpr uint32_t kResaltadoValida = 1;
    static constexpr uint32_t kResaltadoDestino = 2;
    /// Lights the province as a place a carried group may go (1) or as the one it would go to (2); 0 puts
    /// its own colour back.
    void SetEstadoResaltado(uint32_t uEstado);
    uint32_t GetEstadoResaltado() const { return m_uEstadoResaltado; }
    void SetVisibilidadGeo(bool bVisible);
    void SetVisibilidadMilitar(bool bVisible);
    bool IsVisibleGeo() const { return m_bVisGeoPorJugLocal; }
    bool IsVisibleMilitar() const { return m_bVisMilitarPorJugLocal; }
    /// The figure's visibility and its volume's pickable flag.
    void SetVisible(bool bVisible);
    virtual void ActualizarEdificios(uint32_t /*uModo*/) {}
    /// Shows what the map mode shows of the province: on the plain map its groups when the local player sees
    /// it there (the map shows the local player's own groups wherever they stand); on the trade map its
    /// merchant ships when the province is in sight.
    virtual void ActualizarVisual(uint32_t uModo);
    /// How long a group's figure fades in or out as the province's view changes.
    static constexpr float kFundidoAgrupacionesMs = 500.0f;
    /// Hides what the map's current mode shows of the province.
    void OcultarFiguras();

    /// The merchant ship's figure takes a place in the province.
    void AddBarcoComercial(uint32_t uIDBarco);
    void QuitarBarcoComercial(uint32_t uIDBarco);
    const CKeyedPoolList& GetBarcosComerciales() const { return m_BarcosComerciales; }

    uint32_t GetID() const override { return m_uIDProvincia; }
    bool IsInit() const { return m_bInit; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }
    /// The placement grid's row of the province; -1 until registered.
    int32_t GetFilaRejilla() const { return m_iFilaRejilla; }
    CCapital* GetCapitalObjeto() const { return m_pCapital; }
    /// The comparison chart the map screen fills in its comparison modes; null before Init.
    CGestorBarraComparativas* GetBarraEstado() const { return m_pBarraComparativas.get(); }

protected:
    sProvincia* Record() const;
    /// The colour entry of the definition the province takes its colours from.
    virtual uint32_t GetIdxDefPaisColores() const { return 0; }
    const SServicios& Servicios() const { return m_Servicios; }
    /// For the land or sea province's constructor, which adds what its own links found.
    SServicios& ServiciosEnlazados() { return m_Servicios; }
    /// The parent of its capital and buildings: itself while in a process tree, none outside one.
    CProc* GetProc() const { return GetTree() != nullptr ? const_cast<CProvincia*>(this) : nullptr; }
    uint32_t GetIDJugadorDeAgrupacion(uint32_t uIDAgrupacion) const;
    /// The owner of an army (kind 0) or fleet (kind 1); 0 when neither its record nor the military
    /// service knows it.
    uint32_t GetIDJugadorDeGrupo(uint32_t uTipo, uint32_t uIDAgrupacion) const;
    /// The group object of the province's kind; null when the military service has none.
    CAgrupacionMilitar* Agrupacion(uint32_t uIDAgrupacion) const;
    /// Shows or hides, with a fade, the figures of every group in the province.
    void MostrarAgrupaciones(bool bVisible) const;
    void MostrarBarcosComerciales(bool bVisible) const;
    /// Writes the group's position into its record, the previous position too when asked.
    void SetPosicionRegistro(uint32_t uIDAgrupacion, const TVector3& vPosicion, bool bAnterior) const;
    bool IsEnGuerra(uint32_t uA, uint32_t uB) const;
    /// Both sides of a conflict from the groups given, the defender's garrison when asked, then the
    /// statistics.
    void RellenarBandos(TInfoConflicto& conflicto, const CKeyedPoolList& agrupaciones,
                        bool bGuarnicion) const;
    /// Entry by relations alone: the holder always; else as the groups present, and a fight among them,
    /// allow.
    bool PermiteEntradaPorRelaciones(uint32_t uIDJugador) const;
    /// The rules' most armies (land) or fleets (sea) of one player in a province; 0 without rules.
    uint32_t GetMaxAgrupaciones() const;

private:
    bool CrearFigura();
    /// The figure's colour: a drag's highlight first, then the selection when asked, then the mode's.
    void AplicarColor(bool bSeleccion);
    void AnyadirAgrupacionesDe(uint32_t uIDJugador, CKeyedPoolList& agrupaciones) const;
    /// Files again each group whose category its owner's relation to the holder no longer gives.
    void ClasificarDeNuevo() const;
    CKeyedPoolList* Categoria(uint32_t uCategoria);
    const CKeyedPoolList* Categoria(uint32_t uCategoria) const;

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<svcDefProvincias> m_DefProvincias{EnArbol()};
    TServiceLink<svcDefPaises> m_DefPaises{EnArbol()};
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<svcGestorJugadores> m_GestorJugadores{EnArbol()};
    TServiceLink<svcGestorMilitar> m_GestorMilitar{EnArbol()};
    TServiceLink<CRayPicker> m_RayPicker{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcGestorRelaciones> m_Relaciones{EnArbol()};
    TServiceLink<svcGestorComercial> m_Comercial{EnArbol()};
    SServicios m_Servicios;
    bool m_bInit = false;
    uint32_t m_uIDProvincia = 0;
    int32_t m_iFilaRejilla = -1;
    SFiguraMapa m_Figura;
    CCapital* m_pCapital = nullptr;
    std::unique_ptr<CGestorBarraComparativas> m_pBarraComparativas;
    uint32_t m_ActColor = 0;
    uint32_t m_uEstadoResaltado = 0; ///< not saved: a drag does not outlive a turn
    CKeyedPoolList m_BarcosComerciales{true};
    bool m_bVisMilitarPorJugLocal = false;
    bool m_bVisGeoPorJugLocal = false;
    bool m_bIsSelect = false;
    CKeyedPoolList m_Agrupaciones[5] = {CKeyedPoolList(true), CKeyedPoolList(true), CKeyedPoolList(true),
                                        CKeyedPoolList(true), CKeyedPoolList(true)};

public:
    /// The player's port in the province that builds trade ships; 0 when none. Answered by the province
    /// objects once trade ports land.
    virtual uint32_t GetIDEdificioPuertoComercial(uint32_t /*uIDJugador*/) const { return 0; }
    /// Where a group arrives in the province coming from the reference province's side: as
    /// GetPosicionAgrupacion.
    virtual TVector3 GetPuntoLlegada(uint32_t uIDReferencia) const
    {
        return GetPosicionAgrupacion(uIDReferencia);
    }
    /// The owner's military building in the province; 0 when none.
    uint32_t GetIDEdificioMilitar(uint32_t uIDJugador) const { return GetIDEdificioDeTipo(0, uIDJugador); }
    /// Adds the player's armies (land province) or fleets (sea province) listed in the province.
    virtual void GetAgrupacionesJugador(uint32_t uIDJugador, CKeyedPoolList& agrupaciones) const;
    /// A free spot of the placement grid for a group: the one nearest the middle of the other province when
    /// one is given, else nearest the middle of this one. The zero vector without a grid or a usable cell.
    virtual TVector3 GetPosicionAgrupacion(uint32_t uIDProvincia) const;
    /// The player may place one more army (land province) or fleet (sea province) there.
    virtual bool PuedeAlojarAgrupacion(uint32_t uIDJugador) const;

    // Buildings (definition IDs) assumed in the province while a computer player weighs a plan; the
    // income estimates are to count them as standing.
    void AddConstruccionTentativa(uint32_t uIDDef) { m_ConstruccionesTentativas.push_back(uIDDef); }
    /// The newest goes; nothing when none.
    void QuitarConstruccionTentativa()
    {
        if (!m_ConstruccionesTentativas.empty())
            m_ConstruccionesTentativas.pop_back();
    }
    void VaciarConstruccionesTentativas() { m_ConstruccionesTentativas.clear(); }
    const std::vector<uint32_t>& GetConstruccionesTentativas() const { return m_ConstruccionesTentativas; }

    /// The province has a port building (anyone's).
    bool HasPuerto() const { return GetIDEdificioPuerto() != 0; }
    /// The sea province the province's port opens into; 0 without a port.
    virtual uint32_t GetIDProvinciaMarPuerto() const;

    // What the map's information dialogs and buildings viewer show of the province.

    /// The definition's name key, description, scenario and graphic object texts; none without a definition.
    virtual StrHandle GetNombre() const;
    virtual StrHandle GetDesc() const;
    virtual StrHandle GetEscenario() const;
    virtual StrHandle GetGrxObj() const;
    /// The production the rules give the province for its owner.
    virtual sRiquezas GetProduccionReal() const;
    /// The location kinds the province offers the player: a great power's capital 1 (8 when the player
    /// neither holds nor rules it nor controls its country), another capital 2 (24), no capital 4 (0).
    virtual uint32_t GetMascaraUbicacion(uint32_t uIDJugador) const;
    /// The player's constructions in the province, the one being built first.
    virtual void GetColaConstrucciones(uint32_t uIDJugador, std::vector<uint32_t>& out) const;
    /// The fraction (0 to 1) of that construction already done; 0 when it is not the one being built.
    virtual float GetProgresoConstruccion(uint32_t uIDJugador, uint32_t uIdxDef) const;

    // A conflict's outcome in the province.

    /// The province still holds forces of its own, so it is not taken: units of its record that still
    /// stand (on land, command units do not count). The groups standing there are the conflict's sides and
    /// do not count: after a victory the winner's own armies stand in the province.
    virtual bool HayFuerzas() const;
    /// The groups in the province's order of groups; groups it does not list follow in the set's order.
    void OrdenarAgrupaciones(const CIdSet& grupos, std::vector<uint32_t>& out) const;
    /// The province would take in the loser's withdrawing group: an army only on land.
    virtual bool AceptaRetirada(uint32_t uIDAgrupacion, uint32_t uIDPerdedor, uint32_t uIDGanador) const;
    /// When accepted, the group leaves its current province and is placed in this one; false moves nothing.
    bool AcogerRetirada(uint32_t uIDAgrupacion, uint32_t uIDPerdedor, uint32_t uIDGanador);

private:
    std::vector<uint32_t> m_ConstruccionesTentativas;
};
