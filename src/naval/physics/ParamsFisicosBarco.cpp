// Reading a ship's physics file.
#include "naval/physics/ParamsFisicosBarco.h"

#include "core/sb/SBNode.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// A node without data, or one holding text, doesn't count as a number. Leer then uses the default,
// and the polygon reader skips the entry.
bool EsNumero(const CSBNode& nodo)
{
    const SSBNodeData* pDato = nodo.GetData();
    return pDato != nullptr && (pDato->uKind == SB_KIND_NUMBER || pDato->uKind == SB_KIND_KEYED_NUMBER);
}

/// The key's number; the default when the key is missing or holds no number.
float Leer(const CSBNode& raiz, const char* pszClave, float fDefecto)
{
    const CSBNode nodo = raiz.GetChild(pszClave);
    return EsNumero(nodo) ? nodo.GetFloat(fDefecto) : fDefecto;
}
} // namespace

// Checks every key in the table the same way. Work goes on in a copy of the caller's values, so a
// failure leaves them untouched and members outside the table keep what they held.
bool LeerParamsFisicos(const CSBNode& raiz, SParamsFisicosBarco& out, std::string& sError)
{
    struct SClave
    {
        const char* pszClave;
        float SParamsFisicosBarco::*pMiembro;
        float fDefecto;
        bool bPositivo; ///< the motor divides by it
    };
    // A default of 0 makes a key marked positive compulsory, because a missing one fails the test
    // below. The others may be left out; the initial turning radius then becomes 30.
    static constexpr SClave kClaves[] = {
        {"MASA", &SParamsFisicosBarco::m_Masa, 0.0f, true},
        {"MIN_VEL_GIRO", &SParamsFisicosBarco::m_vel_min_giro, 0.0f, false},
        {"COEF_HIDRODINAMICO", &SParamsFisicosBarco::m_coef_hidro, 0.0f, true},
        {"FUERZA_CENTRIFUGA_MAX", &SParamsFisicosBarco::m_F_centrif_max, 0.0f, true},
        {"EFICACIA_VELAS", &SParamsFisicosBarco::m_efic_velas, 0.0f, false},
        {"VELOCIDAD_MINIMA", &SParamsFisicosBarco::m_vel_minima, 0.0f, false},
        {"LONGITUD", &SParamsFisicosBarco::m_longitud, 0.0f, false},
        {"ANCHURA", &SParamsFisicosBarco::m_anchura, 0.0f, false},
        {"FLOTACION", &SParamsFisicosBarco::m_perturb_centro, 0.0f, false},
        {"RADIO_GIRO_INICIAL", &SParamsFisicosBarco::m_radio_giro_inicial, 30.0f, false},
    };
    SParamsFisicosBarco params = out;
    for (const SClave& clave : kClaves)
    {
        const float f = Leer(raiz, clave.pszClave, clave.fDefecto);
        // Tested first because an infinite value would pass the positive test.
        if (!std::isfinite(f))
        {
            sError = std::string(clave.pszClave) + " is not a finite number";
            return false;
        }
        if (clave.bPositivo && !(f > 0.0f))
        {
            // A key that is present but holds text also reads as 0 and is reported as not
            // positive.
            sError = std::string(clave.pszClave) +
                     (raiz.HasKey(clave.pszClave) ? " is not positive" : " is missing");
            return false;
        }
        params.*clave.pMiembro = f;
    }
    out = params;
    return true;
}

// Vertices gather in a local list, so the caller's polygon is replaced only on success. There is
// no minimum count: entries without two numbers are passed over, and a polygon left empty is still
// accepted.
bool LeerPoligonoFisico(const CSBNode& raiz, std::vector<TVector2>& out, std::string& sError)
{
    std::vector<TVector2> puntos;
    const CSBNode poligono = raiz.GetChild("POLI_COLISION");
    for (CSBNode entrada = poligono.GetFirstChild(); !entrada.IsEmpty(); entrada = entrada.GetNextSibling())
    {
        const CSBNode x = entrada.GetChildAt(0);
        const CSBNode y = entrada.GetChildAt(1);
        if (!EsNumero(x) || !EsNumero(y))
            continue;
        // Tested before adding, so a polygon of exactly the maximum size passes and the next valid
        // vertex is refused.
        if (puntos.size() == kMaxPuntosPoligonoBarco)
        {
            sError = "POLI_COLISION has more than " + std::to_string(kMaxPuntosPoligonoBarco) + " vertices";
            return false;
        }
        const TVector2 p{x.GetFloat(0.0f), y.GetFloat(0.0f)};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
        {
            sError = "POLI_COLISION has a vertex that is not finite";
            return false;
        }
        puntos.push_back(p);
    }
    out = std::move(puntos);
    return true;
}
