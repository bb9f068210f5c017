// How the other living players stand towards the local player: the two most hostile, the two friendliest
// and the mean hostility, with the numbers and bar steps the relations viewer shows for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SJugadorRelacion
{
    uint32_t uIDJugador = 0;
    float fHostilidad = 50.0f; ///< 0 to 100, 50 neutral
};

struct SResumenRelaciones
{
    std::vector<SJugadorRelacion> hostiles; ///< at most two, most hostile first
    std::vector<SJugadorRelacion> amigos;   ///< at most two, friendliest first
    std::optional<float> media;             ///< none without another living player
};

/// From the other living players in the player service's order; equal hostilities keep that order.
SResumenRelaciones ResumirRelaciones(const std::vector<SJugadorRelacion>& otros);
/// The attitude shown for a hostility: 100 minus its ceiling.
std::string TextoActitud(float fHostilidad);
/// The mean's number: the truncated 100 minus the mean; blank without a mean.
std::string TextoMedia(const std::optional<float>& media);
/// Steps lit on the hostile (bHostil) or friendly bar of S steps for the mean; 0 on the other side, near
/// neutral or without a mean.
uint32_t PasosBarra(const std::optional<float>& media, uint32_t uPasos, bool bHostil);
