// A checker of the cross-references the campaign state's unit operations keep.
#pragma once

#include <string>

class CEstadoJuego;

/// Every broken cross-reference between units, their groups, the owners' group sets and the provinces'
/// holdings, one per line; empty when all hold.
std::string CampaignStateFaults(const CEstadoJuego& estado);
