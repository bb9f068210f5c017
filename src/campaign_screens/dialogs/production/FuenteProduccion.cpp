// The production dialogs' live source: the campaign's map, definitions, queues, rules and combat model.
#include "campaign_screens/dialogs/production/FuenteProduccion.h"

#include "app/services/CombatModelTables.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/procs/ProcTree.h"

#include "platform/Safeguards.h"

namespace
{
// Copies the set by following its node chain from the first node, so the vector keeps the set's
// own order and no caller holds a pointer into the set. An empty set gives an empty vector.
std::vector<uint32_t> ListaDeConjunto(const CKeyedPoolList& set)
{
    std::vector<uint32_t> out;
    for (const CKeyedPoolList::SNode* p = set.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
    return out;
}

// A template because troop, ship and building definitions are separate types that share these
// field names. A null definition returns the default SDefinicion with bExiste false, and the image
// passed in is dropped. The percentages stay at zero here; GetDefUnidad fills them for ships.
template <class TDef> IFuenteProduccion::SDefinicion DefinicionDe(const TDef* pDef, const StrHandle& hImagen)
{
    IFuenteProduccion::SDefinicion out;
    if (pDef == nullptr)
        return out;
    out.bExiste = true;
    out.hName = pDef->hName;
    out.hDesc = pDef->hDesc;
    out.hDescShort = pDef->hDescShort;
    out.tipo = pDef->tipo;
    out.hImagen = hImagen;
    return out;
}

// Adapter that answers each query of the dialogs straight from the campaign services and caches no
// results, so an answer reflects the campaign at the moment of the call. The service pointers are
// looked up once, in the constructor, and any of them may be null; each query tests those it uses
// and falls back to a neutral value. Where a query takes uUnidad, only UNIDAD_TROPA selects
// troops: every other value is handled as a ship.
class CFuenteProduccion final : public IFuenteProduccion
{
public:
    explicit CFuenteProduccion(const CProcTree* pTree)
    {
        // Without a tree all pointers keep their nullptr initialisers, so the object can still be
        // queried and every method takes its fallback.
        if (pTree == nullptr)
            return;
        m_pMapa = pTree->FindService<svcMapaGestion>();
        m_pEstado = pTree->FindService<svcEstadoJuego>();
        m_pJugadores = pTree->FindService<svcGestorJugadores>();
        m_pReglas = pTree->FindService<CEvaluadorReglas>();
        m_pTropas = pTree->FindService<svcDefTropas>();
        m_pBarcos = pTree->FindService<svcDefBarcos>();
        m_pConstrucciones = pTree->FindService<svcDefConstrucciones>();
        m_pGenTropas = pTree->FindService<svcGeneradorTropas>();
        m_pGenBarcos = pTree->FindService<svcGeneradorBarcos>();
        m_pGenConstrucciones = pTree->FindService<svcGeneradorConstrucciones>();
        // The campaign keeps the combat model of its automatic battles, which rates troops as the battle
        // does.
        m_pModelo = dynamic_cast<const svcModeloCombate*>(FindModeloCombateAutomatico(*pTree));
    }

    // The fallback -1 is none of the map modes, so ElegirProductor given this value answers
    // PRODUCTOR_NINGUNO.
    int32_t GetMapMode() const override { return m_pMapa != nullptr ? m_pMapa->GetMapMode() : -1; }
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override
    {
        // The fallback is 1 because 0 would declare an unknown province to be land.
        return m_pMapa != nullptr ? m_pMapa->GetUbicacionProvincia(uIDProvincia) : 1;
    }
    uint32_t GetEdificio(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uTipo) const override
    {
        const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        // Player 0 gets the same answer as a missing province, before any building is searched.
        if (pProvincia == nullptr || uIDJugador == 0)
            return 0;
        // The commercial port has a lookup of its own that takes just the player. The general
        // lookup takes the kind first and the player second, the reverse of this method's
        // parameters.
        return uTipo == EDIFICIO_PUERTO_COMERCIAL ? pProvincia->GetIDEdificioPuertoComercial(uIDJugador)
                                                  : pProvincia->GetIDEdificioDeTipo(uTipo, uIDJugador);
    }

    SDefinicion GetDefUnidad(uint32_t uUnidad, uint32_t uIdx) const override
    {
        // Troops return here. The texture is requested even for an index without a definition,
        // since DefinicionDe discards it in that case.
        if (uUnidad == UNIDAD_TROPA)
            return m_pTropas != nullptr
                       ? DefinicionDe(m_pTropas->GetDef(uIdx), m_pTropas->GetTexturaBoton(uIdx))
                       : SDefinicion();
        const sDefBarco* pDef = m_pBarcos != nullptr ? m_pBarcos->GetDef(uIdx) : nullptr;
        // For ships the texture is requested only once the definition is known to exist, which
        // also proves that m_pBarcos is not null.
        SDefinicion out =
            DefinicionDe(pDef, pDef != nullptr ? m_pBarcos->GetTexturaBoton(uIdx) : StrHandle());
        if (pDef != nullptr)
        {
            // The dialogs read these by position, so the order has to stay the one documented at
            // SDefinicion::porcentajes.
            out.porcentajes[0] = pDef->uPorcDefensa;
            out.porcentajes[1] = pDef->uPorcAbordaje;
            out.porcentajes[2] = pDef->uPorcDisparo;
            out.porcentajes[3] = pDef->uPorcManiobra;
        }
        return out;
    }
    // The identifier is that of a building, not of a province. The cast rejects a building that is
    // not a military one, and the set then stays empty, so the caller sees nothing to produce.
    std::vector<uint32_t> GetTropasProducibles(uint32_t uIDCuartel) const override
    {
        const auto* pCuartel = m_pMapa != nullptr
                                   ? dynamic_cast<const CEdificioMilitar*>(m_pMapa->GetEdificio(uIDCuartel))
                                   : nullptr;
        CKeyedPoolList set(true);
        if (pCuartel != nullptr)
            pCuartel->GetTropasHabilitadas(set);
        return ListaDeConjunto(set);
    }
    // The players' service decides what is allowed; this method just passes the choice between
    // warships and trade ships through and flattens the resulting set.
    std::vector<uint32_t> GetBarcosProducibles(uint32_t uIDJugador, uint32_t uIDProvincia,
                                               bool bMilitares) const override
    {
        CKeyedPoolList set(true);
        if (m_pJugadores != nullptr)
            m_pJugadores->GetBarcosHabilitadosJugador(uIDJugador, uIDProvincia, set, bMilitares);
        return ListaDeConjunto(set);
    }
    // What the dialogs call the producer is the location under which the queue files its orders.
    // The queue appends definition indices to the vector, which stays empty without a queue.
    std::vector<uint32_t> GetCola(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIDProductor) const override
    {
        std::vector<uint32_t> out;
        if (const svcGeneradorConstruibles* pCola = Cola(uUnidad))
            pCola->GetIdxsEnUbicacion(uIDJugador, uIDProductor, out);
        return out;
    }
    float GetProgreso(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIDProductor) const override
    {
        const svcGeneradorConstruibles* pCola = Cola(uUnidad);
        return pCola != nullptr ? pCola->GetFraccionCompletada(uIDJugador, uIDProductor) : 0.0f;
    }
    uint32_t GetTurnosRestantes(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIDProductor) const override
    {
        const svcGeneradorConstruibles* pCola = Cola(uUnidad);
        // The second member of the pair is the count of turns left; the first is not used here.
        return pCola != nullptr ? pCola->GetProduccionActual(uIDJugador, uIDProductor).second : 0;
    }
    // Costs come from the rules for this player, so two players can get different prices for one
    // index. Without rules the result is a value-initialised sRiquezas.
    sRiquezas GetCoste(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const override
    {
        if (m_pReglas == nullptr)
            return {};
        return uUnidad == UNIDAD_TROPA ? m_pReglas->GetCosteTropa(uIDJugador, uIdx)
                                       : m_pReglas->GetCosteBarco(uIDJugador, uIdx);
    }
    sRiquezas GetGasto(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const override
    {
        // Troop upkeep depends on where the battalion stands. The dialog fixes the location at the
        // player's own province, so the figure shown describes the battalion at home and not on
        // campaign.
        constexpr uint32_t kEnProvinciaPropia = 1;
        if (m_pReglas == nullptr)
            return {};
        return uUnidad == UNIDAD_TROPA
                   ? m_pReglas->GetMantenimientoTropaUbicacion(uIDJugador, uIdx, kEnProvinciaPropia)
                   : m_pReglas->GetMantenimientoBaseBarco(uIDJugador, uIdx);
    }
    // The full production time of a definition, unlike GetTurnosRestantes, which reads the order
    // now under way.
    uint32_t GetTurnos(uint32_t uUnidad, uint32_t uIDJugador, uint32_t uIdx) const override
    {
        if (m_pReglas == nullptr)
            return 0;
        return uUnidad == UNIDAD_TROPA ? m_pReglas->GetTurnosTropa(uIDJugador, uIdx)
                                       : m_pReglas->GetTurnosBarco(uIDJugador, uIdx);
    }
    // The level is the initial rank that the rules would give a new battalion or ship of this
    // player in this province, so the display follows the same rule as the unit's creation.
    uint32_t GetNivelEntrenamiento(uint32_t uUnidad, uint32_t uIDJugador,
                                   uint32_t uIDProvincia) const override
    {
        if (m_pReglas == nullptr)
            return 0;
        return uUnidad == UNIDAD_TROPA ? m_pReglas->GetRangoInicialBatallon(uIDJugador, uIDProvincia)
                                       : m_pReglas->GetRangoInicialBarco(uIDJugador, uIDProvincia);
    }
    // The array is written only when a model exists. On false it keeps the caller's contents, so
    // the result has to be checked before the values are used.
    bool GetIndicesTropa(uint32_t uTipo, uint32_t uNivel, uint32_t (&indices)[4]) const override
    {
        if (m_pModelo == nullptr)
            return false;
        // The model is addressed by troop type and level, not by definition index; the type is
        // what SDefinicion carries in tipo.
        const TDescTropa& desc = m_pModelo->GetTroopDesc(uTipo, uNivel);
        indices[0] = m_pModelo->RateArmour(desc);
        indices[1] = m_pModelo->RateMeleeAttack(desc, uTipo, uNivel, nullptr);
        indices[2] = m_pModelo->RateRangedAttack(desc, uTipo, uNivel, nullptr);
        // Speed is computed by a static function from the description alone, while the other three
        // ratings need the model object.
        indices[3] = svcModeloCombate::GetIndiceRapidez(desc);
        return true;
    }

    // Here the image slot receives the building's identifier, obtained from its index. For an
    // unknown index DefinicionDe ignores it and returns bExiste false.
    SDefinicion GetDefEdificio(uint32_t uIdx) const override
    {
        return m_pConstrucciones != nullptr
                   ? DefinicionDe(m_pConstrucciones->GetDef(uIdx), m_pConstrucciones->GetIDFromIdx(uIdx))
                   : SDefinicion();
    }
    // The rules fill the set, and the list follows its order. Without rules nothing is offered.
    std::vector<uint32_t> GetConstruccionesPosibles(uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        CKeyedPoolList set(true);
        if (m_pReglas != nullptr)
            m_pReglas->GetConstruccionesPosibles(uIDJugador, uIDProvincia, set, 0);
        return ListaDeConjunto(set);
    }
    bool PuedeConstruirEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdx) const override
    {
        return m_pReglas != nullptr && m_pReglas->CanConstruirEdificio(uIDJugador, uIDProvincia, uIdx);
    }
    // Buildings are queued by province, so the province identifier takes the place that the
    // producer has in GetCola, and a single generator serves them without a choice through Cola.
    std::vector<uint32_t> GetColaConstrucciones(uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        std::vector<uint32_t> out;
        if (m_pGenConstrucciones != nullptr)
            m_pGenConstrucciones->GetIdxsEnUbicacion(uIDJugador, uIDProvincia, out);
        return out;
    }
    float GetProgresoConstruccion(uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return m_pGenConstrucciones != nullptr
                   ? m_pGenConstrucciones->GetFraccionCompletada(uIDJugador, uIDProvincia)
                   : 0.0f;
    }
    uint32_t GetTurnosRestantesConstruccion(uint32_t uIDJugador, uint32_t uIDProvincia) const override
    {
        return m_pGenConstrucciones != nullptr
                   ? m_pGenConstrucciones->GetProduccionActual(uIDJugador, uIDProvincia).second
                   : 0;
    }
    sRiquezas GetCosteConstruccion(uint32_t uIDJugador, uint32_t uIdx) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetCosteConstruccionJugador(uIDJugador, uIdx) : sRiquezas();
    }
    uint32_t GetTurnosConstruccion(uint32_t uIDJugador, uint32_t uIdx) const override
    {
        return m_pReglas != nullptr ? m_pReglas->GetTurnosConstruccion(uIDJugador, uIdx) : 0;
    }
    uint32_t GetNivelConstruccion(uint32_t uIdx) const override
    {
        // A building that no technology of the three eras permits is listed with the first.
        const uint32_t uEra = m_pReglas != nullptr ? m_pReglas->GetEraConstruccion(uIdx) : 0;
        // A value above 2 goes back to 0 and is not clamped to the top: 2 stays 2, but 3 becomes
        // 0.
        return uEra <= 2 ? uEra : 0;
    }
    int32_t GetNivelTecnologico(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = m_pJugadores != nullptr ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
        // A missing player is told apart from a level out of range: the first gives -1, the second
        // gives 0 below.
        if (pJugador == nullptr)
            return -1;
        const uint32_t uNivel = pJugador->GetRamaNivel();
        return uNivel <= 2 ? static_cast<int32_t>(uNivel) : 0;
    }
    // Starts from the general kinds listed in the building's definition and translates each one to
    // the country that holds the province now, so the same building can give different units in
    // different provinces.
    std::vector<SUnidadHabilitada> GetUnidadesHabilitadas(uint32_t uIdx, uint32_t uIDProvincia) const override
    {
        std::vector<SUnidadHabilitada> out;
        const sDefConstruccion* pDef =
            m_pConstrucciones != nullptr ? m_pConstrucciones->GetDef(uIdx) : nullptr;
        if (pDef == nullptr)
            return out;
        const uint32_t uIdxPais = IdxPaisProvincia(uIDProvincia);
        // Each stored index is turned into its identifier and then into the index of the country's
        // variant, so the index returned may differ from the one in the set. A result of 0 means
        // no variant and skips the entry. The name is read through GetDef without a test, which
        // relies on a nonzero index having a definition.
        if (m_pTropas != nullptr)
            for (const CKeyedPoolList::SNode* p = pDef->setTropasHabilitadas.GetFirst(); p != nullptr;
                 p = p->m_pNext)
                if (const uint32_t uTropa =
                        m_pTropas->GetIdxDefPais(m_pTropas->GetIDFromIdx(p->m_data), uIdxPais))
                    out.push_back({false, uTropa, m_pTropas->GetTexturaBoton(uTropa),
                                   m_pTropas->GetDef(uTropa)->hName});
        // Ships take the same steps after the troops and are marked with bBarco true, which tells
        // the caller which definitions uIdxDef refers to.
        if (m_pBarcos != nullptr)
            for (const CKeyedPoolList::SNode* p = pDef->setBarcosHabilitados.GetFirst(); p != nullptr;
                 p = p->m_pNext)
                if (const uint32_t uBarco =
                        m_pBarcos->GetIdxDefPais(m_pBarcos->GetIDFromIdx(p->m_data), uIdxPais))
                    out.push_back(
                        {true, uBarco, m_pBarcos->GetTexturaBoton(uBarco), m_pBarcos->GetDef(uBarco)->hName});
        return out;
    }

private:
    // The cast gives both branches of the conditional the common base type, through which troop
    // and ship queues are read alike. A missing generator comes back as null, and the callers test
    // for it.
    const svcGeneradorConstruibles* Cola(uint32_t uUnidad) const
    {
        return uUnidad == UNIDAD_TROPA ? static_cast<const svcGeneradorConstruibles*>(m_pGenTropas)
                                       : m_pGenBarcos;
    }
    /// The definition index of the province's current country; 0 when none.
    uint32_t IdxPaisProvincia(uint32_t uIDProvincia) const
    {
        // Goes from the province to its current country's identifier, from there to the country's
        // record in the campaign data, and from the record to the definition index. A break at any
        // step ends in 0.
        const CProvincia* pProvincia = m_pMapa != nullptr ? m_pMapa->GetProvincia(uIDProvincia) : nullptr;
        const CDatosMapaGestion* pDatos = m_pEstado != nullptr ? m_pEstado->GetDatosMapaGestion() : nullptr;
        const sPais* pPais = pProvincia != nullptr && pDatos != nullptr
                                 ? pDatos->GetPais(pProvincia->GetIDPaisActual())
                                 : nullptr;
        return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
    }

    // None of these services is owned here. They are assigned in the constructor alone, so they
    // must outlive this object.
    const svcMapaGestion* m_pMapa = nullptr;
    const svcEstadoJuego* m_pEstado = nullptr;
    const svcGestorJugadores* m_pJugadores = nullptr;
    const CEvaluadorReglas* m_pReglas = nullptr;
    const svcDefTropas* m_pTropas = nullptr;
    const svcDefBarcos* m_pBarcos = nullptr;
    const svcDefConstrucciones* m_pConstrucciones = nullptr;
    const svcGeneradorTropas* m_pGenTropas = nullptr;
    const svcGeneradorBarcos* m_pGenBarcos = nullptr;
    const svcGeneradorConstrucciones* m_pGenConstrucciones = nullptr;
    const svcModeloCombate* m_pModelo = nullptr;
};
} // namespace

// The class is local to this file, so this is the way to obtain it. The result is never null, even
// for a null tree, and the tree itself is not kept after construction.
std::unique_ptr<IFuenteProduccion> CrearFuenteProduccion(const CProcTree* pTree)
{
    return std::make_unique<CFuenteProduccion>(pTree);
}
