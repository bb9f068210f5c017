// The campaignstate tool's conflict: the two players' groups in a province, with its garrison, queued as a
// conflict, set as the battle scenario and printed.
#pragma once

#include <iosfwd>
#include <string>

class CEstadoJuego;

/// Province and countries by their definitions' identifiers; the fault, or empty when printed.
std::string PrintConflict(CEstadoJuego& estado, const std::string& province, const std::string& attacker,
                          const std::string& defender, std::ostream& out);
