// The timed orders of navalrun --orders: lines "STEP SHIP ORDER P1 P2 P3", the ship by its creation number,
// parameters written with a decimal point sent as floats, the others as whole numbers. A line may stand in
// brackets, which keeps the file a list file of the game's format; blank lines and lines starting with '#'
// are skipped.
#pragma once

#include "core/messaging/Msg.h"

#include <cstdint>
#include <string>
#include <vector>

class CGestorGruposNaval;
class svcGestorBarcos;

struct SOrdenNaval
{
    uint32_t uPaso = 0;
    uint32_t uBarco = 0;
    uint32_t uOrden = 0;
    MsgParam p[3] = {0, 0, 0};
};

/// Reads the whole file; false with "FILE:LINE: complaint" in sError on the first bad line.
bool LeerOrdenesNavales(const std::string& sFichero, std::vector<SOrdenNaval>& ordenes, std::string& sError);

/// Sends the orders of that step, in file order, to their ships' names; orders to ships that do not exist are
/// reported on stdout and skipped.
void EnviarOrdenesNavales(const std::vector<SOrdenNaval>& ordenes, uint32_t uPaso, const svcGestorBarcos& barcos);

/// Gives the orders of that step to ships of the manager's side through it, each as a player selects the
/// ship and orders the selection: in a network battle they travel through the host and run on every machine
/// at the step it stamps. Orders to other ships are left to the machine that plays them.
void DarOrdenesNavales(const std::vector<SOrdenNaval>& ordenes, uint32_t uPaso, const svcGestorBarcos& barcos,
                       CGestorGruposNaval& grupos);
