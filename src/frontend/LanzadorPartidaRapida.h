// svcLanzadorPartidaRapida: turns the battle set-up the front end left in the start-up data into a battle:
// a minimal campaign state (every province, two sides with a player each, an army or a fleet per side, the
// technology bonuses on the troops), the battle scenario, the seed, and the switch to the battle mode.
#pragma once

#include "app/services/DatosArranque.h"
#include "campaign/state/records/IdSet.h"
#include "app/services/QuickBattleLauncher.h"
#include "campaign/defs/ReglasTecnologias.h"

#include <cstdint>
#include <functional>

class CEstadoJuego;
class CSBNode;
class IDescTropaSource;
class svcDefJugadores;
class svcDefProvincias;
class svcDefTropas;
class svcIdxDefsConverter;
struct SPlugins;
struct TDescTropa;

class svcLanzadorPartidaRapida final : public IQuickBattleLauncher
{
public:
    using SDatosTecnologias = ::SDatosTecnologias;

    /// Values of m_Contexto.
    enum EContexto : uint32_t
    {
        CONTEXTO_RED = 0,
        CONTEXTO_PARTIDA_RAPIDA = 1,
    };

    /// The seed of every network battle, the same on every machine.
    static constexpr uint32_t kSemillaRed = 0x5EED1805u;

    struct SServicios
    {
        CEstadoJuego* pEstadoJuego = nullptr;
        svcDatosArranque* pDatosArranque = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const IDescTropaSource* pModeloCombate = nullptr;
        /// The mode manager's deferred switch (leave, enter); false when refused.
        std::function<bool(uint32_t, uint32_t)> requestModeChange;
        /// A switch asked for has not happened yet; none counts as never.
        std::function<bool()> isModeChangePending;
        /// Whether the network peer is in a session; none counts as never.
        std::function<bool()> isInSession;
    };

    /// The services found from the proc being built; attaches itself under its own type and as the battle's
    /// launcher.
    svcLanzadorPartidaRapida();
    explicit svcLanzadorPartidaRapida(SServicios servicios);
    svcLanzadorPartidaRapida(const svcLanzadorPartidaRapida&) = delete;
    svcLanzadorPartidaRapida& operator=(const svcLanzadorPartidaRapida&) = delete;
    ~svcLanzadorPartidaRapida() override { Release(); }

    /// Reads the technology rules file (a missing file or block leaves its percentages as they were),
    /// readies the identifier sets and clears the tutorial flags. True.
    bool Init();
    /// The rules from a read file's root.
    void LoadReglas(const CSBNode& root);
    void Release();

    void SetFlagsTutoriales(uint32_t uFlags) { m_FlagsTutoriales = uFlags; }
    void SetDefaultArmies(const svcDatosArranque::TConfigArmy& army1,
                          const svcDatosArranque::TConfigArmy& army2);
    void SetDefaultNavies(const svcDatosArranque::TConfigNavy& navy1,
                          const svcDatosArranque::TConfigNavy& navy2);
    /// Writes a built-in battle into the quick-battle set-up: 0 the land battle, 1 the naval one.
    void SetDefaultBattle(uint32_t uTipo) override;
    /// Writes the launcher's flags into the start-up data and the campaign state.
    void ApplyBattleFlags() override;
    /// Builds the battle from the set-up and asks to leave the mode for the battle's; false when a province,
    /// a side or a player cannot be made or the switch is refused.
    bool Launch(uint32_t uModoActual, uint32_t uNoUsado = 0) override;

    /// The technology bonuses on one battalion's figures, by its troop kind.
    static void AplicarTecnologias(const SDatosTecnologias& datos,
                                   const svcDatosArranque::STecnologiasDisponibles& tecnologias,
                                   uint32_t uTipoTropa, TDescTropa& atributos);

    const SDatosTecnologias& GetDatosTecnologias() const { return m_DatosTecnologias; }
    uint32_t GetIDProvincia() const { return m_uIDProvincia; }
    uint32_t GetIDJugadorAtacante() const { return m_uIDJugadorAtacante; }
    uint32_t GetIDJugadorDefensor() const { return m_uIDJugadorDefensor; }
    uint32_t GetContexto() const { return m_Contexto; }
    uint32_t GetActualMode() const { return m_uActualMode; }
    bool IsBatallaTerrestre() const { return m_bBatallaTerrestre; }
    bool IsBatallaHistorica() const { return m_bBatallaHistorica; }

private:
    bool IsInSession() const { return m_Servicios.isInSession && m_Servicios.isInSession(); }
    bool CreaProvincias();
    bool CreaBando(uint32_t uIdxJugador, bool bAtacante, uint32_t uIdxJugadorLocal);
    /// The army led by the country's MARISCAL_RED officer; 0 when it cannot be made.
    uint32_t CreaEjercito(uint32_t uIDJugador, uint32_t uIdxPais,
                          const svcDatosArranque::TConfigArmy& config);
    /// The fleet of the ships that can be built; 0 when none can.
    uint32_t CreaFlota(uint32_t uIDJugador, const svcDatosArranque::TConfigNavy& config);
    bool IniciaBatalla();

    SServicios m_Servicios;
    bool m_bInit = false;
    bool m_bBatallaTerrestre = false;
    bool m_bBatallaHistorica = false;
    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIDJugadorAtacante = 0;
    uint32_t m_uIDJugadorDefensor = 0;
    CIdSet m_setDefensor;
    CIdSet m_setAtacante;
    uint32_t m_Contexto = CONTEXTO_PARTIDA_RAPIDA;
    SDatosTecnologias m_DatosTecnologias;
    uint32_t m_uActualMode = 0;
    svcDatosArranque::TConfigArmy m_DefaultArmy1;
    svcDatosArranque::TConfigArmy m_DefaultArmy2;
    svcDatosArranque::TConfigNavy m_DefaultNavy1;
    svcDatosArranque::TConfigNavy m_DefaultNavy2;
    uint32_t m_FlagsTutoriales = 0;
};

/// Makes the game-mode base proc hold the launcher and initialise it after the definitions are read.
void RegisterLanzadorPartidaRapida(SPlugins& plugins);
