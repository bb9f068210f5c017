// The set-up of a scripted battle (scenario, seed, the two sides' players, kinds and battalions or ships) and
// a land battle's orders, read from definition files; every complaint names the file and line it is about.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Side 0 defends, side 1 attacks, as the battle numbers them.
inline constexpr uint32_t kBandoDefensor = 0;
inline constexpr uint32_t kBandoAtacante = 1;

struct SBandoPrueba
{
    enum ETipo : uint32_t
    {
        kOrdenador = 0,
        kRed = 1,
    };
    std::string sJugador; ///< the player definition, e.g. "JUG_AUSTRIA"
    ETipo eTipo = kOrdenador;
    /// troop definitions, e.g. "INFANTERIA", or at sea ship definitions, e.g. "FRAGATA", in the side's order
    std::vector<std::string> batallones;
    std::vector<uint32_t> lineasBatallones;
    uint32_t uLinea = 0;
    uint32_t uLineaJugador = 0;
};

struct SBatallaPrueba
{
    std::string sFichero;
    std::string sEscenario;
    uint32_t uLineaEscenario = 0;
    uint32_t uSemilla = 1;
    std::array<SBandoPrueba, 2> bandos; ///< by side
    bool bNaval = false;                ///< the sides list "BARCOS" and fight at sea
};

struct SOrdenPrueba
{
    uint32_t uPaso = 0;               ///< the battle step before which it is given (1 first)
    uint32_t uBando = 0;              ///< the side that gives it
    std::vector<uint32_t> batallones; ///< positions in the side's list of the set-up
    uint32_t uMensaje = 0;
    std::array<uint32_t, 5> params{};
    bool bPunto = false; ///< P1 and P2 carry the point's coordinates
    float afPunto[2] = {};
    bool bObjetivo = false; ///< P1 carries the enemy battalion's troop
    uint32_t uObjetivo = 0; ///< its position in the enemy side's list
    uint32_t uLinea = 0;
};

/// "file:line: message".
std::string ErrorAt(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje);

/// False with the complaint in sError. A naval set-up lists each side's ships under "BARCOS" in place of its
/// "BATALLONES".
bool LeerBatallaPrueba(const std::string& sFichero, SBatallaPrueba& batalla, std::string& sError,
                       bool bNaval = false);
/// The orders, sorted by step (orders of one step in file order); false with the complaint in sError.
bool LeerOrdenesPrueba(const std::string& sFichero, const SBatallaPrueba& batalla,
                       std::vector<SOrdenPrueba>& ordenes, std::string& sError);
