// The rule evaluator's lookups of technology and building rules by key (each present key and as many
// absent ones, first match in load order) beside a hash map from key to the same records, and beside
// indexing a plain array of them; and one player's price of every troop definition and the upkeep of
// every army of a generated campaign of about 2,000 battalions, beside a peer that makes the same world
// calls and reads the percentages from a plain struct; the diplomatic message matrix of its players; and a
// computer player's economic sweep over the same campaign: the production of every province it holds and the
// buildings it may start in every province open to it; and both turn hooks of the rule applier for every
// player of that campaign.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/CampaignGenerator.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
/// The sample's two rule lists loaded once, with the keys to look up.
struct SRules
{
    // Loads the two rule files into an evaluator that has no services: looking a rule up by key
    // needs just the loaded lists. The keys are then copied out in list order and the hash maps
    // built over the same records, so the evaluator, the map and the array benchmarks all reach
    // identical objects.
    SRules()
    {
        StrHandleTableInit();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        pEvaluador = new CEvaluadorReglas(CEvaluadorReglas::SServicios());
        pEvaluador->LoadReglasTecnologias(StrHandle("Game/GameModes/Gestion/Reglas/DefReglasTecnologias.sb"));
        pEvaluador->LoadReglasConstrucciones(
            StrHandle("Game/GameModes/Gestion/Reglas/DefReglasEdificios.sb"));
        for (const auto& pRegla : pEvaluador->GetReglasTecnologias())
            tecnologias.push_back(pRegla->hIdxDefRegla);
        for (const auto& pRegla : pEvaluador->GetReglasConstrucciones())
            construcciones.push_back(pRegla->hIdxDefRegla);
        // There is one absent key per technology rule. The lookups try each of them against both
        // lists, so with 10 technologies the absent keys make 20 of the lookups in one iteration.
        for (size_t i = 0; i < tecnologias.size(); ++i)
            ausentes.emplace_back(("AUSENTE_" + std::to_string(i)).c_str());
        // emplace leaves an existing entry alone, so of two rules with the same key the map keeps
        // the one loaded first, the same answer as a first-match search in load order. The stored
        // pointers refer to records the evaluator owns and stay valid because it is not deleted.
        for (size_t i = 0; i < tecnologias.size(); ++i)
            mapaTecnologias.emplace(tecnologias[i].Id(), pEvaluador->GetReglasTecnologias()[i].get());
        for (size_t i = 0; i < construcciones.size(); ++i)
            mapaConstrucciones.emplace(construcciones[i].Id(),
                                       pEvaluador->GetReglasConstrucciones()[i].get());
    }

    CEvaluadorReglas* pEvaluador = nullptr; // kept for the program's life
    std::vector<StrHandle> tecnologias;
    std::vector<StrHandle> construcciones;
    std::vector<StrHandle> ausentes;
    std::unordered_map<StrHandleId, const TReglaTecnologia*> mapaTecnologias;
    std::unordered_map<StrHandleId, const TReglaConstruccion*> mapaConstrucciones;
};

// The rules are loaded on the first call. Each benchmark calls this before its timed loop, so the
// loading is not measured.
const SRules& Rules()
{
    static const SRules s_rules;
    return s_rules;
}

// Looks up each present key in its own list and each absent key in both. An absent key has no
// match to stop at, so it shows the cost of a failed search.
void BM_RulesLookup(benchmark::State& state)
{
    const SRules& rules = Rules();
    const CEvaluadorReglas& evaluador = *rules.pEvaluador;
    for (auto _ : state)
    {
        for (const StrHandle& hClave : rules.tecnologias)
            benchmark::DoNotOptimize(evaluador.GetReglaTecnologia(hClave));
        for (const StrHandle& hClave : rules.construcciones)
            benchmark::DoNotOptimize(evaluador.GetReglaConstruccion(hClave));
        for (const StrHandle& hClave : rules.ausentes)
        {
            benchmark::DoNotOptimize(evaluador.GetReglaTecnologia(hClave));
            benchmark::DoNotOptimize(evaluador.GetReglaConstruccion(hClave));
        }
    }
}
BENCHMARK(BM_RulesLookup);

// Gives null for an absent key, so that a miss has a result to hand to DoNotOptimize just as a hit
// does.
template <class T>
const T* Find(const std::unordered_map<StrHandleId, const T*>& mapa, const StrHandle& hClave)
{
    const auto found = mapa.find(hClave.Id());
    return found != mapa.end() ? found->second : nullptr;
}

// Repeats the lookups of BM_RulesLookup with the same keys, number and order. A change to the
// loops of one must be made in the other, or the ratio between them loses its meaning.
void BM_HashMapLookup(benchmark::State& state)
{
    const SRules& rules = Rules();
    for (auto _ : state)
    {
        for (const StrHandle& hClave : rules.tecnologias)
            benchmark::DoNotOptimize(Find(rules.mapaTecnologias, hClave));
        for (const StrHandle& hClave : rules.construcciones)
            benchmark::DoNotOptimize(Find(rules.mapaConstrucciones, hClave));
        for (const StrHandle& hClave : rules.ausentes)
        {
            benchmark::DoNotOptimize(Find(rules.mapaTecnologias, hClave));
            benchmark::DoNotOptimize(Find(rules.mapaConstrucciones, hClave));
        }
    }
}
BENCHMARK(BM_HashMapLookup);

/// The floor: as many reads of a plain array by position, with a bounds check standing in for "absent".
void BM_ArrayIndex(benchmark::State& state)
{
    const SRules& rules = Rules();
    const auto& tecnologias = rules.pEvaluador->GetReglasTecnologias();
    const auto& construcciones = rules.pEvaluador->GetReglasConstrucciones();
    const size_t uAusentes = rules.ausentes.size();
    for (auto _ : state)
    {
        for (size_t i = 0; i < tecnologias.size(); ++i)
            benchmark::DoNotOptimize(tecnologias[i].get());
        for (size_t i = 0; i < construcciones.size(); ++i)
            benchmark::DoNotOptimize(construcciones[i].get());
        for (size_t i = 0; i < uAusentes; ++i)
        {
            // The position lies past the end of both arrays whatever their sizes. With 3
            // technologies, 5 buildings and i = 0 it is 8, which fails both bounds checks, so both
            // reads yield null without touching the arrays.
            const size_t uFuera = tecnologias.size() + construcciones.size() + i;
            benchmark::DoNotOptimize(uFuera < tecnologias.size() ? tecnologias[uFuera].get() : nullptr);
            benchmark::DoNotOptimize(uFuera < construcciones.size() ? construcciones[uFuera].get() : nullptr);
        }
    }
}
BENCHMARK(BM_ArrayIndex);

/// The sample's definitions and rule files over a fake world with the generated forces, the technologies
/// and a forced-recruitment period that make every discount count, and a quest reward that lowers food.
struct SCampana
{
    // Order matters throughout: the definitions are loaded before the world that uses them, the
    // forces are generated before the player is looked up, and the evaluator is initialised before
    // its percentages are read. The technologies, the notice and the quest are in place before any
    // price or upkeep is asked.
    SCampana()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        bOk = defs.LoadSvcDefs(StrHandle("campaign/definitions.dat"));
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        SCampaignGeneratorSizes sizes;
        uBatallones = CCampaignGenerator(*pWorld, sizes).Generate();
        uJugador = pWorld->Jugador("JUG_FRANCIA");
        pWorld->m_Tecnologias[uJugador] = {"CUERPO_VOLUNTARIOS", "NACIONALISMO", "RECLUTAMIENTO_FORZOSO"};
        // Opens the forced-recruitment period. PeerCosteTropa finds this notice by player, by the
        // value 3 in uParam1 and by the technology's index in uParam2, so these three must agree
        // with the arguments of its search.
        auto pNoticia = std::make_unique<TNoticiaTurnos>();
        pNoticia->uIDJugador = uJugador;
        pNoticia->uParam1 = 3;
        pNoticia->uParam2 =
            defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("RECLUTAMIENTO_FORZOSO"), DEFCTX_ALL);
        pWorld->GetEstado().GetNoticiasTurnos().push_back(std::move(pNoticia));
        CFakeQuest quest;
        quest.m_uIDQuest = 1;
        quest.m_uIDJugador = uJugador;
        quest.m_bGanadoActivo = true;
        // An active reward of 80 brings the food part of upkeep to about four fifths, and so
        // exercises the quest loop in PeerMantenimientoBatallon.
        quest.m_Recompensas.consumoComidaTropas.uPorcentaje = 80;
        pWorld->m_Quests.push_back(quest);

        CEvaluadorReglas::SServicios servicios;
        servicios.pDefTropas = &defs.GetDefTropas();
        servicios.pDefBarcos = &defs.GetDefBarcos();
        servicios.pDefProvincias = &defs.GetDefProvincias();
        servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
        servicios.pDefTecnologias = &defs.GetDefTecnologias();
        servicios.pDefCapitales = &defs.GetDefCapitales();
        servicios.pDefPuertos = &defs.GetDefPuertos();
        servicios.pIdxDefsConverter = &defs.GetIdxDefsConverter();
        servicios.pEstadoJuego = &pWorld->GetEstado();
        pEvaluador = std::make_unique<CEvaluadorReglas>(servicios);
        const char* const kReglas = "Game/GameModes/Gestion/Reglas/";
        const auto Fichero = [kReglas](const char* pszNombre)
        { return StrHandle((kReglas + std::string(pszNombre)).c_str()); };
        // Init is not attempted when the definitions failed to load. In either failure bOk ends up
        // false and the benchmarks skip themselves, while the remaining set-up still runs.
        bOk =
            bOk && pEvaluador->Init(Fichero("ReglasGenerales.sb"), Fichero("ReglasResolucionBatalla.sb"),
                                    Fichero("DefReglasTecnologias.sb"), Fichero("DefReglasEdificios.sb"),
                                    Fichero("ReglasPuntuaciones.sb"), Fichero("ReglasComercio.sb"),
                                    Fichero("AfinidadRegimenes.sb"), pWorld.get(), pWorld.get(), pWorld.get(),
                                    nullptr, pWorld.get(), nullptr, pWorld.get(), pWorld.get(), nullptr);
        LeerPorcentajes();
        // Armies and owners are listed once, so the timed loops pay for the upkeep and not for
        // walking the world's records.
        for (const SEjercito* p = pWorld->GetEstado().FirstEjercito(); p != nullptr;
             p = pWorld->GetEstado().NextEjercito(p))
            ejercitos.emplace_back(p->uIDEjercito, p->uIDJugador);
        PrepararBarrido();
    }

    /// The player reaches every province, has every building unlocked and every technology researched, and
    /// a finished building of each kind stands in its home capital; the provinces it holds and those open
    /// to it are listed once.
    void PrepararBarrido()
    {
        // Without a record for the player both province lists stay empty, and
        // BM_RulesBarridoEconomico takes an empty propias as a reason to skip.
        SJugador* pJugador = pWorld->GetEstado().GetJugador(uJugador);
        if (pJugador == nullptr)
            return;
        for (const auto& pDef : defs.GetDefConstrucciones().GetDefs())
            pJugador->habilitados.construcciones.Insert(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefTecnologias().GetDefs())
            pJugador->tecnologiasInvestigadas.Insert(pDef->uIdxIDThis);
        const uint32_t uCapital = pWorld->GetIDProvinciaCapitalJugador(uJugador);
        for (const char* pszEdificio :
             {"ESCUELA_BASICA", "OFICINA_RECAUDACION", "REGADIOS", "HOSPITAL_LOCAL"})
            pWorld->Construir(pszEdificio, uJugador, uCapital);
        const CJugador* pVivo = pWorld->GetJugador(uJugador);
        const CDatosMapaGestion& mapa = pWorld->GetEstado().GetDatosMapa();
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
        {
            // The province is made reachable before the evaluator is asked whether the player may
            // operate in it. Holding a province and being able to act in it are separate
            // questions, so one province can appear in both lists, in one or in neither.
            pWorld->m_Alcanzables[uJugador].insert(p->uIDThis);
            if (pVivo->HasProvincia(p->uIDThis))
                propias.push_back(p->uIDThis);
            if (pEvaluador->IsProvinciaOperativa(uJugador, p->uIDThis))
                operativas.push_back(p->uIDThis);
        }
    }

    /// The peer's plain struct: the percentages the evaluator keeps in its records, and the keys.
    struct SPorcentajes
    {
        TReglaTecReduccionCoste cuerpoVoluntarios;
        TReglaTecReduccionCoste nacionalismo;
        float fAhorro = 0.0f;
        TReglasMantenimientoBatallonUbicacion ubicacion;
    };
    // Copies the percentages out of the evaluator so that the peer reads them without a lookup. It
    // must run after Init has loaded the rule files. A rule that is not found leaves its default
    // value; for fAhorro that is 0, meaning no saving.
    void LeerPorcentajes()
    {
        if (const TReglaTecnologia* pRegla = pEvaluador->GetReglaTecnologia(StrHandle("CUERPO_VOLUNTARIOS")))
            porcentajes.cuerpoVoluntarios = pRegla->cuerpoVoluntarios;
        if (const TReglaTecnologia* pRegla = pEvaluador->GetReglaTecnologia(StrHandle("NACIONALISMO")))
            porcentajes.nacionalismo = pRegla->nacionalismo;
        if (const TReglaTecnologia* pRegla =
                pEvaluador->GetReglaTecnologia(StrHandle("RECLUTAMIENTO_FORZOSO")))
            porcentajes.fAhorro = pRegla->reclutamientoForzoso.fPorcentajeAhorro;
        porcentajes.ubicacion = pEvaluador->GetReglasGenerales().reglasMantenimientoBatallonUbic;
    }

    // True only if the definitions loaded and the evaluator's Init succeeded.
    bool bOk = false;
    // Declared before the world and the evaluator, which refer to these definitions, so it is
    // destroyed after both of them.
    CCampaignDefs defs;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    std::unique_ptr<CEvaluadorReglas> pEvaluador; // kept for the program's life, as the world
    // What the generator reported; CampanaLista takes zero as a campaign that failed to load.
    uint32_t uBatallones = 0;
    uint32_t uJugador = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ejercitos; ///< army and its owner
    std::vector<uint32_t> propias;                        ///< provinces the player holds
    std::vector<uint32_t> operativas;                     ///< provinces open to its actions
    SPorcentajes porcentajes;
};

// Built on first use and shared by the campaign benchmarks. The const covers the struct but not
// the world behind its pointer: AlcanceTotal, the sieges and the applier's hooks work on that same
// world, so a benchmark that runs later sees what an earlier one changed.
const SCampana& Campana()
{
    static const SCampana s_campana;
    return s_campana;
}

// Takes a percentage of an amount, so 50 percent of 200 gives 100. The amount is multiplied by the
// percentage first and by 0.01 afterwards; another order can round differently in floating point,
// and CampanaLista demands exact equality with the evaluator.
int32_t PeerPorcentaje(int32_t iCantidad, float fPorcentaje)
{
    return sRiquezas::TruncateToAmount(static_cast<float>(iCantidad) * fPorcentaje * 0.01f);
}

// Adds one technology's reduction to the running discount. It is taken from the list price and not
// from what earlier reductions left: 10 and 20 percent of 200 make 20 + 40 = 60, where reducing
// step by step would make 56. Food is not touched here.
void PeerReduccion(sRiquezas& descuento, const sRiquezas& lista, const TReglaTecReduccionCoste& regla)
{
    descuento.iDinero += PeerPorcentaje(lista.iDinero, regla.fPorcReduccionDinero);
    descuento.iMatPrimas += PeerPorcentaje(lista.iMatPrimas, regla.fPorcReduccionMatPrimas);
    descuento.iPoblacion += PeerPorcentaje(lista.iPoblacion, regla.fPorcReduccionPoblacion);
}

/// The price as the evaluator makes it: one definition read, the player's three technologies, the
/// forced-recruitment period and the troop's key, with the percentages of the plain struct.
sRiquezas PeerCosteTropa(const SCampana& c, uint32_t uIDJugador, uint32_t uIdxDef)
{
    const sDefTropa* pDef = c.defs.GetDefTropas().GetDef(uIdxDef);
    const CJugador* pJugador = c.pWorld->GetJugador(uIDJugador);
    // An unknown troop or player yields an empty price instead of an error.
    if (pDef == nullptr || pJugador == nullptr)
        return {};
    const sRiquezas& lista = pDef->coste;
    sRiquezas descuento;
    if (pJugador->TieneTecnologia(StrHandle("CUERPO_VOLUNTARIOS")))
        PeerReduccion(descuento, lista, c.porcentajes.cuerpoVoluntarios);
    if (pJugador->TieneTecnologia(StrHandle("RECLUTAMIENTO_FORZOSO")))
    {
        const svcIdxDefsConverter& converter = c.defs.GetIdxDefsConverter();
        // These arguments must match the notice that SCampana adds, or the forced-recruitment
        // discount drops out of the peer's price.
        const TNoticiaTurnos* pNoticia = c.pWorld->GetEstado().GetNoticiaTurnos(
            uIDJugador, 3, converter.GetIdxFromID(StrHandle("RECLUTAMIENTO_FORZOSO"), DEFCTX_ALL));
        const StrHandle& hTropa = converter.GetIDFromIdx(uIdxDef, DEFCTX_TROPAS);
        // The saving holds while the notice's uParam3 is 0, and for three troop keys only. Owning
        // the technology is not enough without the notice.
        if (pNoticia != nullptr && pNoticia->uParam3 == 0 &&
            (hTropa == StrHandle("MILICIA") || hTropa == StrHandle("FUSILERO") ||
             hTropa == StrHandle("TIRADOR")))
        {
            // Here the percentage is scaled by 0.01 before it meets the amounts, unlike in
            // PeerPorcentaje. Keep the two forms apart, since their roundings can differ. This is
            // also the one discount that lowers food.
            const float fAhorro = c.porcentajes.fAhorro * 0.01f;
            descuento.iDinero += sRiquezas::TruncateToAmount(static_cast<float>(lista.iDinero) * fAhorro);
            descuento.iMatPrimas +=
                sRiquezas::TruncateToAmount(static_cast<float>(lista.iMatPrimas) * fAhorro);
            descuento.iPoblacion +=
                sRiquezas::TruncateToAmount(static_cast<float>(lista.iPoblacion) * fAhorro);
            descuento.iComida += sRiquezas::TruncateToAmount(static_cast<float>(lista.iComida) * fAhorro);
        }
    }
    if (pJugador->TieneTecnologia(StrHandle("NACIONALISMO")))
        PeerReduccion(descuento, lista, c.porcentajes.nacionalismo);
    // Each resource's discount is capped at its list price, so the result cannot fall below zero.
    // With a price of 100 and discounts of 60 and 50 the sum of 110 is cut to 100 and the troop
    // costs nothing in that resource.
    descuento.iDinero = std::min(descuento.iDinero, lista.iDinero);
    descuento.iMatPrimas = std::min(descuento.iMatPrimas, lista.iMatPrimas);
    descuento.iPoblacion = std::min(descuento.iPoblacion, lista.iPoblacion);
    descuento.iComida = std::min(descuento.iComida, lista.iComida);
    return lista - descuento;
}

/// One battalion's upkeep where it stands, with the same world calls as the evaluator.
sRiquezas PeerMantenimientoBatallon(const SCampana& c, uint32_t uIDJugador, uint32_t uIDBatallon)
{
    const CFakeCampaignWorld& world = *c.pWorld;
    const SBatallon* pBatallon = world.GetEstado().GetBatallon(uIDBatallon);
    const sDefTropa* pDef =
        pBatallon != nullptr ? c.defs.GetDefTropas().GetDef(pBatallon->uIdxIDDef) : nullptr;
    // A battalion without a record or a definition costs nothing, so callers may pass ids that no
    // longer lead anywhere.
    if (pDef == nullptr)
        return {};
    // The factors of all active quests multiply: rewards of 80 and 50 together leave about 0.4 of
    // the food. With no active quest the factor stays 1.
    float fComida = 1.0f;
    CKeyedPoolList quests(true);
    world.GetQuestsDeJugador(uIDJugador, quests);
    for (const CKeyedPoolList::SNode* pNode = quests.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const CQuest* pQuest = world.GetQuest(pNode->m_data);
        if (pQuest != nullptr && pQuest->IsGanadoActivo())
            fComida =
                fComida * static_cast<float>(pQuest->m_Recompensas.consumoComidaTropas.uPorcentaje) * 0.01f;
    }
    const TReglasMantenimientoBatallonUbicacion& ubicacion = c.porcentajes.ubicacion;
    float fPorcentaje = ubicacion.fAcuartelado;
    // A battalion outside any army pays the barracks percentage already set above. Its province is
    // asked and dropped, which keeps the number of world calls equal to the evaluator's.
    if (world.IsEfectivoSinAgrupacion(0, uIDBatallon))
        benchmark::DoNotOptimize(world.GetIDProvinciaEfectivo(uIDBatallon, 0));
    else
    {
        const uint32_t uIDProvincia = world.GetIDProvinciaAgrupacion(0, pBatallon->uIDEjercito);
        const CEjercito* pEjercito = world.GetEjercito(pBatallon->uIDEjercito);
        const CJugador* pJugador = world.GetJugador(uIDJugador);
        // Being embarked is tested first, so a transported army pays that percentage even when the
        // province is its owner's. A missing army or player falls through to the percentage for
        // foreign ground.
        if (pEjercito != nullptr && pEjercito->GetIDFlotaTransporte() != 0)
            fPorcentaje = ubicacion.fEmbarcado;
        else if (pJugador != nullptr && pJugador->HasProvincia(uIDProvincia))
            fPorcentaje = ubicacion.fProvPropia;
        else
            fPorcentaje = ubicacion.fPropAjena;
    }
    sRiquezas mantenimiento;
    // Food is turned into a whole amount twice, once after the quest factor and again after the
    // location percentage. Joining the two products would change the rounding and could break the
    // comparison with the evaluator.
    mantenimiento.iComida = PeerPorcentaje(
        sRiquezas::TruncateToAmount(static_cast<float>(pDef->uGastoComida) * fComida), fPorcentaje);
    mantenimiento.iDinero = PeerPorcentaje(static_cast<int32_t>(pDef->uGastoDinero), fPorcentaje);
    const TDescTropa& vida = pBatallon->Atributos;
    // Upkeep shrinks with the life left: 50 of 200 points pay a quarter. A total of zero gives an
    // empty upkeep and avoids the division.
    return vida.m_VidaTotal != 0 ? mantenimiento * (static_cast<float>(vida.m_VidaActual) /
                                                    static_cast<float>(vida.m_VidaTotal))
                                 : sRiquezas();
}

// Sums the upkeep of an army's battalions and its commander. The player id decides which quests
// apply and whose provinces count as home ground, so callers pass the army's owner.
sRiquezas PeerMantenimientoEjercito(const SCampana& c, uint32_t uIDJugador, uint32_t uIDEjercito)
{
    const CEjercito* pEjercito = c.pWorld->GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return {};
    CKeyedPoolList batallones(true);
    pEjercito->GetBatallones(batallones);
    // The list starts with the commander and takes each further id only if it is not there yet, so
    // a commander who is also listed among the battalions is paid once: commander 7 with
    // battalions 7, 8 and 9 gives three entries.
    std::vector<uint32_t> contados{pEjercito->GetIDMando()};
    for (const CKeyedPoolList::SNode* pNode = batallones.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (std::find(contados.begin(), contados.end(), pNode->m_data) == contados.end())
            contados.push_back(pNode->m_data);
    sRiquezas total;
    for (const uint32_t uIDBatallon : contados)
        total += PeerMantenimientoBatallon(c, uIDJugador, uIDBatallon);
    return total;
}

// Decides whether a campaign benchmark may run. On false it has already marked the run as skipped,
// and the caller must return without entering its timed loop. The comparison covers each troop
// definition for the chosen player and each army for its own owner, and takes place outside the
// measured time.
bool CampanaLista(benchmark::State& state, const SCampana& c)
{
    if (!c.bOk || c.uBatallones == 0)
    {
        state.SkipWithError("the sample campaign or its rules cannot be loaded");
        return false;
    }
    // The peer must agree with the evaluator before its time means anything.
    for (const auto& pDef : c.defs.GetDefTropas().GetDefs())
        if (!(PeerCosteTropa(c, c.uJugador, pDef->uIdxIDThis) ==
              c.pEvaluador->GetCosteTropa(c.uJugador, pDef->uIdxIDThis)))
        {
            state.SkipWithError("the peer's price differs from the evaluator's");
            return false;
        }
    for (const auto& [uEjercito, uDueno] : c.ejercitos)
        if (!(PeerMantenimientoEjercito(c, uDueno, uEjercito) ==
              c.pEvaluador->GetMantenimientoEjercito(uDueno, uEjercito)))
        {
            state.SkipWithError("the peer's upkeep differs from the evaluator's");
            return false;
        }
    return true;
}

// Prices the troop definitions for one player and then the upkeep of the armies for their owners.
// The peer benchmark below goes through the same two loops in the same order, so the ratio
// compares equal work.
void BM_RulesPreciosYMantenimiento(benchmark::State& state)
{
    const SCampana& c = Campana();
    if (!CampanaLista(state, c))
        return;
    for (auto _ : state)
    {
        for (const auto& pDef : c.defs.GetDefTropas().GetDefs())
            benchmark::DoNotOptimize(c.pEvaluador->GetCosteTropa(c.uJugador, pDef->uIdxIDThis));
        for (const auto& [uEjercito, uDueno] : c.ejercitos)
            benchmark::DoNotOptimize(c.pEvaluador->GetMantenimientoEjercito(uDueno, uEjercito));
    }
    state.counters["batallones"] = static_cast<double>(c.uBatallones);
}
BENCHMARK(BM_RulesPreciosYMantenimiento);

// Makes the calls of BM_RulesPreciosYMantenimiento through the peer's functions, behind the same
// check that both give equal results.
void BM_PeerPreciosYMantenimiento(benchmark::State& state)
{
    const SCampana& c = Campana();
    if (!CampanaLista(state, c))
        return;
    for (auto _ : state)
    {
        for (const auto& pDef : c.defs.GetDefTropas().GetDefs())
            benchmark::DoNotOptimize(PeerCosteTropa(c, c.uJugador, pDef->uIdxIDThis));
        for (const auto& [uEjercito, uDueno] : c.ejercitos)
            benchmark::DoNotOptimize(PeerMantenimientoEjercito(c, uDueno, uEjercito));
    }
}
BENCHMARK(BM_PeerPreciosYMantenimiento);

/// What the diplomatic minister asks each turn: the eleven message kinds (the truce refused outright), the
/// forced war and the alliance against every third player, for every ordered pair of the campaign's players,
/// each player reaching every other.
void BM_RulesMatrizDiplomatica(benchmark::State& state)
{
    const SCampana& c = Campana();
    if (!CampanaLista(state, c))
        return;
    // Reach is widened after CampanaLista has compared the peer with the evaluator, and before the
    // timed loop. It acts on the shared world and is not undone here.
    c.pWorld->AlcanceTotal();
    std::vector<uint32_t> jugadores;
    const CEstadoJuego& estado = c.pWorld->GetEstado();
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        jugadores.push_back(p->uIDJugador);
    const CEvaluadorReglas& e = *c.pEvaluador;
    // The pairs include a player with itself, and the third player may be either of the two. With
    // n players that is 10 calls for each of n x n pairs plus one alliance question for each third
    // player: for 16 players, 2,560 + 4,096 = 6,656 calls per iteration.
    for (auto _ : state)
        for (const uint32_t uA : jugadores)
            for (const uint32_t uB : jugadores)
            {
                benchmark::DoNotOptimize(e.CanPermisoPaso(uA, uB));
                benchmark::DoNotOptimize(e.CanMejorarRelaciones(uA, uB));
                benchmark::DoNotOptimize(e.CanDeclararGuerra(uA, uB, false));
                benchmark::DoNotOptimize(e.CanDeclararGuerra(uA, uB, true));
                benchmark::DoNotOptimize(e.CanProponerArmisticio(uA, uB));
                benchmark::DoNotOptimize(e.CanProteccionMutua(uA, uB));
                benchmark::DoNotOptimize(e.CanTratoComercialEspecial(uA, uB));
                benchmark::DoNotOptimize(e.CanProponerMatrimonio(uA, uB));
                benchmark::DoNotOptimize(e.CanEnviarEfectivos(uA, uB));
                benchmark::DoNotOptimize(e.CanSolicitarAyudaMilitar(uA, uB));
                for (const uint32_t uT : jugadores)
                    benchmark::DoNotOptimize(e.CanAlianzaContraTercero(uA, uB, uT));
            }
    state.counters["jugadores"] = static_cast<double>(jugadores.size());
}
BENCHMARK(BM_RulesMatrizDiplomatica);

/// What a computer player's economic minister asks in one sweep.
void BM_RulesBarridoEconomico(benchmark::State& state)
{
    const SCampana& c = Campana();
    // No peer takes part here, so loading and a non-empty list of held provinces are all that is
    // checked.
    if (!c.bOk || c.propias.empty())
    {
        state.SkipWithError("the sample campaign or its rules cannot be loaded");
        return;
    }
    for (auto _ : state)
    {
        for (const uint32_t uIDProvincia : c.propias)
            benchmark::DoNotOptimize(c.pEvaluador->GetProduccionProvincia(c.uJugador, uIDProvincia));
        // The result list is created anew for each province, so that the buildings of one do not
        // mix with those of the next; its cost is part of the sweep.
        for (const uint32_t uIDProvincia : c.operativas)
        {
            CKeyedPoolList posibles(true);
            c.pEvaluador->GetConstruccionesPosibles(c.uJugador, uIDProvincia, posibles, 0);
            benchmark::DoNotOptimize(posibles.GetCount());
        }
    }
    state.counters["provincias"] = static_cast<double>(c.operativas.size());
}
BENCHMARK(BM_RulesBarridoEconomico);

/// The world's map seen through the lists the applier walks: the land provinces and the sieges of the
/// state's records; every province question goes to the world.
class CMapaAplicadorBench final : public svcMapaGestion
{
public:
    // Lists the provinces whose location is 0 once, at construction; a province added to the world
    // later would not appear. The world is kept by reference and must outlive this object.
    explicit CMapaAplicadorBench(CFakeCampaignWorld& world) : m_World(world)
    {
        const CDatosMapaGestion& mapa = world.GetEstado().GetDatosMapa();
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            if (world.GetUbicacionProvincia(p->uIDThis) == 0)
                m_Tierra.push_back(p->uIDThis);
    }
    const CProvincia* GetProvincia(uint32_t uID) const override { return m_World.GetProvincia(uID); }
    // The world makes its provinces on demand and hands them out as const; none is a const object.
    CProvincia* GetProvincia(uint32_t uID) override
    {
        // as_const selects the world's const overload, the one that makes a province when it is
        // asked for.
        return const_cast<CProvincia*>(std::as_const(m_World).GetProvincia(uID));
    }
    uint32_t GetIDJugadorDePais(uint32_t uIDPais) const override { return m_World.GetIDJugadorDePais(uIDPais); }
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& out) const override
    {
        // Only type 0 is answered; any other type leaves the list as it came. Existing entries are
        // not cleared.
        for (const uint32_t uID : m_Tierra)
            if (uTipo == 0)
                out.Insert(uID);
    }
    void GetProvinciasAsediadasPor(uint32_t uIDJugador, CKeyedPoolList& out) const override
    {
        // The siege records are read at each call, so sieges that start or end during the
        // applier's turns are seen, unlike the list of land provinces, which is fixed.
        const CDatosMapaGestion& mapa = m_World.GetEstado().GetDatosMapa();
        for (const uint32_t uID : m_Tierra)
            if (const sProvincia* p = mapa.GetProvincia(uID); p != nullptr && p->infoAsedio.uIDJugador == uIDJugador)
                out.Insert(uID);
    }

private:
    CFakeCampaignWorld& m_World;
    std::vector<uint32_t> m_Tierra;
};

/// The applier over the generated campaign, with one siege in every twentieth land province.
struct SAplicador
{
    // Sets up the sieges in the shared world's records and then starts the applier over them. The
    // map view is a member and is built before this body runs, since the body already asks it for
    // the land provinces.
    SAplicador() : mapa(*Campana().pWorld), notificador(nullptr)
    {
        const SCampana& c = Campana();
        CFakeCampaignWorld& world = *c.pWorld;
        std::vector<uint32_t> ids;
        world.GetIDsJugadores(ids);
        jugadores = ids;
        CKeyedPoolList tierra(true);
        mapa.GetProvinciasDeTipo(0, tierra);
        uint32_t i = 0;
        for (const CKeyedPoolList::SNode* p = tierra.GetFirst(); p != nullptr && !jugadores.empty(); p = p->m_pNext)
            if (++i % 20 == 0)
                if (sProvincia* pProvincia = world.GetEstado().GetDatosMapa().GetProvincia(p->m_data))
                    pProvincia->infoAsedio.uIDJugador = jugadores[i / 20 % jugadores.size()];
        CAplicadorReglas::SDefiniciones defs;
        defs.pConverter = &c.defs.GetIdxDefsConverter();
        defs.pDefTropas = &c.defs.GetDefTropas();
        defs.pDefConstrucciones = &c.defs.GetDefConstrucciones();
        defs.pDefTecnologias = &c.defs.GetDefTecnologias();
        defs.pEstado = &world.GetEstado();
        pAplicador = std::make_unique<CAplicadorReglas>(defs);
        // The world answers for several services, this object's own members for the others. Init
        // receives the addresses of those members, so the struct must not be copied or moved
        // afterwards. Nothing is started when the campaign itself failed, and an applier that
        // initialises but is not active also counts as failure.
        bOk = c.bOk && pAplicador->Init(&world, &mapa, &diplomacia, &world, &world, &notificador, &world,
                                        &tecnologias, &construcciones, c.pEvaluador.get(), &world, &herederos,
                                        &world) &&
              pAplicador->IsActivo();
    }

    CMapaAplicadorBench mapa;
    svcGestorDiplomacia diplomacia;
    svcNotificadorTurnos notificador;
    svcGestorTecnologias tecnologias;
    svcGeneradorConstrucciones construcciones;
    svcGestorHerederos herederos;
    // Declared after the services it was given, so it would be destroyed before them.
    std::unique_ptr<CAplicadorReglas> pAplicador;
    std::vector<uint32_t> jugadores;
    bool bOk = false;
};

/// A whole campaign turn's applier hooks: the start and the end of every player's turn.
void BM_AplicadorTurnoCampana(benchmark::State& state)
{
    // Created once, however often the library calls this function, so the sieges are set a single
    // time and the evaluator keeps its world.
    static SAplicador* s_pAplicador = new SAplicador(); // kept for the program's life, as the world
    SAplicador& a = *s_pAplicador;
    if (!a.bOk)
    {
        bench::SkipCase(state, "the sample campaign or the applier did not start");
        return;
    }
    // Each player's turn starts and ends before the next one's begins. Nothing puts the world back
    // between iterations, so each starts from whatever state the previous one left.
    for (auto _ : state)
        for (const uint32_t uIDJugador : a.jugadores)
        {
            a.pAplicador->OnInicioTurnoJugador(uIDJugador);
            a.pAplicador->OnFinTurnoJugador(uIDJugador);
        }
    state.counters["jugadores"] = static_cast<double>(a.jugadores.size());
}
BENCHMARK(BM_AplicadorTurnoCampana);

// The calls are chained with &&, so a registration that returns false stops those after it. The
// names must be those of the benchmark functions above. The comparison with plain array reads is a
// report and carries no limit, since indexing is the floor and not a target.
const bool g_bGoals =
    bench::AddTimeGoal("BM_RulesMatrizDiplomatica", 10000.0) &&
    bench::AddRatioGoal("BM_RulesLookup", "BM_HashMapLookup", 1.5) &&
    bench::AddRatioReport("BM_RulesLookup", "BM_ArrayIndex") &&
    bench::AddRatioGoal("BM_RulesPreciosYMantenimiento", "BM_PeerPreciosYMantenimiento", 2.0) &&
    bench::AddTimeGoal("BM_RulesBarridoEconomico", 20000.0) &&
    bench::AddTimeGoal("BM_AplicadorTurnoCampana", 10000.0);
} // namespace
