/*
 * Clears the saved file and names GEST as the mode to follow, then requests the change to GELO
 * unless that mode already runs.
 */
#include "CampanaCarga.h"

#include "app/procs/GameModeBaseProc.h"
#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"

bool PedirModoCargaCampana(CGameModeBaseProc& modos)
{
    svcDatosArranque& arranque = modos.GetDatosArranque();
    arranque.m_SGameLoading.hFile = StrHandle();
    arranque.m_SGameLoading.uIDGameModeToChange = FourCC("GEST");
    svcGestorModos& gestor = modos.GetGestorModos();
    if (gestor.IsModeRunning(FourCC("GELO")))
        return true;
    // Stays 0 when neither mode runs; if both do, MENU wins.
    uint32_t uActual = 0;
    for (const uint32_t uModo : {FourCC("PRES"), FourCC("MENU")})
        if (gestor.IsModeRunning(uModo))
            uActual = uModo;
    return modos.RequestModeChange(uActual, FourCC("GELO"));
}
