// What a drag of an army or fleet on the campaign map means: the hold delay before a press turns into a
// drag, the movement mask of the reachable-province search, and the drop rules that turn a release into one
// command for the human player's map controller.
#pragma once

#include "ui/framework/service/UIMsg.h"

#include <cstdint>
#include <vector>

namespace arrastre_mapa
{
constexpr uint32_t kEjercito = 0;
constexpr uint32_t kFlota = 1;
constexpr uint32_t kNinguno = 2;

constexpr uint32_t kMsgSoltar = 6;
constexpr uint32_t kMsgEmbarqueEjercito = 113;
constexpr uint32_t kMsgUnirFlotas = 115;
constexpr uint32_t kMsgEncuentroFlotas = 116;
constexpr uint32_t kMsgAcuartelaEjercito = 117;
constexpr uint32_t kMsgAcuartelaFlota = 118;
constexpr uint32_t kMsgMovimientoRechazado = 119;

/// The cheat bit that lets a dragged group reach every province of its kind.
constexpr uint32_t kCheatTodasProvincias = 0x4;

/// Logic steps in the 350 ms a button is held on an own group before the drag starts, truncated.
uint32_t RetardoArrastre(uint32_t uLogicFps);
/// The mask of the reachable-province search: an army with battalions, a commander alone, a fleet; else 0.
uint32_t MascaraMovimiento(uint32_t uTipo, uint32_t uBatallones);

/// The provinces a group may be dropped on: the tutorial's allowed set while a tutorial gives one, else the
/// reachable ones; with the cheat bit every province of the group's kind as well, each province once.
std::vector<uint32_t> ProvinciasDestino(const std::vector<uint32_t>& alcanzables, bool bTutorial,
                                        const std::vector<uint32_t>& permitidasTutorial, uint32_t dwCheats,
                                        const std::vector<uint32_t>& todasDelTipo);

/// The campaign as the drop rules see it; the screen answers from the services, tests from a fake map.
class IConsultasSoltar
{
public:
    virtual ~IConsultasSoltar() = default;
    /// Both armies belong to one owner and stand in one province.
    virtual bool EjercitosJuntos(uint32_t uIDEjercito, uint32_t uIDOtro) const = 0;
    virtual bool PuedenUnirseFlotas(uint32_t uIDFlota, uint32_t uIDOtra) const = 0;
    /// The second fleet check: the two fleets may meet though they cannot join.
    virtual bool PuedenEncontrarseFlotas(uint32_t uIDFlota, uint32_t uIDOtra) const = 0;
    virtual void UnirFlotas(uint32_t uIDFlota, uint32_t uIDOtra) = 0;
    virtual void AbrirOrganizacion(uint32_t uIDEjercito, uint32_t uIDOtro) = 0;
    virtual uint32_t ProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const = 0;
    /// The movement status word of the group: 0 when it may move, else the reasons' bits.
    virtual uint32_t EstadoMovimiento(uint32_t uTipo, uint32_t uIDAgrupacion) const = 0;
    /// The province is in the drag's set of valid destinations.
    virtual bool ProvinciaValida(uint32_t uIDProvincia) const = 0;
    /// The diplomacy's hostility answer of the player towards the province's owner (2: foreign, no pact).
    virtual uint32_t Hostilidad(uint32_t uIDProvincia) const = 0;
};

/// What lies under the release and the drag that ends there.
struct SSoltar
{
    uint32_t uTipo = kNinguno;
    uint32_t uIDAgrupacion = 0;
    /// The army or fleet under the drag point (the dragged one left out), its kind, and the hovered object.
    uint32_t uIDObjetivo = 0;
    uint32_t uTipoObjetivo = kNinguno;
    uint32_t uIDHover = 0;
    uint32_t uIDCuartel = 0;
    uint32_t uIDPuerto = 0;
    uint32_t uIDProvincia = 0;
    int32_t iX = 0, iY = 0;
    float vecPos[3] = {};
};

struct SResultadoSoltar
{
    sUIMsg comando;
    /// A command is forwarded: one was produced or the move was refused (119).
    bool bEnviar = false;
    /// The drop sound; nullptr for none.
    const char* pszSonido = nullptr;
};

/// The drop rules in order: group on group, barracks, port, then the destination province.
SResultadoSoltar Soltar(const SSoltar& s, IConsultasSoltar& c);
} // namespace arrastre_mapa
