// CEdificio: a building of a land province on the campaign map, over its record and definition: its figure
// (model variant and picking kind by the definition's kind), its level against its owner's research, and its
// destruction. The barracks, ports and government buildings add their own rules. Made without services (as
// tests' stand-ins are) it answers "none".
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/world/map/FiguraMapa.h"
#include "core/procs/Proc.h"

#include <cstdint>
#include <vector>

class CEstadoJuego;
class CEvaluadorReglas;
class CKeyedPoolList;
class CRayPicker;
class ICampaignEngine;
class StrHandle;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefJugadores;
class svcDefNivelesTecnologias;
class svcDefLocalizadorConstrucciones;
class svcDefProvincias;
class svcDefPuertos;
class svcDefTecnologias;
class svcDefTropas;
class svcDefsNombres;
class svcGeneradorBarcos;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcModeloCombate;
class svcPosicionesMapa;
struct sConstruccion;
struct sProvincia;

class CEdificio : public CProc
{
public:
    /// The services its code asks, taken from its links (and the engine from the plug-ins) as it is built.
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefLocalizadorConstrucciones* pLocalizador = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcGestorJugadores* pGestorJugadores = nullptr;
        svcGestorMilitar* pGestorMilitar = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcPosicionesMapa* pPosiciones = nullptr;
        ICampaignEngine* pEngine = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        svcDefsNombres* pNombres = nullptr;
        svcGestorComercial* pComercial = nullptr;
        svcMapaGestion* pMapa = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefNivelesTecnologias* pDefNiveles = nullptr;
        const svcGestorRelaciones* pRelaciones = nullptr;
    };
    static constexpr float kRadio = 120.0f;

    /// Outside any process tree and without services, as a test's stand-in is.
    CEdificio();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CEdificio(CProc* pParent);
    /// Its own Stop, then the links go.
    ~CEdificio() override;
    CEdificio(const CEdificio&) = delete;
    CEdificio& operator=(const CEdificio&) = delete;

    /// The building's definition index (of its current level).
    virtual uint32_t GetIdxIDDef() const;
    /// The record's usable flag (bUsable).
    virtual bool IsUsable() const;
    /// The ID of the province that holds it.
    virtual uint32_t GetIDProvincia() const;
    /// The kind of its definition (0 military, 1, 3 port, 5 government).
    virtual uint32_t GetTipo() const;
    /// Adds the technology that unlocks its definition, then the one that unlocks its required building,
    /// and so on, stopping at the first building that no technology unlocks.
    virtual void GetTecnologiasLinea(CKeyedPoolList& set) const;
    /// Adds the ship kinds its definition lets it build: merchant ones, or with bMilitares warships.
    void GetConstruibles(CKeyedPoolList& set, bool bMilitares) const;

    // Changes, as the rule applier makes them.

    /// Takes the government building of the owner's current level, or the owner's default one.
    virtual void ActualizarEdificioGobierno() {}
    /// A military building, or a port, with a free place.
    virtual bool HayPlazasLibres() const { return false; }
    /// Garrisons the battalion in the military building; moors the ship in the port.
    virtual void AcuartelarBatallon(uint32_t /*uIDBatallon*/) {}
    virtual void AmarrarBarco(uint32_t /*uIDBarco*/) {}

    // The live object.

    /// Stores the building and its visibility; an operative building builds its figure, one that is not
    /// starts without. False (stopped) when the model does not load.
    bool Init(uint32_t uIDConstruccion, bool bVisible);
    /// Destroys the figure when initialised.
    void Stop() override;
    /// The services its links found, in link order from the base class on; for checks.
    virtual std::vector<const void*> GetServiciosEnlazados() const;

    /// Usable and in a province that is not besieged.
    bool EsOperativo() const;
    virtual void SetUsable(bool bUsable);
    void SetVisible(bool bVisible);
    virtual void SetResaltado(bool bResaltado);
    void Seleccionar();
    void Deseleccionar();
    bool FiguraSeleccionada() const;

    /// Takes the new owner and steps down to the level its research allows.
    virtual void SetPropietario(uint32_t uIDJugador);
    /// Removes the building from its province; once only.
    virtual void Destruir(uint32_t uArg);
    virtual void ActualizarIndicadores() {}
    /// Adds the troop definitions the building lets its owner raise: each troop kind it enables, the
    /// province's initial country's variant, or the owner's nation's for a commander.
    virtual void GetTropasHabilitadas(CKeyedPoolList& set) const;
    /// Forms a unit of the definition for the owner; 0 when this building forms none.
    virtual uint32_t FormarUnidad(uint32_t /*uIDJugador*/, uint32_t /*uIdxDef*/, bool /*bAgrupar*/) { return 0; }
    /// The name of its definition.
    virtual StrHandle GetNombreDef() const;
    /// Where its figure stands in the province: the locator's place for its definition; zero when none.
    virtual TVector3 GetPosicionEnProvincia() const;

    /// While a technology permits the level and the owner lacks it, steps down to the previous level.
    virtual void AjustarNivelATecnologias();
    /// Rebuilds the figure (none while unusable).
    bool Reconstruir();
    /// The model for the owner and definition: none for the trade offices of anyone but the local human
    /// player, else the level's model or the nearest previous level's.
    StrHandle GetModelo(uint32_t uIDJugador, uint32_t uIdxDef) const;

    uint32_t GetID() const override { return m_uIDConstruccion; }
    virtual uint32_t GetIDJugador() const;
    virtual uint32_t GetIDJugadorInicial() const;
    uint32_t GetIdxIDDefProvincia() const;
    bool IsDestruido() const { return m_bIsDestruido; }
    bool IsVisible() const { return m_bVisible; }
    bool IsInit() const { return m_bInit; }
    const SFiguraMapa& GetFigura() const { return m_Figura; }

    /// Load variant and picking kind of a definition kind.
    static uint32_t VarianteDeTipo(uint32_t uTipo);
    static uint32_t VolumenDeTipo(uint32_t uTipo);

protected:
    sConstruccion* Record() const;
    const sProvincia* Provincia() const;
    void DestruirFigura();
    bool CrearFigura();
    const SServicios& Servicios() const { return m_Servicios; }
    /// For a subclass's constructor, which adds what its own links found.
    SServicios& ServiciosEnlazados() { return m_Servicios; }

private:
    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<svcDefJugadores> m_DefJugadores{EnArbol()};
    TServiceLink<svcDefTropas> m_DefTropas{EnArbol()};
    TServiceLink<svcDefBarcos> m_DefBarcos{EnArbol()};
    TServiceLink<svcDefLocalizadorConstrucciones> m_Localizador{EnArbol()};
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones{EnArbol()};
    TServiceLink<svcDefTecnologias> m_DefTecnologias{EnArbol()};
    TServiceLink<svcDefArbolTecnologias> m_DefArbol{EnArbol()};
    TServiceLink<svcGeneradorTropas> m_GenTropas{EnArbol()};
    TServiceLink<svcGeneradorBarcos> m_GenBarcos{EnArbol()};
    TServiceLink<CRayPicker> m_RayPicker{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<svcGestorMilitar> m_GestorMilitar{EnArbol()};
    TServiceLink<svcGestorJugadores> m_GestorJugadores{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcPosicionesMapa> m_Posiciones{EnArbol()};
    bool m_bInit = false;
    SServicios m_Servicios;
    SFiguraMapa m_Figura;
    bool m_bVisible = false;
    uint32_t m_uIDConstruccion = 0;
    bool m_bIsDestruido = false;
    bool m_bIsResaltado = false;
    bool m_bIsSelect = false;
};

/// A barracks: its garrison is every battalion of the province outside an army.
class CEdificioMilitar : public CEdificio
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CEdificioMilitar();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CEdificioMilitar(CProc* pParent);
    /// The building's Stop, then its own links go.
    ~CEdificioMilitar() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    /// The barracks' capacity minus the garrison; 0 when full.
    virtual uint32_t GetPlazasLibres() const;
    bool HayPlazasLibres() const override { return GetPlazasLibres() != 0; }
    /// The barracks can produce units for its owner now; until the producers land, while it is usable.
    virtual bool PuedeProducir() const { return IsUsable(); }
    /// Units are in production there.
    virtual bool HayProduccion() const { return false; }

    /// Takes the garrisoned battalion out as a new army at the point when the rules allow it (the
    /// computer's step; the human's is CrearEjercitoConBatallon).
    virtual bool Desacuartelar(uint32_t uIDBatallon, const TVector3& punto)
    {
        return CrearEjercitoConBatallon(uIDBatallon, punto) != 0;
    }
    /// A free place; a pending transfer of the battalion leads here; with the checks, the battalion stands
    /// in the building's province and its owner holds it, and the building is operative.
    virtual bool PuedeAcuartelar(uint32_t uIDBatallon, bool bComprobarProvincia, bool bComprobarOperativo) const;
    /// Garrisons the battalion with both checks; false, changing nothing, when refused. A commander leaving
    /// its army removes the army.
    bool Acuartelar(uint32_t uIDBatallon, bool bComprobarProvincia, bool bComprobarOperativo);
    /// Garrisons a battalion brought from wherever it stands.
    void AcuartelarBatallon(uint32_t uIDBatallon) override { Acuartelar(uIDBatallon, false, false); }
    /// The army is the owner's, stands here when checked, fits with its commander, has no unit in
    /// transfer, and the building is operative.
    bool PuedeAcuartelarEjercito(uint32_t uIDEjercito, bool bComprobarProvincia) const;
    /// Garrisons its battalions, then its commander, stopping at the first refusal.
    bool AcuartelarEjercito(uint32_t uIDEjercito, bool bComprobarProvincia);
    /// Indicator 3: the barracks has a garrison, shown to the local player where it holds the province or
    /// has it in its military scope.
    void ActualizarIndicadores() override;

    uint32_t FormarUnidad(uint32_t uIDJugador, uint32_t uIdxDef, bool bAgrupar) override
    {
        return FormarBatallon(uIDJugador, uIdxDef, bAgrupar);
    }
    /// What the barracks can produce: the troops every other building of the owner in the province
    /// enables, then its own.
    void GetTropasHabilitadas(CKeyedPoolList& set) const override;
    /// A new battalion of the troop for the owner, garrisoned here with the rank, experience and strength
    /// the rules give; a commander takes a name and, when asked, leads a new army at once. 0 on failure.
    uint32_t FormarBatallon(uint32_t uIDJugador, uint32_t uIdxTropa, bool bCrearEjercito);
    /// The battalion stands in the garrison and belongs to the building's owner.
    bool EstaAcuartelado(uint32_t uIDBatallon) const;
    /// A new army of the owner led by the garrisoned battalion, at the position (zero: the grid's choice);
    /// 0 when refused.
    uint32_t CrearEjercitoConBatallon(uint32_t uIDBatallon, const TVector3& vPosicion);

    static constexpr uint32_t kIndicadorGuarnicion = 3;

private:
    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcDefTropas> m_DefTropas{EnArbol()};
    TServiceLink<svcGestorMilitar> m_GestorMilitar{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<svcModeloCombate> m_ModeloCombate{EnArbol()};
    TServiceLink<svcDefsNombres> m_Nombres{EnArbol()};
};

/// A port: ships moor in its sea province unless it is of kind 1 or 4.
class CEdificioPuerto : public CEdificio
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CEdificioPuerto();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CEdificioPuerto(CProc* pParent);
    /// The building's Stop, then its own links go.
    ~CEdificioPuerto() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    bool TieneAmarre() const;
    /// The port's capacity minus the ships moored in its sea province; 0 when full or without moorings.
    virtual uint32_t GetPlazasLibres() const;
    bool HayPlazasLibres() const override { return GetPlazasLibres() != 0; }
    /// The first sea province of the province's port; 0 when none.
    uint32_t GetIDProvinciaMaritima() const;
    /// The port can produce ships for its owner now; until the producers land, while it is usable.
    virtual bool PuedeProducir() const { return IsUsable(); }
    /// Ships are in production there.
    virtual bool HayProduccion() const { return false; }

    /// A free place; the ship is in no transfer and carries no army; with the check it stands in the
    /// port's sea and its owner holds the building's province; the port is operative.
    virtual bool PuedeAmarrar(uint32_t uIDBarco, bool bComprobar) const;
    /// Moors the ship, taking it out of its fleet (a fleet of that ship alone goes); false when refused.
    bool Amarrar(uint32_t uIDBarco, bool bComprobar);
    /// Moors a ship brought from wherever it stands.
    void AmarrarBarco(uint32_t uIDBarco) override { Amarrar(uIDBarco, false); }
    bool PuedeAmarrarFlota(uint32_t uIDFlota, bool bComprobar) const;
    /// Moors its ships in order, stopping at the first refusal.
    bool AmarrarFlota(uint32_t uIDFlota, bool bComprobar);
    /// A port of kind 3 shows indicator 8 while ships are moored; kinds 1 and 4 show the trade service's
    /// indicator 4 for the local player; other kinds neither.
    void ActualizarIndicadores() override;

    /// A warship definition forms a warship, a merchant one a merchant ship; 0 for any other.
    uint32_t FormarUnidad(uint32_t uIDJugador, uint32_t uIdxDef, bool bAgrupar) override;
    /// A new warship moored in the port's sea with the crew, experience and name the rules and the names
    /// service give; when asked it becomes a fleet at once. 0 on failure.
    uint32_t FormarBarco(uint32_t uIDJugador, uint32_t uIdxBarco, bool bCrearFlota);
    /// A new merchant ship in the port's sea, its trade fleet made and placed. 0 on failure.
    uint32_t FormarBarcoComercial(uint32_t uIDJugador, uint32_t uIdxBarco);
    /// The ship is moored in the port's sea, belongs to the building's owner, and the port is operative.
    bool EstaAmarrado(uint32_t uIDBarco) const;
    /// Appends the ships moored here, in their sea's order.
    virtual void GetEfectivos(std::vector<uint32_t>& out) const;
    /// A new fleet of the owner with the moored ship, at the position (zero: the grid's choice); a ship not
    /// grouped when the turn began counts as moved. 0 when refused.
    uint32_t CrearFlotaConBarco(uint32_t uIDBarco, const TVector3& vPosicion);
    /// The moored ship leaves the port as a new fleet of the owner where the grid places it; the name is
    /// passed on to the military service, which names fleets itself. 0 when refused.
    virtual uint32_t DesamarrarBarco(uint32_t uIDBarco, const StrHandle& hNombre);
    /// The merchant ship's trade fleet goes to a free spot of its sea province.
    void ColocarFlotaComercial(uint32_t uIDBarco);
    /// The new owner's sea-route destination at this port goes (no player trades by sea with its own
    /// port); then the base change.
    void SetPropietario(uint32_t uIDJugador) override;
    /// The definition index of the province's port; 0 without one.
    uint32_t GetIdxIDDefPuerto() const;

    static constexpr uint32_t kIndicadorComercio = 4;
    static constexpr uint32_t kIndicadorAmarre = 8;

private:
    uint32_t FlotaConBarco(uint32_t uIDBarco, const StrHandle& hNombre, const TVector3& vPosicion);

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcDefPuertos> m_DefPuertos{EnArbol()};
    TServiceLink<svcGestorComercial> m_Comercial{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<svcDefsNombres> m_Nombres{EnArbol()};
};

/// The government building of a capital: its level follows its owner's technology level, and to the local
/// player it shows the relations with the capital's owner.
class CEdificioCapital : public CEdificio
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CEdificioCapital();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CEdificioCapital(CProc* pParent);
    /// Its Stop (the building's), then its own links go.
    ~CEdificioCapital() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    /// A new owner takes the government building of its own level.
    void SetPropietario(uint32_t uIDJugador) override;
    void ActualizarEdificioGobierno() override { AjustarEdificioGobierno(); }
    /// The name of the nation's government building.
    StrHandle GetNombreDef() const override;
    /// Its own place, else that of the nation's government building.
    TVector3 GetPosicionEnProvincia() const override;
    /// Indicators of the relations with another player's capital: 7 mutual protection and passage, 0
    /// mutual protection, 2 passage, 1 war while not besieged, 9 besieged; all off on the local player's
    /// other capitals, nothing on its home capital.
    void ActualizarIndicadores() override;
    /// The siege bars of a besieged capital: its progress now and a turn on, in percent, and the anger.
    void MostrarProgresoAsedio(const sProvincia& provincia) const;

    /// The first government building listed for the player of the capital's country; 0 when none.
    uint32_t GetDefEdificioGobiernoNacion() const;
    /// The government building of the owner's technology level, or the first one listed for the owner.
    void AjustarEdificioGobierno();

    static constexpr uint32_t kIndicadorProteccion = 0;
    static constexpr uint32_t kIndicadorGuerra = 1;
    static constexpr uint32_t kIndicadorPaso = 2;
    static constexpr uint32_t kIndicadorAnexion = 5;
    static constexpr uint32_t kIndicadorProteccionYPaso = 7;
    static constexpr uint32_t kIndicadorAsedio = 9;

private:
    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcDefNivelesTecnologias> m_DefNiveles{EnArbol()};
    TServiceLink<svcDefJugadores> m_DefJugadores{EnArbol()};
    TServiceLink<svcGestorRelaciones> m_Relaciones{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<svcGestorDiplomacia> m_Diplomacia{EnArbol()};
};
