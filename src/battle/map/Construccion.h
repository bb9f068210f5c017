// A battlefield building: modules that can be damaged and garrisoned, the positions where the garrison's
// soldiers stand, where troops enter, and the occupation bookkeeping of its two garrison slots.
#pragma once

#include "battle/map/MapObject.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct PickRecord;
struct TVector2;

namespace game
{
class CGrxBattleBuilding;
class CNavMap;
class IGarrisonServices;
class svcDatosTropa;
struct SSubModelo;
struct TSector;

/// A garrison position: where one soldier of each slot stands.
struct SUbic
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float Angle = 0.0f;
    std::array<uint32_t, 2> UnitID{0, 0}; ///< per slot; 0 = free
    uint8_t AniID = 0;
};

/// Navigation sectors whose state changes when a module is destroyed.
struct TGrupoSectores
{
    uint32_t m_idGrupo = 0;
    uint8_t m_bCambioTransitabilidad = 0;
    uint8_t m_bNuevaTransitabilidad = 0;
    uint8_t m_bCambioOclusion = 0;
    uint32_t m_NuevaOclusion = 0;
    uint8_t m_bCambioUsarY = 0;
    uint8_t m_bNuevaUsarY = 0;
    std::vector<uint32_t> m_listIdsSectores;
};

class CConstruccion;

/// A separately damageable part of a building; each can hold one troop per slot.
struct TModulo
{
    StrHandle m_Name;
    CConstruccion* m_pConstruccion = nullptr;
    int32_t m_Vida = 0;
    int32_t m_VidaTotal = 0;
    int32_t m_CurrentVol = -1;        ///< pick volume in use, -1 = none
    PickRecord* m_pVolumen = nullptr; ///< the registered volume
    uint32_t m_Index = 0;
    std::vector<StrHandle> m_AniDestroyName;
    int32_t m_FaseDestruccion = -1;
    uint32_t m_StartUbic = 0;
    uint32_t m_Ubics = 0;
    std::array<int32_t, 2> m_UnidadesApostadas{0, 0};
    std::array<std::vector<uint32_t>, 2> m_UnidadEsperando;
    float m_RangoExtra = 1000.0f;
    float m_Angulo = 0.0f;
    std::array<uint32_t, 2> m_InfoFlancos{0, 0};
    std::array<uint32_t, 2> m_TropaApostada{0, 0};
    int32_t m_Escudo = 100;
    std::array<std::array<std::vector<SUbic>, 2>, 2> m_UbicEspera; ///< [slot][list]
    std::array<std::array<SUbic, 2>, 2> m_UbicAtaque;              ///< [slot][list]
    std::array<float, 3> m_UbicHumo{0.0f, 0.0f, 0.0f};
    float m_CenterX = 0.0f;
    float m_CenterZ = 0.0f;
    TSector* m_pCenterSector = nullptr;
    float m_Height = 0.0f;
    uint32_t m_idEfectoImpacto = 0;
    uint32_t m_idEfectoDestruccion = 0;
    uint32_t m_idEfectoHumo = 0;
    std::array<TGrupoSectores, 2> m_gruposSectores;
};

struct TDatosConstruccion
{
    StrHandle m_Name;
    uint32_t m_TotalTropas = 0;
    std::array<int32_t, 2> m_Tropas{0, 0};
    int32_t m_VidaTotal = 0;
    std::array<int32_t, 2> m_TipoBando{3, 3};
    uint32_t m_TipoEdificio = 0;
    uint8_t m_DesactivarVolAlDestruir = 1;
    CGrxObject* m_pBandera = nullptr;
    std::array<SUbic, 2> m_PosBandera;
    float m_PosX = 0.0f;
    float m_PosZ = 0.0f;
    TSector* m_pSector = nullptr;
    float m_Height = 0.0f;
    float m_RangoExtra = 1000.0f;
    std::vector<TModulo> m_Modulos;
    std::array<std::vector<SUbic>, 2> m_UbicList;
    std::vector<SUbic> m_UbicAcceso;
    int32_t m_idModuloResaltado = -1;
    uint8_t m_bIsViva = 1;
    uint8_t m_bHasUbicAlternativas = 0;
};

/// Where a soldier was found: a building position, or -2 with the module's waiting list.
struct SUbicacionUnidad
{
    uint32_t modulo = 0;
    int32_t posicion = -2;
    uint32_t lista = 0;
    uint32_t slot = 0;
};

class CConstruccion final : public CMapObject
{
public:
    /// The free slot side.
    static constexpr int32_t kBandoLibre = 3;
    /// A position for "no position: the waiting list".
    static constexpr int32_t kSinUbic = -2;
    /// Flags whose modules can be damaged, and whose modules carry pick volumes.
    static constexpr uint32_t kFlagsDanable = 0x6;
    static constexpr uint32_t kFlagsVolumenes = 0x4E;
    /// Building types with their own behaviour.
    static constexpr uint32_t kTipoVolumenes = 1;
    static constexpr uint32_t kTipoEsperaEnUbics2 = 2;
    static constexpr uint32_t kTipoEsperaEnUbics3 = 3;
    static constexpr uint32_t kTipoSinResaltado = 10;

    CConstruccion(svcObjetosMapa* pService, IGarrisonServices* pServices);
    ~CConstruccion() override;

    bool Load(CByteCursor& in, uint32_t version) override;
    void Release() override;
    /// Message 36 (P1 damage, P3 module) while the building stands.
    void HandleMessage(const sMsg& msg) override;

    // Occupation; a slot is 0 or 1, a list 0 or 1; positions are relative to the module's m_StartUbic.
    bool CanGarrison(const svcDatosTropa& tropa, uint32_t modulo, uint32_t slot) const;
    bool IsModuleSlotFree(uint32_t slot, uint32_t modulo, uint32_t uIDTropa) const;
    bool OccupyModule(svcDatosTropa& tropa, uint32_t modulo, uint32_t slot);
    void LeaveModule(svcDatosTropa& tropa, uint32_t slot);
    bool MoveSlot(uint32_t to, uint32_t from, uint32_t modulo, uint32_t uIDTropa);
    int32_t FindFreePosition(uint32_t modulo, int32_t desde, uint32_t lista, uint32_t slot) const;
    bool IsPositionFree(uint32_t modulo, int32_t posicion, uint32_t lista, uint32_t slot) const;
    void AssignPosition(uint32_t uIDUnidad, uint32_t modulo, int32_t posicion, uint32_t lista, uint32_t slot);
    void ReleasePosition(uint32_t uIDUnidad, uint32_t modulo, int32_t posicion, uint32_t lista,
                         uint32_t slot);
    bool FindUnitPosition(uint32_t uIDUnidad, SUbicacionUnidad& out) const;
    const SUbic& GetPosition(uint32_t modulo, int32_t posicion, uint32_t lista, uint32_t slot,
                             uint32_t espera) const;
    uint32_t GetWaitingPositionCount(uint32_t modulo, uint32_t lista, uint32_t slot) const;
    /// The access position to walk to for entering the module from (x, z), or the empty record.
    const SUbic& ChooseAccessPosition(uint32_t modulo, float x, float z, uint32_t mascara,
                                      CNavMap* pNavMap) const;
    int32_t GetTotalLife() const;
    void SetHighlightedModule(int32_t modulo);
    void ShowModuleIndicator(uint32_t modulo, bool bInvertido, float alturaTerreno);
    void HideModuleIndicator(uint32_t modulo);
    bool ShowFlag(svcDatosTropa& tropa);
    /// 0 to 3 from the building type: what kind of garrison the building takes.
    uint32_t GetGarrisonKind() const;
    /// Message 13 to the HUD with the module's life; nothing for a module the building lacks.
    void NotifyModuleLife(uint32_t modulo);
    /// Every battalion and soldier drops the movement tasks that refer to any of these identifiers.
    void CancelTasksFor(const std::vector<uint32_t>& ids);
    /// 0 or 1: the position list whose nearest position is nearer to the troop.
    uint32_t NearestUbicList(const svcDatosTropa& tropa) const;

    /// Flags with mask 6 and no life left.
    bool IsModuleDestroyed(uint32_t modulo) const;
    /// Whether the segment from `from` to `to` (world units) meets a module's pick volume: the module, or -1.
    int32_t TestCollision(const float from[3], const float to[3]) const;

    /// The one record that stands for "no position".
    static const SUbic& EmptyUbic();
    /// The module of that index, or null.
    const TModulo* GetModulo(uint32_t modulo) const;
    TModulo* GetModulo(uint32_t modulo);
    /// Registers the module's pick volume of that index from its sub-model; false when there is none.
    bool AttachVolume(TModulo& modulo, int32_t volumen);
    /// Unregisters the module's volume; false when none was registered.
    bool DetachVolume(TModulo& modulo);

    // Damage and destruction.
    static constexpr uint32_t kMsgDano = 36;
    static constexpr uint32_t kMsgModuloDestruido = 12;
    static constexpr uint32_t kMsgModuloDanado = 13;
    static constexpr uint32_t kMsgSoldadoEnDerrumbe = 37;
    /// The shield wears with the life and takes off up to half the damage; the phase follows the lost life.
    void TakeDamage(uint32_t modulo, int32_t damage);
    /// A speed factor of 0 takes the battle data's.
    void SetDestructionPhase(uint32_t modulo, int32_t phase, float speed);
    void DestroyModule(uint32_t modulo);
    void NotifyModuleDamaged(uint32_t modulo);
    void SpawnDestructionEffects(uint32_t modulo, int32_t phase);
    /// The phase models of the module's sub-model.
    uint32_t GetPhaseCount(uint32_t modulo) const;
    /// The model file of a destruction effect for the phase, from the effect manager's folder.
    static std::string DestructionModelPath(const std::string& folder, const char* pszModule, int32_t phase);

    TDatosConstruccion m_DatosConstruccion;

private:
    bool ReadModule(CByteCursor& in, uint32_t version, TModulo& modulo);
    /// Waiting positions of types 2 and 3, the pick volume, the graphic part and the centre.
    void FinishModule(TModulo& modulo, uint32_t version);
    void UnlinkVolumes();
    const SSubModelo* GetSubModel(uint32_t modulo) const;
    void ClearCollapseSectors(const TGrupoSectores& grupo);
    /// The building position of a module's position in a list, or null outside the module or the list.
    const SUbic* UbicAt(const TModulo& modulo, int32_t posicion, uint32_t lista) const;
    /// The slot is free or held by that side.
    bool SlotTakesSide(uint32_t slot, uint32_t side) const;

    IGarrisonServices* m_pServices = nullptr;
};

/// 0 or 1: which of a building's position lists a troop uses; 0 for a building index that is none.
uint32_t NearestUbicList(const svcDatosTropa& tropa, uint32_t uBuildingIndex);
} // namespace game
