// The campaign map screen's pick filters: which kinds of the pick list each search accepts.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "core/math/PickList.h"

// Translates a building type into the pick kind under which it is found on the map. Type 3 gives
// PICK_EDIFICIO_PUERTO; type 2 and any value above 4 have no kind of their own and give
// PICK_EDIFICIO_OTRO.
uint32_t CUIGameGestMapa::PickTipoEdificio(uint32_t uTipoEdificio)
{
    switch (uTipoEdificio)
    {
    case 0:
        return PICK_EDIFICIO_MILITAR;
    case 1:
        return PICK_EDIFICIO_1;
    case 3:
        return PICK_EDIFICIO_PUERTO;
    case 4:
        return PICK_EDIFICIO_4;
    default:
        return PICK_EDIFICIO_OTRO;
    }
}

// The first user slot of a pick record carries its kind. The filters below all read it through
// here.
uint32_t CUIGameGestMapa::PickTipo(const PickRecord& record)
{
    return record.m_auUser[0];
}

bool CUIGameGestMapa::FiltroEjercito(const PickRecord& record)
{
    return PickTipo(record) == PICK_EJERCITO;
}

bool CUIGameGestMapa::FiltroFlota(const PickRecord& record)
{
    return PickTipo(record) == PICK_FLOTA;
}

bool CUIGameGestMapa::FiltroAgrupacion(const PickRecord& record)
{
    return FiltroEjercito(record) || FiltroFlota(record);
}

bool CUIGameGestMapa::FiltroProvincia(const PickRecord& record)
{
    return PickTipo(record) == PICK_PROVINCIA_TIERRA || PickTipo(record) == PICK_PROVINCIA_MAR;
}

// Exact complement of FiltroProvincia, so a search with one and then the other covers every kind.
bool CUIGameGestMapa::FiltroNoProvincia(const PickRecord& record)
{
    return !FiltroProvincia(record);
}

bool CUIGameGestMapa::FiltroEdificioMilitar(const PickRecord& record)
{
    return PickTipo(record) == PICK_EDIFICIO_MILITAR;
}

// Does not accept PICK_EDIFICIO_OTRO, nor the military kind, which has its own filter.
bool CUIGameGestMapa::FiltroEdificioOtro(const PickRecord& record)
{
    const uint32_t uTipo = PickTipo(record);
    return uTipo == PICK_EDIFICIO_1 || uTipo == PICK_EDIFICIO_PUERTO || uTipo == PICK_EDIFICIO_4;
}
