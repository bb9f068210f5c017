// What the statistics screens show after a battle: the title, both sides' figures, the countries' names and
// flags and the duration, written through a narrow view of the screen so that the rules read without it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CEstadoJuego;
class svcDatosArranque;
class svcDefJugadores;
class svcDefPaises;
class svcDefProvincias;
class svcGestorEstadisticas;
class svcGestorEstadisticasNaval;
class svcIdxDefsConverter;

/// The controls of a statistics screen as the filling uses them; a control the layout lacks is skipped.
class IPantallaEstadisticas
{
public:
    virtual void SetTexto(uint32_t uControl, const std::string& texto) = 0;
    /// Shows the control with its top-left corner there; its width, 0 when the layout lacks it.
    virtual int32_t MostrarEn(uint32_t uControl, int32_t iX, int32_t iY) = 0;
    virtual void SetActivo(uint32_t uControl, bool bActivo) = 0;

protected:
    ~IPantallaEstadisticas() = default;
};

/// Where the figures come from; any may be absent, and then what it would give is left out.
struct SFuentesEstadisticas
{
    const CEstadoJuego* pEstado = nullptr;
    const svcDatosArranque* pArranque = nullptr;
    const svcGestorEstadisticas* pTerrestres = nullptr;
    const svcGestorEstadisticasNaval* pNavales = nullptr;
    const svcDefPaises* pDefPaises = nullptr;
    const svcDefProvincias* pDefProvincias = nullptr;
    const svcDefJugadores* pDefJugadores = nullptr;
    const svcIdxDefsConverter* pConverter = nullptr;
};

/// Where the rows of flags start and lie on the statistics layouts.
inline constexpr int32_t kBanderasX = 130;
inline constexpr int32_t kBanderasYPropia = 250;
inline constexpr int32_t kBanderasYAjena = 373;

/// The flag control of a country key; 'JDEF' for a country the table lacks.
uint32_t CodigoBandera(std::string_view clavePais);

/// Whether the scenario says the local player won; false without a scenario.
bool PlayerWin(const SFuentesEstadisticas& fuentes);
/// Whether nobody played the battle (a watched demonstration): the land screen then names the winner.
bool Espectador(const SFuentesEstadisticas& fuentes);
/// Whether the battle was fought over the network; replays are only for other battles.
bool BatallaEnRed(const SFuentesEstadisticas& fuentes);

void RellenarEstadisticasTerrestres(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& fuentes);
void RellenarEstadisticasNavales(IPantallaEstadisticas& pantalla, const SFuentesEstadisticas& fuentes);
