// The script's questions about the campaign's quests, each named by its quest initiative: enabled for a
// player, won by whom, claimable, met with the units offered, and the quest's requirements as a numbered
// list of {kind, value} entries built afresh for every call.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/records/QuestRecords.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/containers/KeyedPoolList.h"

#include <vector>

namespace
{
/// One entry of a quest's requirement list: a number, or a {count, definition index} pair for units.
struct SEntradaRequerimiento
{
    // One of CQuest's TR_ codes; it tells the script how to read the value that goes with it.
    uint32_t uTipo = 0;
    // Meaningful when bPar is false: an amount, a building index, a route count or a route link,
    // depending on uTipo.
    int32_t iValor = 0;
    // Selects the valid fields: iValor when false, uCantidad and uIdx when true.
    bool bPar = false;
    uint32_t uCantidad = 0;
    uint32_t uIdx = 0;
};

// Flattens a quest's requirements into a list whose order is part of the script's interface, since
// entries are asked for by position. Requiring 100 food, 50 money and building 7 gives entry 0
// food, entry 1 money and entry 2 the building. The list is rebuilt per call, so numbers hold
// between calls while the requirements stay the same.
std::vector<SEntradaRequerimiento> ListaRequerimientos(const TRequerimientoQuest& r,
                                                       const svcIdxDefsConverter* pConverter)
{
    using Q = CQuest;
    std::vector<SEntradaRequerimiento> lista;
    const auto numero = [&lista](uint32_t uTipo, int64_t iValor) {
        // Fills the first two members by position and leaves the rest at their defaults, bPar
        // false among them, so uTipo and iValor must remain first in the struct. The value is
        // narrowed to 32 bits and has to fit.
        lista.push_back({uTipo, static_cast<int32_t>(iValor)});
    };
    // Adds one entry per unit definition asked for, not per unit: 3 of one troop and 2 of another
    // make two entries of the same kind.
    const auto unidades =
        [&](uint32_t uTipo, const std::vector<TRequerimientoQuest::TReqEfectivos>& v, int32_t iContexto)
    {
        for (const TRequerimientoQuest::TReqEfectivos& e : v)
        {
            SEntradaRequerimiento entrada;
            entrada.uTipo = uTipo;
            entrada.bPar = true;
            entrada.uCantidad = e.uCantidad;
            // The requirement names its unit by key, and iContexto says whether the key belongs to
            // the troops or the ships. Without a converter the index is 0, but the entry is still
            // added, so the count and the later positions do not shift.
            entrada.uIdx = pConverter != nullptr ? pConverter->GetIdxFromID(e.hIdxEfectivo, iContexto) : 0;
            lista.push_back(entrada);
        }
    };
    // A resource that is not required takes no entry, so positions vary from quest to quest and a
    // script has to ask for an entry's kind before reading its value.
    if (r.riquezas.iComida > 0)
        numero(Q::TR_RIQUEZA_COMIDA, r.riquezas.iComida);
    if (r.riquezas.iPoblacion > 0)
        numero(Q::TR_RIQUEZA_POBLACION, r.riquezas.iPoblacion);
    if (r.riquezas.iMatPrimas > 0)
        numero(Q::TR_RIQUEZA_MAT_PRIMAS, r.riquezas.iMatPrimas);
    if (r.riquezas.iDinero > 0)
        numero(Q::TR_RIQUEZA_DINERO, r.riquezas.iDinero);
    for (const uint32_t b : r.setIdxEdificios)
        numero(Q::TR_EDIFICIO, b);
    unidades(Q::TR_EFECTIVO_TERRESTRE, r.setBatallones, DEFCTX_TROPAS);
    unidades(Q::TR_EFECTIVO_MARITIMO, r.setBarcos, DEFCTX_BARCOS);
    // How many routes are needed and which links are needed are separate requirements with their
    // own kinds, so a quest can have either without the other.
    if (r.rutasTerrestres.uCantidad != 0)
        numero(Q::TR_CANTIDAD_RUTAS_TERRESTRES, r.rutasTerrestres.uCantidad);
    if (r.rutasMaritimas.uCantidad != 0)
        numero(Q::TR_CANTIDAD_RUTAS_MARITIMAS, r.rutasMaritimas.uCantidad);
    for (const uint32_t e : r.rutasTerrestres.setEnlaces)
        numero(Q::TR_ENLACE_RUTA_TERRESTRE, e);
    for (const uint32_t e : r.rutasMaritimas.setEnlaces)
        numero(Q::TR_ENLACE_RUTA_MARITIMA, e);
    return lista;
}
} // namespace

// Scripts name a quest by its initiative, the manager by its key, so the lookup takes two steps. A
// key of 0 means the initiative has no quest; that and a missing manager both give null.
const CQuest* svcCallbacksAIBase::QuestDeIniciativa(int32_t iIniciativa) const
{
    const uint32_t uIDQuest = GetQuestKeyByInitiative(iIniciativa);
    return uIDQuest != 0 && m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest)
                                                               : nullptr;
}

// Works on the quest's key alone and looks for it among those enabled for the player. An
// initiative without a quest therefore answers false, where the other quest queries give no
// result.
int svcCallbacksAIBase::TieneQuestHabilitado(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uJugador = 0;
    int32_t iIniciativa = 0;
    if (m_pPresident == nullptr || !lector.Natural(uJugador) || !lector.Entero(iIniciativa) ||
        !lector.Completo() || m_svcGestorQuests.Get() == nullptr)
        return 0;
    CKeyedPoolList habilitados(true);
    m_svcGestorQuests->GetQuestsHabilitados(uJugador, habilitados);
    const uint32_t uIDQuest = GetQuestKeyByInitiative(iIniciativa);
    return DevolverBool(uIDQuest != 0 && habilitados.Contains(uIDQuest));
}

// The ID is passed on as the quest holds it, so an existing quest gets a number whether or not it
// has been won.
int svcCallbacksAIBase::GetJugadorGanadorQuest(const VariantList& args)
{
    CScriptLector lector(args);
    int32_t iIniciativa = 0;
    if (m_pPresident == nullptr || !lector.Entero(iIniciativa) || !lector.Completo())
        return 0;
    const CQuest* pQuest = QuestDeIniciativa(iIniciativa);
    return pQuest != nullptr ? DevolverInt(static_cast<int32_t>(pQuest->GetIDJugadorGanador())) : 0;
}

// An unknown quest gives no result, which the script can tell from the false of a reward that
// cannot be claimed.
int svcCallbacksAIBase::PuedeCobrarRecompensaQuest(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uJugador = 0;
    int32_t iIniciativa = 0;
    if (m_pPresident == nullptr || !lector.Natural(uJugador) || !lector.Entero(iIniciativa) ||
        !lector.Completo())
        return 0;
    const CQuest* pQuest = QuestDeIniciativa(iIniciativa);
    return pQuest != nullptr ? DevolverBool(pQuest->PuedeCobrarRecompensa(uJugador)) : 0;
}

// Expects the player, the initiative, the battalion IDs and the ship IDs, in that order, and both
// ID lists must be readable. The units offered are the ones judged.
int svcCallbacksAIBase::CumpleRequerimientosQuest(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uJugador = 0;
    int32_t iIniciativa = 0;
    SSeleccionQuest seleccion;
    if (m_pPresident == nullptr || !lector.Natural(uJugador) || !lector.Entero(iIniciativa) ||
        !lector.Ids(seleccion.batallones) || !lector.Ids(seleccion.barcos) || !lector.Completo())
        return 0;
    const CQuest* pQuest = QuestDeIniciativa(iIniciativa);
    // The check returns a code, and codes other than kCumple become false, so the script does not
    // learn which requirement failed.
    return pQuest != nullptr
               ? DevolverBool(pQuest->CumpleRequerimientos(uJugador, seleccion) == CQuest::kCumple)
               : 0;
}

int svcCallbacksAIBase::GetNumeroRequerimientosQuest(const VariantList& args)
{
    CScriptLector lector(args);
    int32_t iIniciativa = 0;
    if (m_pPresident == nullptr || !lector.Entero(iIniciativa) || !lector.Completo())
        return 0;
    const CQuest* pQuest = QuestDeIniciativa(iIniciativa);
    if (pQuest == nullptr)
        return 0;
    // Builds the full list just to measure it, which keeps the count in step with the entries
    // EntradaRequerimientoQuest can return: for a count n, the valid numbers run from 0 to n - 1.
    const size_t n = ListaRequerimientos(pQuest->m_Requerimientos, m_svcIdxDefsConverter.Get()).size();
    return DevolverUInt(static_cast<uint32_t>(n));
}

int svcCallbacksAIBase::GetTipoRequerimientoQuest(const VariantList& args)
{
    return EntradaRequerimientoQuest(args, false);
}

int svcCallbacksAIBase::GetRequerimientoQuest(const VariantList& args)
{
    return EntradaRequerimientoQuest(args, true);
}

// Shared by the kind query and the value query, so both read the same entry for the same number.
// bValor chooses which part is returned.
int svcCallbacksAIBase::EntradaRequerimientoQuest(const VariantList& args, bool bValor)
{
    // The entry number is unsigned: a negative one lies past the end.
    CScriptLector lector(args);
    int32_t iIniciativa = 0;
    double dEntrada = 0.0;
    if (m_pPresident == nullptr || !lector.Entero(iIniciativa) || !lector.Numero(dEntrada) ||
        !lector.Completo())
        return 0;
    const CQuest* pQuest = QuestDeIniciativa(iIniciativa);
    if (pQuest == nullptr)
        return 0;
    const std::vector<SEntradaRequerimiento> lista =
        ListaRequerimientos(pQuest->m_Requerimientos, m_svcIdxDefsConverter.Get());
    // Converting to unsigned lets one comparison reject both ends: -1 becomes 4294967295, which is
    // beyond any list, and the number equal to the size is refused as well, because counting
    // starts at 0.
    const uint32_t uEntrada = static_cast<uint32_t>(ScriptNumeroAEntero(dEntrada));
    if (uEntrada >= lista.size())
        return 0;
    const SEntradaRequerimiento& e = lista[uEntrada];
    if (!bValor)
        return DevolverInt(static_cast<int32_t>(e.uTipo));
    // A plain requirement is answered with one number; unit requirements go on to the pair below.
    if (!e.bPar)
        return DevolverInt(e.iValor);
    VariantList valores;
    // The order is count, then definition index: 3 units of definition 12 come back as the list 3,
    // 12.
    AnadirLista(valores, std::vector<uint32_t>{e.uCantidad, e.uIdx});
    return Devolver(valores);
}

#include "platform/Safeguards.h"
