// The president's profile from its definitions file, and its choice of a new government.
#include "campaign_ai/AIPresident.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/sb/SBNode.h"
#include "platform/CrtRand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The file gives the formula's weights as percentages.
constexpr float kPorcentaje = 0.0099999998f;
// Smallest lead by which a score must beat the best so far; as the best starts at 0, a candidate
// scoring 0 can't win.
constexpr float kUmbralGobierno = 9.99999997e-7f;

// Reads one number below a node, giving the default when the key is absent, so an incomplete block
// still loads.
float Leer(const CSBNode& nodo, const char* szClave, float fDefecto)
{
    const CSBNode hijo = nodo.GetChild(szClave);
    return hijo.IsEmpty() ? fDefecto : hijo.GetFloat(fDefecto);
}

/// Inserts every child's key and value (the first value of a key kept); returns the largest value and adds
/// every child's value to the sum.
float LeerMapa(const CSBNode& lista, std::map<std::string, float>& mapa, float& fSuma)
{
    // Returned unchanged for an empty list, so the caller has to deal with a negative maximum.
    float fMax = -1.0f;
    for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
    {
        const StrHandle hClave = hijo.GetKeyHandle();
        const float fValor = hijo.GetFloat(0.0f);
        mapa.emplace(hClave ? hClave.Text() : "", fValor);
        fSuma += fValor;
        fMax = std::max(fMax, fValor);
    }
    return fMax;
}

// Appends the text of each child in file order, without clearing what the vector already holds.
void LeerTextos(const CSBNode& lista, std::vector<std::string>& out)
{
    for (CSBNode hijo = lista.GetFirstChild(); !hijo.IsEmpty(); hijo = hijo.GetNextSibling())
        out.emplace_back(hijo.GetText(""));
}
} // namespace

// Fills the profile from the definitions and fails if either the primary or the secondary block is
// missing. It expects a profile that has not been loaded before: the government lists are appended
// to, and a key already in a map keeps its old value.
bool CAIGestion_President::LoadProfile()
{
    const CSBNode perfil = m_sbDefs.GetRoot().GetChild("PERFIL");
    const CSBNode primario = perfil.GetChild("PERFIL_PRIMARIO");
    if (primario.IsEmpty())
        return false;
    TAIGestPerfilPrimario& p = m_Perfil.perfilPrimario;
    // The four defaults are equal and add up to 1. Values from the file are stored as read,
    // without scaling them to that sum.
    p.fPorcentajeFacetaMilitar = Leer(primario, "PORCENTAJE_MILITAR", 0.25f);
    p.fPorcentajeFacetaEconomica = Leer(primario, "PORCENTAJE_ECONOMICO", 0.25f);
    p.fPorcentajeFacetaDiplomatica = Leer(primario, "PORCENTAJE_DIPLOMATICO", 0.25f);
    p.fPorcentajeFacetaTecnologica = Leer(primario, "PORCENTAJE_TECNOLOGICO", 0.25f);

    const CSBNode secundario = perfil.GetChild("PERFIL_SECUNDARIO");
    // On this failure the primary weights have already been overwritten, while the secondary part
    // is untouched.
    if (secundario.IsEmpty())
        return false;
    TAIGestPerfilSecundario& s = m_Perfil.perfilSecundario;
    s.fTemeridad = Leer(secundario, "TEMERIDAD", 0.0f);
    const CSBNode construccion = secundario.GetChild("PREFERENCIA_CONSTRUCCION");
    s.preferenciaConstruccion.fPorcentajeEdificios =
        Leer(construccion, "PORCENTAJE_CONSTRUCCION_EDIFICIOS", 0.0f);
    s.preferenciaConstruccion.fPorcentajeBatallones =
        Leer(construccion, "PORCENTAJE_CONSTRUCCION_BATALLONES", 0.0f);
    s.preferenciaConstruccion.fPorcentajeBarcos = Leer(construccion, "PORCENTAJE_CONSTRUCCION_BARCOS", 0.0f);
    const CSBNode investigacion = secundario.GetChild("PREFERENCIA_INVESTIGACION");
    TPreferenciaInvestigacion& inv = s.preferenciaInvestigacion;
    inv.fPorcentajeRamaComercial = Leer(investigacion, "PORCENTAJE_RAMA_COMERCIAL", 0.0f);
    inv.fPorcentajeRamaPolitica = Leer(investigacion, "PORCENTAJE_RAMA_POLITICA", 0.0f);
    inv.fPorcentajeRamaMilitar = Leer(investigacion, "PORCENTAJE_RAMA_MILITAR", 0.0f);
    inv.fPorcentajeRamaRecursos = Leer(investigacion, "PORCENTAJE_RAMA_RECURSOS", 0.0f);
    // Derived here, not read from the file, so it must follow the four branch values it compares.
    inv.fPorcentajeMaximo = std::max({inv.fPorcentajeRamaComercial, inv.fPorcentajeRamaPolitica,
                                      inv.fPorcentajeRamaMilitar, inv.fPorcentajeRamaRecursos});

    float fSuma = 0.0f;
    TPreferenciaConsBatallones& batallones = s.preferenciaBatallones;
    const float fMax =
        LeerMapa(secundario.GetChild("PREFERENCIA_BATALLONES"), batallones.mapBatallones, fSuma);
    // An empty or zero-sum list would divide by zero: no shares and a maximum of 0 instead.
    if (batallones.mapBatallones.empty() || fSuma == 0.0f || !std::isfinite(fMax / fSuma))
    {
        // The keys stay in the map with a share of 0, so a listed type can still be found.
        for (auto& entrada : batallones.mapBatallones)
            entrada.second = 0.0f;
        batallones.fPorcentajeMaximo = 0.0f;
    }
    else
    {
        // Turns the values into shares of their sum: 30, 50 and 20 become 0.3, 0.5 and 0.2, with a
        // maximum of 0.5.
        const float fInversa = 1.0f / fSuma;
        for (auto& entrada : batallones.mapBatallones)
            entrada.second *= fInversa;
        batallones.fPorcentajeMaximo = fMax / fSuma;
    }

    float fSumaBarcos = 0.0f;
    s.preferenciaBarcos.fPorcentajeMaximo =
        LeerMapa(secundario.GetChild("PREFERENCIA_BARCOS"), s.preferenciaBarcos.mapBarcos, fSumaBarcos);

    const CSBNode gobiernos = secundario.GetChild("PREFERENCIA_GOBIERNOS");
    const CSBNode pesos = gobiernos.GetChild("PESOS_FORMULA_ELECCION_GOBIERNO");
    auto& formula = s.preferenciaGobiernos.pesosFormulaPreferencia;
    // A percentage of 40 becomes about 0.4, the scale on which PuntuarGobierno adds up its three
    // terms.
    formula.fDiversidad = Leer(pesos, "DIVERSIDAD", 0.0f) * kPorcentaje;
    formula.fAleatoriedad = Leer(pesos, "ALEATORIEDAD", 0.0f) * kPorcentaje;
    formula.fAfinidad = Leer(pesos, "AFINIDAD", 0.0f) * kPorcentaje;
    LeerTextos(gobiernos.GetChild("GOBIERNOS_ERA_2"), s.preferenciaGobiernos.gobPreferentesEra2);
    LeerTextos(gobiernos.GetChild("GOBIERNOS_ERA_3"), s.preferenciaGobiernos.gobPreferentesEra3);

    s.nivelVRProblematico = Leer(secundario, "VALOR_COTIZACION_RECURSO_PROBLEMATICO", 1.0f);
    return true;
}

// Picks the best candidate, passes its position to the player and returns it. A result equal to
// the number of candidates means that none was chosen, so callers must check it before using it as
// an index.
uint32_t CAIGestion_President::ChooseGovernment(const std::vector<StrHandle>& candidatos)
{
    // The pointer refers to an element of candidatos itself, which is what makes the subtraction
    // below a valid position.
    const StrHandle* pMejor = ChooseBestGovernment(candidatos);
    const uint32_t uPosicion = pMejor != nullptr ? static_cast<uint32_t>(pMejor - candidatos.data())
                                                 : static_cast<uint32_t>(candidatos.size());
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(m_uIDPlayer) : nullptr;
    // The call is made even when no candidate won; the player then receives the candidate count as
    // the position.
    if (pJugador != nullptr)
        const_cast<CJugador*>(pJugador)->ElegirNivel(uPosicion);
    return uPosicion;
}

// Returns a pointer into the caller's vector, valid only while that vector is unchanged, or null
// when no score rises above the threshold.
const StrHandle* CAIGestion_President::ChooseBestGovernment(const std::vector<StrHandle>& candidatos)
{
    const StrHandle* pMejor = nullptr;
    float fMejor = 0.0f;
    for (const StrHandle& hCandidato : candidatos)
    {
        const float fPuntos = ScoreGovernment(hCandidato);
        // On a tie the earlier candidate stays: after a best of 0.4, another 0.4 has a lead of 0
        // and is passed over.
        if (fPuntos - fMejor > kUmbralGobierno)
        {
            pMejor = &hCandidato;
            fMejor = fPuntos;
        }
    }
    return pMejor;
}

// Gathers the counts for one government and leaves the arithmetic to PuntuarGobierno. Each listed
// candidate draws its own random number, so scoring the same government twice can give different
// results.
float CAIGestion_President::ScoreGovernment(const StrHandle& hGobierno)
{
    const auto& preferencia = m_Perfil.perfilSecundario.preferenciaGobiernos;
    const std::string sGobierno = hGobierno ? hGobierno.Text() : "";
    const auto listado = [&sGobierno](const std::vector<std::string>& lista)
    { return std::find(lista.begin(), lista.end(), sGobierno) != lista.end(); };
    // Being in either list is enough, whatever the era. The early return also means that an
    // unlisted government draws no random number.
    if (!listado(preferencia.gobPreferentesEra2) && !listado(preferencia.gobPreferentesEra3))
        return 0.0f;

    const uint32_t uEra = svcDefArbolTecnologias::GetEra(hGobierno);
    // These zeros stand if the players service is absent; the score then has full diversity and no
    // affinity.
    uint32_t n_g = 0;
    uint32_t n_e = 0;
    float fAfinidad = 0.0f;
    if (const svcGestorJugadores* pJugadores = m_svcGestorJugadores.Get())
    {
        n_g = pJugadores->CuentaJugadoresAmbitoConNivel(m_uIDPlayer, hGobierno);
        n_e = pJugadores->CuentaJugadoresAmbitoConHistorial(m_uIDPlayer, uEra);
        // Affinity is counted only when n_e is above 0, since PuntuarGobierno ignores it
        // otherwise.
        if (n_e > 0 && m_svcGestorRelaciones.Get() != nullptr)
        {
            std::vector<uint32_t> ids;
            pJugadores->GetIDsJugadores(ids);
            uint32_t uAmigos = 0;
            uint32_t uConGobierno = 0;
            for (uint32_t uOtro : ids)
            {
                // Leaves out the player itself, eliminated players and those whose relation level
                // is not 0.
                if (uOtro == m_uIDPlayer || pJugadores->IsJugadorEliminado(uOtro) ||
                    m_svcGestorRelaciones->GetNivelRelacion(m_uIDPlayer, uOtro) != 0)
                    continue;
                ++uAmigos;
                const CJugador* pOtro = pJugadores->GetJugador(uOtro);
                // A player that can't be fetched still counts in the divisor, but not as having
                // reached the government.
                uConGobierno += pOtro != nullptr && pOtro->HaAlcanzadoNivel(hGobierno) ? 1u : 0u;
            }
            // Guards the division; with one of four such players having reached the government,
            // affinity is 0.25.
            if (uAmigos > 0)
                fAfinidad = static_cast<float>(uConGobierno) / static_cast<float>(uAmigos);
        }
    }
    // Scales a draw from 0 to 32767 to the range 1 to 100: 0 gives 1, and 32767 gives 99 + 1 =
    // 100. Multiplying first matters, because dividing first would always give 0 in integers.
    const int32_t r = platform::CrtRand() * 100 / 32768 + 1;
    return PuntuarGobierno(m_Perfil, r, n_g, n_e, fAfinidad);
}

// Weighted sum of chance, affinity and diversity. With r = 50, n_g = 1, n_e = 4, affinity 0.5 and
// weights of 0.2 for chance, 0.3 for affinity and 0.5 for diversity, it gives 0.1 + 0.15 + 0.375 =
// 0.625.
float PuntuarGobierno(const TAIGestPerfil& perfil, int32_t r, uint32_t n_g, uint32_t n_e, float fAfinidad)
{
    const auto& pesos = perfil.perfilSecundario.preferenciaGobiernos.pesosFormulaPreferencia;
    // Diversity falls as more of the n_e players have the government: 1 of 4 leaves 0.75. The
    // casts are needed, as 1 / 4 in integers is 0. With n_e at 0 there is nothing to compare, and
    // diversity counts in full.
    const float fDiversidad = n_e > 0 ? 1.0f - static_cast<float>(n_g) / static_cast<float>(n_e) : 1.0f;
    const float fAfin = n_e > 0 ? fAfinidad : 0.0f;
    return static_cast<float>(r) * 0.01f * pesos.fAleatoriedad + fAfin * pesos.fAfinidad +
           fDiversidad * pesos.fDiversidad;
}
