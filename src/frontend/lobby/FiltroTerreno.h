// The terrain filters of the battlefield list: which land provinces each of the six filter buttons keeps.
#pragma once

#include "core/sb/SBNode.h"

#include <cstdint>

struct sDefProvincia;
class svcDefProvincias;

/// The land battles' battlefield list, whose entries may name their ground's kind under "TERRENO".
inline constexpr const char* kFicheroCamposBatalla = "Game/GameModes/Batalla/Escenarios.sb";

class CFiltroTerreno
{
public:
    enum EFiltro : uint32_t
    {
        FILTRO_TODOS = 0,
        FILTRO_COSTA = 1,
        FILTRO_DESIERTO = 2,
        FILTRO_LLANURA = 3,
        FILTRO_COLINAS = 4,
        FILTRO_NIEVE = 5,
    };

    /// Reads the ground kinds of the battlefield list; without it only All and Coast keep anything.
    CFiltroTerreno(const svcDefProvincias& provincias, const char* pszCampos = kFicheroCamposBatalla);

    /// All keeps every province; Coast one with a port or a sea neighbour; the other four one whose
    /// battlefield (its scenario's entry in the list, by name) names that ground. An unknown filter keeps
    /// all.
    bool Admite(uint32_t uFiltro, const sDefProvincia& provincia) const;

private:
    bool EsCostera(const sDefProvincia& provincia) const;

    const svcDefProvincias& m_Provincias;
    CSBNode m_Campos;
};
