// The listing tables of the contents panel.
#include "campaign_screens/panels/OrdenContenido.h"

#include <algorithm>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
// Sorts in two passes over one snapshot of the types: tipoDe is asked once per unit and the
// answers sit in a vector parallel to efectivos. The first pass walks the table picked by Tabla
// and collects the units of each type in turn; the second appends those whose type the table
// lacks. With army units of types 0x2, 0x40000 and 0x10, the first pass gives the 0x10 unit, then
// the 0x2 unit, and the second drops the 0x40000 one, since it meets this mask.
constexpr uint32_t kMascaraMandoOrden = 0x3C0000;
constexpr uint32_t kOrdenEjercito[] = {0x10,   0x1,    0x2,    0x4,      0x8,      0x20,   0x3f,
                                       0x80,   0x100,  0x200,  0x400,    0x800,    0x400000, 0x800000,
                                       0x1000, 0x2000, 0x4000, 0x8000,   0x10000,  0x20000};
constexpr uint32_t kOficiales[] = {0x40000, 0x80000, 0x100000, 0x200000};
constexpr uint32_t kOrdenPuerto[] = {0, 1, 2};
constexpr uint32_t kOrdenFlota[] = {0, 1, 2, 4, 5, 6};

std::vector<uint32_t> Tabla(uint32_t uTipoContenido)
{
    std::vector<uint32_t> tabla;
    switch (uTipoContenido)
    {
    // A garrison lists its officers ahead of the troop table, while an army (kind 4) uses the
    // troop table alone.
    case 2:
        tabla.assign(std::begin(kOficiales), std::end(kOficiales));
        tabla.insert(tabla.end(), std::begin(kOrdenEjercito), std::end(kOrdenEjercito));
        break;
    case 3:
        tabla.assign(std::begin(kOrdenPuerto), std::end(kOrdenPuerto));
        break;
    case 4:
        tabla.assign(std::begin(kOrdenEjercito), std::end(kOrdenEjercito));
        break;
    case 5:
        tabla.assign(std::begin(kOrdenFlota), std::end(kOrdenFlota));
        break;
    default:
        break;
    }
    return tabla;
}
} // namespace

std::vector<uint32_t> OrdenarContenido(const std::vector<uint32_t>& efectivos, uint32_t uTipoContenido,
                                       const std::function<uint32_t(uint32_t)>& tipoDe)
{
    const std::vector<uint32_t> tabla = Tabla(uTipoContenido);
    std::vector<uint32_t> tipos;
    tipos.reserve(efectivos.size());
    for (uint32_t uID : efectivos)
        tipos.push_back(tipoDe(uID));
    std::vector<uint32_t> orden;
    orden.reserve(efectivos.size());
    for (uint32_t uTipo : tabla)
        for (size_t i = 0; i < efectivos.size(); ++i)
            if (tipos[i] == uTipo)
                orden.push_back(efectivos[i]);
    for (size_t i = 0; i < efectivos.size(); ++i)
    {
        if (std::find(tabla.begin(), tabla.end(), tipos[i]) != tabla.end())
            continue;
        // The mask is the union of the four kOficiales values, so this test matters only for kind
        // 4, whose table holds none of them.
        if (uTipoContenido == 4 && (tipos[i] & kMascaraMandoOrden) != 0)
            continue;
        orden.push_back(efectivos[i]);
    }
    return orden;
}
