// CUIGameGestMapa: the campaign map screen. Declared here with the pick filters it hands to the map's ray
// picker when it looks for an object of one sort under the mouse; the rest of the screen is built with the
// map screen.
#pragma once

#include <cstdint>

struct PickRecord;

class CUIGameGestMapa
{
public:
    /// The kinds under which the campaign map's objects register in the pick list (a record's first value;
    /// its second is the object's identifier).
    enum EPickTipo : uint32_t
    {
        PICK_PROVINCIA_TIERRA = 0,
        PICK_PROVINCIA_MAR = 1,
        PICK_EJERCITO = 2,
        PICK_FLOTA = 3, ///< trade fleets too
        PICK_CAPITAL = 4,
        PICK_EDIFICIO_1 = 5,
        PICK_EDIFICIO_PUERTO = 6,
        PICK_EDIFICIO_4 = 7,
        PICK_EDIFICIO_MILITAR = 8,
        PICK_EDIFICIO_OTRO = 9,
    };

    /// The kind a building of that building kind registers under.
    static uint32_t PickTipoEdificio(uint32_t uTipoEdificio);
    /// The kind of a pick-list record.
    static uint32_t PickTipo(const PickRecord& record);

    static bool FiltroEjercito(const PickRecord& record);
    static bool FiltroFlota(const PickRecord& record);
    static bool FiltroAgrupacion(const PickRecord& record);
    static bool FiltroProvincia(const PickRecord& record);
    static bool FiltroNoProvincia(const PickRecord& record);
    static bool FiltroEdificioMilitar(const PickRecord& record);
    static bool FiltroEdificioOtro(const PickRecord& record);
};
