// The great powers of the news pages and what the local player knows of them.
#include "campaign_screens/news/Imperios.h"

#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/runtime/FourCC.h"

#include <cstring>
#include <vector>

#include "platform/Safeguards.h"

// Ties each of five player definitions to its controls and filter bit, and answers questions about
// players by id. The lookups scan the table or the service's players and return null or 0 when
// nothing matches. The bits are separate powers of two, so several empires fit in one mask: 1 and
// 4 give 5.
const SImperio kImperios[5] = {
    {"JUG_FRANCIA", FourCC("CBFR"), 1, FourCC("FRTT")},
    {"JUG_GRAN_BRETANYA", FourCC("CBIN"), 2, FourCC("INTT")},
    {"JUG_RUSIA", FourCC("CBRU"), 4, FourCC("RUTT")},
    {"JUG_AUSTRIA", FourCC("CBHU"), 8, FourCC("HUTT")},
    {"JUG_PRUSIA", FourCC("CBPR"), 16, FourCC("PRTT")},
};

const SImperio* ImperioDeDef(const StrHandle& hDef)
{
    // An empty handle is turned away before its text reaches strcmp.
    if (!hDef)
        return nullptr;
    for (const SImperio& imperio : kImperios)
        if (std::strcmp(hDef.Text(), imperio.pszDefJugador) == 0)
            return &imperio;
    return nullptr;
}

const SImperio* ImperioDeCheckBox(uint32_t uCheckBox)
{
    for (const SImperio& imperio : kImperios)
        if (imperio.uCheckBox == uCheckBox)
            return &imperio;
    return nullptr;
}

uint32_t JugadorDeDef(const svcGestorJugadores* pJugadores, const char* pszDef)
{
    if (pJugadores == nullptr)
        return 0;
    std::vector<uint32_t> ids;
    pJugadores->GetIDsJugadores(ids);
    // Built once before the loop; players are then compared handle to handle.
    const StrHandle hDef(pszDef);
    for (const uint32_t uID : ids)
        if (const CJugador* pJugador = pJugadores->GetJugador(uID); pJugador != nullptr &&
                                                                   pJugador->GetDefJugador() == hDef)
            return uID;
    return 0;
}

bool ConoceJugador(const svcGestorJugadores* pJugadores, uint32_t uIDLocal, uint32_t uIDOtro)
{
    if (pJugadores == nullptr || uIDOtro == 0)
        return false;
    // Answered before any lookup, so a player knows itself even if the service does not find it.
    if (uIDOtro == uIDLocal)
        return true;
    const CJugador* pLocal = pJugadores->GetJugador(uIDLocal);
    const CJugador* pOtro = pJugadores->GetJugador(uIDOtro);
    // The test goes one way: the other's country must be in the local player's scope, not the
    // reverse.
    return pLocal != nullptr && pOtro != nullptr && pLocal->IsPaisEnAmbito(pOtro->GetIDPais(), 1);
}
