// The buildings a player may start in a province: the unlocked ones, less what stands or is being built,
// the next steps of each line whose requirement is met, by the province's kind and the special conditions;
// the filter by application flags of the panels, and whether a building stays when it changes hands.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <vector>

namespace
{
// Application flags of a building: where it may stand.
constexpr uint32_t kAplicGranPotenciaPropia = 0x1; ///< a great power's capital the player controls or holds
constexpr uint32_t kAplicOtroPaisPropio = 0x2;     ///< another country's capital the player controls or holds
// The only bit read for a province without a capital; with a capital it plays no part in the
// choice.
constexpr uint32_t kAplicSinCapital = 0x4;
constexpr uint32_t kAplicCapitalAjena = 0x8; ///< a capital the player neither controls nor holds
constexpr uint32_t kAplicMenorAjena = 0x10;  ///< a minor country's capital, likewise
// The union of the four capital bits, 0x1 | 0x2 | 0x8 | 0x10; only 0x4 is left out.
constexpr uint32_t kAplicConCapital = 0x1b;

constexpr uint32_t kAlcanceConstruccion = 1;
constexpr uint32_t kEstadoPaisAnexionado = 4;
constexpr uint32_t kTodosLosTipos = 3;
constexpr uint32_t kTodasLasRamas = 4;
constexpr uint32_t kTipoEmbarcadero = 1;
constexpr uint32_t kTipoGobierno = 5;
/// The influence technologies' improvement flags.
constexpr uint32_t kMejorasInfluencia = (1u << 14) | (1u << 15);

// Copies the elements first, so a caller can loop over the copy while it removes entries from the
// very list it came from. A plain walk would lose its place once the current node was taken out.
std::vector<uint32_t> Elementos(const CKeyedPoolList& set)
{
    std::vector<uint32_t> elementos;
    for (const CKeyedPoolList::SNode* pNode = set.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        elementos.push_back(pNode->m_data);
    return elementos;
}

// Walks the nodes of the second list directly, so the two arguments must be different lists.
void Quitar(CKeyedPoolList& out, const CKeyedPoolList& quitar)
{
    for (const CKeyedPoolList::SNode* pNode = quitar.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        out.Remove(pNode->m_data);
}

bool EsUnaDe(const StrHandle& hID, std::initializer_list<const char*> claves)
{
    return std::any_of(
        claves.begin(), claves.end(), [&](const char* pszClave) { return hID == StrHandle(pszClave); });
}
} // namespace

// Builds the list in passes that only ever take away: unlocked buildings first, then what stands,
// then requirement and site, then the per-building check, then the bans by country state. False
// means the player may not build here at all; true may still come with an empty list. The list is
// not emptied on entry, so a caller that reuses one has to account for what it already holds.
bool CEvaluadorReglas::GetConstruccionesPosibles(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                 CKeyedPoolList& out, uint32_t uFlags) const
{
    if (!out.IsActive())
        out.Init(16);
    const svcDefConstrucciones* pDefs = m_Servicios.pDefConstrucciones;
    if (pDefs == nullptr || !IsProvinciaOperativa(uIDJugador, uIDProvincia))
        return false;
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pJugador == nullptr || pProvincia == nullptr)
        return false;
    const bool bGranPotencia = pJugador->CheckPaisInicial();
    // Only a player who passes CheckPaisInicial is held to this scope; for the others the
    // ownership and capital tests below decide.
    if (bGranPotencia && !pJugador->HasProvinciaEnAmbito(uIDProvincia, kAlcanceConstruccion))
        return false;
    // War with the province's owner rules out everything. Without a relations manager the test is
    // skipped and counts as peace.
    if (m_svcGestorRelaciones != nullptr &&
        m_svcGestorRelaciones->IsEnGuerra(uIDJugador, pProvincia->GetIDJugador()))
        return false;

    const uint32_t uIDPaisInicial = pProvincia->GetIDPaisInicial();
    const bool bPropia = pJugador->HasProvincia(uIDProvincia);
    const bool bCapital = pProvincia->GetCapital() != nullptr;
    // For a province that is neither the player's nor the seat of a capital nothing is added, and
    // the later passes only see what the caller left in the list.
    if (bPropia || bCapital)
    {
        pJugador->GetConstruccionesHabilitadas(out);
        CKeyedPoolList construidos(true);
        CKeyedPoolList cadena(true);
        pProvincia->GetEdificiosTerminadosJugador(uIDJugador, construidos, kTodosLosTipos, kTodasLasRamas,
                                                  false);
        // The chain is gathered apart from what stands, because the loop reads one list while the
        // other grows.
        for (const uint32_t uIdx : Elementos(construidos))
            pDefs->GetCadenaRequeridas(uIdx, cadena);
        // Bit 0 of uFlags keeps buildings under construction in the result; otherwise they are
        // taken out. In neither case do they join the built list, so a step whose requirement is
        // still being built does not pass below.
        if ((uFlags & 1) == 0)
        {
            CKeyedPoolList enCurso(true);
            pProvincia->GetConstruccionesEnCurso(uIDJugador, enCurso);
            Quitar(out, enCurso);
        }
        // Take a line where B requires A and C requires B, with B standing and A in its chain. B
        // goes as built and A goes as an earlier step, so neither is offered again, and C is left
        // as the next one.
        Quitar(out, construidos);
        Quitar(out, cadena);
        // Merged only after both removals, so that the requirement test also counts the earlier
        // steps of a standing building as fulfilled, even if they no longer stand themselves.
        for (const uint32_t uIdx : Elementos(cadena))
            construidos.Insert(uIdx);

        // The map manager needs no null test here: BuscarProvincia returns null without it, and
        // that case has already left the method.
        const bool bGranPotenciaInicial = m_svcMapaGestion->IsPaisGranPotencia(uIDPaisInicial);
        // Control of the original country counts as much as holding the province, so the two flags
        // for own capitals also cover capitals held by a controlled country.
        const bool bControlada = bPropia || pJugador->IsPaisControlado(uIDPaisInicial);
        for (const uint32_t uIdx : Elementos(out))
        {
            // An index without a definition is dropped, since neither its requirement nor its
            // flags could be read.
            const sDefConstruccion* pDef = pDefs->GetDef(uIdx);
            bool bQueda = pDef != nullptr;
            if (bQueda && pDef->uIdxRequerida != 0)
                // A requirement that names no building is never met.
                bQueda =
                    pDefs->GetDef(pDef->uIdxRequerida) != nullptr &&
                    construidos.Contains(pDef->uIdxRequerida) &&
                    m_svcMapaGestion->CumpleRequisitoEdificio(uIDJugador, uIDProvincia, pDef->uIdxRequerida);
            if (bQueda)
            {
                // Ownership picks the bits that count and the original country's rank narrows
                // them. A building with flags 0x10 alone is refused in a great power's foreign
                // capital, where only 0x8 counts, but passes in another country's foreign capital,
                // where 0x18 counts. Under the player's control it fails in both, as 0x1 or 0x2 is
                // asked for.
                const uint32_t F = pDef->uFlagsAplicacion;
                if (!bCapital)
                    bQueda = (F & kAplicSinCapital) != 0;
                else if ((F & kAplicConCapital) == 0)
                    bQueda = false;
                else if (bControlada)
                    bQueda =
                        (F & (bGranPotenciaInicial ? kAplicGranPotenciaPropia : kAplicOtroPaisPropio)) != 0;
                else
                    bQueda = (F & (bGranPotenciaInicial ? kAplicCapitalAjena
                                                        : kAplicCapitalAjena | kAplicMenorAjena)) != 0;
            }
            if (!bQueda)
                out.Remove(uIdx);
        }
    }

    // Runs for every province, also where the block above was skipped, and adds what that block
    // does not look at: the technology that opens the building and the special conditions.
    for (const uint32_t uIdx : Elementos(out))
        if (!CanConstruirEdificio(uIDJugador, uIDProvincia, uIdx))
            out.Remove(uIdx);

    if (bGranPotencia && m_svcMapaGestion->GetEstadoPais(uIDPaisInicial) == kEstadoPaisAnexionado)
    {
        // What a great power may not put in an annexed country.
        for (const char* pszClave : {"CONSULADO", "CTO_CULTURAL", "PERIODICO", "INFRAESTRUCTURAS",
                                     "BOLETIN_ARMADA", "CAMPO_TIRO", "CAMPO_ENTRENAMIENTO"})
            out.Remove(pDefs->GetIdxFromID(StrHandle(pszClave)));
        // Inside the player's own empire the trade department goes as well; in a country annexed
        // by someone else it can stay on the list.
        if (pProvincia->GetIDJugadorPaisDeImperio() == uIDJugador)
            out.Remove(pDefs->GetIdxFromID(StrHandle("DPTO_COMERCIAL")));
    }
    // Independent of the annexation test: it applies whatever the state of the country, as long as
    // the player could face an uprising there.
    if (bGranPotencia && pJugador->IsSublevacionPosible(uIDPaisInicial))
        out.Remove(pDefs->GetIdxFromID(StrHandle("CELULA_RESISTENCIA")));
    return true;
}

// Complete by itself, so it can be asked about one building without the list above. It repeats the
// province and requirement tests for that reason, but leaves out war, scope and application flags,
// which only GetConstruccionesPosibles checks.
bool CEvaluadorReglas::CanConstruirEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                            uint32_t uIdxConstruccion) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    const sDefConstruccion* pDef = m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetDef(uIdxConstruccion)
                                       : nullptr;
    if (pJugador == nullptr || pDef == nullptr || !IsProvinciaOperativa(uIDJugador, uIDProvincia))
        return false;
    // Zero means no technology opens the building, or that there are no technology definitions;
    // either way the research test is passed.
    const uint32_t uTecnologia =
        m_Servicios.pDefTecnologias != nullptr
            ? m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdxConstruccion)
            : 0;
    if (uTecnologia != 0 && !pJugador->HaInvestigadoTecnologia(uTecnologia))
        return false;
    const uint32_t uRequerida = pDef->uIdxRequerida;
    // Three things must hold for the requirement: it has a definition, the player has it in this
    // very province, and the map manager accepts it. The definition is tested first, so an index
    // that names nothing fails before the other two are asked.
    if (uRequerida != 0 && (m_Servicios.pDefConstrucciones->GetDef(uRequerida) == nullptr ||
                            !pJugador->HasEdificioEnProvincia(uRequerida, uIDProvincia) ||
                            !m_svcMapaGestion->CumpleRequisitoEdificio(uIDJugador, uIDProvincia, uRequerida)))
        return false;
    return CumpleCondicionesEspeciales(uIDJugador, uIDProvincia, uIdxConstruccion);
}

// Conditions tied to particular buildings, recognised by their text ID or by the improvement flags
// of the technology that opens them. A building that matches none of the groups passes.
bool CEvaluadorReglas::CumpleCondicionesEspeciales(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                   uint32_t uIdxConstruccion) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return false;
    const StrHandle hID = GetIDConstruccion(uIdxConstruccion);
    const uint32_t uTecnologia =
        m_Servicios.pDefTecnologias != nullptr
            ? m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdxConstruccion)
            : 0;
    bool bOk = true;
    // Influence buildings and food warehouses only outside every empire.
    if ((uTecnologia != 0 &&
         (m_Servicios.pDefTecnologias->GetFlagsMejora(uTecnologia) & kMejorasInfluencia) != 0) ||
        hID == StrHandle("ALMACEN_VIVERES"))
        bOk = pProvincia->GetIDJugadorPaisDeImperio() == 0;
    // This branch returns its own answer, so for these three the empire result in bOk does not
    // count.
    if (EsUnaDe(hID, {"DELEGACION_COMERCIAL", "DPTO_COMERCIAL", "EMBAJADA_COMERCIAL"}))
    {
        // A trade post goes abroad, to a capital the player's trade reaches.
        if (pProvincia->GetIDJugadorPaisActual() == uIDJugador || m_svcGestorComercial == nullptr)
            return false;
        const CCapital* pCapital = pProvincia->GetCapital();
        // A province without a capital is asked about as index 0.
        return m_svcGestorComercial->IsCapitalAlcanzable(uIDJugador,
                                                         pCapital != nullptr ? pCapital->GetIdxIDDef() : 0);
    }
    // These four are refused once the player has global influence.
    if (bOk &&
        EsUnaDe(hID, {"FARO_ARGAND", "FARO_FRESNEL", "DPTO_INFORMACION", "MINISTERIO_ASUNTOS_EXTERIORES"}))
        bOk = m_svcGestorQuests == nullptr || !m_svcGestorQuests->HasInfluenciaGlobal(uIDJugador);
    return bOk;
}

// Follows the requirements downwards by calling itself, and each building on the way must share at
// least one bit with the mask. If C requires B and B requires A, one of the three without a common
// bit rejects C. The path holds the buildings whose requirement is being followed, which is how a
// cycle is noticed.
bool CEvaluadorReglas::PasaFiltroAplicacion(uint32_t uIdxConstruccion, uint32_t uMascara,
                                            uint32_t uIDProvincia, std::vector<uint32_t>& camino) const
{
    const sDefConstruccion* pDef = m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetDef(uIdxConstruccion)
                                       : nullptr;
    // A building already on the walk closes a cycle of requirements: it fails rather than walk forever.
    if (pDef == nullptr || (pDef->uFlagsAplicacion & uMascara) == 0 ||
        std::find(camino.begin(), camino.end(), uIdxConstruccion) != camino.end())
        return false;
    const uint32_t uRequerida = pDef->uIdxRequerida;
    // Without a province only the building's own flags are tested and its requirements are not
    // followed. With one, a building that requires nothing ends the walk with success.
    if (uIDProvincia == 0 || uRequerida == 0)
        return true;
    // A requirement for this building is settled by the province itself: one must already stand
    // there, and its application flags are not consulted.
    if (GetIDConstruccion(uRequerida) == StrHandle("EMBARCADERO"))
    {
        const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
        return pProvincia != nullptr && pProvincia->GetIDEdificioDeTipo(kTipoEmbarcadero, 0) != 0;
    }
    // Added before the call and taken off after it, so the path is back to its former content on
    // return and the next candidate starts with an empty one.
    camino.push_back(uIdxConstruccion);
    const bool bPasa = PasaFiltroAplicacion(uRequerida, uMascara, uIDProvincia, camino);
    camino.pop_back();
    return bPasa;
}

// Adds to the output list and leaves what it already holds, so several calls with different masks
// can gather into one list. Elements already there skip the walk.
void CEvaluadorReglas::FiltrarConstruccionesPorAplicacion(const CKeyedPoolList& in, CKeyedPoolList& out,
                                                          uint32_t uMascara, uint32_t uIDProvincia) const
{
    if (!out.IsActive())
        out.Init(16);
    std::vector<uint32_t> camino;
    for (const CKeyedPoolList::SNode* pNode = in.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (!out.Contains(pNode->m_data) &&
            PasaFiltroAplicacion(pNode->m_data, uMascara, uIDProvincia, camino))
            out.Insert(pNode->m_data);
}

bool CEvaluadorReglas::PuedeConservarEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                              uint32_t uIDEdificio) const
{
    const CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    const CEdificio* pEdificio = pProvincia != nullptr ? pProvincia->GetEdificio(uIDEdificio) : nullptr;
    if (pEdificio == nullptr)
        return false;
    // These two types stay whoever takes the province, even when the player cannot be found, which
    // is why the player is looked up only afterwards.
    if (pEdificio->GetTipo() == kTipoGobierno || pEdificio->GetTipo() == kTipoEmbarcadero)
        return true;
    const CJugador* pJugador = BuscarJugador(uIDJugador);
    if (pJugador == nullptr)
        return false;
    CKeyedPoolList linea(true);
    pEdificio->GetTecnologiasLinea(linea);
    const std::vector<uint32_t> tecnologias = Elementos(linea);
    // One researched technology of the building's line is enough. A line without technologies
    // gives false, so such a building is not kept.
    return std::any_of(tecnologias.begin(), tecnologias.end(),
                       [&](uint32_t uTecnologia) { return pJugador->HaInvestigadoTecnologia(uTecnologia); });
}

#include "platform/Safeguards.h"
