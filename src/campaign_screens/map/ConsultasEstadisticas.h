// The statistics mode's figures that need the campaign's strength model, its technology tree and its
// buildings: the owner's military strength as a viewer sees it and in one province, the researched share of
// each level of the owner's history, and its usable buildings by branch against what its levels allow.
#pragma once

#include <cstdint>

class CEvaluadorConflictos;
class CEvaluadorReglas;
class CProvincia;
class svcDefArbolTecnologias;
class svcDefConstrucciones;
class svcDefTecnologias;
class svcGestorJugadores;
class svcGestorMilitar;
class svcMapaGestion;

/// Any service may be missing: its figures are then 0.
struct SServiciosEstadisticas
{
    const svcMapaGestion* pMapa = nullptr;
    const svcGestorJugadores* pJugadores = nullptr;
    const svcGestorMilitar* pMilitar = nullptr;
    const CEvaluadorConflictos* pConflictos = nullptr;
    const CEvaluadorReglas* pReglas = nullptr;
    const svcDefArbolTecnologias* pArbol = nullptr;
    const svcDefTecnologias* pTecnologias = nullptr;
    const svcDefConstrucciones* pConstrucciones = nullptr;
};

namespace consultas_estadisticas
{
/// Over the provinces in the viewer's scope 0: the owner's armies and its barracks' garrisons on land, its
/// fleets at sea and the ships moored in its ports.
void PoderMilitar(const SServiciosEstadisticas& s, uint32_t uIDJugador, uint32_t uIDObservador, float& fTierra,
                  float& fMar);
/// The owner's armies in the province and the garrison of its barracks there.
float PoderMilitarProvincia(const SServiciosEstadisticas& s, uint32_t uIDProvincia, uint32_t uIDJugador);
/// For the owner's level-history entries 0 to 2: its researched technologies of that level, and how many
/// technologies the level has (both 0 for a missing entry).
void Tecnologias(const SServiciosEstadisticas& s, uint32_t uIDJugador, float afHechas[3], float afTotales[3]);
/// Entries for the branches 3, 2, 1 and 0, summed over the owner's land provinces: the distinct usable
/// buildings of the owner there (none while besieged) whose enabling technology it has, and the buildings
/// of its levels 0 to 2 that the province's location allows it.
void Edificios(const SServiciosEstadisticas& s, uint32_t uIDJugador, float afUsables[4], float afPosibles[4]);
} // namespace consultas_estadisticas
