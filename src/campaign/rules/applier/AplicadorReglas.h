// CAplicadorReglas: the campaign's per-turn rule applier. It decides nothing itself: every number comes from
// the rule evaluator and every change goes through the campaign services. It is a turn observer (called
// after every other one) and receives named messages as "AplicadorReglas".
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class CEvaluadorConflictos;
class CEvaluadorReglas;
class CJugador;
class CKeyedPoolList;
class CProcTree;
class svcDefConstrucciones;
class svcDefJugadores;
class svcDefNivelesTecnologias;
class svcDefTecnologias;
class svcDefTropas;
class svcEstadoJuego;
class svcGeneradorConstrucciones;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorHerederos;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcGestorTecnologias;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcNotificadorTurnos;
struct sDefNivelTecnologia;

class CAplicadorReglas : public IObservadorTurnos, public CReceptorMsg
{
public:
    /// The registered name, and the entry kind of its delayed messages.
    static constexpr const char* kNombre = "AplicadorReglas";
    static constexpr uint32_t kEntradaReclutamiento = 3;

    /// The definition and state services, looked up once when the applier is built.
    struct SDefiniciones
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcEstadoJuego* pEstado = nullptr;
        const svcDefNivelesTecnologias* pDefNiveles = nullptr;
    };

    /// Looks its definitions up from the proc being built (none without a process tree).
    CAplicadorReglas();
    explicit CAplicadorReglas(const SDefiniciones& defs);
    CAplicadorReglas(const CAplicadorReglas&) = delete;
    CAplicadorReglas& operator=(const CAplicadorReglas&) = delete;
    ~CAplicadorReglas() override;

    /// Keeps the thirteen services and registers the receiver; the result of the registration. The effects
    /// wait, with one log line, until every service they cannot do without is given; trade, the building
    /// queue, quests and the conflict evaluator only have their parts skipped while missing.
    bool Init(svcGestorJugadores* pJugadores, svcMapaGestion* pMapa, svcGestorDiplomacia* pDiplomacia,
              svcGestorMilitar* pMilitar, svcGestorComercial* pComercial, svcNotificadorTurnos* pNotificador,
              svcGestorRelaciones* pRelaciones, svcGestorTecnologias* pTecnologias,
              svcGeneradorConstrucciones* pConstrucciones, CEvaluadorReglas* pEvaluador, svcGestorQuests* pQuests,
              svcGestorHerederos* pHerederos, CEvaluadorConflictos* pConflictos);
    /// Forgets the services; the name stays registered. Nothing when not initialised.
    void Unregister() override;
    bool IsInit() const { return m_bInit; }
    /// Initialised with every service its effects call.
    bool IsActivo() const { return Activo(); }

    // Turn hooks and messages.

    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    void OnFinTurnoJugador(uint32_t uIDJugador) override;
    /// Only the end of a forced-recruitment period (message 0, entry kind 3) is acted on.
    void OnMessage(const sMsg* pMsg) override;
    void ActualizarInicioTurno(uint32_t uIDJugador);

    // Hostility effects.

    void AplicarAmistadPorTurno(uint32_t uIDJugador);
    void AplicarHostilidadQuests(uint32_t uIDJugador);
    void AplicarAmenazaPermisoPaso(uint32_t uIDJugador);
    /// How many of the player's groups stand in the province under passage permission, with the players
    /// they threaten; 0 (and no one) when one of the neighbouring owners is at war with the player.
    uint32_t GetAmenazadosPorPermisoPaso(uint32_t uIDJugador, uint32_t uIDProvincia,
                                         std::vector<uint32_t>& amenazados) const;
    void OnRutaComercialAbierta(uint32_t uIDJugador, uint32_t uDestino);
    void OnRutaComercialMejorada(uint32_t uIDJugador, uint32_t uDestino);
    virtual void OnSabotajeDescubierto(uint32_t uIdxJugador, uint32_t uIdxProvincia);
    void AplicarAfinidadGobierno(uint32_t uIDJugador);
    void AplicarHostilidadEdificio(uint32_t uIDJugador, uint32_t uIdxConstruccion, uint32_t uIDProvincia,
                                   uint32_t uTipo);
    void OnEdificioInfluencia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxConstruccion);
    void OnDeclaracionGuerra(uint32_t uIDJugador, uint32_t uIDOtro);
    void AplicarCompetenciaAnexion(uint32_t uIDJugador, uint32_t uIDPais, float fValor);
    virtual void LiberarPaisConTraicion(uint32_t uIDJugador, uint32_t uIDOtro);
    virtual void LiberarPaisNeutral(uint32_t uIDJugador, uint32_t uIDOtro);
    /// The answer "accept" to the liberation question: the map service hands the country over.
    virtual bool AceptarLiberacion(uint32_t uIDJugador, uint32_t uIDPais);

    // Research, government level and completed buildings.

    /// The player moves to the level of that index.
    virtual void OnCambioNivel(uint32_t uIDJugador, uint32_t uIndice);
    void OnTecnologiaInvestigada(uint32_t uIDJugador, uint32_t uIdxTecnologia);
    /// The rule effects of a technology just researched, as the research queue asks for them.
    virtual void AplicarTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia)
    {
        OnTecnologiaInvestigada(uIDJugador, uIdxTecnologia);
    }
    virtual void OnEdificioConstruido(uint32_t uIDJugador, uint32_t uIdxConstruccion, uint32_t uIDProvincia);
    /// The notice code of a government building; empty for any other building.
    static StrHandle GetNotificacionEdificioGobierno(const StrHandle& hEdificio);
    void ProgramarReclutamientoForzoso(uint32_t uIDJugador, uint32_t uIdxTecnologia);

    // Rebellion, sieges, resistance cells and food shortage.

    void AplicarAsedios(uint32_t uIDJugador);
    /// True when a rebellion broke out.
    virtual bool ComprobarRebelion(uint32_t uIDJugador);
    bool ProvocarRebelion(uint32_t uIDJugador);
    void ActivarCelulaResistencia(uint32_t uIDJugador, uint32_t uIDProvincia);
    virtual void LicenciarPorAlarmaComida(uint32_t uIDJugador);
    void CrearEjercitosRebeldes(uint32_t uIDJugador, uint32_t uIDPais, uint32_t uIDProvincia, uint32_t uNum,
                                std::vector<uint32_t>& ejercitos);
    /// The army's ID; 0 when none could be raised.
    uint32_t CrearEjercitoRebelde(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxMando,
                                  const std::vector<uint32_t>& tropas);
    void AjustarPoderRebeldes(const std::vector<uint32_t>& rebeldes, const CKeyedPoolList& referencia,
                              float fFactor);

    // Provinces and countries changing hands.

    void OnCambioProvincia(uint32_t uIDNuevo, uint32_t uIDAnterior, uint32_t uIDProvincia, bool bGuarniciones);
    void AplicarAnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais);
    void AplicarAnexionDiplomatica(uint32_t uIDJugador, uint32_t uIDAnterior, uint32_t uIDPais,
                                   const std::vector<uint32_t>& ejercitos, const std::vector<uint32_t>& flotas);
    void AplicarLiberacionPais(uint32_t uIDAnterior, uint32_t uIDCaptor, uint32_t uIDPais);
    /// The loser's wealth times the military or diplomatic share, truncated, goes to the winner as income;
    /// the loser is charged its whole wealth.
    void TransferirRiquezas(uint32_t uIDGanador, uint32_t uIDPerdedor, bool bDiplomatica);

protected:
    bool Activo() const { return m_bInit && m_bServicios; }
    // Shared by the effects.
    CJugador* Jugador(uint32_t uIDJugador) const;
    uint32_t IdxJugador(uint32_t uIDJugador) const;
    void Notificar(uint32_t uIDDestino, uint32_t uIDSujeto, int32_t iTipo, const char* szCodigo,
                   const std::vector<uint32_t>& params, const std::vector<StrHandle>& textos = {});
    void CambiarHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fDelta, uint32_t uTipo);
    StrHandle IDDeIdx(uint32_t uIdx, int32_t iContexto) const;
    uint32_t IdxDeID(const char* szID) const;
    std::vector<uint32_t> JugadoresVivos() const;
    /// The player whose home country it is; 0 when none.
    uint32_t JugadorPaisInicial(uint32_t uIDPais) const;
    /// O declares war on the player for the rebels of a country.
    void DeclararGuerraRebelde(uint32_t uIDRebelde, uint32_t uIDJugador);

private:
    /// The names of the services the effects need and lack; empty when none.
    std::string FaltanServicios() const;
    /// The names of the services whose part of an effect is skipped while they are missing.
    std::string FaltanOpcionales() const;
    static std::string Faltan(std::initializer_list<std::pair<const void*, const char*>> servicios);
    void ConcederEdificioGobierno(uint32_t uIDJugador, const sDefNivelTecnologia* pNivel);
    void ActualizarEdificiosGobierno(uint32_t uIDJugador);
    void AjustarNivelEdificios(uint32_t uIDJugador, uint32_t uIdxTecnologia);
    void CambioRelacionPorRuta(uint32_t uIDJugador, uint32_t uDestino, float fBonus);

    void NotificarDestruccionEdificios(uint32_t uIDJugador, uint32_t uIDPais);
    void EliminarEdificiosExtranjeros(uint32_t uIDJugador, uint32_t uIDPais);
    void EliminarEdificiosDeJugadores(const std::vector<uint32_t>& jugadores,
                                      const std::vector<uint32_t>& provincias,
                                      const std::vector<uint32_t>& defs);
    void CancelarConstrucciones(const std::vector<uint32_t>& jugadores, const std::vector<uint32_t>& provincias,
                                const std::vector<uint32_t>& defs);
    void TransferirEdificiosProvincia(uint32_t uIDAnterior, uint32_t uIDNuevo, uint32_t uIDProvincia);
    void TransferirEdificios(uint32_t uIDAnterior, uint32_t uIDNuevo, const std::vector<uint32_t>& provincias,
                             bool bPorConstructor);
    void TransferirGuarniciones(uint32_t uIDAnterior, uint32_t uIDNuevo, const std::vector<uint32_t>& provincias);
    void ActivarEdificiosCapital(uint32_t uIDPais, bool bActivar);
    void ActualizarJugadoresPorPais(uint32_t uIDPais, const std::vector<uint32_t>& jugadores, bool bAnyadir);
    void ActualizarRelacionesPais(uint32_t uIDPais, uint32_t uIDJugador);
    void ReubicarEfectivos(uint32_t uIDJugador, uint32_t uIDPais, const std::vector<uint32_t>& ejercitos,
                           const std::vector<uint32_t>& flotas);
    void AcuartelarBatallones(uint32_t uIDJugador, const std::vector<uint32_t>& provincias,
                              const std::vector<uint32_t>& ejercitos);
    void AmarrarBarcos(uint32_t uIDJugador, const std::vector<uint32_t>& provincias,
                       const std::vector<uint32_t>& flotas);
    std::vector<uint32_t> OrdenarBatallones(const std::vector<uint32_t>& ejercitos) const;
    std::vector<uint32_t> OrdenarBarcos(const std::vector<uint32_t>& flotas) const;
    void AplicarDesercionPorLiberacion(uint32_t uIDPais, uint32_t uIDJugador);
    void RecompensarLiberacion(uint32_t uIDJugador);
    std::vector<uint32_t> ProvinciasTerrestres() const;
    std::vector<uint32_t> ProvinciasInicialesYAmpliadas(uint32_t uIDPais) const;

    CProcTree* m_pTree = nullptr;
    SDefiniciones m_Defs;

    svcGestorHerederos* m_svcGestorHerederos = nullptr;
    CEvaluadorReglas* m_svcEvaluadorReglas = nullptr;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    svcGestorRelaciones* m_svcGestorRelaciones = nullptr;
    svcGestorMilitar* m_svcGestorMilitar = nullptr;
    svcGestorComercial* m_svcGestorComercial = nullptr;
    svcNotificadorTurnos* m_svcNotificadorTurnos = nullptr;
    svcGestorJugadores* m_svcGestorJugadores = nullptr;
    svcMapaGestion* m_svcMapaGestion = nullptr;
    svcGestorTecnologias* m_svcGestorTecnologias = nullptr;
    svcGeneradorConstrucciones* m_svcGenConstrucciones = nullptr;
    svcGestorQuests* m_svcGestorQuest = nullptr;
    CEvaluadorConflictos* m_svcEvaluadorConflictos = nullptr;
    bool m_bServicios = false;
    bool m_bInit = false;
};
