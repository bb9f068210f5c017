// The route tooltip's rows on the campaign map: which status text a route shows, which level rows are lit,
// and the contraband and tax figures, from the words of the trade service's route record.
#pragma once

#include <cstdint>

namespace ruta_tooltip
{
/// The text key of a route's status and, for an active route, its level (0: no level text).
struct STextoEstado
{
    const char* pszClave = nullptr;
    uint32_t uNivel = 0;
};

/// A status outside the table is "not available"; an active route's level outside 1 to 3 shows no level.
STextoEstado TextoEstado(uint32_t uEstado, uint32_t uNivel);
/// The value row of that number (1 to 3) is white: it is the route's level and the route is active.
bool FilaValorResaltada(uint32_t uFila, uint32_t uEstado, uint32_t uNivel);
/// The label row of that number is white: it is the route's level.
bool FilaNombreResaltada(uint32_t uFila, uint32_t uNivel);
/// The contraband shown: the record's word 1 when the route is blocked by hostility and it is positive.
int64_t Contrabando(uint32_t uEstado, uint32_t uPalabra1);
/// The tax line: minus the sum of the record's words 5 and 6, each a signed amount.
int64_t Impuestos(uint32_t uPalabra5, uint32_t uPalabra6);
} // namespace ruta_tooltip
