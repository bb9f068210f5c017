// The troop AI on its own: casualties under fire and in melee, stamina, answers to enemies in range,
// attacking or closing in, the automatisms that record and undo those answers, the fire tests and the
// voice cues.
#include "battle/troops/ai/TropaAI.h"

#include "battle/ai/detection/DetectorEnemigos.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/PlayerSound.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/soldier/UnidadStateApostar.h"
#include "battle/troops/soldier/UnidadStateMuerta.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "core/math/Polygon2D.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// This decides at compile time that the wide search can be built. Whether it runs is decided at
// run time by CanSearchInLanes, since an x86 processor may still lack AVX.
#define CORVESSA_VICTIMAS_AVX 1
#endif

namespace
{
// These bits are asked of the own troop through HasAction. AttackGarrisoned also tests the melee
// bit directly in the target's m_uFlagsAccionesDisponiblesOrig.
constexpr uint32_t kDisponibleFuego = 0x40;
constexpr uint32_t kDisponibleMelee = 0x80;
constexpr uint32_t kDisponibleFuegoEdificio = 0x200;
constexpr uint32_t kDisponibleAsaltoEdificio = 0x400;

// Bits of m_uFlagsAutomatismos. The first four steer EndAutomatism: what to go back to, and
// whether an enemy nearby holds the troop where it is. The 0x20 to 0x80 group lets OnEnemyInRange
// answer, and the 0x100 to 0x400 group lets OnAttackedBy answer, split by whether the troop
// stands, follows an order or is already in an automatism.
constexpr uint32_t kAutoReanudarOrden = 0x1;
constexpr uint32_t kAutoVolverAlInicio = 0x2;
constexpr uint32_t kAutoNoVolverConEnemigo = 0x4;
constexpr uint32_t kAutoNoReanudarConEnemigo = 0x8;
constexpr uint32_t kAutoEnRangoParada = 0x20;
constexpr uint32_t kAutoEnRangoConOrden = 0x40;
constexpr uint32_t kAutoEnRangoConAutomatismo = 0x80;
constexpr uint32_t kAutoAtacadoParada = 0x100;
constexpr uint32_t kAutoAtacadoConOrden = 0x200;
constexpr uint32_t kAutoAtacadoConAutomatismo = 0x400;

constexpr uint32_t kEdificioAsaltable = 3;
// Life is kept as one pool for the whole troop, and this is the share that keeps one soldier
// standing. TakeFire and KillSoldier both count with it, so they must use the same value.
constexpr int32_t kVidaPorSoldado = 100;
constexpr float kResistenciaMaxima = 100.0f;
constexpr float kAlturaLineaVision = 250.0f;
constexpr uint32_t kModoFuego = 0;
constexpr uint32_t kModoMelee = 1;

/// Troop types that measure a point against their firing range.
constexpr uint32_t kTiposTiradores[] = {8192, 0x8000, 0x20000};

bool Has(uint32_t flags, uint32_t bits)
{
    // True as soon as one of the bits is set; passing several bits does not ask for all of them.
    return (flags & bits) != 0;
}

/// The logic rate as a divisor: a configuration of 0 steps per second counts as 1.
float LogicRate()
{
    return static_cast<float>(std::max(1u, GetGameTimer().GetRate()));
}

bool HoldsBuilding(const game::svcDatosTropa& datos)
{
    return datos.m_idEdificio != kNingunId;
}
} // namespace

bool CTropaAI::IsGarrisoned() const
{
    return HoldsBuilding(Datos());
}

// Casualties.

void CTropaAI::TakeFire(int32_t lifeLost, uint32_t attacker)
{
    game::svcDatosTropa& datos = Datos();
    if (lifeLost <= 0)
        return;
    datos.m_VidaActual = std::max(0, datos.m_VidaActual - lifeLost);
    // Rounded up, so a soldier with part of his share left still stands. With 10 alive and 1000
    // life, losing 250 leaves 750: (750 + 99) / 100 = 8 remain and 2 must fall. A pool of 0 gives
    // 0, and the whole troop falls.
    const int32_t quedan = (datos.m_VidaActual + kVidaPorSoldado - 1) / kVidaPorSoldado;
    // Zero means the loss was absorbed by a soldier already wounded: from 750 down to 710 still
    // needs 8 soldiers. The life stays lowered, so the next hit starts from there.
    int32_t aMatar = datos.m_UnidadesVivas - quedan;
    if (aMatar <= 0)
        return;

    // The attacker's soldiers aim: each victim is the own soldier nearest to one of them drawn at random. An
    // attacker without soldiers has nobody to draw, and fire from it falls as fire without attacker.
    // Only the few drawn shooters are read: their records lie apart, and the register's lookups are array
    // reads. A battalion firing at itself has its positions taken first, as a falling soldier moves.
    std::vector<const CUnidadBase*> tiradoresPropios;
    SCandidatos candidatosPropios;
    // A kill message sent below can lead back into TakeFire for this same troop while the outer
    // call is still reading m_Tiradores and m_Candidatos. The inner call then works on its own
    // local lists, and the members stay intact for the outer one.
    const bool anidada = m_bAndanadaEnCurso;
    std::vector<const CUnidadBase*>& tiradores = anidada ? tiradoresPropios : m_Tiradores;
    tiradores.clear();
    std::vector<TVector2> posicionesPropias;
    const CTropaBase* atacante =
        attacker != 0 && m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(attacker) : nullptr;
    const bool propia = atacante != nullptr && &atacante->m_svcDatosTropa == &datos;
    if (atacante != nullptr)
        if (const svcGestorUnidades* unidades = SoldierRegister())
        {
            // Each soldier is written at the list's end, and the end moves past the known ones only.
            const std::vector<uint32_t>& ids = atacante->m_svcDatosTropa.m_Unidades;
            // The list has one place for each id, and the end has moved at most once per id
            // already read, so the write below stays inside it. Ids that the register does not
            // know leave spare places at the end, which the resize cuts off.
            tiradores.assign(ids.size(), nullptr);
            const svcGestorUnidades::CVista registro = unidades->Vista();
            const CUnidadBase** fin = tiradores.data();
            for (const uint32_t id : ids)
            {
                const CUnidadBase* unidad = registro.FindUnidad(id);
                *fin = unidad;
                fin += unidad != nullptr ? 1 : 0;
            }
            const auto conocidos = static_cast<size_t>(fin - tiradores.data());
            tiradores.resize(conocidos);
            if (propia)
            {
                posicionesPropias.reserve(conocidos);
                for (const CUnidadBase* unidad : tiradores)
                    posicionesPropias.push_back(unidad->m_svcDatosUnidad.m_Pos.pos);
            }
        }

    sMsg matar;
    matar.m_uMsg = kMsgMatarUnidad;
    // With no shooter to draw from, whether the attacker is zero, not found or without known
    // soldiers, control falls through to the plain loop at the bottom, which kills from the front
    // of the list.
    if (!tiradores.empty())
    {
        SCandidatos& candidatos = anidada ? candidatosPropios : m_Candidatos;
        VictimCandidates(candidatos);
        // Raised before the first kill message goes out, because from then on the shared lists are
        // in use.
        m_bAndanadaEnCurso = true;
        const int tope = static_cast<int>(tiradores.size()) - 1;
        // The first pass takes the soldiers marked as exposed, and the second takes whoever is
        // left. With 5 to kill and 3 exposed, the first pass fells 3 and stops at a negative index
        // with aMatar at 2; the second pass fells those 2 from the rest.
        for (const bool primera : {true, false})
            for (int32_t i = aMatar; i > 0 && aMatar > 0 && !datos.m_Unidades.empty(); --i)
            {
                // The range includes both ends, hence the size less one. A shooter may be drawn
                // more than once in a volley; a victim may not.
                const auto k = static_cast<size_t>(RandomRange(0, tope));
                const TVector2 desde =
                    propia ? posicionesPropias[k] : tiradores[k]->m_svcDatosUnidad.m_Pos.pos;
                const int32_t victima = NearestCandidate(candidatos, desde, primera);
                if (victima < 0)
                    break;
                // He is taken out before the message is sent so that a later draw cannot pick him
                // again. His pointer is still read on the next line, so Remove has to leave the
                // place and its soldier readable and must not shift the other indices.
                candidatos.Remove(static_cast<size_t>(victima));
                matar.m_P1 = MsgParamFromPtr(candidatos.Soldier(static_cast<size_t>(victima)));
                // A candidate is a living soldier of this battalion, drawn once: OnMessage's search for him
                // among the battalion's soldiers would find him, so only its other check is made here.
                if (!IsInvulnerable())
                {
                    // The current state is offered the message first. The AI's own handler gets it
                    // when there is no state or when the state declines it.
                    if (ITropaState* estado = GetState(); estado == nullptr || !estado->HandleMessage(matar))
                        HandleMessage(matar);
                }
                --aMatar;
            }
        // The earlier value is put back rather than false: when an inner volley ends, the outer
        // one is still running and its lists must stay reserved.
        m_bAndanadaEnCurso = anidada;
        return;
    }
    // One message per soldier to kill: a soldier who does not die (a dropped message) stops the loop.
    for (; aMatar > 0 && !datos.m_Unidades.empty(); --aMatar)
    {
        CUnidadBase* primero = FindSoldier(datos.m_Unidades.front());
        if (primero == nullptr)
            break;
        matar.m_P1 = MsgParamFromPtr(primero);
        OnMessage(&matar);
        if (!datos.m_Unidades.empty() && datos.m_Unidades.front() == primero->m_svcDatosUnidad.m_uIDUnidad)
            break;
    }
}

// Appends one soldier at index m_Cuantos, which lies in block index / kBloque at place index %
// kBloque. With 8 places a block, index 16 finds two full blocks, adds a third and goes to its
// place 0.
void CTropaAI::SCandidatos::Add(CUnidadBase* soldier, const TVector2& pos, bool firstPass)
{
    if (m_Cuantos == m_Bloques.size() * kBloque)
        m_Bloques.emplace_back(); // zeroed: its places fall in no pass until taken
    Set(m_Bloques[m_Cuantos / kBloque], m_Cuantos % kBloque, soldier, pos, firstPass);
    ++m_Cuantos;
}

// Fills the set in the order of the troop's soldier list, which matters because ties in distance
// go to the last in that order. On return there are just enough blocks for the living soldiers and
// the spare places of the last one are ineligible. NearestInLanes depends on both, as it reads
// whole blocks and does not look at m_Cuantos.
void CTropaAI::VictimCandidates(SCandidatos& candidatos) const
{
    constexpr size_t kBloque = SCandidatos::kBloque;
    candidatos.m_Cuantos = 0;
    const svcGestorUnidades* unidades = SoldierRegister();
    if (unidades == nullptr)
    {
        // The count alone would not empty the set for the wide search, which goes by the number of
        // blocks; old blocks left here would still yield victims.
        candidatos.m_Bloques.clear();
        return;
    }
    const std::vector<uint32_t>& ids = Datos().m_Unidades;
    // Room for every soldier is made first (the blocks of the set's last use are written over): each is
    // written at the next place, without growing.
    if (const size_t bloques = (ids.size() + kBloque - 1) / kBloque; candidatos.m_Bloques.size() < bloques)
        candidatos.m_Bloques.resize(bloques);
    const game::CConstruccion* edificio = m_pObjetosMapa != nullptr && IsGarrisoned()
                                              ? m_pObjetosMapa->GetConstruccion(Datos().m_idEdificio)
                                              : nullptr;
    // Worked out once for the troop, since its soldiers share the building. It matters just for
    // soldiers whose place is kUbicInterior.
    const bool interiorOculto =
        edificio != nullptr && edificio->m_DatosConstruccion.m_TipoEdificio == kEdificioAsaltable;
    SCandidatos::SBloque* bloque = candidatos.m_Bloques.data();
    size_t lugar = 0;
    size_t cuantos = 0;
    const svcGestorUnidades::CVista registro = unidades->Vista();
    for (const uint32_t id : ids)
    {
        CUnidadBase* unidad = registro.FindUnidad(id);
        if (unidad == nullptr)
            continue;
        // The action is asked once: the dead are left out, and the garrisoned looked at closer.
        const IUnidadState* estado = unidad->GetState();
        const int32_t accion = estado != nullptr ? estado->GetAction() : -1;
        if (accion == kAccionMuerta)
            continue;
        // In the first pass a garrisoned soldier falls only inside, and not from a hidden place of an
        // assaultable building.
        bool primera = true;
        // Soldiers in other actions keep primera true and can fall in either pass.
        if (accion == kAccionApostar)
        {
            const auto* apostado = dynamic_cast<const UnidadState_Apostar*>(estado);
            // If the state reports the garrison action but is not of the expected class, the cast
            // gives null and the soldier is left to the second pass.
            primera = apostado != nullptr && IsSoldierInside(*unidad) &&
                      !(interiorOculto && apostado->m_idUbic == UnidadState_Apostar::kUbicInterior);
        }
        SCandidatos::Set(*bloque, lugar, unidad, unidad->m_svcDatosUnidad.m_Pos.pos, primera);
        ++cuantos;
        if (++lugar == kBloque)
        {
            ++bloque;
            lugar = 0;
        }
    }
    candidatos.m_Cuantos = cuantos;
    // This can only shrink the vector, so bloque stays valid for the loop below. With 9 living, (9
    // + 7) / 8 = 2 blocks are kept and places 1 to 7 of the second are cleared. With 16 living,
    // lugar is back at 0 and bloque points past the last block, which is why the loop checks for
    // lugar != 0.
    candidatos.m_Bloques.resize((cuantos + kBloque - 1) / kBloque);
    // The places left in the last block fall in no pass.
    for (; lugar != 0 && lugar < kBloque; ++lugar)
    {
        bloque->m_Elegible[0][lugar] = 0;
        bloque->m_Elegible[1][lugar] = 0;
    }
}

namespace
{
/// The search in list order: the last of the nearest that may fall in that pass; -1 when none.
int32_t NearestInListOrder(const CTropaAI::SCandidatos& candidates, const TVector2& from, size_t pasada)
{
    constexpr size_t kBloque = CTropaAI::SCandidatos::kBloque;
    float mejor = std::numeric_limits<float>::max();
    int32_t victima = -1;
    for (size_t i = 0; i < candidates.m_Cuantos; ++i)
    {
        const CTropaAI::SCandidatos::SBloque& bloque = candidates.m_Bloques[i / kBloque];
        const size_t lugar = i % kBloque;
        if (bloque.m_Elegible[pasada][lugar] == 0)
            continue;
        // The point is a ground position: its y member holds the world's z, so it is measured
        // against m_Z.
        const float dx = bloque.m_X[lugar] - from.x;
        const float dz = bloque.m_Z[lugar] - from.y;
        const float d = dx * dx + dz * dz;
        // Less or equal, not less, makes the later of two equally near soldiers win. SearchBlock
        // and the final step of NearestInLanes follow the same rule; changed in one place, the
        // victim would depend on the processor.
        if (d <= mejor)
        {
            mejor = d;
            victima = static_cast<int32_t>(i);
        }
    }
    return victima;
}

#ifdef CORVESSA_VICTIMAS_AVX
/// Where the mask is set, a; elsewhere, b.
__attribute__((target("avx"), always_inline)) inline __m256 Select(__m256 mask, __m256 a, __m256 b)
{
    // Selected by bits: a blend on the sign would be taken apart into lanes where integer compares lack.
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

/// The least of the eight lanes, in every lane (none is NaN).
__attribute__((target("avx"), always_inline)) inline __m256 LanesMin(__m256 v)
{
    // Folds the lanes in three steps: halves swapped, then pairs, then neighbours. From 7 3 9 1 5
    // 8 2 6 the first step gives 5 3 2 1 twice over, the second 2 1 2 1 in each half, and the
    // third 1 in every lane.
    v = _mm256_min_ps(v, _mm256_permute2f128_ps(v, v, 1));
    v = _mm256_min_ps(v, _mm256_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm256_min_ps(v, _mm256_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
}

/// The greatest of the eight lanes, in every lane (none is NaN).
__attribute__((target("avx"), always_inline)) inline __m256 LanesMax(__m256 v)
{
    // The same three folds as in LanesMin, keeping the greater value at each.
    v = _mm256_max_ps(v, _mm256_permute2f128_ps(v, v, 1));
    v = _mm256_max_ps(v, _mm256_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm256_max_ps(v, _mm256_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
}

/// One block of the search eight lanes wide: each lane keeps the nearest it has seen that may fall (the last
/// on ties) and the number of the block he lay in.
__attribute__((target("avx"), always_inline)) inline void
SearchBlock(const CTropaAI::SCandidatos::SBloque& bloque, size_t pasada, __m256 desdeX, __m256 desdeZ,
            __m256 numero, __m256& mejor, __m256& bloqueMejor)
{
    const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(bloque.m_X), desdeX);
    const __m256 dz = _mm256_sub_ps(_mm256_loadu_ps(bloque.m_Z), desdeZ);
    const __m256 d = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz));
    // The marks are 32 bits wide, one per lane, and are used directly as a mask. An eligible place
    // must therefore have all its bits set and an ineligible one none; a plain 1 would pass a
    // single bit of the distance through Select.
    const __m256 elegible =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bloque.m_Elegible[pasada])));
    // The comparison is false for NaN, so such a distance is not taken. Equal distances are taken,
    // and since blocks come in rising order, the later block wins within a lane.
    const __m256 toma = _mm256_and_ps(_mm256_cmp_ps(d, mejor, _CMP_LE_OQ), elegible);
    mejor = Select(toma, d, mejor);
    bloqueMejor = Select(toma, numero, bloqueMejor);
}

/// The same search eight lanes wide, even and odd blocks in two sets of lanes. Then the nearest of the
/// lanes' bests wins, and of equals the last in list order, as the search in list order would find.
__attribute__((target("avx"))) int32_t NearestInLanes(const CTropaAI::SCandidatos& candidates,
                                                      const TVector2& from, size_t pasada)
{
    constexpr size_t kBloque = CTropaAI::SCandidatos::kBloque;
    static_assert(kBloque == 8);
    const std::vector<CTropaAI::SCandidatos::SBloque>& bloques = candidates.m_Bloques;
    const __m256 desdeX = _mm256_set1_ps(from.x);
    const __m256 desdeZ = _mm256_set1_ps(from.y);
    // Block numbers are kept as floats, exact far beyond any battalion's size.
    __m256 mejorPar = _mm256_set1_ps(std::numeric_limits<float>::max());
    __m256 mejorImpar = mejorPar;
    // Block -1 marks a lane that has found nobody. It turns into index -8 + lane, from -8 to -1,
    // so it is below zero in all eight lanes.
    __m256 bloquePar = _mm256_set1_ps(-1.0f);
    __m256 bloqueImpar = bloquePar;
    __m256 numero = _mm256_setzero_ps();
    const __m256 uno = _mm256_set1_ps(1.0f);
    const __m256 dos = _mm256_set1_ps(2.0f);
    size_t b = 0;
    // Two blocks a turn, each feeding its own set of bests, so neither search has to wait for the
    // other's result. With 5 blocks the loop covers 0 to 3 and leaves numero at 4, ready for the
    // last one.
    for (; b + 1 < bloques.size(); b += 2)
    {
        SearchBlock(bloques[b], pasada, desdeX, desdeZ, numero, mejorPar, bloquePar);
        SearchBlock(bloques[b + 1], pasada, desdeX, desdeZ, _mm256_add_ps(numero, uno), mejorImpar,
                    bloqueImpar);
        numero = _mm256_add_ps(numero, dos);
    }
    // An odd number of blocks leaves one over. Its number is even, so it belongs with the even
    // set.
    if (b < bloques.size())
        SearchBlock(bloques[b], pasada, desdeX, desdeZ, numero, mejorPar, bloquePar);
    // Each lane's best as a list index (a float, exact here), negative in lanes that found none: they keep
    // the largest float, which only a lane that found one at that distance can match.
    const __m256 lugares = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    const __m256 ocho = _mm256_set1_ps(static_cast<float>(kBloque));
    // Block number times 8 plus lane gives back the index in the set: lane 3 of block 2 is 2 * 8 +
    // 3 = 19.
    const __m256 indicePar = _mm256_add_ps(_mm256_mul_ps(bloquePar, ocho), lugares);
    const __m256 indiceImpar = _mm256_add_ps(_mm256_mul_ps(bloqueImpar, ocho), lugares);
    // The least distance over all sixteen lanes. Lanes that match it offer their index and the
    // others offer -1, so the greatest offer is the last in list order: if index 13 and index 19
    // are equally near, 19 is chosen.
    const __m256 minimo = LanesMin(_mm256_min_ps(mejorPar, mejorImpar));
    const __m256 ninguno = _mm256_set1_ps(-1.0f);
    const __m256 cualPar = Select(_mm256_cmp_ps(mejorPar, minimo, _CMP_EQ_OQ), indicePar, ninguno);
    const __m256 cualImpar = Select(_mm256_cmp_ps(mejorImpar, minimo, _CMP_EQ_OQ), indiceImpar, ninguno);
    const float victima = _mm256_cvtss_f32(LanesMax(_mm256_max_ps(cualPar, cualImpar)));
    // When nobody could fall, all the lanes still hold the starting distance and match the
    // minimum, and the greatest of their indices is -1. The sign test turns that into the plain -1
    // that the caller checks for.
    return victima < 0.0f ? -1 : static_cast<int32_t>(victima);
}

bool CanSearchInLanes()
{
    // Asked of the processor once and remembered. NearestInLanes is compiled for AVX whatever the
    // rest of the build targets, so calling it without this check could stop the program on an
    // illegal instruction.
    static const bool s_bPuede = __builtin_cpu_supports("avx");
    return s_bPuede;
}
#endif
} // namespace

// Returns an index into the set, or -1 when nobody is left for that pass. Both routes must pick
// the same soldier for the same input, so a change to the distance or tie rule has to be made in
// both.
int32_t CTropaAI::NearestCandidate(const SCandidatos& candidates, const TVector2& from, bool firstPass)
{
    const size_t pasada = firstPass ? 1 : 0;
#ifdef CORVESSA_VICTIMAS_AVX
    if (CanSearchInLanes())
        return NearestInLanes(candidates, from, pasada);
#endif
    return NearestInListOrder(candidates, from, pasada);
}

// Moves one soldier to the dead state and, if the losses changed the shape, rebuilds the
// formation. With lifeStep the life pool pays for him here; TakeFire lowers the pool itself before
// it sends its kill messages, so charging it again for those would count the loss twice.
void CTropaAI::KillSoldier(CUnidadBase* soldier, bool lifeStep, uint32_t value)
{
    game::svcDatosTropa& datos = Datos();
    if (soldier == nullptr)
        return;
    if (lifeStep)
    {
        // Takes the pool down to the next full hundred, so the rounded-up head count falls by
        // exactly one. From 750 the remainder 50 goes, leaving 700; from 700 the remainder is 0
        // and a whole share goes, leaving 600.
        const int32_t resto = datos.m_VidaActual % kVidaPorSoldado;
        datos.m_VidaActual = std::max(0, datos.m_VidaActual - (resto != 0 ? resto : kVidaPorSoldado));
    }
    CFormacion& formacion = datos.m_FormacionAct;
    // Set ahead of the early returns below, so the need to reform is on record even when the
    // formation is not rebuilt at once.
    formacion.m_NecesitaReformar = true;

    const uint32_t antes = static_cast<uint32_t>(datos.m_Unidades.size());
    UnidadState_Muerta::sDatosInit muerte;
    muerte.m_Motivo = static_cast<int32_t>(value);
    // Read before ChangeState, which replaces the state that tells whether he was garrisoned.
    const IUnidadState* estado = soldier->GetState();
    muerte.m_bApostada = estado != nullptr && estado->GetAction() == kAccionApostar;
    soldier->ChangeState(kAccionMuerta, &muerte, StrHandle(), true);
    // Counted again because the change to the dead state can take him off the list; the two sizes
    // decide whether the layout differs.
    const uint32_t despues = static_cast<uint32_t>(datos.m_Unidades.size());

    if (CGestorFormaciones::SameLayout(formacion.m_Tipo, antes, despues) ||
        formacion.m_Tipo == kFormacionCuadro)
        return;
    // A troop other than artillery that is still forming its firing line is left alone, as a
    // rebuild now would cut across that movement.
    if (GetCurrentAction() == kTropaAtacandoADistancia && datos.m_ClaseTropa != CTropaBase::kClaseArtilleria)
        if (const auto* ataque = dynamic_cast<const TropaState_AtacandoADistancia*>(GetState());
            ataque != nullptr && ataque->IsFormingLine())
            return;
    if (despues == 0)
        return;
    RebuildFormation(formacion.m_Tipo, datos.m_Ang, despues, datos.m_SepNormal);
}

// Stamina.

void CTropaAI::Tire(float amount)
{
    game::svcDatosTropa& datos = Datos();
    datos.m_Resistencia -= amount;
    if (datos.m_Resistencia <= 0.0f)
    {
        datos.m_Resistencia = 0.0f;
        // A charge under way keeps its pace even with no stamina left; otherwise an exhausted
        // troop drops out of the run.
        if (!IsChargeRunning())
            SetRunning(false);
        // Each time stamina hits bottom the wait in StaminaTick starts over from zero.
        datos.m_uContadorFatiga = 0;
    }
    NotifyHudRefill();
}

// Called once per logic step. Stamina neither waits nor recovers in melee or while running. An
// exhausted troop first sits out m_fDuracionFatiga seconds, and after that Recover raises it a
// little at each step.
void CTropaAI::StaminaTick()
{
    game::svcDatosTropa& datos = Datos();
    if (IsInMeleeCombat() || datos.m_bCorrer)
        return;
    // Seconds turned into steps: 5 seconds at 20 steps a second make 100 calls.
    const auto limite =
        static_cast<uint32_t>(datos.m_fDuracionFatiga * static_cast<float>(GetGameTimer().GetRate()));
    if (datos.m_Resistencia <= 0.0f && datos.m_uContadorFatiga < limite)
    {
        ++datos.m_uContadorFatiga;
        // The step that reaches the limit goes on to recover. With a limit of 3, two calls return
        // here and the third already gains stamina. Once stamina is above zero the counter is no
        // longer looked at.
        if (datos.m_uContadorFatiga < limite)
            return;
    }
    if (datos.m_Resistencia < kResistenciaMaxima)
        Recover();
}

void CTropaAI::Recover()
{
    game::svcDatosTropa& datos = Datos();
    if (datos.m_Resistencia >= kResistenciaMaxima)
        return;
    // The gain per second is spread over the steps of that second. At 4 a second and 20 steps, a
    // standing troop gains 0.2 a step and one doing anything else 0.1.
    float ganancia = datos.m_fGananciaResistPorSegundo / LogicRate();
    if (GetCurrentAction() != kTropaParada)
        ganancia *= 0.5f;
    datos.m_Resistencia += ganancia;
    if (datos.m_Resistencia > kResistenciaMaxima)
        datos.m_Resistencia = kResistenciaMaxima;
    else if (datos.m_Resistencia >= kResistenciaMaxima)
        return;
    NotifyHudRefill();
}

// Automatisms.

bool CTropaAI::BeginAutomatism(uint32_t action, StrHandle& notifyName)
{
    game::svcDatosTropa& datos = Datos();
    // The flag is a one-time request, raised by AutoAttack or AutoRespond just before they send
    // the attack. Without it the action was not started by the troop itself, and nothing is
    // recorded.
    if (!datos.m_bSiguienteAutomatismo)
        return false;
    const bool hold =
        (datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_HoldPos) || datos.m_bHoldPosition;
    // The place and facing are saved before the troop moves off, since ReturnToStart later walks
    // back to them.
    datos.m_Automatismo.Start(action, datos.m_Pos, datos.m_Ang, hold);
    notifyName = datos.m_Nombre;
    // Used up here, so that a later action is not mistaken for part of this automatism.
    datos.m_bSiguienteAutomatismo = false;
    return true;
}

// Tells an automatism's end from a user order's end. The final state of an automatism just raises
// m_bFinAutomatismo; going back to the order or the starting place is left to EndAutomatism.
void CTropaAI::OnStateEnded(uint32_t action)
{
    game::svcDatosTropa& datos = Datos();
    const sAutomatismo& automatismo = datos.m_Automatismo;
    if (automatismo.m_Estado != 0 && action == automatismo.m_EstadoFinAutomatismo)
    {
        datos.m_bFinAutomatismo = true;
        return;
    }
    // The order is dropped only when no automatism is recorded. An order interrupted by one must
    // survive, or ResumeUserOrder would have nothing to send again.
    if (datos.m_OrdenUsuario.m_Valid && datos.m_OrdenUsuario.m_EstadoFinOrden == action &&
        automatismo.m_Estado == 0)
        datos.m_OrdenUsuario.Reset();
}

// Closes the recorded automatism. The interrupted user order comes first; failing that, the troop
// walks back to where it started; if neither is allowed by the flags, it stays where it is.
void CTropaAI::EndAutomatism()
{
    game::svcDatosTropa& datos = Datos();
    sAutomatismo& automatismo = datos.m_Automatismo;
    if (automatismo.m_Estado == 0)
        return;
    const uint32_t flags = datos.m_uFlagsAutomatismos;
    const bool orden = datos.m_OrdenUsuario.m_Valid;
    // Says whether a nearby enemy should keep the troop in place. The detector is asked only if
    // this holds, because of the short circuit in the test below.
    const bool quieto = (orden && Has(flags, kAutoNoReanudarConEnemigo)) ||
                        (automatismo.m_IrAPosInicial && Has(flags, kAutoNoVolverConEnemigo));
    if (!quieto || !EnemyNear())
    {
        if (orden && Has(flags, kAutoReanudarOrden))
            ResumeUserOrder();
        else if (automatismo.m_IrAPosInicial && Has(flags, kAutoVolverAlInicio))
            ReturnToStart();
    }
    // The order resumed or the walk back may have started a new automatism's bookkeeping: reset ours only.
    datos.m_Automatismo.Reset();
    datos.m_bFinAutomatismo = false;
}

void CTropaAI::ResumeUserOrder()
{
    // A copy, because handling the message may overwrite or reset the stored order while its
    // fields are still needed, m_Correr among them.
    const sOrdenUsuario orden = Datos().m_OrdenUsuario;
    sMsg msg;
    msg.m_Sender = orden.m_MsgFrom;
    msg.m_uMsg = orden.m_Msg;
    msg.m_P1 = orden.m_MsgP1;
    msg.m_P2 = orden.m_MsgP2;
    msg.m_P3 = orden.m_MsgP3;
    msg.m_P4 = orden.m_MsgP4;
    OnMessage(&msg);
    // Done after the message, so that the run applies to the movement the order has just started.
    if (orden.m_Correr)
        SetRunning(true);
}

void CTropaAI::ReturnToStart()
{
    // Copied for the same reason as the order: starting a move can touch the record the start
    // position and angle come from.
    const sAutomatismo automatismo = Datos().m_Automatismo;
    StartMove(automatismo.m_PosInicial.pos, kTropaIrADestino, true, automatismo.m_AngInicial, true, 0.0f, 0,
              0.0f, false, nullptr, 0);
}

// Reactions.

const CTropaBase* CTropaAI::FindNewLivingEnemy(uint32_t troop) const
{
    // The enemy already being fought gives null, so repeated hits or sightings of it do not
    // restart the attack. A troop with no life left gives null too.
    if (troop == Datos().m_EnemigoID || m_pGestorTropas == nullptr)
        return nullptr;
    const CTropaBase* otra = m_pGestorTropas->FindTropa(troop);
    return otra != nullptr && otra->m_svcDatosTropa.m_VidaActual > 0 ? otra : nullptr;
}

// Decides whether to answer an attacker. The flags first say whether the troop is willing in its
// present situation, then holding position, the attacker's building and the artillery rule can
// each withdraw that, and what is left goes to AutoRespond.
void CTropaAI::OnAttackedBy(uint32_t troop)
{
    game::svcDatosTropa& datos = Datos();
    const CTropaBase* atacante = FindNewLivingEnemy(troop);
    if (atacante == nullptr)
        return;
    const game::svcDatosTropa& otro = atacante->m_svcDatosTropa;
    const uint32_t flags = datos.m_uFlagsAutomatismos;
    bool dispuesto = false;
    // A standing troop that has this flag answers if it can fire, or if it is not on the
    // defensive. In the other cases the answer depends on a running automatism or a valid user
    // order, each with its own flag.
    if (GetCurrentAction() == kTropaParada && Has(flags, kAutoAtacadoParada))
        dispuesto = HasAction(kDisponibleFuego) || !datos.m_bModoDefensivo;
    else
        dispuesto = (datos.m_Automatismo.m_Estado != 0 && Has(flags, kAutoAtacadoConAutomatismo)) ||
                    (datos.m_OrdenUsuario.m_Valid && Has(flags, kAutoAtacadoConOrden));
    if (dispuesto)
    {
        // A troop told to hold does not leave its place for an attacker beyond its reach.
        if (datos.m_bHoldPosition && !WithinMaxRange(troop))
            dispuesto = false;
        else if (HoldsBuilding(otro) && HasAction(kDisponibleMelee) && !HasAction(kDisponibleFuego))
        {
            const game::CConstruccion* edificio =
                m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(otro.m_idEdificio) : nullptr;
            dispuesto =
                edificio != nullptr && IsBuildingKindAllowed(edificio->m_DatosConstruccion.m_TipoEdificio);
        }
    }
    CTropaBase* tropa = GetTropa();
    // Guns answer only while they are already firing, whatever the flags allowed above.
    if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria)
        dispuesto = dispuesto && tropa != nullptr && tropa->IsArtilleryFiring();
    if (tropa != nullptr && tropa->IsOwnedByLocalHuman())
        NarrateUnderFire();
    if (!dispuesto)
        return;
    // An attacker in the open is ignored if the troop is already firing at a distance. One in a
    // building is answered only if its module exists and still stands.
    if (!HoldsBuilding(otro) ? GetCurrentAction() == kTropaAtacandoADistancia
                             : !CanAttackModule(otro.m_idEdificio, otro.m_idModulo))
        return;
    datos.m_AtacadoPorID = troop;
    AutoRespond(troop, true);
}

// Takes the distance already squared, so the ranges are squared as well and no root is needed.
void CTropaAI::OnEnemyInRange(uint32_t troop, float squaredDistance)
{
    game::svcDatosTropa& datos = Datos();
    const CTropaBase* enemigo = FindNewLivingEnemy(troop);
    if (enemigo == nullptr)
        return;
    const game::svcDatosTropa& otro = enemigo->m_svcDatosTropa;
    const uint32_t flags = datos.m_uFlagsAutomatismos;
    const bool apostada = IsGarrisoned();
    const float rango3 = datos.m_fRngDis3 * datos.m_fRngDis3;
    // Within m_fRngDis3 the flags and the defensive mode decide. Beyond it the sole case that goes
    // on is an enemy in a building closer than m_fRngDis1, seen by a troop that is not in a
    // building itself.
    if (squaredDistance < rango3)
    {
        // A garrisoned troop counts as being at rest whatever its current action, so the standing
        // flag covers it.
        const bool ocupada = GetCurrentAction() != kTropaParada && !apostada;
        if (ocupada || !Has(flags, kAutoEnRangoParada))
        {
            if (!((datos.m_Automatismo.m_Estado != 0 && Has(flags, kAutoEnRangoConAutomatismo)) ||
                  (datos.m_OrdenUsuario.m_Valid && Has(flags, kAutoEnRangoConOrden))))
                return;
        }
        else if (!HasAction(kDisponibleFuego) && datos.m_bModoDefensivo)
            return;
    }
    else if (!(squaredDistance < datos.m_fRngDis1 * datos.m_fRngDis1 && !apostada && HoldsBuilding(otro)))
        return;
    if (datos.m_bHoldPosition && !WithinMaxRange(troop))
        return;
    if (HoldsBuilding(otro))
    {
        const game::CConstruccion* edificio =
            m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(otro.m_idEdificio) : nullptr;
        if (edificio == nullptr || !IsBuildingKindAllowed(edificio->m_DatosConstruccion.m_TipoEdificio))
            return;
    }
    AutoAttack(troop, true);
}

void CTropaAI::OnEnemyClosing(uint32_t troop)
{
    game::svcDatosTropa& datos = Datos();
    const uint32_t accion = GetCurrentAction();
    // These troops do not charge at an enemy that closes in: those already in melee, guns, squares
    // and garrisons. A troop on its way to melee also keeps its course if this is its target or if
    // the meeting point is near.
    if (IsInMeleeCombat() || datos.m_ClaseTropa == CTropaBase::kClaseArtilleria || IsInSquare() ||
        (accion == kTropaMelee && (datos.m_EnemigoID == troop || IsMeleePointNear())) || IsGarrisoned() ||
        accion == kTropaAtacandoApostado || accion == kTropaMeleeApostado)
        return;
    const CTropaBase* enemigo = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(troop) : nullptr;
    if (enemigo == nullptr)
        return;
    const uint32_t suya = enemigo->GetStateAction();
    // An enemy taking up or fighting from a garrison cannot be met by a charge in the open.
    if (suya == kTropaApostar || suya == kTropaAtacandoApostado || suya == kTropaMeleeApostado)
        return;
    datos.m_bOrdenUsuarioGrupos = false;
    ChargeInto(troop, true, false, true);
}

// Starts an attack on the troop's own initiative. Guns fire, a square does nothing, troops with
// just melee close in, and the rest close in within m_fRngDis1 or fire from further away.
void CTropaAI::AutoAttack(uint32_t troop, bool chained)
{
    game::svcDatosTropa& datos = Datos();
    const CTropaBase* objetivo = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(troop) : nullptr;
    if (objetivo == nullptr)
        return;
    const game::svcDatosTropa& otro = objetivo->m_svcDatosTropa;
    if (HoldsBuilding(otro))
    {
        // A standing garrison whose AI has no state object yet is passed over.
        if (objetivo->GetStateAction() == kTropaParada && otro.m_pTropaAI != nullptr &&
            otro.m_pTropaAI->GetState() == nullptr)
            return;
        // Raised after the early returns, right before the attack goes out. Raised sooner, a
        // refused attack would leave it set and the next unrelated action would be recorded as an
        // automatism.
        if (chained)
            datos.m_bSiguienteAutomatismo = true;
        AttackGarrisoned(*objetivo);
        return;
    }
    uint32_t modo = kModoFuego;
    if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria)
        modo = kModoFuego;
    else if (IsInSquare())
        return;
    else if (HasAction(kDisponibleMelee) && !HasAction(kDisponibleFuego))
        modo = kModoMelee;
    else if (!IsGarrisoned() &&
             SquaredDistance(datos.m_Pos.pos, otro.m_Pos.pos) <= datos.m_fRngDis1 * datos.m_fRngDis1)
        modo = kModoMelee;
    if (chained)
        datos.m_bSiguienteAutomatismo = true;
    SendAttack(troop, modo);
}

// The answer to being attacked. Unlike AutoAttack, a square fires back instead of staying idle,
// and an attacker whose state is melee is met in melee whatever the distance.
void CTropaAI::AutoRespond(uint32_t troop, bool chained)
{
    game::svcDatosTropa& datos = Datos();
    const CTropaBase* objetivo = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(troop) : nullptr;
    if (objetivo == nullptr)
        return;
    const game::svcDatosTropa& otro = objetivo->m_svcDatosTropa;
    if (chained)
        datos.m_bSiguienteAutomatismo = true;
    if (HoldsBuilding(otro))
    {
        AttackGarrisoned(*objetivo);
        return;
    }
    uint32_t modo = kModoFuego;
    if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria || IsInSquare())
        modo = kModoFuego;
    else if ((HasAction(kDisponibleMelee) && !HasAction(kDisponibleFuego)) ||
             objetivo->GetStateAction() == kTropaMelee)
        modo = kModoMelee;
    else if (SquaredDistance(datos.m_Pos.pos, otro.m_Pos.pos) <= datos.m_fRngDis1 * datos.m_fRngDis1)
        modo = kModoMelee;
    SendAttack(troop, modo);
}

// The troop sends the order to itself through OnMessage, so an automatic attack takes the same
// path as one that arrives as a message. The sender is its own name.
void CTropaAI::SendAttack(uint32_t troop, uint32_t mode)
{
    sMsg atacar;
    atacar.m_Sender = Datos().m_Nombre;
    atacar.m_uMsg = kMsgAtacarTropa;
    atacar.m_P1 = troop;
    atacar.m_P2 = mode;
    OnMessage(&atacar);
}

// Chooses between storming a building and firing at it. Storming comes first when the building is
// of the assaultable kind, both sides have melee and the distance is within m_fRngDis1; then
// firing, if available; then storming as the last choice.
bool CTropaAI::AttackGarrisoned(const CTropaBase& target)
{
    game::svcDatosTropa& datos = Datos();
    const game::svcDatosTropa& otro = target.m_svcDatosTropa;
    const game::CConstruccion* edificio =
        m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(otro.m_idEdificio) : nullptr;
    const game::TModulo* modulo = edificio != nullptr ? edificio->GetModulo(otro.m_idModulo) : nullptr;
    bool asalto = false;
    // The defender's melee is read from its original flags, not through HasAction, which asks
    // about the own troop.
    if (edificio != nullptr && edificio->m_DatosConstruccion.m_TipoEdificio == kEdificioAsaltable &&
        HasAction(kDisponibleMelee) && Has(otro.m_uFlagsAccionesDisponiblesOrig, kDisponibleMelee) &&
        SquaredDistance(datos.m_Pos.pos, otro.m_Pos.pos) <= datos.m_fRngDis1 * datos.m_fRngDis1)
        asalto = true;
    else if (HasAction(kDisponibleFuegoEdificio))
        asalto = false;
    else if (HasAction(kDisponibleAsaltoEdificio))
        asalto = true;
    else
    {
        // Neither way is available, so the request raised by the caller is withdrawn; otherwise
        // the next action would pick it up.
        datos.m_bSiguienteAutomatismo = false;
        return false;
    }
    CTropaBase* tropa = GetTropa();
    if (tropa == nullptr)
        return false;
    // The target is the centre of the occupied module together with its sector. If the module is
    // not found, the defender's own position serves.
    game::TPosMundo donde = otro.m_Pos;
    if (modulo != nullptr)
    {
        donde.pos = TVector2{modulo->m_CenterX, modulo->m_CenterZ};
        donde.sec = modulo->m_pCenterSector;
    }
    SendAttackBuildingMsg(*tropa, otro.m_idEdificio, otro.m_idModulo, donde, StrHandle(), asalto);
    return true;
}

void CTropaAI::SetHoldPosition(bool on, bool interrupt)
{
    game::svcDatosTropa& datos = Datos();
    // Guns do not take this setting, and repeating the present value changes nothing, so the
    // automatism flags are not reset by a second identical order.
    if (datos.m_ClaseTropa == CTropaBase::kClaseArtilleria || datos.m_bHoldPosition == on)
        return;
    // The defaults follow the defensive mode, hold included; the order just given keeps its hold.
    ApplyAutomatismDefaults(datos);
    datos.m_bHoldPosition = on;
    if (!on || !interrupt)
        return;
    // Reached only when holding is switched on with interrupt. Troops standing, in square,
    // reforming or in melee carry on; a moving troop re-forms where it is, and the others go to
    // the standing state.
    const uint32_t accion = GetCurrentAction();
    if (accion == kTropaParada || accion == kTropaCuadro || accion == kTropaReformando || IsInMeleeCombat())
        return;
    if (IsMoving())
        ChangeFormationHere(datos.m_FormacionAct.m_Tipo, 5, true);
    else
        ChangeState(kTropaParada, nullptr, StrHandle(), true);
}

// Fire tests.

bool CTropaAI::CanFireAt(const TVector2& point, SInfoDisparo& info, bool strict, bool close) const
{
    const game::svcDatosTropa& datos = Datos();
    // Cleared first, so that after a refusal the caller can tell the cause: a block flag for the
    // map or for sight, or neither flag when distance or cone refused. Tests after the failing one
    // have not been made.
    info = SInfoDisparo{};
    // A square faces all ways, so it skips the cone and uses the full m_fRngDis3; other formations
    // are bound by the length and shape of their cone.
    const bool zonaAmplia = Has(datos.m_EstadoFormacion, kFormacionCuadro);
    const game::TConoVision& cono = datos.m_ConoVision;
    info.m_Dist2 = SquaredDistance(datos.m_Pos.pos, point);
    const float alcance = zonaAmplia ? datos.m_fRngDis3 * datos.m_fRngDis3 : cono.sqLengthDet;
    if (info.m_Dist2 > alcance)
        return false;
    info.m_bEnCono = zonaAmplia || PointInPolygon(std::span<const TVector2>(cono.vertex), point);
    // Under strict a point outside the cone is refused, unless close is given and the point lies
    // within sqLengthDetTotal. Without strict the cone is reported in info but does not refuse.
    if (strict && !info.m_bEnCono && !(info.m_Dist2 <= cono.sqLengthDetTotal && close))
        return false;
    if (!TestSegment(datos.m_Pos.pos, point, &info.m_PuntoBloqueo))
    {
        info.m_bBloqueoMapa = true;
        return false;
    }
    const CTropaBase* tropa = GetTropa();
    const game::IGroundSource* suelo = tropa != nullptr ? tropa->GetGround() : nullptr;
    // Both ends are lifted by the same height above their own ground, so the line runs clear of
    // small rises. The y of the ground position becomes the world's z.
    const TVector3 ojo{datos.m_Pos.pos.x, GetGroundHeight(suelo, datos.m_Pos) + kAlturaLineaVision,
                       datos.m_Pos.pos.y};
    const TVector3 blanco{point.x, GetGroundHeightAt(suelo, m_pNavMap, point) + kAlturaLineaVision, point.y};
    if (!TestLineOfSight(ojo, blanco))
    {
        info.m_bBloqueoVision = true;
        return false;
    }
    return true;
}

bool CTropaAI::CanFireAt(const TVector2& point, bool strict, bool close) const
{
    SInfoDisparo info;
    return CanFireAt(point, info, strict, close);
}

// With both troops in the open this is the point test of CanFireAt. When one is in a building, the
// distance and a line between the two firing points decide, and the cone is left out unless the
// shooter is itself in an assaultable building.
bool CTropaAI::CanAttack(const CTropaBase& target, SInfoDisparo& info, bool strict) const
{
    const game::svcDatosTropa& datos = Datos();
    const game::svcDatosTropa& otro = target.m_svcDatosTropa;
    if (!IsGarrisoned() && !HoldsBuilding(otro))
        return CanFireAt(otro.m_Pos.pos, info, strict, true);
    info = SInfoDisparo{};
    info.m_Dist2 = SquaredDistance(datos.m_Pos.pos, otro.m_Pos.pos);
    if (info.m_Dist2 > datos.m_fRngDis3 * datos.m_fRngDis3)
        return false;
    const std::vector<TVector2> ninguno;
    if (!TestFireLine(FiringPoint(datos), ninguno, FiringPoint(otro), ninguno))
    {
        info.m_bBloqueoMapa = true;
        return false;
    }
    if (!IsGarrisoned() || m_pObjetosMapa == nullptr)
        return true;
    const game::CConstruccion* edificio = m_pObjetosMapa->GetConstruccion(datos.m_idEdificio);
    if (edificio == nullptr || edificio->m_DatosConstruccion.m_TipoEdificio != kEdificioAsaltable)
        return true;
    // The shooters in this kind of building keep their cone, and without the allowance for close
    // targets. The call starts info afresh, so what it reports is the result of this last test.
    return CanFireAt(otro.m_Pos.pos, info, strict, false);
}

bool CTropaAI::CanAttack(const CTropaBase& target, bool strict) const
{
    SInfoDisparo info;
    return CanAttack(target, info, strict);
}

// The centre of the occupied module, or the troop's own position when it holds no building or the
// building or module cannot be found.
TVector2 CTropaAI::FiringPoint(const game::svcDatosTropa& troop) const
{
    const game::CConstruccion* edificio = HoldsBuilding(troop) && m_pObjetosMapa != nullptr
                                              ? m_pObjetosMapa->GetConstruccion(troop.m_idEdificio)
                                              : nullptr;
    const game::TModulo* modulo = edificio != nullptr ? edificio->GetModulo(troop.m_idModulo) : nullptr;
    return modulo != nullptr ? TVector2{modulo->m_CenterX, modulo->m_CenterZ} : troop.m_Pos.pos;
}

bool CTropaAI::InFiringRangeOf(const TVector2& point, bool strict) const
{
    const game::svcDatosTropa& datos = Datos();
    // Troop types outside the list are not bound by range here and pass at once.
    if (std::find(std::begin(kTiposTiradores), std::end(kTiposTiradores), datos.m_TipoTropa) ==
        std::end(kTiposTiradores))
        return true;
    SInfoDisparo info;
    // The result is ignored on purpose of the distance: m_Dist2 is filled in before the first test
    // that can refuse, so it is valid even when the shot is not possible.
    CanFireAt(point, info, strict, false);
    return info.m_Dist2 <= datos.m_fRngDis3 * datos.m_fRngDis3;
}

// Voice cues.

void CTropaAI::WarCry(bool onlyHuman)
{
    PlayCry(onlyHuman, "S_WARCRY_INF", "S_WARCRY_CAB");
}

void CTropaAI::RetreatCry(bool onlyHuman)
{
    PlayCry(onlyHuman, "S_RETREAT_INF", "S_RETREAT_CAB");
}

void CTropaAI::PlayCry(bool onlyHuman, const char* infantry, const char* others)
{
    CTropaBase* tropa = GetTropa();
    if (tropa == nullptr || (onlyHuman && !tropa->IsOwnedByLocalHuman()))
        return;
    // Class 0 uses the first cue; the other classes, guns included, share the second.
    PlayerSoundAt(StrHandle(Datos().m_ClaseTropa == 0u ? infantry : others), *tropa, true);
}

// What the battlefield answers.

bool CTropaAI::TestSegment(const TVector2& from, const TVector2& to, TVector2* stop) const
{
    // With no navigation map there is nothing to block the line, so it counts as clear.
    if (m_pNavMap == nullptr)
        return true;
    const game::TPosMundo desde = m_pNavMap->Locate(from, Datos().m_uFlagsTipoTerreno);
    const game::TPosMundo hasta = m_pNavMap->Locate(to, Datos().m_uFlagsTipoTerreno);
    game::TPosMundo parada;
    const bool libre = m_pNavMap->IsLineClearByOcclusion(desde, hasta, &parada);
    // The stopping point is written only when the line is blocked; otherwise the caller's value is
    // left as it was.
    if (!libre && stop != nullptr)
        *stop = parada.pos;
    return libre;
}

// Without a process tree or a scenario service there is no terrain to hide behind, and the target
// counts as seen.
bool CTropaAI::TestLineOfSight(const TVector3& eye, const TVector3& target) const
{
    const game::svcEscenario* escenario =
        GetTree() != nullptr ? GetTree()->FindService<game::svcEscenario>() : nullptr;
    return escenario == nullptr || escenario->HasLineOfSight(eye, target, nullptr);
}

// Just the two main points are tested; the lists of alternatives are accepted but not read.
bool CTropaAI::TestFireLine(const TVector2& from, const std::vector<TVector2>& /*fromAlternatives*/,
                            const TVector2& to, const std::vector<TVector2>& /*toAlternatives*/) const
{
    return TestSegment(from, to, nullptr);
}

// Without a detector the answer is no, and EndAutomatism then goes on to resume the order or walk
// back.
bool CTropaAI::EnemyNear() const
{
    return m_pDetector != nullptr && m_pDetector->Detect(Datos().m_uIDTropa, false) != 0;
}

// False when the building or module cannot be found as well as when the module is destroyed, so
// OnAttackedBy does not answer fire from a place it cannot target.
bool CTropaAI::CanAttackModule(uint32_t building, uint32_t module) const
{
    const game::CConstruccion* edificio =
        m_pObjetosMapa != nullptr ? m_pObjetosMapa->GetConstruccion(building) : nullptr;
    return edificio != nullptr && edificio->GetModulo(module) != nullptr &&
           !edificio->IsModuleDestroyed(module);
}

void CTropaAI::NarrateUnderFire() {}

#include "platform/Safeguards.h"
