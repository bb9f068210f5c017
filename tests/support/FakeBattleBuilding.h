// The fake battle world's building: three modules of the given resistance, flagged as the test asks, in a
// building list of one.
#pragma once

#include "battle/hud/adapters/HudTroops.h"
#include "battle/map/Construccion.h"

#include <cstdint>
#include <memory>

struct SFakeBuilding
{
    explicit SFakeBuilding(const char* pszName, uint32_t uFlags = 0, int32_t iVidaTotal = 300)
        : pEdificio(std::make_unique<game::CConstruccion>(nullptr, nullptr))
    {
        pEdificio->m_Flags = uFlags;
        pEdificio->m_DatosConstruccion.m_Name = StrHandle(pszName);
        pEdificio->m_DatosConstruccion.m_Modulos.resize(3);
        for (uint32_t i = 0; i < 3; ++i)
        {
            game::TModulo& modulo = pEdificio->m_DatosConstruccion.m_Modulos[i];
            modulo.m_Index = i;
            modulo.m_VidaTotal = iVidaTotal;
            modulo.m_Vida = iVidaTotal;
            modulo.m_pConstruccion = pEdificio.get();
        }
        list.push_back(pEdificio.get());
    }
    game::TModulo& Modulo(uint32_t i) { return pEdificio->m_DatosConstruccion.m_Modulos[i]; }

    std::unique_ptr<game::CConstruccion> pEdificio;
    THudBuildingList list;
};
