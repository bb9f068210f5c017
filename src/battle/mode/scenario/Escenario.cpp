// The scenario service: finding and reading a scenario file, placing what it holds, the battle's ground
// queries and the unload.
#include "battle/mode/scenario/Escenario.h"

#include "app/builtins/DefaultEnvironment.h"
#include "battle/map/Construccion.h"
#include "battle/map/MapObject.h"
#include "battle/mode/scenario/Criatura.h"
#include "battle/mode/scenario/EscenarioStage.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "core/files/FileSystem.h"
#include "core/files/PackName.h"
#include "core/files/Stream.h"
#include "core/math/Matrix4.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "graphics/environment/Environment.h"
#include "platform/Log.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// Loads a scenario as a run of chunks, hands each to the part that owns it, and answers ground,
// sight and deployment queries from the result. LoadScenario finds the file by name and passes its
// bytes to LoadScenarioBytes, which unloads the previous content, checks the header chunk, lets
// ReadChunks share out the rest and ends with FinishLoad. FinishLoad needs the whole file, because
// it ties buildings and creatures to the navigation map. Terrain and height grid are held by
// reference and released in ReleaseTerrain. Unload reverses a load and also cleans up after a
// broken file.
constexpr size_t kChunkHeader = 8;
// The least body size accepted for the header chunk; of these bytes just the leading version
// number is read.
constexpr size_t kVersionBlock = 128;
// Pulls the camera limits in from each terrain edge: a terrain running from 0 to 50000 along x
// gives limits of 100 and 49900.
constexpr float kCameraMargin = 100.0f;

// Shared by all scenario services in the process: the last one to read a terrain chunk holds it,
// and ReleaseTerrain clears it only if it is still the holder.
svcEscenario* g_pTerrainOwner = nullptr;

// The position is the species number stored in the map's entity records, 1 for CIERVO and 4 for
// LOBO, so reordering the names would turn one animal into another.
constexpr const char* kSpecies[svcEscenario::kSpeciesCount] = {
    "NINGUNA", "CIERVO", "ANTILOPE", "VACA", "LOBO",     "LOBO_SIBERIANO", "LEON",
    "OSO",     "AGUILA", "HALCON",   "PATO", "PERDICES", "CHACAL",         "OVEJA"};

/// Reads a chunk header; false for a size under the header or reaching past what is left.
bool ReadChunkHeader(CByteCursor& in, uint32_t& id, size_t& bodySize)
{
    uint32_t size = 0;
    // The stored size counts the 8 header bytes: 20 means a body of 12, and 8 an empty body.
    // Testing for less than 8 first keeps the unsigned subtraction from wrapping round to a huge
    // number.
    if (!in.U32(id) || !in.U32(size) || size < kChunkHeader || size - kChunkHeader > in.Left())
        return false;
    bodySize = size - kChunkHeader;
    return true;
}

/// The folder of a path, up to and including its last separator.
std::string FolderOf(const std::string& path)
{
    // Both kinds of slash count. "maps\a\b.dat" gives "maps\a\", and a bare file name gives an
    // empty string.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// The same bytes as a stream, for the readers that take one.
CByteStream* StreamOf(const CByteCursor& body, size_t size)
{
    // Starts at the cursor's position without moving the cursor, so callers still skip the chunk
    // themselves. The caller has to Release the stream.
    return new CByteStream(body.Current(), size);
}
} // namespace

svcEscenario::svcEscenario(CProcTree* pTree, IEscenarioStage* pStage, CModelCache* pModels,
                           CPickShapeManager* pShapes, IGarrisonServices* pGarrison,
                           const IBattleSettings* pSettings, svcGestorCriaturas* pCreatures)
    : m_pTree(pTree), m_pStage(pStage), m_svcObjetosMapa(pModels, pShapes, pGarrison),
      m_BattleMapData(&m_svcObjetosMapa, pSettings, nullptr), m_pCreatures(pCreatures)
{
    // Lookup goes by type, so the service is entered twice: as itself and as the ground source
    // that CEntornoBala and others ask for. The two members are entered by address and live
    // exactly as long as this object.
    if (m_pTree != nullptr)
    {
        m_pTree->AddService<svcEscenario>(this);
        m_pTree->AddService<IGroundSource>(this);
        m_pTree->AddService<svcObjetosMapa>(&m_svcObjetosMapa);
        m_pTree->AddService<CBattleMapData>(&m_BattleMapData);
    }
}

// Calls into the stage and the creature manager when content is loaded, so both have to outlive
// this object.
svcEscenario::~svcEscenario()
{
    Unload();
}

const char* svcEscenario::SpeciesKey(uint32_t index)
{
    return index < kSpeciesCount ? kSpecies[index] : nullptr;
}

svcEscenario* svcEscenario::GetCurrentTerrainOwner()
{
    return g_pTerrainOwner;
}

// Just remembers the list; it is opened at each lookup, so a bad file shows up in FindScenarioFile
// and not here. m_bLoaded says that a list was set, while m_bContentLoaded says that a scenario is
// in memory.
bool svcEscenario::SetScenarioDefsFile(const StrHandle& hFile)
{
    m_hEscenariosDefsFile = hFile;
    m_bLoaded = true;
    return true;
}

// Returns the file of the first entry with that name, or an empty handle when the list cannot be
// read or holds no such name. The stage decides which list is used; without a stage the battle
// counts as not historical.
StrHandle svcEscenario::FindScenarioFile(const StrHandle& hName) const
{
    CSBNode root;
    const bool bHistorical = m_pStage != nullptr && m_pStage->IsHistoricalBattle();
    if (bHistorical)
    {
        if (!root.LoadFile(StrHandle("Game/GameModes/BatallasHistoricas.sb")))
            return {};
        for (uint32_t i = 0; i < root.GetCount(); ++i)
        {
            const CSBNode entry = root.GetChildAt(i);
            const CSBNode name = entry.GetChild("ESCENARIO");
            const CSBNode file = entry.GetChild("FICHERO_ESCENARIO");
            // Entries lacking either key are passed over, so an incomplete one cannot match.
            if (!name.IsEmpty() && !file.IsEmpty() && name.GetValueHandle() == hName)
                return file.GetValueHandle();
        }
        return {};
    }
    if (!m_hEscenariosDefsFile || !root.LoadFile(m_hEscenariosDefsFile))
        return {};
    for (uint32_t i = 0; i < root.GetCount(); ++i)
    {
        const CSBNode entry = root.GetChildAt(i);
        if (entry.GetChild("NAME").GetValueHandle() == hName)
            return entry.GetChild("MAPA").GetValueHandle();
    }
    return {};
}

bool svcEscenario::LoadScenario(const StrHandle& hName, bool bRestoring)
{
    // On a restore the remembered name is left as it stands.
    if (!bRestoring)
        m_hEscenarioCargado = hName;
    const StrHandle hFile = FindScenarioFile(hName);
    if (!hFile)
        return false;
    // The list is outside input: its file names stay inside the data tree.
    if (!IsInsideDataTree(hFile.Text()))
    {
        platform::LogLine(std::string("scenario ") + hName.Text() + ": the file name " + hFile.Text() +
                          " leaves the data tree");
        return false;
    }
    CStream* pStream = FileOpen(hFile.Text(), FILE_MODE_READ);
    if (pStream == nullptr)
        return false;
    std::vector<uint8_t> bytes(pStream->Size());
    // Read takes and returns a signed 32-bit count, so the size is checked before the cast. A
    // short read counts as a failure, since the chunk sizes would no longer fit the bytes.
    const bool bRead =
        bytes.size() <= 0x7FFFFFFFu &&
        pStream->Read(bytes.data(), static_cast<int32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
    // Released before the result is looked at, so the failure path does not leak the stream.
    pStream->Release();
    if (!bRead)
        return false;
    return LoadScenarioBytes(bytes, hFile.Text(), bRestoring);
}

bool svcEscenario::LoadScenarioBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                                     bool bRestoring)
{
    // One scenario at a time: the old content must go before the paths and members below are
    // overwritten.
    if (m_bContentLoaded)
        Unload();
    const std::string folder = FolderOf(path);
    m_hPath = folder.empty() ? StrHandle() : StrHandle(folder);
    m_File = path;
    m_ModelsFolder = folder + "models\\";
    // Raised before anything is read, because Unload does nothing while it is down and the
    // clean-up of a broken file depends on it.
    m_bContentLoaded = true;

    CByteCursor in(bytes.data(), bytes.size());
    uint32_t id = 0;
    size_t size = 0;
    uint32_t version = 0;
    bool bResult = false;
    // The header chunk must come first and be large enough; otherwise no other chunk is read and
    // the load fails.
    if (ReadChunkHeader(in, id, size) && id == kHeaderChunk && size >= kVersionBlock)
    {
        // A cursor of its own reads the version, so the main cursor still stands at the start of
        // the body and Skip can step over the whole of it.
        CByteCursor header(in.Current(), size);
        bResult = header.U32(version);
        in.Skip(size);
    }
    if (bResult)
        bResult = ReadChunks(in, version);
    // Comes after the chunks because the weather takes the terrain owner that LoadTerrain sets,
    // and AfterLoad gathers the models of map objects that must exist by then.
    if (m_pStage != nullptr)
    {
        m_pStage->StartWeather(folder);
        m_pStage->AfterLoad();
    }
    // Runs before the result is examined; for a broken file the Unload that follows releases the
    // effects placed here and takes the creatures off this ground.
    FinishLoad(bRestoring);
    if (!bResult)
    {
        // A broken file leaves nothing of itself behind for the battle to trip over.
        platform::LogLine("scenario " + path + ": the file is broken; nothing of it stays loaded");
        Unload();
    }
    return bResult;
}

// Stops at the first chunk that reports failure, at the end chunk, or when the bytes run out,
// which is a normal end too. Environment and objectives chunks do not affect the result.
bool svcEscenario::ReadChunks(CByteCursor& in, uint32_t version)
{
    bool bResult = true;
    while (bResult && in.Left() > 0)
    {
        uint32_t id = 0;
        size_t size = 0;
        if (!ReadChunkHeader(in, id, size))
        {
            platform::LogLine("scenario: a chunk header is broken or its size runs past the file");
            return false;
        }
        // Just the 8 header bytes have been consumed here, so the next turn of the loop reads the
        // group's first inner chunk.
        if (id == kGroupChunk)
            continue; // the group's chunks are read as if they stood at the top level
        // Each reader gets its own cursor, so one that stops early or reads too little cannot put
        // the main cursor out of step; Skip below goes by the size in the header.
        CByteCursor body(in.Current(), size);
        switch (id)
        {
        case kMapObjectsChunk:
        {
            bResult = m_svcObjetosMapa.LoadChunk(body, m_ModelsFolder, version) && bResult;
            break;
        }
        case kTerrainChunk:
            bResult = LoadTerrain(body) && bResult;
            break;
        case CBattleMapData::kChunk:
            bResult = m_BattleMapData.LoadBattleMapSection(body, version) && bResult;
            break;
        case kEnvironmentChunk:
            ReadEnvironment(body);
            break;
        case kAudioChunk:
            if (m_pStage != nullptr)
            {
                CByteStream* pStream = StreamOf(body, size);
                bResult = m_pStage->LoadBattleAudio(pStream, version) && bResult;
                pStream->Release();
            }
            break;
        case kObjectivesChunk:
            m_BattleMapData.LoadObjectivesChunk(body);
            break;
        // An unknown chunk is stepped over without an error, so a file may carry data this code
        // does not read.
        default:
            break;
        }
        in.Skip(size);
        // Whatever follows the end chunk is ignored.
        if (id == kEndChunk)
            break;
    }
    return bResult;
}

bool svcEscenario::LoadTerrain(CByteCursor& body)
{
    // Claimed before the blocks are read, and so also held when one of them fails; ReleaseTerrain
    // gives it up during the unload.
    g_pTerrainOwner = this;
    while (body.Left() > 0)
    {
        uint32_t id = 0;
        size_t size = 0;
        if (!ReadChunkHeader(body, id, size))
            return false;
        if (id == kTerrainEndChunk)
            break;
        if (id == kTerrainBlockChunk)
        {
            // A second terrain block replaces the first, whose reference has to be given back.
            if (m_pTerrain != nullptr)
                m_pTerrain->Release();
            m_pTerrain = CGrxTerrain::Create();
            CByteStream* pStream = StreamOf(body, size);
            const bool bRead = m_pTerrain->Read(pStream, m_ModelsFolder.c_str());
            pStream->Release();
            if (!bRead)
                return false;
            const TVector3& origin = m_pTerrain->GetOrigin();
            const TVector2& extent = m_pTerrain->GetExtent();
            // Both heights are the terrain origin's y; the box is narrowed along x and z alone.
            if (m_pStage != nullptr)
                m_pStage->SetCameraLimits({origin.x + kCameraMargin, origin.y, origin.z + kCameraMargin,
                                           origin.x + extent.x - kCameraMargin, origin.y,
                                           origin.z + extent.y - kCameraMargin});
        }
        else if (id == kHeightGridChunk)
        {
            auto* pGrid = new CGrxHeightGrid;
            CByteStream* pStream = StreamOf(body, size);
            const bool bRead = pGrid->Load(pStream);
            pStream->Release();
            // The grid is attached to a terrain, so the terrain block has to come before it in the
            // file; a grid without one fails the load. On failure the new grid is released here,
            // since m_pHeightGrid does not hold it yet.
            if (!bRead || m_pTerrain == nullptr || !m_pTerrain->SetHeightGrid(pGrid))
            {
                pGrid->Release();
                return false;
            }
            if (m_pHeightGrid != nullptr)
                m_pHeightGrid->Release();
            // Kept here as well as set on the terrain, because HasLineOfSight asks the grid
            // directly.
            m_pHeightGrid = pGrid;
        }
        body.Skip(size);
    }
    // Reached only when the blocks were read without error, so the world is never handed a terrain
    // whose reading failed.
    if (m_pStage != nullptr)
        m_pStage->SetCurrentTerrain(m_pTerrain);
    return true;
}

// Fills a prepared record, so a failed read is simply dropped: the environment stays as it was and
// the scenario still loads.
void svcEscenario::ReadEnvironment(CByteCursor& body)
{
    SEnvironmentRecord record = MakeEnvironmentRecord();
    CByteStream* pStream = StreamOf(body, body.Left());
    const bool bRead = ReadEnvironmentChunk(pStream, m_hPath ? m_hPath.Text() : "", record);
    pStream->Release();
    if (!bRead)
        return;
    // The sky model's path comes from the scenario file. One that leaves the data tree costs just
    // the sky; the rest of the record is applied.
    if (!record.m_SkyModel.empty() && !IsInsideDataTree(record.m_SkyModel))
    {
        platform::LogLine("scenario: the sky model " + record.m_SkyModel + " leaves the data tree; no sky");
        record.m_bSky = false;
        record.m_SkyModel.clear();
    }
    if (m_pStage != nullptr)
        m_pStage->ApplyEnvironment(record);
}

void svcEscenario::FinishLoad(bool bRestoring)
{
    CNavMap* pNavMap = m_BattleMapData.GetNavMap();
    // Buildings and navigation map come from different chunks whose order is not fixed here, so
    // sectors are looked up once both are in. The building and each of its modules get the sector
    // under their own point, as a module may stand in another sector than the building.
    for (uint32_t i = 0; i < m_svcObjetosMapa.GetObjectCount(); ++i)
    {
        CConstruccion* pBuilding = m_svcObjetosMapa.GetConstruccion(i);
        if (pBuilding == nullptr || pNavMap == nullptr)
            continue;
        TDatosConstruccion& d = pBuilding->m_DatosConstruccion;
        d.m_pSector = pNavMap->FindSectorAt({d.m_PosX, d.m_PosZ});
        for (TModulo& modulo : d.m_Modulos)
            modulo.m_pCenterSector = pNavMap->FindSectorAt({modulo.m_CenterX, modulo.m_CenterZ});
    }
    // A restored battle places neither creatures nor effects from the file.
    if (!bRestoring)
        PlaceScenarioEntities();
    if (m_pStage == nullptr)
        return;
    // Needed after a restore too, so it stands ahead of the early return; the camera preset and
    // the music belong to a fresh start.
    m_pStage->SetCameraGround(this);
    if (bRestoring)
        return;
    ApplyCameraPreset();
    if (m_pStage->IsBattleAudioEnabled())
        m_pStage->StartBattleMusic();
}

// Uses the stage without a test; FinishLoad returns earlier when there is none. A scenario folder
// without a readable Camara.sb leaves the camera as it is.
void svcEscenario::ApplyCameraPreset()
{
    CSBNode presets;
    const std::string file = std::string(m_hPath ? m_hPath.Text() : "") + "Camara.sb";
    if (!presets.LoadFile(StrHandle(file)))
        return;
    const bool bHistorical = m_pStage->IsHistoricalBattle();
    // A battle nobody plays (a watched demonstration) is seen as its attackers see it: left where it was, the
    // camera would show bare ground for the whole battle.
    const bool bDefensor = m_pStage->GetLocalHumanSide() == 0;
    const char* pszNode = nullptr;
    if (bDefensor)
        pszNode = bHistorical ? "HISTORICA_DEFENSOR" : "DEFENSOR";
    else
        pszNode = bHistorical ? "HISTORICA_ATACANTE" : "ATACANTE";
    m_pStage->ReadCameraDefinition(presets.GetChild(pszNode));
}

void svcEscenario::PlaceScenarioEntities()
{
    // The animals walk this scenario's navigation map and stand on its ground, which exist only now.
    if (m_pCreatures != nullptr)
        m_pCreatures->SetWorld(m_pCreatures->GetEntorno(), this, m_BattleMapData.GetNavMap());
    // The loop runs over a copy, so it does not depend on the map data's own list staying put
    // while creatures and effects are made. Kind 1 becomes a creature, kind 2 an effect if it
    // names one; other kinds are left for the lookups by name.
    const std::vector<SScenarioEntity> entities = m_BattleMapData.m_Entities;
    for (const SScenarioEntity& entity : entities)
        if (entity.kind == 1)
            SpawnCreature(entity);
        else if (entity.kind == 2 && entity.effect)
            PlaceEffect(entity);
}

void svcEscenario::SpawnCreature(const SScenarioEntity& entity)
{
    // The species number comes from the file; one outside the table gives null and the entity is
    // passed over.
    const char* pszKey = SpeciesKey(entity.species);
    if (pszKey == nullptr || m_pCreatures == nullptr)
        return;
    CCriatura* pCreature = m_pCreatures->SpawnCreature(StrHandle(pszKey));
    if (pCreature == nullptr)
        return;
    // The new creature is fetched again by its id, and placing goes on with what the manager
    // returns for it; if nothing is found, nothing is placed.
    pCreature = m_pCreatures->FindCreature(pCreature->m_svcDatosCriatura.m_uIDCriatura);
    if (pCreature == nullptr)
        return;
    // The record keeps a kind-1 entity's heading as the bits of a float.
    pCreature->PlaceAt({entity.pos[0], entity.pos[2]}, std::bit_cast<float>(entity.angleB));
    // Entered after PlaceAt, so the state begins with the creature at its place and heading.
    pCreature->EnterDefaultState();
}

void svcEscenario::PlaceEffect(const SScenarioEntity& entity)
{
    if (m_pStage == nullptr)
        return;
    // Built up step by step: the turn about x, the turn about y, the scale and last the move to
    // the entity's position. The scale is the same on the three axes, so its place among the turns
    // makes no difference; the move has to stay at the end.
    TMatrix4 transform, step;
    MatrixRotationX(transform, entity.angleA);
    MatrixRotationY(step, std::bit_cast<float>(entity.angleB));
    MatrixMultiplyInPlace(transform, step);
    MatrixScaling(step, entity.scale, entity.scale, entity.scale);
    MatrixMultiplyInPlace(transform, step);
    MatrixTranslation(step, entity.pos[0], entity.pos[1], entity.pos[2]);
    MatrixMultiplyInPlace(transform, step);
    // Kept so that Unload can hand the object back to the stage; an effect that could not be made
    // leaves no entry.
    if (CGrxObject* pObject = m_pStage->PlaceEffect(entity, transform))
        m_Animaciones.push_back(pObject);
}

int32_t svcEscenario::GetDeploymentPosition(uint32_t side, uint32_t classMask, SDeployPosition& out)
{
    // The code chooses which areas count for the side: 9 for side 0, 5 for side 1 and 1 for the
    // rest. GetReinforcementAreas uses the number one higher in each case.
    const uint32_t code = side == 0 ? 9u : side == 1 ? 5u : 1u;
    std::array<float, 2> slot{};
    // Takes a slot and does not merely look it up; a negative result means none was found. The
    // slot holds x and z, and the height is left at 0.
    const int32_t area = m_BattleMapData.TakeDeploymentSlot(classMask, code, &slot);
    if (area >= 0)
    {
        const float heading = m_BattleMapData.m_Areas[static_cast<size_t>(area)].heading;
        out = {slot[0], 0.0f, slot[1], static_cast<uint32_t>(Angle32(heading).Get())};
        return area;
    }
    // With no area, sides 0 and 1 get a fixed point with heading 0, while for another side `out`
    // is not touched. The return is -1 in each case, so a caller can tell the fallback from a real
    // slot.
    if (side == 0)
        out = {10000.0f, 0.0f, 10000.0f, 0};
    else if (side == 1)
        out = {40000.0f, 0.0f, 40000.0f, 0};
    return -1;
}

void svcEscenario::GetReinforcementAreas(uint32_t side, uint32_t classMask,
                                         std::vector<SEntryArea>& out) const
{
    out.clear();
    // 10, 6 and 2 are the deployment codes 9, 5 and 1 plus one.
    const uint32_t code = side == 0 ? 10u : side == 1 ? 6u : 2u;
    m_BattleMapData.GetEntryAreas(classMask, code, out);
}

bool svcEscenario::HasLineOfSight(const TVector3& from, const TVector3& to, TVector3* pHit) const
{
    // Without terrain or grid nothing can hide the target: the view is clear and the hit is the
    // target itself.
    if (m_pTerrain == nullptr || m_pHeightGrid == nullptr)
    {
        if (pHit != nullptr)
            *pHit = to;
        return true;
    }
    const TVector3& origin = m_pTerrain->GetOrigin();
    const float sx = m_pTerrain->GetInverseCellSizeX(), sz = m_pTerrain->GetInverseCellSizeZ();
    // The grid works in cells, so x and z are shifted by the origin and divided by the cell size,
    // while y stays in world units. With origin 1000 and cells of 100, x = 1500 becomes 5; the way
    // back gives 5 * 100 + 1000 = 1500.
    TVector3 a{(from.x - origin.x) * sx, from.y, (from.z - origin.z) * sz};
    TVector3 b{(to.x - origin.x) * sx, to.y, (to.z - origin.z) * sz};
    // Ends outside the terrain are brought to the grid before the test, so the line tested can
    // differ from the one asked for.
    m_pTerrain->ClampToGrid(a.x, a.z);
    m_pTerrain->ClampToGrid(b.x, b.z);
    TVector3 hit{};
    const bool bClear = m_pHeightGrid->LineOfSight(a, b, &hit);
    // Written for a clear view as well as a blocked one; the return value says how to take it.
    if (pHit != nullptr)
        *pHit = {hit.x * m_pTerrain->GetCellSizeX() + origin.x, hit.y,
                 hit.z * m_pTerrain->GetCellSizeZ() + origin.z};
    return bClear;
}

float svcEscenario::GetGroundHeightAt(float x, float z) const
{
    const float terrain = m_pTerrain != nullptr ? m_pTerrain->GetHeight(x, z) : 0.0f;
    const CNavMap* pNavMap = m_BattleMapData.GetNavMap();
    const TSector* pSector = pNavMap != nullptr ? pNavMap->FindSectorAt({x, z}) : nullptr;
    // A sector with a floor of its own can raise the ground but not sink it: terrain 120 and floor
    // 150 give 150, terrain 120 and floor 90 give 120. Without terrain the height starts from 0.
    if (pSector != nullptr && pSector->ownFloor)
        return std::max(terrain, pSector->SurfaceHeightAt(x, z));
    return terrain;
}

bool svcEscenario::FindReferencePoint(const StrHandle& hName, TVector3& out) const
{
    // An empty name matches nothing; without that test it would equal the empty name of the first
    // unnamed entity.
    for (const SScenarioEntity& entity : m_BattleMapData.m_Entities)
        if (hName && entity.name == hName)
        {
            out = {entity.pos[0], entity.pos[1], entity.pos[2]};
            return true;
        }
    return false;
}

bool svcEscenario::GetReferencePoint(uint32_t index, StrHandle& name, TVector3& out) const
{
    // The index counts named entities alone, because the countdown is not reached for an unnamed
    // one. In the order unnamed, A, unnamed, B, index 0 gives A and 1 gives B. A caller can count
    // up from 0 until false comes back.
    for (const SScenarioEntity& entity : m_BattleMapData.m_Entities)
        if (entity.name && index-- == 0)
        {
            name = entity.name;
            out = {entity.pos[0], entity.pos[1], entity.pos[2]};
            return true;
        }
    return false;
}

void svcEscenario::StopBattleAudio()
{
    if (m_pStage == nullptr)
        return;
    // Ambience is stopped just for a scenario that brought its own audio; the music is stopped
    // either way.
    if (m_pStage->IsBattleAudioEnabled())
        m_pStage->StopAmbience();
    m_pStage->ClearMusic();
}

void svcEscenario::ReleaseTerrain()
{
    // The world has to drop the terrain before the reference goes, or it could draw one that no
    // longer exists.
    if (m_pStage != nullptr && m_pTerrain != nullptr)
        m_pStage->SetCurrentTerrain(nullptr);
    if (m_pHeightGrid != nullptr)
        m_pHeightGrid->Release();
    m_pHeightGrid = nullptr;
    if (m_pTerrain != nullptr)
        m_pTerrain->Release();
    m_pTerrain = nullptr;
    // Another scenario may have read its terrain since, and its claim must survive this release.
    if (g_pTerrainOwner == this)
        g_pTerrainOwner = nullptr;
}

// An empty string means the battle can start; otherwise the text names the first thing lacking.
// The map section is tested first, because without it the navigation map says nothing useful.
std::string svcEscenario::MissingForBattle() const
{
    if (!m_BattleMapData.IsLoaded())
        return m_File + ": the battle map section (chunk 0xB100) is missing";
    // Without a navigation chunk the map is the field of the header; with neither there is no ground.
    if (m_BattleMapData.GetNavMap() == nullptr)
        return m_File +
               (m_BattleMapData.HasHeader()
                    ? ": the battle map has no navigation chunk (0xB260) and its header (0xB200) gives the "
                      "field no size"
                    : ": the battle map has neither a navigation chunk (0xB260) nor a header (0xB200)");
    return {};
}

void svcEscenario::Unload()
{
    if (!m_bContentLoaded)
        return;
    // Lowered at once, so a second call, as from the destructor, returns straight away.
    m_bContentLoaded = false;
    for (CGrxObject* pObject : m_Animaciones)
        if (m_pStage != nullptr)
            m_pStage->ReleaseEffect(pObject);
    m_Animaciones.clear();
    if (m_pStage != nullptr)
    {
        m_pStage->StopWeather();
        // The scenario's light and sky give way to the default environment, so they do not carry
        // over into what is shown next.
        m_pStage->ApplyEnvironment(GetDefaultEnvironment());
        // The camera was given this object as its ground, so it is detached before the terrain
        // behind that ground is released.
        m_pStage->SetCameraGround(nullptr);
        m_pStage->ReleaseScenery();
    }
    m_svcObjetosMapa.Unload();
    ReleaseTerrain();
    // The creature manager may already stand on another scenario's ground, which must be left
    // alone. If it is still on this one, it lets go of ground and navigation map before the map
    // data is unloaded below.
    if (m_pCreatures != nullptr && m_pCreatures->GetGround() == this)
        m_pCreatures->SetWorld(m_pCreatures->GetEntorno(), nullptr, nullptr);
    m_BattleMapData.UnloadBattleMapData();
}

void svcEscenario::UnloadIfLoaded()
{
    // Goes by the flag that SetScenarioDefsFile raises, not by whether content is loaded; Unload
    // checks the latter for itself.
    if (!m_bLoaded)
        return;
    Unload();
    m_bLoaded = false;
}
} // namespace game

#include "platform/Safeguards.h"
