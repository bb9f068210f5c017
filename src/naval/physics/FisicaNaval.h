// What the ship physics of one naval battle shares: the wind, the manager every collision body reports to
// and the collision-force scale. The physics manager's construction sets it up and its destruction clears
// it, so each battle starts from the same values.
#pragma once

class IGestorFisicaBarcos;

struct SFisicaNaval
{
    static constexpr float kFuerzaVientoInicial = 6.0f;
    static constexpr float kFuerzaVientoMaxima = 12.0f;

    float m_fFuerzaViento = kFuerzaVientoInicial;
    float m_fSenoViento = 1.0f; ///< the wind blows along (sine, cosine)
    float m_fCosenoViento = 0.0f;
    IGestorFisicaBarcos* m_pGestor = nullptr;
    float m_fFuerzaImpactoMaxima =
        0.0f;                      ///< collision forces are divided by it; 0 or less leaves them unscaled
    bool m_bEscalaAvisada = false; ///< the unusable scale has been logged once this battle
};

SFisicaNaval& GetFisicaNaval();
/// Back to the values a battle starts with.
void ResetFisicaNaval();

/// Force above 12 is stored as 12; the angle gives the wind's direction.
void SetViento(float fFuerza, float fAngulo);
/// The combat rules' "FUERZA_IMPACTO_MAXIMA"; a value of 0 or less leaves forces unscaled, with a log line.
void SetFuerzaImpactoMaxima(float fFuerza);
/// The force divided by the scale, or unscaled when the scale is not positive.
float EscalarFuerzaChoque(float fFuerzaFisica);
