/*
 * Connects the garrison code to the battle's real buildings, troops and scene through small
 * interfaces. GetEdificio looks a building up on the map by index, binds it to an adapter kept
 * under that index and returns the adapter. The adapter checks the signed module and set numbers
 * it receives before passing them on, and without a building it refuses or answers with zero. The
 * garrison services find a troop's data, tell whether it may garrison, and create its flag in the
 * current scene or release it there.
 */
#include "battle/mode/procs/BattleBuildings.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxScene.h"

#include <string>

namespace
{
/// A segment tests the walls at a soldier's waist above the module's ground.
constexpr float kAlturaCintura = 90.0f;

// Converts without a check: -1 would become 4294967295. The callers here therefore rule out
// negative values first.
uint32_t U(int32_t v)
{
    return static_cast<uint32_t>(v);
}
} // namespace

// Returns false, with nothing assigned, for a missing building or module, a negative set, a side
// other than 0 or 1, or a place already taken. kSinUbic names no particular place, so the test for
// a free one is skipped and the building receives it as it is.
bool CEdificioApostarConstruccion::ReservePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place,
                                                int32_t set, uint32_t side)
{
    if (m_pEdificio == nullptr || modulo < 0 || set < 0 || side > 1 ||
        m_pEdificio->GetModulo(U(modulo)) == nullptr ||
        (place != game::CConstruccion::kSinUbic &&
         !m_pEdificio->IsPositionFree(U(modulo), place, U(set), side)))
        return false;
    m_pEdificio->AssignPosition(uIDUnidad, U(modulo), place, U(set), side);
    return true;
}

// Applies the same limits as ReservePlace to set and side, but ignores a bad call silently. The
// place itself is passed on untested.
void CEdificioApostarConstruccion::ReleasePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place,
                                                int32_t set, uint32_t side)
{
    if (m_pEdificio != nullptr && modulo >= 0 && set >= 0 && side <= 1)
        m_pEdificio->ReleasePosition(uIDUnidad, U(modulo), place, U(set), side);
}

bool CEdificioApostarConstruccion::GetPlace(int32_t modulo, int32_t place, int32_t set,
                                            game::SPlazaEdificio& out) const
{
    // GetPlaceCount gives 0 for a missing module or a set other than 0 and 1, so this one
    // comparison covers those cases as well. With 8 places the last valid one is 7. On failure out
    // is left untouched.
    if (m_pEdificio == nullptr || place < 0 || U(place) >= GetPlaceCount(modulo, set))
        return false;
    const game::SUbic& u = m_pEdificio->GetPosition(U(modulo), place, U(set), 0, 0);
    out.Pos = {u.x, u.y, u.z};
    out.Angle = u.Angle;
    out.UnitID[0] = u.UnitID[0];
    out.UnitID[1] = u.UnitID[1];
    out.AniID = u.AniID;
    return true;
}

// Both sets share the module's single place count. Any other set, or a module that does not exist,
// has no places.
uint32_t CEdificioApostarConstruccion::GetPlaceCount(int32_t modulo, int32_t set) const
{
    const game::TModulo* pModulo =
        m_pEdificio != nullptr && modulo >= 0 ? m_pEdificio->GetModulo(U(modulo)) : nullptr;
    return pModulo != nullptr && set >= 0 && set <= 1 ? pModulo->m_Ubics : 0;
}

// The state reported is the building's type number, and 0 also stands for having no building.
uint32_t CEdificioApostarConstruccion::GetState() const
{
    return m_pEdificio != nullptr ? m_pEdificio->m_DatosConstruccion.m_TipoEdificio : 0;
}

bool CEdificioApostarConstruccion::SegmentHits(int32_t modulo, const TVector2& from, const TVector2& to) const
{
    const game::TModulo* pModulo =
        m_pEdificio != nullptr && modulo >= 0 ? m_pEdificio->GetModulo(U(modulo)) : nullptr;
    if (pModulo == nullptr)
        return false;
    // The points are map positions, so their y is the world's z. Both ends get the same height,
    // which makes the segment level.
    const float y = pModulo->m_Height + kAlturaCintura;
    const float a[3] = {from.x, y, from.y};
    const float b[3] = {to.x, y, to.y};
    // TestCollision answers with a module number, and only a hit on the module asked about counts.
    // If it reports another module, the result is false.
    return m_pEdificio->TestCollision(a, b) == modulo;
}

game::IEdificioApostar* CBattleBuildings::GetEdificio(int32_t index)
{
    game::CConstruccion* pEdificio =
        m_pObjetos != nullptr && index >= 0 ? m_pObjetos->GetConstruccion(U(index)) : nullptr;
    if (pEdificio == nullptr)
        return nullptr;
    // The adapter belongs to this object, so the caller must not delete it. It is bound again on
    // each call, which keeps it in step with the building the map now returns for that index.
    CEdificioApostarConstruccion& adaptador = m_Edificios[index];
    adaptador.m_pEdificio = pEdificio;
    return &adaptador;
}

// The pointer leads into the troop itself, so it must not be kept beyond the troop's life. An
// unknown id or a missing troop manager gives null.
game::svcDatosTropa* CBattleGarrisonServices::FindTropa(uint32_t uIDTropa)
{
    CTropaBase* pTropa = m_pTropas != nullptr ? m_pTropas->FindTropa(uIDTropa) : nullptr;
    return pTropa != nullptr ? &pTropa->m_svcDatosTropa : nullptr;
}

// Tests the Orig mask and not the currently available actions, so an action switched off for the
// moment does not change the answer.
bool CBattleGarrisonServices::CanTroopGarrison(const game::svcDatosTropa& tropa) const
{
    return (tropa.m_uFlagsAccionesDisponiblesOrig & kApostarDisponible) != 0;
}

// The country is looked up by the troop's battalion id. A missing campaign state or country does
// not stop the flag from being made; null comes back only without a scene or when the scene
// creates nothing. The caller returns the flag through ReleaseFlag.
game::CGrxObject* CBattleGarrisonServices::CreateFlag(const game::svcDatosTropa& tropa, const game::SUbic& where)
{
    game::CGrxScene* scene = game::GetScene();
    if (scene == nullptr)
        return nullptr;
    const sPais* pais = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetPaisBandera(tropa.m_uIDBatallon) : nullptr;
    // Held in a local string so that the pointer given to the scene stays valid during the call.
    const std::string textura = pais != nullptr ? m_pEstadoJuego->GetTexturaBanderaPais(pais->uIDThis) : "";
    game::CGrxTroopFlag* bandera = scene->CreateFlagObject(textura.c_str());
    if (bandera == nullptr)
        return nullptr;
    bandera->SetPosition({where.x, where.y, where.z});
    bandera->SetYawNow(where.Angle);
    return bandera;
}

// Does nothing for a null flag or when there is no current scene, so it can be called while the
// battle is being torn down.
void CBattleGarrisonServices::ReleaseFlag(game::CGrxObject* pFlag)
{
    if (game::CGrxScene* scene = game::GetScene(); scene != nullptr && pFlag != nullptr)
        scene->ReleaseObject(pFlag);
}

#include "platform/Safeguards.h"
