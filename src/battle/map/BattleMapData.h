// The battle map section of a scenario: terrain grid dimensions, deployment and entry areas with their
// slots, scenario entities, id lists, zones, paths, both sides' objectives and the navigation map.
#pragma once

#include "battle/movement/navigation/Angle32.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBattleAudioScripts;
class CByteCursor;

namespace game
{
class CNavMap;
class svcObjetosMapa;

/// What the map data asks of the game state and the start-up data.
class IBattleSettings
{
public:
    virtual ~IBattleSettings() = default;
    /// The game state's flag of the battle being fought.
    virtual bool IsBattleFlagSet() const = 0;
    /// The start-up data's battle setting; 1 with the flag forces annihilation objectives.
    virtual uint32_t GetBattleSetting() const = 0;
    /// The start-up data's difficulty.
    virtual uint32_t GetDifficulty() const = 0;
};

/// A node of an area's graph; links are indexes into the area's node list.
struct SAreaNode
{
    std::array<float, 3> pos{};
    uint32_t value = 0;
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
};

/// A deployment or entry area.
struct SArea
{
    /// Side-mask bits.
    static constexpr uint32_t kDeployment = 1;
    static constexpr uint32_t kEntry = 2;
    static constexpr uint32_t kAttacker = 4;
    static constexpr uint32_t kDefender = 8;

    StrHandle name;
    uint32_t word = 0;
    std::array<float, 3> centre{};
    float width = 0.0f;
    float depth = 0.0f;
    float heading = 0.0f; ///< radians
    uint32_t classMask = 0;
    uint32_t sideMask = 0;
    bool hasGraph = false;
    std::vector<SAreaNode> graph;
    uint32_t countDepth = 1;
    uint32_t countWidth = 1;
    uint32_t used = 0;

    uint64_t GetSlotCount() const { return uint64_t{countDepth} * countWidth; }
    /// The world (x, z) of slot (row, column).
    std::array<float, 2> SlotPosition(uint32_t row, uint32_t column) const;
};

struct SScenarioEntity
{
    uint32_t kind = 0;
    StrHandle name;
    uint32_t species = 0;
    std::array<float, 3> pos{};
    float angleA = 0.0f;
    uint32_t angleB = 0; ///< an angle or a count, as its kind reads it
    StrHandle effect;
    uint32_t start = 0;
    uint8_t looping = 1;
    float scale = 1.0f;
};

struct SIdList
{
    uint32_t value = 0;
    StrHandle name;
    std::vector<uint32_t> ids;
};

struct SZone
{
    uint32_t kind = 0; ///< the victory conditions use kind 1
    uint32_t second = 0;
    std::vector<std::array<float, 2>> polygon; ///< (x, z)
    StrHandle name;
};

struct SPathPoint
{
    float x = 0.0f;
    float z = 0.0f;
    uint32_t extraA = 0;
    int32_t extraB = -1;
};

struct SPathRecord
{
    std::array<float, 3> pos{};
    float value = 0.0f;
    std::vector<SPathPoint> points;
    std::vector<std::array<uint32_t, 3>> triples;
};

struct SPaths
{
    std::vector<SPathRecord> paths;
    bool enabled = false;
};

struct sSubCondicion
{
    explicit sSubCondicion(uint32_t tipo = 0);
    uint8_t m_Parametros[256] = {};
    uint32_t m_Tipo = 0;
    uint32_t FirstWord() const;
    /// The zone a zone sub-condition names; the block need not hold a terminator.
    std::string ZoneName() const;
};

using TObjetivo = std::vector<sSubCondicion>;
using TListaObjetivos = std::vector<TObjetivo>;

/// An entry area's arrival point: 0, mean x, 0, mean z and the heading.
struct SEntryArea
{
    uint32_t zeroA = 0;
    float x = 0.0f;
    uint32_t zeroB = 0;
    float z = 0.0f;
    Angle32 heading;
};

class CBattleMapData
{
public:
    static constexpr uint32_t kChunk = 0xB100;
    static constexpr uint32_t kEndChunk = 0xB1FF;
    static constexpr uint32_t kHeaderChunk = 0xB200;
    static constexpr uint32_t kAreasChunk = 0xB210;
    static constexpr uint32_t kEntitiesChunk = 0xB220;
    static constexpr uint32_t kIdListsChunk = 0xB230;
    static constexpr uint32_t kZonesChunk = 0xB240;
    static constexpr uint32_t kPathsChunk = 0xB250;
    static constexpr uint32_t kNavigationChunk = 0xB260;
    static constexpr uint32_t kTroopDataChunk = 0xB270;
    static constexpr uint32_t kAudioChunk = 0xD000;
    static constexpr uint32_t kObjectivesChunk = 0xE000;

    /// The map objects (for the buildings objectives name), the settings and the audio record may be null.
    CBattleMapData(const svcObjetosMapa* pObjects, const IBattleSettings* pSettings,
                   CBattleAudioScripts* pAudio);
    ~CBattleMapData();
    CBattleMapData(const CBattleMapData&) = delete;
    CBattleMapData& operator=(const CBattleMapData&) = delete;

    /// Reads the body of chunk 0xB100. False when already loaded, or for a sub-chunk that is broken, cut
    /// short or inconsistent: the failure is logged with the sub-chunk's id and nothing stays loaded.
    bool LoadBattleMapSection(CByteCursor& body, uint32_t version);
    /// A top-level chunk 0xE000's body: both lists and the victory time. False, lists unchanged, when broken.
    bool LoadObjectivesChunk(CByteCursor& body);
    /// Frees everything loaded; nothing unless loaded.
    void UnloadBattleMapData();

    const TListaObjetivos& GetObjectives(uint32_t side) const
    {
        return side == 1 ? m_Objetivos1 : m_Objetivos0;
    }
    uint32_t GetDifficulty() const;
    /// The first zone of that name, or null.
    const SZone* FindZone(const StrHandle& name) const;
    /// The first area with a free slot whose masks hold every bit given; its slot position goes to `pPos`.
    int32_t TakeDeploymentSlot(uint32_t classBits, uint32_t sideBits, std::array<float, 2>* pPos);
    void GetEntryAreas(uint32_t classBits, uint32_t sideBits, std::vector<SEntryArea>& out) const;

    bool IsLoaded() const { return m_bLoaded; }
    CNavMap* GetNavMap() const { return m_pNavMap.get(); }
    /// Whether the section held a navigation chunk; without one the map is the header's rectangle, if any.
    bool HasNavigationChunk() const { return m_bNavChunkRead; }
    /// Whether the section held its header (the field's size).
    bool HasHeader() const { return m_bHeaderRead; }
    static CBattleMapData* GetCurrent();

    // The header.
    StrHandle m_Name;
    uint32_t m_HeaderWord = 0;
    uint32_t m_CellsX = 0;
    uint32_t m_CellsZ = 0;
    float m_CellSizeX = 0.0f;
    float m_CellSizeZ = 0.0f;
    float m_InvCellSizeX = 0.0f;
    float m_InvCellSizeZ = 0.0f;
    std::array<float, 3> m_HeaderVector{};
    std::array<uint8_t, 8> m_HeaderPair{};
    struct SHeaderEntry
    {
        uint16_t a = 0;
        uint8_t b = 0;
    };
    std::vector<SHeaderEntry> m_HeaderEntries;
    float m_RangeMin = 0.0f;
    float m_RangeMax = 3000.0f;

    std::vector<SArea> m_Areas;
    std::vector<SScenarioEntity> m_Entities;
    std::vector<SIdList> m_IdLists;
    std::vector<SZone> m_Zones;
    SPaths m_Paths;
    TListaObjetivos m_Objetivos1;
    TListaObjetivos m_Objetivos0;
    float m_VictoryTime = 0.0f;
    float m_SecondVictoryValue = 1.0f;

private:
    bool ReadSubChunks(CByteCursor& body, uint32_t version, bool& bNavRead);
    bool ReadObjectiveLists(CByteCursor& in, TListaObjetivos& side1, TListaObjetivos& side0);
    bool ReadObjectiveList(CByteCursor& in, TListaObjetivos& out);
    void ApplyForcedAnnihilation(TListaObjetivos& list) const;

    const svcObjetosMapa* m_pObjects;
    const IBattleSettings* m_pSettings;
    CBattleAudioScripts* m_pAudio;
    std::unique_ptr<CNavMap> m_pNavMap;
    bool m_bLoaded = false;
    bool m_bNavChunkRead = false;
    bool m_bHeaderRead = false;
};
} // namespace game
