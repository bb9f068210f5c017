// The battle effect name table.
#include "app/builtins/BattleEffects.h"

#include <cstring>

namespace
{
// Keeps a fixed table of battle effects, each with a name, a battle kind and preload flags, and
// answers questions about it. An effect is identified by its row number: FindBattleEffect turns a
// name into that number, and the other two functions take it back. The table is constant, so the
// functions share no changing state and can be called in any order.
constexpr uint32_t kLand = kEffectKindLand;
constexpr uint32_t kNaval = kEffectKindNaval;

// Row order is part of the meaning, since inserting or moving a row changes the number of every
// effect after it. More rows than kBattleEffectCount would not compile, but fewer would, leaving
// entries at the end without a name for the search to compare.
constexpr SBattleEffectName kEffects[kBattleEffectCount] = {
    {"Ninguno", kEffectKindNone, 0},
    // Buildings hit and burning.
    {"ImpactoCanonEdificio", kLand, 3},
    {"ImpactoMorteroEdificio", kLand, 3},
    {"ImpactoObusEdificio", kLand, 3},
    {"DestruccionEdificio", kLand, 3},
    {"HumoEdificio", kLand, 3},
    // Dust of moving troops.
    {"HumoCorrer", kLand, 3},
    {"HumoMeleeApostado", kLand, 3},
    {"HumoAndarInfanteria", kLand, 3},
    {"HumoAndarInfanteriaDesierto", kLand, 3},
    {"HumoAndarInfanteriaMediterraneo", kLand, 3},
    {"HumoAndarInfanteriaNevado", kLand, 3},
    {"HumoMoverInfanteria", kLand, 3},
    {"HumoMoverInfanteriaDesierto", kLand, 3},
    {"HumoMoverInfanteriaMediterraneo", kLand, 3},
    {"HumoMoverInfanteriaNevado", kLand, 3},
    {"HumoMoverCaballeria", kLand, 3},
    {"HumoMoverArtilleria", kLand, 3},
    // Firing.
    {"DisparoCanon1", kLand, 3},
    {"DisparoCanon2", kLand, 3},
    {"DisparoCanon3", kLand, 3},
    {"DisparoMortero", kLand, 3},
    {"DisparoInfDePie1", kLand, 3},
    {"DisparoInfDePie2", kLand, 3},
    {"DisparoInfDePie3", kLand, 3},
    {"DisparoInfRodilla1", kLand, 3},
    {"DisparoInfRodilla2", kLand, 3},
    {"DisparoInfRodilla3", kLand, 3},
    {"DisparoCab1", kLand, 3},
    {"DisparoCab2", kLand, 3},
    {"DisparoCab3", kLand, 3},
    // Shot hitting the ground.
    {"ImpactoCanonSueloA", kLand, 3},
    {"ImpactoCanonSueloB", kLand, 3},
    {"ImpactoCanonSueloC", kLand, 3},
    {"ImpactoCanonCampanaSueloA", kLand, 3},
    {"ImpactoCanonCampanaSueloB", kLand, 3},
    {"ImpactoCanonCampanaSueloC", kLand, 3},
    {"ImpactoMorteroSueloA", kLand, 3},
    {"ImpactoMorteroSueloB", kLand, 3},
    {"ImpactoMorteroSueloC", kLand, 3},
    {"ImpactoObusSueloA", kLand, 3},
    {"ImpactoObusSueloB", kLand, 3},
    {"ImpactoObusSueloC", kLand, 3},
    {"TrailCanon", kLand, 3},
    // Naval battles.
    {"Rompiente", kNaval, 3},
    {"ImpactoMetralla", kNaval, 3},
    {"ImpactoFuego", kNaval, 3},
    {"ImpactoBomba", kNaval, 3},
    {"ImpactoAgua", kNaval, 3},
    {"ImpactoAguaModelos", kNaval, 3},
    {"Hundimiento", kNaval, 3},
    {"FuegoCubierta", kNaval, 3},
    {"Disparo", kNaval, 3},
    {"AbordajeCubierta1", kNaval, 3},
    {"AbordajeCubierta2", kNaval, 3},
    {"AbordajeCubiertaHumo", kNaval, 3},
    {"AbordajeCubiertaDisparos", kNaval, 3},
    {"DisparoMetralla", kNaval, 3},
    {"DisparoFuego", kNaval, 3},
    // Destruction of particular buildings: created only when they happen.
    {"DestruccionBrandenburgo", kLand, 0},
    {"DestruccionLondres01", kLand, 0},
    {"DestruccionLondres02", kLand, 0},
    {"DestruccionLondres03", kLand, 0},
    {"DestruccionAustria", kLand, 0},
    {"DestruccionParis", kLand, 0},
    {"DestruccionLetonia01", kLand, 0},
    {"DestruccionLetonia02", kLand, 0},
    {"DestruccionLetonia03", kLand, 0},
};
} // namespace

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed. A -1 from FindBattleEffect converts to the largest uint32_t and gives nullptr.
const SBattleEffectName* GetBattleEffect(uint32_t index)
{
    return index < kBattleEffectCount ? &kEffects[index] : nullptr;
}

// Linear search with an exact, case-sensitive match. "Ninguno" gives 0 and "HumoCorrer" gives 6,
// so test for -1 and not for zero to detect an unknown name.
int32_t FindBattleEffect(const char* name)
{
    if (name == nullptr)
        return -1;
    for (uint32_t i = 0; i < kBattleEffectCount; ++i)
        if (std::strcmp(kEffects[i].m_pName, name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

bool IsBattleEffectPreloaded(uint32_t index, uint32_t battleKind)
{
    // The range tests must come before the table is read. Row 0 is refused whatever the kind, and
    // only the lowest flag bit counts: 3 & 1 is 1, so "Rompiente" passes for the naval kind but
    // not for land, while "DestruccionParis" with flags 0 fails for both.
    return index >= 1 && index < kBattleEffectCount && kEffects[index].m_uKind == battleKind &&
           (kEffects[index].m_uPreloadFlags & 1) != 0;
}

#include "platform/Safeguards.h"
