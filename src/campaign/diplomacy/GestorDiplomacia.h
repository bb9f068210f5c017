// svcGestorDiplomacia: the campaign's diplomacy service. It validates and applies answered diplomatic
// messages with their transfers, declares wars (at once, pending until the end of the declarer's turn, or
// forced), brings the target's allies in, counts treaties down, names protection pacts and keeps the virtual
// state in which the campaign AI tries moves out. Its questions are virtual so that tests can answer them.
#pragma once

#include "campaign/state/ObservadorTurnos.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CAplicadorReglas;
class CEstadoJuego;
class CEvaluadorReglas;
class CIdSet;
class CKeyedPoolList;
class svcGestorHerederos;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcMapaGestion;
struct sRiquezas;
struct TMensajeDiplomatico;
struct TRecursosIntercambio;

class svcGestorDiplomacia : public IObservadorTurnos
{
public:
    /// Message kinds.
    enum ETipoMensaje : int32_t
    {
        MD_NINGUNO = -1,
        MD_PERMISOPASO = 0,
        MD_MEJORARELACIONES = 1,
        MD_DECLARACIONGUERRA = 2,
        MD_PROPOSICIONTREGUA = 3,
        MD_PROPOSICIONARMISTICIO = 4,
        MD_PROTECCIONMUTUA = 5,
        MD_TRATOCOMERCIALESPECIAL = 6,
        MD_PROPOSICIONMATRIMONIO = 7,
        MD_ALIANZACONTRATERCEROS = 8,
        MD_ENVIO_EFECTIVOS = 9,
        MD_SOLICITUD_AYUDA_MILITAR = 10,
    };
    /// Message contexts.
    enum EContexto : uint32_t
    {
        CT_DIPLOMACIA_OFRECER = 0,
        CT_DIPLOMACIA_ACEPTAR = 1,
        CT_DIPLOMACIA_RECHAZAR = 2,
    };

    struct SServicios
    {
        CEstadoJuego* pEstado = nullptr;
        svcGestorRelaciones* pRelaciones = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcGestorMilitar* pMilitar = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        const CEvaluadorReglas* pReglas = nullptr;
        svcGestorQuests* pQuests = nullptr;
        svcGestorHerederos* pHerederos = nullptr;
        CAplicadorReglas* pAplicador = nullptr;
    };

    /// Finds its services from the proc being built (none without a process tree).
    svcGestorDiplomacia();
    explicit svcGestorDiplomacia(const SServicios& servicios) : m_DipServicios(servicios) {}
    ~svcGestorDiplomacia() override = default;

    const SServicios& GetServiciosDiplomacia() const { return m_DipServicios; }
    void SetServiciosDiplomacia(const SServicios& servicios) { m_DipServicios = servicios; }

    bool Init();
    /// Names the pacts of the campaign's start and notes the players eliminated so far.
    void CompletarInicio();
    void Release() { m_bInitDiplomacia = false; }

    // Messages.

    /// Applies an answered message; the result of the rejection's hostility change, else the ultimatum's,
    /// else false.
    virtual bool AplicarMensajeDiplomatico(TMensajeDiplomatico& msg);
    /// The common validity test; for kind 9 the offered units that are not the sender's free ones are dropped.
    bool ValidarMensaje(TMensajeDiplomatico* pMsg) const;
    bool AplicarPermisoPaso(TMensajeDiplomatico& msg, bool bSinRegla);
    bool AplicarMejoraRelaciones(TMensajeDiplomatico& msg);
    bool AplicarArmisticio(TMensajeDiplomatico& msg);
    bool AplicarProteccionMutua(TMensajeDiplomatico& msg);
    bool AplicarTratoComercial(TMensajeDiplomatico& msg);
    bool AplicarMatrimonio(TMensajeDiplomatico& msg);
    bool AplicarAlianzaContraTercero(TMensajeDiplomatico& msg);
    bool AplicarEnvioEfectivos(TMensajeDiplomatico& msg);
    bool ConcederPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos, const sRiquezas& recursos,
                             bool bSinRegla);
    bool ConcederProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uTurnos,
                                 const sRiquezas& recursos, bool bExigencia);
    /// The rules' hostility bonus of a kind; 0 for kind 3 and unknown kinds.
    float GetBonusHostilidadMensaje(int32_t tipo) const;
    /// Kinds 1, 2 and 4 propagate their hostility changes to third players.
    static uint32_t GetModoPropagacion(int32_t tipo);
    bool AplicarBonusHostilidadMensaje(uint32_t uIDJugador, uint32_t uIDOtro, int32_t tipo);
    void AplicarBonusHostilidadGrupo(uint32_t uIDJugador, const std::vector<uint32_t>& lista, int32_t tipo);
    /// Moves the amounts from A to B (B to A when bInvertir); provinces and units always pass to B.
    void TransferirRecursos(uint32_t uIDJugador, uint32_t uIDOtro, TRecursosIntercambio& recursos, bool bInvertir);
    void RepartirRecursos(uint32_t uIDJugador, const std::vector<uint32_t>& lista, const sRiquezas& riquezas);
    /// Each listed player's share by friendship with A; shares sum to 1 unless every friendship is 0.
    void RepartoPorAmistad(uint32_t uIDJugador, const std::vector<uint32_t>& lista, std::vector<float>& reparto) const;
    void CompetenciaAnexion(uint32_t uIDJugador, uint32_t uIDOtro, float fMejora);
    void FinGuerra(uint32_t uIDJugador, uint32_t uIDOtro);
    void ConsolidarInvasiones(uint32_t uIDJugador, uint32_t uIDOtro);
    void CrearProteccionMutua(uint32_t uIDJugador, const std::vector<uint32_t>& grupo, uint32_t uTurnos);
    void ExtenderPermisosGrupo(const std::vector<uint32_t>& grupo, uint32_t uTurnos);
    /// 3 A unknown; 0 free entry (no owner, own, permit, at war); 1 in mutual protection; 2 otherwise.
    uint32_t GetAccesoPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const;
    bool ExtraerMensajeJugador(uint32_t uIDJugador, TMensajeDiplomatico& msg);
    virtual bool IsEfectivoEnMensaje(uint32_t uIDEfectivo, uint32_t uTipoEfectivo) const;
    bool IsDeclarandoGuerra(uint32_t uIDJugador) const;

    // The virtual state.

    void EntrarEstadoVirtual();
    void SalirEstadoVirtual();
    bool IsVirtual() const { return m_bStateVirtual; }
    virtual void PushEstadoVirtual() { EntrarEstadoVirtual(); }
    virtual void PopEstadoVirtual() { SalirEstadoVirtual(); }

    // Wars.

    /// A declares war on B: deferred, immediate or forced by the flags.
    virtual void DeclararGuerra(uint32_t uIDJugador, uint32_t uIDOtro, bool bDiplomatica, bool bRelajada,
                                bool bInmediata, bool bForzada);
    void AlianzaContraTercero(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uIDTercero, uint32_t uTurnos);
    /// B, else the first of B's partners that A is still at peace with.
    uint32_t ObjetivoGuerra(uint32_t uIDJugador, uint32_t uIDOtro) const;
    void AyudaAliados(uint32_t uIDJugador, uint32_t uIDObjetivo);
    void DesercionBatallonesCedidos(uint32_t uIDJugador, uint32_t uIDOtro);
    void EjecutarGuerrasPendientes();
    bool IsGuerraPendiente(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// A and B stand on the two sides of a pending war declaration: one is the declarer and the other
    /// belongs to the group of a target (the target or one of its mutual protectors). False with none.
    virtual bool IsAliadoEnConflicto(uint32_t uIDJugador, uint32_t uIDOtro) const;

    // Pacts and blocs.

    /// The stronger's home country first ("A - B"); a great power goes before a minor country.
    StrHandle NombrePacto(uint32_t uIDJugador, uint32_t uIDOtro) const;
    virtual StrHandle GetNombrePacto(uint32_t uIDJugador) const;
    void GetBloquesProteccion(std::vector<std::vector<uint32_t>>& bloques) const;
    /// How many mutual-protection blocs there are among the players in play.
    virtual uint32_t GetNumBloquesProteccion() const;
    void GetJugadoresEnBloques(CIdSet& jugadores) const;
    void GetJugadoresSinBloque(CIdSet& jugadores) const;

    // Turn hooks: the treaty countdown from the second turn, pending wars at the end of a player's turn.

    void OnInicioTurno() override;
    void OnFinTurnoJugador(uint32_t uIDJugador) override;

private:
    bool Eliminado(uint32_t uIDJugador) const;
    bool EsPotencia(uint32_t uIDJugador) const;
    void Jugadores(std::vector<uint32_t>& out) const;
    void RefrescarProvincias();
    void RegistrarEstado(uint32_t uIDJugador, uint32_t uIDOtro, int32_t estado);
    void Notificar(uint32_t uIDDestino, uint32_t uIDOtro, int32_t prioridad, const char* pszCodigo,
                   const std::vector<uint32_t>& params);
    bool Aceptado(const TMensajeDiplomatico& msg) const;
    using TRegla = bool (CEvaluadorReglas::*)(uint32_t, uint32_t) const;
    /// Valid, allowed by the rule (none: no rule) and accepted, or virtual.
    bool Admitido(TMensajeDiplomatico& msg, TRegla pfnRegla) const;
    /// The offer from sender to receiver, with bIntercambio the exchange back, then the refresh.
    void Pagar(TMensajeDiplomatico& msg, bool bIntercambio);
    bool ArmisticioReciente(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// Steps 3 to 8 of a declaration: the war falls on the target, allies join, the aftermath.
    void EjecutarDeclaracion(uint32_t uIDJugador, uint32_t uIDOtro, bool bDiplomatica, bool bForzada);
    void RegistrarGuerraPendiente(uint32_t uIDJugador, uint32_t uIDOtro);
    /// Drops the units that are not the giver's, or serve in an army or fleet.
    void FiltrarEfectivos(uint32_t uIDCedente, TRecursosIntercambio& recursos) const;
    void CuentaAtrasTratados();
    void QuitarPacto(uint32_t uIDJugador, uint32_t uIDOtro);

    SServicios m_DipServicios;
    bool m_bInitDiplomacia = false;
    std::vector<uint32_t> m_setJugEliminados;
    bool m_bStateVirtual = false;
    /// Pending-war targets registered while virtual: dropped with the outermost virtual state, so that a
    /// what-if never declares a real war.
    std::vector<uint32_t> m_PendientesVirtuales;

public:
    /// Entering the province is peaceful for the player (0), under mutual protection (1) or hostile (2).
    virtual uint32_t IsHostilAPais(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/) const { return 0; }
};
