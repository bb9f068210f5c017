// campaignai report: the military report's maps and levels as text.
#pragma once

struct TAIGestionMilitarReport;

/// Prints the defensive level, each barracks' values by battalion kind ("*" after a kind the player may
/// form), the capitals and ports worth a building, the ports that build ships and the turns without attack.
void ImprimirInformeMilitar(const TAIGestionMilitarReport& d);
