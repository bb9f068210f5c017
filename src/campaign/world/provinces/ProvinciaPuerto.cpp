// CProvincia: the sea its port opens into, as the computer player's map asks it.
#include "campaign/world/provinces/Provincia.h"

#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/map/MapaGestion.h"

uint32_t CProvincia::GetIDProvinciaMarPuerto() const
{
    const uint32_t uPuerto = GetIDEdificioPuerto();
    const svcMapaGestion* pMapa = m_Servicios.pMapa;
    const auto* pEdificio =
        uPuerto != 0 && pMapa != nullptr ? dynamic_cast<const CEdificioPuerto*>(pMapa->GetEdificio(uPuerto)) : nullptr;
    return pEdificio != nullptr ? pEdificio->GetIDProvinciaMaritima() : 0;
}

#include "platform/Safeguards.h"
