// Gates that technologies and buildings open: the technology each diplomatic message kind needs, the
// research a player must hold to send it, influence buildings, and the espionage and naval-reconnaissance
// levels.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <cmath>
#include <cstring>

namespace
{
/// Espionage and naval reconnaissance stop at level 2 for the local human with this cheat bit.
constexpr uint32_t kCheatInfluenciaTotal = 0x200;
// Hostility is a float, so values within one millionth of zero, on either side, count as zero.
constexpr float kPuertasTolerancia = 1e-6f;

/// The technology each message kind needs, by kind.
struct STecnologiaMensaje
{
    uint32_t uTipo;
    const char* pszClave;
};
// Kinds without a row, such as 2 to 5 and 8, need no technology. The kind is searched for rather
// than used as a position, so rows may stand in any order.
constexpr STecnologiaMensaje kTecnologiasMensaje[] = {
    {0, "MERCADO_DOMESTICO"}, {1, "PERIODISMO"},   {6, "ANEXION_PACIFICA"},
    {7, "CAMBIO_ERA_2"},      {9, "RED_MERCADOS"}, {10, "INFLUENCIA_CULTURAL"},
};
} // namespace

// Asks about research, which the player class keeps as a separate question from having the
// technology; TieneTecnologiaEnJuego asks the latter. Both refuse players that are eliminated or
// dead.
bool CEvaluadorReglas::HaInvestigado(uint32_t uIDJugador, const char* pszClave) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    if (pJugador == nullptr || IsMuerto(uIDJugador))
        return false;
    // Research is asked by numeric index, so the key must first be converted within the
    // technologies context. Without a converter the index is 0.
    const uint32_t uIdx =
        m_Servicios.pIdxDefsConverter != nullptr
            ? m_Servicios.pIdxDefsConverter->GetIdxFromID(StrHandle(pszClave), DEFCTX_TECNOLOGIAS)
            : 0;
    return pJugador->HaInvestigadoTecnologia(uIdx);
}

// The stricter form of TieneTecnologiaJugador: the player must also be neither eliminated nor
// dead.
bool CEvaluadorReglas::TieneTecnologiaEnJuego(uint32_t uIDJugador, const char* pszClave) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    return pJugador != nullptr && !IsMuerto(uIDJugador) && pJugador->TieneTecnologia(StrHandle(pszClave));
}

// Kind 9 gives the index of "RED_MERCADOS", kind 8 gives 0. A missing converter gives 0 as well,
// so callers cannot tell it from a kind that needs nothing.
uint32_t CEvaluadorReglas::GetIdxTecnologiaRequeridaPorMensaje(uint32_t uTipoMensaje) const
{
    for (const STecnologiaMensaje& entrada : kTecnologiasMensaje)
        if (entrada.uTipo == uTipoMensaje)
            return m_Servicios.pIdxDefsConverter != nullptr
                       ? m_Servicios.pIdxDefsConverter->GetIdxFromID(StrHandle(entrada.pszClave),
                                                                     DEFCTX_TECNOLOGIAS)
                       : 0;
    return 0;
}

bool CEvaluadorReglas::TienePeriodismo(uint32_t uIDJugador) const
{
    return HaInvestigado(uIDJugador, "PERIODISMO");
}

bool CEvaluadorReglas::TieneMercadoDomestico(uint32_t uIDJugador) const
{
    return HaInvestigado(uIDJugador, "MERCADO_DOMESTICO");
}

bool CEvaluadorReglas::TieneRedMercados(uint32_t uIDJugador) const
{
    return HaInvestigado(uIDJugador, "RED_MERCADOS");
}

bool CEvaluadorReglas::TieneAnexionPacifica(uint32_t uIDJugador) const
{
    return HaInvestigado(uIDJugador, "ANEXION_PACIFICA");
}

// Asks for possession of the technology, not for research as the four gates above do.
bool CEvaluadorReglas::TieneInfluenciaCultural(uint32_t uIDJugador) const
{
    return TieneTecnologiaEnJuego(uIDJugador, "INFLUENCIA_CULTURAL");
}

bool CEvaluadorReglas::TieneCaballeriaBasica(uint32_t uIDJugador) const
{
    return TieneTecnologiaEnJuego(uIDJugador, "CABALLERIA_BASICA");
}

bool CEvaluadorReglas::TieneConstruccionArtilleria(uint32_t uIDJugador) const
{
    return TieneTecnologiaEnJuego(uIDJugador, "CONSTRUCCION_ARTILLERIA");
}

bool CEvaluadorReglas::TieneConservacionAlimentos(uint32_t uIDJugador) const
{
    // Fetched again because the technology test returns only a yes or no, and the building test
    // needs the player itself.
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    return TieneTecnologiaEnJuego(uIDJugador, "CONSERVACION_ALIMENTOS") && pJugador != nullptr &&
           pJugador->TieneEdificioEnCapital(StrHandle("ALMACEN_VIVERES"));
}

// Needs no player or service, as it only compares the key with a fixed list. That list is wider
// than the one TieneEdificioInfluenciaEnPais searches: it also holds "BOLETIN_ARMADA" and
// "INFRAESTRUCTURAS".
bool CEvaluadorReglas::EsEdificioInfluencia(const StrHandle& hClave)
{
    // An empty handle is turned away before its text reaches std::strcmp.
    if (!hClave)
        return false;
    for (const char* pszClave :
         {"CONSULADO", "PERIODICO", "CTO_CULTURAL", "BOLETIN_ARMADA", "INFRAESTRUCTURAS"})
        if (std::strcmp(hClave.Text(), pszClave) == 0)
            return true;
    return false;
}

bool CEvaluadorReglas::TieneEdificioInfluenciaEnPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return false;
    // One of the three is enough and their order does not affect the answer.
    for (const char* pszClave : {"CTO_CULTURAL", "PERIODICO", "CONSULADO"})
        if (pJugador->TieneEdificioEnPais(StrHandle(pszClave), uIDPais))
            return true;
    return false;
}

bool CEvaluadorReglas::PuedeAnexionarPorInfluencia(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    // The cheap conditions on the asking player come first: an influence building in the country,
    // the country within scope 3, and a game state in which to look up its owner.
    if (pJugador == nullptr || !TieneEdificioInfluenciaEnPais(uIDJugador, uIDPais) ||
        !pJugador->IsPaisEnAmbito(uIDPais, 3) || m_Servicios.pEstadoJuego == nullptr)
        return false;
    const SJugador* pDelPais = m_Servicios.pEstadoJuego->FindJugadorDePais(uIDPais);
    // The players' service needs no new null test, because pJugador could only have come from it.
    const CJugador* pOtro =
        pDelPais != nullptr ? m_svcGestorJugadores->GetJugador(pDelPais->uIDJugador) : nullptr;
    // The two players must differ in the same test: the one who annexes passes CheckPaisInicial
    // and the one annexed fails it. A country without a player cannot be annexed this way.
    if (pOtro == nullptr || !pJugador->CheckPaisInicial() || pOtro->CheckPaisInicial())
        return false;
    // Without a relations service hostility is taken as 0, which lets the annexation through.
    const float fHostilidad = m_svcGestorRelaciones != nullptr
                                  ? m_svcGestorRelaciones->GetHostilidad(uIDJugador, pDelPais->uIDJugador)
                                  : 0.0f;
    // Both signs block it: 0.5 and -0.5 each refuse, only a value of practically zero passes.
    return std::fabs(fHostilidad) <= kPuertasTolerancia;
}

bool CEvaluadorReglas::PuedeEspiarProvincia(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return false;
    // The player's own province skips the reach test; any other must be within reach of kind 1.
    if (pProvincia->GetIDJugador() != uIDJugador && !IsProvinciaEnAlcance(uIDJugador, 1, uIDProvincia))
        return false;
    // Being the imperial player of the province replaces the technology, but not the reach test
    // above.
    if (pProvincia->GetIDJugadorImperio() == uIDJugador)
        return true;
    return TieneTecnologiaEnJuego(uIDJugador, "RED_ESPIONAJE");
}

bool CEvaluadorReglas::PuedePoliticaExterior(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr || GetJugadorEnJuego(uIDJugador) == nullptr)
        return false;
    // Here the imperial player is accepted before reach is looked at, the reverse of the order in
    // PuedeEspiarProvincia.
    if (pProvincia->GetIDJugadorImperio() == uIDJugador)
        return true;
    if (!IsProvinciaEnAlcance(uIDJugador, 1, uIDProvincia))
        return false;
    return TieneTecnologiaEnJuego(uIDJugador, "POLITICA_EXTERIOR");
}

// Returns 0, 1 or 2 as rising levels, and 3 when the question does not apply: no active player, no
// province or no port. Callers must not read 3 as better than 2.
uint32_t CEvaluadorReglas::GetNivelReconocimientoNaval(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    if (pJugador == nullptr || IsMuerto(uIDJugador))
        return 3;
    const uint32_t uCheats = m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetCheats() : 0;
    // Tested before the province is looked up, so this answer holds even where there is no port.
    // The players' service is known to exist, since the player came from it.
    if ((uCheats & kCheatInfluenciaTotal) != 0 && m_svcGestorJugadores->IsLocalHumano(uIDJugador))
        return 2;
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr || pProvincia->GetIDEdificioPuerto() == 0)
        return 3;
    // The higher level is tried first, because a player who meets both conditions must get 2.
    // Technology and lighthouse are both required, and the lighthouse must be in this very
    // province.
    if (pJugador->TieneTecnologia(StrHandle("RECONOCIMIENTO_NAVAL")) &&
        pJugador->HasConstruccionEnProvincia(StrHandle("FARO_FRESNEL"), uIDProvincia))
        return 2;
    if (pJugador->TieneTecnologia(StrHandle("GUARDACOSTAS")) &&
        pJugador->HasConstruccionEnProvincia(StrHandle("FARO_ARGAND"), uIDProvincia))
        return 1;
    // A port without either pair still has level 0, which differs from the 3 given when there is
    // no port.
    return 0;
}

// Uses the same scale as the naval level, with 3 for no active player or an unknown kind. Its
// buildings are looked for in the capital, as it receives no province.
uint32_t CEvaluadorReglas::GetNivelEspionaje(uint32_t uIDJugador, uint32_t uTipo) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    if (pJugador == nullptr || IsMuerto(uIDJugador))
        return 3;
    const uint32_t uCheats = m_Servicios.pEstadoJuego != nullptr ? m_Servicios.pEstadoJuego->GetCheats() : 0;
    // Global influence won through quests gives level 2 before the kind is examined, so it answers
    // even for kinds above 3.
    if ((uCheats & kCheatInfluenciaTotal) != 0 ||
        (m_svcGestorQuests != nullptr && m_svcGestorQuests->HasInfluenciaGlobal(uIDJugador)))
        return 2;
    if (uTipo > 3)
        return 3;
    // Kinds 2 and 3 give level 2 without technology or building; only 0 and 1 go on to the tests
    // below.
    if (uTipo >= 2)
        return 2;
    // Again the better pair goes first. Having the technology of one level and the building of the
    // other satisfies neither test.
    if (pJugador->TieneTecnologia(StrHandle("RED_ESPIONAJE")) &&
        pJugador->TieneEdificioEnCapital(StrHandle("MINISTERIO_ASUNTOS_EXTERIORES")))
        return 2;
    if (pJugador->TieneTecnologia(StrHandle("SERVICIO_SECRETO")) &&
        pJugador->TieneEdificioEnCapital(StrHandle("DPTO_INFORMACION")))
        return 1;
    return 0;
}

#include "platform/Safeguards.h"
