// CMotorBarco: a ship's motor under sail. It turns the orders (sails, heading, anchor, teleport) and the
// battle's wind into a path planned ahead as closed-form intervals, samples it once per logic step, places
// the ship's collision body, and takes the hull's heave, pitch and roll from the sea. It draws no random
// numbers: the same orders give the same path on every peer.
#pragma once

#include "core/math/Vector.h"
#include "naval/physics/FiltrosBarco.h"
#include "naval/physics/ParamsFisicosBarco.h"
#include "naval/physics/TrayectoBarco.h"

#include <cstdint>

class IAlturaMar;
class IFisicaBarco;
class svcGestorFisicaBarcos;

class CMotorBarco
{
public:
    enum EEstadoVelocidad : int32_t
    {
        VEL_ANCLADO_PARADO = 0,
        VEL_NORMAL = 1,
        VEL_BAJO_MINIMO = 2,
        VEL_ANCLADO_FRENANDO = 3,
        VEL_MARCHA_ATRAS = 4,
    };
    enum EEstadoGiro : int32_t
    {
        GIRO_HORARIO = 0,
        GIRO_ANTIHORARIO = 1,
        GIRO_NINGUNO = 2,
    };
    static constexpr int32_t kIntervalosPorPlan = 10;
    static constexpr float kAceleracionArranque = 0.5f; ///< a ship with some sail, or astern, gathers way
    static constexpr float kEscoraGiro = 0.12f;         ///< heel while turning, radians

    /// Creates the ship's collision body in the manager; sea heights come from pMapa (a flat sea without).
    CMotorBarco(const IAlturaMar* pMapa, svcGestorFisicaBarcos& gestor);
    ~CMotorBarco();
    CMotorBarco(const CMotorBarco&) = delete;
    CMotorBarco& operator=(const CMotorBarco&) = delete;

    void SetParams(const SParamsFisicosBarco& params);
    void SetVelas(float k);
    void SetEstadoVelas(float k);
    void SetDirObjetivo(float fAngulo);
    void SetAncla(bool bAncla);
    /// Teleport: world units and heading in radians; the sails are furled.
    void SetPosicion(const TVector2& posMundo, float fAngulo);
    bool Update();

    float GetVelocidad() const;
    float GetFraccionVelocidad() const;
    float GetVelocidadMaxViento() const;
    static float GetMinVelasAuto() { return 0.5f; }

    /// The last sampled position in world units and heading.
    const TVector2& GetPosicion() const { return m_v2LastPos; }
    float GetAngulo() const { return m_fLastAngle; }
    bool IsAnclado() const { return m_bEstadoAncla; }
    /// Heave (world units), pitch and roll (radians) of the hull.
    float GetAltura() const { return m_pertb_desp_centro; }
    float GetCabeceo() const { return m_pertb_ang_long; }
    float GetAlabeo() const { return m_pertb_ang_lat; }
    float GetRadioGiroActual() const { return m_radio_giro_actual; }
    int32_t GetEstadoGiro() const { return m_estadoGiro_actual; }
    int32_t GetEstadoVelocidad() const { return m_estadoVelocidad_trayecto; }
    float GetVelas() const { return m_k_velas; }
    float GetEstadoVelas() const { return m_k_estadoVelas; }
    const TVector2& GetDirObjetivo() const { return m_dir_objetivo; }
    const SParamsFisicosBarco& GetParams() const { return m_params; }
    const CTrayectoBarco& GetTrayecto() const { return m_trayecto; }
    bool IsTrayectoValido() const { return m_bTrayectoValido; }
    IFisicaBarco* GetFisica() const { return m_iFisica; }

    /// The acceleration that wind, drag and anchor give at that heading and speed.
    float AceleracionMotriz(const TVector2& dir, float fVelocidad) const;
    /// The sailing minimum speed, lowered by damaged sails.
    float VelocidadMinima() const;
    /// The turning radius at that speed, before its floors.
    float RadioGiro(float fVelocidad) const;

private:
    float IntervaloGiro(CIntervTrayecto& iv, const CEstadoFisicoBarco& s) const;
    void PlanificarIntervalo();
    void Replanificar();
    void Parar();
    void Actitud(const CEstadoFisicoBarco& estado);
    float Horizonte() const { return 5.0f * m_fPaso; }

    const IAlturaMar* m_pMapa = nullptr;
    svcGestorFisicaBarcos* m_pGestor = nullptr;
    float m_fPaso = 0.1f; ///< one logic step, seconds
    bool m_bTrayectoValido = false;
    bool m_bResetTrayecto = true;
    CEstadoFisicoBarco m_estadoFisico_RESET;
    CTrayectoBarco m_trayecto;
    int32_t m_estadoVelocidad_trayecto = VEL_ANCLADO_PARADO;
    TVector2 m_dir_objetivo{0.0f, 1.0f};
    float m_k_velas = 0.0f;
    float m_k_estadoVelas = 1.0f;
    bool m_bEstadoAncla = true;
    float m_radio_giro = 0.0f; ///< least turning radius; nothing sets it, so the floor of 0.5 governs
    float m_razon_vmin_giro_vmin = 0.0f;
    float m_pertb_desp_centro = 0.0f;
    float m_pertb_ang_long = 0.0f;
    float m_pertb_ang_lat = 0.0f;
    CFiltroPasoBajo m_filtroLONG;
    CFiltroPasoBajo m_filtroLAT;
    CFiltroInterp m_interp_incl;
    int32_t m_estadoGiro_actual = GIRO_NINGUNO;
    float m_radio_giro_actual = 0.0f;
    SParamsFisicosBarco m_params;
    IFisicaBarco* m_iFisica = nullptr; ///< owned by the physics manager
    TVector2 m_v2LastPos{0.0f, 0.0f};
    float m_fLastAngle = 0.0f;
};
