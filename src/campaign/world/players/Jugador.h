// CJugador: the live object of one campaign player. It holds its identifier and two flags and answers every
// question from the player's saved record and the campaign services at the moment it is asked: countries
// and provinces, scope, technologies, buildings, elimination, notices, and its share of a turn's economy.
// The questions the rules put are virtual so that tests can stand in for a player.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CAplicadorReglas;
class CIdSet;
class CEstadoJuego;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class CKeyedPoolList;
class svcDefArbolTecnologias;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefProvincias;
class svcDefTecnologias;
class svcDefTropas;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcGestorTecnologias;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcNotificadorTurnos;
struct SJugador;
struct SPictureParams;
struct TInfoBatallas;
struct TInfoReporteEconomico;
struct sCapital;
struct sProvincia;
struct sNotificacion;
struct sProduccion;

class CJugador : public CProc, public CReceptorMsg
{
public:
    /// The services a player asks, taken from its links as it is built; any may be null, and a question that
    /// needs a missing one answers "none".
    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefArbolTecnologias* pDefArbolTecnologias = nullptr;
        svcGestorJugadores* pGestorJugadores = nullptr;
        svcMapaGestion* pMapaGestion = nullptr;
        svcGestorMilitar* pGestorMilitar = nullptr;
        svcGestorComercial* pGestorComercial = nullptr;
        svcGestorQuests* pGestorQuests = nullptr;
        svcGestorRelaciones* pGestorRelaciones = nullptr;
        CEvaluadorReglas* pEvaluadorReglas = nullptr;
        CAplicadorReglas* pAplicadorReglas = nullptr;
        const CEvaluadorConflictos* pEvaluadorConflictos = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
    };

    /// Outside any process tree and without services, as a test's stand-in is.
    CJugador();
    /// Joins the tree under the parent and looks up its services from there; without a tree it has none.
    explicit CJugador(CProc* pParent);
    /// Its own Stop; the assumed technologies and the links go; the receiver part unregisters.
    ~CJugador() override;
    /// The services its links found, in link order; for checks.
    std::vector<const void*> GetServiciosEnlazados() const;

    // As a proc and a receiver.

    void Stop() override;
    void Unregister() override;
    /// Messages reaching a player by name are accepted and ignored.
    void OnMessage(const sMsg* pMsg) override;

    /// Stores the player and registers under the player's name; true.
    bool Init(uint32_t uIDJugador);
    bool IsInitd() const { return m_bInitd; }
    uint32_t GetIDJugador() const { return m_uIDJugador; }
    bool IsOnStartTurn() const { return m_bOnStartTurn; }
    const SServicios& GetServicios() const { return m_Servicios; }

    // The saved record.

    uint32_t GetIdxIDDef() const;
    virtual uint32_t GetIDPaisInicial() const;
    virtual uint32_t GetIDPais() const { return GetIDPaisInicial(); }
    uint32_t GetIdxIDDefPais() const;
    const StrHandle* GetNombre() const;
    bool IsLocalHumano() const;
    /// The key of the player's definition ("JUG_FRANCIA"); none without a record.
    StrHandle GetDefJugador() const;
    virtual const sRiquezas* GetRiquezas() const;
    /// Money, raw materials, food or population (kinds 0..3); 0 for any other kind.
    int32_t GetRiqueza(uint32_t uTipo) const;
    const sRiquezas* GetSaldoInicioTurno() const;
    const sRiquezas* GetIngresoTurno() const;
    /// A science share, kinds 0..4; 0 for any other kind.
    float GetInvCiencia(uint32_t uTipo) const;
    /// The report with its turn totals brought up to date.
    const TInfoReporteEconomico* GetReporteEconomico();
    /// " " without a record.
    StrHandle GetNivelTecnologias() const;
    void SetNivelTecnologias(const StrHandle& hNivel);
    void SetNivelTecnologiasYHistorial(const StrHandle& hNivel);
    void AddNivelesDescartados(const std::vector<StrHandle>& niveles);
    /// Empty past the history's end.
    virtual StrHandle GetNivelHistorial(uint32_t uIndice) const;
    bool HaAlcanzadoNivel(const StrHandle& hNivel) const;
    bool HaAlcanzadoAlgunNivel(const std::vector<StrHandle>& niveles) const;
    /// True without a record.
    bool IsNivelDescartado(const StrHandle& hNivel) const;
    /// The tree tier of the current level: 0..2, 3 for any other level.
    virtual uint32_t GetRamaNivel() const;
    const std::list<sProduccion>* GetTecnologiasInvestigandose() const;
    uint32_t GetNumTecnologiasInvestigandose() const;
    virtual bool HaInvestigadoTecnologia(uint32_t uIDTecnologia) const;
    bool HaInvestigadoAlguna() const;
    uint32_t GetNumTecnologiasHabilitadas() const;
    virtual void GetConstruccionesHabilitadas(CKeyedPoolList& out) const;
    void GetTecnologiasHabilitadas(CKeyedPoolList& out) const;
    /// Empty the set first; left empty without a record.
    void GetEjercitos(CKeyedPoolList& out) const;
    void GetFlotas(CKeyedPoolList& out) const;
    virtual bool IsSublevacionPosible(uint32_t uIDPais) const;
    void SetSublevacionPosible(uint32_t uIDPais, bool bNoPosible);
    const TInfoBatallas* GetInfoBatallas() const;
    const TInfoBatallas* AddVictorias(uint32_t n);
    const TInfoBatallas* AddHuidas(uint32_t n);
    const TInfoBatallas* AddDerrotas(uint32_t n);
    /// 0 without a record.
    uint32_t GetBanderasCapturadas() const;
    uint32_t GetIDHerederoElegido() const;
    /// The turn's production, income and consumption back to zero.
    void LimpiarTurno();

    // What other services answer for the player.

    void BorrarMensajes(int32_t tipo, const std::vector<uint32_t>& params);
    bool SacarMensaje(sNotificacion& out);
    void ElegirNivel(uint32_t uIndice);
    void GetMantenimientoMilitar(sRiquezas& out) const;
    uint32_t GetTiempoAsedio() const;
    /// The combat value of all the player's armies, truncated; 0 without a record.
    uint32_t GetValorMilitar() const;
    void GetBarcosHabilitadosEnProvincia(uint32_t uIDProvincia, CKeyedPoolList& out, bool bMilitares) const;
    uint32_t GetAsedioCapital() const;
    bool IsCapitalAsediada() const;

    // Technologies by key: researched, or assumed while the computer player weighs a plan.

    virtual bool TieneTecnologia(const StrHandle& hClave) const;
    void SuponerTecnologia(const StrHandle& hClave);
    /// The last assumed key goes; nothing when none is assumed.
    void RetirarTecnologiaSupuesta();
    /// All researched technologies for the empty branch, else those of that branch.
    uint32_t GetNumTecnologiasInvestigadas(const StrHandle& hRama) const;

    // Buildings.

    virtual bool TieneEdificioEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const;
    bool TieneEdificioEnProvinciaPorID(uint32_t uIDDef, uint32_t uIDProvincia) const;
    virtual bool TieneEdificioEnCapital(const StrHandle& hClave) const;
    bool TieneEdificioEnCapitalPorID(uint32_t uIDDef) const;
    virtual bool TieneEdificioEnPais(const StrHandle& hClave, uint32_t uIDPais) const;
    const sCapital* GetCapitalPaisInicial() const;
    /// A finished building of the player in the province is that building (definition index) or has it in
    /// its requirement chain, or it is assumed there for a plan of the computer player.
    virtual bool HasEdificioEnProvincia(uint32_t uIdxConstruccion, uint32_t uIDProvincia) const;
    /// The rules' name for TieneEdificioEnProvincia.
    virtual bool HasConstruccionEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const
    {
        return TieneEdificioEnProvincia(hClave, uIDProvincia);
    }

    // Countries and provinces.

    void GetPaisesEnEstado(uint32_t uEstado, CKeyedPoolList& out) const;
    /// State 0, then state 4.
    virtual void GetPaisesControlados(CKeyedPoolList& out) const;
    virtual bool IsPaisControlado(uint32_t uIDPais) const;
    /// True; nothing is added for an eliminated player.
    bool GetProvincias(CKeyedPoolList& out) const;
    virtual bool HasProvincia(uint32_t uIDProvincia) const;
    virtual bool HasCapitalPaisInicial() const;
    virtual bool HasProvinciasPaisInicial() const;
    bool ControlaPaisInicialDe(uint32_t uIDJugador) const;
    virtual uint32_t CuentaCapitalesPotencias() const;
    virtual uint32_t CuentaCapitalesMenores() const;
    virtual uint32_t CuentaPaisesPotencias() const;
    virtual uint32_t CuentaPaisesMenores() const;
    /// The initial country is one of the five great powers.
    virtual bool CheckPaisInicial() const;

    // Scope, by the rules' kinds 0..3.

    void GetPaisesInfluencia(uint32_t uTipo, CKeyedPoolList& out) const;
    void GetAmbito(uint32_t uTipo, CKeyedPoolList& out, bool bIncluirLibre) const;
    virtual bool IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const;
    uint32_t GetNivelAmbitoPais(uint32_t uIDPais, uint32_t uTipo) const;
    void GetJugadoresEnAmbito(uint32_t uTipo, CKeyedPoolList& out) const;
    void GetProvinciasEnAmbito(uint32_t uTipo, CKeyedPoolList& out) const;
    virtual bool HasProvinciaEnAmbito(uint32_t uIDProvincia, uint32_t uTipo) const;
    void GetProvinciasMaritimasAlcance(CKeyedPoolList& out) const;

    // Economy and turn.

    sRiquezas ConvertirCiencia(int32_t iCiencia) const;
    /// Kinds 0..3; any other kind changes nothing.
    void SetInvCiencia(uint32_t uTipo, float fValor);
    void AddIngreso(const sRiquezas& cantidad, uint32_t uTipo);
    void AddGasto(const sRiquezas& coste, uint32_t uTipo);
    void AplicarModificadoresQuests(sRiquezas& riquezas) const;
    void CalcularIngresos(sRiquezas& out) const;
    void GetProduccionNeta(sRiquezas& out) const;
    void GetGastoPrevisto(sRiquezas& out) const;
    void RecalcularProduccion();
    void ActualizarReporte(bool bAcumular);
    void RehacerReporte();
    void ActualizarEnfado();
    uint32_t GetTurnosRebelionDeuda() const;
    void OnInicioTurnoJugador();
    void AplicarEconomiaTurno();
    void OnFinTurnoJugador();
    void AplicarAnexiones();

    // Elimination and notices.

    /// The home country lost and no army left in its capital province.
    virtual bool IsEliminado() const;
    void AddNotificacion(uint32_t uIDJugadorSrc, int32_t prioridad, const StrHandle& hText, int32_t tipo,
                         int32_t tipoMsgBox, const std::vector<StrHandle>& hStrParams,
                         const std::vector<uint32_t>& params, const SPictureParams* pIconParams);

    /// The player besieging the capital province of the player's home country; 0 when none.
    virtual uint32_t GetIDAsediadorCapital() const;

protected:
    SJugador* Record() const;

private:
    /// The identifier of the capital province of the initial country; 0 when none.
    uint32_t GetIDProvinciaCapitalInicial() const;
    /// The record of that province; null when none.
    const sProvincia* GetProvinciaCapitalInicial() const;
    /// The sea provinces within the rules' range of the port of a province, appended (repeats possible).
    void AddProvinciasMaritimasDePuerto(uint32_t uIDProvincia, std::vector<uint32_t>& out) const;
    /// GetAmbito's countries, each once, in the order GetAmbito adds them.
    void GetAmbitoPaises(uint32_t uTipo, bool bIncluirLibre, std::vector<uint32_t>& out) const;
    /// The province is among GetProvincias' answer, elimination aside.
    bool EsProvinciaPropia(const SJugador& jugador, uint32_t uIDProvincia) const;
    uint32_t CuentaOtros(bool bPotencias, bool bCapital) const;

    /// What its links found, into the services its code asks.
    void TomarServicios();
    TServiceLink<svcIdxDefsConverter> m_Converter{EnArbol()};
    TServiceLink<CEstadoJuego> m_Estado{EnArbol()};
    TServiceLink<svcDefProvincias> m_DefProvincias{EnArbol()};
    TServiceLink<svcDefArbolTecnologias> m_DefArbol{EnArbol()};
    TServiceLink<svcGestorComercial> m_Comercial{EnArbol()};
    TServiceLink<svcMapaGestion> m_Mapa{EnArbol()};
    TServiceLink<svcIdxDefsConverter> m_Converter2{EnArbol()};
    TServiceLink<svcGestorQuests> m_Quests{EnArbol()};
    TServiceLink<svcGestorMilitar> m_Militar{EnArbol()};
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones{EnArbol()};
    TServiceLink<svcDefPaises> m_DefPaises{EnArbol()};
    TServiceLink<svcGestorJugadores> m_GestorJugadores{EnArbol()};
    TServiceLink<CAplicadorReglas> m_Aplicador{EnArbol()};
    TServiceLink<CEvaluadorReglas> m_Reglas{EnArbol()};
    TServiceLink<svcGestorHistorial> m_Historial{EnArbol()};
    TServiceLink<svcNotificadorTurnos> m_Notificador{EnArbol()};
    TServiceLink<svcDefTropas> m_DefTropas{EnArbol()};
    TServiceLink<CEvaluadorConflictos> m_Conflictos{EnArbol()};
    TServiceLink<svcGeneradorTropas> m_GenTropas{EnArbol()};
    TServiceLink<svcGeneradorBarcos> m_GenBarcos{EnArbol()};
    TServiceLink<svcGeneradorConstrucciones> m_GenConstrucciones{EnArbol()};
    TServiceLink<svcGestorRelaciones> m_Relaciones{EnArbol()};
    TServiceLink<svcGeneradorTecnologias> m_GenTecnologias{EnArbol()};
    TServiceLink<svcGestorTecnologias> m_GestorTecnologias{EnArbol()};
    TServiceLink<svcDefTecnologias> m_DefTecnologias{EnArbol()};
    bool m_bInitd = false;
    uint32_t m_uIDJugador = 0;
    bool m_bOnStartTurn = false;
    std::vector<StrHandle> m_TecnologiasSupuestas;
    // Scratch lists of the scope questions, kept for their memory: scope is asked many times a turn.
    mutable std::vector<uint32_t> m_ScratchPaises;
    mutable std::vector<uint32_t> m_ScratchMar;
    SServicios m_Servicios;

public:
    // Captures and prisoners after a battle won.

    /// Ships, the most valuable first, moor in this player's ports nearest their sea; the rest are
    /// destroyed. The number kept.
    uint32_t CapturarBarcos(const CIdSet& barcos);
    /// Artillery, the most valuable first, goes to this player's barracks in the capitals of the countries
    /// it controls around the battle; the rest are removed. The number kept.
    uint32_t CapturarArtillerias(const CIdSet& batallones);
    /// Artillery as above (0); infantry and cavalry become prisoners when the rules allow (the soldiers
    /// taken); anything else is removed (0).
    uint32_t CapturarBatallon(uint32_t uIDBatallon);
    /// Every battalion of the army is captured, then the army goes.
    void CapturarBatallonesDeEjercito(uint32_t uIDEjercito, uint32_t& uCapturados, uint32_t& uTotal);
    /// Executing prisoners angers every other living player.
    void AjusticiarPrisioneros(uint32_t uIDJugador, uint32_t uNum);
    /// Exiling them angers less; part of them return to their owner's population. The number returned.
    uint32_t DesterrarPrisioneros(uint32_t uIDJugador, uint32_t uNum);

private:
    void NotificarCaptura(const char* szUno, const char* szVarios, const char* szNinguno, uint32_t uCuenta,
                          const std::vector<uint32_t>& usados, bool bSobrantes) const;
    void CambiarHostilidadPorPrisioneros(float fPorUnidad, uint32_t uNum) const;

public:
    /// Adds the countries in the player's reach of that kind.
    virtual void GetPaisesEnAlcance(uint32_t uTipo, CKeyedPoolList& out) const
    {
        GetAmbito(uTipo, out, false);
    }
};
