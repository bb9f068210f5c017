// Applying campaignrun's quest order.
#include "OrdenesQuests.h"

#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
// Gives complaints the same "file:line: message" shape as the other orders' readers.
std::string EnLinea(const std::string& sFichero, uint32_t uLinea, const std::string& sMensaje)
{
    return sFichero + ":" + std::to_string(uLinea) + ": " + sMensaje;
}

/// The battalion or ship of that identifier; false when the campaign holds neither.
bool Unidad(const std::string& sNumero, const CEstadoJuego& estado, CIdSet& batallones, CIdSet& barcos)
{
    char* pFin = nullptr;
    errno = 0;
    // The whole word must be a number that fits in 32 bits: "12a" stops at the "a", 4294967296 is
    // one too large, and a value beyond 64 bits sets errno, which is why errno is cleared first.
    const unsigned long long uValor = std::strtoull(sNumero.c_str(), &pFin, 10);
    if (sNumero.empty() || *pFin != '\0' || errno != 0 || uValor > UINT32_MAX)
        return false;
    const auto uID = static_cast<uint32_t>(uValor);
    // Battalions are tried before ships. The "|| true" makes a unit named twice count as found,
    // whatever Insert answers for a duplicate.
    if (estado.GetBatallon(uID) != nullptr)
        return batallones.Insert(uID) || true;
    if (estado.GetBarco(uID) != nullptr)
        return barcos.Insert(uID) || true;
    return false;
}
} // namespace

bool AplicarOrdenQuest(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorQuests* pQuests,
                       const CEstadoJuego& estado, std::string& sError)
{
    const std::string& sQuest = orden.palabras[1];
    // Without a quest manager the identifier stays 0, and the test below then stops before it
    // touches the null pointer.
    const uint32_t uIDQuest = pQuests != nullptr ? pQuests->GetIDQuestPorClave(StrHandle(sQuest.c_str())) : 0;
    if (uIDQuest == 0 || pQuests->GetQuest(uIDQuest) == nullptr)
    {
        sError = EnLinea(sFichero, orden.uLinea, "no quest " + sQuest);
        return false;
    }
    uint32_t uIDJugador = 0;
    // The loop ends at the first player whose definition identifier matches, as uIDJugador is then
    // no longer 0.
    for (const SJugador* p = estado.FirstJugador(); p != nullptr && uIDJugador == 0; p = estado.NextJugador(p))
        if (const StrHandle hDef = estado.GetIDDefJugador(p->uIDJugador); hDef && orden.palabras[2] == hDef.Text())
            uIDJugador = p->uIDJugador;
    if (uIDJugador == 0)
    {
        sError = EnLinea(sFichero, orden.uLinea, "no player " + orden.palabras[2]);
        return false;
    }
    CIdSet batallones;
    CIdSet barcos;
    // Units start at word 3 and may be absent, which leaves both sets empty. One unknown unit
    // rejects the order before anything is claimed.
    for (size_t i = 3; i < orden.palabras.size(); ++i)
        if (!Unidad(orden.palabras[i], estado, batallones, barcos))
        {
            sError = EnLinea(sFichero, orden.uLinea, "no battalion or ship " + orden.palabras[i]);
            return false;
        }
    // A refused claim still returns true: false is kept for orders that name something unknown.
    const bool bHecho = pQuests->CobrarQuest(uIDJugador, uIDQuest, batallones, barcos);
    std::printf("order %u claim %s\n", orden.uLinea, bHecho ? "ok" : "refused");
    if (bHecho)
    {
        const StrHandle& hTexto = pQuests->GetQuest(uIDQuest)->GetTextoRecompensas();
        std::printf("quest %s won %s \"%s\"\n", sQuest.c_str(), orden.palabras[2].c_str(),
                    hTexto ? hTexto.Text() : "");
    }
    return true;
}
