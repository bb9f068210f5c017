// The cannonball's flight, impacts, bounces and effects, and the ballistics the battle AI shares with it.
#include "battle/mode/scenario/BalaCanon.h"

#include "audio/SoundManager.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/Criatura.h"
#include "battle/mode/scenario/DecalsTerreno.h"
#include "battle/mode/scenario/EntornoBala.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/mode/units/TropasAI.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/math/Lines2D.h"
#include "core/math/Matrix4.h"
#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// Steps a cannonball through flight, impacts and bounces until it ends, and offers the battle AI
// the matching launch, bounce and prediction maths. Init has to run first; then Update sends a
// flying ball to Fly, which moves it, looks for an impact and calls the damage, building, effect
// and bounce steps. A ball with nothing left to do winds down, and Finish takes it off its
// battalion and kills it. Soldiers hit are gathered in the shared m_Heridos before any is killed.
// PredictArtilleryShot has its own loop, so changed flight rules must be repeated there.
constexpr float kBalaPi = std::numbers::pi_v<float>;
// A flight of n steps needs this much upward speed per step, times n, to make up for gravity's
// pull.
constexpr float kMediaGravedad = kGravedadBala * 0.5f;
/// The sound kind of an impact in a battalion's audio description.
constexpr uint32_t kSonidoImpacto = 8;
constexpr uint32_t kEfectoRastro = 43;
constexpr uint32_t kModoCacheEfecto = 2;
constexpr float kRadioSustoAnimales = 1500.0f;
constexpr float kAlzaRebote = 25.0f;
constexpr float kAlzaBoca = 150.0f;
constexpr float kTamanoDecal = 1000.0f;
constexpr float kFundidoDecal = 0.15f;
/// The colour of a predicted shot's drawn steps.
constexpr uint32_t kColorPrediccion = 0xFFE0C030u;

float HorizontalLength(const TVector3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float HorizontalDistance(const TVector3& a, const TVector3& b)
{
    return HorizontalLength(a - b);
}

// Drops the height: the result's y is the world's z, as the ground lookups expect.
TVector2 Ground(const TVector3& v)
{
    return {v.x, v.z};
}

/// The building hit effect and the three ground effects of a troop kind; 0 for none.
struct SEfectosImpacto
{
    uint32_t edificio = 0;
    uint32_t suelo = 0; ///< the first of three
};

// ImpactEffects adds 0, 1 or 2 to the ground number, so kind 0x1000 shows effect 37, 38 or 39. A
// kind not listed gets zeros, which the callers read as no effect.
SEfectosImpacto EffectsOf(uint32_t tipoTropa)
{
    switch (tipoTropa)
    {
    case 0x1000:
        return {2, 37};
    case 0x2000:
    case 0x8000:
        return {1, 31};
    case 0x20000:
        return {1, 34};
    case 0x4000:
    case 0x10000:
        return {3, 40};
    default:
        return {};
    }
}

/// S = sum over i = 0..n of (1 - f)^i.
float BounceSeries(int32_t n, float f)
{
    // With n = 2 and f = 0.5 the sum is 1 + 0.5 + 0.25 = 1.75. For f from 0 to 1 and n of 0 or
    // more it is at least 1, so it can be divided by.
    float s = 0.0f;
    float term = 1.0f;
    for (int32_t i = 0; i <= n; ++i)
    {
        s += term;
        term *= 1.0f - f;
    }
    return s;
}

/// Where a point projects onto the segment a-b, when it falls on it, within r of it.
bool NearSegment(const TVector3& p, const TVector3& a, const TVector3& b, float r)
{
    const TVector3 ab = b - a;
    const float len2 = LengthSquared(ab);
    float t = 0.0f;
    // Equal ends leave t at 0, and the test becomes the plain distance to a.
    if (len2 > 0.0f)
        t = Dot(p - a, ab) / len2;
    // The ends aren't rounded: a point beyond them is left to the neighbouring step, whose segment
    // meets this one there.
    if (t < 0.0f || t > 1.0f)
        return false;
    return LengthSquared(p - (a + ab * t)) < r * r;
}

/// Widens a troop's bound against the rounding of the soldier tests it stands in for: a unit, and more far
/// from the origin, where a float's steps are coarser.
constexpr float kHolguraCota = 1.0f;
// Where the coordinates and radii add up to 200000, this adds 2 units to the fixed 1.
constexpr float kHolguraRelativaCota = 1e-5f;

float AbsSum(const TVector3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

/// Whether the troop's circle was taken in this walk with its soldiers where they stand now.
bool CotaVigente(const game::svcDatosTropa& datos, uint32_t recorrido)
{
    // The change counter catches soldiers that moved, the size catches losses and additions, and
    // the walk number keeps a circle from outliving its walk.
    const auto& cota = datos.m_CotaUnidades;
    return cota.m_bTomada && cota.m_uRecorrido == recorrido &&
           cota.m_uCambios == datos.m_uCambiosPosUnidades && cota.m_uUnidades == datos.m_Unidades.size();
}

/// The box around ground positions. A position off any number is never hit, so it may stay out.
struct SCaja
{
    // Starts inside out, so the first Add sets both corners and a box left empty keeps lo above
    // hi, which TomarCota checks.
    TVector2 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    TVector2 hi{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

    void Add(const TVector2& p)
    {
        // std::min and std::max return their first argument when the comparison fails, so a NaN
        // leaves the corner as it was. With the arguments swapped it would get in and spoil the
        // box.
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
};

/// The circle around the box as the troop's, for this walk; a radius below 0 for an empty box.
void TomarCota(game::svcDatosTropa& datos, const SCaja& caja, uint32_t recorrido)
{
    auto& cota = datos.m_CotaUnidades;
    if (caja.lo.x <= caja.hi.x && caja.lo.y <= caja.hi.y)
    {
        cota.m_Centro = (caja.lo + caja.hi) * 0.5f;
        // Half the diagonal reaches each corner: a box of 30 by 40 gives a radius of 25.
        const TVector2 medio = (caja.hi - caja.lo) * 0.5f;
        cota.m_Radio = std::sqrt(Dot(medio, medio));
    }
    else
        cota.m_Radio = -1.0f;
    // These stamps are what CotaVigente compares; a circle stored without them would be taken for
    // another moment's.
    cota.m_uRecorrido = recorrido;
    cota.m_uCambios = datos.m_uCambiosPosUnidades;
    cota.m_uUnidades = datos.m_Unidades.size();
    cota.m_bTomada = true;
}

} // namespace

void CBalaCanon::SpawnEffect(uint32_t numero, const TMatrix4& mundo)
{
    if (game::GetScene() == nullptr)
        return;
    // The pointer isn't kept, so an effect stays where it was placed and doesn't follow the ball.
    if (game::CGrxParticles* efecto =
            game::CreateObjectFromDefinition(game::GetEffectTable(), numero, kModoCacheEfecto))
        efecto->SetTransform(mundo);
}

void CBalaCanon::PlaySoundAt(const StrHandle& sonido, const TVector3& donde)
{
    GetSoundManager().Play(sonido, &donde, 1.0f);
}

// PredictArtilleryShot chooses the kind of shot by this, while a real ball goes by the
// m_TipoTrayectoria it was launched with; the two have to agree for the prediction to hold.
bool FiresBouncingShot(uint32_t tipoTropa)
{
    return tipoTropa == 0x2000 || tipoTropa == 0x8000 || tipoTropa == 0x20000;
}

CBalaCanon::CBalaCanon(CProc* pParent) : CProc(pParent)
{
    // Any of these services may be missing, so the methods test for them before use; only the
    // environment gets a replacement, in Init.
    const CProcTree* tree = GetTree();
    if (tree == nullptr)
        return;
    m_pGestorUnidades = tree->FindService<svcGestorUnidades>();
    m_pGestorTropas = tree->FindService<svcGestorTropas>();
    m_pGestorCriaturas = tree->FindService<game::svcGestorCriaturas>();
    m_pDecals = tree->FindService<game::svcDecalsTerreno>();
    m_pDatosBatalla = tree->FindService<svcDatosBatalla>();
    m_pEntorno = tree->FindService<game::CEntornoBala>();
}

CBalaCanon::~CBalaCanon()
{
    if (m_pGrx != nullptr)
        if (game::CGrxScene* scene = game::GetScene())
            scene->ReleaseObject(m_pGrx);
}

bool CBalaCanon::Init(const SLanzamientoBala& launch)
{
    if (m_pEntorno == nullptr)
    {
        // The ball owns this fallback, and m_pEntorno then points to it, so it must live as long
        // as the ball flies.
        m_pEntornoPropio = std::make_unique<game::CEntornoBala>(GetTree());
        m_pEntorno = m_pEntornoPropio.get();
    }
    m_Pos = m_LastPos = m_PosInicial = {launch.m_Pos[0], launch.m_Pos[1], launch.m_Pos[2]};
    m_Vel = m_VelInicial = {launch.m_Vel[0], launch.m_Vel[1], launch.m_Vel[2]};
    m_OwnerID = launch.m_OwnerID;
    m_SplashRadius = launch.m_SplashRadius;
    m_Damage = launch.m_Damage;
    m_TipoTrayectoria = launch.m_TipoTrayectoria;
    // The total keeps the starting count: while the two are equal the ball hasn't bounced yet,
    // which Fly and Bounce test, and their ratio sizes the impact effects.
    m_MaxRebotes = m_TotalRebotes = launch.m_MaxRebotes;
    m_factorReduccionImpacto = launch.m_factorReduccionImpacto;
    m_TicsTrayectoria = launch.m_TicsTrayectoria;
    m_fMaxAvance = launch.m_fMaxAvance;
    m_State = kEstadoVolando;
    m_fMaxAvanceRebote = 0.0f;
    m_Owner = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(m_OwnerID) : nullptr;
    // The side is copied at launch so that DamageTroops can still tell friend from enemy once the
    // firing battalion is gone.
    if (m_Owner != nullptr)
        m_Bando = m_Owner->m_svcDatosTropa.m_TipoBando;
    game::CGrxScene* scene = game::GetScene();
    if (m_pGrx == nullptr && scene != nullptr)
        m_pGrx = dynamic_cast<game::CGrxStaticModel*>(scene->CreateObject(game::kGrxStaticModel));
    // Also reached with no scene at all; the flight data has been stored by then.
    if (m_pGrx == nullptr)
        return false;
    m_pGrx->Load(StrHandle(kModelo), 0);
    m_pGrx->SetPosition(m_Pos);
    return true;
}

CTropaBase* CBalaCanon::Owner() const
{
    // The firing battalion may have been freed while the ball flew: it is asked for by identifier.
    if (m_Owner == nullptr || m_pGestorTropas == nullptr)
        return nullptr;
    // m_Owner only records that a battalion was found at launch; the pointer itself may be stale
    // and is never followed here.
    return m_pGestorTropas->FindTropa(m_OwnerID);
}

uint32_t CBalaCanon::LogicFps() const
{
    // At least 1, because WindDown divides by it.
    return std::max(1u, GetGameTimer().GetRate());
}

void CBalaCanon::Update()
{
    // Read once, before the step: a ball that stops flying now starts winding down at the next
    // update, and one that ends now still has its model moved to the last position.
    const uint32_t estado = m_State;
    if (estado == kEstadoVolando)
        Fly();
    else if (estado == 1 || estado == 2)
        WindDown();
    if (estado != kEstadoTerminada && m_pGrx != nullptr)
        m_pGrx->MoveTo(m_Pos);
}

void CBalaCanon::Fly()
{
    if (m_pEntorno == nullptr)
        return;
    const game::CEntornoBala& entorno = *m_pEntorno;
    m_Vel.y -= kGravedadBala;
    m_Pos = m_Pos + m_Vel;
    // The terrain height comes first because SectorAt takes ground by reference and can replace it
    // with the sector's own.
    float ground = entorno.TerrainHeight(Ground(m_Pos));
    const bool sector = entorno.SectorAt(Ground(m_Pos), ground) != nullptr;

    bool impacto = false;
    // A ball of a type other than 0 hurts battalions along its way; type 0 does so where it lands.
    if (m_TipoTrayectoria != 0)
    {
        TVector3 bloqueo{};
        // Tested before the sight line, so that SightBlocked is asked only about steps within the
        // terrain.
        if (!entorno.InsideTerrain(Ground(m_LastPos)) || !entorno.InsideTerrain(Ground(m_Pos)))
            impacto = true;
        else if (entorno.SightBlocked(m_LastPos + TVector3{0.0f, 1.0f, 0.0f}, m_Pos, bloqueo))
        {
            // The obstacle's height also becomes the ground, or the impact below would drop the
            // ball from the obstacle to the terrain.
            m_Pos = bloqueo;
            ground = bloqueo.y;
            impacto = true;
        }
        else if (m_Pos.y <= ground)
            impacto = true;
        else
        {
            // Before the first bounce the launch's limit holds, afterwards the length Bounce
            // worked out; 0 means no limit. Bounce moves m_PosInicial, so the distance is that of
            // the current hop.
            const float permitido = m_MaxRebotes == m_TotalRebotes ? m_fMaxAvance : m_fMaxAvanceRebote;
            impacto = permitido != 0.0f && HorizontalDistance(m_Pos, m_PosInicial) >= permitido;
        }
        if (!impacto)
        {
            // The data's radius is multiplied by 100, so 1.5 there reaches 150 here; without
            // battle data the default record's value serves.
            const float radio = (m_pDatosBatalla != nullptr ? m_pDatosBatalla->m_DatosTrayectoriaArt
                                                            : svcDatosBatalla::SDatosArtilleria{})
                                    .m_RadioMatanzaBalaRasa *
                                100.0f;
            DamageTroops(radio);
            EmitTrail();
            // The result isn't needed: a hit has already ended the ball through StrikeBuilding.
            HitBuildingInFlight();
        }
    }
    else if (m_Pos.y > ground && sector)
    {
        EmitTrail();
        HitBuildingInFlight();
    }
    else
        impacto = true;

    if (impacto)
    {
        // Set before the steps below, which measure distances and place effects from m_Pos.
        m_Pos.y = ground;
        DamageTroops(m_SplashRadius);
        const bool struck = HitBuildingsAtImpact(m_SplashRadius);
        StartleAnimals();
        ImpactEffects();
        // A struck building has already finished the ball; bouncing or winding down here would set
        // it going again.
        if (!struck && !Bounce())
            m_State = kEstadoApagando;
    }

    // The next step's segment starts here, after any lift given by a bounce, and is kept from
    // starting under the terrain.
    m_LastPos = m_Pos;
    const float terreno = entorno.TerrainHeight(Ground(m_Pos));
    if (terreno > m_LastPos.y)
        m_Pos.y = m_LastPos.y = terreno;
}

void CBalaCanon::DamageTroops(float radius)
{
    if (m_pGestorTropas == nullptr)
        return;
    const bool rasa = m_TipoTrayectoria != 0;
    for (uint32_t id = m_pGestorTropas->GetFirstTropaId(); id != 0; id = m_pGestorTropas->GetNextTropaId(id))
    {
        CTropaBase* tropa = m_pGestorTropas->FindTropa(id);
        if (tropa == nullptr || tropa->GetStateAction() == CTropaBase::kAccionMuerta)
            continue;
        game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
        if (rasa)
        {
            // A flat shot spares the battalion that fired it; a type 0 ball doesn't.
            if (id == m_OwnerID)
                continue;
            const CFormacion& f = datos.m_FormacionAct;
            const float alcance = (f.m_SeparacionZ - 1.0f) * static_cast<float>(f.m_Filas) *
                                  (f.m_SeparacionX - 1.0f) * static_cast<float>(f.m_Columnas);
            const TVector2 d{m_Pos.x - datos.m_Center.x, m_Pos.z - datos.m_Center.y};
            if (std::sqrt(Dot(d, d)) > alcance)
                continue;
        }
        // A killed soldier leaves the battalion's list: the hits are gathered first.
        GatherHits(datos, radius);
        // Read before KillGathered, which empties the list.
        bool tocada = !m_Heridos.empty();
        KillGathered(datos.m_pTropaAI);
        if (!tocada && rasa)
        {
            const TVector3 centro = TroopGroundPosition(*tropa);
            // A flat ball that hits nobody still counts as noticed within twice its radius of the
            // battalion: for a radius of 150, closer than 300.
            tocada = LengthSquared(centro - m_Pos) < 4.0f * radius * radius;
        }
        // Soldiers of the ball's own side can die too, but only battalions of another side are
        // told who fired and are remembered as enemies.
        if (tocada && datos.m_TipoBando != m_Bando)
        {
            if (CTropaAI* ai = datos.m_pTropaAI)
                ai->PostMessage34(m_OwnerID);
            RememberEnemy(id);
        }
    }
}

bool CBalaCanon::OutOfReach(const TVector2& centro, float radio, float radius) const
{
    // TomarCota marks a battalion with no soldier positions by a negative radius: there is nobody
    // to hit.
    if (radio < 0.0f)
        return true;
    // A soldier within r of the step in space is within r of its track on the ground, so every soldier it
    // can hit lies within r of that track and the troop's circle within r + its radius.
    const float escala = std::fabs(centro.x) + std::fabs(centro.y) + radio + std::fabs(radius) +
                         AbsSum(m_Pos) + AbsSum(m_LastPos);
    const float alcance = radio + std::fabs(radius) + kHolguraCota + kHolguraRelativaCota * escala;
    // A flat shot is measured from the whole track of its step, any other from its landing point,
    // to match the soldier tests in GatherHits.
    const float d2 =
        m_TipoTrayectoria != 0
            ? Segment2D{Ground(m_LastPos), Ground(m_Pos) - Ground(m_LastPos)}.DistanceToPoint(centro)
            : SquaredDistance(Ground(m_Pos), centro);
    // Written so that a position off any number culls nothing.
    return d2 > alcance * alcance;
}

void CBalaCanon::GatherHits(game::svcDatosTropa& datos, float radius)
{
    // Cleared before the early returns, so the caller never takes the previous battalion's hits
    // for this one's.
    m_Heridos.clear();
    if (m_pGestorUnidades == nullptr)
        return;
    // The troop's circle stands for its soldiers while none has moved; otherwise this pass takes it anew.
    const CProcTree* tree = GetTree();
    // Without a process tree there is no walk to date a circle by, so it is neither used nor
    // stored and the soldiers are tested one by one.
    const uint32_t recorrido = tree != nullptr ? tree->GetWalkCount() : 0;
    const bool vigente = tree != nullptr && CotaVigente(datos, recorrido);
    if (vigente && OutOfReach(datos.m_CotaUnidades.m_Centro, datos.m_CotaUnidades.m_Radio, radius))
        return;
    const bool rasa = m_TipoTrayectoria != 0;
    SCaja caja;
    for (const uint32_t uid : datos.m_Unidades)
    {
        CUnidadBase* soldado = m_pGestorUnidades->FindUnidad(uid);
        if (soldado == nullptr)
            continue;
        const game::svcDatosUnidad& su = soldado->m_svcDatosUnidad;
        // Added whether hit or not: later balls in the same walk rely on the circle covering all
        // the soldiers found.
        caja.Add(su.m_Pos.pos);
        bool hit = false;
        if (!rasa)
        {
            // Height plays no part for a type 0 ball: it hits whoever stands within the radius on
            // the ground plan, while a flat ball is tested in space, along its step.
            const TVector2 d{m_Pos.x - su.m_Pos.pos.x, m_Pos.z - su.m_Pos.pos.y};
            hit = Dot(d, d) < radius * radius;
        }
        else
            hit = NearSegment({su.m_Pos.pos.x, su.m_Height, su.m_Pos.pos.y}, m_LastPos, m_Pos, radius);
        if (hit)
            m_Heridos.push_back(soldado);
    }
    // Taken before the hits are told: the soldiers killed then leave the list, whose new length has the
    // circle taken again.
    if (tree != nullptr && !vigente)
        TomarCota(datos, caja, recorrido);
}

void CBalaCanon::RememberEnemy(uint32_t uIDTropa)
{
    CTropaBase* owner = Owner();
    if (owner == nullptr)
        return;
    auto& lista = owner->m_svcDatosTropa.m_EnemigosEnZonaArtilleria;
    // At a rate of 20 this makes 600 ticks.
    const uint32_t cuenta = 30u * LogicFps();
    for (sEnemigoIndirectoArt& e : lista)
        if (e.m_EnemigoID == uIDTropa)
        {
            // An enemy already listed has its count restarted instead of being added again, so it
            // appears once.
            e.m_TicksDuracion = cuenta;
            return;
        }
    sEnemigoIndirectoArt nuevo;
    nuevo.m_TicksDuracion = cuenta;
    nuevo.m_EnemigoID = uIDTropa;
    lista.push_back(nuevo);
}

void CBalaCanon::StrikeBuilding(uint32_t objeto, uint32_t modulo, uint32_t damage, bool killGarrison)
{
    game::CMapObject* pObjeto = m_pEntorno->GetMapObject(objeto);
    // An object without the damage flags gets no message, yet the ball still ends on it.
    if (pObjeto != nullptr && (pObjeto->m_Flags & game::CConstruccion::kFlagsDanable) != 0)
    {
        sMsg dano;
        dano.m_uMsg = game::CConstruccion::kMsgDano;
        dano.m_P1 = damage;
        dano.m_P2 = m_OwnerID;
        dano.m_P3 = modulo;
        pObjeto->HandleMessage(dano);
    }
    const auto* pEdificio = dynamic_cast<game::CConstruccion*>(pObjeto);
    const game::TModulo* pModulo = pEdificio != nullptr ? pEdificio->GetModulo(modulo) : nullptr;
    // Asked for only by a direct hit in flight; the rays around an impact leave the garrison
    // alone.
    if (killGarrison && pModulo != nullptr && m_pGestorTropas != nullptr)
    {
        for (const uint32_t uIDTropa : pModulo->m_TropaApostada)
        {
            // An identifier of 0 is an empty place in the module.
            CTropaBase* guarnicion = uIDTropa != 0 ? m_pGestorTropas->FindTropa(uIDTropa) : nullptr;
            CTropaAI* ai = guarnicion != nullptr ? guarnicion->m_svcDatosTropa.m_pTropaAI : nullptr;
            if (ai == nullptr)
                continue;
            // The list is shared with DamageTroops, which is done with it by now, and starts
            // afresh for each garrison.
            m_Heridos.clear();
            for (const uint32_t uid : guarnicion->m_svcDatosTropa.m_Unidades)
            {
                CUnidadBase* soldado =
                    m_pGestorUnidades != nullptr ? m_pGestorUnidades->FindUnidad(uid) : nullptr;
                if (soldado == nullptr)
                    continue;
                const game::svcDatosUnidad& su = soldado->m_svcDatosUnidad;
                const TVector3 p{su.m_Pos.pos.x, su.m_Height, su.m_Pos.pos.y};
                // Measured in space and by the splash radius, even for a flat ball, whose flight
                // uses the battle data's radius.
                if (LengthSquared(p - m_Pos) <= m_SplashRadius * m_SplashRadius)
                    m_Heridos.push_back(soldado);
            }
            KillGathered(ai);
        }
    }
    BuildingImpactEffect();
    // Last, as it ends the ball; the effect above still needs its owner and position.
    Finish();
}

void CBalaCanon::KillGathered(CTropaAI* ai)
{
    if (ai == nullptr)
        return;
    for (CUnidadBase* soldado : m_Heridos)
    {
        sMsg matar;
        matar.m_uMsg = kMsgMatarUnidad;
        matar.m_P1 = MsgParamFromPtr(soldado);
        matar.m_P2 = 1;
        matar.m_P3 = kCodigoMuerteBala;
        ai->OnMessage(&matar);
    }
    // Emptied at once, so that no pointer to a killed soldier stays in the list.
    m_Heridos.clear();
}

bool CBalaCanon::HitBuildingsAtImpact(float radius)
{
    // A random turn between 0 and 90 degrees, so the three rays don't point the same way at each
    // impact.
    const float inicio = kBalaPi / 2.0f * static_cast<float>(GetRandom().Next()) / 32767.0f;
    const TVector3 origen{m_Pos.x, m_Pos.y + kAlzaRebote, m_Pos.z};
    for (int i = 0; i < 3; ++i)
    {
        // The rays stand 120 degrees apart: a start of 30 gives 30, 150 and 270 degrees.
        const float a = inicio + static_cast<float>(i) * 2.0f * kBalaPi / 3.0f;
        const TVector3 fin{origen.x + std::sin(a) * radius, origen.y, origen.z + std::cos(a) * radius};
        game::SImpactoObjeto hit;
        if (!m_pEntorno->PickSegment(origen, fin, hit))
            continue;
        // Damage falls off along the ray: a hit at 0.25 of its length with a damage of 200 does
        // 150.
        const auto damage = static_cast<uint32_t>((1.0f - hit.m_t) * static_cast<float>(m_Damage));
        StrikeBuilding(hit.m_Objeto, hit.m_Modulo, damage, false);
        // The first building met takes the whole blow; going on could finish the ball a second
        // time.
        return true;
    }
    return false;
}

bool CBalaCanon::HitBuildingInFlight()
{
    game::SImpactoObjeto hit;
    if (!m_pEntorno->PickSegment(m_LastPos, m_Pos, hit))
        return false;
    // A direct hit does the full damage, with no fall-off, and reaches the garrison.
    StrikeBuilding(hit.m_Objeto, hit.m_Modulo, m_Damage, true);
    return true;
}

void CBalaCanon::PlayImpactSound()
{
    CTropaBase* owner = Owner();
    if (owner == nullptr)
        return;
    float ground = 0.0f;
    const game::TSector* sector = m_pEntorno->SectorAt(Ground(m_Pos), ground);
    // Off any sector the sound is that of terrain 0.
    const StrHandle* sonido = owner->ChooseSound(kSonidoImpacto, sector != nullptr ? sector->terrain : 0);
    if (sonido != nullptr && sonido->Id() != 0)
        PlaySoundAt(*sonido, m_Pos);
}

void CBalaCanon::ImpactEffects()
{
    // Runs before Bounce lowers the count, so the first impact has full size. With 4 bounces the
    // scales are 1, 0.75, 0.5, 0.5 and 0.5, as the floor takes over.
    const float escala =
        m_TotalRebotes == 0
            ? 1.0f
            : std::max(0.5f, static_cast<float>(m_MaxRebotes) / static_cast<float>(m_TotalRebotes));
    if (CTropaBase* owner = Owner())
    {
        PlayImpactSound();
        const SEfectosImpacto efectos = EffectsOf(owner->m_svcDatosTropa.m_TipoTropa);
        // Integer maths: draws up to 32767 give 0, 1 or 2, since 32767 * 3 / 32768 rounds down to
        // 2.
        const auto cual = static_cast<uint32_t>(GetRandom().Next() * 3 / 32768);
        if (efectos.suelo != 0)
        {
            TMatrix4 mundo;
            TMatrix4 paso;
            MatrixScaling(mundo, escala, escala, escala);
            MatrixTranslation(paso, m_Pos.x, m_Pos.y, m_Pos.z);
            // Scaled first and moved second; the other way round the position would be scaled as
            // well.
            MatrixMultiplyInPlace(mundo, paso);
            SpawnEffect(efectos.suelo + cual, mundo);
        }
    }
    float ground = 0.0f;
    const game::TSector* sector = m_pEntorno->SectorAt(Ground(m_Pos), ground);
    // The mark's texture depends on the sector's terrain, so off any sector there is no mark. It
    // doesn't need the firing battalion, unlike the sound and the effect above.
    if (sector == nullptr || m_pDecals == nullptr)
        return;
    const float a = static_cast<float>(GetRandom().Next()) * 2.0f * kBalaPi / 32767.0f;
    game::svcDecalsTerreno::SDecalData decal;
    decal.m_type = 0;
    decal.m_data.m_fLife = 0.0f;
    decal.m_data.m_uMaxDecals = 0xFFFFFFFFu;
    decal.m_data.m_fDieFadeOutTime = 1.0f;
    decal.m_pos[0] = m_Pos.x;
    decal.m_pos[1] = m_Pos.z;
    // From 1000 for a first impact down to 500 at the smallest scale.
    decal.m_size[0] = decal.m_size[1] = kTamanoDecal * escala;
    decal.m_dir[0] = std::sin(a);
    decal.m_dir[1] = std::cos(a);
    decal.m_color = 0x00FFFFFFu;
    decal.m_bModularConFondo = 1;
    if (m_pDatosBatalla != nullptr)
        decal.m_strFicheroTextura = m_pDatosBatalla->GetImpactTexture(sector->terrain);
    m_pDecals->AddDecal(decal, kFundidoDecal);
}

void CBalaCanon::BuildingImpactEffect()
{
    CTropaBase* owner = Owner();
    // Both the sound and the effect are chosen by the firing battalion; once it is gone the hit
    // leaves neither.
    if (owner == nullptr)
        return;
    PlayImpactSound();
    TMatrix4 mundo;
    MatrixTranslation(mundo, m_Pos.x, m_Pos.y, m_Pos.z);
    if (const uint32_t efecto = EffectsOf(owner->m_svcDatosTropa.m_TipoTropa).edificio; efecto != 0)
        SpawnEffect(efecto, mundo);
}

void CBalaCanon::EmitTrail()
{
    // The counter is back at 1 after a trail, so a frequency of 3 gives one at each third call.
    // The test for 1 makes even the first call emit.
    if (m_TrailFXCounter >= m_TrailFXFreq || m_TrailFXFreq == 1)
    {
        const TVector3 d = m_Pos - m_LastPos;
        TMatrix4 mundo;
        TMatrix4 paso;
        // Tilted from the vertical, then turned to the heading, then moved: straight up is 0
        // degrees and a level step 90. Another order would swing the effect away from the ball.
        MatrixRotationX(mundo, std::atan2(HorizontalLength(d), d.y));
        MatrixRotationY(paso, std::atan2(d.x, d.z));
        MatrixMultiplyInPlace(mundo, paso);
        MatrixTranslation(paso, m_Pos.x, m_Pos.y, m_Pos.z);
        MatrixMultiplyInPlace(mundo, paso);
        SpawnEffect(kEfectoRastro, mundo);
        m_TrailFXCounter = 0;
    }
    ++m_TrailFXCounter;
}

void CBalaCanon::StartleAnimals()
{
    if (m_pGestorCriaturas == nullptr)
        return;
    for (const auto& nodo : m_pGestorCriaturas->GetList())
    {
        game::CCriatura* animal = nodo.m_pCriatura;
        if (animal == nullptr)
            continue;
        const TVector2& p = animal->m_svcDatosCriatura.m_Pos.pos;
        const TVector2 d{p.x - m_Pos.x, p.y - m_Pos.z};
        // Squares are compared on the ground plan, so an animal's height doesn't matter, and one
        // exactly at the radius is startled.
        if (Dot(d, d) <= kRadioSustoAnimales * kRadioSustoAnimales)
            animal->SetBombardmentZone(Ground(m_Pos));
    }
}

bool CBalaCanon::Bounce()
{
    if (m_MaxRebotes <= 0 || m_pEntorno == nullptr)
        return false;
    const float f = m_factorReduccionImpacto;
    float largo = 0.0f;
    // The first bounce gets a quarter of the flight so far, shared out by the series. With 7000
    // flown, 2 bounces and f = 0.5 that is 7000 / 1.75 * 0.25 = 1000, and the next bounce gets
    // 500.
    if (m_MaxRebotes == m_TotalRebotes)
        largo = std::fabs(HorizontalDistance(m_PosInicial, m_Pos) / BounceSeries(m_MaxRebotes, f) * 0.25f);
    else
        largo = (1.0f - f) * m_fMaxAvanceRebote;
    m_fMaxAvanceRebote = largo;
    // Lowered only after the comparison above, which needs the old count to know the first bounce.
    --m_MaxRebotes;
    // Lifted before the velocity is worked out, so that it allows for the extra height and the
    // next step starts clear of the ground.
    m_Pos.y += kAlzaRebote;
    m_Vel = ComputeBounceVelocity(*m_pEntorno, m_Pos, m_Vel, f, largo);
    // Fly measures the next hop's limit from here.
    m_PosInicial = m_Pos;
    return true;
}

void CBalaCanon::WindDown()
{
    // Nobody is hurt here; the growing radius only times the end. At a rate of 20 it grows by 80
    // per update.
    m_CurrentSplashRadius += 1600.0f / static_cast<float>(LogicFps());
    if (m_CurrentSplashRadius >= m_SplashRadius)
        Finish();
}

void CBalaCanon::Finish()
{
    m_State = kEstadoTerminada;
    // Found again by identifier, as the battalion may be gone; the ball is taken off its list
    // before being killed, so the list doesn't keep a dead ball.
    if (CTropaBase* owner = Owner())
        if (auto* ai = dynamic_cast<CTropaAIArtilleria*>(owner->m_svcDatosTropa.m_pTropaAI))
            ai->RemoveBala(this);
    // A ball its troop does not list ends all the same.
    Kill();
}

TVector3 ComputeBounceVelocity(const game::CEntornoBala& entorno, const TVector3& p, const TVector3& v,
                               float f, float length)
{
    const float rapidez = Length(v);
    const TVector3 u = rapidez > 0.0f ? v * (1.0f / rapidez) : TVector3{0.0f, 0.0f, 0.0f};
    // u keeps its vertical part, so a steep fall bounces shorter: at 60 degrees below the horizon
    // only half of length is covered.
    TVector3 destino{p.x + u.x * length, 0.0f, p.z + u.z * length};
    destino.y = entorno.TerrainHeight(Ground(destino));
    const TVector3 d = destino - p;
    // The bounce loses the share f of its horizontal speed. With 200 per step and f = 0.5 that
    // leaves 100, so 1000 units take n = 10 steps.
    const float horizontal = (1.0f - f) * HorizontalLength(v);
    float n = horizontal != 0.0f ? HorizontalLength(d) / horizontal : 1.0f;
    // Negated so that a NaN also ends up as 1, which keeps the divisions below sound.
    if (!(n >= 1.0f))
        n = 1.0f;
    // Over n steps gravity takes back the last term, so the ball comes down at the target's
    // height; n = 10 adds 5 times the gravity.
    return {d.x / n, d.y / n + kMediaGravedad * n, d.z / n};
}

TVector3 ComputeLaunchVelocity(const game::CEntornoBala& entorno, const TVector3& start,
                               const TVector3& target, float time, bool bouncing)
{
    const TVector3 d = target - start;
    // The time is in steps, and 0 is taken as 1 to avoid dividing by it.
    const float t = time != 0.0f ? time : 1.0f;
    const TVector3 recta{d.x / t, d.y / t + kMediaGravedad * t, d.z / t};
    // Only a flat shot at a lower target goes on to look for ground in its way.
    if (!bouncing || d.y >= 0.0f)
        return recta;
    const float distancia = HorizontalLength(d);
    // A target straight below has no direction to sample along.
    if (distancia <= 0.0f)
        return recta;
    const TVector2 dir{d.x / distancia, d.z / distancia};
    const float anguloRecto = std::atan2(d.y, distancia);
    // The first half of the way is sampled, within bounds: a distance of 4000 gives a limit of
    // 2000 and samples at 500, 1000 and 1500. Up to 1000 there are none, as the limit is the first
    // sample itself.
    const float limite = std::clamp(distancia / 2.0f, 500.0f, 2500.0f);
    bool hay = false;
    float mejor = anguloRecto;
    for (float paso = 500.0f; paso < limite; paso += 500.0f)
    {
        const TVector2 muestra{start.x + dir.x * paso, start.z + dir.y * paso};
        float suelo = entorno.TerrainHeight(muestra);
        // Called only for what it does to suelo; the sector isn't needed.
        entorno.SectorAt(muestra, suelo);
        // The angle that passes 150 above the ground at this sample.
        const float angulo = std::atan2(suelo + kAlzaBoca - start.y, paso);
        if (angulo > mejor)
        {
            mejor = angulo;
            hay = true;
        }
    }
    // No sample rises above the straight line to the target, so the plain answer clears them.
    if (!hay)
        return recta;
    const float angulo = std::min(mejor, 15.0f * kBalaPi / 180.0f);
    // The time in which gravity drops the ball from the raised line to the target. Leaving with it
    // makes the launch slope equal to the tangent of the angle, held to 15 degrees at most.
    const float t2 = std::sqrt(std::fabs(2.0f * (distancia * std::tan(angulo) - d.y)) / kGravedadBala);
    // A flight under one step has no time to divide by: the straight answer stands.
    if (!(t2 >= 1.0f))
        return recta;
    return {d.x / t2, d.y / t2 + kMediaGravedad * t2, d.z / t2};
}

bool PredictArtilleryShot(const game::CEntornoBala& entorno, const svcDatosBatalla* pDatos,
                          const TVector3& gun, const TVector3& target, const game::svcDatosTropa& datos,
                          int32_t objeto, int32_t modulo, bool draw, std::vector<SPasoTiro>* pSteps)
{
    const bool rasa = FiresBouncingShot(datos.m_TipoTropa);
    const auto fps = static_cast<float>(std::max(1u, GetGameTimer().GetRate()));
    // In steps: at a rate of 20 a flat shot takes 30 and a high one 50.
    const float tiempo = (rasa ? 1.5f : 2.5f) * fps;

    float sueloCanon = entorno.TerrainHeight(Ground(gun));
    entorno.SectorAt(Ground(gun), sueloCanon);
    TVector3 objetivo = target;
    float sueloObjetivo = entorno.TerrainHeight(Ground(objetivo));
    entorno.SectorAt(Ground(objetivo), sueloObjetivo);
    const float alcanceBase = datos.m_fRngDis3;
    // Higher ground extends the reach by at most half, lower ground cuts it without a floor. With
    // 4000, a target 500 higher gives 4500, one 3000 higher 6000 and one 1000 lower 3000.
    const float alcance = alcanceBase + std::min(sueloObjetivo - sueloCanon, alcanceBase / 2.0f);
    const float distanciaObjetivo = HorizontalDistance(objetivo, gun);
    if (distanciaObjetivo > alcance && distanciaObjetivo > 0.0f)
    {
        // A reach below 0 is taken as 0, so the aim falls back on the gun and never behind it.
        const float k = std::max(0.0f, alcance) / distanciaObjetivo;
        objetivo.x = gun.x + (objetivo.x - gun.x) * k;
        objetivo.z = gun.z + (objetivo.z - gun.z) * k;
        // The aim has moved, so its ground is read again; the reach keeps the value worked out for
        // the first target.
        sueloObjetivo = entorno.TerrainHeight(Ground(objetivo));
        entorno.SectorAt(Ground(objetivo), sueloObjetivo);
    }
    objetivo.y = sueloObjetivo;

    // Named because art may refer to it for the rest of the function.
    const svcDatosBatalla::SDatosArtilleria porDefecto{};
    const auto& art = pDatos != nullptr ? pDatos->m_DatosTrayectoriaArt : porDefecto;
    const int32_t total = rasa ? art.m_NumRebotes : 0;
    const float f = art.m_ReboteAbsorcionSuelo;
    TVector3 pos{gun.x, sueloCanon + kAlzaBoca, gun.z};
    TVector3 vel = ComputeLaunchVelocity(entorno, pos, objetivo, tiempo, rasa);
    const TVector3 salida = pos;
    TVector3 ultimoRebote = pos;
    int32_t rebotes = total;
    float largoRebote = 0.0f;
    bool picked = false;
    game::SImpactoObjeto pick;
    // A bounce shortens every flight: a flight that never ends is cut off after this many steps.
    const int32_t kMaxPasos = 100000;
    // Runs while rebotes is 0 or more, so 2 bounces make three flights.
    for (int32_t n = 0; rebotes >= 0 && !picked && n < kMaxPasos; ++n)
    {
        const float terreno = entorno.TerrainHeight(Ground(pos));
        if (pos.y < terreno)
            pos.y = terreno;
        const TVector3 antes = pos;
        pos = pos + vel;
        vel.y -= kGravedadBala;
        float suelo = entorno.TerrainHeight(Ground(pos));
        bool fin = entorno.SectorAt(Ground(pos), suelo) == nullptr;
        if (!fin)
        {
            picked = entorno.PickSegment(antes, pos, pick);
            if (rasa)
            {
                TVector3 bloqueo{};
                // The first flight has no length limit here; later ones use the bounce's length,
                // as Fly does.
                const float permitido = rebotes == total ? 0.0f : largoRebote;
                fin = picked || entorno.SightBlocked(antes, pos, bloqueo) || pos.y <= suelo ||
                      (permitido != 0.0f && HorizontalDistance(pos, ultimoRebote) >= permitido);
            }
            else
                fin = picked || pos.y <= suelo;
        }
        if (draw)
            DebugDrawLine(antes, pos, kColorPrediccion);
        // Stored before a bounce lifts the position, so the last step of a flight shows where it
        // ended.
        if (pSteps != nullptr)
            pSteps->push_back({pos, rebotes, fin});
        if (!fin)
            continue;
        // A building ends the shot, with whatever bounces were left.
        if (picked)
            break;
        if (rebotes > 0)
        {
            // The same rule as in Bounce, with salida as the start of the first flight.
            largoRebote = rebotes == total
                              ? std::fabs(HorizontalDistance(salida, pos) / BounceSeries(total, f) * 0.25f)
                              : (1.0f - f) * largoRebote;
            pos.y += kAlzaRebote;
            vel = ComputeBounceVelocity(entorno, pos, vel, f, largoRebote);
            ultimoRebote = pos;
        }
        else if (pos.y < suelo)
            pos.y = suelo;
        // Also lowered after the last flight, which takes it to -1 and ends the loop.
        --rebotes;
    }
    const float alcanzado = HorizontalDistance(pos, gun);
    const float buscado = HorizontalDistance(target, gun);
    // Going past the target counts as reaching it. The slack applies to the squares: for a target
    // at 1000, about 998.75 is enough. The distance wanted is that of the target asked for, before
    // it was drawn into reach.
    if (alcanzado * alcanzado >= buscado * buscado - 2500.0f)
        return true;
    // A shot stopped short still counts when what stopped it is the very module aimed at.
    return picked && static_cast<int32_t>(pick.m_Objeto) == objeto &&
           static_cast<int32_t>(pick.m_Modulo) == modulo;
}

void RegisterCannonballKind()
{
    // The factory makes cannonballs by this name, so its spelling has to match the requests.
    CObjectFactory::RegisterCreator("BALA_CANION", &CreateProcOf<CBalaCanon>);
}
