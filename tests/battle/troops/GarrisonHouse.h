// A loaded house of two modules for garrison tests: twelve places round a centre facing out, then two more,
// its building asking the troop manager of the test for its battalions; and, for tests that need one record
// of who stands where, the soldiers' side answered from the house's own places.
#pragma once

#include "ScenarioWriter.h"
#include "battle/map/Construccion.h"
#include "battle/map/GarrisonServices.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/procs/BattleBuildings.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/EdificioApostar.h"
#include "core/files/ByteCursor.h"
#include "support/FakeBattleTroops.h"

#include <cmath>
#include <vector>

/// What the building asks of the battalions of the test: they are the troop manager's, as in a battle.
using CTroopGarrisonServices = CBattleGarrisonServices;

/// The soldiers' side of building 0 kept in the building's own places, as the battle mode keeps it: what a
/// soldier reserves, the garrison states see.
class CHouseSoldierPlaces final : public game::IEdificiosBatalla
{
public:
    game::IEdificioApostar* GetEdificio(int32_t index) override
    {
        m_Places.m_pEdificio = m_pEdificio;
        return index == 0 ? &m_Places : nullptr;
    }

    game::CConstruccion* m_pEdificio = nullptr;

private:
    CEdificioApostarConstruccion m_Places;
};

/// The house and the map-object service holding it as building 0.
struct SGarrisonHouse
{
    static constexpr float kCentroX = 4000.0f;
    static constexpr float kCentroZ = 6000.0f;
    static constexpr uint32_t kPlazas = 12;

    static SBuildingDesc Desc()
    {
        SBuildingDesc building;
        building.name = "Casa";
        building.troops = 2;
        for (uint32_t i = 0; i < kPlazas + 2; ++i)
        {
            const float a = static_cast<float>(i) * 0.5f;
            building.lists[0].push_back(
                {kCentroX + 100.0f * std::sin(a), 0.0f, kCentroZ + 100.0f * std::cos(a), a, 0});
        }
        building.access = {{kCentroX, 0.0f, kCentroZ - 1000.0f, 0.0f, 0}};
        for (uint32_t m = 0; m < 2; ++m)
        {
            SModuleDesc module;
            module.name = m == 0 ? "Planta" : "Torre";
            module.start = m == 0 ? 0 : kPlazas;
            module.count = m == 0 ? kPlazas : 2;
            module.waiting[0] = {{kCentroX, 0.0f, kCentroZ, 0.0f, 0}};
            module.waiting[1] = {{kCentroX, 0.0f, kCentroZ, 0.0f, 0}};
            building.modules.push_back(module);
        }
        return building;
    }

    /// Loads the house with both modules centred on it; false when the chunk does not load.
    bool Load(svcGestorTropas* pTropas)
    {
        m_Servicios.m_pTropas = pTropas;
        SMapObjectsDesc scene;
        scene.models.push_back({0, "Casa.V3D", {{{"Planta.V3D"}, false, {}}, {{"Torre.V3D"}, false, {}}}});
        scene.objects.resize(1);
        scene.objects[0].kind = 1;
        scene.objects[0].building = Desc();
        const std::vector<uint8_t> bytes = WriteMapObjectsContents(scene, 186);
        CByteCursor cursor(bytes.data(), bytes.size());
        if (!m_Objetos.LoadChunk(cursor, "Models/", 186))
            return false;
        for (game::TModulo& modulo : Edificio().m_DatosConstruccion.m_Modulos)
        {
            modulo.m_CenterX = kCentroX;
            modulo.m_CenterZ = kCentroZ;
        }
        return true;
    }

    /// Gives the soldiers' side of the building the same places as the loaded house.
    void FillSoldierPlaces(CFakeEdificio& soldados)
    {
        for (uint32_t m = 0; m < 2; ++m)
        {
            auto& plazas = soldados.m_Places[{static_cast<int32_t>(m), 0}];
            const game::TModulo& modulo = Edificio().m_DatosConstruccion.m_Modulos[m];
            for (uint32_t p = 0; p < modulo.m_Ubics; ++p)
            {
                const game::SUbic& u = Edificio().m_DatosConstruccion.m_UbicList[0][modulo.m_StartUbic + p];
                game::SPlazaEdificio plaza;
                plaza.Pos = {u.x, u.y, u.z};
                plaza.Angle = u.Angle;
                plazas.push_back(plaza);
            }
        }
    }

    game::CConstruccion& Edificio() { return *m_Objetos.GetConstruccion(0); }

    CTroopGarrisonServices m_Servicios;
    game::svcObjetosMapa m_Objetos{nullptr, nullptr, &m_Servicios};
};
