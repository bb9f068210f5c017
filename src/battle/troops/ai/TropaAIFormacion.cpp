// The troop AI's formation side: formation changes, slot assignment, the initial deployment, the modifiers of
// terrain, formation and height, the vision and view cones, footprints and the small formation queries.
#include "battle/troops/ai/TropaAI.h"

#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateReformando.h"
#include "core/math/Angles.h"
#include "graphics/objects/GrxBattleMarkers.h"

#include <algorithm>
#include <cmath>

namespace
{
// The minimum counts living soldiers: with 11 the square is refused by IsFormationAvailable and
// withdrawn by DropSquareIfSmall, with 12 it stays.
constexpr uint32_t kMinSoldadosCuadro = 12;
constexpr float kAlturaRangos = 5000.0f;
// Tangent of 40 degrees: each side of the firing zone widens by this much per unit of range.
constexpr float kTan40 = 0.83909963f;
/// A building of this kind turns the garrison's vision cone to its module.
constexpr uint32_t kTipoEdificioConoModulo = 3;
constexpr float kAvanceConoModulo = 350.0f;

// The state is compared as a whole value, not as a mask, so a combination such as 320 (64 and 256)
// does not match.
bool IsSpecialFormationState(uint32_t estado)
{
    return estado == 64 || estado == 256 || estado == 512 || estado == 1024;
}

// Nothing is masked, so each channel must lie in 0 to 255 or it spills into its neighbour. For
// example 35, 90, 0, 0 packs to 0x235A0000.
uint32_t PackArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}
} // namespace

// Takes one of three routes: the square has its own state, an animated change hands its data to
// the reforming state, and the rest rebuild the layout at once. The square route ignores heading
// and value, and the immediate one ignores value.
void CTropaAI::ChangeFormation(uint32_t kind, float heading, uint32_t value, bool animated)
{
    game::svcDatosTropa& datos = Datos();
    if (kind == kFormacionCuadro)
    {
        datos.m_Automatismo.Reset();
        ChangeState(kTropaCuadro, nullptr, StrHandle(), true);
        return;
    }
    if (animated)
    {
        datos.m_Automatismo.Reset();
        TropaState_Reformando::sDatosReformar reformar;
        reformar.m_Tipo = static_cast<int32_t>(kind);
        reformar.m_Orientacion = heading;
        reformar.m_Expandida = datos.m_FormacionAct.m_Expandida;
        reformar.m_Causa = static_cast<int32_t>(value);
        // reformar is a local, so the pointer passed here is valid only until this function
        // returns.
        ChangeState(kTropaReformando, &reformar, datos.m_Nombre, true);
        return;
    }
    const CFormacion& actual = datos.m_FormacionAct;
    // A battalion that has no slots yet lays out one per soldier.
    const uint32_t count = !actual.m_Ubics.empty() ? static_cast<uint32_t>(actual.m_Ubics.size())
                                                   : static_cast<uint32_t>(datos.m_Unidades.size());
    // The separation goes in as a temporary copy, so it keeps its values when RebuildFormation
    // overwrites the current formation.
    RebuildFormation(kind, heading, count, TVector2{actual.m_SeparacionX, actual.m_SeparacionZ});
}

// Lays out the new formation around the battalion's present position, puts it in place of the
// current one and sends each soldier to a near slot. Without a formation manager nothing changes,
// not even the formation state.
void CTropaAI::RebuildFormation(uint32_t kind, float heading, uint32_t count, const TVector2& separation)
{
    game::svcDatosTropa& datos = Datos();
    if (datos.m_pGestorForm == nullptr)
        return;
    CFormacion& actual = datos.m_FormacionAct;
    // The layout is built in a separate object because the request also reads the current
    // formation as the previous one; it replaces that only when complete.
    CFormacion nueva;
    FormationLayoutParams request;
    request.m_Tipo = kind;
    request.m_Pos = datos.m_Pos.pos;
    request.m_PosSec = datos.m_Pos.sec;
    request.m_NumUnidades = count;
    request.m_pFormacionPrevia = &actual;
    request.m_pFormacion = &nueva;
    request.m_Expandida = actual.m_Expandida;
    request.m_SeparacionX = separation.x;
    request.m_SeparacionZ = separation.y;
    request.m_Ang = heading;
    request.m_AngFijo = true;
    request.m_pDatosTropa = &datos;
    datos.m_pGestorForm->BuildFormation(request);
    actual.Assign(nueva);
    // This must follow Assign: the nearest slots are measured against the new positions.
    AssignSlots(actual, 2);
    datos.m_EstadoFormacion = kind;
    RecomputeModifiers();
}

// Mode 0 keeps the present slots if they are usable, mode 1 closes gaps within the columns and
// mode 2 gives out the nearest slots. Other values leave the indices alone.
void CTropaAI::AssignSlots(const CFormacion& formation, int32_t mode)
{
    game::svcDatosTropa& datos = Datos();
    const std::vector<CUnidadBase*> soldados = Soldiers();
    const int32_t n = static_cast<int32_t>(datos.m_Unidades.size());
    switch (mode)
    {
    case 0:
    {
        // A missing index (-1) is out of range too, so any soldier without a valid slot renumbers them all.
        const bool valido =
            !formation.m_NecesitaReformar && std::all_of(soldados.begin(), soldados.end(),
                                                         [n](const CUnidadBase* u) {
                                                             return u->m_svcDatosUnidad.m_RefUbicIndex >= 0 &&
                                                                    u->m_svcDatosUnidad.m_RefUbicIndex < n;
                                                         });
        if (!valido)
            NumberSlotsInOrder();
        break;
    }
    case 1:
        CloseRanks(formation, soldados);
        break;
    case 2:
        AssignNearestSlots(formation, soldados);
        break;
    default:
        break;
    }
}

// Slots run row by row, so stepping by the column count stays in one column. With 3 columns and
// slot 1 empty, the soldier in 4 moves to 1, then the one in 7 moves to 4. Soldiers do not change
// column here, and a gap with nobody behind it stays open.
void CTropaAI::CloseRanks(const CFormacion& formation, const std::vector<CUnidadBase*>& soldiers)
{
    const int32_t total = static_cast<int32_t>(formation.m_Ubics.size());
    const int32_t columnas = static_cast<int32_t>(formation.m_Columnas);
    if (total == 0 || columnas <= 0)
        return;
    // Table from slot to soldier, the reverse of m_RefUbicIndex. Soldiers with an index out of
    // range are left out and are not moved.
    std::vector<CUnidadBase*> ocupante(static_cast<size_t>(total), nullptr);
    for (CUnidadBase* unidad : soldiers)
    {
        const int32_t i = unidad->m_svcDatosUnidad.m_RefUbicIndex;
        if (i >= 0 && i < total)
            ocupante[static_cast<size_t>(i)] = unidad;
    }
    // Updates the soldier and the table together, so the slot just left counts as a gap when the
    // loop gets there. The source slot must be occupied.
    const auto mover = [&](int32_t hueco, int32_t desde)
    {
        CUnidadBase* unidad = ocupante[static_cast<size_t>(desde)];
        unidad->m_svcDatosUnidad.m_RefUbicIndex = hueco;
        ocupante[static_cast<size_t>(hueco)] = unidad;
        ocupante[static_cast<size_t>(desde)] = nullptr;
    };
    if (formation.m_FirstFilaFront)
    {
        // Going from the front backwards lets one pass suffice: a soldier comes from a higher
        // slot, and that slot is visited later.
        for (int32_t i = 0; i < total; ++i)
            if (ocupante[static_cast<size_t>(i)] == nullptr)
                for (int32_t j = i + columnas; j < total; j += columnas)
                    if (ocupante[static_cast<size_t>(j)] != nullptr)
                    {
                        mover(i, j);
                        break;
                    }
        return;
    }
    // The last row is the front: close towards it, then number the slots from the front.
    for (int32_t i = total - 1; i >= 0; --i)
        if (ocupante[static_cast<size_t>(i)] == nullptr)
            for (int32_t j = i - columnas; j >= 0; j -= columnas)
                if (ocupante[static_cast<size_t>(j)] != nullptr)
                {
                    mover(i, j);
                    break;
                }
    // With 9 slots, 8 becomes 0 and 6 becomes 2, so left and right swap as well as front and rear.
    // The table is not updated and must not be read after this.
    for (CUnidadBase* unidad : soldiers)
    {
        int32_t& indice = unidad->m_svcDatosUnidad.m_RefUbicIndex;
        if (indice >= 0 && indice < total)
            indice = total - 1 - indice;
    }
}

// Greedy assignment: soldiers choose in list order, each taking the closest slot still free. The
// result depends on that order and is not the shortest total walk. The cost grows with soldiers
// times slots.
void CTropaAI::AssignNearestSlots(const CFormacion& formation, const std::vector<CUnidadBase*>& soldiers)
{
    const game::svcDatosTropa& datos = Datos();
    const int32_t n = static_cast<int32_t>(datos.m_Unidades.size());
    const int32_t u = datos.m_UnidadesVivas;
    if (n < u || u <= 0)
        return;
    // As many slots as living soldiers are offered, starting at the front, so that the gaps fall
    // at the rear. With 10 units and 7 alive these are slots 0 to 6, or 3 to 9 when the last row
    // is the front.
    const int32_t primero = formation.m_FirstFilaFront ? 0 : n - u;
    // Slots the formation does not have are never offered.
    const int32_t ultimo = std::min(primero + u, static_cast<int32_t>(formation.m_Ubics.size()));
    if (ultimo <= primero)
        return;
    // The free slots packed apart; a taken one is swapped out, and the lower slot number wins equal
    // distances.
    const size_t libres = static_cast<size_t>(ultimo - primero);
    // The buffers are members so that later calls can reuse their memory; their contents mean
    // nothing outside this call.
    m_LibresX.resize(libres);
    m_LibresZ.resize(libres);
    m_LibresIndice.resize(libres);
    for (size_t k = 0; k < libres; ++k)
    {
        const TVector2& pos = formation.m_Ubics[static_cast<size_t>(primero) + k].m_Pos;
        m_LibresX[k] = pos.x;
        m_LibresZ[k] = pos.y;
        m_LibresIndice[k] = primero + static_cast<int32_t>(k);
    }
    size_t quedan = libres;
    for (CUnidadBase* unidad : soldiers)
    {
        // When there are more soldiers than slots, the remaining ones keep the index they had.
        if (quedan == 0)
            break;
        const TVector2& p = unidad->m_svcDatosUnidad.m_Pos.pos;
        size_t mejor = 0;
        float mejorD2 = kFloatMax;
        int32_t mejorIndice = 0;
        for (size_t k = 0; k < quedan; ++k)
        {
            const float dx = m_LibresX[k] - p.x;
            const float dz = m_LibresZ[k] - p.y;
            const float d2 = dx * dx + dz * dz;
            // The swaps below shuffle the packed slots, so ties are settled by slot number and not
            // by position in the array. The k == 0 case makes sure a real free slot is picked even
            // if no distance compares below kFloatMax.
            if (d2 < mejorD2 || (d2 == mejorD2 && m_LibresIndice[k] < mejorIndice) || k == 0)
            {
                mejor = k;
                mejorD2 = d2;
                mejorIndice = m_LibresIndice[k];
            }
        }
        unidad->m_svcDatosUnidad.m_RefUbicIndex = mejorIndice;
        // The count drops first, so it then indexes the last free slot, which fills the hole left
        // by the taken one.
        --quedan;
        m_LibresX[mejor] = m_LibresX[quedan];
        m_LibresZ[mejor] = m_LibresZ[quedan];
        m_LibresIndice[mejor] = m_LibresIndice[quedan];
    }
}

// Places the battalion on the navigation map at its starting point, lays out the formation there
// and numbers the soldiers in list order instead of by distance. Without a navigation map it does
// nothing.
void CTropaAI::InitialDeploy(uint32_t kind)
{
    game::svcDatosTropa& datos = Datos();
    if (m_pNavMap == nullptr)
        return;
    const game::TPosMundo punto =
        m_pNavMap->Locate({datos.m_LocInicial.pos.x, datos.m_LocInicial.pos.z}, datos.m_uFlagsTipoTerreno);
    // The stored angle is an integer in which 2^31 stands for half a turn: 1073741824 gives a
    // quarter turn, pi / 2.
    const float heading = static_cast<float>(datos.m_LocInicial.ang) * kPi / 2147483648.0f;
    CFormacion& formacion = datos.m_FormacionAct;
    // Position, height and heading are set before the build because this formation goes into the
    // request as the previous one. They also hold when there is no formation manager.
    formacion.m_Pos = punto.pos;
    CTropaBase* tropa = GetTropa();
    formacion.m_Height = GetGroundHeight(tropa != nullptr ? tropa->GetGround() : nullptr, punto);
    formacion.m_AngDir = heading;
    if (datos.m_pGestorForm != nullptr)
    {
        CFormacion nueva;
        FormationLayoutParams request;
        request.m_Tipo = kind;
        request.m_Pos = punto.pos;
        request.m_PosSec = punto.sec;
        request.m_NumUnidades = static_cast<uint32_t>(datos.m_Unidades.size());
        request.m_pFormacionPrevia = &formacion;
        request.m_pFormacion = &nueva;
        request.m_SeparacionX = datos.m_SepNormal.x;
        request.m_SeparacionZ = datos.m_SepNormal.y;
        request.m_Ang = heading;
        request.m_pDatosTropa = &datos;
        datos.m_pGestorForm->BuildFormation(request);
        formacion.Assign(nueva);
    }
    // Taken from the formation and not from kind, so that without a manager the state still
    // matches the layout in place.
    datos.m_EstadoFormacion = formacion.m_Tipo;
    // AssignSlots in mode 0 renumbers everyone while this flag is set.
    formacion.m_NecesitaReformar = false;
    NumberSlotsInOrder();
    if (tropa != nullptr)
        tropa->SetDestination(punto, heading, true);
    RecomputeModifiers();
}

// Works from the original figures on each call, so repeated calls do not pile up bonuses. It
// derives resistance, speed, ranges and available actions from terrain, formation and height.
void CTropaAI::RecomputeCombatModifiers()
{
    game::svcDatosTropa& datos = Datos();
    const uint32_t clase = std::min<uint32_t>(datos.m_ClaseTropa, 2);
    STerrenoModif terreno;
    GetTerrainModifiers(datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0, terreno);
    const TModifFormacion* fila =
        m_pModeloCombate != nullptr
            ? m_pModeloCombate->GetModifierRow(datos.m_FormacionAct.m_Tipo, datos.m_ClaseTropa, datos.m_Rango)
            : nullptr;

    // The sum is made in 64 bits with sign because the original is unsigned: 10 with a modifier of
    // -30 ends at 0 instead of wrapping to a huge number.
    const int64_t resistencia = static_cast<int64_t>(datos.m_uResDisOrig) + terreno.m_ResDis;
    datos.m_uResDis = static_cast<uint32_t>(std::max<int64_t>(resistencia, 0));

    float velocidad = 0.0f;
    if (datos.m_ClaseTropa != CTropaBase::kClaseArtilleria)
    {
        velocidad = fila != nullptr ? static_cast<float>(fila->m_Vel) * 0.01f : 0.0f;
        // Set before the ground is counted, so it tells whether the formation itself gives speed,
        // even if the terrain then takes it away.
        datos.m_bUsandoModifFormVel = velocidad > 0.0f;
        if (IsSpecialGround(datos.m_Pos.sec))
            velocidad -= 0.25f;
        else
            velocidad += terreno.m_Vel[clase];
    }
    else
        datos.m_bUsandoModifFormVel = false;
    // The floor limits heavy penalties: a row of -80 on special ground gives -0.8 - 0.25 = -1.05,
    // stored as -0.9. Artillery stays at 0 because it skips both terms.
    datos.m_fModifVel = std::max(velocidad, -0.9f);

    CTropaBase* tropa = GetTropa();
    // The height is cached: it is read from the ground again only after m_bHeightValid has been
    // cleared.
    if (!datos.m_bHeightValid)
    {
        datos.m_Height = GetGroundHeight(tropa != nullptr ? tropa->GetGround() : nullptr, datos.m_Pos);
        datos.m_bHeightValid = true;
    }
    float factor = 0.0f;
    float bajo = 0.0f;
    float alto = 0.0f;
    // A flat battlefield gives no height advantage.
    if (GetGroundRange(bajo, alto) && alto > bajo)
    {
        if (datos.m_Height > alto)
            factor = 1.0f;
        else if (datos.m_Height >= bajo)
            factor = (datos.m_Height - bajo) / (alto - bajo);
    }
    // On ground from 100 to 500, a height of 200 gives 0.25, hence 1250. Detection and the second
    // range gain 1250, the first 625 and the third 1875.
    factor *= kAlturaRangos;
    datos.m_fRngDet = datos.m_fRngDetOrig + factor;
    datos.m_fRngDis1 = datos.m_fRngDis1Orig + 0.5f * factor;
    datos.m_fRngDis2 = datos.m_fRngDis2Orig + factor;
    datos.m_fRngDis3 = datos.m_fRngDis3Orig + 1.5f * factor;

    // Starting from the original mask brings an action back once the battalion leaves the terrain
    // that forbids it. The HUD is told only when the mask really changes.
    const uint32_t acciones = datos.m_uFlagsAccionesDisponiblesOrig & ~terreno.m_AccionesNoDisponibles[clase];
    if (acciones != datos.m_uFlagsAccionesDisponibles)
    {
        datos.m_uFlagsAccionesDisponibles = acciones;
        NotifyHudOrdersChanged();
    }
    // The dynamic cast yields null when the banner is not a troop flag, so RefreshBannerIcons may
    // receive a null pointer.
    if (tropa != nullptr)
        RefreshBannerIcons(
            *tropa, dynamic_cast<game::CGrxTroopFlag*>(static_cast<game::CGrxObject*>(datos.m_pBanderaGrx)));
}

// Builds a four-cornered zone from the formation's width out to the third range, so that range
// must be up to date first. With a width of 200 and a range of 1000, the near corners lie at 100
// to each side and the far ones at about 939.
void CTropaAI::ComputeFiringZone()
{
    game::svcDatosTropa& datos = Datos();
    game::TConoVision& cono = datos.m_ConoVision;
    const float r = datos.m_fRngDis3;
    cono.sqLengthDet = r * r;
    // The factor applies to the squared length, so it equals about 0.26 of the distance.
    cono.sqLengthDetTotal = 0.07f * cono.sqLengthDet;
    const float medio = FormationWidth() * 0.5f;
    const float abre = kTan40 * r;
    // Lateral and forward coordinates: front edge centred on the battalion, far edge r ahead and wider.
    const TVector2 local[4] = {{-medio, 0.0f}, {medio, 0.0f}, {medio + abre, r}, {-medio - abre, r}};
    float giro = datos.m_Ang + datos.m_AngCabeza;
    TVector2 origen = datos.m_Pos.pos;
    const CTropaBase* tropa = GetTropa();
    const game::CConstruccion* edificio = nullptr;
    const game::TModulo* modulo = tropa != nullptr ? GetBuildingModule(*tropa, &edificio) : nullptr;
    if (modulo != nullptr && edificio->m_DatosConstruccion.m_TipoEdificio == kTipoEdificioConoModulo)
    {
        // The module's angle is in degrees and replaces both the battalion's heading and its head
        // turn. The origin then moves forward along it.
        giro = modulo->m_Angulo * kPi / 180.0f;
        origen = {origen.x + std::sin(giro) * kAvanceConoModulo,
                  origen.y + std::cos(giro) * kAvanceConoModulo};
    }
    // Angle 0 looks along the second coordinate and a quarter turn along the first, as in
    // ClassifyDirection. The side vector is perpendicular to it.
    const TVector2 adelante{std::sin(giro), std::cos(giro)};
    const TVector2 lado{std::cos(giro), -std::sin(giro)};
    cono.vertex.resize(4);
    for (size_t i = 0; i < 4; ++i)
        cono.vertex[i] = {origen.x + lado.x * local[i].x + adelante.x * local[i].y,
                          origen.y + lado.y * local[i].x + adelante.y * local[i].y};
}

// The cone takes the length of each band, not its distance from the troop: ranges of 1000, 1800
// and 3000 give 1000, 800 and 1200. It must be set up again when the ranges change.
void CTropaAI::SetupViewCone(const CFormacion& formation)
{
    game::svcDatosTropa& datos = Datos();
    game::CViewCone& cono = datos.m_ViewCone;
    cono.SetDistance(0, datos.m_fRngDis1);
    cono.SetDistance(1, datos.m_fRngDis2 - datos.m_fRngDis1);
    cono.SetDistance(2, datos.m_fRngDis3 - datos.m_fRngDis2);
    // Side 1 is drawn in red and the others in green, with farther bands brighter in tone but more
    // transparent.
    const bool atacante = datos.m_TipoBando == 1;
    const uint32_t tonos[3] = {90, 180, 255};
    const uint32_t alfas[3] = {35, 30, 25};
    for (int i = 0; i < 3; ++i)
        cono.m_Color[i] = atacante ? PackArgb(alfas[i], tonos[i], 0, 0) : PackArgb(alfas[i], 0, tonos[i], 0);
    cono.m_Width =
        formation.m_Tipo == 0 ? 100.0f : static_cast<float>(formation.m_Columnas) * formation.m_SeparacionX;
}

// A formation needs its action to be available and, when groundTest is set, must also fit the
// ground.
bool CTropaAI::IsFormationAvailable(uint32_t kind, bool groundTest) const
{
    const auto disponible = [&](uint32_t k)
    { return HasAction(k) && (!groundTest || FormationFitsGround(k)); };
    switch (kind)
    {
    case kFormacionLinea1:
    case kFormacionLinea2:
    case kFormacionLinea3:
    case kFormacionColumna:
        return disponible(kind);
    case kFormacionCuadro:
        return Datos().m_UnidadesVivas >= static_cast<int32_t>(kMinSoldadosCuadro) && disponible(kind);
    // Kind 7 asks whether at least one of the three lines is available.
    case 7:
        return disponible(kFormacionLinea1) || disponible(kFormacionLinea2) || disponible(kFormacionLinea3);
    default:
        return false;
    }
}

uint32_t CTropaAI::BestLineKind(bool groundTest) const
{
    for (const uint32_t kind : {kFormacionLinea3, kFormacionLinea2, kFormacionLinea1})
        if (IsFormationAvailable(kind, groundTest))
            return kind;
    return 0;
}

void CTropaAI::DropSquareIfSmall()
{
    game::svcDatosTropa& datos = Datos();
    if (!HasAction(kFormacionCuadro) || datos.m_UnidadesVivas >= static_cast<int32_t>(kMinSoldadosCuadro))
        return;
    // Both masks lose the square: RecomputeCombatModifiers rebuilds the current one from the
    // original and would otherwise bring it back.
    datos.m_uFlagsAccionesDisponibles &= ~kFormacionCuadro;
    datos.m_uFlagsAccionesDisponiblesOrig &= ~kFormacionCuadro;
    NotifyHudOrdersChanged();
}

// Point and heading come apart from the battalion's own data, so a place it does not occupy can be
// tested.
bool CTropaAI::FootprintsOverlap(const TVector2& point, float heading, const CTropaBase& other,
                                 float shrink) const
{
    return game::FootprintOverlapsTroop(Datos(), point, heading, other.m_svcDatosTropa, shrink);
}

bool CTropaAI::FootprintOverlapsTroop(const CTropaBase& other, float shrink) const
{
    return FootprintsOverlap(Datos().m_Pos.pos, Datos().m_Ang, other, shrink);
}

// Infantry figures serve class 0 and cavalry figures class 1. Other classes, or a battle without
// data, get 0 and 0.
void CTropaAI::SetChaos()
{
    game::svcDatosTropa& datos = Datos();
    float x = 0.0f;
    float y = 0.0f;
    if (m_pDatosBatalla != nullptr && datos.m_ClaseTropa == 0)
    {
        x = m_pDatosBatalla->m_CaosFormacionInfX;
        y = m_pDatosBatalla->m_CaosFormacionInfY;
    }
    else if (m_pDatosBatalla != nullptr && datos.m_ClaseTropa == 1)
    {
        x = m_pDatosBatalla->m_CaosFormacionCabX;
        y = m_pDatosBatalla->m_CaosFormacionCabY;
    }
    SetChaosFigures(x, y);
}

void CTropaAI::SetSquareChaos()
{
    SetChaosFigures(100.0f, 300.0f);
}

void CTropaAI::SetChaosFigures(float x, float y)
{
    game::svcDatosTropa& datos = Datos();
    // The comparison must come before the values are stored. The flag is raised on a change and is
    // not lowered here.
    if (datos.m_CaosFormacionX != x || datos.m_CaosFormacionY != y)
        datos.m_NuevoCaos = true;
    datos.m_CaosFormacionX = x;
    datos.m_CaosFormacionY = y;
}

float CTropaAI::FormationDepth() const
{
    const game::svcDatosTropa& datos = Datos();
    const CFormacion& f = datos.m_FormacionAct;
    if (f.m_Columnas == 0)
        return 0.0f;
    // Rounds up, so a part-filled row counts whole: 50 units in 12 columns give 61 / 12 = 5 rows.
    // The count is of listed units, not of living ones.
    const size_t filas = (datos.m_Unidades.size() + f.m_Columnas - 1) / f.m_Columnas;
    return static_cast<float>(filas) * f.m_SeparacionZ;
}

float CTropaAI::FormationWidth() const
{
    const game::svcDatosTropa& datos = Datos();
    const CFormacion& f = datos.m_FormacionAct;
    if (f.m_Filas == 0)
        return 0.0f;
    // The columns are derived from the rows, not read from m_Columnas: 50 units in 4 rows give 53
    // / 4 = 13.
    const size_t columnas = (datos.m_Unidades.size() + f.m_Filas - 1) / f.m_Filas;
    return static_cast<float>(columnas) * f.m_SeparacionX;
}

// Tells whether the other end of the formation should lead towards this direction and, unless
// queryOnly is set, makes it the front. Exactly a quarter turn does not switch.
bool CTropaAI::ChooseFrontRow(float direction, bool queryOnly)
{
    game::svcDatosTropa& datos = Datos();
    CFormacion& formacion = datos.m_FormacionAct;
    const float frente = formacion.m_FirstFilaFront ? datos.m_Ang : datos.m_Ang + kPi;
    // Within a quarter turn of where the front row looks it stays the front; beyond, the other end turns.
    const bool cambia = std::fabs(AngleDifference(AngleWrap2Pi(frente), AngleWrap2Pi(direction))) > kHalfPi;
    if (cambia && !queryOnly)
        formacion.m_FirstFilaFront = !formacion.m_FirstFilaFront;
    return cambia;
}

// This changes the formation as well as classifying: after a switch, a second call with the same
// heading and unchanged battalion angle returns kGiroMismoFrente. Keep the first result.
int32_t CTropaAI::ClassifyOrientation(float heading)
{
    return ChooseFrontRow(heading, false) ? kGiroCambiaFrente : kGiroMismoFrente;
}

int32_t CTropaAI::ClassifyDirection(const TVector2& from, const TVector2& to)
{
    // The first coordinate goes first in atan2 because headings start at the second axis. Two
    // equal points give heading 0.
    return ClassifyOrientation(std::atan2(to.x - from.x, to.y - from.y));
}

// Must be asked before the new formation replaces the current one, since it compares their kinds.
// The results are modes of AssignSlots.
int32_t CTropaAI::ChooseAssignMode(const CFormacion& newFormation, int32_t giro) const
{
    // A new front row or another kind of formation mixes the soldiers' places: each takes the nearest slot.
    if (giro != kGiroMismoFrente || newFormation.m_Tipo != Datos().m_FormacionAct.m_Tipo)
        return 2;
    return 0;
}

void CTropaAI::OrderAllSoldiersToGo()
{
    SetSoldiersState(kAccionIrADestino, nullptr);
}

// Searches the soldiers in order: the first match wins if two share a slot, and null means the
// slot is empty.
game::svcDatosUnidad* CTropaAI::SoldierAtSlot(int32_t index) const
{
    for (CUnidadBase* unidad : Soldiers())
        if (unidad->m_svcDatosUnidad.m_RefUbicIndex == index)
            return &unidad->m_svcDatosUnidad;
    return nullptr;
}

// The limit is the number of listed units, as in mode 0 of AssignSlots. With no soldiers the
// answer is true.
bool CTropaAI::AllSlotsValid() const
{
    const int32_t n = static_cast<int32_t>(Datos().m_Unidades.size());
    for (const CUnidadBase* unidad : Soldiers())
    {
        const int32_t i = unidad->m_svcDatosUnidad.m_RefUbicIndex;
        if (i < 0 || i >= n)
            return false;
    }
    return true;
}

void CTropaAI::NumberSlotsInOrder()
{
    int32_t lugar = 0;
    for (const uint32_t id : Datos().m_Unidades)
    {
        if (CUnidadBase* unidad = FindSoldier(id))
            unidad->m_svcDatosUnidad.m_RefUbicIndex = lugar;
        // The number advances even when the soldier is not found, so a slot equals the place in
        // m_Unidades. If the second of three ids is missing, the others get 0 and 2.
        ++lugar;
    }
}

bool CTropaAI::IsFormationBusy() const
{
    return IsSpecialFormationState(Datos().m_EstadoFormacion);
}

bool CTropaAI::IsTerrainBlocking() const
{
    const game::svcDatosTropa& datos = Datos();
    STerrenoModif terreno;
    if (!GetTerrainModifiers(datos.m_Pos.sec != nullptr ? datos.m_Pos.sec->terrain : 0, terreno))
        return false;
    // A speed modifier below zero for this class is enough to count as blocking, however small it
    // is.
    return terreno.m_Vel[std::min<uint32_t>(datos.m_ClaseTropa, 2)] < 0.0f;
}

#include "platform/Safeguards.h"
