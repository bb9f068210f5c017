// The figures of the diplomacy window: the friendship colour of a hostility, the place of the hostility
// indicator, and the comparison panel's percentage, rounded amount and coin-pile size.
#pragma once

#include <cstdint>
#include <vector>

/// The friendship colour's index, 0 the friendliest: trunc(h × n / 100), at most n − 1.
uint32_t IndiceColorAmistad(float fHostilidad, uint32_t uColores);
/// The indicator's step, 1 (hostility 100) to 40 (hostility 0); 0 without both players.
int32_t PasoBarraHostilidad(bool bConReceptor, float fHostilidad);
/// How far the money value M goes towards the receiver's valuation V, 0 to 100; 100 when V is 0.
int32_t PorcentajeComparativa(int32_t iValoracion, int32_t iDinero);
/// The amount shown for a valuation: half as much again plus a tenth, cut to two leading digits, or, below
/// three digits, rounded up to the next 5 or 10.
int32_t CantidadComparativa(int32_t iValoracion);
/// The coin pile, 0 to 4, by the upper limits in order; limits not given are unbounded.
uint32_t TamanyoMonton(int32_t iValor, const std::vector<int32_t>& limites);
