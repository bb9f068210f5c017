// The slots of the campaign services that the campaign logic proc owns, in the order it builds them. The
// graphic-object registry and the ray picker are the campaign engine's, so their slots make nothing.
#pragma once

#include <cstdint>

enum class ELogicaServicio : uint32_t
{
    NotificadorTurnos,
    GestorHistorial,
    AplicadorReglas,
    EvaluadorReglas,
    CompositorMsgDiplomaticos,
    PosicionesMapa,
    GrxObjectRegistry, ///< through the campaign engine
    RayPicker,         ///< through the campaign engine
    GestorJugadores,
    MapaGestion,
    GestorMilitar,
    GestorHerederos,
    GeneradorTropas,
    GeneradorBarcos,
    GeneradorConstrucciones,
    GestorTecnologias,
    GeneradorTecnologias,
    GestorRelaciones,
    GestorQuests,
    GestorDiplomacia,
    GestorComercial,
    EvaluadorConflictos,
    Count,
};

struct SLogicaServicioSlot
{
    const char* pszNombre; ///< for the log ("rule evaluator")
    /// Builds the service, attached under its type on the proc being built; null for the engine's slots.
    void* (*pfnCreate)() = nullptr;
    /// Releases what its initialisation set up; null for a service without a release.
    void (*pfnRelease)(void* pService) = nullptr;
    void (*pfnDestroy)(void* pService) = nullptr;
};

const SLogicaServicioSlot& GetLogicaServicioSlot(ELogicaServicio eServicio);
