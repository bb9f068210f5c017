// The map screen's statistics mode: bars raised over the provinces against the largest value on the map, or
// the provinces coloured by their owner's relation to a reference player or by its political system. The
// rules live here, over a small view of the world, so that they hold whatever map they run on.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class CGestorBarraComparativas;

/// One bar of a province's chart.
struct sValorBarra
{
    float fValor = 0.0f;
    uint32_t uIcono = 0;
    StrHandle hTexto;
};

/// What the statistics read from the campaign and change on the map.
class IMundoEstadisticas
{
public:
    virtual ~IMundoEstadisticas() = default;

    // The map.
    virtual void GetProvinciasEnAmbito(uint32_t uIDJugador, uint32_t uAmbito, std::vector<uint32_t>& out) const = 0;
    virtual void GetProvinciasTierra(std::vector<uint32_t>& out) const = 0;
    virtual bool IsTierra(uint32_t uIDProvincia) const = 0;
    virtual uint32_t GetPropietario(uint32_t uIDProvincia) const = 0;
    virtual bool HasCapital(uint32_t uIDProvincia) const = 0;
    /// The capital's object exists (a capital can be recorded before its object is made).
    virtual bool HasCapitalObjeto(uint32_t uIDProvincia) const = 0;
    /// The province's initial country is in state 0.
    virtual bool IsPaisInicialActivo(uint32_t uIDProvincia) const = 0;
    virtual bool IsEnVista(uint32_t uIDProvincia) const = 0;
    virtual uint32_t GetProvinciaCapitalJugador(uint32_t uIDJugador) const = 0;

    // Figures of an owner or a province. Wealth in the order money, raw materials, population, food.
    virtual void GetRiquezas(uint32_t uIDJugador, float afOut[4]) const = 0;
    virtual void GetProduccionProvincia(uint32_t uIDProvincia, float afOut[4]) const = 0;
    virtual float GetPuntuacion(uint32_t uIDJugador) const = 0;
    virtual uint32_t GetNumQuests(uint32_t uIDJugador) const = 0;
    virtual uint32_t GetNumQuestsTotal() const = 0;
    /// Land and sea routes whose status has any of the bits 49.
    virtual uint32_t GetNumRutas(uint32_t uIDJugador) const = 0;
    virtual void GetBatallas(uint32_t uIDJugador, uint32_t& uGanadas, uint32_t& uPerdidas) const = 0;
    /// The science of the real production of the owner's land provinces.
    virtual float GetCiencia(uint32_t uIDJugador) const = 0;
    /// Over the provinces in the viewer's scope 0: armies and garrisons on land, fleets and moored ships at sea.
    virtual void GetPoderMilitar(uint32_t uIDJugador, uint32_t uIDObservador, float& fTierra, float& fMar) const = 0;
    /// The owner's armies in the province and the garrison of its barracks.
    virtual float GetPoderMilitarProvincia(uint32_t uIDProvincia, uint32_t uIDJugador) const = 0;
    /// Researched technologies of the owner's three levels, and how many technologies each level has.
    virtual void GetTecnologias(uint32_t uIDJugador, float afHechas[3], float afTotales[3]) const = 0;
    /// Usable buildings of the branches 3, 2, 1 and 0, and how many the owner's levels allow.
    virtual void GetEdificios(uint32_t uIDJugador, float afUsables[4], float afPosibles[4]) const = 0;

    // Relations.
    virtual float GetHostilidad(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual bool IsProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    /// The owner's current level name.
    virtual std::string GetNombreNivel(uint32_t uIDJugador) const = 0;

    // The map's display.
    virtual CGestorBarraComparativas* GetBarras(uint32_t uIDProvincia) const = 0;
    virtual void SetColor(uint32_t uIDProvincia, uint32_t uColor) = 0;
    virtual void QuitarColor(uint32_t uIDProvincia) = 0;
    /// Every country the player controls.
    virtual void SetParpadeoJugador(uint32_t uIDJugador, bool bParpadeo) = 0;

    // The screen's controls: the contents dialog, the legend and the statistics buttons.
    /// The province the contents dialog shows; 0 when it shows none.
    virtual uint32_t GetProvinciaMostrada() const = 0;
    virtual void MostrarProvincia(uint32_t uIDProvincia, uint32_t uIDJugador) = 0;
    virtual void LimpiarContenido() = 0;
    /// Style 0 hides the legend.
    virtual void MostrarLeyenda(uint32_t uEstilo) = 0;
    /// The statistics buttons select that one without telling anybody.
    virtual void MarcarBoton(uint32_t uBoton) = 0;
};

/// The screen's statistics state, kept by the screen.
struct SEstadoEstadisticas
{
    uint32_t& chkEstadisticasActual;
    uint32_t& uIDUltimaProvinciaSel;
    uint32_t& uIDJugadorParpadeoAct;
};

/// The colour tables read from the screen's data.
struct SColoresEstadisticas
{
    const std::vector<uint32_t>& amistad;
    const std::vector<uint32_t>& permisosPaso;
    const std::vector<uint32_t>& proteccionMutua;
    const std::vector<uint32_t>& sistemasPoliticos;
};

namespace estadisticas_mapa
{
/// The eleven buttons that raise bars.
bool EsBotonEstadistica(uint32_t uBoton);
/// The legend style of the button; 0 for a code outside the table.
uint32_t EstiloLeyenda(uint32_t uBoton);
/// The friendship colour entry of a hostility: 0 up to 20, 1 up to 40, 2 below 60, 3 below 80, else 4.
uint32_t IndiceAmistad(float fHostilidad);
/// The entry of the political system named; -1 for any other name.
int32_t IndiceSistemaPolitico(const std::string& sNivel);
/// The bar's share of the maximum, 0 when the maximum is not above 0.
float Porcentaje(float fValor, float fMaximo);
/// The bars of the statistic for the province, and the maxima where the statistic measures against the
/// owner's own totals; how many entries it filled (0: no bars for the province).
uint32_t Evaluar(const IMundoEstadisticas& mundo, uint32_t uBoton, uint32_t uIDProvincia, uint32_t uIDJugador,
                 sValorBarra valores[4], sValorBarra maximos[4]);

/// Applies the button: the map cleared, the reference province settled, then bars or colours over the
/// player's scope and the button's legend.
void Seleccionar(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, const SColoresEstadisticas& colores,
                 uint32_t uIDJugador, uint32_t uBoton);
/// Re-applies the current statistic; with none yet, 'BEAR'.
void Refrescar(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, const SColoresEstadisticas& colores,
               uint32_t uIDJugador);
/// Colours and bars off in the player's scope, and the flashing stopped.
void LimpiarMapa(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, uint32_t uIDJugador);
/// The flashing player stops and is forgotten; with true, the owner of the province shown flashes.
void ActualizarParpadeo(IMundoEstadisticas& mundo, SEstadoEstadisticas estado, bool bActivar);
} // namespace estadisticas_mapa
