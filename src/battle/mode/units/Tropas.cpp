// The battalion kinds: class constants ahead of the battalion's own initialisation, and the artillery's
// countdown of struck enemies.
#include "battle/mode/units/Tropas.h"

#include "battle/troops/data/DatosBatalla.h"

#include <cmath>

namespace
{
// Gives each battalion kind its class number and movement tolerances, then hands over to
// CTropaBase::InitFromDef, which therefore finds them already set in the battalion's data.
// Infantry and cavalry go through one shared helper and differ only in the arguments, while
// artillery writes its own set. Artillery also extends the per-step update to age its list of
// struck enemies.
constexpr uint32_t kTropasClaseInfanteria = 0;
constexpr uint32_t kTropasClaseCaballeria = 1;
constexpr float kEpsilonFinOrientacion = 0.033f;

/// Degrees to radians, pi taken as 4 atan(1) in single precision.
float Radianes(float grados)
{
    // Evaluated left to right in float: 15 degrees gives about 0.262, 45 about 0.785 and 70 about
    // 1.222.
    return 4.0f * std::atan(1.0f) * 2.0f / 360.0f * grados;
}

/// What infantry and cavalry set alike; their formation scatter comes from the battle constants, when there
/// are any.
void SetLineClass(game::svcDatosTropa& datos, uint32_t clase, float aceleracion, float gradosEsperar,
                  const svcDatosBatalla* constantes)
{
    datos.m_ClaseTropa = clase;
    datos.m_EncaradoExacto = false;
    datos.m_AccelerationFactor = aceleracion;
    datos.m_EpsilonEsperarUnidades = Radianes(gradosEsperar);
    datos.m_EpsilonFinOrientacion = kEpsilonFinOrientacion;
    // Without battle constants the scatter fields keep the values they had; everything above is
    // set regardless.
    if (constantes == nullptr)
        return;
    // Every class other than cavalry takes the infantry pair.
    const bool caballeria = clase == kTropasClaseCaballeria;
    datos.m_CaosFormacionX = caballeria ? constantes->m_CaosFormacionCabX : constantes->m_CaosFormacionInfX;
    datos.m_CaosFormacionY = caballeria ? constantes->m_CaosFormacionCabY : constantes->m_CaosFormacionInfY;
}
} // namespace

bool CTropaInfanteria::InitFromDef(const CSBNode& node, bool bParam)
{
    SetLineClass(m_svcDatosTropa, kTropasClaseInfanteria, 0.5f, 15.0f, m_pDatosBatalla);
    return CTropaBase::InitFromDef(node, bParam);
}

bool CTropaCaballeria::InitFromDef(const CSBNode& node, bool bParam)
{
    SetLineClass(m_svcDatosTropa, kTropasClaseCaballeria, 2.0f, 45.0f, m_pDatosBatalla);
    return CTropaBase::InitFromDef(node, bParam);
}

bool CTropaArtilleria::InitFromDef(const CSBNode& node, bool bParam)
{
    game::svcDatosTropa& datos = m_svcDatosTropa;
    // Guns face exactly and keep no formation scatter, so the battle constants are not consulted.
    // The tolerance set here is m_EpsilonEncarado, not the m_EpsilonEsperarUnidades of the line
    // classes.
    datos.m_ClaseTropa = kClaseArtilleria;
    datos.m_EncaradoExacto = true;
    datos.m_AccelerationFactor = 1.0f;
    datos.m_EpsilonEncarado = Radianes(70.0f);
    datos.m_EpsilonFinOrientacion = kEpsilonFinOrientacion;
    datos.m_CaosFormacionX = 0.0f;
    datos.m_CaosFormacionY = 0.0f;
    return CTropaBase::InitFromDef(node, bParam);
}

void CTropaArtilleria::Update()
{
    CTropaBase::Update();
    std::vector<sEnemigoIndirectoArt>& lista = m_svcDatosTropa.m_EnemigosEnZonaArtilleria;
    for (auto it = lista.begin(); it != lista.end();)
    {
        // Tested before the decrement, so an entry at 2 goes to 1, then 0, and is erased on the
        // third update. erase returns the next element, hence no increment on that path.
        if (it->m_TicksDuracion == 0)
        {
            it = lista.erase(it);
            continue;
        }
        --it->m_TicksDuracion;
        ++it;
    }
}

#include "platform/Safeguards.h"
