// Battlefield buildings: the building record, the garrison slots and positions, and the access choice.
#include "battle/map/Construccion.h"

#include "battle/map/GarrisonServices.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/files/ByteCursor.h"
#include "core/math/Ray.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "render/scene/GrxNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
/// x, y, z, angle and the animation byte.
constexpr uint64_t kUbicBytes = 17;
/// Smallest module record of the oldest layout: empty name, life, range, one waiting and one attack position.
constexpr uint64_t kMinModuleBytes = 3 + 4 + 8 + 2 * kUbicBytes;
/// How near a path must end to the access position.
constexpr float kAccessTolerance = 200.0f;

// Reads the 17 stored bytes of a position. The unit ids are not in the data and are left as they
// are.
bool ReadUbic(CByteCursor& in, SUbic& ubic)
{
    return in.Float(ubic.x) && in.Float(ubic.y) && in.Float(ubic.z) && in.Float(ubic.Angle) &&
           in.U8(ubic.AniID);
}

// The size check covers all the records before the list is resized, so the single reads cannot run
// short and their results are not tested.
bool ReadUbicList(CByteCursor& in, uint32_t count, std::vector<SUbic>& out)
{
    if (!CountFits(in, count, kUbicBytes))
        return false;
    out.resize(count);
    for (SUbic& ubic : out)
        ReadUbic(in, ubic);
    return true;
}

bool ReadCountedUbics(CByteCursor& in, std::vector<SUbic>& out)
{
    uint32_t count = 0;
    return in.U32(count) && ReadUbicList(in, count, out);
}

// Version 131 stores the new occlusion as one byte, which is reduced to 0 or 1; other versions
// store a full word that is kept unchanged. Reading the wrong width would shift everything after
// it.
bool ReadGroup(CByteCursor& in, uint32_t version, TGrupoSectores& group)
{
    if (!in.U32(group.m_idGrupo) || !in.U8(group.m_bCambioTransitabilidad) ||
        !in.U8(group.m_bNuevaTransitabilidad) || !in.U8(group.m_bCambioOclusion))
        return false;
    if (version == 131)
    {
        uint8_t occlusion = 0;
        if (!in.U8(occlusion))
            return false;
        group.m_NuevaOclusion = occlusion != 0 ? 1 : 0;
    }
    else if (!in.U32(group.m_NuevaOclusion))
        return false;
    uint32_t count = 0;
    if (!in.U8(group.m_bCambioUsarY) || !in.U8(group.m_bNuevaUsarY) || !in.U32(count) ||
        !CountFits(in, count, 4))
        return false;
    group.m_listIdsSectores.resize(count);
    for (uint32_t& id : group.m_listIdsSectores)
        in.U32(id);
    return true;
}

// Distance on the ground plane, with height ignored. It stays squared because comparing needs no
// root; callers that add it to a length take the root themselves.
float SquaredDistance(const SUbic& ubic, float x, float z)
{
    const float dx = ubic.x - x, dz = ubic.z - z;
    return dx * dx + dz * dz;
}
} // namespace

// The services may be null. Methods that need an answer from them then return false, and
// notifications are left out.
CConstruccion::CConstruccion(svcObjetosMapa* pService, IGarrisonServices* pServices)
    : CMapObject(pService), m_pServices(pServices)
{
    m_Kind = kMapObjetoConstruccion;
}

// A virtual call from the base destructor would no longer reach this class, so the volumes and the
// flag are released here, while the modules still exist.
CConstruccion::~CConstruccion()
{
    CConstruccion::Release();
}

// The shared answer of the methods that return a position by reference and have none to give. It
// is static, so the reference stays valid.
const SUbic& CConstruccion::EmptyUbic()
{
    static const SUbic kEmpty;
    return kEmpty;
}

// Null for an index out of range, which is how the other methods reject a bad module. The pointer
// goes into the module vector and is valid until the building is loaded again.
const TModulo* CConstruccion::GetModulo(uint32_t modulo) const
{
    return modulo < m_DatosConstruccion.m_Modulos.size() ? &m_DatosConstruccion.m_Modulos[modulo] : nullptr;
}

TModulo* CConstruccion::GetModulo(uint32_t modulo)
{
    return modulo < m_DatosConstruccion.m_Modulos.size() ? &m_DatosConstruccion.m_Modulos[modulo] : nullptr;
}

// Turns a position counted within the module into the building's list index: with the module
// starting at 10, position 2 is entry 12. It returns null for an unknown list, a negative position
// or one beyond the module, and for list 1 when the building has no alternative positions. Code
// that writes through the same index must have passed this check first.
const SUbic* CConstruccion::UbicAt(const TModulo& modulo, int32_t posicion, uint32_t lista) const
{
    if (lista > 1 || posicion < 0 || static_cast<uint32_t>(posicion) >= modulo.m_Ubics)
        return nullptr;
    const std::vector<SUbic>& list = m_DatosConstruccion.m_UbicList[lista];
    const uint64_t index = uint64_t{modulo.m_StartUbic} + static_cast<uint32_t>(posicion);
    return index < list.size() ? &list[index] : nullptr;
}

// Reads the record in its stored order, with the version deciding which fields exist. The position
// lists must be complete before the modules, which are checked against them. A false return leaves
// the building partly filled.
bool CConstruccion::Load(CByteCursor& in, uint32_t version)
{
    TDatosConstruccion& d = m_DatosConstruccion;
    bool bGraphicOk = false;
    if (!LoadCommon(in, bGraphicOk))
        return false;
    std::string name;
    if (!in.String(name) || (version >= 150 && !in.U32(d.m_TipoEdificio)) || !in.U32(d.m_TotalTropas))
        return false;
    d.m_Name = name.empty() ? StrHandle() : StrHandle(name);
    if (!in.Bytes(&d.m_VidaTotal, 4))
        return false;
    if (version >= 102 && (!in.Skip(4) || !in.Float(d.m_RangoExtra)))
        return false;
    if (version >= 150 && !in.U8(d.m_DesactivarVolAlDestruir))
        return false;
    if (version >= 103 && !in.U8(d.m_bHasUbicAlternativas))
        return false;
    // The alternative list is stored only when its flag is set. Versions before 103 have no flag
    // byte, so the flag keeps its default.
    if (!ReadCountedUbics(in, d.m_UbicList[0]) ||
        (d.m_bHasUbicAlternativas != 0 && !ReadCountedUbics(in, d.m_UbicList[1])) ||
        !ReadCountedUbics(in, d.m_UbicAcceso))
        return false;
    // Elements 12 to 14 of the transform are its translation. LoadCommon must have run, because
    // the building's position is taken from there and not from this record.
    d.m_PosX = m_Transform[12];
    d.m_Height = m_Transform[13];
    d.m_PosZ = m_Transform[14];
    // Before version 103 no flag positions are stored: the first is placed at the building's own
    // position and the second is left alone.
    if (version >= 103)
    {
        if (!ReadUbic(in, d.m_PosBandera[0]) || !ReadUbic(in, d.m_PosBandera[1]))
            return false;
    }
    else
    {
        d.m_PosBandera[0] = SUbic{};
        d.m_PosBandera[0].x = d.m_PosX;
        d.m_PosBandera[0].y = d.m_Height;
        d.m_PosBandera[0].z = d.m_PosZ;
    }
    uint32_t moduleCount = 0;
    // A module takes at least 49 bytes (3 + 4 + 8 + 34), so 100 modules need 4900 bytes left. The
    // check comes before the resize, which a broken count could otherwise make enormous.
    if (!in.U32(moduleCount) || !CountFits(in, moduleCount, kMinModuleBytes))
        return false;
    d.m_Modulos.resize(moduleCount);
    for (uint32_t m = 0; m < moduleCount; ++m)
    {
        TModulo& modulo = d.m_Modulos[m];
        // The back pointer and the index must be set before FinishModule, which uses the index to
        // find the module's sub-model and its graphic part.
        modulo.m_pConstruccion = this;
        modulo.m_Index = m;
        if (!ReadModule(in, version, modulo))
            return false;
        FinishModule(modulo, version);
    }
    // Only version 130 has these two blocks, each a word, a count and that many words. They are
    // passed over so that the tail starts at the right byte.
    if (version == 130)
        for (int block = 0; block < 2; ++block)
        {
            uint32_t count = 0;
            if (!in.Skip(4) || !in.U32(count) || !CountFits(in, count, 4) || !in.Skip(size_t{count} * 4))
                return false;
        }
    if (!SkipTail(in))
        return false;
    // Missing graphics do not fail the load. The record is read to its end so that the objects
    // after it can be read, and the building is marked inactive.
    m_bInactivo = !bGraphicOk;
    return true;
}

// Reads one module and validates its share of the building's positions. Anything that needs the
// model, the graphic or the finished position lists is left to FinishModule.
bool CConstruccion::ReadModule(CByteCursor& in, uint32_t version, TModulo& modulo)
{
    const TDatosConstruccion& d = m_DatosConstruccion;
    std::string name;
    if (!in.String(name) || !in.Bytes(&modulo.m_VidaTotal, 4))
        return false;
    modulo.m_Name = name.empty() ? StrHandle() : StrHandle(name);
    // A damageable module stored without life gets 1000. With 0 it would count as destroyed from
    // the start, because IsModuleDestroyed tests for a life below 1.
    if ((m_Flags & kFlagsDanable) != 0 && modulo.m_VidaTotal <= 0)
        modulo.m_VidaTotal = 1000;
    modulo.m_Vida = modulo.m_VidaTotal;
    if (version >= 109 && (!in.Bytes(&modulo.m_Escudo, 4) || !in.Float(modulo.m_RangoExtra)))
        return false;
    if (!in.U32(modulo.m_StartUbic) || !in.U32(modulo.m_Ubics))
        return false;
    // The module's positions must lie in every position list the building has.
    const uint64_t end = uint64_t{modulo.m_StartUbic} + modulo.m_Ubics;
    // The sum is taken in 64 bits so that a huge start cannot wrap past the check. A start of 8
    // with 5 positions needs lists of at least 13 entries.
    if (end > d.m_UbicList[0].size() || (d.m_bHasUbicAlternativas != 0 && end > d.m_UbicList[1].size()))
        return false;
    // From version 103 a module stores a set of waiting and attack positions for each of the two
    // position lists; before that only for the first.
    const uint32_t lists = version >= 103 ? 2 : 1;
    for (uint32_t list = 0; list < lists; ++list)
    {
        // Before version 180 there is exactly one waiting position and no count. Later versions
        // store the count, which may be zero.
        uint32_t waiting = 1;
        if (version >= 180 && !in.U32(waiting))
            return false;
        if (!ReadUbicList(in, waiting, modulo.m_UbicEspera[0][list]) ||
            !ReadUbic(in, modulo.m_UbicAtaque[0][list]))
            return false;
        // The data holds one set for both garrison slots. Slot 1 starts as a copy of slot 0, so
        // lookups can index by slot without a special case.
        modulo.m_UbicEspera[1][list] = modulo.m_UbicEspera[0][list];
        modulo.m_UbicAtaque[1][list] = modulo.m_UbicAtaque[0][list];
    }
    if (version >= 180)
    {
        SUbic smoke;
        if (!ReadUbic(in, smoke))
            return false;
        // The smoke point is stored as a full position record, but only its coordinates are kept.
        // Older versions get theirs in FinishModule.
        modulo.m_UbicHumo = {smoke.x, smoke.y, smoke.z};
    }
    if (version >= 110 && (!in.U32(modulo.m_idEfectoImpacto) || !in.U32(modulo.m_idEfectoDestruccion) ||
                           !in.U32(modulo.m_idEfectoHumo)))
        return false;
    if (version >= 131)
        for (TGrupoSectores& group : modulo.m_gruposSectores)
            if (!ReadGroup(in, version, group))
                return false;
    // The angle, in degrees, is the one ShowModuleIndicator turns its arrow by. Modules older than
    // version 170 keep the default.
    if (version >= 170 &&
        (!in.Float(modulo.m_Angulo) || !in.U32(modulo.m_InfoFlancos[0]) || !in.U32(modulo.m_InfoFlancos[1])))
        return false;
    return true;
}

// Completes a module once its data is read: waiting positions, picking volume, centre and smoke
// point. It must run once for each module and in index order, because every call adds one part to
// the graphic.
void CConstruccion::FinishModule(TModulo& modulo, uint32_t version)
{
    const TDatosConstruccion& d = m_DatosConstruccion;
    const bool bWaitAtPositions =
        d.m_TipoEdificio == kTipoEsperaEnUbics2 || d.m_TipoEdificio == kTipoEsperaEnUbics3;
    // In these two building types a module without waiting positions borrows the first three of
    // its own positions. A module starting at 6 takes entries 6, 7 and 8, provided that the list
    // has at least 9.
    if (bWaitAtPositions && version >= 180)
        for (uint32_t list = 0; list < 2; ++list)
        {
            const std::vector<SUbic>& building = d.m_UbicList[list];
            std::vector<SUbic>& waiting = modulo.m_UbicEspera[0][list];
            if (waiting.empty() && building.size() >= 3 &&
                uint64_t{modulo.m_StartUbic} + 3 <= building.size())
                waiting.insert(waiting.end(), building.begin() + modulo.m_StartUbic,
                               building.begin() + modulo.m_StartUbic + 3);
        }
    // Shape 0 is the volume a module starts with. A false result is ignored here, so a model
    // without shapes still loads and just has no volume.
    if ((m_Flags & kFlagsVolumenes) != 0 || d.m_TipoEdificio == kTipoVolumenes)
        AttachVolume(modulo, 0);
    // Without a graphic, or with one of another class, the cast gives null and the module's centre
    // keeps its defaults.
    auto* pBuilding = dynamic_cast<CGrxBattleBuilding*>(m_pGrx);
    if (pBuilding != nullptr)
    {
        pBuilding->AddPart(modulo.m_Name.Text());
        // The part is fetched by the module's index, which relies on parts having been added in
        // the same order as the modules. Only a part with a node moves the centre.
        const CGrxBattleBuilding::SPart* pPart = pBuilding->GetPart(modulo.m_Index);
        if (pPart != nullptr && pPart->bHasNode && pPart->pNode != nullptr)
        {
            const TMatrix4* pWorld = pPart->pNode->GetWorldMatrix();
            modulo.m_CenterX = pWorld->m[12];
            modulo.m_Height = pWorld->m[13];
            modulo.m_CenterZ = pWorld->m[14];
        }
    }
    // Before version 180 no smoke point is stored, so the module's centre serves. This has to
    // follow the block above, which sets that centre.
    if (version < 180)
        modulo.m_UbicHumo = {modulo.m_CenterX, modulo.m_Height, modulo.m_CenterZ};
}

// Gives the module the shape `volumen` of its sub-model as picking volume. With no model,
// sub-model or shape of that index it returns false and changes nothing. Without a shape manager
// it still records the index and returns true.
bool CConstruccion::AttachVolume(TModulo& modulo, int32_t volumen)
{
    const svcObjetosMapa* pService = m_pService;
    const SModeloMapa* pModel = pService != nullptr ? pService->GetModel(m_ModelIndex) : nullptr;
    if (pModel == nullptr || modulo.m_Index >= pModel->m_SubModelos.size())
        return false;
    const SSubModelo& sub = pModel->m_SubModelos[modulo.m_Index];
    if (volumen < 0 || static_cast<size_t>(volumen) >= sub.m_Formas.size())
        return false;
    modulo.m_CurrentVol = volumen;
    CPickShapeManager* pShapes = pService->GetPickShapes();
    if (pShapes == nullptr)
        return true;
    // The previous volume is taken out before the new one goes in, so a module has no more than
    // one registered at a time.
    if (modulo.m_pVolumen != nullptr)
        pShapes->Unregister(modulo.m_pVolumen);
    CGrxNode* pNode = m_pGrx != nullptr ? m_pGrx->GetNode() : nullptr;
    // The three numbers identify the owner: object kind, building index and module index.
    // TestCollision filters on the first two and returns the third, so their order must match
    // there.
    modulo.m_pVolumen =
        pShapes->Register(*sub.m_Formas[static_cast<size_t>(volumen)], pNode,
                          {kMapObjetoConstruccion, m_Index, modulo.m_Index}, m_Transform.data());
    return true;
}

// The pointers are cleared even when there is no manager left to unregister from, so a second call
// finds nothing to do.
void CConstruccion::UnlinkVolumes()
{
    CPickShapeManager* pShapes = m_pService != nullptr ? m_pService->GetPickShapes() : nullptr;
    for (TModulo& modulo : m_DatosConstruccion.m_Modulos)
    {
        if (modulo.m_pVolumen != nullptr && pShapes != nullptr)
            pShapes->Unregister(modulo.m_pVolumen);
        modulo.m_pVolumen = nullptr;
    }
}

// The volumes were registered with the graphic's node, so they are taken out before the base class
// releases its part. The flag pointer is cleared as well, which makes a repeated call skip both
// steps.
void CConstruccion::Release()
{
    UnlinkVolumes();
    if (m_DatosConstruccion.m_pBandera != nullptr && m_pServices != nullptr)
        m_pServices->ReleaseFlag(m_DatosConstruccion.m_pBandera);
    m_DatosConstruccion.m_pBandera = nullptr;
    CMapObject::Release();
}

// A building that is not damageable never has destroyed modules, whatever their life. An unknown
// module also gives false, so this is no test that the module exists.
bool CConstruccion::IsModuleDestroyed(uint32_t modulo) const
{
    const TModulo* pModulo = GetModulo(modulo);
    return pModulo != nullptr && (m_Flags & kFlagsDanable) != 0 && pModulo->m_Vida < 1;
}

// A slot belongs to one side across the whole building: the first troop to enter any module claims
// it, and the last one to leave frees it. `slot` is used as an index without a check, so callers
// must have tested that it is 0 or 1.
bool CConstruccion::SlotTakesSide(uint32_t slot, uint32_t side) const
{
    const int32_t bando = m_DatosConstruccion.m_TipoBando[slot];
    return bando == kBandoLibre || bando == static_cast<int32_t>(side);
}

// Asks whether a troop may enter, without changing anything. The order of the tests matters: the
// module and the slot are checked before they are used as pointer and index, and the services
// before they are called.
bool CConstruccion::CanGarrison(const svcDatosTropa& tropa, uint32_t modulo, uint32_t slot) const
{
    const TModulo* pModulo = GetModulo(modulo);
    return pModulo != nullptr && slot < 2 && m_DatosConstruccion.m_TotalTropas != 0 &&
           m_pServices != nullptr && m_pServices->CanTroopGarrison(tropa) && !IsModuleDestroyed(modulo) &&
           pModulo->m_TropaApostada[slot] == 0 && SlotTakesSide(slot, tropa.m_TipoBando);
}

// Looks at the units as well as the troop: a slot whose troop has gone is not free while any unit
// still holds one of the module's positions in either list. Unlike CanGarrison it does not
// consider damage. An unknown troop gives false.
bool CConstruccion::IsModuleSlotFree(uint32_t slot, uint32_t modulo, uint32_t uIDTropa) const
{
    const TModulo* pModulo = GetModulo(modulo);
    const svcDatosTropa* pTropa = m_pServices != nullptr ? m_pServices->FindTropa(uIDTropa) : nullptr;
    if (pModulo == nullptr || slot > 1 || pTropa == nullptr || pModulo->m_TropaApostada[slot] != 0 ||
        !SlotTakesSide(slot, pTropa->m_TipoBando))
        return false;
    for (uint32_t lista = 0; lista < 2; ++lista)
        for (uint32_t p = 0; p < pModulo->m_Ubics; ++p)
        {
            const SUbic* pUbic = UbicAt(*pModulo, static_cast<int32_t>(p), lista);
            if (pUbic != nullptr && pUbic->UnitID[slot] != 0)
                return false;
        }
    return true;
}

// Records the troop as holder of the module's slot, claims the slot's side and counts the troop.
// It repeats the side and occupancy tests but not those on damage or on the kind of troop, which
// CanGarrison makes. It does not write the building and module ids into the troop, and LeaveModule
// relies on the latter.
bool CConstruccion::OccupyModule(svcDatosTropa& tropa, uint32_t modulo, uint32_t slot)
{
    TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || slot > 1 || !SlotTakesSide(slot, tropa.m_TipoBando) ||
        pModulo->m_TropaApostada[slot] != 0)
        return false;
    m_DatosConstruccion.m_TipoBando[slot] = static_cast<int32_t>(tropa.m_TipoBando);
    ++m_DatosConstruccion.m_Tropas[slot];
    pModulo->m_TropaApostada[slot] = tropa.m_uIDTropa;
    // Only slot 0 has a flag. ShowFlag keeps one that is already there, so a second troop entering
    // another module does not replace it.
    if (slot == 0)
        ShowFlag(tropa);
    if (m_pServices != nullptr)
        m_pServices->PostAIEvent(tropa.m_TipoBando, {2, m_Index, modulo, tropa.m_uIDTropa});
    return true;
}

// Undoes OccupyModule for the module named in the troop's own record. It does not touch the places
// of single units; ReleasePosition clears those.
void CConstruccion::LeaveModule(svcDatosTropa& tropa, uint32_t slot)
{
    TModulo* pModulo = GetModulo(tropa.m_idModulo);
    // Only the troop that holds the module's slot can leave it; another would clear the holder's place.
    if (pModulo == nullptr || slot > 1 || pModulo->m_TropaApostada[slot] != tropa.m_uIDTropa)
        return;
    // Copied first, because the troop's module id is reset below and the event still needs it.
    const uint32_t modulo = tropa.m_idModulo;
    pModulo->m_TropaApostada[slot] = 0;
    tropa.m_idEdificio = kNingunId;
    tropa.m_idModulo = kNingunId;
    int32_t& tropas = m_DatosConstruccion.m_Tropas[slot];
    // With two troops in the slot, the first departure leaves the count at 1 and the side in
    // place; the second brings it to 0, which frees the side and, for slot 0, removes the flag.
    // The test for a positive count keeps it from going below zero.
    if (tropas > 0 && --tropas == 0)
    {
        m_DatosConstruccion.m_TipoBando[slot] = kBandoLibre;
        if (slot == 0 && m_DatosConstruccion.m_pBandera != nullptr)
        {
            if (m_pServices != nullptr)
                m_pServices->ReleaseFlag(m_DatosConstruccion.m_pBandera);
            m_DatosConstruccion.m_pBandera = nullptr;
        }
    }
    if (m_pServices != nullptr)
        m_pServices->PostAIEvent(tropa.m_TipoBando, {3, m_Index, modulo, tropa.m_uIDTropa});
}

// Hands what one slot holds over to the other; note that the destination comes first in the
// parameters. The destination must be free for the side of troop `uIDTropa`, otherwise nothing
// changes and the result is false.
bool CConstruccion::MoveSlot(uint32_t to, uint32_t from, uint32_t modulo, uint32_t uIDTropa)
{
    TModulo* pModulo = GetModulo(modulo);
    if (to > 1 || from > 1 || pModulo == nullptr || !IsModuleSlotFree(to, modulo, uIDTropa))
        return false;
    TDatosConstruccion& d = m_DatosConstruccion;
    d.m_Tropas[to] += d.m_Tropas[from];
    d.m_Tropas[from] = 0;
    d.m_TipoBando[to] = d.m_TipoBando[from];
    d.m_TipoBando[from] = kBandoLibre;
    pModulo->m_UnidadesApostadas[to] = pModulo->m_UnidadesApostadas[from];
    pModulo->m_UnidadesApostadas[from] = 0;
    pModulo->m_UnidadEsperando[to] = std::move(pModulo->m_UnidadEsperando[from]);
    // A moved-from vector has no guaranteed content, so it is cleared to be certain that the old
    // slot has nobody waiting.
    pModulo->m_UnidadEsperando[from].clear();
    pModulo->m_TropaApostada[to] = pModulo->m_TropaApostada[from];
    pModulo->m_TropaApostada[from] = 0;
    // The waiting and attack positions are copied and not moved, so the slot that was left still
    // has usable ones for its next troop.
    pModulo->m_UbicEspera[to] = pModulo->m_UbicEspera[from];
    pModulo->m_UbicAtaque[to] = pModulo->m_UbicAtaque[from];
    for (uint32_t lista = 0; lista < 2; ++lista)
        for (uint32_t p = 0; p < pModulo->m_Ubics; ++p)
        {
            const SUbic* pUbic = UbicAt(*pModulo, static_cast<int32_t>(p), lista);
            if (pUbic == nullptr)
                continue;
            // UbicAt has confirmed that the entry exists, but it returns a const pointer, so the
            // write goes through the list with the same index.
            auto& ids = d.m_UbicList[lista][pModulo->m_StartUbic + p].UnitID;
            ids[to] = ids[from];
            ids[from] = 0;
        }
    // The flag belongs to slot 0, so a troop that arrives there may need one.
    if (to == 0 && pModulo->m_TropaApostada[0] != 0 && m_pServices != nullptr)
        if (svcDatosTropa* pTropa = m_pServices->FindTropa(pModulo->m_TropaApostada[0]))
            ShowFlag(*pTropa);
    return true;
}

// Searches upwards from `desde` without wrapping round, so free positions before it are not
// reported. With `desde` 3 and positions 1 and 4 free, the result is 4. The answer kSinUbic can be
// passed straight to AssignPosition, which then puts the unit among those waiting.
int32_t CConstruccion::FindFreePosition(uint32_t modulo, int32_t desde, uint32_t lista, uint32_t slot) const
{
    const TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || slot > 1 || lista > 1 || desde < 0 ||
        pModulo->m_UnidadesApostadas[slot] >= static_cast<int64_t>(pModulo->m_Ubics) ||
        static_cast<uint32_t>(desde) >= pModulo->m_Ubics)
        return kSinUbic;
    for (uint32_t p = static_cast<uint32_t>(desde); p < pModulo->m_Ubics; ++p)
    {
        const SUbic* pUbic = UbicAt(*pModulo, static_cast<int32_t>(p), lista);
        if (pUbic != nullptr && pUbic->UnitID[slot] == 0)
            return static_cast<int32_t>(p);
    }
    return kSinUbic;
}

// A position that does not exist counts as not free, so a true result also means that its index is
// valid for writing.
bool CConstruccion::IsPositionFree(uint32_t modulo, int32_t posicion, uint32_t lista, uint32_t slot) const
{
    const TModulo* pModulo = GetModulo(modulo);
    const SUbic* pUbic = pModulo != nullptr && slot < 2 ? UbicAt(*pModulo, posicion, lista) : nullptr;
    return pUbic != nullptr && pUbic->UnitID[slot] == 0;
}

// Places a unit at a position, or adds it to the waiting list for kSinUbic. Waiting units are not
// checked for duplicates, so a unit must be added once.
void CConstruccion::AssignPosition(uint32_t uIDUnidad, uint32_t modulo, int32_t posicion, uint32_t lista,
                                   uint32_t slot)
{
    TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || slot > 1)
        return;
    if (posicion == kSinUbic)
    {
        pModulo->m_UnidadEsperando[slot].push_back(uIDUnidad);
        return;
    }
    // A taken or invalid position is ignored without any report, so a caller that has to know
    // should ask IsPositionFree first.
    if (!IsPositionFree(modulo, posicion, lista, slot))
        return;
    m_DatosConstruccion.m_UbicList[lista][pModulo->m_StartUbic + static_cast<uint32_t>(posicion)]
        .UnitID[slot] = uIDUnidad;
    // Counts the units that hold a position, not those waiting. FindFreePosition compares the
    // number with the module's positions to stop early, so it must change together with the ids.
    ++pModulo->m_UnidadesApostadas[slot];
}

// The counterpart of AssignPosition, to be called with the same position, list and slot. For
// kSinUbic it removes one entry from the waiting list, and a unit that is not there is no error.
void CConstruccion::ReleasePosition(uint32_t uIDUnidad, uint32_t modulo, int32_t posicion, uint32_t lista,
                                    uint32_t slot)
{
    TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || slot > 1)
        return;
    if (posicion == kSinUbic)
    {
        std::vector<uint32_t>& waiting = pModulo->m_UnidadEsperando[slot];
        const auto found = std::find(waiting.begin(), waiting.end(), uIDUnidad);
        if (found != waiting.end())
            waiting.erase(found);
        return;
    }
    if (UbicAt(*pModulo, posicion, lista) == nullptr)
        return;
    uint32_t& holder =
        m_DatosConstruccion.m_UbicList[lista][pModulo->m_StartUbic + static_cast<uint32_t>(posicion)]
            .UnitID[slot];
    // Only the holder can give up a position. This also keeps the count right when a release is
    // repeated: the second call finds 0 there and stops before the decrement.
    if (holder != uIDUnidad)
        return;
    holder = 0;
    --pModulo->m_UnidadesApostadas[slot];
}

// Looks through the held positions of both lists first and through the waiting lists afterwards.
// An id of 0 marks a free position, so it must not be asked for.
bool CConstruccion::FindUnitPosition(uint32_t uIDUnidad, SUbicacionUnidad& out) const
{
    const TDatosConstruccion& d = m_DatosConstruccion;
    for (uint32_t lista = 0; lista < 2; ++lista)
        for (size_t i = 0; i < d.m_UbicList[lista].size(); ++i)
            for (uint32_t slot = 0; slot < 2; ++slot)
            {
                if (d.m_UbicList[lista][i].UnitID[slot] != uIDUnidad)
                    continue;
                // Finds the module whose range covers the list index: entry 12 belongs to a module
                // that starts at 10 with 5 positions, as its position 2. The first comparison
                // keeps the unsigned subtraction from wrapping.
                for (const TModulo& modulo : d.m_Modulos)
                    if (i >= modulo.m_StartUbic && i - modulo.m_StartUbic < modulo.m_Ubics)
                    {
                        out = {modulo.m_Index, static_cast<int32_t>(i - modulo.m_StartUbic), lista, slot};
                        return true;
                    }
            }
    for (const TModulo& modulo : d.m_Modulos)
        for (uint32_t slot = 0; slot < 2; ++slot)
        {
            const std::vector<uint32_t>& waiting = modulo.m_UnidadEsperando[slot];
            if (std::find(waiting.begin(), waiting.end(), uIDUnidad) != waiting.end())
            {
                // A waiting unit is reported with kSinUbic and list 0, and its place in the queue
                // is not given.
                out = {modulo.m_Index, kSinUbic, 0, slot};
                return true;
            }
        }
    return false;
}

// Always returns a usable reference, with the empty position for anything invalid. `espera`
// matters only with kSinUbic, where it selects one of the waiting positions.
const SUbic& CConstruccion::GetPosition(uint32_t modulo, int32_t posicion, uint32_t lista, uint32_t slot,
                                        uint32_t espera) const
{
    const TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || lista > 1 || slot > 1)
        return EmptyUbic();
    if (posicion != kSinUbic)
    {
        const SUbic* pUbic = UbicAt(*pModulo, posicion, lista);
        return pUbic != nullptr ? *pUbic : EmptyUbic();
    }
    const std::vector<SUbic>& waiting = pModulo->m_UbicEspera[slot][lista];
    if (espera < waiting.size())
        return waiting[espera];
    // When more units wait than there are waiting positions, the rest share the first position of
    // the building's list, which need not belong to this module.
    const std::vector<SUbic>& building = m_DatosConstruccion.m_UbicList[lista];
    return building.empty() ? EmptyUbic() : building.front();
}

// The number of values of `espera` for which GetPosition returns a real waiting position and not
// the fallback.
uint32_t CConstruccion::GetWaitingPositionCount(uint32_t modulo, uint32_t lista, uint32_t slot) const
{
    const TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || lista > 1 || slot > 1)
        return 0;
    return static_cast<uint32_t>(pModulo->m_UbicEspera[slot][lista].size());
}

// Chooses where a troop at (x, z) should enter the building to reach a module. The access nearest
// to the troop is the reference, and another one replaces it if route plus distance to the
// module's centre comes out shorter. The result is the empty position when there is no module,
// access or navigation map, or when no access can be reached.
const SUbic& CConstruccion::ChooseAccessPosition(uint32_t modulo, float x, float z, uint32_t mascara,
                                                 CNavMap* pNavMap) const
{
    const TModulo* pModulo = GetModulo(modulo);
    const std::vector<SUbic>& access = m_DatosConstruccion.m_UbicAcceso;
    if (pModulo == nullptr || access.empty() || pNavMap == nullptr)
        return EmptyUbic();
    CPathPlanner planner;
    planner.Reset(pNavMap);
    SPathQuery query;
    query.uMask = mascara;
    // A path that ends within 200 of the access position still counts as reaching it, which
    // matters where the exact point cannot be walked on.
    query.bAcceptNear = true;
    query.fNearDistance = kAccessTolerance;
    const TVector2 from{x, z};
    // The length of a route to the access position, or a negative value when there is none.
    auto routeLength = [&](const SUbic& target, bool bSnapStart)
    {
        TPosMundo start;
        // The first query places the start through Locate with the mask. The later ones use the
        // sector the troop stands in, if there is one, and fall back on Locate only outside the
        // sectors.
        TSector* pInside = bSnapStart ? nullptr : pNavMap->FindSectorAt(from);
        if (pInside != nullptr)
            start = TPosMundo{from, pInside};
        else
            start = pNavMap->Locate(from, mascara);
        // The navigation map is two-dimensional, so the world's z goes into the vector's second
        // component.
        const TPosMundo goal = pNavMap->Locate(TVector2{target.x, target.z}, mascara);
        CPath path;
        if (!planner.Start(start, goal, &path, query))
            return -1.0f;
        path.ComputeLength();
        return path.m_len;
    };

    size_t first = 0;
    for (size_t i = 1; i < access.size(); ++i)
        if (SquaredDistance(access[i], x, z) <= SquaredDistance(access[first], x, z))
            first = i; // on equal distances the later one wins
    const float centreDistanceFirst =
        std::sqrt(SquaredDistance(access[first], pModulo->m_CenterX, pModulo->m_CenterZ));
    const float firstLength = routeLength(access[first], true);
    const bool bHaveFirst = firstLength >= 0.0f;

    // A negative start lets an access exactly at the centre, at distance 0, qualify in the first
    // pass.
    float previous = -1.0f;
    for (size_t pass = 0; pass < access.size(); ++pass)
    {
        // The nearest position to the centre strictly farther than the last pass's; equals are taken once.
        int32_t next = -1;
        float nextDistance = FLT_MAX;
        for (size_t i = 0; i < access.size(); ++i)
        {
            const float distance =
                std::sqrt(SquaredDistance(access[i], pModulo->m_CenterX, pModulo->m_CenterZ));
            if (distance > previous && distance < nextDistance)
            {
                next = static_cast<int32_t>(i);
                nextDistance = distance;
            }
        }
        // Positions at equal distance share one pass, so the loop can run out early: distances of
        // 10, 10, 30 and 50 take three passes and stop in the fourth.
        if (next < 0)
            break;
        previous = nextDistance;
        const float length = routeLength(access[static_cast<size_t>(next)], false);
        if (length < 0.0f)
            continue;
        // The first candidate that beats the reference is returned at once, so the result is the
        // better access nearest to the centre and not necessarily the smallest sum. With the
        // reference at 300 + 500 = 800, a candidate at 100 + 650 = 750 wins. If the reference has
        // no route, any reachable candidate is taken.
        if (!bHaveFirst || nextDistance + length < centreDistanceFirst + firstLength)
            return access[static_cast<size_t>(next)];
    }
    return bHaveFirst ? access[first] : EmptyUbic();
}

// Adds up the current life of the modules, not their maximum. A life below zero is not clamped and
// lowers the sum.
int32_t CConstruccion::GetTotalLife() const
{
    int32_t total = 0;
    for (const TModulo& modulo : m_DatosConstruccion.m_Modulos)
        total += modulo.m_Vida;
    return total;
}

// A negative index means no highlight. An unknown module is refused and leaves the current
// highlight as it is.
void CConstruccion::SetHighlightedModule(int32_t modulo)
{
    TDatosConstruccion& d = m_DatosConstruccion;
    if (d.m_TipoEdificio == kTipoSinResaltado || modulo == d.m_idModuloResaltado ||
        (modulo >= 0 && GetModulo(static_cast<uint32_t>(modulo)) == nullptr))
        return;
    if (auto* pBuilding = dynamic_cast<CGrxBattleBuilding*>(m_pGrx))
    {
        // The old part is switched off before the new one is lit, so one part at most is
        // highlighted. The index is stored even without a building graphic.
        if (d.m_idModuloResaltado >= 0)
            pBuilding->SetPartHighlightLook(static_cast<uint32_t>(d.m_idModuloResaltado), false);
        if (modulo >= 0)
            pBuilding->SetPartHighlightLook(static_cast<uint32_t>(modulo), true);
    }
    d.m_idModuloResaltado = modulo;
}

// The arrow stands at the module's centre, but at the terrain height the caller passes in. The
// angle is kept in degrees and converted here: 90 inverted becomes 270, or about 4.71 radians.
void CConstruccion::ShowModuleIndicator(uint32_t modulo, bool bInvertido, float alturaTerreno)
{
    const TModulo* pModulo = GetModulo(modulo);
    auto* pBuilding = dynamic_cast<CGrxBattleBuilding*>(m_pGrx);
    if (pModulo == nullptr || pBuilding == nullptr)
        return;
    const float degrees = pModulo->m_Angulo + (bInvertido ? 180.0f : 0.0f);
    pBuilding->ShowArrow({pModulo->m_CenterX, alturaTerreno, pModulo->m_CenterZ},
                         degrees * std::numbers::pi_v<float> / 180.0f);
}

// The graphic is not told which module the arrow belongs to, so any valid index hides it, even one
// other than the module it was shown for.
void CConstruccion::HideModuleIndicator(uint32_t modulo)
{
    auto* pBuilding = dynamic_cast<CGrxBattleBuilding*>(m_pGrx);
    if (pBuilding != nullptr && GetModulo(modulo) != nullptr)
        pBuilding->HideArrow();
}

// True means that the building has a flag afterwards, which may be an earlier one of another
// troop; that one is neither replaced nor linked again. A new flag goes to the first flag position
// and is linked to the troop only if it could be created.
bool CConstruccion::ShowFlag(svcDatosTropa& tropa)
{
    TDatosConstruccion& d = m_DatosConstruccion;
    if (d.m_pBandera != nullptr)
        return true;
    if (m_pServices == nullptr)
        return false;
    d.m_pBandera = m_pServices->CreateFlag(tropa, d.m_PosBandera[0]);
    if (d.m_pBandera == nullptr)
        return false;
    m_pServices->LinkFlag(tropa, d.m_pBandera);
    return true;
}

// Groups the building types into three kinds, with 0 for the rest: type 9 gives 1, type 5 gives 2,
// type 3 gives 3 and type 7 gives 0.
uint32_t CConstruccion::GetGarrisonKind() const
{
    switch (m_DatosConstruccion.m_TipoEdificio)
    {
    case 1:
    case 8:
    case 9:
    case 10:
        return 1;
    case 4:
    case 5:
    case 6:
        return 2;
    case 2:
    case 3:
        return 3;
    default:
        return 0;
    }
}

// Changes nothing in the building itself; each id is handed to the services in the order given,
// repeated ones included.
void CConstruccion::CancelTasksFor(const std::vector<uint32_t>& ids)
{
    if (m_pServices == nullptr)
        return;
    for (const uint32_t id : ids)
        m_pServices->CancelTasksWith(id);
}

// Compares the closest position of each list with the troop's place and returns the list that has
// the nearer one. On equal distances list 0 wins. An empty list keeps the largest float and so
// loses to any list with positions.
uint32_t CConstruccion::NearestUbicList(const svcDatosTropa& tropa) const
{
    const TDatosConstruccion& d = m_DatosConstruccion;
    if (d.m_bHasUbicAlternativas == 0)
        return 0;
    float best[2] = {FLT_MAX, FLT_MAX};
    // The troop's position is a ground vector, so its y is the world's z.
    for (uint32_t lista = 0; lista < 2; ++lista)
        for (const SUbic& ubic : d.m_UbicList[lista])
            best[lista] = std::min(best[lista], SquaredDistance(ubic, tropa.m_Pos.pos.x, tropa.m_Pos.pos.y));
    return best[1] < best[0] ? 1 : 0;
}

// Returns the module of this building that the segment between the two points hits first, or -1
// for no hit or when there is no picker. Only modules with a registered volume can be hit.
int32_t CConstruccion::TestCollision(const float from[3], const float to[3]) const
{
    CPickShapeManager* pShapes = m_pService != nullptr ? m_pService->GetPickShapes() : nullptr;
    CRayPicker* pPicker = pShapes != nullptr ? pShapes->GetPicker() : nullptr;
    if (pPicker == nullptr)
        return -1;
    // The direction is the full difference of the two points and is not normalised, so the ray
    // also carries the segment's length.
    const CRay ray(TVector3{from[0], from[1], from[2]},
                   TVector3{to[0] - from[0], to[1] - from[1], to[2] - from[2]});
    const uint32_t index = m_Index;
    // Keeps only volumes registered by AttachVolume for this building, so another building
    // standing in front does not hide it.
    const auto mine = [index](const PickRecord& record)
    { return record.m_auUser[0] == kMapObjetoConstruccion && record.m_auUser[1] == index; };
    if (!pPicker->PickSegment(ray, CRayPicker::kStopPerNode, mine))
        return -1;
    const SPickHit* pHit = pPicker->GetNearestHit();
    return pHit != nullptr ? static_cast<int32_t>(CPickShapeManager::OwnerOf(*pHit).module) : -1;
}

// The same question by building index, asked of the current map objects. An unknown building gives
// 0, which cannot be told apart from a real answer of list 0.
uint32_t NearestUbicList(const svcDatosTropa& tropa, uint32_t uBuildingIndex)
{
    svcObjetosMapa* pService = svcObjetosMapa::GetCurrent();
    CConstruccion* pBuilding = pService != nullptr ? pService->GetConstruccion(uBuildingIndex) : nullptr;
    return pBuilding != nullptr ? pBuilding->NearestUbicList(tropa) : 0;
}
} // namespace game
