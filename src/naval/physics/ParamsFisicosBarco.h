// SParamsFisicosBarco: a ship's physical parameters, and the reading of a physics file ("DEF_FISICA"): its
// keys and hull polygon, checked as outside input.
#pragma once

#include "core/math/Vector.h"

#include <string>
#include <vector>

class CSBNode;

struct SParamsFisicosBarco
{
    float m_Masa = 40000.0f;
    float m_vel_min_giro = 4.0f;   ///< from this speed the turning radius follows the centrifugal limit
    float m_coef_hidro = 10000.0f; ///< drag force per unit of speed
    float m_F_centrif_max = 19000.0f;
    float m_efic_velas = 25000.0f; ///< sail force per unit of wind
    float m_vel_maxima = 0.0f;     ///< computed: m_efic_velas x 12 / m_coef_hidro
    float m_vel_minima = 4.5f;
    float m_F_frenado_ancla = 120000.0f;
    float m_longitud = 60.0f;
    float m_anchura = 8.0f;
    float m_perturb_centro = 170.0f; ///< hull centre above the sea, world units
    float m_radio_giro_inicial = 30.0f;
};

/// The most vertices "POLI_COLISION" may hold.
constexpr size_t kMaxPuntosPoligonoBarco = 64;

/// Reads the keys of a physics file; a missing key gives 0 (the initial turning radius 30). False, with the
/// reason, for a non-finite value or a mass, drag coefficient or centrifugal limit that is not positive:
/// each divides the motor's forces.
bool LeerParamsFisicos(const CSBNode& raiz, SParamsFisicosBarco& out, std::string& sError);
/// Reads "POLI_COLISION": one vertex per entry of two numbers (x to starboard, y forward); other entries are
/// skipped. False, with the reason, for more than 64 vertices or a non-finite coordinate.
bool LeerPoligonoFisico(const CSBNode& raiz, std::vector<TVector2>& out, std::string& sError);
