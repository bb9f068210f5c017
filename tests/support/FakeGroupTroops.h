// Battalion records a group layout test (or benchmark) fills itself, with the formations each may take.
#pragma once

#include "battle/ai/groups/GroupTroopSource.h"
#include "battle/troops/data/DatosTropa.h"

#include <map>
#include <memory>
#include <vector>

class CFakeGroupTroops final : public IGroupTroopSource
{
public:
    const game::svcDatosTropa* FindTropa(uint32_t idTropa) const override
    {
        const auto found = m_Tropas.find(idTropa);
        return found != m_Tropas.end() ? found->second.datos.get() : nullptr;
    }
    bool CanTakeFormation(uint32_t idTropa, uint32_t formation) const override
    {
        const auto found = m_Tropas.find(idTropa);
        return found != m_Tropas.end() && (found->second.formations & formation) != 0;
    }

    /// A battalion of the class and type with its soldiers standing in the formation at the spacings; it may
    /// take the formations of the mask (every one by default).
    game::svcDatosTropa& Add(uint32_t id, uint32_t clase, uint32_t tipo, int32_t soldiers = 18,
                             uint32_t formation = 8, uint32_t mayTake = 0x1F)
    {
        SEntry& entry = m_Tropas[id];
        entry.datos = std::make_unique<game::svcDatosTropa>();
        entry.formations = mayTake;
        game::svcDatosTropa& datos = *entry.datos;
        datos.m_uIDTropa = id;
        datos.m_ClaseTropa = clase;
        datos.m_TipoTropa = tipo;
        datos.m_UnidadesVivas = soldiers;
        datos.m_FormacionAct.m_Tipo = formation;
        datos.m_FormacionAct.m_SeparacionX = 100.0f;
        datos.m_FormacionAct.m_SeparacionZ = 150.0f;
        m_Ids.push_back(id);
        return datos;
    }

    const std::vector<uint32_t>& Ids() const { return m_Ids; }

private:
    struct SEntry
    {
        std::unique_ptr<game::svcDatosTropa> datos;
        uint32_t formations = 0;
    };
    std::map<uint32_t, SEntry> m_Tropas;
    std::vector<uint32_t> m_Ids;
};
