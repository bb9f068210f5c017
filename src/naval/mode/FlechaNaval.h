// CFlechaNaval: one of the naval battle screen's arrows over the sea (the course, the wind, the way back),
// a model of two parts along +z, a shaft and a head, placed at a sea point along a heading. Stretched to a
// length, the shaft grows and the head keeps its size with its end at that length.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CGrxNode;
namespace game
{
class CGrxScene;
class CGrxStaticModel;
} // namespace game

/// How the two parts of an arrow stretch: each part's scale along z and its move along z afterwards.
struct SEstiramientoFlecha
{
    float fEscalaAsta = 1.0f;
    float fMoverAsta = 0.0f;
    float fEscalaPunta = 1.0f;
    float fMoverPunta = 0.0f;
};

/// For a shaft from z fAstaIni to fAstaFin and a head from fPuntaIni to fPuntaFin: the shaft keeps its start
/// and reaches the head's start, the head ends at fLargo. An arrow shorter than its head loses its shaft
/// and has its head squeezed, its end still at fLargo. Parts without length, or a length that is not a
/// finite number, stretch nothing.
SEstiramientoFlecha EstirarFlecha(float fAstaIni, float fAstaFin, float fPuntaIni, float fPuntaFin,
                                  float fLargo);

class CFlechaNaval
{
public:
    /// The arrows stand this high over the sea.
    static constexpr float kAltura = 350.0f;

    CFlechaNaval() = default;
    ~CFlechaNaval() { Liberar(); }
    CFlechaNaval(const CFlechaNaval&) = delete;
    CFlechaNaval& operator=(const CFlechaNaval&) = delete;

    /// The graphic object from the model file, hidden. Without a scene or a file the arrow keeps only its
    /// state (what tests and headless runs read).
    void Crear(const StrHandle& hModelo);
    void Liberar();
    /// At the sea point along the heading (0 along z), its end fLargo away; 0 or less keeps the model's own
    /// length.
    void Mostrar(const TVector2& desde, float fRumbo, float fLargo);
    void Ocultar();

    bool IsVisible() const { return m_bVisible; }
    const TVector2& GetDesde() const { return m_Desde; }
    float GetRumbo() const { return m_fRumbo; }
    float GetLargo() const { return m_fLargo; }
    game::CGrxStaticModel* GetGrafico() const { return m_pGrafico; }

    /// Stretches the model's first two parts (shaft, head) to the length from their boxes along z; 0 or
    /// less gives them back their own shape. The parts' placements are replaced: an arrow's parts stand
    /// at its origin, as model files made from meshes have them. False when the model lacks two parts.
    static bool EstirarPartes(CGrxNode* pModelo, float fLargo);

private:
    game::CGrxScene* m_pEscena = nullptr;
    game::CGrxStaticModel* m_pGrafico = nullptr;
    bool m_bVisible = false;
    TVector2 m_Desde{};
    float m_fRumbo = 0.0f;
    float m_fLargo = 0.0f;
};
