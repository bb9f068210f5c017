// CBarcoAI: a ship's controller, the only receiver of its orders. It runs the ship's behaviour states and,
// every step, the rules of a ship under sail: reloading, ammunition, anchor, sails, automatic fire, the
// instincts that steer a ship without orders, boarding, leaving the map, damage, dismasting, drifting and
// capture; and it tells the human naval player every change the HUD shows.
#pragma once

#include "core/messaging/ReceptorMsg.h"
#include "core/procs/Proc.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/ai/Formacion.h"

#include <array>
#include <cstdint>

class CBarcoBase;
class CBattlePause;
class CMotorBarco;
class IBarcoState;
class svcCombateNaval;
class svcEstadoJuego;
class svcGestorBarcos;
class svcGestorVentanaTutorial;
class svcMapaNaval;
struct TImpacto;
struct TParamsEstado;

class CBarcoAI : public CProc, public CReceptorMsg
{
public:
    /// Action numbers of the behaviour states.
    enum EAccion : uint32_t
    {
        kAccionIdle = 0,
        kAccionMuerto = 1,
        kAccionAbordaje = 2,
        kAccionHuida = 3,
        kAccionAtaque = 4,
        kAccionProteger = 5,
        kAccionCapturar = 6,
        kNumAcciones = 7,
    };
    /// Orders (messages by the ship's name).
    enum EOrden : uint32_t
    {
        kOrdenAncla = 0,
        kOrdenColocar = 1,
        kOrdenRumbo = 2,
        kOrdenSeleccionar = 3,
        kOrdenDeseleccionar = 4,
        kOrdenMunicion = 5,
        kOrdenDisparar = 6,
        kOrdenAutofireBabor = 7,
        kOrdenAutofireEstribor = 8,
        kOrdenVerConos = 9,
        kOrdenApertura = 10,
        kOrdenResaltarCono = 11,
        kOrdenAbordar = 12,
        kOrdenCapturar = 13,
        kOrdenImpacto = 16,
        kOrdenCopiaDanyo = 17,
        kOrdenAtacar = 18,
        kOrdenHuir = 19,
        kOrdenProteger = 20,
    };
    /// Notifications to the human naval player.
    enum ENotificacion : uint32_t
    {
        kNotifMuerto = 0,
        kNotifColocado = 1,
        kNotifRecarga = 2,
        kNotifAcciones = 3,
        kNotifDanyo = 4,
        kNotifMunicion = 5,
        kNotifCambioMunicion = 6,
        kNotifVelocidad = 7,
        kNotifVelocidadMax = 8,
        kNotifTrimado = 9,
        kNotifAncla = 10,
        kNotifManiobraAncla = 11,
        kNotifDeriva = 12,
        kNotifDesarbolado = 13,
        kNotifCapturado = 14,
        kNotifFueraMapa = 15,
        kNotifProteger = 16,
        kNotifObjetivoAbordaje = 17,
        kNotifAbordaje = 18,
        kNotifVisible = 19,
        kNotifLiberado = 20,
        kNotifAutofire = 22,
        kNotifConos = 23,
        kNotifEnemigosEnCono = 24,
    };
    /// Anchor states of the ship's data.
    enum EAncla : int32_t
    {
        kAnclaLibre = 0,
        kAnclaLevando = 1,
        kAnclaFondeando = 2,
        kAnclaFondeada = 3,
    };
    /// Instincts.
    enum EInstinto : int32_t
    {
        kInstintoNinguno = 0,
        kInstintoAmigo = 1,
        kInstintoEnemigo = 2,
        kInstintoMapa = 3,
    };
    static constexpr uint32_t kBitDesarbolable = 0x2;
    static constexpr std::array<uint32_t, 2> kBitsFuego = {0x200, 0x400};
    static constexpr float kDistInstintoEnemigos = 8000.0f;
    static constexpr float kDistInstintoAmigos = 6500.0f;
    /// Shows the cones this many steps after an opening order: the built-in 10 steps a second.
    static constexpr uint32_t kPasosConosApertura = 10;
    static constexpr uint32_t kEfectoFuego = 51;
    static constexpr const char* kJugadorHumano = "AIJugadorNavalHumano";
    static constexpr const char* kTutorial = "LUAManagerTutorial";
    /// Damage kinds of the damage reports.
    static constexpr uint32_t kDanyoCasco = 0;
    static constexpr uint32_t kDanyoTripulacion = 1;
    static constexpr uint32_t kDanyoVelas = 2;

    explicit CBarcoAI(CProc* pParent);
    ~CBarcoAI() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void OnMessage(const sMsg* pMsg) override;

    void SetBarco(CBarcoBase* pBarco);
    CBarcoBase* GetBarco() const { return m_pBarco; }

    /// Creates the state of that action (an idle one for the actions the fleet AI brings), lets the old one
    /// see its successor and finish when bNotify is set, and enters the new one. Nothing for an action
    /// outside the table.
    void ChangeState(uint32_t uAccion, const TParamsEstado& params, const StrHandle& hNotify, bool bNotify);
    void ChangeState(uint32_t uAccion, bool bNotify = true);
    IBarcoState* GetState() const;
    uint32_t GetAccion() const;

    /// Sends a notification to the human naval player (P1 the ship's id); dropped when nobody listens.
    void Notificar(uint32_t uNumero, MsgParam uP2 = 0, MsgParam uP3 = 0);
    uint32_t GetUltimaNotificacion() const { return m_uUltimaNotificacion; }

    bool IsSelected() const { return m_svcDatosAIBarco.m_bSeleccionado; }
    bool IsHuido() const { return m_svcDatosAIBarco.m_bHuido; }
    float GetLastVelocidad() const { return m_svcDatosAIBarco.m_fLastVelocidad; }

    /// The controller's step counter.
    virtual uint32_t GetTickCount() const { return m_svcDatosAIBarco.m_uTickCount; }
    /// Reports damage of that kind and amount, already applied to the ship's points, and hands its copy to
    /// the current state.
    virtual void NotificarDanyo(uint32_t uTipo, float fCantidad);
    /// Looks at the ship's points after damage: sinking, deck fires, dismasting, drifting.
    virtual void ComprobarDanyos();
    /// Reload progress of a battery (0 port, 1 starboard), clamped to 1; complete when the crew reloads in
    /// no time.
    virtual float GetProgresoRecarga(uint32_t uLado) const;
    float GetProgresoMunicion() const;
    float GetProgresoAncla() const;
    /// Whether the player highlights that battery's cone.
    virtual bool IsConoResaltado(uint32_t uLado) const;
    /// The ship's battle side, the other one with bCapturado set when the ship is captured.
    virtual int32_t GetBandoEfectivo(bool bCapturado) const;
    float GetFraccionCasco() const;
    float GetFraccionTripulacion() const;
    float GetFraccionVelas() const;
    /// The combat rules' difficulty, the aim of the fleet director's ships.
    float Dificultad() const;
    /// By crew experience 0 to 4: 0.1, 0.25, 0.5, 0.75, 0.9; 0 for any other.
    static float GetFirmeza(int32_t iExperiencia);
    /// The nearest other ship of that side (3 any) within the distance, inclusive; 0 when none. With
    /// bEnBatalla, ships out of the battle (sunk, sinking or gone from the map) do not count.
    uint32_t BarcoMasCercano(int32_t iBando, float fDistancia, bool bEnBatalla = false) const;
    /// Whether the battery's cone holds enough enemies for its fire, as the cone analysis sums them.
    bool TestDisparo(uint32_t uLado, float fAgresividad, float fError) const;

    /// The speed of the sail animation under way at a shown speed and top speed (knots): 3 x speed / top
    /// speed, at least 0.1.
    static float VelocidadAnimacionVelas(uint32_t uVelocidad, uint32_t uMaxima);
    /// Moves the sounds the controller plays at its ship (anchor, deck fires) to where the ship is now.
    void MoverSonidos() const;
    /// Sails on the heading (radians) at the sail setting (negative: automatic). As an order it is
    /// remembered, and only remembered while an instinct acts.
    void SetRumbo(float fAngulo, float fVelocidad, bool bOrden);
    /// The heading last given to the motor, radians.
    float GetRumboOrdenado() const;
    void RecogerVelas();
    void ToggleAncla();
    /// Boarding starts when the target is close and slow enough; true when it did.
    bool IniciarAbordaje();
    /// Loads that ammunition, acknowledged on the player's ship; nothing for the loaded one or another kind.
    void CambiarMunicion(int32_t iMunicion);
    void Seleccionar(bool bSeleccionar);
    void VerConos(bool bVer);
    void SetAutofire(uint32_t uLado, bool bActivo);
    /// Switches both batteries' automatic fire off, telling the player when one was on.
    void ApagarAutofire();

    /// The bell a steer order rings for the present heading minus the new one (radians); null for none.
    static const char* Campana(float fDiferencia);

    void PlaySoundAt(const char* pszSonido) const;
    uint32_t PlaySoundAt(const StrHandle& hSonido) const;
    /// The sound with the ship's nation suffix, at the ship.
    uint32_t Acknowledge(const char* pszSonido) const;
    /// Acknowledges only on the player's ships.
    void AcknowledgeJugador(const char* pszSonido) const;

    game::svcDatosAIBarco& GetDatosAI() { return m_svcDatosAIBarco; }
    const game::svcDatosAIBarco& GetDatosAI() const { return m_svcDatosAIBarco; }
    svcFormacion& GetFormacion() { return m_svcFormacion; }
    svcCombateNaval* GetCombate() const { return m_pCombate; }
    svcMapaNaval* GetMapa() const { return m_pMapa; }
    svcGestorBarcos* GetGestor() const { return m_pGestor; }
    CMotorBarco* GetMotor() const;
    TVector2 GetPosicion() const;
    bool IsTutorial() const;
    bool GetPostCapturado() const { return m_postCapturado; }
    void SetPostCapturado() { m_postCapturado = true; }

private:
    void Ordenes(const sMsg& msg);
    void OrdenRumbo(float fAngulo, float fVelocidad);
    void OrdenDisparar(uint32_t uLado);
    void OrdenApertura(float fApertura);
    void OrdenAbordar(uint32_t uObjetivo, bool bCapturar, float fAgresividad);
    void Impacto(const TImpacto& impacto);
    void FuegosCubierta();
    void Desarbolar();
    void ADeriva();
    void SalirEstado(uint32_t uAccion);

    void Instintos();
    void Recargas();
    void CambioMunicion();
    void Velocidades();
    void ManiobraAncla();
    void FuegoAutomatico();
    void Animaciones();
    void FundidoConos();
    void EnemigosEnConos();
    void FueraDelMapa();
    void CambioCaptura();
    void Espuma();
    void MostrarCono(uint32_t uLado, bool bMostrar);

    game::svcDatosAIBarco m_svcDatosAIBarco;
    /// The state whose Update runs, and that state once replaced meanwhile: it lives until its Update returns.
    IBarcoState* m_pEstadoEnCurso = nullptr;
    std::unique_ptr<IBarcoState> m_pEstadoRetirado;
    svcFormacion m_svcFormacion;
    bool m_postCapturado = false;
    std::array<bool, 2> m_blastNotifyRecarga{};
    bool m_blastNotifyCambiandoMun = false;
    std::array<uint32_t, 2> m_uNextTickQuitarConos{};
    std::array<bool, 2> m_bCheckinFundido{};
    uint32_t m_uNextTickEspuma = 0;
    uint32_t m_uSonidoAncla = 0;

    CBarcoBase* m_pBarco = nullptr;
    svcGestorBarcos* m_pGestor = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcCombateNaval* m_pCombate = nullptr;
    svcMapaNaval* m_pMapa = nullptr;
    svcGestorVentanaTutorial* m_pTutorial = nullptr;
    const CBattlePause* m_pPausa = nullptr;
    bool m_bInicializado = false;
    bool m_bProtegerNotificado = false;
    uint32_t m_uUltimaNotificacion = 0;
};

/// Registers "AI_BARCO_NAVIO", "AI_BARCO_FRAGATA" and "AI_BARCO_CORBETA".
void RegisterBarcoAICreators();
