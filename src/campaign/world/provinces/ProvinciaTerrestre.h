// CProvinciaTerrestre: a land province: the buildings standing in it, its holder's colours, and groups
// sorted by their owner's relation to the holder.
#pragma once

#include "campaign/world/map/FiguraMapa.h"
#include "campaign/world/provinces/Provincia.h"

#include <vector>

class svcDefArbolTecnologias;
class svcDefTecnologias;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGeneradorTropas;

class CProvinciaTerrestre : public CProvincia
{
public:
    /// Outside any process tree and without services, as a test's stand-in is.
    CProvinciaTerrestre();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CProvinciaTerrestre(CProc* pParent);
    /// Its own Stop, then its own links go.
    ~CProvinciaTerrestre() override;
    std::vector<const void*> GetServiciosEnlazados() const override;

    /// The base, then the buildings in the record's order; any failure kills the buildings built and stops.
    bool Init(uint32_t uIDProvincia) override;
    /// Forgets the buildings (their procs end with the province's), takes the occupation flag off the map,
    /// then the base.
    void Stop() override;

    uint32_t GetTipoProvincia() const override { return 0; }
    /// The holder, or a player at peace, in alliance or universal peace with it and holding its passage
    /// permit, with fewer armies there than the rules allow.
    bool PuedeEntrarConEjercito(uint32_t uIDJugador) const override;
    /// With a port: the empire's holder and its permit holders always; others while the port is not
    /// defended and they are not its allies.
    bool PermiteDesembarco(uint32_t uIDJugador) const override;
    bool IsPuertoDefendido() const override;
    /// 0 the holder, 1 mutual protection with it, 2 a passage permit from it, 3 anyone else.
    uint32_t ClasificarAgrupacion(uint32_t uIDAgrupacion) const override;
    void ReclasificarAgrupacionesDe(uint32_t uIDJugador) override;
    bool IsInvadida() const override;
    /// The first enemy to arrive attacks; the holder (with its forces or garrison), else the first ally,
    /// defends. Without enemies, a war between guests of the holder.
    bool RellenarConflicto(TInfoConflicto& conflicto, uint32_t uIDJugadorPreferido) const override;
    /// Which kinds show in the map mode, and the rule for the port kinds.
    void ActualizarEdificios(uint32_t uModo) override;
    /// The buildings for the mode, then the occupation flag: in mode 0 shown on an invaded province the
    /// local player sees militarily, in modes 1 and 2 hidden.
    void ActualizarVisual(uint32_t uModo) override;

    // The occupation flag, which only a province without a capital has.

    void MostrarBanderaOcupacion(bool bMostrar);
    bool IsBanderaOcupacionVisible() const { return m_bBanderaVisible; }
    const SFiguraMapa& GetBanderaOcupacion() const { return m_Bandera; }
    static constexpr const char* kModeloBandera =
        "Game/GameModes/Gestion/Iconos3D/EstandarteOcupacion/PosEstandarte.V3D";
    static constexpr const char* kDummyBandera = "DUMMY_BANDERAOCUPACION";

    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override;
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override;
    uint32_t GetIDEdificioPuerto() const override { return GetIDEdificioDeTipo(3, 0); }
    /// The player's port of kind 4, the one that builds trade ships.
    uint32_t GetIDEdificioPuertoComercial(uint32_t uIDJugador) const override
    {
        return GetIDEdificioDeTipo(4, uIDJugador);
    }
    /// The first building of the kind; null when none.
    CEdificio* GetEdificioDeTipo(uint32_t uTipo) const;
    void GetEdificiosDeJugador(uint32_t uIDJugador, CKeyedPoolList& edificios, uint32_t uTipo,
                               bool bPorConstructor) const override;
    const std::vector<CEdificio*>& GetEdificios() const { return m_Edificios; }
    /// The player's standing buildings of the kind (3 every kind) and branch (4 every branch).
    void GetEdificiosTerminadosJugador(uint32_t uIDJugador, CKeyedPoolList& set, uint32_t uTipo,
                                       uint32_t uRama, bool bFlag) const override;
    /// The player's entries in the province's construction queue.
    void GetConstruccionesEnCurso(uint32_t uIDJugador, CKeyedPoolList& set) const override;
    /// A new building of the definition for the player: its record, then its object; the building's ID
    /// even when its object could not be built, 0 when no record could be made.
    uint32_t NuevoEdificio(uint32_t uIDJugador, uint32_t uIdxDef);

    /// Builds the definition for the player: a level raises the player's building it upgrades (the
    /// province's government building for kind 5), any other is new. The building's ID; 0 when the
    /// building to raise is not the player's or the change is refused.
    uint32_t Construir(uint32_t uIDJugador, uint32_t uIdxDef);
    /// The building is destroyed with the argument, its object killed and forgotten.
    void DestruirEdificio(uint32_t uArg, uint32_t uIDEdificio);
    /// Every building's object killed and forgotten, last first.
    void DestruirEdificios();

    /// The factory key of a building kind; null for a kind that has no object.
    static const char* ClaveDeTipo(uint32_t uTipo);

protected:
    uint32_t GetIdxDefPaisColores() const override;

private:
    /// The building's object by its definition's kind; null when the kind has none or it fails.
    CEdificio* CrearObjetoEdificio(uint32_t uIDEdificio);

    /// False when the flag's model or volume cannot be made.
    bool CrearBanderaOcupacion();
    void DestruirBanderaOcupacion();

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcDefTecnologias> m_DefTecnologias{EnArbol()};
    TServiceLink<svcGeneradorConstrucciones> m_GenConstrucciones{EnArbol()};
    TServiceLink<svcGeneradorTecnologias> m_GenTecnologias{EnArbol()};
    TServiceLink<svcGeneradorTropas> m_GenTropas{EnArbol()};
    TServiceLink<svcGeneradorBarcos> m_GenBarcos{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<CEvaluadorConflictos> m_Conflictos{EnArbol()};
    TServiceLink<svcDefArbolTecnologias> m_DefArbol{EnArbol()};
    TServiceLink<svcDefLocalizadorConstrucciones> m_Localizador{EnArbol()};
    TServiceLink<svcGestorVentanaTutorial> m_Tutorial{EnArbol()};
    std::vector<CEdificio*> m_Edificios;
    SFiguraMapa m_Bandera;
    bool m_bBanderaVisible = false;
};
