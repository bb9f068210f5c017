// CAnalizarCono: the ships a ship's batteries bear on, rebuilt every step by tracing every third cannon of
// the lowest deck. The controller's fire test and the attack states read it to fire and open the cones.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class svcConoDisparo;

struct TBarcoATiro
{
    uint32_t m_uIDBarco = 0;
    /// Distance band of the first cannon that found it.
    int32_t m_eDistancia = -1;
    float m_fDistanciaRelativa = 0.0f;
    /// Share of the battery bearing on it.
    float m_fPercent = 0.0f;
    float m_fMaxObertura = 0.0f;
};

class CAnalizarCono
{
public:
    struct TBarcosATiro
    {
        std::array<std::vector<TBarcoATiro>, 2> m_vLista;
        std::array<uint32_t, 2> m_uNextUpdate{};
    };

    /// Draws four numbers from the game generator, which every peer must draw alike.
    explicit CAnalizarCono(svcConoDisparo& conos);
    void Update();
    /// The shares of the side's list by the ships' effective battle side: side 1 into the first sum, side 0
    /// into the second.
    void SumarPorBando(uint32_t uLado, float& fPrimero, float& fSegundo) const;

    uint32_t m_uTickCount = 0;
    TBarcosATiro m_tBarcosATiroMaxObertura;
    TBarcosATiro m_tBarcosATiro;

private:
    void Construir(uint32_t uLado, std::vector<TBarcoATiro>& lista) const;

    svcConoDisparo& m_Conos;
};
