// The unit production dialog's choices that depend on nothing but flags: the category tabs and their
// masks over the troop types, which producer a province opens on, and the experience steps shown.
#pragma once

#include "core/runtime/FourCC.h"

#include <cstdint>

namespace produccion
{
inline constexpr uint32_t kINFA = FourCC("INFA");
inline constexpr uint32_t kCABA = FourCC("CABA");
inline constexpr uint32_t kARTI = FourCC("ARTI");
inline constexpr uint32_t kMAND = FourCC("MAND");
inline constexpr uint32_t kBARC = FourCC("BARC");

/// The commanders' bits of a troop type.
inline constexpr uint32_t kTiposMando = 0x3C0000u;

/// The producers, by the dialog's own numbering.
enum EProductor : int32_t
{
    PRODUCTOR_CUARTEL = 0,
    PRODUCTOR_PUERTO_MILITAR = 1,
    PRODUCTOR_PUERTO_COMERCIAL = 2,
    PRODUCTOR_NINGUNO = 3,
};

/// The mask of a tab over the troop types; 0 for a code that is no tab.
uint32_t MascaraPestanya(uint32_t uPestanya);
bool EsPestanyaTropa(uint32_t uPestanya);
/// Any commander bit, not only the whole set, makes a commander.
inline bool EsMando(uint32_t uTipo)
{
    return (uTipo & kTiposMando) != 0;
}

struct SEntradaPestanyas
{
    bool bCuartel = false;
    bool bPuertoMilitar = false;
    bool bPuertoComercial = false;
    int32_t iMapMode = 0;
    /// The types the barracks can produce, ORed together.
    uint32_t uTiposCuartel = 0;
    uint32_t uActual = 0;
    /// The barracks are the producer.
    bool bTropas = false;
};

struct SPestanyas
{
    bool bInfa = false;
    bool bCaba = false;
    bool bArti = false;
    bool bMand = false;
    bool bBarc = false;
    uint32_t uElegida = kINFA;

    bool Habilitada(uint32_t uPestanya) const;
};

/// Which tabs are enabled and which is chosen: the current one while it stays usable, else the first
/// enabled troop tab in the order infantry, commanders, artillery, cavalry, or ships for a port.
SPestanyas ElegirPestanyas(const SEntradaPestanyas& entrada);

/// The producer a province opens on: in map mode 0 the barracks or the military port, the port when both
/// exist and the previous opening ended on a military port; in map mode 1 the commercial port.
EProductor ElegirProductor(int32_t iMapMode, bool bCuartel, bool bPuertoMilitar, bool bPuertoComercial,
                           int32_t iProductorAnterior);
} // namespace produccion
