// The rule effects of a new government level, a researched technology and a completed building.
#include "campaign/rules/applier/AplicadorReglas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <cstring>

namespace
{
// One bit each, 18 and 19. OnEdificioConstruido hands the first to AscenderMandos for
// CAMPO_ENTRENAMIENTO and the second for CAMPO_TIRO, so each building promotes its own group.
constexpr uint32_t kMandoPrimero = 0x40000;
constexpr uint32_t kMandoSegundo = 0x80000;

// Pairs a building's text identifier with the text code of its notification. Both point to string
// literals, so the table owns nothing.
struct SEdificioGobierno
{
    const char* szEdificio;
    const char* szCodigo;
};
// A building without a row here is still granted by ConcederEdificioGobierno, but its notification
// goes out with an empty code, so a new government building needs a row as well as its definition.
constexpr SEdificioGobierno kEdificiosGobierno[] = {
    {"ARCO_TRIUNFO", "NG_EDIFICIO_GOBIERNO_ABSOLUTISMO"},
    {"ESTATUA_REPUBLICA", "NG_EDIFICIO_GOBIERNO_REPUBLICA"},
    {"ESTATUA_ECUESTRE", "NG_EDIFICIO_GOBIERNO_DICTADURA"},
    {"PARLAMENTO", "NG_EDIFICIO_GOBIERNO_MONARQUIA_PARLAMENTARIA"},
    {"SENADO", "NG_EDIFICIO_GOBIERNO_SISTEMAS_DEMOCRATICOS"},
    {"PALACIO", "NG_EDIFICIO_GOBIERNO_MONARQUIA_ABSOLUTA"},
};

// Turns the text into a handle and compares handles, so a match means equality of the whole
// identifier. An empty hID matches none of the names used in this code.
bool Es(const StrHandle& hID, const char* szID)
{
    return hID == StrHandle(szID);
}
} // namespace

// Scans the table and returns the code of the first match: SENADO gives
// NG_EDIFICIO_GOBIERNO_SISTEMAS_DEMOCRATICOS, and a building outside the table gives an empty
// handle.
StrHandle CAplicadorReglas::GetNotificacionEdificioGobierno(const StrHandle& hEdificio)
{
    for (const SEdificioGobierno& entrada : kEdificiosGobierno)
        if (Es(hEdificio, entrada.szEdificio))
            return StrHandle(entrada.szCodigo);
    return StrHandle();
}

void CAplicadorReglas::OnCambioNivel(uint32_t uIDJugador, uint32_t uIndice)
{
    if (!Activo())
        return;
    // Read before ElegirNivel records the choice, because the same question asked afterwards may
    // have a different answer. The later steps all work from this saved handle.
    const StrHandle hNivel = m_svcGestorTecnologias->GetNivelSiguiente(uIDJugador, uIndice);
    // Null when the definitions are not loaded, the handle is empty or the level is unknown. That
    // only costs the player the building: the choice, the heirs and the affinity are still
    // processed below.
    const sDefNivelTecnologia* pNivel =
        m_Defs.pDefNiveles != nullptr && hNivel ? m_Defs.pDefNiveles->GetDefByID(hNivel) : nullptr;
    m_svcGestorTecnologias->ElegirNivel(uIDJugador, uIndice);
    ConcederEdificioGobierno(uIDJugador, pNivel);
    m_svcGestorHerederos->OnCambioNivel(uIDJugador, hNivel);
    AplicarAfinidadGobierno(uIDJugador);
}

void CAplicadorReglas::ConcederEdificioGobierno(uint32_t uIDJugador, const sDefNivelTecnologia* pNivel)
{
    // A level the definitions do not know grants nothing, nor does any without a building queue.
    if (pNivel == nullptr || pNivel->uIdxEdificio == 0 || m_svcGenConstrucciones == nullptr)
        return;
    const uint32_t uEdificio = pNivel->uIdxEdificio;
    const CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    // The building goes to the capital province of the player's country, which is why the player
    // record is needed before anything is enabled or ordered.
    const uint32_t uCapital = m_svcMapaGestion->GetProvinciaCapitalDePais(pJugador->GetIDPais());
    m_svcGenConstrucciones->HabilitarConstruccion(uIDJugador, uEdificio);
    m_svcGenConstrucciones->Construir(uIDJugador, uCapital, uEdificio, true);
    // The message code is looked up by text identifier, so the index is converted first. The raw
    // index travels along as the notification's number parameter.
    m_svcGestorJugadores->AddNotificacion(uIDJugador, uIDJugador, 3,
                                          GetNotificacionEdificioGobierno(IDDeIdx(uEdificio, DEFCTX_CONSTRUCCIONES)),
                                          {uEdificio}, {StrHandle("LTEXT_NG_NUEVA_INVESTIGACION")});
    ActualizarEdificiosGobierno(uIDJugador);
}

// Follows a chain for each country that GetPaisesEnEstado lists: country, capital province, this
// player's type 5 building there, refresh. A missing link skips that country and the loop goes on
// with the next.
void CAplicadorReglas::ActualizarEdificiosGobierno(uint32_t uIDJugador)
{
    const CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesEnEstado(4, paises);
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CProvincia* pCapital = m_svcMapaGestion->GetProvincia(m_svcMapaGestion->GetProvinciaCapitalDePais(p->m_data));
        // Zero stands for no building, whether the province is missing or holds none of that type,
        // and the next line then skips the lookup.
        const uint32_t uIDEdificio = pCapital != nullptr ? pCapital->GetIDEdificioDeTipo(5, uIDJugador) : 0;
        if (CEdificio* pEdificio = uIDEdificio != 0 ? m_svcMapaGestion->GetEdificio(uIDEdificio) : nullptr)
            pEdificio->ActualizarEdificioGobierno();
    }
}

// Runs three independent stages: the levels of existing buildings, the effects tied to particular
// technology names, and the quest the definition may activate. ALTO_MANDO, for instance, passes
// through AjustarNivelEdificios, then AplicarBonusTecnologias, then the quest check.
void CAplicadorReglas::OnTecnologiaInvestigada(uint32_t uIDJugador, uint32_t uIdxTecnologia)
{
    if (!Activo())
        return;
    AjustarNivelEdificios(uIDJugador, uIdxTecnologia);
    const StrHandle hTecnologia = IDDeIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS);
    if (Es(hTecnologia, "RECLUTAMIENTO_FORZOSO"))
    {
        ProgramarReclutamientoForzoso(uIDJugador, uIdxTecnologia);
        Notificar(uIDJugador, uIDJugador, 0, "NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO", {});
    }
    // An identifier matches at most one name, so at most one of these calls runs. The infantry
    // technologies refresh battalion actions, while the four command technologies apply the
    // bonuses.
    if (Es(hTecnologia, "INFANTERIA_BASICA") || Es(hTecnologia, "INFANTERIA_AVANZADA"))
        m_svcGestorMilitar->ActualizarAccionesBatallones(uIDJugador);
    else if (Es(hTecnologia, "MANIOBRAS_MILITARES") || Es(hTecnologia, "MANIOBRAS_NACIONALES") ||
             Es(hTecnologia, "INSTRUCCION_OFICIALES") || Es(hTecnologia, "ALTO_MANDO"))
        m_svcGestorMilitar->AplicarBonusTecnologias(uIDJugador);
    const sDefTecnologia* pDef = m_Defs.pDefTecnologias != nullptr ? m_Defs.pDefTecnologias->GetDef(uIdxTecnologia)
                                                                   : nullptr;
    // An uIDQuestActivado of 0 means the technology activates no quest. The quest manager is
    // optional here, unlike the military one used above.
    if (pDef != nullptr && pDef->uIDQuestActivado != 0 && m_svcGestorQuest != nullptr)
        m_svcGestorQuest->ActivarQuestPorTecnologia(uIDJugador, pDef->uIDQuestActivado);
}

// Leaves before touching the map when the technology permits no construction, since the work below
// visits every land province and the player's buildings in each.
void CAplicadorReglas::AjustarNivelEdificios(uint32_t uIDJugador, uint32_t uIdxTecnologia)
{
    const sDefTecnologia* pDef = m_Defs.pDefTecnologias != nullptr ? m_Defs.pDefTecnologias->GetDef(uIdxTecnologia)
                                                                   : nullptr;
    const uint32_t uConstruccion = pDef != nullptr ? pDef->uIDConstruccionPermitida : 0;
    if (uConstruccion == 0)
        return;
    for (const uint32_t uIDProvincia : ProvinciasTerrestres())
    {
        const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        CKeyedPoolList edificios(true);
        pProvincia->GetEdificiosDeJugador(uIDJugador, edificios, 4, false);
        for (const CKeyedPoolList::SNode* p = edificios.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(p->m_data);
            // The list carries building identifiers, while the technology names a definition
            // index, so each building is resolved and compared by its definition. Buildings of
            // other kinds keep their level.
            if (pEdificio != nullptr && pEdificio->GetIdxIDDef() == uConstruccion)
                pEdificio->AjustarNivelATecnologias();
        }
    }
}

void CAplicadorReglas::OnEdificioConstruido(uint32_t uIDJugador, uint32_t uIdxConstruccion, uint32_t uIDProvincia)
{
    if (!Activo())
        return;
    // The effects are chosen by text identifier, but the hostility and influence rules take the
    // original index, so both forms are kept.
    const StrHandle hEdificio = IDDeIdx(uIdxConstruccion, DEFCTX_CONSTRUCCIONES);
    // The first matching branch wins, so a building named here never reaches the influence rule at
    // the end. Mind the arguments when editing: AplicarHostilidadEdificio takes the construction
    // before the province, OnEdificioInfluencia the province before the construction, and both are
    // plain uint32_t, so a swap would compile.
    if (Es(hEdificio, "CAMPO_ENTRENAMIENTO"))
    {
        m_svcGestorMilitar->AscenderMandos(uIDJugador, kMandoPrimero);
        m_svcGestorMilitar->SubirRangoBatallones(uIDJugador, 0);
    }
    else if (Es(hEdificio, "CAMPO_TIRO"))
    {
        m_svcGestorMilitar->AscenderMandos(uIDJugador, kMandoSegundo);
        m_svcGestorMilitar->SubirRangoBatallones(uIDJugador, 1);
    }
    else if (Es(hEdificio, "ESCUELA_ARMADA"))
        m_svcGestorMilitar->SubirRangoBarcos(uIDJugador, 0);
    else if (Es(hEdificio, "CELULA_RESISTENCIA"))
        ActivarCelulaResistencia(uIDJugador, uIDProvincia);
    else if (Es(hEdificio, "DELEGACION_COMERCIAL"))
        AplicarHostilidadEdificio(uIDJugador, uIdxConstruccion, uIDProvincia, 0);
    else if (hEdificio && CEvaluadorReglas::EsEdificioInfluencia(hEdificio))
        OnEdificioInfluencia(uIDJugador, uIDProvincia, uIdxConstruccion);
}
