// The battlefield list's terrain filters.
#include "frontend/lobby/FiltroTerreno.h"

#include "campaign/defs/MapDefs.h"

#include <array>
#include <cstring>

namespace
{
/// The "TERRENO" word of each ground filter, from Desert on.
constexpr std::array<const char*, 4> kTerrenos = {"DESIERTO", "LLANURA", "COLINAS", "NIEVE"};
} // namespace

CFiltroTerreno::CFiltroTerreno(const svcDefProvincias& provincias, const char* pszCampos)
    : m_Provincias(provincias)
{
    // Drops whatever a failed load may have left, so that the IsEmpty test in Admite is enough to
    // notice it.
    if (!m_Campos.LoadFile(StrHandle(pszCampos)))
        m_Campos = CSBNode();
}

bool CFiltroTerreno::EsCostera(const sDefProvincia& provincia) const
{
    if (provincia.uIdxPuerto != 0)
        return true;
    // One sea neighbour is enough; neighbours without a definition are skipped.
    for (const auto* pNode = provincia.setProvAdyacentes.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (const sDefProvincia* pVecina = m_Provincias.GetDef(pNode->m_data);
            pVecina != nullptr && pVecina->ubicacion == sDefProvincia::UBICACION_MAR)
            return true;
    return false;
}

bool CFiltroTerreno::Admite(uint32_t uFiltro, const sDefProvincia& provincia) const
{
    if (uFiltro == FILTRO_COSTA)
        return EsCostera(provincia);
    // This also bounds the array index below: filters 2 to 5 become 0 to 3, so FILTRO_COLINAS, 4,
    // picks kTerrenos[2], "COLINAS".
    if (uFiltro < FILTRO_DESIERTO || uFiltro > FILTRO_NIEVE)
        return true;
    if (m_Campos.IsEmpty() || !provincia.hEscenario)
        return false;
    const char* pszBuscado = kTerrenos[uFiltro - FILTRO_DESIERTO];
    // The first entry with the scenario's name decides, even if a later one repeats the name. An
    // entry without "TERRENO" gives an empty text, which equals none of the four words.
    for (CSBNode campo = m_Campos.GetFirstChild(); !campo.IsEmpty(); campo = campo.GetNextSibling())
        if (campo.GetChild("NAME").GetValueHandle() == provincia.hEscenario)
            return std::strcmp(campo.GetChild("TERRENO").GetText(""), pszBuscado) == 0;
    return false;
}
