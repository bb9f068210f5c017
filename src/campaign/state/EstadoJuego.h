// CEstadoJuego: the campaign state service: every campaign record keyed by identifier (sides, players,
// armies, battalions, fleets, warships), the campaign map data and the battle scenario handed to a battle,
// with the operations that create the records and keep their cross-references consistent.
#pragma once

#include "app/services/EstadoJuego.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/RecordList.h"

#include <cstdint>

class CKeyedPoolList;
class IDescTropaSource;
class svcDatosArranque;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefJugadores;
class svcDefTropas;
struct SPlugins;

class CEstadoJuego final : public svcEstadoJuego
{
public:
    /// The services the state reads; any may be null, and what needs it then does nothing.
    struct SServicios
    {
        CDatosMapaGestion::SServicios mapa;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefArbolTecnologias* pDefArbolTecnologias = nullptr;
        const IDescTropaSource* pDescTropas = nullptr;
        const svcDatosArranque* pDatosArranque = nullptr;
    };

    /// Values of m_ModoJuego.
    static constexpr uint32_t kModoVictoriaTotal = 1;
    static constexpr uint32_t kModoVictoriaPuntos = 2;
    static constexpr uint32_t kTurnosRestantesIniciales = 486;

    /// The services found from the proc being built; attaches itself under its own type and the abstract
    /// one.
    CEstadoJuego();
    explicit CEstadoJuego(const SServicios& servicios);
    CEstadoJuego(const CEstadoJuego&) = delete;
    CEstadoJuego& operator=(const CEstadoJuego&) = delete;
    ~CEstadoJuego() override;

    /// Empties every record list, the map data and the scenario; the game mode and the turns left stay.
    void Reset();

    CDatosMapaGestion& GetDatosMapa() { return m_DatosMapaGestion; }
    const CDatosMapaGestion& GetDatosMapa() const { return m_DatosMapaGestion; }

    // Lookups by identifier: null for an identifier the list does not hold.

    const SBando* GetBando(uint32_t uIDBando) const override { return m_ListaBandos.Get(uIDBando); }
    SBando* GetBando(uint32_t uIDBando) { return m_ListaBandos.Get(uIDBando); }
    const SJugador* GetJugador(uint32_t uIDJugador) const override
    {
        return m_ListaJugadores.Get(uIDJugador);
    }
    SJugador* GetJugador(uint32_t uIDJugador) { return m_ListaJugadores.Get(uIDJugador); }
    const SEjercito* GetEjercito(uint32_t uIDEjercito) const override { return m_Ejercitos.Get(uIDEjercito); }
    SEjercito* GetEjercito(uint32_t uIDEjercito) { return m_Ejercitos.Get(uIDEjercito); }
    const SBatallon* GetBatallon(uint32_t uIDBatallon) const override
    {
        return m_Batallones.Get(uIDBatallon);
    }
    SBatallon* GetBatallon(uint32_t uIDBatallon) { return m_Batallones.Get(uIDBatallon); }
    const TFlota* GetFlota(uint32_t uIDFlota) const override { return m_Flotas.Get(uIDFlota); }
    TFlota* GetFlota(uint32_t uIDFlota) { return m_Flotas.Get(uIDFlota); }
    const TBarco* GetBarco(uint32_t uIDBarco) const override { return m_Barcos.Get(uIDBarco); }
    TBarco* GetBarco(uint32_t uIDBarco) { return m_Barcos.Get(uIDBarco); }

    // Iteration in insertion order.

    SJugador* FirstJugador() const { return m_ListaJugadores.First(); }
    SJugador* NextJugador(const SJugador* p) const { return m_ListaJugadores.Next(p); }
    SEjercito* FirstEjercito() const { return m_Ejercitos.First(); }
    SEjercito* NextEjercito(const SEjercito* p) const { return m_Ejercitos.Next(p); }
    SBatallon* FirstBatallon() const { return m_Batallones.First(); }
    SBatallon* NextBatallon(const SBatallon* p) const { return m_Batallones.Next(p); }
    TFlota* FirstFlota() const { return m_Flotas.First(); }
    TFlota* NextFlota(const TFlota* p) const { return m_Flotas.Next(p); }
    TBarco* FirstBarco() const { return m_Barcos.First(); }
    TBarco* NextBarco(const TBarco* p) const { return m_Barcos.Next(p); }
    uint32_t GetNumJugadores() const { return m_ListaJugadores.GetCount(); }
    uint32_t GetNumBandos() const { return m_ListaBandos.GetCount(); }

    // Players and ownership.

    SJugador* GetJugadorPorIdxDef(uint32_t uIdxDef) const;
    /// The first player of kind "JUGADOR_LOCAL_HUMANO", whatever the scenario.
    SJugador* FindJugadorLocalHumano() const;
    uint32_t GetJugadorLocalHumano() const override;
    /// 1 "JUGADOR_LOCAL_HUMANO", 2 "JUGADOR_LOCAL_ORDENADOR", 3 "JUGADOR_RED", 0 any other kind.
    static uint8_t GetTipoJugador(const StrHandle& hTipo) { return GetTipoControlJugador(hTipo); }
    StrHandle GetIDDefJugador(uint32_t uIDJugador) const override;
    const SJugador* GetJugadorDeBatallon(uint32_t uIDBatallon) const override;
    const SBando* GetBandoDeBatallon(uint32_t uIDBatallon) const override;
    /// The keys of the battalion's troop and country definitions ("INFANTERIA", "AUSTRIA"), by which the
    /// battle finds its definitions; empty for an unknown battalion.
    std::string GetClaveDefBatallon(uint32_t uIDBatallon) const override;
    std::string GetClavePaisBatallon(uint32_t uIDBatallon) const override;
    const SBando* GetBandoDeBarco(uint32_t uIDBarco) const override;
    /// The army holds fewer battalions than its commander's uMaxTropas.
    bool EjercitoTieneHueco(uint32_t uIDEjercito) const;
    /// Adds one to uBatallones and the battalion's soldiers to uUnidades for each battalion of the set.
    void ContarEfectivos(const CIdSet& setBatallones, uint32_t& uBatallones, uint32_t& uUnidades) const;
    /// "LTEXT_" and the commander's troop identifier, localised, a blank and the army's name; none for an
    /// unknown army.
    StrHandle GetNombreEjercito(uint32_t uIDEjercito) const;

    // The battle scenario.

    const sEscenarioBatalla* GetEscenarioBatalla() const override { return &m_EscenarioBatalla; }
    /// Clears the scenario and sets it from the conflict: sides marked, groups expanded into units, the
    /// garrison joined to the defenders, the start records of armies and ships.
    void SetEscenarioBatalla(const TInfoConflicto& conflicto) override;
    void LimpiarEscenarioBatalla();
    bool EsJugadorAtacante(uint32_t uIDJugador) const override;
    StrHandle GetEscenarioProvinciaBatalla() const override;
    StrHandle GetIDDefProvinciaBatalla() const override;
    /// The result when the province is 0 or the conflict's; else 0.
    uint32_t GetResultadoBatalla(uint32_t uIDProvincia) const;
    void SetResultadoBatalla(uint32_t uResultado) override
    {
        m_EscenarioBatalla.resultadoBatalla = uResultado;
    }
    void SetPlayerWin(bool bPlayerWin) override { m_EscenarioBatalla.bPlayerWin = bPlayerWin; }
    /// Every player's side gets the kind.
    void SetTipoBandoJugadores(uint32_t uTipo, const CIdSet& setJugadores);
    bool IsEfecAtacante(uint32_t uIDEfectivo) const override;
    void MarkEfectivoDestruido(uint32_t uIDEfectivo) override;
    void MarkAgrupacionDestruida(uint32_t uIDAgrupacion) override;
    void SetEfectivoDanado(uint32_t uIDEfectivo, uint32_t uPerdidas, bool bAtacante) override;
    void GetBarcosAtacantes(CKeyedPoolList& setBarcos) const override;
    void GetBarcosDefensores(CKeyedPoolList& setBarcos) const override;

    // Military units.

    /// A battalion of the troop definition for the player, in no army and no province; null when the
    /// definition is unknown or no identifier is free.
    SBatallon* AddBatallon(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIdxPaisOrigen);
    /// The same, standing in the province; its identifier, or 0.
    uint32_t AddBatallonEnProvincia(uint32_t uIdxDef, uint32_t uIDProvincia, uint32_t uIDJugador);
    /// False for an unknown army or battalion, a commander, or with the check a full army.
    bool AddBatallonAEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon, bool bCheckLimite);
    /// An army led by the commander in the province; its identifier, or 0.
    uint32_t AddEjercito(uint32_t uIDJugador, const StrHandle& hName, uint32_t uIDMando,
                         uint32_t uIDProvincia);
    void AddEjercitoAJugador(uint32_t uIDJugador, uint32_t uIDEjercito);
    /// A warship of the definition for the player among the sea province's units; its identifier, or 0.
    uint32_t AddBarco(uint32_t uIDJugador, uint32_t uIdxDef, uint32_t uIDProvincia);
    /// A fleet holding the warship in the province; its identifier, or 0.
    uint32_t AddFlota(uint32_t uIDJugador, uint32_t uIDBarco, const StrHandle& hNombre,
                      uint32_t uIDProvincia);
    /// False when the fleet is unknown or full.
    bool AddBarcoAFlota(uint32_t uIDFlota, uint32_t uIDBarco);
    /// A new warship of the definition in the fleet; 0 when the fleet is unknown or full.
    uint32_t AddBarcoEnFlota(uint32_t uIDFlota, uint32_t uIdxDef);
    /// The battalion leaves its army: a commander leaves the army without one.
    void SacarBatallonDeEjercito(uint32_t uIDBatallon);
    /// Names the battalion after its definition and the player's count of them.
    void NombrarBatallon(uint32_t uIdxDef, uint32_t uIDJugador, SBatallon& batallon);
    void NombrarBarco(uint32_t uIdxDef, uint32_t uIDJugador, TBarco& barco);

    // Players and sides.

    /// A player of the definition and kind with its starting country, provinces and buildings; its
    /// identifier, or 0 when the definition is unknown or its identifier is taken.
    uint32_t AddJugador(uint32_t uIdxDef, const StrHandle& hTipo);
    /// A side named so; its identifier, or 0 when the name is none or taken.
    uint32_t AddBando(const StrHandle& hNombre);
    void AddJugadorABando(uint32_t uIDBando, uint32_t uIDJugador);

    uint32_t m_ModoJuego = kModoVictoriaTotal;
    uint32_t m_uTurnoRestantes = kTurnosRestantesIniciales;

private:
    /// The key text of a definition index of the context; empty when unknown.
    std::string ClaveDeIndice(uint32_t uIdx, int32_t iContexto) const;
    /// The provinces of the player's country definition start as that country's.
    void AsignarProvinciasIniciales(const SJugador& jugador);
    /// The province holding the capital of that definition index; null for 0 or an unknown one.
    const sProvincia* ProvinciaDeCapital(uint32_t uIdxCapital) const;
    /// A warship of the definition for the player, in no fleet and no province.
    TBarco* NewBarco(uint32_t uIDJugador, uint32_t uIdxDef);
    void AddInfoEjercito(uint32_t uIDEjercito, std::vector<TInfoInicialEjercitoConflicto>& out) const;
    void AddInfoBarcos(const CIdSet& setFlotas, std::vector<TInfoInicialBarcoConflicto>& out) const;

    SServicios m_Servicios;
    StrHandle m_hJugadorLocal{"Jugador Local"}; ///< held: its value is the local player's identifier
    CDatosMapaGestion m_DatosMapaGestion;
    CRecordList<SBando> m_ListaBandos{&SBando::uIDBando};
    CRecordList<SJugador> m_ListaJugadores{&SJugador::uIDJugador};
    CRecordList<SEjercito> m_Ejercitos{&SEjercito::uIDEjercito};
    CRecordList<SBatallon> m_Batallones{&SBatallon::uIDBatallon};
    CRecordList<TFlota> m_Flotas{&TFlota::uIDFlota};
    CRecordList<TBarco> m_Barcos{&TBarco::uIDBarco};
    sEscenarioBatalla m_EscenarioBatalla;
    uint32_t m_dwCheats = 0;
    uint32_t m_dwInfoLog = 0;
};

/// Makes the game-mode base proc hold the campaign state, built with it and emptied when it stops.
void RegisterEstadoJuego(SPlugins& plugins);
