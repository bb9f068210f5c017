// The script's data functions about players, resources, definitions and the president. Every function
// checks its flat list's length first and returns nothing on a mismatch, without a president where one is
// needed, or about an object that does not exist.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/containers/KeyedPoolList.h"
#include "core/script/ScriptHost.h"

#include <vector>

// Reads the flat list as exactly one natural number: a second argument makes Completo() fail, so
// the call is refused instead of the extra value being ignored. On false the caller must not use
// uID. Zero is accepted here, so callers for which it means nobody must test for it themselves, as
// GetAliadosOfJugador does.
bool svcCallbacksAIBase::UnID(const VariantList& args, uint32_t& uID)
{
    CScriptLector lector(args);
    return lector.Natural(uID) && lector.Completo();
}

// Reads no arguments and pushes no value, so a script can call it with any list and without a
// president.
int svcCallbacksAIBase::Log(const VariantList& /*args*/)
{
    return 0;
}

// Combines a table of flags with bitwise OR. The table arrives flattened, as its element count
// followed by the elements, so {1, 2, 6} is read as 3, 1, 2, 6 and gives 7. Repeated flags change
// nothing, and an empty table yields the value 0, which is not the same as returning nothing. No
// president is needed.
int svcCallbacksAIBase::UnionMejoras(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uElementos = 0;
    if (!lector.Tabla(uElementos))
        return 0;
    uint32_t uFlags = 0;
    for (uint32_t i = 0; i < uElementos; ++i)
    {
        uint32_t uFlag = 0;
        if (!lector.Natural(uFlag))
            return 0;
        uFlags |= uFlag;
    }
    // The leftover check has to wait until the loop has consumed the elements; anything after the
    // table voids the whole call.
    return lector.Completo() ? DevolverUInt(uFlags) : 0;
}

// The int returned by these functions is the number of values handed to the script, so 0 means no
// result at all and not the number zero.
int svcCallbacksAIBase::GetMyId(const VariantList& args)
{
    return m_pPresident != nullptr && args.empty() ? DevolverUInt(m_pPresident->GetIDJugador()) : 0;
}

// Returns two lists in one result, the living players first and the eliminated ones second. The
// script can tell them apart only by position, so the order of the two AnadirLista calls matters.
// With ids 4, 7 and 9 where 7 is eliminated, the lists are 4, 9 and then 7. Each keeps the order
// given by GetIDsJugadores.
int svcCallbacksAIBase::GetJugadores(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorJugadores.Get() == nullptr)
        return 0;
    std::vector<uint32_t> ids;
    m_svcGestorJugadores->GetIDsJugadores(ids);
    std::vector<uint32_t> vivos;
    std::vector<uint32_t> eliminados;
    // Both branches are vectors of the same type, so the conditional yields a reference to one of
    // them and push_back changes the real list, not a copy.
    for (uint32_t uID : ids)
        (m_svcGestorJugadores->IsJugadorEliminado(uID) ? eliminados : vivos).push_back(uID);
    VariantList valores;
    AnadirLista(valores, vivos);
    AnadirLista(valores, eliminados);
    return Devolver(valores);
}

namespace
{
/// The player of the only argument, through the players service; null when it does not exist.
const CJugador* JugadorDe(const svcGestorJugadores* pJugadores, uint32_t uID)
{
    // Id 0 stands for no player and is turned away before the lookup. The service pointer is
    // tested here too, so callers can pass Get() unchecked.
    return pJugadores != nullptr && uID != 0 ? pJugadores->GetJugador(uID) : nullptr;
}
} // namespace

int svcCallbacksAIBase::GetPaises(const VariantList& args)
{
    uint32_t uID = 0;
    // UnID fills uID inside the condition, which is fully evaluated before JugadorDe is called, so
    // the lookup sees the parsed id. The other functions taking a player id use the same pattern
    // and depend on the same order.
    const CJugador* pJugador =
        m_pPresident != nullptr && UnID(args, uID) ? JugadorDe(m_svcGestorJugadores.Get(), uID) : nullptr;
    if (pJugador == nullptr)
        return 0;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    return DevolverLista(paises);
}

int svcCallbacksAIBase::GetAllPaises(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcMapaGestion.Get() == nullptr)
        return 0;
    std::vector<uint32_t> paises;
    // Both calls fill one vector, so the second must add to what the first left there. The script
    // receives a single list in which the two classes are no longer told apart.
    m_svcMapaGestion->GetPaisesClase0(paises);
    m_svcMapaGestion->GetPaisesClase1(paises);
    VariantList valores;
    AnadirLista(valores, paises);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetPaisInicial(const VariantList& args)
{
    uint32_t uID = 0;
    const CJugador* pJugador =
        m_pPresident != nullptr && UnID(args, uID) ? JugadorDe(m_svcGestorJugadores.Get(), uID) : nullptr;
    // The country id is pushed as it comes, without the zero test that GetJugadorOfPais applies to
    // its result.
    return pJugador != nullptr ? DevolverUInt(pJugador->GetIDPais()) : 0;
}

int svcCallbacksAIBase::GetProvincias(const VariantList& args)
{
    uint32_t uID = 0;
    const CJugador* pJugador =
        m_pPresident != nullptr && UnID(args, uID) ? JugadorDe(m_svcGestorJugadores.Get(), uID) : nullptr;
    if (pJugador == nullptr)
        return 0;
    CKeyedPoolList provincias(true);
    pJugador->GetProvincias(provincias);
    return DevolverLista(provincias);
}

int svcCallbacksAIBase::GetJugadorOfPais(const VariantList& args)
{
    uint32_t uPais = 0;
    if (m_pPresident == nullptr || !UnID(args, uPais) || m_svcMapaGestion.Get() == nullptr)
        return 0;
    // An owner id of 0 means the country has no player, and the script then gets no value instead
    // of an id it might pass on to other functions.
    const uint32_t uJugador = m_svcMapaGestion->GetIDJugadorDePais(uPais);
    return uJugador != 0 ? DevolverUInt(uJugador) : 0;
}

namespace
{
// Shared last step of the three VR functions: turns the per-resource values into one table of
// reals, so they all have the same layout for the script.
int DevolverValores(const sPorcentajeRiquezas& valores)
{
    VariantList lista;
    ScriptTablaRecursosReales(lista, valores.vRiqueza);
    return Devolver(lista);
}
} // namespace

int svcCallbacksAIBase::GetVR(const VariantList& args)
{
    // The report may be absent, and a report may have no data yet; each pointer is tested in turn
    // and either gap ends in no result. GetVRNormalizado follows the same path and differs only in
    // taking VRsRelativos.
    IAIGestion_EconomicReport* pReport =
        m_pPresident != nullptr && args.empty() ? m_pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    return pDatos != nullptr ? DevolverValores(pDatos->VRs) : 0;
}

int svcCallbacksAIBase::GetVRNormalizado(const VariantList& args)
{
    IAIGestion_EconomicReport* pReport =
        m_pPresident != nullptr && args.empty() ? m_pPresident->GetEconomicReport() : nullptr;
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetData() : nullptr;
    return pDatos != nullptr ? DevolverValores(pDatos->VRsRelativos) : 0;
}

// The figures come from this president's own report on the other player, not from that player's
// report. The id is not looked up in the players service; a null from GetDataJugador is what marks
// it as unknown.
int svcCallbacksAIBase::GetVROfJugador(const VariantList& args)
{
    uint32_t uID = 0;
    if (m_pPresident == nullptr || !UnID(args, uID))
        return 0;
    IAIGestion_EconomicReport* pReport = m_pPresident->GetEconomicReport();
    const TAIGestionEconomicReport* pDatos = pReport != nullptr ? pReport->GetDataJugador(uID) : nullptr;
    return pDatos != nullptr ? DevolverValores(pDatos->VRs) : 0;
}

int svcCallbacksAIBase::GetSaldo(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    // Takes the balance from the same getter as GetSaldoOfJugador, so asking for the president's
    // own id there gives the same answer.
    const CJugador* pJugador = JugadorDe(m_svcGestorJugadores.Get(), m_pPresident->GetIDJugador());
    const sRiquezas* pSaldo = pJugador != nullptr ? pJugador->GetSaldoInicioTurno() : nullptr;
    return pSaldo != nullptr ? DevolverRecursos(*pSaldo) : 0;
}

int svcCallbacksAIBase::GetSaldoOfJugador(const VariantList& args)
{
    uint32_t uID = 0;
    const CJugador* pJugador =
        m_pPresident != nullptr && UnID(args, uID) ? JugadorDe(m_svcGestorJugadores.Get(), uID) : nullptr;
    const sRiquezas* pSaldo = pJugador != nullptr ? pJugador->GetSaldoInicioTurno() : nullptr;
    return pSaldo != nullptr ? DevolverRecursos(*pSaldo) : 0;
}

int svcCallbacksAIBase::GetProduccion(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    const CJugador* pJugador = JugadorDe(m_svcGestorJugadores.Get(), m_pPresident->GetIDJugador());
    if (pJugador == nullptr)
        return 0;
    // GetProduccionNeta writes into this local, which is then converted for the script; the
    // player's own data is only read.
    sRiquezas produccion;
    pJugador->GetProduccionNeta(produccion);
    return DevolverRecursos(produccion);
}

int svcCallbacksAIBase::GetProduccionOfJugador(const VariantList& args)
{
    uint32_t uID = 0;
    const CJugador* pJugador =
        m_pPresident != nullptr && UnID(args, uID) ? JugadorDe(m_svcGestorJugadores.Get(), uID) : nullptr;
    if (pJugador == nullptr)
        return 0;
    sRiquezas produccion;
    pJugador->GetProduccionNeta(produccion);
    return DevolverRecursos(produccion);
}

// Unlike the versions for players, the id goes straight to the map service with no existence test
// before it, so once the checks pass a table is returned whatever the country.
int svcCallbacksAIBase::GetProduccionOfPais(const VariantList& args)
{
    uint32_t uPais = 0;
    if (m_pPresident == nullptr || !UnID(args, uPais) || m_svcMapaGestion.Get() == nullptr)
        return 0;
    sRiquezas produccion;
    m_svcMapaGestion->GetProduccionPais(produccion, uPais);
    return DevolverRecursos(produccion);
}

int svcCallbacksAIBase::GetCosteMantenimiento(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    return DevolverRecursos(m_pPresident->GetCosteMantenimiento());
}

// Flattens the president's profile into one array of 13 reals: four primary facets, fTemeridad,
// three construction shares, four research shares and nivelVRProblematico. The script gets no
// names, only positions, so reordering or inserting an entry shifts the meaning of everything
// after it.
int svcCallbacksAIBase::GetPerfil(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    const TAIGestPerfil& perfil = m_pPresident->GetPerfil();
    const TAIGestPerfilSecundario& s = perfil.perfilSecundario;
    const float afValores[] = {perfil.perfilPrimario.fPorcentajeFacetaMilitar,
                               perfil.perfilPrimario.fPorcentajeFacetaEconomica,
                               perfil.perfilPrimario.fPorcentajeFacetaDiplomatica,
                               perfil.perfilPrimario.fPorcentajeFacetaTecnologica,
                               s.fTemeridad,
                               s.preferenciaConstruccion.fPorcentajeEdificios,
                               s.preferenciaConstruccion.fPorcentajeBatallones,
                               s.preferenciaConstruccion.fPorcentajeBarcos,
                               s.preferenciaInvestigacion.fPorcentajeRamaComercial,
                               s.preferenciaInvestigacion.fPorcentajeRamaPolitica,
                               s.preferenciaInvestigacion.fPorcentajeRamaMilitar,
                               s.preferenciaInvestigacion.fPorcentajeRamaRecursos,
                               s.nivelVRProblematico};
    VariantList valores;
    // The size header must come before the elements. Taking it from std::size keeps it correct
    // when the array grows.
    valores.emplace_back(SArraySize{static_cast<uint32_t>(std::size(afValores))});
    for (float f : afValores)
        valores.emplace_back(f);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetGradoRelacion(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uA = 0;
    uint32_t uB = 0;
    if (m_pPresident == nullptr || !lector.Natural(uA) || !lector.Natural(uB) || !lector.Completo() ||
        uA == 0 || uB == 0 || m_svcGestorRelaciones.Get() == nullptr)
        return 0;
    // Both ids were tested for 0 above, so the relations service is never asked about a missing
    // player. The level is pushed even when it is 0.
    return DevolverUInt(m_svcGestorRelaciones->GetNivelRelacion(uA, uB));
}

int svcCallbacksAIBase::GetGradoHostilidad(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uA = 0;
    uint32_t uB = 0;
    if (m_pPresident == nullptr || !lector.Natural(uA) || !lector.Natural(uB) || !lector.Completo() ||
        uA == 0 || uB == 0 || m_svcGestorRelaciones.Get() == nullptr)
        return 0;
    // Scales the stored hostility down by a hundred for the script, so 45 becomes 0.45.
    return DevolverFloat(m_svcGestorRelaciones->GetHostilidad(uA, uB) * 0.01f);
}

int svcCallbacksAIBase::GetAliadosOfJugador(const VariantList& args)
{
    uint32_t uID = 0;
    if (m_pPresident == nullptr || !UnID(args, uID) || uID == 0 || m_svcGestorRelaciones.Get() == nullptr)
        return 0;
    CKeyedPoolList aliados(true);
    // Allies here are the players bound to this one by mutual protection; no other kind of
    // agreement is consulted. Eliminated players are not filtered out in this function, whereas
    // GetEnemigosOfJugador does so.
    m_svcGestorRelaciones->GetProtectoresMutuos(uID, aliados);
    return DevolverLista(aliados);
}

int svcCallbacksAIBase::GetEnemigosOfJugador(const VariantList& args)
{
    uint32_t uID = 0;
    if (m_pPresident == nullptr || !UnID(args, uID) || uID == 0 || m_svcGestorRelaciones.Get() == nullptr)
        return 0;
    CKeyedPoolList enemigos(true);
    m_svcGestorRelaciones->GetEnemigos(uID, enemigos);
    // Survivors are copied to a second list, so the one being walked is never changed during the
    // walk. If the players service is absent nobody can be ruled out, and every enemy is kept.
    CKeyedPoolList vivos(true);
    for (const CKeyedPoolList::SNode* p = enemigos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (m_svcGestorJugadores.Get() == nullptr || !m_svcGestorJugadores->IsJugadorEliminado(p->m_data))
            vivos.Insert(p->m_data);
    return DevolverLista(vivos);
}

// Common body of the four definition lists: collects the keys of one context and converts each to
// its index, keeping their order. Both converter calls must use the same context, because an index
// is only meaningful together with the context it came from.
int svcCallbacksAIBase::TablaDefiniciones(int32_t iContexto, const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcIdxDefsConverter.Get() == nullptr)
        return 0;
    std::vector<StrHandle> claves;
    m_svcIdxDefsConverter->GetIDs(iContexto, claves);
    std::vector<uint32_t> indices;
    for (const StrHandle& hClave : claves)
        indices.push_back(m_svcIdxDefsConverter->GetIdxFromID(hClave, iContexto));
    VariantList valores;
    AnadirLista(valores, indices);
    return Devolver(valores);
}

int svcCallbacksAIBase::IdxDeClave(int32_t iContexto, const VariantList& args)
{
    CScriptLector lector(args);
    const char* szClave = nullptr;
    if (m_pPresident == nullptr || !lector.Texto(szClave) || !lector.Completo() ||
        m_svcIdxDefsConverter.Get() == nullptr)
        return 0;
    const uint32_t uIdx = m_svcIdxDefsConverter->GetIdxFromID(StrHandle(szClave), iContexto);
    // Index 0 marks a key the context does not know, so a misspelt name gives the script no value.
    return uIdx != 0 ? DevolverUInt(uIdx) : 0;
}

// Inverse of IdxDeClave for the same context. It refuses index 0, which IdxDeClave never hands
// out, and an empty handle, which means that no definition has that index.
int svcCallbacksAIBase::ClaveDeIdx(int32_t iContexto, const VariantList& args)
{
    uint32_t uIdx = 0;
    if (m_pPresident == nullptr || !UnID(args, uIdx) || uIdx == 0 || m_svcIdxDefsConverter.Get() == nullptr)
        return 0;
    const StrHandle& hClave = m_svcIdxDefsConverter->GetIDFromIdx(uIdx, iContexto);
    if (!hClave || CScriptHost::Get() == nullptr)
        return 0;
    CScriptHost::Get()->PushReturnString(hClave.Text());
    return 1;
}

// This and the next three functions only fix the context; the president, argument and converter
// checks are all made in TablaDefiniciones.
int svcCallbacksAIBase::GetEdificios(const VariantList& args)
{
    return TablaDefiniciones(DEFCTX_CONSTRUCCIONES, args);
}

int svcCallbacksAIBase::GetTecnologias(const VariantList& args)
{
    return TablaDefiniciones(DEFCTX_TECNOLOGIAS, args);
}

int svcCallbacksAIBase::GetTropas(const VariantList& args)
{
    return TablaDefiniciones(DEFCTX_TROPAS, args);
}

int svcCallbacksAIBase::GetBarcos(const VariantList& args)
{
    return TablaDefiniciones(DEFCTX_BARCOS, args);
}

// The index and name functions work in pairs that must name the same context, or an index obtained
// from one would be resolved to an unrelated key by the other.
int svcCallbacksAIBase::GetIdxEdificio(const VariantList& args)
{
    return IdxDeClave(DEFCTX_CONSTRUCCIONES, args);
}

int svcCallbacksAIBase::GetNameEdificio(const VariantList& args)
{
    return ClaveDeIdx(DEFCTX_CONSTRUCCIONES, args);
}

int svcCallbacksAIBase::GetIdxTecnologia(const VariantList& args)
{
    return IdxDeClave(DEFCTX_TECNOLOGIAS, args);
}

int svcCallbacksAIBase::GetNameTecnologia(const VariantList& args)
{
    return ClaveDeIdx(DEFCTX_TECNOLOGIAS, args);
}

int svcCallbacksAIBase::GetTurnosRebelionDeuda(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    const CJugador* pJugador = JugadorDe(m_svcGestorJugadores.Get(), m_pPresident->GetIDJugador());
    // A count of 0 is a real answer and is pushed; only a missing player gives no value.
    return pJugador != nullptr ? DevolverUInt(pJugador->GetTurnosRebelionDeuda()) : 0;
}

int svcCallbacksAIBase::GetEquivalenciaCienciaRiqueza(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    return DevolverFloat(m_CEvaluadorReglas->GetFactorGobierno(m_pPresident->GetIDJugador(), 0));
}

int svcCallbacksAIBase::GetMinBarraCiencia(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty())
        return 0;
    // The cast gives null both when the post is empty and when its minister is of another class,
    // and in either case the script gets nothing.
    const auto* pTecnologico =
        dynamic_cast<const CAIGestion_Technologic*>(m_pPresident->GetMinister(MINISTER_TECHNOLOGIC));
    return pTecnologico != nullptr ? DevolverFloat(pTecnologico->GetMinimoConversion()) : 0;
}

int svcCallbacksAIBase::NivelInfluencia(uint32_t uAspecto, const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_CEvaluadorReglas.Get() == nullptr)
        return 0;
    // The rules count 0 to 2 up from low and give 3 for a player with no influence at all, which the
    // script's scale puts below every other.
    constexpr int32_t kNiveles[] = {1, 2, 3, 0};
    const uint32_t uNivel = m_CEvaluadorReglas->GetNivelEspionaje(m_pPresident->GetIDJugador(), uAspecto);
    // Levels 0, 1 and 2 become 1, 2 and 3, while 3 becomes 0. Anything above 3 is also folded onto
    // the last entry, which keeps the index inside the table: a level of 7 gives 0.
    CScriptHost::Get()->PushReturnInt(kNiveles[uNivel < 3 ? uNivel : 3]);
    return 1;
}

int svcCallbacksAIBase::GetNivelInfluenciaMilitar(const VariantList& args)
{
    return NivelInfluencia(0, args);
}

int svcCallbacksAIBase::GetNivelInfluenciaGeografica(const VariantList& args)
{
    return NivelInfluencia(1, args);
}

int svcCallbacksAIBase::GetNivelInfluenciaExpansionista(const VariantList& args)
{
    // The three functions pass aspects 0, 1 and 3. The numbers are not consecutive, so they cannot
    // be worked out from the order of the functions.
    return NivelInfluencia(3, args);
}

// Hands an incident to the president and never returns a value, so the script cannot tell an
// accepted incident from a dropped one.
int svcCallbacksAIBase::NotifyIncidencia(const VariantList& args)
{
    CScriptLector lector(args);
    int32_t iTipo = 0;
    bool bActiva = false;
    float fPeso = 0.0f;
    if (m_pPresident == nullptr || !lector.Entero(iTipo) || !lector.Logico(bActiva) || !lector.Real(fPeso) ||
        !lector.Completo())
        return 0;
    // The range is tested while the type is still signed. After the cast, -1 would be 4294967295.
    // Types outside the range are dropped without any signal.
    if (iTipo >= 0 && iTipo < static_cast<int32_t>(kNumIncidencias))
        m_pPresident->NotifyIncidencia(static_cast<uint32_t>(iTipo), bActiva, fPeso);
    return 0;
}

int svcCallbacksAIBase::GetPresupuestoRiqueza(const VariantList& args)
{
    CScriptLector lector(args);
    int32_t iRecurso = 0;
    int32_t iHucha = 0;
    bool bFlag = false;
    // The host is tested here because this function pushes its result directly instead of through
    // one of the Devolver helpers. The resource and iHucha numbers are passed on without a range
    // test.
    if (m_pPresident == nullptr || !lector.Entero(iRecurso) || !lector.Entero(iHucha) ||
        !lector.Logico(bFlag) || !lector.Completo() || CScriptHost::Get() == nullptr)
        return 0;
    CScriptHost::Get()->PushReturnInt(m_pPresident->GetPresupuestoRiqueza(iRecurso, iHucha, bFlag));
    return 1;
}

// Lets a script weigh three preferences with the same formula the president's order queue uses,
// through CombinePreferences, without queueing an order.
int svcCallbacksAIBase::GetPrioridadPonderada(const VariantList& args)
{
    CScriptLector lector(args);
    float fMilitar = 0.0f;
    float fEconomico = 0.0f;
    float fDiplomatico = 0.0f;
    if (m_pPresident == nullptr || !lector.Real(fMilitar) || !lector.Real(fEconomico) ||
        !lector.Real(fDiplomatico) || !lector.Completo())
        return 0;
    // The array is indexed by minister, not by argument order: the script sends military,
    // economic, diplomatic. Assigning through the enum keeps each weight with its minister even if
    // the enum is reordered. The technological weight is not a parameter and counts as 0.
    float afValores[MINISTER_COUNT] = {};
    afValores[MINISTER_MILITAR] = fMilitar;
    afValores[MINISTER_DIPLOMATIC] = fDiplomatico;
    afValores[MINISTER_ECONOMIC] = fEconomico;
    afValores[MINISTER_TECHNOLOGIC] = 0.0f;
    return DevolverFloat(m_pPresident->GetColaOrdenes().CombinePreferences(afValores));
}

// Opens a virtual diplomatic state and counts it in m_uEstadosVirtuales, so this object knows how
// many its script still has open. Each push needs a matching PopStateVirtual. The counter must
// change only together with the service call, which is why the checks come before both.
int svcCallbacksAIBase::PushStateVirtual(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorDiplomacia.Get() == nullptr)
        return 0;
    m_svcGestorDiplomacia->PushEstadoVirtual();
    ++m_uEstadosVirtuales;
    return 0;
}

int svcCallbacksAIBase::PopStateVirtual(const VariantList& args)
{
    if (m_pPresident == nullptr || !args.empty() || m_svcGestorDiplomacia.Get() == nullptr)
        return 0;
    m_svcGestorDiplomacia->PopEstadoVirtual();
    // The test stops the unsigned counter from wrapping from 0 to its maximum when a script pops
    // more often than it pushed.
    if (m_uEstadosVirtuales > 0)
        --m_uEstadosVirtuales;
    return 0;
}
