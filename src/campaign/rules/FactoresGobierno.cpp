// The rules that depend on a player's form of government (science bought with money, hostility by distance,
// affinity between regimes), the victory type of a final score, and the technology-tree questions of the
// construction and research panels.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"

namespace
{
/// A government's value in a per-government map; 0.0 when the map lacks it.
float ValorGobierno(const TFactoresPorGobierno& mapa, const std::string& sGobierno)
{
    // Looked up with find because the map is const and operator[] would need to insert. A missing
    // government thus reads as 0.0, the same as an entry that holds zero.
    const auto found = mapa.find(sGobierno);
    return found != mapa.end() ? found->second : 0.0f;
}

/// More entries than a level history can hold: a walk that finds no end stops here.
constexpr uint32_t kMaxNivelesHistorial = 64;
} // namespace

// The government's name is the text of the player's level history at the index that GetRamaNivel
// gives. An unknown player and an empty entry both yield an empty string, which callers pass on as
// an ordinary map key.
std::string CEvaluadorReglas::GetNombreGobierno(uint32_t uIDJugador) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return {};
    const StrHandle hNivel = pJugador->GetNivelHistorial(pJugador->GetRamaNivel());
    return hNivel ? hNivel.Text() : std::string();
}

// Science counts in full and money is scaled by the player's government, while other resources
// count for nothing. With a factor of 0.25 for the government, money gives 0.25 and science still
// gives 1.0.
float CEvaluadorReglas::GetFactorGobierno(uint32_t uIDJugador, uint32_t uTipoRecurso) const
{
    if (uTipoRecurso == sRiquezas::KIND_CIENCIA)
        return 1.0f;
    if (uTipoRecurso != sRiquezas::KIND_DINERO)
        return 0.0f;
    return ValorGobierno(m_ReglasGen.reglasEquivalenciaCiencia.equivalenciaOro,
                         GetNombreGobierno(uIDJugador));
}

// The zone depends on both countries, but the factor is read under the government of uIDJugador
// alone, so swapping the two players can change the result.
float CEvaluadorReglas::GetFactorHostilidadPorDistancia(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    const CJugador* pOtro = BuscarJugador(uIDOtro);
    if (pJugador == nullptr || pOtro == nullptr || m_svcMapaGestion == nullptr)
        return 0.0f;
    const TReglasDiplomacia::TFactorHostilidadPorDistancia& factores =
        m_ReglasGen.reglasDiplomacia.factorHostilidadPorDistancia;
    // The order matters: GetZonaInfluencia's result is the index, so zone 0 reads the map whose
    // name ends in 1. A zone of 3 or more has no map and gives 0.0.
    const TFactoresPorGobierno* apZonas[] = {&factores.factorHostilidadZonaInfluencia1,
                                             &factores.factorHostilidadZonaInfluencia2,
                                             &factores.factorHostilidadZonaInfluencia3};
    const uint32_t uZona = m_svcMapaGestion->GetZonaInfluencia(pJugador->GetIDPais(), pOtro->GetIDPais());
    return uZona < 3 ? ValorGobierno(*apZonas[uZona], GetNombreGobierno(uIDJugador)) : 0.0f;
}

// The first regime picks the row and the second the cell. The reverse pair is not tried, so a
// table filled in one direction only gives 0.0 for the other.
float CEvaluadorReglas::GetAfinidadRegimenes(StrHandle hRegimenA, StrHandle hRegimenB) const
{
    const auto fila = m_AfinidadRegimenesPoliticos.find(hRegimenA ? hRegimenA.Text() : std::string());
    if (fila == m_AfinidadRegimenesPoliticos.end())
        return 0.0f;
    const auto celda = fila->second.find(hRegimenB ? hRegimenB.Text() : std::string());
    return celda != fila->second.end() ? celda->second : 0.0f;
}

// Finds the victory type with the highest minimum that the score reaches. With minimums 0, 100 and
// 200, a score of 150 makes upper_bound stop at 200, and one step back gives 100; a score of
// exactly 100 also gives 100. Null means the score is below every minimum or the set is empty. The
// pointer refers into m_ReglasPuntuacion, so it must not outlive a change to that set.
const CEvaluadorReglas::TReglasPuntuacion::TTipoVictoria*
CEvaluadorReglas::BuscarTipoVictoria(uint32_t uPuntuacion) const
{
    const auto& tipos = m_ReglasPuntuacion.tiposVictoria;
    TReglasPuntuacion::TTipoVictoria clave;
    clave.uPuntuacionMinima = uPuntuacion;
    auto it = tipos.upper_bound(clave);
    return it != tipos.begin() ? &*--it : nullptr;
}

std::string CEvaluadorReglas::GetTextoCabeceraVictoria(uint32_t uPuntuacion) const
{
    const TReglasPuntuacion::TTipoVictoria* pTipo = BuscarTipoVictoria(uPuntuacion);
    return pTipo != nullptr ? pTipo->sTextoCabecera : std::string();
}

std::string CEvaluadorReglas::GetTextoDescripcionVictoria(uint32_t uPuntuacion) const
{
    const TReglasPuntuacion::TTipoVictoria* pTipo = BuscarTipoVictoria(uPuntuacion);
    return pTipo != nullptr ? pTipo->sTextoDescripcion : std::string();
}

// Goes from construction to technology, then to its branch, then to the era. A missing service
// does not end the chain: it passes on technology 0 or an empty branch, and GetEra decides the
// result.
uint32_t CEvaluadorReglas::GetEraConstruccion(uint32_t uIdxConstruccion) const
{
    const uint32_t uTecnologia =
        m_Servicios.pDefTecnologias != nullptr
            ? m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdxConstruccion)
            : 0;
    const StrHandle hRama = m_Servicios.pDefArbolTecnologias != nullptr
                                ? m_Servicios.pDefArbolTecnologias->GetRamaTecnologia(uTecnologia)
                                : StrHandle();
    return svcDefArbolTecnologias::GetEra(hRama);
}

// Hands out to GetConstruccionesRama once per level reached, without emptying it first. An unknown
// player or a missing tree leaves it untouched.
void CEvaluadorReglas::GetConstruccionesNivelesAlcanzados(uint32_t uIDJugador, CKeyedPoolList& out) const
{
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr || m_Servicios.pDefArbolTecnologias == nullptr)
        return;
    for (uint32_t i = 0; i < kMaxNivelesHistorial; ++i)
    {
        const StrHandle hNivel = pJugador->GetNivelHistorial(i);
        // The first empty entry marks the end of the history, so levels after a gap would not be
        // visited.
        if (!hNivel)
            break;
        m_Servicios.pDefArbolTecnologias->GetConstruccionesRama(hNivel, out);
    }
}

#include "platform/Safeguards.h"
