// ICampaignMapServices: what the campaign map's script manager calls of the map screen, the map, the
// military and the players services; the campaign mode attaches an implementation under this type.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class ICampaignMapServices
{
public:
    /// Map piece kinds.
    static constexpr uint32_t kEjercito = 0;
    static constexpr uint32_t kFlota = 1;

    // The map screen.
    /// Element kinds: 0 province, 2 army piece, 3 fleet piece, 4 barracks, 5 port.
    virtual void SelectElement(uint32_t uKind, uint32_t uID) = 0;
    /// Selects the province when the rules let the player, and shows it in the contents panel.
    virtual void SelectProvince(uint32_t uIDProvincia) = 0;
    virtual void ShowProvinceContents(uint32_t uIDProvincia) = 0;
    virtual void ClearProvinceContents() = 0;

    // The map and its provinces.
    /// The province of a definition index; 0 when none.
    virtual uint32_t FindProvinciaByIdx(uint32_t uIdxProvincia) const = 0;
    /// The owner's player id; 0 for an unknown province.
    virtual uint32_t GetIDJugador(uint32_t uIDProvincia) const = 0;
    /// The first building of the class (0 barracks, 3 port) of the owner, or of anyone with 0; 0 when none.
    virtual uint32_t GetIDEdificioDeTipo(uint32_t uIDProvincia, uint32_t uClase,
                                         uint32_t uIDJugador) const = 0;
    /// Moves an army or fleet between provinces in the campaign state and places it at the point.
    virtual bool MoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDOrigen, uint32_t uIDDestino,
                                 const float (&pos)[3]) = 0;

    // The military service.
    /// Kind 0 destroys every army with its battalions, 1 every fleet with its ships.
    virtual void DestruirAgrupaciones(uint32_t uKind) = 0;
    /// The new army's id, 0 when none was made.
    virtual uint32_t CrearEjercito(uint32_t uIDJugador, const StrHandle& hPrimero,
                                   const std::vector<StrHandle>& otros, uint32_t uIDProvincia) = 0;
    virtual uint32_t CrearFlota(uint32_t uIDJugador, const std::vector<StrHandle>& barcos,
                                uint32_t uIDProvincia) = 0;
    /// Starts the piece toward a point of the province that the map chooses; false, leaving `point`, when
    /// the piece does not exist.
    virtual bool MoverFicha(uint32_t uKind, uint32_t uIDAgrupacion, uint32_t uIDProvincia,
                            float (&point)[3]) = 0;
    virtual bool FichaEnDestino(uint32_t uKind, uint32_t uIDAgrupacion) const = 0;

    // The players service.
    /// The player of a player definition's index; 0 when none.
    virtual uint32_t GetIDJugadorDeDef(uint32_t uIdxDefJugador) const = 0;

protected:
    ~ICampaignMapServices() = default;
};
